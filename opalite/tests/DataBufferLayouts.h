#pragma once
// Item values as raw bytes in store order, and the arrangements of VID_DATA
// and VID_DATA_SIZE that an undone data-buffer change has to bring back.

#include <opalite/ValueAccessors.h>
#include <opalite/ValueBytes.h>
#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace databuffertest {

using StoredValue = std::pair<uint16_t, std::vector<uint8_t>>;
using StoredValues = std::vector<StoredValue>;

inline StoredValues storedValues(OP5_ITEM item)
{
    StoredValues values;
    for (uint16_t vid : Opalite5::valueList(item)) {
        Opalite5::ValueBytes bytes;
        Opalite5::readValueBytes(item, vid, bytes);
        values.emplace_back(vid, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    return values;
}

// Both values in order, a size that disagrees with its block and stands
// first, a block without a size, a size without a block. numberVid and the
// one after it are fixed 4-byte identifiers.
inline std::vector<StoredValues> dataBufferLayouts(uint16_t numberVid)
{
    const auto size = [](uint32_t n) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&n);
        return std::vector<uint8_t>(bytes, bytes + sizeof n);
    };
    const std::vector<uint8_t> block{'a', 'b', 'c', 'd'};
    const std::vector<uint8_t> number(4, 7);
    return {
        {{numberVid, number}, {VID_DATA, block}, {VID_DATA_SIZE, size(4)},
         {static_cast<uint16_t>(numberVid + 1), number}},
        {{VID_DATA_SIZE, size(2)}, {numberVid, number}, {VID_DATA, block}},
        {{numberVid, number}, {VID_DATA, block}},
        {{VID_DATA_SIZE, size(4)}, {numberVid, number}},
    };
}

} // namespace databuffertest
