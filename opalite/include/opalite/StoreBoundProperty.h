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

namespace storebound {

// The class the glue binds to: a VidProperty's VID-free field, so that the
// property classes are made once per value type, stored type and policy, and
// not once per VID.
template <typename Field>
struct BoundFieldOf {
    using type = Field;
};
template <typename Field>
    requires requires { typename Field::FieldType; }
struct BoundFieldOf<Field> {
    using type = typename Field::FieldType;
};
template <typename Field>
using BoundField = typename BoundFieldOf<Field>::type;

template <typename Field>
struct CachedValue {
    Field* field;
    typename Field::value_type operator()() const { return field->value; }
};
template <typename Field>
struct WriteThrough {
    Field* field;
    VidPropertyOwner* owner;
    void operator()(const typename Field::value_type& v) const { field->set(*owner, v); }
};
template <typename Field>
struct WriteCache {
    Field* field;
    void operator()(const typename Field::value_type& v) const { field->setCached(v); }
};

} // namespace storebound

// A member whose edits go to the owner's item at once, through the owner's
// undo scope. The owner and the member must outlive the property set:
// destroying the set expires the property, after which neither is reached again.
template <StoreBoundField Field, typename Policy>
zarn::PropertyPtr addVidProperty(zarn::Properties& properties, VidPropertyOwner& owner, Field& field,
                                 const Policy& policy, const zarn::PropInfoPtr& description)
{
    using Bound = storebound::BoundField<Field>;
    Bound* member = &field;
    return properties.addAccessorProperty(storebound::CachedValue<Bound>{member},
                                          storebound::WriteThrough<Bound>{member, &owner}, policy, description);
}

// A member of parameters that their owner writes to its item itself (a
// channel filter's): an edit changes the cached value only.
template <StoreBoundField Field, typename Policy>
zarn::PropertyPtr addVidProperty(zarn::Properties& properties, Field& field, const Policy& policy,
                                 const zarn::PropInfoPtr& description)
{
    using Bound = storebound::BoundField<Field>;
    Bound* member = &field;
    return properties.addAccessorProperty(storebound::CachedValue<Bound>{member}, storebound::WriteCache<Bound>{member},
                                          policy, description);
}
