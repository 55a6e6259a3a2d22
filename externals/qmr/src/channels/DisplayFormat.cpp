/*
 * Turns a short format text into fields such as step, intWidth, timeFlags and mode, and then
 * writes scalar values by them as decimal, hexadecimal, binary, clock time with date, or a fixed
 * label. parse resets the object, walks the text and either leaves valid set or stores an error
 * naming the column. formatValue only reads those fields and hands the value to the helper for the
 * mode. Numbers that do not fit the integer arithmetic of a helper fall back to plainNumber.
 */
#include "qmr/channels/DisplayFormat.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "zarn/text/PrintfToString.h"
#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"

namespace qmr {

namespace {


std::string displayFormatText(const char16_t* text)
{
    return zarn::toUtf8(zarn::translate(text).str());
}

// Only A to Z change, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// through as they are.
char displayFormatLower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The whole character at column for a message (U+FFFD for bytes that are not UTF-8).
zarn::String displayFormatCharacterAt(std::string_view text, size_t column)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // column must lie inside the text; parse passes j, or j + 1 once it has checked that against
    // the size.
    const zarn::utf8::Decoded decoded = zarn::utf8::decode(bytes + column, bytes + text.size());
    zarn::String out;
    zarn::utf16::appendCodePoint(out, decoded.codePoint);
    return out;
}

// The label a letter after a leading "V" chooses; 0 for none.
uint8_t displayFormatLabelOf(char letter) noexcept
{
    switch (displayFormatLower(letter)) {
    case 'v': return 1;
    case 's': return 2;
    case 'l': return 3;
    case 'd': return 4;
    case 'n': return 5;
    case 'f': return 6;
    case 'u': return 7;
    case 'r': return 8;
    case 'c': return 9;
    case 'a': return 10;
    case 'p': return 11;
    default: return 0;
    }
}

// Zero counts as not negative, so it gets a plus when plusSign is set.
const char* displayFormatSign(bool negative, bool plusSign) noexcept
{
    return negative ? "-" : plusSign ? "+" : "";
}

// Powers of two are exact in a double, while a limit such as 2^63 - 1 would round up to the next
// power. The range checks therefore compare with < against these.
constexpr double kTwoTo31 = 2147483648.0;
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// A floating value truncated into 64 bits, or false when no 64-bit integer
// holds it (NaN and infinities included).
bool displayFormatTruncate(double value, int64_t& out) noexcept
{
    const double t = std::trunc(value);
    // The lower bound is itself an int64_t and the upper one is not, hence >= beside <.
    // Comparisons with NaN are false, so the negated form turns it away before the cast, which
    // would be undefined for it.
    if (!(t >= -kTwoTo63 && t < kTwoTo63))
        return false;
    out = static_cast<int64_t>(t);
    return true;
}

// Floating values without rounding are scaled to a count of the smallest unit shown and split at
// the point. The second path works on a 64-bit integer magnitude instead, so that large integers
// do not lose digits by passing through a double.
std::string displayFormatDecimal(const DisplayFormat& f, const zarncom::ScalarValue& value)
{
    std::string out;
    if (value.isFloating() && !f.rounding) {
        const double x = value.toDouble();
        const double scaled = f.step * std::fabs(x) + 0.5;
        // The pieces are written with %d: what 32 bits cannot hold (NaN and
        // infinities too) keeps its plain form.
        if (!(scaled < kTwoTo31))
            return DisplayFormat::plainNumber(x);
        // Rounding comes before the split so that a carry reaches the whole part. With a step of
        // 100 and a fracMultiplier of 1, 2.996 scales to 300.1, floors to 300 and splits into 3
        // and 0, where splitting first would have left the 2 behind.
        const double g = std::floor(scaled);
        const double whole = std::trunc(g / f.step);
        const double fraction = std::fmod(g, f.step) * f.fracMultiplier;
        if (!(fraction < kTwoTo31))
            return DisplayFormat::plainNumber(x);
        out += zarn::printfToString("%s%0*d.%0*d", displayFormatSign(x < 0, f.plusSign), f.intWidth,
                            static_cast<int>(whole), f.fracDigits, static_cast<int>(fraction));
        return out;
    }

    // Sign and magnitude apart, so that neither the most negative value nor
    // unsigned values above the signed range overflow; a value or rounded
    // magnitude beyond 64 bits keeps its plain form.
    bool negative = false;
    uint64_t magnitude = 0;
    if (value.isFloating()) {
        int64_t whole = 0;
        if (!displayFormatTruncate(value.toDouble(), whole))
            return DisplayFormat::plainNumber(value.toDouble());
        negative = whole < 0;
        // For -5 the cast gives 2^64 - 5, and taking that from 0 wraps back to 5. The same steps
        // turn -2^63 into 2^63, which a signed negation could not hold.
        magnitude = negative ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
    } else if (value.isSigned()) {
        // A narrower signed type has to be sign-extended in the payload already, or its sign would
        // be missed here.
        const auto whole = static_cast<int64_t>(value.payload());
        negative = whole < 0;
        magnitude = negative ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
    } else {
        magnitude = value.payload();
    }

    // The reciprocal of a rounding step is whole (10, 100, 5, 50 …): rounding
    // it to the nearest integer absorbs what repeated multiplying by 0.1
    // leaves; a step of 1 or more rounds nothing.
    const double reciprocal = 1.0 / f.step;
    // Each whole digit after the rounding mark multiplies step by 0.1, so a long format text can
    // drive it towards zero. The reciprocal then outgrows 64 bits or becomes infinite, and the
    // cast below would be undefined.
    if (!(reciprocal < kTwoTo64))
        return DisplayFormat::plainNumber(value.toDouble());
    const uint64_t r = reciprocal <= 1.0 ? 1 : static_cast<uint64_t>(std::round(reciprocal));
    // Adding half of r must not wrap, or a value near the top of the range would print as a small
    // number.
    if (magnitude > std::numeric_limits<uint64_t>::max() - r / 2)
        return DisplayFormat::plainNumber(value.toDouble());
    // With r at 10, 1234 becomes 1239 and then 1230, while 1235 becomes 1240; halves move away
    // from zero because the sign is held apart. With r at 5, 12 becomes 10 and 13 becomes 15.
    uint64_t m = magnitude + r / 2;
    m -= m % r;
    // The width pads the magnitude alone, after the sign: -7 with an intWidth of 3 prints as -007.
    out += zarn::printfToString("%s%0*" PRIu64, displayFormatSign(negative, f.plusSign), f.intWidth, m);
    return out;
}

// The value as 64 bits for hexadecimal and binary output; floating values
// truncated, those at 2^63 or more wrapped into the unsigned range when
// unsignedRange is set. False for a floating value no 64 bits hold.
bool displayFormatBits(const zarncom::ScalarValue& value, bool unsignedRange, uint64_t& out) noexcept
{
    if (!value.isFloating()) {
        out = value.payload();
        return true;
    }
    const double x = value.toDouble();
    int64_t whole = 0;
    if (displayFormatTruncate(x, whole)) {
        // A negative value keeps its two's complement pattern, so -1.0 gives 64 one bits.
        out = static_cast<uint64_t>(whole);
        return true;
    }
    const double t = std::trunc(x);
    if (unsignedRange && t >= kTwoTo63 && t < kTwoTo64) {
        out = static_cast<uint64_t>(t);
        return true;
    }
    return false;
}

std::string displayFormatBinary(const zarncom::ScalarValue& value)
{
    uint64_t bits = 0;
    if (!displayFormatBits(value, false, bits))
        return DisplayFormat::plainNumber(value.toDouble());
    // A 64-bit integer has no more than 8 bytes, whatever an unknown code says.
    uint32_t size = zarncom::ScalarValue::sizeOfType(value.code());
    if (size > 8)
        size = 8;
    std::string out;
    // The test compares before it lowers bit, so the body sees size * 8 - 1 down to 0 and the
    // unsigned counter ends the loop without wrapping into it. A one-byte 5 prints as 00000101.
    for (uint32_t bit = size * 8; bit-- > 0;)
        out += ((bits >> bit) & 1) != 0 ? '1' : '0';
    return out;
}

std::string displayFormatMonth(int month)
{
    static constexpr const char16_t* names[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                  u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    // The month is a raw byte from the record and can be anything from 0 to 255, so it is checked
    // before it picks a name.
    if (month < 1 || month > 12)
        return "???";
    return displayFormatText(names[month - 1]);
}

// The value's eight bytes as a clock record: minutes, hours, hundredths,
// seconds, day, month, two-digit year, thousandths.
std::string displayFormatTime(int32_t flags, const zarncom::ScalarValue& value)
{
    const uint64_t payload = value.payload();
    // Byte 0 is the lowest eight bits of the payload, whatever the byte order of the machine.
    const auto byte = [payload](int n) { return static_cast<int>((payload >> (8 * n)) & 0xFF); };
    const int minutes = byte(0);
    const int hours = byte(1);
    const int hundredths = byte(2);
    const int seconds = byte(3);
    const int day = byte(4);
    const int month = byte(5);
    const int year = byte(6);
    const int thousandths = byte(7);

    using F = DisplayFormat;
    std::string out;
    if ((flags & F::Hours24) != 0)
        out += zarn::printfToString("%2d:", hours);
    else if ((flags & F::Hours12) != 0)
        out += zarn::printfToString("%2d:", hours % 12 + 1);
    // parse sets Minutes together with either hour flag, so the colon written after the hours has
    // minutes to follow it. The colon here depends on Seconds for the same reason.
    if ((flags & F::Minutes) != 0)
        out += zarn::printfToString("%2d%s", minutes, (flags & F::Seconds) != 0 ? ":" : "");
    if ((flags & F::Seconds) != 0)
        out += zarn::printfToString("%2d%s", seconds, (flags & F::Tenths) != 0 ? "." : "");
    // One byte supplies two digits: 47 hundredths give 4 here and 7 below. parse sets Hundredths
    // only once Tenths is set, so the digits follow each other in order.
    if ((flags & F::Tenths) != 0)
        out += zarn::printfToString("%d", hundredths / 10);
    if ((flags & F::Hundredths) != 0)
        out += zarn::printfToString("%d", hundredths % 10);
    if ((flags & F::Thousandths) != 0)
        out += zarn::printfToString("%d", thousandths);
    const char* space = (flags & 0x3F) != 0 ? " " : "";
    if ((flags & F::NumericDate) != 0)
        out += zarn::printfToString("%s%02d-%02d-%02d", space, day, month, year);
    if ((flags & F::NamedDate) != 0)
        out += zarn::printfToString("%s%02d %s %02d", space, day, displayFormatMonth(month).c_str(), year);
    return out;
}

enum class DisplayFormatError { Unexpected, StartOnly, Rounding, FloatingPoint };

} // namespace

// Seven significant digits at most, with trailing zeros dropped: 0.5 stays 0.5 and 123456789
// becomes 1.234568e+08. NaN and infinities can be written too, which makes this the common
// fallback.
std::string DisplayFormat::plainNumber(double value)
{
    std::string out;
    out += zarn::printfToString("%.7g", value);
    return out;
}

// column counts bytes from 0 and the message counts from 1, so a bad first character is reported
// at column 1.
void DisplayFormat::reportError(size_t column, const zarn::String& message)
{
    error = zarn::translate(u"Error at column %0: %1.").arg(static_cast<uint64_t>(column) + 1).arg(message).str();
    valid = false;
}

// Clears every field first, so an object can be parsed into again with nothing carried over.
// afterPoint and rounding decide what a later digit mark means. A failure returns at once and
// leaves the fields half filled, so valid has to be looked at before they are used.
bool DisplayFormat::parse(std::string_view text)
{
    *this = DisplayFormat{};
    // Set before the walk so that fail, through reportError, can take it back; an empty text stays
    // valid.
    valid = true;

    const auto fail = [&](DisplayFormatError kind, size_t column) {
        const zarn::String character = displayFormatCharacterAt(text, column);
        zarn::String message;
        switch (kind) {
        case DisplayFormatError::StartOnly:
            message = zarn::translate(u"'%0' may only be placed at the start of the format text").arg(character).str();
            break;
        case DisplayFormatError::Rounding:
            message = zarn::translate(u"Rounding mode already specified before '%0'").arg(character).str();
            break;
        case DisplayFormatError::FloatingPoint:
            message = zarn::translate(u"'%0': floating point already specified earlier in the format text")
                          .arg(character)
                          .str();
            break;
        case DisplayFormatError::Unexpected:
            message = zarn::translate(u"Unexpected character '%0'").arg(character).str();
            break;
        }
        reportError(column, message);
        return false;
    };
    // A "#" or "9" after the point.
    const auto fractionDigit = [&](size_t column) {
        if (rounding)
            return fail(DisplayFormatError::Rounding, column);
        ++fracDigits;
        // step counts the smallest shown units in 1, so each digit after the point makes it ten
        // times larger.
        step *= 10.0;
        return true;
    };

    for (size_t j = 0; j < text.size(); ++j) {
        const char c = text[j];
        switch (c) {
        case '#':
            if (afterPoint) {
                if (!fractionDigit(j))
                    return false;
                break;
            }
            // A # pads only once a 9 has begun the padding: from an intWidth of 0, ##9 ends at 1
            // and 9## at 3.
            if (intWidth > 0)
                ++intWidth;
            // Each whole digit after the rounding mark makes the rounding ten times coarser. From
            // a step of 1, 0# ends at 0.01, which displayFormatDecimal turns into rounding to
            // hundreds.
            if (rounding)
                step *= 0.1;
            break;
        case '9':
            if (afterPoint) {
                if (!fractionDigit(j))
                    return false;
                break;
            }
            ++intWidth;
            if (rounding)
                step *= 0.1;
            break;
        case '0':
            if (rounding)
                return fail(DisplayFormatError::Rounding, j);
            if (afterPoint)
                return fail(DisplayFormatError::FloatingPoint, j);
            rounding = true;
            if (intWidth > 0)
                ++intWidth;
            step *= 0.1;
            break;
        case '5':
            if (rounding)
                return fail(DisplayFormatError::Rounding, j);
            rounding = true;
            if (afterPoint) {
                ++fracDigits;
                step *= 2.0;
                fracMultiplier *= 5;
            } else {
                if (intWidth > 0)
                    ++intWidth;
                // A fifth has the reciprocal 5, so whole numbers round to fives, and to fifties if
                // one more digit follows.
                step *= 0.2;
            }
            break;
        case '.':
            if (afterPoint)
                return fail(DisplayFormatError::FloatingPoint, j);
            if (rounding)
                return fail(DisplayFormatError::Rounding, j);
            afterPoint = true;
            break;
        case '-':
            if (j != 0)
                return fail(DisplayFormatError::StartOnly, j);
            // Asks for a plus on values that are not negative; negative ones show their sign with
            // or without it.
            plusSign = true;
            break;
        // H and h mean different clocks, so they are matched before the lower-casing below, which
        // lets the other letters come in either case.
        case 'H':
            timeFlags |= Hours24 | Minutes;
            // From here on digit marks in the same text have no effect on the output, since
            // displayFormatTime reads only timeFlags.
            mode = TimeAndDate;
            break;
        case 'h':
            timeFlags |= Hours12 | Minutes;
            mode = TimeAndDate;
            break;
        default:
            switch (displayFormatLower(c)) {
            case 'x':
            case 'b':
                if (j != 0)
                    return fail(DisplayFormatError::StartOnly, j);
                // The rest of the text does not count.
                mode = displayFormatLower(c) == 'x' ? Hexadecimal : Binary;
                return true;
            case 'v':
                // Later in a text that does not start with it, a "V" means nothing.
                if (j != 0)
                    break;
                if (j + 1 < text.size()) {
                    // Only the letter straight after the V counts, and what follows it goes
                    // unread. 0 means no label to formatValue, so an unlisted letter has to fail
                    // here.
                    label = displayFormatLabelOf(text[j + 1]);
                    if (label == 0)
                        return fail(DisplayFormatError::Unexpected, j + 1);
                }
                return true;
            case 'm':
                timeFlags |= Minutes;
                mode = TimeAndDate;
                break;
            case 's':
                timeFlags |= Seconds;
                mode = TimeAndDate;
                break;
            case 'f':
                // Repeating the letter asks for more digits: the first f sets Tenths, the second
                // Hundredths, the third and later ones Thousandths.
                timeFlags |= (timeFlags & Tenths) == 0 ? Tenths : (timeFlags & Hundredths) == 0 ? Hundredths : Thousandths;
                mode = TimeAndDate;
                break;
            case 'y':
                timeFlags |= NumericDate;
                mode = TimeAndDate;
                break;
            case 'z':
                timeFlags |= NamedDate;
                mode = TimeAndDate;
                break;
            default:
                return fail(DisplayFormatError::Unexpected, j);
            }
            break;
        }
    }
    return true;
}

// The numbers are those displayFormatLabelOf returns, so the two switches have to change together.
std::string DisplayFormat::labelSample() const
{
    switch (label) {
    case 1: return displayFormatText(u"Version x.xx");
    case 2: return displayFormatText(u"Serial number 25xxx");
    case 3: return displayFormatText(u"Logging status");
    case 4: return displayFormatText(u"CANDrv x.xx");
    case 5: return displayFormatText(u"Network 255.255.255.255");
    case 6: return displayFormatText(u"FRAM OK");
    case 7: return displayFormatText(u"Used: 0 Hrs");
    case 8: return displayFormatText(u"Reset Count: XXXXXX");
    case 9: return displayFormatText(u"Current File Name");
    case 10: return displayFormatText(u"fps:20");
    case 11: return displayFormatText(u"CPU: 132, BUS: 396 MHz");
    default: return displayFormatText(u"Bad label format");
    }
}

// Validity comes first because a failed parse leaves partial fields, and a label comes before mode
// because its text does not depend on the value.
std::string DisplayFormat::formatValue(const zarncom::ScalarValue& value) const
{
    if (!valid)
        return plainNumber(value.toDouble());
    if (label != 0)
        return labelSample();
    switch (mode) {
    case Decimal:
        return displayFormatDecimal(*this, value);
    case Hexadecimal: {
        uint64_t bits = 0;
        // Hexadecimal takes the unsigned range and binary does not: a double of 2^63 prints here
        // as 0x8000000000000000, while displayFormatBinary gives its plain form.
        if (!displayFormatBits(value, true, bits))
            return plainNumber(value.toDouble());
        std::string out;
        out += zarn::printfToString("0x%" PRIx64, bits);
        return out;
    }
    case Binary:
        return displayFormatBinary(value);
    case TimeAndDate:
        return displayFormatTime(timeFlags, value);
    default:
        return {};
    }
}

} // namespace qmr
