#pragma once
// Character classes and references of the XML reader and writer of
// XmlNodeTable; private to src/markup.

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn::xmlchars {

// Blank, tab, line feed, carriage return: one test of a bit mask.
inline bool isXmlSpace(char c) noexcept
{
    const auto u = static_cast<uint8_t>(c);
    return u <= ' ' && ((0x100002600ull >> u) & 1) != 0;
}

// Character classes for names: 1 may start a name, 2 may only continue one.
struct NameTable {
    uint8_t cls[256];
    constexpr NameTable() : cls{}
    {
        for (int c = 'A'; c <= 'Z'; ++c)
            cls[c] = 1;
        for (int c = 'a'; c <= 'z'; ++c)
            cls[c] = 1;
        cls[int('_')] = 1;
        cls[int(':')] = 1;
        for (int c = '0'; c <= '9'; ++c)
            cls[c] = 2;
        cls[int('-')] = 2;
        cls[int('.')] = 2;
        for (int c = 0x80; c < 0x100; ++c)
            cls[c] = 1;
    }
};
inline constexpr NameTable kNames;

// The same classes for ASCII, with 4 for every byte past it, so that a name
// of ASCII is scanned with one look-up a byte.
struct AsciiNameTable {
    uint8_t cls[256];
    constexpr AsciiNameTable() : cls{}
    {
        for (int c = 0; c < 0x80; ++c)
            cls[c] = kNames.cls[c];
        for (int c = 0x80; c < 0x100; ++c)
            cls[c] = 4;
    }
};
inline constexpr AsciiNameTable kAsciiNames;

inline bool isNameChar(char c) noexcept { return kNames.cls[static_cast<uint8_t>(c)] != 0; }

// The name classes of XML 1.0 beyond ASCII.
constexpr bool isNameStartCodePoint(uint32_t c) noexcept
{
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}
constexpr bool isNameCodePoint(uint32_t c) noexcept
{
    return isNameStartCodePoint(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The end of the name that starts at p (p itself when none does): ASCII by
// the table, other characters by the XML classes. Bytes that do not decode
// end the name.
const char* scanXmlName(const char* p, const char* end) noexcept;

// The same, with names of ASCII alone (nearly all of them) read inline.
inline const char* scanXmlNameInline(const char* p, const char* end) noexcept
{
    const char* q = p;
    if (q < end && kAsciiNames.cls[static_cast<uint8_t>(*q)] == 1) {
        ++q;
        while (q < end && (kAsciiNames.cls[static_cast<uint8_t>(*q)] & 3) != 0)
            ++q;
        if (q == end || kAsciiNames.cls[static_cast<uint8_t>(*q)] != 4)
            return q;
    }
    return scanXmlName(p, end);
}

// Whether the n bytes at a and b are the same; names are short, and a call
// to memcmp costs more than comparing them here.
template <typename Word>
[[gnu::always_inline]] inline bool sameWord(const char* a, const char* b) noexcept
{
    Word u, v;
    std::memcpy(&u, a, sizeof u);
    std::memcpy(&v, b, sizeof v);
    return u == v;
}
[[gnu::always_inline]] inline bool sameBytes(const char* a, const char* b, size_t n) noexcept
{
    // Words that overlap where n is no multiple of their size.
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (!sameWord<uint64_t>(a + i, b + i))
                return false;
        return sameWord<uint64_t>(a + n - 8, b + n - 8);
    }
    if (n >= 4)
        return sameWord<uint32_t>(a, b) && sameWord<uint32_t>(a + n - 4, b + n - 4);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
inline bool sameBytes(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

// The first byte of [p, end) that is one of the given ones, or end: eight
// bytes at a time, as the runs between markup are mostly short.
namespace bytescan {
inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kHighs = 0x8080808080808080ull;
// The high bit of each byte of w that equals the byte of pattern; the
// lowest one set is exact (higher ones may be borrows).
inline uint64_t matches(uint64_t w, uint64_t pattern) noexcept
{
    const uint64_t x = w ^ pattern;
    return (x - kOnes) & ~x & kHighs;
}
} // namespace bytescan

template <char... Cs>
inline const char* findFirstOf(const char* p, const char* end) noexcept
{
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        const uint64_t hit = (bytescan::matches(w, bytescan::kOnes * static_cast<uint8_t>(Cs)) | ...);
        if (hit != 0)
            return p + (std::countr_zero(hit) >> 3);
        p += 8;
    }
    while (p < end && ((*p != Cs) && ...))
        ++p;
    return p;
}

// A character XML can carry: what a character reference may name.
constexpr bool isXmlCharCodePoint(uint32_t c) noexcept
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Turns one reference back into its character. Named references are the XML
// five plus those that older files hold: nbsp (a space), cr, lf and tab, in
// any case; numeric ones must name a character XML can carry.
class XmlEntityDecoder {
public:
    // Reads the reference starting at p (on '&'); on success sets cp and
    // returns the position after ';', else nullptr.
    static const char* decode(const char* p, const char* end, uint32_t& cp) noexcept;
};

// The one decoder of stored bytes: references are decoded unless raw; unless
// whitespace is kept, whitespace as written is dropped at both ends and an
// inner run of it becomes one space. zarn::Exception "Failed to unescape
// token" for a bad reference.
void unescapeRun(const char* p, size_t n, bool raw, bool keepWs, std::string& out);
// The same into out, which has room for n bytes, and returns the end of what
// it wrote: never more than it read, so out may be p itself.
char* unescapeInto(const char* p, size_t n, bool raw, bool keepWs, char* out);

// Where the Archive dialect places a fault at `at` in the document that
// starts at begin: lines from 1, columns in bytes from 0; a carriage return
// takes no column.
inline void archiveFaultPlace(const char* begin, const char* at, int32_t& line, int32_t& column) noexcept
{
    line = 1;
    column = 0;
    for (const char* q = begin; q < at; ++q) {
        if (*q == '\n') {
            ++line;
            column = 0;
        } else if (*q != '\r') {
            ++column;
        }
    }
}

// Checks that bytes are UTF-8 holding only characters XML can carry.
// Returns the offset of the first fault, or n.
size_t findInvalidXmlChar(const char* data, size_t n) noexcept;

// XmlNodeTable::documentCodePage in the same pass as findInvalidXmlChar:
// xmlCharsOnly tells whether the bytes were found to be UTF-8 holding only
// characters XML can carry, so that the reader need not look again.
unsigned detectDocumentCodePage(std::string_view bytes, bool& xmlCharsOnly) noexcept;

} // namespace zarn::xmlchars
