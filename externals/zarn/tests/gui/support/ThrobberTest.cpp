// The busy mark: it runs between start and stop, at the size it was given,
// steps at most every 250 ms until the program was idle, and draws its arc
// or ring in a colour half way from the background.
#include <gtest/gtest.h>

#include <wx/frame.h>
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
    ASSERT_TRUE(zarn::test::waitUntil([&] { return throbber->paintCount() > 0; }));
    for (const int elapsed : {0, 250, -7, 100000}) {
        const int painted = throbber->paintCount();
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
    const int started = throbber->stepCount();
    // Ticks every 60 ms for a second: a step at 10000, 10300, 10600 and 10900.
    int steps = 0;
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
    clock.ms = 0x100u;
    throbber->onTick();
    EXPECT_EQ(throbber->stepCount(), beforeWrap + 1);
    // Once the program was idle, every tick steps.
    wxIdleEvent idle;
    throbber->GetEventHandler()->ProcessEvent(idle);
    const int beforeIdle = throbber->stepCount();
    for (int i = 0; i < 3; ++i) {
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
    EXPECT_EQ(throbber->markColour(), wxColour(142, 142, 142, 255)) << "towards white on a dark background";
    throbber->SetForegroundColour(*wxRED);
    EXPECT_EQ(throbber->markColour(), *wxRED) << "a foreground colour given wins";

    auto* done = new Throbber(panel, wxSize(32, 32));
    done->Move(60, 0);
    throbber->setRunning(true);
    done->setDone();
    frame->Show();
    zarn::test::drainEvents();
    for (bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        throbber->SetBackgroundColour(dark ? wxColour(30, 30, 30) : *wxWHITE);
        done->SetBackgroundColour(dark ? wxColour(30, 30, 30) : *wxWHITE);
        throbber->step(0);
        done->step(0);
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "throbber-dark" : "throbber"));
    }
    throbber->setRunning(false);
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
    sizer->Add(throbber, 1, wxEXPAND);
    auto* neighbour = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(4, 4));
    sizer->Add(neighbour, 1, wxEXPAND);
    panel->SetSizer(sizer);
    EXPECT_EQ(sizer->GetMinSize(), wxSize(32, 64)) << "the sizer asks room for the whole mark";
    for (const wxSize& area : {wxSize(280, 260), sizer->GetMinSize()}) {
        panel->SetSize(area);
        panel->Layout();
        EXPECT_EQ(throbber->GetSize(), wxSize(32, 32)) << area.x << "x" << area.y;
    }
    throbber->setSquareSize(16);
    panel->SetSize(wxSize(280, 260));
    panel->Layout();
    EXPECT_EQ(throbber->GetSize(), wxSize(16, 16));
    frame->Destroy();
}

} // namespace
