/*
 * Tests a knob through its setters, through mouse events handed to it directly and through real
 * pointer input, looking at position, value, signals and painted pixels. The position runs from 0
 * to 1, and the value is offset plus position times span. The fixture records the connected
 * signals as strings in one list, so a test can compare content and order at once; take() returns
 * that list and empties it. Tests that use the mouse or paint call show() first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/values/Knob.h"
#include "zarn/gui/wx/values/SimpleKnobRenderer.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class KnobTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "knob", test::inputAreaFor(wxSize(300, 240)), wxSize(300, 240));
        panel_ = new wxPanel(frame_);
        knob_ = new Knob(panel_);
        knob_->SetSize(wxRect(20, 20, 64, 64));
        // std::to_string writes six decimals, so 0.25 is recorded as value 0.250000; value() below
        // builds the expected text the same way.
        knob_->valueChanged.connect([this](double v) { events_.push_back("value " + std::to_string(v)); });
        knob_->dragStarted.connect([this] { events_.push_back("dragStarted"); });
        knob_->dragFinished.connect([this] { events_.push_back("dragFinished"); });
        knob_->doubleClicked.connect([this](int button) { events_.push_back("doubleClicked " + std::to_string(button)); });
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Destroy on a frame is deferred; idle processing deletes it now, while the list that the
        // signal lambdas write to still exists.
        wxTheApp->ProcessIdle();
    }

    void show() { ASSERT_TRUE(test::activate(*frame_)); }

    void mouse(wxEventType type, int x, int y, bool control = false)
    {
        // The event goes straight to the knob and is handled when the call returns; the real
        // pointer does not move. Coordinates are relative to the knob and may lie outside it, as
        // in a drag to y = -34.
        wxMouseEvent event(type);
        event.SetEventObject(knob_);
        event.SetPosition(wxPoint(x, y));
        event.SetControlDown(control);
        // Motion events carry no pressed button here, so a drag depends on the knob remembering
        // the press.
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK)
            event.m_leftDown = type != wxEVT_LEFT_UP;
        knob_->HandleWindowEvent(event);
    }
    std::vector<std::string> take() { return std::exchange(events_, {}); }
    static std::string value(double v) { return "value " + std::to_string(v); }

    // The knob as it paints itself.
    wxImage picture()
    {
        knob_->refresh();
        knob_->Update();
        return knob_->canvas().sceneBuffer().ConvertToImage();
    }
    static bool redAt(const wxImage& image, double x, double y)
    {
        // Coordinates are cut to whole pixels. The limits leave room for blended arc edges, and a
        // white background fails on green.
        return image.GetRed(int(x), int(y)) > 200 && image.GetGreen(int(x), int(y)) < 90;
    }

    test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    Knob* knob_ = nullptr;
    std::vector<std::string> events_;
};

TEST_F(KnobTest, StartsAtZeroWithTheSimpleLook)
{
    EXPECT_EQ(knob_->position(), 0.0);
    EXPECT_EQ(knob_->value(), 0.0);
    EXPECT_EQ(knob_->step(), 1.0 / 256.0);
    EXPECT_EQ(knob_->pixelsPerRange(), 256);
    EXPECT_EQ(knob_->GetName(), "control");
    EXPECT_EQ(knob_->GetMinSize(), wxSize(16, 16));
    EXPECT_TRUE(knob_->HasFlag(wxBORDER_NONE));
    EXPECT_NE(dynamic_cast<zarn::gui::gfx::SimpleKnobRenderer*>(knob_->renderer().get()), nullptr);
}

TEST_F(KnobTest, PositionsAreClampedAndAnnouncedOnce)
{
    struct Case {
        double set;
        double stored;
        bool announced;
    };
    // The rows build on each other: the second 0.5, and the 0.0 after the clamped -3.0, are silent
    // because the stored position does not change. 1.5 announces the clamped 1.0.
    const Case cases[] = {{0.5, 0.5, true}, {0.5, 0.5, false}, {1.5, 1.0, true}, {-3.0, 0.0, true},
                          {0.0, 0.0, false}, {0.25, 0.25, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        knob_->setPosition(c.set);
        EXPECT_EQ(knob_->position(), c.stored);
        EXPECT_EQ(take(), c.announced ? std::vector<std::string>{value(c.stored)} : std::vector<std::string>{});
    }
    // NaN passes the clamp and is stored. It is unequal to itself, hence std::isnan.
    knob_->setPosition(kNaN);
    EXPECT_TRUE(std::isnan(knob_->position()));
    EXPECT_EQ(take().size(), 1u);
}

TEST_F(KnobTest, ValuesMapThroughOffsetAndSpan)
{
    knob_->setOffset(10.0);
    knob_->setSpan(40.0);
    EXPECT_TRUE(take().empty());  // neither announces
    struct Case {
        double value;
        double position;
        double shown;
    };
    // 30 gives (30 - 10) / 40 = 0.5. 90 would give 2, is clamped to 1 and reads back as 50.
    for (const Case c : {Case{30.0, 0.5, 30.0}, Case{10.0, 0.0, 10.0}, Case{50.0, 1.0, 50.0}, Case{90.0, 1.0, 50.0},
                         Case{-5.0, 0.0, 10.0}}) {
        SCOPED_TRACE(c.value);
        knob_->setValue(c.value);
        EXPECT_DOUBLE_EQ(knob_->position(), c.position);
        EXPECT_DOUBLE_EQ(knob_->value(), c.shown);
    }
    knob_->setSpan(0.0);  // ignored: setValue must never divide by zero
    EXPECT_EQ(knob_->span(), 40.0);
    knob_->setSpan(kNaN);  // ignored: every position would become NaN
    EXPECT_EQ(knob_->span(), 40.0);
    knob_->setValue(20.0);
    EXPECT_DOUBLE_EQ(knob_->position(), 0.25);
    const Buddyable::Range range = knob_->buddyRange();
    EXPECT_EQ(range.minimum, 10.0);
    EXPECT_EQ(range.maximum, 50.0);
    EXPECT_EQ(range.step, 1.0 / 256.0);
    EXPECT_DOUBLE_EQ(knob_->buddyValue(), 20.0);
}

TEST_F(KnobTest, StepsMoveByTheStep)
{
    // 64 / 256 = 0.25; 100 steps back would reach about -0.14, so the knob stops at 0.
    knob_->stepBy(64);
    EXPECT_DOUBLE_EQ(knob_->position(), 0.25);
    knob_->stepBy(-100);
    EXPECT_EQ(knob_->position(), 0.0);
}

TEST_F(KnobTest, BlockedChangesRepaintButAnnounceNothing)
{
    // Blocking nests: the call returns the depth, and signals stay off until it is back at 0.
    // Changes made meanwhile are not announced afterwards.
    EXPECT_EQ(knob_->blockChanges(true), 1);
    EXPECT_EQ(knob_->blockChanges(true), 2);
    knob_->setPosition(0.7);
    EXPECT_EQ(knob_->position(), 0.7);
    EXPECT_TRUE(knob_->canvas().backgroundDirty());
    EXPECT_EQ(knob_->blockChanges(false), 1);
    knob_->setPosition(0.8);
    EXPECT_EQ(knob_->blockChanges(false), 0);
    EXPECT_EQ(knob_->blockChanges(false), 0);  // never below zero
    EXPECT_TRUE(take().empty());
    knob_->setPosition(0.9);
    EXPECT_EQ(take(), std::vector<std::string>{value(0.9)});
}

// The buddy asked for the value: it hears it exactly once, changed or not.
TEST_F(KnobTest, SetBuddyValueAnnouncesOnce)
{
    knob_->setSpan(100.0);
    knob_->setBuddyValue(25.0);
    EXPECT_EQ(take(), std::vector<std::string>{value(25.0)});
    // setPosition stays silent on an unchanged position; this call must not.
    knob_->setBuddyValue(25.0);
    EXPECT_EQ(take(), std::vector<std::string>{value(25.0)});
    knob_->setBuddyValue(500.0);
    EXPECT_EQ(take(), std::vector<std::string>{value(100.0)});
}

TEST_F(KnobTest, DragsTurnTheKnobBy256PixelsPerRange)
{
    show();
    struct Case {
        int dy;
        bool control;
        double expected;
    };
    // Upward is positive: 64 px / 256 = 0.25, and with Control a tenth of that. 512 px would be 2
    // and is clamped to 1; 32 px down from 0 stays at 0, so no value signal is expected there.
    for (const Case c : {Case{-64, false, 0.25}, Case{-64, true, 0.025}, Case{-512, false, 1.0}, Case{32, false, 0.0}}) {
        SCOPED_TRACE(c.dy);
        knob_->setPosition(0.0);
        take();
        mouse(wxEVT_LEFT_DOWN, 30, 30);
        EXPECT_TRUE(knob_->isDragging());
        EXPECT_TRUE(knob_->HasCapture());
        mouse(wxEVT_MOTION, 30, 30 + c.dy, c.control);
        EXPECT_DOUBLE_EQ(knob_->position(), c.expected);
        // The release comes at the point of the last motion and must add no turn and no second
        // value signal.
        mouse(wxEVT_LEFT_UP, 30, 30 + c.dy);
        EXPECT_FALSE(knob_->isDragging());
        EXPECT_FALSE(knob_->HasCapture());
        std::vector<std::string> expected{"dragStarted"};
        if (c.expected != 0.0)
            expected.push_back(value(c.expected));
        expected.push_back("dragFinished");
        EXPECT_EQ(take(), expected);
    }
}

TEST_F(KnobTest, MotionWithoutDragOnlyHovers)
{
    show();
    mouse(wxEVT_MOTION, 30, 10);
    EXPECT_TRUE(knob_->isHover());
    EXPECT_EQ(knob_->position(), 0.0);
    mouse(wxEVT_LEAVE_WINDOW, 30, 10);
    EXPECT_FALSE(knob_->isHover());
    // The wheel does not turn the knob.
    mouse(wxEVT_MOUSEWHEEL, 30, 10);
    EXPECT_EQ(knob_->position(), 0.0);
    EXPECT_TRUE(take().empty());
}

TEST_F(KnobTest, ADragFromNaNTurnsFromZero)
{
    show();
    knob_->setPosition(kNaN);
    take();
    mouse(wxEVT_LEFT_DOWN, 30, 30);
    // 64 px up. Adding to NaN would give NaN again, so the drag has to start from a number.
    mouse(wxEVT_MOTION, 30, -34);
    mouse(wxEVT_LEFT_UP, 30, -34);
    EXPECT_DOUBLE_EQ(knob_->position(), 0.25);
}

TEST_F(KnobTest, LosingTheCaptureEndsTheDrag)
{
    show();
    mouse(wxEVT_LEFT_DOWN, 30, 30);
    wxMouseCaptureLostEvent lost(knob_->GetId());
    lost.SetEventObject(knob_);
    knob_->HandleWindowEvent(lost);
    EXPECT_FALSE(knob_->isDragging());
    EXPECT_TRUE(knob_->isHover());
    EXPECT_EQ(take(), (std::vector<std::string>{"dragStarted", "dragFinished"}));
}

TEST_F(KnobTest, ADestroyedKnobEndsItsDrag)
{
    show();
    mouse(wxEVT_LEFT_DOWN, 30, 30);
    int finished = 0;
    knob_->dragFinished.connect([&] { ++finished; });
    // A child window is deleted inside Destroy, unlike a frame, so the count can be checked
    // without handling events first. The old pointer dangles afterwards; TearDown works through
    // the frame.
    knob_->Destroy();
    knob_ = nullptr;
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

TEST_F(KnobTest, ARealDragTurnsTheKnob)
{
    show();
    // Lower in the panel the point 64 px above the centre is still inside it: 132 - 64 = 68, where
    // the old place gave 52 - 64 = -12.
    knob_->SetSize(wxRect(20, 100, 64, 64));
    test::drainEvents();
    wxUIActionSimulator sim;
    const wxPoint centre = knob_->GetScreenRect().GetPosition() + wxPoint(32, 32);
    ASSERT_TRUE(test::movePointer(sim, centre));
    test::InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(test::waitUntil([&] { return knob_->isDragging(); }));
    // A bare move: the drag puts the pointer back where it started at once, so
    // the server never has it here for movePointer to see; the value it makes is
    // what the test waits for.
    sim.MouseMove(centre - wxPoint(0, 64));
    ASSERT_TRUE(test::waitUntil([&] { return knob_->position() > 0.0; }));
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_TRUE(test::waitUntil([&] { return !knob_->isDragging(); }));
    // One move of 64 px gives 0.25. The pointer's jump back to the start must not count as a turn,
    // or it would undo the move.
    EXPECT_DOUBLE_EQ(knob_->position(), 0.25);
    // The pointer went back to where the drag began.
    EXPECT_TRUE(test::waitUntil([&] { return wxGetMousePosition() == centre; }));
    EXPECT_TRUE(test::saveControlPng(*knob_, "knob-after-drag"));
}

TEST_F(KnobTest, ADoubleClickDragsOnceThenReportsTheButton)
{
    show();
    test::drainEvents();
    wxUIActionSimulator sim;
    const wxPoint centre = knob_->GetScreenRect().GetPosition() + wxPoint(32, 32);
    ASSERT_TRUE(test::movePointer(sim, centre));
    take();
    sim.MouseDblClick();
    // Waiting for three signals and then draining lets a surplus one, such as a second
    // dragStarted, arrive and fail the comparison.
    ASSERT_TRUE(test::waitUntil([&] { return events_.size() >= 3 && !knob_->isDragging(); }));
    test::drainEvents();
    // Hovering repaints; only the signals count here.
    EXPECT_EQ(take(), (std::vector<std::string>{"dragStarted", "dragFinished", "doubleClicked 1"}));
}

TEST_F(KnobTest, ARightClickOpensTheParentsMenuAndStartsNoDrag)
{
    int menus = 0;
    // A context menu event that the knob leaves unhandled travels up to its parent, so the panel
    // can count it.
    panel_->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent&) { ++menus; });
    show();
    test::drainEvents();
    wxUIActionSimulator sim;
    ASSERT_TRUE(test::movePointer(sim, knob_->GetScreenRect().GetPosition() + wxPoint(32, 32)));
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(test::waitUntil([&] { return menus > 0; }));
    EXPECT_FALSE(knob_->isDragging());
    EXPECT_TRUE(take().empty());
}

TEST_F(KnobTest, ItPaintsItsPositionAndSavesPictures)
{
    show();
    knob_->SetBackgroundColour(*wxWHITE);
    const zarn::gui::gfx::KnobGeometry g = zarn::gui::gfx::KnobGeometry::forSize(64, 64);
    // Both probe points sit on the arc, the top at angle pi and the left at pi / 2. The arc covers
    // the left first: at 0.3 it has passed that point but not the top, at 0.6 both.
    double topX = 0, topY = 0, leftX = 0, leftY = 0;
    g.point(std::numbers::pi, g.arcRadius, topX, topY);
    g.point(std::numbers::pi / 2, g.arcRadius, leftX, leftY);
    struct Case {
        double position;
        bool left;
        bool top;
        const char* name;
    };
    for (const Case c : {Case{0.0, false, false, "knob-0"}, Case{0.3, true, false, "knob-30"},
                         Case{0.6, true, true, "knob-60"}, Case{1.0, true, true, "knob-100"}}) {
        SCOPED_TRACE(c.position);
        knob_->setPosition(c.position);
        const wxImage image = picture();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), wxSize(64, 64));
        EXPECT_EQ(redAt(image, leftX, leftY), c.left);
        EXPECT_EQ(redAt(image, topX, topY), c.top);
        EXPECT_TRUE(test::saveBitmapPng(knob_->canvas().sceneBuffer(), c.name));
    }
}

TEST_F(KnobTest, KnobsSharingARendererEachPaintTheirOwnPosition)
{
    zarn::gui::gfx::KnobRendererPtr shared(new zarn::gui::gfx::SimpleKnobRenderer);
    auto* first = new Knob(panel_, shared);
    auto* second = new Knob(panel_, shared);
    first->SetSize(wxRect(100, 20, 64, 64));
    second->SetSize(wxRect(180, 20, 64, 64));
    // The knobs stand at opposite ends, so a position kept in the shared renderer would show as
    // the wrong colour at the top of one of them.
    first->setPosition(1.0);
    second->setPosition(0.0);
    show();
    const zarn::gui::gfx::KnobGeometry g = zarn::gui::gfx::KnobGeometry::forSize(64, 64);
    double topX = 0, topY = 0;
    g.point(std::numbers::pi, g.arcRadius, topX, topY);
    const auto paintedRedAtTop = [&](Knob* knob) {
        knob->refresh();
        knob->Update();
        return redAt(knob->canvas().sceneBuffer().ConvertToImage(), topX, topY);
    };
    EXPECT_TRUE(paintedRedAtTop(first));
    EXPECT_FALSE(paintedRedAtTop(second));
    // The renderer has to outlast one of its knobs, because the other still paints with it.
    second->Destroy();
    EXPECT_TRUE(paintedRedAtTop(first));
}

} // namespace
