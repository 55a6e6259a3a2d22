#include <setup/checks/SetupCheckReferences.h>

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr uint16_t kRefsSensorRid = 65;
constexpr uint64_t kRefsHiddenGaugeKind = 10;

// Whole-number values are stored in one, two or four bytes; a zeroed wide
// buffer reads each of them (little-endian).
std::optional<uint64_t> refsNumber(const SetupItem& item, uint16_t vid)
{
    uint64_t value = 0;
    if (!item.getValue(vid, &value, sizeof value))
        return std::nullopt;
    return value;
}

bool refsByteSet(const SetupItem& item, uint16_t vid)
{
    return refsNumber(item, vid).value_or(0) != 0;
}

uint16_t refsRidOf(const SetupItem& entry)
{
    return static_cast<uint16_t>(refsNumber(entry, VID_RID).value_or(0));
}

std::vector<zarn::RCPtr<SetupItem>> refsEntriesOf(const SetupItem& item)
{
    std::vector<zarn::RCPtr<SetupItem>> entries;
    const int count = item.itemCount(TID_REFERENCE);
    for (int i = 0; i < count; ++i)
        if (zarn::RCPtr<SetupItem> entry = item.item(TID_REFERENCE, i))
            entries.push_back(std::move(entry));
    return entries;
}

zarn::String refsName(const SetupItem& item)
{
    std::u16string name;
    item.getUtf16(VID_NAME, name);
    return zarn::String(name);
}

} // namespace

SetupCheckReferences::SetupCheckReferences(SetupCheckModel& model) : model_(model)
{
    systemItemNames_[u"_LTM_DATA_COLLATOR_"] = zarn::translate(u"Lap Timing Setup");
    systemItemNames_[u"EVENT MGR"] = zarn::translate(u"Event Manager");
    systemItemNames_[u"VXG"] = zarn::translate(u"Event System");
    const zarn::String shiftLights = zarn::translate(u"Shift Light Setup");
    for (char16_t n = u'1'; n <= u'7'; ++n)
        systemItemNames_[std::u16string(u"Auto_Shift_Light_") + n] = shiftLights;
    systemItemNames_[u"Auto_Shift_Light_Flash"] = shiftLights;
}

void SetupCheckReferences::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckReferences>(SetupCheck::References);
}

void SetupCheckReferences::run()
{
    SetupModel* setup = model_.setup();
    if (!setup)
        return;
    const zarn::RCPtr<SetupItem> root = setup->rootItem();
    if (!root)
        return;
    const zarn::RCPtr<SetupGroup> group = root->group(TID_OUTPUT, 1);
    if (!group)
        return;
    for (const zarn::RCPtr<SetupItem>& output : group->items())
        if (output && output->isValid())
            checkOutput(output);
    checkAutoSensors();
}

zarn::String SetupCheckReferences::channelName(SetupItem& item)
{
    if (!item.isValid())
        return {};
    if (const SetupChannel* channel = item.channel())
        return channel->name();
    return refsName(item);
}

bool SetupCheckReferences::isGlobalHiddenGauge(const SetupItem* item)
{
    if (!item || !item->isValid())
        return false;
    if (refsNumber(*item, VID_GAUGE) != kRefsHiddenGaugeKind)
        return false;
    const zarn::RCPtr<SetupItem> page = item->parentItem();
    return page && refsNumber(*page, VID_IDNUM) == 0u;
}

bool SetupCheckReferences::isUnreferencedModifier(SetupItem& item)
{
    if (!item.isValid() || !item.hasValue(VID_HX_MOD_TYPE))
        return false;
    const std::vector<zarn::RCPtr<SetupItem>> referrers = item.getReferrers();
    if (referrers.empty())
        return true;
    return referrers.size() == 1 && isGlobalHiddenGauge(referrers.front()->parentItem().get());
}

zarn::RCPtr<SetupItem> SetupCheckReferences::visibleOwner(const zarn::RCPtr<SetupItem>& item)
{
    // Hidden items may use each other in a ring that no check has broken
    // yet: a ring has no visible end, and the search stops at the item.
    std::vector<const SetupItem*> seen;
    zarn::RCPtr<SetupItem> at = item;
    while (at && refsByteSet(*at, VID_HIDDEN)) {
        const std::vector<zarn::RCPtr<SetupItem>> referrers = at->getReferrers();
        if (referrers.empty())
            return at;
        for (const zarn::RCPtr<SetupItem>& referrer : referrers) {
            const zarn::RCPtr<SetupItem> owner = referrer->parentItem();
            if (owner && !refsByteSet(*owner, VID_HIDDEN) && !isGlobalHiddenGauge(owner.get()))
                return owner;
        }
        seen.push_back(at.get());
        zarn::RCPtr<SetupItem> next = referrers.front()->parentItem();
        if (!next || std::find(seen.begin(), seen.end(), next.get()) != seen.end())
            return item;
        at = std::move(next);
    }
    return at;
}

zarn::String SetupCheckReferences::ownerName(SetupItem& item)
{
    return item.tid() == TID_OUTPUT ? channelName(item) : refsName(item);
}

void SetupCheckReferences::checkOutput(const zarn::RCPtr<SetupItem>& output)
{
    while (output->isValid() && removeCircularInput(output)) {
    }
    checkMissingReferences(output);
    // A removed modifier channel has nothing left to check.
    if (!output->isValid())
        return;
    if (!output->hasReference(kRefsSensorRid))
        model_.addItem(zarn::translate(u"Output \"%0\" is not associated with a sensor").arg(refsName(*output)).str(),
                       output, false);
    if (refsName(*output) == zarn::String(u"_LTM_DATA_COLLATOR_")) {
        if (refsNumber(*output, VID_PREDEFINED) != 1u) {
            const uint8_t predefined = 1;
            output->setValue(VID_PREDEFINED, &predefined, sizeof predefined);
        }
    }
}

zarn::RCPtr<SetupItem> SetupCheckReferences::searchCycle(const zarn::RCPtr<SetupItem>& at, const SetupItem* start)
{
    for (const zarn::RCPtr<SetupItem>& entry : refsEntriesOf(*at)) {
        const zarn::RCPtr<SetupItem> target = at->getReference(refsRidOf(*entry));
        if (!target || target->tid() != TID_OUTPUT)
            continue;
        if (std::find(visited_.begin(), visited_.end(), target) != visited_.end())
            continue;
        visited_.push_back(target);
        if (searchCycle(target, start))
            return target;
    }
    const bool closed = std::any_of(visited_.begin(), visited_.end(),
                                    [start](const zarn::RCPtr<SetupItem>& seen) { return seen.get() == start; });
    return closed ? at : nullptr;
}

bool SetupCheckReferences::removeCircularInput(const zarn::RCPtr<SetupItem>& output)
{
    visited_.clear();
    const zarn::RCPtr<SetupItem> input = searchCycle(output, output.get());
    visited_.clear();
    if (!input)
        return false;
    const zarn::String outputName = channelName(*output);
    const zarn::String inputName = channelName(*input);
    removeReferencesTo(*output, *input);
    model_.addWarning(zarn::translate(u"Circular reference detected for channel \"%0\".  Input \"%1\" was "
                                      u"automatically removed.")
                          .arg(outputName)
                          .arg(inputName)
                          .str(),
                      output, true);
    return true;
}

void SetupCheckReferences::removeReferencesTo(SetupItem& output, const SetupItem& input)
{
    std::vector<uint16_t> rids;
    for (const zarn::RCPtr<SetupItem>& entry : refsEntriesOf(output)) {
        const uint16_t rid = refsRidOf(*entry);
        if (output.getReference(rid).get() == &input)
            rids.push_back(rid);
    }
    for (const uint16_t rid : rids)
        output.removeReference(rid);
}

void SetupCheckReferences::checkMissingReferences(const zarn::RCPtr<SetupItem>& output)
{
    if (isUnreferencedModifier(*output)) {
        const zarn::String name = channelName(*output);
        output->remove();
        model_.addInfo(zarn::translate(u"Removed unreferenced modifier channel \"%0\".").arg(name).str(), {});
        return;
    }
    for (const zarn::RCPtr<SetupItem>& entry : refsEntriesOf(*output)) {
        const uint16_t rid = refsRidOf(*entry);
        if (output->getReference(rid))
            continue;
        const zarn::String held = refsName(*entry);
        if (rid == kRefsSensorRid) {
            model_.addItem(zarn::translate(u"Missing sensor definition \"%1\" on channel \"%0\".")
                               .arg(channelName(*output))
                               .arg(held)
                               .str(),
                           output, false);
            continue;
        }
        zarn::String name = channelName(*output);
        if (const auto system = systemItemNames_.find(std::u16string(name)); system != systemItemNames_.end()) {
            model_.addWarning(
                zarn::translate(u"Reference to missing channel \"%1\" from %0.").arg(system->second).arg(held).str(),
                output, false);
            continue;
        }
        SetupLocation location = output;
        const zarn::RCPtr<SetupItem> owner = visibleOwner(output);
        if (owner && owner != output) {
            if (const zarn::String ownerText = ownerName(*owner); !ownerText.empty()) {
                name = ownerText;
                location = owner;
            }
        }
        model_.addWarning(
            zarn::translate(u"Reference to missing channel \"%1\" from \"%0\".").arg(name).arg(held).str(), location,
            false);
    }
}

void SetupCheckReferences::checkAutoSensors()
{
    const zarn::RCPtr<SetupItem> root = model_.setup()->rootItem();
    for (const ChannelTypeInfo& kind : channelTypes()) {
        if (kind.tid == 0)
            continue;
        const zarn::RCPtr<SetupGroup> group = root->group(kind.tid, 1);
        if (!group)
            continue;
        for (const zarn::RCPtr<SetupItem>& sensor : group->items()) {
            if (!sensor || !sensor->isValid() || !refsByteSet(*sensor, VID_AUTO) || !sensor->isUnreferenced())
                continue;
            const zarn::String name = refsName(*sensor);
            sensor->remove();
            model_.addInfo(zarn::translate(u"Removed unreferenced auto sensor \"%1\".").arg(name).str(), {});
        }
    }
}
