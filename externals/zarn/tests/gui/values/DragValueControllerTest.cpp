/*
 * Tests dragging a numeric value with the mouse on a label: vertical motion changes the editor
 * tied to that label by DragValueController. The fixture attaches label_ to a recording editor and
 * logs the process-wide started and finished signals. Most tests send hand-made mouse events
 * straight to the label in the order press, motion, release, and then check the value, the
 * capture, the cursor and the log. The last one drives the real pointer and therefore waits for
 * each effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/values/DragValueController.h"
#include "zarn/gui/wx/values/HiddenCursor.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// An editor that records what the drag sets.
class DragTestEditor : public wxWindow, public Buddyable {
public:
    explicit DragTestEditor(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxPoint(150, 10), wxSize(60, 24)) {}

    double buddyValue() const override { return value; }
    // Keeps the value and a record of the call. Tests preset value directly, so sets holds just
    // what the controller wrote.
    void setBuddyValue(double v) override
    {
        value = v;
        sets.push_back(v);
    }
    Range buddyRange() const override { return range; }

    double value = 0.0;
    // Minimum, maximum and step: with a step of 1, one pixel of motion is worth 1.
    Range range{-1000.0, 1000.0, 1.0};
    // Tells a value that was set again unchanged from one that was not set at all, which value
    // alone can't show.
    std::vector<double> sets;
};

// Counts its own end, to tell that the handle took it along.
class DragTestController : public DragValueController {
public:
    // Keeps a reference to the counter, so the counter has to outlive the controller.
    DragTestController(wxWindow* handle, int& deaths) : DragValueController(handle), deaths_(deaths) {}
    ~DragTestController() override { ++deaths_; }

private:
    int& deaths_;
};

// Sets up one label, one editor and the controller between them. The label owns the controller, so
// the fixture does not delete controller_.
class DragValueControllerTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "drag", test::inputAreaFor(wxSize(300, 160)), wxSize(300, 160));
        panel_ = new wxPanel(frame_);
        // The program's labels are windows of their own, which a drag captures.
        label_ = new Label(panel_, u"Offset");
        label_->SetSize(wxRect(10, 10, 100, 40));
        editor_ = new DragTestEditor(panel_);
        controller_ = DragValueController::attach(label_, editor_);
        // The signals are static and report the drags of all controllers. Connecting through
        // receiver_ ends the connection with the fixture, so a later test's drag can't write into
        // a dead log_.
        DragValueController::dragStarted().connect(&receiver_, [this] { log_.push_back("started"); });
        DragValueController::dragFinished().connect(&receiver_, [this] { log_.push_back("finished"); });
    }
    void TearDown() override
    {
        if (frame_ != nullptr)
            frame_->Destroy();
        wxTheApp->ProcessIdle();
        // Counted after the idle pass, so that toolkit asserts raised while the windows are being
        // deleted fail the test as well.
        EXPECT_EQ(test::WxAssertCounter::count(), 0);
    }

    void show() { ASSERT_TRUE(test::activate(*frame_)); }
    // Delivers an event directly to label_'s handlers, without the display's queue, so its effect
    // is complete on return. Coordinates are relative to the label.
    void mouse(wxEventType type, int x, int y, bool shift = false, bool control = false)
    {
        wxMouseEvent event(type);
        event.SetEventObject(label_);
        event.SetPosition(wxPoint(x, y));
        event.SetShiftDown(shift);
        event.SetControlDown(control);
        // Motion carries a pressed button only while a drag runs, as with a real mouse. After a
        // press that started nothing, the motion arrives with the button up.
        event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK ||
                           (type == wxEVT_MOTION && controller_->isDragging());
        label_->HandleWindowEvent(event);
    }
    // Hands out the log and empties it, so the next check sees just what happened since.
    std::vector<std::string> take() { return std::exchange(log_, {}); }
    // IsSameAs tells whether both cursors share the same data, so this holds only for the shared
    // hidden cursor and not for one that looks like it.
    bool hidden() const { return label_->GetCursor().IsSameAs(hiddenCursor()); }

    // Every drag grabs the pointer of the display.
    test::UiInputLock inputLock_;
    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    Label* label_ = nullptr;
    DragTestEditor* editor_ = nullptr;
    DragValueController* controller_ = nullptr;
    // Holds the connections to the process-wide signals for one test.
    GuardedObject receiver_;
    std::vector<std::string> log_;
};

TEST_F(DragValueControllerTest, AttachesOnlyToBuddyableEditors)
{
    ASSERT_NE(controller_, nullptr);
    EXPECT_EQ(controller_->target(), editor_);
    auto* plain = new wxWindow(panel_, wxID_ANY);
    auto* other = new wxStaticText(panel_, wxID_ANY, "plain");
    // Kept to show that a refused attach leaves the handle's cursor alone.
    const wxCursor before = other->GetCursor();
    EXPECT_EQ(DragValueController::attach(other, plain), nullptr);
    EXPECT_TRUE(other->GetCursor().IsSameAs(before));
    // A window without its Buddyable side is refused, and the refusal also drops the former target
    // instead of keeping it.
    EXPECT_FALSE(controller_->setTarget(editor_, nullptr));
    EXPECT_EQ(controller_->target(), nullptr);
}

TEST_F(DragValueControllerTest, ModifiersScaleTheStepAndTheRangeClamps)
{
    show();
    struct Case {
        bool shift;
        bool control;
        double from;
        double to;
    };
    // Moving up from 20 to 17 is three pixels. Shift multiplies the step by 10, Ctrl divides it by
    // 10, both together multiply it by 100: 3, 30, 0.3 and 300. From 800 the last would give 1100
    // and is clamped to 1000.
    for (const Case c : {Case{false, false, 0, 3}, Case{true, false, 0, 30}, Case{false, true, 0, 0.3},
                         Case{true, true, 0, 300}, Case{true, true, 800, 1000}, Case{false, false, -999, -996}}) {
        SCOPED_TRACE(std::to_string(c.from) + (c.shift ? " shift" : "") + (c.control ? " control" : ""));
        editor_->value = c.from;
        mouse(wxEVT_LEFT_DOWN, 20, 20);
        ASSERT_TRUE(controller_->isDragging());
        EXPECT_TRUE(hidden());
        // The modifiers are passed with the motion and not with the press, so the controller has
        // to read them while dragging.
        mouse(wxEVT_MOTION, 20, 17, c.shift, c.control);
        EXPECT_DOUBLE_EQ(editor_->value, c.to);
        mouse(wxEVT_LEFT_UP, 20, 17);
        EXPECT_FALSE(controller_->isDragging());
        EXPECT_EQ(take(), (std::vector<std::string>{"started", "finished"}));
    }
    // Down lowers, clamped at the minimum.
    editor_->value = -998;
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    // Five pixels down from -998 would be -1003, and the range stops it at -1000.
    mouse(wxEVT_MOTION, 20, 25);
    EXPECT_EQ(editor_->value, -1000.0);
    mouse(wxEVT_LEFT_UP, 20, 25);
}

// The toolkit reports a second press within the double-click time as a
// double click only: it starts the next drag as a press does.
TEST_F(DragValueControllerTest, ASecondPressSoonAfterTheFirstDragsToo)
{
    show();
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    mouse(wxEVT_MOTION, 20, 18);
    mouse(wxEVT_LEFT_UP, 20, 18);
    EXPECT_EQ(editor_->value, 2.0);
    mouse(wxEVT_LEFT_DCLICK, 20, 20);
    ASSERT_TRUE(controller_->isDragging());
    EXPECT_TRUE(hidden());
    mouse(wxEVT_MOTION, 20, 17);
    // Three pixels on top of the 2 left by the first drag: the second drag starts from the
    // editor's current value.
    EXPECT_EQ(editor_->value, 5.0);
    mouse(wxEVT_LEFT_UP, 20, 17);
    EXPECT_FALSE(controller_->isDragging());
    EXPECT_EQ(take(), (std::vector<std::string>{"started", "finished", "started", "finished"}));
}

TEST_F(DragValueControllerTest, AtTheEndOrWithoutVerticalMotionNothingIsSet)
{
    show();
    editor_->value = 1000;
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    // Ten pixels up from the maximum clamp to 1000 again. The result equals the current value, so
    // the editor isn't called.
    mouse(wxEVT_MOTION, 20, 10);
    // Back at the height of the press with only x changed. Motion is measured from the press
    // point; measured from the previous event this would be ten pixels down and would set 990.
    mouse(wxEVT_MOTION, 45, 20);
    EXPECT_TRUE(editor_->sets.empty());
    mouse(wxEVT_LEFT_UP, 20, 20);
    // A range provider takes the place of the editor's range, and NaN counts as 0.
    editor_->rangeProvider = [] { return Buddyable::Range{0.0, 10.0, 0.5}; };
    editor_->value = std::numeric_limits<double>::quiet_NaN();
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    // Four pixels at the provider's step of 0.5, counted from 0, give 2.0.
    mouse(wxEVT_MOTION, 20, 16);
    mouse(wxEVT_LEFT_UP, 20, 16);
    EXPECT_EQ(editor_->sets, std::vector<double>{2.0});
}

// Down lowers: three pixels at a step of 0.5 are 1.5, ten times that with
// Shift, a hundred times with Ctrl and Shift.
TEST_F(DragValueControllerTest, ThreePixelsDownAtHalfSteps)
{
    show();
    editor_->range = Buddyable::Range{-1000.0, 1000.0, 0.5};
    struct Case {
        bool shift;
        bool control;
        double change;
    };
    for (const Case c : {Case{false, false, -1.5}, Case{true, false, -15.0}, Case{true, true, -150.0},
                         Case{false, true, -0.15}}) {
        SCOPED_TRACE(std::string(c.shift ? "shift " : "") + (c.control ? "control" : ""));
        editor_->value = 100.0;
        mouse(wxEVT_LEFT_DOWN, 20, 20);
        mouse(wxEVT_MOTION, 20, 23, c.shift, c.control);
        // A tenth of a step has no exact binary form, hence the tolerance.
        EXPECT_NEAR(editor_->value, 100.0 + c.change, 1e-9);
        mouse(wxEVT_LEFT_UP, 20, 23);
    }
}

TEST_F(DragValueControllerTest, ADisabledEditorStartsNoDrag)
{
    show();
    editor_->Disable();
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    mouse(wxEVT_MOTION, 20, 10);
    mouse(wxEVT_LEFT_UP, 20, 10);
    EXPECT_FALSE(controller_->isDragging());
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(editor_->sets.empty());
    EXPECT_FALSE(hidden());
    // The refused press must not grab the mouse either, or later clicks would still go to the
    // label.
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    // A disabled parent counts too.
    editor_->Enable();
    // The editor's own flag is on again at this point; it is its parent that keeps it from being
    // usable.
    panel_->Disable();
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    EXPECT_FALSE(controller_->isDragging());
    panel_->Enable();
}

TEST_F(DragValueControllerTest, LosingTheCaptureEndsTheDragLikeARelease)
{
    show();
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    ASSERT_EQ(wxWindow::GetCapture(), label_);
    // Sent by hand while label_ still holds the capture, so the checks below also show that the
    // controller gives the capture up.
    wxMouseCaptureLostEvent lost(label_->GetId());
    lost.SetEventObject(label_);
    label_->HandleWindowEvent(lost);
    EXPECT_FALSE(controller_->isDragging());
    EXPECT_FALSE(hidden());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"started", "finished"}));
    // The release that follows has nothing left to end.
    mouse(wxEVT_LEFT_UP, 20, 20);
    EXPECT_TRUE(take().empty());
}

TEST_F(DragValueControllerTest, AnEditorDestroyedMidDragStillEndsTheDragOnRelease)
{
    show();
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    // A child window is deleted at once by Destroy, with the drag still running. The controller
    // has to drop its target by itself; the drag keeps going without one until the release
    // restores capture and cursor.
    editor_->Destroy();
    editor_ = nullptr;
    EXPECT_EQ(controller_->target(), nullptr);
    mouse(wxEVT_MOTION, 20, 10);
    mouse(wxEVT_LEFT_UP, 20, 10);
    EXPECT_FALSE(controller_->isDragging());
    EXPECT_FALSE(hidden());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"started", "finished"}));
    // Later presses start nothing.
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    EXPECT_FALSE(controller_->isDragging());
    EXPECT_TRUE(take().empty());
}

TEST_F(DragValueControllerTest, DestroyingTheLabelEndsTheDragAndTheController)
{
    show();
    int deaths = 0;
    auto* label = new Label(panel_, u"Gain");
    label->SetSize(wxRect(10, 80, 100, 30));
    auto* controller = new DragTestController(label, deaths);
    // The editor is passed twice because it plays both parts: the window to watch and the
    // Buddyable to set.
    controller->setTarget(editor_, editor_);
    // A second receiver on the same signal, to show that both hear the end of the drag, in the
    // order they connected.
    GuardedObject second;
    DragValueController::dragFinished().connect(&second, [this] { log_.push_back("finished (second)"); });
    // Built by hand because mouse() sends to label_ and not to this second label.
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(label);
    press.SetPosition(wxPoint(5, 5));
    label->HandleWindowEvent(press);
    ASSERT_TRUE(controller->isDragging());
    ASSERT_EQ(wxWindow::GetCapture(), label);
    // Drops the "started" entry, so the check below sees only the end.
    take();
    // Deletes the label at once. Its controller goes with it and has to release the capture and
    // report the end on the way out.
    label->Destroy();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"finished", "finished (second)"}));
    // The other label of the same editor still drags.
    mouse(wxEVT_LEFT_DOWN, 20, 20);
    EXPECT_TRUE(controller_->isDragging());
    mouse(wxEVT_LEFT_UP, 20, 20);
}

TEST_F(DragValueControllerTest, ARealDragReturnsThePointerWhereItStarted)
{
    show();
    test::drainEvents();
    wxUIActionSimulator sim;
    // A point inside the label, which is 100 by 40 pixels. The pointer has to be back at this
    // place after the drag.
    const wxPoint start = label_->GetScreenRect().GetPosition() + wxPoint(30, 20);
    ASSERT_TRUE(test::movePointer(sim, start));
    test::InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(test::waitUntil([&] { return controller_->isDragging(); }));
    // A bare move: the drag puts the pointer back where it started at once, so
    // the server never has it here for movePointer to see; the value it makes is
    // what the test waits for.
    sim.MouseMove(start - wxPoint(0, 7));
    ASSERT_TRUE(test::waitUntil([&] { return editor_->value != 0.0; }));
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_TRUE(test::waitUntil([&] { return !controller_->isDragging(); }));
    // Seven pixels up at a step of 1. Putting the pointer back is itself a move, and it must not
    // be counted as motion in the other direction.
    EXPECT_EQ(editor_->value, 7.0);
    EXPECT_TRUE(test::waitUntil([&] { return wxGetMousePosition() == start; }));
    EXPECT_EQ(take(), (std::vector<std::string>{"started", "finished"}));
    EXPECT_TRUE(test::saveControlPng(*panel_, "DragValueController"));
}

} // namespace
