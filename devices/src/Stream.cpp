#include "devices/Stream.h"

#include <algorithm>
#include <limits>

#include "zarn/os/FileHandle.h"

namespace Display {

Stream::~Stream() = default;

int64_t Stream::size() const
{
    std::lock_guard guard(lock_);
    return size_;
}

void Stream::setSize(int64_t size)
{
    std::lock_guard guard(lock_);
    size_ = size;
}

int64_t Stream::position() const
{
    std::lock_guard guard(lock_);
    return file_ != nullptr ? file_->position() : 0;
}

uint32_t Stream::remaining() const
{
    std::lock_guard guard(lock_);
    if (file_ == nullptr)
        return 0;
    const int64_t left = size_ - file_->position();
    return static_cast<uint32_t>(std::clamp<int64_t>(left, 0, std::numeric_limits<uint32_t>::max()));
}

Error Stream::read(void* buffer, size_t count)
{
    std::lock_guard guard(lock_);
    if (file_ == nullptr)
        return Error(Error::Aborted);
    try {
        file_->read(buffer, count);
    } catch (const zarn::EReadError& e) {
        return Error(Error::ReadFile, e.message());
    }
    return {};
}

Error Stream::write(const void* buffer, size_t count)
{
    std::lock_guard guard(lock_);
    if (file_ == nullptr)
        return Error(Error::Aborted);
    try {
        file_->write(buffer, count);
    } catch (const zarn::EStreamError& e) {
        return Error(Error::WriteFile, e.message());
    }
    return {};
}

void Stream::abort()
{
    std::lock_guard guard(lock_);
    if (file_ == nullptr)
        return;
    zarn::TStream* file = file_;
    // Refuse further blocks even when closing fails.
    file_ = nullptr;
    file->close();
}

bool Stream::isAborted() const
{
    std::lock_guard guard(lock_);
    return file_ == nullptr;
}

void Stream::attach(zarn::TStream* file)
{
    std::lock_guard guard(lock_);
    file_ = file;
    size_ = file != nullptr ? file->size() : 0;
}

FileStream::FileStream(const zarn::String& path, zarn::String name, uint32_t mode)
    : Stream(std::move(name)), path_(path), file_(path, mode)
{
    attach(&file_);
}

// The base keeps a pointer into file_: detach before file_ goes.
FileStream::~FileStream() { abort(); }

FileReadStream::FileReadStream(const zarn::String& path, zarn::String name)
    : FileStream(path, std::move(name), zarn::openmode::kReadShared)
{
}

std::shared_ptr<Stream> FileReadStream::open(const zarn::String& path, const zarn::String& name)
{
    return std::make_shared<FileReadStream>(path, name);
}

FileWriteStream::FileWriteStream(const zarn::String& path) : FileStream(path, path, zarn::openmode::kCreateWrite) {}

std::shared_ptr<Stream> FileWriteStream::open(const zarn::String& path)
{
    return std::make_shared<FileWriteStream>(path);
}

} // namespace Display
