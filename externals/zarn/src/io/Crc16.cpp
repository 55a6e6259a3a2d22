/*
 * Computes a 16-bit CRC, most significant bit first, with polynomial 0x1021 and a byte table built
 * at compile time. Data split into pieces gives the same result when each update receives the
 * previous return value.
 */
#include "zarn/io/Crc16.h"

#include <array>

namespace zarn {

namespace {

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        // For i = 1, seven shifts bring the bit to 0x8000; the eighth drops it and leaves 0x1021.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();
static_assert(kTable[1] == 0x1021 && kTable[2] == 0x2042 && kTable[3] == 0x3063);

} // namespace

uint16_t crc16CcittUpdate(const void* bytes, uint32_t length, uint16_t crc)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}

uint16_t crc16Ccitt(const void* bytes, uint32_t length)
{
    return crc16CcittUpdate(bytes, length, kCrc16CcittInitial);
}

} // namespace zarn
