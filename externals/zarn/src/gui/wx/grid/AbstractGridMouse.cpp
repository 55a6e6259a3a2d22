// AbstractGrid: pointer input: presses, clicks, drags, resizing grips and hot tracking.
#include "zarn/gui/wx/grid/AbstractGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/settings.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"

namespace zarn::gui::wx {

namespace {

// The last double click of any grid, for the slow-press trigger.
struct LastDoubleClick {
    long time = 0;
    wxPoint position{-1000, -1000};
    // Position and time count only once this is set; nearLastDoubleClick tests it first, so the
    // values before that never take part in a comparison.
    bool known = false;
};

// One record is shared by all grids and built at first use, so a double click in one grid also
// counts for a press in another.
LastDoubleClick& lastDoubleClick()
{
    static LastDoubleClick last;
    return last;
}

// Tells whether a press lies within the system's double click distance and time of the recorded
// one. Both positions are in client coordinates, without the scroll offset. With a distance of 4,
// a press 4 pixels away is near and one 5 away is not.
bool nearLastDoubleClick(const wxMouseEvent& event, const wxWindow* window)
{
    const LastDoubleClick& last = lastDoubleClick();
    if (!last.known)
        return false;
    const int dx = wxSystemSettings::GetMetric(wxSYS_DCLICK_X, window);
    const int dy = wxSystemSettings::GetMetric(wxSYS_DCLICK_Y, window);
    // GetMetric gives -1 for a metric the platform does not know; the std::max calls below turn
    // that into a tolerance of 1.
    const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, window);
    const wxPoint p = event.GetPosition();
    // The difference turns negative if the timestamp counter starts over; such a press counts as
    // not near.
    const long elapsed = event.GetTimestamp() - last.time;
    return std::abs(p.x - last.position.x) <= std::max(dx, 1) && std::abs(p.y - last.position.y) <= std::max(dy, 1) &&
           elapsed >= 0 && elapsed <= std::max(ms, 1);
}

// Gives the press event type for a button, so that onMouse can handle a double click again as a
// plain press. Any button not listed, the left one included, becomes a left press.
wxEventType pressOf(int button)
{
    switch (button) {
    case wxMOUSE_BTN_MIDDLE:
        return wxEVT_MIDDLE_DOWN;
    case wxMOUSE_BTN_RIGHT:
        return wxEVT_RIGHT_DOWN;
    case wxMOUSE_BTN_AUX1:
        return wxEVT_AUX1_DOWN;
    case wxMOUSE_BTN_AUX2:
        return wxEVT_AUX2_DOWN;
    default:
        return wxEVT_LEFT_DOWN;
    }
}

} // namespace

// Mouse.

bool AbstractGrid::isGripTarget(const gui::GridAxis& axis, int pos, int& item) const
{
    // A position within 3 pixels of the leading line is refused, as no item ends there to be
    // resized. Elsewhere the pointer must be at most 3 pixels from the snapped position: with a
    // snap to 100, 97 to 103 grip and 104 does not.
    const int line = axis.lineWidth();
    if (pos <= line + 3 || std::abs(axis.snap(pos) - pos) >= 4)
        return false;
    // The item before the border is the one resized, hence the -1. The result is written even when
    // the checks below refuse it, so callers may use item only after a true return.
    item = axis.indexAt(line + axis.snap(pos)) - 1;
    return item >= 0 && item < axis.count() && axis.isResizable(item);
}

// Clears the hot cell before telling the hook, so a call that comes back here from onHotLeave
// finds nothing to end. The hook may destroy the grid; callers test their guard after this.
void AbstractGrid::endHot()
{
    if (hotRow_ == -1 && hotColumn_ == -1)
        return;
    const int row = hotRow_;
    const int column = hotColumn_;
    hotRow_ = hotColumn_ = -1;
    onHotLeave(row, column);
}

// Takes -1 for a row or column when there is no cell, and a position in content coordinates
// (scroll offset included), to match cellRectangle.
void AbstractGrid::showHoverTip(int row, int column, const wxPoint& position)
{
    // Room the cell leaves around what it draws (between the tiles of a
    // library) tells of no cell.
    const bool onCell = row >= 0 && column >= 0 && currentRenderer_ != nullptr &&
                        currentRenderer_->showsTipAt(cellRectangle(row, column), position, viewport_);
    const wxString tip = onCell ? toWx(hoverTipText(row, column)) : wxString();
    // The tip is asked for at mouse moves and after paints, so the window is touched only when the
    // text differs.
    if (tip == viewport_->GetToolTipText())
        return;
    if (tip.empty())
        viewport_->UnsetToolTip();
    else
        viewport_->SetToolTip(tip);
}

void AbstractGrid::refreshHoverTip()
{
    // Rows that moved or changed under a resting pointer (a rename that
    // sorted the list again) make no mouse event.
    if (!cellTooltips_ || !pointerOver_ || viewport_ == nullptr)
        return;
    // There is no event to take a position from, so the pointer is read from the screen. The
    // client area is then tested, as pointerOver_ only reflects the last mouse event.
    const wxPoint position = viewport_->ScreenToClient(wxGetMousePosition());
    if (!wxRect(viewport_->GetClientSize()).Contains(position))
        return;
    const wxPoint content = position + viewStartPixels();
    int row = -1;
    int column = -1;
    cellAt(content.x, content.y, row, column);
    const bool hit = row >= 0 && row < rowAxis().count() && column >= 0 && column < columnAxis().count();
    showHoverTip(hit ? row : -1, hit ? column : -1, content);
}

// Every stage depends on the ones before it: a double click may first be turned into a press, then
// the tip and the hot cell follow the pointer, then capture and focus are taken, and only then is
// the event handled by its type. Hooks, signals and focus changes can destroy the grid, so after
// them members are touched only while alive holds.
void AbstractGrid::onMouse(wxMouseEvent& event)
{
    const GuardedPtr<AbstractGrid> alive(this);
    const wxPoint position = event.GetPosition() + viewStartPixels();
    int row = -1;
    int column = -1;
    cellAt(position.x, position.y, row, column);
    const int rowCount = rowAxis().count();
    const int columnCount = columnAxis().count();
    // The hit cell is -1 outside the items, while the clamped one below stays on the nearest item
    // for drags. With 10 rows, row 12 gives hitRow -1 and clampedRow 9. With no rows at all the
    // clamped row is 0.
    int hitRow = row >= 0 && row < rowCount ? row : -1;
    int hitColumn = column >= 0 && column < columnCount ? column : -1;
    const int clampedRow = std::clamp(row, 0, std::max(rowCount - 1, 0));
    const int clampedColumn = std::clamp(column, 0, std::max(columnCount - 1, 0));

    // The toolkit reports a quick second press near the first as a double
    // click alone, also when the rows moved or scrolled under the pointer in
    // between: on another item than the first press's it is that item's press.
    if (event.ButtonDClick() && lastPressedItem_.isValid() && pressedItem(hitRow, hitColumn) != lastPressedItem_) {
        // The copy keeps position, time and modifiers. It is no longer a double click, so the
        // nested call cannot come back to this branch.
        wxMouseEvent press(event);
        press.SetEventType(pressOf(event.GetButton()));
        onMouse(press);
        return;
    }

    const wxEventType type = event.GetEventType();
    // Asked again at every move: the cell under the pointer may hold another
    // item since the last (a reflow, a scroll, a reload while a dialog was
    // up), and room without a cell has no tip.
    pointerOver_ = type != wxEVT_LEAVE_WINDOW;
    if (cellTooltips_ && pointerOver_)
        showHoverTip(hitRow, hitColumn, position);
    hoverRow_ = hitRow;
    hoverColumn_ = hitColumn;

    if (type == wxEVT_LEAVE_WINDOW) {
        endHot();
        if (!alive)
            return;
        // During a resize the pointer may leave the window with the button held; the resize cursor
        // then stays.
        if (!resizing_)
            viewport_->SetCursor(wxNullCursor);
        event.Skip();
        return;
    }
    // The old cell is left before the new one is entered, and the fields already name the new cell
    // when onHotEnter runs.
    if (hitRow != hotRow_ || hitColumn != hotColumn_) {
        endHot();
        if (!alive)
            return;
        hotRow_ = hitRow;
        hotColumn_ = hitColumn;
        if (hitRow >= 0 && hitColumn >= 0)
            onHotEnter(hitRow, hitColumn);
        if (!alive)
            return;
    }
    if (type == wxEVT_MOUSEWHEEL || type == wxEVT_MAGNIFY)
        return;

    // A click needs press and release on the same cell.
    if (clickState_ == 0 && (clickRow_ != hitRow || clickColumn_ != hitColumn))
        clickRow_ = clickColumn_ = clickState_ = -1;

    // With the capture held, moves and the release still arrive when the pointer is outside the
    // viewport. captured_ keeps a second button pressed meanwhile from running this again, and
    // HasCapture avoids capturing twice, which wxWidgets asserts on.
    if (event.ButtonDown() && !captured_) {
        if (!viewport_->HasCapture())
            viewport_->CaptureMouse();
        // holdPressedCell runs before the focus change and followPressedCell after it, because
        // focus handlers can run in between. Both come before cell is built from hitRow and
        // hitColumn.
        holdPressedCell(hitRow, hitColumn);
        viewport_->SetFocus();
        if (!alive)
            return;
        followPressedCell(hitRow, hitColumn);
        captured_ = true;
    }
    GridCellEvent cell{hitColumn, hitRow, position.x, position.y, &event};

    // A move without a button looks for a resize grip. The flags and gripIndex_ set here decide
    // whether the next left press starts a resize. Columns are tried first, so they win where a
    // column and a row border cross.
    if (type == wxEVT_MOTION && !event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        columnGrip_ = rowGrip_ = false;
        int item = -1;
        if (isGripTarget(columnAxis(), position.x, item)) {
            viewport_->SetCursor(wxCursor(wxCURSOR_SIZEWE));
            columnGrip_ = true;
            gripIndex_ = item;
        } else if (isGripTarget(rowAxis(), position.y, item)) {
            viewport_->SetCursor(wxCursor(wxCURSOR_SIZENS));
            rowGrip_ = true;
            gripIndex_ = item;
        } else {
            // No button is down, so no press is under way and a capture still held is given up.
            if (viewport_->HasCapture())
                viewport_->ReleaseMouse();
            captured_ = false;
            viewport_->SetCursor(wxNullCursor);
        }
        return;
    }
    if (type == wxEVT_MOTION) {
        if (resizing_) {
            resizeTo(columnGrip_ ? position.x : position.y);
            return;
        }
        // Only a press that began in a cell with the left button drags, and the first move already
        // counts, without a minimum distance. The clamped cell keeps the drag on the nearest item
        // when the pointer is beyond the last one.
        if (pressedInCell_ && event.LeftIsDown()) {
            dragging_ = true;
            if (autoScrollEnabled_) {
                dragWithAutoScroll(event, clampedRow, clampedColumn);
                return;
            }
            dragRow_ = clampedRow;
            dragColumn_ = clampedColumn;
            GridCellEvent drag{clampedColumn, clampedRow, position.x, position.y, &event};
            onCellDragged(drag);
        }
        return;
    }
    if (type == wxEVT_LEFT_UP) {
        pressedInCell_ = false;
        // The release that ends a resize goes no further: it is neither a release on a cell nor a
        // click.
        const bool wasResizing = std::exchange(resizing_, false);
        if (viewport_->HasCapture())
            viewport_->ReleaseMouse();
        captured_ = false;
        if (wasResizing)
            return;
        // clickState_ is 0 while a left press waits for its release and -1 otherwise. Moving to
        // another cell has already reset it, so pressing row 2, moving to row 3 and back, then
        // releasing is no click. The result is taken and the state cleared before any handler
        // runs.
        const bool click = clickState_ == 0 && clickRow_ == hitRow && clickColumn_ == hitColumn;
        clickRow_ = clickColumn_ = clickState_ = -1;
        onCellReleased(cell);
        if (!alive)
            return;
        if (click && hitRow >= 0 && hitColumn >= 0)
            onCellClicked(cell);
        return;
    }
    if (event.ButtonUp()) {
        if (captured_ && viewport_->HasCapture())
            viewport_->ReleaseMouse();
        captured_ = false;
        event.Skip();
        return;
    }
    if (event.ButtonDClick()) {
        // Press and capture are given up before handlers run. The release that follows finds
        // clickState_ at -1 from the first click's release, so it is reported as a release but not
        // as a second click.
        pressedInCell_ = false;
        if (viewport_->HasCapture())
            viewport_->ReleaseMouse();
        captured_ = false;
        cellDoubleClicked_.emit(cell);
        if (!alive)
            return;
        onCellDoubleClicked(cell);
        return;
    }
    if (event.ButtonDown()) {
        // Remembered for every press, grips included, so the next double click can be compared
        // with it above.
        lastPressedItem_ = pressedItem(hitRow, hitColumn);
        if (event.LeftDown() && (columnGrip_ || rowGrip_)) {
            const gui::GridAxis& axis = columnGrip_ ? columnAxis() : rowAxis();
            resizing_ = true;
            dragStartPos_ = columnGrip_ ? position.x : position.y;
            // resizeTo works from this start position and size, so rounding and limits at one move
            // do not add up over the drag.
            dragStartSize_ = static_cast<int>(axis.itemSize(gripIndex_));
            return;
        }
        if (event.RightDown() && !wxRect(viewport_->GetClientSize()).Contains(event.GetPosition())) {
            event.Skip();
            return;
        }
        if (event.LeftDown()) {
            pressedInCell_ = true;
            // A press on empty room stores -1 here; its release can match but is no click, as that
            // needs a real cell.
            clickRow_ = hitRow;
            clickColumn_ = hitColumn;
            clickState_ = 0;
        }
        cellPressed_.emit(cell);
        if (!alive)
            return;
        onCellPressed(cell);
        return;
    }
    event.Skip();
}

// Gives the item that onMouse compares between two presses. With hotUnit_ 1, presses on (3, 2) and
// (3, 4) both become (3, 0), so a quick pair across one row stays a double click.
ModelIndex AbstractGrid::pressedItem(int row, int column) const
{
    if (row < 0 || column < 0)
        return ModelIndex::invalid();
    // A whole row or column is one item, whichever of its cells is pressed.
    return mapFromView(index(hotUnit_ == 2 ? 0 : row, hotUnit_ == 1 ? 0 : column));
}

void AbstractGrid::resizeTo(int position)
{
    const GuardedPtr<AbstractGrid> alive(this);
    const bool columns = columnGrip_;
    gui::GridAxis& axis = columns ? columnAxis() : rowAxis();
    // A size of 80 grabbed at 200 becomes 110 with the pointer at 230. At 50 the sum is -70 and is
    // raised to the axis minimum, or to 1 if that is smaller.
    const int size = std::max({1, dragStartSize_ + (position - dragStartPos_), static_cast<int>(axis.minSize())});
    axis.setItemSize(gripIndex_, static_cast<float>(size));
    if (columns)
        onColumnResize(gripIndex_);
    else
        onRowResize(gripIndex_);
    if (!alive)
        return;
    relayout();
    // Paints at once rather than at the next idle moment, so the border keeps up with the pointer.
    viewport_->Update();
}

void AbstractGrid::setAutoScrollEnabled(bool on)
{
    autoScrollEnabled_ = on;
    if (!on)
        autoScroller_.stop();
}

// In screen coordinates, like the pointer position that dragWithAutoScroll hands to the scroller.
// Empty without a viewport.
wxRect AbstractGrid::autoScrollScreenRect() const
{
    if (viewport_ == nullptr)
        return wxRect();
    return wxRect(viewport_->GetScreenPosition(), viewport_->GetClientSize());
}

void AbstractGrid::autoScrollLines(int lines)
{
    autoScrollStep(wxVERTICAL, lines);
}

// Handles a drag move while the scroller may take over. As long as the scroller is at rest the
// cell is reported before it hears of the pointer.
void AbstractGrid::dragWithAutoScroll(wxMouseEvent& event, int row, int column)
{
    const GuardedPtr<AbstractGrid> alive(this);
    const wxPoint at = event.GetPosition();
    const wxPoint position = at + viewStartPixels();
    if (!autoScroller_.isRunning()) {
        dragRow_ = row;
        dragColumn_ = column;
        GridCellEvent drag{column, row, position.x, position.y, &event};
        onCellDragged(drag);
        if (!alive)
            return;
    }
    // The event ends with its handler, but autoScrollStep needs it later, so a copy is kept. Its
    // presence also marks a drag in progress: a release or a lost capture drops it, and later
    // steps then do nothing.
    dragEvent_ = std::make_unique<wxMouseEvent>(event);
    // Outside the view the pointer's cell is followed only along the axis on
    // which it is still inside; the scroller carries the other one on.
    const wxSize view = viewport_->GetClientSize();
    // With a running scroller and the pointer below the view, the column follows the pointer while
    // the row stays where autoScrollStep has brought it.
    const bool insideX = at.x >= 0 && at.x < view.x;
    const bool insideY = at.y >= 0 && at.y < view.y;
    if (insideX || dragColumn_ < 0)
        dragColumn_ = column;
    if (insideY || dragRow_ < 0)
        dragRow_ = row;
    autoScroller_.update(*this, viewport_->ClientToScreen(at));
    // The update can run handlers that destroy the grid or end the drag.
    if (!alive || !dragEvent_)
        return;
    hoverRow_ = dragRow_;
    hoverColumn_ = dragColumn_;
    GridCellEvent drag{dragColumn_, dragRow_, position.x, position.y, dragEvent_.get()};
    onCellDragged(drag);
    if (alive)
        ensureCellVisible(dragRow_, dragColumn_);
}

// wxWidgets requires a window that captures the mouse to handle this event. The release will not
// arrive here, so drag, press and resize are all ended as if it had.
void AbstractGrid::onCaptureLost(wxMouseCaptureLostEvent&)
{
    autoScroller_.stop();
    dragging_ = false;
    dragEvent_.reset();
    pressedInCell_ = false;
    captured_ = false;
    columnGrip_ = rowGrip_ = false;
    resizing_ = false;
    gripIndex_ = 0;
    viewport_->SetCursor(wxNullCursor);
}

void AbstractGrid::autoScrollStep(int orientation, int step)
{
    if (!dragEvent_)
        return;
    // Only the direction counts: -7 gives 0 - 1 = -1, and 3 gives 1. Each call moves the drag by
    // at most one item, however many lines were asked for.
    step = (step > 0) - (step < 0);
    if (orientation == wxHORIZONTAL)
        dragColumn_ = std::clamp(dragColumn_ + step, 0, std::max(columnAxis().count() - 1, 0));
    else
        dragRow_ = std::clamp(dragRow_ + step, 0, std::max(rowAxis().count() - 1, 0));
    hoverRow_ = dragRow_;
    hoverColumn_ = dragColumn_;
    // The pointer has not moved in the window, but the view may have scrolled, so the content
    // position is worked out again from the current start.
    const wxPoint position = dragEvent_->GetPosition() + viewStartPixels();
    GridCellEvent drag{dragColumn_, dragRow_, position.x, position.y, dragEvent_.get()};
    const GuardedPtr<AbstractGrid> alive(this);
    onCellDragged(drag);
    if (alive)
        ensureCellVisible(dragRow_, dragColumn_);
}

void AbstractGrid::onCellPressed(GridCellEvent& event)
{
    // Also kept for onCellClicked, since the press may itself have selected the cell by then.
    pressedWasSelected_ = isCellSelected(event.row, event.column);
    const bool left = event.mouse != nullptr && event.mouse->LeftDown();
    if (left && event.row >= 0 && event.column >= 0) {
        // A slow press edits a cell that was already selected, unless it comes so soon and so
        // close after a double click that it belongs to that one.
        const bool open = (editTriggers_ & kEditOnPress) != 0 ||
                          (pressedWasSelected_ && (editTriggers_ & kEditOnPressSelected) != 0) ||
                          (pressedWasSelected_ && (editTriggers_ & kEditOnSlowPressSelected) != 0 &&
                           !nearLastDoubleClick(*event.mouse, viewport_));
        if (open) {
            editCell(event.row, event.column, true);
            return;
        }
    }
    // A press that opens no editor, with another button or on empty room too, commits the one that
    // is open.
    closeEditor(CloseEditorAction::Commit);
}

void AbstractGrid::onCellReleased(GridCellEvent&)
{
    autoScroller_.stop();
    dragging_ = false;
    dragEvent_.reset();
}

void AbstractGrid::onCellClicked(GridCellEvent& event)
{
    const GuardedPtr<AbstractGrid> alive(this);
    // With several items selected a click opens no editor. The signal comes after the edit, which
    // may destroy the grid, hence the guard.
    if (selection().size() <= 1 &&
        ((editTriggers_ & kEditOnClick) != 0 || ((editTriggers_ & kEditOnClickSelected) != 0 && pressedWasSelected_)))
        editCell(event.row, event.column, true);
    if (alive)
        cellClicked_.emit(event);
}

void AbstractGrid::onCellDoubleClicked(GridCellEvent& event)
{
    const GuardedPtr<AbstractGrid> alive(this);
    if ((editTriggers_ & kEditOnDoubleClick) != 0 && event.row >= 0 && event.column >= 0)
        editCell(event.row, event.column, true);
    if (event.mouse != nullptr) {
        // Recorded whether or not an editor opened, so that a press right after it does not count
        // as a slow one.
        LastDoubleClick& last = lastDoubleClick();
        last.time = event.mouse->GetTimestamp();
        last.position = event.mouse->GetPosition();
        last.known = true;
    }
}

void AbstractGrid::onContextMenu(wxContextMenuEvent& event)
{
    wxPoint position = event.GetPosition();
    // The default position means the menu was asked for by keyboard; it then opens at the grid's
    // corner.
    position = position == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(position);
    if (contextMenu_.impl()->liveSlotCount() == 0) {
        // With no listener the event is passed on, so that a parent window can offer its own menu.
        event.Skip();
        return;
    }
    contextMenu_.emit(position.x, position.y);
}

void AbstractGrid::onScrollWin(wxScrollWinEvent& event)
{
    // The view must have scrolled before the headers are laid out and the movement is measured.
    HandleOnScroll(event);
    layoutHeaders();
    emitScrolledIfMoved();
}

void AbstractGrid::onHotEnter(int row, int column)
{
    repaintHot(row, column);
}

void AbstractGrid::onHotLeave(int row, int column)
{
    repaintHot(row, column);
}

void AbstractGrid::repaintHot(int row, int column)
{
    if (!hotTracking_)
        return;
    // Where whole rows are hot, column -1 stands for the row, and drawCells removes such an entry
    // once the row is drawn.
    pendCell(row, hotUnit_ == 1 ? -1 : column);
    viewport_->Refresh();
}

} // namespace zarn::gui::wx
