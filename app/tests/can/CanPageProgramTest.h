#pragma once
// The CAN page in the program: the channels demo (a display with two CAN
// buses) opened in the main frame and Configure → CAN shown.

#include "../channels/ChannelsTestSupport.h"
#include "MainFrameProgramTest.h"

#include "can/CanTab.h"
#include "configure/ConfigPageSidebar.h"
#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/gui/wx/tabs/TabControl.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/UiWait.h"

#include <setup/document/SetupModel.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <string>

namespace cantab_program_test {

using zarn::test::clickBox;
using zarn::test::pick;
using zarn::test::press;

// A left click at the window's point, through the X server.
inline void clickAt(wxWindow& window, const wxPoint& at)
{
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, window.ClientToScreen(at)));
    zarn::test::InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    zarn::test::drainEvents();
}

class CanPageProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    CanPageProgramTest() { frameSize_ = wxSize(1000, 640); }

    // The case fails (fatally) when the page cannot be shown.
    void openCanPage()
    {
        path_ = channeltab_test::copyChannelsDemo(dir_);
        ASSERT_TRUE(mainFrame_->openSetupFile(path_));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"can"));
        tab_ = dynamic_cast<vantic::cantab::CanTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
    }

    channeltab_test::ChannelsSettings settings_;
    // The demo opened and Configure's strip row "CAN" picked as the user
    // does; the case fails (fatally) when the strip has no such row.
    void openCanPageFromStrip()
    {
        path_ = channeltab_test::copyChannelsDemo(dir_);
        ASSERT_TRUE(mainFrame_->openSetupFile(path_));
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        vantic::configure::ConfigureTab* configure = mainFrame_->configureTab();
        zarn::gui::wx::ModelGridAuto* strip = configure->sidebar()->list();
        int canRow = -1;
        for (int row = 0; row < strip->model()->rowCount(); ++row)
            if (strip->cellText(row, 0) == u"CAN")
                canRow = row;
        ASSERT_GE(canRow, 0) << "the strip lists CAN";
        constexpr int wholeRow = static_cast<int>(zarn::ModelIndex::kNoColumn);
        strip->select(zarn::ModelSelection(zarn::ModelIndex(canRow, wholeRow)));
        zarn::test::drainEvents();
        tab_ = dynamic_cast<vantic::cantab::CanTab*>(configure->currentPage());
        ASSERT_NE(tab_, nullptr);
    }
    // The page's tab in the CAN tab's bar clicked through the X server.
    void clickPageTab(wxWindow* page)
    {
        zarn::gui::wx::TabBar* bar = tab_->tabs()->tabBar();
        const zarn::gui::wx::TabItem* item = nullptr;
        for (const zarn::gui::wx::TabItem* tab : bar->groupTabs())
            if (tab->key() == zarn::gui::wx::TabKey::window(page))
                item = tab;
        ASSERT_NE(item, nullptr) << "the tab bar shows the page";
        const wxRect rect = bar->tabRect(*item);
        clickAt(*bar, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    SetupModel& setup() const { return *mainFrame_->setup(); }
    const zarn::CommandHistory& history() const { return zarn::CommandHistory::instance(); }
    // The label of the newest step; empty without one.
    std::string lastStep() const
    {
        return history().position() > 0
                   ? zarn::toUtf8(history().entryCommand(static_cast<size_t>(history().position()) - 1)->text())
                   : std::string();
    }
    void undo()
    {
        ASSERT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
    }
    void redo()
    {
        ASSERT_TRUE(trigger("actions/redo"));
        zarn::test::drainEvents();
    }
    // The page shown now lays out and paints before a picture.
    // A tab shown by the setup grows into the bar over a few frames; a
    // picture taken before it ends shows cut titles and an unlaid page.
    void settle()
    {
        if (tab_ != nullptr) {
            EXPECT_TRUE(zarn::test::waitUntil([&] { return !tab_->tabs()->tabBar()->animating(); }));
        }
        mainFrame_->Layout();
        mainFrame_->Refresh();
        mainFrame_->Update();
        zarn::test::drainEvents();
    }

    zarn::test::TempDir dir_{"can-program"};
    zarn::String path_;
    vantic::cantab::CanTab* tab_ = nullptr;
};

// A page's commands: a failure the page reports is kept, not shown, and
// fails the case unless the case takes it.
class CanPageCommandTest : public CanPageProgramTest {
protected:
    void SetUp() override
    {
        CanPageProgramTest::SetUp();
        ++zarn::gui::wx::messageBoxSuppressCount();
        zarn::gui::wx::msgbox::clearAutomationLastError();
    }
    void TearDown() override
    {
        EXPECT_EQ(zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError()), "") << "the page reported nothing";
        --zarn::gui::wx::messageBoxSuppressCount();
        CanPageProgramTest::TearDown();
    }
    // The report the case expected, taken.
    std::string takeReport()
    {
        const std::string text = zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError());
        zarn::gui::wx::msgbox::clearAutomationLastError();
        return text;
    }
};

} // namespace cantab_program_test
