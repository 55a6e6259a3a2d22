/*
 * Copies raw values out of an item and puts them back. readDataBufferState keeps the bytes and
 * list positions of the data value and its size value, so that restoreDataBufferState can undo a
 * change such as one made by writeDataBuffer. The writing functions pass on the store's status,
 * where 0 is success.
 */
#include <opalite/ValueBytes.h>

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <array>
#include <utility>

namespace Opalite5 {

bool readValueBytes(OP5_ITEM item, uint16_t vid, ValueBytes& bytes)
{
    bytes.clear();
    if (!OP5_hasValue(item, vid))
        return false;
    const uint32_t size = OP5_getValueSize(item, vid);
    bytes.resize(size);
    // The outer resize keeps only the bytes the store reports as copied.
    if (size != 0)
        bytes.resize(OP5_getValue(item, vid, bytes.data(), size));
    return true;
}

uint32_t applyValueBytes(OP5_ITEM item, uint16_t vid, const ValueBytes& bytes, int32_t index)
{
    // Empty bytes mean deletion here, even if they were read from a zero-length value.
    // restoreDataBufferState goes by the index instead and writes such a value back.
    if (bytes.empty())
        return OP5_deleteValue(item, vid);
    const auto size = zarn::narrow_cast<uint32_t>(bytes.size());
    // A negative index leaves the place to the store.
    if (index >= 0)
        return OP5_setValueAt(item, vid, static_cast<uint32_t>(index), bytes.data(), size);
    return OP5_setValue(item, vid, bytes.data(), size);
}

uint32_t writeDataBuffer(OP5_ITEM item, const void* bytes, size_t size)
{
    if (size != 0)
        return insertData(item, zarn::narrow_cast<uint32_t>(size), bytes);
    // An empty buffer is kept as the absence of both values; the size value is removed only once
    // the data is gone.
    const uint32_t status = OP5_deleteValue(item, VID_DATA);
    if (status != 0)
        return status;
    return OP5_deleteValue(item, VID_DATA_SIZE);
}

DataBufferState readDataBufferState(OP5_ITEM item)
{
    DataBufferState state;
    // The index is read only for a value that exists; restoreDataBufferState takes a negative one
    // as absent.
    if (readValueBytes(item, VID_DATA, state.data))
        state.dataIndex = OP5_getValueIndex(item, VID_DATA);
    if (readValueBytes(item, VID_DATA_SIZE, state.size))
        state.sizeIndex = OP5_getValueIndex(item, VID_DATA_SIZE);
    return state;
}

uint32_t restoreDataBufferState(OP5_ITEM item, const DataBufferState& state)
{
    struct Slot {
        uint16_t vid;
        const ValueBytes* bytes;
        int32_t index;
    };
    // With data saved at 4 and size at 2, the slots are swapped and size is written first. An
    // absent slot, with its index below 0, ends up last.
    std::array<Slot, 2> slots{Slot{VID_DATA, &state.data, state.dataIndex},
                              Slot{VID_DATA_SIZE, &state.size, state.sizeIndex}};
    // The lower place first, so that the other one is counted right.
    if (slots[1].index >= 0 && (slots[0].index < 0 || slots[1].index < slots[0].index))
        std::swap(slots[0], slots[1]);
    // Values in their places are written there; otherwise both are taken
    // out and put back in order, which also drops values that were absent.
    bool inPlace = true;
    for (const Slot& slot : slots)
        inPlace = inPlace && OP5_getValueIndex(item, slot.vid) == slot.index;
    if (!inPlace)
        for (const Slot& slot : slots)
            if (OP5_hasValue(item, slot.vid))
                if (const uint32_t status = OP5_deleteValue(item, slot.vid); status != 0)
                    return status;
    for (const Slot& slot : slots) {
        if (slot.index < 0)
            continue;
        const auto size = zarn::narrow_cast<uint32_t>(slot.bytes->size());
        if (const uint32_t status =
                OP5_setValueAt(item, slot.vid, static_cast<uint32_t>(slot.index), slot.bytes->data(), size);
            status != 0)
            return status;
    }
    return 0;
}

} // namespace Opalite5
