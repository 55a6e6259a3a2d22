// The program's way through the Design page: open the demo setup, show the
// Design page, zoom with Control and the wheel, add a gauge from the palette
// as one step that the frame's undo takes back, drag a gauge onto the snap
// grid and place one by a click, each one step, and lock the layout.

#include "DesignTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>

#include <screens/designviews/GaugeListPanel.h>
#include <screens/gauges/GaugeModel.h>

#include "configure/ConfigureTab.h"
#include "design/LayoutLockedWarning.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/testing/TestSupport.h"

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

class DesignProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    DesignProgramTest() { frameSize_ = wxSize(1280, 800); }

    // A left press at the window's point, as the canvas receives it.
    static void pressOn(wxWindow& window, const wxPoint& at)
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(at);
        press.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(press);
    }
    static std::string lastStepText()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

};

TEST_F(DesignProgramTest, TheDemoOpensZoomsAndTakesAGaugeAsOneStep)
{
    zarn::test::TempDir dir("design-program");
    const zarn::String path = dir.at("design-demo.zvs");
    std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                               zarn::toUtf8(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
    auto* tab = dynamic_cast<ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->setup(), mainFrame_->setup());
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::drainEvents();
    ScreenPage* page = tab->screenPanel()->page();
    ASSERT_NE(page, nullptr);
    const size_t gauges = page->gaugeModel().size();
    EXPECT_GT(gauges, 1u);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-opened"));
    // The page shows in the middle of the editor: the strip above it keeps only
    // the palette's height, and the editor takes the rest of the column.
    const wxRect strip = tab->gaugeList()->GetParent()->GetRect();
    EXPECT_EQ(strip.height, tab->gaugeList()->GetParent()->GetMinSize().y);
    EXPECT_EQ(tab->editor()->GetRect().y, strip.GetBottom() + 1);
    {
        const auto* canvas = tab->screenPanel();
        const GaugeSize display = canvas->screenSize();
        const double shownHeight = display.height * canvas->viewScale();
        EXPECT_NEAR(canvas->view().offsetY, (canvas->GetClientSize().y - shownHeight) / 2, 1.0);
        EXPECT_EQ(canvas->GetClientSize().y, tab->editor()->scroller()->GetClientSize().y);
    }

    // Control and the wheel over the page zoom in by a tenth.
    const int before = tab->editor()->zoomPercent();
    auto* canvas = tab->screenPanel();
    wheelAt(*canvas, wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2), 1,
                              true);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tab->editor()->zoomPercent() != before; }));
    EXPECT_EQ(tab->editor()->zoomPercent(), before + before / 10);

    // A gauge from the palette is one step; the frame's undo takes it back.
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const size_t steps = history.entryCount();
    tab->gaugeList()->activate(tab->gaugeList()->kinds().front());
    EXPECT_EQ(page->gaugeModel().size(), gauges + 1);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-added"));
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(tab->screenPanel()->page()->gaugeModel().size(), gauges);

    // A snapped drag of a gauge through the canvas lands on the grid and is
    // one step, which the frame's undo takes back. Steps are counted by the
    // history's position: a new step drops the undone one.
    {
        tab->editor()->setSnapEnabled(true);
        tab->editor()->setSnapSize(10);
        ASSERT_TRUE(canvas->selection().snapEnabled());
        ASSERT_EQ(canvas->selection().gridSize(), 10);
        const std::shared_ptr<Gauge> gauge = page->gaugeModel().gauges().back();
        const GaugeRect before = gauge->rect();
        canvas->selection().clear();
        canvas->selection().add(gauge);
        const wxRect shown = canvas->view().pageToWindow(
            wxRect(before.x, before.y, before.width, before.height));
        const wxPoint grip = shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2);
        pressOn(*canvas, grip);
        ASSERT_TRUE(canvas->isMoving());
        // Away from the nearer side of the display, by 17 page pixels.
        const int towards = before.x > canvas->screenSize().width / 2 ? -1 : 1;
        const wxPoint start = canvas->ClientToScreen(grip);
        const wxPoint end =
            start + wxPoint(static_cast<int>(towards * 17 * canvas->viewScale()), 0);
        const int steps = history.position();
        canvas->dragStarted(start);
        canvas->dragMoved(end);
        EXPECT_TRUE(canvas->drop(false, end));
        canvas->dragFinished(false, end);
        zarn::test::drainEvents();
        const GaugeRect after = gauge->rect();
        EXPECT_NE(after.x, before.x);
        EXPECT_EQ(after.x % 10, 0) << after.x;
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(lastStepText(), "Move Gauges");
        EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-moved"));
        EXPECT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
        EXPECT_EQ(gauge->rect(), before);
    }

    // A gauge placed by a click on the page is one step as well.
    {
        const int steps = history.position();
        canvas->armPlacement(tab->gaugeList()->kinds().front());
        const wxRect shown = canvas->view().pageToWindow(wxRect(4, 4, 1, 1));
        pressOn(*canvas, shown.GetPosition());
        if (gw::DragEventHandler::instance().isActive())
            gw::DragEventHandler::instance().endDrag(true);
        zarn::test::drainEvents();
        EXPECT_EQ(page->gaugeModel().size(), gauges + 1);
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-placed"));
        EXPECT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
        EXPECT_EQ(page->gaugeModel().size(), gauges);
    }

    // The frame's layout lock hides the palette.
    action("actions/lockLayout").setChecked(true);
    zarn::test::drainEvents();
    EXPECT_TRUE(tab->layoutWarning()->isLocked());
    EXPECT_FALSE(tab->gaugeList()->IsShown());
    action("actions/lockLayout").setChecked(false);
}

} // namespace
} // namespace designtest
