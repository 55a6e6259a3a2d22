/*
 * Extends the channel selection dialog with a choice between a special signal type and a channel
 * from the list. Two radio buttons hold the choice; picking a special type or a channel moves the
 * radio to match, and updateOk then decides whether OK is available. The caller reads the result
 * through choice().
 */
#include <can/view/AddCanTransmitSignalDialog.h>

#include <can/records/CanTransmitSignal.h>
#include <can/view/CanTransmitSignalsModel.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <setup/document/SetupModel.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/model/ModelSelection.h"

#include <algorithm>
#include <vector>

namespace can {

namespace gw = zarn::gui::wx;

namespace {

zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> offeredChannels(SetupModel* setup)
{
    // Without a setup, or when its channel model is not a unified one, the base dialog gets a null
    // filter model.
    auto* unified = setup ? dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
    return unified ? unified->getFilterModel(CanTransmitSignalsModelTraits::kChannelFilter)
                   : zarn::RefCountedGuardedPtr<channels::ChannelFilterModel>();
}

} // namespace

AddCanTransmitSignalDialog::AddCanTransmitSignalDialog(wxWindow* parent, SetupModel* setup)
    : ChannelSelectionDialog(parent, offeredChannels(setup), 0)
{
    // wxRB_GROUP starts the group here; channelRadio_ is created without it and so joins this
    // group, which makes the two exclusive.
    specialRadio_ = new gw::RadioButton(this, zarn::translate(u"Special Type").str(), wxRB_GROUP);
    specialTypes_ = new gw::DataBoundComboBox<uint16_t>(this, wxCB_READONLY);
    std::vector<zarn::Choice<uint16_t>> specials;
    appendCanTransmitSpecialTypes(specials);
    for (const zarn::Choice<uint16_t>& entry : specials)
        specialTypes_->append(entry.text, entry.value);
    // The first entry is selected before the handlers are connected below, so this does not switch
    // the radio to the special type.
    specialTypes_->setSelection(0);
    channelRadio_ = new gw::RadioButton(this, zarn::translate(u"Channel").str());

    const int s = gw::standardSpacing();
    auto* choice = new wxBoxSizer(wxVERTICAL);
    choice->AddSpacer(s);
    auto* special = new wxBoxSizer(wxHORIZONTAL);
    special->Add(specialRadio_, 0, wxALIGN_CENTER_VERTICAL);
    special->AddSpacer(s);
    special->Add(specialTypes_, 1, wxALIGN_CENTER_VERTICAL);
    choice->Add(special, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    choice->AddSpacer(s);
    choice->Add(channelRadio_, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    if (wxSizer* top = GetSizer())
        top->Insert(0, choice, 0, wxEXPAND);
    channelRadio_->SetValue(true);

    const wxSize best = GetBestSize();
    const wxSize size = GetSize();
    // The dialog only grows: a size of 400 by 300 with a best size of 350 by 420 becomes 400 by
    // 420.
    SetSize(wxSize(std::max(size.x, best.x), std::max(size.y, best.y)));
    Layout();

    // Picking a type implies the special choice. updateOk is called directly, so the button does
    // not depend on SetValue raising clicked.
    specialTypes_->valueChanged.connect(this, [this](const uint16_t&) {
        specialRadio_->SetValue(true);
        updateOk();
    });
    grid()->selectionChanged().connect(this, [this](const zarn::ModelSelection&) {
        // Losing the selection leaves the radio where it is, but OK is still re-evaluated: with
        // the channel radio set and no channel, it is disabled.
        if (getChannel().get() != nullptr)
            channelRadio_->SetValue(true);
        updateOk();
    });
    specialRadio_->clicked.connect(this, [this] { updateOk(); });
    channelRadio_->clicked.connect(this, [this] { updateOk(); });
}

void AddCanTransmitSignalDialog::updateOk()
{
    // A special type needs no channel; a channel signal needs its channel.
    okButton()->Enable(isSpecialType() || getChannel().get() != nullptr);
}

AddCanTransmitSignalDialog::~AddCanTransmitSignalDialog() = default;

bool AddCanTransmitSignalDialog::isSpecialType() const
{
    return specialRadio_->GetValue();
}

uint16_t AddCanTransmitSignalDialog::specialType() const
{
    // "Hour", the list's first entry, until the user picks another.
    return specialTypes_->value().value_or(uint16_t{12});
}

AddCanTransmitSignalChoice AddCanTransmitSignalDialog::choice() const
{
    // Only the member that fits the choice is filled and the other keeps its initial value, so
    // readers must look at special first.
    AddCanTransmitSignalChoice made;
    made.special = isSpecialType();
    if (made.special)
        made.type = specialType();
    else
        made.channel = getChannel();
    return made;
}

} // namespace can
