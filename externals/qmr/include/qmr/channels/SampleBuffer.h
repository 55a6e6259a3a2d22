#pragma once
// qmr::SampleBuffer: the growable arrays of a sample block (decoded samples,
// times, raw bytes): data, size and capacity. Growing allocates exactly what
// is asked for, since blocks are sized once per fill; elements that no one
// wrote read as zero.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <memory>
#include <type_traits>
#include <utility>

namespace qmr {

template <typename T>
class SampleBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    SampleBuffer() = default;
    SampleBuffer(SampleBuffer&& other) noexcept { swap(other); }
    SampleBuffer& operator=(SampleBuffer&& other) noexcept
    {
        SampleBuffer(std::move(other)).swap(*this);
        return *this;
    }

    T* data() noexcept { return data_.get(); }
    const T* data() const noexcept { return data_.get(); }
    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    T& operator[](size_t i) noexcept { return data_[i]; }
    const T& operator[](size_t i) const noexcept { return data_[i]; }
    T* begin() noexcept { return data(); }
    T* end() noexcept { return data() + size_; }
    const T* begin() const noexcept { return data(); }
    const T* end() const noexcept { return data() + size_; }

    // Room for n, keeping the contents.
    void reserve(size_t n)
    {
        if (capacity_ >= n)
            return;
        std::unique_ptr<T[]> grown(new T[n]());
        std::copy_n(data_.get(), size_, grown.get());
        data_ = std::move(grown);
        capacity_ = n;
    }

    // Size n, keeping the contents.
    size_t resize(size_t n)
    {
        reserve(n);
        size_ = n;
        return size_;
    }

    // Size n; the old contents are not kept when the buffer must grow. The
    // buffer is empty while it grows, so a failed allocation leaves it empty.
    void resizeDiscard(size_t n)
    {
        if (capacity_ < n) {
            free();
            if (n > std::numeric_limits<size_t>::max() / sizeof(T))
                throw std::bad_alloc();
            data_.reset(new T[n]());
            capacity_ = n;
        }
        size_ = n;
    }

    void free() noexcept
    {
        data_.reset();
        size_ = 0;
        capacity_ = 0;
    }

    void swap(SampleBuffer& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

private:
    std::unique_ptr<T[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace qmr
