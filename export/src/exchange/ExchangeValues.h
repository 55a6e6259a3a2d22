#pragma once
// Reads and writes of item values that the exchange's sections share: a value
// of the wrong width is treated as absent, never thrown about.

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include "zarn/io/Archive.h"

#include "zarn/base/String.h"

#include <cstdint>
#include <optional>
#include <string>

namespace exchangevalues {

// A number value of an item and the element that carries it in the document.
struct ElementValue {
    const wchar_t* element;
    uint16_t vid;
};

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

inline bool isDoubleVid(uint16_t vid)
{
    return op5::vidDataType(vid) == op5::vidkind::kDouble;
}

// An unsigned number of 1, 2, 4 or 8 bytes at the width the store keeps it;
// none for a value of a floating kind.
inline std::optional<uint64_t> storedNumber(const SetupItem& item, uint16_t vid)
{
    if (isDoubleVid(vid))
        return std::nullopt;
    switch (item.vidSize(vid, 0)) {
    case 1:
        return stored<uint8_t>(&item, vid);
    case 2:
        return stored<uint16_t>(&item, vid);
    case 4:
        return stored<uint32_t>(&item, vid);
    case 8:
        return stored<uint64_t>(&item, vid);
    default:
        return std::nullopt;
    }
}

// Sets the number at the store's width when it differs; false when the
// number does not fit that width.
inline bool storeNumber(SetupItem& item, uint16_t vid, uint64_t value)
{
    const uint32_t size = item.vidSize(vid, 0);
    if (isDoubleVid(vid))
        return false;
    if (size == 0 || size > 8 || (size < 8 && value >> (8 * size) != 0))
        return false;
    if (storedNumber(item, vid) == value)
        return true;
    switch (size) {
    case 1:
        item.setValueT<uint8_t>(vid, static_cast<uint8_t>(value));
        return true;
    case 2:
        item.setValueT<uint16_t>(vid, static_cast<uint16_t>(value));
        return true;
    case 4:
        item.setValueT<uint32_t>(vid, static_cast<uint32_t>(value));
        return true;
    case 8:
        item.setValueT<uint64_t>(vid, value);
        return true;
    default:
        return false;
    }
}

// The item's number at the VID in the element, in the form of its kind;
// nothing when the item lacks it.
inline void writeNumberElement(zarn::Archive& archive, const wchar_t* element, const SetupItem& item, uint16_t vid)
{
    if (isDoubleVid(vid)) {
        if (std::optional<double> value = stored<double>(&item, vid))
            zarn::serializeElement(archive, element, *value);
    } else if (const std::optional<uint64_t> value = storedNumber(item, vid)) {
        unsigned long long written = *value;
        zarn::serializeElement(archive, element, written);
    }
}

// The element's number stored at the VID when it differs; none when the
// element is absent, else whether it was stored (false when it does not fit).
inline std::optional<bool> readNumberElement(zarn::Archive& archive, const wchar_t* element, SetupItem& item,
                                             uint16_t vid)
{
    if (isDoubleVid(vid)) {
        double value = 0;
        if (!zarn::serializeElement(archive, element, value))
            return std::nullopt;
        if (stored<double>(&item, vid) != value && item.vidSize(vid, 0) == sizeof(double))
            item.setValueT<double>(vid, value);
        return item.vidSize(vid, 0) == sizeof(double);
    }
    unsigned long long value = 0;
    if (!zarn::serializeElement(archive, element, value))
        return std::nullopt;
    return storeNumber(item, vid, value);
}

} // namespace exchangevalues
