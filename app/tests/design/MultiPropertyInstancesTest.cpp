// Every typed property instance that the program edits over several objects
// makes its multi-property: two sources of one instance combine into one row
// that holds both, in one place so that each instance is compiled here.

#include <gtest/gtest.h>

#include <can/records/CanMultiplexPropertyPolicy.h>
#include <channels/events/OnChangeTriggerEditorPolicy.h>
#include <channels/filters/ChannelFilterProperty.h>
#include <leds/model/LEDModel.h>
#include <leds/rules/LEDRuleConditionsModel.h>
#include <screens/charts/MenuGaugeItemModel.h>
#include <screens/colours/ColourMapPolicy.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicPropertyPolicy.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/tachos/BitGaugeItemsPolicy.h>
#include <setup/channels/ChannelPolicies.h>

#include "zarn/domain/CanEndian.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/FilenamePolicy.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringMapPolicy.h"
#include "zarn/property/StringPropertyPolicy.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/units/UnitID.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

namespace {

// Builds a multi-property row from two equal sources for each of 49 property types and checks the
// result. Instances serves purely as a compile-time list: no object of that tuple is created. The
// test expands it by index through expectAllCombined, which calls expectCombined once per element
// type, so naming a type in the list is enough to have its createMulti path compiled and run. The
// calls share no state, and a failure is told apart by the index passed along.
template <typename P>
using Undo = zarn::UndoPropertyPolicy<P>;
// N enters the type through IntToType, so the same value type and policy with 0 and with 1 are two
// different instances. Wrapping the policy in Undo makes another one again, which is why double is
// listed both with and without it.
template <int N, typename T, typename Policy>
using Instance = zarn::PropertyBase2<zarn::IntToType<N>, T, Policy>;

using Instances = std::tuple<
    // numbers and booleans
    Instance<1, double, Undo<zarn::RealPropertyPolicy>>, Instance<1, double, zarn::RealPropertyPolicy>,
    Instance<1, bool, Undo<zarn::BoolPropertyPolicy>>, Instance<1, bool, zarn::YesNoPolicy>,
    Instance<1, uint8_t, Undo<zarn::BoundedIntPolicy>>, Instance<1, uint8_t, Undo<zarn::ChoicePolicy<uint8_t>>>,
    Instance<1, int16_t, Undo<zarn::BoundedIntPolicy>>, Instance<1, int16_t, Undo<zarn::SignedIntPolicy>>,
    Instance<1, uint16_t, Undo<zarn::BoundedIntPolicy>>, Instance<1, uint16_t, Undo<zarn::UnsignedIntPolicy>>,
    Instance<1, uint16_t, Undo<zarn::ChoicePolicy<uint16_t>>>, Instance<1, uint16_t, Undo<leds::LEDColourPropertyPolicy>>,
    Instance<1, uint32_t, Undo<zarn::UnsignedIntPolicy>>,
    // enumerations by name
    Instance<1, zarn::Direction, Undo<zarn::EnumPolicy>>,
    Instance<1, zarn::FilterResetTrigger, Undo<zarn::EnumPolicy>>,
    Instance<1, zarn::ShapeGaugeThickness, Undo<zarn::EnumPolicy>>,
    Instance<1, zarn::ShapeGaugeShape, Undo<zarn::EnumPolicy>>, Instance<1, zarn::GaugeDirection, Undo<zarn::EnumPolicy>>,
    Instance<1, zarn::GaugeJustify, Undo<zarn::EnumPolicy>>, Instance<1, zarn::CrossHairType, Undo<zarn::EnumPolicy>>,
    Instance<1, zarn::EID_cid_enum, Undo<zarn::EnumPolicy>>,
    // enumerations by choice
    Instance<1, zarn::TextColourMode, Undo<zarn::EnumChoicePolicy<zarn::TextColourMode>>>,
    Instance<1, zarn::ValueColourMode, Undo<zarn::EnumChoicePolicy<zarn::ValueColourMode>>>,
    Instance<1, leds::LEDPatternMode, Undo<zarn::ChoicePolicy<leds::LEDPatternMode>>>,
    Instance<1, zarn::CanEndian, Undo<zarn::ChoicePolicy<zarn::CanEndian>>>,
    Instance<1, zarn::AutoSaveLockedSetup, zarn::ChoicePolicy<zarn::AutoSaveLockedSetup>>,
    Instance<1, zarn::OverwriteAutoSave, zarn::ChoicePolicy<zarn::OverwriteAutoSave>>,
    // texts
    Instance<1, zarn::String, Undo<zarn::StringPropertyPolicy>>,
    Instance<1, zarn::String, Undo<zarn::StringMapPolicy<zarn::String>>>,
    Instance<1, zarn::String, Undo<zarn::FilenamePolicy>>, Instance<1, zarn::String, Undo<zarn::FormatStringPropertyPolicy>>,
    Instance<0, zarn::String, Undo<zarn::ReadOnlyStringPolicy>>, Instance<0, zarn::String, zarn::ReadOnlyStringPolicy>,
    Instance<1, zarn::String, zarn::StringPropertyPolicy>,
    // domain values
    Instance<1, zarn::CanId, Undo<zarn::CanIdPropertyPolicy>>, Instance<1, can::CanMultiplexor, Undo<can::CanMultiplexPropertyPolicy>>,
    Instance<1, zarn::units::UnitID, Undo<zarn::UnitsPropertyPolicy>>,
    Instance<1, zarn::Rgba, Undo<zarn::ColourPropertyPolicy>>, Instance<1, zarn::GaugeFont, Undo<zarn::GaugeFontPropertyPolicy>>,
    Instance<1, ColourMap, Undo<ColourMapPropertyPolicy>>,
    Instance<1, zarn::GuardedPtr<Graphic>, Undo<GraphicPropertyPolicy>>,
    Instance<1, zarn::GuardedPtr<GraphicSource>, Undo<GraphicSourcePropertyPolicy>>,
    // channels, items and their editors
    Instance<1, zarn::GuardedPtr<SetupChannel>, Undo<InputChannelPolicy>>,
    Instance<0, zarn::GuardedPtr<Channel>, ChannelEventPolicy>, Instance<1, zarn::RCPtr<SetupItem>, leds::LEDStatesPropertyPolicy>,
    Instance<0, zarn::String, channels::OnChangeTriggerEditorPolicy>, Instance<0, zarn::String, BitGaugeItemsPolicy>,
    Instance<0, MenuGaugeItemModel*, MenuGaugeItemsPolicy>, Instance<1, ChannelFilter::Chain, ChannelFilterPropertyPolicy>>;

// Two sources of the instance, holding its empty value: one row over both.
template <typename Base>
void expectCombined(std::size_t index)
{
    using T = typename Base::ValueType;
    using Accessor = zarn::PropertyAccessorValueReadOnly<T>;
    // Both sources share this one description, so key and category cannot differ and only the
    // instance's own ability to combine is tested. The last check reads the key back as "shared".
    const auto description =
        std::make_shared<zarn::PropInfo>("shared", u"Shared", u"One row", u"General", u"general", 0);
    // PolicyType{} and T{} require a policy and a value type that can be made from nothing, so a
    // type added to the list must allow both. T{} is 0 for numbers, false for bool and null for
    // MenuGaugeItemModel*.
    zarn::PropertyPtr first(new zarn::Property2<Base, Accessor>(description, typename Base::PolicyType{}, Accessor{T{}}));
    zarn::PropertyPtr second(new zarn::Property2<Base, Accessor>(description, typename Base::PolicyType{}, Accessor{T{}}));
    // The list only borrows the sources. The row is declared after them and so is destroyed first,
    // while both still exist.
    zarn::Property* list[] = {first.get(), second.get()};
    const zarn::PropertyPtr row = first->createMulti(list, 2);
    // A fatal failure leaves only this call, and the remaining instances still run. The index
    // counts from 0 in the order of Instances, so "instance 2" is the bool entry with Undo.
    ASSERT_TRUE(row) << "instance " << index;
    EXPECT_TRUE(row->isMulti()) << index;
    // The cast succeeds only for a multi-property of this very Base, which isMulti alone would not
    // prove, and it gives access to sources().
    auto* typed = dynamic_cast<zarn::MultiProperty<Base>*>(row.get());
    ASSERT_NE(typed, nullptr) << index;
    EXPECT_EQ(typed->sources().size(), 2u) << index;
    // Both sources were built from T{}, so the row must see one common value.
    EXPECT_TRUE(row->hasSingleValue()) << index;
    EXPECT_EQ(row->key(), zarn::String(u"shared")) << index;
}

template <std::size_t... I>
void expectAllCombined(std::index_sequence<I...>)
{
    (expectCombined<std::tuple_element_t<I, Instances>>(I), ...);
}

TEST(MultiPropertyInstancesTest, EveryInstanceCombinesTwoSources)
{
    // Adding or removing an entry stops the build until this number is changed too, so the list
    // cannot shrink unnoticed. The index sequence below takes its length from the tuple itself.
    static_assert(std::tuple_size_v<Instances> == 49);
    expectAllCombined(std::make_index_sequence<std::tuple_size_v<Instances>>{});
}

} // namespace
