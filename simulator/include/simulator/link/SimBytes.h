#pragma once
// Little-endian field access of the simulator's packed formats (pipe
// messages, shared memory, UBX frames), and the truncation of doubles to
// integers that never meets undefined behaviour.

#include <cmath>
#include <cstdint>

namespace simulator {

inline uint16_t getLe16(const uint8_t* p) noexcept
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t getLe32(const uint8_t* p) noexcept
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint64_t getLe64(const uint8_t* p) noexcept
{
    return uint64_t(getLe32(p)) | uint64_t(getLe32(p + 4)) << 32;
}

inline void putLe16(uint8_t* at, uint16_t value) noexcept
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

inline void putLe32(uint8_t* at, uint32_t value) noexcept
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

inline void putLe64(uint8_t* at, uint64_t value) noexcept
{
    putLe32(at, uint32_t(value));
    putLe32(at + 4, uint32_t(value >> 32));
}

// Towards zero; NaN, infinities and values past an int64 give 0.
inline int64_t truncateToInt(double value) noexcept
{
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18)
        return 0;
    return static_cast<int64_t>(value);
}

} // namespace simulator
