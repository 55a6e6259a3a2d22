// The lap-timing part of a setup: made with every new or opened setup of a
// display that times laps and never as a step, repaired without losing the
// user's own channels, read with its defaults, edited as steps of its own
// label, and its listeners told of every change, also when one leaves.

#include "FontPageParts.h"

#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/checks/SetupCheckPredefined.h>
#include <setup/document/ProgramSetupParts.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/predefined/LapTimingSetup.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A display that times laps (with an event manager and GPS inputs), one that does not.
constexpr uint16_t kLapDisplay = 8;
constexpr uint16_t kNoLapDisplay = 4;
// A monitor gauge's reference to what it watches.
constexpr uint16_t kMonitorSourceReference = 66;

// The program's built-in items with page 0 standing straight under the setup item.
class LapTimingParts : public ProgramSetupParts {
public:
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& model) override
    {
        return std::make_unique<setuptest::FontPageScreen>(model);
    }
};

struct OutputRow {
    const char* name;
    uint8_t type;
};
// The second column is the lap type each output must carry. The collator has type 6, outside this
// range of 7 to 11.
const OutputRow kOutputs[] = {{"Predicted Lap Time", 7},
                              {"Predicted Fastest Delta", 8},
                              {"Predicted Last Delta", 9},
                              {"Last Lap Average Speed", 10},
                              {"Fastest Lap Average Speed", 11}};

std::string lapItemName(const zarn::RCPtr<SetupItem>& item)
{
    std::string text;
    if (item)
        item->getUtf8(VID_NAME, text);
    return text;
}

// A null item and a failed read both give the fallback, so a check on a missing item fails by its
// value instead of crashing. Callers name T because it sets the type that is read.
template <typename T>
T valueOf(const zarn::RCPtr<SetupItem>& item, uint16_t vid, T fallback = T{})
{
    T value = fallback;
    return item && item->getValueTP(vid, &value) ? value : fallback;
}

class LapTimingSetupTest : public ::testing::Test {
protected:
    void SetUp() override { setupparts::SetupPartsFactory::install(&parts_); }
    void TearDown() override
    {
        // Taken down from the user to the used: the lap timing lets go of the setup, the setup is
        // released, and only then do the parts leave the factory.
        lap_.setSetup(nullptr);
        setup_.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // The history is attached once the setup exists, so its entries count from that point on.
    void make(uint16_t display = kLapDisplay)
    {
        setup_ = SetupModel::createNew(display);
        setup_->setUndoHandler(&history_);
    }
    // Gives a null item when no output has the name, which the tests use to show that one is gone.
    zarn::RCPtr<SetupItem> output(const std::string& name) const
    {
        return setup_->displayItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, name.c_str());
    }
    // output() hands back a single item and cannot reveal a second one of the same name, so
    // duplicates are counted here.
    int outputsNamed(const std::string& name) const
    {
        int count = 0;
        const zarn::RCPtr<SetupGroup> outputs = setup_->displayItem()->group(TID_OUTPUT, 1);
        for (const zarn::RCPtr<SetupItem>& item : outputs->items())
            count += lapItemName(item) == name ? 1 : 0;
        return count;
    }
    zarn::RCPtr<SetupItem> collator() const { return output("_LTM_DATA_COLLATOR_"); }
    zarn::RCPtr<SetupItem> lapTime() const
    {
        return setup_->displayItem()->findShallowUtf8(TID_LAP_TIME_SSR, VID_NAME, "LAPTIME_SSR");
    }
    // Whether one of page 0's gauges watches the item.
    bool monitored(const zarn::RCPtr<SetupItem>& item) const
    {
        // A null item must be turned away first, or it would compare equal to the empty reference
        // of a gauge that watches nothing.
        const zarn::RCPtr<SetupItem> page = setup_->pageItem(0);
        if (!page || !item)
            return false;
        for (const zarn::RCPtr<SetupItem>& gauge : page->group(TID_GAUGE, 1)->items())
            if (gauge->getReference(kMonitorSourceReference).get() == item.get())
                return true;
        return false;
    }
    zarn::String entryText(std::size_t entry) const { return history_.entryCommand(entry)->text(); }
    // A labelled step of the test's own.
    void step(const char* label, const std::function<void()>& edit)
    {
        // The scope closes when the method returns, so all edits of the callback share one entry.
        // An edit that changes nothing leaves no entry.
        const SetupUndoScope scope = SetupModel::UndoScope(*setup_, label);
        edit();
    }

    // Members are destroyed in reverse order, so the parts and the history outlive the setup and
    // the lap timing that use them.
    LapTimingParts parts_;
    zarn::CommandHistory history_;
    std::shared_ptr<SetupModel> setup_;
    LapTimingSetup lap_;
};

TEST_F(LapTimingSetupTest, ANewSetupHasTheCollatorTheOutputsAndTheDefaultInputsWithoutAStep)
{
    make();
    EXPECT_EQ(history_.entryCount(), 0u);
    const zarn::RCPtr<SetupItem> item = collator();
    ASSERT_TRUE(item);
    ASSERT_TRUE(lapTime());
    EXPECT_EQ(valueOf<uint8_t>(item, VID_LT_TYPE), 6);
    EXPECT_EQ(valueOf<uint8_t>(item, VID_HIDDEN), 1);
    EXPECT_EQ(valueOf<uint8_t>(item, VID_PREDEFINED), 1);
    // Reference 65 ties the collator, like each output below, to the LAPTIME_SSR item.
    EXPECT_EQ(item->getReference(65).get(), lapTime().get());
    EXPECT_TRUE(monitored(item));
    for (const OutputRow& row : kOutputs) {
        SCOPED_TRACE(row.name);
        const zarn::RCPtr<SetupItem> out = output(row.name);
        ASSERT_TRUE(out);
        EXPECT_EQ(outputsNamed(row.name), 1);
        EXPECT_EQ(valueOf<uint16_t>(out, VID_OUTPUT_TYPE), 1);
        EXPECT_EQ(valueOf<uint8_t>(out, VID_LT_TYPE), row.type);
        EXPECT_EQ(valueOf<uint8_t>(out, VID_PREDEFINED), 1);
        EXPECT_EQ(out->getReference(65).get(), lapTime().get());
    }
    // Each input is the channel of its default name where the display has one.
    const char* defaults[] = {"Speed Input", "GPSi_Longitude", "GPSi_Latitude", "GPSi_Course"};
    // With none of the default channels present, the loop would compare null with null four times
    // and pass. Counting the ones found rules that out.
    int found = 0;
    for (uint16_t k = 1; k <= 4; ++k) {
        SCOPED_TRACE(defaults[k - 1]);
        const std::shared_ptr<setupparts::Channel> named = setup_->channelByName(zarn::fromUtf8(defaults[k - 1])).lock();
        // The channel list is asked first; a name it does not know is looked up among the
        // display's outputs, and may be missing there too.
        const zarn::RCPtr<SetupItem> expected = named ? named->item() : output(defaults[k - 1]);
        EXPECT_EQ(item->getReference(k).get(), expected.get());
        found += expected ? 1 : 0;
    }
    EXPECT_GT(found, 0);

    // Attaching again writes nothing and makes no step.
    const uint64_t changes = setup_->changeCount();
    lap_.setSetup(setup_);
    // The change count also shows writes that leave no history entry, so both are compared.
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 0u);
}

// The opening's checks make the speed input of a display with an odometer;
// a new setup takes it as its lap timing's input when it is made, so that
// the Lap Timing page has nothing left to write when it shows.
TEST_F(LapTimingSetupTest, ANewSetupTakesTheSpeedInputItsChecksMake)
{
    constexpr uint16_t kOdometerLapDisplay = 17;
    // The check has to be registered before make(), because it does its work while the setup is
    // being made.
    SetupCheckPredefined::registerCheck();
    // A failed ASSERT returns from the test at once; the destructor still unregisters the check,
    // so it does not reach into other tests.
    struct Unregister {
        ~Unregister() { SetupCheckModel::unregisterCheck(SetupCheck::Predefined); }
    } unregister;
    make(kOdometerLapDisplay);
    const std::shared_ptr<setupparts::Channel> speed = setup_->channelByName(zarn::String(u"Speed Input")).lock();
    ASSERT_TRUE(speed);
    ASSERT_TRUE(collator());
    EXPECT_EQ(collator()->getReference(LapTimingSetup::SpeedInput).get(), speed->item().get());
    // The items written while the setup was made must not leave it marked as modified.
    EXPECT_FALSE(setup_->isModified());
    EXPECT_EQ(history_.entryCount(), 0u);

    const uint64_t changes = setup_->changeCount();
    // attach() only binds and fills in nothing, unlike setSetup(), so the input read next must
    // have been there already.
    lap_.attach(setup_);
    EXPECT_EQ(lap_.input(LapTimingSetup::SpeedInput).get(), speed->item().get());
    EXPECT_EQ(setup_->changeCount(), changes);
}

TEST_F(LapTimingSetupTest, AFileWithoutThemGetsThemWhenOpenedWithoutAStep)
{
    zarn::test::TempDir dir("lap-timing");
    const zarn::String path = dir.at("bare.ovkvx7.zvs");
    make();
    // The items are removed before saving, so the file really lacks them and opening it has to
    // make them.
    collator()->remove();
    for (const OutputRow& row : kOutputs)
        output(row.name)->remove();
    ASSERT_FALSE(collator());
    ASSERT_TRUE(setup_->saveAs(path));

    const std::shared_ptr<SetupModel> opened = SetupModel::create(path);
    zarn::CommandHistory history;
    opened->setUndoHandler(&history);
    const zarn::RCPtr<SetupItem> made =
        opened->displayItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, "_LTM_DATA_COLLATOR_");
    ASSERT_TRUE(made);
    EXPECT_EQ(valueOf<uint8_t>(made, VID_LT_TYPE), 6);
    for (const OutputRow& row : kOutputs)
        EXPECT_TRUE(opened->displayItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, row.name)) << row.name;
    EXPECT_EQ(history.entryCount(), 0u);
    // This history is declared after the model and so is destroyed before it. Without this line
    // the model would be left with a pointer to a dead handler.
    opened->setUndoHandler(nullptr);
}

TEST_F(LapTimingSetupTest, ADisplayWithoutLapTimingGetsNothingAndReadsTheDefaults)
{
    make(kNoLapDisplay);
    ASSERT_FALSE(setup_->displayTypeInfo().hasLapTime);
    lap_.setSetup(setup_);
    // Taken after setSetup(), so it covers the calls below. Anything made by the attaching itself
    // would show in the checks for the collator and the output.
    const uint64_t changes = setup_->changeCount();
    EXPECT_FALSE(lap_.createCollator());
    EXPECT_EQ(lap_.lapTimingMode(), 0);
    EXPECT_EQ(lap_.trackWidth(), 10);
    EXPECT_FALSE(lap_.input(LapTimingSetup::SpeedInput));
    // The values differ from the defaults of 10 and 0, so a write that got through would change
    // the count.
    lap_.setTrackWidth(50);
    lap_.setLapTimingMode(3);
    lap_.setSpeedInput(output("EVENT MGR"));
    lap_.ensureChannels();
    EXPECT_FALSE(collator());
    EXPECT_FALSE(output("Predicted Lap Time"));
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 0u);
}

// What stands under an output's name before the repair, and what the repair does.
struct RepairCase {
    // Three outcomes are possible: the item is kept and put right; it is deleted and a new one
    // made (not kept, no new name); or it lives on under a new name beside the new output.
    const char* what;
    std::function<void(SetupModel&, const zarn::RCPtr<SetupItem>&)> before;
    // The channel that was there is kept as the output.
    bool kept;
    // The user's channel lives on under this name; empty when none does.
    const char* renamedTo;
};

TEST_F(LapTimingSetupTest, OutputsOfTheWrongKindAreRepairedAndTheUsersOwnChannelIsRenamed)
{
    // Each edit spoils the output "Predicted Lap Time", which should have lap type 7 and output
    // type 1. The cases that leave its predefined mark in place but change a type expect it to be
    // deleted.
    const RepairCase cases[] = {
        {"the output as made", [](SetupModel&, const zarn::RCPtr<SetupItem>&) {}, true, ""},
        {"its lap-time reference lost",
         [](SetupModel&, const zarn::RCPtr<SetupItem>& out) { out->removeReference(65); }, true, ""},
        {"a predefined channel of another lap type",
         [](SetupModel&, const zarn::RCPtr<SetupItem>& out) { out->insertValueT<uint8_t>(VID_LT_TYPE, 9); }, false,
         ""},
        {"a predefined channel of another output type",
         [](SetupModel&, const zarn::RCPtr<SetupItem>& out) { out->insertValueT<uint16_t>(VID_OUTPUT_TYPE, 2); },
         false, ""},
        {"the user's ordinary channel",
         [](SetupModel&, const zarn::RCPtr<SetupItem>& out) {
             // Without its lap type and predefined mark the item looks like any channel of the
             // user's, so the repair must rename it and not delete it.
             out->deleteValue(VID_LT_TYPE);
             out->deleteValue(VID_PREDEFINED);
         },
         false, "Predicted Lap Time.1"},
        {"the user's channel beside an earlier renamed one",
         [](SetupModel& setup, const zarn::RCPtr<SetupItem>& out) {
             out->deleteValue(VID_LT_TYPE);
             out->deleteValue(VID_PREDEFINED);
             // This takes the name with ".1", so the repair has to move on to ".2".
             setup.addChannel(4, zarn::String(u"Predicted Lap Time.1"));
         },
         false, "Predicted Lap Time.2"},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.what);
        make();
        // Holding the item here lets the test ask about its validity and name after the repair has
        // replaced it.
        const zarn::RCPtr<SetupItem> before = output("Predicted Lap Time");
        ASSERT_TRUE(before);
        c.before(*setup_, before);
        // A user's gauge-like reference to the channel by name.
        const zarn::RCPtr<SetupItem> user = output("Predicted Last Delta");
        // Pending channel changes are settled before the history is cleared, so the count at the
        // end speaks for the repair alone and not for the spoiling edits.
        setup_->flushChannelChanges();
        history_.clear();

        lap_.setSetup(setup_);
        const zarn::RCPtr<SetupItem> after = output("Predicted Lap Time");
        ASSERT_TRUE(after);
        EXPECT_EQ(outputsNamed("Predicted Lap Time"), 1);
        // The same item means a repair in place; a different one means the output was made anew.
        EXPECT_EQ(after.get() == before.get(), c.kept);
        EXPECT_EQ(valueOf<uint16_t>(after, VID_OUTPUT_TYPE), 1);
        EXPECT_EQ(valueOf<uint8_t>(after, VID_LT_TYPE), 7);
        EXPECT_EQ(valueOf<uint8_t>(after, VID_PREDEFINED), 1);
        EXPECT_EQ(after->getReference(65).get(), lapTime().get());
        if (*c.renamedTo) {
            ASSERT_TRUE(before->isValid());
            EXPECT_EQ(lapItemName(before), c.renamedTo);
            EXPECT_FALSE(before->isPredefined());
        } else if (!c.kept) {
            // A replaced predefined channel is gone from the setup, although the test still holds
            // a pointer to it.
            EXPECT_FALSE(before->isValid());
        }
        EXPECT_TRUE(user && user->isValid());
        // An automatic repair is not a step of the user's.
        EXPECT_EQ(history_.entryCount(), 0u);
        lap_.setSetup(nullptr);
        setup_.reset();
    }
}

TEST_F(LapTimingSetupTest, ARenamedUsersChannelKeepsItsReferrers)
{
    make();
    const zarn::RCPtr<SetupItem> mine = output("Fastest Lap Average Speed");
    mine->deleteValue(VID_LT_TYPE);
    mine->deleteValue(VID_PREDEFINED);
    // The user's channel feeds another by name.
    const zarn::RCPtr<SetupItem> reader = output("EVENT MGR");
    ASSERT_TRUE(reader);
    // The reference is made by name, so the renaming must carry it along; otherwise it would lead
    // to the new output that took over the old name.
    reader->setReference(7, VID_NAME, mine);
    setup_->flushChannelChanges();

    lap_.setSetup(setup_);
    EXPECT_EQ(lapItemName(mine), "Fastest Lap Average Speed.1");
    EXPECT_EQ(reader->getReference(7).get(), mine.get());
    // The old name must now lead to the newly made output.
    EXPECT_NE(output("Fastest Lap Average Speed").get(), mine.get());
}

TEST_F(LapTimingSetupTest, OnceAnInputIsSetAttachingAgainChangesNone)
{
    make();
    const zarn::RCPtr<SetupItem> item = collator();
    // The inputs are references 1 to 4 of the collator. All are removed, then only the course is
    // set, so three stay empty.
    for (uint16_t k = 1; k <= 4; ++k)
        item->removeReference(k);
    // An arbitrary output will do as the input, since only its identity is compared.
    const zarn::RCPtr<SetupItem> course = output("Predicted Last Delta");
    item->setReference(LapTimingSetup::CourseInput, VID_NAME, course);
    lap_.setSetup(setup_);
    // One input that is set is enough to hold back the defaults for the other three; they are
    // filled in only when all four are empty.
    EXPECT_FALSE(lap_.input(LapTimingSetup::SpeedInput));
    EXPECT_FALSE(lap_.input(LapTimingSetup::LongitudeInput));
    EXPECT_FALSE(lap_.input(LapTimingSetup::LatitudeInput));
    EXPECT_EQ(lap_.input(LapTimingSetup::CourseInput).get(), course.get());

    // With none set the defaults come back.
    item->removeReference(LapTimingSetup::CourseInput);
    lap_.setSetup(setup_);
    // Either input will do, because which default channels exist depends on the display.
    EXPECT_TRUE(lap_.input(LapTimingSetup::SpeedInput) || lap_.input(LapTimingSetup::LongitudeInput));
}

TEST_F(LapTimingSetupTest, ValuesReadTheirDefaultsAndWriteOnlyWhatChanged)
{
    make();
    lap_.setSetup(setup_);
    // The beacon type is stored on the event manager's output and not on the collator, so the
    // checks below need that output.
    ASSERT_TRUE(lap_.eventManagerOutput());
    EXPECT_EQ(lap_.trackWidth(), 10);
    EXPECT_EQ(lap_.lapTimingMode(), 0);
    EXPECT_EQ(lap_.beaconType(), 0);
    step("Edit", [&] {
        lap_.setTrackWidth(25);
        lap_.setLapTimingMode(LapTimingSetup::kGpsMode);
        lap_.setBeaconType(1);
    });
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(lap_.trackWidth(), 25);
    EXPECT_EQ(lap_.lapTimingMode(), 3);
    EXPECT_EQ(lap_.beaconType(), 1);
    // Read straight from the items, to show where the values are stored and not just that the
    // getters agree with the setters.
    EXPECT_EQ(valueOf<int32_t>(collator(), VID_TRACK_WIDTH_M), 25);
    EXPECT_EQ(valueOf<uint8_t>(lap_.eventManagerOutput(), VID_USE_AIM_BEACON), 1);
    const zarn::RCPtr<SetupItem> speed = output("Predicted Last Delta");
    step("Speed", [&] { lap_.setSpeedInput(speed); });
    ASSERT_EQ(history_.entryCount(), 2u);
    // The same values again, and an input set where it points already: no step.
    const uint64_t changes = setup_->changeCount();
    step("Same", [&] {
        lap_.setTrackWidth(25);
        lap_.setLapTimingMode(3);
        lap_.setBeaconType(1);
        lap_.setSpeedInput(speed);
        // Sets the input to the item it already points at, or to null if it has none; neither may
        // count as a change.
        lap_.setCourseInput(lap_.input(LapTimingSetup::CourseInput));
    });
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 2u);
    // Clearing an input removes its reference.
    step("Clear", [&] { lap_.setSpeedInput(nullptr); });
    // The reference itself has to be gone, which a null result from input() alone would not show.
    EXPECT_FALSE(collator()->hasReference(LapTimingSetup::SpeedInput));
    // The step "Same" left no entry, so this one undo takes back "Clear" and the speed input
    // returns.
    history_.undo();
    EXPECT_EQ(lap_.input(LapTimingSetup::SpeedInput).get(), speed.get());
}

TEST_F(LapTimingSetupTest, WithoutTheEventManagerTheBeaconTypeReadsStandardAndIsNotWritten)
{
    make();
    setup_->findEventManagerOutput()->remove();
    lap_.setSetup(setup_);
    // Attaching restores the collator and its outputs, but it does not bring back the event
    // manager's output.
    EXPECT_FALSE(lap_.eventManagerOutput());
    const uint64_t changes = setup_->changeCount();
    lap_.setBeaconType(1);
    // The setter was given 1, so reading 0 shows that the value was dropped and not stored
    // elsewhere.
    EXPECT_EQ(lap_.beaconType(), 0);
    EXPECT_EQ(setup_->changeCount(), changes);
}

TEST_F(LapTimingSetupTest, AReaderOfADeletedCollatorMakesNothingAndAnEditMakesItAgainInItsStep)
{
    make();
    lap_.setSetup(setup_);
    // Removed after the attaching, because setSetup() would make the collator again.
    step("Remove", [&] { collator()->remove(); });
    ASSERT_FALSE(collator());
    ASSERT_EQ(history_.entryCount(), 1u);

    // Reading shows the defaults: a page that shows them writes nothing.
    const uint64_t changes = setup_->changeCount();
    EXPECT_EQ(lap_.trackWidth(), 10);
    EXPECT_EQ(lap_.lapTimingMode(), 0);
    EXPECT_FALSE(lap_.input(LapTimingSetup::SpeedInput));
    EXPECT_FALSE(collator());
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 1u);

    // An edit makes it again inside its own step.
    step("Edit", [&] { lap_.setTrackWidth(30); });
    ASSERT_TRUE(collator());
    // The new collator must also be watched by a gauge of page 0 again, as in a new setup.
    EXPECT_TRUE(monitored(collator()));
    ASSERT_EQ(history_.entryCount(), 2u);
    // Entry 0 is "Remove" and entry 1 is "Edit"; making the collator again added no entry of its
    // own.
    EXPECT_EQ(entryText(1), zarn::String(u"Edit"));
    EXPECT_EQ(lap_.trackWidth(), 30);
    // One undo takes back the width and the collator together, since both were made in the same
    // step.
    history_.undo();
    EXPECT_FALSE(collator());
}

TEST_F(LapTimingSetupTest, AttachingChangesNothingAndStillPassesOnChanges)
{
    make();
    lap_.setSetup(setup_);
    // A second view over the same setup only attaches.
    LapTimingSetup view;
    struct Counter : SetupNodeListener {
        int heard = 0;
        void onSetupNodeEvent(const SetupNodeEvent&) override { ++heard; }
    } counter;
    // The listener is added before the view has a setup and must still hear changes once it is
    // attached.
    view.addListener(&counter);
    // Clearing all four inputs creates the very state in which setSetup() would fill in the
    // defaults, so a view that did more than attach would be noticed.
    step("Remove inputs", [&] {
        for (uint16_t k = LapTimingSetup::SpeedInput; k <= LapTimingSetup::CourseInput; ++k)
            lap_.setInput(k, nullptr);
    });
    const uint64_t changes = setup_->changeCount();
    const size_t steps = history_.entryCount();
    view.attach(setup_);
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), steps);
    EXPECT_FALSE(view.input(LapTimingSetup::SpeedInput));
    step("Width", [&] { lap_.setTrackWidth(25); });
    // The width is set through lap_, yet the view hears of it, because both follow the same setup.
    EXPECT_GT(counter.heard, 0);
    EXPECT_EQ(view.trackWidth(), 25);
    // The counter is declared after the view and is destroyed first, so the view must drop its
    // pointer before the test ends.
    view.removeListener(&counter);
}

TEST_F(LapTimingSetupTest, MonitoringWithoutACollatorIsAnInternalError)
{
    LapTimingSetup detached;
    // With no setup, monitoring throws, while createCollator() returns null and the getters fall
    // back to their defaults.
    EXPECT_THROW(detached.monitorCollator(), zarn::InternalException);
    EXPECT_FALSE(detached.createCollator());
    EXPECT_EQ(detached.trackWidth(), 10);
}

// Records the events it hears and runs an action on the first.
class RecordingListener : public SetupNodeListener {
public:
    void onSetupNodeEvent(const SetupNodeEvent&) override
    {
        // Counted before the action runs, so the action is called once even if a single edit
        // raises several events.
        ++heard;
        if (onFirst && heard == 1)
            onFirst();
    }
    int heard = 0;
    std::function<void()> onFirst;
};

TEST_F(LapTimingSetupTest, ListenersHearChangesAndMayLeaveWhileTheyAreTold)
{
    make();
    lap_.setSetup(setup_);
    RecordingListener first;
    RecordingListener second;
    RecordingListener third;
    lap_.addListener(&first);
    lap_.addListener(&second);
    lap_.addListener(&third);
    // Added a second time on purpose: it may still hear only one event, and a single removal must
    // be enough.
    lap_.addListener(&first);
    // The first to hear lets itself and the next one go.
    first.onFirst = [&] {
        lap_.removeListener(&first);
        lap_.removeListener(&second);
    };
    // The first listener is told before the second and removes both, so the second must hear
    // nothing although the telling had already begun.
    lap_.setTrackWidth(40);
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 0);
    // One edit may raise more than one event, so only the lower bound is fixed.
    EXPECT_GE(third.heard, 1);

    const int thirdBefore = third.heard;
    // This value is written to the event manager's output, so it shows that changes of that item
    // are passed on as well as those of the collator.
    lap_.setBeaconType(1);
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 0);
    EXPECT_GT(third.heard, thirdBefore);

    // Detached, the items' changes reach nobody.
    lap_.removeListener(&third);
    lap_.setSetup(nullptr);
    const int thirdDetached = third.heard;
    // Written directly to the item, because lap_ no longer has a setup to write through.
    collator()->insertValueT<int32_t>(VID_TRACK_WIDTH_M, 77);
    EXPECT_EQ(third.heard, thirdDetached);
}

} // namespace
