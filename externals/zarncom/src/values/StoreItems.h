#pragma once
// Store values as the conversion tables keep them, and the order in which
// they sort what they load.

#include <cstdint>
#include <string>

#include <opalite5/op5.h>

#include "zarn/base/String.h"
#include "zarncom/values/ScalarValue.h"

namespace zarncom {

// The text, or empty when the value is absent.
inline zarn::String readStoreText(OP5_ITEM item, uint16_t vid)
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

// Deleted when empty.
inline void writeStoreText(OP5_ITEM item, uint16_t vid, const zarn::String& text)
{
    if (text.empty())
        OP5_deleteValue(item, vid);
    else
        OP5_setUtf16(item, vid, text.c_str());
}

// An 8-byte double value, or false.
inline bool readStoreDouble(OP5_ITEM item, uint16_t vid, double& value)
{
    return OP5_getValueSize(item, vid) == sizeof value && OP5_getValue(item, vid, &value, sizeof value) == sizeof value;
}

// A value truncated to 16 bits, as the oldest readers take it.
inline void writeStoreWord(OP5_ITEM item, uint16_t vid, const ScalarValue& value)
{
    ScalarValue word = value;
    word.convertTo(ScalarValue::kU16);
    const auto bits = static_cast<uint16_t>(word.payload());
    OP5_setValue(item, vid, &bits, sizeof bits);
}

// A 16-bit value as U16, or false.
inline bool readStoreWord(OP5_ITEM item, uint16_t vid, ScalarValue& value)
{
    uint16_t word = 0;
    if (OP5_getValueSize(item, vid) != sizeof word || OP5_getValue(item, vid, &word, sizeof word) != sizeof word)
        return false;
    value = ScalarValue(word, ScalarValue::kU16);
    return true;
}

// ScalarValue order with NaN after everything, so that sorting what a file
// holds always sees a strict order.
inline bool sortsBefore(const ScalarValue& a, const ScalarValue& b) noexcept
{
    const bool aNan = a.isFloating() && a.isInvalid();
    const bool bNan = b.isFloating() && b.isInvalid();
    if (aNan || bNan)
        return !aNan && bNan;
    return a.lessThan(b);
}

} // namespace zarncom
