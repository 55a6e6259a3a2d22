/*
 * Parses a format text into a kind, a scale, digit counts and time flags, and renders doubles from
 * them. The constructor runs parse() once; toText() then goes through toNarrowText(), which
 * settles refused texts, special labels and NaNs before formatByKind() picks the number or time
 * writer. For a time format the double carries packed bytes, not seconds, so callers must pack
 * first. sampleText() builds a preview from the same parsed state without needing a value.
 */
#include <screens/format/NumberFormat.h>
#include <screens/format/PackedTime.h>

#include <setup/document/SetupModel.h>

#include "zarn/text/PrintfToString.h"
#include "zarn/base/Format.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

namespace {


// Truncation towards zero into 32 bits; the display firmware's counters are
// 32-bit, so values beyond that range stop at its ends instead of wrapping.
int32_t numberFormatSaturate(double v) noexcept
{
    // NaN fails every comparison below and would reach the cast, where converting it to an integer
    // is undefined.
    if (std::isnan(v))
        return 0;
    // Both ends are tested before the cast because an out-of-range conversion is undefined too.
    // Inside the range the fraction is dropped, so 2.7 gives 2 and -2.7 gives -2.
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

const char* numberFormatSpecialSample(int code)
{
    // Codes 14 and 15 have no entry because specialSampleText() answers them from the setup.
    switch (code) {
    case 1: return "Version x.xx";
    case 2: return "Serial number 25xxx";
    case 3: return "Logging status";
    case 4: return "CANDrv x.xx";
    case 5: return "Network 255.255.255.255";
    case 6: return "FRAM OK";
    case 7: return "Used: 0 Hrs";
    case 8: return "Reset Count: XXXXXX";
    case 9: return "Current File Name";
    case 10: return "fps:20";
    case 11: return "CPU:396 MHz, BUS:132 MHz";
    case 12: return "Boot version XX.xx";
    case 13: return "XXvXX";
    case 16: return "PCB SN: 12345";
    case 17: return "NET NO CLIENT";
    default: return "Bad label format";
    }
}

// The special code a letter after 'v' selects among the letters that only
// mean something there; 0 for any other letter.
uint8_t numberFormatSpecialLetter(char c)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes. The letters s, f, x and z are
    // absent here because parse() handles them in cases of their own.
    switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'a': return 10;
    case 'c': return 9;
    case 'd': return 4;
    case 'g': return 16;
    case 'l': return 3;
    case 'n': return 5;
    case 'p': return 11;
    case 'r': return 8;
    case 'u': return 7;
    case 'w': return 12;
    default: return 0;
    }
}

bool numberFormatEqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t n = 0; n < a.size(); ++n)
        if (std::tolower(static_cast<unsigned char>(a[n])) != std::tolower(static_cast<unsigned char>(b[n])))
            return false;
    return true;
}

// The result is a view into the caller's text and lives no longer than it. A text of blanks alone
// gives an empty view.
std::string_view numberFormatTrim(std::string_view text)
{
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// The character at `at` for a message: a whole UTF-8 sequence when one
// starts there, else the replacement character.
zarn::String numberFormatCharacterAt(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte's high bits give the sequence length: 0xC3 shifted right by 5 is 6, so two
    // bytes. A continuation byte gives 0. The caller must pass an offset inside the text, since
    // the byte there is read unchecked.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return zarn::String(u"\uFFFD");
    const zarn::String decoded = zarn::fromUtf8N(text.data() + at, length);
    return decoded.empty() ? zarn::String(u"\uFFFD") : decoded;
}

constexpr std::array<const char*, 12> numberFormatMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// The setup may be null; only special codes 14 and 15 consult it, and they give an empty text
// without it.
NumberFormat::NumberFormat(std::string_view text, const SetupModel* setup) : setup(setup)
{
    valid = parse(text);
}

void NumberFormat::reset()
{
    kind = Number;
    // The scale counts display steps per unit. It starts at one and parse() multiplies it for each
    // digit that makes the step finer or coarser.
    scale = 1.0;
    pointSeen = false;
    showPlus = false;
    padWidth = 0;
    fractionDigits = 0;
    fractionMultiplier = 1;
    optionalDigits = 0;
    integerPositions = 0;
    timeFlags = 0;
    special = 0;
    error.clear();
}

// Records the message and returns false, so parse() can return the call directly. Parsing stops at
// the first refused character and every accepted one is a single byte, so the byte offset plus one
// is also the character's column.
bool NumberFormat::fail(char kindOfError, std::string_view text, size_t column)
{
    const zarn::String character = numberFormatCharacterAt(text, column);
    zarn::String inner;
    switch (kindOfError) {
    case 'R':
        inner = zarn::translate(u"Rounding mode already specified before '%0'").arg(character).str();
        break;
    case 'F':
        inner = zarn::translate(u"'%0': floating point already specified earlier in the format text").arg(character).str();
        break;
    case 'S':
        inner = zarn::translate(u"'%0' may only be placed at the start of the format text").arg(character).str();
        break;
    default:
        inner = zarn::translate(u"Unexpected character '%0'").arg(character).str();
        break;
    }
    error = zarn::translate(u"Error at column %0: %1.").arg(static_cast<uint32_t>(column + 1)).arg(inner).str();
    valid = false;
    return false;
}

bool NumberFormat::parse(std::string_view text)
{
    reset();
    valid = true;

    const std::string_view trimmed = numberFormatTrim(text);
    // Both texts are compared whole before the loop, which would stop at the 'n' and take "vnc"
    // for "vn". Blanks around them are forgiven only here; the loop refuses a space.
    if (numberFormatEqualsNoCase(trimmed, "vn")) {
        special = 5;
        return true;
    }
    if (numberFormatEqualsNoCase(trimmed, "vnc")) {
        special = 17;
        return true;
    }

    // Once a 5 has set the rounding step, a further 0, 5 or fraction digit is refused.
    bool fiveSeen = false;
    bool vMode = false;
    for (size_t j = 0; j < text.size(); ++j) {
        const char c = text[j];
        switch (c) {
        case '#':
        case '9':
            if (pointSeen) {
                if (fiveSeen)
                    return fail('R', text, j);
                scale *= 10.0;
                ++fractionDigits;
            } else {
                ++integerPositions;
                if (c == '#') {
                    ++optionalDigits;
                    // A '#' widens the zero padding only when a padded position came before it. So
                    // "#99" pads to two digits and shows 7 as 07, while "9##" pads to three and
                    // shows 007.
                    if (padWidth > 0)
                        ++padWidth;
                } else {
                    ++padWidth;
                }
                // A place after a 5 makes the step ten times coarser, so "5#" rounds to fifties.
                if (fiveSeen)
                    scale *= 0.1;
            }
            break;
        case '0':
            if (fiveSeen)
                return fail('R', text, j);
            if (pointSeen)
                return fail('F', text, j);
            ++integerPositions;
            if (padWidth > 0)
                ++padWidth;
            // A 0 is a place always shown as zero, so the step grows tenfold. With "#0", 47 is 4.7
            // steps, rounds to 5 and shows as 50.
            scale *= 0.1;
            break;
        case '5':
            if (fiveSeen)
                return fail('R', text, j);
            fiveSeen = true;
            if (pointSeen) {
                scale *= 2.0;
                ++fractionDigits;
                // The remainder counts halves of the last place, and this factor turns it back
                // into a digit: one half-step becomes 5.
                fractionMultiplier *= 5;
            } else {
                ++integerPositions;
                if (padWidth > 0)
                    ++padWidth;
                scale *= 0.2;
            }
            break;
        case '.':
            if (pointSeen)
                return fail('F', text, j);
            // A step coarser than one, or a 5 already read, leaves no room for fraction digits.
            if (fiveSeen || scale < 1.0)
                return fail('R', text, j);
            pointSeen = true;
            break;
        case '-':
            if (j != 0)
                return fail('S', text, j);
            // A leading minus asks for a '+' on values that aren't negative; negative ones carry
            // '-' in either case.
            showPlus = true;
            break;
        case 'b':
        case 'B':
            if (j != 0)
                return fail('S', text, j);
            kind = Binary;
            // The kind is settled by the first letter, so the rest of the text is not examined.
            return true;
        case 'x':
        case 'X':
            // After a leading 'v' this letter picks a label instead, so that test must come before
            // the one on its position.
            if (vMode) {
                special = 14;
                return true;
            }
            if (j != 0)
                return fail('S', text, j);
            kind = Hexadecimal;
            return true;
        case 'v':
        case 'V':
            if (j == 0) {
                vMode = true;
            } else if (vMode) {
                // Case matters for the second letter alone: "vv" and "Vv" give code 1, "vV" and
                // "VV" give 13.
                special = c == 'v' ? 1 : 13;
                return true;
            }
            break;
        case 'H':
            // Hours bring the minutes with them, so "H" and "Hm" show the same.
            timeFlags |= Hours24 | Minutes;
            kind = Time;
            break;
        case 'h':
            timeFlags |= Hours12 | Minutes;
            kind = Time;
            break;
        case 'm':
        case 'M':
            kind = Time;
            // After an hour letter these are the minutes within the hour; without one they are the
            // total. One hour and two minutes show as 02 after the hours, but as 62 from "m"
            // alone.
            timeFlags |= (timeFlags & (Hours24 | Hours12)) ? Minutes : TotalMinutes;
            break;
        case 's':
        case 'S':
            if (vMode) {
                special = 2;
                return true;
            }
            kind = Time;
            // A lower-case 's' means seconds within the minute. An upper-case 'S' means the total
            // unless minutes within the hour were already asked for, so one minute and two seconds
            // show as 62 from "S".
            timeFlags |= (c == 's' || (timeFlags & Minutes)) ? Seconds : TotalSeconds;
            break;
        case 'f':
        case 'F':
            if (vMode) {
                special = 6;
                return true;
            }
            kind = Time;
            // Each further letter adds one decimal place, and any beyond the third change nothing.
            timeFlags |= !(timeFlags & Tenths) ? Tenths : !(timeFlags & Hundredths) ? Hundredths : Thousandths;
            break;
        case 'y':
        case 'Y':
            timeFlags |= DateNumbers;
            kind = Time;
            break;
        case 'z':
        case 'Z':
            if (vMode) {
                special = 15;
                return true;
            }
            timeFlags |= DateMonthName;
            kind = Time;
            break;
        default:
            // These letters select a label only after a leading 'v'; elsewhere they are refused
            // like any unknown character.
            if (const uint8_t code = numberFormatSpecialLetter(c); code != 0 && vMode) {
                special = code;
                return true;
            }
            return fail('U', text, j);
        }
    }
    return true;
}

void NumberFormat::formatNumber(std::string& out, double x, int width) const
{
    const double m = std::fabs(x);
    // A NaN has no step count (it counts 0 here); toNarrowText shows it as
    // an unparsed format would.
    const int32_t n = numberFormatSaturate(scale * m + 0.5);
    const char* sign = x < 0 ? "-" : showPlus ? "+" : "";
    // The whole part and the fraction both come from the rounded step count, so a carry reaches
    // both. With "#.##", 1.999 becomes step 200 and shows as 2.00, not as 1 with a fraction of
    // 100.
    const int32_t i = numberFormatSaturate(static_cast<double>(n) / scale);
    if (pointSeen) {
        const int32_t q = numberFormatSaturate(scale);
        // The zero test guards the remainder operation. The fraction is padded on the left to its
        // digit count, so 1.05 under "#.##" gives 5 here and prints as 05.
        const int64_t f = q != 0 ? int64_t{n % q} * fractionMultiplier : 0;
        out += zarn::printfToString("%s%0*d.%0*lld", sign, width, static_cast<int>(i), fractionDigits,
                           static_cast<long long>(f));
    } else {
        out += zarn::printfToString("%s%0*d", sign, width, static_cast<int>(i));
    }
}

void NumberFormat::formatByKind(std::string& out, double x) const
{
    switch (kind) {
    case Number:
        formatNumber(out, x, padWidth);
        break;
    case Hexadecimal:
        // The fraction is dropped and a negative value shows as its 32-bit two's complement: -1
        // gives 0xffffffff.
        out += zarn::printfToString("0x%x", static_cast<unsigned>(numberFormatSaturate(x)));
        break;
    case Binary:
        out += "BINARY";
        break;
    case Time:
        // The double is taken as a carrier of packed bytes, so plain seconds passed here would
        // show as nonsense.
        formatTime(out, packedtime::fromDouble(x));
        break;
    default:
        break;
    }
}

// The byte positions are those that packedtime::pack() writes, and the two must change together.
void NumberFormat::formatTime(std::string& out, uint64_t packed) const
{
    using packedtime::byteOf;
    const int minutes = byteOf(packed, 0);
    int hours = byteOf(packed, 1);
    const int hundredths = byteOf(packed, 2);
    const int seconds = byteOf(packed, 3);
    if (hours & packedtime::negativeBit) {
        out += '-';
        // The sign shares the hours byte and has to be removed before the hours are printed or
        // added into a total.
        hours &= ~packedtime::negativeBit;
    } else if (showPlus) {
        out += '+';
    }
    if (timeFlags & Hours24) {
        out += zarn::printfToString("%02d:", hours);
    } else if (timeFlags & Hours12) {
        // Midnight and noon both show as 12, and 13 shows as 1.
        const int twelve = hours > 12 ? hours - 12 : hours == 0 ? 12 : hours;
        out += zarn::printfToString("%2d:", twelve);
    }
    // Each separator depends on the part that follows it, so a format ending in minutes or seconds
    // leaves no trailing mark.
    const char* afterMinutes = (timeFlags & Seconds) ? ":" : "";
    const char* afterSeconds = (timeFlags & Tenths) ? "." : "";
    if (timeFlags & Minutes)
        out += zarn::printfToString("%02d%s", minutes, afterMinutes);
    if (timeFlags & TotalMinutes)
        out += zarn::printfToString("%d%s", hours * 60 + minutes, afterMinutes);
    if (timeFlags & Seconds)
        out += zarn::printfToString("%02d%s", seconds, afterSeconds);
    if (timeFlags & TotalSeconds)
        out += zarn::printfToString("%d%s", (hours * 60 + minutes) * 60 + seconds, afterSeconds);
    // The hundredths byte supplies two digits, 34 giving 3 and then 4; the thousandths digit has a
    // byte of its own.
    if (timeFlags & Tenths)
        out += zarn::printfToString("%d", hundredths / 10);
    if (timeFlags & Hundredths)
        out += zarn::printfToString("%d", hundredths % 10);
    if (timeFlags & Thousandths)
        out += zarn::printfToString("%d", byteOf(packed, 7));
    const char* lead = (timeFlags & (Hours24 | Hours12 | Minutes | Seconds | Tenths | Hundredths)) ? " " : "";
    const int day = byteOf(packed, 4);
    const int month = byteOf(packed, 5);
    const int year = byteOf(packed, 6);
    if (timeFlags & DateNumbers)
        out += zarn::printfToString("%s%02d-%02d-%02d", lead, day, month, year);
    if (timeFlags & DateMonthName) {
        // The month is checked before it indexes the table. A time from pack() has month 0 and
        // takes the question marks.
        const char* name = month >= 1 && month <= 12 ? numberFormatMonths[static_cast<size_t>(month - 1)] : "???";
        out += zarn::printfToString("%s%02d %s %02d", lead, day, name, year);
    }
}

void NumberFormat::toNarrowText(std::string& out, double x) const
{
    // Tested first because a refused parse can leave the kind and scale half set.
    if (!valid) {
        out += zarn::printfToString("%.7g", x);
        return;
    }
    // Labels ignore the value, so they are settled before it is looked at.
    if (special != 0) {
        out += specialSampleText();
        return;
    }
    // Step counts and hexadecimal have no form for a NaN: it shows as the
    // unparsed value does.
    if ((kind == Number || kind == Hexadecimal) && std::isnan(x)) {
        out += zarn::printfToString("%.7g", x);
        return;
    }
    formatByKind(out, x);
}

// The member buffer is reused between calls, so one object must not format on two threads at once.
zarn::String NumberFormat::toText(double x)
{
    buffer.clear();
    toNarrowText(buffer, x);
    return zarn::fromUtf8N(buffer.data(), buffer.size());
}

std::string NumberFormat::specialSampleText() const
{
    // Codes 14 and 15 read the setup and the rest take fixed samples, with a fallback label for
    // unknown codes.
    switch (special) {
    case 14:
        return setup ? setup->versionText() : std::string();
    case 15:
        return setup ? setup->setupName() : std::string();
    default:
        return numberFormatSpecialSample(special);
    }
}

// Follows the order and separators of formatTime(), and a change to one belongs in the other. The
// text "msff" gives mm:ss.ff here.
std::string NumberFormat::timeTemplate() const
{
    std::string out;
    if (showPlus)
        out += '+';
    if (timeFlags & Hours24)
        out += "24:";
    else if (timeFlags & Hours12)
        out += "12:";
    const char* afterMinutes = (timeFlags & Seconds) ? ":" : "";
    const char* afterSeconds = (timeFlags & Tenths) ? "." : "";
    if (timeFlags & Minutes)
        out.append("mm").append(afterMinutes);
    if (timeFlags & TotalMinutes)
        out.append("mm").append(afterMinutes);
    if (timeFlags & Seconds)
        out.append("ss").append(afterSeconds);
    if (timeFlags & TotalSeconds)
        out.append("SS").append(afterSeconds);
    for (const int flag : {Tenths, Hundredths, Thousandths})
        if (timeFlags & flag)
            out += 'f';
    if (timeFlags & DateNumbers)
        out += " 01-01-09";
    if (timeFlags & DateMonthName)
        out += " 01 Jan 09";
    return out;
}

std::string NumberFormat::sampleText() const
{
    try {
        if (special != 0)
            return specialSampleText();
        std::string out;
        switch (kind) {
        case Number:
            // Every integer position is padded here, optional ones included, so "###" samples as
            // 000 although toText() shows zero as 0.
            formatNumber(out, 0.0, integerPositions);
            break;
        case Hexadecimal:
        case Binary:
            formatByKind(out, 0.0);
            break;
        case Time:
            out = timeTemplate();
            break;
        default:
            break;
        }
        return out;
    } catch (const std::exception&) {
        return "CHECK FORMAT";
    }
}
