#pragma once
// Properties over a getter and a setter member of their owner. The property
// never holds a copy of the value: it always shows the owner's current state,
// and it expires by itself when a guarded owner dies.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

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

template <typename Policy, typename Owner, typename Getter>
using ReadOnlyMemberProperty = Property2<PropertyBase2<IntToType<0>, MemberValueType<Owner, Getter>, Policy>,
                                         PropertyAccessorMfnReadOnly<Owner, Getter>>;

// A new property over the owner's members with the caller's policy, taken
// whole, added nowhere. Taking the guarded handle on the owner may throw
// EBadGuardedPtr, and then no property is made.
template <typename Policy, typename Owner, typename Getter, typename Setter>
PropertyPtr makeMemberProperty(std::shared_ptr<const PropertyDescription> description, Owner& owner,
                                   Getter getter, Setter setter, const Policy& policy)
{
    using Instance = MemberProperty<Policy, Owner, Getter, Setter>;
    using Accessor = PropertyAccessorMfn<Owner, Getter, Setter>;
    return PropertyPtr(
        new Instance(std::move(description), policy, Accessor{MemberOwnerHandle<Owner>(&owner), getter, setter}));
}

template <typename Policy, typename Owner, typename Getter, typename Setter>
PropertyPtr makeMemberProperty(const String& key, const String& label, Owner& owner, Getter getter,
                                   Setter setter, const Policy& policy, const String& description)
{
    return makeMemberProperty(makePropertyDescription(key, label, description), owner, getter, setter, policy);
}

template <typename Policy, typename Owner, typename Getter>
PropertyPtr makeReadOnlyMemberProperty(std::shared_ptr<const PropertyDescription> description, Owner& owner,
                                           Getter getter, const Policy& policy)
{
    using Instance = ReadOnlyMemberProperty<Policy, Owner, Getter>;
    using Accessor = PropertyAccessorMfnReadOnly<Owner, Getter>;
    return PropertyPtr(
        new Instance(std::move(description), policy, Accessor{MemberOwnerHandle<Owner>(&owner), getter}));
}

} // namespace zarn
