#pragma once
// The pointers of an item's groups or of a group's items, in order. Every
// list sits in runs of the session's RunPool: a loaded document's sized from
// the file, an edited one's growing geometrically, the room it leaves given
// back. A list owns no memory, so the items and groups holding lists need no
// destructor and a session ends without reading them back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "Arena.h"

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

    // For the loader: a list without room takes a run of room for capacity
    // entries from runs.
    void borrow(T* run, size_t capacity) noexcept
    {
        if (room_ != 0 || capacity == 0 || capacity > kLargest)
            return;
        data_ = run;
        room_ = static_cast<uint32_t>(capacity);
    }

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    size_t capacity() const noexcept { return room_; }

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
    void reserve(RunPool& runs, size_t count)
    {
        if (count <= room_)
            return;
        if (count > kLargest)
            throw std::length_error("a list of nodes is too long");
        size_t bytes = 0;
        T* grown = reinterpret_cast<T*>(runs.takeRoom(count * sizeof(T), bytes));
        if (size_)
            std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(T));
        giveBack(runs);
        data_ = grown;
        room_ = static_cast<uint32_t>(std::min(bytes / sizeof(T), kLargest));
    }
    void push_back(RunPool& runs, T value)
    {
        if (size_ == room_)
            reserve(runs, std::max<size_t>(1, 2 * size_t(room_)));
        data_[size_++] = value;
    }
    void assign(RunPool& runs, size_t count, T value)
    {
        reserve(runs, count);
        std::fill(data_, data_ + count, value);
        size_ = static_cast<uint32_t>(count);
    }
    T* insert(RunPool& runs, T* at, T value)
    {
        const size_t index = static_cast<size_t>(at - data_);
        if (size_ == room_)
            reserve(runs, std::max<size_t>(1, 2 * size_t(room_)));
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
    void reset(RunPool& runs) noexcept
    {
        giveBack(runs);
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
    static constexpr size_t kLargest = 0x7fffffffu;

    void giveBack(RunPool& runs) noexcept
    {
        if (room_)
            runs.give(reinterpret_cast<std::byte*>(data_), size_t(room_) * sizeof(T));
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t room_ = 0;
};

static_assert(std::is_trivially_destructible_v<NodeList<void*>>, "a list owns no memory");

} // namespace op5
