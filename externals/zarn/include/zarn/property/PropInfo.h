#pragma once
// The static description of a property as the objects that own it declare
// it: the description plus the category it is shown under.

#include <memory>
#include <string_view>

#include "zarn/property/PropertyDescription.h"

namespace zarn {

class PropInfo : public PropertyDescription {
public:
    // The key is UTF-8 text, as definitions write it.
    PropInfo(std::string_view key, const String& label, const String& description, const String& categoryLabel,
             const String& categoryKey, int flags = 0)
        : PropertyDescription(fromUtf8(key), label, description, flags),
          categoryLabel(categoryLabel),
          categoryKey(categoryKey)
    {
    }

    String categoryLabel;
    String categoryKey;
};

using PropInfoPtr = std::shared_ptr<const PropInfo>;

} // namespace zarn
