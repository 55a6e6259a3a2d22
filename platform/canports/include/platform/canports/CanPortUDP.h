#pragma once
// The CAN port of port type "zCAN_UDP": frames go to and come from a peer
// program as zCAN datagrams over UDP. Runs on its caller's thread; only
// waitForInput may run beside a write on another thread.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/canports/CanPort.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/UdpSocket.h"

namespace zarn {

inline constexpr uint16_t kCanUdpRemotePort = 26384;

class CanPortUDP : public CanPort {
public:
    // Frames kept unread at most; later ones are dropped and counted.
    static constexpr size_t kReceiveQueueCapacity = 4096;
    static constexpr size_t kReceiveBufferSize = 512;

    explicit CanPortUDP(std::string remoteHost, const TimerClock& clock = systemTimerClock());
    ~CanPortUDP() override;
    const std::string& remoteHost() const noexcept { return remoteHost_; }

    bool isOpen() const override;
    // A UDP link has no bit rate.
    uint64_t nearestBitRate(uint64_t rate) const override { return rate; }
    CanStatus open(uint64_t rate) override;
    void close() override;
    CanStatus reset() override;
    // kReceiveOverrun, once, after frames were dropped on a full queue.
    CanStatus status() override;
    CanStatus read(CanFrame* frame, uint64_t* timestampUs, uint32_t timeoutMs) override;
    // Waits up to timeoutMs until a read would find a frame or a datagram,
    // without touching what write uses, so that a reader thread can wait here
    // without the lock it shares with a writer and then read without waiting.
    // False when nothing came (or the port is closed).
    bool waitForInput(int timeoutMs) const;
    CanStatus write(const CanFrame& frame) override;
    CanStatus resync() override;
    // No read waits beyond its time-out.
    void interruptRead() override {}

    // Lowers the cap, so tests can reach it.
    void setReceiveQueueCapacity(size_t frames) { capacity_ = frames; }

    uint16_t remotePort() const { return remotePort_; }
    void setRemotePort(uint16_t port) { remotePort_ = port; }
    void setLocalPort(uint16_t port) { localPort_ = port; }
    // The bound local port; 0 when closed.
    uint16_t boundPort() const;
    uint32_t remoteAddress() const { return remoteAddress_; }
    size_t queuedFrames() const { return queue_.size(); }
    // Frames dropped on a full queue since the port was made.
    uint64_t overruns() const { return overruns_; }

private:
    // false when receiving or reading the datagram failed.
    bool receiveOne(int waitMs);
    // receiveOne, with a socket set that gave up polling as a failed receive.
    bool receiveChecked(int waitMs);
    void enqueue(const CanFrame& frame);

    std::string remoteHost_;
    uint32_t remoteAddress_ = 0;
    uint16_t remotePort_ = kCanUdpRemotePort;
    uint16_t localPort_ = 0;
    SocketSet sockets_;
    std::unique_ptr<UdpSocket> socket_;
    std::deque<CanFrame> queue_;
    size_t capacity_ = kReceiveQueueCapacity;
    uint64_t overruns_ = 0;
    bool overrunPending_ = false;
};

} // namespace zarn
