#pragma once
// Merges the property forms of several selected rows into one form: the
// properties that share a key (within the same category) become one
// multi-property, so one edit changes every row; a property only one row has
// stays alone and edits that row only.

#include "zarn/base/GuardedObject.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyCategory.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace zarn {

class PropertyModel;

class PropertyMerger {
public:
    PropertyMerger();

    // The top-level nodes of one row's form, in order.
    void add(const PropertyModel& model);
    // Categories in first-met order, each with its merged properties; the
    // uncategorised ones come first.
    void writeTo(PropertyModel& target) const;

private:
    struct PropertyList {
        std::vector<PropertyPtr> properties;
        std::vector<Property*> pointers;
    };
    struct Entry {
        RefCountedGuardedPtr<PropertyCategory> category;  // null for the uncategorised entry
        std::map<std::string, std::size_t> byKey;
        std::vector<PropertyList> lists;
    };

    Entry& entryFor(const std::string& key);
    static void append(Entry& entry, Property* property);

    std::map<std::string, std::size_t> byKey_;
    std::vector<Entry> entries_;
};

} // namespace zarn
