#include "simulator/device/SimChannel.h"

#include <cmath>

#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include "zarn/base/Format.h"
#include "zarn/settings/ISettings.h"

namespace simulator {

using zarn::String;
using zarn::Variant;

SimChannel::SimChannel(SetupChannel& channel, zarn::ISettings* settings) : SimChannel(channel, channel, settings) {}

SimChannel::SimChannel(SetupChannel& own, SetupChannel& shown, zarn::ISettings* settings)
    : item_(own.item()), own_(&own), value_(&shown), name_(shown.name()), settings_(settings)
{
    const uint32_t flags = own.kindFlags();
    const Channel::Range range = own.editorRange();
    text_ = (flags & kTextFlag) != 0;
    onOff_ = (flags & kOnOffFlag) != 0 || (range.min == 0.0 && range.max == 1.0);
    range_ = !text_ && !onOff_ && range.min != range.max;
    min_ = range.min;
    max_ = range.max;
    displayName_ = shown.getDisplayName();
}

zarn::ISettings* SimChannel::settings() const
{
    return settings_ ? settings_ : zarn::appUserSettings();
}

Variant SimChannel::value() const
{
    const SetupChannel* channel = value_.get();
    return channel ? channel->value() : Variant();
}

void SimChannel::setValue(const Variant& value)
{
    if (SetupChannel* channel = value_.get())
        channel->setValue(value);
}

String SimChannel::valueText() const
{
    const SetupChannel* channel = value_.get();
    if (!channel)
        return {};
    const Variant value = channel->value();
    if (value.isEmpty())
        return String(u"-");
    if (onOff_)
        return zarn::translate(value.toBool() ? u"On" : u"Off").str();
    return channel->valueText(value);
}

bool SimChannel::isWatched() const
{
    const zarn::ISettings* store = settings();
    return store && store->valueForKey(String(kWatchPrefix) + name_, Variant(false)).toBool();
}

void SimChannel::setWatched(bool watched)
{
    if (zarn::ISettings* store = settings())
        store->setValueForKey(String(kWatchPrefix) + name_, Variant(watched));
}

std::optional<std::vector<SimChannel::NamedValue>> SimChannel::enumeration() const
{
    // The channel layer gives no channel a list of named values.
    return std::nullopt;
}

String SimChannel::comment() const
{
    const SetupChannel* channel = own_.get();
    return channel ? channel->comment() : String();
}

bool SimChannelFilter::accepts(SetupChannel& own, SetupChannel& shown, zarn::ISettings* settings) const
{
    if (!own.canSimulate())
        return false;
    const uint32_t flags = own.kindFlags();
    if ((flags & ChannelKind::Hidden) != 0)
        return false;
    // An input that a channel reads is set through its reader's row.
    if ((flags & ChannelKind::Input) != 0)
        for (const zarn::GuardedPtr<Channel>& reader : own.outputs())
            if (reader)
                return false;
    if (watchedOnly && !SimChannel(own, shown, settings).isWatched())
        return false;
    if (!showPredefined && (flags & ChannelKind::FixedInput) != 0)
        return false;
    if (usedOnly) {
        const zarn::RCPtr<SetupItem> item = own.item();
        return item && isUsed(*item);
    }
    return true;
}

namespace {

// Whether the reference record lies in a gauge; a cross reference never counts.
bool simRecordInGauge(const SetupItem& record)
{
    zarn::RCPtr<SetupItem> at = record.parentItem();
    if (!at || at->tid() == TID_XREF)
        return false;
    for (int depth = 0; at && depth < 64; ++depth, at = at->parentItem())
        if (at->tid() == TID_GAUGE)
            return true;
    return false;
}

} // namespace

bool SimChannelFilter::isUsed(const SetupItem& item)
{
    const std::vector<zarn::RCPtr<SetupItem>> records = item.getReferrers();
    for (const zarn::RCPtr<SetupItem>& record : records)
        if (record && simRecordInGauge(*record))
            return true;
    for (const zarn::RCPtr<SetupItem>& record : records) {
        const zarn::RCPtr<SetupItem> linked = record ? record->parentItem() : nullptr;
        if (!linked || linked.get() == &item)
            continue;
        for (const zarn::RCPtr<SetupItem>& second : linked->getReferrers())
            if (second && simRecordInGauge(*second))
                return true;
    }
    return false;
}

} // namespace simulator
