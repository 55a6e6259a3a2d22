#pragma once
// Walks the children of one TID in index order. The count is taken once, so
// children appended during the walk are not visited; the walk ends at the
// first missing or detached child.

#include <opalite5/op5.h>

#include <cstdint>

namespace Opalite5 {

class ItemIterator {
public:
    ItemIterator(OP5_ITEM parent, uint16_t tid) noexcept;

    // The next child, or null at the end (and on every later call).
    OP5_ITEM next() noexcept;

    // Deletes the child last returned by next() and steps back, so that the
    // following next() returns the child after it. Nothing before the first
    // next().
    void eraseCurrent() noexcept;

    OP5_ITEM current() const noexcept { return current_; }
    OP5_ITEM parent() const noexcept { return parent_; }
    uint16_t tid() const noexcept { return tid_; }
    // Children of the TID when the walk began; wider than the store's 16-bit
    // TIDs, since a parent may hold more than 65,535 children of one TID.
    int32_t count() const noexcept { return count_; }

private:
    OP5_ITEM parent_;
    OP5_ITEM current_ = nullptr;
    uint16_t tid_;
    int32_t count_;
    int32_t index_ = -1;
};

// A store child count as a walk position can hold it.
int32_t clampedCount(uint32_t count) noexcept;

} // namespace Opalite5
