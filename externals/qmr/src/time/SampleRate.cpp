/*
 * Converts, compares and prints sample rates, whose period is a fraction of seconds beside a kind.
 * periodNs gives the whole nanoseconds that the reading and storing code counts with, while equals
 * and less compare the fractions exactly, without going through nanoseconds. toText hands
 * period-based kinds to periodText, which chooses the unit.
 */
#include "qmr/time/SampleRate.h"

#include <stdexcept>

#include "zarn/base/Format.h"

namespace qmr {

namespace {

// The sign of p1 - p2, exact: both periods brought over their least common
// denominator, the products taken in 128 bits so that none can wrap.
int comparePeriods(const Rational& p1, const Rational& p2)
{
    if (p1.denominator == p2.denominator)
        return p1.numerator < p2.numerator ? -1 : p1.numerator > p2.numerator ? 1 : 0;
    const int64_t g = gcd(p1.denominator, p2.denominator);
    // For 1/4 and 1/6 the common divisor is 2, so d = 3 * 1 - 2 * 1 = 1 and the first period is
    // the longer.
    const __int128 d = static_cast<__int128>(p2.denominator / g) * p1.numerator -
                       static_cast<__int128>(p1.denominator / g) * p2.numerator;
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

zarn::String numberText(double value) { return zarn::String::number(value, 'g', 6); }

// The frequency numerator / (denominator * scale) in the given unit.
zarn::String frequencyText(const Rational& period, int64_t scale, const char* unit)
{
    double hertz = 0;
    // The period turned upside down: 1/48000 s with scale 1000 becomes 48000/1000 and prints as 48
    // KHz.
    Rational frequency{period.denominator, 0};
    if (__builtin_mul_overflow(period.numerator, scale, &frequency.denominator)) {
        // Only a denominator next to the 64-bit limit rounds to this unit.
        hertz = static_cast<double>(period.denominator) / (static_cast<double>(period.numerator) * static_cast<double>(scale));
    } else {
        frequency.normalize();
        hertz = static_cast<double>(frequency.numerator) / static_cast<double>(frequency.denominator);
    }
    zarn::String text = numberText(hertz);
    text += unit;
    return text;
}

} // namespace

// Returns 0 for a kind without a period or a denominator that is not positive, so callers must
// test for 0 before dividing by it. A period of 1/1000 s gives 1000000.
int64_t SampleRate::periodNs() const noexcept
{
    const int64_t d = period.denominator;
    if (!isPeriodBased() || d <= 0)
        return 0;
    const int64_t n = period.numerator;
    if (d == kNanosecondsPerSecond)
        return n;
    if (d > kNanosecondsPerSecond)
        return n / (d / kNanosecondsPerSecond);
    // Multiplied unsigned because signed overflow is undefined; a product too large wraps.
    return static_cast<int64_t>(static_cast<uint64_t>(n) * static_cast<uint64_t>(kNanosecondsPerSecond / d));
}

// The kind counts too: a Fixed and a Periodic rate of the same period are not equal, yet less puts
// neither first.
bool SampleRate::equals(const SampleRate& other) const
{
    return kind == other.kind && comparePeriods(period, other.period) == 0;
}

// Period-based rates come first, shortest period first, followed by Variable, Constant, Off and
// then the other kinds.
bool SampleRate::less(const SampleRate& other) const
{
    if (equals(other))
        return false;
    if (isPeriodBased())
        return !other.isPeriodBased() || comparePeriods(period, other.period) < 0;
    if (other.isPeriodBased())
        return false;
    if (kind == Variable)
        return true;
    if (other.kind == Variable)
        return false;
    if (kind == Constant)
        return true;
    if (other.kind == Constant)
        return false;
    return kind == Off;
}

zarn::String SampleRate::toText() const
{
    switch (kind) {
    case Off:
        return zarn::translate(u"OFF");
    case Fixed:
    case Periodic:
        return periodText(period);
    case Burst:
        return zarn::translate(u"Burst: ").str() + periodText(period);
    case Constant:
        return zarn::translate(u"Constant");
    case Undefined:
        return zarn::translate(u"Undefined");
    case Variable:
        return zarn::translate(u"Variable");
    default:
        return zarn::translate(u"Invalid");
    }
}

// Off gives 0 and other kinds without a fixed rate give -1, so a caller must check the sign. A
// fixed rate whose period is not positive throws.
double SampleRate::frequencyHz() const
{
    if (kind == Off)
        return 0.0;
    if (kind != Fixed)
        return -1.0;
    Rational p = period;
    p.normalize();
    if (p.numerator <= 0 || p.denominator <= 0)
        throw std::domain_error("Invalid rational for fixed rate type");
    return static_cast<double>(p.denominator) / static_cast<double>(p.numerator);
}

// Takes the period by value, so normalizing leaves the caller's fraction alone. Examples: 90 s
// reads 1.5 min, 5/2 s reads 2.5 s and 1/4 s reads 4 Hz.
zarn::String periodText(Rational period)
{
    if (period.denominator <= 0 || period.numerator < 0)
        return zarn::translate(u"Invalid Rate");
    // Handled before the frequency branches, which would divide by this zero.
    if (period.numerator == 0)
        return zarn::String(u"0 Hz");
    period.normalize();
    const double seconds = static_cast<double>(period.numerator) / static_cast<double>(period.denominator);
    if (seconds >= 60) {
        zarn::String text = numberText(seconds / 60);
        text += " min";
        return text;
    }
    if (seconds >= 1) {
        zarn::String text = numberText(seconds);
        text += " s";
        return text;
    }
    // Below a second the frequency reads better.
    if (seconds <= 1e-9)
        return frequencyText(period, 1000000000, " GHz");
    if (seconds <= 1e-6)
        return frequencyText(period, 1000000, " MHz");
    if (seconds <= 0.001)
        return frequencyText(period, 1000, " KHz");
    return frequencyText(period, 1, " Hz");
}

} // namespace qmr
