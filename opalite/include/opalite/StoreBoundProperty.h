#pragma once
// Store-bound properties: a property over a VidProperty or VidPropertyString
// member of its owner. The getter returns the cached value and never reads
// the store; every edit is one undo step of the property set's document.

#include <opalite/VidProperty.h>
#include <opalite/VidPropertyOwner.h>

#include "zarn/property/Properties.h"

#include <concepts>

// What the factories need of a member: its cached value, the write-through
// setter and the cache-only one.
template <typename Field>
concept StoreBoundField = requires(Field& field, VidPropertyOwner& owner, const typename Field::value_type& v) {
    { field.value } -> std::convertible_to<typename Field::value_type>;
    field.set(owner, v);
    field.setCached(v);
};

// A member whose edits go to the owner's item at once, through the owner's
// undo scope. The owner and the member must outlive the property set:
// destroying the set expires the property, after which neither is reached again.
template <StoreBoundField Field, typename Policy>
zarn::PropertyPtr addVidProperty(zarn::Properties& properties, VidPropertyOwner& owner, Field& field,
                                 const Policy& policy, const zarn::PropInfoPtr& description)
{
    using T = typename Field::value_type;
    Field* member = &field;
    VidPropertyOwner* holder = &owner;
    return properties.addAccessorProperty([member] { return member->value; },
                                          [holder, member](const T& v) { member->set(*holder, v); }, policy,
                                          description);
}

// A member of parameters that their owner writes to its item itself (a
// channel filter's): an edit changes the cached value only.
template <StoreBoundField Field, typename Policy>
zarn::PropertyPtr addVidProperty(zarn::Properties& properties, Field& field, const Policy& policy,
                                 const zarn::PropInfoPtr& description)
{
    using T = typename Field::value_type;
    Field* member = &field;
    return properties.addAccessorProperty([member] { return member->value; },
                                          [member](const T& v) { member->setCached(v); }, policy, description);
}
