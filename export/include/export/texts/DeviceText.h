#pragma once
// Texts as a display reads them: one byte per character, in the setup's
// device code page when it has one, else in the ANSI code page (Windows-1252).

#include <screens/fonts/CustomCodePage.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace DeviceText {

// The stored form of an 8-bit text: UTF-8 when the text is followed by a NUL
// and the byte 0x03, else ANSI. The text ends at its first NUL.
struct StoredText {
    std::string_view bytes;
    bool utf8 = false;
};
StoredText parseStored(const uint8_t* data, size_t size) noexcept;

// The characters of a stored text, or of UTF-16 text.
std::u32string codePoints(const StoredText& text);
std::u32string codePointsFromUtf16(std::u16string_view text);

// One byte per character: the code page's byte (a space for a character it
// lacks); without a code page the ANSI byte ('?' for a character it lacks).
std::string encode(std::u32string_view text, const CustomCodePage* page);

// A stored text converted for the device, without its NUL: without a code
// page an ANSI text stays as stored.
std::string convertStored(const uint8_t* data, size_t size, const CustomCodePage* page);

} // namespace DeviceText
