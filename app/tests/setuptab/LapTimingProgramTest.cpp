// The program's way through lap timing: a setup opened from its file has its
// lap-timing channels and no step, the Setup tab's "Lap Timing / GPS" page
// switches to GPS with a click as one step that greys the beacon type, and
// the frame's undo and redo take it back and forth.

#include "MainFrameProgramTest.h"

#include <wx/uiaction.h>

#include <setup/predefined/LapTimingSetup.h>

#include "configure/ConfigureTab.h"
#include "files/SetupFileCommands.h"
#include "frame/AppMainFrame.h"
#include "setuptab/LapTimingSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::LapTimingSetupPanel;
using vantic::setuptab::SetupTab;

constexpr uint16_t kLapProgramDisplay = 8;

class LapTimingProgramTest : public SettingsProgramTest {
protected:
    void open(const zarn::String& path)
    {
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_NE(mainFrame_->configureTab(), nullptr);
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
        tab_ = mainFrame_->configureTab()->setupTab();
        ASSERT_NE(tab_, nullptr);
    }
    // A left click on the middle of the window, through the X server.
    static void clickCentre(wxWindow& window)
    {
        wxUIActionSimulator sim;
        const wxSize size = window.GetClientSize();
        ASSERT_TRUE(zarn::test::movePointer(sim, window.ClientToScreen(wxPoint(size.x / 4, size.y / 2))));
        zarn::test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
        zarn::test::drainEvents();
    }
    uint8_t storedMode() const
    {
        const zarn::RCPtr<SetupItem> collator =
            mainFrame_->setup()->displayItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, "_LTM_DATA_COLLATOR_");
        uint8_t mode = 0;
        return collator && collator->hasValue(VID_LAP_PREDICT_MODE) &&
                       collator->getValueTP(VID_LAP_PREDICT_MODE, &mode)
                   ? mode
                   : 0;
    }
    // The idle passes refresh the page until it shows the state.
    bool pageShows(bool gps)
    {
        return zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            LapTimingSetupPanel& page = *tab_->lapTimingPanel();
            return page.gpsMode()->GetValue() == gps && page.aimBeacon()->IsEnabled() == !gps;
        });
    }

    SetupTab* tab_ = nullptr;
};

TEST_F(LapTimingProgramTest, GpsPickedOnThePageIsOneStepThatTheFramesUndoAndRedoTakeBackAndForth)
{
    zarn::test::TempDir dir("lap-timing-program");
    const zarn::String path = dir.at("laps.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(kLapProgramDisplay)->saveAs(path));
    open(path);
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_FALSE(mainFrame_->setup()->isModified());

    ASSERT_TRUE(tab_->showPageByKey(u"lap_timing"));
    EXPECT_EQ(tab_->currentPageKey(), zarn::String(u"lap_timing"));
    LapTimingSetupPanel& page = *tab_->lapTimingPanel();
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return page.gpsMode()->IsShownOnScreen(); }));
    EXPECT_TRUE(page.beaconMode()->GetValue());
    EXPECT_EQ(page.trackWidthBox()->value(), 10);
    // Showing the page wrote nothing.
    EXPECT_EQ(history.entryCount(), 0u);

    clickCentre(*page.gpsMode());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return history.entryCount() == 1u; }));
    EXPECT_EQ(history.entryCommand(0)->text(), zarn::String(u"Change lap timing setup"));
    EXPECT_EQ(storedMode(), 3);
    EXPECT_TRUE(pageShows(true));
    EXPECT_TRUE(mainFrame_->setup()->isModified());
    EXPECT_TRUE(action("actions/undo").isEnabled());
    ASSERT_TRUE(zarn::test::parkPointer());
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(page, "LapTimingProgram-gps"));

    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_EQ(storedMode(), 0);
    EXPECT_TRUE(pageShows(false));
    EXPECT_TRUE(action("actions/redo").isEnabled());
    EXPECT_TRUE(trigger("actions/redo"));
    EXPECT_EQ(storedMode(), 3);
    EXPECT_TRUE(pageShows(true));
    EXPECT_EQ(history.entryCount(), 1u);

    // Saved and opened again, the page shows GPS.
    EXPECT_TRUE(trigger("actions/fileSave"));
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    ASSERT_TRUE(mainFrame_->fileCommands().closeSetup());
    open(path);
    EXPECT_EQ(history.entryCount(), 0u);
    ASSERT_TRUE(tab_->showPageByKey(u"lap_timing"));
    EXPECT_TRUE(pageShows(true));
}

} // namespace
