/*
 * Checks SampleRate, a kind together with a period in seconds held as a fraction. Most of the
 * tests walk a table of cases and print the rate with describe() when one fails. Comparisons work
 * on the exact fractions, while periodNs(), toText() and frequencyHz() turn them into numbers or
 * words and each treat odd kinds and bad fractions in their own way. The same broken rate can
 * therefore give 0, a text or an exception, depending on the method.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "qmr/time/SampleRate.h"
#include "zarn/base/String.h"
#include "zarn/testing/ScopedLanguage.h"

using qmr::kNanosecondsPerSecond;
using qmr::Rational;
using qmr::SampleRate;

using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// The largest numerator and divisor possible, used to push cross products past 64 bits.
constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();

SampleRate rate(int8_t kind, int64_t value, int64_t divisor) { return SampleRate(kind, Rational{value, divisor}); }

// Shows the fraction as it is held, so 1/3 and 2/6 can be told apart in a failure message.
std::string describe(const SampleRate& r)
{
    return "{" + std::to_string(r.kind) + ", " + std::to_string(r.value()) + ", " + std::to_string(r.divisor()) + "}";
}

// The constants are named by frequency but hold periods: 10/1000 s is 10 ms, or 100 Hz.
const SampleRate kHundredHz = rate(SampleRate::Fixed, 10, 1000);
// 100000000 ns are 0.1 s, or 10 Hz. The divisor differs from the one above, so comparing
// numerators alone would give wrong results.
const SampleRate kTenHz = rate(SampleRate::Fixed, 100000000, kNanosecondsPerSecond);

} // namespace

TEST(SampleRateTest, MakersKeepThePeriodTheyAreGiven)
{
    struct Case {
        SampleRate rate;
        int8_t kind;
        int64_t value, divisor;
    };
    // Fractions are kept as given, neither reduced nor checked: 20 ms stays 20/1000, and -250 us
    // is accepted. Kinds made without a period carry 1/1, which keeps the divisor positive.
    const Case cases[] = {
        {SampleRate::fromNanoseconds(123), SampleRate::Fixed, 123, kNanosecondsPerSecond},
        {SampleRate::fromMilliseconds(20), SampleRate::Fixed, 20, 1000},
        {SampleRate::fromMicroseconds(-250), SampleRate::Fixed, -250, 1000000},
        {SampleRate(Rational{1, 3}), SampleRate::Fixed, 1, 3},
        {SampleRate::notReadYet(), SampleRate::Undefined, 1, 1},
        {SampleRate(SampleRate::Variable), SampleRate::Variable, 1, 1},
        {SampleRate(), SampleRate::Off, 1, 1},
        {SampleRate(qmr::rationalFromMicroseconds(7)), SampleRate::Fixed, 7, 1000000},
        {SampleRate(qmr::rationalFromMilliseconds(7)), SampleRate::Fixed, 7, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rate.kind, c.kind) << describe(c.rate);
        EXPECT_EQ(c.rate.value(), c.value) << describe(c.rate);
        EXPECT_EQ(c.rate.divisor(), c.divisor) << describe(c.rate);
    }
    // Read as unsigned bytes, the negative kinds are 251 to 255.
    EXPECT_EQ(static_cast<uint8_t>(SampleRate::Burst), 251);
    EXPECT_EQ(static_cast<uint8_t>(SampleRate::Periodic), 252);
    EXPECT_EQ(static_cast<uint8_t>(SampleRate::Constant), 253);
    EXPECT_EQ(static_cast<uint8_t>(SampleRate::Undefined), 254);
    EXPECT_EQ(static_cast<uint8_t>(SampleRate::Variable), 255);
}

TEST(SampleRateTest, PeriodInNanoseconds)
{
    struct Case {
        SampleRate rate;
        int64_t ns;
    };
    // The result is cut to whole nanoseconds: 3/1000 ns gives 0, and 1/3 s gives 333333333. Fixed,
    // Periodic and Burst have a period; the other kinds give 0 even when a fraction such as
    // 10/1000 is set.
    const Case cases[] = {
        {rate(SampleRate::Fixed, 20, 1000), 20000000},
        {rate(SampleRate::Fixed, 3, 1000 * kNanosecondsPerSecond), 0},
        {rate(SampleRate::Fixed, 3000, 1000 * kNanosecondsPerSecond), 3},
        {rate(SampleRate::Fixed, 7, kNanosecondsPerSecond), 7},
        {rate(SampleRate::Fixed, 1, 3), 333333333},
        {rate(SampleRate::Periodic, 5, 1000), 5000000},
        {rate(SampleRate::Burst, 250, 1000000), 250000},
        {SampleRate::fromMicroseconds(250), 250000},
        {rate(SampleRate::Variable, 10, 1000), 0},
        {rate(SampleRate::Constant, 10, 1000), 0},
        {rate(SampleRate::Off, 10, 1000), 0},
        {SampleRate::notReadYet(), 0},
        {rate(7, 10, 1000), 0},
        // No positive divisor: no period, and no division by zero.
        {rate(SampleRate::Fixed, 10, 0), 0},
        {rate(SampleRate::Fixed, 10, -1000), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rate.periodNs(), c.ns) << describe(c.rate);
}

TEST(SampleRateTest, EqualityComparesKindsAndExactPeriods)
{
    struct Case {
        SampleRate a, b;
        bool equal;
    };
    // Equal means the same kind and the same exact fraction, so 1/3 equals 2/6. It does not equal
    // 333333333/1000000000, although periodNs() gives the same number for both.
    const Case cases[] = {
        {kHundredHz, rate(SampleRate::Fixed, 10000000, kNanosecondsPerSecond), true},
        {kHundredHz, kHundredHz, true},
        {rate(SampleRate::Fixed, 1, 3), rate(SampleRate::Fixed, 2, 6), true},
        {rate(SampleRate::Fixed, 1, 3), rate(SampleRate::Fixed, 333333333, kNanosecondsPerSecond), false},
        {kHundredHz, kTenHz, false},
        {kHundredHz, rate(SampleRate::Periodic, 10, 1000), false},
        {SampleRate(SampleRate::Variable), SampleRate(SampleRate::Variable), true},
        {SampleRate::notReadYet(), SampleRate::notReadYet(), true},
        {SampleRate(SampleRate::Variable), SampleRate(SampleRate::Constant), false},
        // Products past 64 bits: 2^62 / 3 and 2^62 * 5 / 15 differ by 2^62 / 15.
        {rate(SampleRate::Fixed, int64_t(1) << 62, 3), rate(SampleRate::Fixed, int64_t(1) << 62, 5), false},
        {rate(SampleRate::Fixed, kHighest, kHighest - 1), rate(SampleRate::Fixed, kHighest - 1, kHighest - 2), false},
        {rate(SampleRate::Fixed, kHighest, kHighest - 1), rate(SampleRate::Fixed, kHighest, kHighest - 1), true},
    };
    // Each pair is compared both ways round, since equality must not depend on the order of its
    // operands.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << describe(c.a) << " " << describe(c.b);
        EXPECT_EQ(c.b.equals(c.a), c.equal) << describe(c.b) << " " << describe(c.a);
    }
}

TEST(SampleRateTest, OrderPutsShorterPeriodsFirstThenTheOtherKinds)
{
    struct Case {
        SampleRate a, b;
        bool less;
    };
    const SampleRate variable(SampleRate::Variable);
    const SampleRate constant(SampleRate::Constant);
    const SampleRate off(SampleRate::Off);
    const SampleRate unread = SampleRate::notReadYet();
    // Fixed, Periodic and Burst are ordered together by period: a Periodic 1 ms comes before a
    // Fixed 10 ms, and a Burst of 100 ms does not. After them come Variable, Constant, Off and
    // Undefined. The unknown kind 7 ties with Undefined, so neither is less than the other. For
    // the two divisors near 10^12 the common multiple is about 10^24, far beyond 64 bits.
    const Case cases[] = {
        {kHundredHz, kTenHz, true},
        {kTenHz, kHundredHz, false},
        {kHundredHz, rate(SampleRate::Fixed, 10000000, kNanosecondsPerSecond), false},
        {rate(SampleRate::Fixed, 10000000, kNanosecondsPerSecond), kHundredHz, false},
        {kHundredHz, kHundredHz, false},
        {rate(SampleRate::Periodic, 1, 1000), kHundredHz, true},
        {rate(SampleRate::Burst, 1, 10), kHundredHz, false},
        {kTenHz, variable, true},
        {variable, kTenHz, false},
        {variable, constant, true},
        {constant, variable, false},
        {constant, off, true},
        {off, constant, false},
        {off, unread, true},
        {unread, off, false},
        {unread, unread, false},
        {unread, rate(7, 1, 1), false},
        {rate(7, 1, 1), unread, false},
        {variable, variable, false},
        // Cross products past 64 bits still order: 2^62 / 5 is the shorter.
        {rate(SampleRate::Fixed, int64_t(1) << 62, 5), rate(SampleRate::Fixed, int64_t(1) << 62, 3), true},
        {rate(SampleRate::Fixed, int64_t(1) << 62, 3), rate(SampleRate::Fixed, int64_t(1) << 62, 5), false},
        {rate(SampleRate::Fixed, kHighest - 1, kHighest), rate(SampleRate::Fixed, kHighest - 2, kHighest - 1), false},
        {rate(SampleRate::Fixed, kHighest - 2, kHighest - 1), rate(SampleRate::Fixed, kHighest - 1, kHighest), true},
        // Denominators whose common multiple passes 64 bits.
        {rate(SampleRate::Fixed, 1, 1000000000001), rate(SampleRate::Fixed, 1, 1000000000003), false},
        {rate(SampleRate::Fixed, 1, 1000000000003), rate(SampleRate::Fixed, 1, 1000000000001), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.less(c.b), c.less) << describe(c.a) << " < " << describe(c.b);
}

TEST(SampleRateTest, MinIsTheRateThatOrdersFirst)
{
    struct Case {
        SampleRate a, b, min;
    };
    // The last two cases show the tie between Undefined and kind 7: neither orders first, and
    // min() returns its second argument.
    const Case cases[] = {
        {kHundredHz, kTenHz, kHundredHz},
        {kTenHz, kHundredHz, kHundredHz},
        {SampleRate(SampleRate::Variable), kTenHz, kTenHz},
        {SampleRate::notReadYet(), rate(7, 2, 3), rate(7, 2, 3)},
        {rate(7, 2, 3), SampleRate::notReadYet(), SampleRate::notReadYet()},
    };
    for (const Case& c : cases) {
        const SampleRate m = SampleRate::min(c.a, c.b);
        EXPECT_EQ(m.kind, c.min.kind) << describe(c.a) << " " << describe(c.b);
        // Compares the period as well, because two rates of the same kind can differ in nothing
        // else.
        EXPECT_EQ(m.period, c.min.period) << describe(c.a) << " " << describe(c.b);
    }
}

TEST(SampleRateTest, PeriodsWithoutAPositiveDivisorDoNotCompare)
{
    // The text names gcd because the comparison fails there, on the divisor, before any order is
    // found.
    const auto notPositive = ThrowsMessage<std::runtime_error>(StrEq("gcd: x and y must be positive"));
    // periodNs() answers 0 for rates like these, whereas comparing them throws. Code that sorts or
    // compares rates has to keep such divisors out.
    const SampleRate bad[] = {rate(SampleRate::Fixed, 1, 0), rate(SampleRate::Fixed, 1, -1000)};
    for (const SampleRate& r : bad) {
        EXPECT_THAT([&] { (void)r.equals(kHundredHz); }, notPositive) << describe(r);
        EXPECT_THAT([&] { (void)kHundredHz.less(r); }, notPositive) << describe(r);
        EXPECT_THAT([&] { (void)SampleRate::min(r, kTenHz); }, notPositive)
            << describe(r);
    }
}

TEST(SampleRateTest, GcdAndLcmAreTheBaseLibrarysOwn)
{
    const auto notPositive = ThrowsMessage<std::runtime_error>(StrEq("gcd: x and y must be positive"));
    // Compares addresses, so a separate function with the same results would fail.
    EXPECT_EQ(&qmr::gcd, &zarn::gcd);
    EXPECT_EQ(&qmr::lcm, &zarn::lcm);
    EXPECT_EQ(qmr::lcm(4, 6), 12);
    EXPECT_EQ(qmr::lcm(3, 9), 9);
    EXPECT_EQ(qmr::gcd(12, 18), 6);
    EXPECT_THAT([] { (void)qmr::gcd(0, 5); }, notPositive);
    // The text is that of gcd, which shows that lcm relies on it for checking its arguments.
    EXPECT_THAT([] { (void)qmr::lcm(4, -6); }, notPositive);
}

TEST(SampleRateTest, RateTexts)
{
    struct Case {
        SampleRate rate;
        const char16_t* text;
    };
    // A period below one second is shown as a frequency, divisor by value: 1/2000000 s gives 2
    // MHz, 2/4 s gives 2 Hz, and 3/1000 s is rounded to 333.333 Hz. From one second on the period
    // itself is shown, so 1/1 is "1 s" and 90 s are "1.5 min". Zero reads "0 Hz", while a negative
    // side or a zero divisor is invalid. Periodic looks like Fixed, and Burst adds a prefix. Kinds
    // 7 and -6 lie outside the known range of -5 to 1.
    const Case cases[] = {
        {rate(SampleRate::Fixed, 1, 100), u"100 Hz"},
        {rate(SampleRate::Fixed, 1, 1000), u"1 KHz"},
        {rate(SampleRate::Fixed, 1, 2000000), u"2 MHz"},
        {rate(SampleRate::Fixed, 1, kNanosecondsPerSecond), u"1 GHz"},
        {rate(SampleRate::Fixed, 1, 1), u"1 s"},
        {rate(SampleRate::Fixed, 2, 4), u"2 Hz"},
        {rate(SampleRate::Fixed, 3, 1000), u"333.333 Hz"},
        {rate(SampleRate::Fixed, 90, 1), u"1.5 min"},
        {rate(SampleRate::Fixed, 120, 1), u"2 min"},
        {rate(SampleRate::Fixed, 0, 1), u"0 Hz"},
        {rate(SampleRate::Fixed, 1, -5), u"Invalid Rate"},
        {rate(SampleRate::Fixed, -1, 10), u"Invalid Rate"},
        {rate(SampleRate::Fixed, 1, 0), u"Invalid Rate"},
        {rate(SampleRate::Periodic, 1, 100), u"100 Hz"},
        {rate(SampleRate::Burst, 1, 10), u"Burst: 10 Hz"},
        {SampleRate(SampleRate::Off), u"OFF"},
        {SampleRate(SampleRate::Constant), u"Constant"},
        {SampleRate::notReadYet(), u"Undefined"},
        {SampleRate(SampleRate::Variable), u"Variable"},
        {SampleRate(7), u"Invalid"},
        {SampleRate(-6), u"Invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rate.toText(), zarn::String(c.text)) << describe(c.rate);
}

TEST(SampleRateTest, RateTextsAreTranslatedButNotTheirUnits)
{
    // The table also offers translations for " Hz" and "0 Hz". They must not be used, so an X in a
    // result would mean that a unit had been looked up. The language applies for as long as this
    // object lives.
    const zarn::test::ScopedLanguage language({{u"Invalid Rate", u"Ungültige Rate"},
                                                {u"Burst: ", u"Stoß: "},
                                                {u"OFF", u"AUS"},
                                                {u"Variable", u"Veränderlich"},
                                                {u" Hz", u" X"},
                                                {u"0 Hz", u"0 X"}});
    EXPECT_EQ(rate(SampleRate::Fixed, 1, -5).toText(), zarn::String(u"Ungültige Rate"));
    // The prefix is translated on its own and then joined to the untranslated "10 Hz".
    EXPECT_EQ(rate(SampleRate::Burst, 1, 10).toText(), zarn::String(u"Stoß: 10 Hz"));
    EXPECT_EQ(SampleRate(SampleRate::Off).toText(), zarn::String(u"AUS"));
    EXPECT_EQ(SampleRate(SampleRate::Variable).toText(), zarn::String(u"Veränderlich"));
    EXPECT_EQ(qmr::periodText(Rational{0, 1}), zarn::String(u"0 Hz"));
}

TEST(SampleRateTest, FrequencyInHertz)
{
    struct Case {
        SampleRate rate;
        double hz;
    };
    // The frequency is divisor by value, so 10/1000 s gives 100. With -1/-4 the signs cancel and
    // the result is 4. Off gives 0, and each other kind here gives -1, even Periodic and Burst,
    // which do have a period. A caller must check for -1 before calculating with the result.
    const Case cases[] = {
        {kHundredHz, 100.0},
        {rate(SampleRate::Fixed, -1, -4), 4.0},
        {rate(SampleRate::Fixed, 120, 1), 1.0 / 120},
        {SampleRate(SampleRate::Off), 0.0},
        {rate(SampleRate::Periodic, 1, 100), -1.0},
        {rate(SampleRate::Burst, 1, 100), -1.0},
        {SampleRate(SampleRate::Variable), -1.0},
        {SampleRate(7), -1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.rate.frequencyHz(), c.hz) << describe(c.rate);

    // A period of 0 would divide by zero, and -1/100 would give a negative frequency that could be
    // mistaken for a special answer. Both throw for the Fixed kind.
    for (const SampleRate& bad : {rate(SampleRate::Fixed, 0, 1), rate(SampleRate::Fixed, -1, 100)}) {
        try {
            (void)bad.frequencyHz();
            // ADD_FAILURE records the failure and goes on, so the second rate is tested even if
            // the first does not throw.
            ADD_FAILURE() << describe(bad) << ": no exception";
        } catch (const std::domain_error& e) {
            EXPECT_STREQ(e.what(), "Invalid rational for fixed rate type") << describe(bad);
        }
    }
}
