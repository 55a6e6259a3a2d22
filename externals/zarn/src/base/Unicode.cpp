#include "zarn/base/Unicode.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarn::parsers {

EncodingException::EncodingException(const std::string& cause)
    : Exception(fromUtf8("EncodingError: " + cause)), cause_(cause)
{
}

} // namespace zarn::parsers

namespace zarn::utf8 {

void throwUnencodable(char32_t cp)
{
    if (cp >= 0xD800 && cp <= 0xDFFF)
        throw parsers::EncodingException("Can't UTF8 encode a UTF16 surrogate character");
    throw parsers::EncodingException("Can't UTF8 encode codepoints larger than 0x10FFFF");
}

namespace {

constexpr uint64_t kHighBits8 = 0x8080808080808080ull;
constexpr uint64_t kNonAscii16 = 0xFF80FF80FF80FF80ull;

// Output goes through a small stack buffer and is appended in pieces: sizing
// the string for the worst case first would cost a fill of three times the
// text for UTF-8.
template <typename Unit, size_t N>
struct Chunk {
    Unit data[N];
    size_t used = 0;
    std::basic_string<Unit>& out;

    explicit Chunk(std::basic_string<Unit>& target) : out(target) {}
    // Room for at least `need` more units.
    Unit* room(size_t need)
    {
        if (N - used < need)
            flush();
        return data + used;
    }
    void flush()
    {
        out.append(data, used);
        used = 0;
    }
};

} // namespace

size_t appendUtf16(std::u16string& out, std::string_view bytes, OnInvalid onInvalid)
{
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const auto* p = begin;
    // No byte gives more than one unit (four give two), so the text's own
    // length is room enough: reserved at once, then sized a piece at a time
    // just before the piece is written, since sizing it all first would
    // fill the whole target once more than the text itself does.
    const size_t start = out.size();
    const size_t limit = start + bytes.size();
    out.reserve(limit);
    size_t made = start;
    while (p < end) {
        const size_t pieceEnd = std::min(limit, made + 1024);
        out.resize(pieceEnd);
        char16_t* const base = out.data();
        char16_t* w = base + made;
        // A step writes at most sixteen units; in the last piece the room
        // left is never less than the bytes left.
        const bool lastPiece = pieceEnd == limit;
        char16_t* const stop = lastPiece ? nullptr : base + pieceEnd - 16;
        while (p < end && (lastPiece || w <= stop)) {
            const unsigned char c = *p;
            if (c < 0x80) {
#if defined(__SSE2__)
                // Runs of ASCII, sixteen bytes at a time: a run that ends
                // inside the block is widened whole, and the units past its
                // end are written over next.
                if (end - p >= 16) {
                    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    const __m128i zero = _mm_setzero_si128();
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(block, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(block, zero));
                    const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
                    const unsigned ascii = high == 0 ? 16 : static_cast<unsigned>(std::countr_zero(high));
                    w += ascii;
                    p += ascii;
                    continue;
                }
#else
                if (end - p >= 8) {
                    uint64_t word;
                    std::memcpy(&word, p, 8);
                    if ((word & kHighBits8) == 0) {
                        for (int k = 0; k < 8; ++k)
                            w[k] = p[k];
                        w += 8;
                        p += 8;
                        continue;
                    }
                }
#endif
                *w++ = c;
                ++p;
                continue;
            }
            // Two-byte characters, the most common past ASCII, without the
            // general decoder; what is not plainly valid goes through it.
            if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
                *w++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
                p += 2;
                continue;
            }
            const Decoded d = decode(p, end);
            if (d.status != Status::Ok) {
                if (onInvalid == OnInvalid::Stop) {
                    out.resize(static_cast<size_t>(w - base));
                    return static_cast<size_t>(p - begin);
                }
                *w++ = static_cast<char16_t>(kReplacement);
            } else if (d.codePoint < 0x10000) {
                *w++ = static_cast<char16_t>(d.codePoint);
            } else {
                const char32_t v = d.codePoint - 0x10000;
                *w++ = static_cast<char16_t>(0xD800 + (v >> 10));
                *w++ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
            }
            p += d.length;
        }
        made = static_cast<size_t>(w - base);
    }
    out.resize(made);
    return bytes.size();
}

size_t findInvalid(std::string_view bytes) noexcept
{
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const auto* p = begin;
    while (p < end) {
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & kHighBits8)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Decoded d = decode(p, end);
        if (d.status != Status::Ok)
            return static_cast<size_t>(p - begin);
        p += d.length;
    }
    return bytes.size();
}

size_t appendUtf8(std::string& out, std::u16string_view text)
{
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    size_t lone = 0;
    out.reserve(out.size() + text.size() + text.size() / 2);
    Chunk<char, 2048> chunk(out);
    while (p < end) {
        char* w = chunk.room(128);
        // Room for four units of up to four bytes, or a run of four ASCII ones.
        char* const last = w + 128 - 16;
        while (p < end && w <= last) {
            char32_t c = *p;
            if (c < 0x80) {
                if (end - p >= 4) {
                    uint64_t word;
                    std::memcpy(&word, p, 8);
                    if ((word & kNonAscii16) == 0) {
                        w[0] = static_cast<char>(p[0]);
                        w[1] = static_cast<char>(p[1]);
                        w[2] = static_cast<char>(p[2]);
                        w[3] = static_cast<char>(p[3]);
                        w += 4;
                        p += 4;
                        continue;
                    }
                }
                *w++ = static_cast<char>(c);
                ++p;
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) {
                c = utf16::decode(p, end);
                if (c < 0x10000) {
                    ++lone;
                    c = kReplacement;
                }
            } else {
                ++p;
            }
            w += encode(c, w);
        }
        chunk.used = static_cast<size_t>(w - chunk.data);
    }
    chunk.flush();
    return lone;
}

} // namespace zarn::utf8
