/*
 * Brings older setups up to the predefined channels the display expects: speed input, odometer,
 * distance trip, the logging channels, and text messages where these are not supported. The three
 * odometer steps run in a fixed order, because each one links to the channel the step before left
 * in speedInput_ or odometer_. Most repairs go through wholeStep(), which turns a failure into a
 * message so that later steps still run. Values are written only where they differ, so a second
 * run over an upgraded setup changes little or nothing.
 */
#include <setup/checks/SetupCheckPredefined.h>

#include <setup/channels/Channel.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/checks/SetupCheckSupport.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/SensorItems.h>

#include "checks/SetupCheckValues.h"

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/units/UnitID.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Item = zarn::RCPtr<SetupItem>;

// Reference ids: the first is what a channel reads from, the second its sensor, the third the
// channel a keypad event acts on.
constexpr uint16_t kPredefSourceRid = 1;
constexpr uint16_t kPredefSensorRid = 65;
constexpr uint16_t kPredefEventTargetRid = 66;
constexpr uint16_t kPredefVx7Display = 8;
constexpr uint8_t kPredefTripEventType = 2;
constexpr uint16_t kPredefLoggerGaugeKind = 21;
constexpr uint8_t kPredefTripEventKey = 1;
// Channel-list filter keys: fixed inputs with text outputs; numeric inputs.
constexpr uint32_t kPredefStatusChannels = 0x900;
constexpr uint32_t kPredefMemoryChannels = 0x100;

// Written only when different, so that a sound setup opens unchanged.
void predefWriteByte(SetupItem& item, uint16_t vid, uint8_t value)
{
    // The size is compared too, so the same number stored in another width is written again: a 1
    // held in two bytes does not pass as the byte 1.
    if (item.valueSize(vid) == sizeof value && setupcheck::numberValue(item, vid) == value)
        return;
    item.setValue(vid, &value, sizeof value);
}

void predefWriteWord(SetupItem& item, uint16_t vid, uint16_t value)
{
    if (item.valueSize(vid) == sizeof value && setupcheck::numberValue(item, vid) == value)
        return;
    item.setValue(vid, &value, sizeof value);
}

std::u16string predefText(const SetupItem& item, uint16_t vid)
{
    std::u16string text;
    item.getUtf16(vid, text);
    return text;
}

void predefWriteText(SetupItem& item, uint16_t vid, const std::u16string& text)
{
    std::u16string current;
    // A text that cannot be read is written even when the wanted text is empty, as equality alone
    // would not tell the two apart.
    if (item.getUtf16(vid, current) && current == text)
        return;
    item.setUtf16(vid, text.c_str());
}

zarn::String predefName(const SetupItem& item)
{
    return zarn::String(predefText(item, VID_NAME));
}

// Reference `rid` to the target unless it is there already; clears it for none.
void predefSetReference(SetupItem& item, uint16_t rid, const Item& target)
{
    // A null target is a request to clear, so callers that want to keep an existing reference must
    // test the target first, as upgradeSpeedInput() does.
    if (!target) {
        if (item.hasReference(rid))
            item.removeReference(rid);
        return;
    }
    // Compared by identity, not by name: another item of the same name is replaced.
    if (item.getReference(rid).get() == target.get())
        return;
    item.setReference(rid, VID_NAME, target);
}

// The item an output presents through its source cross reference, else the output.
Item predefBehind(const Item& output)
{
    if (Item source = output->crossReference(TID_SOURCE))
        return source;
    return output;
}

bool predefIsIdentitySensor(const SetupItem& item)
{
    // False without a sensor: an output that has none does not count as a plain copy.
    const Item sensor = item.getReference(kPredefSensorRid);
    return sensor && isIdentityScalar(*sensor);
}

// Through the unified channel that presents it, where there is one: only
// that form renames with everything that reads the channel.
void predefRenameChannel(Channel& channel, const zarn::String& name)
{
    if (const zarn::GuardedPtr<UnifiedChannel> unified = channel.unifiedChannel())
        unified->setName(name);
    else
        channel.setName(name, 0);
}

// The item of the channel's main member; its own item when it is one.
Item predefMainItem(const Channel& channel)
{
    if (const zarn::GuardedPtr<SetupChannel> main = channel.primaryChannel(); main && main->item())
        return main->item();
    return channel.item();
}

} // namespace

SetupCheckPredefined::SetupCheckPredefined(SetupCheckModel& model, SetupModel* setup) : model_(model), setup_(setup) {}

void SetupCheckPredefined::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckPredefined>(SetupCheck::Predefined);
}

void SetupCheckPredefined::run()
{
    // The steps below use setup_ and its root item without testing them again.
    if (!setup_ || !setup_->rootItem())
        return;
    // Comes first and depends on the display, as a setup for one without an odometer has no use
    // for these channels.
    if (setup_->displayTypeInfo().hasOdometer)
        upgradeOdometerChannels();
    // Held for the run, so that units read meanwhile follow the preferences.
    const auto preferences = setup_->unitPreferences();
    upgradeLogStatus();
    removeTextMessages();
}

// --- operations ---

Item SetupCheckPredefined::findOutput(const std::string& name) const
{
    const Item root = setup_->rootItem();
    return root ? root->findShallowUtf8(TID_OUTPUT, VID_NAME, name.c_str()) : Item();
}

SetupCheckPredefined::Found SetupCheckPredefined::findOrCreateRootItem(uint16_t tid, const std::string& name)
{
    const Item root = setup_->rootItem();
    // The created flag tells callers whether they have a blank item to fill or one that may
    // already carry the user's settings.
    if (Item found = root->findShallowUtf8(tid, VID_NAME, name.c_str()))
        return {std::move(found), false};
    Item made = root->group(tid, 1)->insertItem(-1);
    made->setUtf8(VID_NAME, name.c_str());
    return {std::move(made), true};
}

SetupCheckPredefined::Found SetupCheckPredefined::findOrCreateOutput(const std::string& name)
{
    Found found = findOrCreateRootItem(TID_OUTPUT, name);
    // An output found by name is returned as it is and may be the user's own. Callers have to look
    // at isPredefined() before they treat it as the predefined channel.
    if (found.created) {
        predefWriteWord(*found.item, VID_OUTPUT_TYPE, 1);
        predefWriteByte(*found.item, VID_PREDEFINED, 1);
    }
    return found;
}

void SetupCheckPredefined::removeConflictingChannel(const Item& output)
{
    // Read before the removal, after which the item has no name to report. For the same reason the
    // message gets no location.
    const zarn::String name = predefName(*output);
    SetupChannel::removeItemChannel(output);
    model_.addInfo(
        zarn::translate(u"Setup Upgrade: '%0' channel removed to avoid conflict with predefined channel.").arg(name).str(),
        {});
}

void SetupCheckPredefined::renameConflictingChannel(const Item& output)
{
    const zarn::String oldName = predefName(*output);
    UniqueNamePattern pattern;
    // "Odometer" gives the prefix "Odometer.", and uniqueItemName() completes it to a name not yet
    // taken among items of that kind.
    pattern.prefix = zarn::toUtf8(oldName) + ".";
    const zarn::String newName = setup_->uniqueItemName(output->tid(), pattern);
    if (const zarn::GuardedPtr<SetupChannel> part = setup_->channelOfItem(output))
        predefRenameChannel(*part, newName);
    else
        output->setNameWithLinked(zarn::toUtf8(newName));
    // The channel model may refuse the name without a throw: the step must
    // not go on as if the predefined name were free.
    if (predefName(*output) != newName)
        throw zarn::Exception(
            zarn::translate(u"Could not rename channel '%0' to '%1'").arg(oldName).arg(newName).str());
    model_.addInfo(zarn::translate(u"Setup Upgrade: '%0' channel renamed to '%1' to avoid conflict with predefined "
                                   u"channel.")
                       .arg(oldName)
                       .arg(newName)
                       .str(),
                   output);
}

Item SetupCheckPredefined::renamedOrCreated(const Item& old, const std::string& name)
{
    // Renaming keeps the old item, so whatever refers to it goes on reading the same channel. The
    // new name must be free by then; callers remove or rename a conflicting channel first.
    if (!old)
        return findOrCreateOutput(name).item;
    old->setNameWithLinked(name);
    predefWriteByte(*old, VID_PREDEFINED, 1);
    return old;
}

void SetupCheckPredefined::fixOdometerSensor(const Item& item)
{
    if (!setup_->displayTypeInfo().hasOdometer)
        return;
    // A sensor of the right kind is left alone, whatever its name and units.
    if (const Item sensor = item->getReference(kPredefSensorRid); sensor && sensor->tid() == TID_ODOMETER_SSR)
        return;
    const Found odometerSensor = findOrCreateRootItem(TID_ODOMETER_SSR, "ODOMETERSSR");
    // Units are written only to a new sensor. If the sensor existed and just was not linked, its
    // units stay and the repair is reported instead.
    if (odometerSensor.created) {
        predefWriteText(*odometerSensor.item, VID_INPUT_UNITS, u"speed:km/s");
        predefWriteText(*odometerSensor.item, VID_UNITS, u"distance:km");
    } else {
        model_.addInfo(zarn::translate(u"Fixed an issue with the Odometer setup").str(), item);
    }
    predefSetReference(*item, kPredefSensorRid, odometerSensor.item);
}

void SetupCheckPredefined::attachScalarSensor(const Item& output)
{
    // Looks for a scalar sensor named like the output. If there is none, a null comes back and the
    // output's sensor reference is cleared.
    const Item sensor = setup_->sensorFor(predefName(*output), TID_SCALAR);
    predefSetReference(*output, kPredefSensorRid, sensor);
}

void SetupCheckPredefined::ensureTripKeypadEvents(const Item& channel)
{
    const Item page = setupcheck::globalPageItem(*setup_);
    if (!page)
        return;
    // One event for each of the numbers 0, 1 and 2. If the channel has events for 0 and 1 only,
    // those two are reused and one is made for 2.
    for (uint16_t number = 0; number <= 2; ++number) {
        Item event;
        const int count = page->itemCount(TID_KEYPAD_EVENT);
        for (int i = 0; i < count && !event; ++i) {
            const Item candidate = page->item(TID_KEYPAD_EVENT, i);
            // All four must agree: type, key, number and target. An event with the same key for
            // another channel is not taken for this one.
            if (candidate && setupcheck::numberValue(*candidate, VID_EVENT_TYPE) == kPredefTripEventType &&
                setupcheck::numberValue(*candidate, VID_KEY_ID) == kPredefTripEventKey &&
                setupcheck::numberValue(*candidate, VID_IDNUM) == number &&
                candidate->getReference(kPredefEventTargetRid).get() == channel.get())
                event = candidate;
        }
        if (!event) {
            event = page->group(TID_KEYPAD_EVENT, 1)->insertItem(-1);
            predefWriteByte(*event, VID_KEY_ID, kPredefTripEventKey);
            predefWriteByte(*event, VID_EVENT_TYPE, kPredefTripEventType);
            predefWriteWord(*event, VID_IDNUM, number);
            event->setReference(kPredefEventTargetRid, VID_NAME, channel);
        }
        // Outside the block above, so that events found from an earlier run get the priority as
        // well.
        predefWriteWord(*event, VID_PRIORITY, 1);
    }
}

// --- the odometer channels ---

void SetupCheckPredefined::upgradeOdometerChannels()
{
    // The order matters: the odometer reads speedInput_ and the trip reads odometer_, which are
    // set by the steps before.
    wholeStep("Speed Input", [this] { upgradeSpeedInput(); });
    wholeStep("Odometer", [this] { upgradeOdometer(); });
    wholeStep("Distance Trip", [this] { upgradeDistanceTrip(); });
}

void SetupCheckPredefined::wholeStep(const std::string& channel, const std::function<void()>& step)
{
    // An empty result means the step went through; otherwise it holds the text of the failure.
    const std::optional<zarn::String> failure = setupcheck::repairWhole(model_, *setup_, step);
    if (!failure)
        return;
    // What the step remembered may have gone with it; the other steps and
    // checks still run.
    if (speedInput_ && !speedInput_->isValid())
        speedInput_ = nullptr;
    if (odometer_ && !odometer_->isValid())
        odometer_ = nullptr;
    // Sticky, so it outlives later runs of the check. The channel is looked up afresh, as the step
    // may have removed or replaced the item it began with.
    model_.addItem(
        zarn::translate(u"Setup Upgrade: '%0' was left as it was: %1").arg(zarn::fromUtf8(channel)).arg(*failure).str(),
        findOutput(channel), true);
}

void SetupCheckPredefined::upgradeSpeedInput()
{
    Found speed = findOrCreateOutput("Speed Input");
    if (!speed.created) {
        // Already upgraded: the channel is only remembered for the odometer step, and its source
        // and units stay as the user left them.
        if (speed.item->isPredefined()) {
            speedInput_ = speed.item;
            return;
        }
        // The name belongs to a channel of the user's own. Once that is renamed, the second call
        // finds nothing and makes the predefined output.
        renameConflictingChannel(speed.item);
        speed = findOrCreateOutput("Speed Input");
    }
    const Item input = speed.item;

    Item speedSource;
    const Item oldOdometer = findOutput("ODOMETER km");
    // What the old odometer read is the best guess at the speed source, so it is examined before
    // any fallback by name.
    if (const Item read = oldOdometer ? oldOdometer->getReference(kPredefSourceRid) : Item()) {
        const Item behind = predefBehind(read);
        const Item upstream = behind->getReference(kPredefSourceRid);
        // The channel counts as a mere copy only if it forces units, has an identity sensor and
        // reads another output. Anything more would change the value, and skipping it would change
        // the odometer.
        bool chained = setupcheck::flagSet(*behind, VID_IS_UNITS_OVERRIDE) && predefIsIdentitySensor(*behind) && upstream &&
                       upstream->tid() == TID_OUTPUT;
        // The copy may be dropped only if the old odometer and cross references are its sole
        // readers. One other user, such as a gauge, keeps it.
        if (chained)
            for (const Item& record : read->getReferrers()) {
                const Item user = record->parentItem();
                if (!user || (user.get() != oldOdometer.get() && user->tid() != TID_XREF))
                    chained = false;
            }
        if (chained) {
            // The old odometer read a units-forcing copy of another output:
            // read that output itself and drop the copy.
            if (predefText(*upstream, VID_UNITS).empty()) {
                // The copy's units would vanish with it, so they move to the output behind it,
                // unless that has units of its own.
                const std::u16string units = predefText(*behind, VID_UNITS);
                predefWriteText(*upstream, VID_UNITS, units);
                model_.addInfo(zarn::translate(u"Setup Upgrade: Set output units on '%0' to %1.")
                                   .arg(predefName(*upstream))
                                   .arg(zarn::String(units))
                                   .str(),
                               upstream);
            }
            // The modifiers are taken off while the chain still stands. Removing the presenting
            // channel may take the item behind it along, hence the isValid() test before the
            // second removal.
            InputModifierChain(behind, kPredefSourceRid).removeModifiers();
            removeConflictingChannel(read);
            if (behind->isValid())
                SetupChannel::removeItemChannel(behind);
            speedSource = upstream;
            // The removed copy was the old odometer's source, so it is linked to the output behind
            // it.
            predefSetReference(*oldOdometer, kPredefSourceRid, upstream);
        } else {
            const zarn::units::UnitID& forced = setup_->cachedUnit(zarn::String(predefText(*behind, VID_UNITS_OVERRIDE)));
            // A forced unit stays only if it is both known and switched on. "speed:km/s" is
            // written when the unit is empty, and also when a unit is given but the flag is off.
            if (forced.empty() || !setupcheck::flagSet(*behind, VID_IS_UNITS_OVERRIDE)) {
                predefWriteText(*behind, VID_UNITS_OVERRIDE, u"speed:km/s");
                predefWriteByte(*behind, VID_IS_UNITS_OVERRIDE, 1);
                model_.addInfo(zarn::translate(u"Setup Upgrade: Forced override units on '%0' to km/s.")
                                   .arg(predefName(*behind))
                                   .str(),
                               behind);
            }
            speedSource = read;
        }
    }
    if (!speedSource) {
        // Used when there is no old odometer or it reads nothing. A missing channel is reported
        // for one display type only; on others the input simply stays without a source.
        speedSource = findOutput("GPSi_Speed");
        if (!speedSource && setup_->displayTypeInfo().type == kPredefVx7Display)
            model_.addItem(zarn::translate(u"Could not find GPSi_Speed channel").str(), {}, true);
    }
    predefWriteText(*input, VID_SEMANTIC, u"speed");
    predefWriteByte(*input, VID_UNITS_PASSTHROUGH, 1);
    attachScalarSensor(input);
    // Tested here because a null would clear the reference.
    if (speedSource)
        predefSetReference(*input, kPredefSourceRid, speedSource);
    // Set last, so a step that throws on the way does not leave its unfinished channel here.
    speedInput_ = input;
}

void SetupCheckPredefined::upgradeOdometer()
{
    // Looked up before anything is renamed or removed, since the names change further down.
    const Item old = findOutput("ODOMETER km");
    Item current = findOutput("Odometer");
    std::u16string forcedUnits;
    if (current) {
        const Item behind = predefBehind(current);
        // Three cases: a predefined channel is mended and kept; a plain copy of the old odometer
        // is removed; any other channel gives up the name by being renamed.
        if (behind->isPredefined()) {
            fixOdometerSensor(behind);
            // Without units of its own the channel would show its sensor's
            // input units, a speed, where the display counts kilometres.
            if (predefText(*behind, VID_UNITS).empty())
                predefWriteText(*behind, VID_UNITS, u"distance:km");
            odometer_ = current;
            return;
        }
        if (old && behind->getReference(kPredefSourceRid).get() == old.get()) {
            // Only a re-scaled copy of the old odometer: its units move on.
            if (setupcheck::flagSet(*behind, VID_IS_UNITS_OVERRIDE))
                forcedUnits = predefText(*behind, VID_UNITS_OVERRIDE);
            if (predefIsIdentitySensor(*behind)) {
                removeConflictingChannel(current);
                // Cleared so that the channel just removed is not renamed below.
                current = nullptr;
                if (behind->isValid())
                    SetupChannel::removeItemChannel(behind);
            }
        }
        if (current)
            renameConflictingChannel(current);
    }
    const Item odometer = renamedOrCreated(old, "Odometer");
    fixOdometerSensor(odometer);
    predefWriteText(*odometer, VID_UNITS, u"distance:km");
    predefWriteText(*odometer, VID_SEMANTIC, u"odometer");
    // A null speedInput_ clears the source here, as predefSetReference() takes null for none.
    predefSetReference(*odometer, kPredefSourceRid, speedInput_);
    predefWriteWord(*odometer, VID_OUTPUT_TYPE, 1);
    if (!forcedUnits.empty()) {
        predefWriteByte(*odometer, VID_IS_UNITS_OVERRIDE, 1);
        predefWriteText(*odometer, VID_UNITS_OVERRIDE, forcedUnits);
    }
    odometer_ = odometer;
    // Reached only when the odometer was renamed or created. An existing predefined one returned
    // above, so it is not added again at each run.
    setup_->addMonitorChannel(odometer);
}

void SetupCheckPredefined::upgradeDistanceTrip()
{
    const Item old = findOutput("Distance Trip km");
    const Item current = findOutput("Distance Trip");
    Item trip;
    if (current) {
        // Judged by the item behind the channel, but renamed through the channel itself, as that
        // is what carries the conflicting name.
        if (const Item behind = predefBehind(current); behind->isPredefined())
            trip = behind;
        else
            renameConflictingChannel(current);
    }
    // Only a new or taken-over trip is set up here. One that was predefined already keeps its
    // source and units.
    if (!trip) {
        trip = renamedOrCreated(old, "Distance Trip");
        predefWriteText(*trip, VID_SEMANTIC, u"distance_trip");
        predefWriteByte(*trip, VID_UNITS_PASSTHROUGH, 1);
        predefSetReference(*trip, kPredefSourceRid, odometer_);
    }
    // Any sensor counts, whatever its kind. The new one may share the name "Distance Trip" with
    // the output, because items are looked up by kind and name together.
    if (!trip->getReference(kPredefSensorRid)) {
        const Found sensor = findOrCreateRootItem(TID_VX99_DISTANCE, "Distance Trip");
        predefSetReference(*trip, kPredefSensorRid, sensor.item);
    }
    ensureTripKeypadEvents(trip);
}

// --- logging and text messages ---

void SetupCheckPredefined::upgradeLogStatus()
{
    if (!setup_->displayTypeInfo().hasLogging)
        return;
    ensureLoggerGauge();
    const Item root = setup_->rootItem();
    // Only a channel that is not of the flags kind needs the change, so an upgraded setup passes
    // by without a message.
    if (const zarn::GuardedPtr<Channel> status = setup_->findChannelAs(zarn::String(u"Log Status"), kPredefStatusChannels);
        status && status->getTid() != TID_FLAGS) {
        const Item flags = root->findShallowUtf8(TID_FLAGS, VID_NAME, "Log Status");
        const Item item = predefMainItem(*status);
        // Both are needed: with flags null, predefSetReference() would clear the sensor instead of
        // changing it.
        if (flags && item)
            wholeStep("Log Status", [&] {
                predefSetReference(*item, kPredefSensorRid, flags);
                model_.addInfo(zarn::translate(u"Setup Upgrade: Changed Log Status sensor type.").str(), item);
            });
    }
    const std::pair<const char16_t*, const char16_t*> renames[] = {{u"Log Mem Total", u"Log Mem Total (kB)"},
                                                                   {u"Log Mem Free", u"Log Mem Free (kB)"}};
    for (const auto& rename : renames) {
        // Named copies: clang before 16 refuses a lambda that captures a structured binding.
        const zarn::String from(rename.first);
        const zarn::String to(rename.second);
        // After the rename the old name is no longer found, so the next run skips it: "Log Mem
        // Free" has become "Log Mem Free (kB)".
        const zarn::GuardedPtr<Channel> channel = setup_->findChannelAs(from, kPredefMemoryChannels);
        if (!channel)
            continue;
        // Fetched before the rename, so the message can point at the item without asking the
        // channel again.
        const Item location = predefMainItem(*channel);
        wholeStep(zarn::toUtf8(from), [&] {
            predefRenameChannel(*channel, to);
            model_.addInfo(zarn::translate(u"Setup Upgrade: Renamed '%0' to '%1'.").arg(from).arg(to).str(), location);
        });
    }
}

void SetupCheckPredefined::ensureLoggerGauge()
{
    const Item page = setupcheck::globalPageItem(*setup_);
    // The name alone decides. A gauge called LOGGER is left as it is, whatever kind it has.
    if (!page || page->findShallowUtf8(TID_GAUGE, VID_NAME, "LOGGER"))
        return;
    SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
    const Item gauge = page->group(TID_GAUGE, 1)->insertItem(-1);
    gauge->setUtf8(VID_NAME, "LOGGER");
    predefWriteWord(*gauge, VID_GAUGE, kPredefLoggerGaugeKind);
}

void SetupCheckPredefined::removeTextMessages()
{
    if (setup_->displayTypeInfo().hasTextMessage)
        return;
    // Takes the first sensor of this kind only. The outputs that read it go before it does, so
    // none is left with a reference to a missing sensor.
    const Item sensor = setup_->rootItem()->childItem(TID_TXT_MSG_SSR, 0);
    if (!sensor)
        return;
    SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
    for (const Item& record : sensor->getReferrers()) {
        // Removing one output may have invalidated records further on in the list.
        if (!record || !record->isValid())
            continue;
        const Item output = record->parentItem();
        if (!output || !output->isValid() || output->tid() != TID_OUTPUT)
            continue;
        // Filed before the removal, while the output's name can still be read, and without a
        // location, as the item is about to go.
        model_.addInfo(
            zarn::translate(u"Removed unsupported text message channel '%0'.").arg(predefName(*output)).str(), {});
        SetupChannel::removeItemChannel(output);
    }
    model_.addInfo(zarn::translate(u"Removed unsupported text message sensor.").str(), {});
    // The sensor may already have gone with the last output that used it.
    if (sensor->isValid())
        sensor->remove();
}
