// The number edits, their validators at work in a TextEdit, the hex option,
// the selectable label and the cell editors that write back to a model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/scroll/ScrollBar.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/text/NumberCellEditors.h"
#include "zarn/gui/wx/text/UIntEditWithHexOption.h"
#include "zarn/model/VectorModel.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Hosts each edit in a panel next to a button. Tests that only write text and commit it leave the
// frame hidden; those that press real keys activate it and take an input lock of their own.
class NumberEditTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "number edits", test::inputAreaFor(wxSize(360, 220)), wxSize(360, 220));
        // A plain window takes the focus itself; a panel would hand it on.
        panel_ = new wxWindow(frame_, wxID_ANY);
        sizer_ = new wxBoxSizer(wxVERTICAL);
        // Gives the focus somewhere to go when a test wants the edit to lose it.
        other_ = new wxButton(panel_, wxID_ANY, "other");
        sizer_->Add(other_, 0, wxALL, 4);
        panel_->SetSizer(sizer_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        // The frame is deleted from the event loop. Draining here brings commits and asserts
        // raised during its destruction in before the count is read.
        test::drainEvents();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Puts an edit at the top of the sizer and hands it back with its own type. The edit must be a
    // child of panel_, the window this sizer lays out.
    template <typename Edit>
    Edit* add(Edit* edit)
    {
        sizer_->Insert(0, edit, 0, wxEXPAND | wxALL, 4);
        // The frame first, because it gives the panel the size that the next line divides up.
        frame_->Layout();
        panel_->Layout();
        return edit;
    }
    // Shown for a picture; no input goes to it.
    bool show()
    {
        frame_->Show();
        // Show only asks for the window; the wait ends when it is really on screen, and a timeout
        // comes back as false for the caller to assert on.
        const bool shown = test::waitUntil([&] { return frame_->IsShownOnScreen(); });
        test::drainEvents();
        return shown;
    }
    // Text typed by the user, as far as the edit can tell.
    static void userTypes(TextEdit& edit, const wxString& text)
    {
        // WriteText goes the way of typed input and raises textEdited, while setText and setValue
        // are the program's sets. The tests depend on that difference.
        edit.SetInsertionPointEnd();
        edit.WriteText(text);
    }
    // Puts the text in place of all there was; an empty text leaves the field empty. Like typing,
    // it does not commit.
    static void userReplaces(TextEdit& edit, const wxString& text)
    {
        edit.SelectAll();
        edit.WriteText(text);
    }

    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
    wxWindow* panel_ = nullptr;
    wxBoxSizer* sizer_ = nullptr;
    wxButton* other_ = nullptr;
};

// --- a TextEdit with a validator ---

TEST_F(NumberEditTest, AnInvalidKeystrokeIsUndoneUnheard)
{
    auto* edit = add(new IntEdit(panel_, 12));
    std::vector<String> texts;
    edit->textChanged.connect([&](const String& t) { texts.push_back(t); });
    // Both signals write into one list, which also fixes their order: textChanged comes before
    // textEdited.
    edit->textEdited.connect([&](const String& t) { texts.push_back(u"edited " + t); });
    // "12." can never become an integer, so the text goes back to "12" and neither signal is
    // raised.
    userTypes(*edit, wxS("."));
    EXPECT_EQ(edit->GetValue(), wxS("12"));
    EXPECT_TRUE(texts.empty());
    // A letter may still become something: it stands until the commit.
    userTypes(*edit, wxS("x"));
    EXPECT_EQ(edit->GetValue(), wxS("12x"));
    EXPECT_EQ(texts, (std::vector<String>{u"12x", u"edited 12x"}));
    int values = 0;
    edit->valueChanged.connect([&](int64_t) { ++values; });
    // "12x" is no number, so the commit restores "12". The value has not changed, and valueChanged
    // stays silent.
    edit->TransferDataFromWindow();
    EXPECT_EQ(edit->GetValue(), wxS("12"));
    EXPECT_EQ(values, 0);
    EXPECT_FALSE(edit->isDirty());
}

TEST_F(NumberEditTest, AProgramSetThatIsNoNumberKeepsTheCommittedText)
{
    auto* edit = add(new IntEdit(panel_, 5));
    int texts = 0;
    edit->textChanged.connect([&](const String&) { ++texts; });
    // A program's text passes the same check as typed text: "1.5" is no integer, so the 5 stays
    // and no change is reported.
    edit->setText(wxS("1.5"));
    EXPECT_EQ(edit->GetValue(), wxS("5"));
    EXPECT_EQ(texts, 0);
    edit->setValue(7);
    EXPECT_EQ(edit->GetValue(), wxS("7"));
    EXPECT_EQ(edit->committedText(), String(u"7"));
    // Just one change in all, from setValue; the refused text added none.
    EXPECT_EQ(texts, 1);
}

// --- DoubleEdit ---

TEST_F(NumberEditTest, DoubleCommitRoundsAndShowsTheStoredValue)
{
    auto* edit = add(new DoubleEdit(panel_, 1.0));
    edit->setRoundingDecimals(2);
    std::vector<double> values;
    edit->valueChanged.connect([&](double v) { values.push_back(v); });
    // Typing is not rounded. The commit turns 1.236 into 1.24 and then stores, shows and announces
    // that one value.
    userReplaces(*edit, wxS("1.236"));
    EXPECT_TRUE(edit->TransferDataFromWindow());
    EXPECT_EQ(values, std::vector<double>{1.24});
    EXPECT_EQ(edit->getValue(), 1.24);
    EXPECT_EQ(edit->GetValue(), wxS("1.24"));

    // Text that is no number gives the previous value back, silently.
    userReplaces(*edit, wxS("-"));
    edit->TransferDataFromWindow();
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(edit->GetValue(), wxS("1.24"));
    // A lone "-" and "1e" may stand while typing, as the start of "-4" or "1e5". Only the commit
    // finds that they are no numbers yet.
    userReplaces(*edit, wxS("1e"));
    edit->TransferDataFromWindow();
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(edit->GetValue(), wxS("1.24"));
    EXPECT_EQ(edit->getValue(), 1.24);
}

TEST_F(NumberEditTest, DoubleShowsTypedValuesInFull)
{
    auto* edit = add(new DoubleEdit(panel_, 0.0));
    std::vector<double> values;
    edit->valueChanged.connect([&](double v) { values.push_back(v); });
    // typed and shown differ where the edit writes a number in its own way: "1e21" comes back as
    // "1e+21" and ".5" as "0.5". Longer numbers keep all their digits.
    struct Case {
        const wchar_t* typed;
        double value;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"1234567", 1234567.0, L"1234567"},
        {L"1.2345678", 1.2345678, L"1.2345678"},
        {L"-0.000125", -0.000125, L"-0.000125"},
        {L"1e21", 1e21, L"1e+21"},
        {L".5", 0.5, L"0.5"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison below also proves that every commit announces
        // exactly once.
        values.clear();
        userReplaces(*edit, c.typed);
        edit->TransferDataFromWindow();
        EXPECT_EQ(values, std::vector<double>{c.value}) << c.typed;
        EXPECT_EQ(edit->GetValue(), wxString(c.shown));
        EXPECT_EQ(edit->getValue(), c.value);
    }
    // A stepped sum shows as the number it stands for.
    edit->setValue(0.1 + 0.2);
    EXPECT_EQ(edit->GetValue(), wxS("0.3"));
    // The stored value is tidied as well as the text: 0.1 + 0.2 is 0.30000000000000004 as a
    // double, and getValue returns 0.3.
    EXPECT_EQ(edit->getValue(), 0.3);
}

TEST_F(NumberEditTest, DoubleProgramSetsAnnounceNothing)
{
    auto* edit = add(new DoubleEdit(panel_, 2.0));
    int values = 0;
    int texts = 0;
    edit->valueChanged.connect([&](double) { ++values; });
    edit->textChanged.connect([&](const String&) { ++texts; });
    // Setting the value already shown leaves the text alone, so not even textChanged is raised.
    edit->setValue(2.0);
    EXPECT_EQ(texts, 0);
    edit->setValue(3.5);
    EXPECT_EQ(edit->GetValue(), wxS("3.5"));
    EXPECT_EQ(texts, 1);
    // With two fixed decimals the value is what is shown.
    edit->setFixedDecimals(2);
    edit->setValue(1.236);
    EXPECT_EQ(edit->GetValue(), wxS("1.24"));
    EXPECT_EQ(edit->getValue(), 1.24);
    // -1 turns the fixed decimals off again. Display decimals are an upper limit without padding:
    // 2.5 shows as "2.5", not "2.500".
    edit->setFixedDecimals(-1);
    edit->setDisplayDecimals(3);
    edit->setValue(2.5);
    EXPECT_EQ(edit->GetValue(), wxS("2.5"));
    // NaN and infinities cannot be shown: the value stays.
    edit->setValue(std::numeric_limits<double>::quiet_NaN());
    edit->setValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(edit->getValue(), 2.5);
    EXPECT_EQ(edit->GetValue(), wxS("2.5"));
    // A commit without a user edit reports nothing.
    edit->TransferDataFromWindow();
    // Covers the whole test: none of the sets above raised valueChanged, and neither did the
    // commit.
    EXPECT_EQ(values, 0);
}

TEST_F(NumberEditTest, DoubleRangeClampsTypedAndSetValues)
{
    auto* edit = add(new DoubleEdit(panel_, 20.0));
    edit->setMinimum(0.0);
    edit->setMaximum(10.0);
    // Narrowing the range acts at once on the value held: 20 becomes 10 without waiting for a
    // commit.
    EXPECT_EQ(edit->getValue(), 10.0);
    EXPECT_EQ(edit->GetValue(), wxS("10"));
    std::vector<double> values;
    edit->valueChanged.connect([&](double v) { values.push_back(v); });
    // A number outside the range may stand while it is typed. The commit clamps -4 to 0 and
    // announces the clamped value.
    userReplaces(*edit, wxS("-4"));
    edit->TransferDataFromWindow();
    EXPECT_EQ(values, std::vector<double>{0.0});
    EXPECT_EQ(edit->GetValue(), wxS("0"));
    const Buddyable::Range range = edit->buddyRange();
    EXPECT_EQ(range.minimum, 0.0);
    EXPECT_EQ(range.maximum, 10.0);
    // The step is 0.1 as long as no rounding is set. With three rounding decimals it becomes one
    // unit of the last decimal, 0.001.
    EXPECT_EQ(range.step, 0.1);
    edit->setRoundingDecimals(3);
    EXPECT_EQ(edit->buddyRange().step, 0.001);
}

TEST_F(NumberEditTest, DoubleAllowingEmpty)
{
    auto* edit = add(new DoubleEdit(panel_, 4.0));
    edit->setAllowEmpty(true);
    // Once empty is allowed, NaN stands for no value and shows as an empty field. Without that
    // setting the edit ignores NaN.
    edit->setValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(edit->GetValue().empty());
    EXPECT_TRUE(std::isnan(edit->getValue()));
    // Back to a number before the signal is connected, so there is a previous value to return to.
    edit->setValue(4.0);
    int values = 0;
    edit->valueChanged.connect([&](double) { ++values; });
    // Emptying the field by hand is not the same as setting no value: the commit brings the 4 back
    // and announces nothing.
    userReplaces(*edit, wxS(""));
    edit->TransferDataFromWindow();
    EXPECT_EQ(values, 0);
    EXPECT_EQ(edit->getValue(), 4.0);
    EXPECT_EQ(edit->GetValue(), wxS("4"));
}

// A value written on commit that the owner did not keep comes back as no
// value: the owner shows the empty text, and the edit holds NaN, not the
// number typed before.
TEST_F(NumberEditTest, DoubleAllowingEmptyShowsNoValueSetWhileItCommits)
{
    auto* edit = add(new DoubleEdit(panel_, 4.0));
    edit->setAllowEmpty(true);
    // The slot runs in the middle of the commit. What it sets must outlast the rest of that
    // commit, or the 7000 would be written back over the empty text.
    edit->valueChanged.connect(edit, [edit](double) { edit->setText(wxString()); });
    userReplaces(*edit, wxS("7000"));
    edit->TransferDataFromWindow();
    EXPECT_TRUE(edit->GetValue().empty()) << edit->GetValue();
    EXPECT_TRUE(std::isnan(edit->getValue()));
}

TEST_F(NumberEditTest, DoubleBuddyValues)
{
    auto* edit = add(new DoubleEdit(panel_, 1.0));
    std::vector<double> values;
    edit->valueChanged.connect([&](double v) { values.push_back(v); });
    // Neither the value already held nor NaN counts as a change, so both pass without a signal.
    edit->setBuddyValue(1.0);
    edit->setBuddyValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(values.empty());
    // A value from a paired control is announced, unlike one from setValue.
    edit->setBuddyValue(2.5);
    EXPECT_EQ(values, std::vector<double>{2.5});
    EXPECT_EQ(edit->GetValue(), wxS("2.5"));
    EXPECT_EQ(edit->buddyValue(), 2.5);
}

// --- IntEdit and UIntEdit ---

TEST_F(NumberEditTest, IntBuddyValuesAreClampedAndNaNIgnored)
{
    auto* edit = add(new IntEdit(panel_, 4));
    std::vector<int64_t> values;
    edit->valueChanged.connect([&](int64_t v) { values.push_back(v); });
    edit->setBuddyValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(edit->GetValue(), wxS("4"));
    edit->setBuddyValue(3e9);
    edit->setBuddyValue(-1e300);
    edit->setBuddyValue(6.6);
    // Three signals for four calls, as NaN is dropped: 3e9 and -1e300 end at the 32-bit limits and
    // 6.6 is rounded to 7.
    EXPECT_EQ(values, (std::vector<int64_t>{2147483647, -2147483648LL, 7}));
    EXPECT_EQ(edit->GetValue(), wxS("7"));

    // Starts at 4 with a maximum of 255, shown with two digits in base 16.
    auto* unsignedEdit = add(new UIntEdit(panel_, 4, 255, 2, 16));
    std::vector<uint64_t> unsignedValues;
    unsignedEdit->valueChanged.connect([&](uint64_t v) { unsignedValues.push_back(v); });
    unsignedEdit->setBuddyValue(std::numeric_limits<double>::quiet_NaN());
    unsignedEdit->setBuddyValue(-5.0);
    unsignedEdit->setBuddyValue(1e20);
    // -5 is clamped to 0 and 1e20 to 255, which the edit shows as "FF".
    EXPECT_EQ(unsignedValues, (std::vector<uint64_t>{0, 255}));
    EXPECT_EQ(unsignedEdit->GetValue(), wxS("FF"));
}

TEST_F(NumberEditTest, IntCommitsAnnounceOnceAndProgramSetsNever)
{
    auto* edit = add(new IntEdit(panel_, -3));
    std::vector<int64_t> values;
    edit->valueChanged.connect([&](int64_t v) { values.push_back(v); });
    edit->setValue(10);
    EXPECT_EQ(edit->getValue(), 10);
    // setValue changes the value without a signal; only the commit that follows is announced.
    EXPECT_TRUE(values.empty());
    userReplaces(*edit, wxS("-42"));
    edit->TransferDataFromWindow();
    EXPECT_EQ(values, std::vector<int64_t>{-42});
    // Beyond 32 bits is no number for the edit: the committed text returns.
    userReplaces(*edit, wxS("3000000000"));
    // Above 2147483647 the text is undone as soon as it is written, without a commit. A stray
    // letter, by contrast, stands until then.
    EXPECT_EQ(edit->GetValue(), wxS("-42"));
}

TEST_F(NumberEditTest, HexByteEditPadsOnCommit)
{
    auto* edit = add(new UIntEdit(panel_, 10, 255, 2, 16));
    // 10 is A in base 16, filled up to two digits.
    EXPECT_EQ(edit->GetValue(), wxS("0A"));
    std::vector<uint64_t> values;
    edit->valueChanged.connect([&](uint64_t v) { values.push_back(v); });
    // A single digit may stand while typing; the commit reads it as 11 and pads it to "0B".
    userReplaces(*edit, wxS("B"));
    edit->TransferDataFromWindow();
    EXPECT_EQ(edit->GetValue(), wxS("0B"));
    EXPECT_EQ(values, std::vector<uint64_t>{11});
    // Above the maximum: the keystroke is undone.
    edit->SetInsertionPoint(0);
    // A 1 in front would make "10B", which is 267 and above 255.
    edit->WriteText(wxS("1"));
    EXPECT_EQ(edit->GetValue(), wxS("0B"));
    ASSERT_TRUE(show());
    ASSERT_TRUE(test::saveControlPng(*edit, wxS("UIntEdit")));
}

// --- real keys: Enter, Escape, Tab and focus loss ---

TEST_F(NumberEditTest, KeysCommitAndEscapeRestores)
{
    // Held until the test returns, so all the simulated keys below fall under it.
    test::UiInputLock lock;
    auto* edit = add(new DoubleEdit(panel_, 1.5));
    edit->setRoundingDecimals(1);
    std::vector<double> values;
    edit->valueChanged.connect([&](double v) { values.push_back(v); });
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;

    // Enter commits the typed value, rounded.
    ASSERT_TRUE(test::focus(*edit));
    edit->SetInsertionPointEnd();
    // "1.5" becomes "1.56", which Enter rounds to 1.6.
    ASSERT_TRUE(arrivals.type(sim, '6'));
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    ASSERT_TRUE(test::waitUntil([&] { return !values.empty(); }));
    // The wait ends at the first value. Draining afterwards lets a second announcement arrive,
    // which the exact comparison would then catch.
    test::drainEvents();
    EXPECT_EQ(values, std::vector<double>{1.6});
    EXPECT_EQ(edit->GetValue(), wxS("1.6"));

    // Escape brings the committed text back and commits nothing.
    values.clear();
    ASSERT_TRUE(test::focus(*edit));
    edit->SetInsertionPointEnd();
    ASSERT_TRUE(arrivals.type(sim, '9'));
    EXPECT_EQ(edit->GetValue(), wxS("1.69"));
    ASSERT_TRUE(arrivals.type(sim, WXK_ESCAPE));
    test::drainEvents();
    EXPECT_EQ(edit->GetValue(), wxS("1.6"));
    // Losing the focus normally commits. After Escape there is nothing left to commit, so the list
    // stays empty.
    ASSERT_TRUE(test::focus(*other_));
    test::drainEvents();
    EXPECT_TRUE(values.empty());

    // Focus leaving commits.
    ASSERT_TRUE(test::focus(*edit));
    edit->SetInsertionPointEnd();
    // Takes the 6 off "1.6"; with the 2 typed next the field reads "1.2".
    ASSERT_TRUE(arrivals.type(sim, WXK_BACK));
    ASSERT_TRUE(arrivals.type(sim, '2'));
    ASSERT_TRUE(test::saveControlPng(*edit, wxS("DoubleEdit")));
    ASSERT_TRUE(test::focus(*other_));
    test::drainEvents();
    EXPECT_EQ(values, std::vector<double>{1.2});

    // Tab commits too.
    values.clear();
    ASSERT_TRUE(test::focus(*edit));
    edit->SetInsertionPointEnd();
    // "1.25" is exactly halfway and commits as 1.3, so a half is rounded up here and not to the
    // even digit.
    ASSERT_TRUE(arrivals.type(sim, '5'));
    ASSERT_TRUE(arrivals.type(sim, WXK_TAB));
    ASSERT_TRUE(test::waitUntil([&] { return !values.empty(); }));
    EXPECT_EQ(values, std::vector<double>{1.3});
    EXPECT_EQ(edit->GetValue(), wxS("1.3"));
}

TEST_F(NumberEditTest, TypedLettersInAnIntEditAreRefusedOnEnter)
{
    test::UiInputLock lock;
    auto* edit = add(new IntEdit(panel_, 8));
    std::vector<int64_t> values;
    edit->valueChanged.connect([&](int64_t v) { values.push_back(v); });
    // Collects each reported selection as a pair; the caret is its second number.
    std::vector<std::pair<int, int>> carets;
    edit->insertionPointChanged.connect([&](int from, int to) { carets.emplace_back(from, to); });
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*edit));
    edit->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // Refused on the spot, since "8." cannot become an integer. The k typed next stands until
    // Enter.
    ASSERT_TRUE(arrivals.type(sim, '.'));
    EXPECT_EQ(edit->GetValue(), wxS("8"));
    ASSERT_TRUE(arrivals.type(sim, 'k'));
    EXPECT_EQ(edit->GetValue(), wxS("8k"));
    ASSERT_TRUE(test::saveControlPng(*edit, wxS("IntEdit")));
    // Drops the k and goes back to 8. Enter announces even an unchanged value, which a plain
    // TransferDataFromWindow does not do.
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    test::drainEvents();
    EXPECT_EQ(edit->GetValue(), wxS("8"));
    // Enter announces the committed number again.
    EXPECT_EQ(values, std::vector<int64_t>{8});
    // back() on an empty vector is undefined, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(carets.empty());
    // The last caret reported must match the control's own, also after the edit has replaced the
    // text itself.
    EXPECT_EQ(carets.back().second, static_cast<int>(edit->GetInsertionPoint()));
}

TEST_F(NumberEditTest, ClosingTheDialogCommitsTheTypedValue)
{
    test::UiInputLock lock;
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "dialog", test::inputAreaFor(wxSize(240, 120)), wxSize(240, 120));
    auto* edit = new DoubleEdit(dialog, 1.0);
    std::vector<double> values;
    edit->valueChanged.connect([&](double v) { values.push_back(v); });
    ASSERT_TRUE(test::activate(*dialog));
    ASSERT_TRUE(test::focus(*edit));
    edit->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, '5'));
    // Makes sure that the key arrived; without it there would be nothing to commit on closing.
    ASSERT_EQ(edit->GetValue(), wxS("15"));
    dialog->Close();
    dialog->Destroy();
    // The dialog is deleted from the event loop. That has to happen while values still exists,
    // because the slot writes to it by reference.
    test::drainEvents();
    // Closing and destroying both take the edit away, yet 15 is announced only once.
    EXPECT_EQ(values, std::vector<double>{15.0});
}

TEST_F(NumberEditTest, DestroyingTheParentCommitsTheTypedValue)
{
    test::UiInputLock lock;
    // A window between the panel and the edit, so the parent can be destroyed while the frame
    // stays open.
    auto* host = new wxWindow(panel_, wxID_ANY);
    sizer_->Insert(0, host, 1, wxEXPAND);
    // Laid out before it is shown, as add() does: the panel's first size
    // squeezed the other button below what GTK draws.
    frame_->Layout();
    panel_->Layout();
    auto* edit = new IntEdit(host, 4);
    std::vector<int64_t> values;
    edit->valueChanged.connect([&](int64_t v) { values.push_back(v); });
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*edit));
    edit->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, '2'));
    ASSERT_EQ(edit->GetValue(), wxS("42"));
    // Takes the edit down along with its parent, without any focus change made by the test. The
    // typed 42 has to be announced before the edit is gone.
    host->Destroy();
    test::drainEvents();
    EXPECT_EQ(values, std::vector<int64_t>{42});
}

// --- the hex option ---

TEST_F(NumberEditTest, HexOptionShowsTheSameValueInTheOtherBase)
{
    test::UiInputLock lock;
    auto* edit = add(new UIntEditWithHexOption(panel_, 255));
    std::vector<uint64_t> values;
    edit->valueChanged.connect([&](uint64_t v) { values.push_back(v); });
    ASSERT_TRUE(test::activate(*frame_));
    test::drainEvents();
    EXPECT_EQ(edit->edit().GetValue(), wxS("255"));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // Clicks near the left end of the check box, at half its height. It returns false instead of
    // asserting, because GoogleTest's fatal assertions need a function returning void; the callers
    // assert on the result.
    auto clickBox = [&] {
        const wxPoint centre = edit->hexBox().GetScreenRect().GetLeftTop() + wxPoint(8, edit->hexBox().GetSize().y / 2);
        if (!test::movePointer(sim, centre))
            return false;
        sim.MouseDown();
        return arrivals.release(sim);
    };
    ASSERT_TRUE(clickBox());
    // The click takes effect through the event loop, so the test waits for the state to change
    // before reading the text.
    ASSERT_TRUE(test::waitUntil([&] { return edit->isHex(); }));
    EXPECT_EQ(edit->edit().GetValue(), wxS("FF"));
    EXPECT_EQ(edit->getValue(), 255u);
    test::drainEvents();
    ASSERT_TRUE(test::saveControlPng(*edit, wxS("UIntEditWithHexOption")));
    ASSERT_TRUE(clickBox());
    ASSERT_TRUE(test::waitUntil([&] { return !edit->isHex(); }));
    EXPECT_EQ(edit->edit().GetValue(), wxS("255"));
    test::drainEvents();
    // Switching the base there and back changes how the number is written but not the number, so
    // there is nothing to announce.
    EXPECT_TRUE(values.empty());

    // In hex a typed number commits in hex.
    ASSERT_TRUE(clickBox());
    ASSERT_TRUE(test::waitUntil([&] { return edit->isHex(); }));
    // "1f" is read in base 16: 1 * 16 + 15 = 31.
    userReplaces(edit->edit(), wxS("1f"));
    edit->edit().TransferDataFromWindow();
    EXPECT_EQ(values, std::vector<uint64_t>{31});
    EXPECT_EQ(edit->getValue(), 31u);
    edit->setBuddyValue(std::numeric_limits<double>::quiet_NaN());
    edit->setBuddyValue(-1.0);
    // NaN adds no entry and -1 is clamped to 0, as in the plain unsigned edit.
    EXPECT_EQ(values, (std::vector<uint64_t>{31, 0}));
}

// --- the selectable label ---

TEST_F(NumberEditTest, LabelSelectableCopiesItsText)
{
    auto* label = add(new LabelSelectable(panel_, u"serial 4711"));
    EXPECT_TRUE(label->HasFlag(wxTE_READONLY));
    // The label takes its parent's background, so it looks like text on the panel and not like an
    // input field.
    EXPECT_EQ(label->GetBackgroundColour(), panel_->GetBackgroundColour());
    const std::unique_ptr<wxMenu> menu = label->contextMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), wxID_COPY);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), wxS("Copy"));
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), wxS("Copy All"));
    EXPECT_EQ(menu->FindItemByPosition(1)->GetHelp(), wxS("Copy all text"));
    ASSERT_TRUE(show());
    ASSERT_TRUE(test::saveControlPng(*label, wxS("LabelSelectable")));

    auto clipboardText = [] {
        wxClipboardLocker locker;
        wxTextDataObject data;
        return !!locker && wxTheClipboard->GetData(data) ? data.GetText() : wxString("<none>");
    };
    // Positions 7 up to 11 of "serial 4711" are the four digits.
    label->SetSelection(7, 11);
    ASSERT_TRUE(label->copySelection());
    EXPECT_EQ(clipboardText(), wxS("4711"));
    ASSERT_TRUE(label->copyAll());
    EXPECT_EQ(clipboardText(), wxS("serial 4711"));
    // An empty selection. copySelection still succeeds, and the clipboard holds the whole text.
    label->SetSelection(3, 3);
    ASSERT_TRUE(label->copySelection());
    EXPECT_EQ(clipboardText(), wxS("serial 4711"));
}

TEST_F(NumberEditTest, PasswordModeMasksAndUnmasks)
{
    auto* edit = add(new TextEdit(panel_, u"secret"));
    int texts = 0;
    edit->textChanged.connect([&](const String&) { ++texts; });
    edit->setPasswordMode(true);
    EXPECT_TRUE(edit->passwordMode());
    ASSERT_TRUE(show());
    ASSERT_TRUE(test::saveControlPng(*edit, wxS("TextEditPassword")));
    edit->setPasswordMode(false);
    EXPECT_FALSE(edit->passwordMode());
    // The mask affects only the display: the text survives both switches, and textChanged is never
    // raised.
    EXPECT_EQ(edit->GetValue(), wxS("secret"));
    EXPECT_EQ(texts, 0);
}

TEST_F(NumberEditTest, AMultiLineEditScrollsWithItsOwnBar)
{
    wxString lines;
    // Far more lines than a window 220 high can show, so there is something to scroll.
    for (int i = 0; i < 80; ++i)
        lines << wxString::Format("line %d\n", i);
    auto* edit = new TextEdit(panel_, fromWx(lines), wxTE_MULTILINE);
    // Inserted by hand and not through add(), because the edit needs proportion 1 to take the
    // spare height.
    sizer_->Insert(0, edit, 1, wxEXPAND | wxALL, 4);
    auto* single = add(new TextEdit(panel_, u"one line"));
    // On a single-line edit the call has no effect, and there is no bar to hand out.
    single->attachScrollBars();
    EXPECT_EQ(single->ownScrollBar(), nullptr);
    edit->attachScrollBars();
    ScrollBar* bar = edit->ownScrollBar();
    ASSERT_NE(bar, nullptr);
    // Laid out again because the bar now shares the room the sizer gives to the edit.
    frame_->Layout();
    panel_->Layout();
    ASSERT_TRUE(show());
    // The bar stands beside the text, inside the rectangle the sizer gave.
    ASSERT_TRUE(test::waitUntil([&] { return bar->GetRange() > bar->GetPageSize(); }));
    // The bar begins in the first column right of the text, so the two neither overlap nor leave a
    // gap.
    EXPECT_EQ(bar->GetPosition().x, edit->GetRect().GetRight() + 1);
    EXPECT_EQ(bar->GetSize().y, edit->GetSize().y);
    // The caret stands at the end: the text shows its end, and the bar follows.
    EXPECT_GT(bar->GetThumbPosition(), bar->maxThumbPosition() / 2);
    // The text moves the bar...
    edit->SetInsertionPoint(0);
    edit->ShowPosition(0);
    ASSERT_TRUE(test::waitUntil([&] { return bar->GetThumbPosition() == 0; }));
    // ...and the bar moves the text.
    test::drainEvents();
    // The y of the first character falls as the text scrolls down, so a smaller value later on
    // proves that the bar has moved it.
    const int topBefore = edit->PositionToCoords(0).y;
    bar->SetThumbPosition(bar->maxThumbPosition());
    bar->sendChanged();
    ASSERT_TRUE(test::waitUntil([&] { return edit->PositionToCoords(0).y < topBefore; }));
    ASSERT_TRUE(test::saveControlPng(*panel_, wxS("TextEditOwnScrollBar")));

    // Detached, the toolkit's bars come back and the text takes the room again.
    const int fullWidth = edit->GetSize().x + bar->GetSize().x;
    // The full width was added up before this call, while there was still a bar to measure.
    edit->detachScrollBars();
    EXPECT_EQ(edit->ownScrollBar(), nullptr);
    EXPECT_EQ(edit->GetSize().x, fullWidth);
    test::drainEvents();
    // Attached again, the bar goes with the edit.
    edit->attachScrollBars();
    // A weak reference turns null when its window is deleted. A plain pointer would dangle and
    // could not show that the bar has gone.
    wxWeakRef<wxWindow> again(edit->ownScrollBar());
    ASSERT_TRUE(again);
    edit->Destroy();
    test::drainEvents();
    // The bar is a separate window beside the edit, so this checks that destroying the edit
    // removes it too.
    EXPECT_FALSE(again);
}

// --- cell editors over a model ---

struct NumberCellRow {
    uint64_t count = 0;
    double ratio = 0.0;
};

// Describes the two columns of the test grid. Their numbers follow from the order in which they
// are added: Count is 0 and Ratio is 1, as the model indexes in the test assume.
struct NumberCellTraits : ModelTraits<NumberCellRow> {
    NumberCellTraits()
    {
        Column count(u"Count");
        // Binds a getter and a setter for the edit role. uint64_t can be a different type from
        // unsigned long long even at the same size, so the cast settles which Variant is built.
        count.bindValue(
            kEditRole, [](const NumberCellRow& row) { return Variant(static_cast<unsigned long long>(row.count)); },
            [](NumberCellRow& row, const Variant& value) {
                // The setter stores the value and returns true whatever comes in; the limits are
                // left to the editor.
                row.count = value.toUInt64();
                return true;
            });
        // Gives the column its own kind of editor, which createEditor returns for it.
        count.editorFn = bindUIntEditor<NumberCellRow>();
        columns.push_back(count);
        Column ratio(u"Ratio");
        ratio.bindValue(
            kEditRole, [](const NumberCellRow& row) { return Variant(row.ratio); },
            [](NumberCellRow& row, const Variant& value) {
                row.ratio = value.toDouble();
                return true;
            });
        ratio.editorFn = bindDoubleEditor<NumberCellRow>();
        columns.push_back(ratio);
    }
};

class NumberCellModel : public VectorModel<NumberCellRow, NumberCellTraits> {};

TEST_F(NumberEditTest, CellEditorsWriteACommittedValueBack)
{
    NumberCellModel model;
    // Two rows with different numbers in each cell, so an editor bound to the wrong row or column
    // would show up.
    model.rows() = {{3, 0.5}, {9, 2.25}};
    // Row 1, column 0. The editor becomes a child of the panel, so the frame cleans it up if the
    // test stops early. The cast yields null for any other kind of editor.
    auto* countEditor = dynamic_cast<UIntEdit*>(model.createEditor(panel_, model, ModelIndex(1, 0), Variant(), nullptr));
    ASSERT_NE(countEditor, nullptr);
    // The 9 comes from the model, since the Variant passed in is empty.
    EXPECT_EQ(countEditor->GetValue(), wxS("9"));
    auto* ratioEditor = dynamic_cast<DoubleEdit*>(model.createEditor(panel_, model, ModelIndex(0, 1), Variant(), nullptr));
    ASSERT_NE(ratioEditor, nullptr);
    EXPECT_EQ(ratioEditor->getValue(), 0.5);

    // Escape-like: a program set writes nothing.
    countEditor->setValue(11);
    // setValue is no commit, so the row keeps its 9 although the editor shows 11.
    EXPECT_EQ(model.rows()[1].count, 9u);
    userReplaces(*countEditor, wxS("12"));
    // The grid tearing the editor down commits what was typed.
    countEditor->Destroy();
    // A child window is deleted during Destroy itself, so the 12 is in the model without any
    // events being drained.
    EXPECT_EQ(model.rows()[1].count, 12u);
    userReplaces(*ratioEditor, wxS("0.75"));
    ratioEditor->TransferDataFromWindow();
    EXPECT_EQ(model.rows()[0].ratio, 0.75);
    ratioEditor->Destroy();
    // Already committed, so taking the editor down leaves the stored 0.75 as it is.
    EXPECT_EQ(model.rows()[0].ratio, 0.75);
}

} // namespace
