#pragma once
// A cursor over the items of a store subtree in ItemWalker's order (parents
// before children, children TID by TID and then by index), together with the
// value identifiers each item holds. The caller steps through the values of
// the current item itself and asks for the next item when they run out.
// It keeps no list of pending items: every move asks the store, so a deep
// file costs no stack and no memory.

#include <opalite5/op5.h>

#include <cstdint>
#include <vector>

namespace Opalite5 {

class ValueWalker {
public:
    // Starts on the item (null: a walk that is over at once).
    explicit ValueWalker(OP5_ITEM start);

    // The next item of the subtree in pre-order; false when the walk is over,
    // the current item then staying where it was. Never leaves the subtree.
    bool nextItem();

    OP5_ITEM item() const noexcept { return item_; }
    // The value identifiers present on the current item.
    const std::vector<uint16_t>& values() const noexcept { return values_; }
    // The position in values(): -1 before the first value, 0 on an item
    // that holds values.
    int32_t cursor() const noexcept { return cursor_; }
    // The identifier under the cursor; 0 when the cursor is outside values().
    uint16_t vid() const noexcept;
    // Moves the cursor on; false when it ran past the last value.
    bool nextValue() noexcept;

private:
    void enter(OP5_ITEM item);

    OP5_ITEM start_ = nullptr;
    OP5_ITEM item_ = nullptr;
    std::vector<uint16_t> values_;
    int32_t cursor_ = -1;
    std::vector<uint16_t> tids_;
};

} // namespace Opalite5
