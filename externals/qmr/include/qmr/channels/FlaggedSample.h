#pragma once
// qmr::FlaggedSample: one decoded sample as sample buffers keep it, 9 bytes
// with no padding: the low byte of the value's type code, then its 64-bit
// payload, little-endian and unaligned. Arrays of them lie byte for byte in
// the buffers, so every access copies the bytes.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "zarncom/values/ScalarValue.h"

namespace qmr {

struct FlaggedSample {
    static_assert(std::endian::native == std::endian::little, "payload bytes are stored as the host lays them out");

    uint8_t bytes[9] = {};

    static FlaggedSample from(const zarncom::ScalarValue& value) noexcept
    {
        FlaggedSample sample;
        sample.set(value);
        return sample;
    }

    void set(const zarncom::ScalarValue& value) noexcept
    {
        bytes[0] = uint8_t(value.code());
        const uint64_t payload = value.payload();
        std::memcpy(bytes + 1, &payload, sizeof payload);
    }

    uint8_t typeCode() const noexcept { return bytes[0]; }

    uint64_t payload() const noexcept
    {
        uint64_t payload;
        std::memcpy(&payload, bytes + 1, sizeof payload);
        return payload;
    }

    zarncom::ScalarValue value() const noexcept { return zarncom::ScalarValue(payload(), typeCode()); }
};

static_assert(sizeof(FlaggedSample) == 9 && alignof(FlaggedSample) == 1);
static_assert(std::is_trivially_copyable_v<FlaggedSample>);

} // namespace qmr
