// The program shows its own tool tips and keeps GTK's away: resting the
// pointer on a tool-bar button of the real main frame shows one
// tip, the program's, after the user changed the tool-tip times in the
// preferences (the settings follow the times, then the service starts). GTK 3
// ignores the toolkit-wide switch wxWidgets sets, so the windows on the
// screen are counted, once GTK's hover time has run out.

#include "../setuptab/MainFrameProgramTest.h"

#include <wx/aui/auibar.h>
#include <wx/uiaction.h>

#include "settings/ToolTipTimes.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsLoader.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/testing/ToolTipWindows.h"
#include "zarn/testing/UiWait.h"

namespace {

using vantic::settings::ToolTipTimes;

class ToolTipsProgramTest : public setuptab_test::SettingsProgramTest {
protected:
    void SetUp() override
    {
        SettingsProgramTest::SetUp();
        userSettings_ = vantic::settings::createUserSettings();
        gw::ToolTipService::instance().start();
    }
    void TearDown() override
    {
        zarn::test::parkPointer();
        gw::ToolTipService::instance().stop();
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

    std::unique_ptr<vantic::settings::UserSettings> userSettings_;
};

TEST_F(ToolTipsProgramTest, AfterTheTimesChangeAToolShowsTheProgramsTipAlone)
{
    // The preferences' "Tooltip Show Time" and "Tooltip Dwell Time" edited.
    ToolTipTimes::instance().setShowTime(3.0);
    ToolTipTimes::instance().setDwellTime(0.4);
    EXPECT_EQ(gw::ToolTipService::instance().showTime(), 3.0);
    EXPECT_EQ(gw::ToolTipService::instance().dwellTime(), 0.4);

    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    wxAuiToolBar* tools = mainFrame_->toolBar();
    ASSERT_TRUE(zarn::test::waitUntil([tools] { return tools->IsShownOnScreen(); }));
    wxAuiToolBarItem* tool = nullptr;
    for (size_t index = 0; index < tools->GetToolCount() && tool == nullptr; ++index) {
        wxAuiToolBarItem* item = tools->FindToolByIndex(int(index));
        if (item->GetKind() == wxITEM_NORMAL && !item->GetShortHelp().empty() && tools->GetToolEnabled(item->GetId()))
            tool = item;
    }
    ASSERT_NE(tool, nullptr) << "no tool with a tip";
    const zarn::test::ToolkitTipQueries asked;
    const wxRect rect = tools->GetToolRect(tool->GetId());
    const wxPoint at = tools->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, at));
    // A hand moves on over the control.
    ASSERT_TRUE(zarn::test::movePointer(sim, at + wxPoint(1, 0)));
    ASSERT_TRUE(zarn::test::waitUntil([] { return programTipShown(); })) << "the program's tip did not show";
    ASSERT_TRUE(zarn::test::waitUntil([&asked] { return asked.settledSince(0); })) << "GTK never asked for a tip";
    zarn::test::drainEvents();
    const zarn::test::ShownToolTips shown = zarn::test::shownToolTips();
    EXPECT_EQ(shown.toolkit, 0) << "GTK's tip shows beside the program's";
    EXPECT_EQ(shown.program, 1);
}

} // namespace
