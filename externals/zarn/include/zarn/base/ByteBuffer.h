#pragma once
// An owned block of bytes with a separate size and capacity, so that growing
// streams can manage their own reallocation policy.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace zarn {

class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(size_t size) { resize(size); }

    // A copy holds just the bytes: its capacity equals its size.
    ByteBuffer(const ByteBuffer& other) { assign(other.data(), other.size()); }
    ByteBuffer& operator=(const ByteBuffer& other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    ByteBuffer(ByteBuffer&& other) noexcept
        : data_(std::move(other.data_)), size_(other.size_), capacity_(other.capacity_)
    {
        other.size_ = other.capacity_ = 0;
    }
    ByteBuffer& operator=(ByteBuffer&& other) noexcept
    {
        data_ = std::move(other.data_);
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = other.capacity_ = 0;
        return *this;
    }

    uint8_t* data() noexcept { return data_.get(); }
    const uint8_t* data() const noexcept { return data_.get(); }
    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }

    // Grows the storage to exactly n bytes when it is smaller; keeps the contents.
    void reserve(size_t n)
    {
        if (n <= capacity_)
            return;
        std::unique_ptr<uint8_t[]> block(new uint8_t[n]);
        if (size_ > 0)
            std::memcpy(block.get(), data_.get(), size_);
        data_ = std::move(block);
        capacity_ = n;
    }

    // Sets the size; storage that is too small is replaced by a fresh block of
    // exactly n bytes and the old contents are dropped.
    void resize(size_t n)
    {
        if (n > capacity_) {
            data_.reset(new uint8_t[n]);
            capacity_ = n;
        }
        size_ = n;
    }

    // Sets the size within the current capacity, keeping the contents.
    void setSize(size_t n) noexcept { size_ = std::min(n, capacity_); }

    void clear() noexcept { size_ = 0; }

    // Appends the bytes of [first, last); an empty or reversed range adds
    // nothing. Storage that is too small grows to twice its capacity, or to
    // what the bytes need when that is more.
    void append(const uint8_t* first, const uint8_t* last)
    {
        if (!first || !last || last <= first)
            return;
        const auto count = static_cast<size_t>(last - first);
        if (count > capacity_ - size_)
            reserve(std::max(capacity_ * 2, size_ + count));
        std::memcpy(data_.get() + size_, first, count);
        size_ += count;
    }

    void assign(const void* bytes, size_t count)
    {
        std::unique_ptr<uint8_t[]> block(count > 0 ? new uint8_t[count] : nullptr);
        if (count > 0)
            std::memcpy(block.get(), bytes, count);
        data_ = std::move(block);
        size_ = capacity_ = count;
    }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace zarn
