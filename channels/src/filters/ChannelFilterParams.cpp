#include <channels/filters/ChannelFilterParams.h>

#include <opalite/StoreBoundProperty.h>
#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/SensorKinds.h>

#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringPropertyPolicy.h"

#include <map>
#include <mutex>
#include <string>

namespace ChannelFilter {

namespace {

zarn::RealPropertyPolicy realPolicy()
{
    return zarn::RealPropertyPolicy{};
}

zarn::BoundedIntPolicy fullRange()
{
    zarn::BoundedIntPolicy policy;
    policy.minimum = 0;
    policy.maximum = 65535;
    return policy;
}

template <typename E>
zarn::EnumPolicy enumPolicy(E defaultValue)
{
    zarn::EnumPolicy policy;
    policy.defaultValue = static_cast<int32_t>(defaultValue);
    return policy;
}

// A channel choice over one of the item's source references, held in the params.
zarn::PropertyPtr bindSource(zarn::Properties& properties, Params& params, zarn::RCPtr<SetupItem> Params::*source,
                             const zarn::PropInfoPtr& description)
{
    InputChannelPolicy policy;
    policy.saveMode = 1;
    policy.setup = params.item && params.item->isValid() ? params.item->setup() : nullptr;
    Params* held = &params;
    return properties.addAccessorProperty(
        [held, source]() -> zarn::GuardedPtr<SetupChannel> {
            const zarn::RCPtr<SetupItem>& item = held->*source;
            return item && item->isValid() ? zarn::GuardedPtr<SetupChannel>(item->channel())
                                           : zarn::GuardedPtr<SetupChannel>();
        },
        [held, source](const zarn::GuardedPtr<SetupChannel>& channel) {
            held->*source = channel ? channel->item() : zarn::RCPtr<SetupItem>();
        },
        policy, description);
}

using P = Params;

const ParameterRow kParameterRows[] = {
    // The since-reset kinds: the trigger before the source.
    {"ChannelFilter::Min", "filter/filterResetTrigger", u"Reset Trigger", u"Trigger type for resetting the filter.",
     VID_RESET_TYPE,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.resetTrigger, enumPolicy(zarn::FilterResetTrigger::RisingEdge), d);
     }},
    {"ChannelFilter::Min", "filter/filterResetSource", u"Reset Source", u"Source for resetting the filter.", 0,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) { return bindSource(s, p, &P::resetSource, d); }},
    {"ChannelFilter::Max", "filter/filterResetTrigger", u"Reset Trigger", u"Trigger type for resetting the filter.",
     VID_RESET_TYPE,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.resetTrigger, enumPolicy(zarn::FilterResetTrigger::RisingEdge), d);
     }},
    {"ChannelFilter::Max", "filter/filterResetSource", u"Reset Source", u"Source for resetting the filter.", 0,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) { return bindSource(s, p, &P::resetSource, d); }},
    {"ChannelFilter::Avg", "filter/filterResetTrigger", u"Reset Trigger", u"Trigger type for resetting the filter.",
     VID_RESET_TYPE,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.resetTrigger, enumPolicy(zarn::FilterResetTrigger::RisingEdge), d);
     }},
    {"ChannelFilter::Avg", "filter/filterResetSource", u"Reset Source", u"Source for resetting the filter.", 0,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) { return bindSource(s, p, &P::resetSource, d); }},
    {"ChannelFilter::Limit", "filter/valueLimitMin", u"Minimum", u"Minimum Limit", VID_MIN,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.valueLimitMin, realPolicy(), d);
     }},
    {"ChannelFilter::Limit", "filter/valueLimitMax", u"Maximum", u"Maximum Limit", VID_MAX,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.valueLimitMax, realPolicy(), d);
     }},
    {"ChannelFilter::RateReject", "filter/rateLimitRate", u"Max Rate [/s]", u"Maximum rate of change of the input value.",
     VID_FILTER_RATE,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.rateLimitRate, realPolicy(), d);
     }},
#define ROLLING_ROWS(owner)                                                                                            \
    {owner, "filter/timeUpdatePeriodMs", u"Update Period [ms]",                                                      \
     u"Frequency at which the filter is calculated and will produce a value.", VID_UPDATE_PERIOD,                    \
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {                                                     \
         return addVidProperty(s, p.updatePeriodMs, fullRange(), d);                                                 \
     }},                                                                                                             \
        {owner, "filter/timeRollingPeriodMs", u"Rolling Period [ms]",                                                \
         u"Range over which the rolling function is calculated.", VID_ROLLING_PERIOD,                                \
         [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {                                                 \
             return addVidProperty(s, p.rollingPeriodMs, fullRange(), d);                                            \
         }}
    ROLLING_ROWS("ChannelFilter::RollingMin"),
    ROLLING_ROWS("ChannelFilter::RollingMax"),
    ROLLING_ROWS("ChannelFilter::RollingAvg"),
#undef ROLLING_ROWS
    // Sample and hold keeps a rolling period it does not show.
    {"ChannelFilter::SampleAndHold", "filter/timeUpdatePeriodMs", u"Update Period [ms]",
     u"Frequency at which the filter is calculated and will produce a value.", VID_UPDATE_PERIOD,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.updatePeriodMs, fullRange(), d);
     }},
    {"ChannelFilter::Timeout", "filter/filterTimeoutValue", u"Fallback Value",
     u"Value that will be output by this filter if the input times-out.", VID_DOUBLE,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.timeoutValue, realPolicy(), d);
     }},
    {"ChannelFilter::Timeout", "filter/filterTimeoutMillisec", u"Timeout Value",
     u"If no value received after this period, the fallback value will be shown.", VID_MILLISECS,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.timeoutMillisec, fullRange(), d);
     }},
    {"ChannelFilter::ErrorText", "filter/filterComparisonValue", u"Comparison Value", u"Value for logic comparison.",
     VID_DOUBLE,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.comparisonValue, realPolicy(), d);
     }},
    {"ChannelFilter::ErrorText", "filter/filterComparator", u"Comparator", u"Comparison operator.", VID_COMPARATOR,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.comparator, enumPolicy(static_cast<zarn::EID_cid_enum>(2)), d);
     }},
    {"ChannelFilter::ErrorText", "filter/filterErrorText", u"Error Text", u"Error text to display.", VID_VARSTR,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) {
         return addVidProperty(s, p.errorText, zarn::StringPropertyPolicy{}, d);
     }},
    {"ChannelFilter::ErrorText", "filter/filterErrorSource", u"Error Input",
     u"Input to use for error instead of comparison on primary input value.", 0,
     [](zarn::Properties& s, P& p, const zarn::PropInfoPtr& d) { return bindSource(s, p, &P::errorSource, d); }},
};

template <typename Cell>
void loadCell(Cell& cell, const ValueInterface& sensor)
{
    using Stored = decltype(Cell::toStorage(cell.value));
    // Stored in another width: the default stands.
    if (sensor.hasValue(Cell::vid) && sensor.valueSize(Cell::vid) != sizeof(Stored)) {
        cell.value = cell.defaultValue;
        return;
    }
    try {
        cell.load(sensor);
    } catch (const zarn::Exception&) {
        cell.value = cell.defaultValue;
    }
}

} // namespace

zarn::RCPtr<SetupItem> Params::sensor() const
{
    if (!item || !item->isValid())
        return nullptr;
    zarn::RCPtr<SetupItem> found = item->getReference(kSensorReference);
    if (!found || !found->isValid())
        return nullptr;
    // Every timeout filter shares the display's one instance: its values
    // would reach them all, so each filter keeps its own.
    return isInstanceSensorKind(found->tid()) ? item : found;
}

void Params::load(const zarn::RCPtr<SetupItem>& filter)
{
    item = filter;
    if (!item || !item->isValid())
        return;
    resetSource = item->getReference(kResetSourceReference);
    errorSource = item->getReference(kErrorSourceReference);
    const zarn::RCPtr<SetupItem> values = sensor();
    if (!values)
        return;
    loadCell(valueLimitMin, *values);
    loadCell(valueLimitMax, *values);
    loadCell(rateLimitRate, *values);
    loadCell(updatePeriodMs, *values);
    loadCell(rollingPeriodMs, *values);
    loadCell(rollingModifier, *values);
    loadCell(resetTrigger, *values);
    loadCell(timeoutValue, *values);
    loadCell(timeoutMillisec, *values);
    loadCell(comparisonValue, *values);
    loadCell(comparator, *values);
    errorText.load(*values);
}

Params Params::of(const zarn::RCPtr<SetupItem>& filter)
{
    Params params;
    params.load(filter);
    return params;
}

std::span<const ParameterRow> parameterRows()
{
    return kParameterRows;
}

std::vector<const ParameterRow*> parameterRowsOf(std::string_view owner)
{
    std::vector<const ParameterRow*> found;
    for (const ParameterRow& row : kParameterRows)
        if (row.owner == owner)
            found.push_back(&row);
    return found;
}

zarn::PropInfoPtr parameterDescriptor(const ParameterRow& row)
{
    static std::mutex guard;
    static std::map<std::string, zarn::PropInfoPtr, std::less<>> descriptors;
    const std::lock_guard lock(guard);
    if (const auto found = descriptors.find(row.key); found != descriptors.end())
        return found->second;
    auto made = std::make_shared<const zarn::PropInfo>(
        row.key, zarn::translate(zarn::String(row.title)).str(), zarn::translate(zarn::String(row.tip)).str(),
        zarn::translate(u"Parameters").str(), zarn::String(u"parameters"), 0);
    descriptors.emplace(std::string(row.key), made);
    return made;
}

} // namespace ChannelFilter
