#include <can/records/CanSignalFit.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <limits>

namespace can {

namespace {

// How many of the positions from..to-1 lie in lo..hi-1.
int64_t overlap(int64_t from, int64_t to, int64_t lo, int64_t hi)
{
    return std::max<int64_t>(0, std::min(to, hi) - std::max(from, lo));
}

constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();

int64_t floorDiv8(int64_t value)
{
    return value >= 0 ? value / 8 : -((-value + 7) / 8);
}

zarn::String bitsText(int64_t count)
{
    return (count == 1 ? zarn::translate(u"1 bit") : zarn::translate(u"%0 bits").arg(count)).str();
}

} // namespace

CanSignalFit canSignalFit(int64_t start, int64_t length, bool bigEndian, int bytes)
{
    CanSignalFit fit;
    fit.bytes = bytes;
    if (length <= 0)
        return fit;
    const int64_t end = start + length;
    const int64_t size = 8 * int64_t(bytes);
    if (!bigEndian) {
        fit.before = overlap(start, end, kLowest, 0);
        fit.after = overlap(start, end, size, kHighest);
        return fit;
    }
    // Counted from the least significant byte s, the bits climb through s and
    // go on in s - 1, s - 2 ...: mirrored position p lies in byte 2s - p / 8.
    const int64_t s = floorDiv8(start);
    fit.before = overlap(start, end, 8 * (2 * s + 1), kHighest);
    fit.after = overlap(start, end, kLowest, 8 * (2 * s - bytes + 1));
    return fit;
}

zarn::String CanSignalFit::outsideText() const
{
    const zarn::String early = before > 0 ? zarn::translate(u"%0 before byte 0").arg(bitsText(before)).str()
                                          : zarn::String();
    const zarn::String late =
        after > 0 ? zarn::translate(u"%0 past byte %1").arg(bitsText(after)).arg(bytes - 1).str() : zarn::String();
    if (early.empty() || late.empty())
        return early + late;
    return zarn::translate(u"%0 and %1").arg(early).arg(late).str();
}

} // namespace can
