#pragma once
// The simulated display's inputs for one run: its CAN buses, its analog
// inputs by id, and its GPS receiver with the setup's GPS values.

#include <cstdint>
#include <vector>

#include "simulator/device/SimCanBridge.h"
#include "simulator/device/SimCanFeed.h"
#include "simulator/device/SimGpsReceiver.h"
#include "simulator/device/SimLayout.h"
#include "zarn/base/GuardedObject.h"

class SetupChannel;
class SetupModel;

namespace simulator {

class SimDevice {
public:
    struct GpsValue {
        size_t index = 0;
        zarn::GuardedPtr<SetupChannel> channel;
    };

    explicit SimDevice(const zarn::TimerClock& clock = zarn::systemTimerClock());

    // Everything collected again from the setup.
    void reset(const SetupModel& setup);

    // The per-step send: the adapters' frames and the due CAN frames, the
    // analog values, and the GPS receiver's output.
    void sendInputs(SimMessageWriter& writer, const SimLayout& layout);
    void refreshGpsValues();
    // The receiver's bytes as one SerialData, then its parser reset.
    void sendGpsOutput(SimMessageWriter& writer);

    SimCanBridge& canBridge() noexcept { return bridge_; }
    SimChannelIds& analogFeeder() noexcept { return analogs_; }
    SimGpsReceiver& gps() noexcept { return gps_; }
    uint8_t gpsPort() const noexcept { return gpsPort_; }
    bool hasGpsValues() const noexcept { return !gpsValues_.empty(); }
    const std::vector<GpsValue>& gpsValues() const noexcept { return gpsValues_; }

private:
    SimCanBridge bridge_;
    SimChannelIds analogs_;
    uint8_t gpsPort_ = 0;
    SimGpsReceiver gps_;
    std::vector<GpsValue> gpsValues_;
};

// A channel's simulation value as a number: booleans 0 or 1, numbers as
// they are, texts read as numbers, anything else 0.
double simValueAsDouble(const SetupChannel& channel);

} // namespace simulator
