#include "zarn/domain/CanEndian.h"

namespace zarn {

namespace {

// Bit 7 of a byte becomes bit 0 of it and so on; the byte stays.
int mirrorInByte(int bit)
{
    return bit - 2 * (bit % 8) + 7;
}

} // namespace

int motorolaStartBitToOther(int startBit, int length, int byteOrder)
{
    if (byteOrder != 1)
        return startBit;
    return mirrorInByte(mirrorInByte(startBit) + length - 1);
}

int motorolaStartBitFromOther(int startBit, int length, int byteOrder)
{
    if (byteOrder != 1)
        return startBit;
    return mirrorInByte(mirrorInByte(startBit) - length + 1);
}

} // namespace zarn
