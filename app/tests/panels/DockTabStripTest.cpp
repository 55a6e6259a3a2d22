// The tab strip under a docked window with several tool windows: where its
// tabs go, a click on a tab, a strip too narrow for its tabs, and a tab dragged
// out, dropped elsewhere or given back.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "DockWindowTestSupport.h"
#include "panels/docked/DockTabStrip.h"
#include "panels/dragging/DockPalette.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/testing/SaveControlPng.h"

namespace docktest {
namespace {

class DockTabStripTest : public DockWindowTest<> {
protected:
    // Takes the place of the base's SetUp, which would make a larger frame at a default position;
    // inputAreaFor chooses where this one goes.
    void SetUp() override { makeFrame(wxSize(560, 440), zarn::test::inputAreaFor(wxSize(560, 440))); }
    void TearDown() override
    {
        // A failed ASSERT between press and release leaves the test with the button down. It is
        // let go here, before the base destroys the frame, so that it does not carry over into the
        // next test.
        if (wxGetMouseState().LeftIsDown())
            sim_.MouseUp();
        DockWindowTest<>::TearDown();
    }

    // A docked window at the bottom holding the named tools as tabs, the first one active.
    DockedWindow* dockTabs(std::initializer_list<const char*> names)
    {
        DockedWindow* docked = nullptr;
        for (const char* name : names) {
            if (docked == nullptr) {
                // The first name makes the docked window; the later ones become tabs of that same
                // window.
                docked = dockTool(name, DockPosition::Bottom);
                continue;
            }
            auto* tool = new ToolPanel(frame_, name);
            docked->addTab(
                DockedWindowInfoPtr(new DockedWindowInfo(tool, zarn::String(gw::fromWx(name)), gw::Icon(), 0,
                                                         tool->GetBestSize())));
        }
        docked->tabs().setActive(docked->tabs().tabs().front());
        showFrame();
        return docked;
    }
    // The strip painted as it shows, so that its tab rectangles are current.
    static void paintStrip(DockTabStrip& strip) { zarn::test::controlBitmap(strip, [&](wxDC& dc) { strip.paint(dc); }); }
    static int titleWidth(DockTabStrip& strip, const zarn::String& title)
    {
        wxClientDC dc(&strip);
        dc.SetFont(strip.GetFont());
        return dc.GetTextExtent(gw::toWx(title)).x;
    }

    // Declared first and so destroyed last: the lock is held for as long as the simulator and the
    // arrivals exist.
    zarn::test::UiInputLock lock_;
    wxUIActionSimulator sim_;
    zarn::test::InputArrivals arrivals_;
};

TEST(DockTabStripShape, TheOutlineHasSixCornersWithBevelledLowerEdges)
{
    // The rectangle's last column is 10 + 40 - 1 = 49 and its last row 2 + 20 - 1 = 21. Each lower
    // corner is cut by 2 pixels, giving (49, 19) to (47, 21) on the right and (12, 21) to (10, 19)
    // on the left.
    const std::vector<wxPoint> corners = DockTabStrip::tabPolygon(wxRect(10, 2, 40, 20));
    const std::vector<wxPoint> expected = {{10, 2}, {49, 2}, {49, 19}, {47, 21}, {12, 21}, {10, 19}};
    EXPECT_EQ(corners, expected);
}

TEST_F(DockTabStripTest, TabsFollowEachOtherSharingAColumnAndAClickActivatesOne)
{
    DockedWindow* docked = dockTabs({"First", "Second tool"});
    DockTabStrip* strip = docked->tabStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->IsShown());
    EXPECT_GE(strip->GetSize().y, std::max(strip->GetCharHeight() + strip->FromDIP(8), strip->FromDIP(20)) +
                                      DockTabStrip::kMargin);
    paintStrip(*strip);
    const std::vector<wxRect>& rects = strip->tabRects();
    ASSERT_EQ(rects.size(), 2u);
    const int height = strip->GetClientSize().y;
    // Without icons: 3 + text + 3; the active tab one pixel taller.
    EXPECT_EQ(rects[0], wxRect(0, 2, titleWidth(*strip, u"First") + 6, height - 2));
    // GetRight() is the last column inside a rectangle, so a first tab 50 wide ends at 49 and the
    // second starts there too, which is the shared column.
    EXPECT_EQ(rects[1], wxRect(rects[0].GetRight(), 2, titleWidth(*strip, u"Second tool") + 6, height - 3));

    ASSERT_TRUE(zarn::test::activate(*frame_));
    const wxPoint second = strip->ClientToScreen(wxPoint(rects[1].x + rects[1].width / 2, rects[1].y + 5));
    ASSERT_TRUE(zarn::test::movePointer(sim_, second));
    ASSERT_TRUE(arrivals_.press(sim_));
    // The wait comes before the release, so it is the press that has to switch the tab.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return docked->tabs().active()->title() == u"Second tool"; }));
    ASSERT_TRUE(arrivals_.release(sim_));
    EXPECT_EQ(docked->caption()->title(), u"Second tool");
    EXPECT_EQ(strip->tabAt(wxPoint(rects[0].x + 2, rects[0].y + 2)), docked->tabs().tabs()[0].get());
    EXPECT_EQ(strip->tabAt(wxPoint(rects[1].GetRight() + 5, 3)), nullptr);

    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        defineTheme();
        EXPECT_TRUE(savePicture(*docked->panel(), dark ? "dock-tab-strip-dark" : "dock-tab-strip-light"));
        // The titles stand out from the tabs in either theme.
        const DockPalette& palette = DockPalette::instance();
        const auto brightness = [](const wxColour& c) { return (c.Red() + c.Green() + c.Blue()) / 3; };
        const int text = brightness(palette.text.colour());
        for (const wxColour& fill :
             {palette.activeFillShown(), palette.inactiveTopShown(), palette.inactiveBottomShown()})
            EXPECT_GT(std::abs(brightness(fill) - text), 90) << (dark ? "dark" : "light");
    }
    // The scoped theme has ended with the loop, so the colours are defined again for the theme now
    // in use; otherwise those of the dark pass would remain.
    defineTheme();

    // One tab left: no strip.
    docked->closeTab(docked->tabs().tabs()[0].get());
    EXPECT_FALSE(strip->IsShown());
}

TEST_F(DockTabStripTest, AStripTooNarrowCutsTheTabThatDoesNotFitAndGivesTheRestOnePixel)
{
    DockedWindow* docked = dockTabs({"Alpha", "Beta", "Gamma"});
    DockTabStrip& strip = *docked->tabStrip();
    const int first = titleWidth(strip, u"Alpha") + 6;
    // Ten pixels remain beyond the first tab. The strip is painted straight after the resize, with
    // no layout in between that could size it again.
    strip.SetSize(first + 10, strip.GetSize().y);
    paintStrip(strip);
    const std::vector<wxRect>& rects = strip.tabRects();
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].width, first);
    // The second gets what is left; the third a pixel in the last column.
    EXPECT_EQ(rects[1].x, first - 1);
    // The shared column adds one to the 10 that remain: from first - 1 to the strip's end at first
    // + 10 are 11 pixels. The last of them is first + 9, where the third tab sits.
    EXPECT_EQ(rects[1].width, 11);
    EXPECT_EQ(rects[2].x, first + 9);
    EXPECT_EQ(rects[2].width, 1);
}

TEST_F(DockTabStripTest, ADraggedTabLeavesTheStripAndACancelledDropBringsItBackActive)
{
    DockedWindow* docked = dockTabs({"Stays", "Dragged"});
    DockTabStrip& strip = *docked->tabStrip();
    const DockedWindowInfoPtr dragged = docked->tabs().tabs()[1];
    // startDrag picks up the active tab, so the one to be dragged has to be activated first.
    docked->tabs().setActive(dragged);

    wxWindow* frame = strip.startDrag(*dock_);
    ASSERT_NE(frame, nullptr);
    EXPECT_GE(frame->GetSize().x, 150);
    frame->Destroy();
    EXPECT_EQ(strip.draggedTab(), dragged);
    EXPECT_EQ(docked->tabs().active()->title(), u"Stays");
    paintStrip(strip);
    ASSERT_EQ(strip.tabRects().size(), 2u);
    // The dragged tab keeps an entry in the list, though an empty one, so rectangles and tabs
    // still match by index.
    EXPECT_TRUE(strip.tabRects()[1].IsEmpty()) << "the dragged tab has no place in the strip";
    DockLayout layout;
    strip.dragLayout(layout);
    EXPECT_EQ(layout.horz.best, dragged->initialLayout().horz.best);

    // Peeking makes nothing.
    std::vector<DockComponentPtr> peeked;
    // Without a host panel the call only looks: no docked window is made for the tab, and the
    // vector stays empty.
    strip.collectDragged(peeked, nullptr);
    EXPECT_TRUE(peeked.empty());

    // True reports a cancelled drag: the tab gets its place back and becomes active again.
    strip.sourceFinished(true);
    EXPECT_EQ(strip.draggedTab(), nullptr);
    EXPECT_EQ(docked->tabs().active(), dragged);
    EXPECT_EQ(docked->tabs().tabs().size(), 2u);
    paintStrip(strip);
    EXPECT_FALSE(strip.tabRects()[1].IsEmpty());
}

TEST_F(DockTabStripTest, ATabDroppedElsewhereBecomesADockedWindowOfItsOwn)
{
    DockedWindow* docked = dockTabs({"Stays", "Leaves"});
    DockTabStrip& strip = *docked->tabStrip();
    const DockedWindowInfoPtr leaving = docked->tabs().tabs()[1];
    wxWindow* tool = leaving->window();
    docked->tabs().setActive(leaving);
    wxWindow* frame = strip.startDrag(*dock_);
    ASSERT_NE(frame, nullptr);
    frame->Destroy();

    std::vector<DockComponentPtr> made;
    // Given a host panel, the call wraps the dragged tab in a new docked window. That window is
    // docked before sourceFinished(false) tells the strip that the tab is gone for good, and the
    // layout comes last, when both windows have their final tabs.
    strip.collectDragged(made, docked->getHostPanel());
    ASSERT_EQ(made.size(), 1u);
    DockedWindow* own = made.front()->asDockedWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->tabs().active(), leaving);
    ASSERT_TRUE(dock_->dockComponent(made.front(), DockPosition::Right, documentComponent()));
    strip.sourceFinished(false);
    dock_->layout();

    EXPECT_EQ(docked->tabs().tabs().size(), 1u);
    EXPECT_FALSE(strip.IsShown());
    // The same tool window is now found under its new owner, and its parent has changed along with
    // it.
    EXPECT_EQ(dock_->findComponentByWindow(tool), own);
    EXPECT_EQ(tool->GetParent(), own->panel());
    EXPECT_TRUE(tool->IsShown());
}

} // namespace
} // namespace docktest
