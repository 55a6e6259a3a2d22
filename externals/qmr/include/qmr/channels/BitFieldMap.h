#pragma once
// qmr::BitFieldMap: a channel's bit operations, one per level of its source
// chain, and the description of its raw storage that a sample block reads
// raw words by. A word goes through every operation in order and is then
// typed by the value kind.

#include <cstdint>

#include <boost/container/small_vector.hpp>

#include "qmr/channels/BitOperation.h"
#include "qmr/channels/RawSampleLayout.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr {

class BitFieldMap {
public:
    // The usual chains are short: they live inside the map, without allocation.
    using Operations = boost::container::small_vector<BitOperation, 4>;

    BitFieldMap() = default;
    BitFieldMap(const BitFieldMap&) = default;
    BitFieldMap& operator=(const BitFieldMap&) = default;
    // The other map is left without operations.
    BitFieldMap(BitFieldMap&& other) noexcept;
    BitFieldMap& operator=(BitFieldMap&& other) noexcept;

    // An identity operation is not kept; an empty one marks the map.
    void addOperation(const BitOperation& operation);

    // Inline: every raw sample of a block goes through it.
    uint64_t apply(uint64_t word) const noexcept
    {
        for (const BitOperation& operation : operations)
            word = operation.apply(word);
        return word;
    }
    // Whether finish returns every value as it is, so that a block may skip it.
    bool finishKeepsValues() const noexcept
    {
        return valueKind != RawSampleLayout::kSigned && valueKind != RawSampleLayout::kFloating;
    }
    // The value of an extracted word (payload, storage code) by valueKind:
    // floating by bitWidth (32 float, 64 double, 16 half widened to float,
    // else NaN), signed marks a plain integer code as signed.
    zarncom::ScalarValue finish(zarncom::ScalarValue value) const noexcept;

    Operations operations;
    // Raw storage type code; selects the block's raw reader. 0: none.
    int32_t storageType = 0;
    // 0x48 when the layout describes the raw storage, else its storage type.
    int32_t resultType = 0;
    // RawSampleLayout's kinds: 1 unsigned, 2 signed, 3 floating point.
    int32_t valueKind = 1;
    int32_t bitWidth = 0;
    bool errorFlag = false;
    // Stride of a stored record, and the field's bytes in it.
    int32_t sampleBytes = 0;
    int32_t byteOffset = 0;
    int32_t byteLength = 0;
};

} // namespace qmr
