#include "platform/ports/MonitoredPort.h"

namespace zarn {

MonitoredPort::MonitoredPort(const TimerClock& clock) : timer_(clock) {}

MonitoredPort::~MonitoredPort() = default;

void MonitoredPort::setMonitor(std::shared_ptr<TrafficMonitor> monitor)
{
    std::lock_guard guard(monitorLock_);
    monitor_ = std::move(monitor);
}

std::shared_ptr<TrafficMonitor> MonitoredPort::monitor() const
{
    std::lock_guard guard(monitorLock_);
    return monitor_;
}

uint16_t MonitoredPort::channel() const
{
    std::lock_guard guard(monitorLock_);
    return channel_;
}

void MonitoredPort::setChannel(uint16_t tag)
{
    std::lock_guard guard(monitorLock_);
    channel_ = tag;
}

void MonitoredPort::take(std::shared_ptr<TrafficMonitor>& monitor, uint64_t& timeUs)
{
    std::lock_guard guard(monitorLock_);
    monitor = monitor_;
    if (monitor)
        timeUs = timer_.update();
}

void MonitoredPort::logFrame(uint16_t portTag, MonitorIdentifier identifier, int direction, const uint8_t* data,
                                 size_t length, uint32_t status)
{
    std::shared_ptr<TrafficMonitor> monitor;
    TrafficMonitorEntry entry;
    take(monitor, entry.timeUs);
    if (!monitor)
        return;
    entry.identifier = identifier;
    entry.status = status;
    if (status == 0) {
        entry.kind = direction == 0 ? monitorkind::kTransmit : monitorkind::kReceive;
        entry.portTag = portTag;
        if (data != nullptr)
            entry.data.assign(data, data + length);
    } else {
        entry.kind = direction == 0 ? monitorkind::kTransmitError : monitorkind::kReceiveError;
        entry.portTag = 3;
        static constexpr char kError[] = "ERROR";
        entry.data.assign(kError, kError + 5);
    }
    // Called outside the lock: a monitor may detach itself meanwhile.
    monitor->record(entry);
}

void MonitoredPort::logTraffic(int direction, const uint8_t* data, size_t length, uint32_t status)
{
    logFrame(channel(), MonitorIdentifier::none(), direction, data, length, status);
}

void MonitoredPort::logText(const String& text, uint32_t flag)
{
    std::shared_ptr<TrafficMonitor> monitor;
    TrafficMonitorEntry entry;
    take(monitor, entry.timeUs);
    if (!monitor)
        return;
    entry.kind = flag != 0 ? monitorkind::kWarning : monitorkind::kInformation;
    entry.portTag = 3;
    std::string utf8 = toUtf8(text);
    entry.data.assign(utf8.begin(), utf8.end());
    monitor->record(entry);
}

} // namespace zarn
