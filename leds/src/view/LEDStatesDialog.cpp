/*
 * Edits the LED states of one condition in a grid, with a property form beside it for the selected
 * rows. Selecting in the grid drives the rest: onGridSelection mirrors the rows into the row
 * header and gives the form either the row's own property model or one merged from several.
 * Selecting in the row header goes the other way, through the grid, and selecting_ keeps the two
 * from answering each other. The grid, form and header use objects owned by the dialog through
 * plain pointers, so these are detached before their owners go.
 */
#include <leds/view/LEDStatesDialog.h>

#include <setup/document/SetupNode.h>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridAxisGridAdapter.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/model/GridAxis.h"
#include "zarn/property/PropertyMerger.h"
#include "zarn/property/PropertyModel.h"

#include <algorithm>
#include <set>
#include <vector>

namespace leds {

namespace {

namespace gw = zarn::gui::wx;

const zarn::String kGeometryKey = u"LEDStatesDialog/geometry";

void bindHelpId(const char* name, wxWindow* window)
{
    zarn::AssignHelpId(zarn::gui::wx::HelpIdRegistry::instance().find(name), window);
}

// A selection lists cells, so one row can occur many times; the set reduces them to sorted,
// distinct rows. Cells (2,0), (2,1) and (0,1) give 0 and 2.
std::vector<int> rowsOf(const zarn::ModelSelection& selection)
{
    std::set<int> rows;
    for (const zarn::ModelIndex& index : selection.indexes())
        if (index.isValid())
            rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

// Builds the selection with the column count of the model it is meant for, since grid and row
// header may differ in columns. Rows 1 and 3 in a model of 4 columns give 8 indexes.
zarn::ModelSelection wholeRows(const zarn::Model& model, const std::vector<int>& rows)
{
    zarn::ModelSelection selection;
    const int columns = model.columnCount(zarn::ModelIndex::invalid());
    for (const int row : rows)
        for (int column = 0; column < columns; ++column)
            selection.add(model.index(row, column, zarn::ModelIndex::invalid()));
    return selection;
}

} // namespace

LEDStatesDialog::LEDStatesDialog(wxWindow* parent, const zarn::String& title, const zarn::RCPtr<SetupItem>& condition)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("LEDStatesDialog"))
{
    model_ = std::make_unique<LEDStatesModel>(condition);
    renderer_ = zarn::RCPtr<LEDStatesModelRenderer>(new LEDStatesModelRenderer(model_.get()));

    grid_ = new gw::ModelGrid(this, wxHSCROLL | wxVSCROLL | wxBORDER_THEME);
    grid_->setModel(model_.get());
    grid_->setEditorFactory(model_.get());
    grid_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(renderer_.get()));
    // Several LEDs at once (Shift, Ctrl or a drag): the form then sets them all.
    grid_->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    // Each column as wide as its title needs, and at least 100.
    {
        wxClientDC measure(grid_);
        measure.SetFont(grid_->GetFont());
        for (int column = 0; column < model_->columnCount(zarn::ModelIndex::invalid()); ++column) {
            const wxSize title = measure.GetTextExtent(gw::toWx(model_->columnHeaderText(column, zarn::ModelIndex::invalid())));
            // At a scale of 1, a title 130 wide gives 150, while one 60 wide would give 80 and is
            // raised to 100.
            const int width = std::max(gw::scaleByDpi(this, 100), title.x + gw::scaleByDpi(this, 20));
            grid_->columnAxis().setItemSize(column, float(width));
        }
    }
    gw::GridHeader::create(*grid_);
    // rowHeader_ may remain null, when there is no adapter or its grid is of another type; its
    // users test for that.
    if (auto* adapter = gw::GridAxisGridAdapter::create(*grid_, gw::GridHeader::kRowHeader))
        rowHeader_ = dynamic_cast<gw::AbstractModelGrid*>(adapter->headerGrid());

    form_ = new gw::PropertyForm(this);
    form_->SetMinSize(wxSize(gw::scaleByDpi(this, 250), -1));
    ok_ = new wxButton(this, wxID_OK, gw::toWx(zarn::translate(u"OK").str()));

    const int spacing = gw::standardSpacing();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(grid_, 1, wxEXPAND | wxRIGHT, spacing);
    row->Add(form_, 0, wxEXPAND);
    top->Add(row, 1, wxEXPAND | wxALL, spacing);
    top->Add(ok_, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(top);

    bindHelpId("LEDStatesDialog/ledsGrid", grid_);
    bindHelpId("LEDStatesDialog/propertiesForm", form_);
    bindHelpId("LEDStatesDialog/ok", ok_);

    SetSize(gw::scaleSizeByDpi(this, wxSize(800, 500)));
    Layout();
    // Fitted before the stored geometry is loaded, so that a remembered size has the last word at
    // this point.
    fitGrid();
    CentreOnParent(wxBOTH);
    settings_.add(gw::GeometrySetting(kGeometryKey, this));
    settings_.loadFromApp();

    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection& s) { onGridSelection(s); });
    if (rowHeader_)
        rowHeader_->selectionChanged().connect(this, [this](const zarn::ModelSelection& s) { onRowHeaderSelection(s); });
    ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { endDialog(wxID_OK); });
    // Settings are saved while the window still stands as the user left it; Skip lets the normal
    // closing go on.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        saveSettings();
        event.Skip();
    });
    // On the screen GTK measures the row titles anew: the grid is fitted again.
    grid_->viewport()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // Fitting resizes the window, so it is put off until the current size event is done. The
        // dialog may be gone by then, hence the weak reference.
        if (IsShownOnScreen())
            CallAfter([guard = wxWeakRef<LEDStatesDialog>(this)] {
                if (guard)
                    guard->fitGrid();
            });
    });
}

// Only ever widens. Columns of 600 in a viewport of 520 with a scroll bar of 16 lack 96, which is
// added to the grid's minimum width. The resize can bring another size event, but once nothing is
// lacking the function returns early and the cycle ends.
void LEDStatesDialog::fitGrid()
{
    // The grid keeps room for all its columns beside the row titles and a
    // scroll bar: the window widens by what they lack rather than cutting
    // the last title while the form beside stands half empty.
    const int lacking = int(grid_->columnAxis().totalSize()) - grid_->viewport()->GetClientSize().x +
                        std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid_), 0);
    if (lacking <= 0)
        return;
    grid_->SetMinSize(wxSize(grid_->GetSize().x + lacking, -1));
    wxSize size = GetSize();
    // Grows each dimension to the best size where it is smaller, and keeps a larger one.
    size.IncTo(GetBestSize());
    SetSize(size);
    Layout();
}

// The form drops its model first, as it may be showing merged_ or a model that belongs to model_.
// An open cell editor is cancelled, not committed, before its factory and model are taken away.
LEDStatesDialog::~LEDStatesDialog()
{
    saveSettings();
    form_->setModel(nullptr);
    // The grid may outlive the model and its renderer by a moment.
    grid_->closeEditor(zarn::CloseEditorAction::Cancel);
    grid_->setEditorFactory(nullptr);
    grid_->setModel(nullptr);
    merged_.reset();
}

void LEDStatesDialog::saveSettings()
{
    // Closing and destruction both come here; the exchange lets only the first call save.
    if (std::exchange(settingsSaved_, true))
        return;
    settings_.saveToApp();
}

// With no row selected the form stays empty; with one it edits that row's own properties, with
// more the merged ones.
void LEDStatesDialog::onGridSelection(const zarn::ModelSelection& selection)
{
    const bool was = std::exchange(selecting_, true);
    // The form must let go of the merged model before the next line destroys it.
    form_->setModel(nullptr);
    merged_.reset();
    const std::vector<int> rows = rowsOf(selection);
    // This may fire the header's own selection signal; selecting_ is set by now, so
    // onRowHeaderSelection ignores it.
    if (rowHeader_ && rowHeader_->model())
        rowHeader_->select(wholeRows(*rowHeader_->model(), rows));
    if (rows.size() == 1) {
        form_->setModel(model_->propertyModelForRow(rows.front()));
    } else if (rows.size() > 1) {
        // A cell edit still open is committed first, so that its value is in the properties before
        // they are merged.
        grid_->closeEditor(zarn::CloseEditorAction::Commit);
        zarn::PropertyMerger merger;
        for (const int row : rows)
            if (zarn::PropertyModel* properties = model_->propertyModelForRow(row))
                merger.add(*properties);
        merged_ = std::make_unique<zarn::PropertyModel>();
        merger.writeTo(*merged_);
        form_->setModel(merged_.get());
    }
    selecting_ = was;
}

// Only a selection made in the header itself passes the guard; it selects whole grid rows, and the
// form follows from the grid's own signal.
void LEDStatesDialog::onRowHeaderSelection(const zarn::ModelSelection& selection)
{
    if (selecting_)
        return;
    grid_->select(wholeRows(*model_, rowsOf(selection)));
}

// The dialog is created but not shown; showing it is left to the caller.
LEDStatesDialog* makeLEDPatternEditor(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition)
{
    return new LEDStatesDialog(parent, zarn::translate(u"LED Pattern Editor").str(), condition);
}

} // namespace leds
