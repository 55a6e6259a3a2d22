#pragma once
// The children of one TID under one parent, in index order. A group that
// empties leaves its parent's visible order but stays (handles to it remain
// meaningful); when it fills again it comes back at the end.

#include <cstdint>

#include "NodeList.h"

namespace op5 {

class Item;

class Group {
public:
    Group(Item* parent, uint16_t tid) noexcept : parent_(parent), tid_(tid) {}
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    Item* parent() const noexcept { return parent_; }
    uint16_t tid() const noexcept { return tid_; }
    bool visible() const noexcept { return visible_; }
    const NodeList<Item*>& items() const noexcept { return items_; }
    Item* item(int64_t index) const noexcept
    {
        return index >= 0 && static_cast<uint64_t>(index) < items_.size() ? items_[static_cast<size_t>(index)] : nullptr;
    }
    // Position among the parent's visible groups, -1 while hidden.
    int32_t position() const noexcept;

private:
    friend class Item;
    friend class StructureParser;
    friend class ReferenceIndex;
    void renumber(size_t from) noexcept;

    Item* parent_;
    uint16_t tid_;
    // What two references of the parent resolved to at one revision, kept
    // by its reference group (see ReferenceIndex): the look-up reads the
    // group anyway, so the answers cost no cache line of their own, and a
    // channel's input and conversion are both among them. The numbers fill
    // the padding.
    uint16_t resolvedRid_[2] = {0, 0};
    bool visible_ = false;
    uint8_t resolvedCount_ = 0;
    NodeList<Item*> items_;
    Item* resolvedTarget_[2] = {nullptr, nullptr};
    uint64_t resolvedRevision_ = 0;
};

} // namespace op5
