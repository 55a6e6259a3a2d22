#pragma once
// Transfer streams: the source or sink of an upload or download. The driver
// service thread reads or writes them block by block while the task polls
// their position and may abort them from another thread; one lock per stream
// makes each member atomic with respect to the others.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "devices/base/Error.h"
#include "zarn/base/String.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"

namespace Display {

class Stream {
public:
    explicit Stream(zarn::String name) : name_(std::move(name)) {}
    virtual ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    const zarn::String& name() const noexcept { return name_; }

    int64_t size() const;
    // A download learns its length from the display and sets it before writing.
    void setSize(int64_t size);
    // The position of the next byte read or written; 0 once aborted.
    int64_t position() const;
    // Bytes left to the size, clamped to 0..UINT32_MAX; 0 once aborted.
    uint32_t remaining() const;

    // Exactly count bytes. Aborted: code 1; a failed file read: code 5 with its text.
    Error read(void* buffer, size_t count);
    // All count bytes. Aborted: code 1; a failed file write: code 6 with its text.
    Error write(const void* buffer, size_t count);

    // Closes the file; later reads and writes fail with code 1. Waits for a
    // block in progress, so a transfer stops at the next block.
    void abort();
    bool isAborted() const;

protected:
    // Points the stream at its file and takes the size from it.
    void attach(zarn::TStream* file);
    // A stream that is only read takes the file in pieces of this many bytes
    // and hands out blocks from them: one file read per piece, not per block.
    // Set before the first read.
    void setReadAhead(size_t bytes);

private:
    // The file's position less what waits in the read-ahead; lock_ held.
    int64_t logicalPosition() const;

    mutable std::mutex lock_;
    zarn::TStream* file_ = nullptr;
    zarn::String name_;
    int64_t size_ = 0;
    size_t readAhead_ = 0;
    // Made at the first read; bytes aheadAt_ to aheadEnd_ are still to hand out.
    std::unique_ptr<uint8_t[]> ahead_;
    size_t aheadAt_ = 0;
    size_t aheadEnd_ = 0;
};

// A stream over a file of its own; destroying it closes the file.
class FileStream : public Stream {
public:
    FileStream(const zarn::String& path, zarn::String name, uint32_t mode);
    ~FileStream() override;

    const zarn::String& path() const noexcept { return path_; }

private:
    zarn::String path_;
    zarn::TFileStream file_;
};

// An existing file opened for reading; the size is the file's.
class FileReadStream : public FileStream {
public:
    static constexpr size_t kReadAhead = 64 * 1024;

    FileReadStream(const zarn::String& path, zarn::String name);
    // Throws the file layer's exception when the file cannot be opened.
    static std::shared_ptr<Stream> open(const zarn::String& path, const zarn::String& name);
};

// A file created (or emptied) for writing; its size starts at 0. The path is
// also the transfer's name.
class FileWriteStream : public FileStream {
public:
    explicit FileWriteStream(const zarn::String& path);
    // Throws the file layer's exception when the file cannot be created.
    static std::shared_ptr<Stream> open(const zarn::String& path);
};

} // namespace Display
