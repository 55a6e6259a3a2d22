#pragma once
// The shared frame clock of animations. A worker thread paces the clock and
// hands each tick to the GUI thread through the App's queue; it never runs
// more than one tick ahead: after posting it waits until the GUI thread has
// handled the tick, then sleeps one period.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/thread/Thread.h"

namespace zarn::gui::wx {

class AnimTimerThread : public Thread {
public:
    // Hands a tick to the GUI thread; true when it was queued.
    using Poster = std::function<bool(const std::shared_ptr<SignalImpl<>>&)>;
    // Waits between ticks; returns early when the thread is asked to stop.
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds kAckTimeout{10000};

    // Without a poster ticks go through the App's queue; without a sleeper
    // the worker sleeps on its own clock.
    explicit AnimTimerThread(Poster poster = {}, Sleeper sleeper = {});
    ~AnimTimerThread() override;

    // Any thread. Ends the worker's current wait; the next sleep follows the
    // new period (at least 1 ms).
    void setPeriod(int64_t microseconds);
    void setPeriodMs(int milliseconds);
    // Called on the GUI thread for every tick; set before start.
    void setCallback(std::function<void()> callback);
    // Waits for the GUI thread's acknowledgement, at most kAckTimeout.
    bool waitForAck();

    int64_t periodMicroseconds() const;
    // The sleep a period gives: whole milliseconds, at least 1.
    static std::chrono::milliseconds sleepFor(int64_t periodMicroseconds) noexcept;

    // Emitted on the GUI thread for every tick the worker posts.
    const Signal0& tickSignal() const noexcept { return tickSignal_; }

protected:
    void run() override;
    void requestStop() override;

private:
    void onTickSignal();
    void setEvent();
    void resetEvent();
    bool waitEvent(std::chrono::milliseconds timeout);
    void sleep(std::chrono::milliseconds duration);

    std::function<void()> callback_;
    Signal0 tickSignal_;
    std::weak_ptr<SignalImpl<>> tickImpl_;
    Poster poster_;
    Sleeper sleeper_;

    // The hand-shake: a manual-reset event, set by the GUI side's
    // acknowledgement, a new period, a new callback and a stop request.
    mutable std::mutex mutex_;
    std::condition_variable eventChanged_;
    bool event_ = true;
    int64_t period_ = 20000;
};

class AnimTimer : public RefCountedGuardedObject {
public:
    static constexpr int kDefaultFps = 24;
    static constexpr int kFastFps = 60;
    // While the event loop is ending: ten slow ticks a second, none delivered.
    static constexpr int64_t kSlowPeriodUs = 100000;

    // fps < 0 means kDefaultFps; 0 throws Exception. The worker starts at once.
    explicit AnimTimer(int fps, AnimTimerThread::Poster poster = {}, AnimTimerThread::Sleeper sleeper = {});
    ~AnimTimer() override;
    AnimTimer(const AnimTimer&) = delete;
    AnimTimer& operator=(const AnimTimer&) = delete;

    // The process's clocks at 24 and 60 ticks a second, made when none lives.
    // Subscribers keep the handle while subscribed; it keeps the clock alive.
    static RefCountedGuardedPtr<AnimTimer> instance();
    static RefCountedGuardedPtr<AnimTimer> fastInstance();
    // Stops the workers of both clocks; the next instance() makes new ones.
    // The App calls it when it goes.
    static void shutdownAll();

    // The microseconds between ticks at a rate: whole milliseconds of 1000 / fps.
    static int64_t periodMicroseconds(int fps);

    // Ends the worker's wait and makes its sleeps 1 ms (a window closing).
    void wakeUp();
    // Emitted on the GUI thread at every tick.
    const Signal0& tick() const noexcept { return tick_; }
    // One tick as the GUI thread runs it: slows down while the event loop
    // ends, otherwise emits tick.
    void onTick();

    int fps() const noexcept { return fps_ < 0 ? kDefaultFps : fps_; }
    bool isSlowed() const noexcept { return slowed_; }
    AnimTimerThread& thread() noexcept { return *thread_; }

private:
    Signal0 tick_;
    std::unique_ptr<AnimTimerThread> thread_;
    bool slowed_ = false;
    int fps_;
};

} // namespace zarn::gui::wx
