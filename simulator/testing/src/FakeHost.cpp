// simulator_fake_host UUID SCRIPT [--startup-delay=MS] --fsroot=FOLDER
// A stand-in for the simulator host program: connects to the program's pipe
// and plays the script (see FakeHostScript.h). Built with the tests, never
// installed.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/testing/FakeHostScript.h"
#include "zarn/net/PipeClient.h"

namespace {

// Borrowed from the PipeClient in main(), which has to stay alive for as long as anything is sent
// or read.
int pipeFd = -1;
// Null until the script's record command. Messages read before that are missing from the file but
// still count in the hash and the byte total.
FILE* record = nullptr;
bool quietRecord = false;
bool echoCan = false;
// Starts with the default seed of fakeHostHash() and is carried from call to call, so the result
// equals one pass over all bytes received.
uint64_t streamHash = 0xcbf29ce484222325ull;
uint64_t streamBytes = 0;
// Empty until the shared memory exists; closeRecord() takes a first character as the sign that
// there is a file to remove.
char shmFile[300] = {};
// Kept mapped for shmpoke; the kernel unmaps it at the end.
uint8_t* shmBase = nullptr;
size_t shmSize = 0;

// Writes the closing hash line even after quiet. On Linux a shared memory object appears under
// /dev/shm, so unlinking that path removes its name.
void closeRecord()
{
    if (record) {
        std::fprintf(record, "hash %016llx bytes %llu\n", static_cast<unsigned long long>(streamHash),
                     static_cast<unsigned long long>(streamBytes));
        std::fclose(record);
        record = nullptr;
    }
    if (shmFile[0])
        ::unlink(shmFile);
}

// _Exit() runs no destructors and flushes no streams, so the record is closed and stdout flushed
// by hand first. The codes tell a test what ended the host: 0 for a normal end, 3 for a failed
// send, 4 for failed shared memory.
[[noreturn]] void finish(int code)
{
    closeRecord();
    std::fflush(stdout);
    std::_Exit(code);
}

// The handler only notes the request: reads and waits are interrupted and
// the host ends between two records, never in the middle of one.
volatile sig_atomic_t terminated = 0;
// The handler stays installed and still interrupts calls; checkTerm() merely stops acting on the
// flag.
bool ignoreTerm = false;

// Only a sig_atomic_t is set, because the stdio calls in finish() are not allowed inside a signal
// handler.
void onTerm(int)
{
    terminated = 1;
}

void checkTerm()
{
    if (terminated && !ignoreTerm)
        finish(0);
}

// Anything that is not a hex digit is skipped, so bytes may be separated by blanks. A single digit
// left at the end is dropped: "12 3f a" gives 12 3f.
std::vector<uint8_t> hexBytes(const std::string& text)
{
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

void writeAll(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed pipe
        // into an error here instead of a SIGPIPE that would kill the host before the record is
        // closed.
        const ssize_t n = ::send(pipeFd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            finish(3);
        p += n;
        size -= size_t(n);
    }
}

// The header is the id in two bytes and the body length in four, low byte first; the length leaves
// out the header itself. A CanFrame with its 14 byte body starts with 07 00 0e 00 00 00.
void sendMessage(uint16_t id, const std::vector<uint8_t>& body)
{
    uint8_t header[6] = {uint8_t(id), uint8_t(id >> 8)};
    const uint32_t length = uint32_t(body.size());
    for (int i = 0; i < 4; ++i)
        header[2 + i] = uint8_t(length >> (8 * i));
    writeAll(header, 6);
    if (!body.empty())
        writeAll(body.data(), body.size());
}

bool readAll(uint8_t* into, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(pipeFd, into, size);
        // A signal interrupts the read; unless checkTerm() ends the host, reading goes on where it
        // stopped. readMessage() writes its record line only once a message is complete, so ending
        // here leaves no partial line.
        if (n < 0 && errno == EINTR) {
            checkTerm();
            continue;
        }
        // Zero is the end of the pipe. Callers get the same false for an end and for an error.
        if (n <= 0)
            return false;
        into += n;
        size -= size_t(n);
    }
    return true;
}

struct Received {
    uint16_t id = 0;
    std::vector<uint8_t> body;
};

// One slot for each possible 16 bit id, so no id needs a range check. The counts run from the
// start of the host, which lets waitcount include messages that arrived earlier.
std::vector<size_t> counts(65536, 0);

// Reads one message; false at the end of the pipe.
bool readMessage(Received& message)
{
    uint8_t header[6];
    if (!readAll(header, 6))
        return false;
    message.id = uint16_t(header[0] | header[1] << 8);
    const uint32_t length = uint32_t(header[2]) | uint32_t(header[3]) << 8 | uint32_t(header[4]) << 16 |
                            uint32_t(header[5]) << 24;
    // Checked before the resize: a garbled length could otherwise ask for up to 4 GiB. Above 64
    // MiB the stream is treated as ended.
    if (length > (64u << 20))
        return false;
    message.body.resize(length);
    if (length && !readAll(message.body.data(), length))
        return false;
    // Header and body are hashed in the order they arrived, whether or not the message is
    // recorded.
    streamHash = simulator::test::fakeHostHash(header, 6, streamHash);
    streamHash = simulator::test::fakeHostHash(message.body.data(), message.body.size(), streamHash);
    streamBytes += 6 + length;
    ++counts[message.id];
    if (record && !quietRecord) {
        std::fprintf(record, "%u %u ", message.id, length);
        for (uint8_t b : message.body)
            std::fprintf(record, "%02x", b);
        std::fprintf(record, "\n");
        // Flushed per message, so that a test can read whole lines while the host is still
        // running.
        std::fflush(record);
    }
    // Echoes happen only while messages are being read, that is during waitrun, waitcount or the
    // final wait, and not between other commands.
    if (echoCan && message.id == 7)
        sendMessage(7, message.body);
    return true;
}

// Reads until the condition holds; at the end of the pipe the host ends.
template <class Done>
void readUntil(Done&& done)
{
    Received message;
    while (true) {
        // A closed pipe is a normal end with code 0, even if the condition was never met.
        if (!readMessage(message))
            finish(0);
        if (done(message))
            return;
    }
}

void makeSharedMemory(const std::string& name, int width, int height, int buttons)
{
    // Layout: header, two frames, then the button table. For 4 x 2 pixels and one button the
    // stride is 24, a frame takes 12 + 48 = 60 bytes, the table starts at 160 and the total is
    // 176.
    const size_t header = 40;
    const size_t frameHeader = 12;
    // Each row carries 8 bytes beyond its pixels, so a reader that assumes width * 4 instead of
    // using the stored stride gets a skewed picture.
    const size_t stride = size_t(width) * 4 + 8;
    const size_t frameSize = frameHeader + stride * size_t(height);
    const size_t tableAt = header + 2 * frameSize;
    const size_t size = tableAt + 4 + 12 * size_t(buttons);
    const std::string path = "/" + name;
    // O_EXCL makes an existing name fail with code 4 rather than reuse old contents. ftruncate()
    // fills the new object with zeros, so fields not written below read as 0.
    const int fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::ftruncate(fd, off_t(size)) != 0)
        finish(4);
    // Set only after shm_open() succeeded, so that a name already taken by someone else is not
    // unlinked at the end.
    std::snprintf(shmFile, sizeof shmFile, "/dev/shm/%s", name.c_str());
    auto* base = static_cast<uint8_t*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    if (base == MAP_FAILED)
        finish(4);
    auto put64 = [&](size_t at, int64_t value) { std::memcpy(base + at, &value, 8); };
    auto put16 = [&](size_t at, uint16_t value) { std::memcpy(base + at, &value, 2); };
    auto put32 = [&](size_t at, uint32_t value) { std::memcpy(base + at, &value, 4); };
    put32(8, 1);
    base[12] = 0;
    // Offsets are stored relative to the field that holds them. In the 4 x 2 example, frame 0 at
    // 40 is stored at 16 as 24, frame 1 at 100 is stored at 24 as 76, and the table at 160 is
    // stored at 32 as 128.
    put64(16, int64_t(header) - 16);
    put64(24, int64_t(header + frameSize) - 24);
    put64(32, int64_t(tableAt) - 32);
    for (int f = 0; f < 2; ++f) {
        const size_t at = header + size_t(f) * frameSize;
        put16(at, uint16_t(width));
        put16(at + 2, uint16_t(height));
        put16(at + 4, uint16_t(stride));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* px = base + at + frameHeader + size_t(y) * stride + size_t(x) * 4;
                // The first two bytes give the position, modulo 256. The third also depends on the
                // frame number, which lets a test tell the two buffers apart.
                px[0] = uint8_t(x);
                px[1] = uint8_t(y);
                px[2] = uint8_t(x + y + f);
                px[3] = 255;
            }
    }
    put32(tableAt, uint32_t(buttons));
    for (int i = 0; i < buttons; ++i) {
        const size_t at = tableAt + 4 + 12 * size_t(i);
        // Buttons stand side by side with a gap of 10: number 2 starts at x = 130 and ends before
        // 180. The last 4 bytes of each record stay 0.
        put16(at, uint16_t(10 + 60 * i));
        put16(at + 2, 20);
        put16(at + 4, 50);
        put16(at + 6, 30);
    }
    shmBase = base;
    shmSize = size;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: simulator_fake_host UUID SCRIPT [--startup-delay=MS] --fsroot=FOLDER\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = onTerm;
    ::sigaction(SIGTERM, &action, nullptr); // no SA_RESTART: a read ends with EINTR
    boost::asio::io_context context;
    zarn::PipeClient client(context);
    if (client.connect(argv[1]))
        return 5;
    pipeFd = client.socket().native_handle();

    std::ifstream script(argv[2]);
    for (std::string line; std::getline(script, line);) {
        // Between two commands nothing is half done, so a pending SIGTERM can end the host here.
        checkTerm();
        std::istringstream in(line);
        std::string command;
        in >> command;
        std::string rest;
        std::getline(in >> std::ws, rest);
        std::istringstream args(rest);
        if (command == "record") {
            // Opened for appending, so hosts started one after another with the same path add to
            // one record.
            record = std::fopen(rest.c_str(), "a");
        } else if (command == "quiet") {
            quietRecord = true;
        } else if (command == "deviceinfo") {
            std::vector<uint8_t> body(rest.begin(), rest.end());
            // The terminating zero is part of the body and of its length: the text {} is sent as 3
            // bytes.
            body.push_back(0);
            sendMessage(3, body);
        } else if (command == "shm") {
            std::string name;
            int width = 0, height = 0, buttons = 0;
            args >> name >> width >> height >> buttons;
            makeSharedMemory(name, width, height, buttons);
        } else if (command == "shmpoke") {
            size_t offset = 0;
            std::string hex;
            args >> offset >> hex;
            const std::vector<uint8_t> bytes = hexBytes(hex);
            // The subtraction comes after the offset check, so neither side can wrap around. A
            // poke that does not fit is ignored as a whole.
            if (shmBase && offset <= shmSize && bytes.size() <= shmSize - offset)
                std::memcpy(shmBase + offset, bytes.data(), bytes.size());
        } else if (command == "sharedmemory") {
            std::vector<uint8_t> body(rest.begin(), rest.end());
            body.push_back(0);
            sendMessage(2, body);
        } else if (command == "alert") {
            int32_t code = 0;
            args >> code;
            std::string text;
            std::getline(args >> std::ws, text);
            std::vector<uint8_t> body(4);
            std::memcpy(body.data(), &code, 4);
            body.insert(body.end(), text.begin(), text.end());
            body.push_back(0);
            sendMessage(1, body);
        } else if (command == "send") {
            unsigned id = 0;
            args >> id;
            std::string hex;
            std::getline(args, hex);
            sendMessage(uint16_t(id), hexBytes(hex));
        } else if (command == "raw") {
            const std::vector<uint8_t> bytes = hexBytes(rest);
            writeAll(bytes.data(), bytes.size());
        } else if (command == "serial") {
            unsigned port = 0;
            args >> port;
            std::string hex;
            std::getline(args, hex);
            const std::vector<uint8_t> data = hexBytes(hex);
            // The body holds the port, the data length in two bytes, low byte first, and the data.
            // 300 bytes of data have the length bytes 2c 01.
            std::vector<uint8_t> body{uint8_t(port), uint8_t(data.size()), uint8_t(data.size() >> 8)};
            body.insert(body.end(), data.begin(), data.end());
            sendMessage(8, body);
        } else if (command == "can") {
            unsigned port = 0;
            std::string id;
            args >> port >> id;
            std::string hex;
            std::getline(args, hex);
            // Base 0 follows the prefix: 0x7E0 is read as hex, 2016 as the same number in decimal,
            // and a leading 0 means octal.
            const uint32_t identifier = uint32_t(std::stoul(id, nullptr, 0));
            std::vector<uint8_t> data = hexBytes(hex);
            // Shorter data is padded with zeros and longer data cut, to match the fixed length
            // byte 8 below.
            data.resize(8);
            std::vector<uint8_t> body{uint8_t(port), 8};
            for (int i = 0; i < 4; ++i)
                body.push_back(uint8_t(identifier >> (8 * i)));
            body.insert(body.end(), data.begin(), data.end());
            sendMessage(7, body);
        } else if (command == "echo") {
            echoCan = true;
        } else if (command == "print") {
            std::printf("%s\n", rest.c_str());
            std::fflush(stdout);
        } else if (command == "waitrun") {
            readUntil([](const Received& m) { return m.id == 5; });
        } else if (command == "waitcount") {
            unsigned id = 0;
            size_t count = 0;
            args >> id >> count;
            // Without this test, a count already reached would still wait for one more message,
            // which might never come.
            if (counts[id] < count)
                readUntil([&](const Received&) { return counts[id] >= count; });
        } else if (command == "shutdown") {
            sendMessage(0, {});
        } else if (command == "ignoreterm") {
            ignoreTerm = true;
        } else if (command == "hang") {
            // pause() returns only after a handled signal. After ignoreterm, checkTerm() comes
            // back and the wait starts again.
            for (;;) {
                ::pause();
                checkTerm();
            }
        } else if (command == "exit") {
            finish(std::atoi(rest.c_str()));
        }
    }
    // The closing wait keeps recording messages, and echoing if asked, until the program's
    // ShutdownMessage.
    readUntil([](const Received& m) { return m.id == 0; });
    finish(0);
}
