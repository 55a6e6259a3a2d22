// The "channels" and "shared_sensors" sections and the channel record, the
// one shape in which a channel travels wherever the document holds one.

#include <export/exchange/SetupXmlDocument.h>
#include <export/exchange/SetupXmlExchange.h>

#include "ExchangeChannelNames.h"
#include "ExchangeValues.h"

#include <can/records/CanTransmitSignal.h>
#include <can/records/PduConfig.h>
#include <channels/events/AlarmTriggerModel.h>
#include <channels/events/OnChangeTriggerModel.h>
#include <channels/model/LEDSetup.h>
#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/ChannelTypeInfo.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/sensors/SensorKinds.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/units/UnitID.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Channels of these kinds keep their sensor in the record even when predefined.
bool keepsPredefinedSensor(uint16_t tid)
{
    return tid == TID_MATHS || tid == TID_ALARM || tid == TID_EVENT_MGR || tid == TID_ON_CHANGE;
}

using exchangevalues::storedOr;
using exchangevalues::store;



SetupChannel* setupChannelOf(Channel& channel)
{
    if (SetupChannel* part = channel.setupChannel())
        return part;
    return channel.primaryChannel().get();
}

channels::UnifiedChannelModel* unifiedModelOf(SetupModel& setup)
{
    return dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel());
}

bool isModifier(const SetupItem& item) { return modifierTypeOf(item) != 0; }

// A modifier travels in the chain of what reads it; one that nothing reads
// stands in no chain, and travels as a channel of the list.
bool isInAChain(const SetupItem& modifier)
{
    for (const zarn::RCPtr<SetupItem>& record : modifier.getReferrers()) {
        const zarn::RCPtr<SetupItem> owner = record ? record->parentItem() : nullptr;
        if (owner && owner.get() != &modifier)
            return true;
    }
    return false;
}

// A channel an M800 data set made: it reads the data set's sources and
// carries its port's suffix. The data set travels with its port and makes
// these again.
bool isM800Channel(const SetupItem& item)
{
    const zarn::RCPtr<SetupItem> root = SetupChannel::rootSourceItemOf(zarn::RCPtr<SetupItem>(const_cast<SetupItem*>(&item)));
    if (!root || root->tid() != TID_MOTEC_CAN_SOURCE)
        return false;
    const std::u16string name = exchangevalues::name(item);
    const size_t at = name.rfind(u"_M800_P");
    return at != std::u16string::npos && at + 7 < name.size() &&
           name.find_first_not_of(u"0123456789", at + 7) == std::u16string::npos;
}

// The LED of the display whose own alarm channel has the name.
const DisplayLED* ledOfAlarmChannel(const SetupModel& setup, const zarn::String& name)
{
    const std::shared_ptr<const LEDLayout>& layout = setup.displayTypeInfo().leds;
    if (!layout)
        return nullptr;
    const std::string wanted = zarn::toUtf8(name);
    for (const DisplayLED& led : layout->leds)
        if (!led.alarmChannelName.empty() && led.alarmChannelName == wanted)
            return &led;
    return nullptr;
}

// A sensor the channel reads is gone for good once nothing refers to it.
void dropIfUnused(const zarn::RCPtr<SetupItem>& sensor, const zarn::RCPtr<SetupItem>& keep)
{
    if (sensor && sensor != keep && sensor->isValid())
        sensor->removeIfUnreferenced();
}

// The units a channel record names; an empty text keeps the channel's own.
struct RecordUnits {
    zarn::String input;
    zarn::String output;
    zarn::String display;
    int mode = 2;
    // The channel stores the flag of its mode alone, not the other one at 0.
    bool singleFlag = false;
};

// The kinds whose channels a CAN page makes: transmit messages and requests.
bool madeByCanPage(uint16_t kindTid)
{
    return kindTid == TID_CAN_OUTPUT_SSR || kindTid == TID_CAN_TX_WAKEUP;
}

// The "units_mode" element's text, and whether it marks the channel as
// storing its mode's flag alone.
bool readUnitsMode(zarn::ArchiveXmlDoc& archive, zarn::String& text)
{
    zarn::ArchiveElementScope element(archive, L"units_mode");
    if (!element)
        return false;
    bool single = false;
    zarn::serializeAttribute(archive, L"single_flag", single);
    archive.readString(text);
    return single;
}

// The flag that an overriding mode does not set, or a matching one.
uint16_t otherModeFlagOf(int mode)
{
    return mode == 1 ? VID_UNITS_PASSTHROUGH : VID_IS_UNITS_OVERRIDE;
}

// The writer leaves out a shown unit equal to the output unit, and then an
// output unit equal to the input unit: an overriding mode shows the unit
// they stand for.
zarn::String shownUnitsOf(int mode, const zarn::String& input, const zarn::String& output, const zarn::String& shown)
{
    if (mode != 1 || !shown.empty())
        return shown;
    return output.empty() ? input : output;
}

// The units-mode flags read as 0 when absent: setting the mode stores both.
constexpr uint16_t kUnitsModeFlags[] = {VID_IS_UNITS_OVERRIDE, VID_UNITS_PASSTHROUGH};

std::vector<zarn::RCPtr<SetupItem>> memberItemsOf(::UnifiedChannel& unified)
{
    using Unified = channels::UnifiedChannel;
    std::vector<zarn::RCPtr<SetupItem>> items;
    if (auto* whole = dynamic_cast<Unified*>(&unified))
        for (const Unified::Slot slot : {Unified::UnitsSlot, Unified::SetupSlot, Unified::RawSlot, Unified::RevertSlot})
            if (const SetupChannel* member = whole->member(slot); member && member->item())
                items.push_back(member->item());
    return items;
}

// What the channel has already is not written again: a value stored at what
// the channel reads without it would be a value the setup did not hold.
void applyUnitsOf(::UnifiedChannel& unified, const RecordUnits& units)
{
    if (!units.input.empty())
        if (const zarn::units::UnitID unit(units.input); !(unified.inputUnits() == unit))
            unified.setInputUnits(unit);
    // Units the channel reads from its input are stored only when the record
    // names them.
    if (!units.output.empty())
        if (const zarn::units::UnitID unit(units.output);
            !(unified.units() == unit) || (unified.item() && !unified.item()->hasValue(VID_UNITS)))
            unified.setUnits(unit);
    if (!units.display.empty())
        unified.setUnitsIfAny(zarn::units::UnitID(units.display));
    if (unified.unitsMode() != units.mode)
        unified.setUnitsMode(units.mode);
}

// The mode's flags that the companions did not store stay unstored where
// they read 0; the channel's own item stores the other flag as its record says.
void applyRecordUnits(::UnifiedChannel& unified, const RecordUnits& units)
{
    const zarn::RCPtr<SetupItem> own = unified.item();
    const bool flagged = units.mode == 1 || units.mode == 3;
    std::vector<std::pair<zarn::RCPtr<SetupItem>, uint16_t>> absent;
    for (const zarn::RCPtr<SetupItem>& item : memberItemsOf(unified))
        for (const uint16_t vid : kUnitsModeFlags)
            if (!item->hasValue(vid) && !(flagged && item == own))
                absent.emplace_back(item, vid);
    applyUnitsOf(unified, units);
    for (const auto& [item, vid] : absent)
        if (item->isValid() && exchangevalues::stored<uint8_t>(item.get(), vid) == uint8_t{0})
            item->deleteValue(vid);
    if (!own || !own->isValid() || !flagged)
        return;
    const uint16_t other = otherModeFlagOf(units.mode);
    if (units.singleFlag) {
        if (exchangevalues::stored<uint8_t>(own.get(), other) == uint8_t{0})
            own->deleteValue(other);
    } else if (!own->hasValue(other)) {
        store<uint8_t>(*own, other, 0);
    }
}

zarn::GuardedPtr<Channel> liveChannelOf(SetupModel& setup, const zarn::RCPtr<SetupItem>& item)
{
    return zarn::GuardedPtr<Channel>(setup.channelOfItem(item).get());
}

// A row of the channel list stands where its first member stands in the
// store, so the companions the new setup made beside the item (its units
// channel, raw twin, revert channel) go to the end with it, in their order.
void moveAfterTheOthers(SetupModel& setup, const zarn::RCPtr<SetupItem>& item)
{
    using Unified = channels::UnifiedChannel;
    std::vector<zarn::RCPtr<SetupItem>> items{item};
    const zarn::GuardedPtr<Channel> channel = liveChannelOf(setup, item);
    if (const auto* unified = channel ? dynamic_cast<const Unified*>(channel->unifiedChannel().get()) : nullptr) {
        items.clear();
        for (const Unified::Slot slot : {Unified::UnitsSlot, Unified::SetupSlot, Unified::RawSlot, Unified::RevertSlot})
            if (const SetupChannel* member = unified->member(slot); member && !member->isDetached())
                items.push_back(member->item());
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->index() < b->index(); });
    }
    for (const zarn::RCPtr<SetupItem>& each : items)
        if (const zarn::RCPtr<SetupGroup> group = each->parentGroup(); group && each->index() != group->size() - 1)
            each->moveTo(group->size() - 1);
}

} // namespace

// --- writing ---

void SetupXmlExchange::noteWritten(Channel& channel)
{
    if (const zarn::RCPtr<SetupItem> item = channel.item())
        writtenOutputs_.insert(item.get());
    // The program makes a channel's helpers (its units channel, raw twin,
    // revert channel) with it.
    using Unified = channels::UnifiedChannel;
    const auto* unified = dynamic_cast<const Unified*>(channel.unifiedChannel().get());
    if (unified == nullptr)
        if (SetupChannel* part = setupChannelOf(channel))
            unified = dynamic_cast<const Unified*>(part->unifiedChannel().get());
    if (unified != nullptr)
        for (const Unified::Slot slot : {Unified::UnitsSlot, Unified::SetupSlot, Unified::RawSlot, Unified::RevertSlot})
            if (const SetupChannel* member = unified->member(slot); member && member->item())
                writtenOutputs_.insert(member->item().get());
}

void SetupXmlExchange::restoreSensorUnits()
{
    for (const auto& [sensor, units] : sensorUnits_) {
        if (!sensor || !sensor->isValid())
            continue;
        if (units.empty()) {
            if (sensor->hasValue(VID_UNITS))
                sensor->deleteValue(VID_UNITS);
        } else {
            sensor->setStringIfChanged(VID_UNITS, units);
        }
    }
}

void SetupXmlExchange::nameWhatDoesNotTravel()
{
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        return;
    // What the import's new setup has of its own needs no record.
    std::set<std::pair<uint16_t, zarn::String>> ownOfNew;
    const std::shared_ptr<SetupModel> fresh = startImportSetupModel(setup_.displayTypeInfo().type);
    // The power distribution units' channels come back with their settings.
    if (fresh && setup_.supportsSensorType(TID_PDU_CONTROL))
        for (int index = 0; index < can::kPduCount; ++index) {
            const can::PduConfig own(setup_, static_cast<uint8_t>(index));
            can::PduConfig made(*fresh, static_cast<uint8_t>(index));
            try {
                if (made.canPort() != own.canPort())
                    made.setCanPort(own.canPort());
                if (made.mode() != own.mode())
                    made.setMode(own.mode());
            } catch (const zarn::Exception&) {
                // The import reports what it cannot make.
            }
        }
    if (fresh)
        if (const zarn::RCPtr<SetupItem> freshRoot = fresh->rootItem())
            for (int g = 0; g < freshRoot->groupCount(); ++g)
                if (const zarn::RCPtr<SetupGroup> group = freshRoot->groupAt(g))
                    for (const zarn::RCPtr<SetupItem>& item : group->items())
                        if (item)
                            ownOfNew.emplace(group->tid(), exchangevalues::name(*item));
    const auto newSetupHas = [&](const SetupItem& item) {
        return ownOfNew.contains({item.tid(), exchangevalues::name(item)});
    };
    // A helper the program makes beside a channel points back at it.
    const auto helperOfWritten = [&](const SetupItem& item) {
        for (int at = 0; at < item.itemCount(TID_XREF); ++at)
            if (const zarn::RCPtr<SetupItem> link = item.item(TID_XREF, at))
                for (const uint16_t rid : {uint16_t(98), uint16_t(100)})
                    if (const zarn::RCPtr<SetupItem> target = link->getReference(rid);
                        target && writtenOutputs_.contains(target.get()))
                        return true;
        return false;
    };
    for (int at = 0; at < root->itemCount(TID_OUTPUT); ++at) {
        const zarn::RCPtr<SetupItem> output = root->item(TID_OUTPUT, at);
        if (!output || writtenOutputs_.contains(output.get()) || notTravelling_.contains(output.get()))
            continue;
        const zarn::String name = exchangevalues::name(*output);
        // The new setup has its own predefined channels.
        const zarn::GuardedPtr<SetupChannel> channel = setup_.channelOfItem(output);
        if (output->hasValue(VID_PREDEFINED) || (channel && channel->isPredefined()) || newSetupHas(*output) ||
            helperOfWritten(*output))
            continue;
        notTravelling_.insert(output.get());
        // Its CAN source, which no signal of a port carries, stays with it.
        if (const zarn::RCPtr<SetupItem> source = output->getReference(ChannelRid::Source);
            source && source->tid() == TID_SOURCE && source->parentItem() && source->parentItem()->tid() == EQUIP_EXTERNAL)
            notTravelling_.insert(source.get());
        log_.addWarning(
            zarn::translate(u"Channel '%0' is in no list of the setup and nothing reads it: it does not travel")
                .arg(name)
                .str());
    }
    // A predefined channel comes back with the new setup's sensor; one of
    // its own travels only for the kinds that keep theirs.
    for (const SetupItem* written : writtenOutputs_) {
        const zarn::RCPtr<SetupItem> output(const_cast<SetupItem*>(written));
        const zarn::GuardedPtr<SetupChannel> channel = setup_.channelOfItem(output);
        const zarn::RCPtr<SetupItem> sensor = channel ? channel->sensor() : nullptr;
        if (!channel || !channel->isPredefined() || !sensor || keepsPredefinedSensor(sensor->tid()) ||
            isInstanceSensorKind(sensor->tid()) || newSetupHas(*sensor) || sensor->hasValue(VID_PREDEFINED))
            continue;
        notTravelling_.insert(sensor.get());
        log_.addWarning(zarn::translate(u"Predefined channel '%0' comes back with the sensor a new setup gives it: "
                                        u"its own sensor '%1' does not travel")
                            .arg(channel->name())
                            .arg(exchangevalues::name(*sensor))
                            .str());
    }
    // A reference to a sensor the setup lacks names no item the document could hold.
    for (const SetupItem* written : writtenOutputs_)
        for (int at = 0; at < written->itemCount(TID_REFERENCE); ++at)
            if (const zarn::RCPtr<SetupItem> record = written->item(TID_REFERENCE, at);
                record && exchangevalues::storedOr<uint16_t>(*record, VID_RID, 0) == ChannelRid::Sensor &&
                !written->getReference(ChannelRid::Sensor))
                log_.addWarning(
                    zarn::translate(u"Channel '%0' refers to a sensor the setup lacks: the reference does not travel")
                        .arg(exchangevalues::name(*written))
                        .str());
    for (int g = 0; g < root->groupCount(); ++g) {
        const zarn::RCPtr<SetupGroup> group = root->groupAt(g);
        if (!group || group->tid() == TID_OUTPUT)
            continue;
        const ChannelTypeInfo& kind = ChannelTypeInfo::fromTid(group->tid());
        if (kind.tid == 0 || kind.tid != group->tid() || isInstanceSensorKind(kind.tid))
            continue;
        for (const zarn::RCPtr<SetupItem>& sensor : group->items()) {
            if (!sensor || sensor->hasValue(VID_PREDEFINED) || newSetupHas(*sensor))
                continue;
            bool used = false;
            for (const zarn::RCPtr<SetupItem>& record : sensor->getReferrers())
                if (const zarn::RCPtr<SetupItem> owner = record ? record->parentItem() : nullptr;
                    owner && !notTravelling_.contains(owner.get())) {
                    used = true;
                    break;
                }
            if (used) {
                // The display runs a maths script's program, which the import makes from the script.
                if (sensor->tid() == TID_MATHS && sensor->itemCount(TID_GROUP) == 0 &&
                    !exchangevalues::text(*sensor, VID_MATH_FUNCTION_SRC).empty())
                    log_.addWarning(zarn::translate(u"Maths sensor '%0' holds no program for the display: the "
                                                    u"import makes it from the script")
                                        .arg(exchangevalues::name(*sensor))
                                        .str());
                continue;
            }
            notTravelling_.insert(sensor.get());
            log_.addWarning(zarn::translate(u"Sensor '%0' is used by no channel that travels: it does not travel")
                                .arg(exchangevalues::name(*sensor))
                                .str());
        }
    }
}

void SetupXmlExchange::noteSharedSensor(const zarn::RCPtr<SetupItem>& sensor)
{
    if (sensor && std::find(sharedSensors_.begin(), sharedSensors_.end(), sensor) == sharedSensors_.end())
        sharedSensors_.push_back(sensor);
}

void SetupXmlExchange::writeSensorRecord(SetupItem& sensor)
{
    const ChannelTypeInfo& kind = ChannelTypeInfo::fromTid(sensor.tid());
    if (kind.tid != 0) {
        zarn::String type = kind.name;
        zarn::serializeAttribute(archive_, L"type", type);
    }
    zarn::String name = exchangevalues::text(sensor, VID_NAME);
    zarn::serializeAttribute(archive_, L"name", name);
    if (zarn::String units = exchangevalues::text(sensor, VID_UNITS); !units.empty())
        zarn::serializeAttribute(archive_, L"units", units);
    if (kind.properties != nullptr)
        kind.properties->serializeSensor(archive_, sensor);
}

void SetupXmlExchange::writeChannelRecord(Channel& channel, ExchangeInputRange range)
{
    SetupChannel* part = setupChannelOf(channel);
    const zarn::RCPtr<SetupItem> output = part ? part->item() : nullptr;
    const zarn::RCPtr<SetupItem> sensor = part ? part->sensor() : nullptr;
    noteWritten(channel);
    const ChannelTypeInfo& kind = ChannelTypeInfo::fromTid(sensor ? sensor->tid() : 0);
    if (sensor) {
        zarn::String type = kind.name;
        zarn::serializeAttribute(archive_, L"type", type);
    }
    zarn::String name = channel.name();
    zarn::serializeElement(archive_, L"name", name);
    const bool modifier = output && isModifier(*output);
    if (output) {
        // A transmit message or a request made by its CAN page stores no
        // output type; the import then makes it as that page does.
        uint16_t outputType = storedOr<uint16_t>(*output, VID_OUTPUT_TYPE, 1);
        if (output->hasValue(VID_OUTPUT_TYPE) || !madeByCanPage(kind.tid))
            zarn::serializeAttribute(archive_, L"output_type", outputType);
        if (modifier) {
            uint8_t modifierType = storedOr<uint8_t>(*output, VID_HX_MOD_TYPE, 0);
            zarn::serializeElement(archive_, L"modifier_type", modifierType);
        }
    }
    const bool predefined = channel.isPredefined();
    if (predefined) {
        bool on = true;
        zarn::serializeAttribute(archive_, L"predefined", on);
    }
    if (!modifier) {
        writeInputs(channel, range);
        if (output)
            writeInputChoices(*output);
        const int mode = channel.unitsMode();
        if (mode == 1 || mode == 3) {
            // The channel's own units: units it takes from its source (a
            // speed input follows the signal it reads) are the source's, and
            // written they would hold the channel to them after an import.
            zarn::String input = (part ? part->inputUnits() : channel.inputUnits()).toString();
            zarn::String outputUnits = (part ? part->units() : channel.units()).toString();
            zarn::String display = mode == 1 && part ? part->unitsOverride().toString() : zarn::String();
            if (display == outputUnits)
                display.clear();
            // Units read from the input are left out; stored ones are written.
            if (outputUnits == input && !(output && output->hasValue(VID_UNITS)))
                outputUnits.clear();
            if (!input.empty())
                zarn::serializeElement(archive_, L"input_units", input);
            if (!outputUnits.empty())
                zarn::serializeElement(archive_, L"output_units", outputUnits);
            if (!display.empty())
                zarn::serializeElement(archive_, L"display_units", display);
            zarn::ArchiveElementScope element(archive_, L"units_mode");
            if (output && !output->hasValue(otherModeFlagOf(mode))) {
                bool single = true;
                zarn::serializeAttribute(archive_, L"single_flag", single);
            }
            archive_.writeString(unitsModes_.text(mode));
        } else if (output) {
            // A mode that follows the preferences writes no units; a unit the
            // channel holds itself, not on its sensor, travels on its own.
            if (zarn::String own = exchangevalues::text(*output, VID_UNITS); !own.empty())
                zarn::serializeElement(archive_, L"channel_units", own);
        }
    }
    if (output && kind.properties != nullptr)
        kind.properties->serializeChannel(archive_, *output);
    if (output && sensor && (!predefined || keepsPredefinedSensor(sensor->tid()))) {
        zarn::ArchiveElementScope element(archive_, L"sensor");
        const bool library = part->hasLibrarySensor();
        if (library) {
            bool on = true;
            zarn::serializeAttribute(archive_, L"library", on);
            noteSharedSensor(sensor);
        }
        const bool automatic = storedOr<uint8_t>(*sensor, VID_AUTO, 0) != 0;
        const bool sensorPredefined = storedOr<uint8_t>(*sensor, VID_PREDEFINED, 0) != 0;
        if (library || part->isSensorShared() || sensorPredefined || !automatic) {
            zarn::String shared = exchangevalues::text(*sensor, VID_NAME);
            zarn::String type = ChannelTypeInfo::fromTid(sensor->tid()).name;
            zarn::serializeAttribute(archive_, L"shared", shared);
            zarn::serializeAttribute(archive_, L"type", type);
            noteSharedSensor(sensor);
        } else {
            writeSensorRecord(*sensor);
        }
    }
    // A CAN channel writes its signal's chain itself; a modifier's input 1 is the rest of its chain.
    if (output && !modifier && range == ExchangeInputRange::Ordinary)
        writeFilters(output, 1);
}

void SetupXmlExchange::writeChannels()
{
    zarn::ArchiveElementScope section(archive_, L"channels");
    channels::UnifiedChannelModel* model = unifiedModelOf(setup_);
    if (model == nullptr)
        return;
    for (size_t row = 0; row < model->size(); ++row) {
        channels::UnifiedChannel* channel = model->at(row);
        // CAN receive signals travel with their port, modifiers with their chain.
        if (channel == nullptr || (channel->kindFlags() & (ChannelKind::Input | ChannelKind::CanReceived)) != 0)
            continue;
        if (const zarn::RCPtr<SetupItem> item = channel->item(); item && isModifier(*item) && isInAChain(*item))
            continue;
        // The data set of its port makes it again.
        if (const zarn::RCPtr<SetupItem> item = channel->item(); item && isM800Channel(*item)) {
            noteWritten(*channel);
            continue;
        }
        zarn::ArchiveElementScope element(archive_, L"channel");
        writeChannelRecord(*channel, ExchangeInputRange::Ordinary);
    }
}

void SetupXmlExchange::writeSharedSensors()
{
    if (sharedSensors_.empty())
        return;
    zarn::ArchiveElementScope section(archive_, L"shared_sensors");
    for (const zarn::RCPtr<SetupItem>& sensor : sharedSensors_) {
        if (!sensor || storedOr<uint8_t>(*sensor, VID_PREDEFINED, 0) != 0)
            continue;
        zarn::ArchiveElementScope element(archive_, L"sensor");
        writeSensorRecord(*sensor);
        // A channel's own sensor that others share too stays the channel's.
        if (storedOr<uint8_t>(*sensor, VID_AUTO, 0) != 0) {
            bool automatic = true;
            zarn::serializeAttribute(archive_, L"auto", automatic);
        }
    }
}

// --- reading ---

zarn::RCPtr<SetupItem> SetupXmlExchange::readSensorRecord()
{
    zarn::String type;
    zarn::String name;
    zarn::String units;
    zarn::serializeAttribute(archive_, L"type", type);
    zarn::serializeAttribute(archive_, L"name", name);
    zarn::serializeAttribute(archive_, L"units", units);
    const ChannelTypeInfo& kind = ChannelTypeInfo::fromName(type);
    if (kind.tid == 0) {
        log_.addError(zarn::translate(u"Unrecognised sensor type: %0").arg(type).str());
        return nullptr;
    }
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        return nullptr;
    zarn::RCPtr<SetupItem> sensor;
    if (isInstanceSensorKind(kind.tid) && (sensor = root->item(kind.tid, 0))) {
        sensor->setNameWithLinked(zarn::toUtf8(name));
    } else {
        sensor = root->insertItem(kind.tid, -1);
        if (!sensor)
            return nullptr;
        sensor->setUtf16(VID_NAME, name.c_str());
    }
    if (!units.empty())
        sensor->setUtf16(VID_UNITS, units.c_str());
    if (kind.properties != nullptr)
        kind.properties->serializeSensor(archive_, *sensor);
    sensorUnits_.emplace_back(sensor, units);
    return sensor;
}

void SetupXmlExchange::readSharedSensors()
{
    zarn::ArchiveElementScope section(archive_, L"shared_sensors");
    if (!section)
        return;
    zarn::ArchiveItemIterator each(archive_, L"sensor");
    while (each.next())
        if (const zarn::RCPtr<SetupItem> sensor = readSensorRecord()) {
            bool automatic = false;
            if (zarn::serializeAttribute(archive_, L"auto", automatic) && automatic)
                store<uint8_t>(*sensor, VID_AUTO, 1);
            noteSharedSensor(sensor);
            // A kind the setup keeps once is the new setup's own item, renamed.
            if (!isInstanceSensorKind(sensor->tid()))
                documentSensors_.push_back(sensor);
        }
}

void SetupXmlExchange::readChannels()
{
    zarn::ArchiveElementScope section(archive_, L"channels");
    if (!section)
        return;
    zarn::ArchiveItemIterator each(archive_, L"channel");
    while (each.next())
        readChannel();
}

zarn::GuardedPtr<Channel> SetupXmlExchange::readChannel()
{
    zarn::String type;
    bool predefined = false;
    zarn::String name;
    uint16_t outputType = 0;
    zarn::serializeAttribute(archive_, L"type", type);
    zarn::serializeAttribute(archive_, L"predefined", predefined);
    const bool typed = zarn::serializeAttribute(archive_, L"output_type", outputType);
    zarn::serializeElement(archive_, L"name", name);
    if (predefined) {
        predefinedRead_.insert(name);
        return readPredefinedChannel(name, type);
    }

    if (!takenNames_)
        takenNames_ = std::make_unique<exchangenames::TakenChannelNames>(setup_);
    // A channel that the start-up checks' upgrade made in the new setup (the
    // speed input, odometer and trip carry a semantic) and the document does
    // not hold gives way to the document's channel of its name; the checks
    // after the import see to the predefined channel again.
    if (takenNames_->taken(name) && !predefinedRead_.contains(name)) {
        if (const zarn::RCPtr<SetupItem> made = setup_.findOutputNamed(zarn::toUtf8(name));
            made && made->hasValue(VID_PREDEFINED) && made->hasValue(VID_SEMANTIC)) {
            SetupChannel::removeItemChannel(made);
            setup_.flushChannelChanges();
            takenNames_ = std::make_unique<exchangenames::TakenChannelNames>(setup_);
        }
    }
    if (takenNames_->taken(name)) {
        // A transmit signal's scaling channel that the import made with its
        // message (a power distribution unit's limits) takes the record of its
        // name: the signals name their scaling channels, whichever made them.
        if (const zarn::RCPtr<SetupItem> made = setup_.findOutputNamed(zarn::toUtf8(name));
            made && can::CanTransmitSignal::isScalingChannel(made.get()) && scalingRead_.insert(made.get()).second)
            return readChannelRest(made, &name);
        log_.addError(zarn::translate(u"%0: Another channel of the same name already exists.").arg(name).str());
        return {};
    }
    const ChannelTypeInfo& kind = ChannelTypeInfo::fromName(type);
    // A channel without a sensor is written without a type.
    if (kind.tid == 0 && !type.empty()) {
        log_.addError(zarn::translate(u"%0: Unknown channel type: %1").arg(name).arg(type).str());
        return {};
    }
    zarn::RCPtr<SetupItem> output;
    try {
        if (type.empty()) {
            output = setup_.createOutput(name, 1);
            setup_.flushChannelChanges();
        } else if (madeByCanPage(kind.tid) && !typed) {
            output = makeCanPageChannel(kind.tid, name);
        } else {
            const std::shared_ptr<setupparts::Channel> made = setup_.addChannelWithTID(kind.tid, name).lock();
            output = made ? made->item() : nullptr;
        }
    } catch (const zarn::Exception& e) {
        log_.addError(zarn::format(u"%0: %1").arg(name).arg(e.message()).str());
        return {};
    }
    if (!output) {
        log_.addError(zarn::translate(u"%0: Internal error: addition of channel did not update channel model.")
                          .arg(name)
                          .str());
        return {};
    }
    // An output of no name stores none.
    if (name.empty() && output->hasValue(VID_NAME))
        output->deleteValue(VID_NAME);
    takenNames_->add(name);
    return readChannelRest(output, &name);
}

zarn::RCPtr<SetupItem> SetupXmlExchange::makePredefinedChannel(const zarn::String& name, bool& shiftLightAlarmFound)
{
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        return nullptr;
    if (name == u"Alarm Page Trigger") {
        if (auto* alarms = dynamic_cast<channels::AlarmTriggerModel*>(&setup_.alarmTriggerModel()))
            alarms->createAlarmPageTrigger();
    } else if (name == u"On Change Trigger" || name == u"On Change Revert Trigger") {
        channels::OnChangeTriggerModel triggers(setup_);
        if (name == u"On Change Trigger")
            triggers.createTrigger();
        else
            triggers.createRevertTrigger();
    } else if (zarn::startsWith(name, u"Auto_Shift_Light") || zarn::startsWith(name, u"Auto_Shift_light")) {
        const zarn::RCPtr<SetupItem> output = root->insertItem(TID_OUTPUT, -1);
        if (!output)
            return nullptr;
        output->setUtf16(VID_NAME, name.c_str());
        store<uint16_t>(*output, VID_OUTPUT_TYPE, 1);
        store<uint8_t>(*output, VID_PREDEFINED, 1);
        zarn::RCPtr<SetupItem> alarm = root->findShallowUtf16(TID_ALARM, VID_NAME, name.c_str());
        shiftLightAlarmFound = static_cast<bool>(alarm);
        if (!alarm) {
            // The channel's own sensor, as the LEDs page makes it.
            alarm = root->insertItem(TID_ALARM, -1);
            if (alarm) {
                alarm->setUtf16(VID_NAME, name.c_str());
                store<uint8_t>(*alarm, VID_AUTO, 1);
            }
        }
        if (alarm)
            output->setReference(ChannelRid::Sensor, VID_NAME, alarm);
        return output;
    } else if (name == u"Alarm LED Left" || name == u"Alarm LED Right") {
        const DisplayTypeInfo& type = setup_.displayTypeInfo();
        if (type.leds && type.leds->hasAlarmLeds)
            if (auto* leds = dynamic_cast<channels::LEDSetup*>(&setup_.ledSetup()))
                leds->ensureAlarmLed(name == u"Alarm LED Left" ? setupparts::LEDSetup::OvkLedLeft
                                                               : setupparts::LEDSetup::OvkLedRight);
    } else if (const DisplayLED* led = ledOfAlarmChannel(setup_, name)) {
        // An LED's own alarm channel, as the LEDs page makes it for a shift light.
        if (auto* leds = dynamic_cast<channels::LEDSetup*>(&setup_.ledSetup()))
            leds->ensureLedAlarmChannel(*led);
    }
    setup_.flushChannelChanges();
    return root->findShallowUtf16(TID_OUTPUT, VID_NAME, name.c_str());
}

zarn::GuardedPtr<Channel> SetupXmlExchange::readPredefinedChannel(const zarn::String& name, const zarn::String& type)
{
    zarn::GuardedPtr<Channel> channel = setup_.findChannelAs(name, ChannelKind::Output);
    zarn::RCPtr<SetupItem> item = channel ? channel->item() : nullptr;
    if (!item)
        if (const zarn::RCPtr<SetupItem> root = setup_.rootItem())
            item = root->findShallowUtf16(TID_OUTPUT, VID_NAME, name.c_str());
    bool shiftLightAlarmFound = false;
    if (item) {
        // The new setup made it before the document's own channels; the
        // document's order is the list's, as new channels are appended.
        moveAfterTheOthers(setup_, item);
    } else {
        item = makePredefinedChannel(name, shiftLightAlarmFound);
        if (!item) {
            log_.addError(zarn::translate(u"%0: Predefined channel not found.").arg(name).str());
            return {};
        }
        setup_.flushChannelChanges();
    }
    const ChannelTypeInfo& kind = ChannelTypeInfo::fromName(type);
    zarn::String inputUnits;
    zarn::String outputUnits;
    zarn::String modeText;
    zarn::String displayUnits;
    zarn::serializeElement(archive_, L"input_units", inputUnits);
    zarn::serializeElement(archive_, L"output_units", outputUnits);
    zarn::serializeElement(archive_, L"display_units", displayUnits);
    const bool singleFlag = readUnitsMode(archive_, modeText);
    const int mode = unitsModes_.value(modeText);
    displayUnits = shownUnitsOf(mode, inputUnits, outputUnits, displayUnits);
    if (isInstanceSensorKind(kind.tid))
        inputUnits.clear();
    const zarn::RCPtr<SetupItem> input = item->getReference(ChannelRid::Source);
    if (!input || input->tid() != TID_A2D) {
        readInputs(item, inputUnits);
        predefinedInputs_.push_back(item);
    }
    if (kind.properties != nullptr) {
        kind.properties->serializeChannel(archive_, *item);
        if (keepsPredefinedSensor(kind.tid)) {
            zarn::ArchiveElementScope element(archive_, L"sensor");
            if (element && !shiftLightAlarmFound) {
                zarn::String shared;
                zarn::serializeAttribute(archive_, L"shared", shared);
                if (shared.empty()) {
                    if (const zarn::RCPtr<SetupItem> sensor = item->getReference(ChannelRid::Sensor)) {
                        kind.properties->serializeSensor(archive_, *sensor);
                    } else if (const zarn::RCPtr<SetupItem> made = readSensorRecord()) {
                        item->setReference(ChannelRid::Sensor, VID_NAME, made);
                    }
                }
            }
        }
    }
    setup_.flushChannelChanges();
    channel = liveChannelOf(setup_, item);
    // The units mode and the filters are the user's, whatever the new setup made.
    if (const zarn::GuardedPtr<::UnifiedChannel> unified =
            channel ? channel->unifiedChannel() : zarn::GuardedPtr<::UnifiedChannel>()) {
        RecordUnits units;
        // An overriding mode comes back with the unit it shows.
        units.display = displayUnits;
        units.mode = mode;
        units.singleFlag = singleFlag;
        applyRecordUnits(*unified, units);
        readFilters(item, false, true);
    }
    return channel;
}

void SetupXmlExchange::readChannelSensor(const zarn::RCPtr<SetupItem>& output, uint16_t kindTid)
{
    zarn::ArchiveElementScope element(archive_, L"sensor");
    if (!element)
        return;
    zarn::String shared;
    zarn::String type;
    bool library = false;
    zarn::serializeAttribute(archive_, L"shared", shared);
    zarn::serializeAttribute(archive_, L"type", type);
    zarn::serializeAttribute(archive_, L"library", library);
    const zarn::RCPtr<SetupItem> previous = output->getReference(ChannelRid::Sensor);
    if (!shared.empty()) {
        const ChannelTypeInfo& kind = ChannelTypeInfo::fromName(type);
        if (kind.tid == 0) {
            log_.addError(zarn::translate(u"Unrecognised sensor type: %0").arg(type).str());
            return;
        }
        zarn::RCPtr<SetupItem> found;
        for (const zarn::RCPtr<SetupItem>& sensor : sharedSensors_)
            if (sensor && sensor->isValid() && sensor->tid() == kind.tid && exchangevalues::text(*sensor, VID_NAME) == shared) {
                found = sensor;
                break;
            }
        // Predefined sensors stay out of "shared_sensors": the new setup has its own.
        if (!found)
            if (const zarn::RCPtr<SetupItem> root = setup_.rootItem())
                if (const zarn::RCPtr<SetupItem> own = root->findShallowUtf16(kind.tid, VID_NAME, shared.c_str());
                    own && storedOr<uint8_t>(*own, VID_PREDEFINED, 0) != 0)
                    found = own;
        if (!found) {
            log_.addError(zarn::translate(u"Shared sensor not found: %0").arg(shared).str());
            return;
        }
        if (library) {
            // The channel takes its own copy under a new identity, as when the
            // user picks the sensor from the library; the record read from the
            // document served only as the entry.
            if (SetupChannel* channel = setup_.channelOfItem(output).get()) {
                channel->setLibrarySensor(found->storeItem());
            } else {
                store<uint8_t>(*output, VID_FROM_LIBRARY, 1);
                output->setReference(ChannelRid::Sensor, VID_UUID_STR, found);
                const zarn::String units = exchangevalues::text(*found, VID_UNITS);
                output->setUtf16(VID_UNITS, units.c_str());
            }
        } else {
            output->setReference(ChannelRid::Sensor, VID_NAME, found);
        }
        dropIfUnused(previous, found);
        return;
    }
    const ChannelTypeInfo& kind = ChannelTypeInfo::fromName(type);
    if (previous && kind.tid != 0 && previous->tid() == kind.tid) {
        zarn::String name;
        zarn::String units;
        zarn::serializeAttribute(archive_, L"name", name);
        // The record names the sensor's own units, or none: a CAN signal's
        // unit, set on its channel and sensor, may live on the channel alone.
        zarn::serializeAttribute(archive_, L"units", units);
        if (units.empty()) {
            if (previous->hasValue(VID_UNITS))
                previous->deleteValue(VID_UNITS);
        } else
            previous->setStringIfChanged(VID_UNITS, units);
        if (kind.properties != nullptr)
            kind.properties->serializeSensor(archive_, *previous);
        if (!name.empty() && exchangevalues::text(*previous, VID_NAME) != name)
            previous->setNameWithLinked(zarn::toUtf8(name));
        sensorUnits_.emplace_back(previous, units);
        return;
    }
    (void)kindTid;
    if (const zarn::RCPtr<SetupItem> made = readSensorRecord()) {
        // A sensor written inside its channel is the channel's automatic one.
        store<uint8_t>(*made, VID_AUTO, 1);
        output->setReference(ChannelRid::Sensor, VID_NAME, made);
        dropIfUnused(previous, made);
    }
}

zarn::GuardedPtr<Channel> SetupXmlExchange::readChannelRest(const zarn::RCPtr<SetupItem>& output,
                                                            const zarn::String* recordName)
{
    if (!output)
        return {};
    zarn::String type;
    bool predefined = false;
    uint16_t outputType = 0;
    zarn::String name;
    zarn::String inputUnits;
    zarn::String outputUnits;
    zarn::String displayUnits;
    zarn::String modeText;
    zarn::serializeAttribute(archive_, L"type", type);
    zarn::serializeAttribute(archive_, L"predefined", predefined);
    zarn::serializeAttribute(archive_, L"output_type", outputType);
    if (recordName != nullptr)
        name = *recordName;
    else
        zarn::serializeElement(archive_, L"name", name);
    zarn::serializeElement(archive_, L"input_units", inputUnits);
    zarn::serializeElement(archive_, L"output_units", outputUnits);
    zarn::serializeElement(archive_, L"display_units", displayUnits);
    const bool singleFlag = readUnitsMode(archive_, modeText);
    if (!predefined && !name.empty()) {
        // A name another channel has stays that channel's: the item keeps its own.
        if (name != exchangevalues::text(*output, VID_NAME)) {
            if (!takenNames_)
                takenNames_ = std::make_unique<exchangenames::TakenChannelNames>(setup_);
            if (takenNames_->taken(name)) {
                log_.addError(
                    zarn::translate(u"%0: Another channel of the same name already exists.").arg(name).str());
                name = exchangevalues::text(*output, VID_NAME);
            } else {
                output->setStringIfChanged(VID_NAME, name);
                takenNames_->add(name);
            }
        }
        // An item that stores no output type reads as 1, as the CAN pages make them.
        if (outputType != 0 && storedOr<uint16_t>(*output, VID_OUTPUT_TYPE, 1) != outputType)
            store<uint16_t>(*output, VID_OUTPUT_TYPE, outputType);
    }
    const int mode = unitsModes_.value(modeText);
    displayUnits = shownUnitsOf(mode, inputUnits, outputUnits, displayUnits);
    const ChannelTypeInfo& kind = ChannelTypeInfo::fromName(type);
    if (isInstanceSensorKind(kind.tid))
        inputUnits.clear();
    if (name.empty())
        name = exchangevalues::text(*output, VID_NAME);
    if (predefined && !keepsPredefinedSensor(kind.tid)) {
        setup_.flushChannelChanges();
        return liveChannelOf(setup_, output);
    }
    if (kind.tid == 0 && !type.empty()) {
        log_.addError(zarn::translate(u"%0: Unknown channel type: %1").arg(name).arg(type).str());
        return {};
    }
    uint8_t modifierType = 0;
    if (zarn::serializeElement(archive_, L"modifier_type", modifierType))
        store<uint8_t>(*output, VID_HX_MOD_TYPE, modifierType);
    readChannelSensor(output, kind.tid);
    if (kind.properties != nullptr)
        kind.properties->serializeChannel(archive_, *output);

    setup_.flushChannelChanges();
    const zarn::GuardedPtr<Channel> channel = liveChannelOf(setup_, output);
    if (!channel) {
        log_.addError(zarn::translate(u"%0: Internal error: addition of channel did not update channel model.")
                          .arg(name)
                          .str());
        return {};
    }
    const bool modifier = isModifier(*output);
    zarn::GuardedPtr<::UnifiedChannel> unified;
    if (!modifier) {
        unified = channel->unifiedChannel();
        // A channel without a sensor has nothing a unified channel would take.
        if (!unified && !type.empty()) {
            log_.addError(zarn::translate(u"%0: Internal error: unified channel not found.").arg(name).str());
        } else if (unified) {
            applyRecordUnits(*unified, RecordUnits{inputUnits, outputUnits, displayUnits, mode, singleFlag});
        }
    }
    zarn::String channelUnits;
    if (zarn::serializeElement(archive_, L"channel_units", channelUnits) && output->isValid())
        output->setStringIfChanged(VID_UNITS, channelUnits);
    readInputs(output, inputUnits);
    readInputChoices(output);
    if (!modifier && unified)
        readFilters(output);
    return channel;
}
