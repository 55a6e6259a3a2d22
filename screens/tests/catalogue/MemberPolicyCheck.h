#pragma once
// Whether a property is shown and edited with the policy a member catalogue
// row names.

#include <screens/catalogue/MemberPropertyCatalogue.h>
#include <screens/colours/ColourMapPolicy.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/pictures/CameraGauge.h>
#include <screens/tachos/BitGauge.h>

#include <setup/channels/ChannelPolicies.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/FilenamePolicy.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringMapPolicy.h"
#include "zarn/property/StringPropertyPolicy.h"

namespace membercatalogue {

template <class Policy>
inline bool has(const zarn::Property& p)
{
    return dynamic_cast<const Policy*>(&p) != nullptr;
}

// Whether the property is shown and edited with the row's policy.
inline bool policyMatches(MemberPolicy policy, const zarn::Property& p)
{
    using M = MemberPolicy;
    switch (policy) {
    case M::String:
        return has<zarn::StringPropertyPolicy>(p) && !has<zarn::FormatStringPropertyPolicy>(p);
    case M::ReadOnlyString:
        return has<zarn::ReadOnlyStringPolicy>(p);
    case M::FormatString:
        return has<zarn::FormatStringPropertyPolicy>(p);
    case M::StringMap:
        return has<zarn::StringMapPolicy<zarn::String>>(p);
    case M::InputChannel:
        return has<InputChannelPolicy>(p);
    case M::Real:
        return has<zarn::RealPropertyPolicy>(p);
    case M::Bool:
        return has<zarn::BoolPropertyPolicy>(p);
    case M::Colour:
        return has<zarn::ColourPropertyPolicy>(p);
    case M::ColourMap:
        return has<ColourMapPropertyPolicy>(p);
    case M::GaugeFont:
        return has<zarn::GaugeFontPropertyPolicy>(p);
    case M::UnsignedInt:
        return has<zarn::UnsignedIntPolicy>(p);
    case M::SignedInt:
        return has<zarn::SignedIntPolicy>(p);
    case M::BoundedInt:
        return has<zarn::BoundedIntPolicy>(p);
    case M::Enum:
        // The bit gauge's direction and the shape are lists of their names.
        return has<zarn::EnumPolicy>(p) || has<zarn::ChoicePolicy<BitGaugeDirection>>(p) ||
               has<zarn::ChoicePolicy<ShapeGaugeShape>>(p);
    case M::EnumChoice:
        return has<zarn::EnumChoicePolicy<zarn::ValueColourMode>>(p) ||
               has<zarn::EnumChoicePolicy<zarn::TextColourMode>>(p);
    case M::Choice:
        // The camera's 8-bit mode is an enumeration of one byte.
        return has<zarn::ChoicePolicy<uint16_t>>(p) || has<zarn::ChoicePolicy<uint8_t>>(p) ||
               has<zarn::ChoicePolicy<CameraDisplayMode>>(p);
    case M::Filename:
        return has<zarn::FilenamePolicy>(p);
    case M::GraphicSource:
        return false;  // no such gauge in this tree
    }
    return false;
}

} // namespace membercatalogue
