/*
 * These tests put a ScrolledWindow into a real, shown frame and check when its own scroll bars
 * exist, where they lie and how they scroll the contents. The virtual size, divided into scroll
 * units, decides whether a bar is made or taken away. A bar's scroll event is turned by the window
 * into a window-scroll event, which the fixture records before the window moves its view. Calls
 * from code go the other way, from the view to the thumbs. Expected geometry is computed from the
 * bars' measured thickness, because that depends on the toolkit and theme.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/gui/wx/scroll/WindowScrollBar.h"
#include "zarn/gui/wx/support/ToolkitAssertion.h"

#include "zarn/testing/GtkCriticalCounter.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Googletest makes a new fixture object for each test, so the frame and the recorded events start
// fresh. The windows are children of the frame and are deleted with it, which is why the tests
// that make them do not clean them up.
class ScrolledWindowTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "scrolled", wxPoint(40, 40), wxSize(400, 300));
        frame_->Show();
        // Showing a frame needs the event loop: the window system answers with size and paint
        // events that must be handled before geometry is measured.
        flush();
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Destroying a top-level window is deferred to the event loop, so this gives the frame the
        // chance to go before the next test begins.
        flush();
    }

    // A window of 200 x 150 pixels, scrolled 10 pixels a unit.
    ScrolledWindow* make(long style = wxHSCROLL | wxVSCROLL)
    {
        auto* window = new ScrolledWindow(frame_, style);
        window->SetSize(0, 0, 200, 150);
        // With this rate a virtual height of 2000 pixels becomes a range of 200 units, and
        // position 12 means an offset of 120 pixels.
        window->SetScrollRate(10, 10);
        // wxWidgets calls the handler bound last first, so a handler that a test binds later runs
        // before record and has to skip the event for it to be recorded here.
        window->Bind(wxEVT_SCROLLWIN_TOP, &ScrolledWindowTest::record, this);
        window->Bind(wxEVT_SCROLLWIN_BOTTOM, &ScrolledWindowTest::record, this);
        window->Bind(wxEVT_SCROLLWIN_LINEUP, &ScrolledWindowTest::record, this);
        window->Bind(wxEVT_SCROLLWIN_LINEDOWN, &ScrolledWindowTest::record, this);
        window->Bind(wxEVT_SCROLLWIN_PAGEUP, &ScrolledWindowTest::record, this);
        window->Bind(wxEVT_SCROLLWIN_PAGEDOWN, &ScrolledWindowTest::record, this);
        window->Bind(wxEVT_SCROLLWIN_THUMBTRACK, &ScrolledWindowTest::record, this);
        window->Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &ScrolledWindowTest::record, this);
        return window;
    }
    void record(wxScrollWinEvent& event)
    {
        windowEvents_.push_back(event.GetEventType());
        // Without the skip the event would end here and the window's own scrolling would not see
        // it: the view would stay where it was.
        event.Skip();
    }
    // What the native bar sends after the user moved it to position.
    static void barSends(WindowScrollBar* bar, wxEventType type, int position)
    {
        // A native bar has already moved its thumb when it reports. The event below then takes the
        // position back from the bar, so it carries what the bar accepted, not the argument.
        bar->SetThumbPosition(position);
        wxScrollEvent event(type, bar->GetId(), bar->GetThumbPosition(), bar->orientation());
        // An event built by hand has no source. The window needs one to tell its own bars from
        // other scrolling children.
        event.SetEventObject(bar);
        // The event is handled before this returns, so callers can check the view at once without
        // running the event loop.
        bar->GetEventHandler()->ProcessEvent(event);
    }
    static void flush()
    {
        // The pauses add up to at least 50 milliseconds, so that answers from the window system
        // that arrive between two yields are handled too.
        for (int i = 0; i < 10; ++i) {
            wxYield();
            wxMilliSleep(5);
        }
    }

    wxFrame* frame_ = nullptr;
    // Event types in order of arrival, so that a comparison with a list also catches extra and
    // swapped events.
    std::vector<wxEventType> windowEvents_;
    // Filled by a size handler that stays bound until its window goes in TearDown, after the test
    // body has ended.
    std::vector<wxSize> sizes_;
};

} // namespace

// Walks the content through needing both bars, one bar, none and one again, and checks that client
// area, bars and corner share the 200 x 150 pixels without gap or overlap.
TEST_F(ScrolledWindowTest, BarsFollowTheContent)
{
    ScrolledWindow* window = make();
    window->SetVirtualSize(1000, 2000);
    ASSERT_NE(window->verticalBar(), nullptr);
    ASSERT_NE(window->horizontalBar(), nullptr);
    ASSERT_NE(window->cornerPanel(), nullptr);
    // b is the width the vertical bar takes from the right edge, a the height the horizontal bar
    // takes from the bottom.
    const int b = window->verticalBar()->thickness();
    const int a = window->horizontalBar()->thickness();
    EXPECT_EQ(window->GetClientSize(), wxSize(200 - b, 150 - a));
    EXPECT_EQ(window->verticalBar()->GetRect(), wxRect(200 - b, 0, b, 150 - a));
    EXPECT_EQ(window->horizontalBar()->GetRect(), wxRect(0, 150 - a, 200 - b, a));
    EXPECT_EQ(window->cornerPanel()->GetRect(), wxRect(200 - b, 150 - a, b, a));
    EXPECT_FALSE(window->cornerPanel()->CanAcceptFocusFromKeyboard()) << "Tab passes the corner by";
    EXPECT_EQ(window->GetScrollRange(wxVERTICAL), 200);
    // The thumb counts whole visible units, rounded down: with a bar 15 pixels high, 135 / 10
    // gives 13.
    EXPECT_EQ(window->GetScrollThumb(wxVERTICAL), (150 - a) / 10);
    // One pixel inside the bar's edge, at a height clear of the corner.
    EXPECT_EQ(window->HitTest(200 - b + 1, 5), wxHT_WINDOW_VERT_SCROLLBAR);
    EXPECT_EQ(window->HitTest(5, 150 - a + 1), wxHT_WINDOW_HORZ_SCROLLBAR);
    EXPECT_EQ(window->HitTest(199, 149), wxHT_WINDOW_CORNER);

    // A width of 100 fits beside the vertical bar, so the horizontal bar goes. The corner exists
    // only where two bars meet and goes with it, and the vertical bar grows to the full height.
    window->SetVirtualSize(100, 2000);
    EXPECT_EQ(window->horizontalBar(), nullptr);
    EXPECT_EQ(window->cornerPanel(), nullptr);
    ASSERT_NE(window->verticalBar(), nullptr);
    EXPECT_EQ(window->verticalBar()->GetRect(), wxRect(200 - b, 0, b, 150));
    EXPECT_EQ(window->GetClientSize(), wxSize(200 - b, 150));

    window->SetVirtualSize(100, 100);
    EXPECT_EQ(window->verticalBar(), nullptr);
    EXPECT_EQ(window->GetClientSize(), wxSize(200, 150));
    EXPECT_EQ(window->GetScrollRange(wxVERTICAL), 0);
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), 0);

    // Bars are taken away and made anew, so a pointer to one must not be kept across a change of
    // the virtual size.
    window->SetVirtualSize(100, 2000);
    EXPECT_NE(window->verticalBar(), nullptr) << "made again when content needs it";
}

TEST_F(ScrolledWindowTest, RangeEqualToThumbHidesOrDisablesTheBar)
{
    // The bare panel: no scrolling part that would set the bars again.
    auto* window = new ScrolledWindowPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
    // The arguments are position, thumb and range in units: 10 of 40 are visible, so there is
    // something to scroll.
    window->SetScrollbar(wxVERTICAL, 0, 10, 40);
    ASSERT_NE(window->verticalBar(), nullptr);
    // All 10 units are visible, so no position other than 0 is possible and the bar goes.
    window->SetScrollbar(wxVERTICAL, 0, 10, 10);
    EXPECT_EQ(window->verticalBar(), nullptr);

    // The always-show style applies to the directions the style names. The vertical bar is there
    // from construction, before a range is set, and no horizontal one is made.
    auto* always = new ScrolledWindowPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(200, 150),
                                           wxVSCROLL | wxALWAYS_SHOW_SB);
    EXPECT_EQ(always->horizontalBar(), nullptr);
    ASSERT_NE(always->verticalBar(), nullptr);
    always->SetScrollbar(wxVERTICAL, 0, 10, 10);
    ASSERT_NE(always->verticalBar(), nullptr) << "the vertical bar stays";
    EXPECT_FALSE(always->verticalBar()->IsEnabled());
    // An empty range is treated like one that fits: the bar stays but is disabled.
    always->SetScrollbar(wxVERTICAL, 0, 10, 0);
    ASSERT_NE(always->verticalBar(), nullptr);
    EXPECT_FALSE(always->verticalBar()->IsEnabled());
    // With 10 of 40 visible, positions run from 0 to 30, so 3 is kept as given and the bar is
    // enabled again.
    always->SetScrollbar(wxVERTICAL, 3, 10, 40);
    EXPECT_TRUE(always->verticalBar()->IsEnabled());
    EXPECT_EQ(always->GetScrollPos(wxVERTICAL), 3);
}

TEST_F(ScrolledWindowTest, ThumbLargerThanRangeTripsTheAssertionAndGoesOn)
{
    ScrolledWindow* window = make();
    // The counter runs on through the whole process, so only its growth says anything about this
    // call.
    const size_t before = toolkitAssertionCount();
    window->SetScrollbar(wxHORIZONTAL, 0, 20, 10);
    EXPECT_EQ(toolkitAssertionCount(), before + 1);
    EXPECT_EQ(window->horizontalBar(), nullptr) << "no scrolling needed";
}

// The border is part of the window's size but not of its client area: 200 x 150 leaves 198 x 148,
// and the client origin moves to (1, 1).
TEST_F(ScrolledWindowTest, BorderTakesOnePixelOnEachSide)
{
    ScrolledWindow* window = make(wxHSCROLL | wxVSCROLL | wxBORDER_SIMPLE);
    // Content this small needs no bars, so the border alone accounts for the difference in the
    // sizes below.
    window->SetVirtualSize(50, 50);
    EXPECT_TRUE(window->bordered());
    EXPECT_EQ(window->GetClientSize(), wxSize(198, 148));
    EXPECT_EQ(window->GetClientAreaOrigin(), wxPoint(1, 1));
    EXPECT_EQ(window->GetWindowBorderSize(), wxSize(2, 2));
    EXPECT_FALSE(window->HasFlag(wxBORDER_SIMPLE)) << "the border is drawn, not native";
    // The reverse direction: a wanted client size has the border added, 100 + 2 by 80 + 2.
    window->SetClientSize(100, 80);
    EXPECT_EQ(window->GetSize(), wxSize(102, 82));
}

// Plays one of each kind of bar movement. No horizontal bar is needed, so a page is 150 / 10 = 15
// units and the view goes to 1, 16, 15, 50, 185, 170 and back to 0.
TEST_F(ScrolledWindowTest, BarEventsScrollByLinePageAndThumb)
{
    ScrolledWindow* window = make();
    window->SetVirtualSize(100, 2000);
    WindowScrollBar* bar = window->verticalBar();
    ASSERT_NE(bar, nullptr);
    const int page = window->GetScrollThumb(wxVERTICAL);
    // With a page of one unit, line and page steps could not be told apart.
    ASSERT_GT(page, 1);

    barSends(bar, wxEVT_SCROLL_LINEDOWN, 1);
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 1));
    barSends(bar, wxEVT_SCROLL_PAGEDOWN, 1 + page);
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 1 + page));
    barSends(bar, wxEVT_SCROLL_LINEUP, page);
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, page));
    barSends(bar, wxEVT_SCROLL_THUMBTRACK, 50);
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 50));
    EXPECT_EQ(window->viewStartPixels(), wxPoint(0, 500));
    barSends(bar, wxEVT_SCROLL_BOTTOM, 200 - page);
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 200 - page));
    barSends(bar, wxEVT_SCROLL_PAGEUP, 200 - 2 * page);
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 200 - 2 * page));
    barSends(bar, wxEVT_SCROLL_TOP, 0);
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 0));
    // A native bar closes a movement with a changed event. The scroll has been done by then, so a
    // second window-scroll event would report it twice.
    barSends(bar, wxEVT_SCROLL_CHANGED, 0);

    const std::vector<wxEventType> expected{wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_LINEUP,
                                            wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_BOTTOM,
                                            wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_TOP};
    EXPECT_EQ(windowEvents_, expected) << "the closing changed event makes no window-scroll event";
    EXPECT_EQ(bar->GetThumbPosition(), 0);
}

// The bars are children of the window they scroll, so moving the contents must leave them out
// while other children move.
TEST_F(ScrolledWindowTest, ScrollingFromCodeMovesTheThumbsAndKeepsTheBarsInPlace)
{
    ScrolledWindow* window = make();
    // Placed at y 300, below the visible part. Scrolling by 12 units brings it to 300 - 120 = 180.
    auto* child = new wxPanel(window, wxID_ANY, wxPoint(0, 300), wxSize(40, 40));
    window->SetVirtualSize(1000, 2000);
    const wxRect vertical = window->verticalBar()->GetRect();
    const wxRect horizontal = window->horizontalBar()->GetRect();

    window->Scroll(7, 12);
    EXPECT_EQ(window->GetScrollPos(wxHORIZONTAL), 7);
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), 12);
    EXPECT_EQ(window->verticalBar()->GetRect(), vertical);
    EXPECT_EQ(window->horizontalBar()->GetRect(), horizontal);
    EXPECT_EQ(window->cornerPanel()->GetPosition(), wxPoint(vertical.x, horizontal.y));
    EXPECT_EQ(child->GetPosition(), wxPoint(-70, 300 - 120)) << "contents move with the view";
    // A freeze made for the time of the scroll must have been undone, or the bar would stop
    // repainting.
    EXPECT_FALSE(window->verticalBar()->frozenByScroll());

    // Far beyond the end: the view stops where the last page is fully visible, at the range less
    // the thumb.
    window->Scroll(0, 10000);
    EXPECT_EQ(window->GetViewStart().y, 200 - window->GetScrollThumb(wxVERTICAL));
}

TEST_F(ScrolledWindowTest, TurningOwnBarsOffRelaysTheContents)
{
    ScrolledWindow* window = make();
    window->SetVirtualSize(1000, 2000);
    std::vector<wxSize>& sizes = sizes_;
    // Bound after the virtual size is set, so events from making the bars are not among the
    // recorded sizes.
    window->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        sizes_.push_back(event.GetSize());
        event.Skip();
    });
    // Taking the bars away gives their room back to the contents. The window reports its full size
    // at once, so contents laid out on size events fill the gap.
    window->setOwnScrollbars(false);
    EXPECT_EQ(window->horizontalBar(), nullptr);
    EXPECT_EQ(window->verticalBar(), nullptr);
    EXPECT_EQ(window->cornerPanel(), nullptr);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), wxSize(200, 150));
    sizes.clear();
    window->SetVirtualSize(1000, 3000);
    EXPECT_EQ(window->verticalBar(), nullptr) << "no own bars any more";
    // There are no bars left to remove, so the client area does not change and a size event would
    // only cause needless layout.
    window->setOwnScrollbars(false);
    EXPECT_TRUE(sizes.empty()) << "nothing to take away";
}

TEST_F(ScrolledWindowTest, DestroyingReleasesABarsCapture)
{
    // Capturing grabs the display's pointer, which another test may be driving.
    zarn::test::UiInputLock lock;
    ScrolledWindow* window = make();
    window->SetVirtualSize(100, 2000);
    window->verticalBar()->CaptureMouse();
    ASSERT_EQ(wxWindow::GetCapture(), window->verticalBar());
    // A child window is deleted at once, unlike a frame, so the capture can be checked without
    // running the event loop. It must be given up before the bar that holds it goes.
    window->Destroy();
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

// When another window shows the contents, the pointer rests on that one, so a tip set on the
// scrolled window has to be handed on to be seen. Removing it takes the same way.
TEST_F(ScrolledWindowTest, ToolTipGoesToAnotherTarget)
{
    ScrolledWindow* window = make();
    auto* target = new wxPanel(window);
    window->SetTargetWindow(target);
    window->SetToolTip("cells");
    ASSERT_NE(target->GetToolTip(), nullptr);
    EXPECT_EQ(target->GetToolTipText(), "cells");
    window->UnsetToolTip();
    EXPECT_EQ(target->GetToolTipText(), "");
}

// The one test here that moves the real pointer, so it covers the native bar's own handling, which
// barSends skips.
TEST_F(ScrolledWindowTest, DraggingTheThumbScrolls)
{
    zarn::test::UiInputLock lock;
    const wxPoint at = zarn::test::inputAreaFor(frame_->GetSize());
    frame_->Move(at);
    ScrolledWindow* window = make();
    window->SetVirtualSize(100, 2000);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    // Moving a frame is only a request to the window system. The bar's screen position must be
    // read after it was carried out, or the pointer would aim at the old place.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return frame_->GetScreenPosition().x >= at.x; }));
    const wxRect bar = window->verticalBar()->GetScreenRect();
    wxUIActionSimulator sim;
    // At position 0 the thumb lies at the top of the bar, so a point 4 pixels down is meant to
    // land on it.
    const wxPoint start(bar.x + bar.width / 2, bar.y + 4);
    ASSERT_TRUE(zarn::test::movePointer(sim, start));
    sim.MouseDown();
    // Small steps, 60 pixels in all, give the bar a series of motions to follow as a hand would.
    for (int step = 1; step <= 5; ++step)
        ASSERT_TRUE(zarn::test::movePointer(sim, start + wxPoint(0, step * 12)));
    // The native bar keeps its button events to itself: the scroll it makes is what arrives.
    sim.MouseUp();
    // How many tracking events a drag makes depends on timing, so only their presence is checked.
    const auto tracked = [&] {
        return std::find(windowEvents_.begin(), windowEvents_.end(), wxEVT_SCROLLWIN_THUMBTRACK) != windowEvents_.end();
    };
    // The input comes back through the window system, so both results are waited for before they
    // are checked.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return window->GetViewStart().y > 0 && tracked(); }));
    EXPECT_GT(window->GetViewStart().y, 0);
    EXPECT_EQ(window->GetViewStart().y, window->GetScrollPos(wxVERTICAL));
    EXPECT_TRUE(tracked());
    EXPECT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));
}

TEST_F(ScrolledWindowTest, SavesAPictureOfAScrolledPanel)
{
    ScrolledWindow* window = make(wxHSCROLL | wxVSCROLL | wxBORDER_SIMPLE);
    window->SetBackgroundColour(*wxWHITE);
    window->SetVirtualSize(600, 600);
    // The handler does not skip, so it does all the painting of the contents. The squares lie 50
    // pixels apart and the last ends at 550 + 48 = 598, just inside the virtual size.
    window->Bind(wxEVT_PAINT, [window](wxPaintEvent&) {
        wxPaintDC dc(window);
        // Shifts the drawing origin by the view start, so the loop can use content coordinates
        // whatever the scroll position.
        window->DoPrepareDC(dc);
        for (int i = 0; i < 12; ++i) {
            dc.SetBrush(wxBrush(wxColour(40 + 15 * i, 90, 200 - 10 * i)));
            dc.DrawRectangle(i * 50, i * 50, 48, 48);
        }
    });
    window->Scroll(4, 6);
    // The scroll only marks the window for repainting, and the paint event has to be handled
    // before the picture is taken.
    flush();
    EXPECT_TRUE(zarn::test::saveControlPng(*frame_, "scrolled-window"));
}

// With neither scroll flag set the window may scroll both ways, whereas naming one direction
// restricts it to that one.
TEST_F(ScrolledWindowTest, WithoutScrollStyleBothBarsComeWhenNeeded)
{
    ScrolledWindow* window = make(0);
    window->SetVirtualSize(100, 100);
    EXPECT_EQ(window->horizontalBar(), nullptr);
    EXPECT_EQ(window->verticalBar(), nullptr);
    window->SetVirtualSize(1000, 1000);
    EXPECT_NE(window->horizontalBar(), nullptr);
    EXPECT_NE(window->verticalBar(), nullptr);
}

// ProcessEvent returns true when a handler kept the event and false when it was skipped or had
// none, so the result tells whether the bar let it through.
TEST_F(ScrolledWindowTest, BarsPassSizeAndMoveEventsOnlyWhileHeld)
{
    ScrolledWindow* window = make();
    window->SetVirtualSize(100, 2000);
    WindowScrollBar* bar = window->verticalBar();
    ASSERT_NE(bar, nullptr);
    wxSizeEvent size(wxSize(10, 10));
    EXPECT_TRUE(bar->GetEventHandler()->ProcessEvent(size)) << "kept";
    bar->setHoldEvents(true);
    EXPECT_TRUE(bar->IsFrozen());
    // A new event, so that no state from the first round of handling carries over.
    wxSizeEvent held(wxSize(10, 10));
    EXPECT_FALSE(bar->GetEventHandler()->ProcessEvent(held)) << "passed on";
    bar->setHoldEvents(false);
    EXPECT_FALSE(bar->IsFrozen());
}

// The content shrinks while the bar is still inside its own event. Deleting the bar there would
// let the event code return into a freed object, so it is hidden and detached first and deleted
// later.
TEST_F(ScrolledWindowTest, ABarThatGoesDuringItsOwnEventIsDestroyedLater)
{
    ScrolledWindow* window = make();
    window->SetVirtualSize(100, 2000);
    WindowScrollBar* bar = window->verticalBar();
    ASSERT_NE(bar, nullptr);
    // The weak reference turns null when the bar is destroyed, so it can be asked safely after the
    // window has forgotten the bar.
    const wxWeakRef<WindowScrollBar> ref(bar);
    window->Bind(wxEVT_SCROLLWIN_LINEDOWN, [window](wxScrollWinEvent& event) {
        // Skipped, so the line-down still reaches the window's scrolling, which then finds content
        // that fits and stays at 0.
        event.Skip();
        window->SetVirtualSize(100, 100);
    });
    barSends(bar, wxEVT_SCROLL_LINEDOWN, 1);
    EXPECT_EQ(window->verticalBar(), nullptr);
    ASSERT_TRUE(ref) << "still handing out its event";
    EXPECT_FALSE(ref->IsShown());
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !ref; }));
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 0));
}

TEST_F(ScrolledWindowTest, ABarAtItsEndScrollsToTheBottomAndItsChangedEventGoesOnUnchanged)
{
    ScrolledWindow* window = make();
    window->SetVirtualSize(100, 2000);
    WindowScrollBar* bar = window->verticalBar();
    ASSERT_NE(bar, nullptr);
    // The last valid position: 200 units less a thumb of 15 gives 185.
    const int end = window->GetScrollRange(wxVERTICAL) - window->GetScrollThumb(wxVERTICAL);
    std::vector<std::pair<int, int>> windowScrolls;
    window->Bind(wxEVT_SCROLLWIN_BOTTOM, [&](wxScrollWinEvent& event) {
        windowScrolls.emplace_back(event.GetPosition(), event.GetOrientation());
        event.Skip();
    });
    std::vector<wxEventType> parentSaw;
    std::vector<std::pair<int, int>> parentChanged;
    // Scroll events travel up to parent windows unless a handler keeps them. The window keeps what
    // it turns into a scroll, so this handler must not run.
    frame_->Bind(wxEVT_SCROLL_BOTTOM, [&](wxScrollEvent& event) { parentSaw.push_back(event.GetEventType()); });
    frame_->Bind(wxEVT_SCROLL_CHANGED, [&](wxScrollEvent& event) {
        parentSaw.push_back(event.GetEventType());
        parentChanged.emplace_back(event.GetPosition(), event.GetOrientation());
        EXPECT_EQ(event.GetEventObject(), bar);
    });

    barSends(bar, wxEVT_SCROLL_BOTTOM, end);
    EXPECT_EQ(windowScrolls, (std::vector<std::pair<int, int>>{{end, wxVERTICAL}}));
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, end));
    // The view is already at the end. The event is let through with its position, orientation and
    // source, so a parent can still learn that the movement is over.
    barSends(bar, wxEVT_SCROLL_CHANGED, end);
    EXPECT_EQ(windowEvents_, std::vector<wxEventType>{wxEVT_SCROLLWIN_BOTTOM}) << "changed makes no window-scroll event";
    EXPECT_EQ(parentSaw, std::vector<wxEventType>{wxEVT_SCROLL_CHANGED}) << "only the changed event goes on";
    EXPECT_EQ(parentChanged, (std::vector<std::pair<int, int>>{{end, wxVERTICAL}}));
}

// A plain scroll bar among the contents belongs to whoever put it there. Its event must pass
// through the window to the frame without moving the view.
TEST_F(ScrolledWindowTest, ScrollEventsOfOtherChildrenAreNotTurnedIntoWindowScrolls)
{
    ScrolledWindow* window = make();
    window->SetVirtualSize(100, 2000);
    auto* otherBar = new wxScrollBar(window, wxID_ANY);
    otherBar->SetScrollbar(0, 10, 100, 10);
    int parentSaw = 0;
    frame_->Bind(wxEVT_SCROLL_BOTTOM, [&](wxScrollEvent&) { ++parentSaw; });
    // 90 is this bar's own end, 100 less its thumb of 10, and would be a valid position for the
    // window as well, so a mix-up would show in the view.
    wxScrollEvent event(wxEVT_SCROLL_BOTTOM, otherBar->GetId(), 90, wxHORIZONTAL);
    event.SetEventObject(otherBar);
    otherBar->GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(windowEvents_.empty());
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 0));
    EXPECT_EQ(parentSaw, 1);
}

#ifdef ZARN_TEST_HAVE_GTK
// A form's rows not in use are hidden children: scrolling moves the shown
// ones with the view and gives GTK no hidden child to move.
TEST_F(ScrolledWindowTest, ScrollingPastAHiddenChildMovesTheShownOnesAndGtkRefusesNothing)
{
    auto* window = new ScrolledWindow(frame_, wxVSCROLL);
    // A rate of 0 turns scrolling off in that direction.
    window->SetScrollRate(0, 10);
    window->SetVirtualSize(200, 2000);
    auto* hidden = new wxWindow(window, wxID_ANY, wxPoint(4, 4), wxSize(40, 20));
    hidden->Hide();
    auto* shown = new wxWindow(window, wxID_ANY, wxPoint(10, 60), wxSize(40, 20));
    flush();
    // Made after the layout has settled, so messages from building the window are not blamed on
    // the scroll.
    const test::GtkCriticalCounter criticals;
    const wxPoint before = shown->GetPosition();
    // Five units are 50 pixels: the shown child moves from y 60 to 10.
    window->Scroll(0, 5);
    flush();
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 5));
    EXPECT_EQ(shown->GetPosition(), before - wxPoint(0, 50));
    EXPECT_EQ(criticals.count(), 0u) << criticals.text();
    // Back, with every child shown: the window system scrolls as before.
    hidden->Show();
    window->Scroll(0, 0);
    flush();
    EXPECT_EQ(shown->GetPosition(), before);
    EXPECT_EQ(criticals.count(), 0u) << criticals.text();
}

TEST_F(ScrolledWindowTest, BarsMadeBeforeTheFirstLayoutAreNeverShorterThanTheToolkitAllows)
{
    // Made before the window, so the first layout of the bars is counted as well.
    test::GtkCriticalCounter criticals;
    // Inside a holder, so the frame does not stretch it: the window keeps the
    // toolkit's default size, as a panel does until its sizer first runs.
    auto* holder = new wxPanel(frame_);
    auto* window = new ScrolledWindow(holder, wxHSCROLL | wxVSCROLL);
    window->SetScrollRate(10, 10);
    window->SetVirtualSize(1000, 2000);
    ASSERT_NE(window->verticalBar(), nullptr);
    ASSERT_NE(window->horizontalBar(), nullptr);
    // Guards the premise: if the default size were large enough for a bar, the checks below would
    // pass without testing anything.
    ASSERT_LT(window->GetSize().y, window->verticalBar()->GetBestSize().y) << "not a window shorter than its bar";
    flush();
    for (WindowScrollBar* bar : {window->verticalBar(), window->horizontalBar()}) {
        const wxSize size = bar->GetSize();
        // The length runs along the bar's own axis, and it holds even where the bar then reaches
        // past the window's edge.
        EXPECT_GE(bar->orientation() == wxVERTICAL ? size.y : size.x, bar->minLength());
    }
    EXPECT_EQ(criticals.count(), 0u) << criticals.text();

    // Once there is room the bars fill their edges exactly again.
    window->SetSize(0, 0, 200, 150);
    flush();
    const int b = window->verticalBar()->thickness();
    const int a = window->horizontalBar()->thickness();
    EXPECT_EQ(window->verticalBar()->GetRect(), wxRect(200 - b, 0, b, 150 - a));
    EXPECT_EQ(window->horizontalBar()->GetRect(), wxRect(0, 150 - a, 200 - b, a));
    EXPECT_EQ(criticals.count(), 0u) << criticals.text();
}
#endif
