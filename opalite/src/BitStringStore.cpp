#include <opalite/BitStringStore.h>

#include <opalite/SetupItemAdaptor.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

void BitStringSet::rebuildPriorityOrder()
{
    byPriority = items;
    std::stable_sort(byPriority.begin(), byPriority.end(),
                     [](const Item& a, const Item& b) { return a.priority < b.priority; });
}

void BitStringSet::removeItem(size_t index)
{
    if (index < items.size())
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

bool BitStringSet::isMaskOrderConsistent()
{
    sortItems();
    return Opalite5::isValueOrdered(byPriority);
}

bool BitStringSet::matches(uint64_t value, const Item& item) const noexcept
{
    return matchOnValue ? value == item.mask : (value & item.mask) == item.mask;
}

const zarn::String* BitStringSet::find(uint64_t value) const noexcept
{
    const uint64_t masked = mask != 0 ? value & mask : value;
    for (const Item& item : byPriority) {
        if (matches(masked, item))
            return &item.text;
    }
    return nullptr;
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

// A fixed-width value when present: at another width it is a document fault
// where the reader is strict, else it reads as absent.
template <class T>
bool readSized(const ValueInterface& item, uint16_t vid, T& value, bool strictSizes)
{
    if (!item.hasValue(vid))
        return false;
    if (item.valueSize(vid) != sizeof(T)) {
        if (strictSizes)
            throw zarn::InternalException(zarn::String(u"ValueInterface::getValueTP: incorrect sizeof"));
        return false;
    }
    return item.getValueTP(vid, &value);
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

BitStringSet::Item readBitStringEntry(const ValueInterface& entry, bool strictSizes)
{
    BitStringSet::Item read;
    readSized(entry, VID_PRIORITY, read.priority, strictSizes);
    uint64_t wide = 0;
    uint32_t middle = 0;
    uint16_t narrow = 0;
    if (readSized(entry, VID_BITMASK_64, wide, strictSizes) && wide != 0)
        read.mask = wide;
    else if (readSized(entry, VID_LONG_BITMASK, middle, strictSizes) && middle != 0)
        read.mask = middle;
    else if (readSized(entry, VID_BITMASK, narrow, strictSizes))
        read.mask = narrow;
    std::u16string text;
    if (entry.hasValue(VID_VARSTR))
        entry.getUtf16(VID_VARSTR, text);
    read.text = zarn::String(std::move(text));
    return read;
}

bool isValueOrdered(const std::vector<BitStringSet::Item>& byPriority)
{
    for (size_t i = 1; i < byPriority.size(); ++i) {
        if (byPriority[i].mask > byPriority[i - 1].mask)
            return false;
    }
    return true;
}

std::optional<bool> storedMatchOnValue(const ValueInterface& sensor, bool strictSizes)
{
    uint8_t match = 0;
    if (!readSized(sensor, VID_KEY_ID, match, strictSizes))
        return std::nullopt;
    return match != 0;
}

void loadBitStringSet(BitStringSet& set, const BitStringItem& item)
{
    const ValueInterface& values = item.values();
    const bool strict = item.strictSizes();
    const std::optional<bool> stored = storedMatchOnValue(values, strict);
    set.mask = widestMask(values);
    set.items.clear();
    const int count = std::min(item.entryCount(), int(std::numeric_limits<uint16_t>::max()));
    set.items.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const ValueInterface* child = item.entry(i);
        if (!child)
            break;
        set.items.push_back(readBitStringEntry(*child, strict));
    }
    set.rebuildPriorityOrder();
    // Without a stored mode the items say it: values match when they fall
    // with rising priority.
    set.matchOnValue = stored.value_or(isValueOrdered(set.byPriority));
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
