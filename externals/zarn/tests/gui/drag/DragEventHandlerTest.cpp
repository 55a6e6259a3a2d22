/*
 * Tests the engine that runs a mouse drag from press to drop. A start makes the shared engine
 * capture the mouse on the top window and join its event handlers; motions, ticks, keys and
 * releases then lead to calls on the drag's owner and source and to events on the windows under
 * the pointer. Most tests send events straight to the capturing window, move a clock by hand and
 * compare one log in which all parties write, so the order of calls is checked as well. The engine
 * outlives every test, so each has to leave it idle, with the capture and the handler gone.
 */
#include "zarn/gui/wx/drag/DragEventHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include "zarn/base/Exception.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

using Log = std::vector<std::string>;

std::string text(const wxPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Owner and source at once, as most owners are; writes every call to the log.
struct Recorder : IDragHandler, IDragSource {
    explicit Recorder(Log& log) : log(log) {}
    void dragStarted(const wxPoint& p) override { log.push_back("started " + text(p)); }
    void dragMoved(const wxPoint& p) override { log.push_back("moved " + text(p)); }
    bool drop(bool cancelled, const wxPoint&) override
    {
        log.push_back(cancelled ? "drop cancelled" : "drop");
        // Copied first, since the answer could not be read from a recorder that was destroyed in
        // onDrop.
        const bool answer = accept;
        // May destroy this recorder.
        if (onDrop)
            onDrop();
        return answer;
    }
    void dragFinished(bool failed, const wxPoint&) override { log.push_back(failed ? "finished failed" : "finished"); }
    bool startsImmediately(const wxPoint&) override { return immediate; }
    void clicked(const wxPoint&) override { log.push_back("clicked"); }
    void sourceFinished(bool failed) override { log.push_back(failed ? "source failed" : "source"); }

    // Held by reference, so the log must outlive the recorder. Tests that need to tell owner and
    // source apart give them two logs.
    Log& log;
    bool immediate = false;
    bool accept = true;
    std::function<void()> onDrop;
};

// A window that logs the engine's events and answers queries and drops.
class Target : public wxPanel {
public:
    // The handlers copy the name and the answer but refer to the log, which therefore has to live
    // until the window is gone. Queries are answered without a log entry, so they do not show up
    // in the expected sequences.
    Target(wxWindow* parent, const std::string& name, Log& log, const wxPoint& pos, wxDragResult answer)
        : wxPanel(parent, wxID_ANY, pos, wxSize(200, 200))
    {
        Bind(EVT_DRAG_ENTER, [&log, name](DragDropEvent&) { log.push_back("enter " + name); });
        Bind(EVT_DRAG_LEAVE, [&log, name](DragDropEvent&) { log.push_back("leave " + name); });
        Bind(EVT_DRAG_QUERY, [answer](DragDropEvent& e) { e.setResult(answer); });
        Bind(EVT_DRAG_DROP, [&log, name, answer](DragDropEvent& e) {
            log.push_back("dropped on " + name);
            e.setResult(answer);
        });
    }
};

class DragEventHandlerTest : public test::WxAppTest<> {
protected:
    // The engine grabs the display's pointer: no other test may drive it meanwhile.
    test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "drag", test::inputAreaFor(wxSize(420, 220)), wxSize(420, 220));
        // The two targets lie side by side, A from x 0 and B from x 200. A accepts by answering
        // copy; B answers none but still hears enter and leave.
        a_ = new Target(frame_, "A", log_, wxPoint(0, 0), wxDragCopy);
        b_ = new Target(frame_, "B", log_, wxPoint(200, 0), wxDragNone);
        wxTheApp->SetTopWindow(frame_);
        frame_->Show();
        // Targets are found by their place on the screen, so they have to be visible there before
        // a drag can meet them.
        ASSERT_TRUE(test::waitUntil([this] { return frame_->IsShownOnScreen() && a_->IsShownOnScreen(); }));
        engine().setClock([this] { return now_; });
    }
    void TearDown() override
    {
        // First the drag, then the clock: the clock function refers to this fixture and must not
        // stay in the engine after the test.
        engine().endDrag(true);
        engine().setClock({});
        // Null when a test has already destroyed the frame itself.
        if (frame_ != nullptr)
            frame_->Destroy();
        test::drainEvents();
    }

    static DragEventHandler& engine() { return DragEventHandler::instance(); }
    // Half of a target's 200 by 200 pixels, so it is the centre only for windows of that size.
    wxPoint centreOf(wxWindow* w) const { return w->GetScreenRect().GetPosition() + wxPoint(100, 100); }
    // Mouse events reach the engine through the window that holds the mouse.
    void sendMouse(wxEventType type, const wxPoint& screen)
    {
        wxWindow* window = engine().captureWindow();
        // A fatal failure leaves only this helper; the calling test goes on.
        ASSERT_NE(window, nullptr);
        wxMouseEvent event(type);
        // Mouse events carry positions relative to their window, so the screen point is converted
        // for the one that holds the mouse.
        event.SetPosition(window->ScreenToClient(screen));
        event.SetEventObject(window);
        // Handled before the call returns, so a test can check the engine straight afterwards
        // without waiting.
        window->GetEventHandler()->ProcessEvent(event);
    }
    void sendKey(wxEventType type, int code)
    {
        wxWindow* window = engine().captureWindow();
        ASSERT_NE(window, nullptr);
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // A drag from A's centre, past its start test.
    void startedDrag(Recorder& r)
    {
        r.immediate = true;
        engine().startDrag(&r, wxMOUSE_BTN_LEFT, centreOf(a_), &r);
        sendMouse(wxEVT_MOTION, centreOf(a_) + wxPoint(1, 0));
        ASSERT_TRUE(engine().isStarted());
    }

    wxFrame* frame_ = nullptr;
    Target* a_ = nullptr;
    Target* b_ = nullptr;
    double now_ = 1000;
    Log log_;
};

} // namespace

TEST_F(DragEventHandlerTest, APressAndReleaseWithoutMovementIsAClick)
{
    Recorder r(log_);
    const wxPoint at = centreOf(a_);
    engine().startDrag(&r, wxMOUSE_BTN_LEFT, at, &r);
    ASSERT_TRUE(engine().isDragging(&r));
    EXPECT_EQ(engine().captureWindow(), frame_);
    EXPECT_TRUE(frame_->HasCapture());
    EXPECT_TRUE(engine().isTimerRunning());
    sendMouse(wxEVT_LEFT_UP, at);
    // The click comes first, then the source hears the end, and the owner last. As nothing was
    // dropped, both are told that it failed.
    EXPECT_EQ(log_, (Log{"clicked", "source failed", "finished failed"}));
    EXPECT_FALSE(engine().isActive());
    EXPECT_FALSE(engine().isTimerRunning());
    EXPECT_FALSE(frame_->HasCapture());
    // A window returns itself as its event handler only when nothing is pushed on top of it.
    EXPECT_EQ(frame_->GetEventHandler(), frame_) << "the engine left the window's handlers";
}

TEST_F(DragEventHandlerTest, AMoveWithinTheDelayStartsOnTheFirstTickAfterIt)
{
    Recorder r(log_);
    // The start test on a tick reads the real pointer: the press is placed
    // ten pixels left of it. Parked away first, so that it hovers no target
    // whatever an earlier test left it over.
    ASSERT_TRUE(test::parkPointer());
    const wxPoint pointer = wxGetMousePosition();
    engine().startDrag(&r, wxMOUSE_BTN_LEFT, pointer - wxPoint(10, 0), &r);
    sendMouse(wxEVT_MOTION, pointer);
    EXPECT_FALSE(engine().isStarted()) << "far enough, but too early";
    // The delay has to be exceeded, not just reached: the ticks come at 150, 200 and 201 ms, and
    // the last one starts the drag.
    now_ += 150;
    engine().timerTick();
    now_ += 50;
    engine().timerTick();
    EXPECT_FALSE(engine().isStarted()) << "200 ms have not yet passed";
    EXPECT_TRUE(engine().isTimerRunning());
    now_ += 1;
    engine().timerTick();
    EXPECT_TRUE(engine().isStarted());
    EXPECT_FALSE(engine().isTimerRunning()) << "the timer stops after the delay";
    // The start is logged alone, without an "enter", because the parked pointer is over no target.
    EXPECT_EQ(log_, (Log{"started " + text(pointer)}));
    EXPECT_EQ(engine().point(), pointer);
}

TEST_F(DragEventHandlerTest, AStillPointerDoesNotStartOnTheTickButALaterMoveDoes)
{
    Recorder r(log_);
    const wxPoint pointer = wxGetMousePosition();
    // Two and three pixels away stays below the drag distance, which is at least 4 in either
    // direction.
    engine().startDrag(&r, wxMOUSE_BTN_LEFT, pointer - wxPoint(2, 3), &r);
    now_ += 250;
    // The 250 ms are past the delay, so this tick makes its one start test and stops the timer
    // even though the drag did not start. From here only motion can start it.
    engine().timerTick();
    EXPECT_FALSE(engine().isTimerRunning());
    EXPECT_FALSE(engine().isStarted()) << "within the drag distance";
    // The system value can be smaller than 4, or negative where it is unknown; 4 is then used.
    // With 4, a move of 3 pixels is too short and one of 4 starts the drag.
    const int distance = std::max(4, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, frame_));
    sendMouse(wxEVT_MOTION, pointer - wxPoint(2, 3) + wxPoint(0, distance - 1));
    EXPECT_FALSE(engine().isStarted());
    sendMouse(wxEVT_MOTION, pointer - wxPoint(2, 3) + wxPoint(0, distance));
    EXPECT_TRUE(engine().isStarted()) << "vertical distance alone is enough";
}

TEST_F(DragEventHandlerTest, AnImmediateOwnerStartsOnTheFirstMotionWithoutATimer)
{
    Recorder r(log_);
    r.immediate = true;
    const wxPoint at = centreOf(a_);
    engine().startDrag(&r, wxMOUSE_BTN_LEFT, at, &r);
    EXPECT_FALSE(engine().isTimerRunning());
    EXPECT_FALSE(engine().isStarted()) << "not at the press itself";
    sendMouse(wxEVT_MOTION, at + wxPoint(1, 0));
    sendMouse(wxEVT_MOTION, at + wxPoint(2, 0));
    EXPECT_TRUE(engine().hasMoved());
    sendMouse(wxEVT_LEFT_UP, at + wxPoint(2, 0));
    // The target under the pointer hears "enter" before the owner hears that the drag started. The
    // first motion is reported as the start and not also as a move, and the target's "leave" comes
    // between the drop and the two final calls.
    EXPECT_EQ(log_, (Log{"enter A", "started " + text(at + wxPoint(1, 0)), "moved " + text(at + wxPoint(2, 0)),
                         "drop", "leave A", "source", "finished"}));
}

TEST_F(DragEventHandlerTest, EscapeCancelsAndTheDropAnswerDecidesFailure)
{
    for (const bool accept : {true, false}) {
        // Escape may arrive as either event, and each must end the drag by itself.
        for (const wxEventType type : {wxEVT_CHAR_HOOK, wxEVT_KEY_DOWN}) {
            log_.clear();
            Recorder r(log_);
            r.accept = accept;
            startedDrag(r);
            log_.clear();
            sendKey(type, 'A');
            EXPECT_TRUE(engine().isActive()) << "other keys go on";
            sendKey(type, WXK_ESCAPE);
            EXPECT_FALSE(engine().isActive());
            // The owner is asked even when the drag is cancelled, and its answer alone decides
            // whether source and owner are told of a failure.
            EXPECT_EQ(log_, (Log{"drop cancelled", "leave A", accept ? "source" : "source failed",
                                 accept ? "finished" : "finished failed"}));
        }
    }
}

TEST_F(DragEventHandlerTest, TargetsHearLeaveBeforeEnterAndALastLeave)
{
    Recorder r(log_);
    startedDrag(r);
    sendMouse(wxEVT_MOTION, centreOf(b_));
    // A second motion inside B is reported to the owner but brings no further "enter".
    sendMouse(wxEVT_MOTION, centreOf(b_) + wxPoint(5, 5));
    EXPECT_EQ(engine().dropTarget(), b_);
    sendMouse(wxEVT_LEFT_UP, centreOf(b_) + wxPoint(5, 5));
    // After the start, the owner hears of a move before the windows hear "leave" and "enter". B
    // answers none, yet the drag ends as a success, because the owner's answer counts and not the
    // target's.
    const Log expected{"enter A",  "started " + text(centreOf(a_) + wxPoint(1, 0)),
                       "moved " + text(centreOf(b_)), "leave A", "enter B",
                       "moved " + text(centreOf(b_) + wxPoint(5, 5)), "drop", "leave B", "source", "finished"};
    EXPECT_EQ(log_, expected);
}

// A loaded toolkit can fold the last motion into the release: the release's
// own position is a last move, and the drop lands there.
TEST_F(DragEventHandlerTest, TheDropGoesWhereTheButtonWentUp)
{
    Recorder r(log_);
    startedDrag(r);
    sendMouse(wxEVT_MOTION, centreOf(a_) + wxPoint(5, 5));
    // Writes down the engine's point and target at the moment of the drop, which shows that both
    // were already brought up to date by the release.
    r.onDrop = [&] {
        log_.push_back("at " + text(engine().point()) + (engine().dropTarget() == b_ ? " on B" : " elsewhere"));
    };
    log_.clear();
    sendMouse(wxEVT_LEFT_UP, centreOf(b_));
    EXPECT_EQ(log_, (Log{"moved " + text(centreOf(b_)), "leave A", "enter B", "drop", "at " + text(centreOf(b_)) + " on B",
                         "leave B", "source", "finished"}));

    // A release where the last motion was is no extra move.
    startedDrag(r);
    log_.clear();
    sendMouse(wxEVT_LEFT_UP, centreOf(a_) + wxPoint(1, 0));
    // Only the first entry is compared, as onDrop is still set and adds its own line after it. An
    // extra move would stand before the drop.
    EXPECT_EQ(log_.front(), "drop");
}

TEST_F(DragEventHandlerTest, QueriesAndDropsAskTheWindowAtThePoint)
{
    // No drag runs in this test: asking a window and sending it a drop work without one.
    const struct {
        wxPoint at;
        wxDragResult expected;
    } cases[] = {
        {centreOf(a_), wxDragCopy},
        {centreOf(b_), wxDragNone},
        {wxPoint(5, 5), wxDragNone}, // empty screen
        {frame_->GetScreenRect().GetBottomRight() - wxPoint(3, 3), wxDragNone}, // the frame does not answer
    };
    for (const auto& c : cases)
        EXPECT_EQ(queryDropAt(c.at, c.at), c.expected) << text(c.at);
    // The window passed in decides, not the point, which is the screen's origin here and far from
    // A. Without a window the answer is none and no event is sent, as the single log entry
    // confirms.
    EXPECT_EQ(dropAt(wxPoint(), a_), wxDragCopy);
    EXPECT_EQ(dropAt(wxPoint(), nullptr), wxDragNone);
    EXPECT_EQ(log_, (Log{"dropped on A"}));
    // The accepted values are copy, move and link, 2 to 4. Error and none lie below them, cancel
    // above.
    for (const int result : {0, 1, 2, 3, 4, 5})
        EXPECT_EQ(isAcceptedResult(result), result >= 2 && result <= 4) << result;
}

TEST_F(DragEventHandlerTest, OnlyTheDragsButtonEndsIt)
{
    Recorder r(log_);
    // The right button began this drag, so releases of the left and the middle one pass without
    // effect.
    engine().startDrag(&r, wxMOUSE_BTN_RIGHT, centreOf(a_), &r);
    sendMouse(wxEVT_LEFT_UP, centreOf(a_));
    sendMouse(wxEVT_MIDDLE_UP, centreOf(a_));
    EXPECT_TRUE(engine().isActive());
    sendMouse(wxEVT_RIGHT_UP, centreOf(a_));
    EXPECT_FALSE(engine().isActive());

    engine().startDrag(&r, 0, centreOf(a_), &r);
    sendMouse(wxEVT_MIDDLE_UP, centreOf(a_));
    EXPECT_FALSE(engine().isActive()) << "button 0 ends on any";
}

TEST_F(DragEventHandlerTest, ASecondStartIsIgnoredAndCaptureLossCancels)
{
    Recorder first(log_);
    Recorder second(log_);
    engine().startDrag(&first, wxMOUSE_BTN_LEFT, centreOf(a_), &first);
    engine().startDrag(&second, wxMOUSE_BTN_LEFT, centreOf(b_), &second);
    EXPECT_TRUE(engine().isDragging(&first));
    EXPECT_FALSE(engine().isDragging(&second));
    EXPECT_EQ(engine().origin(), centreOf(a_));
    // A window has already lost the mouse when it is told so, and the event sent by hand needs the
    // same state.
    frame_->ReleaseMouse();
    wxMouseCaptureLostEvent lost(frame_->GetId());
    lost.SetEventObject(frame_);
    frame_->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(engine().isActive());
    // Both recorders write to the same log, so the single pair also shows that the refused second
    // drag got no calls.
    EXPECT_EQ(log_, (Log{"source failed", "finished failed"})) << "a cancelled press is no click";
}

TEST_F(DragEventHandlerTest, FindingItselfOnTheWindowThrowsAndStaysIdle)
{
    Recorder r(log_);
    // Puts the engine among the frame's handlers beforehand, so that the start finds itself
    // already there.
    frame_->PushEventHandler(&engine());
    try {
        engine().startDrag(&r, wxMOUSE_BTN_LEFT, centreOf(a_), &r);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Drag event handler already registered with window");
    }
    // Takes the engine off the frame without deleting it. It has to go before the frame does,
    // since a window may not die with a foreign handler on it.
    frame_->RemoveEventHandler(&engine());
    EXPECT_FALSE(engine().isActive());
    EXPECT_FALSE(frame_->HasCapture());
    EXPECT_TRUE(log_.empty());
}

TEST_F(DragEventHandlerTest, AnOwnerDestroyedDuringTheDragIsNeverCalledAgain)
{
    // A log of its own, so that the calls to the surviving source can be told from those to the
    // owner.
    Log sourceLog;
    Recorder source(sourceLog);
    auto owner = std::make_unique<Recorder>(log_);
    owner->immediate = true;
    engine().startDrag(owner.get(), wxMOUSE_BTN_LEFT, centreOf(a_), &source);
    sendMouse(wxEVT_MOTION, centreOf(a_) + wxPoint(1, 0));
    ASSERT_TRUE(engine().isStarted());
    // The drag is not told that its owner is gone; the engine finds out at the next motion.
    owner.reset();
    log_.clear();
    sendMouse(wxEVT_MOTION, centreOf(b_));
    EXPECT_FALSE(engine().isActive()) << "the drag ended quietly";
    EXPECT_FALSE(frame_->HasCapture());
    EXPECT_EQ(frame_->GetEventHandler(), frame_);
    // The motion went to B, but there is no "enter B": the engine ends the drag before it looks
    // for a new target.
    EXPECT_EQ(log_, (Log{"leave A"})) << "the target still hears the end";
    EXPECT_EQ(sourceLog, (Log{"source failed"}));
    // The engine is free for the next drag.
    Recorder next(log_);
    // Still running when this recorder goes out of scope. The ending in TearDown then meets a dead
    // owner again, and must not call it.
    engine().startDrag(&next, wxMOUSE_BTN_LEFT, centreOf(a_));
    EXPECT_TRUE(engine().isDragging(&next));
}

TEST_F(DragEventHandlerTest, AnOwnerThatDiesInItsDropGetsNoFinish)
{
    auto owner = std::make_unique<Recorder>(log_);
    Log sourceLog;
    Recorder source(sourceLog);
    owner->immediate = true;
    engine().startDrag(owner.get(), wxMOUSE_BTN_LEFT, centreOf(a_), &source);
    sendMouse(wxEVT_MOTION, centreOf(a_) + wxPoint(1, 0));
    // The owner deletes itself in the middle of its own drop, so the engine gets the answer back
    // from an object that no longer exists.
    owner->onDrop = [&] { owner.reset(); };
    sendMouse(wxEVT_LEFT_UP, centreOf(a_));
    // The release is one pixel away from the last motion and adds a move, so only the end of the
    // log is compared.
    EXPECT_EQ(log_.back(), "leave A") << "no finish for the dead owner";
    EXPECT_EQ(sourceLog, (Log{"source"})) << "its drop was accepted before it died";
    EXPECT_FALSE(engine().isActive());
}

TEST_F(DragEventHandlerTest, TheTopWindowDyingEndsTheDragWithoutCalls)
{
    // The toolkit asserts when a window dies while it holds the mouse or has a handler pushed on
    // it. A count of 0 means that the engine let go of both in time.
    test::WxAssertCounter asserts;
    Recorder r(log_);
    startedDrag(r);
    log_.clear();
    frame_->Destroy();
    // Keeps TearDown from destroying the frame a second time.
    frame_ = nullptr;
    test::drainEvents();
    EXPECT_FALSE(engine().isActive());
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(asserts.count(), 0);
    // Ending a drag when none is running does nothing, even though the recorder of the last one is
    // still alive.
    engine().endDrag(false);
    EXPECT_TRUE(log_.empty());
}

TEST_F(DragEventHandlerTest, ARealDragFromOneWindowToAnother)
{
    Recorder r(log_);
    // The owner passes the drop on to the current target and logs the reply. B answers none, which
    // is 1.
    r.onDrop = [&] { log_.push_back(std::string("answer ") + std::to_string(dropAt(engine().point(), engine().dropTarget()))); };
    // The drag begins inside the handler of a real press, with the position converted from A's
    // coordinates to the screen's.
    a_->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
        startDrag(&r, wxMOUSE_BTN_LEFT, a_->ClientToScreen(e.GetPosition()), &r);
    });
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(test::movePointer(sim, centreOf(a_)));
    sim.MouseDown();
    // Simulated input arrives through the display with some delay, so each step waits for its
    // effect before the next one is sent.
    ASSERT_TRUE(test::waitUntil([&] { return engine().isDragging(&r); }));
    // The engine's clock stands still by itself. Without this the drag would remain too early to
    // start, however long the test waited.
    now_ += DragEventHandler::kStartDelayMs;
    ASSERT_TRUE(test::movePointer(sim, centreOf(a_) + wxPoint(20, 0)));
    ASSERT_TRUE(test::waitUntil([&] { return engine().isStarted(); }));
    // Forty pixels left of the centre is already inside B, so B becomes the target before the
    // pointer reaches the place of the drop.
    ASSERT_TRUE(test::movePointer(sim, centreOf(b_) - wxPoint(40, 0)));
    ASSERT_TRUE(test::waitUntil([&] { return engine().dropTarget() == b_; }));
    ASSERT_TRUE(test::movePointer(sim, centreOf(b_)));
    ASSERT_TRUE(arrivals.release(sim));
    EXPECT_FALSE(engine().isActive());
    ASSERT_GE(log_.size(), 4u);
    const Log tail(log_.end() - 6, log_.end());
    EXPECT_EQ(tail, (Log{"drop", "dropped on B", "answer 1", "leave B", "source", "finished"}));
    // Moves the real pointer away, so that it does not hover over the windows of a later test.
    test::parkPointer();
}

TEST_F(DragEventHandlerTest, AnOwnerThatThrowsInItsDropLeavesTheEngineFree)
{
    Recorder r(log_);
    startedDrag(r);
    r.onDrop = [] { throw Exception(String(u"refused")); };
    // Called directly instead of through a mouse release, so the exception reaches the test
    // without passing through the toolkit's event handling. The checks below show that capture and
    // handler are given back although the drop never returned an answer.
    EXPECT_THROW(engine().endDrag(false), Exception);
    EXPECT_FALSE(engine().isActive());
    EXPECT_FALSE(frame_->HasCapture());
    EXPECT_EQ(frame_->GetEventHandler(), frame_);
    Recorder next(log_);
    engine().startDrag(&next, wxMOUSE_BTN_LEFT, centreOf(a_));
    EXPECT_TRUE(engine().isDragging(&next));
}
