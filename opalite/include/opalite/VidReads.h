#pragma once
// Reads of one value of a store item that fall back to a default when the
// value is absent or of another size.

#include <opalite/ValueInterface.h>

#include <cstdint>
#include <string>

// The stored narrow text up to its first NUL; empty when absent.
inline std::string readVidText(const ValueInterface& item, uint16_t vid)
{
    std::string text;
    if (!item.getRawString(vid, text))
        text.clear();
    return text;
}

// The 2-byte value, or the default; ok (optional) tells which.
inline uint16_t readVidUInt16(const ValueInterface& item, uint16_t vid, uint16_t defaultValue, bool* ok = nullptr)
{
    uint16_t value = defaultValue;
    const bool read = item.valueSize(vid) == sizeof value && item.getValue(vid, &value, sizeof value);
    if (ok != nullptr)
        *ok = read;
    return read ? value : defaultValue;
}
