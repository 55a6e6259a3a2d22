#pragma once
// Any value of a setup item as a zarn::Variant, by the kind of its VID, so
// that generic property editors can bind to store values without knowing
// their types. Writes go through the item's undoable value slots.

#include "zarn/value/Variant.h"

#include <cstdint>

class SetupItem;

// Empty when the item has no value under the VID or the VID has no kind.
zarn::Variant readVariant(const SetupItem& item, uint16_t vid);
// An empty Variant deletes the value; a data block takes only bytes. The
// fixed-size kinds refuse a VID whose declared width is not theirs
// (zarn::InternalException "ValueInterface::insertValueT: incorrect sizeof").
void writeVariant(SetupItem& item, uint16_t vid, const zarn::Variant& value);
