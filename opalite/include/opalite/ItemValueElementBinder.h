#pragma once
// One value of an item as a child element of an XML archive, in the
// archive's direction: written only when the item holds the value, read only
// when the element is there, so an absent element leaves the item as it was.

#include <opalite/ValueInterface.h>

#include "zarn/io/Archive.h"

#include <cstdint>
#include <type_traits>

// True when a value moved. A value the store keeps at another width than T
// moves neither way.
template <class T>
    requires std::is_arithmetic_v<T>
bool itemValueElementBinder(zarn::Archive& archive, const wchar_t* name, ValueInterface& item, uint16_t vid)
{
    if (item.vidSize(vid, 0) != sizeof(T))
        return false;
    T value{};
    if (archive.isReading()) {
        if (!zarn::serializeElement(archive, name, value))
            return false;
        item.setValueT<T>(vid, value);
        return true;
    }
    if (!item.hasValue(vid) || !item.getValue(vid, &value, sizeof(T)))
        return false;
    return zarn::serializeElement(archive, name, value);
}
