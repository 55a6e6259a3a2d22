/*
 * Reads a trigger's button and channel events into a list of entries per page, compares such
 * lists, and writes an edited set back to the setup. loadTriggerPage fills one page of a
 * TriggerPageCache, agreedEntries tells whether several cached pages can be shown as one, and
 * applyTriggerSelection writes the cache back. The functions that write do nothing for an empty
 * trigger and make their changes inside one SetupUndoStep.
 */
#include <channels/events/Trigger.h>

#include <channels/events/UserEvents.h>

#include "TriggerItemValues.h"

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/SensorItems.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <tuple>

namespace channels {

namespace {

using triggeritems::readValue;

constexpr uint8_t kResetButton = 1;
constexpr uint16_t kDefaultResetPriority = 10;

void removeAll(const std::vector<zarn::RCPtr<SetupItem>>& items)
{
    for (const zarn::RCPtr<SetupItem>& item : items)
        if (item && item->isValid())
            item->remove();
}

// Each page's slot events of the trigger and the event gauges that are left
// without a user.
void removeSlotEvents(const Trigger& trigger, UserEvents& events)
{
    SetupUndoScope scope(*trigger.setup, zarn::translate(u"Reset Timer Trigger").str());
    for (const uint16_t pageId : triggeritems::triggerPages(*trigger.setup)) {
        removeAll(events.slotEventsOfTrigger(trigger.target, trigger.effect, pageId));
        events.removeOrphanEventGauges(pageId);
    }
}

// The tie holds references into entry, so the result must be used while that entry lives. Button,
// press kind and channel name together decide both order and equality.
auto entryOrder(const EventAction& entry)
{
    return std::tie(entry.buttonCode, entry.pressKind, entry.channelName);
}

TriggerEntries sortedEntries(TriggerEntries entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const EventAction& a, const EventAction& b) { return entryOrder(a) < entryOrder(b); });
    return entries;
}

// The order of entries doesn't matter, but repeats do: A, A, B against A, B, B has equal sizes,
// yet the sorted lists differ at the second place, so the answer is false.
bool sameSettings(const TriggerEntries& a, const TriggerEntries& b)
{
    if (a.size() != b.size())
        return false;
    const TriggerEntries left = sortedEntries(a);
    const TriggerEntries right = sortedEntries(b);
    return std::equal(left.begin(), left.end(), right.begin(),
                      [](const EventAction& x, const EventAction& y) { return entryOrder(x) == entryOrder(y); });
}

// The page's button events of one key become the wanted actions; events that
// already match (in any order) stay as they are.
void writeButtonRow(const Trigger& trigger, UserEvents& events, uint16_t pageId, uint8_t key,
                    const std::vector<uint8_t>& wanted)
{
    const std::vector<zarn::RCPtr<SetupItem>> existing =
        events.keyEventsOfTrigger(trigger.target, trigger.effect, pageId, key);
    // With 0 and 2 wanted, stored actions 2 and 0 match and nothing is written. A stored 0 alone
    // fails on size, and 0 with an unreadable action fails the test, so the row is rebuilt.
    const bool matches =
        existing.size() == wanted.size() && std::all_of(existing.begin(), existing.end(), [&](const auto& event) {
            const std::optional<uint16_t> action = readValue<uint16_t>(*event, VID_IDNUM);
            return action && std::find(wanted.begin(), wanted.end(), *action) != wanted.end();
        });
    if (matches)
        return;
    removeAll(existing);
    for (const uint8_t action : wanted)
        events.ensureEvent(pageId, trigger.effect, key, action, trigger.target);
}

void writeTriggerChannels(const Trigger& trigger, UserEvents& events, uint16_t pageId, const zarn::String& ownerName,
                          const TriggerEntries& entries)
{
    SetupModel& setup = *trigger.setup;
    // One pointer per channel entry, so the undo label below depends on whether channels were
    // asked for, not on whether each one was found.
    std::vector<zarn::GuardedPtr<Channel>> wanted;
    for (const EventAction& entry : entries)
        if (entry.isChannelAction())
            wanted.push_back(setup.findChannelAs(entry.channelName, kTriggerChannelMask));

    const char16_t* label = wanted.empty() ? u"Clear Trigger Channels on %0" : u"Set Trigger Channels on %0";
    SetupUndoScope scope(setup, zarn::translate(label).arg(ownerName).str());
    const std::vector<zarn::RCPtr<SetupItem>> existing =
        events.slotEventsOfTrigger(trigger.target, trigger.effect, pageId);
    if (wanted.empty()) {
        removeAll(existing);
    } else {
        std::vector<uint8_t> slots;
        for (const zarn::GuardedPtr<Channel>& channel : wanted) {
            Channel* live = channel.get();
            // Only a channel with a numeric value can raise an event.
            const zarn::GuardedPtr<Channel> numeric = live ? live->asKind(ChannelKind::NumericOutput) : nullptr;
            const zarn::RCPtr<SetupItem> item = numeric ? numeric.get()->item() : nullptr;
            if (!item)
                continue;
            slots.push_back(events.eventSlotForChannel(item));
            setup.addMonitorChannel(item);
        }
        for (const zarn::RCPtr<SetupItem>& event : existing) {
            // An event whose key is missing or not one byte wide is looked up as kNoKey.
            const uint8_t key = readValue<uint8_t>(*event, VID_KEY_ID).value_or(UserEvents::kNoKey);
            if (std::find(slots.begin(), slots.end(), key) == slots.end() && event->isValid())
                event->remove();
        }
        for (const uint8_t slot : slots)
            events.ensureEvent(pageId, trigger.effect, slot, UserEvents::kOutputEventAction, trigger.target);
    }
    // Runs after ensureEvent, so that a gauge behind a newly used slot has its event by the time
    // the sweep looks for gauges without a user.
    events.removeOrphanEventGauges(pageId);
}

} // namespace

TriggerEntries loadTriggerPage(const Trigger& trigger, uint16_t pageId)
{
    TriggerEntries entries;
    if (!trigger)
        return entries;
    const UserEvents events(trigger.setup);
    // Actions are stored in 16 bits but entries hold 8. Casting 300 would turn it into 44, so
    // values above 255 are dropped.
    for (const uint8_t key : trigger.setup->displayTypeInfo().triggerButtons)
        for (const zarn::RCPtr<SetupItem>& event :
             events.keyEventsOfTrigger(trigger.target, trigger.effect, pageId, key))
            if (const std::optional<uint16_t> action = readValue<uint16_t>(*event, VID_IDNUM); action && *action <= 255)
                entries.push_back(triggerButtonEntry(*trigger.setup, key, static_cast<uint8_t>(*action)));
    for (const zarn::RCPtr<SetupItem>& channel : alarmChannelsOnPage(trigger, pageId))
        if (trigger.setup->channelOfItem(channel))
            entries.push_back(triggerChannelEntry(nameOf(*channel)));
    return entries;
}

// No value means that the pages differ, one isn't cached or none were given. Pages that agree on
// having no triggers give an empty list instead, so callers must tell the two apart.
std::optional<TriggerEntries> agreedEntries(const TriggerPageCache& cache, const std::vector<uint16_t>& pages)
{
    if (pages.empty())
        return std::nullopt;
    const auto first = cache.find(pages.front());
    if (first == cache.end())
        return std::nullopt;
    for (const uint16_t pageId : pages) {
        const auto found = cache.find(pageId);
        if (found == cache.end() || !sameSettings(found->second, first->second))
            return std::nullopt;
    }
    return first->second;
}

void applyTriggerSelection(const Trigger& trigger, const zarn::String& ownerName, const TriggerPageCache& cache)
{
    if (!trigger)
        return;
    SetupModel& setup = *trigger.setup;
    const std::set<uint8_t>& keys = setup.displayTypeInfo().triggerButtons;
    SetupUndoStep::run(setup, zarn::translate(u"Set Trigger").str(), [&](SetupUndoScope&) {
        UserEvents events(&setup);
        for (const auto& [pageId, entries] : cache) {
            // A page that left the setup keeps nothing to write.
            if (!events.screenPage(pageId))
                continue;
            // Each trigger button is visited even without entries: wanted is then empty and
            // writeButtonRow removes what the page had for it. Entries for button 1 with press
            // kinds 0 and 2 and button 3 with 0 give key 1 the actions 0 and 2.
            for (const uint8_t key : keys) {
                std::vector<uint8_t> wanted;
                for (const EventAction& entry : entries)
                    if (!entry.isChannelAction() && entry.buttonCode == key)
                        wanted.push_back(entry.pressKind);
                writeButtonRow(trigger, events, pageId, key, wanted);
            }
            writeTriggerChannels(trigger, events, pageId, ownerName, entries);
        }
    });
}

// removeSlotEvents goes page by page through the channel events. Button events are fetched without
// a page and need their own removal, after which page 0's gauges are swept again.
void clearTrigger(const Trigger& trigger)
{
    if (!trigger)
        return;
    SetupUndoStep::run(*trigger.setup, zarn::translate(u"Reset Timer Trigger").str(), [&](SetupUndoScope&) {
        UserEvents events(trigger.setup);
        removeSlotEvents(trigger, events);
        removeAll(events.buttonEventsOfTrigger(trigger.target, trigger.effect));
        events.removeOrphanEventGauges(0);
    });
}

// Replaces the channel events by button events for actions 0, 1 and 2 on page 0. Button events the
// trigger already has on other keys are not removed.
void setDefaultResetTrigger(const Trigger& trigger)
{
    if (!trigger)
        return;
    SetupUndoStep::run(*trigger.setup, zarn::translate(u"Set Timer Trigger Key").str(), [&](SetupUndoScope&) {
        UserEvents events(trigger.setup);
        removeSlotEvents(trigger, events);
        for (const uint8_t action : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
            const zarn::RCPtr<SetupItem> event = events.ensureEvent(0, trigger.effect, kResetButton, action, trigger.target);
            // An optional without a value compares unequal to the constant, so a missing priority
            // is written as well as a differing one.
            if (event && readValue<uint16_t>(*event, VID_PRIORITY) != kDefaultResetPriority)
                event->insertValueT<uint16_t>(VID_PRIORITY, kDefaultResetPriority);
        }
    });
}

} // namespace channels
