#pragma once
// Text of one of five encodings turned into UTF-8: 32-bit and 16-bit units in
// either byte order (16-bit with surrogate pairs), single Latin-1 bytes, or the
// bytes as they are. The caller chooses the encoding (from a byte-order mark,
// say). Wide text ends at its first NUL.

#include <cstddef>
#include <iosfwd>
#include <string_view>
#include <vector>

namespace zarn {

enum class TextEncoding { Raw, SingleByte, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The next code point at pos, pos moved past it; false at the end. A unit cut
// off by the end reads as U+FFFD, and so does a leading surrogate without its
// trailing half.
bool readUtf32Be(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept;
bool readUtf32Le(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept;
bool readUtf16Be(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept;
bool readUtf16Le(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept;
bool readSingleByte(const unsigned char*& pos, const unsigned char* end, char32_t& out) noexcept;

// Appends the bytes as UTF-8. A code point that UTF-8 cannot carry (a
// surrogate, above U+10FFFF) throws EncodingException.
void textToUtf8(std::string_view bytes, TextEncoding encoding, std::vector<char>& out);

inline constexpr size_t kMaxTextFileBytes = size_t(256) << 20;

// The stream from its position to its end as UTF-8 in out (replaced). A
// stream longer than maxBytes throws Exception before anything is read; a
// read failure throws Exception.
void readTextAsUtf8(std::istream& in, TextEncoding encoding, std::vector<char>& out,
                    size_t maxBytes = kMaxTextFileBytes);

} // namespace zarn
