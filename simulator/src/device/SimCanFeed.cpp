#include "simulator/device/SimCanFeed.h"

#include <algorithm>
#include <set>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "zarn/base/Exception.h"

namespace simulator {

namespace {

template <class T>
T readOr(const SetupItem& item, uint16_t vid, T fallback)
{
    T value{};
    if (!item.hasValue(vid) || item.valueSize(vid) != sizeof(T) || !item.getValue(vid, &value, sizeof(T)))
        return fallback;
    return value;
}

uint8_t payloadByte(uint64_t payload, int i)
{
    return static_cast<uint8_t>(payload >> (8 * i));
}

} // namespace

std::vector<Channel*> simChannelsOfKind(const SetupModel& setup, uint32_t flags)
{
    std::vector<Channel*> found;
    auto* model = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel());
    if (!model)
        return found;
    const zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> list = model->getFilterModel(flags);
    const channels::ChannelFilterModel* rows = list.get();
    for (int row = 0, count = rows ? rows->rowCount() : 0; row < count; ++row)
        if (Channel* channel = rows->get(row))
            found.push_back(channel);
    return found;
}

void SimCanFeed::reset()
{
    bindings_.clear();
    for (SimCanBus& bus : buses_) {
        bus.messages.clear();
        bus.frames.clear();
        bus.raw.clear();
        bus.obd.reset();
        bus.mode = 0;
        bus.baseId = 0;
    }
}

void SimCanFeed::rebuild(const SetupModel& setup)
{
    reset();
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    for (uint8_t i = 0; i < 2; ++i) {
        buses_[i].index = i;
        const zarn::RCPtr<SetupItem> connection = root ? root->item(TID_CONNECTION, i) : nullptr;
        if (connection && connection->hasValue(VID_OBDII_PID))
            buses_[i].obd = std::make_unique<ObdResponder>();
    }
    collectSources(setup);
    for (SimCanBus& bus : buses_) {
        bus.frames.clear();
        for (const CanSource& message : bus.messages)
            bus.frames.push_back({message, 0, false});
    }
    indexAllFrames(setup);
    markAllDirty();
    updateValues();
}

void SimCanFeed::collectSources(const SetupModel& setup)
{
    std::set<const void*> seen;
    for (Channel* channel : simChannelsOfKind(setup, kSourceChannelFlags)) {
        const zarn::GuardedPtr<Channel> root = channel->rootSource();
        const int port = channel->canPort();
        if (!root || port < 0 || port > 1)
            continue;
        const zarn::RCPtr<SetupItem> item = root.get()->item();
        if (!item || !seen.insert(item.get()).second)
            continue;
        SimCanBus& bus = buses_[size_t(port)];
        if (bus.obd)
            bus.obd->addChannel(setup, item);
        else
            addSource(setup, item, uint8_t(port));
    }
}

void SimCanFeed::addSource(const SetupModel&, const zarn::RCPtr<SetupItem>& source, uint8_t busIndex)
{
    if (!source || busIndex > 1)
        return;
    SimCanBus& bus = buses_[busIndex];
    const SetupItemAdaptor adaptor(source->storeItem());
    CanSource record;
    if (source->tid() == TID_MOTEC_CAN_SOURCE) {
        if (bus.messages.empty()) {
            bus.mode = readOr<uint8_t>(*source, VID_DATA_TYPE, 0);
            const uint16_t code = readOr<uint16_t>(*source, VID_CANCODE, 0);
            bus.baseId = uint16_t((code >> 8) | (code << 8)) >> 5;
        }
        record.canId = uint32_t(readOr<uint16_t>(*source, VID_IDNUM, 0)) + kSimExtendedFlag;
        source->getUtf8(VID_NAME, record.text);
        // A data-set value is one 16-bit word.
        CanSignalSource value;
        value.length = 16;
        value.dataType = 1;
        value.littleEndian = true;
        value.item = adaptor;
        record.signals.push_back(value);
    } else if (!readCanSource(record, adaptor)) {
        return;
    }
    addCanSourceToMessages(bus.messages, record);
}

void SimCanFeed::indexAllFrames(const SetupModel& setup)
{
    bindings_.clear();
    for (uint8_t bus = 0; bus < 2; ++bus)
        indexPortFrames(setup, bus);
}

void SimCanFeed::indexPortFrames(const SetupModel& setup, uint8_t busIndex)
{
    SimCanBus& bus = buses_[busIndex];
    bus.frames.resize(bus.messages.size());
    for (size_t f = 0; f < bus.messages.size(); ++f) {
        if (bus.frames[f].message.signals.empty())
            bus.frames[f].message = bus.messages[f];
        const CanSource& message = bus.frames[f].message;
        for (size_t s = 0; s < message.signals.size(); ++s) {
            const OP5_ITEM store = message.signals[s].item.item();
            if (!store)
                continue;
            const zarn::GuardedPtr<SetupChannel> channel = setup.channelOfItem(setup.itemFor(store));
            if (channel)
                addSignalUse(channelEntry(channel), {busIndex, f, s});
        }
    }
}

SimCanBinding& SimCanFeed::channelEntry(const zarn::GuardedPtr<SetupChannel>& channel)
{
    for (SimCanBinding& binding : bindings_)
        if (binding.channel.get() == channel.get())
            return binding;
    bindings_.push_back({channel, {}});
    return bindings_.back();
}

void SimCanFeed::addSignalUse(SimCanBinding& binding, const SimCanSignalUse& use)
{
    binding.uses.push_back(use);
}

bool SimCanFeed::update(SimCanBinding& binding)
{
    const SetupChannel* channel = binding.channel.get();
    if (!channel)
        return false;
    const zarn::Variant& value = channel->simulatedRawValue();
    if (value.isEmpty())
        return false;
    bool changed = false;
    for (const SimCanSignalUse& use : binding.uses) {
        SimCanFrameState& state = buses_[use.bus].frames[use.frame];
        const CanSignalSource& signal = state.message.signals[use.signal];
        uint64_t payload = state.payload;
        insertSignalBits(signal, payload, encodeSignalValue(signal, value));
        if (state.message.multiplexed && state.message.multiplexLength > 0) {
            CanSignalSource multiplexor;
            multiplexor.startBit = state.message.multiplexStartBit;
            multiplexor.length = state.message.multiplexLength;
            multiplexor.littleEndian = signal.littleEndian;
            insertSignalBits(multiplexor, payload, state.message.multiplexValue);
        }
        if (payload != state.payload || state.dirty) {
            changed = changed || payload != state.payload;
            state.payload = payload;
            state.dirty = true;
        }
    }
    return changed;
}

bool SimCanFeed::updateValues()
{
    bool changed = false;
    for (SimCanBinding& binding : bindings_)
        changed = update(binding) || changed;
    return changed;
}

void SimCanFeed::markAllDirty()
{
    for (const SimCanBinding& binding : bindings_)
        for (const SimCanSignalUse& use : binding.uses)
            buses_[use.bus].frames[use.frame].dirty = true;
}

std::vector<uint8_t> SimCanFeed::dataSetBlock(const SimCanBus& bus)
{
    const size_t k = bus.frames.size();
    const uint8_t n = zarn::narrow_cast<uint8_t>(2 * k);
    const bool crcForm = bus.mode == 3;
    const size_t valuesAt = crcForm ? 4 : 0;
    std::vector<uint8_t> block(crcForm ? size_t(n) + 8 : size_t(n) + 5, 0);
    for (const SimCanFrameState& state : bus.frames) {
        const size_t at = valuesAt + 2 * size_t(state.message.canId & 0x1FFFFFFFu);
        if (at + 1 >= valuesAt + n)
            continue;
        block[at] = payloadByte(state.payload, 1);
        block[at + 1] = payloadByte(state.payload, 0);
    }
    if (crcForm) {
        block[0] = 0x82;
        block[1] = 0x81;
        block[2] = 0x80;
        block[3] = static_cast<uint8_t>(k);
        crc_.reset();
        crc_.update(block.data(), int(n) + 4);
        const uint32_t crc = crc_.value();
        for (int i = 0; i < 4; ++i)
            block[size_t(n) + 4 + size_t(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    } else {
        block[n] = n;
        block[size_t(n) + 1] = 0xFC;
        block[size_t(n) + 2] = 0xFB;
        block[size_t(n) + 3] = 0xFA;
        uint8_t sum = 0;
        for (size_t i = 0; i + 1 < block.size(); ++i)
            sum = static_cast<uint8_t>(sum + block[i]);
        block.back() = sum;
    }
    return block;
}

void SimCanFeed::sendFrames(SimMessageWriter& writer)
{
    for (SimCanBus& bus : buses_) {
        if (bus.obd) {
            SimCanFrame reply;
            while (bus.obd->replies().pop(reply))
                writer.sendCanFrame(reply);
        } else if (bus.mode == 0) {
            for (SimCanFrameState& state : bus.frames) {
                if (!state.dirty)
                    continue;
                state.dirty = false;
                SimCanFrame frame;
                frame.port = bus.index;
                frame.length = 8;
                frame.identifier = state.message.canId & 0x3FFFFFFFu;
                for (int i = 0; i < 8; ++i)
                    frame.data[size_t(i)] = payloadByte(state.payload, i);
                writer.sendCanFrame(frame);
            }
        } else if (bus.mode == 1 || bus.mode == 3) {
            block_ = dataSetBlock(bus);
            for (size_t at = 0; at < block_.size(); at += 8) {
                SimCanFrame frame;
                frame.port = bus.index;
                frame.length = static_cast<uint8_t>(std::min<size_t>(8, block_.size() - at));
                frame.identifier = bus.baseId;
                std::copy_n(block_.begin() + long(at), frame.length, frame.data.begin());
                writer.sendCanFrame(frame);
            }
        }
        SimCanFrame raw;
        while (bus.raw.pop(raw)) {
            raw.port = bus.index;
            raw.identifier = (raw.identifier & kSimExtendedFlag) ? (raw.identifier & 0x1FFFFFFFu) | kSimExtendedFlag
                                                                 : raw.identifier & 0x7FFu;
            raw.length = std::min<uint8_t>(raw.length, 8);
            writer.sendCanFrame(raw);
        }
    }
}

void SimChannelIds::collect(const SetupModel& setup)
{
    entries_.clear();
    for (Channel* channel : simChannelsOfKind(setup, ChannelKind::Input)) {
        const zarn::RCPtr<SetupItem> item = channel->item();
        if (item && item->tid() == TID_A2D)
            if (const zarn::GuardedPtr<SetupChannel> values = setup.channelOfItem(item))
                entries_.push_back({values, readOr<uint16_t>(*item, VID_IDNUM, 0xFFFF)});
    }
}

void SimChannelIds::sendValues(SimMessageWriter& writer, const SimLayout& layout) const
{
    for (const Entry& entry : entries_) {
        const SetupChannel* channel = entry.channel.get();
        if (!channel || entry.id >= kAnalogIdLimit || !layout.hasAnalogId(entry.id))
            continue;
        const int64_t value = channel->value().toInt64();
        writer.sendInput({kAnalogInputCodeBase + entry.id, static_cast<uint64_t>(value), 0});
    }
}

zarn::GuardedPtr<SetupChannel> SimChannelIds::find(uint16_t id) const
{
    for (const Entry& entry : entries_)
        if (entry.id == id && entry.channel)
            return entry.channel;
    return {};
}

} // namespace simulator
