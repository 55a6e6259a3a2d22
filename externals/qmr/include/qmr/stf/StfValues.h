#pragma once
// Fixed-width values of stf items: read only when stored at exactly the
// width asked for, so a damaged value never spills into its neighbour.

#include <cctype>
#include <cstdint>

#include <string>

#include "opalite5/Identifiers.h"
#include "opalite5/op5.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"

namespace qmr::stf {

template <typename T>
bool readFixed(OP5_ITEM item, uint16_t vid, T& out)
{
    if (!OP5_hasValue(item, vid) || OP5_getValueSize(item, vid) != sizeof(T))
        return false;
    return OP5_getValue(item, vid, &out, sizeof(T)) == sizeof(T);
}

template <typename T>
void writeFixed(OP5_ITEM item, uint16_t vid, T value)
{
    OP5_setValue(item, vid, &value, sizeof(T));
}

// A UTF-16 text of the item; empty when absent.
inline zarn::String readText(OP5_ITEM item, uint16_t vid)
{
    const uint32_t units = OP5_getUtf16(item, vid, nullptr, 0);
    if (units == 0)
        return {};
    std::u16string text(units, u'\0');
    if (OP5_getUtf16(item, vid, text.data(), units) != units)
        return {};
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return zarn::String(text);
}

// The reference from an output item to its conversion.
inline constexpr uint16_t kConversionReference = 65;

// VID_UUID_STR as 32 hexadecimal digits (hyphens skipped); a new UUID when
// absent or not 16 bytes.
inline zarn::Uuid readUuidOf(OP5_ITEM item)
{
    char text[64] = {};
    if (OP5_getUtf8(item, VID_UUID_STR, text, sizeof text) == 0)
        return zarn::uuidNew(1);
    std::string digits;
    for (const char* c = text; *c; ++c)
        if (std::isxdigit(static_cast<unsigned char>(*c)))
            digits.push_back(*c);
    if (digits.size() != 32)
        return zarn::uuidNew(1);
    zarn::Uuid uuid;
    for (size_t i = 0; i < 16; ++i)
        uuid.bytes[i] = uint8_t(std::stoul(digits.substr(i * 2, 2), nullptr, 16));
    return uuid;
}

// 32 upper-case hexadecimal digits.
inline void writeUuidOf(OP5_ITEM item, const zarn::Uuid& uuid)
{
    char text[33];
    zarn::toHex16(uuid.bytes.data(), text);
    OP5_setUtf8(item, VID_UUID_STR, text);
}

} // namespace qmr::stf
