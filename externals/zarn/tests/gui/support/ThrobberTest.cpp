// The busy mark: it runs between start and stop, at the size it was given,
// steps at most every 250 ms until the program was idle, and draws its arc
// or ring in a colour half way from the background.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/support/Throbber.h"

#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using zarn::gui::wx::Throbber;
using zarn::gui::wx::ThrobberGeometry;
using zarn::gui::wx::ThrobberPicture;

// Renders a picture into memory, so that tests can read single pixels without a window or a
// screen.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    Pixels(const ThrobberPicture& picture, int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3)
    {
        // Rows are packed without padding, three bytes to a pixel, so the stride is w * 3. The
        // lookup in at() relies on the same layout.
        picture.render(rgb.data(), w, h, w * 3);
    }
    wxColour at(int x, int y) const
    {
        // In a picture 32 wide, pixel (1, 16) starts at byte (16 * 32 + 1) * 3 = 1539. The
        // coordinates are not checked, so they must lie inside the picture.
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return wxColour(p[0], p[1], p[2]);
    }
    // Pixels that are not the background.
    int marked(const wxColour& background) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += at(x, y) != background;
        return n;
    }
};

class ThrobberTest : public zarn::test::WxAppTest<> {};

TEST_F(ThrobberTest, RunsBetweenStartAndStop)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"));
    auto* throbber = new Throbber(frame, wxSize(24, 24));
    EXPECT_FALSE(throbber->isRunning());
    EXPECT_EQ(throbber->GetSize(), wxSize(24, 24));
    throbber->start();
    EXPECT_TRUE(throbber->isRunning());
    EXPECT_TRUE(throbber->holdsClock());
    // Starts are not counted: after this second one a single stop still ends the run and lets the
    // clock go.
    throbber->start();
    EXPECT_TRUE(throbber->isRunning());
    throbber->stop();
    EXPECT_FALSE(throbber->isRunning());
    EXPECT_FALSE(throbber->holdsClock()) << "stopping lets the clock go";
    throbber->stop();
    EXPECT_FALSE(throbber->isRunning());
    frame->Destroy();
}

TEST_F(ThrobberTest, DoneShowsTheRingAndHoldsNoClock)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"));
    auto* throbber = new Throbber(frame);
    // Without a size the throbber is 16 device-independent pixels square, so the expected value is
    // scaled for the display.
    EXPECT_EQ(throbber->GetSize(), wxSize(throbber->FromDIP(16), throbber->FromDIP(16)));
    const int before = throbber->stepCount();
    throbber->setRunning(true);
    throbber->setRunning(true);
    EXPECT_EQ(throbber->stepCount(), before + 1) << "a state that does not change shows nothing new";
    throbber->setRunning(false);
    throbber->setDone();
    EXPECT_TRUE(throbber->isDone());
    EXPECT_FALSE(throbber->isRunning());
    EXPECT_FALSE(throbber->holdsClock());
    throbber->setDone();
    // Three changes are counted since before: running, stopped and done. The repeated
    // setRunning(true) and the repeated setDone() add nothing.
    EXPECT_EQ(throbber->stepCount(), before + 3);
    throbber->setRunning(true);
    EXPECT_FALSE(throbber->isDone()) << "running again clears done";
    frame->Destroy();
}

TEST_F(ThrobberTest, AStepMakesThePaintCallbackRunAgainWhateverItsArgument)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"), wxPoint(60, 60), wxSize(120, 120));
    auto* panel = new wxPanel(frame);
    auto* throbber = new Throbber(panel, wxSize(32, 32));
    frame->Show();
    // The first paint has to be over before the loop reads the count, or it could pass for the
    // paint that a step asked for.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return throbber->paintCount() > 0; }));
    for (const int elapsed : {0, 250, -7, 100000}) {
        const int painted = throbber->paintCount();
        // Zero, a negative and a very large time must each lead to a paint, so the redraw cannot
        // depend on the value differing from the one before or on its sign.
        throbber->step(elapsed);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return throbber->paintCount() > painted; })) << elapsed;
        EXPECT_EQ(throbber->GetSize(), wxSize(32, 32)) << "the same size: drawn again all the same";
    }
    frame->Destroy();
}

TEST_F(ThrobberTest, TicksStepEvery250MillisecondsUntilTheProgramWasIdle)
{
    zarn::test::FakeTimerClock clock;
    clock.ms = 10000;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"));
    auto* throbber = new Throbber(frame, wxSize(16, 16), clock);
    throbber->onTick();
    EXPECT_EQ(throbber->stepCount(), 0) << "a throbber that does not run ignores ticks";
    throbber->setRunning(true);
    // Read after setRunning, because starting counts as a step of its own.
    const int started = throbber->stepCount();
    // Ticks every 60 ms for a second: a step at 10000, 10300, 10600 and 10900.
    int steps = 0;
    // Ticks come on multiples of 60 ms, so the one 240 ms after a step is too early and the one at
    // 300 ms steps. The last tick, at 960, comes just 60 ms after the step at 900.
    for (int t = 0; t <= 1000; t += 60) {
        clock.ms = 10000 + uint32_t(t);
        const int before = throbber->stepCount();
        throbber->onTick();
        steps += throbber->stepCount() - before;
    }
    EXPECT_EQ(throbber->stepCount() - started, steps);
    EXPECT_EQ(steps, 4);
    // The clock wrapping past zero still counts the time between.
    clock.ms = 0xFFFFFFF0u;
    throbber->onTick();
    const int beforeWrap = throbber->stepCount();
    // From 0xFFFFFFF0 to 0x100 is 16 + 256 = 272 ms in unsigned arithmetic, enough for a step even
    // with a millisecond lost at the wrap.
    clock.ms = 0x100u;
    throbber->onTick();
    EXPECT_EQ(throbber->stepCount(), beforeWrap + 1);
    // Once the program was idle, every tick steps.
    wxIdleEvent idle;
    // The idle event is handed straight to the throbber, so the test does not depend on when the
    // event loop next falls idle.
    throbber->GetEventHandler()->ProcessEvent(idle);
    const int beforeIdle = throbber->stepCount();
    for (int i = 0; i < 3; ++i) {
        // Ticks 16 ms apart are far below the 250 ms limit, so three steps for three ticks show
        // that the limit no longer holds.
        clock.ms += 16;
        throbber->onTick();
    }
    EXPECT_EQ(throbber->stepCount(), beforeIdle + 3);
    // The clock goes with the test: the throbber lets the animation clock go first.
    throbber->setRunning(false);
    frame->Destroy();
}

TEST_F(ThrobberTest, TheMarkIsHalfWayFromTheBackgroundAndPicturesShowIt)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"), wxPoint(60, 60), wxSize(160, 80));
    auto* panel = new wxPanel(frame);
    auto* throbber = new Throbber(panel, wxSize(32, 32));
    throbber->SetBackgroundColour(*wxWHITE);
    // Channel by channel, alpha too.
    EXPECT_EQ(throbber->markColour(), wxColour(127, 127, 127, 127)) << "half way to black, truncated";
    throbber->SetBackgroundColour(wxColour(30, 30, 30));
    // Each channel is the mean of 30 and 255, 142.5 cut to 142. Alpha stays 255 because both ends
    // are opaque, whereas on white it went half way to 0 along with the colours.
    EXPECT_EQ(throbber->markColour(), wxColour(142, 142, 142, 255)) << "towards white on a dark background";
    throbber->SetForegroundColour(*wxRED);
    EXPECT_EQ(throbber->markColour(), *wxRED) << "a foreground colour given wins";

    auto* done = new Throbber(panel, wxSize(32, 32));
    // Both marks are 32 wide and the panel has no sizer, so the second is moved clear of the first
    // by hand.
    done->Move(60, 0);
    throbber->setRunning(true);
    done->setDone();
    frame->Show();
    zarn::test::drainEvents();
    for (bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        // The backgrounds are set by hand for each theme. The running mark keeps the red given
        // above, while the ring's colour still follows its background.
        throbber->SetBackgroundColour(dark ? wxColour(30, 30, 30) : *wxWHITE);
        done->SetBackgroundColour(dark ? wxColour(30, 30, 30) : *wxWHITE);
        // A step asks for a new paint whatever its argument, so both marks are drawn on the new
        // background before the picture is saved.
        throbber->step(0);
        done->step(0);
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "throbber-dark" : "throbber"));
    }
    throbber->setRunning(false);
    frame->Destroy();
}

// The picture tests use plain TEST, since geometry and rendering work on numbers and a byte buffer
// and need no window.
TEST(ThrobberPictureTest, SixteenPixelsStrokeOnePointSixAtARadiusOfSevenPointTwo)
{
    struct Case {
        int width, height;
        double cx, cy, stroke, radius;
    };
    // The stroke is a tenth of the shorter side but at least 1.5, and the radius is half that side
    // less half the stroke, so the outer edge just touches the border. For 16 that gives 1.6 and 8
    // - 0.8 = 7.2. For 10 the stroke of 1.0 is raised to 1.5, leaving 5 - 0.75 = 4.25. For 40 by
    // 20 the height decides: 2.0 and 10 - 1 = 9.
    for (const Case& c : {Case{16, 16, 8, 8, 1.6, 7.2}, Case{64, 64, 32, 32, 6.4, 28.8},
                          Case{10, 10, 5, 5, 1.5, 4.25}, Case{40, 20, 20, 10, 2.0, 9.0}}) {
        const ThrobberGeometry g = ThrobberGeometry::forSize(c.width, c.height);
        EXPECT_DOUBLE_EQ(g.cx, c.cx) << c.width;
        EXPECT_DOUBLE_EQ(g.cy, c.cy) << c.width;
        EXPECT_DOUBLE_EQ(g.stroke, c.stroke) << c.width << " stroke at least 1.5";
        EXPECT_DOUBLE_EQ(g.radius, c.radius) << c.width;
    }
}

TEST(ThrobberPictureTest, IdleShowsTheBackgroundOnlyAndTheRingIsDrawnInTheMarkColour)
{
    ThrobberPicture picture;
    picture.background = *wxWHITE;
    picture.colour = wxColour(127, 127, 127);
    EXPECT_EQ(Pixels(picture, 32, 32).marked(*wxWHITE), 0) << "idle: background only";

    picture.mark = ThrobberPicture::Mark::ring;
    // The band reaches from 12.8 to 16 from the centre. The middle of pixel (1, 16) is about 14.5
    // away and so inside it, that of (8, 16) about 7.5 away in the hole, and the corners lie
    // beyond the outer edge.
    const Pixels ring(picture, 32, 32);
    // The ring's middle (radius 14.4, stroke 3.2) is fully covered: the mark colour itself.
    for (const wxPoint& p : {wxPoint(1, 16), wxPoint(30, 16), wxPoint(16, 1), wxPoint(16, 30)})
        EXPECT_EQ(ring.at(p.x, p.y), wxColour(127, 127, 127)) << p.x << "," << p.y;
    // Inside and outside the ring the background stays.
    for (const wxPoint& p : {wxPoint(16, 16), wxPoint(8, 16), wxPoint(0, 0), wxPoint(31, 31)})
        EXPECT_EQ(ring.at(p.x, p.y), *wxWHITE) << p.x << "," << p.y;
    // No pixel darker than the mark: it is laid on, never doubled.
    for (size_t i = 0; i < ring.rgb.size(); ++i)
        ASSERT_GE(ring.rgb[i], 127) << i;
}

TEST(ThrobberPictureTest, TheArcTurnsWithTheClockAndCoversLessThanTheRing)
{
    ThrobberPicture picture;
    picture.mark = ThrobberPicture::Mark::ring;
    // The full ring's pixel count is the upper bound that the arc has to stay below.
    const int ring = Pixels(picture, 32, 32).marked(*wxWHITE);
    picture.mark = ThrobberPicture::Mark::arc;
    // At 0 ms the arc runs clockwise from 0 to pi (1 - cos 0.7 pi), about 286 degrees.
    double start = 0;
    double end = 0;
    picture.now = 0;
    // Angles are in radians and grow clockwise from the right, since y runs downwards in the
    // picture.
    picture.arcAngles(start, end);
    EXPECT_DOUBLE_EQ(start, 0.0);
    EXPECT_NEAR(end, std::numbers::pi * (1 - std::cos(std::numbers::pi * 0.7)), 1e-12);
    const Pixels first(picture, 32, 32);
    EXPECT_GT(first.marked(*wxWHITE), 0);
    EXPECT_LT(first.marked(*wxWHITE), ring);
    EXPECT_NE(first.at(16, 30), *wxWHITE) << "clockwise from the right through the bottom";
    EXPECT_NE(first.at(16, 1), *wxWHITE) << "and on over the top";
    // This pixel is about 14.3 from the centre, within the band, so it is white because of its
    // angle and not its distance.
    EXPECT_EQ(first.at(27, 7), *wxWHITE) << "the gap before the start, at about 325 degrees";
    // Half a sweep later the arc has turned half way round.
    picture.now = 1100;
    picture.arcAngles(start, end);
    // The start is half a turn, 180 degrees, plus about 8.8 degrees by which the arc's tail has
    // moved on in its own sweep.
    EXPECT_NEAR(start, std::numbers::pi + std::numbers::pi * (1 - std::cos(std::numbers::pi * 0.1)), 1e-12);
    EXPECT_NE(Pixels(picture, 32, 32).rgb, first.rgb);
}

TEST_F(ThrobberTest, ATickAcrossTheClocksWrapPassesOneMillisecondLess)
{
    zarn::test::FakeTimerClock clock;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"));
    auto* throbber = new Throbber(frame, wxSize(16, 16), clock);
    clock.ms = 0xFFFFFF00u;
    throbber->setRunning(true);
    throbber->onTick();
    // The first tick has no earlier one to measure from and passes the clock's reading itself. As
    // an int that is -256, so code that takes the elapsed time must cope with a negative value.
    EXPECT_EQ(throbber->lastElapsed(), int(0xFFFFFF00u));
    clock.ms = 0xFFFFFFFFu;
    throbber->onTick();
    EXPECT_EQ(throbber->lastElapsed(), 255);
    clock.ms = 299;
    // The reading went from 0xFFFFFFFF to 299, which is 300 ms modulo 2^32, yet 299 is passed on.
    throbber->onTick();
    EXPECT_EQ(throbber->lastElapsed(), 299) << "300 ms passed across zero: one less";
    clock.ms = 600;
    throbber->onTick();
    // 600 - 299 = 301: the millisecond lost at the wrap is not made up on the next tick.
    EXPECT_EQ(throbber->lastElapsed(), 301);
    throbber->setRunning(false);
    frame->Destroy();
}

TEST_F(ThrobberTest, TheWindowShowsTheRenderedPicture)
{
    zarn::test::FakeTimerClock clock;
    clock.ms = 0;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"), wxPoint(60, 60), wxSize(120, 120));
    auto* panel = new wxPanel(frame);
    auto* throbber = new Throbber(panel, wxSize(32, 32), clock);
    throbber->SetBackgroundColour(*wxWHITE);
    // The ring does not move with time, so the window's picture and the one rendered below agree
    // whenever the paint happened to run. Done also holds no clock, so nothing has to be stopped
    // at the end.
    throbber->setDone();
    frame->Show();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return throbber->paintCount() > 0; }));
    const wxImage shown = throbber->canvas().sceneBuffer().ConvertToImage();
    ASSERT_EQ(shown.GetSize(), wxSize(32, 32));
    // The same picture is rendered again outside the window, so the loop compares every pixel the
    // window holds with the renderer's own result.
    const Pixels expected(throbber->picture(), 32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(wxColour(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)), expected.at(x, y))
                << x << "," << y;
    // Makes sure that a mark was drawn at all, since two blank pictures would also have matched.
    EXPECT_EQ(expected.at(1, 16), wxColour(127, 127, 127));
    frame->Destroy();
}

TEST_F(ThrobberTest, ASquareSizeHoldsAgainstTheSizer)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"), wxDefaultPosition, wxSize(300, 300));
    auto* panel = new wxPanel(frame);
    auto* throbber = new Throbber(panel, wxSize(24, 24));
    throbber->Move(10, 20);
    throbber->setSquareSize(32);
    EXPECT_EQ(throbber->GetSize(), wxSize(32, 32));
    EXPECT_EQ(throbber->GetPosition(), wxPoint(10, 20)) << "resized where it stands";
    EXPECT_EQ(throbber->GetMinSize(), wxSize(32, 32));
    EXPECT_EQ(throbber->GetMaxSize(), wxSize(32, 32));

    // Stretched in both directions by a sizer far larger than it, and held
    // beside a neighbour that would take any room it left.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 and wxEXPAND ask for stretching along both axes, so it is the equal minimum and
    // maximum size that must hold the mark at 32.
    sizer->Add(throbber, 1, wxEXPAND);
    auto* neighbour = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(4, 4));
    sizer->Add(neighbour, 1, wxEXPAND);
    panel->SetSizer(sizer);
    // Both items have proportion 1 and get equal shares of the height. The throbber needs 32, so
    // the neighbour is given 32 too and the sum is 64, not 32 + 4.
    EXPECT_EQ(sizer->GetMinSize(), wxSize(32, 64)) << "the sizer asks room for the whole mark";
    // The first area offers far more room than needed, the second exactly the minimum, so the mark
    // is neither stretched nor squeezed.
    for (const wxSize& area : {wxSize(280, 260), sizer->GetMinSize()}) {
        panel->SetSize(area);
        panel->Layout();
        EXPECT_EQ(throbber->GetSize(), wxSize(32, 32)) << area.x << "x" << area.y;
    }
    // Going down from 32 to 16 works only if the old minimum size is lowered too.
    throbber->setSquareSize(16);
    panel->SetSize(wxSize(280, 260));
    panel->Layout();
    EXPECT_EQ(throbber->GetSize(), wxSize(16, 16));
    frame->Destroy();
}

} // namespace
