#pragma once
// The bytes of one stored value as the undo records keep them: most values
// are a few bytes long, so up to 8 stay inline.

#include <opalite5/op5.h>

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <cstdint>

namespace Opalite5 {

using ValueBytes = boost::container::small_vector<uint8_t, 8>;

// The value's bytes; false and empty when the item does not hold the value.
bool readValueBytes(OP5_ITEM item, uint16_t vid, ValueBytes& bytes);
// Writes non-empty bytes, a value the item lacks at index (-1: after the
// others); empty bytes remove the value. The store's status; a value that is
// already missing is no error.
uint32_t applyValueBytes(OP5_ITEM item, uint16_t vid, const ValueBytes& bytes, int32_t index = -1);
// Replaces the item's data buffer (VID_DATA and VID_DATA_SIZE) with the bytes;
// no bytes remove both values. The store's status.
uint32_t writeDataBuffer(OP5_ITEM item, const void* bytes, size_t size);

// An item's data buffer exactly as stored: VID_DATA and VID_DATA_SIZE, each
// with its bytes and its place among the item's values (-1: absent).
struct DataBufferState {
    ValueBytes data;
    ValueBytes size;
    int32_t dataIndex = -1;
    int32_t sizeIndex = -1;
};

DataBufferState readDataBufferState(OP5_ITEM item);
// Puts both values back as they were, in their places. The store's status.
uint32_t restoreDataBufferState(OP5_ITEM item, const DataBufferState& state);

} // namespace Opalite5
