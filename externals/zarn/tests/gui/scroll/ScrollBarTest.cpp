/*
 * Checks scroll bars at three levels: the geometry of the skin without a window, the ScrollBar
 * control with its events, repeat timer and mouse capture, and a ScrolledWindow that scrolls by
 * its own bars. Most control tests build the bar while the dark theme is on, which gives it a
 * skin, then feed it synthetic mouse events and compare what was recorded. Events at the bar and
 * at its parent go to separate lists, because a WindowScrollBar sends its steps to the parent.
 * Repeat ticks are fired by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/scroll/ScrollBar.h"
#include "zarn/gui/wx/scroll/ScrollBarSkin.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/gui/wx/scroll/WindowScrollBar.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// A skin of a bar 17 pixels thick and 300 long, range 1000, page 10.
ScrollBarSkin makeSkin(int orientation)
{
    ScrollBarSkin skin;
    skin.orientation = orientation;
    skin.rect = orientation == wxVERTICAL ? wxRect(0, 0, 17, 300) : wxRect(0, 0, 300, 17);
    skin.max = 1000;
    skin.page = 10;
    return skin;
}

} // namespace

TEST(ScrollBarSkinTest, GeometryAlongBothAxes)
{
    for (const int orientation : {wxVERTICAL, wxHORIZONTAL}) {
        SCOPED_TRACE(orientation);
        const ScrollBarSkin skin = makeSkin(orientation);
        const bool v = orientation == wxVERTICAL;
        // Builds the expected rectangle from measures along and across the bar, so the same
        // numbers serve both orientations.
        const auto box = [v](int along, int across, int length, int thickness) {
            return v ? wxRect(across, along, thickness, length) : wxRect(along, across, length, thickness);
        };
        EXPECT_EQ(skin.firstArrow(), box(0, 0, 17, 17));
        EXPECT_EQ(skin.lastArrow(), box(283, 0, 17, 17));
        // The two arrows are squares of the bar's thickness, which leaves 300 - 2 x 17 = 266 for
        // the track.
        EXPECT_EQ(skin.track(), box(17, 0, 266, 17));
        // 266 x 10 / 1001 is 2: the thumb keeps half the thickness.
        EXPECT_EQ(skin.thumb(), box(17, 0, 8, 17));
        EXPECT_TRUE(skin.trackBeforeThumb().IsEmpty());
        EXPECT_EQ(skin.trackAfterThumb(), box(25, 0, 258, 17));
        // This conversion works with the unwidened thumb of 2 pixels, so its travel is 266 - 2 =
        // 264. The drawn thumb of 8 pixels travels just 258, which is why the two must not be
        // mixed. The last position is 1000 - 10 + 1 = 991.
        EXPECT_EQ(skin.positionToPixel(991), 264);
        EXPECT_EQ(skin.pixelToPosition(264), 991);
        EXPECT_EQ(skin.pixelToPosition(0), 0);
    }
}

TEST(ScrollBarSkinTest, ThumbFollowsThePositionOrTheDragPixel)
{
    ScrollBarSkin skin = makeSkin(wxVERTICAL);
    skin.pos = 991;
    EXPECT_EQ(skin.thumb().y, 17 + 258) << "at the end of the track";
    skin.pos = 500;
    // 500 * 258 / 991 is 130 in integers, so the thumb starts at 147.
    EXPECT_EQ(skin.thumb().y, 17 + 500 * 258 / 991);
    skin.dragging = true;
    // While dragging, the pixel offset places the thumb and pos is ignored: pos is still 500 here,
    // yet the thumb starts at 57.
    skin.dragPixel = 40;
    EXPECT_EQ(skin.thumb().y, 17 + 40);
    EXPECT_EQ(skin.trackBeforeThumb(), wxRect(0, 17, 17, 40));
}

TEST(ScrollBarSkinTest, ShortBarsAndEmptyRanges)
{
    ScrollBarSkin skin = makeSkin(wxVERTICAL);
    skin.rect = wxRect(0, 0, 17, 40);
    // No room between the arrows: a box in the middle, one pixel longer.
    EXPECT_EQ(skin.track(), wxRect(0, 11, 17, 18));

    struct Case {
        int min, max, page;
        bool drawn;
    };
    // A bar is drawn when max - min + 1 is greater than the page. 0..9 holds 10 positions, which a
    // page of 10 covers entirely, while 0..10 holds 11 and leaves one step to scroll.
    for (const Case c : {Case{0, 100, 10, true}, Case{5, 5, 1, false}, Case{0, 9, 10, false}, Case{0, 10, 10, true}}) {
        skin.min = c.min;
        skin.max = c.max;
        skin.page = c.page;
        EXPECT_EQ(skin.isDrawn(), c.drawn) << c.min << ' ' << c.max << ' ' << c.page;
    }
    // One position and a page of 1 make the divisor n - page zero, so both conversions have to
    // return 0 without dividing.
    skin.max = skin.min = 0;
    skin.page = 1;
    EXPECT_EQ(skin.positionToPixel(5), 0) << "n - page not positive";
    EXPECT_EQ(skin.pixelToPosition(5), 0);
}

TEST(ScrollBarSkinTest, HitTestProjectsOntoTheAxis)
{
    const ScrollBarSkin skin = makeSkin(wxVERTICAL);
    using Part = ScrollBarSkin::Part;
    struct Case {
        wxPoint point;
        Part part;
    };
    // The coordinate across the bar is ignored, so x = 500 and x = -40 still hit the arrows. Along
    // the axis the end counts: 290 is in the last arrow, which starts at 283, but 400 is past the
    // length of 300 and hits nothing.
    for (const Case c : {Case{{3, 5}, Part::FirstArrow}, Case{{500, 5}, Part::FirstArrow},
                         Case{{-40, 290}, Part::LastArrow}, Case{{8, 20}, Part::Thumb},
                         Case{{8, 200}, Part::PageForward}, Case{{8, 400}, Part::None}})
        EXPECT_EQ(skin.hitTest(c.point), c.part) << c.point.x << ',' << c.point.y;
}

TEST(ScrollBarSkinTest, ColoursOrderByTheirPackedValue)
{
    const ColourLess less;
    // Packed, red 1 is 1 and green 1 is 256. Both colours have the same default alpha, so it does
    // not affect the order.
    EXPECT_TRUE(less(wxColour(1, 0, 0), wxColour(0, 1, 0))) << "red is the lowest byte";
    EXPECT_TRUE(less(wxColour(0, 0, 255, 0), wxColour(0, 0, 0, 1))) << "alpha is the highest";
    // Equal colours must not be less than each other, or the comparison could not serve as the
    // order of a sorted container.
    EXPECT_FALSE(less(wxColour(4, 5, 6), wxColour(4, 5, 6)));
}

class ScrollBarTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "bars", wxPoint(40, 40), wxSize(400, 400));
        panel_ = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(400, 400));
        frame_->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        // The theme belongs to the application and outlives the test, so it is put back for
        // whatever runs next.
        App::instance()->setDarkTheme(0);
        frame_->Destroy();
        // A frame's Destroy() puts off the deletion until events are processed, so they are
        // drained here.
        zarn::test::drainEvents();
    }

    // A dark-theme bar of 17 x 300 with range 1000 and page 10.
    template <class Bar = ScrollBar>
    Bar* makeDark()
    {
        // The theme matters just for the constructor, which chooses between native and own-drawn.
        // It is switched back at once, and the bar keeps its skin.
        App::instance()->setDarkTheme(1);
        auto* bar = new Bar(panel_, wxVERTICAL);
        App::instance()->setDarkTheme(0);
        bar->SetSize(0, 0, 17, 300);
        bar->SetScrollbar(0, 10, 1000, 10);
        recordOn(bar);
        return bar;
    }
    // Records the events in order of arrival and skips them, so that other handlers still run. A
    // call also adds handlers to the shared panel: after a second bar, one parent event would be
    // recorded twice, so a test that counts parent events should work with a single bar.
    void recordOn(ScrollBar* bar)
    {
        for (const wxEventType type : kBarTypes)
            bar->Bind(wxEventTypeTag<wxScrollEvent>(type), [this](wxScrollEvent& event) {
                barEvents_.emplace_back(event.GetEventType(), event.GetPosition());
                event.Skip();
            });
        for (const wxEventType type : kWindowTypes)
            panel_->Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this](wxScrollWinEvent& event) {
                parentEvents_.emplace_back(event.GetEventType(), event.GetPosition());
                EXPECT_EQ(event.GetOrientation(), wxVERTICAL);
                event.Skip();
            });
    }
    // Hands the event straight to the bar, so its handlers have finished when this returns. The
    // point is in client coordinates. Motion carries a pressed left button, as in a drag, while a
    // double click does not.
    static void mouse(ScrollBar* bar, wxEventType type, wxPoint point)
    {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(bar);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION);
        bar->GetEventHandler()->ProcessEvent(event);
    }

    using Events = std::vector<std::pair<wxEventType, int>>;
    static inline const std::vector<wxEventType> kBarTypes{
        wxEVT_SCROLL_LINEUP,     wxEVT_SCROLL_LINEDOWN,     wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
        wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
    static inline const std::vector<wxEventType> kWindowTypes{
        wxEVT_SCROLLWIN_LINEUP,     wxEVT_SCROLLWIN_LINEDOWN,    wxEVT_SCROLLWIN_PAGEUP,
        wxEVT_SCROLLWIN_PAGEDOWN,   wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE};

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    Events barEvents_;
    Events parentEvents_;
};

TEST_F(ScrollBarTest, TheThemeAtConstructionPicksNativeOrOwnDrawn)
{
    auto* light = new ScrollBar(panel_, wxVERTICAL);
    EXPECT_EQ(light->GetName(), "scrollBar");
    EXPECT_EQ(light->skin(), nullptr);
    EXPECT_TRUE(light->isVertical());
    ScrollBar* dark = makeDark();
    EXPECT_EQ(dark->GetName(), "control");
    ASSERT_NE(dark->skin(), nullptr);
    EXPECT_TRUE(dark->isVertical());
    EXPECT_EQ(dark->orientationStyle(), wxSB_VERTICAL);
    EXPECT_FALSE(dark->AcceptsFocus());
    EXPECT_FALSE(dark->AcceptsFocusFromKeyboard());
    EXPECT_EQ(dark->GetRange(), 1000);
    EXPECT_EQ(dark->GetPageSize(), 10);
    EXPECT_EQ(dark->GetThumbSize(), 10);
    EXPECT_EQ(dark->skin()->max, 1000);
    EXPECT_EQ(dark->skin()->rect, wxRect(0, 0, 17, 300));
    EXPECT_TRUE(barEvents_.empty()) << "setting from code sends nothing";
}

TEST_F(ScrollBarTest, SettingThePositionClampsAndSendsOneChangedEvent)
{
    ScrollBar* bar = makeDark();
    bar->SetThumbPosition(5000);
    // The highest position of the control is range - page, 1000 - 10 = 990, one less than the 991
    // that the skin's own conversion can give.
    EXPECT_EQ(bar->GetThumbPosition(), 990);
    bar->SetThumbPosition(990);
    EXPECT_EQ(barEvents_, (Events{{wxEVT_SCROLL_CHANGED, 990}})) << "no event when nothing moved";
    barEvents_.clear();

    EXPECT_TRUE(bar->ScrollLines(-5));
    EXPECT_EQ(bar->GetThumbPosition(), 985);
    // True means that the position changed, even if by less than was asked: here by 5 lines of
    // 100.
    EXPECT_TRUE(bar->ScrollLines(100));
    EXPECT_EQ(bar->GetThumbPosition(), 990);
    EXPECT_FALSE(bar->ScrollLines(100)) << "already at the end";
    EXPECT_FALSE(bar->trackThumb(990)) << "no move, no event";
    barEvents_.clear();
    bar->SetThumbPosition(0);
    barEvents_.clear();
    // Unlike ScrollLines() above, this one reports the step itself, as the arrows do.
    bar->scrollLines(-1);
    EXPECT_EQ(bar->GetThumbPosition(), 0);
    EXPECT_EQ(barEvents_, (Events{{wxEVT_SCROLL_LINEUP, 0}})) << "the step is reported even at the start";
}

TEST_F(ScrollBarTest, AWindowBarSendsStepsToItsParentAndChangesToItself)
{
    auto* bar = makeDark<WindowScrollBar>();
    EXPECT_TRUE(bar->sendsToParent());
    bar->scrollPages(2);
    bar->scrollLines(-1);
    bar->trackThumb(300);
    bar->sendChanged();
    // Positions add up from 0: two pages of 10 give 20, one line back gives 19, and the drag sets
    // 300.
    EXPECT_EQ(parentEvents_, (Events{{wxEVT_SCROLLWIN_PAGEDOWN, 20},
                                     {wxEVT_SCROLLWIN_LINEUP, 19},
                                     {wxEVT_SCROLLWIN_THUMBTRACK, 300}}));
    // Each SetThumbPosition that moved, and the explicit one.
    EXPECT_EQ(barEvents_, (Events{{wxEVT_SCROLL_CHANGED, 20}, {wxEVT_SCROLL_CHANGED, 19}, {wxEVT_SCROLL_CHANGED, 300}}));

    ScrollBar* plain = makeDark();
    parentEvents_.clear();
    barEvents_.clear();
    plain->scrollPages(1);
    EXPECT_TRUE(parentEvents_.empty());
    // The position is set before the step is reported, so the changed event comes first and both
    // carry the new value.
    EXPECT_EQ(barEvents_, (Events{{wxEVT_SCROLL_CHANGED, 10}, {wxEVT_SCROLL_PAGEDOWN, 10}}));
}

TEST_F(ScrollBarTest, HeldArrowStepsAtOnceAndOnEveryTickUntilRelease)
{
    zarn::test::UiInputLock lock;
    ScrollBar* bar = makeDark();
    bar->SetThumbPosition(50);
    barEvents_.clear();
    // Far to the side of the bar still counts as on its axis.
    mouse(bar, wxEVT_LEFT_DOWN, wxPoint(300, 5));
    EXPECT_EQ(bar->GetThumbPosition(), 49);
    ASSERT_NE(bar->skin()->repeatTimer, nullptr);
    EXPECT_TRUE(bar->skin()->repeatTimer->IsRunning());
    EXPECT_EQ(bar->skin()->repeatTimer->GetInterval(), 100);
    bar->skin()->repeatTimer->Notify();
    bar->skin()->repeatTimer->Notify();
    EXPECT_EQ(bar->GetThumbPosition(), 47);
    mouse(bar, wxEVT_LEFT_UP, wxPoint(300, 5));
    EXPECT_EQ(bar->skin()->repeatTimer, nullptr);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    int lineUps = 0;
    for (const auto& [type, position] : barEvents_)
        lineUps += type == wxEVT_SCROLL_LINEUP ? 1 : 0;
    // One step from the press and two from the ticks, 50 down to 47. The release adds none.
    EXPECT_EQ(lineUps, 3);
}

TEST_F(ScrollBarTest, HeldTrackPagesUntilTheThumbReachesThePointer)
{
    zarn::test::UiInputLock lock;
    ScrollBar* bar = makeDark();
    const wxPoint point(8, 200);
    mouse(bar, wxEVT_LEFT_DOWN, point);
    EXPECT_EQ(bar->GetThumbPosition(), 10);
    // The limit of 100 ticks is enough for the whole range in pages of 10. The timer stays alive
    // once the thumb is under the pointer, so the limit is what ends the loop.
    for (int i = 0; i < 100 && bar->skin()->repeatTimer; ++i)
        bar->skin()->repeatTimer->Notify();
    const int position = bar->GetThumbPosition();
    // The paging stops at 680: the thumb then starts at 17 + 680 * 258 / 991 = 194 and covers
    // 194..201. At 670 it covered 191..198, still short of 200.
    EXPECT_TRUE(bar->skin()->thumb().Contains(point)) << position;
    int pages = 0;
    for (const auto& [type, at] : barEvents_)
        pages += type == wxEVT_SCROLL_PAGEDOWN ? 1 : 0;
    // 680 / 10 = 68 pages, one from the press and 67 from ticks. A step taken on the thumb would
    // break this equality.
    EXPECT_EQ(pages, position / 10) << "ticks on the thumb do nothing";
    mouse(bar, wxEVT_LEFT_UP, point);
}

TEST_F(ScrollBarTest, PressOnTheThumbTakesNoStepAndDragStaysInRange)
{
    zarn::test::UiInputLock lock;
    ScrollBar* bar = makeDark();
    mouse(bar, wxEVT_LEFT_DOWN, wxPoint(8, 20));
    EXPECT_EQ(bar->skin()->repeatTimer, nullptr);
    EXPECT_TRUE(bar->skin()->dragging);
    EXPECT_TRUE(barEvents_.empty());

    mouse(bar, wxEVT_MOTION, wxPoint(8, 20 + 132));
    // The drag offset is the pointer's movement since the press, 132 of the 264 pixels of travel,
    // so the position is 495.
    EXPECT_EQ(bar->GetThumbPosition(), 132 * 991 / 264);
    mouse(bar, wxEVT_MOTION, wxPoint(8, 20 + 132)); // no move: no event
    mouse(bar, wxEVT_MOTION, wxPoint(8, 2000));
    // Pixel 264 converts to 991, which the control then limits to 990.
    EXPECT_EQ(bar->GetThumbPosition(), 990);
    EXPECT_EQ(bar->skin()->dragPixel, 264);
    mouse(bar, wxEVT_MOTION, wxPoint(8, -2000));
    EXPECT_EQ(bar->GetThumbPosition(), 0);
    EXPECT_EQ(bar->skin()->dragPixel, 0);
    mouse(bar, wxEVT_LEFT_UP, wxPoint(8, -2000));
    // The repeated move at 152 adds nothing. The release reports the thumb first and the change
    // after it, both with the final position.
    EXPECT_EQ(barEvents_, (Events{{wxEVT_SCROLL_THUMBTRACK, 132 * 991 / 264},
                                  {wxEVT_SCROLL_THUMBTRACK, 990},
                                  {wxEVT_SCROLL_THUMBTRACK, 0},
                                  {wxEVT_SCROLL_THUMBRELEASE, 0},
                                  {wxEVT_SCROLL_CHANGED, 0}}));
    EXPECT_EQ(bar->skin()->dragPixel, -1);
    EXPECT_FALSE(bar->skin()->dragging);
    barEvents_.clear();
    mouse(bar, wxEVT_LEFT_UP, wxPoint(8, 20));
    EXPECT_TRUE(barEvents_.empty()) << "a stray release repeats nothing";
}

TEST_F(ScrollBarTest, LosingTheCaptureEndsTheDragWithoutEvents)
{
    zarn::test::UiInputLock lock;
    ScrollBar* bar = makeDark();
    mouse(bar, wxEVT_LEFT_DOWN, wxPoint(8, 290));
    ASSERT_NE(bar->skin()->repeatTimer, nullptr);
    barEvents_.clear();
    wxMouseCaptureLostEvent lost(bar->GetId());
    bar->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(bar->skin()->repeatTimer, nullptr);
    EXPECT_TRUE(barEvents_.empty());
    // The event was made by hand, so the bar may still hold the real capture. It has to be given
    // back before the window is destroyed.
    if (bar->HasCapture())
        bar->ReleaseMouse();
}

TEST_F(ScrollBarTest, ATickAfterTheBarDiedDoesNothing)
{
    zarn::test::UiInputLock lock;
    ScrollBar* bar = makeDark();
    mouse(bar, wxEVT_LEFT_DOWN, wxPoint(8, 290));
    ASSERT_NE(bar->skin()->repeatTimer, nullptr);
    // The action is copied because the timer goes away with the bar. Calling the copy afterwards
    // imitates a tick that was already on its way, which must notice that the bar is gone.
    const std::function<void()> tick = bar->skin()->repeatTimer->action();
    bar->Destroy();
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    tick();
    SUCCEED();
}

TEST_F(ScrollBarTest, ABarDestroyedByItsOwnEventGoesLater)
{
    zarn::test::UiInputLock lock;
    auto* bar = makeDark<WindowScrollBar>();
    const wxWeakRef<WindowScrollBar> ref(bar);
    // This handler runs inside the bar's own press handling. Deleting the bar there would leave
    // that code working on a dead object, so Destroy() has to hide it now and delete it later.
    panel_->Bind(wxEVT_SCROLLWIN_LINEDOWN, [bar](wxScrollWinEvent&) { bar->Destroy(); });
    mouse(bar, wxEVT_LEFT_DOWN, wxPoint(8, 290));
    ASSERT_TRUE(ref) << "still handing out its event";
    EXPECT_FALSE(ref->IsShown());
    // The weak reference becomes null when the bar is really deleted, which needs events to be
    // processed.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !ref; }));
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, ArrowGlyphsAreCachedPerColour)
{
    const wxColour colour(1, 2, 3);
    // The cache is shared by all bars in the process, so the test compares growth and not absolute
    // sizes. The colours must be new to the cache for the count to rise.
    const size_t before = scrollArrowCacheSize(ScrollArrow::Up);
    const IconSourceRef a = scrollArrowIcon(ScrollArrow::Up, colour);
    const IconSourceRef b = scrollArrowIcon(ScrollArrow::Up, colour);
    ASSERT_TRUE(a.source());
    EXPECT_EQ(a.source(), b.source());
    EXPECT_EQ(scrollArrowCacheSize(ScrollArrow::Up), before + 1);
    scrollArrowIcon(ScrollArrow::Up, wxColour(3, 2, 1));
    EXPECT_EQ(scrollArrowCacheSize(ScrollArrow::Up), before + 2);
    EXPECT_EQ(scrollArrowCacheSize(ScrollArrow::Down), scrollArrowCacheSize(ScrollArrow::Down));
}

TEST_F(ScrollBarTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // Set before the bars are created, since they choose their look in the constructor.
        App::instance()->setDarkTheme(dark ? 1 : 0);
        auto* vertical = new ScrollBar(panel_, wxVERTICAL);
        auto* horizontal = new ScrollBar(panel_, wxHORIZONTAL);
        vertical->SetSize(0, 0, vertical->GetBestSize().x, 200);
        horizontal->SetSize(40, 0, 200, horizontal->GetBestSize().y);
        vertical->SetScrollbar(30, 20, 100, 20);
        horizontal->SetScrollbar(60, 20, 100, 20);
        zarn::test::drainEvents();
        const char* theme = dark ? "dark" : "light";
        for (ScrollBar* bar : {vertical, horizontal}) {
            const wxString name =
                wxString::Format("ScrollBar-%s-%s", bar->isVertical() ? "vertical" : "horizontal", theme);
            if (bar->skin() != nullptr) {
                // An own-drawn bar is painted through its skin straight into the picture, with the
                // pointer at (-1, -1) so that no part is under it. A native bar has no skin and is
                // left to the helper.
                EXPECT_TRUE(zarn::test::saveControlPng(*bar, name, [bar](wxDC& dc) {
                    bar->refreshSkin();
                    bar->skin()->paint(dc, wxPoint(-1, -1), bar->palette());
                })) << name;
            } else {
                EXPECT_TRUE(zarn::test::saveControlPng(*bar, name)) << name;
            }
        }
        // Both bars go before the next round, which puts its own at the same places.
        vertical->Destroy();
        horizontal->Destroy();
    }
}

TEST_F(ScrollBarTest, ADarkScrolledWindowScrollsByItsOwnBars)
{
    zarn::test::UiInputLock lock;
    App::instance()->setDarkTheme(1);
    auto* window = new ScrolledWindow(panel_, wxHSCROLL | wxVSCROLL);
    window->SetSize(0, 0, 200, 150);
    window->SetScrollRate(10, 10);
    // The bars come with the content, in the theme of that moment.
    window->SetVirtualSize(100, 2000);
    App::instance()->setDarkTheme(0);
    WindowScrollBar* bar = window->verticalBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->skin(), nullptr);
    const wxSize size = bar->GetClientSize();
    mouse(bar, wxEVT_LEFT_DOWN, wxPoint(2, size.y - 2));
    mouse(bar, wxEVT_LEFT_UP, wxPoint(2, size.y - 2));
    // One click on the last arrow moves one scroll unit. Releasing at once ends the press before a
    // repeat can add to it.
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 1));
    mouse(bar, wxEVT_LEFT_DOWN, wxPoint(2, size.y - 30));
    mouse(bar, wxEVT_LEFT_UP, wxPoint(2, size.y - 30));
    // 30 pixels from the end is clear of the arrow and past the thumb, so this click moves a page,
    // which equals the thumb size in scroll units, on top of the 1 from before.
    EXPECT_EQ(window->GetViewStart(), wxPoint(0, 1 + window->GetScrollThumb(wxVERTICAL)));
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), window->GetViewStart().y);
}

TEST_F(ScrollBarTest, ADoubleClickStepsOncePerClick)
{
    zarn::test::UiInputLock lock;
    ScrollBar* bar = makeDark();
    // What GTK sends for a double click: the second press comes before the double click.
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP})
        mouse(bar, type, wxPoint(8, 290));
    // The two presses count and the double click adds nothing; stepping on it as well would give
    // 3.
    EXPECT_EQ(bar->GetThumbPosition(), 2);
    EXPECT_EQ(bar->skin()->repeatTimer, nullptr);
}
