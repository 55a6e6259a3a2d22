#include "zarn/text/DateTime.h"

#include <time.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <typeinfo>

// The types and the ISO parser only: the stream facets and a regular
// expression engine made this the slowest file of the library to compile.
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/date_time/posix_time/time_parsers.hpp>

#include "zarn/base/Format.h"

namespace zarn {

namespace {

namespace bg = boost::gregorian;
namespace bpt = boost::posix_time;

constexpr int64_t kMicrosecondsPerDay = 86'400'000'000LL;

const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

DateTime fromPtime(const bpt::ptime& time)
{
    if (time.is_special())
        throw std::out_of_range("not a date and time");
    return DateTime{static_cast<int64_t>(time.date().julian_day()), time.time_of_day().total_microseconds() * 1000};
}

// Boost keeps day numbers in 32 bits; anything outside its years is no date.
bg::date dateOfJulianDay(int64_t julianDay)
{
    static const int64_t first = bg::date(1400, 1, 1).julian_day();
    static const int64_t last = bg::date(9999, 12, 31).julian_day();
    if (julianDay < first || julianDay > last)
        throw std::out_of_range("Year is out of valid range: 1400..9999");
    return bg::date(bg::gregorian_calendar::from_day_number(static_cast<bg::date::date_int_type>(julianDay)));
}

String twoDigits(int64_t value)
{
    String text = String::number(value);
    if (value >= 0 && value < 10)
        text.prepend(u"0");
    return text;
}

// Six digits of microseconds; trimmed keeps at least one digit.
String fraction(int64_t microseconds, bool trimmed)
{
    String text = String::number(microseconds);
    if (microseconds >= 0)
        padString(text, 6, u'0');
    if (trimmed) {
        while (text.size() > 1 && text.back() == u'0')
            text.pop_back();
    }
    return text;
}

void appendRun(String& out, char letter, size_t run, const bg::date& date, int64_t hours, int64_t minutes,
               int64_t seconds, int64_t micro)
{
    const int64_t day = date.day();
    const int64_t month = date.month();
    switch (letter) {
    case 'd':
        if (run == 1)
            out += String::number(day);
        else if (run == 2)
            out += twoDigits(day);
        break;
    case 'M':
        if (run == 1)
            out += String::number(month);
        else if (run == 2)
            out += twoDigits(month);
        else if (run == 3)
            out += kShortMonths[month - 1];
        else if (run == 4)
            out += kLongMonths[month - 1];
        break;
    case 'y':
        out += String::number(static_cast<int64_t>(date.year()));
        break;
    case 'h':
    case 'm':
    case 's': {
        const int64_t value = letter == 'h' ? hours : letter == 'm' ? minutes : seconds;
        if (run == 1)
            out += String::number(value);
        else if (run == 2)
            out += twoDigits(value);
        break;
    }
    case 'f':
        out += fraction(micro, run == 1);
        break;
    }
}

bool isPatternLetter(char c)
{
    return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'm' || c == 's' || c == 'f';
}

DateTime fail(bool* ok)
{
    if (ok)
        *ok = false;
    return DateTime{};
}

// The date texts people type: "5 Jan 2024", "January 5, 2024 9:05:07".
// Character classes are those of the "C" locale, as the readers always had.
bool isSpaceChar(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isDigitChar(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isWordChar(char16_t c)
{
    return isDigitChar(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// Between the date's parts: one of , - . / \ or white space.
bool isDateSeparator(char16_t c)
{
    return c == u',' || c == u'-' || c == u'.' || c == u'/' || c == u'\\' || isSpaceChar(c);
}

// Between the parts of the time: a colon or white space.
bool isTimeSeparator(char16_t c)
{
    return c == u':' || isSpaceChar(c);
}

class DateScanner {
public:
    explicit DateScanner(const String& text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }

    // The longest run of characters of the class, within the given length.
    bool take(bool (*is)(char16_t), size_t least, size_t most, String* run = nullptr)
    {
        size_t end = position_;
        while (end < text_.size() && is(text_[end]))
            ++end;
        const size_t length = end - position_;
        // The classes never overlap their neighbours, so a longer run can
        // never be cut short to let the next part match.
        if (length < least || length > most)
            return false;
        if (run)
            *run = text_.mid(position_, length);
        position_ = end;
        return true;
    }

private:
    const String& text_;
    size_t position_ = 0;
};

constexpr size_t kAny = static_cast<size_t>(-1);

// Reads "[sep hh sep mm [sep ss]]" to the end of the text; fields not given
// stay empty.
bool readTime(DateScanner& scan, String& hours, String& minutes, String& seconds)
{
    if (scan.atEnd())
        return true;
    if (!scan.take(isDateSeparator, 1, kAny) || !scan.take(isDigitChar, 1, 2, &hours) ||
        !scan.take(isTimeSeparator, 1, kAny) || !scan.take(isDigitChar, 1, 2, &minutes))
        return false;
    if (scan.atEnd())
        return true;
    return scan.take(isTimeSeparator, 1, kAny) && scan.take(isDigitChar, 1, 2, &seconds) && scan.atEnd();
}

int fieldNumber(const String& field)
{
    return field.empty() ? 0 : field.toInt(nullptr, 10);
}

DateTime makeParsed(const String& day, const String& monthName, const String& year, const String& hours,
                    const String& minutes, const String& seconds, bool* ok)
{
    const int month = monthFromName(monthName);
    if (month == 0)
        return fail(ok);
    try {
        const bg::date date(static_cast<unsigned short>(fieldNumber(year)), static_cast<unsigned short>(month),
                            static_cast<unsigned short>(fieldNumber(day)));
        const bpt::ptime time(date, bpt::hours(fieldNumber(hours)) + bpt::minutes(fieldNumber(minutes)) +
                                        bpt::seconds(fieldNumber(seconds)));
        DateTime result = fromPtime(time);
        if (ok)
            *ok = true;
        return result;
    } catch (const std::out_of_range&) {
        return fail(ok);
    }
}

} // namespace

DateTime makeDateTime(int year, int month, int day, int64_t hours, int64_t minutes, int64_t seconds,
                      int64_t microseconds)
{
    if (year < 0 || year > 0xFFFF || month < 0 || month > 0xFFFF || day < 0 || day > 0xFFFF)
        throw std::out_of_range("date out of range");
    const bg::date date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                        static_cast<unsigned short>(day));
    return fromPtime(bpt::ptime(date, bpt::hours(hours) + bpt::minutes(minutes) + bpt::seconds(seconds) +
                                          bpt::microseconds(microseconds)));
}

DateTime localTimeNow()
{
    return fromPtime(bpt::second_clock::local_time());
}

DateTime utcTimeNow()
{
    return fromPtime(bpt::second_clock::universal_time());
}

uint64_t systemTimeAsFileTime()
{
    // Seconds from 1 January 1601 to 1 January 1970.
    constexpr uint64_t kEpochDifference = 11'644'473'600ULL;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<uint64_t>(now.tv_sec) + kEpochDifference) * 10'000'000ULL +
           static_cast<uint64_t>(now.tv_nsec) / 100;
}

DateTime dateTimeFromFileTime(uint64_t fileTime)
{
    if (fileTime == 0)
        return DateTime{};
    static const int64_t epochDay = bg::date(1601, 1, 1).julian_day();
    const uint64_t micro = fileTime / 10;
    return DateTime{epochDay + static_cast<int64_t>(micro / kMicrosecondsPerDay),
                    static_cast<int64_t>(micro % kMicrosecondsPerDay) * 1000};
}

String formatDateTime(const DateTime& value, const char* pattern)
{
    bg::date date;
    try {
        date = value.julianDay == 0 ? bg::date(2000, 1, 1) : dateOfJulianDay(value.julianDay);
    } catch (const std::out_of_range&) {
        return String();
    }
    const int64_t micro = value.nanoseconds / 1000;
    const int64_t hours = micro / 3'600'000'000LL;
    const int64_t minutes = micro / 60'000'000LL % 60;
    const int64_t seconds = micro / 1'000'000LL % 60;
    const int64_t fractionMicro = micro % 1'000'000LL;

    if (pattern == nullptr) {
        return format(u"%1 %2 %3, %4:%5")
            .arg(static_cast<int>(date.day()))
            .arg(kShortMonths[date.month() - 1])
            .arg(static_cast<int>(date.year()))
            .arg(hours)
            .arg(twoDigits(minutes));
    }

    String out;
    for (const char* p = pattern; *p != '\0';) {
        const char letter = *p;
        size_t run = 0;
        while (p[run] == letter)
            ++run;
        if (isPatternLetter(letter)) {
            appendRun(out, letter, run, date, hours, minutes, seconds, fractionMicro);
        } else {
            for (size_t k = 0; k < run; ++k)
                out.push_back(static_cast<char16_t>(static_cast<unsigned char>(letter)));
        }
        p += run;
    }
    return out;
}

String currentUtcTimeText()
{
    return formatDateTime(utcTimeNow());
}

String currentLocalTimeText()
{
    return formatDateTime(localTimeNow());
}

String isoStamp(const DateTime& value)
{
    return formatDateTime(value, "yyyyMMddThhmmss");
}

int monthFromName(const String& name)
{
    std::string text = toAnsi(name);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int k = 0; k < 12; ++k) {
        std::string shortName = kShortMonths[k];
        std::string longName = kLongMonths[k];
        for (char& c : shortName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : longName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (text == shortName || text == longName)
            return k + 1;
    }
    return 0;
}

DateTime parseDayMonthYear(const String& text, bool* ok)
{
    DateScanner scan(text);
    String day, month, year, hours, minutes, seconds;
    if (!scan.take(isDigitChar, 1, 2, &day) || !scan.take(isDateSeparator, 1, kAny) ||
        !scan.take(isWordChar, 1, kAny, &month) || !scan.take(isDateSeparator, 1, kAny) ||
        !scan.take(isDigitChar, 4, 4, &year) || !readTime(scan, hours, minutes, seconds))
        return fail(ok);
    return makeParsed(day, month, year, hours, minutes, seconds, ok);
}

DateTime parseMonthDayYear(const String& text, bool* ok)
{
    DateScanner scan(text);
    String day, month, year, hours, minutes, seconds;
    if (!scan.take(isWordChar, 1, kAny, &month) || !scan.take(isDateSeparator, 1, kAny) ||
        !scan.take(isDigitChar, 1, 2, &day) || !scan.take(isDateSeparator, 1, kAny) ||
        !scan.take(isDigitChar, 4, 4, &year) || !readTime(scan, hours, minutes, seconds))
        return fail(ok);
    return makeParsed(day, month, year, hours, minutes, seconds, ok);
}

DateTime parseIsoDateTime(const String& text, bool* ok)
{
    if (ok == nullptr)
        return fromPtime(bpt::from_iso_string(toAnsi(text)));
    try {
        DateTime result = fromPtime(bpt::from_iso_string(toAnsi(text)));
        *ok = true;
        return result;
    } catch (const std::logic_error&) {
        // Boost's range errors and the standard ones of its string handling.
    } catch (const std::bad_cast&) {
        // boost::bad_lexical_cast
    }
    return fail(ok);
}

DateTime parseDateTime(const String& text, bool* ok)
{
    bool read = false;
    DateTime result = parseDayMonthYear(text, &read);
    if (!read)
        result = parseMonthDayYear(text, &read);
    if (read) {
        if (ok)
            *ok = true;
        return result;
    }
    return parseIsoDateTime(text, ok);
}

} // namespace zarn
