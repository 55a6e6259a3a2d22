#pragma once
// The u-blox receiver of displays with the internal GPS, played by the
// program: the firmware's UBX configuration frames are acknowledged, and
// once a CFG-MSG has arrived every output step reports NAV-PVT and NAV-SAT
// from the setup's GPS values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/device/SimMilliClock.h"

namespace simulator {

namespace ubx {
// Class in the low byte, identifier in the high byte.
inline constexpr uint16_t kNavPvt = 0x0701;
inline constexpr uint16_t kNavSat = 0x3501;
inline constexpr uint16_t kAckNak = 0x0005;
inline constexpr uint16_t kAckAck = 0x0105;
inline constexpr uint16_t kCfgPrt = 0x0006;
inline constexpr uint16_t kCfgMsg = 0x0106;
inline constexpr uint16_t kCfgInf = 0x0206;
inline constexpr uint16_t kCfgRate = 0x0806;
inline constexpr uint16_t kCfgCfg = 0x0906;
} // namespace ubx

class SimGpsReceiver {
public:
    static constexpr size_t kValueCount = 20;
    static constexpr uint32_t kDefaultPeriodMs = 50;
    static constexpr uint32_t kStaleFrameMs = 1000;
    static constexpr size_t kPortConfigSize = 20;

    struct Range {
        bool valid = false;
        double min = 0;
        double max = 0;
    };

    explicit SimGpsReceiver(const zarn::TimerClock& clock = zarn::systemTimerClock());

    // Bytes the firmware wrote to the GPS port.
    void receive(const uint8_t* bytes, size_t length);
    void feed(const uint8_t* bytes, size_t length) { receive(bytes, length); }
    // One output step when a period has passed.
    void tick();
    void sendFrame(uint16_t classAndId, uint16_t length, const uint8_t* payload);

    double value(size_t index) const { return values_.at(index); }
    void setValue(size_t index, double value) { values_.at(index) = value; }
    static double defaultValue(size_t index);
    static Range valueRange(size_t index);

    // The frames waiting for the host; the device takes them, clears them
    // and resets the parser.
    const std::vector<uint8_t>& output() const noexcept { return transmit_; }
    void clearOutput() noexcept { transmit_.clear(); }
    // Drops a partial frame and looks for the next sync pair.
    void finishFrame() { finishFrame(false); }

    bool isConfigured() const noexcept { return configured_; }
    uint32_t baudRate() const noexcept;
    const std::array<uint8_t, kPortConfigSize>& portConfig() const noexcept { return portConfig_; }
    uint32_t period() const noexcept { return period_; }

private:
    void finishFrame(bool handle);
    void handle();
    void appendNavPvt();
    void appendNavSat();

    SimMilliClock clock_;
    int state_ = 0;
    std::vector<uint8_t> receive_;
    size_t expected_ = 0;
    std::vector<uint8_t> transmit_;
    std::array<uint8_t, kPortConfigSize> portConfig_{};
    uint32_t period_ = kDefaultPeriodMs;
    uint64_t lastStep_ = 0;
    uint64_t frameStart_ = 0;
    std::array<double, kValueCount> values_{};
    bool configured_ = false;
    std::vector<uint8_t> satellites_;
};

// The 8-bit Fletcher sum of a UBX frame's class, identifier, length and payload.
void ubxChecksum(const uint8_t* bytes, size_t length, uint8_t& a, uint8_t& b);

} // namespace simulator
