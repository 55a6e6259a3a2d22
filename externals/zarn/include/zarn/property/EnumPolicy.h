#pragma once
// The value policy of an enumeration that has a process-wide name table
// (EnumNameMap<E>::instance()): the value is shown, archived and typed by
// its name, in any letter case; a name the table lacks gives the table's
// default.

#include <cstdint>
#include <limits>
#include <type_traits>

#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/EnumNameMap.h"
#include "zarn/value/Variant.h"

namespace zarn {

struct EnumPolicy : PropertyPolicyBase {
    EnumPolicy() = default;
    EnumPolicy(int saveMode, long editorStyle, int32_t defaultValue)
        : PropertyPolicyBase{saveMode, editorStyle}, defaultValue(defaultValue)
    {
    }

    template <typename E>
        requires std::is_enum_v<E>
    static const EnumNameMap<E>& names()
    {
        return EnumNameMap<E>::instance();
    }

    // The name as the table holds it; "" for a value the table lacks.
    template <typename E>
        requires std::is_enum_v<E>
    String text(E value) const
    {
        return names<E>().textOf(value);
    }
    template <typename E>
        requires std::is_enum_v<E>
    bool parse(const String& text, E& value) const
    {
        value = names<E>().valueOf(text);
        return true;
    }
    template <typename E>
        requires std::is_enum_v<E>
    Variant toVariant(E value) const
    {
        return Variant(text(value));
    }
    // A text variant is a name; any other variant is the number itself,
    // which acceptsVariant checks against the table first.
    template <typename E>
        requires std::is_enum_v<E>
    bool fromVariant(const Variant& variant, E& value) const
    {
        if (isNameVariant(variant))
            return parse(variant.toString(), value);
        value = static_cast<E>(static_cast<std::underlying_type_t<E>>(variant.toInt64()));
        return true;
    }
    // Only values of the table reach the document: a number that names no
    // entry, or does not fit the enumeration, is refused.
    template <typename E>
        requires std::is_enum_v<E>
    bool acceptsVariant(const Variant& variant, E value) const
    {
        if (isNameVariant(variant))
            return true;
        using U = std::underlying_type_t<E>;
        const int64_t number = variant.toInt64();
        if (number < static_cast<int64_t>(std::numeric_limits<U>::min()) ||
            (number > 0 && static_cast<uint64_t>(number) > static_cast<uint64_t>(std::numeric_limits<U>::max())))
            return false;
        return names<E>().contains(value);
    }
    template <typename E>
        requires std::is_enum_v<E>
    bool isDefaultValue(E value) const
    {
        return static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)) == defaultValue;
    }

    int32_t defaultValue = 0;

private:
    static bool isNameVariant(const Variant& variant)
    {
        return variant.type() == Variant::TypeString || variant.type() == Variant::TypeUtf8;
    }
};

} // namespace zarn
