// The program's way from a check message to its place: open a setup, file
// messages at its items, show the check list and activate their rows. A
// gauge or screen page opens the Design page with the page shown and the
// gauge selected; a place no page shows leaves the tab as it was.

#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "checks/SetupCheckView.h"
#include "configure/ConfigureTab.h"
#include "design/CanvasSelection.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace {

using vantic::checks::SetupCheckFrame;
using vantic::design::ScreensTabPanel;

class SetupCheckNavigationTest : public setuptab_test::MainFrameProgramTest {
protected:
    SetupCheckNavigationTest() { frameSize_ = wxSize(1280, 800); }

    void openDemo()
    {
        const zarn::String path = dir_.at("navigation-demo.zvs");
        std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                                   zarn::toUtf8(path));
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_NE(mainFrame_->configureTab(), nullptr);
        frame_ = mainFrame_->showSetupCheck();
        ASSERT_NE(frame_, nullptr);
    }

    // Files a message at the place and activates its row in the list.
    void activateAt(const SetupLocation& location, const char16_t* text)
    {
        SetupCheckModel& checks = mainFrame_->setup()->setupCheckModel();
        checks.reportAdhoc(zarn::String(text), location);
        const auto& rows = checks.rows();
        int row = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->text() == zarn::String(text))
                row = static_cast<int>(i);
        ASSERT_GE(row, 0);
        ASSERT_EQ(frame_->view()->model(), &checks);
        frame_->view()->activateRow(row);
        zarn::test::drainEvents();
    }

    // The page with an id other than 0 that holds the most gauges.
    zarn::RCPtr<SetupItem> busiestPage() const
    {
        const zarn::RCPtr<SetupItem> root = mainFrame_->setup()->rootItem();
        zarn::RCPtr<SetupItem> best;
        for (int i = 0; i < root->itemCount(TID_SCREEN_PAGES); ++i) {
            const zarn::RCPtr<SetupItem> page = root->item(TID_SCREEN_PAGES, i);
            uint16_t id = 0;
            page->getValue(VID_IDNUM, &id, sizeof id);
            if (id != 0 && (!best || page->itemCount(TID_GAUGE) > best->itemCount(TID_GAUGE)))
                best = page;
        }
        return best;
    }
    static uint16_t pageIdOf(const zarn::RCPtr<SetupItem>& page)
    {
        uint16_t id = 0;
        page->getValue(VID_IDNUM, &id, sizeof id);
        return id;
    }
    ScreensTabPanel* design() const
    {
        return dynamic_cast<ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    }

    zarn::test::TempDir dir_{"check-navigation"};
    SetupCheckFrame* frame_ = nullptr;
};

TEST_F(SetupCheckNavigationTest, AGaugeRowShowsItsPageWithTheGaugeSelected)
{
    openDemo();
    const zarn::RCPtr<SetupItem> page = busiestPage();
    ASSERT_TRUE(page);
    ASSERT_GE(page->itemCount(TID_GAUGE), 2);
    const zarn::RCPtr<SetupItem> gauge = page->item(TID_GAUGE, page->itemCount(TID_GAUGE) - 1);

    activateAt(gauge, u"Gauge message");
    ScreensTabPanel* tab = design();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(mainFrame_->configureTab()->currentPageKey(), zarn::String(u"design"));
    EXPECT_EQ(tab->screenPanel()->pageId(), pageIdOf(page));
    EXPECT_EQ(tab->screenPanel()->selection().size(), 1u);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "SetupCheckNavigation-gauge"));

    // A place inside a gauge (its reference records) leads to the gauge; the
    // selection before is given up.
    const zarn::RCPtr<SetupItem> other = page->item(TID_GAUGE, 0);
    zarn::RCPtr<SetupItem> inside = other->item(TID_REFERENCE, 0);
    activateAt(inside ? inside : other, u"Inside message");
    EXPECT_EQ(tab->screenPanel()->selection().size(), 1u);
    EXPECT_EQ(tab->screenPanel()->pageId(), pageIdOf(page));
}

TEST_F(SetupCheckNavigationTest, APageRowShowsThePageWithNothingSelected)
{
    openDemo();
    const zarn::RCPtr<SetupItem> page = busiestPage();
    ASSERT_TRUE(page);
    activateAt(page->item(TID_GAUGE, 0), u"First gauge");
    ASSERT_NE(design(), nullptr);
    ASSERT_EQ(design()->screenPanel()->selection().size(), 1u);

    activateAt(page, u"Page message");
    ASSERT_NE(design(), nullptr);
    EXPECT_EQ(design()->screenPanel()->pageId(), pageIdOf(page));
    EXPECT_TRUE(design()->screenPanel()->selection().isEmpty());
}

// Channels have no page in the program yet: their rows leave the tab as it
// was, and so do rows without a place and rows whose item is gone.
TEST_F(SetupCheckNavigationTest, RowsWithoutAShownPlaceLeaveTheTab)
{
    openDemo();
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
    const zarn::String before = mainFrame_->configureTab()->currentPageKey();
    const zarn::RCPtr<SetupItem> root = mainFrame_->setup()->rootItem();
    ASSERT_GT(root->itemCount(TID_OUTPUT), 0);
    activateAt(root->item(TID_OUTPUT, 0), u"Channel message");
    EXPECT_EQ(mainFrame_->configureTab()->currentPageKey(), before);
    activateAt(SetupLocation(), u"Nowhere message");
    EXPECT_EQ(mainFrame_->configureTab()->currentPageKey(), before);
}

} // namespace
