#pragma once
// The shared description of a property: its name, the label shown beside its
// editor and the longer help text.

#include <memory>

#include "zarn/base/String.h"

namespace zarn {

class PropertyDescription {
public:
    PropertyDescription(const String& name, const String& label, const String& description, int flags = 0)
        : name(name), label(label), description(description), flags(flags)
    {
    }

    String name;
    String label;
    String description;
    int flags;
};

using PropertyDescriptionPtr = std::shared_ptr<PropertyDescription>;

inline PropertyDescriptionPtr makePropertyDescription(const String& name, const String& label,
                                                      const String& description, int flags = 0)
{
    return std::make_shared<PropertyDescription>(name, label, description, flags);
}

} // namespace zarn
