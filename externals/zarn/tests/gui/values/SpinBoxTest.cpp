/*
 * Exercises the spin boxes for whole numbers, doubles and delegate-made values, together with
 * their arrows, a label that drags a value, and the generic spin control. Most tests add a control
 * to the fixture's panel, drive it by calls or simulated input, and compare the reports collected
 * in log_ with an exact list, so both the order and the number of reports matter. Tests with
 * simulated input take the input lock first, then activate the frame, then set the focus. The
 * "other" button is where the focus goes when typing should end by focus loss.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/values/AutoIntSpinValue.h"
#include "zarn/gui/wx/values/DragValueController.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/gui/wx/values/SpinButton.h"
#include "zarn/gui/wx/values/SpinCtrlGenericBase.h"

#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

using SpinBoxLog = std::vector<std::string>;

// Whole numbers from -9 to 9, shown as "Off" below -9.
class SpinBoxTestDelegate : public SpinBoxDelegate {
public:
    String text() const override { return off_ ? String(u"Off") : String::number(static_cast<long long>(value_)); }
    // Both members are written only once the text has passed, so a refused text leaves the old
    // value or "Off" in place for the box to show again.
    bool parse(const String& text) override
    {
        if (text == String(u"Off")) {
            off_ = true;
            return true;
        }
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok || v < -9 || v > 9)
            return false;
        value_ = v;
        off_ = false;
        return true;
    }
    // "Off" sits one step below -9. From -9 a step down gives next = -10 and switches to "Off";
    // from there a step up gives -9 whatever value_ holds, and a step down is refused. From 9 a
    // step up gives 10 and is refused.
    bool step(int direction) override
    {
        const int next = off_ ? -9 : value_ + direction;
        if (next > 9 || (off_ && direction < 0))
            return false;
        // While "Off" is on, value_ keeps its last number, so off_ must be asked before value_ is
        // used.
        off_ = next < -9;
        if (!off_)
            value_ = next;
        return true;
    }
    // The type changes with the state: text for "Off", otherwise an integer.
    Variant value() const override { return off_ ? Variant(String(u"Off")) : Variant(int32_t(value_)); }
    // Takes numbers from -9 to 9 and refuses what does not convert or lies outside, leaving the
    // state alone. "Off" is entered through parse or step, not from here.
    bool setValue(const Variant& value) override
    {
        bool ok = false;
        const int32_t v = value.toInt(&ok);
        if (!ok || v < -9 || v > 9)
            return false;
        value_ = v;
        off_ = false;
        return true;
    }

private:
    int value_ = 0;
    bool off_ = false;
};

// Holds one frame with a panel, a second control for the focus and a shared log. Each test gets
// its own instance, so neither the log nor the controls carry over.
class SpinBoxTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "spin boxes", test::inputAreaFor(wxSize(320, 200)), wxSize(320, 200));
        panel_ = new wxPanel(frame_);
        sizer_ = new wxBoxSizer(wxVERTICAL);
        panel_->SetSizer(sizer_);
        other_ = new wxButton(panel_, wxID_ANY, "other");
        sizer_->Add(other_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        // Checked last, after the idle pass has deleted the windows, so asserts from their
        // destruction are counted too.
        EXPECT_EQ(test::WxAssertCounter::count(), 0);
    }

    // The window must already be a child of panel_. It goes in at the top, pushing earlier ones
    // down, and the layout runs at once because clicks and drags use real screen positions. Read a
    // position only after the last add.
    template <class W>
    W* add(W* window)
    {
        sizer_->Insert(0, window, 0, wxEXPAND | wxALL, 4);
        panel_->Layout();
        return window;
    }
    // The slots are connected after construction, so the starting value does not appear in the
    // log.
    SpinBox* addSpinBox(int minimum, int maximum, int value, long style = wxTE_PROCESS_ENTER)
    {
        auto* box = add(new SpinBox(panel_, minimum, maximum, value, style));
        box->valueChanged.connect([this](int v) { log_.push_back("value " + std::to_string(v)); });
        box->committed.connect([this](int v) { log_.push_back("committed " + std::to_string(v)); });
        box->stepped.connect([this](int d) { log_.push_back("stepped " + std::to_string(d)); });
        return box;
    }
    SpinBoxDouble* addSpinBoxDouble(double minimum, double maximum, double value, double increment)
    {
        auto* box = add(new SpinBoxDouble(panel_, minimum, maximum, value, increment));
        box->valueChanged.connect([this](double v) { log_.push_back("value " + text(v)); });
        box->committed.connect([this](double v) { log_.push_back("committed " + text(v)); });
        box->stepped.connect([this](int d) { log_.push_back("stepped " + std::to_string(d)); });
        return box;
    }
    // Six significant digits, so a sum such as 1 - 0.1 is logged as "0.9" without rounding noise.
    static std::string text(double v) { return toUtf8(String::number(v, 'g', 6)); }
    static std::string shown(const wxTextCtrl& edit) { return edit.GetValue().ToStdString(); }
    // Pending events run first, so reports caused by queued keys or focus changes are in the log
    // before it is emptied.
    SpinBoxLog take()
    {
        test::drainEvents();
        return std::exchange(log_, {});
    }
    // A failed assertion returns from this helper only: the remaining keys are not sent, the
    // failure is recorded, and the calling test goes on.
    void type(wxUIActionSimulator& sim, test::InputArrivals& arrivals, const char* keys)
    {
        for (const char* key = keys; *key != 0; ++key)
            ASSERT_TRUE(arrivals.type(sim, *key));
    }
    // Clicks the middle of a window on screen.
    static bool click(wxUIActionSimulator& sim, wxWindow& window)
    {
        // The pointer has to be over the window before the button goes down. If it does not get
        // there, nothing is pressed, so no button stays held.
        if (!test::movePointer(sim, window.GetScreenRect().GetPosition() + window.GetClientSize() / 2))
            return false;
        test::InputArrivals arrivals;
        sim.MouseDown();
        return arrivals.release(sim);
    }

    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxBoxSizer* sizer_ = nullptr;
    wxButton* other_ = nullptr;
    SpinBoxLog log_;
    // Holds the connections to the process-wide drag signals for one test.
    GuardedObject receiver_;
};

TEST_F(SpinBoxTest, TheArrowsStepToTheEndsAndLeaveTheFocusInTheEdit)
{
    test::UiInputLock lock;
    SpinBox* box = addSpinBox(0, 8, 3);
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*box->edit()));
    wxUIActionSimulator sim;
    // Starting from 3, each click must add exactly one. The wait is needed because the click
    // reaches the control through the event loop.
    for (int expected : {4, 5, 6}) {
        ASSERT_TRUE(click(sim, *box->spinButton()->upButton()));
        ASSERT_TRUE(test::waitUntil([&] { return box->value() == expected; }));
        // The new value is reported before the step that made it.
        EXPECT_EQ(take(), (SpinBoxLog{"value " + std::to_string(expected), "stepped 1"}));
    }
    EXPECT_EQ(shown(*box->edit()), "6");
    EXPECT_EQ(wxWindow::FindFocus(), box->edit());
    box->setValue(8);
    // Drops the report of the setValue above, so the log holds only what the next click causes.
    take();
    // At the top a step is still reported, the value stays.
    ASSERT_TRUE(click(sim, *box->spinButton()->upButton()));
    // The value does not change at the end of the range, so the test waits for the log instead.
    ASSERT_TRUE(test::waitUntil([&] { return !log_.empty(); }));
    EXPECT_EQ(take(), (SpinBoxLog{"stepped 1"}));
    EXPECT_EQ(box->value(), 8);
    box->setValue(0);
    take();
    ASSERT_TRUE(click(sim, *box->spinButton()->downButton()));
    ASSERT_TRUE(test::waitUntil([&] { return !log_.empty(); }));
    EXPECT_EQ(take(), (SpinBoxLog{"stepped -1"}));
    EXPECT_EQ(box->value(), 0);
    EXPECT_EQ(wxWindow::FindFocus(), box->edit());
    EXPECT_TRUE(test::saveControlPng(*box, "SpinBox"));
}

TEST_F(SpinBoxTest, UpAndDownStepAndOtherKeysMoveTheCaret)
{
    test::UiInputLock lock;
    SpinBox* box = addSpinBox(0, 99, 42);
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*box->edit()));
    // The caret is put at a known place, as getting the focus may move it or select the text.
    box->edit()->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, WXK_UP));
    EXPECT_EQ(take(), (SpinBoxLog{"value 43", "stepped 1"}));
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN));
    // Two keys before one look at the log: each must give its own pair of reports, not one for the
    // sum.
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN));
    EXPECT_EQ(take(), (SpinBoxLog{"value 42", "stepped -1", "value 41", "stepped -1"}));
    EXPECT_EQ(shown(*box->edit()), "41");
    box->edit()->SetInsertionPointEnd();
    ASSERT_TRUE(arrivals.type(sim, WXK_LEFT));
    // "41" has its end at 2, so one move to the left lands on 1 and leaves the value alone.
    EXPECT_EQ(box->edit()->GetInsertionPoint(), 1);
    EXPECT_TRUE(take().empty());
}

TEST_F(SpinBoxTest, TypedTextIsClampedAndEnterCommits)
{
    test::UiInputLock lock;
    SpinBox* box = addSpinBox(0, 8, 3);
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*box->edit()));
    // With everything selected, the first key typed replaces the old number.
    box->edit()->SelectAll();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    type(sim, arrivals, "-5");
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    // -5 is raised to the lower end 0. The change is reported first, then the commit with the
    // value already clamped.
    EXPECT_EQ(take(), (SpinBoxLog{"value 0", "committed 0"}));
    EXPECT_EQ(box->value(), 0);
    EXPECT_EQ(shown(*box->edit()), "0");
}

TEST_F(SpinBoxTest, TextThatDoesNotParsePutsTheValueBackQuietly)
{
    test::UiInputLock lock;
    SpinBox* box = addSpinBox(0, 8, 3);
    SpinBoxDouble* real = addSpinBoxDouble(0, 10, 2.5, 0.5);
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // Focus loss restores and reports nothing.
    for (wxTextCtrl* edit : {static_cast<wxTextCtrl*>(box->edit()), static_cast<wxTextCtrl*>(real->edit())}) {
        ASSERT_TRUE(test::focus(*edit));
        edit->SelectAll();
        type(sim, arrivals, "abc");
        // Moving the focus away ends the typing and makes the box read its text.
        ASSERT_TRUE(test::focus(*other_));
        EXPECT_TRUE(take().empty());
    }
    EXPECT_EQ(shown(*box->edit()), "3");
    EXPECT_EQ(shown(*real->edit()), "2.5");
    // Enter restores and commits the value it kept.
    ASSERT_TRUE(test::focus(*box->edit()));
    box->edit()->SelectAll();
    type(sim, arrivals, "xy");
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    // No "value 3" comes before the commit, since the number did not change.
    EXPECT_EQ(take(), (SpinBoxLog{"committed 3"}));
    EXPECT_EQ(shown(*box->edit()), "3");
}

// A box that refuses typed text outside its range keeps its value and tells
// the text, whether Enter or the focus leaving ends the typing; a number of
// the range is taken as ever, and the arrows still stop at the ends.
TEST_F(SpinBoxTest, ABoxThatRefusesTellsTheTextItDidNotTake)
{
    test::UiInputLock lock;
    SpinBox* box = addSpinBox(2, 999, 14);
    box->setRefusesOutOfRange(true);
    std::vector<std::string> refused;
    box->refused.connect([&refused](const String& text) { refused.push_back(toUtf8(text)); });
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    struct Case {
        const char* typed;
        bool byEnter;
        int value;
        bool told;
    };
    // The rows share one box and build on each other: the first five leave the starting 14, then
    // 72, 999 and 2 are taken in turn. 999 and 2 are the ends of the range and still belong to it,
    // while 1 and 1000 lie just outside.
    const Case cases[] = {
        {"1000", true, 14, true}, {"1", false, 14, true},    {"7x2", false, 14, true}, {"abc", true, 14, true},
        {"-5", false, 14, true},  {"72", true, 72, false},   {"999", false, 999, false}, {"2", true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each row, so a refusal from an earlier row cannot pass for this one.
        refused.clear();
        ASSERT_TRUE(test::focus(*box->edit()));
        box->edit()->SelectAll();
        type(sim, arrivals, c.typed);
        if (c.byEnter)
            ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
        else
            ASSERT_TRUE(test::focus(*other_));
        EXPECT_EQ(box->value(), c.value);
        EXPECT_EQ(shown(*box->edit()), std::to_string(c.value)) << "the box shows what it holds";
        // The text is told exactly as typed, so "7x2" arrives whole and not as the number at its
        // start.
        EXPECT_EQ(refused, c.told ? std::vector<std::string>{c.typed} : std::vector<std::string>{});
    }
    take();
    box->setValue(2000);
    EXPECT_EQ(box->value(), 999) << "a value from the program is still clamped";
}

TEST_F(SpinBoxTest, TypedDoublesAreTakenOnFocusLossAndEnter)
{
    test::UiInputLock lock;
    SpinBoxDouble* box = addSpinBoxDouble(0, 10, 1, 0.1);
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(test::focus(*box->edit()));
    box->edit()->SelectAll();
    type(sim, arrivals, "2.25");
    ASSERT_TRUE(test::focus(*other_));
    // Losing the focus takes the value without a commit; Enter, further down, gives both reports.
    EXPECT_EQ(take(), (SpinBoxLog{"value 2.25"}));
    ASSERT_TRUE(test::focus(*box->edit()));
    box->edit()->SelectAll();
    type(sim, arrivals, "12");
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    // 12 is above the range and is lowered to 10 before either report.
    EXPECT_EQ(take(), (SpinBoxLog{"value 10", "committed 10"}));
    EXPECT_EQ(shown(*box->edit()), "10");
    EXPECT_TRUE(test::saveControlPng(*box, "SpinBoxDouble"));
}

TEST_F(SpinBoxTest, DoublesStepByTheIncrementWithinTheRange)
{
    SpinBoxDouble* box = addSpinBoxDouble(0, 10000, 1, 0.1);
    EXPECT_FALSE(box->logarithmic());
    // A step by call needs neither focus nor simulated input, so this test takes no lock.
    box->step(-1);
    EXPECT_EQ(shown(*box->edit()), "0.9");
    EXPECT_EQ(take(), (SpinBoxLog{"value 0.9", "stepped -1"}));
    box->setValue(0);
    take();
    box->step(-1);
    EXPECT_EQ(box->value(), 0.0);
    // 0 - 0.1 would leave the range, so the value stays 0 and only the step is reported.
    EXPECT_EQ(take(), (SpinBoxLog{"stepped -1"}));
    // Six significant digits.
    box->setValue(1234.5678);
    EXPECT_EQ(shown(*box->edit()), "1234.57");
}

TEST_F(SpinBoxTest, LogarithmicStepsMoveTheDecadeOfTheMagnitude)
{
    struct Case {
        double from;
        int direction;
        double to;
    };
    SpinBoxDouble* box = addSpinBoxDouble(-1e6, 1e6, 0, 1);
    box->setLogarithmic(true);
    // Upwards, 250 goes to the next power of ten, 1000, and not to 2500. Below zero a step up
    // shrinks the magnitude: -100 becomes -10 and -1 becomes -0.1. Zero has no decade, so either
    // direction gives 1. A step up from 1e6 would be 1e7 and is held at the maximum.
    for (const Case c : {Case{0, 1, 1}, Case{0, -1, 1}, Case{100, 1, 1000}, Case{100, -1, 10}, Case{250, 1, 1000},
                         Case{-100, 1, -10}, Case{-100, -1, -1000}, Case{-1, 1, -0.1}, Case{1e6, 1, 1e6}}) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.direction));
        box->setValue(c.from);
        box->step(c.direction);
        EXPECT_DOUBLE_EQ(box->value(), c.to);
    }
}

TEST_F(SpinBoxTest, BuddyValuesAreClampedCutAndNaNIgnored)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    SpinBox* box = addSpinBox(0, 8, 3);
    struct Case {
        double set;
        int stored;
        SpinBoxLog log;
    };
    // One report comes even when the number is already stored, as in the second row, and a second
    // one when the stored number differs from the one given: 5.9 is cut to 5 and told twice. 1e12
    // does not fit an int, so it must be clamped before it is cut. NaN changes and reports
    // nothing, leaving the 0 of the row before.
    const Case cases[] = {
        {5.9, 5, {"value 5", "value 5"}}, {5.0, 5, {"value 5"}},         {-0.7, 0, {"value 0", "value 0"}},
        {1e12, 8, {"value 8", "value 8"}}, {-1e12, 0, {"value 0", "value 0"}}, {nan, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        box->setBuddyValue(c.set);
        EXPECT_EQ(box->value(), c.stored);
        EXPECT_EQ(take(), c.log);
    }
    SpinBoxDouble* real = addSpinBoxDouble(0, 10, 4, 1);
    // Clears the log before the second box is tested, so only its own reports are compared.
    take();
    real->setBuddyValue(nan);
    EXPECT_EQ(real->value(), 4.0);
    EXPECT_TRUE(take().empty());
    real->setBuddyValue(1e300);
    EXPECT_EQ(real->value(), 10.0);
    // As with the integer box, a clamped number is reported twice.
    EXPECT_EQ(take(), (SpinBoxLog{"value 10", "value 10"}));
    real->setValue(nan);
    EXPECT_EQ(real->value(), 10.0);
    const Buddyable::Range range = real->buddyRange();
    // The step offered here is 0.1 although the box was made with an increment of 1, so the two
    // are separate settings. The drag test relies on the same 0.1 per pixel.
    EXPECT_EQ(range.step, 0.1);
    EXPECT_EQ(box->buddyRange().step, 1.0);
}

TEST_F(SpinBoxTest, DraggingTheLabelChangesADoubleByATenthPerPixel)
{
    test::UiInputLock lock;
    auto* label = add(new Label(panel_, u"Scale"));
    // Large enough that the point 20 pixels in from the corner, where the drag starts, lies inside
    // the label.
    label->SetMinSize(wxSize(120, 40));
    panel_->Layout();
    SpinBoxDouble* box = addSpinBoxDouble(0, 100, 5, 1);
    ASSERT_NE(DragValueController::attach(label, box), nullptr);
    int started = 0;
    int finished = 0;
    // These signals belong to the class and not to one controller, so the connections are tied to
    // receiver_ and end with the fixture.
    DragValueController::dragStarted().connect(&receiver_, [&] { ++started; });
    DragValueController::dragFinished().connect(&receiver_, [&] { ++finished; });
    ASSERT_TRUE(test::activate(*frame_));
    test::drainEvents();
    wxUIActionSimulator sim;
    // Read only after the box was added above the label and the events were drained, since both
    // can move the label on screen.
    const wxPoint start = label->GetScreenRect().GetPosition() + wxPoint(20, 20);
    ASSERT_TRUE(test::movePointer(sim, start));
    test::InputArrivals arrivals;
    sim.MouseDown();
    // The drag must have begun before the pointer moves, or the move would not count towards the
    // value.
    ASSERT_TRUE(test::waitUntil([&] { return started == 1; }));
    // A bare move: the drag puts the pointer back where it started at once, so
    // the server never has it here for movePointer to see; the value it makes is
    // what the test waits for.
    sim.MouseMove(start - wxPoint(0, 3));
    ASSERT_TRUE(test::waitUntil([&] { return box->value() > 5.0; }));
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_TRUE(test::waitUntil([&] { return finished == 1; }));
    // Three pixels up at 0.1 each turn 5 into 5.3. The comparison is loose because 0.1 has no
    // exact binary form.
    EXPECT_NEAR(box->value(), 5.3, 1e-9);
    EXPECT_EQ(shown(*box->edit()), "5.3");
    // After the release no window may still hold the mouse, or later clicks would go to it.
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    // The pointer ends where the drag began, so its place on screen does not tell how far the
    // value went.
    EXPECT_TRUE(test::waitUntil([&] { return wxGetMousePosition() == start; }));
    EXPECT_TRUE(test::saveControlPng(*panel_, "SpinBoxWithDragLabel"));
}

TEST_F(SpinBoxTest, ToolTipsShowOverTheEditToo)
{
    SpinBox* box = addSpinBox(0, 8, 3);
    SpinBoxDouble* real = addSpinBoxDouble(0, 1, 0, 0.1);
    auto* generic = add(new SpinBoxGeneric(panel_, std::make_unique<SpinBoxTestDelegate>()));
    // The casts give the three different box types one common pointer type, which the list needs.
    for (wxWindow* window : {static_cast<wxWindow*>(box), static_cast<wxWindow*>(real),
                             static_cast<wxWindow*>(generic)}) {
        window->SetToolTip("Gear ratio");
        EXPECT_EQ(window->GetToolTipText(), "Gear ratio");
        // Taken off again, so the checks of the edits below start without a tooltip.
        window->UnsetToolTip();
    }
    box->SetToolTip("Gear ratio");
    // A tooltip belongs to a single window and the edit covers part of the box, so the box has to
    // pass its text on, and also its removal.
    EXPECT_EQ(box->edit()->GetToolTipText(), "Gear ratio");
    real->SetToolTip("Scale");
    EXPECT_EQ(real->edit()->GetToolTipText(), "Scale");
    generic->SetToolTip("Mode");
    EXPECT_EQ(generic->edit()->GetToolTipText(), "Mode");
    box->UnsetToolTip();
    EXPECT_EQ(box->edit()->GetToolTipText(), "");
}

TEST_F(SpinBoxTest, TheGenericSpinBoxAsksItsDelegate)
{
    test::UiInputLock lock;
    // The box takes over the delegate, so from here on its state is reached only through the box.
    auto* box = add(new SpinBoxGeneric(panel_, std::make_unique<SpinBoxTestDelegate>(), wxTE_PROCESS_ENTER));
    box->valueChanged.connect([this](const Variant& v) { log_.push_back("value " + toUtf8(v.toString())); });
    box->committed.connect([this](const Variant& v) { log_.push_back("committed " + toUtf8(v.toString())); });
    // The delegate starts at 0, so this gives 1. No slot listens for steps here, which is why the
    // log holds values and commits alone.
    box->step(+1);
    EXPECT_EQ(take(), (SpinBoxLog{"value 1"}));
    box->setValue(Variant(int32_t(9)));
    EXPECT_EQ(take(), (SpinBoxLog{"value 9"}));
    box->step(+1);  // the delegate refuses: nothing
    EXPECT_TRUE(take().empty());
    box->setValue(Variant(int32_t(40)));
    EXPECT_TRUE(take().empty());
    // 12 is a number but lies above 9, so parse refuses it and setText passes the refusal on.
    EXPECT_FALSE(box->setText(u"12"));
    EXPECT_TRUE(box->setText(u"Off"));
    EXPECT_EQ(take(), (SpinBoxLog{"value Off"}));
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*box->edit()));
    box->edit()->SelectAll();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    type(sim, arrivals, "77");
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    // The delegate refuses 77, so Enter commits the value it kept and the edit shows that again.
    EXPECT_EQ(take(), (SpinBoxLog{"committed Off"}));
    EXPECT_EQ(shown(*box->edit()), "Off");
    ASSERT_TRUE(test::focus(*box->edit()));
    ASSERT_TRUE(arrivals.type(sim, WXK_UP));
    // The last number was 9, yet a step up from "Off" enters the range at its lower end.
    EXPECT_EQ(take(), (SpinBoxLog{"value -9"}));
    EXPECT_EQ(shown(*box->edit()), "-9");
    EXPECT_TRUE(test::saveControlPng(*box, "SpinBoxGeneric"));
}

TEST_F(SpinBoxTest, TheArrowsTakeTheFocusOnlyWhenAllowed)
{
    auto* arrows = add(new SpinButton(panel_));
    struct Case {
        int policy;
        int stored;
        bool focusable;
    };
    // A policy of -1 is stored as 0, and both let the arrows take the focus; 1 keeps them out of
    // it.
    for (const Case c : {Case{-1, 0, true}, Case{1, 1, false}, Case{0, 0, true}}) {
        SCOPED_TRACE(c.policy);
        arrows->setFocusPolicy(c.policy);
        EXPECT_EQ(arrows->focusPolicy(), c.stored);
        EXPECT_EQ(arrows->upButton()->AcceptsFocus(), c.focusable);
        EXPECT_EQ(arrows->downButton()->AcceptsFocus(), c.focusable);
    }
    SpinBoxLog clicks;
    arrows->arrowClicked.connect([&](int d) { clicks.push_back(std::to_string(d)); });
    // The button event is built and handed over by hand, so this test needs neither the pointer
    // nor the input lock, and the slot has run when the call returns.
    wxCommandEvent up(wxEVT_BUTTON, arrows->upButton()->GetId());
    up.SetEventObject(arrows->upButton());
    arrows->upButton()->HandleWindowEvent(up);
    wxCommandEvent down(wxEVT_BUTTON, arrows->downButton()->GetId());
    down.SetEventObject(arrows->downButton());
    arrows->downButton()->HandleWindowEvent(down);
    EXPECT_EQ(clicks, (SpinBoxLog{"1", "-1"}));
}

TEST_F(SpinBoxTest, TheGenericSpinControlTakesKeysEnterAndFocusLossFromItsText)
{
    test::UiInputLock lock;
    auto* spin = add(new SpinCtrlGenericBase(panel_, 0, 100, 10, 0.5));
    std::vector<double> values;
    spin->valueChanged.connect([&](double v) { values.push_back(v); });
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*spin->textPart()));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, WXK_UP));
    ASSERT_TRUE(arrivals.type(sim, WXK_PAGEUP));
    // The up arrow adds one increment of 0.5, Page Up ten of them: 10 + 0.5 = 10.5, then 10.5 + 5
    // = 15.5.
    EXPECT_EQ(values, (std::vector<double>{10.5, 15.5}));
    EXPECT_EQ(shown(*spin->textPart()), "15.5");
    spin->textPart()->SelectAll();
    type(sim, arrivals, "42");
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_EQ(spin->value(), 42.0);
    spin->textPart()->SelectAll();
    // A text that is no number puts 42 back when the focus leaves, and values gains no further
    // entry.
    type(sim, arrivals, "x");
    ASSERT_TRUE(test::focus(*other_));
    EXPECT_EQ(shown(*spin->textPart()), "42");
    EXPECT_EQ(values, (std::vector<double>{10.5, 15.5, 42}));
    EXPECT_TRUE(test::saveControlPng(*spin, "SpinCtrlGenericBase"));
    // The text part stops forwarding once its control goes.
    wxTextCtrl* text = spin->textPart();
    EXPECT_EQ(spin->textPart()->spinControl(), spin);
    // Starts at -1, so a handler that did not run is told apart from one that found the control
    // still set (1) or already cleared (0).
    int forwarding = -1;
    // Runs while the text part is being destroyed, the last moment at which it can still be asked
    // for its control. Skip lets other handlers see the event, and the object is compared because
    // destroy events can also come up from child windows.
    text->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == text)
            forwarding = static_cast<SpinCtrlText*>(text)->spinControl() != nullptr ? 1 : 0;
    });
    // A child window is deleted at once and not queued like a frame, so the handler has run before
    // the next line.
    spin->Destroy();
    EXPECT_EQ(forwarding, 0);
}

TEST_F(SpinBoxTest, TheSpinControlWithoutArrowKeysLetsThemThrough)
{
    // The last argument leaves out the style that makes the arrow keys step.
    auto* spin = add(new SpinCtrlGenericBase(panel_, 0, 100, 10, 1, 0));
    // False tells the caller that the key was not used, so it can be handled elsewhere.
    EXPECT_FALSE(spin->handleKey(WXK_UP));
    EXPECT_EQ(spin->value(), 10.0);
    spin->setValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(spin->value(), 10.0);
    spin->setValue(500);
    EXPECT_EQ(spin->value(), 100.0);
}

} // namespace

// Calls static functions only, so it needs no window and stands outside the fixture.
TEST(AutoIntSpinValueText, AutoIsMinusOneAndOtherTextsAreIntegers)
{
    using gui::wx::AutoIntSpinValue;
    EXPECT_EQ(AutoIntSpinValue::valueText(-1), u"Auto");
    EXPECT_EQ(AutoIntSpinValue::valueText(0), u"0");
    // The fraction is cut, not rounded, as 12.75 would otherwise become 13.
    EXPECT_EQ(AutoIntSpinValue::valueText(12.75), u"12");
    struct Case {
        const char16_t* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {u"Auto", true, -1}, {u"auto", false, 5}, {u"0x10", true, 16}, {u"42", true, 42}, {u"", false, 5},
        {u"x4", false, 5},
    };
    for (const Case& c : cases) {
        // Set to a number that no accepted row gives, so a refused text can be seen to leave it
        // untouched.
        int out = 5;
        EXPECT_EQ(AutoIntSpinValue::parseValueText(c.text, out), c.ok) << toUtf8(String(c.text));
        EXPECT_EQ(out, c.value) << toUtf8(String(c.text));
    }
    EXPECT_TRUE(AutoIntSpinValue::isBaseAccepted(10));
    // Only base 10 is accepted as a setting, although the table shows that a typed text with the
    // prefix 0x is read as hexadecimal.
    EXPECT_FALSE(AutoIntSpinValue::isBaseAccepted(16));
    EXPECT_EQ(AutoIntSpinValue::base(), 10);
}

// Typed into the box: "auto" refused, "Auto" and a hexadecimal number taken; stepping never goes below "Auto".
TEST_F(SpinBoxTest, AnAutomaticChoiceIsTypedAndSteppedAsAuto)
{
    test::UiInputLock lock;
    auto delegate = std::make_unique<gui::wx::AutoIntSpinValue>(2);
    // The box takes over the delegate on the next line. This plain pointer stays usable only while
    // the box lives.
    gui::wx::AutoIntSpinValue* value = delegate.get();
    auto* box = add(new SpinBoxGeneric(panel_, std::move(delegate), wxTE_PROCESS_ENTER));
    // Listens to the delegate and not to the box, so commits by Enter do not appear in the log.
    value->valueChanged.connect([this](int v) { log_.push_back("value " + std::to_string(v)); });
    EXPECT_EQ(shown(*box->edit()), "2");
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(test::focus(*box->edit()));
    box->edit()->SelectAll();
    // Lower case is a number that does not parse: the value stays.
    type(sim, arrivals, "auto");
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(shown(*box->edit()), "2");
    // The simulated keyboard types no capitals here: the text goes in through the edit.
    EXPECT_TRUE(box->setText(u"Auto"));
    // "Auto" is held as -1, and the signal tells that number rather than the text.
    EXPECT_EQ(take(), (SpinBoxLog{"value -1"}));
    EXPECT_EQ(shown(*box->edit()), "Auto");
    box->step(-1);
    // One below -1 is refused, so nothing changes and nothing is reported.
    EXPECT_TRUE(take().empty());
    box->step(+1);
    EXPECT_EQ(take(), (SpinBoxLog{"value 0"}));
    ASSERT_TRUE(test::focus(*box->edit()));
    box->edit()->SelectAll();
    type(sim, arrivals, "0x10");
    // What was typed stays as it is until Enter; only then is it read as 16.
    EXPECT_EQ(shown(*box->edit()), "0x10");
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_EQ(take(), (SpinBoxLog{"value 16"}));
    EXPECT_EQ(value->intValue(), 16);
    for (const bool dark : {false, true}) {
        // The theme holds for one pass of the loop. The value is set inside it, so both pictures
        // show the box with "Auto".
        test::ScopedTheme theme(dark);
        box->setValue(Variant(int32_t(-1)));
        box->Refresh();
        EXPECT_TRUE(test::saveControlPng(*box, dark ? "AutoIntSpinValue-dark" : "AutoIntSpinValue"));
    }
}
