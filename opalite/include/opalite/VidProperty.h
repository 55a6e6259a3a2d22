#pragma once
// Store-bound setting fields: one typed value of a channel item, with the value
// assumed when the item lacks it and an optional converter for values that
// come from an archive. Settings objects exchange their fields with XML
// archives through the element functions below.

#include <opalite/ValueInterface.h>
#include <opalite/VidPropertyOwner.h>

#include "zarn/io/Archive.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <memory>
#include <type_traits>

// Maps a value read from an archive to the value to store.
template <typename T>
class VidConverter {
public:
    virtual ~VidConverter() = default;
    virtual T convert(T value) const = 0;
};

namespace Opalite5::detail {
template <typename T>
using VidStorage = std::conditional_t<std::is_same_v<T, bool>, uint8_t, T>;
}

// A bool is stored as one byte and normalised to 0 or 1 both ways.
template <uint16_t Vid, typename T, typename Storage = Opalite5::detail::VidStorage<T>>
class VidProperty {
    static_assert(std::is_arithmetic_v<T> && std::is_arithmetic_v<Storage>);

public:
    static constexpr uint16_t vid = Vid;
    using value_type = T;
    using Converter = VidConverter<T>;

    explicit VidProperty(T defaultValue = T{}, std::shared_ptr<const Converter> converter = nullptr)
        : value(defaultValue), defaultValue(defaultValue), converter(std::move(converter))
    {
    }

    // The stored value, or the default when the item holds none; kept in value.
    T read(const ValueInterface& item)
    {
        Storage stored{};
        value = item.getValueTP<Storage>(Vid, &stored) ? fromStorage(stored) : defaultValue;
        return value;
    }

    // Writes v (through the converter) unless the item already holds it; the
    // comparison uses v as read, before conversion, and a NaN never compares equal.
    // A converted value that the item already holds is not written either.
    void apply(ValueInterface& item, T v)
    {
        bool held = false;
        if (item.hasValue(Vid)) {
            read(item);
            if (value == v)
                return;
            held = true;
        }
        const T converted = convert(v);
        if (held && converter && value == converted)
            return;
        store(item, converted);
    }

    // Writes v through the converter without comparing.
    void insert(ValueInterface& item, T v) { store(item, convert(v)); }

    // The setter of a store-bound property. Nothing happens when v is the
    // cached value (a NaN never is); otherwise v passes the converter, goes to
    // the owner's item and only then into the cache, so a refused write leaves
    // the cache agreeing with the store. The comparison uses v as given: a
    // value that the converter turns into the cached one is written again.
    void set(VidPropertyOwner& owner, T v)
    {
        if (value == v)
            return;
        const T converted = convert(v);
        owner.writeVidValue([&](ValueInterface& item) { item.insertValueT<Storage>(Vid, toStorage(converted)); });
        value = converted;
        owner.vidValueChanged();
    }

    T value;
    T defaultValue;
    std::shared_ptr<const Converter> converter;

private:
    T convert(T v) const { return converter ? converter->convert(v) : v; }
    // The field takes the value once the item holds it: a refused write (a
    // VID of another width) leaves the field with the value it had.
    void store(ValueInterface& item, T v)
    {
        item.insertValueT<Storage>(Vid, toStorage(v));
        value = v;
    }
    static T fromStorage(Storage stored)
    {
        if constexpr (std::is_same_v<T, bool>)
            return stored != 0;
        else
            return static_cast<T>(stored);
    }
    static Storage toStorage(T v)
    {
        if constexpr (std::is_same_v<T, bool>)
            return static_cast<Storage>(v ? 1 : 0);
        else
            return static_cast<Storage>(v);
    }
};

// Writing: the item's value as the element, only when the item holds the VID.
// Reading: a present element is applied to the field; an absent one changes nothing.
template <uint16_t Vid, typename T, typename Storage>
void serializeVidElement(zarn::Archive& archive, const wchar_t* name, ValueInterface& item,
                         VidProperty<Vid, T, Storage>& field)
{
    if (archive.isReading()) {
        T v{};
        if (zarn::serializeElement(archive, name, v))
            field.apply(item, v);
    } else if (item.hasValue(Vid)) {
        T v = field.read(item);
        zarn::serializeElement(archive, name, v);
    }
}

// The same for the item's text value (VID_VARSTR); an unchanged text is not rewritten.
void serializeVarStrElement(zarn::Archive& archive, const wchar_t* name, ValueInterface& item);

// The item's VID_VARSTR text, empty when absent; present tells whether it is there.
zarn::String readVarStr(const ValueInterface& item, bool* present = nullptr);
