// Arriving at the Design page in the real main frame, as a person arrives:
// by the Configure strip's row, by a tile of the Screens page, or by the
// window's start on a setup; the Screen menu and its commands are there at
// once for the page shown, without a click on the page first.

#include "DesignTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>
#include <string>

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <wx/menu.h>

#include "configure/ConfigPageSidebar.h"
#include "configure/ConfigureTab.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

class DesignArrivalProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    DesignArrivalProgramTest() { frameSize_ = wxSize(1280, 800); }

    void openDemo()
    {
        const zarn::String path = dir_.at("design-demo.zvs");
        std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                                   zarn::toUtf8(path));
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
    }
    // The menu bar's Screen menu is enabled.
    bool screenMenuEnabled() const
    {
        wxMenuBar* bar = mainFrame_->GetMenuBar();
        const int screen = bar != nullptr ? bar->FindMenu("&Screen") : wxNOT_FOUND;
        return screen != wxNOT_FOUND && bar->IsEnabledTop(screen);
    }
    // The window left idle a while, as between a person's clicks.
    static void idle()
    {
        for (int i = 0; i < 5; ++i) {
            zarn::test::drainEvents();
            wxTheApp->ProcessIdle();
        }
    }
    // The Configure strip's row of the page, clicked through the X server.
    void clickStripRow(const char16_t* title)
    {
        zarn::gui::wx::ModelGridAuto* strip = mainFrame_->configureTab()->sidebar()->list();
        int found = -1;
        for (int row = 0; row < strip->model()->rowCount(zarn::ModelIndex::invalid()); ++row)
            if (strip->cellText(row, 0) == title)
                found = row;
        ASSERT_GE(found, 0) << "the strip lists the page";
        const wxRect cell = strip->rowRect(found);
        clickAt(*strip->viewport(), cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
        idle();
    }

    zarn::test::TempDir dir_{"design-arrival"};
};

TEST_F(DesignArrivalProgramTest, TheScreenMenuServesThePageShownAsSoonAsTheDesignPageShows)
{
    openDemo();
    ASSERT_EQ(zarn::toUtf8(mainFrame_->configureTab()->currentPageKey()), "screens");
    // Away on another page, then back by the strip's Design row.
    clickStripRow(u"Channels");
    ASSERT_EQ(zarn::toUtf8(mainFrame_->configureTab()->currentPageKey()), "channels");
    clickStripRow(u"Design");
    ASSERT_EQ(zarn::toUtf8(mainFrame_->configureTab()->currentPageKey()), "design");
    auto* design = dynamic_cast<ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(design, nullptr);
    EXPECT_TRUE(screenMenuEnabled()) << "the Screen menu is greyed";
    for (const char* key : {"actions/screenClear", "actions/screenDuplicate", "actions/screenImport",
                            "actions/screenExport", "actions/screenEnable"})
        EXPECT_TRUE(action(key).isEnabled()) << key;
    // The Edit entries follow the page's selection: nothing is selected.
    EXPECT_TRUE(design->screenPanel()->selection().isEmpty());
    EXPECT_FALSE(action("actions/editCut").isEnabled());
    EXPECT_FALSE(action("actions/editDelete").isEnabled());
    EXPECT_TRUE(action("actions/selectAll").isEnabled());
    // Screen > Clear Screen from the menu acts on the page shown.
    ScreenPage* page = design->screenPanel()->page();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->isEmpty());
    EXPECT_TRUE(trigger("actions/screenClear"));
    zarn::test::drainEvents();
    EXPECT_TRUE(page->isEmpty());
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_FALSE(page->isEmpty());
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignArrival-strip"));
}

// One click on the page's "Screen Enabled" box in the form leaves the page
// out of the display as one undo step, with no question, as every check box
// of the form does; the Screens page shows the page's tile greyed.
TEST_F(DesignArrivalProgramTest, OneClickOnThePagesEnableBoxDisablesItAsOneStep)
{
    openDemo();
    clickStripRow(u"Design");
    auto* design = dynamic_cast<ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(design, nullptr);
    ScreenPage* page = design->screenPanel()->page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->supportsEnable());
    ASSERT_TRUE(page->isEnabled());
    ASSERT_TRUE(design->screenPanel()->selection().isEmpty()) << "the form shows the page";
    gw::PropertyForm::PropertyRow* row = formRowOf(*design->propertyForm(), "screen/enabled");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->editor.get(), nullptr);
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const int steps = history.position();
    wxWindow& box = *row->editor.get();
    clickAt(box, wxPoint(box.GetClientSize().y / 2, box.GetClientSize().y / 2));
    idle();
    EXPECT_FALSE(page->isEnabled());
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(wxTopLevelWindows.size(), 1u) << "no question came up";
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_TRUE(page->isEnabled());
}

} // namespace
} // namespace designtest
