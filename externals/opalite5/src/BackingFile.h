#pragma once
// A store file that values are still read from. Reads use pread only, so many
// threads may read at once and the descriptor's offset is never touched. The
// file stays open while any value (in any session) refers to it; a save that
// replaces the file by rename leaves this inode readable.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

// A value whose bytes stay in a backing file.
struct FileRef {
    FileRef(std::shared_ptr<BackingFile> f, uint64_t off, uint64_t h) : file(std::move(f)), offset(off), hash(h) {}
    std::shared_ptr<BackingFile> file;
    uint64_t offset;
    uint64_t hash; // XXH64 of the bytes, checked on the first full read
    mutable std::atomic<bool> verified{false};
};

} // namespace op5
