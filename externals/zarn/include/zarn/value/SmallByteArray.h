#pragma once
// zarn::SmallByteArray: a byte array that keeps up to 8 bytes inline and
// more in a heap block of its own. Protocol commands and replies carry it,
// most of them a few bytes long, so the common case allocates nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace zarn {

class SmallByteArray {
public:
    static constexpr size_t kInline = 8;

    SmallByteArray() noexcept = default;
    SmallByteArray(const uint8_t* bytes, size_t length) { assign(bytes, length); }
    explicit SmallByteArray(std::span<const uint8_t> bytes) { assign(bytes.data(), bytes.size()); }
    SmallByteArray(const SmallByteArray& other) { assign(other.data(), other.size()); }
    SmallByteArray(SmallByteArray&& other) noexcept { take(other); }
    SmallByteArray& operator=(const SmallByteArray& other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    SmallByteArray& operator=(SmallByteArray&& other) noexcept
    {
        if (this != &other) {
            heap_.reset();
            take(other);
        }
        return *this;
    }

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    bool isInline() const noexcept { return !heap_; }
    uint8_t* data() noexcept { return heap_ ? heap_.get() : inline_; }
    const uint8_t* data() const noexcept { return heap_ ? heap_.get() : inline_; }
    uint8_t& operator[](size_t i) noexcept { return data()[i]; }
    uint8_t operator[](size_t i) const noexcept { return data()[i]; }
    const uint8_t* begin() const noexcept { return data(); }
    const uint8_t* end() const noexcept { return data() + size_; }
    std::span<const uint8_t> bytes() const noexcept { return {data(), size_}; }

    void clear() noexcept
    {
        heap_.reset();
        size_ = 0;
    }
    // Replaces the content; bytes may lie inside this array.
    void assign(const uint8_t* bytes, size_t length)
    {
        if (length <= kInline) {
            uint8_t copy[kInline];
            if (length != 0)
                std::memcpy(copy, bytes, length);
            heap_.reset();
            if (length != 0)
                std::memcpy(inline_, copy, length);
        } else {
            auto block = std::make_unique<uint8_t[]>(length);
            std::memcpy(block.get(), bytes, length);
            heap_ = std::move(block);
        }
        size_ = length;
    }
    // New bytes are zero.
    void resize(size_t length)
    {
        if (length == size_)
            return;
        if (length <= kInline) {
            if (heap_) {
                uint8_t copy[kInline];
                std::memcpy(copy, heap_.get(), std::min(length, size_));
                heap_.reset();
                std::memcpy(inline_, copy, std::min(length, size_));
            }
            if (length > size_)
                std::memset(inline_ + size_, 0, length - size_);
        } else {
            auto block = std::make_unique<uint8_t[]>(length);
            std::memcpy(block.get(), data(), std::min(length, size_));
            heap_ = std::move(block);
        }
        size_ = length;
    }

    friend bool operator==(const SmallByteArray& a, const SmallByteArray& b) noexcept
    {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_) == 0);
    }

private:
    void take(SmallByteArray& other) noexcept
    {
        size_ = other.size_;
        if (other.heap_)
            heap_ = std::move(other.heap_);
        else if (size_ != 0)
            std::memcpy(inline_, other.inline_, size_);
        other.size_ = 0;
    }

    std::unique_ptr<uint8_t[]> heap_;
    size_t size_ = 0;
    uint8_t inline_[kInline] = {};
};

} // namespace zarn
