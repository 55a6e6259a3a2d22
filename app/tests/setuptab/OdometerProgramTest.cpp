// The program's way through the Speed / Odometer page: open a setup of a
// display with an odometer, reach the page from the Setup tab, pick a new
// distance source, undo and redo it from the frame, each shown at idle time.

#include "MainFrameProgramTest.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/checks/SetupCheckPredefined.h>
#include <setup/displays/DisplayTypeInfo.h>

#include "configure/ConfigureTab.h"
#include "files/SetupFileCommands.h"
#include "frame/AppMainFrame.h"
#include "setuptab/OdometerSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/command/CommandHistory.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::OdometerSetupPanel;
using vantic::setuptab::SetupTab;

// A display with an odometer whose setups carry the trip channels.
uint16_t odometerProgramDisplay()
{
    // Starts at 1 so that 0 is free to mean that no display was found; the callers stop on it. The
    // odometer flag is tested first, so a whole setup is created just for displays that pass it.
    for (uint16_t type = 1; type < 64; ++type) {
        DisplayTypeInfo info;
        info.setType(type);
        if (info.hasOdometer &&
            SetupModel::createNew(type)->findChannelAs(zarn::String(u"TotalTripRaw"), 256).isValid())
            return type;
    }
    return 0;
}

// These tests drive the program's main frame, from its file commands to the page. They judge the
// result twice: in the document through distanceInput(), and on the page through pickerShows().
class OdometerProgramTest : public SettingsProgramTest {
protected:
    void SetUp() override
    {
        // As the program does: a setup gets its fixed channels when it is made or opened.
        SetupCheckPredefined::registerCheck();
        SettingsProgramTest::SetUp();
    }
    void TearDown() override
    {
        // The check outlives the program's own shutdown and is then taken out again, so it does
        // not reach tests that expect it to be absent.
        SettingsProgramTest::TearDown();
        SetupCheckModel::unregisterCheck(SetupCheck::Predefined);
    }
    // The Setup tab's page, reached as the user does.
    void showOdometerPage()
    {
        // Two levels of pages: the configure tab shows the setup page, and the Setup tab within it
        // shows the odometer page. A failed assertion leaves just this helper, which is why the
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
        SetupTab* tab = mainFrame_->configureTab()->setupTab();
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->showPageByKey(u"odometer"));
        // Set here and nowhere else, so pickerShows() may be called after showOdometerPage()
        // alone.
        panel_ = tab->odometerPanel();
        ASSERT_NE(panel_, nullptr);
        EXPECT_EQ(tab->currentPanel(), panel_);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
    }
    SetupItem* distanceInput(const char16_t* name) const
    {
        const zarn::GuardedPtr<Channel> trip = mainFrame_->setup()->findChannelAs(zarn::String(name), 256);
        // A missing channel or an empty source ends in null instead of a failure, so a test can
        // compare "no input" like any other state.
        const zarn::GuardedPtr<SetupChannel> input = trip ? trip->source(1) : zarn::GuardedPtr<SetupChannel>();
        return input ? input->item().get() : nullptr;
    }
    bool pickerShows(SetupItem* item)
    {
        return zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            // Null is a valid thing to wait for: it means the picker shows no channel. The result
            // is returned, not asserted, so that the caller can add its own message.
            return panel_->distancePicker()->getChannelItemRef().get() == item;
        });
    }

    zarn::test::TempDir dir_{"odometer-program"};
    OdometerSetupPanel* panel_ = nullptr;
};

TEST_F(OdometerProgramTest, ADistanceSourcePickedOnThePageIsOneStepThatUndoAndRedoShow)
{
    const uint16_t display = odometerProgramDisplay();
    ASSERT_NE(display, 0);
    const std::shared_ptr<SetupModel> created = SetupModel::createNew(display);
    // The file ending comes from the setup itself, as it depends on the display chosen above.
    const zarn::String path = dir_.at("odometer." + zarn::toUtf8(created->displayExtension()));
    ASSERT_TRUE(created->saveAs(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_NO_FATAL_FAILURE(showOdometerPage());
    EXPECT_TRUE(panel_->IsShownOnScreen());
    EXPECT_TRUE(panel_->tripSectionShown());

    // The program works on the setup it opened from the file, so items are taken from there and
    // not from the one created above.
    SetupItem* const before = distanceInput(u"TotalTripRaw");
    ASSERT_TRUE(pickerShows(before));
    zarn::GuardedPtr<Channel> source;
    const auto& offered = panel_->distancePicker()->channelModel();
    ASSERT_TRUE(offered);
    // Takes the first offered channel that has an item and is not the present source, since
    // picking the same one again would make no step.
    for (int row = 0; row < offered->rowCount() && !source; ++row)
        if (const zarn::GuardedPtr<Channel> candidate = offered->item(row);
            candidate && candidate->item() && candidate->item().get() != before)
            source = candidate;
    ASSERT_TRUE(source);

    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    // Positions are compared, not entry counts, because undo moves the position back: start, start
    // + 1, start again, then start + 1 after the redo.
    const int start = history.position();
    panel_->distancePicker()->setChannel(source);
    ASSERT_EQ(history.position(), start + 1);
    // The step just made lies between positions start and start + 1, so its index is start.
    EXPECT_EQ(zarn::toUtf8(history.entryCommand(start)->text()), "Change distance trip input");
    for (const char16_t* name : {u"TotalTripRaw", u"IntTripRaw", u"CDTripRaw"})
        EXPECT_EQ(distanceInput(name), source->item().get());
    // The action states are brought up to date by hand before they are asked for. The same is done
    // before the redo, which becomes possible only through the undo.
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(action("actions/undo").isEnabled());

    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_EQ(history.position(), start);
    // Tests that the new source is gone and not that one common source is back, as the three
    // channels need not have shared an input before.
    for (const char16_t* name : {u"TotalTripRaw", u"IntTripRaw", u"CDTripRaw"})
        EXPECT_NE(distanceInput(name), source->item().get());
    EXPECT_TRUE(pickerShows(before)) << "undo shows at the next idle time";

    mainFrame_->refreshActionStates();
    EXPECT_TRUE(trigger("actions/redo"));
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_EQ(distanceInput(u"IntTripRaw"), source->item().get());
    // The picker has to follow the redo too, not just the undo.
    EXPECT_TRUE(pickerShows(source->item().get()));
}

TEST_F(OdometerProgramTest, ANewSetupOfAnOdometerDisplayShowsThePageWithItsPickers)
{
    const uint16_t display = odometerProgramDisplay();
    ASSERT_NE(display, 0);
    // Goes through the file command, so the setup arrives the way a new one does in the program
    // and not by way of a saved file.
    ASSERT_TRUE(mainFrame_->fileCommands().newSetup(display));
    const std::shared_ptr<SetupModel> setup = mainFrame_->setup();
    ASSERT_TRUE(setup);
    mainFrame_->refreshActionStates();
    EXPECT_FALSE(action("actions/undo").isEnabled()) << "the new setup's history starts empty";
    // The fixed channels are added while the setup is made, and that must not count as a change by
    // the user.
    EXPECT_FALSE(setup->isModified());
    // The trip distance's three keypad events on the global page.
    const zarn::RCPtr<SetupItem> global = setup->pageItem(0);
    ASSERT_TRUE(global);
    const zarn::GuardedPtr<Channel> trip = setup->findChannelAs(zarn::String(u"Distance Trip"), 1);
    ASSERT_TRUE(trip);
    int tripEvents = 0;
    // Walks the keypad events of the global page and counts those whose reference 66 is the trip's
    // own item; events for other channels do not count.
    for (int i = 0; i < global->itemCount(TID_KEYPAD_EVENT); ++i)
        if (global->item(TID_KEYPAD_EVENT, i)->getReference(66).get() == trip->item().get())
            ++tripEvents;
    EXPECT_EQ(tripEvents, 3);
    ASSERT_NO_FATAL_FAILURE(showOdometerPage());
    EXPECT_FALSE(panel_->failed());
    EXPECT_TRUE(panel_->IsShownOnScreen());

    const zarn::GuardedPtr<Channel> speed = setup->findChannelAs(zarn::String(u"Speed Input"), 1);
    const zarn::GuardedPtr<Channel> odometer = setup->findChannelAs(zarn::String(u"Odometer"), 1);
    ASSERT_TRUE(speed);
    ASSERT_TRUE(odometer);
    // Shown, enabled and filled are tested apart, since a picker can be visible and still offer
    // nothing.
    for (channels::ChannelPicker* picker : {panel_->speedPicker(), panel_->odometerPicker()}) {
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->IsShownOnScreen());
        EXPECT_TRUE(picker->IsEnabled());
        ASSERT_TRUE(picker->channelModel());
        EXPECT_GT(picker->channelModel()->rowCount(), 0);
    }
    // The odometer reads the speed input from the start.
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        // The pickers may be filled at idle time, so this is polled and not read once.
        wxTheApp->ProcessIdle();
        return panel_->odometerPicker()->getChannelItemRef().get() == speed->item().get();
    }));
}

TEST_F(OdometerProgramTest, AnOldSetupOpensUpgradedWithAnEmptyHistory)
{
    const uint16_t display = odometerProgramDisplay();
    ASSERT_NE(display, 0);
    // Written as older programs did: the odometer under its old name, no speed input.
    SetupCheckModel::unregisterCheck(SetupCheck::Predefined);
    const std::shared_ptr<SetupModel> old = SetupModel::createNew(display);
    // Registered again right after the bare setup is made. The check is needed when the file is
    // opened below, and without it nothing would be upgraded.
    SetupCheckPredefined::registerCheck();
    // Proves that the bare setup really lacks the channel; otherwise the test would pass without
    // any upgrade.
    ASSERT_FALSE(old->findChannelAs(zarn::String(u"Odometer"), 1));
    {
        // Undo is suspended while the old channel is put in, so the preparation leaves no step
        // behind.
        const SetupUndoSuspension quiet(*old);
        old->createChannelWithSensor(zarn::String(u"ODOMETER km"), 1, TID_ODOMETER_SSR);
    }
    const zarn::String path = dir_.at("old." + zarn::toUtf8(old->displayExtension()));
    ASSERT_TRUE(old->saveAs(path));

    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    const std::shared_ptr<SetupModel> setup = mainFrame_->setup();
    ASSERT_TRUE(setup);
    // The old name must be gone as well as the new one present, so that no setup ends up with two
    // odometers.
    EXPECT_FALSE(setup->findChannelAs(zarn::String(u"ODOMETER km"), 1));
    const zarn::GuardedPtr<Channel> speed = setup->findChannelAs(zarn::String(u"Speed Input"), 1);
    ASSERT_TRUE(speed);
    ASSERT_TRUE(setup->findChannelAs(zarn::String(u"Odometer"), 1));
    mainFrame_->refreshActionStates();
    EXPECT_FALSE(action("actions/undo").isEnabled()) << "the repairs at open are no undo steps";

    ASSERT_NO_FATAL_FAILURE(showOdometerPage());
    EXPECT_FALSE(panel_->failed());
    // An upgraded setup ends in the same state as a new one: its odometer reads the speed input.
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return panel_->odometerPicker()->getChannelItemRef().get() == speed->item().get();
    }));
}

} // namespace
