#pragma once
// Typed value operations over any class that offers the raw value operations
// (vidSize, getValue, setValue, hasValue, getUtf16, setUtf16): the value
// interface of setup items and the current item of a legacy session.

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

} // namespace Opalite5
