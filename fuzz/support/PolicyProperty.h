#pragma once
// A property over a variable of the fuzz target, with the value policy under
// test, for the targets that feed value policies.

#include "zarn/property/PropertyBase2.h"

namespace fuzz {

template <typename T, typename Policy>
zarn::PropertyPtr policyProperty(T& stored, const Policy& policy)
{
    auto getter = [&stored] { return stored; };
    auto setter = [&stored](const T& v) { stored = v; };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    using Base = zarn::PropertyBase2<zarn::IntToType<1>, T, Policy>;
    return zarn::PropertyPtr(new zarn::Property2<Base, Accessor>(
        zarn::makePropertyDescription(u"value", u"Value", zarn::String()), policy, Accessor{getter, setter}));
}

} // namespace fuzz
