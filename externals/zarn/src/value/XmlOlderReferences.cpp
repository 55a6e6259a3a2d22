// Older archive files wrote characters beyond ASCII as the HTML 4 entity
// names (and those beyond the BMP as two references, one per surrogate half).
// XML readers take neither; they become the one numeric reference they mean.

#include "zarn/value/XmlOlderReferences.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace zarn {

namespace {

// Rewrites a text in one pass from left to right, replacing named references found in a table and
// surrogate halves with single hexadecimal references and copying the rest unchanged. The scan
// stops at '<' and '&' only: skipVerbatim carries it over regions where an ampersand is plain
// content, numericReference reads the numbers and findNamed looks up the names. Output is built
// lazily, so a text that needs no replacement costs no copy and leaves the caller's string as it
// was. From the first replacement on, everything between two replacements is copied over in one
// piece.
struct NamedCharacter {
    std::string_view name;
    uint32_t code;
};

// Sorted by name (byte order). The XML names and "nbsp" are left to the
// parser, which reads them itself ("nbsp" stands for a space there).
constexpr NamedCharacter kNamed[] = {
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
    {"alpha", 0x3B1}, {"and", 0x2227}, {"ang", 0x2220}, {"aring", 0xE5}, {"asymp", 0x2248}, {"atilde", 0xE3},
    {"auml", 0xE4}, {"bdquo", 0x201E}, {"beta", 0x3B2}, {"brvbar", 0xA6}, {"bull", 0x2022}, {"cap", 0x2229},
    {"ccedil", 0xE7}, {"cedil", 0xB8}, {"cent", 0xA2}, {"chi", 0x3C7}, {"circ", 0x2C6}, {"clubs", 0x2663},
    {"cong", 0x2245}, {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0xA4}, {"dArr", 0x21D3},
    {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0xB0}, {"delta", 0x3B4}, {"diams", 0x2666},
    {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8}, {"empty", 0x2205},
    {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x3B5}, {"equiv", 0x2261}, {"eta", 0x3B7}, {"eth", 0xF0},
    {"euml", 0xEB}, {"euro", 0x20AC}, {"exist", 0x2203}, {"fnof", 0x192}, {"forall", 0x2200},
    {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE}, {"frasl", 0x2044}, {"gamma", 0x3B3}, {"ge", 0x2265},
    {"hArr", 0x21D4}, {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED},
    {"icirc", 0xEE}, {"iexcl", 0xA1}, {"igrave", 0xEC}, {"image", 0x2111}, {"infin", 0x221E}, {"int", 0x222B},
    {"iota", 0x3B9}, {"iquest", 0xBF}, {"isin", 0x2208}, {"iuml", 0xEF}, {"kappa", 0x3BA}, {"lArr", 0x21D0},
    {"lambda", 0x3BB}, {"lang", 0x2329}, {"laquo", 0xAB}, {"larr", 0x2190}, {"lceil", 0x2308},
    {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A}, {"lowast", 0x2217}, {"loz", 0x25CA},
    {"lrm", 0x200E}, {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"macr", 0xAF}, {"mdash", 0x2014},
    {"micro", 0xB5}, {"middot", 0xB7}, {"minus", 0x2212}, {"mu", 0x3BC}, {"nabla", 0x2207}, {"ndash", 0x2013},
    {"ne", 0x2260}, {"ni", 0x220B}, {"not", 0xAC}, {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0xF1},
    {"nu", 0x3BD}, {"oacute", 0xF3}, {"ocirc", 0xF4}, {"oelig", 0x153}, {"ograve", 0xF2}, {"oline", 0x203E},
    {"omega", 0x3C9}, {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228}, {"ordf", 0xAA}, {"ordm", 0xBA},
    {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297}, {"ouml", 0xF6}, {"para", 0xB6}, {"part", 0x2202},
    {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x3C6}, {"pi", 0x3C0}, {"piv", 0x3D6}, {"plusmn", 0xB1},
    {"pound", 0xA3}, {"prime", 0x2032}, {"prod", 0x220F}, {"prop", 0x221D}, {"psi", 0x3C8}, {"rArr", 0x21D2},
    {"radic", 0x221A}, {"rang", 0x232A}, {"raquo", 0xBB}, {"rarr", 0x2192}, {"rceil", 0x2309},
    {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B}, {"rho", 0x3C1}, {"rlm", 0x200F},
    {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x161}, {"sdot", 0x22C5},
    {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3}, {"sigmaf", 0x3C2}, {"sim", 0x223C}, {"spades", 0x2660},
    {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211}, {"sup", 0x2283}, {"sup1", 0xB9}, {"sup2", 0xB2},
    {"sup3", 0xB3}, {"supe", 0x2287}, {"szlig", 0xDF}, {"tau", 0x3C4}, {"there4", 0x2234}, {"theta", 0x3B8},
    {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7},
    {"trade", 0x2122}, {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB},
    {"ugrave", 0xF9}, {"uml", 0xA8}, {"upsih", 0x3D2}, {"upsilon", 0x3C5}, {"uuml", 0xFC}, {"weierp", 0x2118},
    {"xi", 0x3BE}, {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zeta", 0x3B6}, {"zwj", 0x200D},
    {"zwnj", 0x200C},
};

// A binary search, so an entry added out of byte order can make itself or others unfindable. Upper
// case sorts before lower case there, and a prefix before the longer name: "Zeta" before "aacute",
// "sup" before "sup1". The match is case sensitive, as "Dagger" and "dagger" are different
// characters.
const NamedCharacter* findNamed(std::string_view name) noexcept
{
    const auto it = std::lower_bound(std::begin(kNamed), std::end(kNamed), name,
                                     [](const NamedCharacter& e, std::string_view n) { return e.name < n; });
    // lower_bound gives the first entry not less than the name, which may be another name or the
    // end, so both are checked.
    return it != std::end(kNamed) && it->name == name ? it : nullptr;
}

// Reads "&#...;" at p: the number and the position after ';', or null.
const char* numericReference(const char* p, const char* end, uint32_t& code) noexcept
{
    // Four characters are the shortest complete reference, "&#1;", and they make the read of p[2]
    // below stay inside the text.
    if (end - p < 4 || p[0] != '&' || p[1] != '#')
        return nullptr;
    const char* q = p + 2;
    const bool hex = *q == 'x' || *q == 'X';
    if (hex)
        ++q;
    uint32_t value = 0;
    int digits = 0;
    for (; q < end && *q != ';'; ++q, ++digits) {
        uint32_t d;
        if (*q >= '0' && *q <= '9')
            d = uint32_t(*q - '0');
        else if (hex && *q >= 'a' && *q <= 'f')
            d = uint32_t(*q - 'a' + 10);
        else if (hex && *q >= 'A' && *q <= 'F')
            d = uint32_t(*q - 'A' + 10);
        else
            return nullptr;
        // Bounded before it can overflow.
        if (value > 0x10FFFF)
            return nullptr;
        // The check above lets in at most 0x10FFFF, so the result is at most 0x10FFFFF and fits 32
        // bits. For "&#xE9;" the value goes 0, 14, 233.
        value = value * (hex ? 16 : 10) + d;
    }
    // Refuses a reference cut off by the end of the text, and one without digits such as "&#x;".
    // code is written only on success.
    if (q == end || digits == 0)
        return nullptr;
    code = value;
    return q + 1;
}

// Where the markup region starting at p ends (after its closing text), or
// null when p starts no region whose content must be left alone.
const char* skipVerbatim(const char* p, const char* end) noexcept
{
    static constexpr struct {
        std::string_view open, close;
    } kRegions[] = {{"<![CDATA[", "]]>"}, {"<!--", "-->"}, {"<?", "?>"}};
    const std::string_view rest(p, size_t(end - p));
    for (const auto& region : kRegions) {
        if (!rest.starts_with(region.open))
            continue;
        // The search begins behind the opening mark, so the dashes of "<!-->" do not count as the
        // closing ones too.
        const size_t close = rest.find(region.close, region.open.size());
        // An unclosed region runs to the end of the text, and nothing after its opening is
        // rewritten.
        return close == std::string_view::npos ? end : p + close + region.close.size();
    }
    return nullptr;
}

} // namespace

// Returns whether anything was replaced; out holds the result only then and is untouched
// otherwise. text must not view the contents of out, which are cleared at the first replacement
// while text is still being read.
bool rewriteOlderReferences(std::string_view text, std::string& out)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* copied = begin; // text before this is in out already
    bool changed = false;
    // Puts the reference for code in place of [from, to). Calls must come in text order without
    // overlap, because the unchanged stretch before each one is taken from copied up to from.
    auto replace = [&](const char* from, const char* to, uint32_t code) {
        if (!changed) {
            out.clear();
            // A first estimate only, as a replacement can be longer than its source: "&pi;" has 4
            // characters, "&#x3C0;" has 7.
            out.reserve(text.size());
            changed = true;
        }
        out.append(copied, size_t(from - copied));
        // The largest code passed is 0x10FFFF, from the last surrogate pair; "&#x10FFFF;" takes 10
        // characters and the terminator.
        char ref[16];
        const int n = std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(code));
        out.append(ref, size_t(n));
        copied = to;
    };
    const char* p = begin;
    while (p < end) {
        const char c = *p;
        if (c == '<') {
            const char* after = skipVerbatim(p, end);
            // An ordinary tag is not skipped: only its '<' is stepped over, so references in
            // attribute values are rewritten as well.
            p = after != nullptr ? after : p + 1;
            continue;
        }
        if (c != '&') {
            ++p;
            continue;
        }
        uint32_t code = 0;
        if (const char* after = numericReference(p, end, code)) {
            if (code >= 0xD800 && code <= 0xDBFF) {
                uint32_t low = 0;
                const char* next = numericReference(after, end, low);
                if (next != nullptr && low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries ten bits. For "&#55357;&#56832;" the halves are 0xD83D and
                    // 0xDE00: 0x10000 + (0x3D << 10) + 0x200 gives 0x1F600.
                    replace(p, next, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                    p = next;
                    continue;
                }
            }
            // A half standing alone was no character when it was written.
            if (code >= 0xD800 && code <= 0xDFFF)
                replace(p, after, 0xFFFD);
            // Other numeric references stay as written. After a lone high half the scan resumes at
            // the following reference, which may itself begin a valid pair.
            p = after;
            continue;
        }
        // Named: at most 8 characters up to ';'.
        const char* q = p + 1;
        // The limit keeps a stray ampersand from scanning far ahead, and still leaves room for the
        // longest table name, "thetasym".
        while (q < end && q - p <= 9 && *q != ';' && *q != '&' && *q != '<')
            ++q;
        if (q < end && *q == ';') {
            if (const NamedCharacter* named = findNamed(std::string_view(p + 1, size_t(q - p - 1)))) {
                replace(p, q + 1, named->code);
                p = q + 1;
                continue;
            }
        }
        // Only the ampersand is passed, so in "&foo&eacute;" the second reference is still found.
        // "&amp;eacute;" stays as it is, since "amp" is not in the table and no ampersand follows
        // it.
        ++p;
    }
    // The stretch after the last replacement has not been copied yet.
    if (changed)
        out.append(copied, size_t(end - copied));
    return changed;
}

} // namespace zarn
