#pragma once
// 16-byte UUIDs in the layout of the Windows GUID structure: the first three
// fields (32, 16 and 16 bits) stand little-endian in memory. The system text
// form ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx") prints those fields as numbers;
// the packed form is the 16 bytes in memory order as 32 hexadecimal digits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "zarn/base/String.h"

namespace zarn {

struct Uuid {
    std::array<uint8_t, 16> bytes{};

    uint32_t data1() const noexcept;
    uint16_t data2() const noexcept;
    uint16_t data3() const noexcept;
    const uint8_t* data4() const noexcept { return bytes.data() + 8; }
    static Uuid fromFields(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t data4[8]);

    friend bool operator==(const Uuid&, const Uuid&) = default;
};

// A new random (version 4) UUID; false when the random source failed.
bool uuidCreate(Uuid& out);
// A new UUID when bit 0 of flags is set, else the nil UUID.
Uuid uuidNew(uint8_t flags);
Uuid uuidNil();
bool uuidIsNil(const Uuid& uuid);
bool uuidEqual(const Uuid& a, const Uuid& b);
// Unsigned byte order of the 16 bytes in memory order.
bool uuidLess(const Uuid& a, const Uuid& b);

// 36 characters, lower case, hyphenated, no braces.
String uuidToString(const Uuid& uuid);
std::string uuidToStdString(const Uuid& uuid);
// "{" + uuidToString + "}".
String uuidToBracedString(const Uuid& uuid);
// Reads the 36-character hyphenated form (either case); throws Exception
// "Could not create UUID" for anything else.
Uuid uuidFromString(std::string_view text);
bool uuidTryFromString(Uuid& out, std::string_view text);

// The packed form: writes 32 upper-case digits and a NUL into out.
void toHex16(const uint8_t bytes[16], char out[33]);
// A new UUID in the packed form (32 upper-case digits).
void newUuidHex(std::string& out);
// Reads up to 32 digits; a character that is no hexadecimal digit, and any
// digit missing from a short text, counts as 0.
void packedToBytes(std::string_view text, uint8_t out[16]);
// Throws Exception "Invalid packed uuid string" unless the text has exactly 32 characters.
void uuidFromPacked(Uuid& out, std::string_view text);

struct UuidLess {
    bool operator()(const Uuid& a, const Uuid& b) const noexcept { return uuidLess(a, b); }
};

} // namespace zarn
