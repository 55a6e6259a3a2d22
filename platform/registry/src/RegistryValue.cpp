/*
 * Converts registry values between their stored bytes and text or 32-bit numbers, low byte first
 * in both. Reading throws when the stored type is another one instead of converting it.
 */
#include "platform/registry/RegistryValue.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace zarn {

namespace {

[[noreturn]] void throwIncorrectType()
{
    // The code is the thread's last error, as the system reports it here.
    throw RegistryException(translate(u"Incorrect type for conversion"));
}

} // namespace

RegistryValue RegistryValue::fromString(const String& text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * (text.size() + 1));
    for (const char16_t unit : text) {
        // "A" is stored as 41 00 00 00: the unit 0x0041 and then the two zero bytes that end the
        // text.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return RegistryValue(REG_SZ, std::move(bytes));
}

RegistryValue RegistryValue::fromDword(uint32_t value)
{
    // 0x12345678 is stored as 78 56 34 12.
    return RegistryValue(REG_DWORD, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                     static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

String RegistryValue::toString() const
{
    if (type != REG_SZ)
        throwIncorrectType();
    String text;
    text.reserve(data.size() / 2);
    // An odd last byte is no whole code unit.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        // The text ends at the first zero unit or at the end of the data, so bytes without a
        // terminator are read too.
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

uint32_t RegistryValue::toDword() const
{
    // A registry file may list this type with any number of bytes, so the size is checked before
    // four are read.
    if (type != REG_DWORD || data.size() != 4)
        throwIncorrectType();
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

} // namespace zarn
