#pragma once
// The one text form of CAN identifiers that every view shares, and its reader.
// An identifier is 32 bits: bits 0-28 the identifier, bit 29 marks an extended
// (29-bit) identifier; without it the identifier is a standard (11-bit) one.

#include <cstdint>
#include <string_view>

#include "zarn/base/String.h"

namespace zarn {

inline constexpr uint32_t kCanIdExtended = 0x20000000;
inline constexpr uint32_t kCanIdMask = 0x1FFFFFFF;
inline constexpr uint32_t kCanIdStandardMask = 0x7FF;

// An identifier as the edits carry it; all bits set means no identifier.
using CanId = uint32_t;
inline constexpr CanId kCanIdNone = 0xFFFFFFFF;

// Text-form flags: register form shows an identifier as it lies in a CAN
// controller register (standard shifted left by 5, extended by 3); decimal
// instead of hexadecimal.
struct CanIdFlags {
    uint32_t bits = 0;

    constexpr CanIdFlags() = default;
    constexpr explicit CanIdFlags(uint32_t b) : bits(b) {}
    constexpr bool registerForm() const noexcept { return (bits & 1) != 0; }
    constexpr bool decimal() const noexcept { return (bits & 2) != 0; }
    friend constexpr CanIdFlags operator|(CanIdFlags a, CanIdFlags b) { return CanIdFlags(a.bits | b.bits); }
};
inline constexpr CanIdFlags kCanIdHex{0};
inline constexpr CanIdFlags kCanIdRegister{1};
inline constexpr CanIdFlags kCanIdDecimal{2};

String formatCanId(uint32_t id, CanIdFlags flags);
String formatCanId(uint32_t id, uint8_t flagsByte);

// A "0x", "$", "b" or "0b" prefix sets the base; otherwise the text is decimal
// with the decimal flag, else hexadecimal.
uint32_t parseCanIdText(const String& text, CanIdFlags flags, bool& ok);
uint32_t parseExtendedCanId(const String& text, CanIdFlags flags, bool& ok);
uint32_t parseStandardCanId(const String& text, CanIdFlags flags, bool& ok);
uint32_t toExtendedCanId(CanIdFlags flags, uint32_t value);
uint32_t toStandardCanId(CanIdFlags flags, uint32_t value);

// "#7FF" (standard) or "#01ABCDEF" (extended).
String canIdToHashText(uint32_t id);
// Reads "#" and hexadecimal digits (white space around it ignored, cut at a
// NUL); more than three digits make an extended identifier. False (id
// unchanged) when anything but digits follows the "#" or the value does not
// fit the form: at most 0x7FF standard, 0x1FFFFFFF extended.
bool parseHashCanIdText(std::string_view text, uint32_t& id);
// The same for a wide text.
bool parseCanIdText(const String& text, uint32_t& id);

} // namespace zarn
