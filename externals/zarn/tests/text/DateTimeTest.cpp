/*
 * Checks date and time values, kept as a Julian day number and the nanoseconds since midnight, and
 * the ways in and out of text. Values are made from calendar fields, formatted by pattern, parsed
 * from typed and ISO forms, and converted from file times. Day 0 stands for no date, which is also
 * what a failed parse returns. With a flag, failure is reported through it; without one the ISO
 * parser throws, while parseDayMonthYear does not.
 */
#include "zarn/text/DateTime.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cstdlib>
#include <stdexcept>

#include "zarn/testing/TestSupport.h"

using namespace zarn;

namespace {

// 5 January 2024, 09:05:07 and 120000 microseconds.
DateTime sample()
{
    return makeDateTime(2024, 1, 5, 9, 5, 7, 120000);
}

std::string utf8Text(const String& s)
{
    return toUtf8(s);
}

} // namespace

TEST(DateTime, DefaultIsNoDate)
{
    DateTime value;
    EXPECT_EQ(value.julianDay, 0);
    EXPECT_EQ(value.nanoseconds, 0);
}

TEST(DateTime, MakeDateTimeUsesJulianDayNumbers)
{
    EXPECT_EQ(makeDateTime(2000, 1, 1).julianDay, 2451545);
    const DateTime value = sample();
    EXPECT_EQ(value.julianDay, 2460315);
    // 32,707 seconds and 120,000 microseconds, brought to nanoseconds. The LL suffix makes the
    // arithmetic 64-bit, as the result would not fit a 32-bit int.
    EXPECT_EQ(value.nanoseconds, ((9 * 3600 + 5 * 60 + 7) * 1'000'000LL + 120000) * 1000);
    // The time of day is a duration: 25 hours run into the next day.
    EXPECT_EQ(makeDateTime(2024, 1, 5, 25), makeDateTime(2024, 1, 6, 1));
    // 2023 has no 29 February, and the calendar starts with the year 1400.
    EXPECT_THROW(makeDateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(makeDateTime(1399, 12, 31), std::out_of_range);
}

TEST(DateTime, DefaultFormat)
{
    EXPECT_EQ(utf8Text(formatDateTime(sample())), "5 Jan 2024, 9:05");
    EXPECT_EQ(utf8Text(formatDateTime(makeDateTime(2023, 12, 31, 23, 59, 59))), "31 Dec 2023, 23:59");
    // No date stands for 1 January 2000.
    EXPECT_EQ(utf8Text(formatDateTime(DateTime{0, 0})), "1 Jan 2000, 0:00");
}

TEST(DateTime, IsoStamp)
{
    // The stamp stops at whole seconds: the sample's 120000 microseconds are dropped.
    EXPECT_EQ(utf8Text(isoStamp(sample())), "20240105T090507");
    EXPECT_EQ(utf8Text(isoStamp(makeDateTime(1999, 11, 30, 23, 0, 1))), "19991130T230001");
}

TEST(DateTime, Patterns)
{
    // A run of one letter is one field. Some lengths give nothing, such as ddd, while yy still
    // gives all four digits of the year. Quotes have no special meaning and are copied through.
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"d/M/yy", "5/1/2024"},
        {"dd.MM.yyyy", "05.01.2024"},
        {"y", "2024"},
        {"yyyyyyy", "2024"},
        {"MMM", "Jan"},
        {"MMMM", "January"},
        {"MMMMM", ""},
        {"ddd", ""},
        {"h:m:s", "9:5:7"},
        {"hh:mm:ss", "09:05:07"},
        {"hhh", ""},
        {"f", "12"},
        {"ff", "120000"},
        {"ffff", "120000"},
        {"hh:mm:ss.ff", "09:05:07.120000"},
        {"[Tx-]", "[Tx-]"},
        {"'at' h", "'at' 9"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8Text(formatDateTime(sample(), c.pattern)), c.expected) << c.pattern;

    // Bytes above 127 are Latin-1 characters.
    EXPECT_EQ(formatDateTime(sample(), "h\xB0"), String(u"9\u00B0"));
}

TEST(DateTime, FractionKeepsOneDigit)
{
    // f drops trailing zeros from the six digits but keeps at least one: 500000 becomes 5, 0 stays
    // 0, and 000005 has nothing to drop. ff keeps all six.
    EXPECT_EQ(utf8Text(formatDateTime(makeDateTime(2024, 1, 5, 0, 0, 0, 0), "f")), "0");
    EXPECT_EQ(utf8Text(formatDateTime(makeDateTime(2024, 1, 5, 0, 0, 0, 5), "f")), "000005");
    EXPECT_EQ(utf8Text(formatDateTime(makeDateTime(2024, 1, 5, 0, 0, 0, 5), "ff")), "000005");
    EXPECT_EQ(utf8Text(formatDateTime(makeDateTime(2024, 1, 5, 0, 0, 0, 500000), "f")), "5");
}

TEST(DateTime, DateThatCannotBeFormedGivesEmptyText)
{
    // Day 0 is missing from this list because it is formatted as 1 January 2000; these days lie
    // outside the calendar.
    for (int64_t day : {int64_t(1), int64_t(-5), int64_t(1) << 40})
        EXPECT_TRUE(formatDateTime(DateTime{day, 0}).empty()) << day;
    EXPECT_TRUE(formatDateTime(DateTime{1, 0}, "yyyy").empty());
}

TEST(DateTime, MonthFromName)
{
    // Month 0 means not recognised. The three-letter and the full English names match in upper or
    // lower case, but a form in between such as Sept does not.
    struct Case {
        const char16_t* name;
        int month;
    } cases[] = {
        {u"Sep", 9},  {u"SEPTEMBER", 9}, {u"Sept", 0},   {u"jan", 1},      {u"January", 1}, {u"may", 5},
        {u"MAY", 5},  {u"dec", 12},      {u"December", 12}, {u"", 0},      {u"Mai", 0},     {u" jan", 0},
        {u"08", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(monthFromName(c.name), c.month) << utf8Text(c.name);
}

TEST(DateTime, ParseDayMonthYear)
{
    // 25:61:61 carries from the right: 61 s is 1 min 1 s, 62 min is 1 h 2 min, and 26 h is one day
    // and 2 h, so 15 August becomes 16 August 02:02:01.
    struct Case {
        const char16_t* text;
        bool ok;
        DateTime expected;
    } cases[] = {
        {u"15-Aug-2023 14:30", true, makeDateTime(2023, 8, 15, 14, 30)},
        {u"15 Aug 2023", true, makeDateTime(2023, 8, 15)},
        {u"1 january 2024 0:0:1", true, makeDateTime(2024, 1, 1, 0, 0, 1)},
        {u"15.Aug.2023 14:30:45", true, makeDateTime(2023, 8, 15, 14, 30, 45)},
        {u"15\\Aug\\2023", true, makeDateTime(2023, 8, 15)},
        {u"15/AUGUST/2023", true, makeDateTime(2023, 8, 15)},
        {u"15 , - Aug 2023", true, makeDateTime(2023, 8, 15)},
        {u"5 Jan 2024, 9:05", true, makeDateTime(2024, 1, 5, 9, 5)},
        // Times past their range carry over.
        {u"15 Aug 2023 25:61:61", true, makeDateTime(2023, 8, 16, 2, 2, 1)},
        {u"29 Feb 2024", true, makeDateTime(2024, 2, 29)},
        {u"31/Feb/2023", false, {}},
        {u"29 Feb 2023", false, {}},
        {u"0 Aug 2023", false, {}},
        {u"15 Aug 1399", false, {}},
        {u"15 Sept 2023", false, {}},
        {u"15/08/2023", false, {}},
        {u"15 Aug 2023 junk", false, {}},
        {u"15 Aug 2023 14", false, {}},
        {u"Aug 15 2023", false, {}},
        {u"", false, {}},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a parser that does not set the flag fails
        // the check.
        bool ok = !c.ok;
        EXPECT_EQ(parseDayMonthYear(c.text, &ok), c.expected) << utf8Text(c.text);
        EXPECT_EQ(ok, c.ok) << utf8Text(c.text);
        // Never throws, with or without a flag.
        EXPECT_EQ(parseDayMonthYear(c.text), c.expected) << utf8Text(c.text);
    }
}

TEST(DateTime, ParseMonthDayYear)
{
    // Hyphens and spaces both separate the parts, and a space may even stand inside the time, as
    // in "23 59".
    struct Case {
        const char16_t* text;
        bool ok;
        DateTime expected;
    } cases[] = {
        {u"August 15, 2023", true, makeDateTime(2023, 8, 15)},
        {u"Aug 15 2023 14:30:05", true, makeDateTime(2023, 8, 15, 14, 30, 5)},
        {u"feb-29-2024 23 59", true, makeDateTime(2024, 2, 29, 23, 59)},
        {u"Feb 30, 2024", false, {}},
        {u"15 August 2023", false, {}},
        {u"Sept 1, 2023", false, {}},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(parseMonthDayYear(c.text, &ok), c.expected) << utf8Text(c.text);
        EXPECT_EQ(ok, c.ok) << utf8Text(c.text);
    }
}

// Where each part may start and end: separators and digits never run into
// each other, and nothing may follow the last field.
TEST(DateTime, TypedTextsMatchOnlyWhole)
{
    struct Case {
        const char16_t* text;
        bool read;
        DateTime expected;
    };
    // Separators may repeat and be mixed, and a time needs at least hours and minutes. A space
    // before or after the text, a T, an underscore or a no-break space makes it fail.
    const Case cases[] = {
        {u"1.Jan.2024", true, makeDateTime(2024, 1, 1)},
        {u"5,,Jan--2024", true, makeDateTime(2024, 1, 5)},
        {u"5\\Jan/2024", true, makeDateTime(2024, 1, 5)},
        {u"5\tJan\n2024 9 05", true, makeDateTime(2024, 1, 5, 9, 5)},
        {u"5 Jan 2024 9:05:07", true, makeDateTime(2024, 1, 5, 9, 5, 7)},
        {u"5 Jan 2024, 9::05 : 7", true, makeDateTime(2024, 1, 5, 9, 5, 7)},
        {u"123 Jan 2024", false, {}},
        {u"5 Jan 20245", false, {}},
        {u"5 Jan 202", false, {}},
        {u"5 Jan 2024 ", false, {}},
        {u"5 Jan 2024 9", false, {}},
        {u"5 Jan 2024 9:05:", false, {}},
        {u"5 Jan 2024 9:05:07:01", false, {}},
        {u"5 Jan 2024 123:05", false, {}},
        {u"5 Jan_ 2024", false, {}},
        {u" 5 Jan 2024", false, {}},
        {u"5 Jan 2024T9:05", false, {}},
        {u"5\u00a0Jan 2024", false, {}},
    };
    for (const Case& c : cases) {
        bool ok = !c.read;
        EXPECT_EQ(parseDayMonthYear(c.text, &ok), c.expected) << utf8Text(c.text);
        EXPECT_EQ(ok, c.read) << utf8Text(c.text);
    }
    bool ok = false;
    EXPECT_EQ(parseMonthDayYear(u"Jan.5.2024 23:59:59", &ok), makeDateTime(2024, 1, 5, 23, 59, 59));
    EXPECT_TRUE(ok);
    // A day has at most two digits, and "5 5 2024" fails because the month must be a name.
    EXPECT_EQ(parseMonthDayYear(u"Jan 123 2024", &ok), DateTime{});
    EXPECT_FALSE(ok);
    EXPECT_EQ(parseMonthDayYear(u"5 5 2024", &ok), DateTime{});
    EXPECT_FALSE(ok);
}

TEST(DateTime, ParseIsoDateTime)
{
    bool ok = false;
    EXPECT_EQ(parseIsoDateTime(u"20240105T090507", &ok), makeDateTime(2024, 1, 5, 9, 5, 7));
    EXPECT_TRUE(ok);
    // The fraction is read as decimal places: .12 is 120000 microseconds, not 12.
    EXPECT_EQ(parseIsoDateTime(u"20240105T090507.12", &ok), sample());
    EXPECT_TRUE(ok);

    for (const char16_t* bad : {u"", u"garbage", u"20241305T000000", u"20230229T000000", u"2024-01-05T09:05:07",
                                u"20240105", u"not-a-date-time"}) {
        // Set to true for each text, so that a failure has to clear it.
        ok = true;
        EXPECT_EQ(parseIsoDateTime(bad, &ok), DateTime{}) << utf8Text(bad);
        EXPECT_FALSE(ok) << utf8Text(bad);
    }
    // Without a flag the reader's error reaches the caller.
    EXPECT_THROW(parseIsoDateTime(u"20241305T000000"), std::out_of_range);
    // The exception type tells the cause: month 13 gives out_of_range, while text that can't be
    // converted at all gives bad_cast.
    EXPECT_THROW(parseIsoDateTime(u"garbage"), std::bad_cast);
    // Boost reads this as "no date"; it is no date and time either.
    EXPECT_THROW(parseIsoDateTime(u"not-a-date-time"), std::out_of_range);
}

TEST(DateTime, ParseDateTimeTriesEachForm)
{
    bool ok = false;
    // Day first, month first and ISO texts are each accepted here; a text that fits none of the
    // three fails.
    EXPECT_EQ(parseDateTime(u"15-Aug-2023 14:30", &ok), makeDateTime(2023, 8, 15, 14, 30));
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDateTime(u"August 15, 2023", &ok), makeDateTime(2023, 8, 15));
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDateTime(u"20230815T143000", &ok), makeDateTime(2023, 8, 15, 14, 30));
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDateTime(u"tomorrow", &ok), DateTime{});
    EXPECT_FALSE(ok);
}

TEST(DateTime, TextsRoundTrip)
{
    // The first and last rows lie at the ends of the calendar's range, and 29 February 2000 is a
    // leap day in a century year.
    const DateTime values[] = {
        makeDateTime(1400, 1, 1),
        makeDateTime(1999, 12, 31, 23, 59, 59),
        makeDateTime(2000, 2, 29, 12, 0, 0),
        makeDateTime(2024, 1, 5, 9, 5, 7),
        makeDateTime(9999, 12, 31, 0, 0, 1),
    };
    for (const DateTime& value : values) {
        SCOPED_TRACE(utf8Text(isoStamp(value)));
        bool ok = false;
        // isoStamp has no fraction, so the round trip is exact only because these values fall on
        // whole seconds.
        EXPECT_EQ(parseIsoDateTime(isoStamp(value), &ok), value);
        EXPECT_TRUE(ok);
        // Called without a flag, so a text that can't be read would throw and end the test.
        EXPECT_EQ(parseIsoDateTime(formatDateTime(value, "yyyyMMddThhmmss.ff")), value);
        EXPECT_EQ(parseDayMonthYear(formatDateTime(value, "d MMMM yyyy hh:mm:ss"), &ok), value);
        EXPECT_EQ(parseMonthDayYear(formatDateTime(value, "MMM d, yyyy h:mm:ss"), &ok), value);
        EXPECT_TRUE(ok);
    }
    // Fractions survive the ISO form to the microsecond.
    const DateTime fine = makeDateTime(2024, 6, 1, 8, 0, 0, 654321);
    EXPECT_EQ(parseIsoDateTime(formatDateTime(fine, "yyyyMMddThhmmss.ff")), fine);
    // The default form keeps the minutes.
    EXPECT_EQ(parseDayMonthYear(formatDateTime(fine)), makeDateTime(2024, 6, 1, 8, 0));
}

TEST(DateTime, FileTimes)
{
    // A file time counts steps of 100 ns from 1601, but 0 is taken as no date.
    EXPECT_EQ(dateTimeFromFileTime(0), DateTime{});
    // 2024-01-05 09:05:07.1234567 UTC; the last digit is below a microsecond.
    const uint64_t fileTime = (1'704'445'507ULL + 11'644'473'600ULL) * 10'000'000ULL + 1'234'567;
    // 11,644,473,600 seconds lie between 1601 and 1970. The remaining 1,234,567 steps are
    // 123,456.7 microseconds, cut to 123456, just as the single step below is cut to 0.
    EXPECT_EQ(dateTimeFromFileTime(fileTime), makeDateTime(2024, 1, 5, 9, 5, 7, 123456));
    EXPECT_EQ(dateTimeFromFileTime(1), makeDateTime(1601, 1, 1));
}

TEST(DateTime, ClocksAgree)
{
    DateTime utc, local, system;
    {
        // With TZ set to UTC, local time has to equal UTC. tzset() makes the C library read the
        // variable, and it is called again once the guard's scope has ended, so that later tests
        // don't keep this zone.
        zarn::test::ScopedEnv tz("TZ", "UTC");
        ::tzset();
        utc = utcTimeNow();
        local = localTimeNow();
        system = dateTimeFromFileTime(systemTimeAsFileTime());
    }
    ::tzset();
    // Whole seconds, and the three clocks read within a moment of each other.
    EXPECT_EQ(utc.nanoseconds % 1'000'000'000, 0);
    // Days are turned into seconds too, so a midnight falling between two readings does not look
    // like a day's difference.
    auto absoluteSeconds = [](const DateTime& d) { return d.julianDay * 86400 + d.nanoseconds / 1'000'000'000; };
    EXPECT_LE(std::llabs(absoluteSeconds(local) - absoluteSeconds(utc)), 5);
    EXPECT_LE(std::llabs(absoluteSeconds(system) - absoluteSeconds(utc)), 5);
    EXPECT_FALSE(currentUtcTimeText().empty());
    EXPECT_FALSE(currentLocalTimeText().empty());
}
