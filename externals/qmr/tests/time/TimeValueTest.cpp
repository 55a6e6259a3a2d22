/*
 * Checks that a rational number of seconds turns into a 64-bit nanosecond count only when the
 * result is exact, and that such a count splits into signed parts and formats as text. The tests
 * run tables of inputs through the conversions, including both ends of the int64_t range. Failed
 * conversions are compared by message, so a helper turns the exception into a string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "qmr/time/TimeValue.h"
#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

using qmr::kNanosecondsPerSecond;
using qmr::Rational;
using qmr::TimeParts;

namespace {

constexpr int64_t kMinNs = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxNs = std::numeric_limits<int64_t>::max();

// Only zarn::narrow_cast_error is turned into text. An exception of another type leaves the helper
// and fails the test that called it.
std::string narrowErrorOf(const Rational& seconds)
{
    try {
        (void)qmr::ToTimestampChecked(seconds);
    } catch (const zarn::narrow_cast_error& e) {
        return e.what();
    }
    return "no exception";
}

std::string duration(int64_t ns, int digits)
{
    // The string starts with text in it, so formatDuration has to replace the content. If it
    // appended, "left over" would stand before every duration.
    zarn::String out(u"left over");
    qmr::formatDuration(ns, out, digits);
    return zarn::toUtf8(out);
}

} // namespace

TEST(TimeValueTest, ExactSecondsBecomeNanoseconds)
{
    struct Case {
        Rational seconds;
        int64_t ns;
    };
    // The fractions need not be in lowest terms: 2/4 s gives 500000000 ns, and 5000 / (1000 *
    // 10^9) s gives 5 ns. 9223372036 is the largest count of whole seconds whose nanoseconds still
    // fit in 64 bits.
    const Case cases[] = {
        {{1, 1000}, 1000000},
        {{3, 2}, 1500000000},
        {{-3, 2}, -1500000000},
        {{0, 7}, 0},
        {{123, kNanosecondsPerSecond}, 123},
        {{kMaxNs, kNanosecondsPerSecond}, kMaxNs},
        {{kMinNs, kNanosecondsPerSecond}, kMinNs},
        {{5000, 1000 * kNanosecondsPerSecond}, 5},
        {{9, 1}, 9 * kNanosecondsPerSecond},
        {{9223372036, 1}, 9223372036 * kNanosecondsPerSecond},
        {{-9223372036, 1}, -9223372036 * kNanosecondsPerSecond},
        {{2, 4}, 500000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmr::ToTimestampChecked(c.seconds).count, c.ns) << c.seconds.numerator << "/" << c.seconds.denominator;
}

TEST(TimeValueTest, InexactOrUnrepresentableSecondsThrow)
{
    // The message for 1/3 is the reference for the table below, so inexact values, bad
    // denominators and overflow must all report the same text.
    const std::string inexact = narrowErrorOf(Rational{1, 3});
    ASSERT_NE(inexact, "no exception");
    EXPECT_NE(inexact.find("ToTimestampChecked"), std::string::npos) << inexact;
    EXPECT_EQ(inexact.substr(inexact.size() - 7), " failed") << inexact;

    // The first row is 0.007 ns, which must be refused and not cut to 0. 9223372037 s is one
    // second more than 64 bits of nanoseconds can hold, and kMaxNs / 1000 s is a whole count that
    // is far too large.
    const Rational cases[] = {
        {7, 1000 * kNanosecondsPerSecond}, // truncates to 0
        {1, 3},
        {kMaxNs, kNanosecondsPerSecond + 1},
        // No positive denominator.
        {1, 0},
        {0, 0},
        {5, -1000},
        // Whole nanoseconds beyond 64 bits.
        {9223372037, 1},
        {-9223372037, 1},
        {kMaxNs, 1000},
        {kMinNs, 1},
    };
    for (const Rational& c : cases)
        EXPECT_EQ(narrowErrorOf(c), inexact) << c.numerator << "/" << c.denominator;
}

TEST(TimeValueTest, PartsOfADuration)
{
    struct Case {
        int64_t ns;
        bool negative;
        // The nanoseconds are the whole part below one second, and the milliseconds are the same
        // part cut to thousandths: 854775807 gives 854.
        int32_t days, hours, minutes, seconds, nanoseconds, milliseconds;
    };
    const Case cases[] = {
        {0, false, 0, 0, 0, 0, 0, 0},
        {3723500000000, false, 0, 1, 2, 3, 500000000, 500},
        {-1500000000, true, 0, 0, 0, 1, 500000000, 500},
        {86401 * kNanosecondsPerSecond, false, 1, 0, 0, 1, 0, 0},
        {1200000, false, 0, 0, 0, 0, 1200000, 1},
        {kMaxNs, false, 106751, 23, 47, 16, 854775807, 854},
        // The magnitude of the most negative count is one more than the largest count.
        {kMinNs, true, 106751, 23, 47, 16, 854775808, 854},
    };
    for (const Case& c : cases) {
        const TimeParts p(c.ns);
        EXPECT_EQ(p.negative, c.negative) << c.ns;
        EXPECT_EQ(p.days, c.days) << c.ns;
        EXPECT_EQ(p.hours, c.hours) << c.ns;
        EXPECT_EQ(p.minutes, c.minutes) << c.ns;
        EXPECT_EQ(p.seconds, c.seconds) << c.ns;
        EXPECT_EQ(p.nanoseconds, c.nanoseconds) << c.ns;
        EXPECT_EQ(p.milliseconds(), c.milliseconds) << c.ns;
    }
}

TEST(TimeValueTest, DurationTexts)
{
    struct Case {
        int64_t ns;
        int digits;
        const char* text;
    };
    // With -1 the fraction has at least three digits and grows as needed: 1200000 ns gives .0012
    // and zero gives .000. Other counts cut and don't round, so 1.999999999 s with one digit is
    // 01.9, and 0 drops the point. Hours appear once there are hours or days.
    const Case cases[] = {
        {3723500000000, -1, "1:02:03.500"},
        {59 * kNanosecondsPerSecond, -1, "00:59.000"},
        {-1500000000, -1, "-00:01.500"},
        {86401 * kNanosecondsPerSecond, -1, "1d0:00:01.000"},
        {1200000, -1, "00:00.0012"},
        {1200000, 9, "00:00.001200"},
        {1200000, 6, "00:00.001200"},
        {1200000, 2, "00:00.00"},
        {123456789, -1, "00:00.123456789"},
        {1999999999, 1, "00:01.9"},
        {61 * kNanosecondsPerSecond, 0, "01:01"},
        {0, -1, "00:00.000"},
        {kMinNs, -1, "-106751d23:47:16.854775808"},
        {kMaxNs, 3, "106751d23:47:16.854"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(duration(c.ns, c.digits), c.text) << c.ns << " " << c.digits;
}

TEST(TimeValueTest, PartsFormatWithTheirOwnDigitCount)
{
    const TimeParts p(3723500000000);
    EXPECT_EQ(zarn::toUtf8(p.format(0)), "1:02:03");
    EXPECT_EQ(zarn::toUtf8(p.format(9)), "1:02:03.500000000");
    // Past nine digits the fraction is filled up with zeros. 255 is the largest count taken, and
    // 256 throws.
    EXPECT_EQ(zarn::toUtf8(p.format(11)), "1:02:03.50000000000");
    EXPECT_EQ(zarn::toUtf8(p.format(255)).size(), std::string("1:02:03.").size() + 255);
    try {
        (void)p.format(256);
        ADD_FAILURE() << "no exception";
    } catch (const zarn::narrow_cast_error& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("zarn::narrow_cast<", 0), 0u) << message;
        EXPECT_EQ(message.substr(message.size() - 7), " failed") << message;
    }
}
