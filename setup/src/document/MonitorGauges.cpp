/*
 * Finds, adds and removes the gauges that monitor a channel, all within one gauge group on the
 * first page of the setup. A channel has at most one monitor gauge as long as gauges are added
 * through addMonitorGauge, which looks for an existing one first. Cleaning up works on gauges
 * whose reference is dangling, and the monitor and event variants differ only in gauge type and
 * reference.
 */
#include <setup/document/MonitorGauges.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <string>
#include <vector>

namespace setupgauges {

namespace {

uint16_t gaugeTypeOf(const SetupItem& gauge)
{
    uint16_t type = 0;
    // A gauge without a stored type counts as type 0.
    return gauge.getValueTP<uint16_t>(VID_GAUGE, &type) ? type : 0;
}

// The setup's rule for a reference: the record's type is the channel's and
// its key (the name) is the channel's, or it resolves to the channel itself.
bool refersTo(SetupItem& gauge, const zarn::RCPtr<SetupItem>& channel)
{
    const zarn::RCPtr<SetupItem> record = gauge.findReference(kMonitorReference);
    if (!record)
        return false;
    uint16_t type = 0;
    // Type and name together are enough, without resolving the reference. Both names must exist
    // before they are compared.
    if (record->getValueTP<uint16_t>(VID_REF, &type) && type == channel->tid() && record->hasValue(VID_NAME) &&
        channel->hasValue(VID_NAME) && record->isValueEqual(VID_NAME, *channel))
        return true;
    return gauge.getReference(kMonitorReference) == channel;
}

} // namespace

zarn::RCPtr<SetupGroup> monitorGaugeGroup(Setup& setup)
{
    auto* model = dynamic_cast<SetupModel*>(&setup);
    // Another kind of Setup, or one without a first page, ends in a null group, which the
    // functions below accept.
    const zarn::RCPtr<SetupItem> page = model ? model->pageItem(0) : nullptr;
    return page ? page->group(TID_GAUGE, 1) : nullptr;
}

zarn::RCPtr<SetupItem> findMonitorGauge(const zarn::RCPtr<SetupGroup>& group, const zarn::RCPtr<SetupItem>& channel)
{
    if (!group || !channel)
        return nullptr;
    // Returns the first match in group order and skips null and invalid entries.
    for (const zarn::RCPtr<SetupItem>& gauge : group->items())
        if (gauge && gauge->isValid() && refersTo(*gauge, channel))
            return gauge;
    return nullptr;
}

bool hasMonitorGauge(const zarn::RCPtr<SetupGroup>& group, const zarn::RCPtr<SetupItem>& channel)
{
    return findMonitorGauge(group, channel) != nullptr;
}

// Null means that no gauge was added, which includes the case that the channel already has one.
// Callers who need the existing gauge must use findMonitorGauge.
zarn::RCPtr<SetupItem> addMonitorGauge(const zarn::RCPtr<SetupGroup>& group, const zarn::RCPtr<SetupItem>& channel)
{
    std::string name;
    // An empty name names no channel: the gauge's record would key on nothing.
    if (!group || !channel || !channel->isValid() || !channel->getUtf8(VID_NAME, name) || name.empty() ||
        hasMonitorGauge(group, channel))
        return nullptr;
    const zarn::RCPtr<SetupItem> gauge = group->insertItem(-1);
    if (!gauge)
        return nullptr;
    gauge->setValueT<uint16_t>(VID_GAUGE, kMonitorGaugeType);
    gauge->setUtf8(VID_NAME, name.c_str());
    gauge->setValueT<uint8_t>(VID_REL_RATE, 1);
    // Uses the name as the key, the same value that refersTo compares, so the next search finds
    // this gauge.
    gauge->setReference(kMonitorReference, VID_NAME, channel);
    return gauge;
}

zarn::RCPtr<SetupItem> addAutoMonitorGauge(const zarn::RCPtr<SetupGroup>& group,
                                           const zarn::RCPtr<SetupItem>& channel)
{
    const zarn::RCPtr<SetupItem> gauge = addMonitorGauge(group, channel);
    // Only a newly added gauge is marked; one that was already there keeps its state.
    if (gauge)
        gauge->setValueT<uint8_t>(VID_AUTO, 1);
    return gauge;
}

bool removeDanglingGauges(const zarn::RCPtr<SetupGroup>& group, uint16_t gaugeType, uint16_t referenceId)
{
    if (!group)
        return false;
    // Collected first: removing while walking the group would skip items.
    std::vector<zarn::RCPtr<SetupItem>> dangling;
    // The type is checked as well, so gauges of other types stay even if the same reference
    // dangles.
    for (const zarn::RCPtr<SetupItem>& gauge : group->items())
        if (gauge && gauge->isValid() && gaugeTypeOf(*gauge) == gaugeType && gauge->isDanglingReference(referenceId))
            dangling.push_back(gauge);
    for (const zarn::RCPtr<SetupItem>& gauge : dangling)
        gauge->remove();
    // True tells the caller that the group has changed.
    return !dangling.empty();
}

bool removeDanglingMonitorGauges(const zarn::RCPtr<SetupGroup>& group)
{
    return removeDanglingGauges(group, kMonitorGaugeType, kMonitorReference);
}

bool removeDanglingEventGauges(const zarn::RCPtr<SetupGroup>& group)
{
    return removeDanglingGauges(group, kEventGaugeType, kEventInputReference);
}

} // namespace setupgauges
