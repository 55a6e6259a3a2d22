/*
 * Turns encoded bytes into UTF-8 and reads single code points out of UTF-16 and UTF-32 buffers.
 * readTextAsUtf8 collects a stream in memory under a byte limit and passes it to textToUtf8, which
 * copies raw bytes, widens single-byte text, or picks a read function and loops over it. The read
 * functions share one contract: they advance the caller's position, return false only at the end
 * of the buffer, and give U+FFFD for a unit that is cut short.
 */
#include "zarn/io/TextReaders.h"

#include <istream>
#include <string>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"

namespace zarn {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kBlock = 4096;

char32_t unit32(const unsigned char* b, bool bigEndian) noexcept
{
    return bigEndian ? (char32_t(b[0]) << 24) | (char32_t(b[1]) << 16) | (char32_t(b[2]) << 8) | b[3]
                     : (char32_t(b[3]) << 24) | (char32_t(b[2]) << 16) | (char32_t(b[1]) << 8) | b[0];
}

char32_t unit16(const unsigned char* b, bool bigEndian) noexcept
{
    return bigEndian ? (char32_t(b[0]) << 8) | b[1] : (char32_t(b[1]) << 8) | b[0];
}

// The value is passed on without a range check; textToUtf8 leaves it to utf8::appendCodePoint to
// refuse what is no character.
bool read32(const unsigned char*& pos, const unsigned char* end, char32_t& out, bool bigEndian) noexcept
{
    const size_t left = size_t(end - pos);
    if (left == 0)
        return false;
    // A tail of one to three bytes becomes one U+FFFD and uses up the buffer: six bytes give one
    // value, one replacement, then false.
    if (left < 4) {
        pos = end;
        out = kReplacement;
        return true;
    }
    out = unit32(pos, bigEndian);
    pos += 4;
    return true;
}

bool read16(const unsigned char*& pos, const unsigned char* end, char32_t& out, bool bigEndian) noexcept
{
    const size_t left = size_t(end - pos);
    if (left == 0)
        return false;
    if (left < 2) {
        pos = end;
        out = kReplacement;
        return true;
    }
    const char32_t high = unit16(pos, bigEndian);
    pos += 2;
    out = high;
    if (!utf16::isHighSurrogate(high))
        return true;
    // Only the high half is consumed so far. If no low half follows, the position stays on the
    // next unit, so the next call reads that unit for itself.
    if (size_t(end - pos) >= 2) {
        const char32_t low = unit16(pos, bigEndian);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            pos += 2;
            // D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
            out = 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00);
            return true;
        }
    }
    out = kReplacement;
    return true;
}

using Reader = bool (*)(const unsigned char*&, const unsigned char*, char32_t&) noexcept;

Reader readerFor(TextEncoding encoding) noexcept
{
    switch (encoding) {
    case TextEncoding::Utf32Be: return &readUtf32Be;
    case TextEncoding::Utf32Le: return &readUtf32Le;
    case TextEncoding::Utf16Be: return &readUtf16Be;
    case TextEncoding::Utf16Le: return &readUtf16Le;
    // textToUtf8 calls the result directly, so a new encoding needs a case above or an early
    // branch there.
    default: return nullptr;
    }
}

void latin1ToUtf8(std::string_view bytes, std::vector<char>& out)
{
    out.reserve(out.size() + bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            out.push_back(ch);
        } else {
            // Two bytes reach every value up to 0xFF: 0xE9 becomes 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
}

} // namespace

bool readUtf32Be(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept
{
    return read32(pos, end, out, true);
}

bool readUtf32Le(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept
{
    return read32(pos, end, out, false);
}

bool readUtf16Be(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept
{
    return read16(pos, end, out, true);
}

bool readUtf16Le(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept
{
    return read16(pos, end, out, false);
}

bool readSingleByte(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept
{
    if (pos == end)
        return false;
    out = *pos++;
    return true;
}

void textToUtf8(std::string_view bytes, TextEncoding encoding, std::vector<char>& out)
{
    if (encoding == TextEncoding::Raw) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return;
    }
    if (encoding == TextEncoding::SingleByte) {
        latin1ToUtf8(bytes, out);
        return;
    }
    const Reader read = readerFor(encoding);
    const auto* pos = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = pos + bytes.size();
    // Converting into a local string leaves out unchanged if appendCodePoint throws halfway.
    std::string utf8;
    utf8.reserve(bytes.size());
    char32_t c = 0;
    // A NUL ends UTF-16 and UTF-32 text, whereas the two branches above carry NUL bytes through.
    while (read(pos, end, c) && c != 0)
        utf8::appendCodePoint(c, utf8); // throws for surrogates and values above U+10FFFF
    out.insert(out.end(), utf8.begin(), utf8.end());
}

void readTextAsUtf8(std::istream& in, TextEncoding encoding, std::vector<char>& out, size_t maxBytes)
{
    out.clear();
    const std::istream::pos_type start = in.tellg();
    size_t expected = 0;
    // A position of -1 means the stream cannot seek; the length then stays unknown and only the
    // loop below enforces the limit.
    if (start != std::istream::pos_type(-1)) {
        in.seekg(0, std::ios::end);
        const std::istream::pos_type stop = in.tellg();
        in.seekg(start);
        if (stop != std::istream::pos_type(-1) && stop > start)
            expected = size_t(stop - start);
        if (expected > maxBytes)
            throw Exception(translate(u"The text is too large to read (%0 bytes).").arg(int64_t(expected)));
    }
    if (expected == 0 && start != std::istream::pos_type(-1))
        return;
    // Read in blocks whatever the length said: a stream that cannot tell its
    // length is read to its end, within the same bound.
    std::string raw;
    raw.reserve(expected);
    char block[kBlock];
    // The last, partly filled block puts the stream in a failed state, so gcount decides whether
    // there are still bytes to take.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        raw.append(block, size_t(in.gcount()));
        if (raw.size() > maxBytes)
            throw Exception(translate(u"The text is too large to read (%0 bytes).").arg(int64_t(raw.size())));
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error from a normal
    // finish.
    if (in.bad())
        throw Exception(translate(u"The text could not be read."));
    textToUtf8(raw, encoding, out);
}

} // namespace zarn
