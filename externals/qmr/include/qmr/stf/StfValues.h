#pragma once
// Fixed-width values of stf items: read only when stored at exactly the
// width asked for, so a damaged value never spills into its neighbour.

#include <cstdint>

#include "opalite5/op5.h"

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

} // namespace qmr::stf
