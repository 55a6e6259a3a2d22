#pragma once
// The one UTF-8 decoder and encoder of zarn, and the UTF-16 steps beside it.
// Every UTF-8 <-> UTF-16 conversion in the library goes through these.
//
// Decoding is strict: overlong forms, encoded surrogates (ED A0..BF xx) and
// values above U+10FFFF are invalid. Invalid input is replaced by U+FFFD per
// maximal subpart, as the Unicode standard recommends: a lead byte together
// with the continuation bytes that still fit it gives one U+FFFD, and the byte
// that broke the sequence starts the next one. A byte that can start no
// sequence (80..C1, F5..FF) gives one U+FFFD of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zarn/base/Exception.h"

namespace zarn::parsers {

// A code point that UTF-8 cannot carry, met while text is encoded for the
// parsers: "EncodingError: " and the cause. It lives beside the encoder that
// throws it so that base code can throw it too.
class EncodingException : public Exception {
public:
    explicit EncodingException(const std::string& cause);
    const std::string& cause() const noexcept { return cause_; }

private:
    std::string cause_;
};

} // namespace zarn::parsers

namespace zarn::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

enum class Status : uint8_t {
    Ok,
    // Not UTF-8: the length bytes are replaced by one U+FFFD.
    Invalid,
    // The input ends inside a sequence that may still be valid: a caller with
    // more input keeps the length bytes and feeds them again with the rest;
    // at the real end they are one U+FFFD.
    Incomplete,
};

struct Decoded {
    char32_t codePoint; // U+FFFD unless Ok
    uint32_t length;    // bytes taken, at least 1
    Status status;
};

// Decodes the sequence at p; p < end.
inline Decoded decode(const unsigned char* p, const unsigned char* end) noexcept
{
    const unsigned char lead = *p;
    if (lead < 0x80)
        return {lead, 1, Status::Ok};
    uint32_t need;
    char32_t cp;
    // The second byte's range excludes overlong forms, surrogates and values
    // above U+10FFFF; later bytes are plain continuation bytes.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;
    } else {
        return {kReplacement, 1, Status::Invalid};
    }
    const size_t available = static_cast<size_t>(end - p);
    for (uint32_t i = 1; i <= need; ++i) {
        if (i >= available)
            return {kReplacement, i, Status::Incomplete};
        const unsigned char trail = p[i];
        if (trail < lo || trail > hi)
            return {kReplacement, i, Status::Invalid};
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (trail & 0x3F);
    }
    return {cp, need + 1, Status::Ok};
}

inline Decoded decode(const char* p, const char* end) noexcept
{
    return decode(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end));
}

// Whether the code point is a Unicode scalar value (no surrogate, at most U+10FFFF).
constexpr bool isScalar(char32_t cp) noexcept { return cp < 0xD800 || (cp > 0xDFFF && cp <= 0x10FFFF); }

// Throws the parsers::EncodingException for a value that is no scalar value.
[[noreturn]] void throwUnencodable(char32_t cp);

// Writes the 1 to 4 bytes of the code point to out and returns their count;
// a value that is no scalar value is written as U+FFFD.
inline size_t encode(char32_t cp, char* out) noexcept
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (!isScalar(cp))
        cp = kReplacement;
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Lenient: what is no scalar value is written as U+FFFD.
inline void appendCodePoint(std::string& out, char32_t cp)
{
    char bytes[4];
    out.append(bytes, encode(cp, bytes));
}

// Checked (note the argument order): a surrogate value throws
// parsers::EncodingException "Can't UTF8 encode a UTF16 surrogate character",
// a value above U+10FFFF "Can't UTF8 encode codepoints larger than 0x10FFFF".
inline void appendCodePoint(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
        return;
    }
    if (!isScalar(cp))
        throwUnencodable(cp);
    char bytes[4];
    out.append(bytes, encode(cp, bytes));
}

enum class OnInvalid : uint8_t {
    Replace, // each maximal invalid subpart becomes U+FFFD
    Stop,    // stop before the first invalid or incomplete sequence
};

// Appends the UTF-16 form of the bytes to out. Returns the number of bytes
// converted: all of them with Replace; with Stop the offset of the first
// sequence that is not UTF-8 (out then holds what came before it).
size_t appendUtf16(std::u16string& out, std::string_view bytes, OnInvalid onInvalid = OnInvalid::Replace);

// Offset of the first byte that does not belong to a well-formed sequence,
// or bytes.size() when all of it is UTF-8.
size_t findInvalid(std::string_view bytes) noexcept;
inline bool isValid(std::string_view bytes) noexcept { return findInvalid(bytes) == bytes.size(); }

// Appends the UTF-8 form of UTF-16 text to out; a surrogate without its
// partner becomes U+FFFD. Returns the number of such lone surrogates.
size_t appendUtf8(std::string& out, std::u16string_view text);

} // namespace zarn::utf8

namespace zarn::utf16 {

inline constexpr bool isHighSurrogate(char32_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
inline constexpr bool isLowSurrogate(char32_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

// Appends the code point as one unit, or as a surrogate pair above U+FFFF.
// A surrogate value passes as the unit it is (text written unit by unit keeps
// its pairs); a value above U+10FFFF becomes U+FFFD.
inline void appendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp <= 0xFFFF) {
        out.push_back(static_cast<char16_t>(cp));
    } else if (cp <= 0x10FFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(utf8::kReplacement));
    }
}

// The code point at p (p < end), a surrogate pair combined, and moves p past
// it. A surrogate without its partner is returned as it is.
inline char32_t decode(const char16_t*& p, const char16_t* end) noexcept
{
    const char32_t c = *p++;
    if (isHighSurrogate(c) && p < end && isLowSurrogate(*p))
        return 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
    return c;
}

} // namespace zarn::utf16
