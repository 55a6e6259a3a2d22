#pragma once
// zarn::Array: an owning, fixed-size array on the heap. Resizing gives fresh,
// zero-filled storage.

#include <cstddef>
#include <memory>

namespace zarn {

template <typename T>
class Array {
public:
    Array() = default;
    explicit Array(size_t count) { resize(count); }
    Array(const Array& other) { copyFrom(other); }
    Array& operator=(const Array& other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    Array(Array&& other) noexcept : data_(std::move(other.data_)), size_(other.size_) { other.size_ = 0; }
    Array& operator=(Array&& other) noexcept
    {
        data_ = std::move(other.data_);
        size_ = other.size_;
        other.size_ = 0;
        return *this;
    }
    virtual ~Array() = default;

    void resize(size_t count)
    {
        data_.reset(count > 0 ? new T[count]() : nullptr);
        size_ = count;
    }

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T* data() noexcept { return data_.get(); }
    const T* data() const noexcept { return data_.get(); }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() noexcept { return data_.get(); }
    T* end() noexcept { return data_.get() + size_; }
    const T* begin() const noexcept { return data_.get(); }
    const T* end() const noexcept { return data_.get() + size_; }

private:
    void copyFrom(const Array& other)
    {
        resize(other.size_);
        for (size_t i = 0; i < size_; ++i)
            data_[i] = other.data_[i];
    }

    std::unique_ptr<T[]> data_;
    size_t size_ = 0;
};

} // namespace zarn
