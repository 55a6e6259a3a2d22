#include "devices/transport/Stream.h"

#include <algorithm>
#include <cstring>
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

int64_t Stream::logicalPosition() const
{
    return file_->position() - static_cast<int64_t>(aheadEnd_ - aheadAt_);
}

int64_t Stream::position() const
{
    std::lock_guard guard(lock_);
    return file_ != nullptr ? logicalPosition() : 0;
}

uint32_t Stream::remaining() const
{
    std::lock_guard guard(lock_);
    if (file_ == nullptr)
        return 0;
    const int64_t left = size_ - logicalPosition();
    return static_cast<uint32_t>(std::clamp<int64_t>(left, 0, std::numeric_limits<uint32_t>::max()));
}

Error Stream::read(void* buffer, size_t count)
{
    std::lock_guard guard(lock_);
    if (file_ == nullptr)
        return Error(Error::Aborted);
    auto* out = static_cast<uint8_t*>(buffer);
    try {
        while (count > 0) {
            if (aheadAt_ == aheadEnd_) {
                aheadAt_ = aheadEnd_ = 0;
                const int64_t left = size_ - file_->position();
                // Large reads, and reads past the end (which fail as the file
                // fails them), go to the file directly.
                if (count >= readAhead_ || left <= 0) {
                    file_->read(out, count);
                    break;
                }
                if (!ahead_)
                    ahead_ = std::make_unique_for_overwrite<uint8_t[]>(readAhead_);
                const auto piece = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(readAhead_)));
                file_->read(ahead_.get(), piece);
                aheadEnd_ = piece;
            }
            const size_t take = std::min(count, aheadEnd_ - aheadAt_);
            std::memcpy(out, ahead_.get() + aheadAt_, take);
            aheadAt_ += take;
            out += take;
            count -= take;
        }
    } catch (const zarn::EReadError& e) {
        aheadAt_ = aheadEnd_ = 0;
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
    ahead_.reset();
    aheadAt_ = aheadEnd_ = 0;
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
    aheadAt_ = aheadEnd_ = 0;
}

void Stream::setReadAhead(size_t bytes)
{
    std::lock_guard guard(lock_);
    readAhead_ = bytes;
    ahead_.reset();
    aheadAt_ = aheadEnd_ = 0;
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
    setReadAhead(kReadAhead);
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
