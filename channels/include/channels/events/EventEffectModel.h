#pragma once
// The effects the Events page offers for adding: those of each stateful
// channel in channel-list order, an "Open screen" per page the display can
// have, the two reverts, and analogue calibration on the display that has it.

#include <channels/events/EventEffectBaseModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

#include <cstdint>
#include <memory>

namespace channels {

class ChannelFilterModel;

// The channel-class mask of the channels that offer effects.
inline constexpr uint32_t kEffectChannelMask = 0x100000;

class EventEffectModel final : public EventEffectBaseModel {
public:
    EventEffectModel();
    ~EventEffectModel() override;

    void setSetup(std::shared_ptr<Setup> setup);
    void rebuild();
    // A channel's effects by its store TID; a fixed effect kind as the key
    // adds exactly that effect.
    void addEffectsFor(const zarn::String& name, uint16_t key);

private:
    zarn::RefCountedGuardedPtr<ChannelFilterModel> channels_;
    zarn::SignalConnection channelsReset_;
};

} // namespace channels
