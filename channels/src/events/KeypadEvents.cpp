/*
 * Reads keypad events from the setup and decides which action they belong to. A matcher gathers
 * the key ids of an action's channel once, then tests events against press kind and key. Missing
 * or unreadable values make an event unowned or its name empty, not an error.
 */
#include <channels/events/KeypadEvents.h>

#include <channels/events/EventEffect.h>
#include <channels/events/UserEvents.h>

#include "TriggerItemValues.h"

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <optional>

namespace channels {

namespace {

// Keypad events keep their target in this reference.
constexpr uint16_t kTargetReference = UserEvents::kTargetReference;

// Absent, or stored in another width (a damaged file): false.
template <typename T>
bool readEventValue(const SetupItem& item, uint16_t vid, T& value)
{
    const std::optional<T> read = triggeritems::readValue<T>(item, vid);
    // On failure the caller's value is left as it was.
    if (read)
        value = *read;
    return read.has_value();
}

} // namespace

// Resolves the action's channel name to the item of its primary channel. Each step that fails
// gives null: no name, another kind of setup, an unknown channel or one without a primary.
zarn::RCPtr<SetupItem> actionChannelItem(Setup& setup, const EventAction& action)
{
    if (action.channelName.empty())
        return nullptr;
    auto* model = dynamic_cast<SetupModel*>(&setup);
    if (!model)
        return nullptr;
    const zarn::GuardedPtr<Channel> channel = model->findChannelAs(action.channelName, kTriggerChannelMask);
    if (!channel)
        return nullptr;
    const zarn::GuardedPtr<SetupChannel> primary = channel->primaryChannel();
    return primary ? primary->item() : nullptr;
}

zarn::String storedEffectName(const SetupItem& event)
{
    uint8_t kind = 0;
    if (!readEventValue(event, VID_EVENT_TYPE, kind))
        return {};
    // Open-screen events hold a page number instead of a target reference. Page 0 gives "0", so an
    // empty result still means that no page was stored.
    if (kind == kEffectOpenScreen) {
        uint16_t page = 0;
        return readEventValue(event, VID_COUNT, page) ? zarn::String::number(static_cast<long long>(page)) : zarn::String();
    }
    return event.referencedName(kTargetReference);
}

ActionEventMatcher::ActionEventMatcher(Setup& setup, const EventAction& action) : action_(action)
{
    // channelKeys_ stays empty for a button action or an unresolved channel, and then no event
    // with a channel key matches.
    if (!action.isChannelAction())
        return;
    const zarn::RCPtr<SetupItem> channel = actionChannelItem(setup, action);
    if (!channel)
        return;
    // The channel may have several gauges; the key of each readable one counts.
    for (const zarn::RCPtr<SetupItem>& gauge : UserEvents(&setup).eventGaugesForChannel(channel))
        if (uint8_t key = 0; gauge && readEventValue(*gauge, VID_KEY_ID, key))
            channelKeys_.push_back(key);
}

bool ActionEventMatcher::owns(const SetupItem& event) const
{
    uint8_t kind = 0;
    uint8_t key = 0;
    uint16_t press = 0;
    if (!readEventValue(event, VID_EVENT_TYPE, kind) || !readEventValue(event, VID_KEY_ID, key) ||
        !readEventValue(event, VID_IDNUM, press))
        return false;
    if (press != action_.pressKind)
        return false;
    // Key ids share one number range: those below kFirstChannelKey are compared with the button
    // code, the rest with the gauge keys.
    if (key < kFirstChannelKey)
        return key == action_.buttonCode;
    return std::find(channelKeys_.begin(), channelKeys_.end(), key) != channelKeys_.end();
}

std::vector<zarn::RCPtr<SetupItem>> keypadEventsOf(const zarn::RCPtr<SetupItem>& page)
{
    // Gives an empty list for a null or invalid page, so callers can loop without a check.
    if (!page || !page->isValid())
        return {};
    const zarn::RCPtr<SetupGroup> group = page->group(TID_KEYPAD_EVENT, 1);
    return group ? group->items() : std::vector<zarn::RCPtr<SetupItem>>{};
}

} // namespace channels
