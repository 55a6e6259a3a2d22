#pragma once
// The two ways the channel bound reads a setup: the opened working copy, and
// the outline of its file before anything is opened. They read the same
// items the same way; what only an opened store can answer (a reference by
// its own rules, a value on disk, a text to decode) the outline leaves
// unknown, and then the bound is taken from the working copy.

#include <export/texts/ExportItems.h>

#include <opalite/ValueAccessors.h>
#include <opalite5/FileOutline.h>
#include <opalite5/op5.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

class StoreTree {
public:
    using Item = OP5_ITEM;
    using Group = OP5_GROUP;

    explicit StoreTree(OP5_ITEM root) noexcept : root_(root) {}

    Item root() const noexcept { return root_; }
    uint16_t tid(Item item) const noexcept { return OP5_getTid(item, nullptr); }
    // The item's place in its group; -1 when it is not attached there.
    int32_t index(Item item) const noexcept
    {
        int32_t index = -1;
        OP5_getTid(item, &index);
        return index;
    }
    Item parent(Item item) const noexcept { return OP5_getParent(item); }
    bool detached(Item item) const noexcept { return OP5_isItemDetached(item); }
    uint32_t groupCount(Item item) const noexcept { return OP5_getTypeList(item, nullptr, 0); }
    uint16_t groupTid(Item item, uint32_t group) const noexcept { return OP5_getTypeListItem(item, group); }
    Group group(Item item, uint16_t tid) const noexcept { return OP5_getGroup(item, tid); }
    uint32_t size(Group group) const noexcept { return group ? OP5_groupItemCount(group) : 0; }
    // The item at index in the group, given the one before it (null for the
    // first); null when the store cannot give it.
    Item inGroup(Group group, uint32_t index, Item) const noexcept
    {
        return OP5_groupItem(group, static_cast<int32_t>(index));
    }
    // Each item of the group in order (null for one the store cannot give).
    template <class Visit>
    void forEach(Group group, Visit&& visit) const
    {
        const uint32_t count = size(group);
        for (uint32_t i = 0; i < count; ++i)
            visit(OP5_groupItem(group, static_cast<int32_t>(i)));
    }
    const OP5_VALUE_INFO* values(Item item, uint32_t& count) const noexcept { return OP5_viewValues(item, &count); }
    std::vector<Item> children(Item parent, uint16_t tid) const { return ExportItems::children(parent, tid); }
    template <class T>
    std::optional<T> number(Item item, uint16_t vid) const
    {
        return ExportItems::number<T>(item, vid);
    }

    // The store's own answers.
    bool hasValue(Item item, uint16_t vid) const noexcept { return OP5_hasValue(item, vid); }
    std::string utf8(Item item, uint16_t vid) const { return ExportItems::utf8(item, vid); }
    std::vector<uint8_t> bytes(Item item, uint16_t vid) const { return ExportItems::bytes(item, vid); }
    std::u16string text(Item item, uint16_t vid) const { return std::u16string(Opalite5::getStringValue(item, vid)); }
    Item reference(Item owner, uint16_t rid) const { return ExportItems::reference(owner, rid); }

private:
    OP5_ITEM root_;
};

class OutlineTree {
public:
    using Item = const op5::FileOutline::Item*;
    using Group = const op5::FileOutline::Group*;
    // What only an opened store answers.
    struct Unknown {};

    explicit OutlineTree(const op5::FileOutline& outline) noexcept : outline_(outline) {}

    Item root() const noexcept { return &outline_.item(0); }
    uint16_t tid(Item item) const noexcept { return item->tid; }
    int32_t index(Item item) const noexcept { return item->index; }
    Item parent(Item item) const noexcept
    {
        return item->parent == op5::FileOutline::kNone ? nullptr : &outline_.item(item->parent);
    }
    // A file holds only attached items.
    bool detached(Item) const noexcept { return false; }
    uint32_t groupCount(Item item) const noexcept { return item->groupCount; }
    uint16_t groupTid(Item item, uint32_t group) const noexcept
    {
        return group < item->groupCount ? outline_.group(item->firstGroup + group).tid : 0;
    }
    Group group(Item item, uint16_t tid) const noexcept
    {
        for (uint32_t g = 0; g < item->groupCount; ++g)
            if (const Group group = &outline_.group(item->firstGroup + g); group->tid == tid)
                return group;
        return nullptr;
    }
    uint32_t size(Group group) const noexcept { return group ? group->count : 0; }
    Item inGroup(Group group, uint32_t index, Item before) const noexcept
    {
        return &outline_.item(index == 0 || !before ? group->first : before->next);
    }
    template <class Visit>
    void forEach(Group group, Visit&& visit) const
    {
        uint32_t at = group ? group->first : 0;
        for (uint32_t i = 0; i < size(group); ++i) {
            const Item item = &outline_.item(at);
            visit(item);
            at = item->next;
        }
    }
    const OP5_VALUE_INFO* values(Item item, uint32_t& count) const { return outline_.values(*item, count); }
    std::vector<Item> children(Item parent, uint16_t tid) const
    {
        std::vector<Item> items;
        const Group found = parent ? group(parent, tid) : nullptr;
        items.reserve(size(found));
        forEach(found, [&](Item item) { items.push_back(item); });
        return items;
    }
    template <class T>
    std::optional<T> number(Item item, uint16_t vid) const
    {
        // Leaves the listing of values() alone.
        const std::optional<OP5_VALUE_INFO> value = outline_.value(*item, vid);
        if (!value || value->size != sizeof(T))
            return std::nullopt;
        if (!value->bytes)
            throw Unknown{};
        T number{};
        std::memcpy(&number, value->bytes, sizeof number);
        return number;
    }

    [[noreturn]] bool hasValue(Item, uint16_t) const { throw Unknown{}; }
    [[noreturn]] std::string utf8(Item, uint16_t) const { throw Unknown{}; }
    [[noreturn]] std::vector<uint8_t> bytes(Item, uint16_t) const { throw Unknown{}; }
    [[noreturn]] std::u16string text(Item, uint16_t) const { throw Unknown{}; }
    [[noreturn]] Item reference(Item, uint16_t) const { throw Unknown{}; }

private:
    const op5::FileOutline& outline_;
};
