/*
 * Lets the user pick one display type from a sortable grid and returns it, with a resize option
 * for conversions. Rows live in model_, the grid shows them through proxy_, and a type is found or
 * read back by mapping rows between the two. Enter, a row's activation and the OK button all end
 * in acceptSelection, which closes the dialog only with a row selected. Window size and columns
 * are loaded at the end of construction and saved on destruction.
 */
#include "files/NewSetupDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "setup/document/SetupFileTypes.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/GridColumnsSetting.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/HeaderViewGridAdapter.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"

namespace vantic::files {

using zarn::String;
using zarn::gui::wx::toWx;

// An empty list of types means all those that offeredDisplayTypes gives.
NewSetupDialog::NewSetupDialog(wxWindow* parent, const String& title, std::vector<uint16_t> offeredTypes)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      offeredTypes_(offeredTypes.empty() ? offeredDisplayTypes() : std::move(offeredTypes)),
      model_(std::make_unique<NewSetupItemModel>()),
      proxy_(std::make_unique<zarn::ModelProxySort>())
{
    information_ = new wxStaticText(this, wxID_ANY, wxS(" "));
    information_->Hide();
    grid_ = new zarn::gui::wx::ModelGrid(this, wxHSCROLL | wxVSCROLL);
    resize_ = new wxCheckBox(this, wxID_ANY, toWx(zarn::translate(u"Resize Gauges and Fonts").str()));
    // Ticked even while hidden, so resizeGaugesAndFonts returns true for a dialog that never shows
    // the option.
    resize_->SetValue(true);
    resize_->Hide();
    ok_ = new wxButton(this, wxID_OK, toWx(zarn::translate(u"&Ok").str()));
    auto* cancel = new wxButton(this, wxID_CANCEL, toWx(zarn::translate(u"&Cancel").str()));

    fillDisplayTypes();

    const int border = wxSizerFlags::GetDefaultBorder();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok_);
    buttons->AddSpacer(border);
    buttons->Add(cancel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(information_, wxSizerFlags(0).Expand().Border(wxALL, border));
    sizer->Add(grid_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, border));
    sizer->Add(resize_, wxSizerFlags(0).Expand().Border(wxALL, border));
    sizer->Add(buttons, wxSizerFlags(0).Expand().Border(wxALL, border));
    SetSizer(sizer);

    // Checked both on UI updates and on selection changes, so the button also follows changes the
    // grid does not announce.
    ok_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) { updateOkButton(); });
    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { updateOkButton(); });
    grid_->activated().connect(this, [this](zarn::ModelIndex) { onRowActivated(); });
    grid_->doubleClicked().connect(this, [this](zarn::ModelIndex) { onRowActivated(); });
    // Bound after the viewport's own handler, so it sees the keys first.
    grid_->viewport()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { onGridKey(event); });
    // The user chooses from the list: the keys typed as the dialog opens go
    // there, not to the first button.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Skipped so that the default dialog initialisation still runs.
        event.Skip();
        grid_->viewport()->SetFocus();
    });

    // One type per row: the whole row is the choice.
    grid_->setSelectionMode(zarn::gui::wx::AbstractModelGrid::kSelectSingle);
    grid_->setHotUnit(zarn::gui::wx::AbstractModelGrid::kUnitRows);
    // Sorting happens in the proxy, so a click on a header reorders the shown rows and leaves
    // those in model_ as they are.
    proxy_->setSource(model_.get());
    auto* header = dynamic_cast<zarn::gui::wx::HeaderViewGridAdapter*>(zarn::gui::wx::GridHeader::create(*grid_));
    grid_->setModel(proxy_.get());
    // The default widths and the size below are set before loadSettings, so that saved values
    // replace them.
    NewSetupItemTraits().setDefaultColumnWidths(*grid_);
    if (header != nullptr)
        header_ = header->connectSort(*proxy_);
    // The titles are read from the model when the header refreshes.
    if (header_ != nullptr)
        header_->Refresh();

    SetSize(FromDIP(wxSize(480, 480)));
    CentreOnParent(wxBOTH);
    loadSettings();
    updateOkButton();
}

NewSetupDialog::~NewSetupDialog()
{
    // Saved while the grid still has its model and columns. An exception must not leave a
    // destructor, as that would end the program.
    try {
        saveSettings();
    } catch (...) {
        // A store that cannot take the layout costs the layout only.
    }
    // The grid is a child window that the base class destroys after the members, so it must let go
    // of proxy_ before proxy_ and model_ are freed.
    grid_->setModel(nullptr);
}

void NewSetupDialog::fillDisplayTypes()
{
    NewSetupItemModel rows;
    // Types without a known file extension are left out, so the grid can have fewer rows than
    // offeredTypes_ has entries.
    for (uint16_t type : offeredTypes_)
        if (findDisplayTypeExtension(type) != nullptr)
            rows.append(NewSetupItem(type));
    model_->clear();
    const int count = static_cast<int>(rows.rows().size());
    for (NewSetupItem& row : rows.rows())
        model_->rows().push_back(std::move(row));
    // The range is inclusive: two rows are announced as 0 to 1. With no rows it would read 0 to
    // -1, hence the test.
    if (count > 0)
        model_->notifyRowsInserted(zarn::ModelIndex::invalid(), 0, count - 1);
    model_->notifyReset();
}

void NewSetupDialog::selectType(uint16_t displayType)
{
    const auto& rows = model_->rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].displayType != displayType)
            continue;
        // The row found is a position in model_, while the grid counts in sorted order: source row
        // 2 may be shown as row 0. A type that is not listed leaves the selection as it was.
        const zarn::ModelIndex shown = proxy_->mapFromSource(zarn::ModelIndex(static_cast<int>(row), 0));
        if (!shown.isValid())
            return;
        grid_->select(zarn::ModelSelection(shown));
        grid_->selectionDone();
        updateOkButton();
        return;
    }
}

uint16_t NewSetupDialog::selectedType() const
{
    const zarn::ModelSelection& selection = grid_->selection();
    // Zero stands for no type and is also returned when the selection maps to no row of the model.
    if (selection.isEmpty())
        return 0;
    const zarn::ModelIndex source = proxy_->mapToSource(selection.first());
    if (source.row() < 0 || static_cast<std::size_t>(source.row()) >= model_->rows().size())
        return 0;
    return model_->rows()[static_cast<std::size_t>(source.row())].displayType;
}

void NewSetupDialog::showConversionOptions()
{
    information_->Show();
    resize_->Show();
    Layout();
}

void NewSetupDialog::setInformation(const String& text)
{
    // Only sets the text; the label stays hidden until showConversionOptions is called.
    information_->SetLabel(toWx(text));
    Layout();
}

bool NewSetupDialog::resizeGaugesAndFonts() const
{
    return resize_->GetValue();
}

bool NewSetupDialog::hasSelection() const
{
    return !grid_->selection().isEmpty();
}

void NewSetupDialog::updateOkButton()
{
    const bool enable = hasSelection();
    // UI updates come again and again, so the button is touched only when its state really
    // changes.
    if (ok_->IsEnabled() != enable)
        ok_->Enable(enable);
}

void NewSetupDialog::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Enter is not skipped, so the grid's own key handler does not see it, even with nothing
        // selected. Other keys go on to the grid.
        acceptSelection();
        return;
    }
    event.Skip();
}

void NewSetupDialog::onRowActivated()
{
    acceptSelection();
}

void NewSetupDialog::onAffirmative()
{
    acceptSelection();
}

bool NewSetupDialog::acceptSelection()
{
    // Without a selection the dialog stays open.
    if (!hasSelection())
        return false;
    endDialog(affirmativeId());
    return true;
}

void NewSetupDialog::loadSettings()
{
    zarn::ISettings* store = zarn::appUserSettings();
    if (store == nullptr)
        return;
    // An empty text means nothing was saved yet, and the size set by the constructor stays.
    const String geometry = store->valueForKey(u"NewSetupDialog/geometry", zarn::Variant()).toString();
    if (!geometry.empty())
        zarn::gui::wx::applyGeometry(this, geometry);
    const String columns = store->valueForKey(u"NewSetupDialog/columns", zarn::Variant()).toString();
    if (!columns.empty())
        zarn::gui::wx::applyGridColumnsText(*grid_, columns);
}

void NewSetupDialog::saveSettings()
{
    zarn::ISettings* store = zarn::appUserSettings();
    if (store == nullptr)
        return;
    store->setValueForKey(u"NewSetupDialog/geometry", zarn::Variant(zarn::gui::wx::geometryToString(this)));
    store->setValueForKey(u"NewSetupDialog/columns", zarn::Variant(zarn::gui::wx::gridColumnsToText(*grid_)));
}

std::optional<NewSetupChoice> runNewSetupDialog(wxWindow* parent, const String& title, uint16_t preselectedType,
                                                bool conversion, const String& information)
{
    NewSetupDialog dialog(parent, title);
    if (conversion) {
        dialog.showConversionOptions();
        if (!information.empty())
            dialog.setInformation(information);
    }
    // Done after the constructor has filled and connected the grid, since the row is looked up
    // through the proxy. A type that is not offered leaves the OK button disabled until the user
    // picks a row.
    dialog.selectType(preselectedType);
    // Cancelling and a missing type both give no choice. The layout is saved either way, as the
    // dialog is destroyed on return.
    if (dialog.ShowModal() != wxID_OK || dialog.selectedType() == 0)
        return std::nullopt;
    return NewSetupChoice{dialog.selectedType(), dialog.resizeGaugesAndFonts()};
}

} // namespace vantic::files
