#pragma once
// The shared description of a property: its key, the label shown beside its
// editor, the longer help text and its flags.

#include <memory>

#include "zarn/base/String.h"

namespace zarn {

class PropertyDescription {
public:
    // Bit of `flags`: the property is never combined over several objects.
    static constexpr int kNoMulti = 0x1;

    PropertyDescription(const String& key, const String& label, const String& description, int flags = 0)
        : key(key), label(label), description(description), flags(flags)
    {
    }

    String key;
    String label;
    String description;
    int flags;
};

using PropertyDescriptionPtr = std::shared_ptr<PropertyDescription>;

inline PropertyDescriptionPtr makePropertyDescription(const String& key, const String& label,
                                                      const String& description, int flags = 0)
{
    return std::make_shared<PropertyDescription>(key, label, description, flags);
}

} // namespace zarn
