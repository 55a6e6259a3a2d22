#include "qmr/time/TimeValue.h"

#include <string>

#include "zarn/base/Exception.h"

namespace qmr {

namespace {

// Zero-filled decimal text of a non-negative value, at least width digits.
void appendPadded(zarn::String& out, int64_t value, size_t width)
{
    const std::string digits = std::to_string(value);
    if (digits.size() < width)
        out.append(width - digits.size(), u'0');
    out += digits;
}

// The nine-digit form of the nanoseconds.
std::string nineDigits(int32_t nanoseconds)
{
    std::string digits = std::to_string(nanoseconds);
    digits.insert(0, 9 - digits.size(), '0');
    return digits;
}

} // namespace

TimeValue<int64_t, SIPrefix::Nano> ToTimestampChecked(const Rational& seconds)
{
    // Failures name the conversion the way a failed narrow_cast does.
    static const char* const signature = __PRETTY_FUNCTION__;
    const auto fail = [] { throw zarn::narrow_cast_error(std::string(signature) + " failed"); };
    const int64_t n = seconds.numerator;
    const int64_t d = seconds.denominator;
    if (d <= 0)
        fail();
    if (d == kNanosecondsPerSecond)
        return {n};
    int64_t result = 0;
    if (d > kNanosecondsPerSecond)
        result = n / (d / kNanosecondsPerSecond);
    else if (__builtin_mul_overflow(kNanosecondsPerSecond / d, n, &result))
        fail();
    // Exact when n / d - result / 10^9 is 0: the cross products, in 128 bits,
    // decide without a common denominator that could pass 64 bits.
    const __int128 remainder = static_cast<__int128>(n) * kNanosecondsPerSecond - static_cast<__int128>(result) * d;
    if (remainder != 0)
        fail();
    return {result};
}

TimeParts::TimeParts(int64_t nanosecondsTotal)
{
    negative = nanosecondsTotal < 0;
    // The magnitude of the most negative count does not fit a signed count.
    const uint64_t t = negative ? 0 - static_cast<uint64_t>(nanosecondsTotal) : static_cast<uint64_t>(nanosecondsTotal);
    const uint64_t perSecond = kNanosecondsPerSecond;
    nanoseconds = static_cast<int32_t>(t % perSecond);
    const uint64_t wholeMinutes = t / (60 * perSecond);
    seconds = static_cast<int32_t>(t / perSecond - 60 * wholeMinutes);
    minutes = static_cast<int32_t>(wholeMinutes % 60);
    days = static_cast<int32_t>(wholeMinutes / 1440);
    hours = static_cast<int32_t>(wholeMinutes / 60 - 24 * static_cast<uint64_t>(days));
}

zarn::String TimeParts::format(uint32_t digits) const
{
    const uint8_t places = zarn::narrow_cast<uint8_t>(digits);
    zarn::String out;
    if (negative)
        out += u'-';
    if (days != 0) {
        appendPadded(out, days, 0);
        out += u'd';
    }
    if (days != 0 || hours != 0) {
        appendPadded(out, hours, 0);
        out += u':';
    }
    appendPadded(out, minutes, 2);
    out += u':';
    appendPadded(out, seconds, 2);
    if (places > 0) {
        out += u'.';
        // Truncated to the places asked for; places past nanoseconds are 0.
        std::string fraction = nineDigits(nanoseconds);
        fraction.resize(places, '0');
        out += fraction;
    }
    return out;
}

void formatDuration(int64_t nanoseconds, zarn::String& out, int digits)
{
    const TimeParts parts(nanoseconds);
    uint32_t places = 0;
    if (digits < 0) {
        const std::string fraction = nineDigits(parts.nanoseconds);
        const size_t last = fraction.find_last_not_of('0');
        places = last == std::string::npos ? 0 : static_cast<uint32_t>(last + 1);
        if (places < 3)
            places = 3;
    } else {
        places = digits > 6 ? 6 : static_cast<uint32_t>(digits);
    }
    out = parts.format(places);
}

} // namespace qmr
