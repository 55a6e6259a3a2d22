#include <channels/filters/ChannelFilterParamsForm.h>

#include <channels/filters/ChannelFilterEditors.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/model/ModelSelection.h"

namespace ChannelFilter {

namespace gw = zarn::gui::wx;

ParamsForm::ParamsForm(wxWindow* parent, int mode) : Panel(parent)
{
    const int spacing = gw::standardSpacing();
    // Its rows need their editors wherever the form is shown.
    registerParameterEditors();
    form_ = new gw::PropertyForm(this);
    if (mode == 0) {
        grid_ = new gw::ModelGridAuto(this);
        grid_->SetMinSize(wxSize(GetTextExtent(wxS("MAXIMUM SINCE RESET XXXX")).GetWidth(), -1));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(grid_, 0, wxEXPAND | wxALL, spacing);
        row->Add(form_, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, spacing);
        SetSizer(row);
        grid_->setModel(&types_);
        grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onTypeSelected(); });
    } else {
        typeLabel_ = new gw::Label(this, zarn::translate(u"Type").str());
        combo_ = new gw::ModelComboBox(this);
        combo_->setModel(&types_);
        auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
        typeRow->Add(typeLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        typeRow->Add(combo_, 1, wxEXPAND);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(typeRow, 0, wxEXPAND | wxBOTTOM, spacing);
        column->Add(form_, 1, wxEXPAND);
        SetSizer(column);
        combo_->currentChanged().connect(this, [this](zarn::ModelIndex) { onTypeSelected(); });
    }
    gw::setHelpId("ChannelFilter/ParamsForm/filters", grid_);
    gw::setHelpId("ChannelFilter/ParamsForm/filterTypeLabel", typeLabel_);
    gw::setHelpId("ChannelFilter/ParamsForm/filtersCombo", combo_);
    gw::setHelpId("ChannelFilter/ParamsForm/propertiesForm", form_);
    setParams(nullptr);
}

ParamsForm::~ParamsForm()
{
    leaveSetup();
    form_->setModel(nullptr);
    propertyChanges_.disconnect();
    properties_.reset();
}

void ParamsForm::leaveSetup()
{
    if (const std::shared_ptr<Setup> setup = setup_.lock())
        setup->removeUpdateListener(this);
    setup_.reset();
}

void ParamsForm::setParams(const zarn::RCPtr<SetupItem>& filter)
{
    const bool live = filter && filter->isValid();
    SetupModel* setup = live ? filter->setup() : nullptr;
    if (setup)
        types_.updateForDisplay(*setup);
    leaveSetup();
    const zarn::ScopedFlag busy(updating_);
    freshProperties();
    params_ = Params();
    params_.load(filter);
    selectRow(types_.find(params_));
    if (selectedType())
        rebuildProperties(false);
    if (setup) {
        setup->addUpdateListener(this);
        setup_ = setup->weak_from_this();
    }
}

void ParamsForm::freshProperties()
{
    form_->setModel(nullptr);
    propertyChanges_.disconnect();
    // A cell edit writes nothing by itself: apply is the step.
    properties_ = std::make_unique<zarn::Properties>(&cellHost_);
    propertyChanges_ = properties_->tree().propertyChangedSignal.connect(this, [this](zarn::Property*) {
        if (!updating_)
            apply();
    });
    form_->setModel(&properties_->tree());
}

void ParamsForm::selectRow(int row)
{
    const zarn::ScopedFlag busy(updating_);
    if (combo_) {
        combo_->setCurrentIndex(row >= 0 ? zarn::ModelIndex(row, 0) : zarn::ModelIndex::invalid());
        return;
    }
    // Without a match the grid keeps what it had.
    if (row >= 0)
        grid_->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
}

const Type* ParamsForm::selectedType() const
{
    if (combo_)
        return types_.typeAt(combo_->currentIndex().row());
    const zarn::ModelSelection& selection = grid_->selection();
    return selection.isEmpty() ? nullptr : types_.typeAt(selection.first().row());
}

void ParamsForm::onTypeSelected()
{
    if (updating_)
        return;
    rebuildProperties(true);
}

void ParamsForm::rebuildProperties(bool write)
{
    {
        const zarn::ScopedFlag busy(updating_);
        freshProperties();
        if (const Type* type = selectedType()) {
            form_->setModel(nullptr);
            type->defineProperties(*properties_, params_);
            form_->setModel(&properties_->tree());
        }
    }
    if (write)
        apply();
}

void ParamsForm::apply()
{
    const zarn::ScopedFlag busy(updating_);
    if (const Type* type = selectedType())
        type->configure(params_);
}

void ParamsForm::updateEnded()
{
    if (updating_ || !params_.item)
        return;
    const zarn::ScopedFlag busy(updating_);
    params_.load(params_.item);
    properties_->refresh();
}

bool ParamsForm::Enable(bool enable)
{
    if (!Panel::Enable(enable))
        return false;
    if (grid_)
        grid_->Refresh();
    if (typeLabel_)
        typeLabel_->Refresh();
    form_->Refresh();
    return true;
}

} // namespace ChannelFilter
