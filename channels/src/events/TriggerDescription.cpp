#include <channels/events/Trigger.h>

#include <channels/events/UserEvents.h>

#include "TriggerItemValues.h"
#include <channels/model/InputReferences.h>
#include <channels/model/OperatorNames.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/SensorItems.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <array>
#include <map>
#include <optional>
#include <sstream>

namespace channels {

namespace {

using triggeritems::readValue;

constexpr uint16_t kSourceReference = 65;
constexpr uint16_t kGaugeChannelReference = 1;

bool isAutomatic(const SetupItem& item)
{
    return readValue<uint8_t>(item, VID_AUTO).value_or(0) != 0;
}

// The alarm the channel's source reference points at; null for another source.
zarn::RCPtr<SetupItem> alarmOf(const SetupItem& channelItem)
{
    zarn::RCPtr<SetupItem> source = channelItem.getReference(kSourceReference);
    return source && source->tid() == TID_ALARM ? source : nullptr;
}

std::vector<zarn::RCPtr<SetupItem>> conditionsOf(const SetupItem& alarm)
{
    std::vector<zarn::RCPtr<SetupItem>> conditions;
    for (int i = 0, n = alarm.itemCount(TID_GROUP); i < n; ++i)
        if (zarn::RCPtr<SetupItem> condition = alarm.item(TID_GROUP, i))
            conditions.push_back(std::move(condition));
    return conditions;
}

// The default stream form of a double: 0, 12.5, 1e+06.
zarn::String numberText(double value)
{
    std::ostringstream text;
    text << value;
    return zarn::fromUtf8(text.str());
}

// The label lists show for the input, else its name, "?" without one.
zarn::String inputLabel(const SetupItem& input)
{
    if (Channel* channel = unifiedChannelOfItem(zarn::RCPtr<SetupItem>(const_cast<SetupItem*>(&input)))) {
        zarn::String label = channel->label();
        if (!label.empty())
            return label;
    }
    return nameOf(input);
}

zarn::String pageName(const Trigger& trigger, uint16_t pageId)
{
    return trigger.setup->pageName(pageId);
}

} // namespace

EventAction triggerButtonEntry(const SetupModel& setup, uint8_t key, uint8_t action)
{
    EventAction entry;
    entry.label = zarn::translate(u"%0 %1")
                      .arg(UserEvents(const_cast<SetupModel*>(&setup)).buttonName(key))
                      .arg(actionName(action))
                      .str();
    entry.buttonCode = key;
    entry.pressKind = action;
    return entry;
}

namespace {

using Items = std::vector<zarn::RCPtr<SetupItem>>;

// Page 0's slot gauges by key, read once for all the pages a text covers:
// the channels whose events each slot key carries.
class SlotChannels {
public:
    explicit SlotChannels(const UserEvents& events)
    {
        const zarn::RCPtr<SetupItem> pageZero = events.screenPage(0);
        if (!pageZero)
            return;
        for (int i = 0, n = pageZero->itemCount(TID_GAUGE); i < n; ++i) {
            const zarn::RCPtr<SetupItem> gauge = pageZero->item(TID_GAUGE, i);
            const std::optional<uint8_t> key = gauge ? readValue<uint8_t>(*gauge, VID_KEY_ID) : std::nullopt;
            if (!key)
                continue;
            if (zarn::RCPtr<SetupItem> channel = gauge->getReference(kGaugeChannelReference))
                byKey_[*key].push_back(std::move(channel));
        }
    }
    const Items& of(uint8_t key) const { return byKey_[key]; }

private:
    std::array<Items, 256> byKey_;
};

zarn::String buttonsText(const UserEvents& events, const Items& pageEvents)
{
    std::map<uint8_t, std::vector<uint16_t>> byKey;
    for (const zarn::RCPtr<SetupItem>& event : pageEvents) {
        const std::optional<uint16_t> action = readValue<uint16_t>(*event, VID_IDNUM);
        const std::optional<uint8_t> key = readValue<uint8_t>(*event, VID_KEY_ID);
        if (!action || !key || events.isSlotKey(*key))
            continue;
        byKey[*key].push_back(*action);
    }
    zarn::String text;
    for (const auto& [key, actions] : byKey) {
        if (!text.empty())
            text += u", ";
        text += events.buttonName(key);
        text += u" [";
        for (size_t i = 0; i < actions.size(); ++i) {
            if (i != 0)
                text += u", ";
            text += actionName(actions[i]);
        }
        text += u"]";
    }
    return text;
}

Items slotChannels(const UserEvents& events, const SlotChannels& slots, const Items& pageEvents)
{
    Items channels;
    for (const zarn::RCPtr<SetupItem>& event : pageEvents) {
        const std::optional<uint8_t> key = readValue<uint8_t>(*event, VID_KEY_ID);
        if (!key || !events.isSlotKey(*key))
            continue;
        const Items& found = slots.of(*key);
        channels.insert(channels.end(), found.begin(), found.end());
    }
    return channels;
}

// What a page's texts are made of, from one pass over its events.
struct PageTriggers {
    zarn::String buttons;
    Items alarms;
};

PageTriggers pageTriggers(const Trigger& trigger, const UserEvents& events, const SlotChannels& slots,
                          uint16_t pageId)
{
    const Items pageEvents = events.eventsOfTrigger(trigger.target, trigger.effect, pageId);
    return PageTriggers{buttonsText(events, pageEvents), slotChannels(events, slots, pageEvents)};
}

} // namespace

zarn::String describeButtons(const Trigger& trigger, uint16_t pageId)
{
    if (!trigger)
        return {};
    const UserEvents events(trigger.setup);
    return buttonsText(events, events.eventsOfTrigger(trigger.target, trigger.effect, pageId));
}

std::vector<zarn::RCPtr<SetupItem>> alarmChannelsOnPage(const Trigger& trigger, uint16_t pageId)
{
    if (!trigger)
        return {};
    const UserEvents events(trigger.setup);
    return slotChannels(events, SlotChannels(events), events.eventsOfTrigger(trigger.target, trigger.effect, pageId));
}

zarn::String describeCondition(const SetupModel&, const SetupItem& channelItem, const SetupItem& condition)
{
    const int index = condition.index();
    const zarn::RCPtr<SetupItem> input =
        index >= 0 && index < UINT16_MAX ? channelItem.getReference(static_cast<uint16_t>(index + 1)) : nullptr;
    zarn::String text = input ? inputLabel(*input) : zarn::String(u"?");
    text += u" ";
    text += comparisonOperatorSymbol(readValue<uint8_t>(condition, VID_COMPARATOR).value_or(0));
    text += u" ";
    text += numberText(readValue<double>(condition, VID_DOUBLE).value_or(0.0));
    if (const uint8_t logic = readValue<uint8_t>(condition, VID_LOGIC).value_or(0); logic != 0) {
        text += u" ";
        text += logicOperationName(logic);
    }
    return text;
}

zarn::String describeAlarm(const SetupModel& setup, const SetupItem& channelItem)
{
    const zarn::RCPtr<SetupItem> alarm = alarmOf(channelItem);
    if (!alarm)
        return nameOf(channelItem);
    const std::vector<zarn::RCPtr<SetupItem>> conditions = conditionsOf(*alarm);
    zarn::String text;
    if (conditions.size() <= 2) {
        for (const zarn::RCPtr<SetupItem>& condition : conditions) {
            if (!text.empty())
                text += u" ";
            text += describeCondition(setup, channelItem, *condition);
        }
    } else {
        text = zarn::translate(u"{ multiple conditions }").str();
    }
    if (!isAutomatic(channelItem))
        text = nameOf(channelItem) + u": " + text;
    return text;
}

namespace {

zarn::String pageShortText(const Trigger& trigger, const PageTriggers& page)
{
    zarn::String text = page.buttons;
    if (page.alarms.empty())
        return text;
    if (!text.empty())
        text += u" ";
    text += page.alarms.size() == 1 ? describeAlarm(*trigger.setup, *page.alarms.front())
                                    : zarn::translate(u"{ Multiple Alarms }").str();
    return text;
}

zarn::String pageLongText(const Trigger& trigger, const PageTriggers& page)
{
    zarn::String text = page.buttons;
    // Every alarm channel is listed, each with all its conditions.
    for (const zarn::RCPtr<SetupItem>& channel : page.alarms) {
        text += u"\n";
        const zarn::RCPtr<SetupItem> alarm = alarmOf(*channel);
        if (!alarm) {
            text += nameOf(*channel);
            continue;
        }
        if (!isAutomatic(*channel))
            text += nameOf(*channel) + u":";
        for (const zarn::RCPtr<SetupItem>& condition : conditionsOf(*alarm))
            text += u"\n" + describeCondition(*trigger.setup, *channel, *condition);
    }
    return text;
}

} // namespace

zarn::String describePageShort(const Trigger& trigger, uint16_t pageId)
{
    if (!trigger)
        return {};
    const UserEvents events(trigger.setup);
    return pageShortText(trigger, pageTriggers(trigger, events, SlotChannels(events), pageId));
}

zarn::String describePageLong(const Trigger& trigger, uint16_t pageId)
{
    if (!trigger)
        return {};
    const UserEvents events(trigger.setup);
    return pageLongText(trigger, pageTriggers(trigger, events, SlotChannels(events), pageId));
}

zarn::String describeShort(const Trigger& trigger)
{
    if (!trigger)
        return {};
    const UserEvents events(trigger.setup);
    const SlotChannels slots(events);
    std::optional<uint16_t> firstPage;
    bool several = false;
    zarn::String noted;
    for (const uint16_t pageId : triggeritems::triggerPages(*trigger.setup)) {
        const zarn::String text = pageShortText(trigger, pageTriggers(trigger, events, slots, pageId));
        if (text.empty())
            continue;
        if (!firstPage) {
            firstPage = pageId;
            noted = text;
            continue;
        }
        several = true;
        if (text != noted)
            noted = zarn::translate(u"{ Mixed Configurations }").str();
    }
    if (!firstPage)
        return {};
    if (!several)
        return zarn::translate(u"%0: %1").arg(pageName(trigger, *firstPage)).arg(noted).str();
    return zarn::translate(u"Multiple Screens: %0").arg(noted).str();
}

zarn::String describeLong(const Trigger& trigger)
{
    zarn::String result;
    if (!trigger)
        return result;
    const UserEvents events(trigger.setup);
    const SlotChannels slots(events);
    for (const uint16_t pageId : triggeritems::triggerPages(*trigger.setup)) {
        const zarn::String text = pageLongText(trigger, pageTriggers(trigger, events, slots, pageId));
        if (text.empty())
            continue;
        if (!result.empty())
            result += u"\n\n";
        result += zarn::translate(u"%0:\n").arg(pageName(trigger, pageId)).str();
        result += text;
    }
    return result;
}

} // namespace channels
