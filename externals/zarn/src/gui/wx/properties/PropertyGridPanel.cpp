/*
 * Joins a property grid and a read-only text view that describes the selected row, with a splitter
 * between them. A selection change rewrites the text, and opening or closing a row is remembered
 * by its label, so that restoreExpanded can apply it to a rebuilt model. SimplePropertyPanel also
 * owns the property model, which serves its grid both as data and as editor factory and has to be
 * detached before it is destroyed.
 */
#include "zarn/gui/wx/properties/PropertyGridPanel.h"

#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/properties/PropertyGridCellRenderer.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/gui/wx/text/RichTextEdit.h"
#include "zarn/io/Archive.h"
#include "zarn/model/Model.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn::gui::wx {

namespace {

// Vertical scroll bar, no border, multi-line, read-only.
constexpr long kPropertyDescriptionStyle = 0x80200030;
constexpr int kPropertyKeyPointSize = 7;

} // namespace

PropertyGridPanel::PropertyGridPanel(wxWindow* parent, long style) : Panel(parent, style)
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    splitter_ = new Splitter(this);
    grid_ = new PropertyGrid(splitter_);
    descriptionView_ = new RichTextEdit(splitter_, String(), kPropertyDescriptionStyle);
    descriptionView_->SetEditable(false);
    const SmartColour background(isDarkTheme() ? SystemColour::ButtonFace : SystemColour::Light);
    descriptionView_->SetBackgroundColour(background.colour());
    splitter_->setPanes(grid_, descriptionView_, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND);
    SetSizer(sizer);
    splitter_->setSizes(-1, kDescriptionHeight);
    grid_->selectionChanged().connect(this, [this](const ModelSelection&) { updateDescription(); });
    grid_->expandedChanged().connect(this, &PropertyGridPanel::rememberExpanded);
}

PropertyGridPanel::~PropertyGridPanel() = default;

void PropertyGridPanel::serialize(ArchiveXmlDoc& doc)
{
    // One call serves both directions. The variable starts with the current size, which is what
    // gets written; when reading, it is replaced by the stored one. The layout is touched only
    // after a successful read.
    int sash = splitter_->secondRequest();
    if (!serializeElement(doc, L"sash", sash) || !doc.isReading())
        return;
    splitter_->setSizes(-1, sash);
    Layout();
}

void PropertyGridPanel::updateDescription()
{
    RichTextEdit& view = *descriptionView_;
    Model* model = grid_->model();
    const ModelIndex current = grid_->selection().isEmpty() ? ModelIndex() : grid_->selection().first();
    if (model == nullptr || !current.isValid()) {
        // Clearing lays the text out again and asks the X server where the
        // view is: a model reset with nothing selected need not pay it twice.
        if (!view.IsEmpty())
            view.Clear();
        view.UnsetToolTip();
        return;
    }
    view.Freeze();
    // All texts come from column 0 of the row, whichever column is selected.
    const ModelIndex nameIndex = grid_->index(current.row(), 0);
    const wxString label = toWx(model->text(nameIndex, kDisplayRole));
    const wxString description = toWx(model->text(nameIndex, kDescriptionRole));
    const wxString key = toWx(model->text(nameIndex, kKeyRole));
    view.SetToolTip(key + wxS("\n\n") + description);
    view.Clear();
    view.WriteText(label + wxS("\n") + key + wxS("\n") + wxS("\n") + description);

    wxFont heavy = view.GetFont();
    heavy.SetNumericWeight(wxFONTWEIGHT_BOLD);
    wxRichTextAttr labelStyle;
    labelStyle.SetFont(heavy);
    // The extra one takes in the line break. With the label "Width" and a key of 7 characters, the
    // label style covers 0 to 6 and the key style 6 to 14; the description after them keeps the
    // view's own font.
    const long labelEnd = static_cast<long>(label.length()) + 1;
    view.SetStyle(0, labelEnd, labelStyle);
    wxFont small = view.GetFont();
    small.SetPointSize(kPropertyKeyPointSize);
    wxRichTextAttr keyStyle;
    keyStyle.SetFont(small);
    view.SetStyle(labelEnd, labelEnd + static_cast<long>(key.length()) + 1, keyStyle);
    view.Thaw();
}

void PropertyGridPanel::rememberExpanded(const ModelIndex& index, bool expanded)
{
    Model* model = grid_->viewModel();
    // Only the first column of rows with children is recorded, so one change makes one entry.
    if (model == nullptr || index.signedColumn() != 0 || !model->hasChildren(index))
        return;
    // The label is the key, so rows with equal labels share one entry and the latest change wins.
    expandedByLabel_[model->text(index, kDisplayRole)] = expanded;
}

void PropertyGridPanel::restoreExpanded()
{
    Model* model = grid_->viewModel();
    if (model == nullptr)
        return;
    const int rows = model->rowCount(ModelIndex());
    // Visits the top-level rows only. A row whose label has no entry keeps the state it has.
    // Setting a row may come back through rememberExpanded, which then finds the entry already
    // there.
    for (int row = 0; row < rows; ++row) {
        const ModelIndex index = model->index(row, 0, ModelIndex());
        const auto found = expandedByLabel_.find(model->text(index, kDisplayRole));
        if (found != expandedByLabel_.end())
            grid_->setExpanded(index, found->second);
    }
}

void PropertyGridPanel::refresh()
{
    // The property model adds rows without telling its views: a reset
    // rebuilds the tree proxy and the grid's rows from it.
    if (Model* shown = grid_->model())
        shown->baseModel(ModelIndex())->notifyReset();
    else
        grid_->relayoutModel();
    // The selection need not change in a rebuild, so the description is renewed here and does not
    // wait for selectionChanged.
    updateDescription();
}

void PropertyGridPanel::SetFocus()
{
    grid_->SetFocus();
}

SimplePropertyPanel::SimplePropertyPanel(wxWindow* parent, long style)
    : PropertyGridPanel(parent, style), model_(std::make_unique<PropertyModel>())
{
    grid().setCellRenderer(RCPtr<GridCellRenderer>(new PropertyGridCellRenderer));
    // The renderer and the editor factory are in place before the model brings in rows.
    grid().setEditorFactory(model_.get());
    grid().setModel(model_.get());
}

SimplePropertyPanel::~SimplePropertyPanel()
{
    // The grid lets go of the model before it goes.
    grid().closeEditor(CloseEditorAction::Cancel);
    // The grid is a child window and is destroyed by the base class, after this destructor has
    // run. It therefore outlives model_ and must hold no pointer to it, neither as model nor as
    // editor factory.
    grid().detachModel();
    grid().setEditorFactory(nullptr);
    model_.reset();
}

} // namespace zarn::gui::wx
