// The program shows its own tool tips and keeps GTK's away: resting the
// pointer on a tool-bar button of the real main frame shows one
// tip, the program's, after the user changed the tool-tip times in the
// preferences (the settings follow the times, then the service starts); in
// help-generation mode it shows none at all. GTK 3 ignores the toolkit-wide
// switch wxWidgets sets, so the windows on the screen are counted, once GTK's
// hover time has run out.

#include "../setuptab/MainFrameProgramTest.h"

#include <functional>

#include <wx/aui/auibar.h>
#include <wx/uiaction.h>

#include "checks/SetupCheckView.h"
#include "frame/StatusBar.h"
#include "settings/ToolTipTimes.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsLoader.h"
#include "startup/HelpScreenshots.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/testing/ToolTipWindows.h"
#include "zarn/testing/UiWait.h"

namespace {

using vantic::settings::ToolTipTimes;

// The main frame with the user settings the program makes; the tips it
// shows are each test's.
class ProgramTipsTest : public setuptab_test::SettingsProgramTest {
protected:
    void SetUp() override
    {
        SettingsProgramTest::SetUp();
        userSettings_ = vantic::settings::createUserSettings();
    }
    void TearDown() override
    {
        zarn::test::parkPointer();
        ToolTipTimes::instance().setShowTime(ToolTipTimes::kDefaultShow);
        ToolTipTimes::instance().setDwellTime(ToolTipTimes::kDefaultDwell);
        userSettings_.reset();
        SettingsProgramTest::TearDown();
    }
    static bool programTipShown()
    {
        const gw::ToolTip* tip = gw::ToolTipService::instance().toolTip();
        return tip != nullptr && tip->isTipShown();
    }
    // The pointer brought onto the middle of an enabled tool with a tip, and
    // on a pixel, as a hand moves over it.
    void restOnATool()
    {
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        wxAuiToolBar* tools = mainFrame_->toolBar();
        ASSERT_TRUE(zarn::test::waitUntil([tools] { return tools->IsShownOnScreen(); }));
        wxAuiToolBarItem* tool = nullptr;
        for (size_t index = 0; index < tools->GetToolCount() && tool == nullptr; ++index) {
            wxAuiToolBarItem* item = tools->FindToolByIndex(int(index));
            if (item->GetKind() == wxITEM_NORMAL && !item->GetShortHelp().empty() &&
                tools->GetToolEnabled(item->GetId()))
                tool = item;
        }
        ASSERT_NE(tool, nullptr) << "no tool with a tip";
        const wxRect rect = tools->GetToolRect(tool->GetId());
        const wxPoint at = tools->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(sim, at));
        ASSERT_TRUE(zarn::test::movePointer(sim, at + wxPoint(1, 0)));
    }

    std::unique_ptr<vantic::settings::UserSettings> userSettings_;
};

class ToolTipsProgramTest : public ProgramTipsTest {
protected:
    void SetUp() override
    {
        ProgramTipsTest::SetUp();
        gw::ToolTipService::instance().start();
    }
    void TearDown() override
    {
        zarn::test::parkPointer();
        gw::ToolTipService::instance().stop();
        ProgramTipsTest::TearDown();
    }
};

// Started for help generation: the program starts no tip service of its own
// and takes on what the mode keeps out of its screenshots.
class HelpScreenshotsProgramTest : public ProgramTipsTest {
protected:
    void SetUp() override
    {
        ProgramTipsTest::SetUp();
        screenshots_ = std::make_unique<helpgen::HelpScreenshots>();
    }
    void TearDown() override
    {
        zarn::test::parkPointer();
        screenshots_.reset();
        ProgramTipsTest::TearDown();
    }

    std::unique_ptr<helpgen::HelpScreenshots> screenshots_;
};

TEST_F(ToolTipsProgramTest, AfterTheTimesChangeAToolShowsTheProgramsTipAlone)
{
    // The preferences' "Tooltip Show Time" and "Tooltip Dwell Time" edited.
    ToolTipTimes::instance().setShowTime(3.0);
    ToolTipTimes::instance().setDwellTime(0.4);
    EXPECT_EQ(gw::ToolTipService::instance().showTime(), 3.0);
    EXPECT_EQ(gw::ToolTipService::instance().dwellTime(), 0.4);

    const zarn::test::ToolkitTipQueries asked;
    ASSERT_NO_FATAL_FAILURE(restOnATool());
    ASSERT_TRUE(zarn::test::waitUntil([] { return programTipShown(); })) << "the program's tip did not show";
    ASSERT_TRUE(zarn::test::waitUntil([&asked] { return asked.settledSince(0); })) << "GTK never asked for a tip";
    zarn::test::drainEvents();
    const zarn::test::ShownToolTips shown = zarn::test::shownToolTips();
    EXPECT_EQ(shown.toolkit, 0) << "GTK's tip shows beside the program's";
    EXPECT_EQ(shown.program, 1);
}

// The setup check's windows say what they are from the program's help
// table: the status bar's field (with no issue to list, as with some) and
// the Setup Check panel's refresh button.
TEST_F(ToolTipsProgramTest, TheSetupCheckWindowsTellWhatTheyAre)
{
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    vantic::frame::StatusBar* bar = mainFrame_->statusBar();
    ASSERT_NE(bar, nullptr);
    struct Case {
        const char* name;
        std::function<wxWindow*()> window;
        const char* tip;
    };
    const Case cases[] = {
        {"the status bar's check field", [bar] { return static_cast<wxWindow*>(bar->setupCheckPanel()); },
         "Setup check warnings/errors. Double click to display items."},
        {"the Setup Check panel's refresh button",
         [this] {
             if (vantic::checks::SetupCheckFrame::live() == nullptr)
                 trigger("actions/setupCheck");
             vantic::checks::SetupCheckFrame* frame = vantic::checks::SetupCheckFrame::live();
             return frame != nullptr ? static_cast<wxWindow*>(frame->view()->refreshButton()) : nullptr;
         },
         "Refresh"},
    };
    wxUIActionSimulator sim;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::parkPointer();
        ASSERT_TRUE(zarn::test::waitUntil([] { return !programTipShown(); }));
        wxWindow* window = c.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(zarn::test::waitUntil([window] { return window->IsShownOnScreen(); }));
        zarn::test::drainEvents();
        const wxPoint at = window->GetScreenRect().GetPosition() + window->GetSize() / 2;
        ASSERT_TRUE(zarn::test::movePointer(sim, at));
        ASSERT_TRUE(zarn::test::movePointer(sim, at + wxPoint(1, 0)));
        ASSERT_TRUE(zarn::test::waitUntil([] { return programTipShown(); })) << "no tip showed";
        EXPECT_EQ(zarn::toUtf8(gw::ToolTipService::instance().toolTip()->text()), c.tip);
    }
}

TEST_F(HelpScreenshotsProgramTest, AToolShowsNoTipAtAll)
{
    // The tip times as the preferences have them by default: GTK would show its tip.
    ASSERT_GT(ToolTipTimes::instance().showTime(), 0.0);
    ASSERT_FALSE(gw::ToolTipService::instance().isStarted());
    const zarn::test::ToolkitTipQueries asked;
    ASSERT_NO_FATAL_FAILURE(restOnATool());
    ASSERT_TRUE(zarn::test::waitUntil([&asked] { return asked.settledSince(0); })) << "GTK never asked for a tip";
    zarn::test::drainEvents();
    const zarn::test::ShownToolTips shown = zarn::test::shownToolTips();
    EXPECT_EQ(shown.toolkit, 0) << "GTK's tip shows in a help screenshot";
    EXPECT_EQ(shown.program, 0);
    EXPECT_FALSE(programTipShown());
}

} // namespace
