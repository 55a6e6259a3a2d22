#pragma once
// A store file that values are still read from. Reads use pread only, so many
// threads may read at once and the descriptor's offset is never touched. The
// file stays open while any value (in any session) refers to it; a save that
// replaces the file by rename leaves this inode readable.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace op5 {

class BackingFile {
public:
    // Opens the path read-only. Throws Error(OP5_E_FILE).
    static std::shared_ptr<BackingFile> openPath(const std::string& path);
    // Reads through a duplicate of a descriptor the caller keeps.
    static std::shared_ptr<BackingFile> fromDescriptor(int fd);

    BackingFile(const BackingFile&) = delete;
    BackingFile& operator=(const BackingFile&) = delete;
    ~BackingFile();

    uint64_t size() const noexcept { return size_; }
    const std::string& name() const noexcept { return name_; }
    // Exactly length bytes at offset. Throws Error(OP5_E_FILE or OP5_E_CORRUPT).
    void readAt(uint64_t offset, void* out, size_t length) const;

private:
    BackingFile(int fd, std::string name);

    int fd_ = -1;
    uint64_t size_ = 0;
    std::string name_;
};

// A value whose bytes stay in a backing file. Every byte served is checked
// first: the value is cut into blocks of kBlockSize, each with its XXH3-64,
// and a read checks every block it touches. Files of format 1.0 carry no block
// checksums: they are computed on the first read from one pass over the whole
// value, which must match its XXH64 first, and kept (saving writes them).
class FileRef {
public:
    static constexpr uint32_t kBlockSize = 64 * 1024;
    static uint64_t blockCount(uint64_t size) noexcept { return (size + kBlockSize - 1) / kBlockSize; }
    static uint64_t blockHash(const uint8_t* bytes, size_t length) noexcept;

    // blockHashes: one per block, or empty when the file has none.
    FileRef(std::shared_ptr<BackingFile> file, uint64_t offset, uint32_t size, uint64_t hash, uint16_t vid,
            std::vector<uint64_t> blockHashes);
    FileRef(const FileRef&) = delete;
    FileRef& operator=(const FileRef&) = delete;

    const std::shared_ptr<BackingFile>& file() const noexcept { return file_; }
    uint64_t offset() const noexcept { return offset_; }
    uint32_t size() const noexcept { return size_; }
    uint64_t hash() const noexcept { return hash_; } // XXH64 of the whole value

    // Exactly length bytes at offset (inside the value), checked. Throws
    // Error(OP5_E_CORRUPT) naming the value when a block does not match.
    void read(uint64_t offset, void* out, size_t length) const;
    // Computed and checked on first use for files without them. Thread-safe.
    const std::vector<uint64_t>& blockHashes() const;

private:
    [[noreturn]] void damaged(const std::string& where) const;

    std::shared_ptr<BackingFile> file_;
    uint64_t offset_;
    uint64_t hash_;
    uint32_t size_;
    uint16_t vid_;
    mutable std::once_flag computed_;
    mutable std::vector<uint64_t> blockHashes_;
};

} // namespace op5
