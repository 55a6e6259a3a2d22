#pragma once
// Store-bound setting fields: one typed value of an item, cached by its owner,
// with the value assumed when the item lacks it and an optional clamp that
// every value set passes first. VidPropertyString is the same for a UTF-16
// text. Settings objects exchange their fields with XML archives through the
// element functions below.

#include <opalite/ValueInterface.h>
#include <opalite/VidPropertyOwner.h>

#include "zarn/io/Archive.h"
#include "zarn/base/String.h"
#include "zarn/text/ColourText.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// A clamp for a VidProperty: the value when it lies within [Min, Max], else
// the bound it passed. The value type follows the argument, or is named last
// when the clamp is stored (VidClamp<2, 10000, short>).
template <auto Min, auto Max, typename T = decltype(Min)>
    requires std::integral<T> && (std::in_range<T>(Min) && std::in_range<T>(Max) && Min <= Max)
T VidClamp(T value) noexcept
{
    if (value < static_cast<T>(Min))
        return static_cast<T>(Min);
    return value > static_cast<T>(Max) ? static_cast<T>(Max) : value;
}

// The same with an upper bound only.
template <auto Max, typename T = decltype(Max)>
    requires std::integral<T> && (std::in_range<T>(Max))
T VidClamp(T value) noexcept
{
    return value > static_cast<T>(Max) ? static_cast<T>(Max) : value;
}

namespace Opalite5::detail {

template <typename T>
struct VidStorageOf {
    using type = T;
};
template <typename T>
    requires std::is_enum_v<T>
struct VidStorageOf<T> {
    using type = std::underlying_type_t<T>;
};
template <>
struct VidStorageOf<bool> {
    using type = uint8_t;
};
// Red, green and blue in the low three bytes; the alpha is not stored.
template <>
struct VidStorageOf<zarn::Rgba> {
    using type = uint32_t;
};

template <typename T>
using VidStorage = typename VidStorageOf<T>::type;

template <typename T>
concept VidValue = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::same_as<T, zarn::Rgba>;

} // namespace Opalite5::detail

// The stored type S must have the width the store declares for the VID: a
// mismatch throws zarn::InternalException on every read and write, and
// nothing is written. A bool is stored as one byte and normalised to 0 or 1
// both ways; an enumeration as its number cut to S; a colour as red + green
// * 256 + blue * 65536, read back opaque.
//
// VidField does the work for a VID held at run time, so that one class per
// value and stored type serves every VID (the property glue is instantiated
// per field class); VidProperty names its VID in the type.
template <typename T, typename Storage = Opalite5::detail::VidStorage<T>>
class VidField {
    static_assert(Opalite5::detail::VidValue<T> && std::is_arithmetic_v<Storage>);

public:
    using value_type = T;
    using Clamp = std::function<T(const T&)>;
    // What the property glue binds to, whatever the VID.
    using FieldType = VidField;

    explicit VidField(uint16_t vid, T defaultValue = T{}, Clamp clamp = {})
        : value(defaultValue), defaultValue(defaultValue), clamp(std::move(clamp)), vid_(vid)
    {
    }

    uint16_t fieldVid() const noexcept { return vid_; }

    // Loads the stored value, or the default when the item holds none; the
    // clamp is not applied to what the item holds. True when the item had it.
    bool load(const ValueInterface& item)
    {
        Storage stored{};
        const bool held = item.getValueTP<Storage>(vid_, &stored);
        value = held ? fromStorage(stored) : defaultValue;
        return held;
    }
    // The same, giving the value.
    T read(const ValueInterface& item)
    {
        load(item);
        return value;
    }

    // Writes v (through the clamp) unless the item already holds it; the
    // comparison uses v as read, before the clamp, and a NaN never compares equal.
    // A clamped value that the item already holds is not written either.
    void apply(ValueInterface& item, T v)
    {
        bool held = false;
        if (item.hasValue(vid_)) {
            read(item);
            if (value == v)
                return;
            held = true;
        }
        const T clamped = clampOf(v);
        if (held && clamp && value == clamped)
            return;
        store(item, clamped);
    }

    // Writes v through the clamp without comparing.
    void insert(ValueInterface& item, T v) { store(item, clampOf(v)); }

    // Gives the member the value an owner insists on while it is built: when
    // the item holds v already nothing happens, otherwise the clamped v goes
    // straight to the item, outside any undo step and without telling the owner.
    void force(ValueInterface& item, T v)
    {
        if (item.hasValue(vid_)) {
            load(item);
            if (value == v)
                return;
        }
        store(item, clampOf(v));
    }

    // The setter of a store-bound property. Nothing happens when v is the
    // cached value (a NaN never is); otherwise v passes the clamp, goes to
    // the owner's item and only then into the cache, so a refused write leaves
    // the cache agreeing with the store, and an item that is gone (the write
    // is dropped) tells the owner nothing. The comparison uses v as given: a
    // value that the clamp turns into the cached one is written again.
    void set(VidPropertyOwner& owner, T v)
    {
        if (value == v)
            return;
        const T converted = clampOf(v);
        bool written = false;
        const uint16_t vid = vid_;
        owner.writeVidValue(
            [&](ValueInterface& item) { written = item.insertValueT<Storage>(vid, toStorage(converted)); });
        if (!written)
            return;
        value = converted;
        owner.vidValueChanged();
    }

    // The setter of a property whose owner saves its values later with the
    // rest of its parameters: the clamped v becomes the cached value, and the
    // store is not touched.
    void setCached(T v) { value = clampOf(v); }

    static T fromStorage(Storage stored)
    {
        if constexpr (std::is_same_v<T, bool>) {
            return stored != 0;
        } else if constexpr (std::is_same_v<T, zarn::Rgba>) {
            const auto bits = static_cast<uint32_t>(stored);
            return zarn::Rgba{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), 255};
        } else {
            return static_cast<T>(stored);
        }
    }
    static Storage toStorage(const T& v)
    {
        if constexpr (std::is_same_v<T, bool>) {
            return static_cast<Storage>(v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, zarn::Rgba>) {
            return static_cast<Storage>(uint32_t{v.red} | uint32_t{v.green} << 8 | uint32_t{v.blue} << 16);
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<Storage>(static_cast<std::underlying_type_t<T>>(v));
        } else {
            return static_cast<Storage>(v);
        }
    }

    T value;
    T defaultValue;
    Clamp clamp;

private:
    T clampOf(const T& v) const { return clamp ? clamp(v) : v; }
    // The field takes the value once the item holds it: a refused write (a
    // VID of another width) leaves the field with the value it had.
    void store(ValueInterface& item, T v)
    {
        item.insertValueT<Storage>(vid_, toStorage(v));
        value = v;
    }

    uint16_t vid_;
};

template <uint16_t Vid, typename T, typename Storage = Opalite5::detail::VidStorage<T>>
class VidProperty : public VidField<T, Storage> {
public:
    static constexpr uint16_t vid = Vid;
    using typename VidField<T, Storage>::Clamp;

    explicit VidProperty(T defaultValue = T{}, Clamp clamp = {})
        : VidField<T, Storage>(Vid, defaultValue, std::move(clamp))
    {
    }
};

// A store-bound UTF-16 text: no default (empty when the item lacks it) and no
// clamp; VidTextField holds its VID at run time, as VidField does.
class VidTextField {
public:
    using value_type = zarn::String;
    using FieldType = VidTextField;

    explicit VidTextField(uint16_t vid) : vid_(vid) {}

    uint16_t fieldVid() const noexcept { return vid_; }

    // Loads the item's text, empty when it holds none; true when it had it.
    bool load(const ValueInterface& item);

    // As VidField::set; texts compare by length and characters. The store
    // keeps a text up to its first NUL, and so does the cache.
    void set(VidPropertyOwner& owner, const zarn::String& v);
    void setCached(const zarn::String& v) { value = v; }

    zarn::String value;

private:
    uint16_t vid_;
};

template <uint16_t Vid>
class VidPropertyString : public VidTextField {
public:
    static constexpr uint16_t vid = Vid;

    VidPropertyString() : VidTextField(Vid) {}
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
