#pragma once
// zarn::DateTime: a calendar date with a time of day, and its texts: the short
// form shown to users, the "yyyyMMddThhmmss" stamp of file names, free
// patterns, and the readers of the three date forms users and files write.
// The calendar arithmetic is Boost.Date_Time's.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarn {

struct DateTime {
    // Julian day number of the Gregorian date; 0 means no date.
    int64_t julianDay = 0;
    // Time since midnight.
    int64_t nanoseconds = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A date and time from its parts; the time of day is added as a duration, so
// hours past 23 run into the next day. Throws std::out_of_range (Boost's date
// errors) for a date that does not exist or a year outside 1400 to 9999.
DateTime makeDateTime(int year, int month, int day, int64_t hours = 0, int64_t minutes = 0, int64_t seconds = 0,
                      int64_t microseconds = 0);

// The current time in whole seconds. Throws std::runtime_error "could not
// convert calendar time to local time" (or "... to UTC time").
DateTime localTimeNow();
DateTime utcTimeNow();

// The current time as 100-nanosecond units since 1 January 1601 UTC.
uint64_t systemTimeAsFileTime();
// {0, 0} for 0; otherwise the time to the microsecond.
DateTime dateTimeFromFileTime(uint64_t fileTime);

// No pattern: "5 Jan 2024, 9:05". A pattern replaces runs of d, M, y, h, m, s
// and f and copies every other character (bytes above 127 as Latin-1). A date
// that cannot be formed gives "". julianDay 0 stands for 1 January 2000.
String formatDateTime(const DateTime& value, const char* pattern = nullptr);
String currentUtcTimeText();
String currentLocalTimeText();
// "yyyyMMddThhmmss".
String isoStamp(const DateTime& value);

// "15-Aug-2023 14:30" and "August 15, 2023": the whole text must match; a
// failure gives {0, 0} and clears ok, never throws.
DateTime parseDayMonthYear(const String& text, bool* ok = nullptr);
DateTime parseMonthDayYear(const String& text, bool* ok = nullptr);
// "20240105T090507" with an optional fraction. With ok a failure gives {0, 0}
// and clears it; without ok the reader's error (std::out_of_range or
// boost::bad_lexical_cast) propagates.
DateTime parseIsoDateTime(const String& text, bool* ok = nullptr);
// Day first, then month first, then ISO; the first that reads the text.
DateTime parseDateTime(const String& text, bool* ok = nullptr);

// "jan"/"january" ... "dec"/"december" in any case: 1 to 12; anything else 0.
int monthFromName(const String& name);

} // namespace zarn
