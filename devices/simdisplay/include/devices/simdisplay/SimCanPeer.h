#pragma once
// SimCanPeer: the program at the far end of a CAN-over-UDP port. Its own
// CanPortUDP takes the client's zCAN datagrams on a UDP port of its own,
// records every frame and answers it (an echo unless told otherwise) to the
// sender of the last datagram. Its thread runs from start() until stop().

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/canports/CanFrame.h"

namespace zarn {
class CanPortUDP;
}

namespace Display::simdisplay {

class SimCanPeer {
public:
    // The frames sent back for one frame received.
    using Answer = std::function<std::vector<zarn::CanFrame>(const zarn::CanFrame&)>;

    // 0 lets the system choose the port, so that tests side by side do not meet.
    explicit SimCanPeer(uint16_t port = 0);
    ~SimCanPeer();
    SimCanPeer(const SimCanPeer&) = delete;
    SimCanPeer& operator=(const SimCanPeer&) = delete;

    // Binds the port and starts the thread; throws std::runtime_error.
    void start();
    void stop();

    // The bound UDP port; 0 before start.
    uint16_t port() const noexcept { return port_.load(); }
    // An empty answer echoes each frame.
    void setAnswer(Answer answer);
    // A frame unasked, to the last sender; false when nobody has sent yet.
    bool send(const zarn::CanFrame& frame);

    std::vector<zarn::CanFrame> received() const;
    // Datagrams that did not read as zCAN.
    int badDatagrams() const noexcept { return badDatagrams_.load(); }
    // Waits until so many frames came; false when the patience ran out first.
    bool waitForFrames(size_t count, std::chrono::milliseconds patience) const;

private:
    void run();

    uint16_t requestedPort_;
    std::atomic<uint16_t> port_{0};
    std::atomic<bool> running_{false};
    std::atomic<int> badDatagrams_{0};
    // The port is used by the thread and by send, one at a time; the thread
    // waits for datagrams without it.
    std::mutex portLock_;
    std::unique_ptr<zarn::CanPortUDP> canPort_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    Answer answer_;
    std::vector<zarn::CanFrame> received_;
    std::thread thread_;
};

} // namespace Display::simdisplay
