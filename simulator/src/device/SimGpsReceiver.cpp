#include "simulator/device/SimGpsReceiver.h"

#include <cmath>
#include <cstring>

#include "simulator/link/SimBytes.h"

namespace simulator {

namespace {

constexpr std::array<double, SimGpsReceiver::kValueCount> kDefaults = {
    1, 0, 0, 0, 0, 0, 6, 3, 19, 1, 1, 0, 0, 0, 2000, 4000, 90, 90, 6, 6,
};

} // namespace

void ubxChecksum(const uint8_t* bytes, size_t length, uint8_t& a, uint8_t& b)
{
    a = 0;
    b = 0;
    for (size_t i = 0; i < length; ++i) {
        a = uint8_t(a + bytes[i]);
        b = uint8_t(b + a);
    }
}

SimGpsReceiver::SimGpsReceiver(const zarn::TimerClock& clock) : clock_(clock), values_(kDefaults)
{
    // Port 1, 8N1, 115200 baud, UBX in and out.
    portConfig_[0] = 1;
    putLe32(portConfig_.data() + 4, 0x8C0);
    putLe32(portConfig_.data() + 8, 115200);
    putLe16(portConfig_.data() + 12, 1);
    putLe16(portConfig_.data() + 14, 1);
    lastStep_ = frameStart_ = clock_.now();
}

double SimGpsReceiver::defaultValue(size_t index)
{
    return kDefaults.at(index);
}

SimGpsReceiver::Range SimGpsReceiver::valueRange(size_t index)
{
    switch (index) {
    case 1:
    case 2:
        return {true, -2147483648.0, 2147483647.0};
    case 3:
        return {true, -100000, 100000};
    case 4:
        return {true, -10000, 20000};
    case 5:
        return {true, -36000000, 36000000};
    case 6:
        return {true, 0, 31};
    case 7:
        return {true, 0, 1};
    case 8:
    case 16:
        return {true, 0, 255};
    case 9:
        return {true, 1, 12};
    case 10:
        return {true, 1, 31};
    case 11:
        return {true, 0, 24};
    case 12:
    case 13:
        return {true, 0, 61};
    case 14:
    case 15:
        return {true, 0, 1000000};
    default:
        return {};
    }
}

uint32_t SimGpsReceiver::baudRate() const noexcept
{
    uint32_t rate = 0;
    for (int i = 3; i >= 0; --i)
        rate = rate << 8 | portConfig_[8 + size_t(i)];
    return rate;
}

void SimGpsReceiver::receive(const uint8_t* bytes, size_t length)
{
    if (receive_.empty())
        frameStart_ = clock_.now();
    size_t at = 0;
    while (at < length) {
        while (state_ != 2 && at < length) {
            const uint8_t byte = bytes[at++];
            if (state_ == 0)
                state_ = byte == 0xB5 ? 1 : 0;
            else
                state_ = byte == 0x62 ? 2 : 0;
        }
        if (state_ != 2)
            return;
        while (receive_.size() < 6 && at < length)
            receive_.push_back(bytes[at++]);
        if (receive_.size() < 6)
            return;
        expected_ = size_t(receive_[2] | receive_[3] << 8) + 6;
        while (receive_.size() < expected_ && at < length) {
            const size_t n = std::min(expected_ - receive_.size(), length - at);
            receive_.insert(receive_.end(), bytes + at, bytes + at + n);
            at += n;
        }
        if (receive_.size() < expected_)
            return;
        finishFrame(true);
    }
}

void SimGpsReceiver::finishFrame(bool handleIt)
{
    if (handleIt && receive_.size() >= 6) {
        uint8_t a = 0, b = 0;
        ubxChecksum(receive_.data(), receive_.size() - 2, a, b);
        if (a == receive_[receive_.size() - 2] && b == receive_.back())
            handle();
    }
    state_ = 0;
    expected_ = 0;
    receive_.clear();
}

void SimGpsReceiver::handle()
{
    const uint16_t classAndId = uint16_t(receive_[0] | receive_[1] << 8);
    switch (classAndId) {
    case ubx::kCfgPrt:
        if (receive_.size() >= 24)
            std::memcpy(portConfig_.data(), receive_.data() + 4, kPortConfigSize);
        sendFrame(ubx::kAckAck, 0, nullptr);
        sendFrame(ubx::kCfgPrt, kPortConfigSize, portConfig_.data());
        break;
    case ubx::kCfgMsg:
        configured_ = true;
        sendFrame(ubx::kAckAck, 0, nullptr);
        break;
    case ubx::kCfgInf:
    case ubx::kCfgRate:
    case ubx::kCfgCfg:
        sendFrame(ubx::kAckAck, 0, nullptr);
        break;
    default:
        sendFrame(ubx::kAckNak, 0, nullptr);
        break;
    }
}

void SimGpsReceiver::sendFrame(uint16_t classAndId, uint16_t length, const uint8_t* payload)
{
    const size_t start = transmit_.size();
    transmit_.push_back(0xB5);
    transmit_.push_back(0x62);
    transmit_.push_back(uint8_t(classAndId));
    transmit_.push_back(uint8_t(classAndId >> 8));
    transmit_.push_back(uint8_t(length));
    transmit_.push_back(uint8_t(length >> 8));
    if (length)
        transmit_.insert(transmit_.end(), payload, payload + length);
    uint8_t a = 0, b = 0;
    ubxChecksum(transmit_.data() + start + 2, size_t(length) + 4, a, b);
    transmit_.push_back(a);
    transmit_.push_back(b);
}

void SimGpsReceiver::tick()
{
    const uint64_t now = clock_.now();
    const uint64_t steps = (now - lastStep_) / period_;
    if (steps < 1)
        return;
    lastStep_ = now - (now - lastStep_) % period_;
    if (now - frameStart_ > kStaleFrameMs) {
        frameStart_ = now;
        finishFrame(false);
    }
    if (configured_) {
        appendNavPvt();
        appendNavSat();
    }
}

void SimGpsReceiver::appendNavPvt()
{
    std::array<uint8_t, 92> p{};
    putLe16(p.data() + 4, uint16_t(truncateToInt(values_[8] + 2000)));
    for (size_t i = 0; i < 5; ++i)
        p[6 + i] = uint8_t(truncateToInt(values_[9 + i]));
    p[20] = values_[7] != 0 ? 3 : 0;
    p[23] = uint8_t(truncateToInt(values_[6]));
    putLe32(p.data() + 24, uint32_t(truncateToInt(values_[2])));
    putLe32(p.data() + 28, uint32_t(truncateToInt(values_[1])));
    const uint32_t height = uint32_t(truncateToInt(values_[4] / 0.00328084));
    putLe32(p.data() + 32, height);
    putLe32(p.data() + 36, height);
    putLe32(p.data() + 40, uint32_t(uint64_t(truncateToInt(values_[14]))));
    putLe32(p.data() + 44, uint32_t(uint64_t(truncateToInt(values_[15]))));
    putLe32(p.data() + 60, uint32_t(truncateToInt(values_[3] / 0.223694)));
    putLe32(p.data() + 64, uint32_t(truncateToInt(values_[5] * 1000)));
    putLe32(p.data() + 68, 1);
    putLe32(p.data() + 72, 1);
    sendFrame(ubx::kNavPvt, uint16_t(p.size()), p.data());
}

void SimGpsReceiver::appendNavSat()
{
    const unsigned n = std::min<unsigned>(uint8_t(truncateToInt(values_[6])), 31);
    satellites_.assign(8 + 12 * size_t(n), 0);
    satellites_[4] = 1;
    satellites_[5] = uint8_t(n);
    const uint8_t cno = uint8_t(truncateToInt(values_[16] / 10));
    for (unsigned k = 1; k <= n; ++k) {
        uint8_t* block = satellites_.data() + 8 + 12 * size_t(k - 1);
        block[0] = 0;
        block[1] = uint8_t(k);
        block[2] = cno;
        block[3] = 45;
        putLe16(block + 4, uint16_t(360 * (k + 1) / (n + 2)));
        putLe32(block + 8, 31);
    }
    sendFrame(ubx::kNavSat, uint16_t(satellites_.size()), satellites_.data());
}

} // namespace simulator
