#pragma once
// CRC-16/CCITT (polynomial 0x1021, initial value 0xFFFF, not reflected, no final
// XOR; also known as CRC-16/CCITT-FALSE), as the ECU wire protocols use it.

#include <cstdint>

namespace zarn {

inline constexpr uint16_t kCrc16CcittInitial = 0xFFFF;

uint16_t crc16Ccitt(const void* bytes, uint32_t length);
// Continues a CRC from a register value (the calibration check starts from its own).
uint16_t crc16CcittUpdate(const void* bytes, uint32_t length, uint16_t crc);

} // namespace zarn
