/*
 * Checks how the focused window is recognised as a text field and how the edit commands run on it.
 * The fixture puts one window of each kind into an active frame, and tables of cases run the same
 * steps over them. Focus comes first in each case, since focusedTextField takes no argument and
 * depends on what has the focus at that moment. The commands themselves are given the entry
 * directly, with canRunTextFieldCommand answering whether runTextFieldCommand would do anything.
 */
#include "zarn/gui/wx/text/FocusedTextField.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/ClipboardText.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// The caret at the end, nothing selected. (The code editor's insertion point
// moves the caret and keeps the anchor: it would select.)
void caretAtEnd(wxTextEntryBase& entry)
{
    entry.SetSelection(entry.GetLastPosition(), entry.GetLastPosition());
}

// The input lock is a member, so it is held from before SetUp until after TearDown, around all
// focus changes and clipboard use.
class FocusedTextFieldTest : public test::WxAppTest<> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "fields", test::inputAreaFor(wxSize(360, 320)), wxSize(360, 320));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The editable fields all start with the same text, which lets one table of steps expect
        // the same results from each.
        edit_ = new TextEdit(frame_, u"oil temp");
        plain_ = new wxTextCtrl(frame_, wxID_ANY, wxS("oil temp"));
        combo_ = new wxComboBox(frame_, wxID_ANY, wxS("oil temp"));
        const wxString choices[] = {wxS("one"), wxS("two")};
        // A combo box that offers a choice but takes no typing: the case where the window class
        // alone would give the wrong answer.
        listOnly_ = new wxComboBox(frame_, wxID_ANY, wxS("one"), wxDefaultPosition, wxDefaultSize, 2, choices,
                                   wxCB_READONLY);
        code_ = new wxStyledTextCtrl(frame_, wxID_ANY);
        code_->SetText(wxS("oil temp"));
        // Setting the text is an undoable step in the code editor. Emptying the buffer makes the
        // typed letter the first thing Undo can take back.
        code_->EmptyUndoBuffer();
        button_ = new wxButton(frame_, wxID_ANY, wxS("button"));
        // The pointers have different types, and a braced list in a range-for needs a single one.
        for (wxWindow* window : {static_cast<wxWindow*>(edit_), static_cast<wxWindow*>(plain_),
                                 static_cast<wxWindow*>(combo_), static_cast<wxWindow*>(listOnly_),
                                 static_cast<wxWindow*>(code_), static_cast<wxWindow*>(button_)})
            sizer->Add(window, 0, wxEXPAND | wxALL, 2);
        frame_->SetSizer(sizer);
        frame_->Layout();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a frame
        // that cannot take the focus.
        ASSERT_TRUE(test::activate(*frame_));
    }
    void TearDown() override
    {
        frame_->Destroy();
        // A top-level window is deleted later, from the event loop. Draining the events lets that
        // happen before the asserts are counted.
        test::drainEvents();
        EXPECT_EQ(asserts_.count(), 0);
    }

    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
    TextEdit* edit_ = nullptr;
    wxTextCtrl* plain_ = nullptr;
    wxComboBox* combo_ = nullptr;
    wxComboBox* listOnly_ = nullptr;
    wxStyledTextCtrl* code_ = nullptr;
    wxButton* button_ = nullptr;
};

TEST_F(FocusedTextFieldTest, OnlyAWindowThatTakesTypedTextIsAField)
{
    struct Case {
        const char* what;
        wxWindow* window;
        bool field;
    };
    const Case cases[] = {
        {"the tree's text edit", edit_, true},       {"a text control", plain_, true},
        {"a combo box's text", combo_, true},        {"a combo box without text", listOnly_, false},
        {"the code editor", code_, true},            {"a button", button_, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::focus(*c.window));
        wxTextEntryBase* field = focusedTextField();
        EXPECT_EQ(field != nullptr, c.field);
        if (c.field) {
            // A cross cast: the entry and the window are two bases of one object, so casting to
            // wxWindow shows that the field found is the very window focused.
            EXPECT_EQ(dynamic_cast<wxWindow*>(field), c.window);
        }
    }
}

// Each command works on the focused field's text, and is offered only when
// it would do something there.
TEST_F(FocusedTextFieldTest, CommandsWorkOnTheFieldsText)
{
    // window and entry are the same control seen through two bases, one for giving it the focus
    // and one for running commands on it.
    struct Case {
        const char* what;
        wxWindow* window;
        wxTextEntryBase* entry;
    };
    const Case cases[] = {
        {"the tree's text edit", edit_, edit_},
        {"a text control", plain_, plain_},
        {"a combo box's text", combo_, combo_},
        {"the code editor", code_, code_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxTextEntryBase& entry = *c.entry;
        ASSERT_TRUE(test::focus(*c.window));
        caretAtEnd(entry);
        // Without a selection there is nothing to cut, copy or delete.
        EXPECT_FALSE(canRunTextFieldCommand(entry, TextFieldCommand::Cut));
        EXPECT_FALSE(canRunTextFieldCommand(entry, TextFieldCommand::Copy));
        EXPECT_FALSE(canRunTextFieldCommand(entry, TextFieldCommand::Delete));
        EXPECT_FALSE(runTextFieldCommand(entry, TextFieldCommand::Delete)) << "the key goes on to the field";
        EXPECT_TRUE(canRunTextFieldCommand(entry, TextFieldCommand::SelectAll));

        // Selects "oil". Copy leaves the text alone, so the same selection is still there for Cut
        // to remove further down.
        entry.SetSelection(0, 3);
        ASSERT_TRUE(runTextFieldCommand(entry, TextFieldCommand::Copy));
        // The fallback text keeps an unreadable clipboard apart from an empty one in the failure
        // message.
        EXPECT_EQ(test::clipboardText().value_or(wxS("(none)")), wxS("oil"));
        // Asked only after the copy, when the clipboard is known to hold text.
        EXPECT_TRUE(canRunTextFieldCommand(entry, TextFieldCommand::Paste));
        ASSERT_TRUE(runTextFieldCommand(entry, TextFieldCommand::Cut));
        EXPECT_EQ(entry.GetValue(), wxS(" temp"));
        // The caret goes behind " temp", so pasting "oil" gives " tempoil" and not the old text
        // again.
        caretAtEnd(entry);
        ASSERT_TRUE(runTextFieldCommand(entry, TextFieldCommand::Paste));
        // GTK inserts the text when the clipboard answers.
        EXPECT_TRUE(test::waitUntil([&] { return entry.GetValue() == wxS(" tempoil"); })) << entry.GetValue();
        ASSERT_TRUE(runTextFieldCommand(entry, TextFieldCommand::SelectAll));
        long from = 0;
        long to = 0;
        entry.GetSelection(&from, &to);
        // The whole text is selected if the range is as long as the value, here 8 characters.
        EXPECT_EQ(to - from, static_cast<long>(entry.GetValue().length()));
        ASSERT_TRUE(runTextFieldCommand(entry, TextFieldCommand::Delete));
        EXPECT_EQ(entry.GetValue(), wxS(""));
        entry.ChangeValue(wxS("oil temp"));
    }
}

// Undo and redo are the field's own: the tree's edit and the code editor
// keep what was typed; a plain control keeps nothing to undo on GTK.
TEST_F(FocusedTextFieldTest, UndoIsTheFieldsOwn)
{
    for (wxTextEntryBase* entry : {static_cast<wxTextEntryBase*>(edit_), static_cast<wxTextEntryBase*>(code_)}) {
        ASSERT_TRUE(test::focus(*dynamic_cast<wxWindow*>(entry)));
        caretAtEnd(*entry);
        // WriteText inserts at the caret as typing does and leaves a step to undo in these two
        // fields.
        entry->WriteText(wxS("s"));
        ASSERT_TRUE(canRunTextFieldCommand(*entry, TextFieldCommand::Undo));
        ASSERT_TRUE(runTextFieldCommand(*entry, TextFieldCommand::Undo));
        EXPECT_EQ(entry->GetValue(), wxS("oil temp"));
        ASSERT_TRUE(runTextFieldCommand(*entry, TextFieldCommand::Redo));
        // Redo puts the letter back, so Undo must have kept it and not just restored an earlier
        // text.
        EXPECT_EQ(entry->GetValue(), wxS("oil temps"));
    }
    ASSERT_TRUE(test::focus(*plain_));
    plain_->WriteText(wxS("s"));
    EXPECT_FALSE(canRunTextFieldCommand(*plain_, TextFieldCommand::Undo));
    // Running a command that is not available returns false and does no work, as Delete does
    // without a selection.
    EXPECT_FALSE(runTextFieldCommand(*plain_, TextFieldCommand::Undo));
    // A read-only field takes nothing.
    plain_->SetEditable(false);
    // With a selection in place, Cut and Delete can only be refused because the field is
    // read-only. Copy changes nothing in the field and stays available.
    plain_->SetSelection(0, 3);
    EXPECT_TRUE(canRunTextFieldCommand(*plain_, TextFieldCommand::Copy));
    EXPECT_FALSE(canRunTextFieldCommand(*plain_, TextFieldCommand::Cut));
    EXPECT_FALSE(canRunTextFieldCommand(*plain_, TextFieldCommand::Paste));
    EXPECT_FALSE(canRunTextFieldCommand(*plain_, TextFieldCommand::Delete));
}

} // namespace
