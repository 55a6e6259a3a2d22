/*
 * Drives a RichTextEdit standing between two buttons in a real frame, and checks its layout,
 * scrolling, signals, focus and dark colours. The control's signals are written as text into one
 * log shared by the fixture; take() drains the event queue, returns the log and empties it, so
 * each comparison covers only what happened since the previous take(). Tests that type or move the
 * focus first take the input lock, then activate the frame, then focus a control. Deferred
 * messages stay queued until a test pumps them, and teardown also fails a test that raised a
 * toolkit assertion.
 */
#include <gtest/gtest.h>

#include <vector>

#include <wx/button.h>
#include <wx/dcscreen.h>
#include <wx/sizer.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/dialog/Frame.h"
#include "zarn/gui/wx/text/RichTextEdit.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

using Log = std::vector<String>;

class RichTextEditTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        // With no dispatcher set, deferred messages wait for a pump by hand, as in the close test.
        // Emptying the queue first keeps leftovers out of that test's count of exactly 1.
        MessageDelegateServer::instance().setDispatcher(nullptr);
        MessageDelegateServer::instance().clearPending();
        frame_ = new Frame(nullptr, "rich text", wxDEFAULT_FRAME_STYLE);
        frame_->SetSize(wxRect(test::inputAreaFor(wxSize(360, 260)), wxSize(360, 260)));
        ActionHandler::instance().addWindow(frame_);
        // The creation order before, edit, after is also the Tab order that the navigation test
        // relies on.
        before_ = new wxButton(frame_, wxID_ANY, "before");
        edit_ = new RichTextEdit(frame_, u"", wxRE_MULTILINE);
        after_ = new wxButton(frame_, wxID_ANY, "after");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(before_, 0, wxALL, 4);
        sizer->Add(edit_, 1, wxEXPAND | wxALL, 4);
        sizer->Add(after_, 0, wxALL, 4);
        frame_->SetSizer(sizer);
        frame_->Layout();
        watch(*edit_);
    }
    void TearDown() override
    {
        // Theme and colours are set for the whole process, so they are reset here and not at the
        // end of the dark test: TearDown still runs when an ASSERT leaves the test body early.
        App::instance()->setDarkTheme(0);
        setSystemColourOverride(SystemColour::Window, Rgba{0, 0, 0, 0});
        setSystemColourOverride(SystemColour::WindowText, Rgba{0, 0, 0, 0});
        // The frame is unbound while its pointer is still valid. Destroy() on a top-level window
        // only schedules the deletion, so the events are drained to carry it out, and the
        // assertion count is read last to include whatever teardown itself raised.
        ActionHandler::instance().unbindWindow(frame_);
        frame_->Destroy();
        test::drainEvents();
        MessageDelegateServer::instance().clearPending();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Every signal goes into the same log, so the order between different signals can be checked
    // too. SetUp connects only edit_; a test that builds another control must call this for it.
    void watch(RichTextEdit& edit)
    {
        edit.changed.connect([this](const String& t) { log_.push_back(u"changed " + t); });
        edit.committed.connect([this](const String& t) { log_.push_back(u"committed " + t); });
        edit.focusGained.connect([this] { log_.push_back(u"gained"); });
        edit.focusLost.connect([this] { log_.push_back(u"lost"); });
    }
    Log take()
    {
        // Draining comes before the swap, so signals from events still queued land in this result
        // and not in the next one.
        test::drainEvents();
        Log out;
        out.swap(log_);
        return out;
    }
    // ASSERT_TRUE returns from this helper only. After a failed key the calling test carries on,
    // and its log comparison then fails as well.
    void typeInto(wxUIActionSimulator& sim, test::InputArrivals& arrivals, const char* keys)
    {
        for (const char* key = keys; *key != 0; ++key)
            ASSERT_TRUE(arrivals.type(sim, *key));
    }

    test::WxAssertCounter asserts_;
    Frame* frame_ = nullptr;
    wxButton* before_ = nullptr;
    // May be null or dangling by the end of a test, since some tests destroy the control. TearDown
    // therefore goes through frame_ alone, which deletes the children it still has.
    RichTextEdit* edit_ = nullptr;
    wxButton* after_ = nullptr;
    Log log_;
};

TEST_F(RichTextEditTest, ConstructionNamesAndSizesTheControl)
{
    EXPECT_EQ(edit_->GetName(), wxS("text"));
    wxScreenDC dc;
    // The screen DC starts with its own font; without this line the character height would not be
    // that of the control. The minimum is six text lines, so a character height of 15 gives 90.
    dc.SetFont(edit_->GetFont());
    EXPECT_EQ(edit_->GetMinSize().y, 6 * dc.GetCharHeight());
    EXPECT_TRUE(edit_->acceptsFocus());

    // The third argument is a window name here, not a style, and the control must still come out
    // multiline.
    auto* named = new RichTextEdit(frame_, u"notes", wxS("notes"));
    EXPECT_EQ(named->GetName(), wxS("notes"));
    EXPECT_TRUE(named->HasFlag(wxRE_MULTILINE));
    EXPECT_EQ(named->text(), String(u"notes"));
}

// The control lays its text out on a DC of its own that keeps the window's
// resolution: every paragraph and line must land where the toolkit's own
// layout puts them, with indents, spacing, a larger font and wrapped lines.
TEST_F(RichTextEditTest, LayoutMatchesTheToolkitsOwnLayout)
{
    // Both controls get the same border style, because the border takes room from the client area
    // and the client width decides where lines wrap.
    const long style = wxRE_MULTILINE | wxBORDER_NONE;
    auto* ours = new RichTextEdit(frame_, u"", style);
    auto* stock = new wxRichTextCtrl(frame_, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style);
    const wxString text = "Conversion shared with:\nFirst channel\nA second channel whose name is long enough to "
                          "wrap onto the next line of the box\n\nLast";
    for (wxRichTextCtrl* edit : {static_cast<wxRichTextCtrl*>(ours), stock}) {
        edit->SetSize(wxRect(wxPoint(4, 4), wxSize(220, 200)));
        edit->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
        edit->ChangeValue(text);
        wxRichTextAttr spaced;
        // Units are tenths of a millimetre: the first line of a paragraph starts 4 mm in, and its
        // wrapped lines a further 2 mm, so first and later lines are told apart by position.
        spaced.SetLeftIndent(40, 20);
        spaced.SetRightIndent(30);
        spaced.SetParagraphSpacingBefore(15);
        spaced.SetParagraphSpacingAfter(25);
        spaced.SetLineSpacing(wxTEXT_ATTR_LINE_SPACING_HALF);
        edit->SetStyle(wxRichTextRange(0, edit->GetLastPosition()), spaced);
        wxRichTextAttr large;
        large.SetFontSize(16);
        // Only the first word grows, so the first line mixes two font sizes and its height and
        // descent must follow the larger one.
        edit->SetStyle(wxRichTextRange(0, 10), large);
        // Marks the whole buffer as needing layout, so the next call computes every paragraph anew
        // and leaves no cached positions to compare.
        edit->GetBuffer().Invalidate(wxRICHTEXT_ALL);
        edit->LayoutContent();
    }
    // A different client size would shift every wrap, so the test stops here instead of reporting
    // each line as wrong.
    ASSERT_EQ(ours->GetClientSize(), stock->GetClientSize());
    const wxRichTextBuffer& a = ours->GetBuffer();
    const wxRichTextBuffer& b = stock->GetBuffer();
    // Four newlines give five paragraphs; the empty one before "Last" counts.
    ASSERT_EQ(a.GetChildCount(), 5u);
    ASSERT_EQ(a.GetChildCount(), b.GetChildCount());
    EXPECT_EQ(a.GetCachedSize(), b.GetCachedSize());
    int lines = 0;
    for (size_t i = 0; i < a.GetChildCount(); ++i) {
        auto* ap = dynamic_cast<wxRichTextParagraph*>(a.GetChild(i));
        auto* bp = dynamic_cast<wxRichTextParagraph*>(b.GetChild(i));
        ASSERT_NE(ap, nullptr);
        ASSERT_NE(bp, nullptr);
        EXPECT_EQ(ap->GetPosition(), bp->GetPosition()) << "paragraph " << i;
        EXPECT_EQ(ap->GetCachedSize(), bp->GetCachedSize()) << "paragraph " << i;
        // Must be an ASSERT: the loop below indexes both line lists with one counter.
        ASSERT_EQ(ap->GetLines().size(), bp->GetLines().size()) << "paragraph " << i;
        for (size_t l = 0; l < ap->GetLines().size(); ++l) {
            const wxRichTextLine* al = ap->GetLines()[l];
            const wxRichTextLine* bl = bp->GetLines()[l];
            EXPECT_EQ(al->GetAbsolutePosition(), bl->GetAbsolutePosition()) << "paragraph " << i << " line " << l;
            EXPECT_EQ(al->GetSize(), bl->GetSize()) << "paragraph " << i << " line " << l;
            EXPECT_EQ(al->GetDescent(), bl->GetDescent()) << "paragraph " << i << " line " << l;
            ++lines;
        }
    }
    // Five paragraphs have at least one line each, so a sixth line proves that wrapping took place
    // and was compared.
    EXPECT_GT(lines, 5) << "the long name wraps";
}

TEST_F(RichTextEditTest, ShowEndScrollsTheLastLineIntoView)
{
    frame_->Show();
    ASSERT_TRUE(test::waitUntil([&] { return edit_->IsShownOnScreen(); }));
    wxString lines;
    for (int i = 0; i < 200; ++i)
        lines << wxString::Format(wxS("line %d\n"), i);
    edit_->SetValue(lines);
    // Goes to the top explicitly, so the check that the end is hidden doesn't depend on where
    // SetValue left the view. The 200 lines are far more than the 260 pixel high frame can show.
    edit_->ShowPosition(0);
    test::drainEvents();
    EXPECT_FALSE(edit_->isEndVisible());
    edit_->showEnd();
    test::drainEvents();
    EXPECT_TRUE(edit_->isEndVisible());
    // Neither filling the control nor scrolling it may count as a change.
    EXPECT_EQ(take(), Log{});
}

TEST_F(RichTextEditTest, ProgramSetsSignalNothing)
{
    edit_->SetValue(wxS("first"));
    edit_->ChangeValue(wxS("second"));
    edit_->Clear();
    edit_->SetValue(wxS("third"));
    // One check covers all four calls above, including replacing text that is already there.
    EXPECT_EQ(take(), Log{});
    EXPECT_FALSE(edit_->isModified());
    EXPECT_EQ(edit_->text(), String(u"third"));
    // Nothing to commit.
    EXPECT_TRUE(edit_->TransferDataFromWindow());
    EXPECT_EQ(take(), Log{});
}

TEST_F(RichTextEditTest, TypingSignalsEachChangeAndFocusLossCommitsOnce)
{
    test::UiInputLock lock;
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*edit_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // Drops the "gained" entry from the focus call above, so the next comparison holds typing
    // only.
    take();
    typeInto(sim, arrivals, "abc");
    // Each signal carries the whole text so far, not the key just typed.
    EXPECT_EQ(take(), (Log{u"changed a", u"changed ab", u"changed abc"}));
    EXPECT_TRUE(edit_->isModified());
    ASSERT_TRUE(test::saveControlPng(*edit_, wxS("RichTextEdit")));

    ASSERT_TRUE(test::focus(*after_));
    // The commit comes before the focus loss is announced, so a receiver of focusLost can rely on
    // the value having been delivered. It also clears the modified state, which is why the second
    // round below commits nothing.
    EXPECT_EQ(take(), (Log{u"committed abc", u"lost"}));
    EXPECT_FALSE(edit_->isModified());

    // In and out again without typing: no second commit.
    ASSERT_TRUE(test::focus(*edit_));
    ASSERT_TRUE(test::focus(*after_));
    EXPECT_EQ(take(), (Log{u"gained", u"lost"}));
}

TEST_F(RichTextEditTest, ALetterThatIsAnAcceleratorGoesIntoTheText)
{
    Action action;
    int runs = 0;
    action.set(frame_, u"Quick");
    // Without a modifier the key is both a letter and a shortcut, so the focused control decides
    // which of the two it becomes.
    action.setAccelerator(wxACCEL_NORMAL, 'Q');
    action.triggered().connect([&](bool, ActionEventArgs& args) {
        ++runs;
        args.handled = true;
    });
    ActionHandler::instance().refresh();
    test::UiInputLock lock;
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*edit_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, 'q'));
    test::drainEvents();
    EXPECT_EQ(edit_->text(), String(u"q"));
    EXPECT_EQ(runs, 0);

    // Elsewhere the same key is the shortcut.
    ASSERT_TRUE(test::focus(*after_));
    ASSERT_TRUE(arrivals.type(sim, 'q'));
    // The letter is no text for a button, so the action runs. It may run after the key has
    // arrived, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return runs == 1; }));
}

TEST_F(RichTextEditTest, TransferDestroyAndCloseCommitAnUncommittedChange)
{
    // A change made as typing makes it: through the buffer's undoable insertion.
    const auto userChange = [](RichTextEdit& edit, const wxString& text) {
        edit.GetBuffer().InsertTextWithUndo(edit.GetLastPosition(), text, &edit);
    };
    userChange(*edit_, wxS("x"));
    EXPECT_TRUE(edit_->TransferDataFromWindow());
    EXPECT_EQ(take(), (Log{u"changed x", u"committed x"}));

    userChange(*edit_, wxS("y"));
    // Discards "changed xy". The text still holds the x from the first step, so the commit below
    // reads "xy".
    take();
    GuardedPtr<RichTextEdit> guard(edit_);
    edit_->Destroy();
    EXPECT_EQ(take(), (Log{u"committed xy"}));
    // A child window is deleted within Destroy() itself, so edit_ must not be used from here on.
    EXPECT_FALSE(guard.isValid());

    auto* closing = new RichTextEdit(frame_, u"", wxRE_MULTILINE);
    watch(*closing);
    GuardedPtr<RichTextEdit> closingGuard(closing);
    userChange(*closing, wxS("z"));
    take();
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, closing->GetId());
    close.SetEventObject(closing);
    // Closing commits at once but only queues the deletion. The single message pumped below is
    // what deletes the control, so it is still valid between the two.
    closing->ProcessWindowEvent(close);
    EXPECT_EQ(take(), (Log{u"committed z"}));
    EXPECT_TRUE(closingGuard.isValid()) << "destroyed on a later pass";
    EXPECT_EQ(MessageDelegateServer::instance().manualDispatcher().pump(), 1u);
    EXPECT_FALSE(closingGuard.isValid());
}

TEST_F(RichTextEditTest, AReceiverMayDestroyTheControlWhileItCommits)
{
    GuardedPtr<RichTextEdit> guard(edit_);
    edit_->committed.connect([this](const String&) {
        // Deletes the sender in the middle of its own signal. Once this returns,
        // TransferDataFromWindow must finish without touching the control's members and still
        // return true.
        delete edit_;
        edit_ = nullptr;
    });
    // A text event sent by hand marks the control as changed without any typing, which gives the
    // transfer something to commit.
    wxCommandEvent event(wxEVT_TEXT, edit_->GetId());
    event.SetEventObject(edit_);
    edit_->ProcessWindowEvent(event);
    EXPECT_TRUE(edit_->TransferDataFromWindow());
    EXPECT_EQ(edit_, nullptr);
    EXPECT_FALSE(guard.isValid());
}

TEST_F(RichTextEditTest, WithoutAcceptsFocusTabNavigationSkipsTheControl)
{
    test::UiInputLock lock;
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*before_));
    before_->Navigate(wxNavigationKeyEvent::IsForward);
    // Shows first that Tab does reach the control; otherwise the skip checked below would prove
    // nothing.
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == edit_; }));

    edit_->setAcceptsFocus(false);
    EXPECT_FALSE(edit_->AcceptsFocus());
    EXPECT_FALSE(edit_->AcceptsFocusFromKeyboard());
    ASSERT_TRUE(test::focus(*before_));
    before_->Navigate(wxNavigationKeyEvent::IsForward);
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == after_; }));
}

TEST_F(RichTextEditTest, DarkTextColourSurvivesClearingAndSetting)
{
    const wxColour background(30, 30, 34);
    const wxColour foreground(230, 200, 40);
    // The colours and the theme must be in place before the control is built, since it is checked
    // right after construction with no further theme change.
    setSystemColourOverride(SystemColour::Window, Rgba{30, 30, 34, 255});
    setSystemColourOverride(SystemColour::WindowText, Rgba{230, 200, 40, 255});
    App::instance()->setDarkTheme(1);
    auto* dark = new RichTextEdit(frame_, u"dark text", wxRE_MULTILINE);
    EXPECT_TRUE(dark->HasFlag(wxBORDER_SIMPLE));
    EXPECT_EQ(dark->GetBackgroundColour(), background);
    EXPECT_EQ(dark->GetBasicStyle().GetTextColour(), foreground);
    EXPECT_FALSE(dark->CanUndo()) << "colours are no user edit";

    dark->Clear();
    EXPECT_EQ(dark->GetBasicStyle().GetTextColour(), foreground);
    // The control and its buffer are each asked for the basic style, so a colour lost in only one
    // of them is caught as well.
    EXPECT_EQ(dark->GetBuffer().GetBasicStyle().GetTextColour(), foreground);
    dark->SetValue(wxS("after clearing"));
    EXPECT_EQ(dark->GetBasicStyle().GetTextColour(), foreground);

    // Only now does the control join the layout. It needs a real size and a visible frame before
    // its picture is saved.
    frame_->GetSizer()->Add(dark, 1, wxEXPAND | wxALL, 4);
    frame_->Layout();
    frame_->Show();
    test::drainEvents();
    ASSERT_TRUE(test::saveControlPng(*dark, wxS("RichTextEdit-dark")));
}

} // namespace
