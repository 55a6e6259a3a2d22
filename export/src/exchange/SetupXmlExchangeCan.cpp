// The "can_ports" section: the settings of each CAN port and the receive
// signals of the port with their channels. Ports are those the new setup
// has; signals are made anew.

#include <export/exchange/ExchangeCanId.h>
#include <export/exchange/SetupXmlExchange.h>

#include "ExchangeValues.h"

#include <can/records/CanPortSettings.h>
#include <can/records/CanRequestItem.h>
#include <can/records/CanSetupSignal.h>
#include <can/records/CanTransmitMsg.h>
#include <can/records/PduConfig.h>

#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/units/UnitID.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <charconv>
#include <exception>
#include <optional>
#include <string>

namespace {

constexpr uint32_t kPredefinedChannel = 0x100;

const ExchangeEnumTexts& multiplexTexts()
{
    static const ExchangeEnumTexts texts{{{0, u"Off"}, {1, u"Multiplexor"}, {2, u"Index"}}, 0};
    return texts;
}

using exchangevalues::stored;

bool holdsAny(const SetupItem* item, std::initializer_list<uint16_t> vids)
{
    for (const uint16_t vid : vids)
        if (item != nullptr && item->hasValue(vid))
            return true;
    return false;
}

void eraseAll(SetupItem& item, std::initializer_list<uint16_t> vids)
{
    for (const uint16_t vid : vids)
        if (item.hasValue(vid))
            item.deleteValue(vid);
}

// A value the item does not store carries stored="0"; a reader that knows
// no such attribute takes the value as it reads.
template <class T>
void writeLayoutValue(zarn::ArchiveXmlDoc& archive, const wchar_t* name, T& value, bool stored)
{
    zarn::ArchiveElementScope element(archive, name);
    if (!stored) {
        bool on = false;
        zarn::serializeAttribute(archive, L"stored", on);
    }
    zarn::serialize(archive, value);
}

// Whether the value is stored; the value read either way.
template <class T>
bool readLayoutValue(zarn::ArchiveXmlDoc& archive, const wchar_t* name, T& value)
{
    zarn::ArchiveElementScope element(archive, name);
    if (!element)
        return false;
    bool stored = true;
    zarn::serializeAttribute(archive, L"stored", stored);
    zarn::serialize(archive, value);
    return stored;
}

// The place of the multiplexor of a signal's message, by element.
constexpr exchangevalues::ElementValue kMultiplexPlaces[] = {
    {L"multiplexor_bit", VID_CAN_MULTIPLEX_START_BIT},
    {L"multiplexor_length", VID_CAN_MULTIPLEX_LENGTH},
};

// A value written only when the item holds it, at the width the store keeps.
template <class T>
void writeStored(zarn::ArchiveXmlDoc& archive, const wchar_t* name, const SetupItem* item, uint16_t vid)
{
    if (std::optional<T> value = stored<T>(item, vid))
        zarn::serializeElement(archive, name, *value);
}

template <class T>
void readStored(zarn::ArchiveXmlDoc& archive, const wchar_t* name, SetupItem* item, uint16_t vid)
{
    T value{};
    if (item != nullptr && zarn::serializeElement(archive, name, value) && item->vidSize(vid, 0) == sizeof(T))
        item->setValueT<T>(vid, value);
}

int portCount(const SetupModel& setup)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    return root ? root->itemCount(TID_CONNECTION) : 0;
}

// The stored name: a channel read back under it finds its units channel again.
zarn::String channelName(const can::CanSetupSignal& signal) { return signal.storedName(); }

// A port whose rate has no text is written with its rate code in decimal
// (an older setup's port without a rate reads as code 0); the same port
// comes back from it.
bool setRateFromCode(can::CanPortSettings& port, const std::string& text)
{
    unsigned code = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, code);
    if (text.empty() || text.size() > 3 || error != std::errc() || at != end || code > 255 ||
        can::CanPortSettings::rateTextOf(static_cast<uint8_t>(code)).front() != '?')
        return false;
    if (port.rateCode() != code)
        port.setRateCode(static_cast<uint8_t>(code));
    return true;
}

} // namespace

void SetupXmlExchange::writeCanPorts()
{
    const DisplayTypeInfo& type = setup_.displayTypeInfo();
    zarn::ArchiveElementScope section(archive_, L"can_ports");
    // Every item of the connection group is a port, whatever its rate says.
    const int count = portCount(setup_);
    for (int at = 0; at < count; ++at) {
        can::CanPortSettings port(can::CanPortSettings::portItem(setup_, at));
        // A new setup of the model has the model's ports and no more.
        if (at >= static_cast<int>(type.nCAN)) {
            for (const zarn::GuardedPtr<Channel>& channel : port.signals())
                if (channel)
                    if (const zarn::RCPtr<SetupItem> item = channel->item())
                        notTravelling_.insert(item.get());
            log_.addWarning(zarn::translate(u"CAN Port %0 is not a port of the %1: it and its CAN channels do not travel")
                                .arg(zarn::String::number(static_cast<long long>(at) + 1))
                                .arg(zarn::fromUtf8(type.name))
                                .str());
            continue;
        }
        zarn::ArchiveElementScope element(archive_, L"can_port");
        uint32_t index = static_cast<uint32_t>(port.index());
        std::string rate = port.rateText();
        if (!rate.empty() && rate.front() == '?')
            rate = std::to_string(port.rateCode());
        // A port that stores no rate reads as code 0, which is written, marked so.
        const zarn::RCPtr<SetupItem> portItem = can::CanPortSettings::portItem(setup_, at);
        bool termination = port.termination();
        zarn::serializeElement(archive_, L"index", index);
        writeLayoutValue(archive_, L"bitrate", rate, portItem && portItem->hasValue(VID_CONNECTION));
        zarn::serializeElement(archive_, L"termination_resistor", termination);
        // A CAN FD port's data phase runs at a rate of its own.
        if (type.hasCANFD)
            if (uint32_t dataRate = port.dataBitRate(); dataRate != 0)
                zarn::serializeElement(archive_, L"data_bitrate", dataRate);
        const bool obdii = type.hasObdiiMode && port.isObdiiMode();
        if (obdii) {
            bool on = true;
            zarn::serializeElement(archive_, L"obdii", on);
        }
        if (type.hasMotecCAN) {
            int32_t dataSet = port.m800DataSet();
            if (dataSet != 0) {
                bool on = true;
                zarn::String id = exchangeCanIdText(static_cast<uint32_t>(port.m800BaseId()));
                zarn::serializeElement(archive_, L"motec", on);
                zarn::serializeElement(archive_, L"motec_can_id", id);
                zarn::serializeElement(archive_, L"dataset", dataSet);
                // The data set defines the port's channels.
                continue;
            }
        }
        if (type.hasCanStatusTxId && port.statusTxId() != zarn::kCanIdNone) {
            zarn::String id = exchangeCanIdText(port.statusTxId());
            zarn::serializeElement(archive_, L"can_status_tx_id", id);
        }
        zarn::ArchiveElementScope channels(archive_, L"can_channels");
        for (const zarn::GuardedPtr<Channel>& channel : port.signals()) {
            if (!channel)
                continue;
            const can::CanSetupSignal signal(*channel);
            if (signal.isEmpty())
                continue;
            // The import makes the signal's channel with the signal.
            noteWritten(*channel);
            zarn::ArchiveElementScope entry(archive_, L"can_channel");
            zarn::String name = channelName(signal);
            zarn::serializeElement(archive_, L"name", name);
            // The source takes the channel's name when it is made; one of its own travels.
            if (const SetupItem* source = signal.sourceItem().get())
                if (zarn::String sourceName = exchangevalues::name(*source); sourceName != name)
                    zarn::serializeElement(archive_, L"source_name", sourceName);
            if ((channel->kindFlags() & kPredefinedChannel) != 0) {
                bool predefined = true;
                zarn::serializeElement(archive_, L"predefined", predefined);
            }
            const SetupItem* source = signal.sourceItem().get();
            if (obdii) {
                uint8_t mode = signal.obdiiMode();
                uint8_t rate8 = signal.requestRate();
                uint16_t pid = signal.obdiiPid();
                uint8_t size = signal.obdiiSize();
                zarn::serializeElement(archive_, L"mode", mode);
                zarn::serializeElement(archive_, L"rate", rate8);
                zarn::serializeElement(archive_, L"pid", pid);
                zarn::serializeElement(archive_, L"size", size);
                continue;
            }
            if (signal.isProtected()) {
                bool on = true;
                zarn::serializeElement(archive_, L"protected", on);
                continue;
            }
            zarn::String id = exchangeCanIdText(signal.canId());
            uint16_t bit = signal.bitOffset();
            uint16_t length = signal.bitLength();
            zarn::String dbcType = valueTypes_.text(signal.dataType());
            zarn::serializeElement(archive_, L"id", id);
            // A CAN FD frame's layout reaches past the 64 bits of a classic one.
            if (bool fd = signal.isCanFd())
                zarn::serializeElement(archive_, L"can_fd", fd);
            // A layout value the signal does not store is written as it reads
            // and marked so: the import then stores none either.
            writeLayoutValue(archive_, L"bit", bit, holdsAny(source, {VID_CAN_DBC_START_BIT, VID_CAN_DBC_START_BIT_16}));
            writeLayoutValue(archive_, L"length", length, holdsAny(source, {VID_CAN_DBC_LENGTH, VID_CAN_DBC_LENGTH_16}));
            writeLayoutValue(archive_, L"dbc_type", dbcType, holdsAny(source, {VID_CAN_DBC_DATA_TYPE}));
            // The texts name the byte order (1 big-endian, "msb_first"), not
            // the stored flag, which is 1 for little-endian.
            if (stored<uint8_t>(source, VID_BOOL)) {
                zarn::String endian = byteOrders_.text(static_cast<int>(signal.byteOrder()));
                zarn::serializeElement(archive_, L"endian", endian);
            }
            if (bool isSigned = signal.isSigned())
                zarn::serializeElement(archive_, L"signed", isSigned);
            if (double factor = signal.multiplier(); factor != 1.0)
                zarn::serializeElement(archive_, L"factor", factor);
            if (double offset = signal.offset(); offset != 0.0)
                zarn::serializeElement(archive_, L"offset", offset);
            if (bool reciprocal = signal.readItemReciprocal())
                zarn::serializeElement(archive_, L"reciprocal", reciprocal);
            if (zarn::String units = signal.units().toString(); !units.empty())
                zarn::serializeElement(archive_, L"units", units);
            if (zarn::String comment = signal.comment(); !comment.empty())
                zarn::serializeElement(archive_, L"comment", comment);
            writeStored<uint8_t>(archive_, L"canmask", source, VID_CANMASK);
            writeStored<uint32_t>(archive_, L"bytemask", source, VID_BYTE_MASK);
            writeStored<uint32_t>(archive_, L"comcodex", source, VID_COMCODE_EX);
            if (std::optional<double> initial = signal.initialValue())
                zarn::serializeElement(archive_, L"initial_value", *initial);
            if (const uint8_t mode = signal.multiplexMode(); mode != 0) {
                zarn::String text = multiplexTexts().text(mode);
                uint32_t multiplexIndex = signal.multiplexIndex();
                zarn::serializeElement(archive_, L"multiplex_mode", text);
                zarn::serializeElement(archive_, L"multiplex_index", multiplexIndex);
            }
            // Where the multiplexor of the signal's message stands, as the signal keeps it.
            for (const exchangevalues::ElementValue& place : kMultiplexPlaces)
                if (const std::optional<uint64_t> value = source ? exchangevalues::storedNumber(*source, place.vid)
                                                                 : std::nullopt) {
                    uint32_t written = static_cast<uint32_t>(*value);
                    zarn::serializeElement(archive_, place.element, written);
                }
            if (SetupChannel* part = signal.channel()) {
                zarn::ArchiveElementScope output(archive_, L"output");
                writeChannelRecord(*part, ExchangeInputRange::CanChannel);
            }
            writeFilters(signal.channelItem(), 1);
        }
    }
}

void SetupXmlExchange::readCanPorts()
{
    zarn::ArchiveElementScope section(archive_, L"can_ports");
    if (!section)
        return;
    const DisplayTypeInfo& type = setup_.displayTypeInfo();
    const int ports = portCount(setup_);
    zarn::ArchiveItemIterator each(archive_, L"can_port");
    while (each.next()) {
        uint32_t index = 0;
        std::string rate;
        bool termination = true;
        zarn::serializeElement(archive_, L"index", index);
        const bool rateStored = readLayoutValue(archive_, L"bitrate", rate);
        zarn::serializeElement(archive_, L"termination_resistor", termination);
        const zarn::String number = zarn::String::number(static_cast<long long>(index) + 1);
        if (index >= static_cast<uint32_t>(ports)) {
            log_.addWarning(zarn::translate(u"CAN Port %0 does not exist").arg(number).str());
            continue;
        }
        const int portIndex = static_cast<int>(index);
        can::CanPortSettings port(can::CanPortSettings::portItem(setup_, portIndex));
        // A port keeps what it has: a value stored at what it reads without
        // it is a value the setup did not hold.
        if (port.termination() != termination)
            port.setTermination(termination);
        const zarn::RCPtr<SetupItem> portItem = can::CanPortSettings::portItem(setup_, portIndex);
        if (port.rateText() != rate && !port.setRateFromText(rate) && !setRateFromCode(port, rate))
            log_.addWarning(zarn::translate(u"Unrecognised bitrate on CAN Port %0").arg(number).str());
        else if (!rateStored && portItem && portItem->hasValue(VID_CONNECTION))
            portItem->deleteValue(VID_CONNECTION);
        if (type.hasCANFD) {
            uint32_t dataRate = 0;
            if (zarn::serializeElement(archive_, L"data_bitrate", dataRate))
                port.setDataBitRate(dataRate);
        }
        if (type.hasObdiiMode) {
            bool obdii = false;
            zarn::serializeElement(archive_, L"obdii", obdii);
            if (obdii != port.isObdiiMode())
                port.setObdiiMode(obdii);
        }
        if (type.hasMotecCAN) {
            bool motec = false;
            zarn::String idText;
            int32_t dataSet = 0;
            zarn::serializeElement(archive_, L"motec", motec);
            zarn::serializeElement(archive_, L"motec_can_id", idText);
            zarn::serializeElement(archive_, L"dataset", dataSet);
            if (motec) {
                const uint32_t id = parseExchangeCanId(idText).value_or(0);
                try {
                    port.setM800DataSet(dataSet, static_cast<int>(id & zarn::kCanIdMask));
                } catch (const zarn::Exception& e) {
                    log_.addWarning(zarn::format(u"CAN Port %0: %1").arg(number).arg(e.message()).str());
                }
                continue;
            }
        }
        if (type.hasCanStatusTxId) {
            zarn::String idText;
            zarn::serializeElement(archive_, L"can_status_tx_id", idText);
            if (!idText.empty())
                if (std::optional<uint32_t> id = parseExchangeCanId(idText))
                    port.setStatusTxId(*id);
        }
        const bool obdii = port.isObdiiMode();
        zarn::ArchiveElementScope channels(archive_, L"can_channels");
        if (!channels)
            continue;
        zarn::ArchiveItemIterator signals(archive_, L"can_channel");
        while (signals.next()) {
            zarn::String name;
            bool isProtected = false;
            bool predefined = false;
            zarn::serializeElement(archive_, L"name", name);
            zarn::serializeElement(archive_, L"protected", isProtected);
            if (isProtected) {
                log_.addWarning(zarn::translate(u"Skipped protected CAN channel %0").arg(name).str());
                continue;
            }
            zarn::serializeElement(archive_, L"predefined", predefined);
            if (setup_.findChannelAs(name, 7)) {
                if (!predefined)
                    log_.addError(
                        zarn::translate(u"CAN Signal '%0': A channel with the same name already exists").arg(name).str());
                continue;
            }
            can::CanSetupSignal signal;
            try {
                signal = can::CanSetupSignal::createNamed(setup_, portIndex, name);
            } catch (const zarn::Exception& e) {
                log_.addError(zarn::format(u"CAN Signal '%0': %1").arg(name).arg(e.message()).str());
                continue;
            }
            SetupItem* source = signal.sourceItem().get();
            zarn::String sourceName;
            if (zarn::serializeElement(archive_, L"source_name", sourceName) && source != nullptr &&
                sourceName != exchangevalues::name(*source))
                source->setNameWithLinked(zarn::toUtf8(sourceName));
            if (obdii) {
                uint16_t mode = 1;
                uint8_t rate8 = 2;
                uint16_t pid = 0;
                uint8_t size = 0;
                zarn::serializeElement(archive_, L"mode", mode);
                zarn::serializeElement(archive_, L"rate", rate8);
                zarn::serializeElement(archive_, L"pid", pid);
                zarn::serializeElement(archive_, L"size", size);
                if (source != nullptr) {
                    source->setValueT<uint8_t>(VID_OBDII_MODE, static_cast<uint8_t>(mode));
                    source->setValueT<uint8_t>(VID_REL_RATE, rate8);
                    if (mode == 1) {
                        source->setValueT<uint8_t>(VID_OBDII_PID, static_cast<uint8_t>(pid & 0xFF));
                    } else {
                        source->setValueT<uint16_t>(VID_EXTENDED_OBDII_PID, pid);
                        source->setValueT<uint8_t>(VID_EXTENDED_OBDII_SIZE, size);
                    }
                }
            } else {
                zarn::String idText;
                bool fd = false;
                uint16_t bit = 0;
                uint16_t length = 0;
                zarn::String dbcType;
                zarn::String endian;
                zarn::String units;
                zarn::serializeElement(archive_, L"id", idText);
                zarn::serializeElement(archive_, L"can_fd", fd);
                const bool bitGiven = readLayoutValue(archive_, L"bit", bit);
                const bool lengthGiven = readLayoutValue(archive_, L"length", length);
                const bool typeGiven = readLayoutValue(archive_, L"dbc_type", dbcType);
                const bool endianGiven = zarn::serializeElement(archive_, L"endian", endian);
                zarn::serializeElement(archive_, L"units", units);
                bool isSigned = false;
                if (zarn::serializeElement(archive_, L"signed", isSigned))
                    signal.setSigned(isSigned);
                double factor = 1.0;
                if (zarn::serializeElement(archive_, L"factor", factor))
                    signal.setMultiplier(factor);
                double offset = 0.0;
                if (zarn::serializeElement(archive_, L"offset", offset))
                    signal.setOffset(offset);
                bool reciprocal = false;
                if (zarn::serializeElement(archive_, L"reciprocal", reciprocal))
                    signal.setReciprocal(reciprocal);
                zarn::String comment;
                if (zarn::serializeElement(archive_, L"comment", comment))
                    signal.setComment(comment);
                readStored<uint8_t>(archive_, L"canmask", source, VID_CANMASK);
                readStored<uint32_t>(archive_, L"bytemask", source, VID_BYTE_MASK);
                readStored<uint32_t>(archive_, L"comcodex", source, VID_COMCODE_EX);
                // A text that is no identifier, or one wider than its form, is refused, never masked.
                std::optional<uint32_t> id = parseExchangeCanId(idText);
                if (!id) {
                    log_.addWarning(zarn::translate(u"Invalid CAN ID %0 on channel %1").arg(idText).arg(name).str());
                    id = 0;
                }
                // Each setter writes more than its value (the data type resets
                // the sign): a value the new signal has already is left alone.
                const zarn::CanEndian order = byteOrders_.value(endian) == static_cast<int>(zarn::CanEndian::Motorola)
                                                  ? zarn::CanEndian::Motorola
                                                  : zarn::CanEndian::Intel;
                if (endianGiven && (!stored<uint8_t>(source, VID_BOOL) || signal.byteOrder() != order))
                    signal.setByteOrder(order);
                // Written without one, the signal held no byte order: it gets none.
                else if (!endianGiven && source != nullptr && stored<uint8_t>(source, VID_BOOL))
                    source->deleteValue(VID_BOOL);
                // Each value only when the signal reads another: a layout the
                // signal does not store reads as 0, and stays unstored.
                if (signal.canId() != *id)
                    signal.setCanId(*id);
                // Before the layout, which a classic signal keeps within 64 bits.
                if (fd && type.hasCANFD && !signal.isCanFd())
                    signal.setCanFdMode(true);
                if (signal.bitOffset() != bit) {
                    signal.setBitOffset(bit);
                    // The page keeps a classic start bit within the frame; a
                    // database's signal that runs past it is stored as the
                    // CAN import stores it, and comes back so.
                    if (source != nullptr && !signal.isCanFd() && signal.bitOffset() != bit)
                        exchangevalues::storeNumber(*source, VID_CAN_DBC_START_BIT, bit);
                }
                if (signal.bitLength() != length)
                    signal.setBitLength(length);
                if (const auto type = static_cast<uint8_t>(valueTypes_.value(dbcType)); signal.dataType() != type) {
                    // The value type sets a sign of its own; the sign is the
                    // document's, written only when set.
                    const std::optional<uint8_t> sign = stored<uint8_t>(signal.scalarItem().get(), VID_SIGNED);
                    signal.setDataType(type);
                    if (signal.isSigned() != isSigned && signal.scalarItem()) {
                        if (sign)
                            signal.setSigned(isSigned);
                        else
                            signal.scalarItem()->deleteValue(VID_SIGNED);
                    }
                }
                if (const zarn::units::UnitID unit(units); !(signal.units() == unit))
                    signal.setUnits(unit);
                double initial = 0.0;
                if (zarn::serializeElement(archive_, L"initial_value", initial))
                    signal.setInitialValue(initial);
                zarn::String multiplex;
                uint32_t multiplexIndex = 0;
                zarn::serializeElement(archive_, L"multiplex_mode", multiplex);
                zarn::serializeElement(archive_, L"multiplex_index", multiplexIndex);
                if (const auto mode = static_cast<uint8_t>(multiplexTexts().value(multiplex));
                    signal.multiplexMode() != mode || (mode != 0 && signal.multiplexIndex() != multiplexIndex))
                    signal.setMultiplexMode(mode, multiplexIndex);
                // The setters store a whole layout: what the document left
                // out the signal did not store.
                if (source != nullptr) {
                    if (!bitGiven)
                        eraseAll(*source, {VID_CAN_DBC_START_BIT, VID_CAN_DBC_START_BIT_16});
                    if (!lengthGiven)
                        eraseAll(*source, {VID_CAN_DBC_LENGTH, VID_CAN_DBC_LENGTH_16});
                    if (!typeGiven)
                        eraseAll(*source, {VID_CAN_DBC_DATA_TYPE});
                    // An older document names no place: the one the mode gave stays.
                    for (const exchangevalues::ElementValue& place : kMultiplexPlaces) {
                        uint32_t value = 0;
                        if (zarn::serializeElement(archive_, place.element, value))
                            exchangevalues::storeNumber(*source, place.vid, value);
                    }
                }
            }
            {
                zarn::ArchiveElementScope output(archive_, L"output");
                if (output)
                    readChannelRest(signal.channelItem());
            }
            readFilters(signal.channelItem(), true);
        }
    }
}

namespace {

const ExchangeEnumTexts& pduModeTexts()
{
    static const ExchangeEnumTexts texts{{{0, u"Off"}, {1, u"Monitor"}, {2, u"Control"}}, 0};
    return texts;
}

// The PDU's entry of the setup's PDU item, which holds its CAN port; null when there is none.
zarn::RCPtr<SetupItem> pduEntry(SetupModel& setup, int index)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    const zarn::RCPtr<SetupItem> control = root ? root->item(TID_PDU_CONTROL, 0) : nullptr;
    return control ? control->item(TID_GROUP, index) : nullptr;
}

} // namespace

zarn::RCPtr<SetupItem> SetupXmlExchange::makeCanPageChannel(uint16_t tid, const zarn::String& name)
{
    // A transmit message or a request comes back as its page makes one: hidden
    // from the list, watched by a monitor gauge. The record then gives its port,
    // identifier and the rest; an identifier the record lacks stays unset.
    zarn::RCPtr<SetupItem> output;
    if (tid == TID_CAN_OUTPUT_SSR)
        output = can::CanTransmitMsg::createTransmitOutput(setup_, 0, name, zarn::CanId(0)).item();
    else
        output = can::CanRequestItem::createNamed(setup_, name, 0).item();
    if (output)
        for (const uint16_t vid : {uint16_t(VID_CAN_OUTPUT), uint16_t(VID_EXT_CAN_OUTPUT)})
            if (output->hasValue(vid))
                output->deleteValue(vid);
    setup_.flushChannelChanges();
    // Inside the import's open step the list takes new items in only when the
    // step ends; the record's units and filters need the row now.
    if (SetupChannel* channel = output ? setup_.channelOfItem(output).get() : nullptr)
        if (auto* list = dynamic_cast<channels::UnifiedChannelModel*>(&setup_.channelModel());
            list && !setup_.channelModel().findUnifiedChannel(*channel))
            list->rebuild();
    return output;
}

void SetupXmlExchange::writePdus()
{
    if (!setup_.supportsSensorType(TID_PDU_CONTROL))
        return;
    // A unit that is off on its default port has nothing to say.
    const auto set = [this](int index) {
        const zarn::RCPtr<SetupItem> entry = pduEntry(setup_, index);
        return can::PduConfig(setup_, static_cast<uint8_t>(index)).mode() != can::PduMode::Off ||
               (entry && entry->hasValue(VID_CAN_PORT));
    };
    bool any = false;
    for (int index = 0; index < can::kPduCount && !any; ++index)
        any = set(index);
    if (!any)
        return;
    zarn::ArchiveElementScope section(archive_, L"pdus");
    for (int index = 0; index < can::kPduCount; ++index) {
        const can::PduConfig pdu(setup_, static_cast<uint8_t>(index));
        const zarn::RCPtr<SetupItem> entry = pduEntry(setup_, index);
        if (!set(index))
            continue;
        zarn::ArchiveElementScope element(archive_, L"pdu");
        uint32_t number = static_cast<uint32_t>(index);
        zarn::serializeAttribute(archive_, L"index", number);
        if (entry && entry->hasValue(VID_CAN_PORT)) {
            uint32_t port = pdu.canPort();
            zarn::serializeElement(archive_, L"can_port", port);
        }
        zarn::String mode = pduModeTexts().text(static_cast<int>(pdu.mode()));
        zarn::serializeElement(archive_, L"mode", mode);
    }
}

void SetupXmlExchange::readPdus()
{
    zarn::ArchiveElementScope section(archive_, L"pdus");
    if (!section || !setup_.supportsSensorType(TID_PDU_CONTROL))
        return;
    zarn::ArchiveItemIterator each(archive_, L"pdu");
    while (each.next()) {
        uint32_t index = 0;
        uint32_t port = 0;
        zarn::String mode;
        zarn::serializeAttribute(archive_, L"index", index);
        const bool portGiven = zarn::serializeElement(archive_, L"can_port", port);
        zarn::serializeElement(archive_, L"mode", mode);
        if (index >= static_cast<uint32_t>(can::kPduCount) || port > 255) {
            log_.addWarning(zarn::translate(u"PDU %0 does not exist")
                                .arg(zarn::String::number(static_cast<long long>(index) + 1))
                                .str());
            continue;
        }
        // The PDU makes its channels as the PDU page does; their records
        // then read into them as predefined channels.
        can::PduConfig pdu(setup_, static_cast<uint8_t>(index));
        try {
            if (portGiven && pdu.canPort() != port)
                pdu.setCanPort(static_cast<uint8_t>(port));
            if (const auto wanted = static_cast<can::PduMode>(pduModeTexts().value(mode)); pdu.mode() != wanted)
                pdu.setMode(wanted);
        } catch (const zarn::Exception& e) {
            log_.addError(zarn::format(u"PDU %0: %1")
                              .arg(zarn::String::number(static_cast<long long>(index) + 1))
                              .arg(e.message())
                              .str());
        }
    }
    setup_.flushChannelChanges();
}
