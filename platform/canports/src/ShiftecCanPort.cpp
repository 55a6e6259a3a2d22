#include "platform/canports/ShiftecCanPort.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/canports/FtdiPort.h"
#include "zarn/thread/TimeOfDay.h"

namespace zarn {
namespace {

constexpr CanBitRateRow kShiftecBitRates[] = {{3, 1000000}, {7, 500000}, {15, 250000}, {31, 125000}};

constexpr uint8_t kConfigurationFrame = 0xCE;
constexpr uint8_t kTransmitFrame = 0xCF;
constexpr uint8_t kReceivedFrame = 0xC1;
constexpr uint8_t kStatusFrame = 0xC2;
constexpr size_t kOutgoingLength = 19;
constexpr size_t kIncomingLength = 15;
constexpr size_t kConfigurationCheckByte = 14;
constexpr uint32_t kKeepAliveMs = 1000;

constexpr uint32_t kIdentifierMask = 0x1FFFFFFF;
constexpr uint32_t kExtendedBit = 1u << 29;
constexpr uint32_t kRemoteBit = 1u << 30;
constexpr uint32_t kStatusBit = 1u << 31;

SerialPortSettings linkSettings()
{
    SerialPortSettings s;
    s.baudRate = 2000000;
    s.dataBits = 3;
    s.parity = 0;
    s.stopBits = 0;
    s.flowControl = 0;
    s.readTimeoutMs = 40;
    s.readTimeoutPerByteMs = 3;
    s.writeTimeoutMs = 40;
    s.writeTimeoutPerByteMs = 3;
    s.pulseRtsAfterWrite = false;
    return s;
}

uint8_t sum(const uint8_t* bytes, size_t count)
{
    unsigned total = 0;
    for (size_t i = 0; i < count; ++i)
        total += bytes[i];
    return static_cast<uint8_t>(total);
}

// The configuration frame's check byte sits inside the summed range; it is
// summed as 0 so that sending the same frame twice gives the same byte.
uint8_t configurationCheck(const uint8_t (&frame)[kOutgoingLength])
{
    return static_cast<uint8_t>(sum(frame, kOutgoingLength) - frame[kConfigurationCheckByte]);
}

uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void putLe32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

bool checkOk(const uint8_t (&frame)[kIncomingLength])
{
    return sum(frame, kIncomingLength - 1) == frame[kIncomingLength - 1];
}

// The bus state one error counter stands for.
uint32_t counterBits(uint8_t counter)
{
    if (counter == 255)
        return canstatus::kBusOff;
    if (counter > 127)
        return canstatus::kBusPassive;
    if (counter > 96)
        return canstatus::kBusWarning;
    return 0;
}

} // namespace

struct ShiftecCanPort::State {
    explicit State(const TimerClock& clock) : keepAlive(clock) {}

    mutable std::mutex lock;
    int deviceIndex = 0;
    RefCountedGuardedPtr<FtdiPort> port;
    uint8_t configuration[kOutgoingLength] = {kConfigurationFrame};
    uint32_t statusWord = canstatus::kNoDriver;
    uint8_t lastStatus[kIncomingLength] = {kStatusFrame};
    TimeOfDay keepAlive;
};

std::vector<ShiftecCanPort::Device> ShiftecCanPort::availableDevices()
{
    std::vector<Device> devices;
    if (!FtdiPort::isLibraryInstalled())
        return devices;
    for (FtdiDeviceInfo& info : FtdiPort::listDevices()) {
        if (info.description.find(u"Shiftec") == String::npos || info.description.find(u"CAN") == String::npos)
            continue;
        devices.push_back(Device{info.index, std::move(info.description), std::move(info.serialNumber)});
    }
    return devices;
}

std::span<const CanBitRateRow> ShiftecCanPort::bitRateTable()
{
    return kShiftecBitRates;
}

ShiftecCanPort::ShiftecCanPort(int deviceIndex, const TimerClock& clock)
    : CanPort(clock), state_(std::make_unique<State>(clock))
{
    state_->deviceIndex = deviceIndex;
}

ShiftecCanPort::~ShiftecCanPort()
{
    std::lock_guard guard(state_->lock);
    closeLocked();
}

bool ShiftecCanPort::isOpen() const
{
    std::lock_guard guard(state_->lock);
    return state_->port.get() != nullptr;
}

bool ShiftecCanPort::isAvailable()
{
    std::lock_guard guard(state_->lock);
    return static_cast<bool>(state_->port);
}

uint64_t ShiftecCanPort::nearestBitRate(uint64_t rate) const
{
    return nearestCanBitRateRow(kShiftecBitRates, rate).rate;
}

void ShiftecCanPort::closeLocked()
{
    if (state_->port) {
        state_->port->close();
        state_->port.reset();
    }
}

void ShiftecCanPort::keepAliveLocked()
{
    State& s = *state_;
    s.keepAlive.update();
    if (s.keepAlive.elapsedMs() <= kKeepAliveMs)
        return;
    s.keepAlive.reset();
    if (s.port)
        sendConfigurationLocked(true);
}

uint32_t ShiftecCanPort::sendConfigurationLocked(bool storeCheck)
{
    State& s = *state_;
    keepAliveLocked();
    if (!s.port)
        return CommsError::NotOpen;
    uint8_t frame[kOutgoingLength];
    std::memcpy(frame, s.configuration, sizeof frame);
    frame[kConfigurationCheckByte] = configurationCheck(frame);
    if (storeCheck)
        s.configuration[kConfigurationCheckByte] = frame[kConfigurationCheckByte];
    return s.port->writeFrameLocked(frame);
}

CanStatus ShiftecCanPort::open(uint64_t rate)
{
    std::lock_guard guard(state_->lock);
    State& s = *state_;
    const CanBitRateRow& row = nearestCanBitRateRow(kShiftecBitRates, rate);
    if (s.port)
        closeLocked();
    RefCountedGuardedPtr<FtdiPort> port(new FtdiPort(linkSettings()));
    if (port->open(s.deviceIndex) != 0)
        return canstatus::kHardwareInUse;
    s.port = port;
    s.configuration[1] = static_cast<uint8_t>(row.code);
    s.configuration[2] = 0;
    s.configuration[3] = 0;
    if (sendConfigurationLocked(false) != 0) {
        s.statusWord = canstatus::kHardwareNotUsable;
        closeLocked();
        return canstatus::kHardwareNotUsable;
    }
    s.statusWord = 0;
    std::memset(s.lastStatus, 0, sizeof s.lastStatus);
    s.lastStatus[0] = kStatusFrame;
    s.keepAlive.reset();
    return canstatus::kOk;
}

void ShiftecCanPort::close()
{
    std::lock_guard guard(state_->lock);
    closeLocked();
}

CanStatus ShiftecCanPort::reset()
{
    std::lock_guard guard(state_->lock);
    State& s = *state_;
    if (!s.port)
        return canstatus::kHardwareNotUsable;
    PortCanRunCheckerAlways always;
    uint32_t waiting = s.port->bytesAvailable();
    uint8_t buffer[64];
    while (waiting > 0) {
        size_t piece = std::min<uint32_t>(waiting, sizeof buffer);
        size_t got = 0;
        s.port->readLocked(buffer, piece, got, always);
        // Whatever did not come within the time-out is not waiting any more.
        if (got < piece)
            break;
        waiting -= static_cast<uint32_t>(piece);
    }
    return canstatus::kOk;
}

CanStatus ShiftecCanPort::status()
{
    std::lock_guard guard(state_->lock);
    return state_->statusWord;
}

CanStatus ShiftecCanPort::resync()
{
    std::lock_guard guard(state_->lock);
    if (!state_->port)
        return canstatus::kHardwareNotUsable;
    sendConfigurationLocked(false);
    return canstatus::kOk;
}

void ShiftecCanPort::interruptRead() {}

CanStatus ShiftecCanPort::write(const CanFrame& frame)
{
    std::lock_guard guard(state_->lock);
    State& s = *state_;
    bool extended = frame.isExtended();
    MonitorIdentifier id = MonitorIdentifier::of(monitorIdentifierWord(frame.identifier, extended));
    if (!s.port) {
        logFrame(channel(), id, 0, frame.data.data(), 0, CommsError::NotOpen);
        return canstatus::kHardwareNotUsable;
    }
    uint8_t bytes[kOutgoingLength] = {kTransmitFrame};
    bytes[1] = frame.length & 0x0F;
    putLe32(bytes + 6, (frame.identifier & kIdentifierMask) | (extended ? kExtendedBit : 0));
    std::memcpy(bytes + 10, frame.data.data(), 8);
    bytes[18] = sum(bytes, 18);
    keepAliveLocked();
    uint32_t written = s.port->writeFrameLocked(bytes);
    size_t length = std::min<uint8_t>(frame.length, 8);
    if (written == 0) {
        logFrame(channel(), id, 0, frame.data.data(), length, 0);
        return canstatus::kOk;
    }
    // A link that did not take the frame in time is a full queue; a link that
    // failed or closed is not usable. Neither is reported as sent.
    if ((written & 0x100) || (written & (CommsError::Timeout | CommsError::Partial))) {
        logFrame(channel(), id, 0, frame.data.data(), length, 0x100);
        return canstatus::kTransmitQueueFull;
    }
    logFrame(channel(), id, 0, frame.data.data(), length, 0x10000000);
    return canstatus::kHardwareNotUsable;
}

CanStatus ShiftecCanPort::read(CanFrame* frame, uint64_t* timestampUs, uint32_t timeoutMs)
{
    std::unique_lock guard(state_->lock);
    State& s = *state_;
    if (!s.port)
        return canstatus::kHardwareNotUsable;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto limit = std::chrono::milliseconds(timeoutMs);
    // Held while the lock is let go: a close meanwhile cannot free it.
    const RefCountedGuardedPtr<FtdiPort> link = s.port;
    // Waits for the adapter's bytes with the lock let go, so that a write on
    // another thread is not kept out for the whole read; true when bytes came.
    // Returns with the lock held.
    auto waitForBytes = [&] {
        if (link->bytesAvailable() > 0)
            return true;
        for (;;) {
            if (Clock::now() - start >= limit)
                return false;
            guard.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const bool arrived = link->bytesAvailable() > 0;
            guard.lock();
            if (arrived || s.port.get() != link.get())
                return arrived;
        }
    };
    PortCanRunCheckerAlways always;
    uint32_t errorBits = 0;
    bool delivered = false;
    uint32_t deliveredWord = 0;
    uint8_t deliveredData[8] = {};
    size_t deliveredLength = 0;
    uint8_t buffer[kIncomingLength];
    size_t carried = 0;

    bool first = true;
    do {
        // The first transfer is made even when nothing came, so that it tells
        // a failed link from a quiet bus.
        const bool arrived = waitForBytes();
        if (s.port.get() != link.get()) {
            errorBits |= canstatus::kHardwareNotUsable;
            break;
        }
        if (!arrived && !first)
            break;
        first = false;
        size_t got = 0;
        uint32_t transferStatus = s.port->readLocked(buffer + carried, kIncomingLength - carried, got, always);
        if (transferStatus != 0) {
            if (transferStatus & 0x100)
                errorBits |= 0x81;
            if (transferStatus & 0x3)
                errorBits |= 0x42;
            // A link that failed or closed is not a quiet bus.
            if (transferStatus & (CommsError::IoFailure | CommsError::NotOpen))
                errorBits |= canstatus::kHardwareNotUsable;
            carried = 0;
            continue;
        }
        carried = 0;
        if (buffer[0] == kReceivedFrame && checkOk(buffer)) {
            uint32_t word = le32(buffer + 2);
            // Firmware before 2.7 does not mark remote frames.
            if (s.lastStatus[1] < 2 && s.lastStatus[2] < 7)
                word &= ~kRemoteBit;
            int32_t type = canframetype::kStandard;
            if (word & kExtendedBit)
                type |= canframetype::kExtended;
            if (word & kRemoteBit)
                type |= canframetype::kRemote;
            if (type == canframetype::kStandard && (word & kStatusBit))
                type = canframetype::kStatus;
            if (buffer[1] & 0x10) {
                uint32_t identifier = word & kIdentifierMask;
                deliveredLength = buffer[1] & 0x0F;
                std::memcpy(deliveredData, buffer + 6, 8);
                deliveredWord = monitorIdentifierWord(identifier, (type & canframetype::kExtended) && type != canframetype::kStatus);
                if (frame) {
                    frame->type = type;
                    frame->identifier = identifier;
                    frame->length = static_cast<uint8_t>(deliveredLength);
                    std::memcpy(frame->data.data(), deliveredData, 8);
                }
                if (timestampUs)
                    *timestampUs = static_cast<uint64_t>(le32(s.lastStatus + 6)) * 1000;
                delivered = true;
            }
        } else if (buffer[0] == kStatusFrame && checkOk(buffer)) {
            std::memcpy(s.lastStatus, buffer, sizeof buffer);
            uint32_t bits = counterBits(buffer[3]) | counterBits(buffer[4]);
            s.statusWord = (s.statusWord & ~(canstatus::kBusOff | canstatus::kBusPassive | canstatus::kBusWarning)) |
                           bits;
            errorBits |= s.statusWord;
        } else if (buffer[0] == kTransmitFrame || buffer[0] == kConfigurationFrame) {
            // An echo is 19 bytes long.
            uint8_t rest[kOutgoingLength - kIncomingLength];
            size_t restGot = 0;
            s.port->readLocked(rest, sizeof rest, restGot, always);
        } else {
            // Out of step: keep what may start the next frame and read only
            // the bytes that complete it.
            for (size_t i = 1; i < kIncomingLength; ++i) {
                if (buffer[i] == kReceivedFrame || buffer[i] == kStatusFrame) {
                    carried = kIncomingLength - i;
                    std::memmove(buffer, buffer + i, carried);
                    break;
                }
            }
        }
    } while (!delivered && Clock::now() - start < limit);

    keepAliveLocked();
    // A frame that came is handed over; the bus state stays in the status word.
    if (delivered) {
        logFrame(channel(), MonitorIdentifier::of(deliveredWord), 1, deliveredData,
                     std::min<size_t>(deliveredLength, 8), 0);
        return canstatus::kOk;
    }
    errorBits |= canstatus::kReceiveEmpty;
    uint32_t monitorStatus = ((errorBits & 0x42) ? 1u : 0u) + ((errorBits & 0x1C00) ? 0x10000000u : 0u) + 0x1000000u;
    logFrame(channel(), MonitorIdentifier::none(), 1, nullptr, 0, monitorStatus);
    return errorBits;
}

} // namespace zarn
