#include "zarn/base/Unicode.h"

#include <cstring>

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
    // length is room enough: written in place, then cut to what was made.
    const size_t start = out.size();
    out.resize(start + bytes.size());
    char16_t* const first = out.data() + start;
    char16_t* w = first;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            // Runs of ASCII, eight bytes at a time.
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
            *w++ = c;
            ++p;
            continue;
        }
        const Decoded d = decode(p, end);
        if (d.status != Status::Ok) {
            if (onInvalid == OnInvalid::Stop) {
                out.resize(start + static_cast<size_t>(w - first));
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
    out.resize(start + static_cast<size_t>(w - first));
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
