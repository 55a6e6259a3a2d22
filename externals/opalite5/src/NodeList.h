#pragma once
// The pointers of an item's groups or of a group's items, in order. A loaded
// document's lists sit in runs the session keeps, sized from the file, so a
// large document opens and closes without an allocation per list; a list that
// grows past its run moves to memory of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace op5 {

template <class T>
class NodeList {
    static_assert(std::is_trivially_copyable_v<T>, "entries are moved as bytes");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<T*>;
    using const_reverse_iterator = std::reverse_iterator<const T*>;

    NodeList() noexcept = default;
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;
    ~NodeList() { release(); }

    // For the loader: a list without room takes a run of room for capacity
    // entries that someone else keeps.
    void borrow(T* run, size_t capacity) noexcept
    {
        if (room() != 0 || capacity == 0 || capacity > kLargest)
            return;
        release();
        data_ = run;
        room_ = static_cast<uint32_t>(capacity) | kBorrowed;
    }

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    size_t capacity() const noexcept { return room(); }

    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + size_; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + size_; }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    T& operator[](size_t index) noexcept { return data_[index]; }
    const T& operator[](size_t index) const noexcept { return data_[index]; }
    T& back() noexcept { return data_[size_ - 1]; }
    const T& back() const noexcept { return data_[size_ - 1]; }

    // Room for count entries; what is there stays when it throws.
    void reserve(size_t count)
    {
        if (count <= room())
            return;
        if (count > kLargest)
            throw std::length_error("a list of nodes is too long");
        T* grown = static_cast<T*>(::operator new(count * sizeof(T)));
        if (size_)
            std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(T));
        release();
        data_ = grown;
        room_ = static_cast<uint32_t>(count);
    }
    void push_back(T value)
    {
        if (size_ == room())
            reserve(std::max<size_t>(1, 2 * size_t(room())));
        data_[size_++] = value;
    }
    void assign(size_t count, T value)
    {
        reserve(count);
        std::fill(data_, data_ + count, value);
        size_ = static_cast<uint32_t>(count);
    }
    T* insert(T* at, T value)
    {
        const size_t index = static_cast<size_t>(at - data_);
        if (size_ == room())
            reserve(std::max<size_t>(1, 2 * size_t(room())));
        std::copy_backward(data_ + index, end(), end() + 1);
        data_[index] = value;
        ++size_;
        return data_ + index;
    }
    T* erase(T* at) noexcept
    {
        std::copy(at + 1, end(), at);
        --size_;
        return at;
    }
    void clear() noexcept { size_ = 0; }
    // Gives up the room too.
    void reset() noexcept
    {
        release();
        data_ = nullptr;
        size_ = 0;
        room_ = 0;
    }
    void swap(NodeList& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(room_, other.room_);
    }

private:
    static constexpr uint32_t kBorrowed = 0x80000000u;
    static constexpr size_t kLargest = kBorrowed - 1;

    uint32_t room() const noexcept { return room_ & ~kBorrowed; }
    void release() noexcept
    {
        if (!(room_ & kBorrowed))
            ::operator delete(data_);
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t room_ = 0; // capacity, the top bit set while borrowed
};

} // namespace op5
