/*
 * Converts between raw bytes and Base64 text. Both directions rest on one alphabet: encoding
 * indexes it directly, decoding uses a reverse table derived from it at compile time. The encode
 * and decode overloads for strings and vectors size their buffers and then call the raw-pointer
 * versions, and the stream version feeds those same routines chunk by chunk. Malformed text ends
 * in an exception, never in a partial return value.
 */
#include "zarn/io/Base64.h"

#include <array>

#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

namespace zarn {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kBad = 0xFF;

constexpr std::array<uint8_t, 256> makeDecodeTable()
{
    std::array<uint8_t, 256> table{};
    // Every entry starts as invalid, so characters outside the alphabet, including '=' and the
    // zero byte, are rejected on lookup.
    for (auto& v : table)
        v = kBad;
    for (uint8_t i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<uint8_t, 256> kDecode = makeDecodeTable();

[[noreturn]] void badSequence() { throw Exception(String(u"bad Base64 sequence")); }

inline uint8_t value(char c)
{
    // The cast keeps a negative char from indexing before the table.
    const uint8_t v = kDecode[static_cast<uint8_t>(c)];
    if (v == kBad)
        badSequence();
    return v;
}

// Decodes one group of four characters; returns the number of bytes (1 to 3).
inline size_t decodeGroup(const char* in, uint8_t* out)
{
    const uint32_t a = value(in[0]);
    const uint32_t b = value(in[1]);
    // Padding is accepted only at the end of a group: "=" in the third place without one in the
    // fourth falls through to value(), which throws. For "TQ==", a is 19 and b is 16, giving (19
    // << 2) | (16 >> 4) = 77, the letter 'M'.
    if (in[3] == '=') {
        if (in[2] == '=') {
            out[0] = static_cast<uint8_t>((a << 2) | (b >> 4));
            return 1;
        }
        const uint32_t c = value(in[2]);
        out[0] = static_cast<uint8_t>((a << 2) | (b >> 4));
        out[1] = static_cast<uint8_t>((b << 4) | (c >> 2));
        return 2;
    }
    const uint32_t c = value(in[2]);
    const uint32_t d = value(in[3]);
    const uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
    out[0] = static_cast<uint8_t>(v >> 16);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v);
    return 3;
}

} // namespace

void base64Encode(const char* data, size_t n, char* out)
{
    const auto* in = reinterpret_cast<const uint8_t*>(data);
    size_t i = 0;
    // Three bytes make 24 bits, cut into four 6-bit indexes. "Man" is 0x4D616E, which splits into
    // 19, 22, 5 and 46 and yields "TWFu".
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    // One leftover byte fills two characters and two leftover bytes fill three; '=' completes the
    // group. Empty input writes nothing.
    if (n - i == 1) {
        const uint32_t v = uint32_t(in[i]) << 16;
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = '=';
        *out++ = '=';
    } else if (n - i == 2) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8);
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = '=';
    }
}

std::string base64Encode(const void* data, size_t n)
{
    std::string out(base64EncodedLength(n), '\0');
    base64Encode(static_cast<const char*>(data), n, out.data());
    return out;
}

void base64Encode(const void* data, size_t n, String& out)
{
    const std::string narrow = base64Encode(data, n);
    out.assign(narrow.begin(), narrow.end());
}

size_t base64Decode(const char* text, size_t n, uint8_t* out)
{
    if (n % 4 != 0)
        badSequence();
    size_t length = 0;
    for (size_t i = 0; i < n; i += 4)
        length += decodeGroup(text + i, out + length);
    return length;
}

void base64Decode(const char* text, size_t n, std::vector<uint8_t>& out)
{
    // Four characters give at most three bytes, so n elements are more than enough; the second
    // resize trims to the decoded length.
    out.resize(n);
    out.resize(base64Decode(text, n, out.data()));
}

std::vector<uint8_t> base64Decode(std::string_view text)
{
    std::vector<uint8_t> out;
    base64Decode(text.data(), text.size(), out);
    return out;
}

std::vector<uint8_t> base64Decode(const String& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text) {
        // Anything beyond ASCII is outside the alphabet.
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '\x80');
    }
    return base64Decode(std::string_view(narrow));
}

void base64Decode(TStream& source, TStream& target)
{
    // Because full chunks hold whole groups, only the last chunk can end inside one. Chunks are
    // written as they are decoded, so an error in a later chunk leaves the earlier output in the
    // target.
    constexpr size_t kChunk = 16384; // a multiple of four
    char in[kChunk];
    uint8_t out[kChunk];
    int64_t left = source.size() - source.position();
    while (left > 0) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(left, kChunk));
        source.read(in, n);
        left -= static_cast<int64_t>(n);
        size_t whole = n / 4 * 4;
        size_t length = base64Decode(in, whole, out);
        if (whole < n) {
            // A short final group is padded with zero bytes, which no group accepts.
            char group[4] = {0, 0, 0, 0};
            for (size_t i = whole; i < n; ++i)
                group[i - whole] = in[i];
            length += decodeGroup(group, out + length);
        }
        if (length > 0)
            target.write(out, length);
    }
}

} // namespace zarn
