/*
 * Drives a ZoomScrollBar2 inside a wxFrame and checks the position, visible length and total it
 * ends up with, together with the signals it sends on the way. The fixture builds a new frame and
 * bar for each test, and its receivers record signals as (position, visible, total) triples. Most
 * drags are played by calling the bar's drag methods in the order begin, move, drop, finish; one
 * test shows the frame and sends mouse events through the drag engine instead. Two tests delete
 * the bar from inside a slot and watch it through a GuardedPtr.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <wx/frame.h>

#include "zarn/gui/wx/core/EventTypeGroups.h"
#include "zarn/gui/wx/widgets/DragEventHandler.h"
#include "zarn/gui/wx/widgets/ZoomScrollBar2.h"

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

using Range = std::tuple<int64_t, int64_t, int64_t>;

// Keeps the triples in arrival order, so back() is the latest state sent and an empty list means
// the signal never fired.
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
        // 1000 pixels over a total of 1000: one value per pixel.
        bar_->SetClientSize(1000, 16);
        // The window size is derived from the wanted client size, so a border cannot take pixels
        // from the 1000 that the drag distances count on.
        bar_->SetSize(bar_->ClientToWindowSize(wxSize(1000, 16)));
    }
    // The bar is a child of the frame and goes with it. A bar deleted earlier has already left its
    // parent, so this also works after the tests that delete it.
    void TearDown() override { frame_->Destroy(); }

    // Not part of SetUp, so that a test can set its starting range first and then record only what
    // follows.
    void connectAll()
    {
        bar_->rangeChanged().connectCallable(&range_, [this](int64_t a, int64_t b, int64_t c) { range_.take(a, b, c); });
        bar_->leadingDragged().connectCallable(&leading_, [this](int64_t a, int64_t b, int64_t c) { leading_.take(a, b, c); });
        bar_->thumbDragged().connectCallable(&thumb_, [this](int64_t a, int64_t b, int64_t c) { thumb_.take(a, b, c); });
        bar_->trailingDragged().connectCallable(&trailing_, [this](int64_t a, int64_t b, int64_t c) { trailing_.take(a, b, c); });
    }
    // Plays one whole drag between two client x positions, at half the bar's height. A failed
    // ASSERT here leaves only this helper, not the calling test.
    void drag(int fromX, int toX)
    {
        // The frame is hidden: the engine runs no drag and the test plays it.
        ASSERT_TRUE(bar_->beginDrag(wxPoint(fromX, 8)));
        EXPECT_TRUE(bar_->startsImmediately(wxPoint(fromX, 8)));
        // beginDrag takes client coordinates, while the later steps take screen coordinates.
        bar_->dragMoved(bar_->ClientToScreen(wxPoint(toX, 8)));
        // The drop runs while the arguments are evaluated, so it comes before dragFinished, which
        // receives its result negated.
        bar_->dragFinished(!bar_->drop(false, bar_->ClientToScreen(wxPoint(toX, 8))), bar_->ClientToScreen(wxPoint(toX, 8)));
    }

    wxFrame* frame_ = nullptr;
    ZoomScrollBar2* bar_ = nullptr;
    // One receiver per signal, so a test can tell which part of the thumb reported a drag and that
    // the others stayed silent.
    Receiver range_, leading_, thumb_, trailing_;
};

} // namespace

TEST_F(ZoomScrollBar2Test, StartsAtOneOfOneAndClampsRanges)
{
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(0, 1, 1));
    connectAll();
    // The visible length is held to 1..total first, then the position to 0..total - visible. For
    // example 900 with 200 visible of 1000 becomes 800, and 2000 visible of 1000 becomes 1000,
    // which leaves only position 0. A total of 0 counts as 1.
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
    // Each case differs from the state the one before left, so a signal is due every time.
    for (const auto& c : cases) {
        bar_->setRange(c.total, c.visible, c.position);
        EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), c.expected);
        ASSERT_FALSE(range_.seen.empty());
        EXPECT_EQ(range_.seen.back(), c.expected);
    }
    const size_t count = range_.seen.size();
    // This is the state the last case ended in, its visible length of 0 having been raised to 1.
    bar_->setRange(500, 1, 499);
    EXPECT_EQ(range_.seen.size(), count) << "no change, no signal";
    EXPECT_TRUE(thumb_.seen.empty() && leading_.seen.empty() && trailing_.seen.empty())
        << "drag signals come from drags only";
}

TEST_F(ZoomScrollBar2Test, DraggingTheThumbScrollsWithinTheTotal)
{
    bar_->setRange(1000, 200, 100);
    connectAll();
    // The zoom handles sit at the two ends of the thumb, so its middle is clear of both.
    const int middle = bar_->thumbRect().GetLeft() + bar_->thumbRect().GetWidth() / 2;
    EXPECT_EQ(bar_->hitTest(wxPoint(middle, 8)), ZoomScrollBar2::Part::Thumb);
    // 50 pixels are 50 values: position 100 becomes 150 and the visible length stays.
    drag(middle, middle + 50);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(150, 200, 1000));
    ASSERT_FALSE(thumb_.seen.empty());
    EXPECT_EQ(thumb_.seen.back(), Range(150, 200, 1000));
    EXPECT_EQ(range_.seen.back(), thumb_.seen.back());

    // The thumb has moved, so its rectangle is read again. 150 + 5000 is far past the end and is
    // held to 1000 - 200 = 800.
    drag(bar_->thumbRect().GetLeft() + 100, bar_->thumbRect().GetLeft() + 100 + 5000);
    EXPECT_EQ(bar_->position(), 800) << "stops at the end";
    EXPECT_EQ(bar_->visible(), 200);
    EXPECT_TRUE(leading_.seen.empty() && trailing_.seen.empty());
    EXPECT_EQ(bar_->dragPart(), ZoomScrollBar2::Part::None);
}

TEST_F(ZoomScrollBar2Test, ZoomHandlesChangeTheVisibleLength)
{
    bar_->setRange(1000, 200, 400);
    connectAll();
    const int handle = bar_->handleWidth();

    // Leading handle: the end (600) stays.
    const int lead = bar_->thumbRect().GetLeft() + handle / 2;
    EXPECT_EQ(bar_->hitTest(wxPoint(lead, 8)), ZoomScrollBar2::Part::LeadingHandle);
    // The start moves from 400 to 300 while the end stays at 600, so 300 values are visible.
    drag(lead, lead - 100);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(300, 300, 1000));
    ASSERT_FALSE(leading_.seen.empty());
    EXPECT_EQ(leading_.seen.back(), Range(300, 300, 1000));

    // Past the end it keeps one value visible.
    const int lead2 = bar_->thumbRect().GetLeft() + handle / 2;
    // 300 + 900 would pass the fixed end at 600, so the start stops at 599.
    drag(lead2, lead2 + 900);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(599, 1, 1000));

    // Trailing handle: the start stays, the length grows up to the total.
    bar_->setRange(1000, 200, 400);
    const int trail = bar_->thumbRect().GetRight() - handle / 2;
    EXPECT_EQ(bar_->hitTest(wxPoint(trail, 8)), ZoomScrollBar2::Part::TrailingHandle);
    drag(trail, trail + 100);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(400, 300, 1000));
    // The target lies far beyond the bar, so the length stops at 1000 - 400 = 600.
    drag(bar_->thumbRect().GetRight() - handle / 2, 5000);
    EXPECT_EQ(Range(bar_->position(), bar_->visible(), bar_->total()), Range(400, 600, 1000));
    ASSERT_FALSE(trailing_.seen.empty());
    EXPECT_EQ(trailing_.seen.back(), Range(400, 600, 1000));
    EXPECT_FALSE(bar_->beginDrag(wxPoint(10, 8))) << "outside the thumb no drag starts";
}

TEST_F(ZoomScrollBar2Test, RangeSignalsBlockAndLetSlotsLeave)
{
    auto signal = makeRangeSignal();
    EXPECT_FALSE(signal->isBlocked());
    EXPECT_EQ(signal->nodeCount(), 0u);
    std::vector<int> calls;
    // Declared before the slot so that the lambda can refer to its own connection; it is assigned
    // before the first emission reads it.
    SignalConnectionTemporary self;
    self = signal->connectCallable(nullptr, [&](int64_t, int64_t, int64_t) {
        calls.push_back(1);
        signal->disconnectSlot(self.slot());
    });
    signal->connectCallable(nullptr, [&](int64_t a, int64_t b, int64_t c) {
        EXPECT_EQ(Range(a, b, c), Range(1, 2, 3));
        calls.push_back(2);
    });

    signal->block();
    // A blocked emission is dropped, not kept for later: after unblock() the calls come from the
    // next emission alone. Both slots stay connected meanwhile.
    emitRange(*signal, 1, 2, 3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(signal->liveSlotCount(), 2u);
    signal->unblock();

    emitRange(*signal, 1, 2, 3);
    // The first slot disconnects itself during the emission and the second must still be reached;
    // the next emission then finds only the second.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    emitRange(*signal, 1, 2, 3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

TEST_F(ZoomScrollBar2Test, ASlotThatDestroysTheBarEndsTheDragCleanly)
{
    bar_->setRange(1000, 200, 100);
    GuardedPtr<ZoomScrollBar2> watched(bar_);
    bool thumbCalled = false;
    bar_->thumbDragged().connectCallable(nullptr, [&](int64_t, int64_t, int64_t) { thumbCalled = true; });
    // A thumb move normally sends both signals. Here the bar dies in the range slot, so dragMoved
    // must return without sending thumbDragged or touching its members.
    bar_->rangeChanged().connectCallable(nullptr, [&](int64_t, int64_t, int64_t) { delete bar_; });
    const int middle = bar_->thumbRect().GetLeft() + bar_->thumbRect().GetWidth() / 2;
    ASSERT_TRUE(bar_->beginDrag(wxPoint(middle, 8)));
    bar_->dragMoved(bar_->ClientToScreen(wxPoint(middle + 10, 8)));
    EXPECT_EQ(watched.get(), nullptr);
    EXPECT_FALSE(thumbCalled);
    bar_ = nullptr;
}

TEST_F(ZoomScrollBar2Test, MouseAndSizeEventsGoOnToDefaultHandling)
{
    // A drag captures the mouse, which needs a window on the screen, and
    // holds the display's pointer meanwhile.
    const zarn::test::UiInputLock lock;
    frame_->Show();
    ASSERT_TRUE(zarn::test::waitUntil([this] { return bar_->IsShownOnScreen(); }));
    bar_->setRange(1000, 200, 100);
    std::vector<wxPoint> contextClicks;
    bar_->contextClicked().connectCallable(nullptr, [&](const wxPoint& p) { contextClicks.push_back(p); });
    const wxPoint onThumb(bar_->thumbRect().GetLeft() + bar_->thumbRect().GetWidth() / 2, 8);
    // ProcessEvent returns false when a handler skips the event, so a false result here means the
    // bar let default handling go on.
    const auto send = [this](wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(bar_);
        return bar_->GetEventHandler()->ProcessEvent(event);
    };
    // Pixel 2 is left of the thumb, which starts at value 100, so none of these events grabs it.
    for (const wxEventTypeTag<wxMouseEvent>* type : kAllMouseEvents)
        EXPECT_FALSE(send(*type, wxPoint(2, 8))) << "event type " << static_cast<int>(*type);
    // Drops clicks recorded during the loop, so the final comparison sees only the right press
    // sent later.
    contextClicks.clear();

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
        // Mouse positions are relative to the window that receives the event, so the screen point
        // is converted for the top window.
        event.SetPosition(top->ScreenToClient(screen));
        event.SetEventObject(top);
        if (type == wxEVT_LEFT_UP)
            event.m_leftDown = false;
        top->GetEventHandler()->ProcessEvent(event);
    };
    const wxPoint screen = bar_->ClientToScreen(onThumb);
    sendTop(wxEVT_MOTION, screen + wxPoint(10, 0));
    EXPECT_TRUE(engine.isStarted()) << "the first motion starts the drag";
    sendTop(wxEVT_MOTION, screen + wxPoint(30, 0));
    sendTop(wxEVT_LEFT_UP, screen + wxPoint(30, 0));
    EXPECT_FALSE(engine.isActive());
    EXPECT_GT(bar_->position(), 100) << "the thumb was dragged to the right";
    EXPECT_EQ(bar_->visible(), 200);
    EXPECT_EQ(bar_->dragPart(), ZoomScrollBar2::Part::None);
    EXPECT_FALSE(top->HasCapture());
    EXPECT_FALSE(send(wxEVT_MOTION, onThumb + wxPoint(30, 0)));
    EXPECT_FALSE(send(wxEVT_LEFT_UP, onThumb + wxPoint(30, 0)));
    EXPECT_FALSE(send(wxEVT_RIGHT_DOWN, wxPoint(5, 6)));
    EXPECT_EQ(contextClicks, std::vector<wxPoint>{wxPoint(5, 6)});

    wxSizeEvent size(wxSize(500, 16));
    size.SetEventObject(bar_);
    EXPECT_FALSE(bar_->GetEventHandler()->ProcessEvent(size));
}

TEST_F(ZoomScrollBar2Test, ABarDestroyedByAClickSlotStopsTheEvent)
{
    bar_->setRange(1000, 200, 100);
    GuardedPtr<ZoomScrollBar2> watched(bar_);
    bar_->trackClicked().connectCallable(nullptr, [&](const wxPoint&) { delete bar_; });
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    // 50 pixels past the thumb's right edge is bare track, where a press sends trackClicked and
    // starts no thumb drag.
    press.SetPosition(wxPoint(bar_->thumbRect().GetRight() + 50, 8));
    press.SetEventObject(bar_);
    wxEvtHandler* handler = bar_->GetEventHandler();
    // True marks the event as handled and ends the search, the opposite of the result expected
    // while the bar is alive.
    EXPECT_TRUE(handler->ProcessEvent(press)) << "nothing may look for handlers of a bar that is gone";
    EXPECT_EQ(watched.get(), nullptr);
    bar_ = nullptr;
}
