#pragma once
// The CAN traffic the simulated display would see in the car, made from the
// open setup: per bus the messages its receive definitions describe, packed
// from the channels' simulation values (or, on a bus that reads OBD-II PIDs,
// the responder's answers, or the data-set blocks of an M800 bus), and the
// frames read from a real adapter bound to the bus. Also the analog inputs'
// values by id number (SimChannelIds).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <opalite/CanSource.h>

#include "simulator/device/ObdResponder.h"
#include "simulator/device/SimLayout.h"
#include "simulator/link/HostIo.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/io/Crc32.h"

class Channel;
class SetupChannel;
class SetupItem;
class SetupModel;

namespace simulator {

// One message of a bus with its current payload (data byte i in bits 8i..8i+7).
struct SimCanFrameState {
    CanSource message;
    uint64_t payload = 0;
    bool dirty = false;
};

struct SimCanBus {
    uint8_t index = 0;
    CanMessageList messages;
    std::vector<SimCanFrameState> frames;
    std::unique_ptr<ObdResponder> obd;
    // Frames from a bound adapter, for the simulated display.
    SimCanFrameQueue raw;
    // 0 normal; 1 and 3 the data-set block forms.
    uint8_t mode = 0;
    uint32_t baseId = 0;
};

// Where a channel's value goes: (bus, message, signal) places.
struct SimCanSignalUse {
    uint8_t bus = 0;
    size_t frame = 0;
    size_t signal = 0;
};

struct SimCanBinding {
    zarn::GuardedPtr<SetupChannel> channel;
    std::vector<SimCanSignalUse> uses;
};

class SimCanFeed {
public:
    static constexpr uint32_t kSourceChannelFlags = 0x10002;

    // Rebuilds from the setup: the buses' OBD-II responders, their messages,
    // the channel index and the initial payloads.
    void rebuild(const SetupModel& setup);
    void reset();
    void collectSources(const SetupModel& setup);
    // One source item onto a bus (not its responder).
    void addSource(const SetupModel& setup, const zarn::RCPtr<SetupItem>& source, uint8_t bus);

    // The channel index: for every message's signals, the channel that feeds it.
    void indexAllFrames(const SetupModel& setup);
    void indexPortFrames(const SetupModel& setup, uint8_t bus);
    SimCanBinding& channelEntry(const zarn::GuardedPtr<SetupChannel>& channel);
    static void addSignalUse(SimCanBinding& binding, const SimCanSignalUse& use);

    // Re-packs the payloads; true when any changed.
    bool updateValues();
    void markAllDirty();
    // The per-step send: responder replies, dirty messages or the data-set
    // block, then the adapter's frames. More than 127 messages on a data-set
    // bus throw zarn::narrow_cast_error.
    void sendFrames(SimMessageWriter& writer);

    SimCanBus& bus(size_t index) { return buses_.at(index); }
    const SimCanBus& bus(size_t index) const { return buses_.at(index); }
    const std::vector<SimCanBinding>& bindings() const noexcept { return bindings_; }

    // The data-set block of a bus as it would be sent (tests).
    std::vector<uint8_t> dataSetBlock(const SimCanBus& bus);

private:
    bool update(SimCanBinding& binding);

    std::array<SimCanBus, 2> buses_;
    std::vector<SimCanBinding> bindings_;
    std::vector<uint8_t> block_;
    zarn::Crc32 crc_;
};

// The analog input channels by id number.
class SimChannelIds {
public:
    struct Entry {
        zarn::GuardedPtr<SetupChannel> channel;
        uint16_t id = 0;
    };

    void collect(const SetupModel& setup);
    // {9000 + id, value, 0} for every channel whose id the layout lists and is below 499.
    void sendValues(SimMessageWriter& writer, const SimLayout& layout) const;
    zarn::GuardedPtr<SetupChannel> find(uint16_t id) const;
    const std::vector<Entry>& entries() const noexcept { return entries_; }

private:
    std::vector<Entry> entries_;
};

// The channels of a filter word in the setup's channel list; empty without
// the channel layer.
std::vector<Channel*> simChannelsOfKind(const SetupModel& setup, uint32_t flags);

} // namespace simulator
