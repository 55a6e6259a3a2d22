/*
 * These tests check the range, geometry, dragging and mouse handling of ZoomScrollBar2, whose
 * thumb has a handle at each end that changes the visible length. Most keep the frame hidden and
 * play a drag by calling beginDrag, dragMoved, drop and dragFinished in the order a drag needs.
 * The fixture sizes the bar so that a total of 1000 maps one value to one pixel, which lets pixel
 * distances stand directly for values. Changes come back through signals, and some tests let a
 * slot delete the bar in the middle of its own call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include <wx/frame.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/EventTypeGroups.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/scroll/ZoomScrollBar2.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

using Range = std::tuple<int64_t, int64_t, int64_t>;

// Keeps the signals it is handed in order of arrival, as position, visible and total. Note that
// setRange takes the same three values the other way round: total, visible, position.
struct Receiver : GuardedObject {
    std::vector<Range> seen;
    void take(int64_t a, int64_t b, int64_t c) { seen.emplace_back(a, b, c); }
};

class ZoomScrollBar2Test : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "zoom");
        bar_ = new ZoomScrollBar2(frame_);
        // 1000 pixels of travel (the bar less its end padding) over a total
        // of 1000: one value per pixel.
        const wxSize client(1000 + bar_->endPadding(), 16);
        // The frame stays hidden in most tests and so gives the bar no size. It is set here by
        // hand.
        bar_->SetClientSize(client);
        bar_->SetSize(bar_->ClientToWindowSize(client));
    }
    // The bar goes with its parent. A test may delete it earlier, because a wxWidgets child takes
    // itself off its parent's list when it is destroyed.
    void TearDown() override { frame_->Destroy(); }

    // Most tests call this after setting their starting range, so the signals recorded are those
    // of the action under test.
    void connectAll()
    {
        bar_->rangeChanged().connectCallable(&range_, [this](int64_t a, int64_t b, int64_t c) { range_.take(a, b, c); });
        bar_->leadingDragged().connectCallable(&leading_, [this](int64_t a, int64_t b, int64_t c) { leading_.take(a, b, c); });
        bar_->thumbDragged().connectCallable(&thumb_, [this](int64_t a, int64_t b, int64_t c) { thumb_.take(a, b, c); });
        bar_->trailingDragged().connectCallable(&trailing_, [this](int64_t a, int64_t b, int64_t c) { trailing_.take(a, b, c); });
    }
    // Plays a whole drag in client coordinates. With a total of 1000, moving by 50 pixels moves by
    // 50 values.
    void drag(int fromX, int toX)
    {
        // The frame is hidden: the engine runs no drag and the test plays it.
        ASSERT_TRUE(bar_->beginDrag(wxPoint(fromX, 8)));
        EXPECT_TRUE(bar_->startsImmediately(wxPoint(fromX, 8)));
        bar_->dragMoved(bar_->ClientToScreen(wxPoint(toX, 8)));
        // The drop is evaluated as an argument, so it runs before dragFinished, and its result is
        // handed on negated.
        bar_->dragFinished(!bar_->drop(false, bar_->ClientToScreen(wxPoint(toX, 8))), bar_->ClientToScreen(wxPoint(toX, 8)));
    }

    wxFrame* frame_ = nullptr;
    ZoomScrollBar2* bar_ = nullptr;
    Receiver range_, leading_, thumb_, trailing_;
};

} // namespace

TEST_F(ZoomScrollBar2Test, StartsAtOneOfOneAndClampsRanges)
{
    // A new bar has a total of 1 and not 0, so the visible part can be a fraction of it without
    // dividing by zero.
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(0, 1, 1));
    connectAll();
    const struct {
        int64_t total, visible, position;
        Range expected;
    } cases[] = {
        {1000, 200, 100, {100, 200, 1000}},
        {1000, 200, 900, {800, 200, 1000}},
        {1000, 2000, 5, {0, 1000, 1000}},
        {0, 0, -4, {0, 1, 1}},
        {500, 0, 499, {499, 1, 500}},
    };
    // The visible length is held between 1 and the total, and the position between 0 and the total
    // less the visible length: asking for 900 with 200 of 1000 visible gives 800.
    for (const auto& c : cases) {
        bar_->setRange(c.total, c.visible, c.position);
        EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), c.expected);
        ASSERT_FALSE(range_.seen.empty());
        EXPECT_EQ(range_.seen.back(), c.expected);
    }
    const size_t count = range_.seen.size();
    // Asks for a visible length of 1 where the last case asked for 0. Both clamp to the same
    // state, and it is the clamped state that decides whether a signal is sent.
    bar_->setRange(500, 1, 499);
    EXPECT_EQ(range_.seen.size(), count) << "no change, no signal";
    EXPECT_TRUE(thumb_.seen.empty() && leading_.seen.empty() && trailing_.seen.empty())
        << "drag signals come from drags only";
}

TEST_F(ZoomScrollBar2Test, DraggingTheThumbScrollsWithinTheTotal)
{
    bar_->setRange(1000, 200, 100);
    connectAll();
    // The middle of the thumb is well away from the handles at its ends, where a press would zoom
    // instead of scroll.
    const int middle = bar_->thumbRect().GetLeft() + bar_->thumbRect().GetWidth() / 2;
    EXPECT_EQ(bar_->hitTest(wxPoint(middle, 8)), ZoomScrollBar2::Part::Thumb);
    // From 100 by 50 pixels gives 150. The visible length stays.
    drag(middle, middle + 50);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(150, 200, 1000));
    ASSERT_FALSE(thumb_.seen.empty());
    EXPECT_EQ(thumb_.seen.back(), Range(150, 200, 1000));
    // A drag sends both the general signal and the one for its part, with the same values.
    EXPECT_EQ(range_.seen.back(), thumb_.seen.back());

    // Moving far past the end must stop at 1000 - 200 = 800 without shortening the visible length.
    drag(bar_->thumbRect().GetLeft() + 100, bar_->thumbRect().GetLeft() + 100 + 5000);
    EXPECT_EQ(bar_->position(), 800) << "stops at the end";
    EXPECT_EQ(bar_->visible(), 200);
    EXPECT_TRUE(leading_.seen.empty() && trailing_.seen.empty());
    EXPECT_EQ(bar_->dragPart(), ZoomScrollBar2::Part::None);
}

// Each handle moves one end of the visible part and holds the other, so position and length must
// change together for the leading handle but only the length for the trailing one.
TEST_F(ZoomScrollBar2Test, ZoomHandlesChangeTheVisibleLength)
{
    bar_->setRange(1000, 200, 400);
    connectAll();
    const int handle = bar_->handleWidth();

    // Leading handle: the end (600) stays.
    const int lead = bar_->thumbRect().GetLeft() + handle / 2;
    EXPECT_EQ(bar_->hitTest(wxPoint(lead, 8)), ZoomScrollBar2::Part::LeadingHandle);
    // The start goes from 400 to 300 and the length from 200 to 300, so the end stays at 600.
    drag(lead, lead - 100);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(300, 300, 1000));
    ASSERT_FALSE(leading_.seen.empty());
    EXPECT_EQ(leading_.seen.back(), Range(300, 300, 1000));

    // Past the end it keeps one value visible.
    const int lead2 = bar_->thumbRect().GetLeft() + handle / 2;
    // The start would land at 1200, past the fixed end. It stops at 599, so that one value is left
    // visible before 600.
    drag(lead2, lead2 + 900);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(599, 1, 1000));

    // Trailing handle: the start stays, the length grows up to the total.
    bar_->setRange(1000, 200, 400);
    const int trail = bar_->thumbRect().GetRight() - handle / 2;
    EXPECT_EQ(bar_->hitTest(wxPoint(trail, 8)), ZoomScrollBar2::Part::TrailingHandle);
    drag(trail, trail + 100);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(400, 300, 1000));
    // The length can only grow until the end reaches the total: 1000 - 400 = 600.
    drag(bar_->thumbRect().GetRight() - handle / 2, 5000);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(400, 600, 1000));
    ASSERT_FALSE(trailing_.seen.empty());
    EXPECT_EQ(trailing_.seen.back(), Range(400, 600, 1000));
    // The thumb starts at 400, so pixel 10 is on the track, where a press steps instead of
    // dragging.
    EXPECT_FALSE(bar_->beginDrag(wxPoint(10, 8))) << "outside the thumb no drag starts";
}

// Uses a signal of its own to check what the bar relies on: blocking drops calls without cutting
// connections, and a slot may disconnect itself while it is being called.
TEST_F(ZoomScrollBar2Test, RangeSignalsBlockAndLetSlotsLeave)
{
    auto signal = makeRangeSignal();
    EXPECT_FALSE(signal->isBlocked());
    EXPECT_EQ(signal->nodeCount(), 0u);
    std::vector<int> calls;
    // Declared before the connection is made, because the slot's code refers to it to find itself.
    SignalConnectionTemporary self;
    self = signal->connectCallable(nullptr, [&](int64_t, int64_t, int64_t) {
        calls.push_back(1);
        // Removes the slot that is running. The signal must still go on to the next one, which the
        // first list of calls proves.
        signal->disconnectSlot(self.slot());
    });
    signal->connectCallable(nullptr, [&](int64_t a, int64_t b, int64_t c) {
        EXPECT_EQ(Range(a, b, c), Range(1, 2, 3));
        calls.push_back(2);
    });

    signal->block();
    // Sent while blocked: the values are lost, not kept for later, so unblocking calls no slot.
    emitRange(*signal, 1, 2, 3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(signal->liveSlotCount(), 2u);
    signal->unblock();

    emitRange(*signal, 1, 2, 3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // The first slot has left, so only the second adds to the list.
    emitRange(*signal, 1, 2, 3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

// A slot may delete the bar in the middle of dragMoved. After each signal the bar has to check
// that it still exists before it touches its members or sends the next one.
TEST_F(ZoomScrollBar2Test, ASlotThatDestroysTheBarEndsTheDragCleanly)
{
    bar_->setRange(1000, 200, 100);
    // The guarded pointer turns null when the bar is deleted, so it can be asked after bar_ has
    // become invalid.
    GuardedPtr<ZoomScrollBar2> watched(bar_);
    bool thumbCalled = false;
    bar_->thumbDragged().connectCallable(nullptr, [&](int64_t, int64_t, int64_t) { thumbCalled = true; });
    // The general signal comes before the one for the thumb, so deleting the bar here must keep
    // the second from being sent.
    bar_->rangeChanged().connectCallable(nullptr, [&](int64_t, int64_t, int64_t) { delete bar_; });
    const int middle = bar_->thumbRect().GetLeft() + bar_->thumbRect().GetWidth() / 2;
    ASSERT_TRUE(bar_->beginDrag(wxPoint(middle, 8)));
    bar_->dragMoved(bar_->ClientToScreen(wxPoint(middle + 10, 8)));
    EXPECT_EQ(watched.get(), nullptr);
    EXPECT_FALSE(thumbCalled);
    // The object is gone, so the fixture must not keep its address.
    bar_ = nullptr;
}

// ProcessEvent returning false means the bar skipped the event. It must do so even for events it
// acts on, so that default handling and other handlers still get them.
TEST_F(ZoomScrollBar2Test, MouseAndSizeEventsGoOnToDefaultHandling)
{
    // A drag captures the mouse, which needs a window on the screen, and
    // holds the display's pointer meanwhile.
    const zarn::test::UiInputLock lock;
    frame_->Show();
    // Showing takes effect through the window system, and capturing the mouse needs a window that
    // is really on the screen.
    ASSERT_TRUE(zarn::test::waitUntil([this] { return bar_->IsShownOnScreen(); }));
    bar_->setRange(1000, 200, 100);
    std::vector<wxPoint> contextClicks;
    bar_->contextClicked().connectCallable(nullptr, [&](const wxPoint& p) { contextClicks.push_back(p); });
    const wxPoint onThumb(bar_->thumbRect().GetLeft() + bar_->thumbRect().GetWidth() / 2, 8);
    const auto send = [this](wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(bar_);
        return bar_->GetEventHandler()->ProcessEvent(event);
    };
    for (const wxEventTypeTag<wxMouseEvent>* type : kAllMouseEvents)
        EXPECT_FALSE(send(*type, wxPoint(2, 8))) << "event type " << static_cast<int>(*type);
    // The loop sent every kind of mouse event, so clicks are counted afresh from here.
    contextClicks.clear();

    // This press begins a real drag through the drag engine, unlike the played ones in the tests
    // on a hidden frame.
    EXPECT_FALSE(send(wxEVT_LEFT_DOWN, onThumb));
    EXPECT_EQ(bar_->dragPart(), ZoomScrollBar2::Part::Thumb) << "the bar still acts on what it passes on";
    auto& engine = DragEventHandler::instance();
    ASSERT_TRUE(engine.isDragging(bar_));
    EXPECT_FALSE(engine.isTimerRunning()) << "the bar's drag starts at once";
    // The engine holds the mouse on the top window: the drag's motion goes there.
    wxWindow* top = engine.captureWindow();
    ASSERT_NE(top, nullptr);
    const auto sendTop = [top](wxEventType type, const wxPoint& screen) {
        wxMouseEvent event(type);
        // The engine listens on another window than the bar, so the same screen point has to be
        // given in that window's coordinates.
        event.SetPosition(top->ScreenToClient(screen));
        event.SetEventObject(top);
        if (type == wxEVT_LEFT_UP)
            event.m_leftDown = false;
        top->GetEventHandler()->ProcessEvent(event);
    };
    const wxPoint screen = bar_->ClientToScreen(onThumb);
    // The press only arms the drag. This motion starts it, and the next one carries it further.
    sendTop(wxEVT_MOTION, screen + wxPoint(10, 0));
    EXPECT_TRUE(engine.isStarted()) << "the first motion starts the drag";
    sendTop(wxEVT_MOTION, screen + wxPoint(30, 0));
    sendTop(wxEVT_LEFT_UP, screen + wxPoint(30, 0));
    EXPECT_FALSE(engine.isActive());
    // The shown frame may have resized the bar, so one pixel need not be one value any more and
    // only the direction is checked.
    EXPECT_GT(bar_->position(), 100) << "the thumb was dragged to the right";
    EXPECT_EQ(bar_->visible(), 200);
    EXPECT_EQ(bar_->dragPart(), ZoomScrollBar2::Part::None);
    // A capture left behind would keep all mouse input on that window after the drag.
    EXPECT_FALSE(top->HasCapture());
    EXPECT_FALSE(send(wxEVT_MOTION, onThumb + wxPoint(30, 0)));
    EXPECT_FALSE(send(wxEVT_LEFT_UP, onThumb + wxPoint(30, 0)));
    EXPECT_FALSE(send(wxEVT_RIGHT_DOWN, wxPoint(5, 6)));
    EXPECT_EQ(contextClicks, std::vector<wxPoint>{wxPoint(5, 6)});

    wxSizeEvent size(wxSize(500, 16));
    size.SetEventObject(bar_);
    EXPECT_FALSE(bar_->GetEventHandler()->ProcessEvent(size));
}

// A press on the track calls a slot that deletes the bar while wxWidgets is still handing out the
// event. This is the exception to passing events on: the bar must report it as handled.
TEST_F(ZoomScrollBar2Test, ABarDestroyedByAClickSlotStopsTheEvent)
{
    bar_->setRange(1000, 200, 100);
    GuardedPtr<ZoomScrollBar2> watched(bar_);
    bar_->trackClicked().connectCallable(nullptr, [&](const wxPoint&) { delete bar_; });
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    // The thumb ends a little past 300, so 50 pixels further is on the track, where trackClicked
    // is sent.
    press.SetPosition(wxPoint(bar_->thumbRect().GetRight() + 50, 8));
    press.SetEventObject(bar_);
    // Fetched first, because bar_ cannot be asked for it once the slot has run.
    wxEvtHandler* handler = bar_->GetEventHandler();
    // If the event were skipped, the search for further handlers would go on inside the deleted
    // bar.
    EXPECT_TRUE(handler->ProcessEvent(press)) << "nothing may look for handlers of a bar that is gone";
    EXPECT_EQ(watched.get(), nullptr);
    bar_ = nullptr;
}

TEST_F(ZoomScrollBar2Test, GeometryFollowsTheRangeAlongEitherAxis)
{
    const int p = bar_->endPadding();
    bar_->setRange(1000, 200, 100);
    // The thumb starts at the position and is as long as the visible part plus the end padding.
    // Across the bar one pixel is left free on each side: 16 - 2 = 14.
    EXPECT_EQ(bar_->thumbRect(), wxRect(100, 1, 200 + p, 14));
    bar_->setCrossInset(3);
    // The inset is added to that one pixel on both sides: the top is 1 + 3 = 4 and the height 16 -
    // 2 * 4 = 8.
    EXPECT_EQ(bar_->thumbRect(), wxRect(100, 4, 200 + p, 8));
    bar_->setCrossInset(0);
    bar_->setHandlesEnabled(false);
    EXPECT_EQ(bar_->hitTest(wxPoint(101, 8)), ZoomScrollBar2::Part::Thumb) << "no handles";
    bar_->setHandlesEnabled(true);
    // The same pixel, one inside the thumb's edge, belongs to the handle as soon as handles are
    // on.
    EXPECT_EQ(bar_->hitTest(wxPoint(101, 8)), ZoomScrollBar2::Part::LeadingHandle);

    bar_->setOrientation(wxVERTICAL);
    // The lengths are swapped with the axis, so one value is again one pixel and the same numbers
    // apply downwards.
    bar_->SetClientSize(16, 1000 + p);
    EXPECT_EQ(bar_->thumbRect(), wxRect(1, 100, 14, 200 + p));
    EXPECT_EQ(bar_->hitTest(wxPoint(8, 100 + 200 + p - 2)), ZoomScrollBar2::Part::TrailingHandle);
    EXPECT_EQ(bar_->hitTest(wxPoint(8, 50)), ZoomScrollBar2::Part::None);
}

// The zoom is the visible share of the total, and the position a share of what is left to scroll:
// 0.25 and 0.5 of 1000 give 250 visible at 0.5 * (1000 - 250) = 375.
TEST_F(ZoomScrollBar2Test, SetViewTakesFractionsOfTheRange)
{
    struct Case {
        double zoom, position;
        Range expected;
    };
    for (const Case& c : {Case{0, 0, {0, 1, 1000}}, Case{2, 5, {0, 1000, 1000}}, Case{1, 1, {0, 1000, 1000}},
                         Case{0.25, 0.5, {375, 250, 1000}}, Case{0.1, -3, {0, 100, 1000}},
                         Case{std::nan(""), 1, {999, 1, 1000}}}) {
        // Fractions outside 0 to 1 are held to the nearest end. A zoom that is not a number falls
        // to the smallest length, 1, which puts position 1 at 999.
        bar_->setView(c.zoom, c.position, 1000);
        EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), c.expected) << c.zoom << ' ' << c.position;
    }
    // Without a total the one already set is kept.
    bar_->setView(0.25, 0.5);
    EXPECT_DOUBLE_EQ(bar_->zoomFraction(), 0.25);
    EXPECT_DOUBLE_EQ(bar_->positionFraction(), 0.5);
    EXPECT_FALSE(bar_->setView(0.25, 0.5)) << "nothing changed";
    // With everything visible nothing is left to scroll, so the position fraction is 0 and not 0
    // divided by 0.
    bar_->setView(1, 0);
    EXPECT_DOUBLE_EQ(bar_->positionFraction(), 0.0);
    // Unlike setRange, which raises a total of 0 to 1, this accepts an empty range. The bar then
    // counts as showing everything.
    EXPECT_TRUE(bar_->setState(0, 0, 0));
    EXPECT_DOUBLE_EQ(bar_->zoomFraction(), 1.0) << "an empty range";
    EXPECT_EQ(bar_->thumbRect().width, bar_->GetClientSize().x) << "the thumb covers the bar";

    // The limits apply to the visible length in values and not to the fraction: 0.01 asks for 10
    // and gets 50, 0.9 asks for 900 and gets 400.
    bar_->setSizeLimits(50, 400);
    bar_->setView(0.01, 0, 1000);
    EXPECT_EQ(bar_->visible(), 50);
    bar_->setView(0.9, 0, 1000);
    EXPECT_EQ(bar_->visible(), 400);
}

TEST_F(ZoomScrollBar2Test, HandleDragsKeepTheSizeLimits)
{
    bar_->setRange(1000, 200, 400);
    bar_->setSizeLimits(100, 300);
    const int lead = bar_->thumbRect().GetLeft() + 1;
    // The end is fixed at 600, so the start can go no further than 500, where the minimum of 100
    // is left.
    drag(lead, lead + 900);
    EXPECT_EQ(bar_->visible(), 100) << "the minimum, past the end";
    bar_->setRange(1000, 200, 400);
    const int trail = bar_->thumbRect().GetRight() - 1;
    // The start is fixed at 400 and the length stops at 300, although the total would allow 600.
    drag(trail, trail + 500);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(400, 300, 1000));
}

// A bar no longer than its padding has no travel, so turning pixels into values would divide by
// zero. Its range must stay as it was.
TEST_F(ZoomScrollBar2Test, ABarShorterThanItsPaddingNeitherDividesByZeroNorMoves)
{
    bar_->SetClientSize(bar_->endPadding(), 16);
    bar_->setRange(1000, 200, 100);
    EXPECT_EQ(bar_->thumbRect().GetLeft(), 0);
    const wxPoint middle(bar_->thumbRect().GetLeft() + bar_->thumbRect().GetWidth() / 2, 8);
    // Either answer is accepted here. If a drag does start, moving it must not change the
    // position.
    if (bar_->beginDrag(middle)) {
        bar_->dragMoved(bar_->ClientToScreen(middle + wxPoint(40, 0)));
        bar_->dragFinished(false, bar_->ClientToScreen(middle + wxPoint(40, 0)));
    }
    EXPECT_EQ(bar_->position(), 100);
    bar_->SetClientSize(0, 16);
    // A step is computed from the bar's length, which is 0 now, so it must have no effect.
    bar_->step(5);
    EXPECT_EQ(bar_->position(), 100);
}

TEST_F(ZoomScrollBar2Test, HeldTrackStepsOnEveryTickUntilReleaseOrLeave)
{
    bar_->setRange(1000, 200, 400);
    const auto send = [this](wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(bar_);
        bar_->GetEventHandler()->ProcessEvent(event);
    };
    std::vector<wxPoint> trackClicks;
    bar_->trackClicked().connectCallable(nullptr, [&](const wxPoint& p) { trackClicks.push_back(p); });
    // Five pixels of (1000 - 200) over the bar's length, in whole units.
    const int64_t units = 800 * 5 / bar_->GetClientSize().x;
    // The thumb ends shortly after 600, so this press is behind it. The first step comes with the
    // press itself, not with the first tick.
    send(wxEVT_LEFT_DOWN, wxPoint(900, 8));
    EXPECT_EQ(bar_->position(), 400 + units);
    ASSERT_NE(bar_->repeatTimer(), nullptr);
    EXPECT_EQ(bar_->repeatTimer()->GetInterval(), 100);
    // Runs a tick by hand, so the test does not wait for the interval.
    bar_->repeatTimer()->Notify();
    EXPECT_EQ(bar_->position(), 400 + 2 * units);
    send(wxEVT_LEFT_UP, wxPoint(900, 8));
    EXPECT_EQ(bar_->repeatTimer(), nullptr);
    // The repeated steps belong to one press and are not reported as clicks of their own.
    EXPECT_EQ(trackClicks.size(), 1u);

    send(wxEVT_LEFT_DOWN, wxPoint(2, 8));
    EXPECT_EQ(bar_->position(), 400 + units) << "before the thumb it steps back";
    // Leaving the bar must end the repeat like a release does, or it would go on scrolling with
    // the pointer elsewhere.
    send(wxEVT_LEAVE_WINDOW, wxPoint(-5, 8));
    EXPECT_EQ(bar_->repeatTimer(), nullptr);
    EXPECT_FALSE(bar_->hovering());
}

TEST_F(ZoomScrollBar2Test, DoubleClicksReportWhereAndWhat)
{
    bar_->setRange(1000, 200, 100);
    std::vector<wxPoint> anywhere;
    std::vector<wxPoint> onThumb;
    bar_->doubleClicked().connectCallable(nullptr, [&](const wxPoint& p) { anywhere.push_back(p); });
    bar_->thumbDoubleClicked().connectCallable(nullptr, [&](const wxPoint& p) { onThumb.push_back(p); });
    // The thumb covers 100 to a little past 300, so the first point is on it and the second on the
    // track.
    for (const wxPoint at : {wxPoint(200, 8), wxPoint(800, 8)}) {
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetPosition(at);
        event.SetEventObject(bar_);
        bar_->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(anywhere, (std::vector<wxPoint>{{200, 8}, {800, 8}}));
    EXPECT_EQ(onThumb, std::vector<wxPoint>{wxPoint(200, 8)});
    // No release was sent, so the repeat the press started is still running.
    EXPECT_NE(bar_->repeatTimer(), nullptr) << "on the track it acts as a press";
    EXPECT_GT(bar_->position(), 100);
}

TEST_F(ZoomScrollBar2Test, AGtkDoubleClickOnTheTrackStepsOncePerClick)
{
    bar_->setRange(1000, 200, 100);
    const int64_t units = 800 * 5 / bar_->GetClientSize().x;
    // GTK sends a press before the double click.
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(900, 8));
        event.SetEventObject(bar_);
        bar_->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(bar_->position(), 100 + 2 * units);
    EXPECT_EQ(bar_->repeatTimer(), nullptr);
}

TEST_F(ZoomScrollBar2Test, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The theme is set back right after the bar is made, so the picture shows what the bar
        // took over when it was constructed, and the dark theme is not left on for other tests.
        App::instance()->setDarkTheme(dark ? 1 : 0);
        auto* bar = new ZoomScrollBar2(frame_);
        App::instance()->setDarkTheme(0);
        bar->SetClientSize(300, 16);
        bar->setRange(1000, 250, 300);
        const wxString name = wxString::Format("ZoomScrollBar2-%s", dark ? "dark" : "light");
        // Painted through the bar's own paint function, as the hidden frame sends it no paint
        // events.
        EXPECT_TRUE(zarn::test::saveControlPng(*bar, name, [bar](wxDC& dc) { bar->paint(dc); })) << name;
        bar->Destroy();
    }
}
