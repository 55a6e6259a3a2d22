/*
 * Lets the user pick one row of a grid that drops down in a transient window, or pick through
 * suggestions, the wheel or a given text. These routes end in pick, which asks the accept
 * delegate, stores the index in picked_ and emits the signal. picked_ is kept in terms of the
 * source model when the grid's model has one, so indexOfRow and pickedRow translate between it and
 * grid rows. The list opens only after setGrid has supplied a grid. While it is open the picker
 * keeps the keyboard and steers the grid's selection itself.
 */
#include "zarn/gui/wx/combo/GridPicker.h"

#include <algorithm>

#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/model/Model.h"

namespace zarn::gui::wx {

namespace {

// The grids draw their own bars, so the toolkit's line scrolling finds no
// native bar to move: a line is one scroll unit of the view start, kept
// within the grid.
void gridPickerScrollLines(AbstractGrid& grid, int lines)
{
    int x = 0;
    int y = 0;
    grid.GetViewStart(&x, &y);
    grid.Scroll(-1, std::max(0, y + lines));
}

} // namespace

GridPicker::GridPicker(wxWindow* parent) : Panel(parent, wxBORDER_THEME | wxWANTS_CHARS)
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    setBackgroundColour(SmartColour(SystemColour::Window));
    display_ = new Panel(this, wxNO_BORDER);
    display_->setBackgroundColour(SmartColour(SystemColour::Window));
    button_ = new Button(this, u"...", wxBU_EXACTFIT | wxWANTS_CHARS);
    button_->SetMinSize(FromDIP(wxSize(18, 18)));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(display_, 1, wxEXPAND);
    sizer->Add(button_, 0, wxEXPAND);
    SetSizer(sizer);

    popup_ = new TransientWindow(this, this);
    // Focus on the picker or in the list keeps the list open.
    popup_->setFocusRoot(this);
    autoComplete_ = std::make_unique<AutoCompleteHandler>(this, this);
    autoComplete_->accepted.connect(this, [this](const ModelIndex& index) { onSuggestionAccepted(index); });

    // Both events share one handler; a key consumed on key-down produces no char event, so it is
    // not handled twice.
    Bind(wxEVT_KEY_DOWN, &GridPicker::onKey, this);
    Bind(wxEVT_CHAR, &GridPicker::onKey, this);
    Bind(wxEVT_MOUSEWHEEL, &GridPicker::onWheel, this);
    Bind(wxEVT_NAVIGATION_KEY, &GridPicker::onNavigationKey, this);
    Bind(wxEVT_CONTEXT_MENU, &GridPicker::onContextMenu, this);
    button_->Bind(wxEVT_BUTTON, &GridPicker::onButton, this);
}

GridPicker::~GridPicker()
{
    // The handler was given this picker, so it goes first, while the picker is still whole.
    // closePopup then also gives up any mouse capture, which a window must not hold when it is
    // destroyed.
    autoComplete_.reset();
    closePopup();
}

bool GridPicker::isPopupShown() const { return popup_ != nullptr && popup_->IsShown(); }

int GridPicker::gridRowCount() const
{
    return grid_ != nullptr && grid_->model() != nullptr ? grid_->rowAxis().count() : 0;
}

// Turns a grid row into the index that pick stores. If a filtering model shows only source rows 2
// and 5, grid row 1 becomes source row 5. A missing model or a row out of range gives the invalid
// index.
ModelIndex GridPicker::indexOfRow(int row) const
{
    Model* model = grid_ != nullptr ? grid_->model() : nullptr;
    if (model == nullptr || row < 0 || row >= gridRowCount())
        return ModelIndex::invalid();
    const ModelIndex index = grid_->index(row, 0);
    return model->sourceModel(ModelIndex::invalid()) != nullptr ? model->mapToSource(index) : index;
}

// The reverse of indexOfRow: the grid row of the picked index, or -1 when nothing is picked or the
// grid's model has no row for it.
int GridPicker::pickedRow() const
{
    Model* model = grid_ != nullptr ? grid_->model() : nullptr;
    if (model == nullptr || !picked_.isValid())
        return -1;
    const ModelIndex index =
        model->sourceModel(ModelIndex::invalid()) != nullptr ? model->mapFromSource(picked_) : picked_;
    return index.isValid() ? index.row() : -1;
}

void GridPicker::onSuggestionAccepted(const ModelIndex& index) { pick(index); }

// Returns true only when the pick has changed. Picking the same index again just closes the lists,
// without asking the delegate or signalling.
bool GridPicker::pick(const ModelIndex& index)
{
    if (index == picked_) {
        closePopup();
        hideSuggestions();
        return false;
    }
    // A refusal comes before any change: the old pick stays, and so do open lists.
    if (acceptDelegate_ && !acceptDelegate_(index))
        return false;
    closePopup();
    hideSuggestions();
    // Set before the signal, so listeners that ask the picker see the new row.
    picked_ = index;
    notifyPicked(index);
    return true;
}

void GridPicker::notifyPicked(const ModelIndex& index) { picked.emit(index); }

void GridPicker::showPopup()
{
    if (grid_ == nullptr)
        return;
    display_->SetFocus();
    if (isPopupShown())
        return;
    // The grid's selection is brought in line with the pick on each opening, so a selection moved
    // earlier but not accepted is forgotten.
    const int row = pickedRow();
    if (row >= 0) {
        grid_->select(ModelSelection(grid_->index(row, 0)));
        grid_->ensureCellVisible(row, 0);
    } else {
        grid_->clearSelection();
    }
    popup_->showAt(autoComplete_->popupHeight(*grid_, gridRowCount()), GetScreenRect());
    SetFocus();
    grid_->Refresh();
    popup_->popup();
    if (grid_->viewport() != nullptr)
        grid_->viewport()->SetCursor(wxCursor(wxCURSOR_ARROW));
    // Taken again once the list is up, so that keys keep arriving at the picker, whose handler
    // moves the selection in the list.
    SetFocus();
}

void GridPicker::closePopup()
{
    if (isPopupShown())
        popup_->dismiss();
    // wx asserts when a window releases a mouse it has not captured.
    if (HasCapture())
        ReleaseMouse();
}

void GridPicker::hideSuggestions()
{
    if (autoComplete_ && autoComplete_->isPopupShown())
        autoComplete_->hidePopup();
}

void GridPicker::step(int delta)
{
    const int rows = gridRowCount();
    if (rows <= 0)
        return;
    const int current = pickedRow();
    // With nothing picked, current is -1 and a step of one either way lands on row 0. On the last
    // of five rows, 4 + 1 is clamped back to 4 and nothing is picked.
    const int row = std::clamp(current + delta, 0, rows - 1);
    if (row != current)
        pick(indexOfRow(row));
}

void GridPicker::selectText(const String& text)
{
    Model* model = grid_ != nullptr ? grid_->model() : nullptr;
    if (model == nullptr)
        return;
    // When the picked row already shows this text it stays picked; otherwise, with duplicate
    // texts, the search below would jump to the first of them.
    if (picked_.isValid()) {
        const Model* bottom = model->baseModel(ModelIndex::invalid());
        const ModelIndex base = model->sourceModel(ModelIndex::invalid()) != nullptr
                                    ? model->mapToBase(model->mapFromSource(picked_))
                                    : model->mapToBase(picked_);
        if (bottom != nullptr && base.isValid() && bottom->text(base, kDisplayRole) == text)
            return;
    }
    const int rows = gridRowCount();
    int found = -1;
    // An exact match anywhere wins over an earlier one that differs in case: for "abc", the rows
    // "ABC" and "abc" give row 1.
    for (int row = 0; row < rows && found < 0; ++row)
        if (grid_->cellText(row, 0) == text)
            found = row;
    const String lower = toLower(text);
    for (int row = 0; row < rows && found < 0; ++row)
        if (toLower(grid_->cellText(row, 0)) == lower)
            found = row;
    // Without a match, found is still -1, indexOfRow makes it the invalid index, and the pick is
    // cleared if the delegate agrees.
    pick(indexOfRow(found));
}

void GridPicker::showSuggestions(const String& text)
{
    autoComplete_->updateSuggestions(text, GetScreenRect(), this);
}

void GridPicker::setGrid(AbstractModelGrid* grid)
{
    grid_ = grid;
    eventWindow_ = grid;
    if (grid == nullptr)
        return;
    // The grid has to be a child of the popup window for the popup's sizer to lay it out.
    if (grid->GetParent() != popup_)
        grid->Reparent(popup_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND, 0);
    popup_->SetSizer(sizer);
    popup_->Layout();
    popup_->Fit();
    grid->activated().connect(this, [this](ModelIndex) { acceptGridSelection(); });
    grid->Bind(wxEVT_KEY_DOWN, &GridPicker::onKey, this);
    if (eventWindow_ != grid)
        eventWindow_->Bind(wxEVT_KEY_DOWN, &GridPicker::onKey, this);
    // The suggestions get the bottom model beneath any filtering or sorting ones, as it stands at
    // this moment; a grid without a model passes nothing on.
    if (Model* model = grid->model())
        autoComplete_->setModel(model->baseModel(ModelIndex::invalid()));
}

// Moves only the highlight in the list; picked_ changes when the row is accepted. With nothing
// selected, any delta selects row 0. Otherwise the move is clamped: in 20 rows, a page down from
// row 15 ends at 19.
void GridPicker::moveListSelection(int delta)
{
    const int rows = gridRowCount();
    if (rows <= 0) {
        if (grid_ != nullptr)
            grid_->clearSelection();
        return;
    }
    const ModelSelection& selection = grid_->selection();
    const int row = selection.isEmpty() ? 0 : std::clamp(selection.first().row() + delta, 0, rows - 1);
    grid_->select(ModelSelection(grid_->index(row, 0)));
    grid_->ensureCellVisible(row, 0);
}

void GridPicker::acceptGridSelection()
{
    if (grid_ == nullptr)
        return;
    const ModelSelection& selection = grid_->selection();
    // Translated into a model index before the list closes and the delegate or any listener runs.
    const ModelIndex index = selection.isEmpty() ? ModelIndex::invalid() : indexOfRow(selection.first().row());
    closePopup();
    // Asked before picked_ is reset, so a refusal keeps the old pick. pick asks again, so the
    // delegate sees an accepted row twice.
    if (!acceptDelegate_ || acceptDelegate_(index)) {
        // Chosen in the list: reported even when it is the picked row.
        picked_ = ModelIndex::invalid();
        pick(index);
    }
}

// Reports every key as consumed, also those it does nothing with, so none goes further while the
// list is open.
bool GridPicker::openListKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: acceptGridSelection(); break;
    case WXK_ESCAPE:
    case WXK_CANCEL: closePopup(); break;
    case WXK_UP: moveListSelection(-1); break;
    case WXK_DOWN: moveListSelection(1); break;
    case WXK_PAGEUP: moveListSelection(-10); break;
    case WXK_PAGEDOWN: moveListSelection(10); break;
    // Home and End move by the full row count and rely on the clamping to stop at the first or
    // last row.
    case WXK_HOME: moveListSelection(-gridRowCount()); break;
    case WXK_END: moveListSelection(gridRowCount()); break;
    default: break;
    }
    return true;
}

bool GridPicker::closedKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_DOWN:
        showPopup();
        // Opening has just selected the picked row, so the highlight moves on from there: with row
        // 3 picked, Down opens the list at row 4.
        moveListSelection(event.GetKeyCode() == WXK_UP ? -1 : 1);
        return true;
    case WXK_F4: showPopup(); return true;
    case WXK_TAB:
        if (tabAccept_ && GetParent() != nullptr) {
            // Passed one level up, as a command event would be.
            event.Skip();
            GetParent()->GetEventHandler()->ProcessEvent(event);
            event.Skip();
            return false;
        }
        return false;
    default: return false;
    }
}

void GridPicker::dispatchKey(wxKeyEvent& event)
{
    const bool consumed = isPopupShown() ? openListKey(event) : closedKey(event);
    if (!consumed)
        event.Skip();
}

void GridPicker::onKey(wxKeyEvent& event) { dispatchKey(event); }

void GridPicker::onWheel(wxMouseEvent& event)
{
    // The fallback keeps the division below from dividing by zero.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    wheelRemainder_ += event.GetWheelRotation();
    // With a delta of 120, two turns of 80 make 160: one step, and 40 is carried over. Backward
    // turns carry a negative remainder in the same way.
    const int steps = wheelRemainder_ / delta;
    wheelRemainder_ %= delta;
    if (steps == 0)
        return;
    // A forward turn scrolls up, or picks an earlier row.
    if (autoComplete_->isPopupShown()) {
        if (ModelGrid* suggestions = autoComplete_->grid())
            gridPickerScrollLines(*suggestions, -steps);
    } else if (grid_ != nullptr && isPopupShown()) {
        gridPickerScrollLines(*grid_, -steps);
    } else {
        step(-steps);
    }
}

void GridPicker::onNavigationKey(wxNavigationKeyEvent& event)
{
    // Navigation that does not come from Tab, such as arrow keys, moves the highlight; Tab still
    // leaves the control.
    if (isPopupShown() && !event.IsFromTab()) {
        moveListSelection(event.GetDirection() ? 1 : -1);
        return;
    }
    event.Skip();
}

void GridPicker::onContextMenu(wxContextMenuEvent& event)
{
    if (grid_ != nullptr && !isPopupShown())
        showPopup();
    else
        event.Skip();
}

void GridPicker::onButton(wxCommandEvent&) { showPopup(); }

void GridPicker::OnInternalIdle()
{
    Panel::OnInternalIdle();
    // Checked on idle, so lists left open when the picker is disabled close on the next idle pass.
    // Both calls do nothing when no list is showing.
    if (!IsEnabled()) {
        closePopup();
        hideSuggestions();
    }
}

} // namespace zarn::gui::wx
