#include "events/AddEffectDialog.h"

#include <set>

#include <channels/events/EventEffectModel.h>

#include "panels/ListDialogLayout.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"

namespace vantic::events {

namespace gw = zarn::gui::wx;

namespace {

const zarn::String kGeometryKey = u"AddEffectDialog/geometry";

} // namespace

AddEffectDialog::AddEffectDialog(wxWindow* parent, channels::EventEffectModel& effects)
    : Dialog(parent, zarn::translate(u"Add Effect").str(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
             wxS("AddEffectDialog")),
      effects_(effects)
{
    grid_ = new gw::ModelGridAuto(this);
    grid_->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    grid_->setModel(&effects_);
    gw::GridHeader::create(*grid_);
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);
    ok_->Enable(false);

    panels::layoutListDialog(*this, grid_, ok_, cancel_);

    grid_->activated().connect(this, [this](zarn::ModelIndex) {
        if (!grid_->selection().isEmpty())
            onAffirmative();
    });
    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onSelectionChanged(); });

    SetSize(gw::scaleSizeByDpi(this, wxSize(300, 500)));
    persistedSettings().loadFromApp();
    Layout();
}

AddEffectDialog::~AddEffectDialog()
{
    persistedSettings().saveToApp();
    // The model outlives the dialog; its grid lets go of it first.
    grid_->detachModel();
}

zarn::SettingsPropertyList AddEffectDialog::persistedSettings()
{
    zarn::SettingsPropertyList list;
    list.add(gw::GeometrySetting(kGeometryKey, this));
    return list;
}

void AddEffectDialog::onSelectionChanged()
{
    ok_->Enable(!grid_->selection().isEmpty());
}

std::vector<channels::EventEffect> AddEffectDialog::selectedEffects() const
{
    std::vector<channels::EventEffect> chosen;
    std::set<int> taken;
    for (const int row : grid_->selection().rows())
        if (const channels::EventEffect* effect = effects_.effectAt(row); effect && taken.insert(row).second)
            chosen.push_back(*effect);
    return chosen;
}

} // namespace vantic::events
