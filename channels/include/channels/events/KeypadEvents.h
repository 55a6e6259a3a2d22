#pragma once
// Reading a page's keypad events against the actions of the Events page: which
// events an action owns, and the name an event's effect goes by.

#include <channels/events/EventAction.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <vector>

class Setup;
class SetupItem;

namespace channels {

// The channel-class mask of the channels that trigger actions (alarm and
// on-change channels), and of the channels effects act on.
inline constexpr uint32_t kTriggerChannelMask = 0x21000;
inline constexpr uint32_t kTargetChannelMask = 0x1;

// The store item of the action's channel (its primary setup channel); null
// for a button action and for a channel the setup no longer has.
zarn::RCPtr<SetupItem> actionChannelItem(Setup& setup, const EventAction& action);

// The name a stored event's effect is known by: the target channel's name
// for a channel effect, the page id in decimal for an open-screen effect;
// empty when the event lacks it.
zarn::String storedEffectName(const SetupItem& event);

// Tells which keypad events belong to one action. A channel action's keys
// are looked up once, so a page's events are matched without walking page 0
// for each of them.
class ActionEventMatcher {
public:
    ActionEventMatcher(Setup& setup, const EventAction& action);
    bool owns(const SetupItem& event) const;

private:
    EventAction action_;
    std::vector<uint8_t> channelKeys_;
};

inline bool actionOwnsEvent(Setup& setup, const EventAction& action, const SetupItem& event)
{
    return ActionEventMatcher(setup, action).owns(event);
}

// The page's keypad events, in group order; none without a page.
std::vector<zarn::RCPtr<SetupItem>> keypadEventsOf(const zarn::RCPtr<SetupItem>& page);

} // namespace channels
