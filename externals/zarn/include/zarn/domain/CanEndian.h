#pragma once
// The byte order of a CAN signal and the two numberings of a big-endian
// signal's start bit: a DBC file names its most significant bit, the setup
// stores its least significant one.

#include <cstdint>

namespace zarn {

enum class CanEndian : uint8_t { Intel = 0, Motorola = 1 };

// A big-endian (byte order 1) signal's start bit between its two numbering
// conventions: ToOther takes the most significant bit to the least
// significant one, FromOther goes back; other byte orders keep the start bit.
int motorolaStartBitToOther(int startBit, int length, int byteOrder);
int motorolaStartBitFromOther(int startBit, int length, int byteOrder);

} // namespace zarn
