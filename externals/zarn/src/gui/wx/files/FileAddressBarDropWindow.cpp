/*
 * Shows a grid of address bar items in a borderless popup and lets the mouse and keys drive it
 * without the grid handling the input itself. The filter methods look at events first: 1 means the
 * event is used up, -1 lets it go on. Movement changes the grid's selection, and a click or Enter
 * emits activated and then dismisses the window. Handlers of activated may destroy the window, so
 * it is touched again only after a check.
 */
#include "zarn/gui/wx/files/FileAddressBarDropWindow.h"

#include <algorithm>

#include <wx/sizer.h>

#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/GridAxis.h"
#include "zarn/model/Model.h"

namespace zarn::gui::wx {

FileAddressBarDropWindow::FileAddressBarDropWindow(wxWindow* parent)
    : TransientFrame(parent, wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT)
{
    // The window owns the grid as its wx child, and SetSizer hands it the sizer, so nothing here
    // needs deleting.
    grid_ = new ModelGrid(this, wxVSCROLL | wxBORDER_THEME);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND | wxALL, 0);
    SetSizer(sizer);
    grid_->setStretchLastColumn(true);
    grid_->setRowHeightFromFont(true);
    grid_->updateRowHeight();
    // Keys arrive through filterKeyDown and not through grid focus, so the selection has to stay
    // visible without focus.
    grid_->setHideUnfocusedSelection(false);
    grid_->setDimUnfocusedSelection(false);
    grid_->Refresh();
    grid_->setHotTracking(true);
    grid_->setRowHeight(static_cast<float>(defaultCharHeight() + 8));
}

FileAddressBarDropWindow::~FileAddressBarDropWindow() = default;

int FileAddressBarDropWindow::filterMouse(wxMouseEvent& event)
{
    // The position is relative to whichever window got the event, so it goes through screen
    // coordinates before being compared with this window.
    wxPoint point = event.GetPosition();
    if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
        point = window->ClientToScreen(point);
    if (!GetScreenRect().Contains(point))
        return -1;
    const wxPoint client = grid_->viewport()->ScreenToClient(point);
    const ModelIndex hit = grid_->indexAtClient(client.x, client.y);
    // Over empty space the row is -1; a click there dismisses without activating anything.
    hoverRow_ = hit.isValid() ? hit.row() : -1;
    if (hoverRow_ >= 0)
        grid_->select(ModelSelection(hit));
    if (event.GetEventType() == wxEVT_LEFT_UP) {
        const GuardedPtr<FileAddressBarDropWindow> alive(this);
        if (hoverRow_ >= 0 && grid_->model() != nullptr)
            activated.emit(grid_->model()->index(hoverRow_, 0, ModelIndex::invalid()));
        if (alive)
            dismiss();
        return 1;
    }
    // The wheel goes on to the grid, which scrolls.
    return event.GetEventType() == wxEVT_MOUSEWHEEL ? -1 : 1;
}

int FileAddressBarDropWindow::filterKeyDown(wxKeyEvent& event)
{
    // Tab closes the list but is still passed on.
    if (event.GetKeyCode() == WXK_TAB) {
        dismiss();
        return -1;
    }
    if (!IsShown()) {
        event.Skip();
        return 1;
    }
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        const GuardedPtr<FileAddressBarDropWindow> alive(this);
        // A local copy keeps the index valid for the handlers even if they destroy this window.
        const ModelIndex chosen = current_;
        activated.emit(chosen);
        if (alive)
            dismiss();
        break;
    }
    case WXK_ESCAPE:
    case WXK_CANCEL: dismiss(); break;
    case WXK_UP: moveBy(-1); break;
    case WXK_DOWN: moveBy(1); break;
    case WXK_PAGEUP: moveBy(-10); break;
    case WXK_PAGEDOWN: moveBy(10); break;
    default: break;
    }
    return 1;
}

int FileAddressBarDropWindow::filterKeyUp(wxKeyEvent&) { return 1; }

// Clamps at both ends: with 5 rows, row 3 and a step of 10, the target 13 becomes row 4. With
// nothing selected, a downward step starts at row 0 and an upward one at the last row, whatever
// its size.
void FileAddressBarDropWindow::moveBy(int step)
{
    Model* model = grid_->model();
    const int count = model != nullptr ? model->rowCount() : 0;
    if (count <= 0)
        return;
    const ModelSelection& selection = grid_->selection();
    int row = 0;
    if (!selection.isEmpty())
        row = std::clamp(selection.first().row() + step, 0, count - 1);
    else
        row = step < 0 ? count - 1 : 0;
    current_ = model->index(row, 0, ModelIndex::invalid());
    grid_->select(ModelSelection(current_));
    grid_->ensureCellVisible(row, 0);
}

} // namespace zarn::gui::wx
