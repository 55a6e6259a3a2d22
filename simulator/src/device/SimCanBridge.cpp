/*
 * Carries CAN frames between the simulated display's two buses and the CAN ports bound to them.
 * Device frames go to the bus's OBD responder, if it has one, and out through the bound port;
 * drainPorts brings frames the other way into each bus's raw queue. Bindings are also written to a
 * static table, from which the next bridge starts.
 */
#include "simulator/device/SimCanBridge.h"

#include <algorithm>

#include "zarn/base/Exception.h"

namespace simulator {

namespace {

std::array<SimCanPortBinding, 2>& lastBindings()
{
    static std::array<SimCanPortBinding, 2> table;
    return table;
}

} // namespace

SimCanBridge::SimCanBridge() : ports_(lastBindings()) {}

SimCanPortBinding SimCanBridge::lastBinding(int port)
{
    // Any port but 0 and 1 throws std::out_of_range, a negative one too, since it turns into a
    // huge index.
    return lastBindings().at(size_t(port));
}

void SimCanBridge::clearLastBindings()
{
    lastBindings() = {};
}

void SimCanBridge::setPort(int port, zarn::RefCountedGuardedPtr<zarn::CanPort> binding, uint64_t bitRate,
                           bool transmit, bool receive)
{
    if (port < 0 || port > 1)
        throw zarn::Exception(zarn::String(u"Invalid CAN port ID"));
    // The binding takes receive before transmit, the reverse of the parameters.
    SimCanPortBinding entry{std::move(binding), bitRate, receive, transmit};
    ports_[size_t(port)] = entry;
    lastBindings()[size_t(port)] = entry;
}

void SimCanBridge::onDeviceFrame(const SimCanFrame& frame)
{
    if (frame.port <= 1)
        deliverFrame(frame);
}

// Needs a port of 0 or 1, as it indexes without a check; onDeviceFrame drops frames of other
// ports.
void SimCanBridge::deliverFrame(const SimCanFrame& frame)
{
    SimCanBus& bus = feed_.bus(frame.port);
    if (bus.obd)
        bus.obd->handleRequest(frame);
    if (zarn::CanPort* port = ports_[frame.port].port.get(); port && ports_[frame.port].transmit)
        sendToCanPort(*port, frame);
}

void SimCanBridge::sendToCanPort(zarn::CanPort& port, const SimCanFrame& frame)
{
    zarn::CanFrame out;
    // The flag bit is masked out of the identifier here and travels as the frame type instead.
    const bool extended = (frame.identifier & kSimExtendedFlag) != 0;
    out.identifier = extended ? frame.identifier & 0x1FFFFFFFu : frame.identifier & 0x7FFu;
    out.type = extended ? zarn::canframetype::kExtended : zarn::canframetype::kStandard;
    out.length = std::min<uint8_t>(frame.length, 8);
    std::copy_n(frame.data.begin(), 8, out.data.begin());
    port.write(out);
}

void SimCanBridge::drainPorts()
{
    // Frames from input_ are queued whatever the bindings are, even with no port bound.
    if (input_)
        for (int index = 0; index < 2; ++index)
            for (const zarn::CanFrame& frame : input_->take(size_t(index)))
                queueFromPort(index, frame);
    for (int index = 0; index < 2; ++index) {
        const SimCanPortBinding& binding = ports_[size_t(index)];
        zarn::CanPort* port = binding.port.get();
        if (!port || !binding.enabled)
            continue;
        // A flooding adapter cannot hold the step: the rest waits for the next one.
        for (int n = 0; n < kMaxDrain; ++n) {
            zarn::CanFrame frame;
            const zarn::CanStatus status = port->read(&frame, nullptr, 0);
            if (status & zarn::canstatus::kReceiveEmpty)
                break;
            if (status != zarn::canstatus::kOk)
                break;
            // Status frames are not queued but still count towards kMaxDrain.
            if (frame.type == zarn::canframetype::kStatus)
                continue;
            queueFromPort(index, frame);
        }
    }
}

void SimCanBridge::queueFromPort(int port, const zarn::CanFrame& frame)
{
    if (port < 0 || port > 1)
        return;
    SimCanFrame raw;
    raw.port = uint8_t(port);
    // The frame type turns back into the flag bit, so an extended 0x123 is queued as 0x20000123
    // and stays apart from a standard 0x123.
    raw.identifier = frame.isExtended() ? (frame.identifier & 0x1FFFFFFFu) | kSimExtendedFlag : frame.identifier & 0x7FFu;
    raw.length = std::min<uint8_t>(frame.length, 8);
    std::copy_n(frame.data.begin(), 8, raw.data.begin());
    feed_.bus(size_t(port)).raw.push(raw);
}

} // namespace simulator
