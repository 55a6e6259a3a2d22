#pragma once
// Store-bound properties: a property over a VidProperty member of its owner.
// The getter returns the cached value, the setter is VidProperty::set, and
// every edit is one undo step of the property set's document.

#include <opalite/VidProperty.h>
#include <opalite/VidPropertyOwner.h>

#include "zarn/property/Properties.h"

// The owner and the member must outlive the property set: destroying the set
// expires the property, after which neither is reached again.
template <uint16_t Vid, typename T, typename Storage, typename Policy>
zarn::PropertyPtr addVidProperty(zarn::Properties& properties, VidPropertyOwner& owner,
                                 VidProperty<Vid, T, Storage>& field, const Policy& policy,
                                 const zarn::PropInfoPtr& description)
{
    VidProperty<Vid, T, Storage>* member = &field;
    VidPropertyOwner* holder = &owner;
    return properties.addAccessorProperty([member] { return member->value; },
                                          [holder, member](const T& v) { member->set(*holder, v); }, policy,
                                          description);
}
