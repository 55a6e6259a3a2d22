#pragma once
// Reads and writes of item values that the exchange's sections share: a value
// of the wrong width is treated as absent, never thrown about.

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <optional>
#include <string>

namespace exchangevalues {

inline zarn::String text(const SetupItem& item, uint16_t vid)
{
    std::u16string value;
    item.getUtf16(vid, value);
    return zarn::String(value);
}

inline zarn::String name(const SetupItem& item) { return text(item, VID_NAME); }

template <class T>
std::optional<T> stored(const SetupItem* item, uint16_t vid)
{
    T value{};
    if (item != nullptr && item->hasValue(vid) && item->vidSize(vid, 0) == sizeof(T) &&
        item->getValue(vid, &value, sizeof(T)))
        return value;
    return std::nullopt;
}

template <class T>
T storedOr(const SetupItem& item, uint16_t vid, T fallback)
{
    return stored<T>(&item, vid).value_or(fallback);
}

template <class T>
void store(SetupItem& item, uint16_t vid, T value)
{
    if (item.vidSize(vid, 0) == sizeof(T))
        item.setValueT<T>(vid, value);
}

} // namespace exchangevalues
