#include <gtest/gtest.h>

#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class TextEditTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "text edit", test::inputAreaFor(wxSize(320, 120)), wxSize(320, 120));
        // A plain window takes the focus itself; a panel would hand it back to the edit.
        panel_ = new wxWindow(frame_, wxID_ANY);
        edit_ = new TextEdit(panel_, u"12");
        other_ = new wxButton(panel_, wxID_ANY, "other");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(edit_, 0, wxEXPAND | wxALL, 8);
        sizer->Add(other_, 0, wxALL, 8);
        panel_->SetSizer(sizer);
        frame_->Layout();
        edit_->editingFinished.connect([this](const String& t) { log_.push_back(u"finished " + t); });
        edit_->enterPressed.connect([this](const String& t) { log_.push_back(u"enter " + t); });
        edit_->textChanged.connect([this](const String& t) { log_.push_back(u"changed " + t); });
        edit_->valueChanged.connect([this](const String& t) { log_.push_back(u"value " + t); });
        edit_->textEdited.connect([this](const String& t) { log_.push_back(u"edited " + t); });
        edit_->escapePressed.connect([this] { log_.push_back(u"escape"); });
        edit_->focusLost.connect([this] { log_.push_back(u"lost"); });
    }
    void TearDown() override
    {
        frame_->Destroy();
        test::drainEvents();
        EXPECT_EQ(asserts_.count(), 0);
    }
    std::vector<String> take()
    {
        test::drainEvents();
        std::vector<String> out;
        out.swap(log_);
        return out;
    }
    using Log = std::vector<String>;

    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
    wxWindow* panel_ = nullptr;
    TextEdit* edit_ = nullptr;
    wxButton* other_ = nullptr;
    std::vector<String> log_;
};

TEST_F(TextEditTest, ProgrammaticTextIsNoUserEdit)
{
    edit_->setText(wxS("12"));
    EXPECT_EQ(take(), Log{});
    edit_->setText(wxS("7"));
    EXPECT_EQ(take(), (Log{u"changed 7"}));
    EXPECT_EQ(edit_->committedText(), String(u"7"));
    EXPECT_FALSE(edit_->isDirty());
    // A later commit has nothing to report.
    EXPECT_TRUE(edit_->TransferDataFromWindow());
    EXPECT_EQ(take(), Log{});
}

TEST_F(TextEditTest, ClearAndShowMultiple)
{
    edit_->showMultiple();
    EXPECT_EQ(take(), (Log{u"changed "}));
    EXPECT_EQ(edit_->GetHint(), wxS("{Multiple}"));
    EXPECT_TRUE(edit_->committedText().empty());

    edit_->setText(wxS("12"));
    take();
    edit_->clear();
    EXPECT_EQ(take(), (Log{u"changed ", u"value "}));
    EXPECT_TRUE(edit_->GetHint().empty());
}

TEST_F(TextEditTest, ACommitReportsOnlyUserChanges)
{
    // Text written at the caret arrives as the user's typing does.
    edit_->SetInsertionPointEnd();
    edit_->WriteText(wxS("5"));
    EXPECT_EQ(take(), (Log{u"changed 125", u"edited 125"}));
    EXPECT_TRUE(edit_->isDirty());
    edit_->TransferDataFromWindow();
    EXPECT_EQ(take(), (Log{u"finished 125", u"value 125"}));
    EXPECT_EQ(edit_->committedText(), String(u"125"));
    // Nothing new: nothing reported.
    edit_->TransferDataFromWindow();
    EXPECT_EQ(take(), Log{});
}

TEST_F(TextEditTest, ASlotMayDestroyTheEditWhileItCommits)
{
    edit_->editingFinished.connect([this](const String&) {
        delete edit_;
        edit_ = nullptr;
    });
    edit_->SetInsertionPointEnd();
    edit_->WriteText(wxS("9"));
    take();
    edit_->TransferDataFromWindow();
    EXPECT_EQ(edit_, nullptr);
    EXPECT_EQ(take(), (Log{u"finished 129"}));
}

TEST_F(TextEditTest, TypingEnterAndEscape)
{
    test::UiInputLock lock;
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*edit_));
    edit_->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;

    // Enter on an unchanged edit: enter and finished, no value, focus leaves.
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == panel_; }));
    Log log = take();
    EXPECT_EQ(log, (Log{u"lost", u"enter 12", u"finished 12"}));

    // Typing, then Escape: the committed text returns and focus loss reports nothing more.
    ASSERT_TRUE(test::focus(*edit_));
    edit_->SetInsertionPointEnd();
    ASSERT_TRUE(arrivals.type(sim, '3'));
    EXPECT_EQ(edit_->GetValue(), wxS("123"));
    EXPECT_EQ(take(), (Log{u"changed 123", u"edited 123"}));
    ASSERT_TRUE(test::saveControlPng(*edit_, wxS("TextEdit")));
    ASSERT_TRUE(arrivals.type(sim, WXK_ESCAPE));
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == panel_; }));
    log = take();
    EXPECT_EQ(edit_->GetValue(), wxS("12"));
    EXPECT_FALSE(edit_->isDirty());
    EXPECT_EQ(log, (Log{u"changed 12", u"lost", u"escape"}));

    // Typing, then Enter: the change is committed once.
    ASSERT_TRUE(test::focus(*edit_));
    edit_->SetInsertionPointEnd();
    ASSERT_TRUE(arrivals.type(sim, '5'));
    take();
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == panel_; }));
    EXPECT_EQ(take(), (Log{u"lost", u"enter 125", u"finished 125", u"value 125"}));
}

TEST_F(TextEditTest, ControlBackspaceDeletesTheWordBeforeTheCaret)
{
    test::UiInputLock lock;
    edit_->setText(wxS("one two"));
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*edit_));
    edit_->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    take();
    ASSERT_TRUE(arrivals.type(sim, WXK_BACK, wxMOD_CONTROL));
    EXPECT_EQ(edit_->GetValue(), wxS("one "));
    EXPECT_TRUE(edit_->isDirty());
}

// Enter and Escape give the focus to the panel around the edit itself:
// GTK would hand a panel's focus to its first child that takes it, where the
// next keys would go on typing. Tab then goes into the panel's children again.
TEST_F(TextEditTest, EnterGivesThePanelAroundTheEditTheFocusItself)
{
    test::UiInputLock lock;
    auto* panel = new wxPanel(frame_, wxID_ANY);
    auto* first = new wxButton(panel, wxID_ANY, "first");
    auto* edit = new TextEdit(panel, u"12");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(first, 0, wxALL, 4);
    sizer->Add(edit, 0, wxEXPAND | wxALL, 4);
    panel->SetSizer(sizer);
    panel_->Hide();
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    frame_->SetSizer(frameSizer);
    frame_->Layout();
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(test::focus(*edit));
        ASSERT_TRUE(arrivals.type(sim, key));
        test::drainEvents();
        EXPECT_EQ(wxWindow::FindFocus(), panel);
        // The next key lands in no field.
        const int ups = arrivals.keyUps();
        ASSERT_TRUE(arrivals.type(sim, 'q'));
        EXPECT_GT(arrivals.keyUps(), ups);
        EXPECT_EQ(edit->GetValue(), wxS("12"));
        // Tab goes on into the panel's children.
        ASSERT_TRUE(arrivals.type(sim, WXK_TAB));
        ASSERT_TRUE(test::waitUntil([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus == first || focus == edit;
        }));
    }
}

// GTK's fields keep no history of their own: undo and redo go through what
// the user typed since the text was set or committed, a run of typing as one
// step, and show each state as the user's edit.
TEST_F(TextEditTest, UndoAndRedoGoThroughWhatWasTyped)
{
    test::UiInputLock lock;
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*edit_));
    edit_->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    EXPECT_FALSE(edit_->CanUndo());
    ASSERT_TRUE(arrivals.type(sim, '3'));
    ASSERT_TRUE(arrivals.type(sim, '4'));
    ASSERT_TRUE(arrivals.type(sim, WXK_BACK));
    ASSERT_EQ(edit_->GetValue(), wxS("123"));
    take();
    ASSERT_TRUE(edit_->CanUndo());
    edit_->Undo();
    EXPECT_EQ(edit_->GetValue(), wxS("1234"));
    EXPECT_EQ(edit_->GetInsertionPoint(), 4);
    EXPECT_EQ(take(), (Log{u"changed 1234", u"edited 1234"}));
    edit_->Undo();
    EXPECT_EQ(edit_->GetValue(), wxS("12"));
    EXPECT_FALSE(edit_->CanUndo());
    EXPECT_TRUE(edit_->isDirty());
    ASSERT_TRUE(edit_->CanRedo());
    edit_->Redo();
    EXPECT_EQ(edit_->GetValue(), wxS("1234"));
    take();
    // Typing drops what could be redone; Enter commits and starts afresh.
    ASSERT_TRUE(arrivals.type(sim, '5'));
    EXPECT_FALSE(edit_->CanRedo());
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_EQ(take(), (Log{u"changed 12345", u"edited 12345", u"lost", u"enter 12345", u"finished 12345",
                           u"value 12345"}));
    EXPECT_FALSE(edit_->CanUndo());
    // A text the program shows is a new start too.
    ASSERT_TRUE(test::focus(*edit_));
    edit_->SetInsertionPointEnd();
    ASSERT_TRUE(arrivals.type(sim, '6'));
    ASSERT_TRUE(edit_->CanUndo());
    edit_->setText(wxS("7"));
    EXPECT_FALSE(edit_->CanUndo());
    EXPECT_FALSE(edit_->CanRedo());
}

} // namespace

TEST_F(TextEditTest, DefaultLookIsAPlainTextFieldsAndTheTextIsShown)
{
    // Learnt once per theme rather than from a GTK entry made per question.
    auto* plain = new wxTextCtrl(panel_, wxID_ANY, "12");
    const wxVisualAttributes ours = edit_->GetDefaultAttributes();
    const wxVisualAttributes theirs = plain->GetDefaultAttributes();
    EXPECT_EQ(ours.font, theirs.font);
    EXPECT_EQ(ours.colFg, theirs.colFg);
    EXPECT_EQ(ours.colBg, theirs.colBg);
    EXPECT_EQ(edit_->GetFont(), plain->GetFont());
    EXPECT_EQ(edit_->GetForegroundColour(), plain->GetForegroundColour());
    EXPECT_EQ(edit_->GetBackgroundColour(), plain->GetBackgroundColour());
    EXPECT_EQ(edit_->GetValue(), "12");
    EXPECT_EQ(edit_->text(), u"12");
    EXPECT_EQ(edit_->GetBestSize(), plain->GetBestSize());
}
