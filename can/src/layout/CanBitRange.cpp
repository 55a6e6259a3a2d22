#include <can/layout/CanBitRange.h>

#include "zarn/base/Exception.h"

#include <algorithm>

namespace can {

namespace {

// A big-endian range counts its bytes mirrored about its first one: byte b is
// numbered 2 x (start / 8) - b, so the range climbs into the byte before it.
int32_t mirroredByte(int32_t start, int32_t byteIndex)
{
    return 2 * (start / 8) - byteIndex;
}

// A mirrored bit position back in plain numbering.
int32_t unmirror(int32_t start, int32_t position)
{
    return mirroredByte(start, position / 8) * 8 + position % 8;
}

} // namespace

CanBitRange CanBitRange::intersect(int byteIndex) const
{
    const int32_t first = 8 * byteIndex;
    const int32_t last = first + 7;
    if (first / 8 != last / 8)
        throw zarn::InternalException(zarn::String(u"CanBitRange intersect unhandled condition"));
    if (order == 0) {
        if (start > last || start + length <= first)
            return {};
        const int32_t from = std::max(start, first);
        return {from, std::min(start + length - 1, last) - from + 1, order};
    }
    const int32_t m = mirroredByte(start, byteIndex) * 8;
    if (start > m + 7 || start + length <= m)
        return {2 * (start / 8) * 8, 0, order};
    const int32_t p = std::max(start, m);
    const int32_t n = std::min(start + length - 1, m + 7) - p + 1;
    return {unmirror(start, p), n, 0};
}

int32_t CanBitRange::lastBit() const noexcept
{
    const int32_t top = start + length - 1;
    return order == 0 ? top : unmirror(start, top);
}

} // namespace can
