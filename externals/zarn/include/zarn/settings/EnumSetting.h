#pragma once
// An enumeration kept in a settings store as its stored name, so that the
// stored text does not change with the user's language or the numbering.

#include "zarn/base/String.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/EnumNameMap.h"
#include "zarn/value/Variant.h"

namespace zarn {

// A missing entry reads as 0; a name the table lacks (a hand-edited file)
// as the table's default. Names match in any case.
template <typename E>
E readEnumSetting(const ISettings& settings, const String& key, const EnumNameMap<E>& names)
{
    const Variant stored = settings.valueForKey(key, Variant());
    if (stored.isEmpty() || stored.isNull())
        return E{};
    return names.valueOf(stored.toString());
}

// Writes the value's name (an empty text for a value the table lacks); false
// when the store already held it.
template <typename E>
bool writeEnumSetting(ISettings& settings, const String& key, const EnumNameMap<E>& names, E value)
{
    return settings.setValueForKey(key, Variant(names.textOf(value)));
}

} // namespace zarn
