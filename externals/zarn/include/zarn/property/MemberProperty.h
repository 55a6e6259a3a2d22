#pragma once
// Properties over a getter and a setter member of their owner. The property
// never holds a copy of the value: it always shows the owner's current state,
// and it expires by itself when the guarded owner dies.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyDescription.h"

namespace zarn {

// The value type of a getter, as a value: a getter returning a constant
// reference gives a property over the referred type.
template <typename Owner, typename Getter>
using MemberValueType = std::remove_cvref_t<std::invoke_result_t<Getter, const Owner&>>;

template <typename Policy, typename Owner, typename Getter, typename Setter>
using MemberProperty = Property2<PropertyBase2<IntToType<1>, MemberValueType<Owner, Getter>, Policy>,
                                 PropertyAccessorMfn<Owner, Getter, Setter>>;

// A new property over the owner's members with the caller's policy, taken
// whole, added nowhere. Taking the guarded handle on the owner may throw
// EBadGuardedPtr, and then no property is made.
template <typename Policy, typename Owner, typename Getter, typename Setter>
PropertyPtr makeMemberProperty(std::shared_ptr<const PropertyDescription> description, Owner& owner, Getter getter,
                               Setter setter, const Policy& policy)
{
    using Instance = MemberProperty<Policy, Owner, Getter, Setter>;
    using Accessor = PropertyAccessorMfn<Owner, Getter, Setter>;
    return PropertyPtr(new Instance(std::move(description), policy, Accessor{GuardedPtr<Owner>(&owner), getter, setter}));
}

template <typename Policy, typename Owner, typename Getter, typename Setter>
PropertyPtr makeMemberProperty(const String& key, const String& label, Owner& owner, Getter getter, Setter setter,
                               const Policy& policy, const String& description)
{
    return makeMemberProperty(makePropertyDescription(key, label, description), owner, getter, setter, policy);
}

} // namespace zarn
