#pragma once
// The store form of a bit-string sensor's description: the match flag
// (VID_KEY_ID) and masks on the sensor item, one entry child (TID_GROUP) per
// text with its priority, masks and text. One reader and writer, over either
// a plain store item or a document's node for one.

#include <opalite/BitStringSet.h>
#include <opalite/ValueInterface.h>

#include <opalite5/op5.h>

#include <optional>
#include <vector>

namespace Opalite5 {

// A bit-string sensor's item as the reader and writer reach it: its own
// values and its entries.
class BitStringItem {
public:
    virtual ~BitStringItem() = default;

    virtual const ValueInterface& values() const = 0;
    virtual ValueInterface& values() = 0;
    virtual int entryCount() const = 0;
    // Entry index, valid until the next call on this item; null when missing.
    virtual const ValueInterface* entry(int index) const = 0;
    virtual void clearEntries() = 0;
    // A new last entry, valid until the next call on this item; throws
    // zarn::Exception when the store refuses it.
    virtual ValueInterface& appendEntry() = 0;
    // Whether a number stored at another width is a fault (a document's
    // items) rather than a value read as absent (outside files).
    virtual bool strictSizes() const { return false; }
};

// One entry: priority (VID_PRIORITY), number (the first non-zero of
// VID_BITMASK_64, VID_LONG_BITMASK and VID_BITMASK; 0 without one) and text.
// With strictSizes a number stored at another width throws
// zarn::InternalException "ValueInterface::getValueTP: incorrect sizeof".
BitStringSet::Item readBitStringEntry(const ValueInterface& entry, bool strictSizes);
// True when, in ascending priority order, the numbers never increase.
bool isValueOrdered(const std::vector<BitStringSet::Item>& byPriority);
// The sensor's stored match mode (VID_KEY_ID); none when it holds none.
std::optional<bool> storedMatchOnValue(const ValueInterface& sensor, bool strictSizes);


// Reads the description; rebuilds the priority order. Without a stored
// match mode it is derived: isValueOrdered of the priority order.
void loadBitStringSet(BitStringSet& set, const BitStringItem& item);
// Writes the description. The set is checked first (at most 65535 items,
// else zarn::Exception): a refused set leaves the item as it was; a set equal
// to the stored one writes nothing.
void saveBitStringSet(const BitStringSet& set, BitStringItem& item);

// The same on a plain store item.
void loadBitStringSet(BitStringSet& set, OP5_ITEM item);
void saveBitStringSet(const BitStringSet& set, OP5_ITEM item);

} // namespace Opalite5
