/*
 * Binds a single channel picker to reference 3 of the setup's event manager item. The item is
 * looked up through eventManager_, which setSetup releases whenever the setup changes; refresh
 * copies the stored reference into the picker, and onChannelChanged stores a pick. The updating_
 * flag separates the two directions, so a value being shown is not stored again.
 */
#include "setuptab/NightModeSetupPanel.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <opalite5/Identifiers.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "setuptab/SetupInputs.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"

namespace vantic::setuptab {

namespace {

// The event manager's reference to the night-mode channel.
constexpr uint16_t kNightModeReference = 3;

} // namespace

NightModeSetupPanel::NightModeSetupPanel(wxWindow* parent) : SetupPanel(parent, "NightModeSetupPanel")
{
    namespace gw = zarn::gui::wx;
    auto* title = new gw::LabelDivider(this, zarn::translate(u"Night Mode Control"));
    gw::setHelpId("NightModeSetupPanel/box", title);
    auto* info = new gw::Label(this, zarn::translate(u"Night mode trigger channel:\n0 => day mode brightness.\n"
                                                     u"1 => night mode brightness.\nIf set, overrides the Night Mode pin."));
    gw::setHelpId("NightModeSetupPanel/labelInfo", info);
    picker_ = new channels::ChannelPicker(this);
    gw::setHelpId("NightModeSetupPanel/channelNightMode", picker_);
    picker_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>& channel) { onChannelChanged(channel); });

    stackControls(title, info, picker_);
}

NightModeSetupPanel::~NightModeSetupPanel() = default;

zarn::RCPtr<SetupItem> NightModeSetupPanel::eventManagerItem()
{
    return eventManager_.item(setupModel());
}

void NightModeSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    const Updating updating(*this);
    // Dropped before setup_ is replaced, so that the refresh below looks the item up in the new
    // setup and does not use the old one's.
    eventManager_.release();
    setup_ = std::move(setup);
    // Comes before refresh, so the picker already has the new setup's channels when it is given
    // the stored item.
    picker_->setChannelModel(inputChannels(setupModel()));
    refresh();
    Layout();
}

void NightModeSetupPanel::refresh()
{
    if (!setup_)
        return;
    const FrozenRefresh frozen(*this);
    // setChannelItem may raise channelChanged; with the guard held, onChannelChanged returns at
    // once and opens no undo step.
    const Updating updating(*this);
    if (const zarn::RCPtr<SetupItem> item = eventManagerItem())
        picker_->setChannelItem(item->getReference(kNightModeReference));
}

void NightModeSetupPanel::onChannelChanged(const zarn::GuardedPtr<Channel>&)
{
    if (updating_ || !setup_)
        return;
    // Opened before the lookup and held until the return, so it covers both the lookup and the
    // write.
    const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Change night mode control setup");
    const zarn::RCPtr<SetupItem> item = eventManagerItem();
    if (!item) {
        // Nowhere to keep the pick: the picker must not show it as kept.
        const Updating updating(*this);
        picker_->clearChannel();
        return;
    }
    // The picker is read here because the reference needs the channel's store item, while the
    // signal delivers a Channel.
    setSetupInput(*item, kNightModeReference, picker_->getChannelItemRef());
}

} // namespace vantic::setuptab
