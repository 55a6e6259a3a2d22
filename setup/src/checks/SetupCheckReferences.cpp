#include <setup/checks/SetupCheckReferences.h>

#include <setup/channels/Channel.h>
#include <setup/channels/ChannelTypeInfo.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "checks/SetupCheckValues.h"

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>
#include <string>

namespace {

constexpr uint16_t kRefsSensorRid = 65;
constexpr uint16_t kRefsResetRid = 67;
constexpr uint16_t kRefsOnChangeSourceXref = 100;
constexpr uint64_t kRefsHiddenGaugeKind = 10;
constexpr uint64_t kRefsEventGaugeKind = 16;
constexpr uint16_t kRefsResetDisplayType = 8;
// Channel-list filter keys: numeric outputs; text outputs and fixed inputs.
constexpr uint32_t kRefsNumericOutputs = 1024;
constexpr uint32_t kRefsTextOrFixed = 2304;

uint16_t refsRidOf(const SetupItem& entry)
{
    return static_cast<uint16_t>(setupcheck::numberValue(entry, VID_RID).value_or(0));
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

bool refsIsInput(uint16_t rid)
{
    return rid >= 1 && rid <= 64;
}

std::vector<zarn::RCPtr<SetupItem>> refsChildren(const zarn::RCPtr<SetupItem>& item, uint16_t tid)
{
    std::vector<zarn::RCPtr<SetupItem>> children;
    if (!item || !item->isValid())
        return children;
    const int count = item->itemCount(tid);
    for (int i = 0; i < count; ++i)
        if (zarn::RCPtr<SetupItem> child = item->item(tid, i))
            children.push_back(std::move(child));
    return children;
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
    checkAudioVolumeText();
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
    if (setupcheck::numberValue(*item, VID_GAUGE) != kRefsHiddenGaugeKind)
        return false;
    const zarn::RCPtr<SetupItem> page = item->parentItem();
    return page && setupcheck::numberValue(*page, VID_IDNUM) == 0u;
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
    while (at && setupcheck::flagSet(*at, VID_HIDDEN)) {
        const std::vector<zarn::RCPtr<SetupItem>> referrers = at->getReferrers();
        if (referrers.empty())
            return at;
        for (const zarn::RCPtr<SetupItem>& referrer : referrers) {
            const zarn::RCPtr<SetupItem> owner = referrer->parentItem();
            if (owner && !setupcheck::flagSet(*owner, VID_HIDDEN) && !isGlobalHiddenGauge(owner.get()))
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
    const uint16_t kind = output->referenceVidRef(kRefsSensorRid);
    const zarn::RCPtr<SetupItem> sensor = output->getReference(kRefsSensorRid);
    // A rule may remove the output; the later ones then have nothing to check.
    if (kind == TID_MATHS)
        checkMathChannel(output, sensor);
    if (output->isValid() && kind == TID_ALARM)
        checkAlarmChannel(output, sensor);
    if (output->isValid() && kind == TID_ON_CHANGE)
        checkOnChangeChannel(output);
    if (!output->isValid())
        return;
    if (kind == TID_BITMAP_SEL)
        checkGraphicSelector(output);
    if (kind == TID_MAX || kind == TID_MIN || kind == TID_AVERAGE)
        checkResettableFilter(output);
    if (kind == TID_AUDIO_CONTROL)
        checkAudioVolumeControl(output);
    checkSensorSupported(output, sensor);
    if (kind == TID_COMSTR)
        checkEcuText(output);
    if (refsName(*output) == zarn::String(u"_LTM_DATA_COLLATOR_")) {
        if (setupcheck::numberValue(*output, VID_PREDEFINED) != 1u) {
            const uint8_t predefined = 1;
            output->setValue(VID_PREDEFINED, &predefined, sizeof predefined);
        }
    }
}

zarn::RCPtr<SetupItem> SetupCheckReferences::searchCycle(const zarn::RCPtr<SetupItem>& at, const SetupItem* start)
{
    // Depth first with a stack of our own: a file may chain its channels
    // deeper than the thread's stack would allow. A finished item's search
    // succeeds once the start has been met; every caller then returns at
    // once, so the answer is the start's input on the path.
    struct Frame {
        zarn::RCPtr<SetupItem> item;
        std::vector<zarn::RCPtr<SetupItem>> entries;
        size_t next = 0;
    };
    std::unordered_set<const SetupItem*> seen;
    for (const zarn::RCPtr<SetupItem>& item : visited_)
        seen.insert(item.get());
    bool closed = seen.contains(start);
    std::vector<Frame> stack;
    stack.push_back({at, refsEntriesOf(*at)});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.entries.size()) {
            const zarn::RCPtr<SetupItem>& entry = frame.entries[frame.next++];
            zarn::RCPtr<SetupItem> target = frame.item->getReference(refsRidOf(*entry));
            if (!target || target->tid() != TID_OUTPUT || !seen.insert(target.get()).second)
                continue;
            visited_.push_back(target);
            closed = closed || target.get() == start;
            std::vector<zarn::RCPtr<SetupItem>> entries = refsEntriesOf(*target);
            stack.push_back({std::move(target), std::move(entries)});
            continue;
        }
        if (closed)
            return stack.size() > 1 ? stack[1].item : stack[0].item;
        stack.pop_back();
    }
    return nullptr;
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
            if (!sensor || !sensor->isValid() || !setupcheck::flagSet(*sensor, VID_AUTO) || !sensor->isUnreferenced())
                continue;
            const zarn::String name = refsName(*sensor);
            sensor->remove();
            model_.addInfo(zarn::translate(u"Removed unreferenced auto sensor \"%1\".").arg(name).str(), {});
        }
    }
}

bool SetupCheckReferences::removeEventsUsing(SetupItem& output)
{
    if (!output.isValid())
        return false;
    bool removed = false;
    for (const zarn::RCPtr<SetupItem>& record : output.getReferrers()) {
        const zarn::RCPtr<SetupItem> gauge = record->isValid() ? record->parentItem() : nullptr;
        if (!gauge || !gauge->isValid() || gauge->tid() != TID_GAUGE ||
            setupcheck::numberValue(*gauge, VID_GAUGE) != kRefsEventGaugeKind)
            continue;
        // The keypad events of the gauge's key on its page go with it.
        if (const std::optional<uint64_t> key = setupcheck::numberValue(*gauge, VID_KEY_ID)) {
            const std::vector<zarn::RCPtr<SetupItem>> events = refsChildren(gauge->parentItem(), TID_KEYPAD_EVENT);
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (setupcheck::numberValue(**it, VID_KEY_ID) == key)
                    (*it)->remove();
        }
        gauge->remove();
        removed = true;
    }
    return removed;
}

void SetupCheckReferences::checkMathChannel(const zarn::RCPtr<SetupItem>& output, const zarn::RCPtr<SetupItem>& sensor)
{
    // Each operand term of the definition (operator 0) takes one input.
    uint32_t expected = 0;
    for (const zarn::RCPtr<SetupItem>& term : refsChildren(sensor, TID_GROUP))
        if (setupcheck::numberValue(*term, VID_OPERATOR) == 0u)
            ++expected;
    uint32_t valid = 0;
    for (const zarn::RCPtr<SetupItem>& entry : refsEntriesOf(*output)) {
        const uint16_t rid = refsRidOf(*entry);
        if (refsIsInput(rid) && rid <= expected && output->getReference(rid))
            ++valid;
    }
    const zarn::String name = channelName(*output);
    if (expected == 0) {
        if (removeEventsUsing(*output)) {
            output->removeLinked();
            output->remove();
            model_.addInfo(zarn::translate(u"Removed empty event mux channel \"%1\".").arg(name).str(), {});
            return;
        }
        model_.addItem(zarn::translate(u"Math channel \"%1\" does not use any inputs in its definition.").arg(name).str(),
                       output, false);
    }
    if (valid != expected)
        model_.addItem(zarn::translate(u"Math channel \"%1\" has invalid inputs expected %2, got %3 consecutive inputs.")
                           .arg(name)
                           .argULong(expected)
                           .argULong(valid)
                           .str(),
                       output, false);
}

void SetupCheckReferences::checkAlarmChannel(const zarn::RCPtr<SetupItem>& output, const zarn::RCPtr<SetupItem>& sensor)
{
    const std::vector<zarn::RCPtr<SetupItem>> conditions = refsChildren(sensor, TID_GROUP);
    const size_t count = conditions.size();
    // Every condition but the last joins the next with "and"; the last ends.
    bool fixedOperators = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t required = i + 1 < count ? 1 : 0;
        uint8_t logic = 0;
        if (conditions[i]->valueSize(VID_LOGIC) == 1 && conditions[i]->getValue(VID_LOGIC, &logic, 1) &&
            logic == required)
            continue;
        conditions[i]->setValue(VID_LOGIC, &required, sizeof required);
        fixedOperators = true;
    }
    const zarn::String name = channelName(*output);
    if (fixedOperators)
        model_.addWarning(zarn::translate(u"Fixed invalid logic operators on alarm channel \"%1\".").arg(name).str(),
                          output, true);

    const std::vector<zarn::RCPtr<SetupItem>> entries = refsEntriesOf(*output);
    std::set<uint16_t> seen;
    std::vector<size_t> doomed;
    size_t valid = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint16_t rid = refsRidOf(*entries[i]);
        if (!refsIsInput(rid))
            continue;
        if (!seen.insert(rid).second) {
            doomed.push_back(i);
            continue;
        }
        if (!output->getReference(rid))
            continue;
        if (rid > count)
            doomed.push_back(i);
        else
            ++valid;
    }
    if (!doomed.empty()) {
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            entries[*it]->remove();
        model_.addWarning(zarn::translate(u"Fixed input references on alarm channel \"%1\".").arg(name).str(), output,
                          true);
    }
    if (valid == count)
        return;
    if (std::u16string_view(refsName(*output)).starts_with(u"Auto_Shift_Light_"))
        model_.addWarning(zarn::translate(u"Removed invalid shift lights.").str(), {}, true);
    else
        model_.addItem(zarn::translate(u"Logic Channel \"%1\" has invalid inputs.").arg(name).str(), output, false);
}

void SetupCheckReferences::checkOnChangeChannel(const zarn::RCPtr<SetupItem>& output)
{
    const zarn::String name = channelName(*output);
    if (const zarn::RCPtr<SetupItem> source = output->crossReference(kRefsOnChangeSourceXref)) {
        bool updated = false;
        for (uint16_t rid = 1; rid <= 64; ++rid) {
            const zarn::RCPtr<SetupItem> wanted = source->getReference(rid);
            if (wanted == output->getReference(rid))
                continue;
            if (wanted)
                output->setReference(rid, VID_NAME, wanted);
            else
                output->removeReference(rid);
            updated = true;
        }
        if (updated)
            model_.addInfo(zarn::translate(u"Updated source references for \"%1\" to match \"%2\".")
                               .arg(name)
                               .arg(channelName(*source))
                               .str(),
                           {});
    }

    bool cleaned = false;
    const std::vector<zarn::RCPtr<SetupItem>> entries = refsEntriesOf(*output);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (!output->getReference(refsRidOf(**it))) {
            (*it)->remove();
            cleaned = true;
        }
    uint16_t next = 1;
    for (const zarn::RCPtr<SetupItem>& entry : refsEntriesOf(*output)) {
        const uint16_t rid = refsRidOf(*entry);
        if (!refsIsInput(rid))
            continue;
        if (rid != next) {
            entry->setValue(VID_RID, &next, sizeof next);
            cleaned = true;
        }
        ++next;
    }
    if (cleaned)
        model_.addInfo(zarn::translate(u"Cleaned up source references for \"%1\".").arg(name).str(), {});

    if (next == 1 && removeEventsUsing(*output)) {
        output->removeLinked();
        output->remove();
        model_.addWarning(zarn::translate(u"Removed invalid event mux channel \"%1\".").arg(name).str(), {}, true);
    }
}

void SetupCheckReferences::checkGraphicSelector(const zarn::RCPtr<SetupItem>& output)
{
    if (output->hasReference(1))
        return;
    model_.addItem(zarn::translate(u"Graphic selector \"%1\" does not have an input channel assigned to it.")
                       .arg(channelName(*output))
                       .str(),
                   output, false);
}

void SetupCheckReferences::checkResettableFilter(const zarn::RCPtr<SetupItem>& output)
{
    if (output->hasReference(kRefsResetRid))
        return;
    SetupModel& setup = *model_.setup();
    if (setup.displayTypeInfo().type == kRefsResetDisplayType) {
        const zarn::GuardedPtr<Channel> reset = setup.findChannelAs(zarn::String(u"Reset Button Hold"), kRefsNumericOutputs);
        const zarn::RCPtr<SetupItem> resetItem = reset ? reset->item() : nullptr;
        if (resetItem && resetItem != output) {
            {
                SetupUndoScope scope(setup, SetupUndoScope::Unnamed);
                output->setReference(kRefsResetRid, VID_NAME, resetItem);
            }
            if (!setup.isInitialised())
                model_.addInfo(zarn::translate(u"Added default reset source to resettable filter \"%1\".")
                                   .arg(channelName(*output))
                                   .str(),
                               output);
            return;
        }
    }
    model_.addWarning(zarn::translate(u"Resettable filter \"%1\" does not have an reset source assigned to it.")
                          .arg(channelName(*output))
                          .str(),
                      output, false);
}

void SetupCheckReferences::checkAudioVolumeControl(const zarn::RCPtr<SetupItem>& output)
{
    if (output->hasReference(1))
        return;
    model_.addWarning(zarn::translate(u"Audio volume control \"%1\" does not have source assigned to it.")
                          .arg(channelName(*output))
                          .str(),
                      output, false);
}

void SetupCheckReferences::checkSensorSupported(const zarn::RCPtr<SetupItem>& output,
                                                const zarn::RCPtr<SetupItem>& sensor)
{
    if (!output->hasReference(kRefsSensorRid))
        return;
    const uint16_t kind = output->referenceVidRef(kRefsSensorRid);
    if (model_.setup()->supportsSensorType(kind))
        return;
    // A missing sensor is named as its record holds it.
    const zarn::String sensorName =
        sensor ? refsName(*sensor) : refsName(*SetupItem::findReferenceEntry(*output, kRefsSensorRid));
    model_.addWarning(
        zarn::translate(u"%0: Sensor \"%1\" is not supported by the current display type / application version.")
            .arg(refsName(*output))
            .arg(sensorName)
            .str(),
        output, false);
}

void SetupCheckReferences::checkEcuText(const zarn::RCPtr<SetupItem>& output)
{
    const zarn::RCPtr<SetupItem> source = output->getReference(1);
    if (!source) {
        model_.addWarning(zarn::translate(u"ECU Text \"%1\" does not have source assigned to it.")
                              .arg(channelName(*output))
                              .str(),
                          output, false);
        return;
    }
    const uint32_t flags = source->channel() ? source->channel()->kindFlags() : computeKindFlags(*source);
    if ((flags & ChannelKind::CanReceivedInput) == ChannelKind::CanReceivedInput)
        return;
    model_.addItem(
        zarn::translate(u"ECU Text \"%1\" source is not a raw CAN source.").arg(channelName(*output)).str(), output,
        false);
}

void SetupCheckReferences::checkAudioVolumeText()
{
    SetupModel& setup = *model_.setup();
    if (!setup.displayTypeInfo().hasAudioControl)
        return;
    const zarn::GuardedPtr<Channel> text = setup.findChannelAs(zarn::String(u"Audio Volume Text"), kRefsTextOrFixed);
    if (!text || text->source(1))
        return;
    for (const std::weak_ptr<setupparts::Channel>& weak : setup.channelsOfType(kRefsNumericOutputs)) {
        const std::shared_ptr<setupparts::Channel> held = weak.lock();
        auto* control = dynamic_cast<Channel*>(held.get());
        const zarn::RCPtr<SetupItem> item = control ? control->item() : nullptr;
        if (!item || !item->isValid() || sensorKind(*item) != TID_AUDIO_CONTROL)
            continue;
        {
            SetupUndoScope scope(setup, SetupUndoScope::Unnamed);
            text->setSource(1, zarn::GuardedPtr<Channel>(control));
        }
        model_.addInfo(zarn::translate(u"Set \"Audio Volume Text\" source to \"%1\".").arg(control->name()).str(),
                       text->item());
        return;
    }
}
