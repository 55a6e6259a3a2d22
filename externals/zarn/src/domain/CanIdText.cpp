/*
 * Converts CAN identifiers between a 32-bit word, whose kCanIdExtended bit marks the extended
 * form, and text. One pair of routes writes and reads plain numbers steered by CanIdFlags; there
 * the caller picks standard or extended when reading. The other uses "#" texts, where the digit
 * count alone makes that choice.
 */
#include "zarn/domain/CanIdText.h"

#include <algorithm>
#include <cctype>

#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"

namespace zarn {

namespace {

bool isBinaryDigit(char16_t c) { return c == u'0' || c == u'1'; }

// The base prefixes of the library's number texts; 0 when the text has none.
int prefixBase(const String& text, String& digits)
{
    // The digit after "b" decides: "b1" is binary 1, but "b2" has no prefix and can still be read
    // as hexadecimal B2.
    const size_t n = text.size();
    if (n >= 2 && (text[0] == u'b' || text[0] == u'B') && isBinaryDigit(text[1])) {
        digits = text.substr(1);
        return 2;
    }
    if (n >= 3 && text[0] == u'0' && (text[1] == u'b' || text[1] == u'B') && isBinaryDigit(text[2])) {
        digits = text.substr(2);
        return 2;
    }
    if (n >= 1 && text[0] == u'$') {
        digits = text.substr(1);
        return 16;
    }
    if (n >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        digits = text.substr(2);
        return 16;
    }
    return 0;
}

// Upper-case hexadecimal, zero-filled to at least width digits (never cut).
String hexDigits(uint32_t value, size_t width)
{
    String digits = intToString(value, 16);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), u'0');
    return digits;
}

} // namespace

String formatCanId(uint32_t id, CanIdFlags flags)
{
    const uint32_t value = id & kCanIdMask;
    if (flags.decimal())
        return String::number(value);
    // Register form puts the identifier in the upper bits of the register: extended 0x1FFFFFFF
    // becomes 0xFFFFFFF8, and standard 0x7FF becomes 0xFFE0.
    if (id & kCanIdExtended)
        return format(u"0x%1").arg(hexDigits(flags.registerForm() ? value << 3 : value, 8));
    if (flags.registerForm())
        return format(u"0x%1").arg(hexDigits(value << 5, 4));
    return format(u"0x%1").arg(hexDigits(value, 3));
}

String formatCanId(uint32_t id, uint8_t flagsByte) { return formatCanId(id, CanIdFlags(flagsByte)); }

uint32_t parseCanIdText(const String& text, CanIdFlags flags, bool& ok)
{
    ok = false;
    String digits;
    int base = prefixBase(text, digits);
    if (base == 0) {
        digits = text;
        base = flags.decimal() ? 10 : 16;
    }
    // A bare "$" or "0x" gets here with a base but no digits, and fails with ok still false.
    if (digits.empty())
        return 0;
    return digits.toUInt(&ok, base);
}

uint32_t toExtendedCanId(CanIdFlags flags, uint32_t value)
{
    // The shifted value needs no mask, since 32 bits less 3 leave 29. The flag is set even after a
    // failed parse, so callers must look at ok, not at the result.
    return (flags.registerForm() ? value >> 3 : value & kCanIdMask) | kCanIdExtended;
}

uint32_t toStandardCanId(CanIdFlags flags, uint32_t value)
{
    // Surplus bits are dropped without an error: 0x800 in plain form gives 0.
    return (flags.registerForm() ? value >> 5 : value) & kCanIdStandardMask;
}

uint32_t parseExtendedCanId(const String& text, CanIdFlags flags, bool& ok)
{
    return toExtendedCanId(flags, parseCanIdText(text, flags, ok));
}

uint32_t parseStandardCanId(const String& text, CanIdFlags flags, bool& ok)
{
    return toStandardCanId(flags, parseCanIdText(text, flags, ok));
}

String canIdToHashText(uint32_t id)
{
    // The width carries the kind: extended 0x12 becomes "#00000012" and standard 0x12 "#012", so
    // parseHashCanIdText can tell them apart.
    const size_t width = (id & kCanIdExtended) ? 8 : 3;
    return format(u"#%0").arg(hexDigits(id & kCanIdMask, width));
}

bool parseHashCanIdText(std::string_view text, uint32_t& id)
{
    // Trim: cut at a NUL, then white space at both ends.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // The cast matters because std::isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty() || text.front() != '#')
        return false;

    // Only hexadecimal digits may follow, and the value must fit the form the
    // digit count selects: "#800" is no standard identifier, not 0.
    const std::string_view rest = text.substr(1);
    if (rest.empty() || rest.size() > 63)
        return false;
    uint64_t value = 0;
    for (const char c : rest) {
        if (!isHexDigit(static_cast<unsigned char>(c)))
            return false;
        value = (value << 4) | static_cast<uint64_t>(hexDigitValue(static_cast<unsigned char>(c)));
        // Checking after each digit keeps value within 29 bits, so the next shift by 4 can't
        // overflow, however many leading zeros come first.
        if (value > kCanIdMask)
            return false;
    }
    const bool extended = rest.size() > 3;
    if (!extended && value > kCanIdStandardMask)
        return false;
    // id is written only here, so a refused text leaves the caller's value alone.
    id = extended ? (static_cast<uint32_t>(value) | kCanIdExtended) : static_cast<uint32_t>(value);
    return true;
}

bool parseCanIdText(const String& text, uint32_t& id)
{
    return parseHashCanIdText(toUtf8(text), id);
}

} // namespace zarn
