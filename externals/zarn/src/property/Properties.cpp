#include "zarn/property/Properties.h"

namespace zarn {

Properties::Properties(PropertyUndoHost* setup) : setup_(setup) {}

Properties::~Properties()
{
    for (const std::shared_ptr<FlatProperty>& row : flat_.rows()) {
        if (Property* property = row->property.get())
            property->expire();
    }
    for (const FlatProperty& noted : shape_)
        noted.property->expire();
}

PropertyPtr Properties::addProperty(const PropertyPtr& property, const PropInfoPtr& description)
{
    if (!property || !description)
        throw InternalException(String(u"Properties::addProperty: no property or description"));
    if (shapeOnly_) {
        shape_.emplace_back(description, property);
        return property;
    }
    flat_.append(std::make_shared<FlatProperty>(description, property));
    PropertyCategory* category = tree_.category(description->categoryKey, description->categoryLabel);
    tree_.addProperty(property, category);
    return property;
}

void Properties::refresh()
{
    GuardedPtr<Properties> self(this);
    tree_.notifySelectionReset();
    flat_.notifySelectionReset();
    // A copy: a listener may register more properties meanwhile.
    const std::deque<std::shared_ptr<FlatProperty>> rows = flat_.rows();
    // One pass over the enabled conditions and one view reset for the set.
    tree_.batchChanges([&] {
        for (const std::shared_ptr<FlatProperty>& row : rows) {
            if (!self)
                return;
            if (Property* property = row->property.get())
                property->refreshValue();
        }
    });
}

} // namespace zarn
