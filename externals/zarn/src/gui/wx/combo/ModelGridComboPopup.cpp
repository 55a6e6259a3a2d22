/*
 * Runs the drop-down list of a model combo as a grid whose selection doubles as the highlight.
 * Pointer and keys move that selection, and hover_ along with it, while value_ keeps the row to go
 * back to. choose() makes the row it is given the value and emits chosen_; closing the list
 * without it puts value_ back. The base methods need a grid to work on, which the concrete panel
 * hands over in its constructor.
 */
#include "zarn/gui/wx/combo/ModelGridComboPopup.h"

#include <wx/sizer.h>

#include "zarn/gui/wx/combo/ModelGridComboPopupSupport.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"

namespace zarn::gui::wx {

namespace {

// The bottom of the proxy chain.
Model* bottomModel(Model* model)
{
    // Stops at a model without a source, or at one that names itself as its source, which would
    // otherwise loop for ever. A null model gives null.
    while (model != nullptr) {
        Model* source = model->sourceModel(ModelIndex::invalid());
        if (source == nullptr || source == model)
            break;
        model = source;
    }
    return model;
}

} // namespace

ModelGridComboPopupBase::~ModelGridComboPopupBase() = default;

void ModelGridComboPopupBase::Init()
{
    value_ = ModelIndex::invalid();
    hover_ = ModelIndex::invalid();
}

wxString ModelGridComboPopupBase::GetStringValue() const
{
    if (grid_ == nullptr || grid_->selection().isEmpty())
        return wxString();
    const ModelIndex first = grid_->selection().first();
    const int column = first.signedColumn() < 0 ? 0 : first.signedColumn();
    return toWx(grid_->cellText(first.row(), column));
}

void ModelGridComboPopupBase::SetStringValue(const wxString& text)
{
    Model* model = grid_ != nullptr ? grid_->model() : nullptr;
    if (model == nullptr)
        return;
    // Text equal to the current one but for case changes nothing, so when several rows share a
    // text the selected one stays instead of being looked up again.
    if (text.Lower() == GetStringValue().Lower())
        return;
    Model* bottom = bottomModel(model);
    const ModelIndex found = bottom->findRow(fromWx(text), kDisplayRole, false);
    if (!found.isValid())
        return;
    // The row number belongs to the bottom model, and a proxy above it may order or filter rows
    // differently, so the grid is told which model the row counts in.
    grid_->setSelectionFrom(ModelSelection(ModelIndex(found.row(), 0)), bottom);
}

void ModelGridComboPopupBase::PaintComboControl(wxDC& dc, const wxRect& rect)
{
    wxComboCtrl* combo = GetComboCtrl();
    if (paintDelegate_ && combo != nullptr && combo->HasFlag(wxCB_READONLY)) {
        combo->PrepareBackground(dc, rect, 0);
        paintDelegate_(dc, rect);
        return;
    }
    wxComboPopup::PaintComboControl(dc, rect);
}

wxSize ModelGridComboPopupBase::GetAdjustedSize(int minWidth, int prefHeight, int maxHeight)
{
    const wxSize best = grid_ != nullptr ? grid_->GetBestSize() : wxSize(0, 0);
    const int extra = grid_ != nullptr ? grid_->FromDIP(16) : 16;
    return modelGridPopupSize(minWidth, prefHeight, maxHeight, best, extra);
}

void ModelGridComboPopupBase::OnPopup()
{
    // A click before the pointer moved chooses the row shown.
    if (grid_ != nullptr && !grid_->selection().isEmpty())
        value_ = grid_->selection().first();
    hover_ = value_;
    if (grid_ != nullptr && value_.isValid())
        grid_->ensureVisible(value_);
}

void ModelGridComboPopupBase::OnDismiss()
{
    // Closed without a choice: the row shown before stays the combo's.
    if (choosing_ || grid_ == nullptr)
        return;
    if (value_.isValid())
        grid_->select(ModelSelection(value_));
    else
        grid_->clearSelection();
}

void ModelGridComboPopupBase::choose(const ModelIndex& index)
{
    const GuardedPtr<ModelGridComboPopupBase> alive(this);
    // Held across Dismiss() so that OnDismiss() returns early; otherwise it would select the old
    // value_ again.
    choosing_ = true;
    if (wxComboCtrl* combo = GetComboCtrl(); combo != nullptr && combo->IsPopupShown())
        Dismiss();
    choosing_ = false;
    if (grid_ != nullptr) {
        if (index.isValid())
            grid_->select(ModelSelection(index));
        else
            grid_->clearSelection();
    }
    value_ = index;
    // Emitted last, because the combo's receiver reads the new selection from the grid. Choosing
    // the same row again still emits, and the combo filters out the repeat.
    chosen_.emit();
}

void ModelGridComboPopupBase::hoverAt(const wxPoint& viewportPoint)
{
    if (grid_ == nullptr)
        return;
    const ModelIndex index = grid_->indexAtClient(viewportPoint.x, viewportPoint.y);
    // Off the rows the last highlight stays, so a release there still chooses it.
    if (!index.isValid())
        return;
    grid_->select(ModelSelection(ModelIndex(index.row(), 0)));
    if (!grid_->selection().isEmpty())
        hover_ = grid_->selection().first();
}

// Keyboard moves reach hover_ this way, so Return chooses the row the keys arrived at.
void ModelGridComboPopupBase::followGridSelection()
{
    if (grid_ == nullptr)
        return;
    hover_ = grid_->selection().isEmpty() ? ModelIndex::invalid() : grid_->selection().first();
}

void ModelGridComboPopupBase::forwardWheel(wxMouseEvent& event)
{
    if (grid_ == nullptr)
        return;
    const int lines = modelGridPopupWheelLines(event.GetWheelRotation(), event.GetWheelDelta());
    if (lines == 0)
        return;
    int x = 0;
    int y = 0;
    grid_->GetViewStart(&x, &y);
    // The -1 leaves the horizontal position alone. From a view start of 10, 3 lines scroll to 13.
    grid_->Scroll(-1, y + lines);
}

// ModelGridComboPopup.

ModelGridComboPopup::ModelGridComboPopup(wxWindow* combo) : Panel(combo)
{
    // Hidden until Create() moves it from the combo to the window that shows the list.
    Hide();
    modelGrid_ = new ModelGrid(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    setGrid(modelGrid_);
    modelGrid_->SetExtraStyle(modelGrid_->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    modelGrid_->setSelectionMode(AbstractModelGrid::kSelectSingle);
    modelGrid_->setHotUnit(AbstractModelGrid::kUnitRows);
    modelGrid_->setEditTriggers(0);
    // The highlight follows the pointer, not the focus.
    modelGrid_->setDimUnfocusedSelection(false);
    modelGrid_->setStretchLastColumn(true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(modelGrid_, 1, wxEXPAND);
    SetSizer(sizer);

    // Keys in the open list move the grid's selection; Return there chooses.
    // Watched through the pop-up part: the panel is a guarded object too.
    ModelGridComboPopupBase* popup = this;
    modelGrid_->selectionChanged().connect(popup, [popup] { popup->followGridSelection(); });
    modelGrid_->activated().connect(popup, [popup] { popup->choose(popup->hoverIndex()); });

    Bind(wxEVT_MOTION, &ModelGridComboPopup::onMotion, this);
    Bind(wxEVT_LEFT_UP, &ModelGridComboPopup::onLeftUp, this);
    Bind(wxEVT_KEY_UP, [](wxKeyEvent& event) { event.Skip(); });
    // The viewport is a separate window that receives the mouse over the cells, so the panel's own
    // bindings are not enough.
    wxWindow* cells = modelGrid_->viewport();
    cells->Bind(wxEVT_MOTION, &ModelGridComboPopup::onMotion, this);
    cells->Bind(wxEVT_LEFT_UP, &ModelGridComboPopup::onLeftUp, this);
    cells->Bind(wxEVT_MOUSEWHEEL, &ModelGridComboPopup::onWheel, this);
}

ModelGridComboPopup::~ModelGridComboPopup() = default;

bool ModelGridComboPopup::Create(wxWindow* parent)
{
    Reparent(parent);
    Show();
    return true;
}

bool ModelGridComboPopup::SetFont(const wxFont& font)
{
    const bool changed = Panel::SetFont(font);
    if (modelGrid_ != nullptr) {
        modelGrid_->SetFont(font);
        modelGrid_->updateRowHeight();
    }
    return changed;
}

void ModelGridComboPopup::onMotion(wxMouseEvent& event)
{
    event.Skip();
    wxPoint at = event.GetPosition();
    auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    wxWindow* cells = modelGrid_->viewport();
    // Motion may come from the panel, whose origin can differ from the viewport's, while hoverAt()
    // expects viewport coordinates.
    if (from != nullptr && from != cells)
        at = cells->ScreenToClient(from->ClientToScreen(at));
    hoverAt(at);
}

void ModelGridComboPopup::onLeftUp(wxMouseEvent& event)
{
    // The grid still ends its own press.
    event.Skip();
    choose(hoverIndex());
}

void ModelGridComboPopup::onWheel(wxMouseEvent& event)
{
    // There is no Skip() here: the grid could otherwise scroll a second time for the same turn.
    forwardWheel(event);
}

} // namespace zarn::gui::wx
