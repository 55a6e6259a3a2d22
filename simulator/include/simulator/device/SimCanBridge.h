#pragma once
// The simulated display's two CAN buses: between the frames the firmware
// sends and receives over the host link, the setup's channels (SimCanFeed)
// and, optionally, a real CAN adapter bound to each bus.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/canports/CanPort.h"
#include "simulator/device/SimCanFeed.h"
#include "simulator/device/SimCanInputQueue.h"
#include "simulator/link/SimCanFrame.h"
#include "zarn/base/GuardedObject.h"

class SetupModel;

namespace simulator {

struct SimCanPortBinding {
    zarn::RefCountedGuardedPtr<zarn::CanPort> port;
    uint64_t bitRate = 0;
    // Frames the adapter receives go to the firmware.
    bool enabled = true;
    // Frames the firmware sends go out on the adapter.
    bool transmit = true;
};

class SimCanBridge {
public:
    // A drain takes at most this many frames from an adapter per step.
    static constexpr int kMaxDrain = int(SimCanFrameQueue::kCapacity);

    // The port slots start with the bindings the last bridge was given.
    SimCanBridge();

    void reset(const SetupModel& setup) { feed_.rebuild(setup); }
    // Binds simulated port 0 or 1 here and for the next run; others throw
    // zarn::Exception "Invalid CAN port ID".
    void setPort(int port, zarn::RefCountedGuardedPtr<zarn::CanPort> binding, uint64_t bitRate, bool transmit = true,
                 bool receive = true);
    const SimCanPortBinding& portBinding(int port) const { return ports_.at(size_t(port)); }
    static SimCanPortBinding lastBinding(int port);
    // Forgets the bindings kept for the next run.
    static void clearLastBindings();

    // A frame the simulated display sent: ports 0 and 1 are delivered.
    void onDeviceFrame(const SimCanFrame& frame);
    void deliverFrame(const SimCanFrame& frame);
    // Moves what the input queue holds and what the bound adapters received
    // to their simulated ports.
    void drainPorts();
    // Frames other threads send to the simulated ports; none when null.
    void setInputQueue(std::shared_ptr<SimCanInputQueue> queue) { input_ = std::move(queue); }
    const std::shared_ptr<SimCanInputQueue>& inputQueue() const noexcept { return input_; }
    void queueFromPort(int port, const zarn::CanFrame& frame);

    void markAllDue() { feed_.markAllDirty(); }
    void collectDue() { feed_.updateValues(); }
    void sendFrames(SimMessageWriter& writer) { feed_.sendFrames(writer); }

    SimCanFeed& feed() noexcept { return feed_; }
    const SimCanFeed& feed() const noexcept { return feed_; }

private:
    void sendToCanPort(zarn::CanPort& port, const SimCanFrame& frame);

    std::array<SimCanPortBinding, 2> ports_;
    std::shared_ptr<SimCanInputQueue> input_;
    SimCanFeed feed_;
};

} // namespace simulator
