#pragma once
// What a screen page's keypad event does when its action happens: the effect
// kinds (VID_EVENT_TYPE), their texts, the effects a channel offers, and the
// effect record the Events page lists.

#include "zarn/base/String.h"

#include <cstdint>
#include <vector>

namespace channels {

// Effect kinds of a keypad event; the others act on a channel.
inline constexpr uint16_t kEffectRevertToSwitchScreen = 5;
inline constexpr uint16_t kEffectOpenScreen = 6;
inline constexpr uint16_t kEffectAnalogueCalMode = 18;
inline constexpr uint16_t kEffectRevertToPreviousScreen = 29;

// 5, 6, 18 and 25 to 29: effects without a target channel.
bool isFixedEffectKind(uint16_t kind) noexcept;
// The text shown for an effect; `name` is the channel's name for channel
// effects, the page id in decimal for an open-screen effect. Not translated.
zarn::String effectKindText(const zarn::String& name, uint16_t kind);
// The effect kinds a channel of the store TID offers, in offering order.
std::vector<uint16_t> effectKindsForChannel(uint16_t channelTid, const zarn::String& channelName);

struct EventEffect {
    zarn::String name;
    uint16_t kind = 0;
    uint16_t priority = 0;
    // The display text, empty until computed, and the document change count
    // it was computed at (open-screen texts follow page renames).
    zarn::String cachedText;
    uint64_t cachedAt = 0;

    EventEffect() = default;
    EventEffect(zarn::String effectName, uint16_t effectKind, uint16_t effectPriority = 0)
        : name(std::move(effectName)), kind(effectKind), priority(effectPriority)
    {
    }

    // Channel and open-screen effects are told apart by their names too.
    bool sameIdentity(const EventEffect& other) const noexcept;
};

} // namespace channels
