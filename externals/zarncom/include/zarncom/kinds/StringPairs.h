#pragma once
// zarn::Array<zarncom::StringPair>: an ordered list of key and value texts
// (a calibration's output names). Keys compare exactly; growth makes room
// for 2n + 2 pairs in steps of 32, removal never reallocates.

#include <cstddef>
#include <memory>

#include "zarn/base/Array.h"
#include "zarn/base/String.h"

namespace zarncom {

struct StringPair {
    zarn::String key;
    zarn::String value;
};

} // namespace zarncom

namespace zarn {

template <>
class Array<zarncom::StringPair> {
public:
    Array() = default;
    Array(const Array& other) { assign(other); }
    Array& operator=(const Array& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    virtual ~Array() = default;

    size_t count() const noexcept { return count_; }
    size_t capacity() const noexcept { return capacity_; }

    // Replaces the value of the first pair with this key, else appends one.
    void setValue(const String& key, const String& value)
    {
        for (size_t i = 0; i < count_; ++i) {
            if (pairs_[i].key == key) {
                pairs_[i].value = value;
                return;
            }
        }
        grow();
        pairs_[count_].key = key;
        pairs_[count_].value = value;
        ++count_;
    }
    // Removes every pair with this key; the others keep their order.
    void remove(const String& key)
    {
        size_t kept = 0;
        for (size_t i = 0; i < count_; ++i) {
            if (pairs_[i].key == key)
                continue;
            if (kept != i)
                pairs_[kept] = std::move(pairs_[i]);
            ++kept;
        }
        for (size_t i = kept; i < count_; ++i)
            pairs_[i] = zarncom::StringPair{};
        count_ = kept;
    }
    // The value of the first pair with this key; the empty text when none.
    const String& valueOf(const String& key) const
    {
        for (size_t i = 0; i < count_; ++i)
            if (pairs_[i].key == key)
                return pairs_[i].value;
        return empty();
    }
    // The empty text for a position outside the list.
    const String& keyAt(std::ptrdiff_t i) const { return inRange(i) ? pairs_[size_t(i)].key : empty(); }
    const String& valueAt(std::ptrdiff_t i) const { return inRange(i) ? pairs_[size_t(i)].value : empty(); }
    // Removes every pair and frees the storage.
    void clear() noexcept
    {
        pairs_.reset();
        count_ = 0;
        capacity_ = 0;
    }

private:
    static const String& empty()
    {
        static const String text;
        return text;
    }
    bool inRange(std::ptrdiff_t i) const noexcept { return i >= 0 && size_t(i) < count_; }
    void grow()
    {
        const size_t room = (2 * count_ + 2 + 31) / 32 * 32;
        if (room <= capacity_)
            return;
        auto grown = std::make_unique<zarncom::StringPair[]>(room);
        for (size_t i = 0; i < count_; ++i)
            grown[i] = std::move(pairs_[i]);
        pairs_ = std::move(grown);
        capacity_ = room;
    }
    void assign(const Array& other)
    {
        clear();
        if (other.count_ == 0)
            return;
        pairs_ = std::make_unique<zarncom::StringPair[]>(other.capacity_);
        for (size_t i = 0; i < other.count_; ++i)
            pairs_[i] = other.pairs_[i];
        count_ = other.count_;
        capacity_ = other.capacity_;
    }

    std::unique_ptr<zarncom::StringPair[]> pairs_;
    size_t count_ = 0;
    size_t capacity_ = 0;
};

} // namespace zarn
