/*
 * Wraps the store's calls so that the item builder can chain them without testing each handle: a
 * null or detached item reads as empty or as the fallback, and writing to it does nothing.
 * Integers pass through int64_t and are cut to the width the VID table gives. The IfChanged and
 * IfAbsent variants read first and write only when needed, so repeated passes leave a finished
 * setup as it is.
 */
#include "predefined/PredefinedItemStore.h"

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <cstring>
#include <string>

namespace predefined {

namespace {

// A width the table does not give for an integer is a programming error.
uint32_t intWidth(uint16_t vid)
{
    const uint32_t width = OP5_vidSize(vid, 0);
    if (width != 1 && width != 2 && width != 4 && width != 8)
        throw zarn::InternalException(zarn::fromUtf8("Not an integer value: VID " + std::to_string(vid)));
    return width;
}

} // namespace

OP5_ITEM child(OP5_ITEM parent, uint16_t tid, uint32_t index)
{
    if (!valid(parent))
        return nullptr;
    return orNull(OP5_getItem(parent, tid, static_cast<int32_t>(index)));
}

uint32_t childCount(OP5_ITEM parent, uint16_t tid)
{
    return valid(parent) ? OP5_getItemCount(parent, tid) : 0;
}

OP5_ITEM append(OP5_ITEM parent, uint16_t tid)
{
    return valid(parent) ? Opalite5::appendItem(parent, tid) : nullptr;
}

std::string name(OP5_ITEM item)
{
    return valid(item) ? Opalite5::getUtf8Value(item, VID_NAME) : std::string();
}

void setName(OP5_ITEM item, const std::string& name)
{
    setText(item, VID_NAME, name);
}

void setText(OP5_ITEM item, uint16_t vid, const std::string& text)
{
    if (valid(item))
        OP5_setUtf8(item, vid, text.c_str());
}

void setTextIfChanged(OP5_ITEM item, uint16_t vid, const std::string& text)
{
    std::string current;
    if (valid(item) && !(OP5_hasValue(item, vid) && Opalite5::getUtf8(item, vid, current) && current == text))
        OP5_setUtf8(item, vid, text.c_str());
}

bool hasValue(OP5_ITEM item, uint16_t vid)
{
    return valid(item) && OP5_hasValue(item, vid);
}

int64_t getInt(OP5_ITEM item, uint16_t vid, int64_t fallback)
{
    // Looked up before the item is tested, so a VID that is not an integer throws even for a null
    // item.
    const uint32_t width = intWidth(vid);
    if (!valid(item) || OP5_getValueSize(item, vid) != width)
        return fallback;
    uint8_t bytes[8] = {};
    if (OP5_getValue(item, vid, bytes, width) != width)
        return fallback;
    // Narrow values are widened without a sign: a stored byte 0xFF reads as 255, never as -1. Only
    // the eight-byte case can be negative.
    switch (width) {
    case 1:
        return bytes[0];
    case 2: {
        uint16_t v;
        std::memcpy(&v, bytes, 2);
        return v;
    }
    case 4: {
        uint32_t v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    default: {
        int64_t v;
        std::memcpy(&v, bytes, 8);
        return v;
    }
    }
}

void setInt(OP5_ITEM item, uint16_t vid, int64_t value)
{
    const uint32_t width = intWidth(vid);
    if (!valid(item))
        return;
    // Little-endian like the store's format: the low bytes are the narrow value.
    uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    OP5_setValue(item, vid, bytes, width);
}

void setIntIfChanged(OP5_ITEM item, uint16_t vid, int64_t value)
{
    const uint32_t width = intWidth(vid);
    // Compares just the bytes that are stored. For one byte the mask is 255, so a held 255 equals
    // a wanted -1 and is not rewritten. Width 8 is handled apart because shifting by 64 is
    // undefined.
    const int64_t mask = width == 8 ? -1 : (int64_t{1} << (8 * width)) - 1;
    if (valid(item) && !(hasValue(item, vid) && OP5_getValueSize(item, vid) == width &&
                         (getInt(item, vid) & mask) == (value & mask)))
        setInt(item, vid, value);
}

void setIntIfAbsent(OP5_ITEM item, uint16_t vid, int64_t value)
{
    if (valid(item) && !OP5_hasValue(item, vid))
        setInt(item, vid, value);
}

double getReal(OP5_ITEM item, uint16_t vid, double fallback)
{
    double value = fallback;
    // A value of another size may have overwritten part of the local, so the fallback itself is
    // returned.
    if (!valid(item) || OP5_getValue(item, vid, &value, sizeof value) != sizeof value)
        return fallback;
    return value;
}

void setReal(OP5_ITEM item, uint16_t vid, double value)
{
    if (valid(item))
        OP5_setValue(item, vid, &value, sizeof value);
}

void setRealIfChanged(OP5_ITEM item, uint16_t vid, double value)
{
    double current = 0.0;
    // A NaN equals nothing, not even itself, so it is written on every call.
    if (valid(item) && !(OP5_getValue(item, vid, &current, sizeof current) == sizeof current && current == value))
        OP5_setValue(item, vid, &value, sizeof value);
}

void deleteIfPresent(OP5_ITEM item, uint16_t vid)
{
    if (valid(item) && OP5_hasValue(item, vid))
        OP5_deleteValue(item, vid);
}

OP5_ITEM referenceRecord(OP5_ITEM item, uint16_t rid)
{
    if (!valid(item))
        return nullptr;
    return orNull(OP5_findShallow(item, OP5_TID_REFERENCE, OP5_VID_RID, &rid));
}

void reference(OP5_ITEM item, uint16_t rid, OP5_ITEM target)
{
    // A missing target leaves an existing reference as it is; it does not clear it.
    if (valid(item) && valid(target))
        OP5_createReference(item, rid, VID_NAME, target);
}

void appendTextRows(OP5_ITEM bitString, std::span<const TextRow> rows)
{
    // Rows are added behind any that exist, so callers should pass a bit string they have just
    // made.
    for (const TextRow& row : rows) {
        OP5_ITEM group = append(bitString, TID_GROUP);
        setText(group, VID_VARSTR, row.text);
        setInt(group, VID_PRIORITY, row.priority);
        setInt(group, VID_LONG_BITMASK, row.mask);
    }
}

} // namespace predefined
