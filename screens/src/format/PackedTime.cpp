/*
 * Packs a count of seconds into the byte layout that NumberFormat::formatTime() reads, one byte
 * for each time part.
 */
#include <screens/format/PackedTime.h>

#include <cmath>

namespace packedtime {

uint64_t pack(double seconds) noexcept
{
    if (std::isnan(seconds))
        return 0;
    // Whole seconds stay exact in a double up to 2^53.
    constexpr double limit = 9007199254740992.0;
    // Negative zero is excluded, so zero never shows a minus.
    const bool negative = std::signbit(seconds) && seconds != 0.0;
    // Capping also gives infinity a finite value that the integer casts can take.
    const double magnitude = std::fmin(std::fabs(seconds), limit);
    auto s = static_cast<uint64_t>(magnitude);
    auto ms = static_cast<uint64_t>(std::round((magnitude - static_cast<double>(s)) * 1000.0));
    // Rounding can reach a full second: 59.9996 gives 1000 here and becomes one minute exactly.
    if (ms >= 1000) {
        ++s;
        ms -= 1000;
    }
    const uint64_t days = s / 86400;
    const uint64_t hours = s / 3600 - days * 24;
    const uint64_t minutes = s / 60 - (s / 3600) * 60;
    uint64_t packed = 0;
    packed = withByte(packed, 0, static_cast<uint8_t>(minutes));
    packed = withByte(packed, 1, static_cast<uint8_t>(hours | (negative ? negativeBit : 0)));
    packed = withByte(packed, 2, static_cast<uint8_t>((ms / 10) % 100));
    packed = withByte(packed, 3, static_cast<uint8_t>(s % 60));
    packed = withByte(packed, 4, static_cast<uint8_t>(days));
    packed = withByte(packed, 7, static_cast<uint8_t>(ms % 10));
    return packed;
}

} // namespace packedtime
