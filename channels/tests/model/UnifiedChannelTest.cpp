// A unified channel and its companions: the raw twin of a text channel, the
// units channel that carries the visible name, the hidden OnChangeRevert
// channel; names, links, gauges and undo.

#include "ChannelDocument.h"

#include <setup/channels/InputModifierChain.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

using zarn::RCPtr;
using zarn::String;
using zarn::units::UnitID;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// The value starts at 0, so an item on which the read stores nothing gives 0, the same as a stored
// 0.
uint8_t byteOf(const SetupItem& item, uint16_t vid)
{
    uint8_t value = 0;
    item.getValueTP(vid, &value);
    return value;
}

// Sources AN1 and AN2; Oil numeric on AN1 with its own scalar sensor and
// Celsius units, shown by a gauge; Msg text on AN1; Lone text without source.
void standard(FileBuilder& f)
{
    // The rows come out as AN1 0, AN2 1, Oil 2, Msg 3 and Lone 4. Link 65 leads to a channel's
    // sensor and link 1 to its source.
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.append(f.setupItem, TID_SOURCE, "AN2");
    f.append(f.setupItem, TID_SCALAR, "oil scalar");
    f.output("Oil");
    f.link("Oil", 65, "oil scalar");
    f.link("Oil", 1, "AN1");
    f.text("Oil", VID_UNITS, "Temperature:C");
    for (const char* name : {"Msg", "Lone"}) {
        const std::string sensor = std::string(name) + " text";
        f.append(f.setupItem, TID_BIT_STRING, sensor.c_str());
        f.output(name);
        f.set(name, VID_OUTPUT_TYPE, uint16_t{2});
        f.link(name, 65, sensor.c_str());
    }
    f.link("Msg", 1, "AN1");
    // The gauge is linked to the store item of Oil, not to its name. Whenever a companion takes
    // over the display, this link has to be moved, which is what gaugeTarget() lets the tests see.
    OP5_ITEM gauge = f.append(f.setupItem, TID_GAUGE, "Gauge");
    f.link(gauge, 1, "Oil");
}

class UnifiedChannelTest : public ChannelDocumentTest {
protected:
    void openStandard() { open(standard); }
    // Reads the link anew at each call, so it gives the item the gauge points to at that moment.
    // It needs the standard document to be open, since it goes straight through the found gauge.
    RCPtr<SetupItem> gaugeTarget() const
    {
        return model->findItemNamed(TID_GAUGE, String(u"Gauge"))->getReference(1);
    }
};

TEST_F(UnifiedChannelTest, ATextChannelWithASourceGetsARawTwin)
{
    openStandard();
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Oil", "Msg", "Lone"}));
    channels::UnifiedChannel& msg = unified(u"Msg");
    // The file holds no twin for Msg; opening the document made it.
    SetupChannel* raw = msg.rawChannel().get();
    ASSERT_TRUE(raw);
    EXPECT_EQ(nameOf(raw), "Msg:Value");
    // The twin reads the same source as the text channel, so it carries the value behind the text.
    EXPECT_EQ(nameOf(raw->source(1).get()), "AN1");
    EXPECT_EQ(byteOf(*raw->item(), VID_AUTO), 1);
    // The two members are tied in both directions: 98 leads from the primary channel to the twin,
    // 100 from the twin back.
    EXPECT_EQ(msg.primaryChannel()->crossReference(98), raw->item());
    EXPECT_EQ(raw->crossReference(100), msg.primaryChannel()->item());
    EXPECT_TRUE(raw->isScalarSensor());
    // The raw twin is part of the same row, not a row of its own.
    EXPECT_EQ(channels->rowOf(*raw), channels->rowOf(msg));
    EXPECT_EQ(channels->findUnified(*raw), &msg);
    // Lone is a text channel too but has no source, so there is no value for a twin to carry.
    EXPECT_FALSE(unified(u"Lone").rawChannel());
    // The row offers both forms at once: text from the primary channel and a number from the twin.
    EXPECT_EQ(msg.kindFlags() & (ChannelKind::NumericOutput | ChannelKind::TextOutput),
              ChannelKind::NumericOutput | ChannelKind::TextOutput);
}

TEST_F(UnifiedChannelTest, CompanionNamesTakeTheFirstFreeNumber)
{
    open([](FileBuilder& f) {
        standard(f);
        f.output("Lone:Value");
        f.output("Lone:Value.1");
    });
    channels::UnifiedChannel& lone = unified(u"Lone");
    // The twin is made only now, when Lone gets its first source. "Lone:Value" and "Lone:Value.1"
    // are taken by ordinary outputs, so the count goes on to "Lone:Value.2".
    channels->setPrimarySource(zarn::GuardedPtr<Channel>(&lone), zarn::GuardedPtr<Channel>(&unified(u"AN2")));
    ASSERT_TRUE(lone.rawChannel());
    EXPECT_EQ(nameOf(lone.rawChannel().get()), "Lone:Value.2");
}

TEST_F(UnifiedChannelTest, TheUnitsChannelTakesTheVisibleNameAndTheGauges)
{
    openStandard();
    channels::UnifiedChannel& oil = unified(u"Oil");
    EXPECT_FALSE(oil.unitsChannel());
    // The mode is read from the state of the row: 2 here, where Oil shows its own units, and 1
    // below, once a units channel overrides them.
    EXPECT_EQ(oil.unitsMode(), 2);

    oil.setUnitsIfAny(UnitID(String(u"Temperature:F")));
    SetupChannel* units = oil.unitsChannel().get();
    ASSERT_TRUE(units);
    SetupChannel* primary = oil.primaryChannel().get();
    // The two names are swapped so that the visible name leads to the converted value. The primary
    // channel steps back to "Oil:Sensor", while the row as a whole is still called Oil.
    EXPECT_EQ(nameOf(units), "Oil");
    EXPECT_EQ(nameOf(primary), "Oil:Sensor");
    EXPECT_EQ(oil.name(), String(u"Oil"));
    EXPECT_EQ(oil.partChannel().get(), units);
    // Values now run from the primary channel through the units channel to the gauge, which is why
    // the gauge must be linked to the units channel's item.
    EXPECT_EQ(units->source(1).get(), primary);
    // Link 99 is the units channel's counterpart to the 98 of the raw twin; the way back is 100
    // for both.
    EXPECT_EQ(primary->crossReference(99), units->item());
    EXPECT_EQ(units->crossReference(100), primary->item());
    EXPECT_EQ(gaugeTarget(), units->item());
    EXPECT_EQ(oil.effectiveUnits(), UnitID(String(u"Temperature:F")));
    // Its conversion's sensor is in the shown units, as a later change of them leaves it.
    ASSERT_TRUE(units->sensor());
    std::string converted;
    units->sensor()->getUtf8(VID_UNITS, converted);
    EXPECT_EQ(converted, "Temperature:F");
    EXPECT_EQ(oil.unitsMode(), 1);
    EXPECT_EQ(lastStep(), "Override display units");

    // "Match Output": the companion goes and the names swap back.
    oil.setUnitsMode(3);
    EXPECT_FALSE(oil.unitsChannel());
    EXPECT_EQ(nameOf(oil.primaryChannel().get()), "Oil");
    // The gauge has to be moved back before or with the removal, or it would point to an item that
    // no longer exists.
    EXPECT_EQ(gaugeTarget(), oil.primaryChannel()->item());
    EXPECT_EQ(oil.effectiveUnits(), UnitID(String(u"Temperature:C")));
    // The swapped name is given up entirely, so a later override can take it again.
    EXPECT_FALSE(setupChannel(u"Oil:Sensor"));

    // The first undo takes back the removal of the units channel, with both names as they were
    // during the override.
    history.undo();
    ASSERT_TRUE(oil.unitsChannel());
    EXPECT_EQ(nameOf(oil.unitsChannel().get()), "Oil");
    EXPECT_EQ(nameOf(oil.primaryChannel().get()), "Oil:Sensor");
    // The second undo takes back the override itself and leaves the row as it was opened.
    history.undo();
    EXPECT_FALSE(oil.unitsChannel());
    EXPECT_EQ(nameOf(oil.primaryChannel().get()), "Oil");
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Oil", "Msg", "Lone"}));
}

// A channel read back under the name the swap gives it keeps it, and its
// units channel takes the visible name, when nothing but the channel's own
// input holds that name: a CAN signal's input is named after its channel.
// Another channel of the visible name keeps it.
struct ReadBackCase {
    // Name of the source that the channel reads.
    const char* input;
    // Name of a further output in the file, or null if the case has none.
    const char* other;
    // Name expected for the units channel after the override.
    const char* units;
    // Name expected for the primary channel after the override.
    const char* primary;
};

// GoogleTest finds this by the argument's type and uses it to show the case in its messages, in
// place of the raw bytes of the struct.
void PrintTo(const ReadBackCase& c, std::ostream* out)
{
    *out << c.input << (c.other ? " and another channel " : "") << (c.other ? c.other : "");
}

class UnifiedChannelReadBackTest : public UnifiedChannelTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(UnifiedChannelReadBackTest, AChannelUnderItsSwappedNameKeepsIt)
{
    const ReadBackCase& c = GetParam();
    open([&c](FileBuilder& f) {
        f.append(f.setupItem, TID_SOURCE, c.input);
        f.append(f.setupItem, TID_SCALAR, "oil scalar");
        // The output already bears the name that the swap would give it, but no units channel
        // stands before it.
        f.output("Oil:Sensor");
        f.link("Oil:Sensor", 65, "oil scalar");
        f.link("Oil:Sensor", 1, c.input);
        f.text("Oil:Sensor", VID_UNITS, "Temperature:C");
        if (c.other)
            f.output(c.other);
    });
    // Looked up through the setup channel, because that name is certain here while the visible
    // name is what the test is about.
    channels::UnifiedChannel* oil = channels->findUnified(*setupChannel(u"Oil:Sensor"));
    ASSERT_TRUE(oil);
    oil->setUnitsIfAny(UnitID(String(u"Temperature:F")));
    ASSERT_TRUE(oil->unitsChannel());
    EXPECT_EQ(nameOf(oil->unitsChannel().get()), c.units);
    EXPECT_EQ(nameOf(oil->primaryChannel().get()), c.primary);
    // The input keeps its name in every case, even when the units channel is given the same one.
    EXPECT_EQ(nameOf(oil->primaryChannel()->source(1).get()), c.input);
    if (c.other) {
        // The other channel must still be found under its own name, not renamed to make room.
        EXPECT_TRUE(setupChannel(zarn::fromUtf8(c.other).c_str()));
    }
}

// In the first case only the input holds "Oil", so the units channel may take it as well. In the
// second the name is free. In the third an ordinary output holds it, so the units channel takes
// "Oil:Sensor" and the primary channel, which had that name, moves on to "Oil:Sensor.1".
INSTANTIATE_TEST_SUITE_P(Names, UnifiedChannelReadBackTest,
                         ::testing::Values(ReadBackCase{"Oil", nullptr, "Oil", "Oil:Sensor"},
                                           ReadBackCase{"AN1", nullptr, "Oil", "Oil:Sensor"},
                                           ReadBackCase{"AN1", "Oil", "Oil:Sensor", "Oil:Sensor.1"}));

TEST_F(UnifiedChannelTest, TextAndTimerChannelsNeverGetAUnitsChannel)
{
    openStandard();
    channels::UnifiedChannel& msg = unified(u"Msg");
    // The request is passed over without an exception: the text channel gets no companion and its
    // mode reads 0.
    msg.setUnitsIfAny(UnitID(String(u"Temperature:F")));
    EXPECT_FALSE(msg.unitsChannel());
    EXPECT_EQ(msg.unitsMode(), 0);
}

TEST_F(UnifiedChannelTest, SwitchingToTextMovesGaugesToTheRawTwinAndBack)
{
    openStandard();
    channels::UnifiedChannel& oil = unified(u"Oil");
    // Oil has a source, so turning it into a text channel brings a raw twin, as opening does for
    // Msg. The gauge goes over to the twin and so keeps showing a number.
    oil.setSensorType(TID_BIT_STRING);
    SetupChannel* raw = oil.rawChannel().get();
    ASSERT_TRUE(raw);
    EXPECT_EQ(nameOf(raw), "Oil:Value");
    EXPECT_EQ(gaugeTarget(), raw->item());
    EXPECT_EQ(lastStep(), "Change sensor type on channel Oil");

    // Setting the type that the channel already has must write nothing, so the revision stays the
    // same and no undo step is added.
    const uint64_t revision = model->proxy().revision();
    oil.setSensorType(TID_BIT_STRING);
    EXPECT_EQ(model->proxy().revision(), revision);

    // Back to a numeric sensor: the primary channel can feed the gauge itself again, and the twin
    // is removed after handing the gauge back.
    oil.setSensorType(TID_SCALAR);
    EXPECT_FALSE(oil.rawChannel());
    EXPECT_FALSE(setupChannel(u"Oil:Value"));
    EXPECT_EQ(gaugeTarget(), oil.primaryChannel()->item());

    history.undo();
    ASSERT_TRUE(oil.rawChannel());
    EXPECT_EQ(gaugeTarget(), oil.rawChannel()->item());
    // Two undos are enough for three calls, since the repeated one made no step. This one takes
    // back the first change of type.
    history.undo();
    EXPECT_FALSE(oil.rawChannel());
    EXPECT_EQ(gaugeTarget(), oil.primaryChannel()->item());
}

TEST_F(UnifiedChannelTest, AnOnChangeSensorBringsAHiddenRevertChannel)
{
    openStandard();
    channels::UnifiedChannel& oil = unified(u"Oil");
    oil.setSensorType(TID_ON_CHANGE);
    SetupChannel* revert = oil.revertChannel().get();
    ASSERT_TRUE(revert);
    EXPECT_EQ(nameOf(revert), "Oil_OnChangeRevert");
    // The revert channel carries the same VID_AUTO mark as a raw twin, and VID_HIDDEN in addition.
    EXPECT_EQ(byteOf(*revert->item(), VID_AUTO), 1);
    EXPECT_EQ(byteOf(*revert->item(), VID_HIDDEN), 1);
    EXPECT_EQ(revert->crossReference(100), oil.primaryChannel()->item());
    // Link 101 leads from the primary channel to the revert channel; the way back is 100, as for
    // the other companions.
    EXPECT_EQ(oil.primaryChannel()->crossReference(101), revert->item());
    EXPECT_EQ(channels->findUnified(*revert), &oil);
}

TEST_F(UnifiedChannelTest, RenameGivesEveryMemberTheNewNameWithItsSuffix)
{
    openStandard();
    channels::UnifiedChannel& msg = unified(u"Msg");
    // The new name goes to the primary channel as it is and to the twin with its suffix,
    // "Note:Value", both in one step.
    msg.setName(String(u"Note"));
    EXPECT_EQ(msg.name(), String(u"Note"));
    EXPECT_EQ(nameOf(msg.primaryChannel().get()), "Note");
    EXPECT_EQ(nameOf(msg.rawChannel().get()), "Note:Value");
    EXPECT_EQ(lastStep(), "Rename channel 'Msg' to 'Note'");

    history.undo();
    // The same row object is read after undo and redo, so it must take its name from the store
    // again each time and not keep the one set last.
    EXPECT_EQ(msg.name(), String(u"Msg"));
    EXPECT_EQ(nameOf(msg.rawChannel().get()), "Msg:Value");
    EXPECT_EQ(rows()[3], "Msg");
    history.redo();
    EXPECT_EQ(msg.name(), String(u"Note"));
    EXPECT_EQ(nameOf(msg.rawChannel().get()), "Note:Value");
}

TEST_F(UnifiedChannelTest, AUnifiedChannelNeverStandsForAStoreItem)
{
    openStandard();
    channels::UnifiedChannel& oil = unified(u"Oil");
    try {
        // A row can have several members, so it cannot say by itself which item a link should lead
        // to. The attempt is refused with a message; the caller has to pick a member first.
        oil.referenceFrom(1, oil.primaryChannel()->item());
        FAIL();
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()),
                  "Can't set reference in setup to a unified channel.  The channel must be resolved.");
    }
    EXPECT_THROW(oil.reference(1), zarn::InternalException);
    // This is the way to pick one: for a form the row has, the member comes back, here the primary
    // channel; for a form it lacks, an empty pointer.
    EXPECT_EQ(oil.asKind(0x400).get(), oil.primaryChannel().get());
    EXPECT_FALSE(oil.asKind(0x800));
    EXPECT_EQ(channels::unifiedLabelOf(*oil.primaryChannel()), String(u"Oil"));
}

TEST_F(UnifiedChannelTest, RemovingTheSetupItemTakesTheCompanionsAndTheRow)
{
    openStandard();
    channels::UnifiedChannel& msg = unified(u"Msg");
    zarn::GuardedPtr<channels::UnifiedChannel> held(&msg);
    // The reference keeps the item object in memory, so that it can still be asked after the
    // removal whether it is valid.
    const RCPtr<SetupItem> rawItem = msg.rawChannel()->item();
    {
        SetupUndoScope scope(*model, String(u"Delete"));
        // The item is removed straight from the store, not through the channel model. The model
        // has to notice this and clear away the twin and the row itself.
        msg.primaryChannel()->item()->remove();
    }
    // The row object itself is gone, not just taken out of the list.
    EXPECT_FALSE(held);
    EXPECT_FALSE(rawItem->isValid());
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Oil", "Lone"}));
}

TEST_F(UnifiedChannelTest, InputUnitsBringAScalingModifierFromTheSourceUnits)
{
    open([](FileBuilder& f) {
        standard(f);
        f.text("AN1", VID_UNITS, "temperature:C");
    });
    channels::UnifiedChannel& oil = unified(u"Oil");
    // Builds the chain anew for link 1 at each call, so it shows the modifiers as they stand at
    // that moment, after an undo too.
    const auto modifier = [&] { return InputModifierChain(oil.primaryChannel()->item(), 1).scalingModifier(); };
    EXPECT_FALSE(modifier());
    // The source delivers Celsius and the channel is to take Fahrenheit, so a converting modifier
    // has to go between the two.
    oil.setInputUnits(UnitID(String(u"temperature:F")));
    const RCPtr<SetupItem> scaling = modifier();
    ASSERT_TRUE(scaling);
    const auto text = [](const SetupItem& item, uint16_t vid) {
        std::string value;
        item.getUtf8(vid, value);
        return value;
    };
    EXPECT_EQ(text(*scaling, VID_UNITS), "temperature:F");
    EXPECT_EQ(text(*scaling, VID_INPUT_UNITS), "temperature:C");
    EXPECT_EQ(text(*scaling, VID_UNITS_OVERRIDE), "temperature:F");
    EXPECT_EQ(byteOf(*scaling, VID_IS_UNITS_OVERRIDE), 1);
    // The modifier has a scalar sensor of its own, again under link 65, which holds the numbers of
    // the conversion.
    ASSERT_TRUE(scaling->getReference(65));
    EXPECT_EQ(scaling->getReference(65)->tid(), TID_SCALAR);
    double multiplier = 0;
    double offset = 0;
    ASSERT_TRUE(scaling->getReference(65)->getValueTP(VID_MULTIPLIER, &multiplier));
    ASSERT_TRUE(scaling->getReference(65)->getValueTP(VID_OFFSET, &offset));
    // Fahrenheit is Celsius times 1.8 plus 32: an input of 100 leaves the modifier as 212.
    EXPECT_DOUBLE_EQ(multiplier, 1.8);
    EXPECT_DOUBLE_EQ(offset, 32.0);
    // The source is still reported as AN1, although the modifier now stands between it and the
    // channel.
    EXPECT_EQ(nameOf(oil.source(1).get()), "AN1");
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Change channel input units");

    // The scaling is already right, so working it out again must not write to the store.
    const uint64_t revision = model->proxy().revision();
    oil.updateInputScaling();
    EXPECT_EQ(model->proxy().revision(), revision);

    // Input units that agree with the source need no modifier.
    oil.setInputUnits(UnitID(String(u"temperature:C")));
    EXPECT_FALSE(modifier());
    // The step that removed the modifier is undone, and the modifier is back in the chain.
    history.undo();
    EXPECT_TRUE(modifier());
}

// A source in units that do not convert to the input units gets no step
// that would pass its values on unscaled as if converted: the setup's check
// list says which units do not meet, and a step made for the source before
// goes.
TEST_F(UnifiedChannelTest, InputUnitsTheSourcesUnitsCannotReachAreAnError)
{
    open([](FileBuilder& f) {
        standard(f);
        f.text("AN1", VID_UNITS, "temperature:C");
        // AN2 delivers a speed, which no factor and offset can turn into a temperature.
        f.text("AN2", VID_UNITS, "speed:km/h");
    });
    channels::UnifiedChannel& oil = unified(u"Oil");
    const auto modifier = [&] { return InputModifierChain(oil.primaryChannel()->item(), 1).scalingModifier(); };
    // Celsius does convert to Fahrenheit, so a modifier is made for AN1 first. The test needs one
    // that the change of source must take away.
    oil.setInputUnits(UnitID(String(u"temperature:F")));
    ASSERT_TRUE(modifier());
    // Gathers the texts of the check list's entries at level 1, leaving out entries of other
    // levels. Inside this test the name hides the list of the same name in the fixture.
    const auto errors = [&] {
        std::vector<std::string> found;
        SetupCheckModel& checks = model->setupCheckModel();
        for (int row = 0; row < checks.rowCount(); ++row)
            if (checks.item(row)->level() == 1)
                found.push_back(zarn::toUtf8(checks.item(row)->text()));
        return found;
    };
    // The list is empty before the change of source, so the entry found later comes from that
    // change.
    EXPECT_EQ(errors(), std::vector<std::string>{});
    {
        // The source is set on the setup channel itself and not through the unified channel, so
        // the modifier is not adjusted by the call that sets it.
        SetupUndoScope scope = SetupModel::UndoScope(*model, "Change source");
        oil.primaryChannel()->setSource(1, zarn::GuardedPtr<Channel>(setupChannel(u"AN2")));
    }
    // Has the pending channel changes worked through now, before the modifier and the check list
    // are read.
    model->flushChannelChanges();
    EXPECT_FALSE(modifier());
    EXPECT_EQ(errors(), std::vector<std::string>{"Oil: No conversion from speed:km/h to temperature:F"});
}

} // namespace

TEST_F(UnifiedChannelTest, ChannelsWhoseSourcesLeadBackToThemInheritNoUnits)
{
    // A broken file: A reads B and B reads A, both following their input's units.
    open([](FileBuilder& f) {
        f.append(f.setupItem, TID_SCALAR, "a scalar");
        f.append(f.setupItem, TID_SCALAR, "b scalar");
        // Both outputs are made before the links, because each is linked to the other by name.
        f.output("A");
        f.output("B");
        f.link("A", 65, "a scalar");
        f.link("B", 65, "b scalar");
        f.link("A", 1, "B");
        f.link("B", 1, "A");
        // The shortest loop there is: a channel that is its own source. It shares the scalar
        // sensor of A.
        f.output("Self");
        f.link("Self", 65, "a scalar");
        f.link("Self", 1, "Self");
    });
    // A channel without units of its own asks its source. Here A asks B, which would ask A again,
    // so the search has to stop at a channel it has already met and answer with empty units.
    EXPECT_TRUE(unified(u"A").effectiveUnits().empty());
    EXPECT_TRUE(unified(u"B").effectiveUnits().empty());
    EXPECT_TRUE(unified(u"Self").effectiveUnits().empty());
}
