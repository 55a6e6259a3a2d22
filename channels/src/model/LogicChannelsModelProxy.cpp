/*
 * Supplies the columns of the logic channel list: the name, plus two check box columns when the
 * LED setup has both the left and the right alarm LED. setLedSetup() rebuilds the columns and
 * listens to the new setup, whose change signal then only triggers a selection reset. The check
 * boxes keep no state of their own; they read and write the triggers in the LED setup held by the
 * traits.
 */
#include <channels/model/LogicChannelsModelProxy.h>

#include <setup/channels/Channel.h>

#include "zarn/base/Format.h"

namespace channels {

namespace {

// Only alarm channels can switch an LED.
constexpr zarn::ModelFlags kLedCheckFlags = zarn::ModelFlag::Checkable | zarn::ModelFlag::Selectable;

} // namespace

LogicChannelsModelProxy::LogicChannelsModelProxy()
{
    // Until setLedSetup() is called the list has the name column alone.
    traits_.columns.push_back(columnName());
    traits_.helpEntries.emplace_back("LogicChannelsModel/Name");
}

LogicChannelsModelProxy::~LogicChannelsModelProxy()
{
    // The connected handler captures this object, so it must not fire once destruction has begun.
    traits_.ledsChanged.disconnect();
}

void LogicChannelsModelProxy::setLedSetup(setupparts::LEDSetup* leds)
{
    // The old connection goes first; otherwise a change in the previous LED setup would still
    // reset this list.
    traits_.ledsChanged.disconnect();
    traits_.ledSetup = leds;
    // Columns and help entries are cleared and refilled in pairs, so that an index means the same
    // column in both. The LED test runs only here: if the setup gains or loses an alarm LED, this
    // method has to be called again for the columns to follow.
    traits_.columns.clear();
    traits_.helpEntries.clear();
    traits_.columns.push_back(columnName());
    traits_.helpEntries.emplace_back("LogicChannelsModel/Name");
    // The columns come with the pair of alarm LEDs, never with one alone.
    if (leds && leds->hasOvkLed(setupparts::LEDSetup::OvkLedLeft) &&
        leds->hasOvkLed(setupparts::LEDSetup::OvkLedRight)) {
        traits_.columns.push_back(columnLeftLed());
        traits_.helpEntries.emplace_back("LogicChannelsModel/LeftYellow");
        traits_.columns.push_back(columnRightLed());
        traits_.helpEntries.emplace_back("LogicChannelsModel/RightRed");
    }
    if (leds)
        traits_.ledsChanged = leds->changed.connect([this] { notifySelectionReset(); });
    // Sent last, when columns, help entries and LED setup already agree.
    notifyReset();
}

LogicChannelsModelProxy::Column LogicChannelsModelProxy::columnName() const
{
    Column column(zarn::translate(u"Logic Channels").str());
    column.columnId = 0;
    column.textFn = [](const zarn::GuardedPtr<Channel>& channel) {
        return channel ? channel->name() : zarn::String();
    };
    return column;
}

LogicChannelsModelProxy::Column LogicChannelsModelProxy::columnLeftLed() const
{
    Column column(zarn::translate(u"Left: Yellow").str());
    column.columnId = 1;
    return columnCommonLed(std::move(column), setupparts::LEDSetup::OvkLedLeft);
}

LogicChannelsModelProxy::Column LogicChannelsModelProxy::columnRightLed() const
{
    Column column(zarn::translate(u"Right: Red").str());
    column.columnId = 2;
    return columnCommonLed(std::move(column), setupparts::LEDSetup::OvkLedRight);
}

LogicChannelsModelProxy::Column LogicChannelsModelProxy::columnCommonLed(Column column,
                                                                         setupparts::LEDSetup::OvkLedId led) const
{
    // The callbacks hold the address of the traits instead of the LED setup, so they look up the
    // current setup on each call. In return, the columns must not be used after this proxy is
    // gone.
    const LogicChannelsModelProxyTraits* traits = &traits_;
    column.flagsFn = [](const zarn::GuardedPtr<Channel>& channel) {
        // A missing channel or one without the Alarm bit gets no flags at all, hence neither check
        // box nor selection in this column.
        return channel && (channel->kindFlags() & ChannelKind::Alarm) ? kLedCheckFlags : zarn::ModelFlags(0u);
    };
    column.bindValue(
        zarn::kCheckStateRole,
        [traits, led](const zarn::GuardedPtr<Channel>& channel) {
            setupparts::LEDSetup* leds = traits->leds();
            return zarn::Variant(channel && leds && leds->isOvkLedTrigger(led, *channel));
        },
        [traits, led](zarn::GuardedPtr<Channel>& channel, const zarn::Variant& value) {
            // A row without a check box is not toggled, whoever asks.
            setupparts::LEDSetup* leds = traits->leds();
            if (!channel || !leds || !(channel->kindFlags() & ChannelKind::Alarm))
                return false;
            return leds->setOvkLedTrigger(led, *channel, value.toBool());
        });
    return column;
}

} // namespace channels
