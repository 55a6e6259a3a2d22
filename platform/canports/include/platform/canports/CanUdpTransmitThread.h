#pragma once
// The transmit schedule of a CAN-over-UDP port: frames sent again and again,
// each at its own period, by a thread of its own. The schedule is taken from
// a steady clock; between frames the thread waits on a high-resolution timer
// in slices of at most 100 ms and looks at its stop flag after every slice,
// so that a missed wake-up only delays the next look.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/canports/CanFrame.h"
#include "platform/canports/CanPort.h"

namespace zarn {

// The schedule's sense of time. The real one reads the monotonic clock and
// waits on a HighResolutionTimer; tests give virtual time.
class CanUdpTransmitClock {
public:
    virtual ~CanUdpTransmitClock() = default;
    virtual uint64_t microseconds() = 0;
    // Waits about `us` microseconds (never much more).
    virtual void wait(uint64_t us) = 0;
};

class SteadyCanUdpTransmitClock final : public CanUdpTransmitClock {
public:
    uint64_t microseconds() override;
    // On the timer; a plain sleep when the system gives no timer.
    void wait(uint64_t us) override;
};

class CanUdpTransmitThread {
public:
    static constexpr uint64_t kMaxSliceUs = 100000;
    // Sends one frame; the port's write, as a rule.
    using Sender = std::function<CanStatus(const CanFrame&)>;

    explicit CanUdpTransmitThread(Sender send, std::unique_ptr<CanUdpTransmitClock> clock = nullptr);
    ~CanUdpTransmitThread();
    CanUdpTransmitThread(const CanUdpTransmitThread&) = delete;
    CanUdpTransmitThread& operator=(const CanUdpTransmitThread&) = delete;

    // Any thread. A frame of an identifier (and frame type) already scheduled
    // replaces it; the first send is due at once. A period of 0 is taken as 1 ms.
    void schedule(const CanFrame& frame, uint32_t periodMs);
    // False when no frame of that identifier and type was scheduled.
    bool unschedule(uint32_t identifier, int32_t type = canframetype::kStandard);
    size_t scheduledCount() const;

    // Starts the thread unless it runs; stop returns once it has ended.
    void start();
    void stop();
    bool isRunning() const noexcept { return running_.load(); }
    uint64_t framesSent() const noexcept { return sent_.load(); }
    // Sends that the port refused.
    uint64_t sendFailures() const noexcept { return failures_.load(); }

    // One turn of the loop at `nowUs`: sends every frame that is due and
    // reschedules it, then answers how long to wait: until the next frame,
    // at most kMaxSliceUs.
    uint64_t runDue(uint64_t nowUs);
    // The wait from `nowUs` until `dueUs`, at most kMaxSliceUs.
    static uint64_t sliceUs(uint64_t nowUs, uint64_t dueUs) noexcept;

private:
    struct Entry {
        CanFrame frame;
        uint64_t periodUs = 0;
        uint64_t dueUs = 0;
        bool started = false;
    };

    void run();

    Sender send_;
    std::unique_ptr<CanUdpTransmitClock> clock_;
    mutable std::mutex lock_;
    std::vector<Entry> entries_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> sent_{0};
    std::atomic<uint64_t> failures_{0};
    std::thread thread_;
};

} // namespace zarn
