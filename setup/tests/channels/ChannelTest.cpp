// The operations every channel has over its virtual ones: the display label
// with its units, the conversion type and its order of rules, the sensor's
// TID and the input short-hands.

#include "ChannelFileTest.h"

#include <setup/channels/Channel.h>
#include <setup/channels/UnifiedChannel.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>

using zarn::GuardedPtr;
using zarn::RCPtr;
using zarn::String;
using setuptest::FileBuilder;

namespace {

// Every virtual answered from plain fields, so that the rules over them can
// be driven one input at a time.
template <class Base>
class StubChannelOf : public Base {
public:
    // No setup at all: the label test for a channel without a document relies on this null.
    SetupModel* setup() const override { return nullptr; }
    SetupChannel* setupChannel() override { return nullptr; }
    const String& name() const override { return name_; }
    String label() override { return name_; }
    void setName(const String& name, int) override { name_ = name; }
    void setName(const String& name) override { name_ = name; }
    void setSource(uint16_t, const GuardedPtr<Channel>&) override {}
    void referenceFrom(uint16_t, const RCPtr<SetupItem>&) override {}
    void update() override {}
    // Together with the sensor item and the three sensor-kind answers below, these flags are the
    // input to sensorType(), which is the code under test and not overridden here.
    uint32_t kindFlags() const override { return flags; }
    String sourceName() const override { return {}; }
    String sourceLabel() override { return {}; }
    // Gives the stub itself for any kind asked, whatever its flags say.
    GuardedPtr<Channel> asKind(uint32_t) override { return GuardedPtr<Channel>(this); }
    GuardedPtr<SetupChannel> partChannel() const override { return {}; }
    GuardedPtr<SetupChannel> primaryChannel() const override { return {}; }
    GuardedPtr<UnifiedChannel> unifiedChannel() const override { return {}; }
    bool hasLibrarySensor() const override { return library; }
    bool isFunctionSensor() const override { return function; }
    bool isScalarSensor() const override { return scalar; }
    bool isSensorShared() const override { return false; }
    bool isFedByCanInput() const override { return false; }
    RCPtr<SetupItem> sensor() const override { return sensorItem; }
    // Ignores the type and creates nothing; the item a test put in sensorItem stays.
    RCPtr<SetupItem> setSensorType(uint16_t) override { return sensorItem; }
    RCPtr<SetupItem> reference(uint16_t) const override { return nullptr; }
    void setLibrarySensor(OP5_ITEM) override {}
    void shareSensorOf(const GuardedPtr<Channel>&) override {}
    Channel::Range editorRange() const override { return {}; }
    void setEditorRange(const Channel::Range&) override {}
    GuardedPtr<SetupChannel> source(uint16_t) const override { return {}; }
    GuardedPtr<Channel> rootSource() const override { return {}; }
    std::shared_ptr<zarn::units::UnitSystem> unitsModel() const override { return nullptr; }
    zarn::units::UnitID inputUnits() const override { return {}; }
    void setInputUnits(const zarn::units::UnitID&) override {}
    zarn::units::UnitID units() const override { return {}; }
    void setUnits(const zarn::units::UnitID&) override {}
    // The only units answer a test can set. The input units and the stored units stay empty, so a
    // label can take its units from nowhere else.
    zarn::units::UnitID effectiveUnits() const override { return displayUnits; }
    void setUnitsIfAny(const zarn::units::UnitID&) override {}
    int unitsMode() const override { return 0; }
    void setUnitsMode(int) override {}
    void pasteSensor(OP5_ITEM) override {}
    GuardedPtr<Channel> channelForItem(const RCPtr<SetupItem>&) override { return {}; }
    int canPort() const override { return -1; }
    void remove() override {}
    bool hasLoggableRoot() const override { return false; }

    bool library = false;
    bool function = false;
    bool scalar = false;
    uint32_t flags = 0;
    // Null unless a test sets it, which stands for a channel without a sensor. Tests borrow items
    // from the opened document so that the TID is a real one.
    RCPtr<SetupItem> sensorItem;
    zarn::units::UnitID displayUnits;

private:
    String name_ = String(u"Stub");
};

using StubChannel = StubChannelOf<Channel>;

// Claims every setup channel, so that one can be bound to it.
class StubUnifiedChannel final : public StubChannelOf<UnifiedChannel> {
public:
    bool contains(const SetupChannel&) const override { return true; }
    void markUpdatePending() override {}
    void sensorChanged() override {}
};

// Opens one document holding a channel for each sort of label and sensor the tests ask about.
// Tests reach the channels by name, so a change to an entry here can alter the expected rows of
// several tests.
class ChannelTest : public setuptest::ChannelFileTest {
protected:
    ChannelTest() : ChannelFileTest("channel-labels") {}

    void SetUp() override
    {
        openBuilt("labels.vx24.zvs", [](FileBuilder& f) {
            f.append(f.setupItem, TID_A2D, "AN1");
            f.set<uint16_t>("AN1", VID_IDNUM, 12);
            // The second argument is the channel's input. Engine Speed reads AN1, and the channels
            // built with nullptr have no input 1, which the input tests below depend on.
            f.identityChannel("Engine Speed", "AN1");
            f.text("Engine Speed", VID_UNITS, "angular_speed:rpm");
            f.identityChannel("Turn", "AN1");
            f.text("Turn", VID_UNITS, "angular_speed:rad/s");
            f.identityChannel("Odd", nullptr);
            // A quantity the units table does not have; the label then falls back to the part
            // after the colon, furlong.
            f.text("Odd", VID_UNITS, "NoSuchQuantity:furlong");
            f.identityChannel("Bare", nullptr);
            // Units stored on channels that have none to show.
            f.textChannel("Msg", nullptr);
            f.text("Msg", VID_UNITS, "angular_speed:rpm");
            f.append(f.setupItem, TID_STOPWATCH, "Stopwatch");
            // A plain output has no sensor until link joins one to it: Lap reports TID_STOPWATCH,
            // whereas C1, which is never linked, reports 0.
            f.output("Lap");
            f.link("Lap", 65, "Stopwatch");
            f.text("Lap", VID_UNITS, "time:s");

            f.append(f.setupItem, TID_FUNCTION, "Water table");
            f.output("Water");
            f.link("Water", 65, "Water table");
            f.identityChannel("Lib", nullptr);
            // Sets the library flag on a channel whose sensor is an ordinary scalar, so the type
            // and the TID can be seen to disagree.
            f.set<uint8_t>("Lib", VID_FROM_LIBRARY, 1);
            f.append(f.setupItem, TID_MAX, "Peak");
            f.output("Max");
            f.link("Max", 65, "Peak");
            f.append(f.setupItem, TID_MATHS, "Sum");
            f.output("Maths");
            f.link("Maths", 65, "Sum");
            f.output("Note");
            // Output type 2 makes a text channel without any sensor, so its type can only come
            // from the flags.
            f.set("Note", VID_OUTPUT_TYPE, uint16_t{2});
            f.output("C1");
            f.output("EVENT MGR");
            // An output marked as predefined, for the test that such a flag counts for outputs as
            // well as for inputs like AN1.
            f.set<uint8_t>("EVENT MGR", VID_PREDEFINED, 1);
            f.link("EVENT MGR", 65, "Stopwatch");
        });
    }
    static std::string u8(const String& text) { return zarn::toUtf8(std::u16string_view(text)); }
};

} // namespace

TEST_F(ChannelTest, DisplayNamesShowTheDisplayUnitsInBrackets)
{
    struct Case {
        const char* channel;
        const char* label;
    };
    const Case cases[] = {
        {"Engine Speed", "Engine Speed [rpm]"},
        // The table's symbol, not the unit's key.
        {"Turn", "Turn [\u03c9]"},
        // Units the table does not know show their own text.
        {"Odd", "Odd [furlong]"},
        {"Bare", "Bare"},
        // Text and timer channels have no display units, whatever they store.
        {"Msg", "Msg"},
        {"Lap", "Lap"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u8(ch(c.channel).getDisplayName()), c.label) << c.channel;
        // Compares addresses, not text: both calls must return the same kept string, so a caller
        // may hold the reference between calls.
        EXPECT_EQ(&ch(c.channel).getDisplayName(), &ch(c.channel).getDisplayName()) << c.channel;
    }
    // The qualifier is the part shown in brackets, without the brackets, and is empty where there
    // are no units.
    EXPECT_EQ(u8(ch("Engine Speed").displayQualifier()), "rpm");
    EXPECT_EQ(ch("Bare").displayQualifier(), String());
}

TEST_F(ChannelTest, TheLabelChangesOnlyOnceTheChannelReloads)
{
    // The reference is held across the reloads below, so the channel object has to survive both
    // the edits and their undo.
    SetupChannel& speed = ch("Engine Speed");
    ASSERT_EQ(u8(speed.getDisplayName()), "Engine Speed [rpm]");
    // Both edits go straight to the store, past the channel, and each makes its own undo step;
    // hence the two undo calls further down.
    ASSERT_TRUE(speed.item()->setUtf8(VID_NAME, "Revs"));
    ASSERT_TRUE(speed.item()->setUtf8(VID_UNITS, "angular_speed:rps"));
    // The store already holds the new name and units, but the label is kept until settle() has let
    // the channel reload. The two changes then appear together.
    EXPECT_EQ(u8(speed.getDisplayName()), "Engine Speed [rpm]");
    settle();
    EXPECT_EQ(u8(speed.getDisplayName()), "Revs [rps]");
    history.undo();
    history.undo();
    settle();
    EXPECT_EQ(u8(speed.getDisplayName()), "Engine Speed [rpm]");
}

TEST_F(ChannelTest, AChannelWithoutASetupIsLabelledByItsName)
{
    StubChannel stub;
    // Units are set so that the bare name in the result shows they were left out because there is
    // no setup, not because there was nothing to show.
    stub.displayUnits = zarn::units::UnitID(String(u"angular_speed:rpm"));
    EXPECT_EQ(u8(stub.getDisplayName()), "Stub");
}

TEST_F(ChannelTest, SensorTypesAndTidsOfTheSetupsChannels)
{
    struct Case {
        const char* channel;
        ChannelSensorType type;
        // The TID of the channel's sensor, 0 without one. It is not the TID of the channel's own
        // item: AN1 is a TID_A2D item and still reports 0.
        uint16_t tid;
    };
    const Case cases[] = {
        {"Engine Speed", ChannelSensorType::Linear, TID_SCALAR},
        {"Water", ChannelSensorType::Function, TID_FUNCTION},
        {"Msg", ChannelSensorType::Text, TID_BIT_STRING},
        // The library flag wins over the scalar the copy is.
        {"Lib", ChannelSensorType::SensorLibrary, TID_SCALAR},
        {"Max", ChannelSensorType::Filter, TID_MAX},
        {"Maths", ChannelSensorType::Maths, TID_MATHS},
        // A stopwatch is no conversion: by the flags, which name none.
        {"Lap", ChannelSensorType::None, TID_STOPWATCH},
        {"Note", ChannelSensorType::Text, 0},
        {"C1", ChannelSensorType::None, 0},
        {"AN1", ChannelSensorType::None, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ch(c.channel).sensorType(), c.type) << c.channel;
        EXPECT_EQ(ch(c.channel).getTid(), c.tid) << c.channel;
    }
}

TEST_F(ChannelTest, SensorTypeRulesApplyInTheirOrder)
{
    // Real items lend the stub their TIDs: two that map to a type and a stopwatch that maps to
    // none.
    const RCPtr<SetupItem> function = ch("Water").sensor();
    const RCPtr<SetupItem> bitString = ch("Msg").sensor();
    const RCPtr<SetupItem> stopwatch = ch("Lap").sensor();
    using namespace ChannelKind;
    // The rules run: library flag, sensor TID, text flag, function, linear, filter, none. Most
    // rows also set the inputs of later rules, so a swapped pair shows. TextOutput with Filter,
    // function and scalar all set must still give Text; without the text flag the same row gives
    // Function.
    struct Case {
        const char* what;
        bool library;
        RCPtr<SetupItem> sensor;
        uint32_t flags;
        bool function;
        bool scalar;
        ChannelSensorType type;
    };
    const Case cases[] = {
        {"library before the sensor's TID", true, function, TextOutput, true, false, ChannelSensorType::SensorLibrary},
        {"library without a sensor", true, nullptr, 0, false, false, ChannelSensorType::SensorLibrary},
        {"the TID before the text flag", false, function, TextOutput, false, false, ChannelSensorType::Function},
        {"the TID before the sensor kind", false, bitString, 0, true, true, ChannelSensorType::Text},
        {"a TID of no type falls to the flags", false, stopwatch, TextOutput, true, true, ChannelSensorType::Text},
        {"text before function", false, nullptr, TextOutput | Filter, true, true, ChannelSensorType::Text},
        {"function before linear", false, nullptr, Filter, true, true, ChannelSensorType::Function},
        {"linear before filter", false, nullptr, Filter, false, true, ChannelSensorType::Linear},
        {"filter", false, stopwatch, Filter, false, false, ChannelSensorType::Filter},
        {"none", false, stopwatch, Timer, false, false, ChannelSensorType::None},
    };
    for (const Case& c : cases) {
        // A new stub for each row, so no flag or sensor carries over from the row before.
        StubChannel stub;
        stub.library = c.library;
        stub.sensorItem = c.sensor;
        stub.flags = c.flags;
        stub.function = c.function;
        stub.scalar = c.scalar;
        EXPECT_EQ(stub.sensorType(), c.type) << c.what;
    }
}

TEST_F(ChannelTest, PredefinedIsTheFixedInputFlag)
{
    EXPECT_TRUE(ch("EVENT MGR").isPredefined());
    EXPECT_TRUE(ch("AN1").isPredefined());
    EXPECT_FALSE(ch("Engine Speed").isPredefined());
    StubChannel stub;
    // Sets every bit except the one that counts, then that bit alone, so neither a wrong mask nor
    // a plain non-zero test would pass.
    stub.flags = ~ChannelKind::FixedInput;
    EXPECT_FALSE(stub.isPredefined());
    stub.flags = ChannelKind::FixedInput;
    EXPECT_TRUE(stub.isPredefined());
}

TEST_F(ChannelTest, PrimaryInputIsInputOne)
{
    EXPECT_EQ(ch("Engine Speed").primaryInput().get(), &ch("AN1"));
    EXPECT_FALSE(ch("Bare").primaryInput());
    // Goes through the channel, not the store; the checks below then find the change as reference
    // 1 of the document item and as one undo step.
    ch("Bare").setPrimaryInput(GuardedPtr<Channel>(&ch("Engine Speed")));
    settle();
    EXPECT_EQ(ch("Bare").primaryInput().get(), &ch("Engine Speed"));
    EXPECT_EQ(ch("Bare").item()->getReference(1), ch("Engine Speed").item());
    // A position of 1 means that setting the input made a single step, so the one undo below takes
    // it back whole.
    EXPECT_EQ(history.position(), 1);
    history.undo();
    settle();
    EXPECT_FALSE(ch("Bare").primaryInput());
}

TEST_F(ChannelTest, InputUnifiedChannelIsTheLiveInputsOwner)
{
    // AN1 is a live input here but no unified channel owns it yet, so the answer is empty.
    EXPECT_FALSE(ch("Engine Speed").inputUnifiedChannel(1));
    {
        StubUnifiedChannel owner;
        // The channel keeps a plain pointer to an owner on the stack. It must be cleared again
        // before this block ends, or AN1 would point at a destroyed object.
        ch("AN1").setUnifiedChannel(&owner);
        EXPECT_EQ(ch("Engine Speed").inputUnifiedChannel(1).get(), &owner);
        // Input 2 is not connected, and Bare has no input at all. An owner is found only through
        // an input that exists.
        EXPECT_FALSE(ch("Engine Speed").inputUnifiedChannel(2));
        EXPECT_FALSE(ch("Bare").inputUnifiedChannel(1));
        ch("AN1").setUnifiedChannel(nullptr);
    }
    EXPECT_FALSE(ch("Engine Speed").inputUnifiedChannel(1));
}
