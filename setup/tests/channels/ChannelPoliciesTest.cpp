// Channel-valued properties on a real setup: inputs chosen by name, renamed
// and removed channels, and the event channel that is only shown.

#include "ChannelFileTest.h"

#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/MasterChannelModel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using zarn::GuardedPtr;
using zarn::PropertyPtr;
using zarn::RCPtr;
using zarn::String;

namespace {

using setuptest::FileBuilder;
using InputChannelBase =
    zarn::PropertyBase2<zarn::IntToType<1>, GuardedPtr<SetupChannel>, zarn::UndoPropertyPolicy<InputChannelPolicy>>;
using ChannelEventBase = zarn::PropertyBase2<zarn::IntToType<0>, GuardedPtr<Channel>, ChannelEventPolicy>;

std::shared_ptr<const zarn::PropInfo> channelPolicyInfo(const char* key, const char16_t* label)
{
    return std::make_shared<zarn::PropInfo>(key, String(label), String(), String(u"General"), String(u"general"));
}

class ChannelPoliciesTest : public setuptest::ChannelFileTest {
protected:
    ChannelPoliciesTest() : ChannelFileTest("setup-channel-policies") {}

    void SetUp() override
    {
        openBuilt("policies.vx24.zvs", [](FileBuilder& f) {
            f.append(f.setupItem, TID_A2D, "AN1");
            f.set<uint16_t>("AN1", VID_IDNUM, 12);
            f.output("Oil");
            f.link("Oil", 1, "AN1");
            f.output("Water");
            f.output("Hid");
            f.set<uint8_t>("Hid", VID_HIDDEN, 1);
            f.output("Msg");
            f.set<uint16_t>("Msg", VID_OUTPUT_TYPE, 2);
            f.output("Out");
        });
        if (channels)
            out = ch("Out").item();
    }

    // The input of the output "Out", as a gauge's input property would be:
    // chosen among the numeric outputs and written to the store.
    PropertyPtr inputOfOut(uint32_t channelType = ChannelKind::NumericOutput)
    {
        InputChannelPolicy policy;
        policy.setup = model.get();
        policy.channelType = channelType;
        auto getter = [item = out] { return SetupChannel::sourceChannelOf(item); };
        auto setter = [item = out](const GuardedPtr<SetupChannel>& channel) {
            SetupChannel::setSourceChannelOf(item, GuardedPtr<Channel>(channel.get()));
        };
        using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
        return PropertyPtr(new zarn::Property2<InputChannelBase, Accessor>(
            channelPolicyInfo("input", u"Input"), zarn::UndoPropertyPolicy<InputChannelPolicy>(policy, model.get()),
            Accessor{getter, setter}));
    }

    RCPtr<SetupItem> out;
};

} // namespace

TEST_F(ChannelPoliciesTest, FindChannelAsTakesTheNameAndTheForm)
{
    const struct {
        const char* name;
        uint32_t filter;
        const char* expected;  // null: none
    } cases[] = {
        {"Oil", ChannelKind::NumericOutput, "Oil"},
        {"AN1", ChannelKind::Input, "AN1"},
        {"AN1", ChannelKind::NumericOutput, nullptr},  // an input is no output
        {"Msg", ChannelKind::NumericOutput, nullptr},  // a text channel is no number
        {"Hid", ChannelKind::NumericOutput, nullptr},
        {"Hid", ChannelKind::NumericOutput | ChannelKind::Hidden, "Hid"},
        {"oil", ChannelKind::NumericOutput, nullptr},  // names are exact
        {"Nope", 0x7, nullptr},
        {"", 0x7, nullptr},
    };
    for (const auto& c : cases) {
        const GuardedPtr<Channel> found = model->findChannelAs(String(c.name), c.filter);
        if (c.expected)
            EXPECT_EQ(found.get(), static_cast<Channel*>(&ch(c.expected))) << c.name;
        else
            EXPECT_FALSE(found) << c.name << " " << c.filter;
    }
}

TEST_F(ChannelPoliciesTest, AnInputIsChosenByNameAsOneUndoStep)
{
    PropertyPtr input = inputOfOut();
    EXPECT_EQ(input->stringValue(), u"");

    input->setStringValue(u"Oil");
    EXPECT_EQ(SetupChannel::sourceChannelOf(out).get(), &ch("Oil"));
    EXPECT_EQ(input->stringValue(), u"Oil");
    ASSERT_EQ(history.position(), 1);
    EXPECT_EQ(lastLabel(), u"Set Input to Oil");

    // The same channel again is no change.
    input->setVariantValue(zarn::Variant(u"Oil"));
    EXPECT_EQ(history.position(), 1);

    input->setVariantValue(zarn::Variant(u"Water"));
    EXPECT_EQ(SetupChannel::sourceChannelOf(out).get(), &ch("Water"));
    EXPECT_EQ(input->variantValue().toString(), u"Water");
    EXPECT_EQ(history.position(), 2);

    // An empty text clears the input.
    input->setStringValue(u"");
    EXPECT_FALSE(SetupChannel::sourceChannelOf(out));
    EXPECT_EQ(history.position(), 3);

    history.undo();
    EXPECT_EQ(input->stringValue(), u"Water");
}

TEST_F(ChannelPoliciesTest, NamesThatNoChannelOfTheTypeHasAreRefused)
{
    PropertyPtr input = inputOfOut();
    input->setStringValue(u"Oil");
    const int before = history.position();
    // Unknown, of another kind, hidden, or in another case: the input stays.
    for (const char16_t* name : {u"Nope", u"AN1", u"Msg", u"Hid", u"oil"}) {
        EXPECT_THROW(input->setStringValue(name), zarn::PropertyError) << zarn::toUtf8(String(name));
        EXPECT_THROW(input->setVariantValue(zarn::Variant(name)), zarn::PropertyError);
        EXPECT_EQ(SetupChannel::sourceChannelOf(out).get(), &ch("Oil"));
    }
    EXPECT_EQ(history.position(), before);
}

TEST_F(ChannelPoliciesTest, ARenamedChannelIsFollowed)
{
    PropertyPtr input = inputOfOut();
    input->setStringValue(u"Oil");
    ch("Oil").setName(String(u"Engine Oil"), 0);
    settle();
    EXPECT_EQ(input->stringValue(), u"Engine Oil");

    const int before = history.position();
    input->setStringValue(u"Engine Oil");  // the channel it already has
    EXPECT_EQ(history.position(), before);
    EXPECT_THROW(input->setStringValue(u"Oil"), zarn::PropertyError);
    EXPECT_EQ(input->stringValue(), u"Engine Oil");
}

TEST_F(ChannelPoliciesTest, ARemovedChannelReadsAsNone)
{
    GuardedPtr<SetupChannel> first(&ch("Water"));
    GuardedPtr<SetupChannel> second(&ch("Msg"));
    auto getter = [&first] { return first; };
    auto setter = [&first](const GuardedPtr<SetupChannel>& v) { first = v; };
    auto otherGetter = [&second] { return second; };
    auto otherSetter = [&second](const GuardedPtr<SetupChannel>& v) { second = v; };
    InputChannelPolicy policy;
    policy.setup = model.get();
    policy.channelType = ChannelKind::Output;
    const zarn::UndoPropertyPolicy<InputChannelPolicy> undoPolicy(policy, model.get());
    using A = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    using B = zarn::PropertyAccessor<decltype(otherGetter), decltype(otherSetter)>;
    PropertyPtr a(new zarn::Property2<InputChannelBase, A>(channelPolicyInfo("a", u"A"), undoPolicy, A{getter, setter}));
    PropertyPtr b(new zarn::Property2<InputChannelBase, B>(channelPolicyInfo("a", u"A"), undoPolicy,
                                                            B{otherGetter, otherSetter}));
    // Two different properties of one instance type compare their channels.
    EXPECT_FALSE(a->equals(*b));

    ch("Water").remove();
    ch("Msg").remove();
    settle();
    EXPECT_FALSE(first);
    EXPECT_EQ(a->stringValue(), u"");
    EXPECT_TRUE(a->equals(*b));  // both gone: both none
}

TEST_F(ChannelPoliciesTest, TheEventChannelIsShownAndInputIgnored)
{
    GuardedPtr<Channel> stored(&ch("Oil"));
    auto getter = [&stored] { return stored; };
    auto setter = [&stored](const GuardedPtr<Channel>& v) { stored = v; };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    PropertyPtr event(new zarn::Property2<ChannelEventBase, Accessor>(channelPolicyInfo("event", u"Event"),
                                                                       ChannelEventPolicy{}, Accessor{getter, setter}));
    EXPECT_EQ(event->stringValue(), u"Oil");
    EXPECT_EQ(event->variantValue().toString(), u"Oil");
    EXPECT_FALSE(event->isEditable());

    event->setStringValue(u"Water");
    event->setVariantValue(zarn::Variant(u"Water"));
    event->setStringValue(u"");
    EXPECT_EQ(stored.get(), static_cast<Channel*>(&ch("Oil")));
    EXPECT_EQ(history.position(), 0);
}

TEST_F(ChannelPoliciesTest, AChannelsUnitsAreSetAsOneUndoStep)
{
    using UnitsBase = zarn::PropertyBase2<zarn::IntToType<1>, zarn::units::UnitID,
                                          zarn::UndoPropertyPolicy<zarn::UnitsPropertyPolicy>>;
    SetupChannel& water = ch("Water");
    auto getter = [&water] { return water.units(); };
    auto setter = [&water](const zarn::units::UnitID& unit) { water.setUnits(unit); };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    zarn::UnitsPropertyPolicy policy;
    policy.unitSystem = model->unitSystem();
    PropertyPtr units(new zarn::Property2<UnitsBase, Accessor>(
        channelPolicyInfo("units", u"Units"), zarn::UndoPropertyPolicy<zarn::UnitsPropertyPolicy>(policy, model.get()),
        Accessor{getter, setter}));

    units->setStringValue(u"speed:kph");
    std::string stored;
    ASSERT_TRUE(water.item()->getUtf8(VID_UNITS, stored));
    EXPECT_EQ(stored, "speed:kph");
    EXPECT_EQ(units->stringValue(), u"speed:kph");
    ASSERT_EQ(history.position(), 1);
    EXPECT_EQ(lastLabel(), u"Set Units to speed:kph");

    units->setVariantValue(zarn::Variant(u"speed:kph"));
    EXPECT_EQ(history.position(), 1);

    history.undo();
    EXPECT_FALSE(water.item()->hasValue(VID_UNITS));
}
