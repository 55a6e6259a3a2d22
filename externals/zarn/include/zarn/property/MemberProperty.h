#pragma once
// Properties read and written through two member functions of a guarded
// owner, made one at a time for lists that are no property set (preferences,
// tool-tip times, panel titles). The property expires by itself when the
// owner dies.

#include <type_traits>
#include <utility>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyDescription.h"

namespace zarn {

// The value type a getter gives, without const and reference.
template <typename Owner, typename Getter>
using MemberValueType = std::remove_cvref_t<decltype((std::declval<const Owner&>().*std::declval<Getter>())())>;

template <typename Owner, typename Getter, typename Setter, typename Policy>
using MemberProperty = Property2<PropertyBase2<IntToType<1>, MemberValueType<Owner, Getter>, Policy>,
                                 PropertyAccessorMfn<Owner, Getter, Setter>>;

// A new property with description flags 0, not yet added anywhere. Taking the
// guarded handle on the owner throws EBadGuardedPtr when its guard is full;
// a null owner gives a property that is expired from the start.
template <typename Policy, typename Owner, typename Getter, typename Setter>
PropertyPtr makeMemberProperty(const String& key, const String& label, Owner* owner, Getter getter, Setter setter,
                               const Policy& policy, const String& description)
{
    using Made = MemberProperty<Owner, Getter, Setter, Policy>;
    auto info = makePropertyDescription(key, label, description);
    PropertyAccessorMfn<Owner, Getter, Setter> accessor{GuardedPtr<Owner>(owner), getter, setter};
    return PropertyPtr(new Made(std::move(info), policy, std::move(accessor)));
}

} // namespace zarn
