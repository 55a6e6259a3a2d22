// AbstractGrid: keyboard input, navigation between cells and finding rows by text.
#include "zarn/gui/wx/grid/AbstractGrid.h"

#include <algorithm>

#include <wx/textctrl.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/support/TypedCharacter.h"

namespace zarn::gui::wx {

namespace {

// Pressing Shift or Control alone also raises a key-down event. onKeyDown uses this test so that
// such a press does not count as typing.
bool isModifierKey(int code)
{
    return code == WXK_SHIFT || code == WXK_CONTROL || code == WXK_RAW_CONTROL || code == WXK_ALT ||
           code == WXK_WINDOWS_LEFT || code == WXK_WINDOWS_RIGHT || code == WXK_WINDOWS_MENU;
}

// Lower-case text, trailing blanks removed when asked.
String folded(const String& text, bool trimEnd)
{
    String result = toLower(text);
    if (trimEnd)
        result.trimRight();
    return result;
}

} // namespace

// Compares without regard to case and returns the first matching row at or after start, or -1. A
// negative start counts as 0, and the search does not wrap round to earlier rows. With cells
// "Bass" and "Abc", the text "ab" finds row 1.
int AbstractGrid::findRowByPrefix(const String& text, int column, int start) const
{
    const String wanted = folded(text, false);
    for (int row = std::max(start, 0); row < rowAxis().count(); ++row) {
        const String cell = folded(cellText(row, column), false);
        if (cell.compare(0, wanted.size(), wanted) == 0 && cell.size() >= wanted.size())
            return row;
    }
    return -1;
}

bool AbstractGrid::selectRowByPrefix(const String& text, int column, int start)
{
    return selectFoundRow(findRowByPrefix(text, column, start), column);
}

// Shared last step of both searches. The -1 of a failed search leaves selection and focus as they
// were; a hit selects the cell, reports the selection as done and takes the keyboard focus.
bool AbstractGrid::selectFoundRow(int row, int column)
{
    if (row < 0)
        return false;
    select(ModelSelection(index(row, column)));
    selectionDone();
    SetFocus();
    return true;
}

// Unlike the prefix search, the whole cell must match. Trailing blanks are dropped from the cell
// only, so the text "kick" finds a cell holding "Kick  ".
int AbstractGrid::findRow(const String& text, int column, int start) const
{
    const String wanted = folded(text, false);
    for (int row = std::max(start, 0); row < rowAxis().count(); ++row)
        if (folded(cellText(row, column), true) == wanted)
            return row;
    return -1;
}

bool AbstractGrid::selectRow(const String& text, int column, int start)
{
    return selectFoundRow(findRow(text, column, start), column);
}

// Keyboard.

void AbstractGrid::onCharHook(wxKeyEvent& event)
{
    // The hook sees the key before the focused window does. Not skipping it ends Escape here, so
    // it cancels the edit without also reaching a dialog around the grid.
    if (event.GetKeyCode() == WXK_ESCAPE && editor_ != nullptr) {
        closeEditor(CloseEditorAction::Cancel);
        return;
    }
    event.Skip();
}

// A case that returns has used up the key. A case that breaks goes on to the typing test below
// and, if no editor takes the key, to event.Skip().
void AbstractGrid::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    switch (key) {
    case WXK_BACK:
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (deleteKeys_ && deleteKey(event))
            return;
        break;
    case WXK_TAB:
        // Shift only picks the direction; Tab with any other modifier is left to others.
        if ((modifiers & ~wxMOD_SHIFT) != 0)
            break;
        if (tabMovesBetweenCells(event)) {
            event.StopPropagation();
            if ((modifiers & wxMOD_SHIFT) != 0)
                movePrevious();
            else
                moveNext();
        } else {
            // Here Tab leaves the grid for the next or previous control.
            Navigate((modifiers & wxMOD_SHIFT) != 0 ? wxNavigationKeyEvent::IsBackward
                                                     : wxNavigationKeyEvent::IsForward);
        }
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_F2:
        // The key is consumed even when this trigger is off.
        if ((editTriggers_ & kEditOnKey) != 0)
            startEditing(1);
        return;
    case WXK_ESCAPE:
        closeEditor(CloseEditorAction::Cancel);
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        moveCursor(-1, 0);
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        moveCursor(0, -1);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        moveCursor(1, 0);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        moveCursor(0, 1);
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: {
        const int page = std::max(GetScrollPageSize(wxVERTICAL), 1);
        const bool up = key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
        // -1 keeps the horizontal position. The row is held at 0 or above: from 3 with a page of
        // 10, paging up gives -7 and so 0.
        Scroll(-1, std::max(GetViewStart().y + (up ? -page : page), 0));
        refreshAll();
        break;
    }
    default:
        break;
    }
    // Typing opens the editor and goes on in it. Only keys that type: a
    // function key or a shortcut must not open an editor.
    const bool types = !isModifierKey(key) && event.GetUnicodeKey() != WXK_NONE &&
                       (modifiers & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META)) == 0 && key != WXK_ESCAPE;
    if ((editTriggers_ & kEditOnTyping) != 0 && types && editor_ == nullptr) {
        startEditing(1);
        // startEditing may open nothing, for instance when createEditor returns null. The key is
        // then passed on as usual.
        if (editor_ != nullptr) {
            typeIntoEditor(event);
            return;
        }
    }
    event.Skip();
}

void AbstractGrid::typeIntoEditor(const wxKeyEvent& event)
{
    focusEditor();
    // The key goes where the editor put the focus: its own text field, also
    // the one inside a spin box or a channel picker.
    wxWindow* target = wxWindow::FindFocus();
    // Focus may be nowhere or outside the editor; the key must not be typed into an unrelated
    // window.
    if (target == nullptr || (target != editor_ && !editor_->IsDescendant(target)))
        target = editor_;
    auto* text = dynamic_cast<wxTextEntry*>(target);
    // An editor without a text entry gets the key press itself and decides what to do with it.
    if (text == nullptr) {
        deliverKeyPress(*target, event);
        return;
    }
    wxString typed;
    if (const char32_t c = typedCharacter(event); c != 0) {
        typed = wxUniChar(static_cast<wxUint32>(c));
    } else {
        // A key made by the program: key-down codes give letters in upper case.
        wxChar key = static_cast<wxChar>(event.GetUnicodeKey());
        // Key code 'A' without Shift is typed as "a", with Shift as "A".
        if (!event.ShiftDown())
            key = static_cast<wxChar>(wxTolower(key));
        typed = wxString(key);
    }
    // Typing on a cell replaces its value, as typing over a selected text does.
    text->SelectAll();
    text->WriteText(typed);
}

void AbstractGrid::onKeyUp(wxKeyEvent& event)
{
    // The Tab press was dealt with in onKeyDown, so its release is kept from the parents too.
    if (event.GetKeyCode() == WXK_TAB) {
        event.StopPropagation();
        return;
    }
    event.Skip();
}

void AbstractGrid::onNavigationKey(wxNavigationKeyEvent& event)
{
    // Without an open editor, navigation is left to the default handling. With one, Tab inside the
    // editor steps between cells, and at the last cell it stays there because the event is not
    // skipped.
    if (editor_ == nullptr) {
        event.Skip();
        return;
    }
    if (event.GetDirection())
        moveNext();
    else
        movePrevious();
}

// Steps along the row, then to the start of the next one. With 3 columns and 5 rows, (1, 2) goes
// to (2, 0), while (4, 2) returns false and nothing moves.
bool AbstractGrid::moveNext()
{
    const int row = currentRow_;
    const int column = currentColumn_;
    if (column < columnAxis().count() - 1) {
        goToCell(row, column + 1);
        return true;
    }
    if (row < rowAxis().count() - 1) {
        goToCell(row + 1, 0);
        return true;
    }
    return false;
}

bool AbstractGrid::movePrevious()
{
    const int row = currentRow_;
    const int column = currentColumn_;
    if (column > 0) {
        goToCell(row, column - 1);
        return true;
    }
    if (row > 0) {
        goToCell(row - 1, columnAxis().count() - 1);
        return true;
    }
    return false;
}

// editCell commits the old editor before opening the new one and, through setEditor, updates
// currentRow_ and currentColumn_, from which the next step starts. If the close is vetoed, the old
// editor and position remain.
void AbstractGrid::goToCell(int row, int column)
{
    select(ModelSelection(index(row, column)));
    editCell(row, column, true);
}

} // namespace zarn::gui::wx
