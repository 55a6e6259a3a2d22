/*
 * Translates between sample rates and the values stored on an item. A rate can be stored as ticks
 * of the time base, as microseconds or as a one-byte code, and readRate takes the first of these
 * it finds, in that order. writeRate therefore has to delete each form that does not carry the new
 * rate, or an old value would win on the next read. The tick used by both is a Rational in
 * seconds, as readTimeBase returns it.
 */
#include "qmr/stf/StfRate.h"

#include <array>
#include <limits>

#include "opalite5/Identifiers.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"

namespace qmr::stf {

namespace {

// The position in this table is the code stored in the file, so existing entries must keep their
// places: code 3 is 10 ms.
constexpr std::array<int32_t, 17> kStfRateAbsPeriodsMs = {
    1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 30000, 60000, 120000, 300000};

constexpr int64_t kStfRateDefaultTickDivisor = 1000;

} // namespace

SampleRate rateFromAbsCode(uint8_t code)
{
    if (code < kStfRateAbsPeriodsMs.size())
        return SampleRate::fromMilliseconds(kStfRateAbsPeriodsMs[code]);
    return SampleRate(SampleRate::Off);
}

// Finds the code for a fixed period, such as 4 for 20 ms. A period missing from the table, such as
// 3 ms, gives kNoAbsRate.
uint8_t absRateCode(const SampleRate& rate)
{
    if (rate.kind != SampleRate::Fixed)
        return kNoAbsRate;
    const int64_t ns = rate.periodNs();
    // Without this test 1.5 ms would be cut to 1 ms and match code 0.
    if (ns % 1000000 != 0)
        return kNoAbsRate;
    const auto ms = zarn::narrow_cast<int32_t>(ns / 1000000);
    for (size_t code = 0; code < kStfRateAbsPeriodsMs.size(); ++code)
        if (kStfRateAbsPeriodsMs[code] == ms)
            return static_cast<uint8_t>(code);
    return kNoAbsRate;
}

SampleRate readRate(OP5_ITEM item, const Rational& tick)
{
    int64_t ticks = 0;
    // 250 ticks of 1/1000 s make a period of 1/4 s.
    if (readFixed(item, VID_RATE_64, ticks))
        return SampleRate(Rational::multiply(Rational{ticks, 1}, tick));
    int32_t microseconds = 0;
    if (readFixed(item, VID_RATE_MICROSEC, microseconds)) {
        // The field has two uses: from 0 up it is a period, while -1 to -3 are SampleRate kinds,
        // stored by writeRate as their enum values. Renumbering those kinds would change the
        // meaning of saved files.
        if (microseconds >= 0)
            return SampleRate::fromMicroseconds(microseconds);
        if (microseconds >= -3)
            return SampleRate(static_cast<int8_t>(microseconds));
        throw zarn::Exception(zarn::translate(u"Unknown log rate %0").arg(microseconds));
    }
    uint8_t code = kNoAbsRate;
    readFixed(item, VID_ABS_RATE, code);
    return rateFromAbsCode(code);
}

void writeRate(OP5_ITEM item, const SampleRate& rate, const Rational& tick)
{
    if (rate.kind < SampleRate::Constant || rate.kind > SampleRate::Fixed)
        throw zarn::Exception(zarn::translate(u"stf::File::writeRate: Log rate type not handled."));

    const bool defaultTick = tick.numerator == 1 && tick.denominator == kStfRateDefaultTickDivisor;
    // An item that already has ticks must get new ones even with the default tick, because
    // readRate prefers them.
    const bool wantTicks = OP5_hasValue(item, VID_RATE_64) || (!defaultTick && tick.denominator != 0);
    // Example: a period of 1/4 s with a tick of 1/1000 s gives n = 1000 and d = 4, so 250 ticks.
    if (rate.kind == SampleRate::Fixed && wantTicks && tick.numerator != 0) {
        // period / tick, truncated toward zero, without 64-bit overflow on the way
        __int128 n = static_cast<__int128>(rate.period.numerator) * tick.denominator;
        __int128 d = static_cast<__int128>(rate.period.denominator) * tick.numerator;
        if (d < 0) {
            n = -n;
            d = -d;
        }
        const __int128 ticks = d == 0 ? 0 : n / d;
        if (ticks > std::numeric_limits<int64_t>::max() || ticks < std::numeric_limits<int64_t>::min())
            throw zarn::narrow_cast_error("stf::File::writeRate: period beyond 64 bits of ticks");
        writeFixed(item, VID_RATE_64, static_cast<int64_t>(ticks));
    } else {
        OP5_deleteValue(item, VID_RATE_64);
    }

    switch (rate.kind) {
    case SampleRate::Constant:
    case SampleRate::Undefined:
    case SampleRate::Variable:
        OP5_deleteValue(item, VID_ABS_RATE);
        writeFixed(item, VID_RATE_MICROSEC, static_cast<int32_t>(rate.kind));
        return;
    // Off is stored as the absence of all three values; the ticks were deleted above.
    case SampleRate::Off:
        OP5_deleteValue(item, VID_ABS_RATE);
        OP5_deleteValue(item, VID_RATE_MICROSEC);
        return;
    default: {
        const uint8_t code = absRateCode(rate);
        if (code == kNoAbsRate)
            OP5_deleteValue(item, VID_ABS_RATE);
        else
            writeFixed(item, VID_ABS_RATE, code);
        // Written for a fixed rate whether or not a code exists. Parts of a microsecond are
        // dropped, so 2500 ns is stored as 2.
        writeFixed(item, VID_RATE_MICROSEC, zarn::narrow_cast<int32_t>(rate.periodNs() / 1000));
        return;
    }
    }
}

// Applies the 32-bit microsecond limit of writeRate, but with an error that names the channel. The
// count is truncated before the test, so the largest one accepted is 2147483647. Kinds other than
// Fixed and periods with a zero denominator pass unchecked.
void requireStorableRate(const SampleRate& rate, const zarn::String& channel)
{
    if (rate.kind != SampleRate::Fixed || rate.period.denominator == 0)
        return;
    __int128 n = static_cast<__int128>(rate.period.numerator) * 1000000;
    __int128 d = rate.period.denominator;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const __int128 microseconds = n / d;
    if (microseconds >= 0 && microseconds <= std::numeric_limits<int32_t>::max())
        return;
    // Every digit the period needs: a period just past the end, shown to six
    // digits, would read as the end itself.
    const double seconds = static_cast<double>(rate.period.numerator) / static_cast<double>(rate.period.denominator);
    throw zarn::Exception(zarn::translate(u"Cannot save channel '%0': its sample period of %1 s is outside the "
                                          u"range the file stores (0 to %2 s).")
                              .arg(channel)
                              .arg(zarn::shortestNumberText(seconds))
                              .arg(u"2147.483647"));
}

// Both values must be present and positive; otherwise the tick is 1/1000 s.
Rational readTimeBase(OP5_ITEM mainItem)
{
    int64_t numerator = 0;
    int64_t divisor = 0;
    if (readFixed(mainItem, VID_RATE_64, numerator) && readFixed(mainItem, VID_RATE_DIVISOR_64, divisor) &&
        numerator > 0 && divisor > 0)
        return Rational{numerator, divisor};
    return Rational{1, kStfRateDefaultTickDivisor};
}

// A tick with a zero part is not written, and the item keeps the values it had.
void writeTimeBase(OP5_ITEM mainItem, const Rational& tick)
{
    if (tick.numerator == 0 || tick.denominator == 0)
        return;
    writeFixed(mainItem, VID_RATE_64, static_cast<int64_t>(tick.numerator));
    writeFixed(mainItem, VID_RATE_DIVISOR_64, static_cast<int64_t>(tick.denominator));
}

} // namespace qmr::stf
