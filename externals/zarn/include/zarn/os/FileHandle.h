#pragma once
// Thin owner of an operating-system file descriptor, opened with the library's
// open-mode bits. Failures are stream errors carrying Windows-numbered codes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "zarn/base/String.h"

namespace zarn {

// Open-mode bits.
namespace openmode {
inline constexpr uint32_t kRead = 0x01;
inline constexpr uint32_t kWrite = 0x02;
inline constexpr uint32_t kShare = 0x04;
inline constexpr uint32_t kCreate = 0x08;
inline constexpr uint32_t kReadToo = 0x10;
inline constexpr uint32_t kShareNoDelete = 0x20;
inline constexpr uint32_t kTemporary = 0x40;
inline constexpr uint32_t kDeleteOnClose = 0x80;
inline constexpr uint32_t kShareReadOnly = 0x100;
inline constexpr uint32_t kSequential = 0x08000000;

// Common combinations.
inline constexpr uint32_t kReadShared = 0x15;
inline constexpr uint32_t kCreateWrite = 0x08;
inline constexpr uint32_t kReadWrite = 0x03;
inline constexpr uint32_t kTempFile = 0xED;
} // namespace openmode

class FileHandle {
public:
    FileHandle() = default;
    // Opens the file; the path is not remembered. Throws WinApiException.
    FileHandle(const String& path, uint32_t mode);
    // Opens the same file anew (never emptying it, never taking over its
    // deletion); stays closed when the source is closed or has no name.
    FileHandle(const FileHandle& other);
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();

    // Closes whatever is open, opens the path and remembers it.
    void open(const String& path, uint32_t mode);
    void open(const std::string& narrowPath, uint32_t mode);
    void open(const char* narrowPath, uint32_t mode) { open(std::string(narrowPath), mode); }
    void close();

    // Exactly count bytes or EReadError / EWriteError; returns count.
    size_t read(void* buffer, size_t count);
    size_t write(const void* buffer, size_t count);
    // read's contract at offset, leaving the position alone: threads may
    // read one handle at once.
    size_t readAt(int64_t offset, void* buffer, size_t count) const;

    int64_t size() const;
    int64_t position() const;          // 0 when it cannot be read
    bool seek(int64_t offset, int method); // 0 begin, 1 current, 2 end
    bool truncate(int64_t offset);
    bool clear();
    bool flush();
    bool isOpen() const noexcept { return fd_ >= 0; }

    int fd() const noexcept { return fd_; }
    uint32_t mode() const noexcept { return mode_; }
    bool owning() const noexcept { return owning_; }
    const String& path() const noexcept { return widePath_; }
    const std::string& narrowPath() const noexcept { return narrowPath_; }

    // The name the system reports for the open descriptor; empty when none.
    String nameFromHandle() const;
    // True when the path currently names the very file this handle has open.
    bool isFileAt(const std::string& utf8Path) const;

private:
    void openUtf8(const std::string& utf8Path, const String& shownPath, uint32_t mode, bool reopen);
    void releaseDescriptor() noexcept;

    int fd_ = -1;
    bool owning_ = false;
    uint32_t mode_ = 0;
    std::string narrowPath_;
    String widePath_;
    // Set when this handle created a delete-on-close file: it alone removes it.
    std::string deleteOnClosePath_;
};

} // namespace zarn
