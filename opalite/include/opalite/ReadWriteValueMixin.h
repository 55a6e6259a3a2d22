#pragma once
// Typed value operations over any class that offers the raw value operations
// (vidSize, getValue, setValue, hasValue, getUtf16, setUtf16): the value
// interface of setup items and the current item of a legacy session.

#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Opalite5 {

template <class Derived>
class ReadWriteValueMixin {
public:
    // Reads a fixed-size value; the VID's width must be that of T.
    template <class T>
    bool getValueTP(uint16_t vid, T* value) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (self().vidSize(vid, 0) != sizeof(T))
            throw zarn::InternalException(zarn::String(u"ValueInterface::getValueTP: incorrect sizeof"));
        return self().getValue(vid, value, sizeof(T));
    }

    // Writes a fixed-size value; the VID's width must be that of T.
    template <class T>
    bool insertValueT(uint16_t vid, T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (self().vidSize(vid, 0) != sizeof(T))
            throw zarn::InternalException(zarn::String(u"ValueInterface::insertValueT: incorrect sizeof"));
        return self().setValue(vid, &value, sizeof(T));
    }

    // Writes only when the stored value differs (or is missing), so an
    // unchanged value leaves no step in the undo history; true when a write
    // took place and succeeded. Doubles compare by ==: a NaN is always
    // written, -0.0 and +0.0 are equal. The width check is the read's.
    template <class T>
    bool setValueT(uint16_t vid, T value)
    {
        T current{};
        if (getValueTP(vid, &current) && current == value)
            return false;
        return insertValueT(vid, value);
    }

    // Writes the text unless the item already holds exactly that text, so an
    // unchanged text leaves no step in the undo history.
    bool setStringIfChanged(uint16_t vid, const std::u16string& text)
    {
        if (self().hasValue(vid)) {
            std::u16string current;
            self().getUtf16(vid, current);
            if (current == text)
                return false;
        }
        return self().setUtf16(vid, text.c_str());
    }

protected:
    ReadWriteValueMixin() = default;
    ReadWriteValueMixin(const ReadWriteValueMixin&) = default;
    ReadWriteValueMixin& operator=(const ReadWriteValueMixin&) = default;
    ~ReadWriteValueMixin() = default;

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
    Derived& self() { return static_cast<Derived&>(*this); }
};

// A fixed-size value read straight from the store; the default when the item
// does not hold exactly sizeof(T) bytes of it. `found` tells which.
template <class T>
T getValueOr(OP5_ITEM item, uint16_t vid, T fallback, bool* found = nullptr)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    const bool read = OP5_getValue(item, vid, &value, sizeof(T)) == sizeof(T);
    if (found)
        *found = read;
    return read ? value : fallback;
}

// Writes the value straight to the store unless it already holds it (compared
// as setValueT does); true when the store took a write.
template <class T>
bool setValueIfChanged(OP5_ITEM item, uint16_t vid, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T current{};
    if (OP5_getValue(item, vid, &current, sizeof(T)) == sizeof(T) && current == value)
        return false;
    return OP5_setValue(item, vid, &value, sizeof(T)) == 0;
}

} // namespace Opalite5
