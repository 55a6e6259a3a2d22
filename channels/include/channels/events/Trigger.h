#pragma once
// One trigger of a channel: the user events of every screen page that apply
// one effect (start, stop, reset, toggle ...) to the channel's store item.
// Here are its texts, as the trigger selector shows them, and its edits, as
// the selector and its dialog make them; all headless, so that the same code
// serves the windows, the tests and the benchmarks.

#include <channels/events/EventAction.h>
#include <channels/events/KeypadEvents.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class SetupItem;
class SetupModel;

namespace channels {

struct Trigger {
    SetupModel* setup = nullptr;
    // The store item of the channel whose trigger this is.
    zarn::RCPtr<SetupItem> target;
    // The VID_EVENT_TYPE of the trigger's user events.
    uint8_t effect = 0;

    explicit operator bool() const noexcept { return setup && target; }
};

// What the trigger dialog keeps per page: the button entries (key, action)
// and the trigger channels (by name).
using TriggerEntries = std::vector<EventAction>;
using TriggerPageCache = std::map<uint16_t, TriggerEntries>;

// The entry of one button pressed in one way, labelled with the trigger
// selector's names ("Reset Button Click").
EventAction triggerButtonEntry(const SetupModel& setup, uint8_t key, uint8_t action);
// The entry of a trigger channel: "%0 actioned", key 255, Output Event.
inline EventAction triggerChannelEntry(const zarn::String& channelName)
{
    return EventAction::forChannel(channelName);
}

// --- texts ---

// The page's button events of the trigger by key, keys ascending, actions in
// event order: "Reset Button [Click, Long Click], Button3 [Hold]".
zarn::String describeButtons(const Trigger& trigger, uint16_t pageId);
// The channels whose event slots fire the trigger on the page, through the
// gauges of page 0 that hold the slots; a channel may come twice.
std::vector<zarn::RCPtr<SetupItem>> alarmChannelsOnPage(const Trigger& trigger, uint16_t pageId);
// "Oil Temp > 120 AND": the condition's input (reference index + 1 of the
// channel item), comparison, value and logic.
zarn::String describeCondition(const SetupModel& setup, const SetupItem& channelItem, const SetupItem& condition);
// An alarm channel's conditions ("{ multiple conditions }" past two), named
// unless the channel was made automatically; any other channel's name.
zarn::String describeAlarm(const SetupModel& setup, const SetupItem& channelItem);
zarn::String describePageShort(const Trigger& trigger, uint16_t pageId);
zarn::String describePageLong(const Trigger& trigger, uint16_t pageId);
// The selector's link text: empty without events, "%0: %1" with the one page
// that has any, else "Multiple Screens: %0" (with "{ Mixed Configurations }"
// when the pages differ).
zarn::String describeShort(const Trigger& trigger);
// The link's tooltip: every page with events, "%0:\n" and its long text.
zarn::String describeLong(const Trigger& trigger);

// --- the dialog's working copy ---

// The page's entries from the store: per trigger button (ascending), one per
// event of that key in event order; then one per alarm channel the setup
// resolves.
TriggerEntries loadTriggerPage(const Trigger& trigger, uint16_t pageId);
// The entries every page has (compared regardless of order); none when the
// pages differ or are not all in the cache.
std::optional<TriggerEntries> agreedEntries(const TriggerPageCache& cache, const std::vector<uint16_t>& pages);

// --- edits ---

// Writes the cached pages into the setup as one step "Set Trigger": button
// events rewritten per key where they differ, trigger channels through their
// event slots. A failure part-way takes the whole step back before the
// exception goes on. `ownerName` names the nested steps.
void applyTriggerSelection(const Trigger& trigger, const zarn::String& ownerName, const TriggerPageCache& cache);
// One step "Reset Timer Trigger": the trigger's slot events of every page
// and page 0's button events go, with the event gauges no one uses.
void clearTrigger(const Trigger& trigger);
// One step "Set Timer Trigger Key": the slot events go as in clearTrigger;
// page 0 gets Reset Button Click, Long Click and Hold at priority 10.
void setDefaultResetTrigger(const Trigger& trigger);

} // namespace channels
