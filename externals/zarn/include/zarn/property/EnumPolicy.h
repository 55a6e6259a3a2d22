#pragma once
// The value policy of an enumeration that has a process-wide name table
// (EnumNameMap<E>::instance()): the value is shown, archived and typed by
// its name, in any letter case. A typed name or a number the table lacks is
// refused with PropertyError; an archived name it lacks gives the table's
// default.

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/property/PropertyError.h"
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
    // A name the table lacks is refused, never taken as the table's default:
    // the user learns that the text named nothing.
    template <typename E>
        requires std::is_enum_v<E>
    bool parse(const String& text, E& value) const
    {
        if (!names<E>().lookup(text, value))
            throw refused<E>(text);
        return true;
    }
    template <typename E>
        requires std::is_enum_v<E>
    Variant toVariant(E value) const
    {
        return Variant(text(value));
    }
    // A text variant is a name; any other variant is the number itself, which
    // must be a value of the table and fit the enumeration.
    template <typename E>
        requires std::is_enum_v<E>
    bool fromVariant(const Variant& variant, E& value) const
    {
        if (isNameVariant(variant))
            return parse(variant.toString(), value);
        using U = std::underlying_type_t<E>;
        const int64_t number = variant.toInt64();
        const bool fits = number >= static_cast<int64_t>(std::numeric_limits<U>::min()) &&
                          (number <= 0 || static_cast<uint64_t>(number) <=
                                              static_cast<uint64_t>(std::numeric_limits<U>::max()));
        if (!fits || !names<E>().contains(static_cast<E>(static_cast<U>(number))))
            throw refused<E>(intToString(number, 10));
        value = static_cast<E>(static_cast<U>(number));
        return true;
    }
    // Archives hold the name as the table writes it; one that names nothing
    // (a file of another language or version) reads as the table's default.
    template <typename E>
        requires std::is_enum_v<E>
    String archiveText(E value) const
    {
        return text(value);
    }
    template <typename E>
        requires std::is_enum_v<E>
    bool parseArchiveText(const String& text, E& value) const
    {
        value = names<E>().valueOf(text);
        return true;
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
    template <typename E>
    static PropertyError refused(const String& given)
    {
        std::vector<String> choices;
        for (const auto& [name, value] : names<E>().byName())
            choices.push_back(name);
        return PropertyError::noSuchChoice(given, choices);
    }
};

} // namespace zarn
