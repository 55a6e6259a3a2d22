#pragma once
// File-backed streams over a FileHandle.

#include <cstdint>
#include <memory>

#include "zarn/base/String.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileHandle.h"

namespace zarn {

class TFileStream : public TStream {
public:
    TFileStream() = default;
    // Opens the path (not remembered); throws WinApiException when it cannot.
    TFileStream(const String& path, uint32_t mode) : handle_(path, mode) {}
    // Opens the same file anew.
    TFileStream(const TFileStream& other) : TStream(), handle_(other.handle_) {}
    TFileStream& operator=(const TFileStream&) = delete;
    ~TFileStream() override = default;

    void open(const String& path, uint32_t mode) { handle_.open(path, mode); }

    bool seek(int64_t offset, int origin) override { return handle_.seek(offset, origin); }
    void read(void* buffer, size_t count) override { handle_.read(buffer, count); }
    void write(const void* buffer, size_t count) override { handle_.write(buffer, count); }
    int64_t size() const override { return handle_.size(); }
    int64_t position() const override { return handle_.position(); }
    void flush() override { handle_.flush(); }
    bool isOpen() const override { return handle_.isOpen(); }
    void close() override { handle_.close(); }
    std::unique_ptr<TStream> clone() const override;

    FileHandle& handle() noexcept { return handle_; }
    const FileHandle& handle() const noexcept { return handle_; }

protected:
    FileHandle handle_;
};

// A file stream on a temporary file (mode 0xED) that is removed when the stream
// ends. Only the file this stream opened is removed: if the path has since been
// given to another file, that file stays.
class TempFileStream : public TFileStream {
public:
    explicit TempFileStream(const String& path);
    TempFileStream(const TempFileStream&) = delete;
    ~TempFileStream() override;

    std::unique_ptr<TStream> clone() const override;
    const String& path() const noexcept { return path_; }

private:
    String path_;
};

} // namespace zarn
