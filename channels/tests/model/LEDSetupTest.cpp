/*
 * Drives the alarm LED triggers, the shift lights and the setup type switch of channels::LEDSetup
 * on a document written to a file and reopened. A test edits through leds, then checks what leds
 * answers against the raw items in the store and the undo history. An LED's triggers are the input
 * references 1..n of its alarm channel; reference 65 of that channel leads to a sensor holding one
 * condition group per trigger, and the fixture's helpers walk this path. The follow tests also
 * count the changed signal while undo, redo and edits made past leds move the document.
 */
#include "LedDocument.h"

#include <setup/document/SetupUndoScope.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

namespace channeltest {
namespace {

using channels::LEDSetup;
using Led = setupparts::LEDSetup::OvkLedId;

class LEDSetupTest : public LedDocumentTest {
protected:
    // A fatal assertion in the base's openLeds leaves only that function, so leds is tested again
    // here before it is dereferenced.
    void openLeds(const std::function<void(FileBuilder&)>& extra = {}, int inputs = 0)
    {
        LedDocumentTest::openLeds(extra, inputs);
        ASSERT_TRUE(leds);
        ASSERT_TRUE(leds->ledGaugeItem());
        ASSERT_TRUE(leds->hasOvkLed(Led::OvkLedLeft));
    }
    // Ids 1 to 64 are for inputs, so the sensor sits at 65. Null when the LED has no alarm
    // channel, which is its state before the first trigger and after the last one goes.
    zarn::RCPtr<SetupItem> alarmSensor(Led led) const
    {
        const zarn::RCPtr<SetupItem> alarm = leds->alarmChannelItem(led);
        return alarm ? alarm->getReference(65) : nullptr;
    }
    // Gives 0 both for a missing alarm channel and for a sensor without conditions; tests that
    // must tell them apart ask alarmChannelItem too.
    int conditions(Led led) const
    {
        const zarn::RCPtr<SetupItem> sensor = alarmSensor(led);
        return sensor ? sensor->itemCount(TID_GROUP) : 0;
    }
    // T has to match the width the value is stored with, and callers name it because it can't be
    // deduced. A missing item or value is a non-fatal failure that returns T{}, since a fatal
    // assertion can't be used in a function that returns a value.
    template <class T>
    T value(const zarn::RCPtr<SetupItem>& item, uint16_t vid) const
    {
        T v{};
        EXPECT_TRUE(item && item->getValueTP<T>(vid, &v)) << "vid " << vid;
        return v;
    }
    // A null item and an id that refers to nothing both read "(none)", so a freed slot can be
    // compared like a name.
    std::string referenced(const zarn::RCPtr<SetupItem>& item, uint16_t id) const
    {
        const zarn::RCPtr<SetupItem> target = item ? item->getReference(id) : nullptr;
        std::string name = "(none)";
        if (target)
            target->getUtf8(VID_NAME, name);
        return name;
    }
};

// One alarm LED: the name its alarm channel must carry and the id at which the LED gauge refers to
// that channel, 9 for the left and 10 for the right.
struct LedCase {
    Led led;
    const char* name;
    uint16_t gaugeReference;
    // GoogleTest finds this by argument-dependent lookup and prints the name in failures instead
    // of the raw bytes of the struct.
    friend void PrintTo(const LedCase& c, std::ostream* out) { *out << c.name; }
};

// Test name suffixes may hold only letters, digits and underscores, so "Alarm LED Left" with its
// spaces can't serve here.
std::string ledName(const ::testing::TestParamInfo<LedCase>& info)
{
    return info.param.led == Led::OvkLedLeft ? "Left" : "Right";
}

class LEDSetupTriggerTest : public LEDSetupTest, public ::testing::WithParamInterface<LedCase> {};

// Follows one alarm channel through its whole life: made with the first trigger, renumbered when
// an earlier trigger goes, removed with the last.
TEST_P(LEDSetupTriggerTest, TriggersMakeRenumberAndRemoveTheAlarmChannel)
{
    const LedCase c = GetParam();
    openLeds();
    EXPECT_EQ(zarn::toUtf8(LEDSetup::alarmLedName(c.led)), c.name);
    EXPECT_FALSE(leds->alarmChannelItem(c.led));

    // The first trigger makes the alarm channel, its sensor and the gauge's reference in one step,
    // so the single undo below takes all of it away.
    leds->setTrigger(c.led, channel(u"Oil"), true);
    EXPECT_EQ(lastStep(), "Edit LED Triggers");
    // Undo takes the alarm channel away, redo brings it back.
    history.undo();
    EXPECT_FALSE(leds->alarmChannelItem(c.led));
    EXPECT_FALSE(leds->isTrigger(c.led, channel(u"Oil")));
    history.redo();
    // Fetched after the redo, so the checks below read what redo restored.
    const zarn::RCPtr<SetupItem> alarm = leds->alarmChannelItem(c.led);
    ASSERT_TRUE(alarm);
    EXPECT_TRUE(leds->isTrigger(c.led, channel(u"Oil")));
    EXPECT_EQ(nameOf(setupChannel(zarn::fromUtf8(c.name).c_str())), c.name);
    EXPECT_EQ(value<uint8_t>(alarm, VID_PREDEFINED), 1);
    EXPECT_EQ(referenced(leds->ledGaugeItem(), c.gaugeReference), c.name);
    ASSERT_EQ(conditions(c.led), 1);
    const zarn::RCPtr<SetupItem> first = alarmSensor(c.led)->item(TID_GROUP, 0);
    // The last condition holds logic 0 and those before it hold 2, so a lone condition has 0.
    // Adding Water below turns this one to 2 and gives the new last one 0.
    EXPECT_EQ(value<uint8_t>(first, VID_LOGIC), 0);
    EXPECT_EQ(value<uint8_t>(first, VID_COMPARATOR), 2);
    EXPECT_EQ(value<double>(first, VID_DOUBLE), 0.0);
    EXPECT_EQ(referenced(alarm, 1), "Oil");
    EXPECT_TRUE(leds->isTrigger(c.led, channel(u"Oil")));

    // The lists' way in: false when nothing is written.
    EXPECT_TRUE(leds->setOvkLedTrigger(c.led, unified(u"Water"), true));
    // Water is already a trigger, so nothing is written and the condition count below stays at 2.
    EXPECT_FALSE(leds->setOvkLedTrigger(c.led, unified(u"Water"), true));
    EXPECT_TRUE(leds->isOvkLedTrigger(c.led, unified(u"Water")));
    ASSERT_EQ(conditions(c.led), 2);
    EXPECT_EQ(value<uint8_t>(alarmSensor(c.led)->item(TID_GROUP, 0), VID_LOGIC), 2);
    EXPECT_EQ(value<uint8_t>(alarmSensor(c.led)->item(TID_GROUP, 1), VID_LOGIC), 0);
    EXPECT_EQ(referenced(alarm, 2), "Water");

    // Removing the first of two triggers must close the gap: Water moves from id 2 to id 1, id 2
    // becomes free and one condition is left.
    leds->setTrigger(c.led, channel(u"Oil"), false);
    ASSERT_EQ(conditions(c.led), 1);
    EXPECT_EQ(referenced(alarm, 1), "Water");
    EXPECT_EQ(referenced(alarm, 2), "(none)");
    EXPECT_FALSE(leds->isTrigger(c.led, channel(u"Oil")));

    // Taken before the last trigger goes, because alarmSensor finds the sensor through the alarm
    // channel and gives null once that is gone.
    const zarn::RCPtr<SetupItem> sensor = alarmSensor(c.led);
    leds->setTrigger(c.led, channel(u"Water"), false);
    EXPECT_FALSE(leds->alarmChannelItem(c.led));
    // Both items are still held by the pointers here, so they can be asked whether they left the
    // document.
    EXPECT_FALSE(alarm->isValid());
    EXPECT_FALSE(sensor->isValid());
    EXPECT_FALSE(leds->isTrigger(c.led, channel(u"Water")));
    EXPECT_EQ(setupChannel(zarn::fromUtf8(c.name).c_str()), nullptr);

    // The other LED never changed.
    const Led other = c.led == Led::OvkLedLeft ? Led::OvkLedRight : Led::OvkLedLeft;
    EXPECT_FALSE(leds->alarmChannelItem(other));
}

INSTANTIATE_TEST_SUITE_P(BothLeds, LEDSetupTriggerTest,
                         ::testing::Values(LedCase{Led::OvkLedLeft, "Alarm LED Left", 9},
                                           LedCase{Led::OvkLedRight, "Alarm LED Right", 10}),
                         ledName);

// Ids 1 to 64 are full after the loop and id 65 belongs to the sensor, so one more trigger has no
// id to take.
TEST_F(LEDSetupTest, SixtyFourTriggersFitTheSixtyFifthIsRefused)
{
    openLeds({}, 64);
    for (int n = 1; n <= 64; ++n) {
        const zarn::String name = zarn::fromUtf8(("In" + std::to_string(n)).c_str());
        leds->setTrigger(Led::OvkLedLeft, zarn::GuardedPtr<Channel>(channels->findByName(name)), true);
    }
    ASSERT_EQ(conditions(Led::OvkLedLeft), 64);
    // Read before the attempt, to show that a refusal records no step.
    const int position = history.position();
    try {
        leds->setTrigger(Led::OvkLedLeft, channel(u"Oil"), true);
        FAIL() << "a 65th trigger was taken";
    } catch (const channels::NoFreeAlarmSlotsException& refused) {
        EXPECT_STREQ(refused.what(), "No free alarm condition slots for Alarm LED Left");
    }
    EXPECT_EQ(conditions(Led::OvkLedLeft), 64);
    EXPECT_EQ(history.position(), position);
    EXPECT_FALSE(leds->isTrigger(Led::OvkLedLeft, channel(u"Oil")));
}

TEST_F(LEDSetupTest, UsersChannelOfTheAlarmNameIsRenamed)
{
    // The user's channel has the alarm's name but no sensor, and the gauge doesn't refer to it, so
    // it isn't taken for the LED's alarm.
    openLeds([](FileBuilder& f) { f.output("Alarm LED Left"); });
    // Opening alone leaves it.
    EXPECT_EQ(setupChannel(u"Alarm LED Left.1"), nullptr);
    EXPECT_FALSE(leds->alarmChannelItem(Led::OvkLedLeft));
    // Making the alarm needs the name, so the user's channel gives way and gets the suffix ".1".
    leds->setTrigger(Led::OvkLedLeft, channel(u"Oil"), true);
    EXPECT_NE(setupChannel(u"Alarm LED Left.1"), nullptr);
    const zarn::RCPtr<SetupItem> alarm = leds->alarmChannelItem(Led::OvkLedLeft);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(nameOf(setupChannel(u"Alarm LED Left")), "Alarm LED Left");
    // The plain name must now lead to the LED's own alarm and not to the user's channel.
    EXPECT_EQ(setupChannel(u"Alarm LED Left")->item(), alarm);
    EXPECT_EQ(referenced(alarm, 1), "Oil");
}

TEST_F(LEDSetupTest, GaugeReadingAChannelDirectlyGetsAnAlarmOfIt)
{
    // Reference 9 is the left LED's place on the gauge. Here it points straight at Oil, with no
    // alarm channel between, and opening has to put one there without losing Oil as the trigger.
    openLeds([](FileBuilder& f) { f.link("gauge", 9, "Oil"); });
    EXPECT_EQ(referenced(leds->ledGaugeItem(), 9), "Alarm LED Left");
    const zarn::RCPtr<SetupItem> alarm = leds->alarmChannelItem(Led::OvkLedLeft);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(referenced(alarm, 1), "Oil");
    EXPECT_EQ(conditions(Led::OvkLedLeft), 1);
    EXPECT_TRUE(leds->isTrigger(Led::OvkLedLeft, channel(u"Oil")));
    // The right LED had nothing to keep.
    EXPECT_FALSE(leds->alarmChannelItem(Led::OvkLedRight));
    EXPECT_EQ(setupChannel(u"Alarm LED Right"), nullptr);
}

// The file has inputs at ids 3 and 5 but only one condition, with comparator 1. Opening moves them
// to ids 1 and 2, brings the conditions to two and gives both comparator 2 and the value 0.0.
TEST_F(LEDSetupTest, OpeningRenumbersAnAlarmsInputsAndFitsItsConditions)
{
    openLeds([](FileBuilder& f) {
        OP5_ITEM sensor = f.append(f.setupItem, TID_ALARM, "Alarm LED Left");
        f.set(f.append(sensor, TID_GROUP, nullptr), VID_COMPARATOR, uint8_t{1});
        f.output("Alarm LED Left");
        f.link("Alarm LED Left", 65, "Alarm LED Left");
        f.link("Alarm LED Left", 3, "Oil");
        f.link("Alarm LED Left", 5, "Water");
        f.link("gauge", 9, "Alarm LED Left");
    });
    const zarn::RCPtr<SetupItem> alarm = leds->alarmChannelItem(Led::OvkLedLeft);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(referenced(alarm, 1), "Oil");
    EXPECT_EQ(referenced(alarm, 2), "Water");
    EXPECT_EQ(referenced(alarm, 3), "(none)");
    ASSERT_EQ(conditions(Led::OvkLedLeft), 2);
    for (int i = 0; i < 2; ++i) {
        const zarn::RCPtr<SetupItem> condition = alarmSensor(Led::OvkLedLeft)->item(TID_GROUP, i);
        // Same rule as for triggers set by hand: with two conditions the first holds logic 2 and
        // the last 0.
        EXPECT_EQ(value<uint8_t>(condition, VID_LOGIC), i == 0 ? 2 : 0);
        EXPECT_EQ(value<uint8_t>(condition, VID_COMPARATOR), 2);
        EXPECT_EQ(value<double>(condition, VID_DOUBLE), 0.0);
    }
}

TEST_F(LEDSetupTest, ShiftLightsRiseOverSevenLedsAndGoWithoutAnInput)
{
    openLeds([](FileBuilder& f) { f.output("RPM"); });
    const zarn::RCPtr<SetupItem> rpm = setupChannel(u"RPM")->item();
    // Light i, counted from 0, gets 6000 + 250 * i, so the seventh lies at 6000 + 6 * 250 = 7500.
    leds->calculateShiftLights(6000, 250, rpm);
    EXPECT_EQ(lastStep(), "Calculate shift lights");
    // Seven numbered shift lights, 6000 to 7500, then the display's flash LED.
    const std::vector<uint8_t>& lights = leds->description().shiftLights;
    ASSERT_GE(lights.size(), 7u);
    for (size_t i = 0; i < lights.size(); ++i) {
        // shiftLights holds indexes into leds, not the LEDs themselves; the threshold, alarm
        // channel and sensor are asked for by the same index.
        const DisplayLED& led = leds->description().leds.at(lights[i]);
        EXPECT_EQ(leds->shiftLightThreshold(lights[i]), 6000 + 250.0 * static_cast<double>(i)) << "LED " << i;
        EXPECT_EQ(referenced(leds->ledAlarmChannel(lights[i]), 1), "RPM");
        EXPECT_EQ(referenced(leds->ledGaugeItem(), LEDSetup::referenceSlot(led)), led.alarmChannelName);
        EXPECT_EQ(value<uint8_t>(leds->ledAlarmSensor(lights[i])->item(TID_GROUP, 0), VID_COMPARATOR), 2);
        // Lights past the seventh are checked for threshold and input like the others, but their
        // name isn't a numbered one.
        if (i < 7) {
            EXPECT_EQ(led.alarmChannelName, "Auto_Shift_Light_" + std::to_string(i + 1));
        }
    }
    EXPECT_EQ(leds->shiftLightThreshold(6), 7500.0);
    EXPECT_EQ(leds->shiftLightSource(), rpm);
    // The alarm LEDs are no shift lights.
    EXPECT_TRUE(std::isnan(leds->shiftLightThreshold(8)));

    // Only the input is exchanged. The thresholds stay, so LED 3 still has 6000 + 3 * 250 = 6750.
    leds->reapplyShiftLightThresholds(setupChannel(u"Oil")->item());
    EXPECT_EQ(referenced(leds->ledAlarmChannel(3), 1), "Oil");
    EXPECT_EQ(leds->shiftLightThreshold(3), 6750.0);

    // A null input removes the shift lights, whatever the other two arguments say.
    leds->calculateShiftLights(6000, 250, nullptr);
    // The names come from the display's description, which outlives the channels, so each one can
    // be looked up to show that both the output and its sensor are gone.
    for (const uint8_t index : lights) {
        const std::string& name = leds->description().leds.at(index).alarmChannelName;
        EXPECT_EQ(setupChannel(zarn::fromUtf8(name.c_str()).c_str()), nullptr) << name;
        EXPECT_FALSE(model->rootItem()->findShallowUtf8(TID_ALARM, VID_NAME, name.c_str())) << name;
        EXPECT_TRUE(std::isnan(leds->shiftLightThreshold(index)));
    }
    EXPECT_FALSE(leds->shiftLightInput());
}

TEST_F(LEDSetupTest, ShiftLightsWithoutAnInputLeaveAUsersChannelOfTheName)
{
    // The channel only shares the name: the gauge has no reference to it. Removing the lights by
    // name alone would delete the user's channel.
    openLeds([](FileBuilder& f) { f.output("Auto_Shift_Light_2"); });
    leds->calculateShiftLights(6000, 250, nullptr);
    EXPECT_NE(setupChannel(u"Auto_Shift_Light_2"), nullptr);
}

TEST_F(LEDSetupTest, BrokenShiftLightAlarmTakesTheWholeStepBack)
{
    // The fourth light's channel is linked from the gauge as usual, but its reference 65 leads to
    // a scalar where an alarm is expected.
    openLeds([](FileBuilder& f) {
        f.output("RPM");
        f.output("Auto_Shift_Light_4");
        f.append(f.setupItem, TID_SCALAR, "not an alarm");
        f.link("Auto_Shift_Light_4", 65, "not an alarm");
        f.link("gauge", 4, "Auto_Shift_Light_4");
    });
    const int position = history.position();
    try {
        leds->calculateShiftLights(6000, 250, setupChannel(u"RPM")->item());
        FAIL() << "the broken alarm was taken";
    } catch (const zarn::InternalException& broken) {
        EXPECT_STREQ(broken.what(), "Invalid auto shift light alarm");
    }
    // The failure must leave no step behind, and neither channels for the three lights before the
    // broken one nor a gauge reference to the first.
    EXPECT_EQ(history.position(), position);
    for (const char16_t* made : {u"Auto_Shift_Light_1", u"Auto_Shift_Light_2", u"Auto_Shift_Light_3"})
        EXPECT_EQ(setupChannel(made), nullptr);
    EXPECT_EQ(referenced(leds->ledGaugeItem(), 1), "(none)");
}

TEST_F(LEDSetupTest, SetupTypeChangesOnlyToAKindTheDisplayOffers)
{
    openLeds([](FileBuilder& f) {
        OP5_ITEM page = OP5_getItem(f.setupItem, TID_SCREEN_PAGES, 0);
        // Kind 33 starts disabled and kind 34 enabled, so a switch that wrongly touches either
        // shows in the flags.
        for (const uint16_t kind : {33, 34}) {
            OP5_ITEM gauge = f.append(page, TID_GAUGE, nullptr);
            f.set(gauge, VID_GAUGE, kind);
            f.set(gauge, VID_ENABLED, static_cast<uint8_t>(kind == 34 ? 1 : 0));
        }
    });
    const auto enabled = [&](uint16_t kind) { return value<uint8_t>(leds->setupTypeItem(kind), VID_ENABLED); };
    const int position = history.position();
    // Kind 34 is refused although a gauge of it is on the page, and 32 has no gauge there at all.
    // None of the three may record a step or alter a flag.
    for (const uint16_t refused : {0, 34, 32})
        EXPECT_FALSE(leds->changeSetupType(refused)) << refused;
    EXPECT_EQ(history.position(), position);
    EXPECT_EQ(enabled(33), 0);
    EXPECT_EQ(enabled(34), 1);

    EXPECT_TRUE(leds->changeSetupType(33));
    EXPECT_EQ(lastStep(), "Change LED Setup Type");
    EXPECT_EQ(enabled(33), 1);
    // Not one of the display's kinds: left alone.
    EXPECT_EQ(enabled(34), 1);
    EXPECT_FALSE(leds->ruleSetupItem());
}


// --- the LEDs follow the document ---

// Counts `changed` and the steps of the history.
class LEDSetupFollowTest : public LEDSetupTriggerTest {
protected:
    // Call after openLeds, which sets leds, and after any edits that belong to the preparation, so
    // that only later signals are counted.
    void watch()
    {
        connection = leds->changed.connect([this] { ++changes; });
    }
    // The number of `changed` since the last look.
    int took() { return std::exchange(changes, 0); }

    int changes = 0;
    zarn::SignalConnection connection;
};

TEST_P(LEDSetupFollowTest, UndoAndRedoOfTriggersAreFollowed)
{
    const LedCase c = GetParam();
    openLeds();
    watch();
    leds->setTrigger(c.led, channel(u"Oil"), true);
    EXPECT_EQ(took(), 1);
    leds->setTrigger(c.led, channel(u"Water"), true);
    EXPECT_EQ(took(), 1);
    ASSERT_EQ(history.entryCount(), 2u);
    // Held across all the moves below, to show at the end that the item is invalid once the last
    // trigger goes.
    const zarn::RCPtr<SetupItem> alarm = leds->alarmChannelItem(c.led);

    struct Move {
        const char* what;
        bool undo;
        bool held, oil, water;
        int conditions;
    };
    // Each row starts where the one before it ended, so the order matters. The walk goes back to
    // no triggers, forward to both and ends with Oil alone.
    const Move moves[]{
        {"undo the second trigger", true, true, true, false, 1},
        {"undo the first: the alarm goes", true, false, false, false, 0},
        {"redo the first: held again", false, true, true, false, 1},
        {"redo the second", false, true, true, true, 2},
        {"undo the second again", true, true, true, false, 1},
    };
    for (const Move& m : moves) {
        const int position = history.position();
        m.undo ? history.undo() : history.redo();
        // took() resets the count, so each move is judged by itself: one signal per undo or redo,
        // however many items it changes.
        EXPECT_EQ(took(), 1) << m.what;
        EXPECT_EQ(static_cast<bool>(leds->alarmChannelItem(c.led)), m.held) << m.what;
        EXPECT_EQ(leds->isTrigger(c.led, channel(u"Oil")), m.oil) << m.what;
        EXPECT_EQ(leds->isTrigger(c.led, channel(u"Water")), m.water) << m.what;
        EXPECT_EQ(conditions(c.led), m.conditions) << m.what;
        // Following records nothing: the history only moved.
        EXPECT_EQ(history.position(), position + (m.undo ? -1 : 1)) << m.what;
        EXPECT_EQ(history.entryCount(), 2u) << m.what;
    }
    // The channel held after redo is listened to: an edit of it is heard.
    leds->setTrigger(c.led, channel(u"Oil"), false);
    // Oil was the only trigger left after the moves, so the alarm channel goes with it.
    EXPECT_EQ(took(), 1);
    EXPECT_FALSE(leds->alarmChannelItem(c.led));
    EXPECT_FALSE(alarm->isValid());
}

TEST_P(LEDSetupFollowTest, AnOutsideEditOfTheAlarmIsRepairedInItsOwnStep)
{
    const LedCase c = GetParam();
    openLeds();
    // Both triggers are set before watch(), so their signals don't count.
    leds->setTrigger(c.led, channel(u"Oil"), true);
    leds->setTrigger(c.led, channel(u"Water"), true);
    const zarn::RCPtr<SetupItem> alarm = leds->alarmChannelItem(c.led);
    ASSERT_TRUE(alarm);
    watch();
    // Another view deletes Oil's reference record straight from the store.
    SetupUndoStep::run(*model, zarn::String(u"Delete reference"), [&](SetupUndoScope&) {
        // This bypasses setTrigger and leaves Water at id 2 with two conditions and nothing at id
        // 1. The LED part answers by moving Water to id 1 and dropping a condition.
        alarm->findReferenceRecordTo(setupChannel(u"Oil")->item().get())->remove();
    });
    EXPECT_EQ(took(), 1);
    EXPECT_EQ(lastStep(), "Delete reference");
    // Two triggers and the delete make three. A repair recorded by itself would be a fourth entry
    // and would need its own undo.
    EXPECT_EQ(history.entryCount(), 3u);
    EXPECT_EQ(referenced(alarm, 1), "Water");
    EXPECT_EQ(referenced(alarm, 2), "(none)");
    ASSERT_EQ(conditions(c.led), 1);
    EXPECT_EQ(value<uint8_t>(alarmSensor(c.led)->item(TID_GROUP, 0), VID_LOGIC), 0);

    // The repair went with the edit: one undo takes both back, unrepaired.
    history.undo();
    EXPECT_EQ(took(), 1);
    EXPECT_EQ(referenced(alarm, 1), "Oil");
    EXPECT_EQ(referenced(alarm, 2), "Water");
    EXPECT_EQ(conditions(c.led), 2);
    // The state after undo is already in order, so nothing may be written: a new step here would
    // discard the redo that is checked next.
    EXPECT_EQ(history.entryCount(), 3u);
    EXPECT_TRUE(history.canRedo());
    history.redo();
    EXPECT_EQ(took(), 1);
    // Redo brings back the repaired state, since the repair is part of the step.
    EXPECT_EQ(referenced(alarm, 1), "Water");
    EXPECT_EQ(conditions(c.led), 1);
}

TEST_P(LEDSetupFollowTest, UpdatesThatLeaveTheLedsAloneSayNothing)
{
    const LedCase c = GetParam();
    openLeds();
    leds->setTrigger(c.led, channel(u"Oil"), true);
    watch();
    // The field steps is the number of history entries expected after the edit.
    struct Edit {
        const char* what;
        std::function<void()> write;
        size_t steps;
    };
    // Oil's trigger is entry 1 and the edit of Water entry 2. The other two write nothing, and a
    // step without writes isn't kept, so the count stays at 2.
    const Edit edits[]{
        {"an edit of another channel",
         [&] { setupChannel(u"Water")->item()->insertValueT<uint8_t>(VID_HIDDEN, 1); }, 2},
        {"a step that writes nothing", [] {}, 2},
        {"a trigger already there", [&] { leds->setTrigger(c.led, channel(u"Oil"), true); }, 2},
    };
    for (const Edit& e : edits) {
        SetupUndoStep::run(*model, zarn::String(u"Edit"), [&](SetupUndoScope&) { e.write(); });
        EXPECT_EQ(took(), 0) << e.what;
        EXPECT_EQ(history.entryCount(), e.steps) << e.what;
    }
    // Takes back the edit of Water, the last step that was kept. The LEDs have no part in it, so
    // they stay silent and Oil remains a trigger.
    history.undo();
    EXPECT_EQ(took(), 0);
    EXPECT_EQ(history.entryCount(), 2u);
    EXPECT_TRUE(leds->isTrigger(c.led, channel(u"Oil")));
}

// The fixture derives from LEDSetupTriggerTest only for its parameter and helpers; the tests of
// that suite aren't run again here.
INSTANTIATE_TEST_SUITE_P(BothLeds, LEDSetupFollowTest,
                         ::testing::Values(LedCase{Led::OvkLedLeft, "Alarm LED Left", 9},
                                           LedCase{Led::OvkLedRight, "Alarm LED Right", 10}),
                         ledName);

} // namespace
} // namespace channeltest
