// The pointer on the Design page's canvas in the real main frame, as a person
// uses it: a gauge that is not selected is pressed and dragged in one gesture,
// which selects and moves it as one undo step; a press beside the gauges
// still draws a band, a press released in place still only selects, and the
// layout lock still keeps every gauge where it is.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>
#include <string>

#include <screens/gauges/GaugeModel.h>
#include <screens/pages/ScreenPage.h>

#include <wx/uiaction.h>

#include "configure/ConfigureTab.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

using vantic::design::ScreenPanel;
using vantic::design::ScreensTabPanel;

class CanvasGestureProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    CanvasGestureProgramTest() { frameSize_ = wxSize(1280, 800); }

    ScreensTabPanel* openDemo()
    {
        const zarn::String path = dir_.at("design-demo.zvs");
        std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                                   zarn::toUtf8(path));
        return openOnDesignPage(*mainFrame_, path);
    }
    static std::string lastStep()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    // The middle of the page rectangle on the screen.
    static wxPoint onScreen(ScreenPanel& canvas, const GaugeRect& r)
    {
        const wxRect shown = canvas.view().pageToWindow(wxRect(r.x, r.y, r.width, r.height));
        return canvas.ClientToScreen(shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2));
    }
    // A gauge of the page that the canvas finds under its own middle, with
    // room to move right by the distance.
    static std::shared_ptr<Gauge> grabbableGauge(ScreenPanel& canvas, int distance)
    {
        for (const std::shared_ptr<Gauge>& gauge : canvas.page()->gaugeModel().gauges()) {
            const GaugeRect r = gauge->rect();
            if (r.width < 8 || r.height < 8 || r.x + r.width + distance > canvas.screenSize().width)
                continue;
            if (canvas.selection().gaugeAt({r.x + r.width / 2, r.y + r.height / 2}) == gauge)
                return gauge;
        }
        return nullptr;
    }
    void selectNothing(ScreenPanel& canvas)
    {
        ASSERT_TRUE(zarn::test::focus(canvas));
        canvas.selectNone();
        zarn::test::drainEvents();
        ASSERT_TRUE(canvas.selection().isEmpty());
    }

    // Selects nothing, then presses an unselected gauge and drags it right:
    // it is selected and moved as one step that undo and redo take whole.
    void dragAGaugeNotSelected(const char* picture)
    {
        ScreensTabPanel* tab = openDemo();
        ASSERT_NE(tab, nullptr);
        ScreenPanel& canvas = *tab->screenPanel();
        ASSERT_NE(canvas.page(), nullptr);
        canvas.selection().setSnapEnabled(false);
        selectNothing(canvas);
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        constexpr int kPagePixels = 40;
        const std::shared_ptr<Gauge> gauge = grabbableGauge(canvas, kPagePixels);
        ASSERT_NE(gauge, nullptr) << "the demo's page has a gauge to take hold of";
        const GaugeRect before = gauge->rect();
        const int steps = history.position();

        const wxPoint from = onScreen(canvas, before);
        const wxPoint to = from + wxPoint(static_cast<int>(kPagePixels * canvas.viewScale()), 0);
        wxUIActionSimulator sim;
        ASSERT_TRUE(dragPointer(sim, from, to, true));
        ASSERT_EQ(canvas.selection().size(), 1u) << "the pressed gauge is the selection";
        EXPECT_EQ(canvas.selection().current(), gauge.get());
        const GaugeRect moved = gauge->rect();
        EXPECT_NEAR(moved.x - before.x, kPagePixels, 1) << "the gauge followed the pointer";
        EXPECT_EQ(moved.y, before.y);
        EXPECT_EQ(moved.size(), before.size());
        EXPECT_EQ(history.position(), steps + 1) << "selecting and moving are one step";
        EXPECT_EQ(lastStep(), "Move Gauges");
        EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, picture));

        ASSERT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
        EXPECT_EQ(gauge->rect(), before);
        EXPECT_TRUE(canvas.selection().isEmpty()) << "undo takes the selection back with the move";
        ASSERT_TRUE(trigger("actions/redo"));
        zarn::test::drainEvents();
        EXPECT_EQ(gauge->rect(), moved);
        EXPECT_EQ(canvas.selection().current(), gauge.get());
    }

    zarn::test::TempDir dir_{"canvas-gesture"};
};

class CanvasGestureDarkProgramTest : public CanvasGestureProgramTest {
protected:
    void SetUp() override
    {
        theme_ = std::make_unique<zarn::test::ScopedTheme>(true);
        vantic::settings::defineThemeColours();
        CanvasGestureProgramTest::SetUp();
    }
    void TearDown() override
    {
        CanvasGestureProgramTest::TearDown();
        theme_.reset();
        vantic::settings::defineThemeColours();
    }
    std::unique_ptr<zarn::test::ScopedTheme> theme_;
};

TEST_F(CanvasGestureProgramTest, AGaugeNotSelectedIsPressedDraggedAndMovedAsOneStep)
{
    dragAGaugeNotSelected("CanvasGesture-moved");
}

TEST_F(CanvasGestureDarkProgramTest, AGaugeNotSelectedIsPressedDraggedAndMovedAsOneStep)
{
    dragAGaugeNotSelected("CanvasGesture-moved-dark");
}


TEST_F(CanvasGestureProgramTest, APressBesideTheGaugesStillBandsAndAPressInPlaceOnlySelects)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    ScreenPanel& canvas = *tab->screenPanel();
    canvas.selection().setSnapEnabled(false);
    selectNothing(canvas);
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const std::shared_ptr<Gauge> gauge = grabbableGauge(canvas, 0);
    ASSERT_NE(gauge, nullptr);
    const GaugeRect place = gauge->rect();
    wxUIActionSimulator sim;

    // A press and release on the gauge: selected, where it was, one step.
    {
        const int steps = history.position();
        clickGaugeOn(canvas, *gauge);
        ASSERT_EQ(canvas.selection().size(), 1u);
        EXPECT_EQ(canvas.selection().current(), gauge.get());
        EXPECT_EQ(gauge->rect(), place);
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(lastStep(), "Selection change");
    }
    // A band from beside the page (above its left corner) over the gauge:
    // the gauges inside are selected, nothing moves.
    {
        selectNothing(canvas);
        const int steps = history.position();
        const wxRect page = canvas.view().pageToWindow(wxRect(0, 0, 1, 1));
        const wxPoint outside = canvas.ClientToScreen(page.GetPosition() - wxPoint(6, 6));
        const wxRect shown = canvas.view().pageToWindow(wxRect(place.x, place.y, place.width, place.height));
        const wxPoint past = canvas.ClientToScreen(shown.GetBottomRight() + wxPoint(2, 2));
        ASSERT_TRUE(dragPointer(sim, outside, past, true));
        EXPECT_TRUE(canvas.selection().contains(gauge.get()));
        EXPECT_EQ(gauge->rect(), place);
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(lastStep(), "Selection change");
    }
    // With the layout locked the drag on a gauge not selected bands too: the
    // gauge stays.
    {
        selectNothing(canvas);
        action("actions/lockLayout").setChecked(true);
        zarn::test::drainEvents();
        const wxPoint from = onScreen(canvas, place);
        ASSERT_TRUE(dragPointer(sim, from, from + wxPoint(60, 30), true));
        EXPECT_EQ(gauge->rect(), place);
        EXPECT_FALSE(canvas.isMoving());
        action("actions/lockLayout").setChecked(false);
        zarn::test::drainEvents();
    }
}

} // namespace
} // namespace designtest
