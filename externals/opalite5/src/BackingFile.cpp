/*
 * Reads parts of an open file and checks them against hashes before the caller gets to use them.
 * BackingFile owns the descriptor and reads at explicit offsets; FileRef names one value's byte
 * range in it. Unless block hashes were supplied, the first read of a value goes through the whole
 * range, compares it with the stored hash and records a hash per block. Later reads load and check
 * just the blocks they touch.
 */
#include "BackingFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>
#if defined(__x86_64__) && __has_include(<xxh_x86dispatch.h>)
#define OP5_HASH_DISPATCH 1
#include <xxh_x86dispatch.h>
#endif

#include "Error.h"

namespace op5 {

std::string systemErrorText(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// Takes over fd, also on failure: a constructor that throws gets no destructor call, so each
// refusal closes the descriptor itself.
BackingFile::BackingFile(int fd, std::string name) : fd_(fd), name_(std::move(name))
{
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        fail(OP5_E_FILE, systemErrorText("Cannot read file '" + name_ + "'", error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        fail(OP5_E_FILE, "Not a regular file: '" + name_ + "'");
    }
    size_ = static_cast<uint64_t>(info.st_size);
}

BackingFile::~BackingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::shared_ptr<BackingFile> BackingFile::openPath(const std::string& path)
{
    // O_NONBLOCK: opening a named pipe must not wait for a writer; the
    // constructor refuses anything but a regular file, then reads block again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        fail(OP5_E_FILE, systemErrorText("Cannot open file '" + path + "'", errno));
    // From here the object owns fd, so the failure below closes it too.
    auto file = std::shared_ptr<BackingFile>(new BackingFile(fd, path));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        fail(OP5_E_FILE, systemErrorText("Cannot read file '" + path + "'", errno));
    return file;
}

std::shared_ptr<BackingFile> BackingFile::fromDescriptor(int fd)
{
    if (fd < 0)
        fail(OP5_E_FILE, "Invalid file handle");
    // The caller keeps and closes its own handle. The copy shares its file position, which readAt
    // neither uses nor moves.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        fail(OP5_E_FILE, systemErrorText("Cannot use file handle " + std::to_string(fd), errno));
    return std::shared_ptr<BackingFile>(new BackingFile(copy, "handle " + std::to_string(fd)));
}

// Fills all of length or throws. The offset is passed with each pread, so threads can read through
// one descriptor without disturbing each other.
void BackingFile::readAt(uint64_t offset, void* out, size_t length) const
{
    auto* cursor = static_cast<uint8_t*>(out);
    while (length > 0) {
        const ssize_t got = ::pread(fd_, cursor, length, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(OP5_E_FILE, systemErrorText("Cannot read file '" + name_ + "'", errno));
        }
        // The end of the file before length is reached means the file does not match its own
        // records, so it is reported as corrupt and not as a read error.
        if (got == 0)
            fail(OP5_E_CORRUPT, "File '" + name_ + "' is shorter than its contents say");
        cursor += got;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<size_t>(got);
    }
}

uint64_t FileRef::blockHash(const uint8_t* bytes, size_t length) noexcept
{
#ifdef OP5_HASH_DISPATCH
    // The same hash by the widest vector unit the processor has: every read
    // block is checked with it.
    return XXH3_64bits_dispatch(bytes, length);
#else
    return XXH3_64bits(bytes, length);
#endif
}

FileRef::FileRef(std::shared_ptr<BackingFile> file, uint64_t offset, uint32_t size, uint64_t hash, uint16_t vid,
                 std::vector<uint64_t> blockHashes)
    : file_(std::move(file)), offset_(offset), hash_(hash), size_(size), vid_(vid)
{
    // Known hashes must be one per kBlockSize block, in order. The empty call marks the once flag
    // as done, so blockHashes returns them without reading the whole value; an empty vector leaves
    // that work to the first read.
    if (!blockHashes.empty()) {
        blockHashes_ = std::move(blockHashes);
        std::call_once(computed_, [] {});
    }
}

void FileRef::damaged(const std::string& where) const
{
    fail(OP5_E_CORRUPT, "Value " + std::to_string(vid_) + " is damaged in file '" + file_->name() + "'" + where);
}

const std::vector<uint64_t>& FileRef::blockHashes() const
{
    // A throw leaves the flag unset, so a later read tries again.
    std::call_once(computed_, [this] {
        std::vector<uint64_t> hashes;
        hashes.reserve(static_cast<size_t>(blockCount(size_)));
        // A whole number of blocks, so a block never straddles two chunks and only the value's
        // last block can be short. A value of two and a half blocks gives three hashes, the last
        // over half a block.
        constexpr size_t kChunk = 16 * kBlockSize;
        const auto chunk = std::make_unique_for_overwrite<uint8_t[]>(std::min<size_t>(kChunk, size_));
        XXH64_state_t whole;
        XXH64_reset(&whole, 0);
        for (uint64_t done = 0; done < size_;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, size_ - done));
            file_->readAt(offset_ + done, chunk.get(), n);
            XXH64_update(&whole, chunk.get(), n);
            for (size_t at = 0; at < n; at += kBlockSize)
                hashes.push_back(blockHash(chunk.get() + at, std::min<size_t>(kBlockSize, n - at)));
            done += n;
        }
        // The block hashes are published only after the whole value matches, so they never
        // describe damaged bytes.
        if (XXH64_digest(&whole) != hash_)
            damaged("");
        blockHashes_ = std::move(hashes);
    });
    return blockHashes_;
}

// The range must lie within size_, as block numbers and lengths are derived from it directly. If a
// block fails its check, out may already hold some of the bytes.
void FileRef::read(uint64_t offset, void* out, size_t length) const
{
    if (length == 0)
        return;
    const std::vector<uint64_t>& hashes = blockHashes();
    // Partly read blocks are read whole into a buffer of this thread.
    thread_local std::unique_ptr<uint8_t[]> spare;
    auto* cursor = static_cast<uint8_t*>(out);
    const uint64_t end = offset + length;
    for (uint64_t block = offset / kBlockSize; block * kBlockSize < end; ++block) {
        const uint64_t start = block * kBlockSize;
        const size_t blockLength = static_cast<size_t>(std::min<uint64_t>(kBlockSize, size_ - start));
        const uint64_t from = std::max(offset, start);
        const uint64_t to = std::min(end, start + blockLength);
        uint8_t* target = cursor;
        // A hash covers a full block, so a partial one cannot be checked alone. Reading one
        // block's length from the middle of block 0 takes the second half of block 0 and the first
        // half of block 1, both through spare. A block wanted whole, even a short last one, is
        // read straight into out.
        if (from != start || to != start + blockLength) {
            if (!spare)
                spare = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
            target = spare.get();
        }
        file_->readAt(offset_ + start, target, blockLength);
        if (blockHash(target, blockLength) != hashes[static_cast<size_t>(block)])
            damaged(" (block " + std::to_string(block) + ")");
        if (target != cursor)
            std::memcpy(cursor, target + (from - start), static_cast<size_t>(to - from));
        cursor += to - from;
    }
}

} // namespace op5
