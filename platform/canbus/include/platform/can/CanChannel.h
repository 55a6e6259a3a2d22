#pragma once
// One open CAN channel on an interface: a SocketCAN interface of the system or
// a channel of an installed interface source (InterfaceSource.h). Received
// frames wait in the channel's own queue, as they would in an adapter driver,
// so the vendor-call layers above see the same behaviour on every backend.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/can/Event.h"

namespace platform::can {

enum class BusState : uint8_t { ErrorActive, Warning, Passive, BusOff };

// What an error frame reports, independent of any vendor's numbering.
namespace errorbits {
inline constexpr uint32_t kStuff = 0x1;
inline constexpr uint32_t kForm = 0x2;
inline constexpr uint32_t kCrc = 0x4;
inline constexpr uint32_t kBit0 = 0x8;
inline constexpr uint32_t kBit1 = 0x10;
inline constexpr uint32_t kAck = 0x20;
inline constexpr uint32_t kControllerOverrun = 0x40;
// The bus state changed; the message's busState holds the new one.
inline constexpr uint32_t kBusState = 0x80;
} // namespace errorbits

struct Message {
    uint32_t id = 0;
    bool extended = false;
    bool remote = false;
    bool error = false;
    uint8_t length = 0;
    std::array<uint8_t, 8> data{};
    uint32_t errorBits = 0;
    BusState busState = BusState::ErrorActive;
    uint8_t txErrors = 0;
    uint8_t rxErrors = 0;
    // Arrival on the layer clock (layerTimeUs).
    uint64_t timeUs = 0;
};

struct InterfaceInfo {
    std::string name;         // "can0", "virtual0"
    std::string description;  // the hardware name the vendor layers report
    bool virtualKind = false; // vcan, vxcan, or a channel its source marks virtual
    int sourceIndex = -1;     // position in the installed interface source, -1 for system interfaces
    bool present = true;      // false for a listed channel that is unplugged
};

enum class OpenResult { Ok, NotFound, NoDriver, Failed };
enum class SendResult { Ok, BufferFull, BusOff, NoDevice, Failed };
enum class BitRateResult { Ok, Different, Unknown };
enum class ResetResult { Ok, NotSupported, NoDevice, Failed };

struct ChannelStatus {
    BusState state = BusState::ErrorActive;
    uint8_t txErrors = 0;
    uint8_t rxErrors = 0;
    bool present = true;
    size_t pending = 0;
    // Frames dropped so far because the queue was full; readers keep their own
    // mark so each sees every overrun once.
    uint64_t overruns = 0;
};

class Channel {
public:
    virtual ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    const InterfaceInfo& info() const { return info_; }
    // Readable while at least one message waits in the queue.
    int readyFd() const { return ready_.fd(); }

    bool receive(Message& out);
    void flushReceive();
    ChannelStatus status() const;
    // An eventfd signalled on every arrival (-1: none); the channel does not own it.
    void setNotifyFd(int fd);

    virtual SendResult send(const Message& message) = 0;
    // Takes the channel off the bus and on again: what waits in its queues is
    // dropped and a controller that went bus-off restarts, as far as the
    // backend can. Ok only when that was done.
    [[nodiscard]] virtual ResetResult reset() = 0;
    // Restarts a controller that went bus-off, keeping the queues; where the
    // system recovers by itself (SocketCAN's restart-ms) there is nothing to do.
    virtual void recoverBusOff() = 0;
    // Asks for a bit rate; `actual` receives the rate the bus runs at when known.
    virtual BitRateResult setBitRate(uint32_t rate, uint32_t& actual) = 0;

protected:
    Channel(InterfaceInfo info, size_t capacity);

    // Queues a received message (stamping its time when it has none).
    void deliver(Message message);
    void setBusState(BusState state, uint8_t txErrors, uint8_t rxErrors);
    void setPresent(bool present);
    BusState busState() const;
    bool isPresent() const;

private:
    InterfaceInfo info_;
    size_t capacity_;
    mutable std::mutex lock_;
    std::deque<Message> queue_;
    Event ready_;
    int notifyFd_ = -1;
    BusState state_ = BusState::ErrorActive;
    uint8_t txErrors_ = 0;
    uint8_t rxErrors_ = 0;
    bool present_ = true;
    uint64_t overruns_ = 0;
};

// The layer's clock: monotonic microseconds since its first use.
uint64_t layerTimeUs();

// System CAN interfaces (unless the installed source hides them), then the
// channels of the installed interface source.
std::vector<InterfaceInfo> listInterfaces();
std::shared_ptr<Channel> openChannel(const InterfaceInfo& info, OpenResult& result);
// What stands for "the vendor library can be loaded": an interface source is
// installed or the system has a CAN interface.
bool interfacesAvailable();

} // namespace platform::can
