/*
 * Builds the list of effects the current setup can offer. Channels from a filtered channel model
 * come first, then one open-screen effect per page, then the effects without a target. A reset of
 * the channel model rebuilds the whole list.
 */
#include <channels/events/EventEffectModel.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/Setup.h>

namespace channels {

EventEffectModel::EventEffectModel() = default;

EventEffectModel::~EventEffectModel()
{
    channelsReset_.disconnect();
}

void EventEffectModel::setSetup(std::shared_ptr<Setup> setup)
{
    // The old connection goes before setup_ is replaced, as the filter model it listens to was
    // obtained from the old setup's channel model.
    channelsReset_.disconnect();
    channels_ = nullptr;
    effects_.clear();
    setup_ = std::move(setup);
    if (!setup_) {
        // rebuild() returns at once without a setup, so the emptied list is announced here.
        reannounce();
        return;
    }
    if (auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup_->channelModel())) {
        channels_ = unified->getFilterModel(kEffectChannelMask);
        channelsReset_ = channels_->reset.connect(this, [this] { rebuild(); });
    }
    rebuild();
}

void EventEffectModel::rebuild()
{
    if (!setup_)
        return;
    effects_.clear();
    if (channels_) {
        for (int row = 0, n = channels_->rowCount(); row < n; ++row) {
            Channel* channel = channels_->get(row);
            if (!channel)
                continue;
            const zarn::GuardedPtr<SetupChannel> primary = channel->primaryChannel();
            if (primary)
                addEffectsFor(channel->name(), primary->sensorKind());
        }
    }
    const DisplayTypeInfo& type = setup_->displayTypeInfo();
    // Pages run from 1 to nScreens - 1: with nScreens 4 the list offers 1, 2 and 3. The second
    // bound keeps ids within the 16 bits they are stored in.
    for (uint32_t page = 1; page < type.nScreens && page <= 0xFFFF; ++page)
        effects_.emplace_back(zarn::String::number(static_cast<long long>(page)), kEffectOpenScreen);
    effects_.emplace_back(zarn::String(), kEffectRevertToSwitchScreen);
    effects_.emplace_back(zarn::String(), kEffectRevertToPreviousScreen);
    if (type.type == 3)
        effects_.emplace_back(zarn::String(), kEffectAnalogueCalMode);
    reannounce();
}

void EventEffectModel::addEffectsFor(const zarn::String& name, uint16_t key)
{
    // A key that is itself a fixed kind gives one row of that kind and skips the channel lookup.
    if (isFixedEffectKind(key)) {
        effects_.emplace_back(name, key);
        return;
    }
    for (uint16_t kind : effectKindsForChannel(key, name))
        effects_.emplace_back(name, kind);
}

} // namespace channels
