#pragma once
// zarncom::EcuRaw: the bytes of one raw ECU value as they lie in memory, the
// first byte lowest, with their count (0 to 8).

#include <array>
#include <cstdint>
#include <stdexcept>

namespace zarncom {

struct EcuRaw {
    uint64_t bits = 0;
    uint8_t byteCount = 0;

    constexpr EcuRaw() noexcept = default;
    // A count above 8 throws std::domain_error.
    constexpr EcuRaw(uint64_t bits, uint32_t byteCount) : bits(bits), byteCount(checkedCount(byteCount)) {}

    friend constexpr bool operator==(const EcuRaw&, const EcuRaw&) noexcept = default;

private:
    static constexpr uint8_t checkedCount(uint32_t count)
    {
        if (count > 8)
            throw std::domain_error("Invalid size for zarncom::EcuRaw");
        return static_cast<uint8_t>(count);
    }
};

// Byte i of the result is byte order[i] of bits; an index with its top bit set
// (or past 7) gives a zero byte.
constexpr uint64_t bytesInOrder(uint64_t bits, const std::array<uint8_t, 8>& order) noexcept
{
    uint64_t result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        const uint8_t from = order[i];
        if ((from & 0x80) == 0 && from < 8)
            result |= ((bits >> (8 * from)) & 0xFF) << (8 * i);
    }
    return result;
}

// Sets every bit above signMask when that bit is set.
constexpr uint64_t signExtend(uint64_t value, uint64_t signMask) noexcept
{
    if (signMask != 0 && (value & signMask) != 0)
        value |= ~(signMask - 1);
    return value;
}

} // namespace zarncom
