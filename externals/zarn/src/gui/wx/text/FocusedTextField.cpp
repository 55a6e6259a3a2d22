/*
 * Finds the text field that has the focus and runs edit commands on it, such as those of a menu or
 * tool bar. canRunTextFieldCommand answers whether a command applies now, and runTextFieldCommand
 * asks it again before acting. Paste also depends on a clipboard answer shared by all fields,
 * which is kept until the clipboard changes owner or a cut or copy here discards it.
 */
#include "zarn/gui/wx/text/FocusedTextField.h"

#include <gtk/gtk.h>

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include "zarn/gui/wx/text/TextEdit.h"

namespace zarn::gui::wx {

namespace {

// Paste is asked about at every menu and tool-bar update. On GTK each
// question runs a nested event loop until the clipboard's owner answers, so
// the answer is kept until the clipboard changes owner, and a question asked
// from inside that loop gets the last answer instead of a second loop.
struct ClipboardText {
    bool known = false;
    bool hasText = false;
    bool asking = false;
    // Whether GTK tells of new owners; without, every question is asked anew.
    bool watched = false;
};

ClipboardText& clipboardText()
{
    // One state serves the whole process without a lock, so it belongs to the GUI thread.
    static ClipboardText state;
    return state;
}

void forgetClipboardText()
{
    clipboardText().known = false;
}

void watchClipboardOwner()
{
    // The static initialiser connects the handler once, however often this is called. Its result
    // is final, including a false one.
    static const bool watching = [] {
        GdkDisplay* display = gdk_display_get_default();
        if (display == nullptr || !gdk_display_supports_selection_notification(display))
            return false;
        GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
        g_signal_connect(clipboard, "owner-change",
                         G_CALLBACK(+[](GtkClipboard*, GdkEvent*, gpointer) { forgetClipboardText(); }), nullptr);
        return true;
    }();
    clipboardText().watched = watching;
}

bool clipboardOffersText()
{
    ClipboardText& state = clipboardText();
    if (state.asking || state.known)
        return state.known && state.hasText;
    watchClipboardOwner();
    state.asking = true;
    bool answer = false;
    {
        wxClipboardLocker lock;
        // A clipboard that cannot be opened counts as offering no text.
        answer = !!lock && (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT));
    }
    state.asking = false;
    state.hasText = answer;
    // Without owner notifications nothing would ever discard a kept answer, so it is then not
    // marked as known.
    state.known = state.watched;
    return answer;
}

} // namespace

wxTextEntryBase* focusedTextField()
{
    wxWindow* focus = wxWindow::FindFocus();
    if (focus == nullptr)
        return nullptr;
    // A read-only combo box shows a list, not text to edit.
    if (auto* combo = dynamic_cast<wxComboBox*>(focus); combo != nullptr && combo->HasFlag(wxCB_READONLY))
        return nullptr;
    // A cast across to the text entry interface, which is no base of wxWindow; a focused window of
    // another kind gives null.
    return dynamic_cast<wxTextEntryBase*>(focus);
}

bool canRunTextFieldCommand(const wxTextEntryBase& field, TextFieldCommand command)
{
    switch (command) {
    case TextFieldCommand::Cut:
        return field.CanCut();
    case TextFieldCommand::Copy:
        return field.CanCopy();
    case TextFieldCommand::Paste:
        return field.IsEditable() && clipboardOffersText();
    case TextFieldCommand::Delete:
        // CanCopy serves as the test for a selection, since the command removes only the
        // selection.
        return field.IsEditable() && field.CanCopy();
    case TextFieldCommand::SelectAll:
        return !field.IsEmpty();
    case TextFieldCommand::Undo:
        return field.IsEditable() && field.CanUndo();
    case TextFieldCommand::Redo:
        return field.IsEditable() && field.CanRedo();
    }
    return false;
}

bool runTextFieldCommand(wxTextEntryBase& field, TextFieldCommand command)
{
    // The field may have changed since its menu item was last updated. False means nothing was
    // done.
    if (!canRunTextFieldCommand(field, command))
        return false;
    switch (command) {
    case TextFieldCommand::Cut:
        field.Cut();
        // Discarded at once, so the next question about Paste does not depend on the owner-change
        // signal having arrived.
        forgetClipboardText();
        break;
    case TextFieldCommand::Copy:
        field.Copy();
        forgetClipboardText();
        break;
    case TextFieldCommand::Paste:
        field.Paste();
        break;
    case TextFieldCommand::Delete:
        field.RemoveSelection();
        break;
    case TextFieldCommand::SelectAll:
        field.SelectAll();
        break;
    case TextFieldCommand::Undo:
        field.Undo();
        break;
    case TextFieldCommand::Redo:
        field.Redo();
        break;
    }
    return true;
}

bool textFieldHoldsTyping(const wxTextEntryBase& field)
{
    // An undo history is enough proof of typing. Otherwise the control's own modified flag
    // decides, and a kind of field not known here counts as holding typing, the cautious answer.
    if (field.CanUndo() || field.CanRedo())
        return true;
    if (const auto* edit = dynamic_cast<const TextEdit*>(&field))
        return edit->isDirty();
    if (const auto* code = dynamic_cast<const wxStyledTextCtrl*>(&field))
        return code->GetModify();
    if (const auto* text = dynamic_cast<const wxTextCtrl*>(&field))
        return text->IsModified();
    return true;
}

} // namespace zarn::gui::wx
