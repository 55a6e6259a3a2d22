// One file for the setup channel: its cases share the built setups of
// SetupFileBuilder and the update cascade they exercise runs across them.

#include "ChannelFileTest.h"

#include <setup/channels/InputModifierChain.h>
#include <setup/channels/MasterChannelModel.h>
#include <setup/sensors/SensorItems.h>
#include <setup/sensors/SensorKinds.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/channels/UnifiedChannel.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using zarn::RCPtr;
using zarn::String;
using zarn::units::UnitID;

namespace {

// Type of the items under the store root that hold the CAN sources; their position among each
// other gives the port number.
constexpr uint16_t kEquipmentTid = 2;

using setuptest::FileBuilder;

// Each test opens the standard document, edits it through a channel, an item or a modifier chain,
// and then compares the channel list, the store and the undo history. ch() finds a channel by its
// present name, so after a rename the new name has to be used. settle() stands between an edit and
// the reads that depend on the channels having caught up with the store.
class SetupChannelTest : public setuptest::ChannelFileTest {
protected:
    SetupChannelTest() : ChannelFileTest("setup-channels") {}

    // The standard document: CAN inputs on two equipment items, analogue
    // inputs, outputs over them, a stopwatch and freezes, a text channel, a
    // predefined "EVENT MGR", a hidden output, a shared and a private scalar,
    // a gauge on page 1, and a stored cycle C1 -> C2 -> C1.
    void build(FileBuilder& f)
    {
        // The first equipment item is port 0, the second port 1; sources without a port of their
        // own take the number from here.
        OP5_ITEM can0 = f.append(f.session.root(), kEquipmentTid, nullptr);
        OP5_ITEM can1 = f.append(f.session.root(), kEquipmentTid, nullptr);
        f.append(can0, TID_SOURCE, "Speed:Source");
        // The output named "Speed" and the source named "Speed:Source" belong together by name as
        // well as by reference; renaming and labels rest on that suffix.
        f.set<uint16_t>("Speed:Source", VID_CAN_OUTPUT, 0x100);
        f.append(can1, TID_SOURCE, "Brake");
        f.set<uint16_t>("Brake", VID_CAN_OUTPUT, 0x101);
        f.append(can1, TID_SOURCE, "Wheel");
        f.set<uint16_t>("Wheel", VID_CAN_OUTPUT, 0x102);
        // A stored port takes precedence over the place in the tree: Wheel lies below equipment
        // item 1 but reports port 5.
        f.set<uint8_t>("Wheel", VID_CAN_PORT, 5);
        f.append(f.setupItem, TID_A2D, "AN1");
        f.set<uint16_t>("AN1", VID_IDNUM, 12);
        f.append(f.setupItem, TID_A2D, "AN300");
        // Numbers 12 and 300 set the two analogue inputs apart: an output over the first has a
        // loggable root, one over the second has not.
        f.set<uint16_t>("AN300", VID_IDNUM, 300);

        f.append(f.setupItem, TID_SCALAR, "SpeedScale");
        f.append(f.setupItem, TID_SCALAR, "Shared");
        f.append(f.setupItem, TID_STOPWATCH, "Stopwatch");
        f.append(f.setupItem, TID_FREEZE, "Freeze");
        f.append(f.setupItem, TID_FUEL, "Fuel");

        f.output("Speed");
        // Reference 1 is the first input of an output and 65 its sensor; the later references
        // follow the same numbering.
        f.link("Speed", 1, "Speed:Source");
        f.link("Speed", 65, "SpeedScale");
        f.output("BrakeOut");
        f.link("BrakeOut", 1, "Brake");
        f.output("WheelOut");
        f.link("WheelOut", 1, "Wheel");
        f.output("Oil");
        f.link("Oil", 1, "AN1");
        // Oil and Hot both refer to this scalar, so it is the shared sensor of the unsharing
        // tests, while SpeedScale has Speed as its one user.
        f.link("Oil", 65, "Shared");
        f.output("Hot");
        f.link("Hot", 1, "AN300");
        f.link("Hot", 65, "Shared");
        f.output("Lap");
        f.link("Lap", 65, "Stopwatch");
        f.output("Frozen");
        // Frozen and FrozenOil use the same freeze sensor over different inputs, a time and a
        // plain number, so what differs between them comes from the input.
        f.link("Frozen", 1, "Lap");
        f.link("Frozen", 65, "Freeze");
        f.output("FrozenOil");
        f.link("FrozenOil", 1, "Oil");
        f.link("FrozenOil", 65, "Freeze");
        f.output("Tank");
        f.link("Tank", 65, "Fuel");
        f.output("Msg");
        // Output type 2 makes this a text channel. It has neither an input nor a sensor.
        f.set<uint16_t>("Msg", VID_OUTPUT_TYPE, 2);
        f.output("EVENT MGR");
        f.set<uint8_t>("EVENT MGR", VID_PREDEFINED, 1);
        f.link("EVENT MGR", 65, "Stopwatch");
        f.output("Hid");
        f.set<uint8_t>("Hid", VID_HIDDEN, 1);
        f.output("C1");
        f.output("C2");
        // Written straight into the file, because setSource refuses to close such a loop.
        f.link("C1", 1, "C2");
        f.link("C2", 1, "C1");

        OP5_ITEM page = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
        const uint16_t pageId = 1;
        EXPECT_EQ(OP5_setValue(page, VID_IDNUM, &pageId, sizeof pageId), 0u);
        OP5_ITEM gauge = f.append(page, TID_GAUGE, "g");
        // Reference 66 is the gauge's input. The record is keyed by VID_NAME, so it is bound to
        // the name "Oil"; the swap and rename tests depend on that.
        EXPECT_TRUE(OP5_createReference(gauge, 66, VID_NAME, f.items.at("Oil")));
    }

    void open(const std::function<void(FileBuilder&)>& extra = {})
    {
        // extra comes after the standard items, so a test can link to them, overwrite their values
        // or add more next to them.
        openBuilt("channels.vx24.zvs", [&](FileBuilder& f) {
            build(f);
            if (extra)
                extra(f);
        });
        // If the file could not be opened the model is null, and setup stays null with it.
        if (model)
            setup = model->rootItem();
    }

    zarn::GuardedPtr<Channel> guarded(const char* name) { return zarn::GuardedPtr<Channel>(&ch(name)); }
    RCPtr<SetupItem> sensorItem(uint16_t tid, const char* name)
    {
        // Searches the setup's direct children, where the sensors lie, and gives null when no item
        // of that type has the name.
        return setup->findShallowUtf8(tid, VID_NAME, name);
    }
    static std::string utf8(const SetupItem& item, uint16_t vid = VID_NAME)
    {
        // As the result of getUtf8 is dropped, a missing text and an empty one look alike here.
        std::string text;
        item.getUtf8(vid, text);
        return text;
    }

    RCPtr<SetupItem> setup;
};

} // namespace

// --- the list and kind flags ---

TEST_F(SetupChannelTest, EveryChannelItemHasOneLiveChannelInLoadOrder)
{
    open();
    // Analogue inputs first, then the CAN inputs of the equipment items, then outputs.
    std::vector<std::string> names;
    for (size_t i = 0; i < channels->size(); ++i)
        names.push_back(zarn::toUtf8(channels->at(i)->name()));
    // AN1 and AN300 come first although the file was built with the equipment items before them;
    // inside each group the order of the items is kept.
    const std::vector<std::string> expected{"AN1", "AN300", "Speed:Source", "Brake", "Wheel", "Speed", "BrakeOut",
                                            "WheelOut", "Oil", "Hot", "Lap", "Frozen", "FrozenOil", "Tank", "Msg",
                                            "EVENT MGR", "Hid", "C1", "C2"};
    EXPECT_EQ(names, expected);
    // The link holds both ways: the channel knows its item and the item leads back to this very
    // channel.
    for (size_t i = 0; i < channels->size(); ++i)
        EXPECT_EQ(channels->at(i)->item()->channel(), channels->at(i));
    EXPECT_EQ(model->channelOfItem(ch("Oil").item()).get(), &ch("Oil"));
    EXPECT_FALSE(model->channelOfItem(nullptr).isValid());
    // One live channel per item.
    EXPECT_THROW(SetupChannel(ch("Oil").item(), 1), zarn::InternalException);
}

TEST_F(SetupChannelTest, KindFlagsFollowTheItem)
{
    open();
    using namespace ChannelKind;
    struct Case {
        const char* name;
        uint32_t flags;
    };
    // Flags come from the item, its sensor and its input together: Speed is CanReceived through
    // its source, and Frozen is Stateful through its freeze sensor. The predefined EVENT MGR is
    // Reserved and FixedInput and shows no Timer flag although its sensor is the stopwatch.
    const Case cases[] = {
        {"AN1", Input | FixedInput},
        {"Speed:Source", Input | CanReceived},
        {"Speed", Output | NumericOutput | UserChannel | CanReceived},
        {"Oil", Output | NumericOutput | UserChannel},
        {"Lap", Output | NumericOutput | Timer | TimeValued | Stateful},
        {"Frozen", Output | NumericOutput | UserChannel | Stateful},
        {"Msg", Output | TextOutput | UserChannel},
        {"EVENT MGR", Output | NumericOutput | Reserved | FixedInput},
        {"Hid", Output | NumericOutput | Hidden | UserChannel},
    };
    // Compared as whole words, so a flag too many fails as surely as a missing one.
    for (const Case& c : cases)
        EXPECT_EQ(ch(c.name).kindFlags(), c.flags) << c.name;
    EXPECT_TRUE(ch("Speed:Source").isCanReceivedInput());
    EXPECT_TRUE(ch("Lap").hasNoUnits());
    EXPECT_TRUE(ch("AN1").isAnalogueInput());
    EXPECT_EQ(ch("AN1").idNumber(), 12);
    // 0xFFFF stands for "no number", as for an output without VID_IDNUM.
    EXPECT_EQ(ch("Oil").idNumber(), 0xFFFF);
    EXPECT_EQ(ch("Lap").sensorKind(), TID_STOPWATCH);
}

TEST_F(SetupChannelTest, LapTimeIsStatefulOnlyForTheExactName)
{
    open([](FileBuilder& f) {
        f.append(f.setupItem, TID_LAP_TIME_SSR, "lt");
        // Both outputs share one sensor, so the name is all that differs between them.
        for (const char* name : {"Fastest Lap Time", "Fastest Lap Time 2"}) {
            f.output(name);
            f.link(name, 65, "lt");
        }
    });
    EXPECT_TRUE(ch("Fastest Lap Time").kindFlags() & ChannelKind::Stateful);
    EXPECT_FALSE(ch("Fastest Lap Time 2").kindFlags() & ChannelKind::Stateful);
}

TEST_F(SetupChannelTest, AsKindAppliesTheFilterRule)
{
    open();
    // Bit 0x400 admits numeric outputs: Oil passes, the text channel does not, and the hidden one
    // passes once 0x4 is added (0x404).
    EXPECT_TRUE(ch("Oil").asKind(0x400).isValid());
    EXPECT_FALSE(ch("Msg").asKind(0x400).isValid());
    EXPECT_FALSE(ch("Hid").asKind(0x400).isValid());
    EXPECT_TRUE(ch("Hid").asKind(0x404).isValid());
    EXPECT_TRUE(ch("AN1").asKind(2).isValid());
    EXPECT_FALSE(ch("Oil").asKind(2).isValid());
    // Adding a bit can also narrow the result: AN1 passes for 0x2 and fails for 0x2 | 0x8.
    EXPECT_FALSE(ch("AN1").asKind(0x2 | 0x8).isValid());
    EXPECT_TRUE(ch("Speed:Source").asKind(0x10000).isValid());
    EXPECT_FALSE(ch("AN1").asKind(0x10000).isValid());
    // Five inputs: two analogue ones and three CAN sources.
    EXPECT_EQ(model->channelsOfType(0x2).size(), 5u);
}

TEST_F(SetupChannelTest, LabelsDropDerivedSuffixes)
{
    open();
    // For a CAN input the ":Source" suffix is replaced in the label and dropped from the base
    // name; the stored name keeps it.
    EXPECT_EQ(ch("Speed:Source").label(), String(u"Speed - CAN"));
    EXPECT_EQ(ch("Speed:Source").baseName(), String(u"Speed"));
    EXPECT_EQ(channelBaseName(String(u"Gear:Value"), ChannelKind::Output), String(u"Gear"));
    // The label's ending is no stored suffix, so an output that happens to be called "Oil - CAN"
    // keeps its full name.
    EXPECT_EQ(channelBaseName(String(u"Oil - CAN"), ChannelKind::Output), String(u"Oil - CAN"));
    // The form with one argument is refused on this class; renaming goes through the form with
    // two.
    EXPECT_THROW(ch("Oil").setName(String(u"x")), zarn::InternalException);
}

// --- reload, links and the cascade ---

TEST_F(SetupChannelTest, TheCacheReloadsAfterAnEditAndUndo)
{
    open();
    SetupChannel& oil = ch("Oil");
    // Written through the item and not through the channel, so the channel has to learn of it from
    // the store.
    ASSERT_TRUE(oil.item()->setUtf8(VID_NAME, "Oil2"));
    settle();
    EXPECT_EQ(oil.name(), String(u"Oil2"));
    history.undo();
    settle();
    EXPECT_EQ(oil.name(), String(u"Oil"));
    EXPECT_FALSE(oil.isDirty());
}

TEST_F(SetupChannelTest, LinksListTheUsersAndChangeOnlyWithTheDocument)
{
    open();
    SetupChannel& oil = ch("Oil");
    // FrozenOil is the one channel that reads Oil. The gauge refers to Oil too, but it is no
    // channel and is not listed.
    ASSERT_EQ(oil.outputs().size(), 1u);
    EXPECT_EQ(oil.outputs()[0].get(), &ch("FrozenOil"));
    EXPECT_EQ(ch("FrozenOil").inputCount(), 1u);
    // The document re-links its channels after each change; a temporary
    // channel over the same item shows the steps.
    SetupChannel temporary(oil.item(), 0);
    // Built with 0 as its second argument, it is accepted beside the live channel, where 1 throws.
    // The first refresh finds links and reports a change; the second finds nothing new and says
    // so.
    EXPECT_TRUE(temporary.refreshLinks());
    EXPECT_FALSE(temporary.refreshLinks());
    EXPECT_FALSE(temporary.refreshLinksAt(7));
    EXPECT_FALSE(temporary.refreshLinksAt(7));
    ch("Hot").setSource(1, guarded("Oil"));
    // The live channel's list is right at once, without settle(), while the temporary one keeps
    // its old list until it is refreshed.
    EXPECT_EQ(oil.outputs().size(), 2u);
    EXPECT_TRUE(temporary.refreshLinks());
    EXPECT_EQ(temporary.outputs().size(), 2u);
    // An empty pointer takes the source away, which undoes the link made above.
    ch("Hot").setSource(1, {});
    settle();
    EXPECT_EQ(oil.outputs().size(), 1u);
    EXPECT_TRUE(temporary.refreshLinks());
    EXPECT_EQ(temporary.outputs().size(), 1u);
}

TEST_F(SetupChannelTest, TheCascadeReloadsEveryUserOfAChangedInput)
{
    open();
    SetupChannel& oil = ch("Oil");
    SetupChannel& frozen = ch("FrozenOil");
    oil.markDirty();
    // Here the update starts at the reader and not at the changed input.
    frozen.update();
    EXPECT_FALSE(frozen.isDirty());
    oil.markDirty();
    // The chain is AN1 -> Oil -> FrozenOil. Only Oil was marked, yet updating the input at its
    // start has to leave both users clean.
    ch("AN1").update();
    EXPECT_FALSE(oil.isDirty());
    EXPECT_FALSE(frozen.isDirty());
}

TEST_F(SetupChannelTest, AStoredCycleLoadsAndEveryWalkEnds)
{
    open();
    SetupChannel& c1 = ch("C1");
    // C1 is read by C2 and reads it in turn, so a walk along inputs or along users comes back to
    // where it began and needs a stop of its own.
    ASSERT_EQ(c1.outputs().size(), 1u);
    c1.markDirty();
    ch("C2").markDirty();
    c1.update();
    EXPECT_FALSE(c1.isDirty());
    EXPECT_FALSE(ch("C2").isDirty());
    // A loop has no beginning, so there is no root input. What depends on one answers with its
    // empty value: no item, port -1, not loggable, not a time.
    EXPECT_FALSE(c1.rootSourceItem());
    EXPECT_FALSE(c1.rootSource().isValid());
    EXPECT_FALSE(c1.isTimeValued());
    EXPECT_EQ(c1.canPort(), -1);
    EXPECT_FALSE(c1.hasLoggableRoot());
    EXPECT_EQ(c1.owningChannel(), &c1);
    EXPECT_TRUE(c1.wouldCreateCycle(ch("C2").item().get()));
    // A second input on C1 is refused as well, since C2 already reads C1.
    EXPECT_THROW(c1.setSource(2, guarded("C2")), zarn::Exception);
    // A bump of the document still settles with the cycle in it.
    c1.item()->setUtf8(VID_UNITS, "x");
    settle();
    EXPECT_FALSE(c1.isDirty());
}

TEST_F(SetupChannelTest, LegacyCrossReferencesMoveToTheirContainer)
{
    open([](FileBuilder& f) {
        f.output("Gear");
        f.output("Gear_raw");
        // Gear stores its partner directly under 98, in the old layout, and has no back link; Rpm
        // below does the same but already has a reference under 100.
        f.link("Gear", 98, "Gear_raw");
        f.link("Gear", 99, "AN1");
        f.output("Rpm");
        f.output("Rpm_raw");
        f.link("Rpm", 98, "Rpm_raw");
        f.link("Rpm", 100, "Oil");
    });
    SetupChannel& gear = ch("Gear");
    // Read through crossReference, which finds the partner wherever loading has put it; the direct
    // references must be gone, as the loop further down checks.
    EXPECT_EQ(gear.crossReference(98), ch("Gear_raw").item());
    EXPECT_EQ(gear.crossReference(99), ch("AN1").item());
    // The partner received a link back to Gear under 100, although the file held none.
    EXPECT_EQ(ch("Gear_raw").crossReference(100), gear.item());
    // A pair already linked through 100 gets no back link.
    EXPECT_EQ(ch("Rpm").crossReference(100), ch("Oil").item());
    // Rpm already used 100 for Oil, so its partner stays without a back link.
    EXPECT_FALSE(ch("Rpm_raw").crossReference(100));
    for (const uint16_t rid : {98, 99, 100})
        EXPECT_FALSE(ch("Rpm").item()->hasReference(rid) || gear.item()->hasReference(rid)) << rid;
    EXPECT_TRUE(gear.hasCrossReferenceTo(98, ch("Gear_raw").item().get()));
    // crossReference(100) gives Oil for this channel, but the question "has a cross reference to"
    // answers no for it.
    EXPECT_FALSE(ch("Rpm").hasCrossReferenceTo(100, ch("Oil").item().get()));
}

// --- sources ---

TEST_F(SetupChannelTest, SourcesAreReadThroughTheModifierChain)
{
    open([](FileBuilder& f) {
        f.output("M");
        // The modifier type turns this output into a step of the chain: Filtered -> M -> AN1.
        f.set<uint8_t>("M", VID_HX_MOD_TYPE, 2);
        f.output("Filtered");
        f.link("Filtered", 1, "M");
        f.link("M", 1, "AN1");
    });
    // source() looks through the modifier to the real input, while sourceName() gives the name of
    // the item referred to directly.
    EXPECT_EQ(ch("Filtered").source(1).get(), &ch("AN1"));
    EXPECT_EQ(ch("Filtered").sourceName(), String(u"M"));
    EXPECT_EQ(ch("AN1").sourceName(), String(u"AN1"));
    EXPECT_EQ(ch("Filtered").rootSource().get(), &ch("AN1"));
    EXPECT_TRUE(ch("Filtered").containsModifierItem(ch("M").item().get()));
    // The modifier belongs to the channel that reads through it; a channel that is no modifier,
    // such as C1 in the cycle test, is its own owner.
    EXPECT_EQ(ch("M").owningChannel(), &ch("Filtered"));
    // Through M: A's chain ends at B, so B may not take A.
    ch("Filtered").setSource(1, guarded("Oil"));
    // The new source was written at the far end of the chain, so Filtered still refers to M. Now
    // Filtered -> M -> Oil holds, and giving Oil the source Filtered would close the loop.
    EXPECT_EQ(ch("M").item()->getReference(1), ch("Oil").item());
    EXPECT_THROW(ch("Oil").setSource(1, guarded("Filtered")), zarn::Exception);
}

TEST_F(SetupChannelTest, ACycleIsRefusedOnEveryInputAndWritesNothing)
{
    open();
    // The checks have to come before the first write, so the position must not move through any of
    // the refusals.
    const int before = history.position();
    try {
        ch("Oil").setSource(1, guarded("Oil"));
        FAIL();
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(e.message(), String(u"Can't set a source channel that would cause a circular reference"));
    }
    // The rule is not tied to input 1: FrozenOil reads Oil, so it may not feed Oil through any
    // other input either.
    EXPECT_THROW(ch("Oil").setSource(7, guarded("FrozenOil")), zarn::Exception);
    // The form for bare items keeps the same rule without going through a channel.
    EXPECT_THROW(SetupChannel::setSourceItemOf(ch("Oil").item(), ch("FrozenOil").item()), zarn::Exception);
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(ch("Oil").source(1).get(), &ch("AN1"));
}

TEST_F(SetupChannelTest, SetSourceTakesNumericOutputsAndInputsOnly)
{
    open();
    SetupChannel& tank = ch("Tank");
    tank.setSource(1, guarded("Oil"));
    EXPECT_EQ(tank.source(1).get(), &ch("Oil"));
    const int before = history.position();
    // The same source once more opens no step.
    tank.setSource(1, guarded("Oil"));
    EXPECT_EQ(history.position(), before);
    // A source that is not allowed does not throw; it clears the input. Here Oil goes and nothing
    // takes its place, and the hidden output below has the same effect on AN300.
    tank.setSource(1, guarded("Msg"));
    EXPECT_FALSE(tank.source(1).isValid());
    tank.setSource(1, guarded("AN300"));
    EXPECT_EQ(tank.source(1).get(), &ch("AN300"));
    tank.setSource(1, guarded("Hid"));
    EXPECT_FALSE(tank.item()->hasReference(1));
}

TEST_F(SetupChannelTest, CanPortComesFromTheRootInput)
{
    open();
    // 5 is stored on the source itself; 1 and 0 come from the equipment item that holds the
    // source; -1 means that the root input is no CAN source.
    EXPECT_EQ(ch("WheelOut").canPort(), 5);
    EXPECT_EQ(ch("BrakeOut").canPort(), 1);
    EXPECT_EQ(ch("Speed").canPort(), 0);
    EXPECT_EQ(ch("Oil").canPort(), -1);
    EXPECT_TRUE(ch("Speed").isFedByCanInput());
    EXPECT_FALSE(ch("Oil").isFedByCanInput());
}

TEST_F(SetupChannelTest, LoggableRootAndTimeValues)
{
    open();
    EXPECT_TRUE(ch("Oil").hasLoggableRoot());
    // Hot has the same sensor as Oil and a root as well; what differs is the input number, 300
    // against 12. An input asked about itself answers no.
    EXPECT_FALSE(ch("Hot").hasLoggableRoot());
    EXPECT_FALSE(ch("AN1").hasLoggableRoot());
    EXPECT_TRUE(ch("Speed").hasLoggableRoot());
    EXPECT_TRUE(ch("Lap").isTimeValued());
    // The freeze sensor passes on the nature of its input: over Lap it is a time, over Oil a plain
    // number.
    EXPECT_TRUE(ch("Frozen").isTimeValued());
    EXPECT_FALSE(ch("FrozenOil").isTimeValued());
    EXPECT_FALSE(ch("Oil").isTimeValued());
    // FrozenOil is the one output user; the gauge on the page is not counted, though it is what
    // makes the next check true.
    EXPECT_EQ(SetupChannel::countOutputUsers(*ch("Oil").item()), 1);
    EXPECT_TRUE(ch("Oil").isShownOnScreenPage());
    EXPECT_FALSE(ch("Hot").isShownOnScreenPage());
}

// --- units ---

TEST_F(SetupChannelTest, UnitsAreReadFromTheChannelOrItsSensor)
{
    open([](FileBuilder& f) {
        // Speed's input units lie on its scalar, Tank's on the channel itself, since its fuel
        // sensor is a shared instance of the setup.
        f.text("SpeedScale", VID_INPUT_UNITS, "speed:mph");
        f.text("Tank", VID_INPUT_UNITS, "volume:l");
    });
    EXPECT_EQ(ch("Speed").inputUnits().toString(), String(u"speed:mph"));
    // No output units are stored, so the input units are passed on.
    EXPECT_EQ(ch("Speed").units().toString(), String(u"speed:mph"));
    EXPECT_EQ(ch("Tank").inputUnits().toString(), String(u"volume:l"));
    EXPECT_TRUE(ch("BrakeOut").inputUnits().empty());
    // A time has no units and mode 0; an ordinary channel without a stored choice is in mode 2.
    EXPECT_TRUE(ch("Lap").effectiveUnits().empty());
    EXPECT_EQ(ch("Lap").unitsMode(), 0);
    EXPECT_EQ(ch("Oil").unitsMode(), 2);
}

TEST_F(SetupChannelTest, SetUnitsWritesChannelAndOwnSensorAsOneStep)
{
    open();
    ch("Speed").setUnits(UnitID(String(u"speed:kph")));
    EXPECT_EQ(lastLabel(), String(u"Set units on channel 'Speed'"));
    EXPECT_EQ(utf8(*ch("Speed").item(), VID_UNITS), "speed:kph");
    // Channel and private sensor hold the units side by side, so both are written, and one undo
    // has to take both back.
    EXPECT_EQ(utf8(*sensorItem(TID_SCALAR, "SpeedScale"), VID_UNITS), "speed:kph");
    history.undo();
    EXPECT_FALSE(ch("Speed").item()->hasValue(VID_UNITS));
    EXPECT_FALSE(sensorItem(TID_SCALAR, "SpeedScale")->hasValue(VID_UNITS));
}

TEST_F(SetupChannelTest, SetUnitsGivesASharedSensorItsOwnCopyFirst)
{
    open();
    const RCPtr<SetupItem> shared = sensorItem(TID_SCALAR, "Shared");
    EXPECT_TRUE(ch("Oil").isSensorShared());
    // The scalar is also Hot's, and writing units into it would change Hot as well, so Oil gets
    // its own copy before the write.
    ch("Oil").setUnits(UnitID(String(u"temperature:C")));
    settle();
    EXPECT_NE(ch("Oil").sensor(), shared);
    EXPECT_EQ(ch("Hot").sensor(), shared);
    EXPECT_FALSE(shared->hasValue(VID_UNITS));
    EXPECT_EQ(utf8(*ch("Oil").sensor(), VID_UNITS), "temperature:C");
    // Copying the sensor and setting the units are one step, which a single undo reverses down to
    // the old sensor reference.
    EXPECT_EQ(history.position(), 1);
    history.undo();
    settle();
    EXPECT_EQ(ch("Oil").sensor(), shared);
}

TEST_F(SetupChannelTest, InstanceSensorsAndChannelsWithoutSensorKeepUnitsOnTheChannel)
{
    open();
    ch("Tank").setUnits(UnitID(String(u"volume:l")));
    // Tank is the only user of the fuel item here, yet the units stay off it: it is the kind of
    // the sensor that decides, not the number of users.
    EXPECT_FALSE(sensorItem(TID_FUEL, "Fuel")->hasValue(VID_UNITS));
    EXPECT_EQ(utf8(*ch("Tank").item(), VID_UNITS), "volume:l");
    // Output units can be kept without a sensor; input units on the same channel are refused, as
    // the next test shows.
    ch("C1").setUnits(UnitID(String(u"x")));
    EXPECT_EQ(utf8(*ch("C1").item(), VID_UNITS), "x");
    ch("Tank").setInputUnits(UnitID(String(u"volume:gal")));
    EXPECT_EQ(utf8(*ch("Tank").item(), VID_INPUT_UNITS), "volume:gal");
}

TEST_F(SetupChannelTest, UnitRefusalsWriteNothing)
{
    // Marks Speed's sensor as coming from the library, which closes both kinds of units to edits.
    open([](FileBuilder& f) { f.set<uint8_t>("Speed", VID_FROM_LIBRARY, 1); });
    const struct {
        std::function<void()> call;
        const char16_t* message;
    } cases[] = {
        {[&] { ch("Speed").setUnits(UnitID(String(u"a"))); }, u"Can't set sensor units on channel with library sensor"},
        {[&] { ch("Speed").setInputUnits(UnitID(String(u"a"))); },
         u"Can't set input units on channel with library sensor"},
        {[&] { ch("C1").setInputUnits(UnitID(String(u"a"))); }, u"Channel does not have a sensor"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached when the call returns without throwing; the message tells which case it was.
            ADD_FAILURE() << zarn::toUtf8(String(c.message));
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(e.message(), String(c.message));
        }
    }
    // Refused before the first write: the history has no step and the channel no value.
    EXPECT_EQ(history.position(), 0);
    EXPECT_FALSE(ch("Speed").item()->hasValue(VID_UNITS));
}

TEST_F(SetupChannelTest, UnitsModes)
{
    open();
    SetupChannel& oil = ch("Oil");
    // The default is 2, so the order 1, 3, 2 makes each call a real change of mode.
    for (const int mode : {1, 3, 2}) {
        oil.setUnitsMode(mode);
        EXPECT_EQ(oil.unitsMode(), mode);
    }
    oil.setUnitsMode(1);
    // A single byte of 1, written past the channel. With an override in force the passthrough
    // value must not change the mode.
    oil.item()->setValue(VID_UNITS_PASSTHROUGH, "\1", 1);
    EXPECT_EQ(oil.unitsMode(), 1);
    const int before = history.position();
    // Lap has no units, so a mode means nothing to it: nothing is written and no step is opened.
    ch("Lap").setUnitsMode(1);
    EXPECT_EQ(history.position(), before);
    EXPECT_FALSE(ch("Lap").item()->hasValue(VID_IS_UNITS_OVERRIDE));
}

TEST_F(SetupChannelTest, ConversionBetweenUnitsWritesTheScalarOnlyWhenItDiffers)
{
    // Starts at 2.0, which differs from the factor of 3.6 from m/s to km/h, so the first call has
    // something to write and returns true; the second finds 3.6 in place and returns false.
    open([](FileBuilder& f) { f.set<double>("SpeedScale", VID_MULTIPLIER, 2.0); });
    SetupChannel& speed = ch("Speed");
    const UnitID from(String(u"speed:m/s"));
    const UnitID to(String(u"speed:km/h"));
    EXPECT_TRUE(speed.setConversionBetween(from, to));
    double multiplier = 0;
    ASSERT_TRUE(speed.sensor()->getValue(VID_MULTIPLIER, &multiplier, sizeof multiplier));
    EXPECT_DOUBLE_EQ(multiplier, 3.6);
    const int before = history.position();
    EXPECT_FALSE(speed.setConversionBetween(from, to));
    EXPECT_EQ(history.position(), before);
}

struct ConversionCase {
    const char* name;
    const char16_t* from;
    const char16_t* to;
    // A value x in the first unit is m * x + c in the second: with 1.8 and 32, 100 C become 212 F.
    double m;
    double c;
};

// Takes the whole fixture over, so each row of the table opens a fresh standard document.
class SetupChannelConversionTest : public SetupChannelTest, public ::testing::WithParamInterface<ConversionCase> {};

// Units as CAN databases write them name no quantity: they are the units of
// their symbols, in the other unit's quantity where it has one.
TEST_P(SetupChannelConversionTest, UnitsWithOrWithoutTheirQuantityConvert)
{
    open();
    const ConversionCase& c = GetParam();
    const std::optional<zarn::units::LinearConversion> found =
        ch("Speed").conversionBetween(UnitID(String(c.from)), UnitID(String(c.to)));
    ASSERT_TRUE(found) << zarn::toUtf8(String(c.from)) << " to " << zarn::toUtf8(String(c.to));
    // The tolerance grows with the factor, since the table gives 2.23693629 to nine digits. The
    // offset is compared in absolute terms because it is 0 in most rows.
    EXPECT_NEAR(found->m, c.m, std::abs(c.m) * 1e-9);
    EXPECT_NEAR(found->c, c.c, 1e-9);
}

// The row names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Units, SetupChannelConversionTest,
                         ::testing::Values(ConversionCase{"BothBare", u"m/s", u"km/h", 3.6, 0.0},
                                           ConversionCase{"ToBare", u"speed:m/s", u"km/h", 3.6, 0.0},
                                           ConversionCase{"FromBare", u"m/s", u"speed:mph", 2.23693629, 0.0},
                                           ConversionCase{"Back", u"km/h", u"m/s", 1.0 / 3.6, 0.0},
                                           ConversionCase{"WithOffset", u"temperature:C", u"F", 1.8, 32.0},
                                           ConversionCase{"Same", u"km/h", u"km/h", 1.0, 0.0}),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// Units of no conversion are refused before anything is written: a scalar
// of 1 would show values in one unit as if they were in the other.
TEST_F(SetupChannelTest, UnitsWithoutAConversionAreRefused)
{
    open([](FileBuilder& f) { f.set<double>("SpeedScale", VID_MULTIPLIER, 2.0); });
    SetupChannel& speed = ch("Speed");
    const int before = history.position();
    // First two known units of different quantities, then two symbols that name no unit. Both give
    // no conversion when asked and an exception when it is to be written.
    for (const auto& [from, to] : {std::pair{u"speed:m/s", u"temperature:C"}, std::pair{u"a", u"b"}}) {
        EXPECT_FALSE(speed.conversionBetween(UnitID(String(from)), UnitID(String(to))));
        try {
            speed.setConversionBetween(UnitID(String(from)), UnitID(String(to)));
            ADD_FAILURE() << "no refusal";
        } catch (const zarn::Exception& e) {
            // The message starts with the channel's name and repeats both units as they were
            // given.
            EXPECT_EQ(zarn::toUtf8(e.message()),
                      "Speed: No conversion from " + zarn::toUtf8(String(from)) + " to " + zarn::toUtf8(String(to)));
        }
    }
    double multiplier = 0;
    ASSERT_TRUE(speed.sensor()->getValue(VID_MULTIPLIER, &multiplier, sizeof multiplier));
    // Still the value from the file; a fallback to 1 would have been written here.
    EXPECT_EQ(multiplier, 2.0);
    EXPECT_EQ(history.position(), before);
}

// --- naming, editor range, removal ---

TEST_F(SetupChannelTest, RenameFollowsReferencesAndTheCanInput)
{
    open();
    // Starts the count at 0, so the position of 1 further down is the rename alone.
    history.clear();
    {
        // The rename writes the output, its CAN input, the sensor and the references to them. The
        // scope gathers them into one step and has to close before the position is read.
        SetupUndoScope scope = SetupModel::UndoScope(*model, "Rename");
        ch("Speed").setName(String(u"Road Speed"), 0);
    }
    settle();
    EXPECT_EQ(utf8(*channels->findByName(String(u"Road Speed"))->item()), "Road Speed");
    EXPECT_TRUE(channels->findByName(String(u"Road Speed:Source")));
    // The reference still holds although both its ends were renamed.
    EXPECT_EQ(ch("Road Speed").source(1).get(), channels->findByName(String(u"Road Speed:Source")));
    // The private sensor follows its channel.
    EXPECT_EQ(utf8(*ch("Road Speed").sensor()), "Road Speed");
    EXPECT_EQ(history.position(), 1);
    history.undo();
    settle();
    EXPECT_TRUE(channels->findByName(String(u"Speed:Source")));
    EXPECT_EQ(ch("Speed").source(1).get(), &ch("Speed:Source"));
}

TEST_F(SetupChannelTest, RenameLeavesFixedInputsAndSharedSensorsAlone)
{
    open();
    const int before = history.position();
    // A rename to the present name opens no step.
    ch("Oil").setName(String(u"Oil"), 0);
    EXPECT_EQ(history.position(), before);
    ch("Oil").setName(String(u"Engine Oil"), 0);
    settle();
    // Unlike a CAN source, the analogue input does not take the name of its reader.
    EXPECT_TRUE(channels->findByName(String(u"AN1")));
    // Hot uses this scalar too, so it does not belong to Oil and keeps its name.
    EXPECT_EQ(utf8(*sensorItem(TID_SCALAR, "Shared")), "Shared");
    // The gauge's record follows the name.
    EXPECT_EQ(ch("Engine Oil").referrerCount(), 2);
    EXPECT_TRUE(ch("Engine Oil").isShownOnScreenPage());
}

TEST_F(SetupChannelTest, SwapNameMovesNameKeyedUsers)
{
    open();
    // The references that name a channel stay as they are, so after the swap the users of "Oil"
    // belong to the channel that was Hot.
    ch("Oil").swapName(guarded("Hot").get()->setupChannel());
    settle();
    EXPECT_EQ(lastLabel(), String(u"Swap channel name"));
    // The gauge kept its record named "Oil", which is now the former Hot.
    EXPECT_TRUE(ch("Oil").isShownOnScreenPage());
    // AN300 was Hot's input, which shows that the two channels changed names and not their
    // contents.
    EXPECT_EQ(ch("Oil").source(1).get(), &ch("AN300"));
}

TEST_F(SetupChannelTest, GaugeReferencesRetargetToAnotherChannel)
{
    open();
    // Only references from gauges move. The gauge's 66 now points at Hot, while FrozenOil's input
    // keeps Oil.
    ch("Oil").retargetGaugeReferences(ch("Hot"));
    settle();
    EXPECT_TRUE(ch("Hot").isShownOnScreenPage());
    EXPECT_FALSE(ch("Oil").isShownOnScreenPage());
    // The user's input reference is no gauge's and stays.
    EXPECT_EQ(ch("FrozenOil").source(1).get(), &ch("Oil"));
}

TEST_F(SetupChannelTest, EditorRange)
{
    open([](FileBuilder& f) {
        // Oil has no editor minimum, so VID_MIN serves as one. The stored pair 5 and 2 is the
        // wrong way round and comes back as 2 to 5.
        f.set<double>("Oil", VID_MIN, 5.0);
        f.set<double>("Oil", VID_EDITOR_MAX, 2.0);
    });
    EXPECT_EQ(ch("Oil").editorRange(), (Channel::Range{2.0, 5.0}));
    // With nothing stored the range is 0 to 10, and the undo below must bring this default back.
    EXPECT_EQ(ch("Hot").editorRange(), (Channel::Range{0.0, 10.0}));
    // Given in reverse on purpose; it reads back as -1 to 3.
    ch("Hot").setEditorRange({3.0, -1.0});
    EXPECT_EQ(lastLabel(), String(u"Change editor range on channel 'Hot'"));
    EXPECT_EQ(ch("Hot").editorRange(), (Channel::Range{-1.0, 3.0}));
    history.undo();
    EXPECT_EQ(ch("Hot").editorRange(), (Channel::Range{0.0, 10.0}));
}

TEST_F(SetupChannelTest, RemovingTheOnlyUserRemovesTheCanInputAndItsPrivateSensor)
{
    open();
    // Both handles are taken before the removal, since afterwards neither item can be found by
    // name.
    const RCPtr<SetupItem> source = ch("Speed:Source").item();
    const RCPtr<SetupItem> sensor = sensorItem(TID_SCALAR, "SpeedScale");
    // Speed is the only user of its CAN input and of its scalar, so both go with it and nothing is
    // left unused in the store.
    ch("Speed").remove();
    settle();
    EXPECT_EQ(lastLabel(), String(u"Remove channel Speed"));
    EXPECT_FALSE(source->isValid());
    EXPECT_FALSE(sensor->isValid());
    EXPECT_FALSE(channels->findByName(String(u"Speed")));
    EXPECT_FALSE(channels->findByName(String(u"Speed:Source")));
    history.undo();
    settle();
    // Looked up by name again after the undo, which has to restore the output, the input and the
    // link between them.
    ASSERT_TRUE(channels->findByName(String(u"Speed")));
    EXPECT_EQ(ch("Speed").source(1).get(), &ch("Speed:Source"));
}

TEST_F(SetupChannelTest, ACanInputWithAnotherUserStays)
{
    open([](FileBuilder& f) {
        f.output("Speed2");
        // With a second reader the input is still needed, so removing the first must not take it
        // along.
        f.link("Speed2", 1, "Speed:Source");
    });
    ch("Speed").remove();
    settle();
    EXPECT_TRUE(channels->findByName(String(u"Speed:Source")));
    // A shared sensor stays with its other user.
    ch("Oil").remove();
    settle();
    // Hot still refers to it.
    EXPECT_TRUE(sensorItem(TID_SCALAR, "Shared"));
}

TEST_F(SetupChannelTest, ItemFormsRemoveWithoutALiveChannel)
{
    open();
    const RCPtr<SetupItem> item = ch("Speed").item();
    const RCPtr<SetupItem> source = ch("Speed:Source").item();
    // Works from the item alone and still removes the CAN input that nothing else reads.
    SetupChannel::removeChannelItem(item);
    settle();
    EXPECT_FALSE(item->isValid());
    EXPECT_FALSE(source->isValid());
    // The item is already gone; a second removal has to pass without effect.
    SetupChannel::removeChannelItem(item);
    SetupChannel::removeItemChannel(ch("Oil").item());
    settle();
    EXPECT_FALSE(channels->findByName(String(u"Oil")));
}

// --- the list follows the store ---

TEST_F(SetupChannelTest, AddedChannelsAreUniqueAndOneStepEach)
{
    open();
    // Clears what opening may have recorded, so the position of 1 below counts the added channel
    // alone.
    history.clear();
    const std::shared_ptr<setupparts::Channel> made = model->addChannelWithTID(TID_SCALAR, String(u"New")).lock();
    ASSERT_TRUE(made);
    auto* channel = dynamic_cast<SetupChannel*>(made.get());
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->sensorKind(), TID_SCALAR);
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastLabel(), String(u"Add Channel New"));
    EXPECT_THROW(model->addChannelWithTID(TID_SCALAR, String(u"New")), zarn::Exception);
    // The pattern comes into play when the plain name is taken: "New" exists, so %0 becomes 1.
    // "Other" is free and comes back unchanged.
    EXPECT_EQ(channels->uniqueName(String(u"New"), String(u"New %0")), String(u"New 1"));
    EXPECT_EQ(channels->uniqueName(String(u"Other"), String(u"Other %0")), String(u"Other"));
    history.undo();
    settle();
    EXPECT_FALSE(channels->findByName(String(u"New")));
    // The redo has to put the channel back into the list, not just the item into the store.
    history.redo();
    settle();
    EXPECT_TRUE(channels->findByName(String(u"New")));
}

TEST_F(SetupChannelTest, MovedItemsReorderTheList)
{
    open();
    const int before = channels->indexOf(&ch("C1"));
    // C2 stood directly behind C1. Moved to C1's index, it takes that place in the list and pushes
    // C1 back by one.
    ASSERT_TRUE(ch("C2").item()->moveTo(ch("C1").item()->index()));
    settle();
    EXPECT_EQ(channels->indexOf(&ch("C2")), before);
    EXPECT_EQ(channels->indexOf(&ch("C1")), before + 1);
}

// --- values ---

TEST_F(SetupChannelTest, OutputsComputeFromTheirInputsAndValuesTravelBack)
{
    open([](FileBuilder& f) {
        f.append(f.setupItem, TID_SCALAR, "x2p1");
        // Scaled is 2 * x + 1: an input of 5 gives 11.
        f.set<double>("x2p1", VID_MULTIPLIER, 2.0);
        f.set<double>("x2p1", VID_OFFSET, 1.0);
        f.output("Scaled");
        f.link("Scaled", 1, "AN1");
        f.link("Scaled", 65, "x2p1");
    });
    SetupChannel& scaled = ch("Scaled");
    // No input value has been set yet, so the result is empty and not the offset of 1.
    EXPECT_TRUE(scaled.value().isEmpty());
    ch("AN1").setValue(zarn::Variant(5));
    EXPECT_EQ(scaled.value().toDouble(), 11.0);
    // Back through the inverse, typed as the analogue input's raw value.
    scaled.setValue(zarn::Variant(8.0));
    EXPECT_EQ(ch("AN1").simulatedRawValue().type(), zarn::Variant::TypeInt64);
    // Going back, (8 - 1) / 2 is 3.5, and the raw value of an analogue input is an integer, so 3
    // is stored. Reading forward again gives 2 * 3 + 1 = 7, not the 8 that was set.
    EXPECT_EQ(ch("AN1").simulatedRawValue().toInt64(), 3);
    EXPECT_EQ(scaled.value().toDouble(), 7.0);
}

TEST_F(SetupChannelTest, BitFieldsWriteOnlyTheirBits)
{
    open([](FileBuilder& f) {
        for (const char* name : {"low", "high"}) {
            f.append(f.setupItem, TID_SCALAR, (std::string(name) + "Mask").c_str());
            f.output(name);
            f.link(name, 1, "Brake");
            f.link(name, 65, (std::string(name) + "Mask").c_str());
        }
        // Two masks over one raw value of the source Brake: the low four bits and the four above
        // them.
        f.set<uint16_t>("lowMask", VID_BITMASK, 0x0F);
        f.set<uint16_t>("highMask", VID_BITMASK, 0xF0);
    });
    ch("low").setValue(zarn::Variant(0x5));
    // The second write has to keep the 0x5 that the first left in the low bits: 0xA0 and 0x05 make
    // 0xA5. The values are masked and not shifted, so "high" reads 0xA0 and not 0xA.
    ch("high").setValue(zarn::Variant(0xA0));
    EXPECT_EQ(ch("Brake").simulatedRawValue().toUInt64(), 0xA5u);
    EXPECT_EQ(ch("low").value().toUInt64(), 0x5u);
    EXPECT_EQ(ch("high").value().toUInt64(), 0xA0u);
}

TEST_F(SetupChannelTest, LogicChannelsEvaluateTheirRows)
{
    open([](FileBuilder& f) {
        OP5_ITEM alarm = f.append(f.setupItem, TID_ALARM, "rows");
        // Row 1: input 1 > 3; row 2 (combined by 5, "not"): input 2 < 0.
        const auto row = [&](double limit, uint8_t comparator, uint8_t logic) {
            OP5_ITEM r = f.append(alarm, TID_GROUP, nullptr);
            OP5_setValue(r, VID_DOUBLE, &limit, sizeof limit);
            OP5_setValue(r, VID_COMPARATOR, &comparator, sizeof comparator);
            OP5_setValue(r, VID_LOGIC, &logic, sizeof logic);
        };
        row(3.0, 2, 5);
        row(0.0, 1, 0);
        f.output("Logic");
        f.link("Logic", 65, "rows");
        f.link("Logic", 1, "AN1");
        f.link("Logic", 2, "AN300");
        OP5_ITEM many = f.append(f.setupItem, TID_ALARM, "many");
        // Rows without a limit or a comparator of their own, joined by logic 1, "and"; one row
        // that could not be evaluated would spoil the whole result.
        for (int i = 0; i < 70; ++i) {
            OP5_ITEM r = f.append(many, TID_GROUP, nullptr);
            const uint8_t logic = 1;
            OP5_setValue(r, VID_LOGIC, &logic, sizeof logic);
        }
        f.output("Many");
        f.link("Many", 65, "many");
        for (uint16_t n = 1; n <= 64; ++n)
            f.link("Many", n, "AN1");
    });
    SetupChannel& logic = ch("Logic");
    // Input 1 alone is not enough: with input 2 still empty the whole channel is empty.
    ch("AN1").setValue(zarn::Variant(5));
    // Input 2 has no value yet.
    EXPECT_TRUE(logic.value().isEmpty());
    ch("AN300").setValue(zarn::Variant(-1));
    // Row 2 is combined by "not": the negation of row 1 whatever its own test.
    EXPECT_EQ(logic.value().type(), zarn::Variant::TypeBool);
    // 5 > 3 is true, and the "not" turns it into false. With an input of 1 the test fails and the
    // result becomes true.
    EXPECT_FALSE(logic.value().toBool());
    ch("AN1").setValue(zarn::Variant(1));
    EXPECT_TRUE(logic.value().toBool());
    // Rows 65 to 70 have no input; only 64 rows are read.
    ch("AN1").setValue(zarn::Variant(-5));
    EXPECT_TRUE(ch("Many").value().toBool());
    // A logic channel's range ends at 1, as its result is false or true.
    EXPECT_EQ(ch("Logic").range().max.toInt(), 1);
}

TEST_F(SetupChannelTest, TextChannelsShowTheFirstTrueEntry)
{
    open([](FileBuilder& f) {
        OP5_ITEM strings = f.append(f.setupItem, TID_ERROR_STRING, "strings");
        // Each @ is a place for a number. The first text has two of them although its row supplies
        // one number.
        for (const char* text : {"first @ and @", "second"}) {
            OP5_ITEM entry = f.append(strings, TID_GROUP, nullptr);
            OP5_setUtf8(entry, VID_VARSTR, text);
        }
        OP5_ITEM text = f.output("Text");
        f.link("Text", 65, "strings");
        // One row on the channel for each string, tied to it by VID_IDNUM. Reference 68 is the
        // channel that switches the row, reference 1 the number to fill in.
        for (uint16_t n = 0; n < 2; ++n) {
            OP5_ITEM row = f.append(text, TID_GROUP, nullptr);
            OP5_setValue(row, VID_IDNUM, &n, sizeof n);
            OP5_createReference(row, 68, VID_NAME, f.items.at("AN1"));
            OP5_createReference(row, 1, VID_NAME, f.items.at("AN300"));
        }
        f.set<uint16_t>("Text", VID_OUTPUT_TYPE, 2);
    });
    SetupChannel& text = ch("Text");
    EXPECT_TRUE(text.value().isEmpty());
    // Switches both rows on, since both refer to AN1; the first in order is shown.
    ch("AN1").setValue(zarn::Variant(1));
    ch("AN300").setValue(zarn::Variant(42));
    // The single number goes into the first @, and the second has nothing to take and stays as it
    // is.
    EXPECT_EQ(text.value().toString(), String(u"first 42 and @"));
    // The formatter is static and so holds for all channels, which is why the test takes it away
    // again before it ends.
    SetupChannel::setNumberFormatter([](double v, const std::string&, const SetupModel&) {
        return String(u"<") + zarn::Variant(v).toString() + String(u">");
    });
    EXPECT_EQ(text.value().toString(), String(u"first <42> and @"));
    SetupChannel::setNumberFormatter({});
    // A bool is shown as a word, and an empty value as an empty text.
    EXPECT_EQ(text.valueText(zarn::Variant(true)), String(u"On"));
    EXPECT_EQ(text.valueText(zarn::Variant()), String());
}

TEST_F(SetupChannelTest, RangesFollowTheRawInputAndTheConversion)
{
    open([](FileBuilder& f) {
        f.append(f.setupItem, TID_A2D, "AN1500");
        // A number of 1500 marks an input with the range 0 to 1, unlike AN1, whose raw values
        // reach 65535.
        f.set<uint16_t>("AN1500", VID_IDNUM, 1500);
        f.set<uint8_t>("Brake", VID_CAN_DBC_LENGTH, 16);
        // Data type 1 reads the raw bits as unsigned, 0 as signed; the two 64-bit cases below show
        // one limit of each.
        f.set<uint8_t>("Brake", VID_CAN_DBC_DATA_TYPE, 1);
        f.append(f.setupItem, TID_SCALAR, "signedScale");
        // The 16 raw bits of Brake are unsigned, but the scalar reads them as signed, so the range
        // is -32768 to 32767 and not 0 to 65535.
        f.set<uint8_t>("signedScale", VID_SIGNED, 1);
        f.output("Signed");
        f.link("Signed", 1, "Brake");
        f.link("Signed", 65, "signedScale");
        f.append(f.setupItem, TID_LIMIT_FILTER, "limit");
        // The filter has a minimum and no maximum: the lower end rises to 10 and the upper end
        // stays that of the input.
        f.set<double>("limit", VID_MIN, 10.0);
        f.output("Limited");
        f.link("Limited", 1, "AN1");
        f.link("Limited", 65, "limit");
        // A length no CAN signal has: read as 64 bits.
        f.set<uint8_t>("Wheel", VID_CAN_DBC_LENGTH, 200);
        f.set<uint8_t>("Wheel", VID_CAN_DBC_DATA_TYPE, 0);
        f.set<uint8_t>("Speed:Source", VID_CAN_DBC_LENGTH, 200);
        f.set<uint8_t>("Speed:Source", VID_CAN_DBC_DATA_TYPE, 1);
    });
    // Doubles make the small ranges easy to compare; the 64-bit limits are checked as integers,
    // because a double cannot hold 2^64 - 1 exactly.
    const auto range = [](const SetupChannel::ValueRange& r) { return std::pair(r.min.toDouble(), r.max.toDouble()); };
    EXPECT_EQ(range(ch("Signed").range()), std::pair(-32768.0, 32767.0));
    EXPECT_EQ(range(ch("Limited").range()), std::pair(10.0, 65535.0));
    EXPECT_EQ(range(SetupChannel::rawRangeOf(*ch("AN1500").item())), std::pair(0.0, 1.0));
    EXPECT_EQ(SetupChannel::rawRangeOf(*ch("Speed:Source").item()).max.toUInt64(), ~uint64_t{0});
    EXPECT_EQ(SetupChannel::rawRangeOf(*ch("Wheel").item()).min.toInt64(), std::numeric_limits<int64_t>::min());
    // An output has no raw value of its own, so its raw range is empty.
    EXPECT_TRUE(SetupChannel::rawRangeOf(*ch("Oil").item()).min.isEmpty());
    EXPECT_TRUE(ch("Oil").canSimulate());
    EXPECT_TRUE(ch("AN1").canSimulate());
    // Tank has no input, so there is no raw value that could be set for it.
    EXPECT_FALSE(ch("Tank").canSimulate());
}

TEST_F(SetupChannelTest, ValuesOverAStoredCycleEnd)
{
    open();
    EXPECT_TRUE(ch("C1").value().isEmpty());
    EXPECT_TRUE(ch("C1").range().min.isEmpty());
    // The value is handed back along the inputs, and in a loop there is no input to receive it.
    // The call has to return and leave the channel empty.
    ch("C1").setValue(zarn::Variant(3));
    EXPECT_TRUE(ch("C1").value().isEmpty());
    EXPECT_FALSE(ch("C1").canSimulate());
}

// A channel's name is its own String: a view of it stays valid as long as
// the channel, where a copy returned by value would die at the end of the
// statement that made the view.
TEST_F(SetupChannelTest, NameIsTheChannelsOwnString)
{
    // Checked when compiling and for both classes, since an override could not return a copy but a
    // hiding method could.
    static_assert(std::is_same_v<decltype(std::declval<const Channel&>().name()), const String&>);
    static_assert(std::is_same_v<decltype(std::declval<const SetupChannel&>().name()), const String&>);
    open();
    const std::u16string_view view = ch("C1").name();
    EXPECT_EQ(view, std::u16string_view(u"C1"));
    // Equal text would not be enough: the view and a second call have to point at the same
    // characters.
    EXPECT_EQ(view.data(), ch("C1").name().data());
}

// --- the unified channel link ---

namespace {

// A unified channel that contains what it is told to and counts its calls.
class FakeUnifiedChannel final : public UnifiedChannel {
public:
    // Borrowed pointers to live channels. The first is the primary channel and the last the part,
    // so the list must not be empty when either is asked for.
    std::vector<const SetupChannel*> parts;
    // Counts the calls of markUpdatePending, the sign that a contained channel was reloaded.
    int pending = 0;
    // name() returns a reference, so there must be a member behind it.
    String name_;

    bool contains(const SetupChannel& channel) const override
    {
        return std::find(parts.begin(), parts.end(), &channel) != parts.end();
    }
    void markUpdatePending() override { ++pending; }
    void sensorChanged() override {}
    zarn::GuardedPtr<SetupChannel> partChannel() const override
    {
        // The list holds const pointers because contains() is given a const channel, while the
        // guarded pointer wants a mutable one.
        return zarn::GuardedPtr<SetupChannel>(const_cast<SetupChannel*>(parts.back()));
    }
    zarn::GuardedPtr<SetupChannel> primaryChannel() const override
    {
        return zarn::GuardedPtr<SetupChannel>(const_cast<SetupChannel*>(parts.front()));
    }

    // From here on the overrides just satisfy the interface and return empty or neutral values,
    // with effectiveUnits as the one exception.
    SetupModel* setup() const override { return nullptr; }
    SetupChannel* setupChannel() override { return nullptr; }
    const String& name() const override { return name_; }
    String label() override { return {}; }
    void setName(const String&, int) override {}
    void setName(const String&) override {}
    void setSource(uint16_t, const zarn::GuardedPtr<Channel>&) override {}
    void referenceFrom(uint16_t, const RCPtr<SetupItem>&) override {}
    void update() override {}
    uint32_t kindFlags() const override { return 0; }
    String sourceName() const override { return {}; }
    String sourceLabel() override { return {}; }
    zarn::GuardedPtr<Channel> asKind(uint32_t) override { return {}; }
    zarn::GuardedPtr<UnifiedChannel> unifiedChannel() const override { return {}; }
    bool hasLibrarySensor() const override { return false; }
    bool isFunctionSensor() const override { return false; }
    bool isScalarSensor() const override { return false; }
    bool isSensorShared() const override { return false; }
    bool isFedByCanInput() const override { return false; }
    RCPtr<SetupItem> sensor() const override { return nullptr; }
    RCPtr<SetupItem> setSensorType(uint16_t) override { return nullptr; }
    RCPtr<SetupItem> reference(uint16_t) const override { return nullptr; }
    void setLibrarySensor(OP5_ITEM) override {}
    void shareSensorOf(const zarn::GuardedPtr<Channel>&) override {}
    Range editorRange() const override { return {}; }
    void setEditorRange(const Range&) override {}
    zarn::GuardedPtr<SetupChannel> source(uint16_t) const override { return {}; }
    zarn::GuardedPtr<Channel> rootSource() const override { return {}; }
    std::shared_ptr<zarn::units::UnitSystem> unitsModel() const override { return nullptr; }
    UnitID inputUnits() const override { return {}; }
    void setInputUnits(const UnitID&) override {}
    UnitID units() const override { return {}; }
    void setUnits(const UnitID&) override {}
    // A fixed answer that no channel of the document has, so the test can recognise where the
    // units came from.
    UnitID effectiveUnits() const override { return UnitID(String(u"speed:kph")); }
    void setUnitsIfAny(const UnitID&) override {}
    int unitsMode() const override { return 0; }
    void setUnitsMode(int) override {}
    void pasteSensor(OP5_ITEM) override {}
    zarn::GuardedPtr<Channel> channelForItem(const RCPtr<SetupItem>&) override { return {}; }
    int canPort() const override { return -1; }
    void remove() override {}
    bool hasLoggableRoot() const override { return false; }
};

} // namespace

TEST_F(SetupChannelTest, TheUnifiedLinkIsKeptOneToOne)
{
    open();
    FakeUnifiedChannel unified;
    // Oil becomes the primary channel and Hot the part.
    unified.parts = {&ch("Oil"), &ch("Hot")};
    ch("Oil").setUnifiedChannel(&unified);
    // Setting the link that is already there is accepted; setting another one is not.
    ch("Oil").setUnifiedChannel(&unified);
    EXPECT_EQ(ch("Oil").unifiedChannel().get(), &unified);
    EXPECT_EQ(ch("Oil").partChannel().get(), &ch("Hot"));
    EXPECT_EQ(ch("Oil").primaryChannel().get(), &ch("Oil"));
    FakeUnifiedChannel other;
    other.parts = {&ch("Oil")};
    // This one does contain Oil, but Oil is already linked, and the old link would have to go
    // first.
    EXPECT_THROW(ch("Oil").setUnifiedChannel(&other), zarn::InternalException);
    // Tank has no link yet; here the refusal comes from the unified channel, which does not
    // contain it.
    EXPECT_THROW(ch("Tank").setUnifiedChannel(&other), zarn::InternalException);
    // The users' units arrive through the unified channel.
    ch("FrozenOil").setUnitsMode(2);
    // FrozenOil reads Oil, whose own units are empty; the text is the fixed answer of the fake.
    EXPECT_EQ(ch("FrozenOil").sourceUnits().toString(), String(u"speed:kph"));
    // A reload tells the unified channel.
    ch("Oil").markDirty();
    // Of the calls so far just this update, run while the channel is dirty, counts as a reload,
    // hence exactly 1.
    ch("Oil").update();
    EXPECT_EQ(unified.pending, 1);
    // Once the unified channel no longer holds it, the next link refresh lets go.
    unified.parts = {&ch("Hot")};
    // The refresh asks contains() again and drops the link when the answer is no.
    ch("Oil").refreshLinks();
    EXPECT_FALSE(ch("Oil").unifiedChannel().isValid());
    // Clearing an empty link is allowed. The fake is a local object and dies before the model, so
    // no channel may still refer to it here.
    ch("Oil").setUnifiedChannel(nullptr);
}

TEST_F(SetupChannelTest, StoredCyclesOfCanChannelsEndRenameAndRemoval)
{
    open([](FileBuilder& f) {
        for (const char* name : {"P", "Q"}) {
            f.output(name);
            // A CAN number on an output makes P and Q received channels that also read each other,
            // so both the rename and the removal can run into a loop.
            f.set<uint16_t>(name, VID_CAN_OUTPUT, 0x200);
        }
        f.link("P", 1, "Q");
        f.link("Q", 1, "P");
        OP5_ITEM can0 = OP5_getItem(f.session.root(), kEquipmentTid, 0);
        for (const char* name : {"Out:Source", "B"}) {
            f.append(can0, TID_SOURCE, name);
            f.set<uint16_t>(name, VID_CAN_OUTPUT, 0x300);
        }
        // The same shape among real sources, with Out reading one of them: the rename enters the
        // loop from outside.
        f.link("Out:Source", 1, "B");
        f.link("B", 1, "Out:Source");
        f.output("Out");
        f.link("Out", 1, "Out:Source");
    });
    // The input is renamed; the input that input names is not.
    ch("Out").setName(String(u"X"), 0);
    settle();
    EXPECT_TRUE(channels->findByName(String(u"X:Source")));
    EXPECT_TRUE(channels->findByName(String(u"B")));
    // The flag is found although following the inputs of P leads back to P.
    EXPECT_TRUE(ch("P").kindFlags() & ChannelKind::CanReceived);
    const RCPtr<SetupItem> q = ch("Q").item();
    ch("P").remove();
    settle();
    EXPECT_FALSE(channels->findByName(String(u"P")));
    // Q was read by P alone and goes with it; the removal then has to stop and not return to P.
    EXPECT_FALSE(q->isValid());
}

// --- input modifier chains ---

namespace {

// An empty result means that nothing was thrown, so a comparison with an expected message fails
// for a call that should have been refused.
std::string messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const zarn::Exception& e) {
        return zarn::toUtf8(std::u16string_view(e.message()));
    }
    return {};
}

// The items are read without a null check, so callers pass items they know to exist.
std::vector<std::string> namesOf(const std::vector<RCPtr<SetupItem>>& items)
{
    std::vector<std::string> names;
    for (const RCPtr<SetupItem>& item : items) {
        std::string name;
        item->getUtf8(VID_NAME, name);
        names.push_back(name);
    }
    return names;
}

// The setup's colour-gradient instance, which gradient modifiers use.
void addGradient(FileBuilder& f)
{
    // A modifier of kind 11 refers to an existing gradient and makes none, and the standard
    // document has none.
    f.append(f.setupItem, TID_COLOUR_GRADIENT, "Gradient");
}

} // namespace

TEST_F(SetupChannelTest, AChainWhoseHeadIsTheSourceHasNoModifiers)
{
    open();
    // A chain is named by its reader and the reference it starts from: 1 for an output's first
    // input, 66 for a gauge. It runs from the reader over the modifiers to the source.
    InputModifierChain chain(ch("Oil").item(), 1);
    EXPECT_TRUE(chain.hasNoModifiers());
    EXPECT_FALSE(chain.lastModifier());
    EXPECT_EQ(chain.sourceItem(), ch("AN1").item());
    EXPECT_EQ(chain.sourceChannel().get(), &ch("AN1"));
    EXPECT_EQ(chain.filterSummary(), String());
    // Without modifiers there is nothing in between, so the reader's own reference is rewritten.
    chain.setSource(ch("AN300").item());
    EXPECT_EQ(ch("Oil").item()->getReference(1), ch("AN300").item());
    // No owner: queries answer empty, setup() refuses.
    InputModifierChain none(nullptr, 1);
    // A chain without a reader may be asked anything here and gives empty answers, whereas setup()
    // and edits throw.
    EXPECT_FALSE(none.head());
    EXPECT_TRUE(none.modifiers().empty());
    EXPECT_TRUE(none.hasNoSource());
    EXPECT_EQ(messageOf([&] { none.setup(); }), "InputModifierChain::setup(): Invalid item");
    EXPECT_EQ(messageOf([&] { none.addModifier(12); }), "InputModifierChain::addNewChannel: invalid item");
}

TEST_F(SetupChannelTest, ModifiersGoWhereTheirTypeBelongsAndAreNamedAfterTheReader)
{
    open(addGradient);
    InputModifierChain chain(ch("Oil").item(), 1);
    // The numbers are the channel kinds of addChannel: 16 is scaling, 12 a rate filter and 11 a
    // colour gradient.
    const RCPtr<SetupItem> scaling = chain.addModifier(16);
    const RCPtr<SetupItem> filter = chain.addModifier(12);
    const RCPtr<SetupItem> gradient = chain.addModifier(11);
    // Seen from the reader: Oil -> gradient -> filter -> scaling -> AN1. The place follows from
    // the type and not from the order of the calls, which was the reverse.
    EXPECT_EQ(chain.modifiers(), (std::vector<RCPtr<SetupItem>>{gradient, filter, scaling}));
    EXPECT_EQ(chain.sourceItem(), ch("AN1").item());
    // A second filter goes on the reader's side of the first.
    const RCPtr<SetupItem> second = chain.addModifier(12);
    EXPECT_EQ(chain.modifiers(), (std::vector<RCPtr<SetupItem>>{gradient, second, filter, scaling}));
    // The number counts the modifiers as they are made and says nothing about their place in the
    // chain.
    EXPECT_EQ(namesOf({scaling, filter, gradient, second}),
              (std::vector<std::string>{"Oil:Modifier.1", "Oil:Modifier.2", "Oil:Modifier.3", "Oil:Modifier.4"}));
    const auto byte = [](const RCPtr<SetupItem>& item, uint16_t vid) {
        // Starts at 0, so a missing value cannot pass for one of the expected numbers.
        uint8_t value = 0;
        item->getValue(vid, &value, 1);
        return value;
    };
    EXPECT_EQ(byte(scaling, VID_AUTO), 1);
    EXPECT_EQ(byte(scaling, VID_HIDDEN), 1);
    EXPECT_EQ(byte(scaling, VID_HX_MOD_TYPE), 156);
    EXPECT_EQ(byte(gradient, VID_HX_MOD_TYPE), 2);
    EXPECT_EQ(chain.scalingModifier(), scaling);
    EXPECT_EQ(chain.colourGradientModifier(), gradient);
    EXPECT_EQ(chain.firstFilter(), second);
    // "Last" is counted from the reader, so it is the step next to the source; firstFilter is
    // likewise the one closest to the reader.
    EXPECT_EQ(chain.lastModifier(), scaling);
    EXPECT_EQ(chain.filters(), (std::vector<RCPtr<SetupItem>>{second, filter}));
    EXPECT_EQ(chain.filterSummary(), String(u"Multiple Filters"));
    // A scaling step exists, so it is returned and no second one is made.
    EXPECT_EQ(chain.ensureScalingModifier(), scaling);
    // The channel's source is read through the chain.
    settle();
    EXPECT_EQ(ch("Oil").source(1).get(), &ch("AN1"));
}

TEST_F(SetupChannelTest, ModifiersInsideAGaugeAreNamedAfterTheGauge)
{
    open();
    // Searches the whole tree, since the gauge lies on a screen page and not directly below the
    // setup.
    const RCPtr<SetupItem> gauge = setup->findUtf8(TID_GAUGE, VID_NAME, "g");
    ASSERT_TRUE(gauge);
    InputModifierChain chain(gauge, 66);
    const RCPtr<SetupItem> filter = chain.addModifier(12);
    EXPECT_EQ(namesOf({filter}), std::vector<std::string>{"g:Modifier.1"});
    // The chain runs from the gauge to the channel Oil and ends there; it does not go on into
    // Oil's own input.
    EXPECT_EQ(chain.sourceItem(), ch("Oil").item());
}

// The check walks the modifiers from the reader's side and gives the first
// whose channel fails the test; the query on it holds when none fails.
TEST_F(SetupChannelTest, TheModifierCheckGivesTheFirstModifierWhoseChannelFails)
{
    open();
    InputModifierChain chain(ch("Oil").item(), 1);
    // Builds a test that fails for exactly one name. The view is copied into the lambda and points
    // at literals, so it stays valid for as long as the table is used.
    const auto named = [](std::u16string_view name) {
        return [name](const SetupChannel& c) { return std::u16string_view(c.name()) != name; };
    };
    // With no modifiers nothing can fail, not even under a test that rejects everything.
    EXPECT_FALSE(chain.firstModifierFailing([](const SetupChannel&) { return false; })) << "no modifiers";
    EXPECT_TRUE(chain.everyModifierPasses([](const SetupChannel&) { return false; }));
    const RCPtr<SetupItem> scaling = chain.addModifier(16);
    const RCPtr<SetupItem> filter = chain.addModifier(12);
    // The test is applied to channels and not to items, so the new modifiers need theirs before
    // the checks begin.
    settle();
    ASSERT_EQ(chain.modifiers(), (std::vector<RCPtr<SetupItem>>{filter, scaling}));
    const struct Case {
        const char* what;
        std::function<bool(const SetupChannel&)> test;
        // The item expected back, or null when each modifier passes; AN1 in the last row ends the
        // chain and is not tested.
        RCPtr<SetupItem> failing;
    } cases[] = {
        {"all pass", [](const SetupChannel&) { return true; }, nullptr},
        {"all fail: the head", [](const SetupChannel&) { return false; }, filter},
        {"only the scaling step fails", named(u"Oil:Modifier.1"), scaling},
        {"only the filter fails", named(u"Oil:Modifier.2"), filter},
        {"the source is no modifier", named(u"AN1"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chain.firstModifierFailing(c.test), c.failing);
        EXPECT_EQ(chain.everyModifierPasses(c.test), c.failing == nullptr);
    }
}

TEST_F(SetupChannelTest, SwapsTakeNeighboursOnly)
{
    open();
    InputModifierChain chain(ch("Oil").item(), 1);
    const RCPtr<SetupItem> scaling = chain.addModifier(16);
    const RCPtr<SetupItem> filter = chain.addModifier(12);
    EXPECT_EQ(chain.modifiersFromSource(), (std::vector<RCPtr<SetupItem>>{scaling, filter}));
    // The indices count from the source: 0 is the scaling step next to AN1, 1 the filter.
    chain.swapItems(0, 1);
    EXPECT_EQ(chain.modifiersFromSource(), (std::vector<RCPtr<SetupItem>>{filter, scaling}));
    // All three references have moved: the reader's to the scaling step, that one's to the filter,
    // and the filter's to AN1.
    EXPECT_EQ(chain.head(), scaling);
    EXPECT_EQ(chain.sourceItem(), ch("AN1").item());
    // 5 lies outside the list and has its own message. An item with itself, and 0 with 2 once
    // there are three, are inside it but no neighbours.
    EXPECT_EQ(messageOf([&] { chain.swapItems(0, 5); }), "InputModifierChain::swapItems invalid indices");
    EXPECT_EQ(messageOf([&] { chain.swapItems(1, 1); }), "InputModifierChain::swapItems unhandled case");
    chain.addModifier(12);
    EXPECT_EQ(messageOf([&] { chain.swapItems(0, 2); }), "InputModifierChain::swapItems unhandled case");
}

TEST_F(SetupChannelTest, RemovingTheScalingStepKeepsTheRestOfTheChain)
{
    open(addGradient);
    InputModifierChain chain(ch("Oil").item(), 1);
    const RCPtr<SetupItem> scaling = chain.addModifier(16);
    const RCPtr<SetupItem> filter1 = chain.addModifier(12);
    const RCPtr<SetupItem> filter2 = chain.addModifier(12);
    const RCPtr<SetupItem> gradient = chain.addModifier(11);
    EXPECT_EQ(chain.modifiersFromSource(), (std::vector<RCPtr<SetupItem>>{scaling, filter1, filter2, gradient}));
    // The step lies between filter1 and AN1, so filter1 has to be linked to AN1 before the item
    // goes, or the chain would lose its source.
    chain.removeScalingModifier();
    EXPECT_FALSE(scaling->isValid());
    EXPECT_EQ(filter1->getReference(1), ch("AN1").item());
    EXPECT_EQ(chain.modifiersFromSource(), (std::vector<RCPtr<SetupItem>>{filter1, filter2, gradient}));
    // removeModifier throws for an item outside the chain, whereas removeModifierItem below
    // reports it by returning false.
    EXPECT_EQ(messageOf([&] { chain.removeModifier(ch("Speed").item()); }), "Modifier does not appear in chain.");
    // The filter list's remove: the head, then one in the middle.
    EXPECT_TRUE(chain.removeModifierItem(gradient));
    // When the head goes, it is the reader's own reference that has to move on to the next step.
    EXPECT_EQ(chain.head(), filter2);
    EXPECT_FALSE(chain.removeModifierItem(ch("Speed").item()));
    chain.removeModifiers();
    // With all modifiers gone the reader refers to the source directly, as it did at the start.
    EXPECT_EQ(chain.head(), ch("AN1").item());
    EXPECT_FALSE(filter1->isValid());
    EXPECT_FALSE(filter2->isValid());
}

TEST_F(SetupChannelTest, ASharedModifierIsCopiedBeforeItsChainIsEdited)
{
    open();
    InputModifierChain oil(ch("Oil").item(), 1);
    const RCPtr<SetupItem> filter = oil.addModifier(12);
    // Hot now reads Oil's filter directly, so both chains run through one item.
    ch("Hot").item()->setReference(1, VID_NAME, filter);
    EXPECT_TRUE(InputModifierChain::isSharedModifier(*filter));
    InputModifierChain hot(ch("Hot").item(), 1);
    // Writing AN300 into the shared filter would move Oil to it as well, so Hot receives a copy
    // first and the copy is changed.
    hot.setSource(ch("AN300").item());
    const RCPtr<SetupItem> copy = hot.head();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, filter);
    EXPECT_EQ(copy->getReference(1), ch("AN300").item());
    EXPECT_EQ(oil.head(), filter);
    EXPECT_EQ(filter->getReference(1), ch("AN1").item());
    // With Hot on its copy the original has a single reader again, and there is nothing left to
    // unshare.
    EXPECT_FALSE(InputModifierChain::isSharedModifier(*filter));
    EXPECT_FALSE(hot.unshare());
}

TEST_F(SetupChannelTest, CopiedFiltersBecomeTheReadersOwnAndEqualFiltersChangeNothing)
{
    open();
    InputModifierChain oil(ch("Oil").item(), 1);
    InputModifierChain hot(ch("Hot").item(), 1);
    const RCPtr<SetupItem> filter = oil.addModifier(12);
    EXPECT_FALSE(hot.sameFilters(oil));
    // Takes over the filters and not the source: Hot still ends at AN300, through a copy of its
    // own.
    hot.copyFiltersFrom(oil);
    ASSERT_EQ(hot.filters().size(), 1u);
    EXPECT_NE(hot.firstFilter(), filter);
    EXPECT_EQ(hot.sourceItem(), ch("AN300").item());
    EXPECT_EQ(oil.filters(), std::vector<RCPtr<SetupItem>>{filter});
    EXPECT_TRUE(hot.sameFilters(oil));
    // Modifiers are outputs in the store, so a needless copy would show in this count.
    const int outputs = setup->itemCount(TID_OUTPUT);
    hot.copyFiltersFrom(oil);
    EXPECT_EQ(setup->itemCount(TID_OUTPUT), outputs);
    // Another filter kind replaces the old filter, which nothing reads any more.
    const RCPtr<SetupItem> old = hot.firstFilter();
    InputModifierChain tank(ch("Tank").item(), 1);
    // Tank has no input in the standard document, and the chain needs an end before a filter can
    // be put in front of it.
    tank.setHead(ch("AN1").item());
    tank.addModifier(12);
    const RCPtr<SetupItem> sensor = tank.firstFilter()->getReference(65);
    const double limit = 5.0;
    // A change in the filter's sensor is enough to make the two chains differ, so the next copy
    // has to replace Hot's filter.
    sensor->setValue(VID_MULTIPLIER, &limit, sizeof limit);
    hot.copyFiltersFrom(tank);
    EXPECT_FALSE(old->isValid());
    EXPECT_TRUE(hot.sameFilters(tank));
    EXPECT_FALSE(hot.sameFilters(oil));
}

TEST_F(SetupChannelTest, AStoredLoopOfModifiersEndsEveryChainWalk)
{
    open([](FileBuilder& f) {
        for (const char* name : {"M1", "M2"}) {
            f.output(name);
            // Written as modifiers would be, but reading each other, which leaves the chain
            // without an end.
            f.set<uint8_t>(name, VID_AUTO, 1);
            f.set<uint8_t>(name, VID_HX_MOD_TYPE, 1);
        }
        f.link("M1", 1, "M2");
        f.link("M2", 1, "M1");
        f.output("Reader");
        f.link("Reader", 1, "M1");
    });
    InputModifierChain chain(ch("Reader").item(), 1);
    // Each step is listed once, and the walk stops when it comes back to the first.
    EXPECT_EQ(chain.modifiers().size(), 2u);
    EXPECT_FALSE(chain.sourceItem());
    // Without a source there is no place in front of it, hence no insertion point for a scaling
    // step.
    EXPECT_EQ(chain.insertionPoint(ModifierType::Scaling), nullptr);
    EXPECT_FALSE(chain.sameFilters(InputModifierChain(ch("Oil").item(), 1)));
}

TEST_F(SetupChannelTest, GaugeChainsAreUnsharedThroughTheirOutputs)
{
    open();
    const RCPtr<SetupItem> gauge = setup->findUtf8(TID_GAUGE, VID_NAME, "g");
    InputModifierChain oil(ch("Oil").item(), 1);
    const RCPtr<SetupItem> filter = oil.addModifier(12);
    // The gauge now starts at Oil's own filter, which makes that step shared between an output and
    // a gauge.
    gauge->setReference(66, VID_NAME, filter);
    EXPECT_TRUE(unshareOutputChains(gauge));
    EXPECT_NE(gauge->getReference(66), filter);
    // The gauge has its own copy by now, so a second call finds nothing to do and says so.
    EXPECT_FALSE(unshareOutputChains(gauge));
}

// --- sensor assignment ---

TEST_F(SetupChannelTest, TheSameSensorKindChangesNothingAndOpensNoStep)
{
    open();
    const int before = history.position();
    // Gives back the sensor already in use, not a new scalar of the same kind.
    EXPECT_EQ(ch("Speed").setSensorType(TID_SCALAR), sensorItem(TID_SCALAR, "SpeedScale"));
    EXPECT_EQ(history.position(), before);
}

TEST_F(SetupChannelTest, SwitchingKindAndBackRestoresTheOldSensor)
{
    open();
    SetupChannel& speed = ch("Speed");
    const RCPtr<SetupItem> scalar = speed.sensor();
    const RCPtr<SetupItem> table = speed.setSensorType(TID_FUNCTION);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->tid(), TID_FUNCTION);
    // A new table starts with two pairs.
    EXPECT_EQ(table->itemCount(TID_FT_IOPAIR), 2);
    EXPECT_EQ(lastLabel(), String(u"Change sensor type on channel Speed"));
    // The old scalar is remembered on the channel under its kind, and that is what lets the way
    // back find it.
    EXPECT_TRUE(SetupChannel::sensorTemplateOf(speed.item(), TID_SCALAR));
    const int scalars = setup->itemCount(TID_SCALAR);
    // The very same item returns, values included, and the count shows that no second scalar was
    // made.
    EXPECT_EQ(speed.setSensorType(TID_SCALAR), scalar);
    EXPECT_EQ(setup->itemCount(TID_SCALAR), scalars);
    // And forth again: the table's template brings the table back.
    EXPECT_EQ(speed.setSensorType(TID_FUNCTION), table);
    // Takes back the last switch alone, which went from the scalar to the table.
    history.undo();
    settle();
    EXPECT_EQ(speed.sensor(), scalar);
}

TEST_F(SetupChannelTest, AMissingSensorInstanceIsRefusedAndWritesNothing)
{
    open();
    const int before = history.position();
    // This kind uses an instance that the setup must already hold, and the document has none.
    EXPECT_EQ(messageOf([&] { ch("Oil").setSensorType(TID_CASE); }), "Sensor instance not found");
    settle();
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(ch("Oil").sensor(), sensorItem(TID_SCALAR, "Shared"));
    // No template may stay behind from the switch that was broken off.
    EXPECT_EQ(ch("Oil").item()->itemCount(TID_REF_TEMPLATE), 0);
    // An instance the setup has is shared, never copied.
    EXPECT_EQ(ch("Oil").setSensorType(TID_FUEL), sensorItem(TID_FUEL, "Fuel"));
}

TEST_F(SetupChannelTest, LibrarySensorsAreKeptPrivateAndComeBack)
{
    open();
    SetupChannel& oil = ch("Oil");
    const RCPtr<SetupItem> fresh = oil.setSensorType(TID_SENSOR_LIBRARY);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(oil.hasLibrarySensor());
    // The library is a way of keeping a sensor and not a sensor type of its own: the item is still
    // a scalar.
    EXPECT_EQ(fresh->tid(), TID_SCALAR);
    EXPECT_EQ(utf8(*fresh).size(), 36u); // a UUID text
    EXPECT_TRUE(fresh->hasValue(VID_UUID_STR));
    // The reference is keyed by the UUID and not by the name, unlike those to ordinary sensors.
    EXPECT_EQ(oil.item()->getReferenceVid(65), VID_UUID_STR);
    oil.setSensorType(TID_SCALAR);
    EXPECT_FALSE(oil.hasLibrarySensor());
    // After leaving the library the channel still holds the sensor in a child item, from which the
    // next line gets the same one back.
    EXPECT_EQ(oil.item()->itemCount(TID_SENSOR_LIBRARY), 1);
    EXPECT_EQ(oil.setSensorType(TID_SENSOR_LIBRARY), fresh);

    // An entry from the library's own session is copied in under a new UUID.
    Opalite5::LegacySession library;
    // A session of its own, so its items cannot be referred to from the setup and have to be
    // copied.
    EXPECT_EQ(OP5_appendItems(library.root(), TID_SCALAR, 1), 0u);
    OP5_ITEM entry = OP5_getItem(library.root(), TID_SCALAR, 0);
    const double two = 2.0;
    EXPECT_EQ(OP5_setValue(entry, VID_MULTIPLIER, &two, sizeof two), 0u);
    EXPECT_EQ(OP5_setUtf16(entry, VID_UNITS, u"kPa"), 0u);
    oil.setLibrarySensor(entry);
    EXPECT_EQ(lastLabel(), String(u"Set sensor from library on channel Oil"));
    // The new entry takes the place of the old one; the channel does not collect them.
    EXPECT_EQ(oil.item()->itemCount(TID_SENSOR_LIBRARY), 1);
    const RCPtr<SetupItem> copied = oil.sensor();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, fresh);
    double multiplier = 0;
    copied->getValue(VID_MULTIPLIER, &multiplier, sizeof multiplier);
    EXPECT_EQ(multiplier, 2.0);
    // The entry's units are written to the channel as well as coming along with the copy.
    EXPECT_EQ(utf8(*oil.item(), VID_UNITS), "kPa");
}

TEST_F(SetupChannelTest, UnsharingGivesTheChannelItsOwnCopy)
{
    open();
    const RCPtr<SetupItem> shared = sensorItem(TID_SCALAR, "Shared");
    EXPECT_TRUE(ch("Oil").isSensorShared());
    const RCPtr<SetupItem> copy = ch("Oil").unshareSensor();
    ASSERT_TRUE(copy);
    EXPECT_EQ(lastLabel(), String(u"Unshare sensor"));
    EXPECT_NE(copy, shared);
    // The copy is named after the channel it now belongs to.
    EXPECT_EQ(utf8(*copy), "Oil");
    EXPECT_EQ(ch("Oil").sensor(), copy);
    // Read from the stored reference, which must still lead to the original.
    EXPECT_EQ(ch("Hot").item()->getReference(65), shared);
    EXPECT_FALSE(ch("Oil").isSensorShared());
    // Unshared already: nothing changes.
    const int before = history.position();
    // A sensor with one user is returned as it is, with no further copy and no step.
    EXPECT_EQ(ch("Oil").unshareSensor(), copy);
    EXPECT_EQ(history.position(), before);
}

TEST_F(SetupChannelTest, UnsharingJoinsAnOpenStep)
{
    open();
    const int before = history.position();
    {
        // The unsharing finds this step open and joins it, so one entry with the outer label is
        // left and "Unshare sensor" does not appear.
        SetupUndoScope outer = SetupUndoScope::openOrJoin(*model, u"Edit channels");
        ASSERT_TRUE(ch("Oil").unshareSensor());
    }
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastLabel(), String(u"Edit channels"));
}

TEST_F(SetupChannelTest, SharingASensorRemovesThePrivateOne)
{
    open();
    SetupChannel& speed = ch("Speed");
    const RCPtr<SetupItem> own = speed.sensor();
    const RCPtr<SetupItem> shared = sensorItem(TID_SCALAR, "Shared");
    speed.setSharedSensor(shared);
    EXPECT_EQ(lastLabel(), String(u"Set shared sensor on channel Speed"));
    EXPECT_EQ(speed.sensor(), shared);
    // Speed was the only user of its scalar, which would be left unused, so it goes in the same
    // step and returns with the undo.
    EXPECT_FALSE(own->isValid());
    history.undo();
    settle();
    EXPECT_TRUE(sensorItem(TID_SCALAR, "SpeedScale"));
}

TEST_F(SetupChannelTest, SharingTheChannelsOwnSensorDoesNothing)
{
    open();
    SetupChannel& speed = ch("Speed");
    const RCPtr<SetupItem> own = speed.sensor();
    const int before = history.position();
    // Without a check for this case the replaced sensor would be removed, although it is also the
    // new one.
    speed.setSharedSensor(own);
    EXPECT_EQ(history.position(), before);
    EXPECT_TRUE(own->isValid());
    EXPECT_EQ(speed.sensor(), own);
}

TEST_F(SetupChannelTest, SharingNoSensorKeepsTheKindAndDropsTheReference)
{
    open();
    SetupChannel& msg = ch("Msg");
    // Null means "no sensor". The output type is kept, so the channel stays a text channel.
    msg.setSharedSensor(nullptr);
    settle();
    EXPECT_FALSE(msg.sensor());
    EXPECT_FALSE(msg.item()->hasReference(65));
    EXPECT_TRUE(msg.isTextOutput());
}

TEST_F(SetupChannelTest, PastingKeepsTheSensorsNameAndIdentity)
{
    open();
    SetupChannel& oil = ch("Oil");
    Opalite5::LegacySession clipboard;
    EXPECT_EQ(OP5_appendItems(clipboard.root(), TID_SCALAR, 1), 0u);
    OP5_ITEM pasted = OP5_getItem(clipboard.root(), TID_SCALAR, 0);
    // A name that must not arrive: the values are pasted into the channel's sensor, which keeps
    // its own name.
    EXPECT_EQ(OP5_setUtf8(pasted, VID_NAME, "Elsewhere"), 0u);
    const double three = 3.0;
    EXPECT_EQ(OP5_setValue(pasted, VID_MULTIPLIER, &three, sizeof three), 0u);
    oil.pasteSensor(pasted);
    EXPECT_EQ(lastLabel(), String(u"Paste sensor on channel Oil"));
    const RCPtr<SetupItem> sensor = oil.sensor();
    ASSERT_TRUE(sensor);
    // The shared sensor was unshared first; the other reader keeps it.
    EXPECT_EQ(utf8(*sensor), "Oil");
    double multiplier = 0;
    sensor->getValue(VID_MULTIPLIER, &multiplier, sizeof multiplier);
    EXPECT_EQ(multiplier, 3.0);
    // Hot still has the original; unsharing before the paste keeps the new multiplier away from
    // it.
    EXPECT_EQ(ch("Hot").sensor(), sensorItem(TID_SCALAR, "Shared"));
}

// --- sensor items ---

TEST_F(SetupChannelTest, SensorItemsAndLookups)
{
    open();
    EXPECT_EQ(typeInfoByName(u"Scalar").tid, TID_SCALAR);
    // The lookup minds upper and lower case and gives type 0 for what it does not know, as it does
    // for a null item.
    EXPECT_EQ(typeInfoByName(u"scalar").tid, 0);
    EXPECT_TRUE(isFilterWithResetKind(TID_AVERAGE));
    EXPECT_FALSE(isFilterWithResetKind(TID_RATE_FILTER));
    EXPECT_TRUE(isTimerSensorKind(TID_PERFORMANCE_TIMER));
    EXPECT_FALSE(isTimerSensorKind(TID_FREEZE));
    EXPECT_EQ(typeInfoOfItem(nullptr).tid, 0);
    EXPECT_TRUE(isScalarSensor(sensorItem(TID_SCALAR, "Shared").get()));
    EXPECT_FALSE(isFunctionSensor(nullptr));
    const RCPtr<SetupItem> a = createChannelItem(*setup, String(u"Oil"), TID_SCALAR);
    const RCPtr<SetupItem> b = createChannelItem(*setup, String(u"Oil"), TID_SCALAR);
    const RCPtr<SetupItem> c = createChannelItem(*setup, String(u"Oil"), TID_SCALAR);
    // The first keeps the wanted name, the next ones count from 0. Another kind has its own names,
    // so "Oil" is still free for a table.
    EXPECT_EQ(namesOf({a, b, c}), (std::vector<std::string>{"Oil", "Oil0", "Oil1"}));
    EXPECT_EQ(uniqueChildName(*setup, String(u"Oil"), TID_FUNCTION), String(u"Oil"));
    EXPECT_TRUE(isIdentityScalar(*a));
    const uint8_t gain = 20;
    // A new scalar changes nothing; a gain of 20 is enough to end that, and with it the preserving
    // of units.
    a->setValue(VID_GAIN, &gain, 1);
    EXPECT_FALSE(isIdentityScalar(*a));
    EXPECT_FALSE(sensorPreservesUnits(*a));
    const RCPtr<SetupItem> table = createChannelItem(*setup, String(u"T"), TID_FUNCTION);
    EXPECT_TRUE(sensorPreservesUnits(*table));
    const RCPtr<SetupItem> x1 = findOrCreateX1Scalar(*model);
    // The second call finds the scalar made by the first and does not make another.
    EXPECT_EQ(findOrCreateX1Scalar(*model), x1);
    EXPECT_EQ(multiplierOf(*x1), 1.0);
    const uint16_t narrow = 0x00FF;
    const uint64_t zero = 0;
    b->setValue(VID_BITMASK, &narrow, sizeof narrow);
    // The wide mask is stored but 0, so the narrow one counts and the result is 0x00FF, not an
    // empty mask.
    b->setValue(VID_BITMASK_64, &zero, sizeof zero);
    EXPECT_EQ(bitMaskOf(*b), 0x00FFu);
    const RCPtr<SetupItem> logic = createChannelItem(*setup, String(u"L"), TID_ALARM);
    appendCondition(*logic);
    appendCondition(*logic);
    const RCPtr<SetupItem> third = appendCondition(*logic);
    uint8_t andLogic = 0;
    logic->item(TID_GROUP, 1)->getValue(VID_LOGIC, &andLogic, 1);
    // Row 1 is joined to the row after it by "and"; in the alarm of a single row the same value is
    // 0.
    EXPECT_EQ(andLogic, 1);
    uint8_t comparator = 0;
    third->getValue(VID_COMPARATOR, &comparator, 1);
    EXPECT_EQ(comparator, 1);
    // Writes only when different.
    const int before = history.position();
    setMultiplier(*x1, 1.0);
    // The multiplier already is 1.0, so no step appears.
    EXPECT_EQ(history.position(), before);
}

// A sensor's name is unique among its siblings of the kind only, and
// follows renames made after the first sensor was named.
TEST_F(SetupChannelTest, SensorNamesAreUniqueAmongTheirSiblings)
{
    open();
    const RCPtr<SetupItem> elsewhere = setup->insertItem(TID_GROUP, -1);
    // Lies in a group below the setup, so its name does not count among the setup's own children.
    const RCPtr<SetupItem> nested = createChannelItem(*elsewhere, String(u"Brake"), TID_SCALAR);
    const RCPtr<SetupItem> first = createChannelItem(*setup, String(u"Brake"), TID_SCALAR);
    // Frees "Brake" and takes "Clutch": the second sensor can use the first name again, and the
    // third has to become "Clutch0". Names remembered from earlier calls would give the opposite.
    first->setUtf8(VID_NAME, "Clutch");
    const RCPtr<SetupItem> second = createChannelItem(*setup, String(u"Brake"), TID_SCALAR);
    const RCPtr<SetupItem> third = createChannelItem(*setup, String(u"Clutch"), TID_SCALAR);
    EXPECT_EQ(namesOf({nested, first, second, third}), (std::vector<std::string>{"Brake", "Clutch", "Brake", "Clutch0"}));
}

TEST_F(SetupChannelTest, SettingASourceThroughASharedModifierLeavesTheOtherReaderAlone)
{
    open();
    InputModifierChain oil(ch("Oil").item(), 1);
    const RCPtr<SetupItem> filter = oil.addModifier(12);
    ch("Hot").item()->setReference(1, VID_NAME, filter);
    settle();
    // Goes through the channel and not through a chain object; the shared filter has to be copied
    // here just the same.
    ch("Hot").setSource(1, guarded("AN300"));
    EXPECT_EQ(filter->getReference(1), ch("AN1").item());
    EXPECT_NE(ch("Hot").item()->getReference(1), filter);
    settle();
    // Each reader ends at its own input, Hot through the copy and Oil through the original filter.
    EXPECT_EQ(ch("Hot").source(1).get(), &ch("AN300"));
    EXPECT_EQ(ch("Oil").source(1).get(), &ch("AN1"));
}
