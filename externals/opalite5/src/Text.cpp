/*
 * Converts texts between the stored 8-bit form, UTF-8 and UTF-16. parseStored finds the text and
 * its encoding, and forEachCodePoint then feeds its code points to the length counters and the
 * writers alike, so a length and the matching write agree. Caller texts go the other way through
 * storedFromUtf8, with UTF-16 turned into UTF-8 first. The writers take no buffer size and add no
 * NUL: the caller must make room with the matching length function beforehand.
 */
#include "Text.h"

#include <cstring>

namespace op5::text {

namespace {

// Windows-1252 0x80 to 0x9F; the five unassigned bytes map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacement = 0xFFFD;

char32_t cp1252ToUnicode(uint8_t byte) noexcept
{
    // Outside this range a Windows-1252 byte equals its code point: 0xE9 is U+00E9, while 0x80
    // goes through the table to U+20AC.
    if (byte >= 0x80 && byte <= 0x9F)
        return kCp1252High[byte - 0x80];
    return byte;
}

// One code point from UTF-8; invalid or truncated sequences give U+FFFD and
// consume one byte.
char32_t decodeUtf8(const uint8_t*& p, const uint8_t* end) noexcept
{
    // Read without a test, so p must be below end on entry.
    const uint8_t lead = *p;
    if (lead < 0x80) {
        ++p;
        return lead;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    // The lead byte sets how many bytes follow and the smallest code point that needs that length.
    // E2 82 AC takes the next branch: cp starts at 0x02, becomes 0x82, then 0x20AC, which is above
    // the minimum 0x800.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from 0xF8 up.
        ++p;
        return kReplacement;
    }
    // The sequence needs extra + 1 bytes. E2 82 at the end has 2 left with extra 2, so it is cut
    // short.
    if (end - p <= extra) {
        ++p;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const uint8_t next = p[i];
        if ((next & 0xC0) != 0x80) {
            // Skips the lead alone, so the byte that broke the sequence is decoded afresh: E2 41
            // gives U+FFFD, then A.
            ++p;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum 0x80, and is refused as overlong; ED A0 80 gives the
    // surrogate 0xD800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++p;
        return kReplacement;
    }
    p += extra + 1;
    return cp;
}

size_t utf8Units(char32_t cp) noexcept
{
    // The limits must match the branches of encodeUtf8, or utf8Length would size buffers wrongly.
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

char* encodeUtf8(char32_t cp, char* out) noexcept
{
    // Writes one to four bytes and returns the position after the last one, which lets callers
    // chain calls.
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

template <class Visit>
void forEachCodePoint(const StoredText& text, Visit&& visit) noexcept
{
    const uint8_t* p = text.bytes;
    const uint8_t* end = text.bytes + text.length;
    if (text.utf8) {
        // decodeUtf8 moves p by at least one byte, even on bad input, so the loop ends.
        while (p < end)
            visit(decodeUtf8(p, end));
    } else {
        for (; p < end; ++p)
            visit(cp1252ToUnicode(*p));
    }
}

} // namespace

bool isValidUtf8(const uint8_t* bytes, size_t length) noexcept
{
    const uint8_t* p = bytes;
    const uint8_t* end = bytes + length;
    while (p < end) {
        const uint8_t* before = p;
        if (decodeUtf8(p, end) == kReplacement) {
            // A literal U+FFFD is three bytes; a failed decode moves by one.
            if (p - before == 1)
                return false;
        }
    }
    return true;
}

StoredText parseStored(const uint8_t* data, size_t size) noexcept
{
    StoredText text;
    text.bytes = data;
    // Leaves an empty text and keeps memchr away from data, which may be null here.
    if (size == 0)
        return text;
    const void* nul = std::memchr(data, 0, size);
    text.length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    // The bound is checked before the byte after the NUL is read. C3 A9 00 03 has its NUL at 2, so
    // data[3] is the marker and the text is UTF-8 of length 2; without a NUL all bytes count as
    // Windows-1252.
    text.utf8 = nul && text.length + 1 < size && data[text.length + 1] == kUtf8Marker;
    return text;
}

bool isAscii(const uint8_t* bytes, size_t length) noexcept
{
    // Eight bytes at a time: names and keys are read many times over.
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        // memcpy allows any alignment, and the mask tests the top bit of all eight bytes whatever
        // the byte order.
        std::memcpy(&word, bytes + i, sizeof word);
        if (word & 0x8080808080808080u)
            return false;
    }
    for (; i < length; ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

std::string storedFromUtf8(std::string_view utf8)
{
    // The text ends at its first NUL, as every reader cuts it there.
    const size_t nul = utf8.find('\0');
    if (nul != std::string_view::npos)
        utf8 = utf8.substr(0, nul);
    std::string stored;
    const bool ascii = isAscii(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
    stored.reserve(utf8.size() + 2);
    stored.append(utf8);
    stored.push_back('\0');
    // A two-byte text C3 A9 is stored as C3 A9 00 03, while "abc" gets only its NUL.
    if (!ascii)
        stored.push_back(static_cast<char>(kUtf8Marker));
    return stored;
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    char buffer[4];
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and the
            // second unit is skipped.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form.
            cp = kReplacement;
        }
        out.append(buffer, encodeUtf8(cp, buffer));
    }
    return out;
}

std::string storedFromUtf16(std::u16string_view utf16)
{
    const size_t nul = utf16.find(u'\0');
    if (nul != std::u16string_view::npos)
        utf16 = utf16.substr(0, nul);
    return storedFromUtf8(utf16ToUtf8(utf16));
}

size_t utf8Length(const StoredText& text) noexcept
{
    // ASCII bytes are the same in both encodings, so the utf8 flag need not be looked at.
    if (isAscii(text.bytes, text.length))
        return text.length;
    size_t length = 0;
    forEachCodePoint(text, [&](char32_t cp) { length += utf8Units(cp); });
    return length;
}

void writeUtf8(const StoredText& text, char* out) noexcept
{
    if (isAscii(text.bytes, text.length)) {
        if (text.length)
            std::memcpy(out, text.bytes, text.length);
        return;
    }
    forEachCodePoint(text, [&](char32_t cp) { out = encodeUtf8(cp, out); });
}

std::string toUtf8(const StoredText& text)
{
    if (isAscii(text.bytes, text.length))
        return std::string(reinterpret_cast<const char*>(text.bytes), text.length);
    // writeUtf8 fills exactly the bytes counted here.
    std::string out(utf8Length(text), '\0');
    writeUtf8(text, out.data());
    return out;
}

size_t utf16Length(const StoredText& text) noexcept
{
    size_t length = 0;
    forEachCodePoint(text, [&](char32_t cp) { length += cp >= 0x10000 ? 2 : 1; });
    return length;
}

void writeUtf16(const StoredText& text, char16_t* out) noexcept
{
    forEachCodePoint(text, [&](char32_t cp) {
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the top ten bits 0x3D give D83D, the low ten 0x200 give DE00.
            cp -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
    });
}

std::string keyToUtf8(const uint8_t* bytes, size_t length)
{
    StoredText text;
    text.bytes = bytes;
    text.length = length;
    // The byte E9 alone is not valid UTF-8, so it is read as Windows-1252 and comes out as C3 A9.
    // For ASCII the flag stays false without a validity pass, as toUtf8 copies such bytes anyway.
    text.utf8 = !isAscii(bytes, length) && isValidUtf8(bytes, length);
    return toUtf8(text);
}

} // namespace op5::text
