// The zoom strip over a recording target: steps, limits, the slider's scale,
// typed percentages and the fit button in both directions.
#include <screens/zoom/ZoomControls.h>

#include <wx/frame.h>

#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/Slider.h"
#include "ZoomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using screens::zoom::ZoomControls;
using screens::zoom::ZoomControlsTarget;

namespace {

// The members are public so a test can set the zoom or fit state behind the controls' back:
// writing factor or fit directly adds nothing to zooms or fits. An entry in those lists therefore
// proves that a setter was called.
class RecordingTarget : public ZoomControlsTarget {
public:
    double zoom() const override { return factor; }
    void setZoom(double value) override
    {
        factor = value;
        // Setting a zoom ends fit mode, so a control that called setZoom merely to display a value
        // would also be caught by a lost fit flag.
        fit = false;
        zooms.push_back(value);
    }
    bool fitToWindow() const override { return fit; }
    void setFitToWindow(bool on) override
    {
        // The factor stays as it was: switching fit on gives no new percentage until a test writes
        // one.
        fit = on;
        fits.push_back(on);
    }

    double factor = 1.0;
    bool fit = false;
    std::vector<double> zooms;
    std::vector<bool> fits;
};

class ZoomControlsTest : public ZoomAppTest {
protected:
    void SetUp() override
    {
        ZoomAppTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the frame would be created with no running toolkit.
        if (HasFatalFailure())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "zoom");
        // The frame is the parent and deletes the strip with itself, so the fixture never deletes
        // controls. No target is attached here; each test that needs one calls setTarget.
        controls = new ZoomControls(frame);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, and then frame is still
        // null.
        if (frame != nullptr)
            frame->Destroy();
    }

    std::string text() const { return controls->zoomText()->GetValue().utf8_string(); }
    void type(const char* typed)
    {
        // As the user types and presses Enter.
        zarn::gui::wx::TextEdit& edit = *controls->zoomText();
        // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so the handlers see exactly the one
        // change event sent below, followed by Enter.
        edit.ChangeValue(wxString::FromUTF8(typed));
        wxCommandEvent changed(wxEVT_TEXT, edit.GetId());
        changed.SetEventObject(&edit);
        edit.ProcessWindowEvent(changed);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, edit.GetId());
        enter.SetEventObject(&edit);
        edit.ProcessWindowEvent(enter);
    }
    void click(zarn::gui::wx::BitmapButton& button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        // The event is handled before this call returns, so expectations can follow a click
        // directly without running an event loop.
        button.ProcessWindowEvent(event);
    }

    wxFrame* frame = nullptr;
    ZoomControls* controls = nullptr;
    RecordingTarget target;
};

TEST_F(ZoomControlsTest, WithoutATargetNothingMovesAndTheZoomIsAHundred)
{
    EXPECT_EQ(text(), "100%");
    click(*controls->zoomInButton());
    click(*controls->zoomOutButton());
    controls->onSliderMoved(0.9);
    controls->setZoomPercent(300);
    type("250");
    EXPECT_EQ(controls->zoomPercent(), 100);
    EXPECT_DOUBLE_EQ(controls->zoomFactor(), 1.0);
}

TEST_F(ZoomControlsTest, ControlsCarryTheirHelpIds)
{
    EXPECT_EQ(zarn::gui::wx::queryHelpId(controls->fitButton()), "ZoomControls/ZoomFit");
    EXPECT_EQ(zarn::gui::wx::queryHelpId(controls->zoomText()), "ZoomControls/ZoomText");
    EXPECT_EQ(zarn::gui::wx::queryHelpId(controls->zoomOutButton()), "ZoomControls/ZoomOut");
    EXPECT_EQ(zarn::gui::wx::queryHelpId(controls->zoomSlider()), "ZoomControls/ZoomSlider");
    EXPECT_EQ(zarn::gui::wx::queryHelpId(controls->zoomInButton()), "ZoomControls/ZoomIn");
}

// All three are percentages. Both in and out are counted from the same starting zoom, not one
// after the other.
struct StepCase {
    double from;
    int in;
    int out;
};

class ZoomControlsStepTest : public ZoomControlsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ZoomControlsStepTest, ButtonsStepAndStayWithinTheLimits)
{
    const StepCase& c = GetParam();
    target.factor = c.from / 100.0;
    controls->setTarget(&target);
    click(*controls->zoomInButton());
    EXPECT_EQ(controls->zoomPercent(), c.in);
    EXPECT_EQ(text(), std::to_string(c.in) + "%");
    // The first click has moved the zoom, so the start is restored for the step out. The write
    // bypasses the controls, which learn of it through syncFromTarget.
    target.factor = c.from / 100.0;
    controls->syncFromTarget();
    click(*controls->zoomOutButton());
    EXPECT_EQ(controls->zoomPercent(), c.out);
    EXPECT_EQ(text(), std::to_string(c.out) + "%");
}

// Steps in are 10 below 100% and 50 from there on; steps out are 10 below 150% and 50 from there
// on. So 149 goes in to 199 but out to 139, while 150 goes out to 100. Results are held between 10
// and 1600: 1590 + 50 gives 1600, and 10 - 10 stays 10.
INSTANTIATE_TEST_SUITE_P(Steps, ZoomControlsStepTest,
                         ::testing::Values(StepCase{95, 105, 85}, StepCase{149, 199, 139}, StepCase{150, 200, 100},
                                           StepCase{90, 100, 80}, StepCase{100, 150, 90}, StepCase{200, 250, 150},
                                           StepCase{10, 20, 10}, StepCase{1600, 1600, 1550},
                                           StepCase{1590, 1600, 1540}));

struct TypedCase {
    const char* typed;
    int percent;
    const char* shown;
};

class ZoomControlsTypedTest : public ZoomControlsTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(ZoomControlsTypedTest, TypedTextZoomsOrReturnsToTheZoom)
{
    const TypedCase& c = GetParam();
    // A start other than 100% tells a return to the target's zoom apart from a reset to the
    // default.
    target.factor = 1.5;
    controls->setTarget(&target);
    type(c.typed);
    EXPECT_EQ(controls->zoomPercent(), c.percent);
    EXPECT_EQ(text(), c.shown);
}

// A number out of range is clamped, not refused: 5 and -30 both become 10, and 20000 becomes 1600.
// Text without a number, including a lone percent sign, puts 150% back.
INSTANTIATE_TEST_SUITE_P(Texts, ZoomControlsTypedTest,
                         ::testing::Values(TypedCase{"250", 250, "250%"}, TypedCase{"250%", 250, "250%"},
                                           TypedCase{"  80%", 80, "80%"}, TypedCase{"5", 10, "10%"},
                                           TypedCase{"20000", 1600, "1600%"}, TypedCase{"-30", 10, "10%"},
                                           TypedCase{"abc", 150, "150%"}, TypedCase{"", 150, "150%"},
                                           TypedCase{"%", 150, "150%"}));

TEST_F(ZoomControlsTest, InvalidTextLeavesTheTargetAlone)
{
    target.factor = 1.5;
    controls->setTarget(&target);
    type("abc");
    // The factor was written directly, so an entry here could come only from setTarget or from the
    // refused text. An unchanged percentage alone would not show a redundant setZoom(1.5).
    EXPECT_TRUE(target.zooms.empty());
}

TEST_F(ZoomControlsTest, TruncatesThePercentage)
{
    // 0.999 is 99.9%, which rounding would show as 100%.
    target.factor = 0.999;
    controls->setTarget(&target);
    EXPECT_EQ(controls->zoomPercent(), 99);
    EXPECT_EQ(text(), "99%");
}

TEST_F(ZoomControlsTest, SliderIsLogarithmicAndStopsAtItsEnd)
{
    // The pairs fit a fraction of log10(percent / 10) / 2: 100 gives log10(10) / 2 = 0.5, and 1000
    // gives 1. For 1600 the formula gives about 1.1, which is held at the slider's end.
    for (const auto& [percent, fraction] :
         std::vector<std::pair<double, double>>{{10, 0.0}, {100, 0.5}, {1000, 1.0}, {1600, 1.0}}) {
        SCOPED_TRACE(percent);
        target.factor = percent / 100.0;
        // Setting the same target again must also refresh the slider, since no sync is called in
        // this loop.
        controls->setTarget(&target);
        EXPECT_NEAR(controls->zoomSlider()->fraction(), fraction, 0.01);
    }
    controls->onSliderMoved(0.5);
    EXPECT_EQ(controls->zoomPercent(), 100);
    EXPECT_EQ(text(), "100%");
    // The slider's end means 1000%, not the 1600% limit; higher zooms are reached by the buttons
    // or typed text.
    controls->onSliderMoved(1.0);
    EXPECT_EQ(controls->zoomPercent(), 1000);
}

TEST_F(ZoomControlsTest, FitButtonSwitchesTheTargetBothWays)
{
    controls->setTarget(&target);
    EXPECT_EQ(controls->fitButton()->getValue(), 0);
    click(*controls->fitButton());
    // Comparing the whole list also fails on a repeated call, which checking the final flag would
    // miss.
    EXPECT_EQ(target.fits, (std::vector<bool>{true}));
    // Turning the button off must end fit mode, or the view keeps fitting.
    click(*controls->fitButton());
    EXPECT_EQ(target.fits, (std::vector<bool>{true, false}));
    EXPECT_FALSE(target.fit);
}

TEST_F(ZoomControlsTest, FitLeavesThePercentageToTheOwnersSync)
{
    controls->setTarget(&target);
    click(*controls->fitButton());
    // Plays the part of a view that has computed its own fitting zoom. The strip must go on
    // showing the old value until its owner syncs it.
    target.factor = 0.42;
    EXPECT_EQ(text(), "100%");
    controls->syncFromTarget();
    EXPECT_EQ(text(), "42%");
    EXPECT_EQ(controls->fitButton()->getValue(), 1);
    // Showing the zoom is no zoom of the target's: it would end fit mode.
    EXPECT_TRUE(target.zooms.empty());
    EXPECT_TRUE(target.fit);
    // Here fit mode ends on the target's side with no click, so the button can come up only
    // through the sync.
    target.fit = false;
    controls->syncFromTarget();
    EXPECT_EQ(controls->fitButton()->getValue(), 0);
}

} // namespace
