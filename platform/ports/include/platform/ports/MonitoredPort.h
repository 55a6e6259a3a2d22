#pragma once
// The common base of ports: an optional traffic monitor that is told about
// every transfer and every message the port has for the user.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/thread/PerformanceTimer.h"
#include "zarn/base/String.h"

namespace zarn {

// Kinds of monitor entries.
namespace monitorkind {
inline constexpr uint32_t kTransmit = 1;
inline constexpr uint32_t kReceive = 2;
inline constexpr uint32_t kInformation = 3;
inline constexpr uint32_t kWarning = 5;
inline constexpr uint32_t kTransmitError = 7;
inline constexpr uint32_t kReceiveError = 8;
} // namespace monitorkind

// The identifier a frame entry carries: identifier in bits 0 to 28, bit 31 for
// an extended frame, bit 30 for a remote frame; flag 1 when present.
struct MonitorIdentifier {
    uint32_t word = 0;
    uint8_t flag = 0;

    static MonitorIdentifier none() { return {}; }
    static MonitorIdentifier of(uint32_t word) { return {word, 1}; }
};

inline constexpr uint32_t kMonitorExtendedBit = 0x80000000u;
inline constexpr uint32_t kMonitorRemoteBit = 0x40000000u;

// The monitor's identifier word of a frame: 29 bits and the extended bit, or 11 bits.
inline constexpr uint32_t monitorIdentifierWord(uint32_t identifier, bool extended)
{
    return extended ? ((identifier & 0x1FFFFFFFu) | kMonitorExtendedBit) : (identifier & 0x7FFu);
}

struct TrafficMonitorEntry {
    uint64_t timeUs = 0;  // the port's monitor clock
    uint32_t kind = 0;
    uint16_t portTag = 0;
    MonitorIdentifier identifier;
    std::vector<uint8_t> data;  // frame bytes, "ERROR" for error entries, UTF-8 text for messages
    uint32_t status = 0;        // the status the port reported with the entry
};

// Receives a port's entries; called from whichever thread the port runs on.
class TrafficMonitor {
public:
    virtual ~TrafficMonitor() = default;
    virtual void record(const TrafficMonitorEntry& entry) = 0;
};

class MonitoredPort : public RefCountedGuardedObject {
public:
    // The clock must outlive the port.
    explicit MonitoredPort(const TimerClock& clock = systemTimerClock());
    ~MonitoredPort() override;

    void setMonitor(std::shared_ptr<TrafficMonitor> monitor);
    std::shared_ptr<TrafficMonitor> monitor() const;

    uint16_t channel() const;
    void setChannel(uint16_t tag);

    // direction 0 transmit, 1 receive; a non-zero status makes an error entry.
    void logFrame(uint16_t portTag, MonitorIdentifier identifier, int direction, const uint8_t* data,
                      size_t length, uint32_t status);
    // A frame entry with this port's tag and no identifier.
    void logTraffic(int direction, const uint8_t* data, size_t length, uint32_t status);
    // A warning when flag is non-zero, otherwise information.
    void logText(const String& text, uint32_t flag);

private:
    void take(std::shared_ptr<TrafficMonitor>& monitor, uint64_t& timeUs);

    mutable std::recursive_mutex monitorLock_;
    PerformanceTimer timer_;
    std::shared_ptr<TrafficMonitor> monitor_;
    uint16_t channel_ = 0;
};

} // namespace zarn
