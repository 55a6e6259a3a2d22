// AbstractGrid: opening, placing and closing cell editors.
#include "zarn/gui/wx/grid/AbstractGrid.h"

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/DestroyLater.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace zarn::gui::wx {

namespace {

// The window and its descendants, parents first.
template <typename Visit>
void forEachWindow(wxWindow& window, Visit&& visit)
{
    visit(window);
    for (wxWindow* child : window.GetChildren())
        forEachWindow(*child, visit);
}

// The first text field of an editor that takes typing, parents first: a
// panel's own focus would go to its first child, which can be a button.
wxWindow* editorTextField(wxWindow& editor)
{
    wxWindow* found = nullptr;
    forEachWindow(editor, [&found](wxWindow& window) {
        if (found != nullptr || !window.IsShown() || !window.IsEnabled())
            return;
        const auto* text = dynamic_cast<const wxTextEntry*>(&window);
        if (text != nullptr && text->IsEditable())
            found = &window;
    });
    return found;
}

} // namespace

void AbstractGrid::startEditing(int)
{
    // The base grid knows only the cell of the last editor; derived grids
    // edit their current index.
    if (currentRow_ >= 0 && currentColumn_ >= 0)
        editCell(currentRow_, currentColumn_, true);
}

// Cell editors.

wxWindow* AbstractGrid::editCell(int row, int column, bool focus)
{
    if (editor_ != nullptr && row == currentRow_ && column == currentColumn_) {
        if (focus)
            focusEditor();
        return editor_;
    }
    const GuardedPtr<AbstractGrid> alive(this);
    if (!setEditor(nullptr, row, column, false) || !alive)
        return alive ? editor_ : nullptr;
    if (wxWindow* created = createEditor(row, column))
        setEditor(created, row, column, focus);
    return alive ? editor_ : nullptr;
}

bool AbstractGrid::setEditor(wxWindow* editor, int row, int column, bool focus)
{
    const GuardedPtr<AbstractGrid> alive(this);
    const bool freeze = !viewport_->IsBeingDeleted();
    if (freeze)
        viewport_->Freeze();
    closeEditor(CloseEditorAction::Commit);
    if (!alive)
        return false;
    if (editor_ != nullptr) {
        if (freeze)
            viewport_->Thaw();
        // A vetoed close keeps the editor; the new one is not wanted.
        if (editor != nullptr)
            destroyEditor(editor, row, column);
        return false;
    }
    currentRow_ = row;
    currentColumn_ = column;
    editor_ = editor;
    if (editor_ != nullptr) {
        editor_->Bind(wxEVT_CLOSE_WINDOW, &AbstractGrid::onEditorClosed, this);
        watchEditorEscape();
        repositionEditor();
        if (focus)
            focusEditor();
        // The cell under the editor is drawn empty.
        pendCell(row, column);
    }
    viewport_->Refresh();
    if (freeze)
        viewport_->Thaw();
    return true;
}

// The keyboard goes where the user types: the editor's text field when it
// has one, else the editor itself.
void AbstractGrid::focusEditor()
{
    wxWindow* field = editorTextField(*editor_);
    (field != nullptr ? field : editor_)->SetFocus();
}

// Escape in a text field that the user typed into takes the typing back in
// the field itself; in a cell editor it also ends the edit, as Escape does
// before any typing.
void AbstractGrid::watchEditorEscape()
{
    forEachWindow(*editor_, [this](wxWindow& window) {
        auto* edit = dynamic_cast<TextEdit*>(&window);
        if (edit == nullptr)
            return;
        const wxWeakRef<wxWindow> editor(editor_);
        editorEscapes_.push_back(edit->escapePressed.connect(this, [this, editor] {
            if (editor && editor.get() == editor_)
                closeEditor(CloseEditorAction::Cancel);
        }));
    });
}

void AbstractGrid::forgetEditorEscape()
{
    for (SignalConnection& connection : editorEscapes_)
        connection.disconnect();
    editorEscapes_.clear();
}

void AbstractGrid::closeEditor(CloseEditorAction action)
{
    if (editor_ == nullptr)
        return;
    const GuardedPtr<AbstractGrid> alive(this);
    pendCell(currentRow_, currentColumn_);
    wxWindow* focus = wxWindow::FindFocus();
    const bool inEditor = focus != nullptr && (focus == editor_ || editor_->IsDescendant(focus));
    if (inEditor)
        viewport_->SetFocus();
    finishEditor(editor_, action);
    if (!alive)
        return;
    viewport_->Refresh();
}

void AbstractGrid::finishEditor(wxWindow*& editor, CloseEditorAction action)
{
    const GuardedPtr<AbstractGrid> alive(this);
    wxWeakRef<wxWindow> weak(editor);
    if (action == CloseEditorAction::Commit)
        editor->TransferDataFromWindow();
    bool veto = false;
    bool handled = false;
    wxWindow* const closing = editor;
    editorClosing_.emit(closing, action, veto, handled);
    if (!alive)
        return;
    if (!weak) {
        editor = nullptr;
        return;
    }
    if (veto)
        return;
    weak->Unbind(wxEVT_CLOSE_WINDOW, &AbstractGrid::onEditorClosed, this);
    forgetEditorEscape();
    if (!handled)
        destroyEditor(weak.get(), currentRow_, currentColumn_);
    editor = nullptr;
}

void AbstractGrid::destroyEditor(wxWindow* editor, int, int)
{
    // Its own handlers may still be running: it goes on a later pass.
    editor->Hide();
    destroyLater(editor);
}

void AbstractGrid::onEditorClosed(wxCloseEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != editor_)
        return;
    pendCell(currentRow_, currentColumn_);
    forgetEditorEscape();
    editor_ = nullptr;
    viewport_->SetFocus();
    viewport_->Refresh();
}

} // namespace zarn::gui::wx
