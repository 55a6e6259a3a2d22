/*
 * Runs a two-column grid of property names and values and moves its open editor by keyboard. Keys
 * arrive by two routes: onKeyDown handles those sent to the grid, while KeyHook filters those
 * pressed inside a focused editor, and both pass row changes to moveEditingRow. editCell installs
 * the hook after an editor has opened with focus, and closeEditor removes it. Committing or moving
 * can run code that destroys the grid, so these paths hold a guarded pointer and test it before
 * going on.
 */
#include "zarn/gui/wx/properties/PropertyGrid.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/settings.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/model/GridAxisFixed.h"
#include "zarn/model/GridAxisVariable.h"

namespace zarn::gui::wx {

namespace {

constexpr int kPropertyGridNameWidthDip = 160;

bool propertyGridFocusInside(const wxWindow* editor)
{
    // An editor may hold the focus in one of its children, so the walk goes up the parents. It
    // stops at a top-level window: focus in a dialog opened from the editor does not count as
    // inside it.
    for (const wxWindow* window = wxWindow::FindFocus(); window != nullptr; window = window->GetParent()) {
        if (window == editor)
            return true;
        if (window->IsTopLevel())
            break;
    }
    return false;
}

} // namespace

// Sees every key before the focused window does, so that keys the editor
// would keep for itself can still move the edit.
class PropertyGrid::KeyHook : public wxEventFilter {
public:
    explicit KeyHook(PropertyGrid& grid) : grid_(grid) {}

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_KEY_DOWN)
            return Event_Skip;
        wxWindow* editor = grid_.editor();
        if (editor == nullptr || !propertyGridFocusInside(editor))
            return Event_Skip;
        switch (static_cast<wxKeyEvent&>(event).GetKeyCode()) {
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            // Event_Processed ends the handling of the key here, so the editor does not act on it
            // as well.
            grid_.moveEditingRow(-1);
            return Event_Processed;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            grid_.moveEditingRow(1);
            return Event_Processed;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: {
            // The editor handles the key first; the commit follows on the queue.
            const GuardedPtr<PropertyGrid> alive(&grid_);
            // The call runs later from the event queue, so it carries a guarded pointer and emits
            // nothing if the grid has gone by then.
            grid_.CallAfter([alive] {
                if (PropertyGrid* grid = alive.get())
                    grid->editingDone.emit();
            });
            return Event_Skip;
        }
        default:
            return Event_Skip;
        }
    }

    // True while the hook is in the wxWidgets filter list. Installing and removing both test it,
    // so the hook is not added twice or removed when absent.
    bool installed = false;

private:
    PropertyGrid& grid_;
};

PropertyGrid::PropertyGrid(wxWindow* parent)
    : TreeGrid(parent, wxVSCROLL | wxHSCROLL), keyHook_(std::make_unique<KeyHook>(*this))
{
    const int rowHeight = standardControlHeight(this);
    setColumnAxis(new gui::GridAxisVariable());
    setRowAxis(new gui::GridAxisFixed());
    setColumnCount(2);
    setColWidth(0, static_cast<float>(FromDIP(kPropertyGridNameWidthDip)));
    setRowHeight(static_cast<float>(rowHeight));
    setStretchLastColumn(true);
    setHotUnit(kUnitRows);
    setSelectionMode(kSelectSingle);
    setEditorClosesOnFocusLoss(true);
    setDeleteKeys(false);
    // Focus arriving by click or Tab lands on the viewport, not through SetFocus.
    viewport()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        selectFirstRowIfNone();
    });
    editingDone.connect(this, [this] {
        closeEditor(CloseEditorAction::Commit);
        SetFocus();
    });
    // An opened category shows names that were not measured yet.
    expandedChanged().connect(this, [this](ModelIndex, bool) { fitNameColumn(); });
}

void PropertyGrid::relayoutModel()
{
    // The base lays out the rows first, so that the name column is fitted to the new ones.
    TreeGrid::relayoutModel();
    fitNameColumn();
}

void PropertyGrid::fitNameColumn()
{
    fitFirstColumn(FromDIP(kPropertyGridNameWidthDip));
}

PropertyGrid::~PropertyGrid()
{
    // The filter list keeps a plain pointer to the hook, which must be out of it before keyHook_
    // is destroyed.
    removeKeyHook();
}

bool PropertyGrid::keyHookInstalled() const noexcept
{
    return keyHook_->installed;
}

void PropertyGrid::installKeyHook()
{
    if (keyHook_->installed)
        return;
    wxEvtHandler::AddFilter(keyHook_.get());
    keyHook_->installed = true;
}

void PropertyGrid::removeKeyHook()
{
    if (!keyHook_->installed)
        return;
    wxEvtHandler::RemoveFilter(keyHook_.get());
    keyHook_->installed = false;
}

// Commits the open editor, moves the cursor by delta rows and opens the value editor there. If the
// cursor cannot move, the editor stays closed and the result is false. The grid is tested again
// after each step that may destroy it.
bool PropertyGrid::moveEditingRow(int delta)
{
    const GuardedPtr<PropertyGrid> alive(this);
    closeEditor(CloseEditorAction::Commit);
    if (!alive || !moveCursor(0, delta) || !alive)
        return false;
    SetFocus();
    if (alive)
        startEditing(1);
    return true;
}

void PropertyGrid::startEditing(int focus)
{
    if (selection().isEmpty())
        return;
    // Column 1 holds the values; column 0 holds the names.
    editCell(selection().first().row(), 1, focus != 0);
}

wxWindow* PropertyGrid::editCell(int row, int column, bool focus)
{
    const GuardedPtr<PropertyGrid> alive(this);
    wxWindow* opened = TreeGrid::editCell(row, column, focus);
    // The hook is needed only when an editor really opened and was asked to take the focus.
    if (alive && focus && editor() != nullptr)
        installKeyHook();
    return opened;
}

void PropertyGrid::closeEditor(CloseEditorAction action)
{
    // The hook goes first, so keys that arrive during the commit are no longer caught.
    removeKeyHook();
    TreeGrid::closeEditor(action);
}

void PropertyGrid::onKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        moveEditingRow(-1);
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        moveEditingRow(1);
        return;
    case WXK_TAB: {
        const int modifiers = event.GetModifiers();
        // Plain Tab goes forward and Shift+Tab back. With Ctrl or Alt held, or when navigate has
        // nothing to do, the key goes on to the base class.
        if ((modifiers & ~wxMOD_SHIFT) == 0 && navigate((modifiers & wxMOD_SHIFT) == 0))
            return;
        break;
    }
    default:
        break;
    }
    TreeGrid::onKeyDown(event);
}

void PropertyGrid::selectFirstRowIfNone()
{
    if (selection().isEmpty() && model() != nullptr && rowAxis().count() > 0)
        select(ModelSelection(index(0, 0)));
}

void PropertyGrid::SetFocus()
{
    selectFirstRowIfNone();
    TreeGrid::SetFocus();
}

// Forward opens the selected row's editor if none is open; backward commits the open one. The
// other two cases return false, as does a row that yields no editor, so that the focus can leave
// the grid.
bool PropertyGrid::navigate(bool forward)
{
    if (forward && editor() == nullptr) {
        startEditing(1);
        return editor() != nullptr;
    }
    if (!forward && editor() != nullptr) {
        closeEditor(CloseEditorAction::Commit);
        return true;
    }
    return false;
}

void PropertyGrid::onNavigationKey(wxNavigationKeyEvent& event)
{
    if (!navigate(event.GetDirection()))
        event.Skip();
}

void PropertyGrid::drawIndentBackground(wxDC& dc, const wxRect& rect, const wxColour& background)
{
    TreeGrid::drawIndentBackground(dc, rect, background);
    // The strip is never wider than the row is high: an indent of 40 by 22 gets 22 pixels of
    // button colour, one of 16 by 22 gets all 16.
    const int side = std::min(rect.width, rect.height);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect.x, rect.y, side, rect.height);
}

} // namespace zarn::gui::wx
