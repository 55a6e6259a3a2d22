/*
 * Maintains the alarm channels behind a display's LEDs: the left and right alarm LEDs, which take
 * several trigger channels, and the shift lights, which take one input and a threshold. The LED
 * gauge found by the constructor refers to the alarms by reference id, and an alarm refers to a
 * sensor whose TID_GROUP items are its conditions. alarms_ holds the two alarm LED channels.
 * Events from them just set dirty_; the end of the outermost update repairs them and emits
 * changed. Without a gauge, LED edits do nothing.
 */
#include <channels/model/LEDSetup.h>

#include <channels/model/InputReferences.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/MasterChannelModel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/leds/LEDRulesCompiler.h>
#include <setup/sensors/SensorItems.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace channels {

namespace {

// The reference id under which an alarm channel holds its sensor; its inputs use the ids from 1 to
// LEDSetup::kMaxAlarmInputs.
constexpr uint16_t kSensorReference = 65;
// Channels that take a numeric value.
constexpr uint32_t kNumericFilter = 0x400;

// Writes the value where the stored one differs or is absent; with `write`
// off it only says whether it would.
template <class T>
bool fitValue(SetupItem& item, uint16_t vid, T value, bool write = true)
{
    // A stored value that already matches is not written again, so fitting an item twice changes
    // it at most once.
    T stored{};
    if (item.getValueTP<T>(vid, &stored) && stored == value)
        return false;
    if (write)
        item.insertValueT<T>(vid, value);
    return true;
}

std::string itemName(const SetupItem& item)
{
    std::string name;
    item.getUtf8(VID_NAME, name);
    return name;
}

// The store item of the setup channel that stands behind the channel.
zarn::RCPtr<SetupItem> triggerItemOf(const zarn::GuardedPtr<Channel>& channel)
{
    Channel* live = channel.get();
    if (!live)
        return nullptr;
    // The numeric kind's own setup channel is preferred. Without such a kind, or when it has no
    // setup channel of its own, the channel's output item is used.
    if (const zarn::GuardedPtr<Channel> numeric = live->asKind(kNumericFilter); numeric.get())
        if (SetupChannel* own = numeric.get()->setupChannel())
            return own->item();
    return outputItemOf(channel);
}

zarn::GuardedPtr<Channel> guardedOf(const setupparts::Channel& channel)
{
    // The interface passes const channels while the guarded pointer needs a mutable one. A channel
    // of another implementation turns into null in the cast.
    return zarn::GuardedPtr<Channel>(dynamic_cast<Channel*>(const_cast<setupparts::Channel*>(&channel)));
}

bool itemReferences(const SetupItem& from, const SetupItem& target)
{
    // Searches backwards from the target: a record that refers to it sits in a group, and that
    // group's parent is the item that holds the reference.
    std::vector<zarn::RCPtr<SetupItem>> records;
    target.referrers(records);
    return std::any_of(records.begin(), records.end(), [&](const zarn::RCPtr<SetupItem>& record) {
        const zarn::RCPtr<SetupGroup> group = record ? record->parentGroup() : nullptr;
        return group && group->parentItem().get() == &from;
    });
}

} // namespace

LEDSetup::LEDSetup(SetupModel& setup) : setup_(&setup), page_(setup.pageItem(0))
{
    const std::shared_ptr<const LEDLayout>& leds = setup.displayTypeInfo().leds;
    // Returning here leaves ledGauge_ null and listening_ false, so the methods that test the
    // gauge do nothing and the destructor removes no update listener.
    if (!page_ || !leds)
        return;
    leds_ = *leds;
    ledGauge_ = page_->findShallowUtf8(TID_GAUGE, VID_NAME, leds_.layoutName.c_str());
    if (!ledGauge_)
        return;
    SetupUndoStep::run(setup, zarn::translate(u"Validate LED Setup"), [&](SetupUndoScope&) {
        if (leds_.hasAlarmLeds) {
            for (const OvkLedId led : {OvkLedLeft, OvkLedRight}) {
                // A gauge that reads nothing for the LED keeps nothing: opening
                // neither makes an alarm only to drop it nor renames a user's
                // channel of the alarm name.
                if (!ledGauge_->getReference(alarmLedReference(led)))
                    continue;
                // alarmLedChannel() finds, repairs or makes the channel. If it then has no
                // conditions, the next line takes it away again.
                hold(led, alarmLedChannel(led));
                removeIfEmpty(led);
            }
        }
        // Starts after the validation above, so the edits made there are not reported back to this
        // object as updates.
        setup_->addUpdateListener(this);
        listening_ = true;
    });
}

LEDSetup::~LEDSetup()
{
    for (const zarn::RCPtr<SetupItem>& alarm : alarms_)
        if (alarm)
            alarm->removeListener(this);
    if (listening_)
        setup_->removeUpdateListener(this);
}

void LEDSetup::hold(OvkLedId led, const zarn::RCPtr<SetupItem>& channel)
{
    zarn::RCPtr<SetupItem>& held = alarms_[led];
    // Holding the same item again must not add the listener twice or set dirty_, so this comes
    // before any change.
    if (held == channel)
        return;
    if (held)
        held->removeListener(this);
    held = channel;
    if (held)
        held->addListener(this);
    dirty_ = true;
}

void LEDSetup::onSetupNodeEvent(const SetupNodeEvent&)
{
    dirty_ = true;
}

void LEDSetup::updateBegun()
{
    // Updates can nest. The count is taken at the outermost begin, so the comparison in
    // updateEnded() covers everything in between.
    if (updateDepth_++ == 0)
        countAtBegin_ = setup_->changeCount();
}

void LEDSetup::updateEnded()
{
    // Clamped at zero, since an update that was open before the listener was added ends here
    // without a matching begin.
    updateDepth_ = std::max(0, updateDepth_ - 1);
    if (updateDepth_ > 0 || revalidating_)
        return;
    if (setup_->changeCount() != countAtBegin_ || dirty_) {
        // Resets revalidating_ on the way out even when a repair throws; left set, the flag would
        // block later repairs.
        struct Leave {
            bool& flag;
            ~Leave() { flag = false; }
        };
        // Repairs open an undo scope and change the setup themselves. The flag makes an
        // updateEnded() that arrives meanwhile return early instead of starting another repair.
        revalidating_ = true;
        const Leave leave{revalidating_};
        revalidateAlarmLed(OvkLedLeft);
        revalidateAlarmLed(OvkLedRight);
    }
    // Cleared before the signal goes out, so a change that a receiver makes in response can set it
    // again and is not lost.
    if (std::exchange(dirty_, false))
        changed.emit();
}

void LEDSetup::revalidateAlarmLed(OvkLedId led)
{
    if (!ledGauge_ || !leds_.hasAlarmLeds)
        return;
    // An item that became invalid is let go first, so that the search below can take up its
    // replacement.
    if (alarms_[led] && !alarms_[led]->isValid())
        hold(led, nullptr);
    if (!alarms_[led]) {
        // Undo and redo take the held item away and bring one back: the
        // gauge's reference says which channel is the alarm now.
        const zarn::RCPtr<SetupItem> referenced = ledGauge_->getReference(alarmLedReference(led));
        auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup_->channelModel());
        SetupChannel* named = unified ? unified->master().findByName(alarmLedName(led)) : nullptr;
        // Name and gauge reference have to lead to the same item. A user's channel that merely
        // bears the name is not taken for the alarm.
        if (named && referenced && named->item() == referenced)
            hold(led, referenced);
    }
    // Undo runs no steps of its own; the next update repairs what is left.
    const zarn::RCPtr<SetupItem> alarm = alarms_[led];
    if (!alarm || setup_->isUndoExecuting() || !needsNormalising(*alarm))
        return;
    SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
    normaliseAlarm(*alarm);
}

zarn::String LEDSetup::alarmLedName(OvkLedId led)
{
    // These names are left untranslated because findByName() looks channels up by them: the text
    // has to be the same whatever the language.
    switch (led) {
    case OvkLedLeft:
        return zarn::String(u"Alarm LED Left");
    case OvkLedRight:
        return zarn::String(u"Alarm LED Right");
    }
    return {};
}

uint16_t LEDSetup::alarmLedReference(OvkLedId led)
{
    // The gauge's reference ids for the two alarm LEDs; 0 stands for a LED that is neither.
    switch (led) {
    case OvkLedLeft:
        return 9;
    case OvkLedRight:
        return 10;
    }
    return 0;
}

bool LEDSetup::validLed(OvkLedId led) const noexcept
{
    return led == OvkLedLeft || led == OvkLedRight;
}

bool LEDSetup::hasOvkLed(OvkLedId led) const
{
    return validLed(led) && ledGauge_ && leds_.hasAlarmLeds;
}

zarn::RCPtr<SetupItem> LEDSetup::alarmChannelItem(OvkLedId led) const
{
    // alarms_ is indexed by the LED, so the LED is checked first. A held item may have become
    // invalid since the last update, and callers get null for it.
    if (!validLed(led) || !alarms_[led] || !alarms_[led]->isValid())
        return nullptr;
    return alarms_[led];
}

zarn::RCPtr<SetupItem> LEDSetup::findOrMakeAlarmChannel(const zarn::String& name)
{
    auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup_->channelModel());
    if (!unified)
        return nullptr;
    MasterChannelModel& master = unified->master();
    // A channel of this name is reused when the LED gauge refers to it. Otherwise it is renamed
    // first, which frees the name for the new alarm made below.
    if (SetupChannel* found = master.findByName(name)) {
        if (ledGauge_ && itemReferences(*ledGauge_, *found->item()))
            return found->item();
        // The user's own channel of that name keeps its content under a new name.
        found->setName(master.uniqueName(name, name + zarn::String(u".%0")), 0);
    }
    const std::shared_ptr<setupparts::Channel> made = setup_->addChannelWithTID(TID_ALARM, name).lock();
    const zarn::RCPtr<SetupItem> item = made ? made->item() : nullptr;
    if (item)
        item->insertValueT<uint8_t>(VID_PREDEFINED, 1);
    return item;
}

void LEDSetup::validateAlarmChannel(const zarn::RCPtr<SetupItem>& channel, const zarn::String& name)
{
    if (!channel || !channel->isValid())
        return;
    zarn::RCPtr<SetupItem> sensor = channel->getReference(kSensorReference);
    // A sensor of the wrong type is handled as a missing one from here on, so a single branch
    // below rebuilds both cases.
    if (sensor && sensor->tid() != TID_ALARM) {
        zarn::logging::warning(zarn::toUtf8(
            zarn::translate(u"LEDSetup: Expected channel '%0' to have sensor of type TID_ALARM - rebuilding")
                .arg(name)
                .str()));
        sensor = nullptr;
    } else if (!sensor) {
        zarn::logging::warning("Alarm channel did not have a sensor: " + zarn::toUtf8(name));
    }
    if (!sensor) {
        SetupChannel* own = setup_->channelOfItem(channel).get();
        sensor = own ? own->setSensorType(TID_ALARM) : nullptr;
        if (!sensor)
            throw zarn::InternalException(
                zarn::String(u"LEDSetup::validateAlarmChannel: Did not expect sensor creation to fail"));
    }
    // Normalising runs in any case, but the result is true just for renumbered inputs, so repaired
    // conditions alone cause no warning.
    if (normaliseAlarm(*channel))
        zarn::logging::warning(zarn::toUtf8(
            zarn::translate(u"LEDSetup: Fixed-up invalid alarm definition on channel '%0'").arg(name).str()));
}

namespace {

// Walks an alarm channel's inputs and conditions as normalising would; with
// `write` off it only reports what it would write, so that looking at a
// sound alarm never opens an undo step.
struct AlarmFit {
    // Set when an input's id was not the next in sequence; this sets differs as well.
    bool renumbered = false;
    // Set for any deviation, including dangling references, a wrong number of conditions and wrong
    // condition values.
    bool differs = false;
};

AlarmFit fitAlarm(SetupItem& channel, bool write)
{
    AlarmFit fit;
    // Dangling records go before the numbering, so the inputs that remain are counted without
    // them. The read-only pass skips the same records below.
    if (write)
        fit.differs = channel.removeDanglingReferences();
    uint16_t next = 0;
    for (int i = 0; i < channel.itemCount(TID_REFERENCE); ++i) {
        const zarn::RCPtr<SetupItem> record = channel.item(TID_REFERENCE, i);
        if (!record)
            continue;
        uint16_t id = 0;
        const bool hasId = record->getValueTP<uint16_t>(VID_RID, &id);
        // The records removeDanglingReferences would take away.
        if (!write && !channel.getReference(hasId ? id : 0)) {
            fit.differs = true;
            continue;
        }
        // Leaves out references that are not inputs, such as the sensor's; they neither use up a
        // number nor get a new one.
        if (!hasId || id < 1 || id > LEDSetup::kMaxAlarmInputs)
            continue;
        // Inputs are numbered from 1 without gaps, in record order: ids 1, 3 and 4 become 1, 2 and
        // 3.
        if (id != ++next) {
            if (write)
                record->insertValueT<uint16_t>(VID_RID, next);
            fit.renumbered = fit.differs = true;
        }
    }
    const zarn::RCPtr<SetupItem> sensor = channel.getReference(kSensorReference);
    if (!sensor || sensor->tid() != TID_ALARM)
        return fit;
    // There has to be one condition for each input. The read-only pass stops at a mismatch,
    // because the conditions to compare with may not exist yet.
    if (sensor->itemCount(TID_GROUP) != next) {
        fit.differs = true;
        if (!write)
            return fit;
        sensor->group(TID_GROUP, 1)->resize(next);
    }
    for (int i = 0; i < next; ++i) {
        const zarn::RCPtr<SetupItem> condition = sensor->item(TID_GROUP, i);
        if (!condition)
            continue;
        // The last condition gets logic 0 and those before it 2, so three inputs give 2, 2, 0.
        // Unlike ||, the |= still calls fitValue() once differs is set, so no write is left out.
        fit.differs |= fitValue<uint8_t>(*condition, VID_LOGIC, i + 1 < next ? 2 : 0, write);
        fit.differs |= fitValue<uint8_t>(*condition, VID_COMPARATOR, 2, write);
        // This overwrites the threshold, so shift light alarms, which keep theirs in the same
        // value, must not be normalised.
        fit.differs |= fitValue<double>(*condition, VID_DOUBLE, 0.0, write);
        if (fit.differs && !write)
            return fit;
    }
    return fit;
}

} // namespace

bool LEDSetup::normaliseAlarm(SetupItem& channel)
{
    return fitAlarm(channel, true).renumbered;
}

bool LEDSetup::needsNormalising(SetupItem& channel) const
{
    // Writes nothing, so it can be asked before an undo scope is opened. It has to test exactly
    // what the writing pass changes, or a repair would be missed or repeated.
    return fitAlarm(channel, false).differs;
}

zarn::RCPtr<SetupItem> LEDSetup::alarmLedChannel(OvkLedId led)
{
    if (!validLed(led) || !ledGauge_)
        return nullptr;
    const zarn::String name = alarmLedName(led);
    const uint16_t id = alarmLedReference(led);
    const zarn::RCPtr<SetupItem> alarm = findOrMakeAlarmChannel(name);
    // The sensor has to be in order before an input can be added below, since addInput() counts
    // its conditions to find the next free id.
    validateAlarmChannel(alarm, name);
    const zarn::RCPtr<SetupItem> referenced = ledGauge_->getReference(id);
    // When no alarm could be made, the gauge's reference is removed rather than left pointing at
    // another channel.
    if (!referenced || referenced != alarm) {
        if (alarm)
            ledGauge_->setReference(id, VID_NAME, alarm);
        else
            ledGauge_->removeReference(id);
        // A gauge that read a trigger directly keeps it, now through the alarm.
        if (referenced && alarm)
            addInput(*alarm, referenced);
    }
    return alarm;
}

bool LEDSetup::hasInput(const SetupItem& channel, const SetupItem& input) const
{
    // Compares the items themselves, not their names. It tries all input ids, so a gap in the
    // numbering does not hide a later input.
    for (uint16_t id = 1; id <= kMaxAlarmInputs; ++id)
        if (const zarn::RCPtr<SetupItem> target = channel.getReference(id); target && target.get() == &input)
            return true;
    return false;
}

void LEDSetup::addInput(SetupItem& channel, const zarn::RCPtr<SetupItem>& input)
{
    if (hasInput(channel, *input))
        return;
    const zarn::RCPtr<SetupItem> sensor = channel.getReference(kSensorReference);
    // The next id comes from the number of conditions, which normalising keeps equal to the number
    // of inputs: two conditions give id 3. The call at the end then adds the third condition.
    const int next = (sensor ? sensor->itemCount(TID_GROUP) : 0) + 1;
    if (next > kMaxAlarmInputs)
        throw NoFreeAlarmSlotsException(
            zarn::translate(u"No free alarm condition slots for %0").arg(zarn::fromUtf8(itemName(channel).c_str())));
    channel.setReference(static_cast<uint16_t>(next), VID_NAME, input);
    normaliseAlarm(channel);
}

void LEDSetup::removeInput(SetupItem& channel, const SetupItem& input)
{
    if (const zarn::RCPtr<SetupItem> record = channel.findReferenceRecordTo(&input))
        record->remove();
    // Closes the gap and drops the surplus condition: with input 2 of three removed, id 3 becomes
    // 2 and two conditions remain.
    normaliseAlarm(channel);
}

void LEDSetup::removeIfEmpty(OvkLedId led)
{
    const zarn::RCPtr<SetupItem> alarm = alarmChannelItem(led);
    if (!alarm) {
        hold(led, nullptr);
        return;
    }
    const zarn::RCPtr<SetupItem> sensor = alarm->getReference(kSensorReference);
    // The number of conditions decides, not the references, so the alarm has to be normalised
    // before this is called.
    if (sensor && sensor->itemCount(TID_GROUP) > 0)
        return;
    // Another item may refer to the same sensor, so it is deleted just when this alarm is its sole
    // referrer.
    if (sensor && sensor->allReferrersAmong({alarm}))
        sensor->remove();
    alarm->remove();
    hold(led, nullptr);
}

bool LEDSetup::isTrigger(OvkLedId led, const zarn::GuardedPtr<Channel>& channel) const
{
    const zarn::RCPtr<SetupItem> alarm = alarmChannelItem(led);
    const zarn::RCPtr<SetupItem> trigger = triggerItemOf(channel);
    return alarm && trigger && hasInput(*alarm, *trigger);
}

void LEDSetup::setTrigger(OvkLedId led, const zarn::GuardedPtr<Channel>& channel, bool on)
{
    const zarn::RCPtr<SetupItem> trigger = triggerItemOf(channel);
    if (!trigger || !hasOvkLed(led))
        return;
    SetupUndoStep::run(*setup_, zarn::translate(u"Edit LED Triggers"), [&](SetupUndoScope&) {
        if (!alarmChannelItem(led))
            hold(led, alarmLedChannel(led));
        const zarn::RCPtr<SetupItem> alarm = alarmChannelItem(led);
        // Nothing to do when the trigger is already in the wanted state; adding is thus never
        // tried twice, and removing needs an existing input.
        if (!alarm || hasInput(*alarm, *trigger) == on)
            return;
        if (on) {
            addInput(*alarm, trigger);
        } else {
            removeInput(*alarm, *trigger);
            // Taking away the last trigger removes the alarm channel too; the next trigger makes a
            // new one.
            removeIfEmpty(led);
        }
    });
}

void LEDSetup::ensureAlarmLed(OvkLedId led)
{
    if (!hasOvkLed(led) || alarmChannelItem(led))
        return;
    // The alarm is kept even while it has no inputs, whereas the constructor removes an empty one.
    SetupUndoStep::run(*setup_, zarn::String(), [&](SetupUndoScope&) { hold(led, alarmLedChannel(led)); });
}

uint16_t LEDSetup::referenceSlot(const DisplayLED& led)
{
    return led.driveReferenceId();
}

// A null input removes the light's alarm and returns null. Otherwise the alarm is found or made
// and given this input and threshold. No undo step is opened here.
zarn::RCPtr<SetupItem> LEDSetup::setShiftLightAlarm(const DisplayLED& led, double threshold,
                                                    const zarn::RCPtr<SetupItem>& input)
{
    if (!ledGauge_)
        return nullptr;
    const zarn::String name = zarn::fromUtf8(led.alarmChannelName.c_str());
    if (!input) {
        auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup_->channelModel());
        SetupChannel* found = unified ? unified->master().findByName(name) : nullptr;
        // Only the LED gauge's own alarm goes; a user's channel of the name stays.
        if (found && itemReferences(*ledGauge_, *found->item())) {
            const zarn::RCPtr<SetupItem> alarm = found->item();
            const zarn::RCPtr<SetupItem> sensor = alarm->getReference(kSensorReference);
            // The sensor goes along with the alarm only if it is an alarm sensor that nothing else
            // refers to.
            if (sensor && sensor->tid() == TID_ALARM && sensor->allReferrersAmong({alarm}))
                sensor->remove();
            alarm->remove();
        }
        return nullptr;
    }
    const zarn::RCPtr<SetupItem> alarm = findOrMakeAlarmChannel(name);
    const zarn::RCPtr<SetupItem> sensor = alarm ? alarm->getReference(kSensorReference) : nullptr;
    // A wrong or absent sensor is not rebuilt here, as it is for the alarm LEDs, but reported by
    // an exception.
    if (!sensor || sensor->tid() != TID_ALARM)
        throw zarn::InternalException(zarn::String(u"Invalid auto shift light alarm"));
    alarm->setReference(1, VID_NAME, input);
    const zarn::RCPtr<SetupGroup> conditions = sensor->group(TID_GROUP, 1);
    // Emptying the group before appending leaves a single new condition, with no values carried
    // over from surplus ones.
    if (sensor->itemCount(TID_GROUP) != 1) {
        conditions->resize(0);
        conditions->append();
    }
    const zarn::RCPtr<SetupItem> condition = sensor->item(TID_GROUP, 0);
    fitValue<uint8_t>(*condition, VID_LOGIC, 0);
    fitValue<uint8_t>(*condition, VID_COMPARATOR, 2);
    fitValue<double>(*condition, VID_DOUBLE, threshold);
    // This reference also marks the alarm as the gauge's own. Without it the next
    // findOrMakeAlarmChannel() would rename the channel and make another.
    ledGauge_->setReference(referenceSlot(led), VID_NAME, alarm);
    return alarm;
}

void LEDSetup::calculateShiftLights(double start, double increment, const zarn::RCPtr<SetupItem>& input)
{
    SetupUndoStep::run(*setup_, zarn::translate(u"Calculate shift lights"), [&](SetupUndoScope&) {
        double threshold = start;
        for (const uint8_t index : leds_.shiftLights) {
            if (index < leds_.leds.size())
                setShiftLightAlarm(leds_.leds[index], threshold, input);
            // Advances even when a light is skipped, so the later ones keep their thresholds. A
            // start of 5000 and an increment of 500 give 5000, 5500, 6000.
            threshold += increment;
        }
    });
}

zarn::RCPtr<SetupItem> LEDSetup::ensureLedAlarmChannel(const DisplayLED& led)
{
    if (!ledGauge_ || led.alarmChannelName.empty())
        return nullptr;
    const zarn::RCPtr<SetupItem> alarm = findOrMakeAlarmChannel(zarn::fromUtf8(led.alarmChannelName.c_str()));
    // Writes the reference just when it differs. The sensor is not checked here, so the caller
    // gets the channel as it was found or made.
    if (alarm && ledGauge_->getReference(referenceSlot(led)) != alarm)
        ledGauge_->setReference(referenceSlot(led), VID_NAME, alarm);
    return alarm;
}

void LEDSetup::setShiftLightInput(const zarn::RCPtr<SetupItem>& input)
{
    for (const uint8_t index : leds_.shiftLights) {
        // The present threshold is read first and written back with the new input. A light without
        // a threshold gives NaN and is left out.
        const double threshold = shiftLightThreshold(index);
        if (index < leds_.leds.size() && !std::isnan(threshold))
            setShiftLightAlarm(leds_.leds[index], threshold, input);
    }
}

double LEDSetup::shiftLightThreshold(size_t index) const
{
    const zarn::RCPtr<SetupItem> sensor = ledAlarmSensor(index);
    const zarn::RCPtr<SetupItem> condition = sensor ? sensor->item(TID_GROUP, 0) : nullptr;
    double limit = 0;
    // NaN means that there is no threshold, as 0 is a value that a condition can hold.
    return condition && condition->getValueTP<double>(VID_DOUBLE, &limit) ? limit
                                                                           : std::numeric_limits<double>::quiet_NaN();
}

zarn::RCPtr<SetupItem> LEDSetup::shiftLightInput() const
{
    // The first shift light that has an input answers for the whole row, which fits how
    // calculateShiftLights() gives them one input.
    for (const uint8_t index : leds_.shiftLights)
        if (zarn::RCPtr<SetupItem> input = ledAlarmInput(index))
            return input;
    return nullptr;
}

zarn::RCPtr<SetupItem> LEDSetup::ledAlarmChannel(size_t index) const
{
    // Checks the index for ledAlarmSensor() and ledAlarmInput() as well, which pass theirs on
    // unchecked.
    if (!ledGauge_ || index >= leds_.leds.size())
        return nullptr;
    return ledGauge_->getReference(referenceSlot(leds_.leds[index]));
}

zarn::RCPtr<SetupItem> LEDSetup::ledAlarmSensor(size_t index) const
{
    const zarn::RCPtr<SetupItem> alarm = ledAlarmChannel(index);
    return alarm ? alarm->getReference(kSensorReference) : nullptr;
}

zarn::RCPtr<SetupItem> LEDSetup::ledAlarmInput(size_t index) const
{
    const zarn::RCPtr<SetupItem> alarm = ledAlarmChannel(index);
    return alarm ? alarm->getReference(1) : nullptr;
}

zarn::RCPtr<SetupItem> LEDSetup::setupTypeItem(uint16_t kind) const
{
    if (kind == 0 || !page_)
        return nullptr;
    return page_->findLocalUInt16(TID_GAUGE, VID_GAUGE, kind);
}

bool LEDSetup::rebuildsDerivedData() const
{
    return LEDRulesCompiler::isEnabled(*setup_);
}

void LEDSetup::rebuildDerivedData()
{
    // Cleared before the test, so warnings from an earlier run do not remain once the compiler is
    // switched off.
    compileWarnings_.clear();
    if (!LEDRulesCompiler::isEnabled(*setup_))
        return;
    SetupUndoStep::run(*setup_, zarn::String(), [&](SetupUndoScope&) {
        LEDRulesCompiler compiler(*setup_);
        compiler.run();
        compileWarnings_ = compiler.warnings();
    });
}

bool LEDSetup::changeSetupType(uint16_t kind)
{
    const uint16_t nonRule = leds_.ledGaugeType;
    const uint16_t rule = leds_.rulesGaugeType;
    // Accepts just the two gauge types of the display's layout. Zero is refused because a layout
    // may use it for a type it does not have.
    if (kind == 0 || !page_ || (kind != nonRule && kind != rule))
        return false;
    const uint16_t other = kind == rule ? nonRule : rule;
    SetupUndoStep::run(*setup_, zarn::translate(u"Change LED Setup Type"), [&](SetupUndoScope&) {
        for (int i = 0; i < page_->itemCount(TID_GAUGE); ++i) {
            const zarn::RCPtr<SetupItem> gauge = page_->item(TID_GAUGE, i);
            uint16_t gaugeKind = 0;
            if (!gauge->getValueTP<uint16_t>(VID_GAUGE, &gaugeKind))
                continue;
            // Gauges of the chosen type are enabled and those of the other type disabled; other
            // gauges are not touched. The result is true even if all values were already right.
            if (gaugeKind == kind)
                fitValue<uint8_t>(*gauge, VID_ENABLED, 1);
            else if (other != 0 && gaugeKind == other)
                fitValue<uint8_t>(*gauge, VID_ENABLED, 0);
        }
    });
    return true;
}

bool LEDSetup::isOvkLedTrigger(OvkLedId led, const setupparts::Channel& channel) const
{
    return isTrigger(led, guardedOf(channel));
}

bool LEDSetup::setOvkLedTrigger(OvkLedId led, const setupparts::Channel& channel, bool on)
{
    const zarn::GuardedPtr<Channel> guarded = guardedOf(channel);
    // These tests come before setTrigger(), so a request that would change nothing opens no undo
    // step and returns false.
    if (!hasOvkLed(led) || !triggerItemOf(guarded) || isTrigger(led, guarded) == on)
        return false;
    setTrigger(led, guarded, on);
    return true;
}

} // namespace channels
