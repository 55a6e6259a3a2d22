/*
 * Drives a slider by fraction, by value, by hand-made scroll events and by a simulated key, and
 * checks which reports each of them gives. The fixture writes valueChanged reports into log_ and,
 * once connectFraction has run, fractionChanged reports as well. take() hands the log over and
 * empties it, so a check sees only what came since the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/values/Slider.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class SliderTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "slider", test::inputAreaFor(wxSize(300, 100)), wxSize(300, 100));
        panel_ = new wxPanel(frame_);
        slider_ = new Slider(panel_);
        slider_->SetSize(wxRect(10, 10, 240, 40));
        slider_->valueChanged.connect([this](int v) { log_.push_back("value " + std::to_string(v)); });
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        // Read after the idle pass, so asserts raised while the windows are deleted count as well.
        EXPECT_EQ(test::WxAssertCounter::count(), 0);
    }
    void connectFraction()
    {
        slider_->fractionChanged.connect([this](double f) { log_.push_back("fraction " + std::to_string(f)); });
    }
    // The new position travels in the event and is handled before this returns, so the log can be
    // read at once.
    void scroll(wxEventType type, int position)
    {
        wxScrollEvent event(type, slider_->GetId(), position, wxHORIZONTAL);
        event.SetEventObject(slider_);
        slider_->HandleWindowEvent(event);
    }
    std::vector<std::string> take() { return std::exchange(log_, {}); }

    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    Slider* slider_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(SliderTest, StartsHalfwayOnItsRange)
{
    EXPECT_EQ(slider_->GetMin(), 0);
    EXPECT_EQ(slider_->GetMax(), 200);
    EXPECT_EQ(slider_->GetValue(), 100);
    EXPECT_EQ(slider_->range(), 200);
    EXPECT_EQ(slider_->fraction(), 0.5);
    EXPECT_EQ(slider_->GetName(), "slider");
    EXPECT_TRUE(slider_->HasFlag(wxSL_HORIZONTAL));
}

TEST_F(SliderTest, FractionsMoveItQuietly)
{
    connectFraction();
    struct Case {
        double fraction;
        int position;
    };
    // The fraction is multiplied by the range of 200 and cut, not rounded: 0.333 gives 66.6 and so
    // 66, 0.999 gives 199.8 and so 199. A fraction above 1 stops at the end.
    for (const Case c : {Case{0.333, 66}, Case{1.0, 200}, Case{0.0, 0}, Case{0.999, 199}, Case{1.5, 200}}) {
        SCOPED_TRACE(c.fraction);
        slider_->setFraction(c.fraction);
        EXPECT_EQ(slider_->GetValue(), c.position);
        EXPECT_EQ(slider_->lastValue(), c.position);
        EXPECT_TRUE(take().empty());
    }
    // Back to 66, as the last row left the slider at 200.
    slider_->setFraction(0.333);
    // A scroll to where it already is reports nothing.
    scroll(wxEVT_SCROLL_THUMBTRACK, 66);
    EXPECT_TRUE(take().empty());
    scroll(wxEVT_SCROLL_THUMBTRACK, 150);
    EXPECT_EQ(take(), (std::vector<std::string>{"value 150", "fraction 0.750000"}));
    scroll(wxEVT_SCROLL_CHANGED, 150);
    EXPECT_TRUE(take().empty());
}

TEST_F(SliderTest, ValuesAreClampedByTheControlAndReported)
{
    slider_->setValue(250);
    EXPECT_EQ(slider_->GetValue(), 200);
    // Without a fraction slot only the number is reported.
    EXPECT_EQ(take(), (std::vector<std::string>{"value 200"}));
    connectFraction();
    slider_->setValue(50);
    EXPECT_EQ(take(), (std::vector<std::string>{"value 50", "fraction 0.250000"}));
    slider_->setValue(50);
    EXPECT_TRUE(take().empty());
    slider_->SetRange(0, 400);
    // The value stays 50 while the range doubles, so the fraction is 50 / 400.
    EXPECT_EQ(slider_->fraction(), 0.125);
}

TEST_F(SliderTest, TheKeyboardMovesItAndEachPositionIsReportedOnce)
{
    // A simulated key goes to whatever window has the focus, so the lock is taken before
    // activating the frame and held until the test ends.
    test::UiInputLock lock;
    connectFraction();
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*slider_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, WXK_RIGHT));
    test::drainEvents();
    // The arrow key moves by 1 from the starting 100, and 101 / 200 is the 0.505 reported below.
    ASSERT_EQ(slider_->GetValue(), 101);
    EXPECT_EQ(take(), (std::vector<std::string>{"value 101", "fraction 0.505000"}));
    EXPECT_TRUE(test::saveControlPng(*slider_, "Slider"));
}

} // namespace
