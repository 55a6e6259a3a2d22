#pragma once
// What triggers a screen page's keypad events: a display button pressed in a
// certain way, or a trigger channel becoming active. The Events page lists
// these actions and the trigger selector keeps one per chosen trigger.

#include "zarn/base/String.h"

#include <cstdint>

namespace channels {

// Press kinds of a keypad event (VID_IDNUM).
inline constexpr uint8_t kPressClick = 0;
inline constexpr uint8_t kPressLongClick = 1;
inline constexpr uint8_t kPressHold = 2;
inline constexpr uint8_t kPressChannel = 3;
inline constexpr uint8_t kPressLongHold = 4;

// The button code of a channel action: the key is the channel's event slot.
inline constexpr uint8_t kChannelButtonCode = 255;
// Key ids below this are button codes; from it on, event slots of channels.
inline constexpr uint8_t kFirstChannelKey = 100;

struct EventAction {
    zarn::String channelName; // empty for a button action
    zarn::String label;
    uint8_t buttonCode = 0;
    uint8_t pressKind = 0;

    // The action of a button pressed in a certain way, labelled "%0 %1".
    static EventAction forButton(uint8_t buttonCode, uint8_t pressKind);
    // The action of a trigger channel: "%0 actioned", button 255, press kind 3.
    static EventAction forChannel(const zarn::String& channelName);

    bool isChannelAction() const { return !channelName.empty(); }
    // Press kind × 256 + button code; every channel action reads 1023, an
    // empty record 0.
    uint16_t code() const { return static_cast<uint16_t>(pressKind * 256u + buttonCode); }

    // Button and press-kind names of the Events page (translated; unknown
    // codes have an empty name).
    static zarn::String buttonName(uint8_t buttonCode);
    static zarn::String pressKindName(uint8_t pressKind);

    friend bool operator==(const EventAction&, const EventAction&) = default;
};

// The translated "%0 %1" of the button's name and the press kind's name.
zarn::String buttonEventLabel(uint8_t buttonCode, uint8_t pressKind);

} // namespace channels
