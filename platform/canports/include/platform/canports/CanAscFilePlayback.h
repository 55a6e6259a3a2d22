#pragma once
// Sends the frames of an ASC log file to a CAN port, on a thread of its own,
// at the times that the file gives relative to its first frame.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/canports/CanAscFile.h"
#include "platform/canports/CanPort.h"
#include "zarn/base/GuardedObject.h"

namespace zarn {

// The playback's sense of time. The real one reads the monotonic clock and
// waits on a condition variable; tests give virtual time.
class CanAscPlaybackClock {
public:
    virtual ~CanAscPlaybackClock() = default;
    // Monotonic microseconds from an arbitrary start.
    virtual uint64_t microseconds() = 0;
    // Waits up to `us` microseconds; returns early once `stopped` is true,
    // which the waiter checks again whenever wake() is called.
    virtual void wait(uint64_t us, const std::function<bool()>& stopped) = 0;
    virtual void wake() = 0;
};

class SteadyCanAscPlaybackClock final : public CanAscPlaybackClock {
public:
    uint64_t microseconds() override;
    void wait(uint64_t us, const std::function<bool()>& stopped) override;
    void wake() override;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
};

class CanAscFilePlayback {
public:
    // So that a stop is seen promptly even if a wake-up were missed.
    static constexpr uint64_t kMaxWaitUs = 100000;

    // Without a clock the playback runs on the monotonic clock.
    explicit CanAscFilePlayback(std::unique_ptr<CanAscPlaybackClock> clock = nullptr);
    ~CanAscFilePlayback();
    CanAscFilePlayback(const CanAscFilePlayback&) = delete;
    CanAscFilePlayback& operator=(const CanAscFilePlayback&) = delete;

    // Stops a running playback, takes the file (the previous one is
    // destroyed) and the port, and plays the file from where it stands.
    void start(std::unique_ptr<CanAscFile> file, RefCountedGuardedPtr<CanPort> port);
    // Plays the same file again from its first line.
    void restart();
    // Returns once the thread has ended.
    void stop();

    // The line of the frame last read by the thread.
    uint64_t currentLine() const noexcept { return currentLine_.load(); }
    // The lines of the file shaped as frames that did not read in this pass,
    // and why the first did not; asked from the thread that started the playback.
    uint64_t badLineCount() const noexcept { return file_ ? file_->badLineCount() : 0; }
    std::string firstBadLine() const { return file_ ? file_->firstBadLine() : std::string(); }
    bool isRunning() const noexcept { return running_.load(); }

private:
    void threadEntry();
    void threadproc();
    void send(const CanAscRecord& record);
    void launch();

    std::unique_ptr<CanAscPlaybackClock> clock_;
    std::unique_ptr<CanAscFile> file_;
    RefCountedGuardedPtr<CanPort> port_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> currentLine_{0};
    std::thread thread_;
};

} // namespace zarn
