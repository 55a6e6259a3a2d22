#include <opalite/BitStringStore.h>

#include <opalite/SetupItemAdaptor.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <limits>
#include <string>

void BitStringSet::rebuildPriorityOrder()
{
    byPriority = items;
    std::stable_sort(byPriority.begin(), byPriority.end(),
                     [](const Item& a, const Item& b) { return a.priority < b.priority; });
}

namespace Opalite5 {

namespace {

void writeMasks(ValueInterface& item, uint64_t mask)
{
    item.setValueT<uint16_t>(VID_BITMASK, static_cast<uint16_t>(mask));
    item.setValueT<uint32_t>(VID_LONG_BITMASK, static_cast<uint32_t>(mask));
    item.setValueT<uint64_t>(VID_BITMASK_64, mask);
}

// The widest value present at its size, even when it is 0.
uint64_t widestMask(const ValueInterface& item)
{
    uint64_t wide = 0;
    if (item.valueSize(VID_BITMASK_64) == 8 && item.getValueTP(VID_BITMASK_64, &wide))
        return wide;
    uint32_t middle = 0;
    if (item.valueSize(VID_LONG_BITMASK) == 4 && item.getValueTP(VID_LONG_BITMASK, &middle))
        return middle;
    uint16_t narrow = 0;
    if (item.valueSize(VID_BITMASK) == 2 && item.getValueTP(VID_BITMASK, &narrow))
        return narrow;
    return 0;
}

// The first non-zero of the three.
uint64_t firstNonZeroMask(const ValueInterface& item)
{
    uint64_t wide = 0;
    if (item.hasValue(VID_BITMASK_64) && item.getValueTP(VID_BITMASK_64, &wide) && wide != 0)
        return wide;
    uint32_t middle = 0;
    if (item.hasValue(VID_LONG_BITMASK) && item.getValueTP(VID_LONG_BITMASK, &middle) && middle != 0)
        return middle;
    uint16_t narrow = 0;
    if (item.hasValue(VID_BITMASK) && item.getValueTP(VID_BITMASK, &narrow))
        return narrow;
    return 0;
}

class StoreBitStringItem final : public BitStringItem {
public:
    explicit StoreBitStringItem(OP5_ITEM item) : item_(item), values_(item) {}

    const ValueInterface& values() const override { return values_; }
    ValueInterface& values() override { return values_; }
    int entryCount() const override
    {
        return int(std::min<uint32_t>(values_.childCount(TID_GROUP), std::numeric_limits<int>::max()));
    }
    const ValueInterface* entry(int index) const override
    {
        current_ = values_.child(TID_GROUP, index);
        return current_.isValid() ? &current_ : nullptr;
    }
    void clearEntries() override
    {
        if (OP5_getItemCount(item_, TID_GROUP) != 0 && OP5_deleteItems(item_, TID_GROUP) != 0)
            throw zarn::Exception(zarn::String(u"Could not remove the entries of a bit string"));
    }
    ValueInterface& appendEntry() override
    {
        OP5_ITEM child = appendItem(item_, TID_GROUP);
        if (!child)
            throw zarn::Exception(zarn::String(u"Could not append an entry to a bit string"));
        current_ = SetupItemAdaptor(child);
        return current_;
    }

private:
    OP5_ITEM item_;
    SetupItemAdaptor values_;
    mutable SetupItemAdaptor current_;
};

} // namespace

void loadBitStringSet(BitStringSet& set, const BitStringItem& item)
{
    const ValueInterface& values = item.values();
    uint8_t match = 0;
    set.matchOnValue = values.valueSize(VID_KEY_ID) == 1 && values.getValueTP(VID_KEY_ID, &match) && match != 0;
    set.mask = widestMask(values);
    set.items.clear();
    const int count = std::min(item.entryCount(), int(std::numeric_limits<uint16_t>::max()));
    set.items.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const ValueInterface* child = item.entry(i);
        if (!child)
            break;
        BitStringSet::Item entry;
        if (child->hasValue(VID_PRIORITY))
            child->getValueTP(VID_PRIORITY, &entry.priority);
        entry.mask = firstNonZeroMask(*child);
        std::u16string text;
        if (child->hasValue(VID_VARSTR))
            child->getUtf16(VID_VARSTR, text);
        entry.text = zarn::String(std::move(text));
        set.items.push_back(std::move(entry));
    }
    set.rebuildPriorityOrder();
}

void saveBitStringSet(const BitStringSet& set, BitStringItem& item)
{
    // Checked before the first write, so a refused set leaves the item whole.
    if (set.items.size() > std::numeric_limits<uint16_t>::max())
        throw zarn::Exception(zarn::String(u"A bit string holds at most 65535 items"));
    ValueInterface& values = item.values();
    BitStringSet stored;
    loadBitStringSet(stored, item);
    if (stored.sameSettings(set) && values.hasValue(VID_KEY_ID))
        return;
    values.setValueT<uint8_t>(VID_KEY_ID, set.matchOnValue ? 1 : 0);
    if (set.mask != 0) {
        writeMasks(values, set.mask);
    } else {
        for (uint16_t vid : {VID_BITMASK, VID_LONG_BITMASK, VID_BITMASK_64}) {
            if (values.hasValue(vid))
                values.deleteValue(vid);
        }
    }
    item.clearEntries();
    for (const BitStringSet::Item& entry : set.items) {
        ValueInterface& child = item.appendEntry();
        child.insertValueT<uint16_t>(VID_PRIORITY, entry.priority);
        writeMasks(child, entry.mask);
        child.setUtf16(VID_VARSTR, std::u16string(entry.text).c_str());
    }
}

void loadBitStringSet(BitStringSet& set, OP5_ITEM item)
{
    const StoreBitStringItem store(item);
    loadBitStringSet(set, store);
}

void saveBitStringSet(const BitStringSet& set, OP5_ITEM item)
{
    StoreBitStringItem store(item);
    saveBitStringSet(set, store);
}

} // namespace Opalite5
