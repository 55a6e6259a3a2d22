// Pinned-away docked windows: the pin button sends a window to its side's
// strip, the pointer resting on a tab or a click slides it out, and it slides
// back once the pointer has left it or at a press elsewhere. The delays run
// on the test's clock.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "DockWindowTestSupport.h"
#include "panels/docked/DockButton.h"
#include "panels/docking/DockAutoHidePanel.h"
#include "panels/docking/DockAutoHideStrip.h"
#include "panels/docking/DockSash.h"
#include "zarn/testing/ToolkitPlacement.h"

namespace docktest {
namespace {

class DockAutoHideTest : public DockWindowTest<> {
protected:
    void SetUp() override
    {
        // The manual clock goes on before the frame and its docking windows are made, and off only
        // after the base class has torn down, so no delay depends on real time.
        DockTimer::useManualClock(true);
        makeFrame(wxSize(560, 400), zarn::test::inputAreaFor(wxSize(560, 400)));
        ASSERT_TRUE(zarn::test::activate(*frame_));
        dock_->layout();
    }
    void TearDown() override
    {
        // The mouse button is state of the whole desktop. A test that stopped between press and
        // release would otherwise leave it down for the next one.
        if (wxGetMouseState().LeftIsDown())
            sim_.MouseUp();
        DockWindowTest<>::TearDown();
        DockTimer::useManualClock(false);
    }

    bool moveTo(const wxPoint& point) { return zarn::test::movePointer(sim_, point); }
    bool click(const wxPoint& point) { return arrivals_.click(sim_, point); }
    // Clicks the point of the window once the toolkit has the window where
    // the layout put it: until then the click reaches the window behind.
    bool clickIn(wxWindow& window, const wxPoint& point)
    {
        // The && skips the click when the window never gets laid out. The point is converted to
        // the screen only after the wait, so it uses the final position.
        return zarn::test::waitUntil([&] { return zarn::test::isLaidOut(window); }) &&
               click(window.ClientToScreen(point));
    }
    // Pins the docked window away by its caption's pin button.
    bool pin(DockedWindow& docked)
    {
        // The button's rectangle is in the caption's coordinates, hence the click goes to its
        // centre within the caption.
        const wxRect rect = docked.pinButton()->rect();
        if (!clickIn(*docked.caption(), wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)))
            return false;
        // The pin opens a pop-up that slides back, so the slide is run to its end before the state
        // is asked.
        finishAnimation();
        return dock_->isAutoHidden(&docked);
    }
    void finishAnimation()
    {
        // Elapses the animation timer up to four times. The pop-up is fetched anew in each round,
        // because a closing one is gone after its last step.
        for (int tick = 0; tick < 4; ++tick)
            if (DockAutoHidePanel* open = dock_->popup())
                open->animationTimer().elapse();
        zarn::test::drainEvents();
    }
    DockAutoHideStrip& strip(DockPosition side) { return *dock_->stripOf(side); }
    // The tab's centre on the screen, once the toolkit has the strip where
    // the layout put it.
    wxPoint tabCentre(DockAutoHideStrip& on, std::size_t group, std::size_t tab)
    {
        EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isLaidOut(on); })) << "the strip is not laid out";
        on.Refresh();
        on.Update();
        // The tab rectangles are read just below, so the strip is rendered first; otherwise they
        // could be those of an earlier layout.
        on.render();
        // at() throws for a group or tab that does not exist, which fails the test instead of
        // clicking somewhere else.
        const wxRect rect = on.groups().at(group).tabRects.at(tab);
        return on.ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }

    zarn::test::UiInputLock lock_;
    wxUIActionSimulator sim_;
    zarn::test::InputArrivals arrivals_;
};

TEST_F(DockAutoHideTest, PinSendsTheWindowToItsSidesStripAndTheStripTakesItsThickness)
{
    DockedWindow* right = dockTool("Right tool", DockPosition::Right);
    showFrame();
    ASSERT_TRUE(pin(*right));
    DockAutoHideStrip& onRight = strip(DockPosition::Right);
    EXPECT_TRUE(onRight.IsShown());
    EXPECT_EQ(onRight.visibleTabCount(), 1);
    EXPECT_EQ(right->state(), DockState::AutoHide);
    // A strip on the right stands upright, so its thickness is its width.
    EXPECT_EQ(onRight.GetSize().x, onRight.thickness());
    EXPECT_EQ(dock_->popup(), nullptr) << "the pop-up that opened at the pin has slid back";
    EXPECT_FALSE(right->panel()->IsShown());
    // Strips appear only on the sides that have a window pinned away.
    for (DockPosition side : {DockPosition::Left, DockPosition::Top, DockPosition::Bottom})
        EXPECT_FALSE(strip(side).IsShown());
}

TEST_F(DockAutoHideTest, RestingOnATabOpensItAfterTheDelayAndAnotherTabStartsTheDelayAgain)
{
    DockedWindow* bottom = dockTool("Bottom tool", DockPosition::Bottom);
    auto* second = new ToolPanel(frame_, "Second");
    // A second tab in the same docked window, so the strip has one group with two tabs.
    bottom->addTab(DockedWindowInfoPtr(new DockedWindowInfo(second, u"Second", gw::Icon(), 0, wxSize(200, 120))));
    showFrame();
    ASSERT_TRUE(pin(*bottom));
    DockAutoHideStrip& onBottom = strip(DockPosition::Bottom);
    ASSERT_EQ(onBottom.groups().size(), 1u);
    ASSERT_TRUE(moveTo(tabCentre(onBottom, 0, 0)));
    // The timer is started by the pointer's event, which arrives through the event loop, hence the
    // wait.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return onBottom.hoverTimer().running(); }));
    EXPECT_EQ(onBottom.hoverTimer().interval(), DockAutoHideStrip::kHoverDelayMs);
    EXPECT_EQ(dock_->popup(), nullptr) << "nothing opens before the delay";
    // Ends the delay by hand; on the manual clock it would not run out by itself.
    onBottom.hoverTimer().elapse();
    ASSERT_NE(dock_->popup(), nullptr);
    EXPECT_EQ(dock_->popup()->side(), DockPosition::Bottom);
    EXPECT_EQ(dock_->popup()->animation(), DockAutoHidePanel::Animation::Opening) << "the first opening slides";
    finishAnimation();
    EXPECT_EQ(bottom->tabs().active()->title(), zarn::String(u"Bottom tool"));

    // The other tab of the strip: the delay again, then a switch without sliding.
    ASSERT_TRUE(moveTo(tabCentre(onBottom, 0, 1)));
    // The pop-up is still open here, and moving to the other tab starts the timer again instead of
    // switching at once.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return onBottom.hoverTimer().running(); }));
    onBottom.hoverTimer().elapse();
    ASSERT_NE(dock_->popup(), nullptr);
    // No slide is under way, as the open pop-up only changes its tab.
    EXPECT_EQ(dock_->popup()->animation(), DockAutoHidePanel::Animation::None);
    EXPECT_EQ(bottom->tabs().active()->title(), zarn::String(u"Second"));
}

TEST_F(DockAutoHideTest, APopupSlidesBackWhenThePointerHasLeftItOrAtAPressElsewhere)
{
    DockedWindow* left = dockTool("Left tool", DockPosition::Left);
    showFrame();
    ASSERT_TRUE(pin(*left));
    DockAutoHideStrip& onLeft = strip(DockPosition::Left);
    // The hover timer is not elapsed here, so the opening comes from the click alone.
    ASSERT_TRUE(click(tabCentre(onLeft, 0, 0)));
    finishAnimation();
    DockAutoHidePanel* open = dock_->popup();
    ASSERT_NE(open, nullptr) << "a click opens at once";
    EXPECT_TRUE(left->panel()->IsShown());
    // While it is slid out, the tool's panel is a child of the pop-up; it goes back to the content
    // window when the pop-up closes.
    EXPECT_EQ(left->panel()->GetParent(), open->innerPanel());

    // Pointer over the pop-up with the focus elsewhere: no countdown; outside: 1500 ms.
    document_->field->SetFocus();
    // The position is passed as an argument, so the real pointer need not move: 20 pixels inside
    // the corner counts as over the pop-up.
    dock_->checkAutoHidePointer(open->GetScreenRect().GetPosition() + wxPoint(20, 20));
    EXPECT_FALSE(dock_->autoHideTimerRunning());
    // Sixty pixels past the right edge lies outside a pop-up that came from the left, and that
    // starts the countdown.
    dock_->checkAutoHidePointer(open->GetScreenRect().GetTopRight() + wxPoint(60, 20));
    ASSERT_TRUE(dock_->autoHideTimerRunning());
    EXPECT_EQ(dock_->autoHideTimer().interval(), 1500);
    dock_->autoHideTimer().elapse();
    // The pop-up still exists while it slides back, so open may be read here but no longer after
    // finishAnimation.
    EXPECT_EQ(open->animation(), DockAutoHidePanel::Animation::Closing);
    finishAnimation();
    EXPECT_EQ(dock_->popup(), nullptr);
    EXPECT_EQ(left->panel()->GetParent(), dock_->contentWindow()) << "the panel went home";

    // A press on the document closes it too; one inside it does not.
    ASSERT_TRUE(click(tabCentre(onLeft, 0, 0)));
    finishAnimation();
    ASSERT_NE(dock_->popup(), nullptr);
    ASSERT_TRUE(clickIn(*left->panel(), wxPoint(30, 60)));
    // A press inside the tool's panel starts no closing slide.
    EXPECT_EQ(dock_->popup()->animation(), DockAutoHidePanel::Animation::None);
    ASSERT_TRUE(clickIn(*document_, wxPoint(300, 200)));
    // Still present right after the press, because closing first runs its slide.
    ASSERT_NE(dock_->popup(), nullptr);
    EXPECT_EQ(dock_->popup()->animation(), DockAutoHidePanel::Animation::Closing);
    finishAnimation();
    EXPECT_EQ(dock_->popup(), nullptr);
}

TEST(DockAutoHideExtent, TheOpeningExtentIsAtLeast100AndLeavesTheDockingArea107)
{
    // Stored extent, size of the docking area and the extent opened. 300 in 700 opens at 305. 5000
    // is cut to 700 - 107 = 593, and so is 1 << 30, without overflow. In an area of 150 the upper
    // limit would be 43, and the minimum of 100 wins.
    struct Case {
        int autohide;
        int area;
        int expected;
    };
    for (const Case& c : {Case{-1, 700, 100}, Case{50, 700, 100}, Case{300, 700, 305}, Case{5000, 700, 593},
                          Case{1 << 30, 700, 593}, Case{300, 150, 100}})
        EXPECT_EQ(DockAutoHidePanel::openExtent(c.autohide, c.area), c.expected)
            << "autohide " << c.autohide << " area " << c.area;
}

TEST_F(DockAutoHideTest, TheSashStopsShortOfTheAreasEdgeAndTheWidthIsRememberedForTheNextOpening)
{
    DockedWindow* left = dockTool("Left tool", DockPosition::Left);
    showFrame();
    ASSERT_TRUE(pin(*left));
    ASSERT_TRUE(click(tabCentre(strip(DockPosition::Left), 0, 0)));
    finishAnimation();
    DockAutoHidePanel* open = dock_->popup();
    ASSERT_NE(open, nullptr);
    const wxRect area = dock_->dockAreaScreenRect();
    // Dragging to 10 pixels from the area's left edge is held at 106, and dragging past the right
    // edge at 107 short of the full width. Only x matters for a pop-up on the left.
    EXPECT_EQ(open->constrainSash(DockPoint{area.x + 10, 0}).x, area.x + 106);
    EXPECT_EQ(open->constrainSash(DockPoint{area.GetRight() + 50, 0}).x, area.x + area.width - 107);
    // Only x changes; y is the sash's present one, as it would be in a sideways drag.
    open->sashMoved(DockPoint{area.GetRight() + 50, open->sash()->GetScreenPosition().y});
    zarn::test::drainEvents();
    const int width = open->GetSize().x;
    EXPECT_EQ(width, area.width - 107) << "the widest a pop-up opens";
    EXPECT_LE(open->sash()->GetScreenPosition().x, area.x + area.width - 107);
    // The stored extent leaves out the sash and one more pixel. The next opening has to add them
    // again to reach the same width, which the last check confirms.
    EXPECT_EQ(left->dockLayout().horz.autohide, width - DockAutoHidePanel::kSashThickness - 1);
    dock_->closeAutoHidePopup(false);
    ASSERT_TRUE(click(tabCentre(strip(DockPosition::Left), 0, 0)));
    finishAnimation();
    ASSERT_NE(dock_->popup(), nullptr);
    EXPECT_EQ(dock_->popup()->GetSize().x, width);
}

TEST_F(DockAutoHideTest, TabsOfOneWindowShareAPixelAndTwoWindowsLeaveAGap)
{
    DockedWindow* first = dockTool("First", DockPosition::Bottom);
    auto* hidden = new ToolPanel(frame_, "Hidden");
    first->addTab(DockedWindowInfoPtr(new DockedWindowInfo(hidden, u"Hidden", gw::Icon(), 0, wxSize(200, 120))));
    auto* third = new ToolPanel(frame_, "Third");
    first->addTab(DockedWindowInfoPtr(new DockedWindowInfo(third, u"Third", gw::Icon(), 0, wxSize(200, 120))));
    // Tabs keep the order in which they were added, so index 1 is "Hidden", between two visible
    // ones.
    first->tabs().hideTab(first->tabs().tabs()[1].get());
    DockedWindow* second = dockTool("Second", DockPosition::Bottom, first);
    showFrame();
    // The order of pinning decides the order of the groups: first becomes group 0 and second group
    // 1.
    ASSERT_TRUE(pin(*first));
    ASSERT_TRUE(pin(*second));
    DockAutoHideStrip& onBottom = strip(DockPosition::Bottom);
    onBottom.render();
    ASSERT_EQ(onBottom.groups().size(), 2u);
    // Two visible tabs of the first window and one of the second. The hidden tab is not counted
    // here, although it keeps an entry in tabRects below.
    EXPECT_EQ(onBottom.visibleTabCount(), 3);
    const auto& a = onBottom.groups()[0].tabRects;
    const auto& b = onBottom.groups()[1].tabRects;
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(a[1].IsEmpty()) << "a hidden tab takes no room";
    // GetRight is the last pixel inside a rectangle. A tab at 0 that is 60 wide ends at 59, and
    // the next one starts at 59 too.
    EXPECT_EQ(a[2].x, a[0].GetRight()) << "neighbouring tabs share one pixel";
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].x, a[2].GetRight() + DockAutoHideStrip::kGroupGap);
    ASSERT_TRUE(click(tabCentre(onBottom, 0, 0)));
    finishAnimation();
    ASSERT_NE(dock_->popup(), nullptr);
    for (const bool dark : {false, true}) {
        // Lives for one round of the loop, so each theme is undone before the next is set.
        const zarn::test::ScopedTheme theme(dark);
        defineTheme();
        // These windows were given their colours explicitly, so they are set again for each theme.
        dock_->SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonFace));
        onBottom.SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonFace));
        onBottom.SetForegroundColour(gw::systemColour(gw::SystemColour::ButtonText));
        ASSERT_NE(dock_->popup(), nullptr);
        EXPECT_TRUE(zarn::test::waitUntil([&] {
            dock_->popup()->Update();
            return zarn::test::showsText(*dock_->popup()->innerPanel());
        }));
        EXPECT_TRUE(savePicture(*dock_, dark ? "dock-autohide-dark" : "dock-autohide-light"));
    }
    // Run once more after the last ScopedTheme has ended, so the definitions made for the dark
    // round do not stay.
    defineTheme();
}

} // namespace
} // namespace docktest
