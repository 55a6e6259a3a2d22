#pragma once
// The stored form of texts. A text value is 8-bit bytes up to the first NUL.
// It is UTF-8 when that NUL is followed by the byte 0x03; any other text is in
// the ANSI code page, Windows-1252. The setters add the marker only when a
// byte of 0x80 or more occurs, so ASCII texts are the same bytes whichever way
// they were written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace op5::text {

inline constexpr uint8_t kUtf8Marker = 0x03;

struct StoredText {
    const uint8_t* bytes = nullptr;
    size_t length = 0; // up to the first NUL
    bool utf8 = false;
};

StoredText parseStored(const uint8_t* data, size_t size) noexcept;
bool isAscii(const uint8_t* bytes, size_t length) noexcept;
// Strict UTF-8: no overlong forms, surrogates or truncated sequences.
bool isValidUtf8(const uint8_t* bytes, size_t length) noexcept;

// Stored forms of caller texts.
std::string storedFromUtf8(std::string_view utf8);
std::string storedFromUtf16(std::u16string_view utf16);

// The decoded text in UTF-8 and UTF-16; invalid UTF-8 becomes U+FFFD.
size_t utf8Length(const StoredText& text) noexcept;
void writeUtf8(const StoredText& text, char* out) noexcept; // utf8Length bytes
std::string toUtf8(const StoredText& text);
size_t utf16Length(const StoredText& text) noexcept;
void writeUtf16(const StoredText& text, char16_t* out) noexcept; // utf16Length units

std::string utf16ToUtf8(std::u16string_view utf16);

// A search key handed in as bytes up to its NUL carries no marker: it is taken
// as UTF-8 when it is valid UTF-8, else as Windows-1252.
std::string keyToUtf8(const uint8_t* bytes, size_t length);

} // namespace op5::text
