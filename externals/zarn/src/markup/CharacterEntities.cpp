/*
 * Converts text to and from markup with character references. One sorted table of names serves
 * both directions: unescapeEntities searches it by name through namedEntity, while escapeEntities
 * looks names up by character through the reverse index that namedIndex builds. Characters without
 * a name are written as hexadecimal references, and on the way back referenceNumber accepts
 * hexadecimal and decimal ones. Both conversions return the text as it came when there is nothing
 * to replace, and references that are not recognised stay in the text unchanged.
 */
#include "zarn/markup/CharacterEntities.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace zarn {

namespace {

// The code is a single UTF-16 unit, so a character above U+FFFF cannot have a name here and is
// written as a number.
struct Entity {
    std::string_view name;
    char16_t code;
};

// Sorted by name (byte order) for the lookup by name.
constexpr Entity kEntities[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391}, {"Aring", 0xC5},
    {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392}, {"Ccedil", 0xC7}, {"Chi", 0x3A7}, {"Dagger", 0x2021},
    {"Delta", 0x394}, {"ETH", 0xD0}, {"Eacute", 0xC9}, {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Epsilon", 0x395},
    {"Eta", 0x397}, {"Euml", 0xCB}, {"Gamma", 0x393}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Igrave", 0xCC},
    {"Iota", 0x399}, {"Iuml", 0xCF}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Ntilde", 0xD1},
    {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2}, {"Omega", 0x3A9},
    {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6}, {"Phi", 0x3A6}, {"Pi", 0x3A0},
    {"Prime", 0x2033}, {"Psi", 0x3A8}, {"Rho", 0x3A1}, {"Scaron", 0x160}, {"Sigma", 0x3A3}, {"THORN", 0xDE},
    {"Tau", 0x3A4}, {"Theta", 0x398}, {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", 0x3A5},
    {"Uuml", 0xDC}, {"Xi", 0x39E}, {"Yacute", 0xDD}, {"Yuml", 0x178}, {"Zeta", 0x396}, {"aacute", 0xE1},
    {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", 0x2135},
    {"alpha", 0x3B1}, {"amp", 0x26}, {"and", 0x2227}, {"ang", 0x2220}, {"apos", 0x27}, {"aring", 0xE5},
    {"asymp", 0x2248}, {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E}, {"beta", 0x3B2}, {"brvbar", 0xA6},
    {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0xE7}, {"cedil", 0xB8}, {"cent", 0xA2}, {"chi", 0x3C7},
    {"circ", 0x2C6}, {"clubs", 0x2663}, {"cong", 0x2245}, {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A},
    {"curren", 0xA4}, {"dArr", 0x21D3}, {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0xB0}, {"delta", 0x3B4},
    {"diams", 0x2666}, {"divide", 0xF7}, {"dollar", 0x24}, {"eacute", 0xE9}, {"ecirc", 0xEA},
    {"egrave", 0xE8}, {"empty", 0x2205}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x3B5},
    {"equiv", 0x2261}, {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC}, {"exist", 0x2203},
    {"fnof", 0x192}, {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE},
    {"frasl", 0x2044}, {"gamma", 0x3B3}, {"ge", 0x2265}, {"gt", 0x3E}, {"hArr", 0x21D4}, {"harr", 0x2194},
    {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED}, {"icirc", 0xEE}, {"iexcl", 0xA1},
    {"igrave", 0xEC}, {"image", 0x2111}, {"infin", 0x221E}, {"int", 0x222B}, {"iota", 0x3B9},
    {"iquest", 0xBF}, {"isin", 0x2208}, {"iuml", 0xEF}, {"kappa", 0x3BA}, {"lArr", 0x21D0}, {"lambda", 0x3BB},
    {"lang", 0x2329}, {"laquo", 0xAB}, {"larr", 0x2190}, {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264},
    {"lfloor", 0x230A}, {"lowast", 0x2217}, {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039},
    {"lsquo", 0x2018}, {"lt", 0x3C}, {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5}, {"middot", 0xB7},
    {"minus", 0x2212}, {"mu", 0x3BC}, {"nabla", 0x2207}, {"nbsp", 0x20}, {"ndash", 0x2013}, {"ne", 0x2260},
    {"ni", 0x220B}, {"not", 0xAC}, {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0xF1}, {"nu", 0x3BD},
    {"oacute", 0xF3}, {"ocirc", 0xF4}, {"oelig", 0x153}, {"ograve", 0xF2}, {"oline", 0x203E},
    {"omega", 0x3C9}, {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228}, {"ordf", 0xAA}, {"ordm", 0xBA},
    {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297}, {"ouml", 0xF6}, {"para", 0xB6}, {"part", 0x2202},
    {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x3C6}, {"pi", 0x3C0}, {"piv", 0x3D6}, {"plusmn", 0xB1},
    {"pound", 0xA3}, {"prime", 0x2032}, {"prod", 0x220F}, {"prop", 0x221D}, {"psi", 0x3C8}, {"quot", 0x22},
    {"rArr", 0x21D2}, {"radic", 0x221A}, {"rang", 0x232A}, {"raquo", 0xBB}, {"rarr", 0x2192},
    {"rceil", 0x2309}, {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B}, {"rho", 0x3C1},
    {"rlm", 0x200F}, {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x161},
    {"sdot", 0x22C5}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3}, {"sigmaf", 0x3C2}, {"sim", 0x223C},
    {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211}, {"sup", 0x2283}, {"sup1", 0xB9},
    {"sup2", 0xB2}, {"sup3", 0xB3}, {"supe", 0x2287}, {"szlig", 0xDF}, {"tau", 0x3C4}, {"there4", 0x2234},
    {"theta", 0x3B8}, {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC},
    {"times", 0xD7}, {"trade", 0x2122}, {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB},
    {"ugrave", 0xF9}, {"uml", 0xA8}, {"upsih", 0x3D2}, {"upsilon", 0x3C5}, {"uuml", 0xFC}, {"weierp", 0x2118},
    {"xi", 0x3BE}, {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zeta", 0x3B6}, {"zwj", 0x200D},
    {"zwnj", 0x200C},
};
// This guards the count only, not the order. A new entry must also keep the byte order, have a
// name of at most 8 characters, or unescapeEntities will not look it up, and a code no higher than
// kHighestNamed, because namedIndex writes to its table without a bounds check.
static_assert(std::size(kEntities) == 254);

// Characters up to U+2666 (the highest named one) to their table index + 1.
constexpr char16_t kHighestNamed = 0x2666;

// Built once, on first use, and shared from then on. Positions are stored plus one so that 0 can
// mean "no name": AElig, the first entry, is stored as 1 at index 0xC6.
const std::array<uint16_t, kHighestNamed + 1>& namedIndex()
{
    static const auto index = [] {
        std::array<uint16_t, kHighestNamed + 1> table{};
        for (size_t i = 0; i < std::size(kEntities); ++i)
            table[kEntities[i].code] = static_cast<uint16_t>(i + 1);
        return table;
    }();
    return index;
}

// True for the five markup characters, for control characters other than tab, line feed and
// carriage return, and for everything above 127. The result is therefore ASCII, apart from
// characters the caller asks to keep.
bool mustEscape(char16_t c) noexcept
{
    switch (c) {
    case u'"': case u'&': case u'\'': case u'<': case u'>':
        return true;
    case u'\t': case u'\n': case u'\r':
        return false;
    default:
        return c < 32 || c > 127;
    }
}

// The list ends at its first zero, so a NUL character can never be kept; a null list keeps
// nothing.
bool kept(char16_t c, const char16_t* keep) noexcept
{
    if (keep == nullptr)
        return false;
    for (; *keep != 0; ++keep)
        if (*keep == c)
            return true;
    return false;
}

bool isHigh(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

void appendHexReference(std::u16string& out, uint32_t value)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // Eight hexadecimal digits hold any 32-bit value, so the array cannot overflow.
    char16_t digits[8];
    int n = 0;
    // Digits come out lowest first and are written back in reverse: 0xA0 is stored as 0, A and
    // appended as "&#xA0;". Testing at the end of the loop gives the value 0 its one digit.
    do {
        digits[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    out += u"&#x";
    while (n > 0)
        out += digits[--n];
    out += u';';
}

// The number of a numeric reference body ("x41" or "65"), if it is a
// character that text can hold: up to U+10FFFF, not NUL. Surrogate halves
// pass, so that the two references older files wrote for one character
// still make their pair.
std::optional<uint32_t> referenceNumber(std::u16string_view body) noexcept
{
    // Only a lowercase x selects base 16. With an uppercase X the body is read as decimal and
    // fails at that letter.
    unsigned base = 10;
    if (!body.empty() && body.front() == u'x') {
        base = 16;
        body.remove_prefix(1);
    }
    // The limit applies to the digits after the x and counts leading zeros, so "x00000041" passes
    // and "x000000041" does not.
    if (body.empty() || body.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (const char16_t c : body) {
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit; // 8 hex digits fit; 8 decimal ones too
    }
    if (value == 0 || value > 0x10FFFF)
        return std::nullopt;
    return value;
}

} // namespace

// Finds the first name not less than the one asked for and then tests for equality, since the
// search also stops at a neighbour. Case matters: "Dagger" gives U+2021 and "dagger" U+2020.
std::optional<char16_t> namedEntity(std::string_view name) noexcept
{
    const auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                                     [](const Entity& e, std::string_view n) { return e.name < n; });
    if (it == std::end(kEntities) || it->name != name)
        return std::nullopt;
    return it->code;
}

// Characters that need no change are copied in runs; runStart marks the first one not yet written.
// A character in keep is left alone even if it is a markup character such as & or <.
String escapeEntities(const String& text, const char16_t* keep)
{
    const std::u16string& in = text;
    std::u16string out;
    out.reserve(in.size());
    const auto& index = namedIndex();
    size_t runStart = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        if (kept(c, keep) || !mustEscape(c))
            continue;
        out.append(in, runStart, i - runStart);
        if (isHigh(c) && i + 1 < in.size() && isLow(in[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as one reference,
            // "&#x1F600;".
            appendHexReference(out, 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            // Steps over the low half, which would otherwise be met again as an unpaired one.
            ++i;
        } else if (isHigh(c) || isLow(c)) {
            // Half a pair is no character, so U+FFFD is written in its place and the original unit
            // is lost.
            appendHexReference(out, 0xFFFD);
        } else if (c <= kHighestNamed && index[c] != 0) {
            // The range test before this must come first: the index ends at kHighestNamed. U+00E9
            // becomes "&eacute;", while U+0416 has no entry and becomes "&#x416;".
            const std::string_view name = kEntities[index[c] - 1].name;
            out += u'&';
            out.append(name.begin(), name.end());
            out += u';';
        } else {
            appendHexReference(out, c);
        }
        runStart = i + 1;
    }
    // Every replacement sets runStart to at least 1, so 0 means that nothing was escaped.
    if (runStart == 0)
        return text;
    out.append(in, runStart, std::u16string::npos);
    return String(std::move(out));
}

// Works in a single pass and does not scan its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<".
String unescapeEntities(const String& text)
{
    const std::u16string& in = text;
    size_t amp = in.find(u'&');
    if (amp == std::u16string::npos)
        return text;
    std::u16string out;
    out.reserve(in.size());
    size_t pos = 0;
    while (amp != std::u16string::npos) {
        out.append(in, pos, amp - pos);
        const size_t semi = in.find(u';', amp + 1);
        // Without a further semicolon no reference can be complete, so the rest is left for the
        // copy after the loop, starting at this ampersand.
        if (semi == std::u16string::npos) {
            pos = amp;
            break;
        }
        // The text between ampersand and semicolon, both excluded; for "&#x41;" it is "#x41".
        const std::u16string_view body(in.data() + amp + 1, semi - amp - 1);
        bool replaced = false;
        if (!body.empty() && body.front() == u'#') {
            if (const auto value = referenceNumber(body.substr(1))) {
                if (*value > 0xFFFF) {
                    // Splits the value into a surrogate pair: 0x1F600 leaves 0xF600, whose upper
                    // bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
                    out += static_cast<char16_t>(0xD800 + ((*value - 0x10000) >> 10));
                    out += static_cast<char16_t>(0xDC00 + ((*value - 0x10000) & 0x3FF));
                } else {
                    out += static_cast<char16_t>(*value);
                }
                replaced = true;
            }
        } else if (body.size() <= 8 && std::all_of(body.begin(), body.end(), [](char16_t c) { return c < 128; })) {
            // Narrowing to char loses nothing because the body was just found to be ASCII. The
            // length test spares longer stretches of text the lookup; the longest name,
            // "thetasym", has 8 letters.
            const std::string name(body.begin(), body.end());
            if (const auto code = namedEntity(name)) {
                out += *code;
                replaced = true;
            }
        }
        // Unknown names and rejected numbers are copied with their ampersand and semicolon, so
        // "&foo;" and "&#0;" come through as they were.
        if (!replaced)
            out.append(in, amp, semi + 1 - amp);
        pos = semi + 1;
        amp = in.find(u'&', pos);
    }
    if (pos < in.size())
        out.append(in, pos, std::u16string::npos);
    return String(std::move(out));
}

} // namespace zarn
