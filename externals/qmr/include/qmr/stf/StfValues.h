#pragma once
// Fixed-width values of stf items: read only when stored at exactly the
// width asked for, so a damaged value never spills into its neighbour.

#include <cstdint>

#include <string>

#include "opalite5/op5.h"
#include "zarn/base/String.h"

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

} // namespace qmr::stf
