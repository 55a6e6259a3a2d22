/*
 * Draws a row of equally wide cells and lets mouse and keyboard select one or several of them. An
 * item's index equals its place in the vector, so a pointer x divided by the cell width finds the
 * item. Changes to the selection end in selectionChangedAndRefresh, which repaints and then emits;
 * a slot may destroy the strip, so mouse handlers hold a guarded pointer across such calls. A
 * button press starts a drag that spreads the first cell's new state, until release or loss of
 * capture.
 */
#include "zarn/gui/wx/values/ItemSelectorStrip.h"

#include <algorithm>

#include <wx/dcclient.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/bars/MixColour.h"
#include "zarn/gui/wx/core/BufferedPaintDC.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

ItemSelectorStrip::ItemSelectorStrip(wxWindow* parent) : Panel(parent, wxWANTS_CHARS)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_LEFT_DOWN, &ItemSelectorStrip::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ItemSelectorStrip::onLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &ItemSelectorStrip::onLeftDoubleClick, this);
    Bind(wxEVT_MOTION, &ItemSelectorStrip::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &ItemSelectorStrip::onLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ItemSelectorStrip::onCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &ItemSelectorStrip::onKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &ItemSelectorStrip::onFocus, this);
    Bind(wxEVT_KILL_FOCUS, &ItemSelectorStrip::onFocus, this);
    layoutCells();
}

ItemSelectorStrip::~ItemSelectorStrip()
{
    // wxWidgets does not allow a window to be destroyed while it still holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
}

void ItemSelectorStrip::addItem(Item item)
{
    // The caller's index is overwritten, since painting, hovering and selecting rely on it
    // matching the position in items_. Growing the vector may move the items, so pointers from
    // itemAt or selectedItems must not be kept across this call.
    item.index = itemCount();
    items_.push_back(std::move(item));
    layoutCells();
}

ItemSelectorStrip::Item* ItemSelectorStrip::itemAt(int index)
{
    return isValidIndex(index) ? &items_[static_cast<size_t>(index)] : nullptr;
}

const ItemSelectorStrip::Item* ItemSelectorStrip::itemAt(int index) const
{
    return isValidIndex(index) ? &items_[static_cast<size_t>(index)] : nullptr;
}

ItemSelectorStrip::Item* ItemSelectorStrip::itemAtX(int x)
{
    // Integer division rounds towards zero, so without this test x = -5 would land in cell 0.
    if (x < 0 || cellWidth_ <= 0)
        return nullptr;
    return itemAt(x / cellWidth_);
}

// Outside the cells the answer is -1, except during a drag, when the nearest end cell is used.
// With three cells 40 wide, x = 130 gives cell 3, which is invalid, so a drag gets 2 and plain
// hovering gets -1.
int ItemSelectorStrip::cellAt(int x) const
{
    const int cell = x >= 0 && cellWidth_ > 0 ? x / cellWidth_ : -1;
    if (isValidIndex(cell))
        return cell;
    if (!dragging_ || items_.empty())
        return -1;
    return x < 0 ? 0 : itemCount() - 1;
}

// Returns whether anything changed. In single selection a cell cannot be switched off here; it
// loses its state when another is chosen.
bool ItemSelectorStrip::setSelected(int index, bool on)
{
    Item* item = itemAt(index);
    if (item == nullptr || item->selected == on)
        return false;
    if (singleSelection_) {
        if (!on)
            return false;
        // The flags are cleared directly rather than through setSelected, so a move from one cell
        // to another is announced once.
        for (Item& other : items_)
            other.selected = false;
    }
    item->selected = on;
    selectionChangedAndRefresh();
    return true;
}

// Returns the state the cell ends up in, which onLeftDown keeps for the drag. Single selection
// yields true for a valid cell, even one that was already selected.
bool ItemSelectorStrip::toggle(int index)
{
    Item* item = itemAt(index);
    if (item == nullptr)
        return false;
    if (singleSelection_) {
        setSelected(index, true);
        return true;
    }
    item->selected = !item->selected;
    // Read before the notification, because a slot may alter the item or destroy the strip.
    const bool now = item->selected;
    selectionChangedAndRefresh();
    return now;
}

// Replaces the whole selection with one notification at most. An index that matches no item, such
// as -1, clears it.
void ItemSelectorStrip::selectIndex(int index)
{
    bool any = false;
    for (Item& item : items_) {
        const bool on = item.index == index;
        any |= item.selected != on;
        item.selected = on;
    }
    if (any)
        selectionChangedAndRefresh();
}

void ItemSelectorStrip::selectValues(const std::vector<Variant>& values)
{
    bool any = false;
    for (Item& item : items_) {
        const bool on = std::find(values.begin(), values.end(), item.value) != values.end();
        any |= item.selected != on;
        item.selected = on;
    }
    if (any)
        selectionChangedAndRefresh();
}

// Adds to the selection in multiple mode. In single mode each match displaces the one before, so
// the last of several equal values stays selected.
void ItemSelectorStrip::selectValue(const Variant& value)
{
    for (int i = 0; i < itemCount(); ++i)
        if (items_[static_cast<size_t>(i)].value == value)
            setSelected(i, true);
}

void ItemSelectorStrip::clearSelection()
{
    bool any = false;
    for (Item& item : items_) {
        any |= item.selected;
        item.selected = false;
    }
    if (any)
        selectionChangedAndRefresh();
}

std::vector<ItemSelectorStrip::Item*> ItemSelectorStrip::selectedItems()
{
    std::vector<Item*> out;
    for (Item& item : items_)
        if (item.selected)
            out.push_back(&item);
    return out;
}

int ItemSelectorStrip::selection() const
{
    for (const Item& item : items_)
        if (item.selected)
            return item.index;
    return -1;
}

void ItemSelectorStrip::setSingleSelection(bool on)
{
    singleSelection_ = on;
    if (on)
        keepFirstSelected();
}

void ItemSelectorStrip::keepFirstSelected()
{
    // selection() returns the lowest selected index, so the leftmost selected cell survives.
    const int first = selection();
    bool any = false;
    for (Item& item : items_) {
        if (item.selected && item.index != first) {
            item.selected = false;
            any = true;
        }
    }
    if (any)
        selectionChangedAndRefresh();
}

void ItemSelectorStrip::onSelectionChanged()
{
    changed.emit();
}

void ItemSelectorStrip::selectionChangedAndRefresh()
{
    // Refresh comes first because the strip may be gone once the slots have run.
    Refresh();
    onSelectionChanged();
}

void ItemSelectorStrip::layoutCells()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // With characters 7 wide and 16 high, the margin is 2 * 7 / 3 = 4 and the cell height 16 + 2 *
    // (4 + 1) = 26. If the widest label takes 30, cells are 30 + 16 + 2 + 1 = 49 wide and three of
    // them need 1 + 3 * 49 = 148.
    margin_ = 2 * dc.GetCharWidth() / 3;
    textHeight_ = dc.GetCharHeight();
    border_ = 1;
    cellHeight_ = textHeight_ + 2 * (margin_ + border_);
    int widest = 0;
    for (const Item& item : items_)
        widest = std::max(widest, dc.GetTextExtent(toWx(item.label)).x);
    cellWidth_ = widest + textHeight_ + 2 + border_;
    const wxSize size(border_ + itemCount() * cellWidth_, cellHeight_);
    SetMinSize(size);
    SetInitialSize(size);
    // Width may grow without limit, while the height stays that of one cell.
    SetMaxSize(wxSize(-1, cellHeight_));
}

void ItemSelectorStrip::onEraseBackground(wxEraseEvent&) {}

void ItemSelectorStrip::onPaint(wxPaintEvent&)
{
    BufferedPaintDC dc(buffer_, this);
    const wxColour background = GetBackgroundColour();
    wxColour text = GetForegroundColour();
    wxColour selectedFill = SmartColour(SystemColour::Highlight).colour();
    const wxColour cellBorder = SmartColour(SystemColour::ButtonShadow).colour();
    wxColour hoverFill = SmartColour(SystemColour::ButtonHighlight).colour();
    const bool focused = HasFocus();
    wxColour frame = focused ? selectedFill : cellBorder;
    if (!IsEnabled()) {
        text = SmartColour(SystemColour::GreyText).colour();
        selectedFill = mixColour(selectedFill, background, 0.5);
        hoverFill = mixColour(hoverFill, background, 0.5);
        frame = mixColour(frame, background, 0.5);
    }
    const wxColour hoverSelectedFill = mixColour(selectedFill, hoverFill, 0.5);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);
    for (const Item& item : items_) {
        // The extra pixel makes neighbours share a border line: at a width of 49 the first cell
        // covers 0 to 49 and the second starts at 49.
        const wxRect cell(item.index * cellWidth_, 0, cellWidth_ + 1, cellHeight_);
        const bool hovered = item.index == hoverIndex_;
        wxColour fill = background;
        if (hovered && item.selected)
            fill = hoverSelectedFill;
        else if (hovered)
            fill = hoverFill;
        else if (item.selected)
            fill = selectedFill;
        dc.SetPen(wxPen(cellBorder));
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(cell);
        dc.DrawLabel(toWx(item.label), cell, wxALIGN_CENTRE);
    }
    const wxSize client = GetClientSize();
    dc.SetPen(wxPen(frame));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The frame ends at the last cell, or at the window's edge if that comes first.
    dc.DrawRectangle(0, 0, std::min(client.x, border_ + itemCount() * cellWidth_), cellHeight_);
    if (focused && isValidIndex(focusIndex_)) {
        dc.SetPen(wxPen(text));
        dc.DrawRectangle(focusIndex_ * cellWidth_ + 2, 2, cellWidth_ - 3, cellHeight_ - 4);
    }
}

void ItemSelectorStrip::hoverTo(int index)
{
    if (index == hoverIndex_)
        return;
    hoverIndex_ = index;
    const Item* item = itemAt(index);
    if (item != nullptr && !item->toolTip.empty())
        SetToolTip(toWx(item->toolTip));
    else
        UnsetToolTip();
    Refresh();
}

void ItemSelectorStrip::onLeftDown(wxMouseEvent& event)
{
    GuardedPtr<ItemSelectorStrip> self(this);
    SetFocus();
    const int cell = cellAt(event.GetX());
    if (isValidIndex(cell)) {
        focusIndex_ = cell;
        dragState_ = toggle(cell);
        if (!self)
            return;
        dragging_ = true;
        hoverIndex_ = cell;
        // Capture keeps motion events coming when the pointer leaves the strip, which is what lets
        // cellAt clamp to the end cells.
        if (!HasCapture())
            CaptureMouse();
    }
    event.Skip();
}

void ItemSelectorStrip::onMotion(wxMouseEvent& event)
{
    GuardedPtr<ItemSelectorStrip> self(this);
    const int cell = cellAt(event.GetX());
    if (cell != hoverIndex_) {
        // In single selection a drag just moves the selection along with the pointer.
        if (dragging_ && isValidIndex(cell)) {
            if (singleSelection_) {
                toggle(cell);
            } else {
                // Every cell passed over, from the one left to the one
                // reached, takes the state the drag started with.
                const int from = isValidIndex(hoverIndex_) ? hoverIndex_ : cell;
                // Fast movement can skip cells. Going from 1 to 4 sets 1, 2, 3 and 4 and stops at
                // 5; going back from 4 to 1 stops at 0. The guard is tested on each round because
                // setSelected may run slots.
                const int step = cell >= from ? 1 : -1;
                for (int i = from; self && i != cell + step; i += step)
                    setSelected(i, dragState_);
            }
        }
        if (!self)
            return;
        hoverTo(cell);
    }
    event.Skip();
}

void ItemSelectorStrip::onLeave(wxMouseEvent& event)
{
    // During a drag, leaving counts as motion, so the selection extends to the end cell instead of
    // the hover being dropped.
    if (dragging_)
        onMotion(event);
    else
        hoverTo(-1);
    event.Skip();
}

void ItemSelectorStrip::onLeftUp(wxMouseEvent& event)
{
    endDrag();
    event.Skip();
}

void ItemSelectorStrip::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone at this point, so unlike endDrag nothing is released.
    dragging_ = false;
}

void ItemSelectorStrip::endDrag()
{
    dragging_ = false;
    if (HasCapture())
        ReleaseMouse();
}

// The second press of a quick pair arrives as a double click instead of a button down, so it is
// toggled here to make both presses count. No drag starts from it.
void ItemSelectorStrip::onLeftDoubleClick(wxMouseEvent& event)
{
    GuardedPtr<ItemSelectorStrip> self(this);
    if (Item* item = itemAtX(event.GetX()))
        toggle(item->index);
    if (self)
        event.Skip();
}

void ItemSelectorStrip::onKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        // The strip asks for all keys with wxWANTS_CHARS, so Tab has to be turned into navigation
        // by hand.
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    case WXK_LEFT:
    case WXK_RIGHT: {
        const bool forward = event.GetKeyCode() == WXK_RIGHT;
        // The first arrow press, in either direction, puts the focus mark on cell 0. Later ones
        // move the mark without selecting, and at either end the keyboard focus goes on to the
        // neighbouring control.
        if (focusIndex_ < 0 && isValidIndex(0)) {
            focusIndex_ = 0;
        } else if (isValidIndex(focusIndex_ + (forward ? 1 : -1))) {
            focusIndex_ += forward ? 1 : -1;
        } else {
            Navigate(forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward);
            return;
        }
        Refresh();
        return;
    }
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        if (focusIndex_ < 0)
            focusIndex_ = 0;
        // On an empty strip toggle finds no item and does nothing.
        toggle(focusIndex_);
        return;
    default:
        event.Skip();
    }
}

void ItemSelectorStrip::onFocus(wxFocusEvent& event)
{
    Refresh();
    event.Skip();
}

} // namespace zarn::gui::wx
