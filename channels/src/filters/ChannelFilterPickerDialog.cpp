#include <channels/filters/ChannelFilterPickerDialog.h>

#include <channels/filters/ChannelFilterEditors.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/settings/SettingsProperty.h"

namespace ChannelFilter {

namespace gw = zarn::gui::wx;

namespace {

zarn::SettingsPropertyList pickerDialogSettings(PickerDialog& dialog, gw::Splitter& splitter)
{
    zarn::SettingsPropertyList list;
    list.add(gw::GeometrySetting(zarn::String(u"ChannelFilter/PickerDialog/geometry"), &dialog));
    list.add(splitter.stateSetting(zarn::String(u"ChannelFilter/PickerDialog/splitter")));
    return list;
}

} // namespace

PickerDialog::PickerDialog(wxWindow* parent, const zarn::RCPtr<SetupItem>& filter)
    : Dialog(parent, zarn::translate(u"Configure Filter").str(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Filled for the filter's display, so that its kinds can be picked.
    if (filter && filter->isValid())
        if (SetupModel* setup = filter->setup())
            types_.updateForDisplay(*setup);
    params_.load(filter);
    properties_ = std::make_unique<zarn::Properties>(&cellHost_);

    const int spacing = gw::standardSpacing();
    registerParameterEditors();
    splitter_ = new gw::Splitter(this);
    grid_ = new gw::ModelGridAuto(splitter_);
    auto* right = new gw::Panel(splitter_);
    form_ = new gw::PropertyForm(right);
    auto* divider = new gw::LabelDivider(right, zarn::String());
    ok_ = gw::createOkButton(right);
    cancel_ = gw::createCancelButton(right);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok_, 0, wxRIGHT, spacing);
    buttons->Add(cancel_, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(form_, 1, wxEXPAND | wxALL, spacing);
    column->Add(divider, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    right->SetSizer(column);
    splitter_->setPanes(grid_, right, 1);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(splitter_, 1, wxEXPAND | wxALL, spacing);
    SetSizer(outer);

    gw::setHelpId("ChannelFilter/PickerDialog/filters", grid_);
    gw::setHelpId("ChannelFilter/PickerDialog/propertiesForm", form_);
    gw::setHelpId("ChannelFilter/PickerDialog/ok", ok_);
    gw::setHelpId("ChannelFilter/PickerDialog/cancel", cancel_);

    grid_->setModel(&types_);
    form_->setModel(&properties_->tree());
    if (const int row = types_.find(params_); row >= 0) {
        grid_->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
        rebuildProperties();
    }
    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { rebuildProperties(); });

    // The form and its buttons keep their width; the list takes the rest.
    const int formWidth = right->GetBestSize().x;
    splitter_->setSizes(-1, formWidth);
    // Never narrower than the filled list, form and buttons, a stored size included.
    wxSize content = outer->GetMinSize();
    int widestType = 0;
    for (int row = 0; row < types_.rowCount(); ++row)
        widestType = std::max(
            widestType, grid_->GetTextExtent(gw::toWx(types_.text(zarn::ModelIndex(row, 0), zarn::kDisplayRole))).x);
    const int listWidth = widestType + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid_) + 2 * spacing;
    content.IncTo(wxSize(listWidth + formWidth + 4 * spacing, 0));
    const wxSize least = ClientToWindowSize(content);
    SetMinSize(least);
    wxSize size = gw::scaleSizeByDpi(this, wxSize(420, 320));
    size.IncTo(least);
    SetSize(size);
    CentreOnParent(wxBOTH);
    pickerDialogSettings(*this, *splitter_).loadFromApp();
    size = GetSize();
    size.IncTo(least);
    SetSize(size);
}

PickerDialog::~PickerDialog()
{
    pickerDialogSettings(*this, *splitter_).saveToApp();
    form_->setModel(nullptr);
    grid_->setModel(nullptr);
    properties_.reset();
}

const Type* PickerDialog::selectedType() const
{
    const zarn::ModelSelection& selection = grid_->selection();
    return selection.isEmpty() ? nullptr : types_.typeAt(selection.first().row());
}

void PickerDialog::rebuildProperties()
{
    form_->setModel(nullptr);
    properties_ = std::make_unique<zarn::Properties>(&cellHost_);
    if (const Type* type = selectedType())
        type->defineProperties(*properties_, params_);
    form_->setModel(&properties_->tree());
}

void PickerDialog::onAffirmative()
{
    if (const Type* type = selectedType())
        type->configure(params_);
    Dialog::onAffirmative();
}

} // namespace ChannelFilter
