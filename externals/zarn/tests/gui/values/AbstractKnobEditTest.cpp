/*
 * Drives a composite of a text edit and a knob with simulated keys and mouse, and checks that
 * number, knob position and reported value stay in step. The fixture collects what valueChanged
 * emits, so a test can tell a quiet change made by the program from a reported one made by the
 * user or a buddy. Some tests plug in a target that maps text, position and value in its own way;
 * without one the edit uses its minimum and range. Input arrives asynchronously, so the helpers
 * wait for its effect before going on.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/AbstractKnobEdit.h"
#include "zarn/gui/wx/values/Knob.h"
#include "zarn/gui/wx/values/SpinButton.h"
#include "zarn/gui/wx/values/SpinKnobEdit.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// A value from 10 to 20 in halves, shown with one decimal.
class KnobEditHalves : public EditValue {
public:
    void setText(const String& text) override
    {
        // Text that does not parse leaves the value alone, so the target still holds its last good
        // number.
        bool ok = false;
        const double x = text.toDouble(&ok);
        if (ok)
            setValue(x);
    }
    // Maps the knob's 0 to 1 onto 10 to 20, the inverse of position(): 0.35 gives 13.5.
    void setPosition(double position) override { setValue(10.0 + 10.0 * position); }
    // Doubling, rounding and halving snaps to the nearest half, and the clamp keeps the result in
    // range: 13.3 becomes 26.6, then 27, then 13.5, while 25 ends at 20.
    void setValue(double x) override { value_ = std::clamp(std::round(x * 2.0) / 2.0, 10.0, 20.0); }
    String text() const override { return String::number(value_, 'f', 1); }
    double position() const override { return (value_ - 10.0) / 10.0; }
    double value() const override { return value_; }
    void step(int steps) override { setValue(value_ + 0.5 * steps); }
    Range range() const override { return Range{10.0, 20.0, 0.5}; }

private:
    double value_ = 10.0;
};

// Holds a frame with one KnobEdit running from 0 to 10. The input lock is a member, so it is held
// for the whole life of a test.
class AbstractKnobEditTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "knob edit", test::inputAreaFor(wxSize(320, 200)), wxSize(320, 200));
        panel_ = new wxPanel(frame_);
        edit_ = new KnobEdit(panel_);
        edit_->SetSize(wxRect(10, 10, 240, 32));
        edit_->setRange(10.0);
        // Connected last, so nothing emitted while the edit is being set up lands in reports_.
        edit_->valueChanged.connect([this](double v) { reports_.push_back(v); });
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Destroy on a top-level window only queues it for deletion; the idle pass deletes it, so
        // the frame does not live on into the next test.
        wxTheApp->ProcessIdle();
    }

    // Replaces the whole text and presses Enter. The helper returns void because a fatal assertion
    // leaves just the current function; the calling test carries on with its own checks.
    void typeAndEnter(const wxString& text)
    {
        ASSERT_TRUE(test::focus(edit_->edit()));
        edit_->edit().SelectAll();
        wxUIActionSimulator sim;
        test::InputArrivals arrivals;
        sim.Text(text.utf8_str());
        // Enter must not overtake the characters, or the edit would commit a half-typed number.
        ASSERT_TRUE(test::waitUntil([&] { return edit_->edit().GetValue() == text; }));
        ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
        test::drainEvents();
    }
    // Drags the knob upward by pixels with the mouse.
    void turnKnob(int pixels)
    {
        wxUIActionSimulator sim;
        const wxRect rect = edit_->knob().GetScreenRect();
        const wxPoint centre = rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
        ASSERT_TRUE(test::movePointer(sim, centre));
        test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(test::waitUntil([&] { return edit_->knob().isDragging(); }));
        // Read once the drag has begun, so a difference seen later comes from the move and not
        // from the press.
        const double before = edit_->knob().position();
        // A bare move: the drag puts the pointer back where it started at once, so
        // the server never has it here for movePointer to see; the value it makes is
        // what the test waits for.
        sim.MouseMove(centre - wxPoint(0, pixels));
        ASSERT_TRUE(test::waitUntil([&] { return edit_->knob().position() != before; }));
        ASSERT_TRUE(arrivals.release(sim));
        ASSERT_TRUE(test::waitUntil([&] { return !edit_->knob().isDragging(); }));
        // Lets events still queued after the release run, so reports_ is complete when the caller
        // looks at it.
        test::drainEvents();
    }
    String shown() const { return fromWx(edit_->edit().GetValue()); }

    test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    KnobEdit* edit_ = nullptr;
    std::vector<double> reports_;
};

TEST_F(AbstractKnobEditTest, TypedValuesTurnTheKnobAndReportOnce)
{
    struct Case {
        const char* name;
        const char* typed;
        double value;
        const char16_t* shown;
        std::vector<double> reports;
    };
    // The rows build on each other and their order matters: "2.50" counts as unchanged because the
    // row before left 2.5. That row keeps the typed spelling and reports nothing, "abc" is
    // replaced by the current value written afresh, and 12 is cut to the knob's end at 10.
    const Case cases[] = {
        {"a new value", "2.5", 2.5, u"2.5", {2.5}},
        {"the same value", "2.50", 2.5, u"2.50", {}},
        {"text that is no number", "abc", 2.5, u"2.5", {}},
        {"past the knob's end", "12", 10.0, u"10", {10.0}},
    };
    ASSERT_TRUE(test::activate(*frame_));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeAndEnter(c.typed);
        EXPECT_DOUBLE_EQ(edit_->value(), c.value);
        // The minimum is 0 and the range 10, so 2.5 sits at position 0.25.
        EXPECT_DOUBLE_EQ(edit_->knob().position(), c.value / 10.0);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(reports_, c.reports);
        reports_.clear();
    }
}

TEST_F(AbstractKnobEditTest, TurningTheKnobRewritesTheNumber)
{
    ASSERT_TRUE(test::activate(*frame_));
    // 64 pixels make a quarter of the travel, and a quarter of the range of 10 is 2.5.
    turnKnob(64);
    EXPECT_DOUBLE_EQ(edit_->value(), 2.5);
    EXPECT_EQ(shown(), u"2.5");
    // A drag may report values on its way, so just the last one is compared.
    ASSERT_FALSE(reports_.empty());
    EXPECT_DOUBLE_EQ(reports_.back(), 2.5);
    EXPECT_TRUE(test::saveControlPng(*edit_, "knob-edit-turned"));
}

TEST_F(AbstractKnobEditTest, ProgramValuesAreShownQuietlyAndBuddyValuesReported)
{
    // The range is a span and not a maximum: from -5 with a span of 10 the knob ends at 5, which
    // puts 0 in the middle.
    edit_->setMinimum(-5.0);
    edit_->setValue(0.0);
    EXPECT_DOUBLE_EQ(edit_->knob().position(), 0.5);
    EXPECT_EQ(shown(), u"0");
    edit_->setText(u"2.5");
    EXPECT_DOUBLE_EQ(edit_->value(), 2.5);
    EXPECT_TRUE(reports_.empty());
    // Unlike setValue and setText above, a value from a buddy counts as a change from outside and
    // is reported.
    edit_->setBuddyValue(-5.0);
    EXPECT_EQ(reports_, std::vector<double>{-5.0});
    EXPECT_EQ(shown(), u"-5");
}

TEST_F(AbstractKnobEditTest, RangesThatAreNoSpanAreRefused)
{
    struct Case {
        const char* name;
        double range;
        double span;
    };
    const Case cases[] = {
        {"a real range", 4.0, 4.0},
        {"zero", 0.0, 10.0},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores a span of 10 before each row, so a refused range shows as 10 still standing and
        // not as a leftover of the row before.
        edit_->setRange(10.0);
        edit_->setRange(c.range);
        EXPECT_DOUBLE_EQ(edit_->knob().span(), c.span);
        edit_->setValue(2.0);
        // A zero or NaN span taken over would make the position a division by it; NaN would then
        // spread to everything computed from the knob.
        EXPECT_FALSE(std::isnan(edit_->knob().position()));
    }
}

TEST_F(AbstractKnobEditTest, ATargetMapsTextKnobAndValue)
{
    edit_->setTarget(RCPtr<EditValue>(new KnobEditHalves));
    // Installing the target shows its text at once, in its own format: one decimal, where the
    // plain edit would write "10".
    EXPECT_EQ(shown(), u"10.0");
    EXPECT_DOUBLE_EQ(edit_->buddyRange().maximum, 20.0);
    EXPECT_DOUBLE_EQ(edit_->buddyRange().step, 0.5);
    ASSERT_TRUE(test::activate(*frame_));

    typeAndEnter("13.3");
    EXPECT_DOUBLE_EQ(edit_->value(), 13.5);
    EXPECT_EQ(shown(), u"13.5");
    EXPECT_DOUBLE_EQ(edit_->knob().position(), 0.35);
    EXPECT_EQ(reports_, std::vector<double>{13.5});

    // 13.4 also rounds to 13.5, so the typed text is replaced but the value has not changed and no
    // second report comes.
    typeAndEnter("13.4");
    EXPECT_EQ(shown(), u"13.5") << "the target's own rounding";
    EXPECT_EQ(reports_.size(), 1u);

    reports_.clear();
    turnKnob(64);
    ASSERT_FALSE(reports_.empty());
    // Compared with the last report instead of a fixed number. Halves are exact in binary, so the
    // remainder can be tested for exact zero.
    EXPECT_DOUBLE_EQ(edit_->value(), reports_.back());
    EXPECT_EQ(shown(), String::number(edit_->value(), 'f', 1));
    EXPECT_EQ(std::fmod(edit_->value(), 0.5), 0.0);

    edit_->setValue(25.0);
    EXPECT_DOUBLE_EQ(edit_->value(), 20.0);
    EXPECT_DOUBLE_EQ(edit_->knob().position(), 1.0);
}

TEST_F(AbstractKnobEditTest, WithoutTargetTheBuddyRangeIsUnbounded)
{
    // The knob itself spans 0 to 10, but that limit is not passed on to a buddy.
    const Buddyable::Range range = edit_->buddyRange();
    EXPECT_EQ(range.minimum, -DBL_MAX);
    EXPECT_EQ(range.maximum, DBL_MAX);
    EXPECT_DOUBLE_EQ(range.step, 0.1);
}

TEST_F(AbstractKnobEditTest, TheKnobIsASquareAsHighAsTheEdit)
{
    frame_->Show();
    edit_->SetSize(wxSize(200, 30));
    test::drainEvents();
    EXPECT_EQ(edit_->knob().GetSize(), wxSize(30, 30));
    EXPECT_EQ(edit_->knob().GetMinSize(), wxSize(30, 30));
    // The knob touches the right edge: in a client area 200 wide it starts at 170.
    EXPECT_EQ(edit_->knob().GetPosition().x + 30, edit_->GetClientSize().x);
    EXPECT_TRUE(test::saveControlPng(*edit_, "knob-edit-square"));
}

TEST_F(AbstractKnobEditTest, TheCompositeSeesItsChildrensKeysFirst)
{
    ASSERT_TRUE(test::activate(*frame_));
    std::vector<int> seen;
    // The handler sits on the composite, not on the edit, and still gets the keys typed there
    // before the edit does. Skip is what passes a key on, so X is seen here but never becomes
    // text.
    edit_->Bind(wxEVT_KEY_DOWN, [&seen](wxKeyEvent& event) {
        seen.push_back(event.GetKeyCode());
        // The composite keeps X for itself; the edit never sees it.
        if (event.GetKeyCode() != 'X')
            event.Skip();
    });
    ASSERT_TRUE(test::focus(edit_->edit()));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, 'X'));
    ASSERT_TRUE(arrivals.type(sim, '7'));
    test::drainEvents();
    EXPECT_EQ(seen, (std::vector<int>{'X', '7'}));
    EXPECT_EQ(shown(), u"7");
}

TEST_F(AbstractKnobEditTest, TheFocusGoesToTheEdit)
{
    ASSERT_TRUE(test::activate(*frame_));
    edit_->SetFocus();
    // Focus may move some time after the call, so the test waits for it instead of checking once.
    EXPECT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == &edit_->edit(); }));
}

TEST_F(AbstractKnobEditTest, SpinArrowsStepTheKnobOrTheTarget)
{
    auto* spinEdit = new SpinKnobEdit(panel_, wxID_ANY);
    spinEdit->SetSize(wxRect(10, 60, 240, 32));
    // With a span of 256 one knob step of 1/256 is exactly 1, which gives the click a round
    // result.
    spinEdit->setRange(256.0);
    std::vector<double> reports;
    spinEdit->valueChanged.connect([&reports](double v) { reports.push_back(v); });
    ASSERT_TRUE(test::activate(*frame_));
    test::drainEvents();

    // Without a target the knob's own step: 1/256 of the span.
    wxUIActionSimulator sim;
    Button* up = spinEdit->spinButton().upButton();
    ASSERT_NE(up, nullptr);
    const wxRect face = up->GetScreenRect();
    ASSERT_TRUE(test::movePointer(sim, face.GetPosition() + wxPoint(face.width / 2, face.height / 2)));
    test::InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    test::drainEvents();
    EXPECT_EQ(reports, std::vector<double>{1.0});
    EXPECT_EQ(fromWx(spinEdit->edit().GetValue()), u"1");
    EXPECT_TRUE(test::saveControlPng(*spinEdit, "spin-knob-edit"));

    // From 1, three steps down would give -2; the knob stops at 0.
    spinEdit->spin(-3);
    EXPECT_DOUBLE_EQ(spinEdit->value(), 0.0) << "the knob stops at its start";

    // With a target the target steps.
    spinEdit->setTarget(RCPtr<EditValue>(new KnobEditHalves));
    reports.clear();
    // Three target steps of 0.5 from 10 give 11.5, reported once as a whole and not step by step.
    // The knob follows to (11.5 - 10) / 10.
    spinEdit->spin(3);
    EXPECT_EQ(reports, std::vector<double>{11.5});
    EXPECT_EQ(fromWx(spinEdit->edit().GetValue()), u"11.5");
    EXPECT_DOUBLE_EQ(spinEdit->knob().position(), 0.15);
}

} // namespace
