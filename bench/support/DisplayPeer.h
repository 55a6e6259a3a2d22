// The peer of the device benchmarks: the version-1 protocol's own exchanges
// made with plain system calls on a blocking descriptor of the simulated
// display's link, with none of our port, stream or driver code. Each 20-byte
// command block and each data block of up to 2048 bytes is one write, as the
// protocol sends them; an answer is read whole before the next command, as
// the protocol reads it; a file to upload is read in 1 MiB chunks.

#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace vantic::bench {

class DisplayPeer {
public:
    static constexpr size_t kCommandSize = 20;
    static constexpr size_t kBlockSize = 2048;

    // Takes the descriptor and closes it.
    explicit DisplayPeer(int fd) : fd_(fd) { require(fd_ >= 0, "the peer cannot reach the simulated display"); }
    ~DisplayPeer() { ::close(fd_); }
    DisplayPeer(const DisplayPeer&) = delete;
    DisplayPeer& operator=(const DisplayPeer&) = delete;

    // A command block: the code, no payload, the length word.
    void command(uint8_t code, uint32_t length = 0)
    {
        uint8_t block[kCommandSize] = {};
        block[0] = code;
        for (int i = 0; i < 4; ++i)
            block[16 + i] = static_cast<uint8_t>(length >> (8 * i));
        write(block, sizeof block);
    }

    // Exactly count bytes of an answer.
    void read(uint8_t* bytes, size_t count) { readAll(fd_, bytes, count, "the simulated display's answer"); }

    // Boot-code version: five bytes.
    void bootCodeVersion()
    {
        command(19);
        uint8_t version[5];
        read(version, sizeof version);
    }

    // Device information: a 2-byte length, then the record.
    void deviceInfo()
    {
        command(14);
        uint8_t length[2];
        read(length, sizeof length);
        std::vector<uint8_t> record(static_cast<size_t>(length[0] | length[1] << 8));
        read(record.data(), record.size());
    }

    // The header announcing the size (one more when it is a multiple of 64),
    // the file in blocks, the padding byte.
    void upload(uint8_t code, const std::string& path)
    {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        require(file >= 0, "the peer cannot open " + path);
        const off_t end = ::lseek(file, 0, SEEK_END);
        ::lseek(file, 0, SEEK_SET);
        const auto size = static_cast<uint32_t>(end);
        const uint32_t length = size % 64 == 0 ? size + 1 : size;
        command(code, length);
        chunk_.resize(1 << 20);
        for (uint64_t left = size; left > 0;) {
            // Whole chunks, so that the blocks keep their places in the file.
            const auto want = static_cast<size_t>(std::min<uint64_t>(left, chunk_.size()));
            readAll(file, chunk_.data(), want, path.c_str());
            for (size_t at = 0; at < want; at += kBlockSize)
                write(chunk_.data() + at, std::min(kBlockSize, want - at));
            left -= want;
        }
        ::close(file);
        if (length > size) {
            const uint8_t zero = 0;
            write(&zero, 1);
        }
    }

private:
    static void readAll(int fd, uint8_t* bytes, size_t count, const char* what)
    {
        for (size_t got = 0; got < count;) {
            const ssize_t n = ::read(fd, bytes + got, count - got);
            if (n < 0 && errno == EINTR)
                continue;
            require(n > 0, std::string("the peer read ") + what + " short");
            got += static_cast<size_t>(n);
        }
    }

    void write(const uint8_t* bytes, size_t count)
    {
        for (size_t sent = 0; sent < count;) {
            const ssize_t n = ::write(fd_, bytes + sent, count - sent);
            if (n < 0 && errno == EINTR)
                continue;
            require(n > 0, "the simulated display took no more bytes");
            sent += static_cast<size_t>(n);
        }
    }

    int fd_;
    std::vector<uint8_t> chunk_;
};

} // namespace vantic::bench
