#pragma once
// The states of an item (its TID_STATE children with their values and
// references) as one value: a memory image of a small store session in a byte
// Variant. Loading merges by identifier instead of replacing, so items that
// refer to a state keep referring to the same item.
//
// Item is a shared pointer to a document node offering:
//   group(tid, create) -> pointer with size() and item(index)
//   insertItem(tid, -1) -> new last child
//   storeItem() -> OP5_ITEM
//   valueList(std::vector<uint16_t>&), deleteValue(vid), setValue(vid, bytes, size)
//   remove() -> takes the item out of its group

#include <opalite/ItemIterator.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "zarn/value/Variant.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace Opalite5::detail {

// A fresh session that collects copies of items and hands out its image.
class StateImageWriter {
public:
    StateImageWriter();
    // Copies the item under the image's root; OpaliteError when the store refuses.
    void add(OP5_ITEM state);
    zarn::Variant finish();

private:
    Session session_;
};

// Opens the Variant's bytes; OpaliteError when they are no store image.
void openStateImage(LegacySession& image, const zarn::Variant& value);

// The 16-bit value of the VID, 0 when absent.
uint16_t idOf(OP5_ITEM item, uint16_t vid) noexcept;

// The first child of the TID whose id is the given one; a child without the
// VID counts as id 0 here as everywhere else, so that reloading an item's own
// states never adds any.
template <class Item>
Item findById(const Item& owner, uint16_t tid, uint16_t vid, uint16_t id)
{
    auto group = owner->group(tid, true);
    for (int i = 0; i < group->size(); ++i) {
        Item child = group->item(i);
        if (child && idOf(child->storeItem(), vid) == id)
            return child;
    }
    return Item();
}

template <class Item>
void removeUnseen(const Item& owner, uint16_t tid, uint16_t vid, const std::set<uint16_t>& seen)
{
    auto group = owner->group(tid, true);
    std::vector<decltype(group->item(0))> unseen;
    for (int i = 0; i < group->size(); ++i) {
        auto child = group->item(i);
        if (child && !seen.count(idOf(child->storeItem(), vid)))
            unseen.push_back(child);
    }
    for (const auto& child : unseen)
        child->remove();
}

} // namespace Opalite5::detail

template <class Item>
zarn::Variant saveStateItemsToBuffer(const Item& source)
{
    Opalite5::detail::StateImageWriter writer;
    auto states = source->group(TID_STATE, true);
    for (int i = 0; i < states->size(); ++i)
        writer.add(states->item(i)->storeItem());
    return writer.finish();
}

template <class Item>
void loadStateItemsFromBuffer(const Item& target, const zarn::Variant& value)
{
    using Opalite5::detail::idOf;
    Opalite5::LegacySession image;
    Opalite5::detail::openStateImage(image, value);

    std::set<uint16_t> seenStates;
    std::vector<uint16_t> sourceVids;
    std::vector<uint16_t> targetVids;
    Opalite5::ItemIterator states(image.currentItem(), TID_STATE);
    while (OP5_ITEM b = states.next()) {
        uint16_t id = idOf(b, VID_IDNUM);
        seenStates.insert(id);
        Item t = Opalite5::detail::findById(target, TID_STATE, VID_IDNUM, id);
        if (!t) {
            t = target->insertItem(TID_STATE, -1);
            t->setValue(VID_IDNUM, &id, sizeof id);
        }
        Opalite5::getValueList(b, sourceVids);
        t->valueList(targetVids);
        for (uint16_t vid : targetVids)
            if (std::find(sourceVids.begin(), sourceVids.end(), vid) == sourceVids.end())
                t->deleteValue(vid);
        OP5_copyValues(b, t->storeItem());

        std::set<uint16_t> seenReferences;
        Opalite5::ItemIterator references(b, TID_REFERENCE);
        while (OP5_ITEM r = references.next()) {
            const uint16_t rid = idOf(r, VID_RID);
            seenReferences.insert(rid);
            Item reference = Opalite5::detail::findById(t, TID_REFERENCE, VID_RID, rid);
            if (!reference)
                reference = t->insertItem(TID_REFERENCE, -1);
            OP5_copyValues(r, reference->storeItem());
        }
        Opalite5::detail::removeUnseen(t, TID_REFERENCE, VID_RID, seenReferences);
    }
    Opalite5::detail::removeUnseen(target, TID_STATE, VID_IDNUM, seenStates);
}
