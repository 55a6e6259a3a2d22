#pragma once
// qmr::PackedInt: integers stored in 3, 5, 6 or 7 little-endian bytes with no
// gaps, so that an array of them lies byte for byte over a logger's raw
// samples; and the typed values that the sensor conversion makes of raw
// integers.

#include <cstdint>
#include <type_traits>

#include "zarncom/values/ScalarValue.h"

namespace qmr {

inline uint32_t readUInt24LE(const uint8_t* bytes) noexcept
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16;
}

inline int32_t readInt24LE(const uint8_t* bytes) noexcept
{
    const uint32_t value = readUInt24LE(bytes);
    return int32_t(value ^ 0x800000u) - 0x800000;
}

template <unsigned N, bool Signed = false>
struct PackedInt {
    static_assert(N == 3 || N == 5 || N == 6 || N == 7);
    // Three-byte values work in 32 bits, the others in 64.
    using Unsigned = std::conditional_t<N == 3, uint32_t, uint64_t>;
    using Wide = std::conditional_t<Signed, std::make_signed_t<Unsigned>, Unsigned>;
    static constexpr unsigned kShiftModulo = N == 3 ? 32 : 64;

    uint8_t bytes[N] = {};

    uint64_t toUInt64() const noexcept
    {
        uint64_t value = 0;
        for (unsigned i = 0; i < N; ++i)
            value |= uint64_t(bytes[i]) << (8 * i);
        return value;
    }

    // Sign-extended from the top bit of the N bytes.
    int64_t toInt64() const noexcept
    {
        const uint64_t sign = uint64_t(1) << (8 * N - 1);
        return int64_t(toUInt64() ^ sign) - int64_t(sign);
    }

    // By the kind: zero- or sign-extended.
    Wide value() const noexcept
    {
        if constexpr (Signed)
            return Wide(toInt64());
        else
            return Wide(toUInt64());
    }

    // The low N bytes of the value.
    void fromUInt64(uint64_t value) noexcept
    {
        for (unsigned i = 0; i < N; ++i)
            bytes[i] = uint8_t(value >> (8 * i));
    }

    PackedInt& andAssign(Wide operand) noexcept
    {
        fromUInt64(uint64_t(Wide(value() & operand)));
        return *this;
    }

    // Logical for unsigned, arithmetic for signed values.
    PackedInt& shiftRightAssign(unsigned count) noexcept
    {
        fromUInt64(uint64_t(Wide(value() >> (count % kShiftModulo))));
        return *this;
    }

    void clear() noexcept
    {
        for (uint8_t& byte : bytes)
            byte = 0;
    }
};

static_assert(sizeof(PackedInt<3>) == 3 && sizeof(PackedInt<5, true>) == 5);
static_assert(sizeof(PackedInt<6>) == 6 && sizeof(PackedInt<7>) == 7);

// Typed values of integers: unsigned ones zero-extended, signed ones sign-extended.
inline zarncom::ScalarValue makeValue(uint8_t v) noexcept { return {v, zarncom::ScalarValue::kU8}; }
inline zarncom::ScalarValue makeValue(uint16_t v) noexcept { return {v, zarncom::ScalarValue::kU16}; }
inline zarncom::ScalarValue makeValue(uint32_t v) noexcept { return {v, zarncom::ScalarValue::kU32}; }
inline zarncom::ScalarValue makeValue(uint64_t v) noexcept { return {v, zarncom::ScalarValue::kU64}; }
inline zarncom::ScalarValue makeValue(int8_t v) noexcept { return {uint64_t(int64_t(v)), zarncom::ScalarValue::kS8}; }
inline zarncom::ScalarValue makeValue(int16_t v) noexcept { return {uint64_t(int64_t(v)), zarncom::ScalarValue::kS16}; }
inline zarncom::ScalarValue makeValue(int32_t v) noexcept { return {uint64_t(int64_t(v)), zarncom::ScalarValue::kS32}; }
inline zarncom::ScalarValue makeValue(int64_t v) noexcept { return {uint64_t(v), zarncom::ScalarValue::kS64}; }

} // namespace qmr
