// Code-page conversions. UTF-8, UTF-16LE, Latin-1, Windows-1252 and the OEM
// code page 437 are converted here directly (they are on every hot path of the
// stored formats); any other code page goes through iconv.

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "zarn/base/EncodeString.h"
#include "zarn/base/Exception.h"
#include "zarn/base/String.h"
#include "zarn/base/Unicode.h"

namespace zarn {
namespace {

// UTF-8 goes through the library's one decoder: every maximal invalid
// subpart becomes U+FFFD.
void utf8ToUtf16(const unsigned char* s, size_t n, std::u16string& out)
{
    out.clear();
    utf8::appendUtf16(out, std::string_view(reinterpret_cast<const char*>(s), n));
}

// A lone surrogate becomes U+FFFD.
void utf16ToUtf8(const char16_t* s, size_t n, std::string& out)
{
    out.clear();
    utf8::appendUtf8(out, std::u16string_view(s, n));
}

// Upper halves (0x80..0xFF) of the single-byte tables. Undefined 1252 bytes
// map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 128> kCp1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// The index is the byte minus 0x80. Decoding indexes the table and encoding searches it for the
// position, so the order of the entries fixes both directions.
constexpr std::array<char16_t, 128> kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Null means that no table exists here, and the callers then go on to iconv. The two single-byte
// converters read a null table differently, as Latin-1, so this result must be checked before it
// is passed to them.
const std::array<char16_t, 128>* singleByteTable(unsigned cp)
{
    switch (cp) {
    case kCodePageWindows1252: return &kCp1252;
    case kCodePageOem: return &kCp437;
    default: return nullptr;
    }
}

void singleByteToUtf16(const std::array<char16_t, 128>* table, const unsigned char* s, size_t n, std::u16string& out)
{
    out.resize(n);
    // Bytes below 0x80 map to themselves under both kinds of table. Byte 0xE9 becomes U+00E9
    // without a table; with one it takes entry 0xE9 - 0x80 = 105.
    for (size_t i = 0; i < n; ++i)
        out[i] = s[i] < 0x80 ? s[i] : (table ? (*table)[s[i] - 0x80] : char16_t(s[i]));
}

// Characters the code page lacks become "?", as the platform converter writes
// them. Returns how many characters do not read back as themselves: those
// replaced, and for Latin-1 the C1 controls, whose bytes the readers of
// ISO-8859-1 text take as Windows-1252 characters.
size_t utf16ToSingleByte(const std::array<char16_t, 128>* table, const char16_t* s, size_t n, std::string& out)
{
    out.clear();
    out.reserve(n);
    size_t lost = 0;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = s[i];
        char b = '?';
        bool exact = false;
        if (c < 0x80) {
            b = static_cast<char>(c);
            exact = true;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Skipping the second half makes the pair give one "?" and one loss: "a", a pair and
            // "b" come out as "a?b" with a count of 1. A surrogate standing alone falls through to
            // the branches below and also ends as one "?".
            ++i;  // a surrogate pair is one character the code page cannot hold
        } else if (!table) {
            if (c <= 0xFF) {
                b = static_cast<char>(c);
                // Being written and being exact are separate here: U+00E9 becomes byte 0xE9 and is
                // exact, U+0085 becomes byte 0x85 but still counts as lost, and U+20AC stays "?"
                // and counts as lost.
                exact = c >= 0xA0;
            }
        } else {
            for (size_t k = 0; k < 128; ++k)
                if ((*table)[k] == c) {
                    b = static_cast<char>(0x80 + k);
                    exact = true;
                    break;
                }
        }
        if (!exact)
            ++lost;
        out.push_back(b);
    }
    return lost;
}

std::string iconvName(unsigned cp)
{
    return "CP" + std::to_string(cp);
}

// Converts a whole buffer through iconv. False means either that the pair of encodings could not
// be opened, with out untouched, or that an unexpected error stopped the loop, with out holding
// what was converted so far. Callers must therefore not use out after false.
bool iconvConvert(const char* to, const char* from, const char* in, size_t inBytes, std::string& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // The generous first size makes regrowing rare: 10 input bytes get 56 output bytes. What is
    // not used is cut off at the end.
    out.assign(inBytes * 4 + 16, '\0');
    char* src = const_cast<char*>(in);
    size_t srcLeft = inBytes;
    char* dst = out.data();
    size_t dstLeft = out.size();
    bool ok = true;
    while (srcLeft > 0) {
        // iconv moves src and dst forward and lowers both counts itself, even when it reports an
        // error, so each further turn resumes where the last one stopped.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                // The used length is taken before the resize, because growing may move the buffer
                // and leave dst dangling. With 56 bytes of which 50 are used, the buffer grows to
                // 112, dst points at offset 50 and 62 bytes are left.
                const size_t used = out.size() - dstLeft;
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = out.size() - used;
                continue;
            }
            // Skip what cannot be converted, as the platform converter would.
            if (errno == EILSEQ || errno == EINVAL) {
                ++src;
                --srcLeft;
                continue;
            }
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return ok;
}

// Common decoder behind the public functions: direct conversions first, then the tables, then
// iconv. The length is counted, so zero characters inside the input are converted like others.
// Null or empty input gives an empty result.
void toUtf16(unsigned cp, const char* bytes, size_t n, std::u16string& out)
{
    out.clear();
    if (!bytes || n == 0)
        return;
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    switch (cp) {
    case kCodePageUtf8:
        utf8ToUtf16(u, n, out);
        return;
    case kCodePageLatin1:
        singleByteToUtf16(nullptr, u, n, out);
        return;
    case kCodePageUtf16Le:
        // Halving the count drops an odd last byte: 5 bytes give 2 units. The low byte comes
        // first, so bytes AC 20 make 0x20AC whatever the byte order of the machine.
        out.assign(n / 2, u'\0');
        for (size_t i = 0; i < n / 2; ++i)
            out[i] = static_cast<char16_t>(u[2 * i] | (u[2 * i + 1] << 8));
        return;
    default:
        break;
    }
    if (const auto* table = singleByteTable(cp)) {
        singleByteToUtf16(table, u, n, out);
        return;
    }
    std::string raw;
    // The byte order is named in the encoding so that iconv writes no byte order mark and the
    // pairs can be joined low byte first below. On failure out is still empty from the clear at
    // the top.
    if (!iconvConvert("UTF-16LE", iconvName(cp).c_str(), bytes, n, raw))
        return;
    out.resize(raw.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                       (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
}

// Counterpart of toUtf16. The count returned comes from the single-byte conversions alone; the
// other branches return 0 without counting, so 0 from them does not prove that nothing was
// replaced.
size_t fromUtf16(unsigned cp, const char16_t* text, size_t n, std::string& out)
{
    out.clear();
    if (!text || n == 0)
        return 0;
    switch (cp) {
    case kCodePageUtf8:
        utf16ToUtf8(text, n, out);
        return 0;
    case kCodePageLatin1:
        return utf16ToSingleByte(nullptr, text, n, out);
    case kCodePageUtf16Le:
        out.resize(2 * n);
        for (size_t i = 0; i < n; ++i) {
            out[2 * i] = static_cast<char>(text[i] & 0xFF);
            out[2 * i + 1] = static_cast<char>(text[i] >> 8);
        }
        return 0;
    default:
        break;
    }
    if (const auto* table = singleByteTable(cp)) {
        return utf16ToSingleByte(table, text, n, out);
    }
    // The units are laid out low byte first by hand, so that the bytes match the "UTF-16LE" named
    // to iconv on a machine of either byte order.
    std::string le(2 * n, '\0');
    for (size_t i = 0; i < n; ++i) {
        le[2 * i] = static_cast<char>(text[i] & 0xFF);
        le[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    // A failed conversion may have left partial output, which is dropped so that callers see
    // either the whole result or nothing.
    if (!iconvConvert(iconvName(cp).c_str(), "UTF-16LE", le.data(), le.size(), out))
        out.clear();
    return 0;
}

// Counts UTF-16 units, not characters, and needs a terminating zero unit. The callers here check
// for null first.
size_t length16(const char16_t* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

} // namespace

// The input ends at its first zero byte. UTF-16LE text holds such bytes inside ordinary characters
// and needs one of the counted forms instead.
std::u16string multiByteToWide(unsigned codePage, const char* bytes)
{
    std::u16string out;
    if (bytes)
        toUtf16(codePage, bytes, std::strlen(bytes), out);
    return out;
}

std::u16string multiByteToWideN(unsigned codePage, const char* bytes, size_t count)
{
    std::u16string out;
    toUtf16(codePage, bytes, count, out);
    // Lets callers include the terminator in count: the three bytes "ab\0" give two units. Only
    // one trailing zero is removed, so a second one would stay.
    if (!out.empty() && out.back() == u'\0')
        out.pop_back();
    return out;
}

// Unlike multiByteToWideN, this keeps a trailing zero, so the result covers exactly the bytes that
// were counted.
std::u16string multiByteToWideResize(unsigned codePage, const char* bytes, size_t count)
{
    std::u16string out;
    toUtf16(codePage, bytes, count, out);
    return out;
}

std::string wideToMultiByte(unsigned codePage, const char16_t* text)
{
    std::string out;
    if (text)
        fromUtf16(codePage, text, length16(text), out);
    return out;
}

std::string wideToMultiByte(unsigned codePage, const char16_t* text, size_t count)
{
    std::string out;
    fromUtf16(codePage, text, count, out);
    if (!out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

std::u16string ansiToWide(const char* text) { return multiByteToWide(kAnsiCodePage, text); }
std::u16string ansiToWideN(const char* text, size_t count) { return multiByteToWideN(kAnsiCodePage, text, count); }
std::string wideToAnsi(const char16_t* text, size_t count) { return wideToMultiByte(kAnsiCodePage, text, count); }

// Goes to fromUtf16 directly, so a zero character at the end of the string is kept, whereas
// wideToAnsi would remove it.
std::string toAnsi(const String& s)
{
    std::string out;
    fromUtf16(kAnsiCodePage, s.data(), s.size(), out);
    return out;
}

std::string toUtf8(const String& s)
{
    std::string out;
    utf16ToUtf8(s.data(), s.size(), out);
    return out;
}

std::string toUtf8(std::u16string_view s)
{
    std::string out;
    utf16ToUtf8(s.data(), s.size(), out);
    return out;
}

void toUtf8Buffer(const char16_t* text, std::vector<char>& buffer)
{
    std::string bytes;
    if (text)
        utf16ToUtf8(text, length16(text), bytes);
    const size_t need = bytes.size() + 1;
    // Growing to at least twice the old capacity keeps repeated use of one buffer cheap: with
    // capacity 16 and a need of 20 it reserves 32. A null text still yields a buffer with just the
    // terminator.
    if (buffer.capacity() < need)
        buffer.reserve(std::max(need, 2 * buffer.capacity()));
    buffer.assign(bytes.begin(), bytes.end());
    buffer.push_back('\0');
}

String fromUtf8(const char* text)
{
    String out;
    if (text)
        utf8ToUtf16(reinterpret_cast<const unsigned char*>(text), std::strlen(text), out);
    return out;
}

String fromUtf8N(const char* text, size_t count)
{
    String out;
    if (text)
        utf8ToUtf16(reinterpret_cast<const unsigned char*>(text), count, out);
    return out;
}

String fromUtf8(std::string_view text) { return fromUtf8N(text.data(), text.size()); }

String fromUtf8Std(const char* begin, const char* end)
{
    // The order is tested before the subtraction, because a negative distance cast to size_t would
    // become a huge length.
    if (!begin || !end || end <= begin)
        return {};
    return fromUtf8N(begin, static_cast<size_t>(end - begin));
}

// Takes the string's full length, zero bytes included; the overload for a plain pointer stops at
// the first zero byte.
String fromCodePage(const std::string& bytes, unsigned codePage)
{
    String out;
    toUtf16(codePage, bytes.data(), bytes.size(), out);
    return out;
}

String fromCodePage(const char* text, unsigned codePage)
{
    return String(multiByteToWide(codePage, text));
}

String fromWide(const char16_t* text) { return text ? String(text) : String(); }
String fromWide(const char16_t* text, size_t count) { return text ? String(text, count) : String(); }

std::wstring toStdWString(const String& s)
{
    std::wstring out;
    out.reserve(s.size());
    const char16_t* p = s.data();
    const char16_t* const end = p + s.size();
    // decode moves p past what it read, which is what ends the loop. A surrogate pair becomes a
    // single wchar_t, so the reserved size is an upper bound.
    while (p < end)
        out.push_back(static_cast<wchar_t>(utf16::decode(p, end)));
    return out;
}

String fromStdWString(const std::wstring& s)
{
    String out;
    out.reserve(s.size());
    // Here the reserved size is only a first guess, since a code point above U+FFFF adds two units
    // to the result.
    for (wchar_t wc : s)
        utf16::appendCodePoint(out, static_cast<char32_t>(wc));
    return out;
}

// The output ends with a terminator of the encoding's unit size, except that empty text gives no
// bytes at all and returns before the code page is looked at. Callers must not count on a
// terminator being there.
void EncodeString(const String& text, std::vector<uint8_t>& out, unsigned codePage, size_t& unencodable)
{
    out.clear();
    unencodable = 0;
    if (text.empty())
        return;
    switch (codePage) {
    case kCodePageUtf16Le:
        // The vector was just cleared, so resize fills it with zeros and the last two bytes serve
        // as the terminator without being written: "Hi" takes 6 bytes.
        out.resize(2 * text.size() + 2);
        for (size_t i = 0; i < text.size(); ++i) {
            out[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
            out[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
        }
        return;
    case kCodePageLatin1:
    case kCodePageUtf8: {
        std::string bytes;
        unencodable = fromUtf16(codePage, text.data(), text.size(), bytes);
        out.assign(bytes.begin(), bytes.end());
        out.push_back(0);
        return;
    }
    default:
        break;
    }
    throw Exception(String(u"Unsupported character encoding in 'EncodeString' function"));
}

void EncodeString(const String& text, std::vector<uint8_t>& out, unsigned codePage)
{
    size_t unencodable = 0;
    EncodeString(text, out, codePage, unencodable);
}

// Converts exactly count bytes and strips no terminator. Passing the full output of EncodeString
// brings its terminator back as a character: the 6 bytes of "Hi" in UTF-16LE give 3 units. A
// caller who wants the bare text leaves the terminator out of count.
void DecodeString(const uint8_t* bytes, size_t count, unsigned codePage, String& out)
{
    switch (codePage) {
    case kCodePageUtf16Le:
        out.assign(count / 2, u'\0');
        for (size_t i = 0; i < count / 2; ++i)
            out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return;
    case kCodePageLatin1:
    case kCodePageUtf8: {
        std::u16string text;
        toUtf16(codePage, reinterpret_cast<const char*>(bytes), count, text);
        out = std::move(text);
        return;
    }
    default:
        break;
    }
    throw Exception(String(u"Unsupported character encoding in 'DecodeString' function"));
}

} // namespace zarn
