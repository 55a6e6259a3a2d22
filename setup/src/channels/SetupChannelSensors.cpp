// A channel's sensor (reference 65): sharing, kind changes with per-kind
// templates, library sensors, pasting and unsharing.

#include <setup/channels/SetupChannel.h>

#include "channels/ChannelValues.h"
#include "document/WholeStep.h"

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/sensors/SensorKinds.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/crypto/Uuid.h"

#include <optional>
#include <vector>

using namespace channelvalues;

namespace {

zarn::Uuid newUuid()
{
    zarn::Uuid uuid;
    if (!zarn::uuidCreate(uuid))
        throw zarn::Exception(zarn::String(u"Could not create UUID"));
    return uuid;
}

void writePackedUuid(SetupItem& item, const zarn::Uuid& uuid)
{
    char packed[33];
    // 16 bytes make 32 hex digits, and sizeof stores the 33rd byte of the buffer along with them.
    zarn::toHex16(uuid.bytes.data(), packed);
    item.setValue(VID_UUID_STR, packed, sizeof packed);
}

// A value's bytes, or none when absent.
std::optional<std::vector<uint8_t>> keepValue(const SetupItem& item, uint16_t vid)
{
    if (!item.hasValue(vid))
        return std::nullopt;
    // A value that is present without bytes gives an empty vector, which is not the same as none:
    // restoreValue writes the first back and deletes the value for the second.
    std::vector<uint8_t> bytes(item.valueSize(vid));
    if (!bytes.empty() && !item.getValue(vid, bytes.data(), static_cast<uint32_t>(bytes.size())))
        return std::nullopt;
    return bytes;
}

void restoreValue(SetupItem& item, uint16_t vid, const std::optional<std::vector<uint8_t>>& kept)
{
    if (kept)
        item.setValue(vid, kept->data(), static_cast<uint32_t>(kept->size()));
    else
        item.deleteValue(vid);
}

} // namespace

// --- sharing ---

bool SetupChannel::isSensorSharedOf(const SetupItem& item, const SetupItem& sensor)
{
    // A library sensor counts as shared whatever refers to it, which keeps it from being renamed
    // or removed as the channel's own.
    if (nonZeroByte(item, VID_FROM_LIBRARY))
        return true;
    for (const zarn::RCPtr<SetupItem>& record : sensor.getReferrers()) {
        // Templates only remember a sensor for a later kind change, so they do not count as users.
        // If channel A uses S and channel B merely has S in a template, S still belongs to A; once
        // B refers to S directly, it is shared.
        const zarn::RCPtr<SetupItem> owner = ownerOf(*record);
        if (owner && owner->tid() == TID_REF_TEMPLATE)
            continue;
        if (!record->hasAncestorOrSelf(&item))
            return true;
    }
    return false;
}

bool SetupChannel::isInstanceKindOf(const SetupItem& item)
{
    return isInstanceSensorKind(item.tid());
}

bool SetupChannel::isSensorShared() const
{
    return sensor_ && isSensorSharedOf(*item_, *sensor_);
}

// Without a sensor this and isSensorShared are both false, so one is not simply the opposite of
// the other.
bool SetupChannel::ownsSensor() const
{
    return sensor_ && !isSensorShared();
}

bool SetupChannel::hasInstanceSensor() const
{
    return sensor_ && isInstanceSensorKind(sensor_->tid());
}

zarn::String SetupChannel::sensorName() const
{
    return sensorNameFor(*setup(), name_, sensorKind());
}

zarn::String SetupChannel::sensorNameFor(const SetupModel& setup, const zarn::String& name, uint16_t kind)
{
    // Unique across the store among the items of the kind: the name, else
    // the name followed by "." and a number.
    UniqueNamePattern pattern;
    pattern.prefix = zarn::toUtf8(std::u16string_view(name)) + ".";
    return setup.makeUniqueName(kind, name, pattern);
}

// A live channel answers from its cached name, an item without one from the store; both end in
// sensorNameFor.
zarn::String SetupChannel::defaultSensorNameOf(const zarn::RCPtr<SetupItem>& item)
{
    if (SetupChannel* live = item->channel())
        return live->sensorName();
    return sensorNameFor(*item->setup(), text(*item, VID_NAME), ::sensorKind(*item));
}

zarn::RCPtr<SetupItem> SetupChannel::unshareSensorOf(const zarn::RCPtr<SetupItem>& item)
{
    const zarn::RCPtr<SetupItem> current = item->getReference(ChannelRid::Sensor);
    // Three cases need no copy: no sensor, one that is the channel's own, and an instance kind,
    // where channels refer to the one item under the display and a second must not be made.
    if (!current || !isSensorSharedOf(*item, *current) || isInstanceSensorKind(current->tid()))
        return current;
    SetupUndoScope scope = SetupUndoScope::openOrJoin(*item->setup(), zarn::translate(u"Unshare sensor").str());
    return wholeOrNothing(scope, [&] {
        // If no copy can be made the reference is removed as well, and null is returned, so the
        // channel does not stay tied to the sensor of others.
        const zarn::RCPtr<SetupItem> copy =
            current->duplicate(zarn::toUtf8(std::u16string_view(defaultSensorNameOf(item))));
        if (copy)
            item->setReference(ChannelRid::Sensor, VID_NAME, copy);
        else
            item->removeReference(ChannelRid::Sensor);
        // Saved after the reference has moved, so that the template remembers the copy and not the
        // shared sensor.
        saveSensorTemplateOf(item);
        return copy;
    });
}

zarn::RCPtr<SetupItem> SetupChannel::unshareSensor()
{
    const zarn::RCPtr<SetupItem> copy = unshareSensorOf(item_);
    // Brings sensor_ and its listener over to the copy.
    reload();
    return copy;
}

void SetupChannel::removeOwnedSensor()
{
    if (ownsSensor() && !hasLibrarySensor()) {
        // Removing the sensor may lead to sensor_ being let go, so a pointer of its own holds the
        // item until remove has returned.
        const zarn::RCPtr<SetupItem> sensor = sensor_;
        sensor->remove();
    }
}

// Does the same as removeOwnedSensor for an item without a channel, reading the reference from the
// store.
void SetupChannel::removeOwnedSensorOf(const zarn::RCPtr<SetupItem>& item)
{
    const zarn::RCPtr<SetupItem> sensor = item->getReference(ChannelRid::Sensor);
    if (sensor && !isSensorSharedOf(*item, *sensor) && !nonZeroByte(*item, VID_FROM_LIBRARY))
        sensor->remove();
}

// --- templates ---

zarn::RCPtr<SetupItem> SetupChannel::sensorTemplateOf(const zarn::RCPtr<SetupItem>& item, uint16_t kind)
{
    if (kind == 0)
        return nullptr;
    // The item holds one template per sensor kind: a holder whose VID_REF is the kind, with a copy
    // of the sensor's reference record inside it.
    const zarn::RCPtr<SetupGroup> templates = item->group(TID_REF_TEMPLATE, 1);
    for (int i = 0, n = templates ? templates->size() : 0; i < n; ++i)
        if (const zarn::RCPtr<SetupItem> record = templates->item(i); record && read<uint16_t>(*record, VID_REF) == kind)
            return record;
    return nullptr;
}

zarn::RCPtr<SetupItem> SetupChannel::templateSensorReferenceOf(const zarn::RCPtr<SetupItem>& item, uint16_t kind)
{
    const zarn::RCPtr<SetupItem> holder = sensorTemplateOf(item, kind);
    return holder ? SetupItem::findReferenceEntry(*holder, ChannelRid::Sensor) : nullptr;
}

void SetupChannel::saveSensorTemplateOf(const zarn::RCPtr<SetupItem>& item)
{
    // Templates bring back a channel's ordinary sensors. The library sensor is kept in its own
    // child group and found there by restoreLibrarySensor, so it is not saved here.
    if (nonZeroByte(*item, VID_FROM_LIBRARY))
        return;
    const zarn::RCPtr<SetupItem> ref = SetupItem::findReferenceEntry(*item, ChannelRid::Sensor);
    if (!ref)
        return;
    const uint16_t kind = read<uint16_t>(*ref, VID_REF).value_or(0);
    // The earlier record for this kind is replaced, so a holder keeps just the latest choice. The
    // emptied holder is used again below.
    if (const zarn::RCPtr<SetupItem> old = templateSensorReferenceOf(item, kind))
        old->remove();
    if (const zarn::RCPtr<SetupGroup> templates = item->group(TID_REF_TEMPLATE, 1))
        for (int i = templates->size() - 1; i >= 0; --i)
            if (const zarn::RCPtr<SetupItem> record = templates->item(i); record && !record->hasValue(VID_REF))
                record->remove();
    zarn::RCPtr<SetupItem> holder = sensorTemplateOf(item, kind);
    if (!holder) {
        holder = item->insertItem(TID_REF_TEMPLATE, -1);
        if (!holder)
            throw zarn::InternalException(zarn::String(u"The sensor template could not be made"));
        // The kind is what sensorTemplateOf searches by; a holder without it would be removed by
        // the next save.
        write<uint16_t>(*holder, VID_REF, kind);
    }
    const zarn::RCPtr<SetupItem> copy = holder->insertItem(TID_REFERENCE, -1);
    if (!copy)
        throw zarn::InternalException(zarn::String(u"The sensor template could not be made"));
    copy->copyValuesFrom(*ref);
}

bool SetupChannel::restoreSensorFromTemplate(uint16_t kind)
{
    // The channel's present sensor reference must be gone before this call, as setSensorType sees
    // to; otherwise the lookup below could find the old record instead of the one inserted here.
    const zarn::RCPtr<SetupItem> saved = templateSensorReferenceOf(item_, kind);
    if (!saved)
        return false;
    const zarn::RCPtr<SetupItem> record = item_->insertItem(TID_REFERENCE, -1);
    if (!record)
        return false;
    record->copyValuesFrom(*saved);
    // A template whose sensor is gone is of no use: a new sensor is made.
    const zarn::RCPtr<SetupItem> restored = item_->getReference(ChannelRid::Sensor);
    if (!restored) {
        // Takes the inserted record out again, so that the caller can go on to createSensor
        // without a dead reference left behind.
        record->remove();
        return false;
    }
    // Units come from the restored sensor, which the template brings back.
    if (restored->hasValue(VID_UNITS))
        item_->setUtf16(VID_UNITS, text(*restored, VID_UNITS).c_str());
    return true;
}

// --- kind changes ---

zarn::RCPtr<SetupItem> SetupChannel::sensorReferenceRecord() const
{
    return SetupItem::findReferenceEntry(*item_, ChannelRid::Sensor);
}

void SetupChannel::removeSensorReference()
{
    item_->removeReference(ChannelRid::Sensor);
}

void SetupChannel::createSensor(uint16_t kind)
{
    const zarn::RCPtr<SetupItem> display = setup()->rootItem();
    // An instance kind has its item under the display already, so it is linked and never made; a
    // display without that item throws.
    if (isInstanceSensorKind(kind)) {
        const zarn::RCPtr<SetupItem> instance = display ? display->childItem(kind, 0) : nullptr;
        if (!instance)
            throw zarn::Exception(zarn::translate(u"Sensor instance not found"));
        item_->setReference(ChannelRid::Sensor, VID_NAME, instance);
        return;
    }
    // Any other kind gets a new item named after the channel. If that fails, the channel is left
    // with no sensor reference.
    const zarn::RCPtr<SetupItem> made = display ? createChannelItem(*display, name_, kind) : nullptr;
    if (made)
        item_->setReference(ChannelRid::Sensor, VID_NAME, made);
    else
        item_->removeReference(ChannelRid::Sensor);
}

void SetupChannel::setOutputTypeFor(uint16_t kind)
{
    write<uint16_t>(*item_, VID_OUTPUT_TYPE, ChannelTypeInfo::fromTid(kind).outputType);
    // The reload refreshes flags_ for the new kind and points sensor_ at the new reference, which
    // setSensorType then returns.
    reload();
}

bool SetupChannel::removeOnChangeCompanion()
{
    // False covers both no companion and one without a channel; in either case nothing is changed.
    // The link is removed after the companion itself.
    const zarn::RCPtr<SetupItem> companion = crossReference(ChannelRid::RevertOutput);
    SetupChannel* live = companion ? setup()->channelOfItem(companion).get() : nullptr;
    if (!live)
        return false;
    live->remove();
    removeCrossReference(ChannelRid::RevertOutput);
    return true;
}

// Switches the sensor kind in one undoable step while remembering the old sensor. Going from
// scalar to function saves the scalar reference in a template; going back finds it there and links
// the same sensor again, if it still exists, instead of making a new one.
zarn::RCPtr<SetupItem> SetupChannel::setSensorType(uint16_t kind)
{
    // A channel made in this step may not have read its sensor yet.
    if (dirty_)
        followSensorReference();
    const uint16_t current = sensorKind();
    const bool fromLibrary = hasLibrarySensor();
    if (kind == TID_SENSOR_LIBRARY) {
        if (fromLibrary)
            return sensor_;
        SetupUndoScope scope =
            labelledScope(*item_, zarn::translate(u"Change sensor type on channel %0").arg(label()));
        return wholeOrNothing(scope, [&] {
            if (cachedType() == 0)
                InputModifierChain(item_, ChannelRid::Source).removeModifiers();
            // Must run before restoreLibrarySensor sets the library mark, because after that
            // saveSensorTemplateOf does nothing.
            saveSensorTemplateOf(item_);
            if (current == TID_ON_CHANGE)
                removeOnChangeCompanion();
            return restoreLibrarySensor();
        });
    }
    // A library sensor of the same kind does not stop here: the channel still has to change over
    // to a sensor of its own.
    if (!fromLibrary && kind == current)
        return sensor_;
    SetupUndoScope scope = labelledScope(*item_, zarn::translate(u"Change sensor type on channel %0").arg(label()));
    return wholeOrNothing(scope, [&] {
        // Input modifiers stay only when the new kind is itself a modifier kind. A channel that is
        // a modifier leaves the chain it belongs to alone.
        if (!isModifierKind(kind) && cachedType() == 0)
            InputModifierChain(item_, ChannelRid::Source).removeModifiers();
        if (current == TID_ON_CHANGE)
            removeOnChangeCompanion();
        // Leaving the library clears the mark but keeps the stored library sensor, so a later
        // return to it finds the same one.
        if (fromLibrary)
            write<uint8_t>(*item_, VID_FROM_LIBRARY, 0);
        else
            saveSensorTemplateOf(item_);
        // Goes after the save, which copies this record, and before the restore, which inserts a
        // new one.
        removeSensorReference();
        if (!restoreSensorFromTemplate(kind))
            createSensor(kind);
        setOutputTypeFor(kind);
        // Told last, when the output type, the flags and sensor_ already describe the new kind.
        if (UnifiedChannel* unified = unified_.get())
            unified->sensorChanged();
        return sensor_;
    });
}

// --- library sensors ---

void SetupChannel::attachLibrarySensor(const zarn::RCPtr<SetupItem>& sensor)
{
    write<uint8_t>(*item_, VID_FROM_LIBRARY, 1);
    // Library sensors are linked by UUID and not by name, so the sensor must have its UUID before
    // it gets here.
    item_->setReference(ChannelRid::Sensor, VID_UUID_STR, sensor);
    item_->setUtf16(VID_UNITS, text(*sensor, VID_UNITS).c_str());
    setOutputTypeFor(sensor->tid());
}

zarn::RCPtr<SetupItem> SetupChannel::restoreLibrarySensor()
{
    zarn::RCPtr<SetupItem> sensor;
    if (const zarn::RCPtr<SetupItem> library = item_->childItem(TID_SENSOR_LIBRARY, 0)) {
        const uint16_t kind = read<uint16_t>(*library, VID_REF).value_or(0);
        // The library entry records the kind of its child. Without a kind, or without a child of
        // that kind, the stored data cannot be used and the exception ends the step.
        if (kind == 0)
            throw zarn::Exception(zarn::String(u"Invalid library sensor reference"));
        sensor = library->childItem(kind, 0);
        if (!sensor)
            throw zarn::Exception(zarn::String(u"Invalid library sensor reference (2)"));
    } else {
        const zarn::RCPtr<SetupItem> made = item_->insertItem(TID_SENSOR_LIBRARY, 0);
        // A channel that never had a library sensor starts with a scalar one, named after its new
        // UUID.
        sensor = made ? made->insertItem(TID_SCALAR, 0) : nullptr;
        if (!sensor)
            throw zarn::InternalException(zarn::String(u"The library sensor could not be made"));
        const zarn::Uuid uuid = newUuid();
        sensor->setUtf16(VID_NAME, zarn::uuidToString(uuid).c_str());
        writePackedUuid(*sensor, uuid);
        write<uint16_t>(*made, VID_REF, sensor->tid());
    }
    attachLibrarySensor(sensor);
    return sensor;
}

void SetupChannel::setLibrarySensor(OP5_ITEM entry)
{
    SetupUndoScope scope = labelledScope(*item_, zarn::translate(u"Set sensor from library on channel %0").arg(label()));
    wholeOrNothing(scope, [&] {
        // Comes first, while the old reference exists and the library mark is not yet set by this
        // call; either change would leave nothing to save.
        saveSensorTemplateOf(item_);
        removeSensorReference();
        // The group holds one sensor, the one index 0 finds later, so the former entry is cleared
        // before the new one goes in.
        item_->clearChildGroup(TID_SENSOR_LIBRARY);
        const zarn::RCPtr<SetupItem> library = item_->insertItem(TID_SENSOR_LIBRARY, 0);
        const zarn::RCPtr<SetupItem> sensor = library ? library->appendCopyOf(entry) : nullptr;
        if (!sensor)
            throw zarn::Exception(zarn::String(u"The library sensor could not be copied"));
        // The copy gets a UUID of its own in place of one it may have brought along, since the
        // reference made next is looked up by this value.
        writePackedUuid(*sensor, newUuid());
        write<uint16_t>(*library, VID_REF, sensor->tid());
        attachLibrarySensor(sensor);
    });
}

// --- sharing and pasting ---

void SetupChannel::setSharedSensor(const zarn::RCPtr<SetupItem>& sensor)
{
    // Sharing the channel's own sensor would delete what it links: nothing to do.
    if (sensor && sensor == item_->getReference(ChannelRid::Sensor) && !hasLibrarySensor())
        return;
    // Suppose a channel with a function sensor is to share scalar S. setSensorType first saves the
    // function sensor in a template and gives the channel a scalar of its own, T; then the
    // reference moves to S and T, now without a use, is removed.
    SetupUndoScope scope = labelledScope(*item_, zarn::translate(u"Set shared sensor on channel %0").arg(label()));
    wholeOrNothing(scope, [&] {
        // Without a sensor the kind stays; only the reference goes.
        const zarn::RCPtr<SetupItem> previous = sensor ? setSensorType(sensor->tid()) : sensor_;
        // Ownership has to be asked before the reference moves, since it is worked out from who
        // refers to the sensor.
        const bool owned = ownsSensor() && !hasLibrarySensor();
        if (sensor)
            item_->setReference(ChannelRid::Sensor, VID_NAME, sensor);
        else
            item_->removeReference(ChannelRid::Sensor);
        // The template may have brought back the very sensor that is to be shared, so it is
        // compared before anything is deleted.
        if (previous && owned && previous != sensor && previous->isValid())
            previous->remove();
        reload();
    });
}

void SetupChannel::shareSensorOf(const zarn::GuardedPtr<Channel>& other)
{
    Channel* given = other.get();
    if (!given)
        return;
    // A unified channel shares its primary part's sensor; a setup channel its own.
    SetupChannel* primary = given->primaryChannel().get();
    if (!primary)
        primary = given->setupChannel();
    // If the other channel has no sensor, null is passed on and this channel loses its reference
    // too.
    if (primary)
        setSharedSensor(primary->sensor());
}

void SetupChannel::pasteSensor(OP5_ITEM storeItem)
{
    if (!storeItem)
        return;
    SetupUndoScope scope = labelledScope(*item_, zarn::translate(u"Paste sensor on channel %0").arg(label()));
    wholeOrNothing(scope, [&] {
        // The kind is changed first, so the contents go into a sensor of the matching kind and the
        // former one is remembered in a template.
        setSensorType(OP5_getTid(storeItem, nullptr));
        // An instance sensor serves the whole display, so choosing the kind is all a paste does;
        // its contents are not overwritten.
        if (hasInstanceSensor())
            return;
        // The contents are about to be replaced, which would show in every channel that shares the
        // sensor, so the channel gets its own copy first.
        const zarn::RCPtr<SetupItem> sensor = unshareSensor();
        if (!sensor)
            return;
        // References find the sensor by name or UUID, so both are kept aside while the pasted
        // contents replace the rest.
        const auto name = keepValue(*sensor, VID_NAME);
        const auto uuid = keepValue(*sensor, VID_UUID_STR);
        // Cleared before copying, so that no old value survives which the pasted sensor does not
        // have.
        sensor->clearContents();
        sensor->copyFromStoreItem(storeItem);
        restoreValue(*sensor, VID_NAME, name);
        // If the sensor had no UUID, this deletes the one that came with the paste, so two sensors
        // do not end up with the same one.
        restoreValue(*sensor, VID_UUID_STR, uuid);
        reload();
    });
}
