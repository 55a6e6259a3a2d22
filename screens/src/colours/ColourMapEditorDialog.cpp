/*
 * Lets the user edit a colour map as a table of breakpoints, with range fields, a preview and an
 * Apply button. Table edits go from an in-place editor into the model, whose selectionChanged
 * signal rebuilds value_ and the preview; range edits change value_ directly. Apply emits value_
 * while the dialog stays open. setColourMap loads a map with updating_ raised, so that filling the
 * controls is not taken for user edits.
 */
#include <screens/colours/ColourMapEditorDialog.h>

#include <screens/colours/ColourMapPreviewPanel.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/colours/ColourPicker.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ColourGridCellRenderer.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

namespace gw = zarn::gui::wx;

namespace {

constexpr long kEditorDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxRESIZE_BORDER | wxCLOSE_BOX;

constexpr int kBreakpointTableOptions = gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                              gw::GenericModelEditor::kButtonsBelow |
                              gw::GenericModelEditor::kStretchLastColumn;

} // namespace

// Maps the grid's index to the breakpoint model first, since the grid may show it through another
// model, and gives null for a cell that does not land on a breakpoint. The editor writes back on
// each change through a guarded model pointer and a row number fixed at creation, so that row must
// not shift while the editor is open.
wxWindow* ColourMapCellEditors::createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                                             const zarn::Variant&, zarn::ModelEditorHost*)
{
    const zarn::ModelIndex cell = gridModel.mapTo(index, &model_);
    const int row = cell.row();
    if (!cell.isValid() || row < 0 || row >= model_.rowCount())
        return nullptr;
    zarn::GuardedPtr<zarn::Model> model(&model_);
    if (cell.column() == ColourMapModel::kValueColumn) {
        auto* edit = new gw::DoubleEdit(parent, model_.breakpointAt(row).position);
        edit->valueChanged.connect(edit, [model, row](double value) {
            if (auto* m = static_cast<ColourMapModel*>(model.get()))
                m->setValue(zarn::ModelIndex(row, ColourMapModel::kValueColumn), zarn::kEditRole, zarn::Variant(value));
        });
        return edit;
    }
    if (cell.column() == ColourMapModel::kColourColumn) {
        auto* picker = new gw::ColourPicker(parent);
        picker->setShowHex();
        picker->setColour(gw::SmartColour(model_.breakpointAt(row).colour));
        picker->colourChanged().connect(picker, [model, row](const gw::SmartColour& colour) {
            const zarn::Rgba c = colour.rgba();
            if (auto* m = static_cast<ColourMapModel*>(model.get()))
                m->setValue(zarn::ModelIndex(row, ColourMapModel::kColourColumn), zarn::kEditRole,
                            zarn::Variant::colour(c.red, c.green, c.blue, c.alpha));
        });
        return picker;
    }
    return nullptr;
}

ColourMapEditorDialog::ColourMapEditorDialog(wxWindow* parent)
    : Dialog(parent, zarn::translate(u"Edit Colour Map"), kEditorDialogStyle, wxS("ColourMapEditorDialog"))
{
    auto* breakpoints = new gw::LabelDivider(this, zarn::translate(u"Breakpoints"));
    wxBoxSizer* tableSizer = table_.createGrid(this, kBreakpointTableOptions);
    table_.setModel(&model_);
    table_.setEditorFactory(&editors_);
    // Swatches are drawn in the colour column alone. breakpointAt answers a row out of range with
    // transparent black, so a paint for a row just removed does not read past the vector.
    table_.setCellRenderer(gw::GridCellRendererPtr(new gw::ColourGridCellRenderer(
        [this](const gw::GridCellRenderInfo& info, zarn::Rgba& colour, bool& show) {
            show = info.column == ColourMapModel::kColourColumn;
            if (show)
                colour = model_.breakpointAt(info.row).colour;
        })));
    auto* startLabel = new gw::Label(this, zarn::translate(u"Start Value"));
    start_ = new gw::DoubleEdit(this, 0.0);
    auto* endLabel = new gw::Label(this, zarn::translate(u"End Value"));
    end_ = new gw::DoubleEdit(this, 100.0);
    auto* preview = new gw::LabelDivider(this, zarn::translate(u"Preview"));
    gradient_ = new ColourMapPreviewPanel(this, wxBORDER_THEME);
    gradient_->SetMinSize(wxSize(-1, gw::scaleByDpi(this, 48)));
    apply_ = new gw::Button(this, zarn::translate(u"Apply"));
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);

    const int gap = gw::standardSpacing();
    auto* range = new wxFlexGridSizer(2, gap, gap);
    range->AddGrowableCol(1);
    range->Add(startLabel, 0, wxALIGN_CENTER_VERTICAL);
    range->Add(start_, 0, wxEXPAND);
    range->Add(endLabel, 0, wxALIGN_CENTER_VERTICAL);
    range->Add(end_, 0, wxEXPAND);
    auto* applyRow = new wxBoxSizer(wxHORIZONTAL);
    applyRow->AddStretchSpacer(1);
    applyRow->Add(apply_, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ok_, 0, wxRIGHT, gap);
    buttons->Add(cancel_, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(breakpoints, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(tableSizer, 1, wxEXPAND | wxBOTTOM, gap);
    column->Add(range, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(preview, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(gradient_, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(applyRow, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(buttons, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizer(sizer);
    SetSize(FromDIP(wxSize(400, 500)));
    ok_->SetDefault();
    CentreOnParent();

    // With nothing selected currentRow gives -1, which insertRow takes as a request to append.
    table_.button(gw::GenericModelEditor::Add)->clicked().connect(this, [this] { model_.insertRow(currentRow()); });
    table_.button(gw::GenericModelEditor::Remove)->clicked().connect(this, [this] {
        // The open editor holds a row number, so it is committed and closed before rows are
        // removed; a later commit could otherwise land on the row that moved up into its place.
        table_.closeEditor(zarn::CloseEditorAction::Commit);
        model_.removeRows(table_.baseSelection());
    });
    // The model ends cell edits, inserts and removals with notifySelection, so this one connection
    // follows all three.
    model_.selectionChanged.connect(this, [this](const zarn::ModelSelection&, const zarn::Model*) { onModelChanged(); });
    start_->valueChanged.connect(this, [this](double) { onRangeChanged(); });
    end_->valueChanged.connect(this, [this](double) { onRangeChanged(); });
    apply_->clicked().connect(this, [this] { applied.emit(value_); });
}

ColourMapEditorDialog::~ColourMapEditorDialog() = default;

int ColourMapEditorDialog::currentRow() const
{
    const zarn::ModelIndex first = table_.baseSelection().first();
    return first.isValid() ? first.row() : -1;
}

void ColourMapEditorDialog::setColourMap(const ColourMap& map)
{
    // Setting the start field can fire valueChanged while the end field still shows the old
    // number, and onRangeChanged would then store that mix in value_. The flag holds both handlers
    // off until the controls agree with the map.
    updating_ = true;
    model_.setColourMap(map);
    value_ = map;
    start_->setValue(map.start);
    end_->setValue(map.end);
    gradient_->setColourMap(value_);
    updating_ = false;
}

void ColourMapEditorDialog::onModelChanged()
{
    if (updating_)
        return;
    // Rebuilt from the table, so the style becomes Custom and the range runs from the lowest to
    // the highest breakpoint: values 20, 45 and 120 give 20 to 120.
    value_ = model_.toColourMap();
    gradient_->setColourMap(value_);
}

void ColourMapEditorDialog::onRangeChanged()
{
    if (updating_)
        return;
    // Breakpoints in value_ are fractions of the range, so new ends move them in value terms: a
    // breakpoint at 0.5 stands for 50 in 0 to 100 and for 100 in 0 to 200.
    value_.start = start_->getValue();
    value_.end = end_->getValue();
}
