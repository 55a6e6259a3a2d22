/*
 * Drives animations from a worker thread that posts ticks to the GUI thread, where the listeners
 * run. The worker posts a tick, waits until the GUI acknowledges it or a timeout passes, then
 * sleeps for the period. AnimTimer wraps one such thread, and the two shared clocks are made on
 * demand and handed out through reference-counted handles. The period and the event flag are used
 * by both threads and are guarded by mutex_.
 */
#include "zarn/gui/wx/core/AnimTimer.h"

#include <algorithm>
#include <limits>

#include <wx/evtloop.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/App.h"

namespace zarn::gui::wx {

namespace {

std::mutex gClocksMutex;
GuardedPtr<AnimTimer> gDefaultClock;
GuardedPtr<AnimTimer> gFastClock;

bool postThroughApp(const std::shared_ptr<SignalImpl<>>& signal)
{
    App* app = App::instance();
    return app != nullptr && app->postToMainThread(signal);
}

// wxWidgets 3.2 keeps "exit requested" protected; a member pointer taken in a
// derived class reads it without touching the loop otherwise.
struct LoopExitFlag : wxEventLoopBase {
    static bool of(const wxEventLoopBase& loop) noexcept
    {
        constexpr bool wxEventLoopBase::*flag = &LoopExitFlag::m_shouldExit;
        return loop.*flag;
    }
};

bool eventLoopExiting()
{
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop != nullptr && LoopExitFlag::of(*loop);
}

RefCountedGuardedPtr<AnimTimer> sharedClock(GuardedPtr<AnimTimer>& slot, int fps)
{
    // Held over both lookup and creation, so two callers cannot each make a clock. The slot only
    // watches the clock; the handles keep it alive, and once it is gone the next call makes a new
    // one.
    std::lock_guard lock(gClocksMutex);
    if (AnimTimer* clock = slot.get())
        return RefCountedGuardedPtr<AnimTimer>(clock);
    RefCountedGuardedPtr<AnimTimer> clock(new AnimTimer(fps));
    slot = clock.get();
    return clock;
}

} // namespace

AnimTimerThread::AnimTimerThread(Poster poster, Sleeper sleeper)
    : tickImpl_(tickSignal_.weakImpl()), poster_(poster ? std::move(poster) : Poster(postThroughApp)),
      sleeper_(std::move(sleeper))
{
    tickSignal_.connect(this, &AnimTimerThread::onTickSignal);
}

AnimTimerThread::~AnimTimerThread()
{
    // run() waits on our own event: stop here, while requestStop still reaches it.
    stop();
}

void AnimTimerThread::setPeriod(int64_t microseconds)
{
    // Bounded so that the tenfold 100-ns count the period stands for cannot overflow.
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 10;
    {
        std::lock_guard lock(mutex_);
        period_ = std::clamp(microseconds, -limit, limit);
    }
    // Ends a wait for acknowledgement but not a default sleep, whose condition is isRunning(); a
    // sleep under way keeps its old length.
    setEvent();
}

void AnimTimerThread::setPeriodMs(int milliseconds)
{
    setPeriod(int64_t{milliseconds} * 1000);
}

void AnimTimerThread::setCallback(std::function<void()> callback)
{
    callback_ = std::move(callback);
    setEvent();
}

bool AnimTimerThread::waitForAck()
{
    return waitEvent(kAckTimeout);
}

int64_t AnimTimerThread::periodMicroseconds() const
{
    std::lock_guard lock(mutex_);
    return period_;
}

std::chrono::milliseconds AnimTimerThread::sleepFor(int64_t periodMicroseconds) noexcept
{
    // The lowest int64_t has no positive counterpart, so it is mapped to the highest instead of
    // being negated.
    const int64_t magnitude =
        periodMicroseconds == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                                   : (periodMicroseconds < 0 ? -periodMicroseconds
                                                                                             : periodMicroseconds);
    // Both 2500 and -2500 microseconds become 2 ms, and 0 becomes 1 ms; the minimum keeps run()
    // from sleeping for no time at all.
    return std::chrono::milliseconds(std::max<int64_t>(1, magnitude / 1000));
}

void AnimTimerThread::run()
{
    while (isRunning()) {
        // Cleared before posting: if cleared afterwards, a quick acknowledgement could be wiped
        // out and the worker would wait the full timeout.
        resetEvent();
        if (auto tick = tickImpl_.lock())
            poster_(tick);
        waitForAck();
        if (!isRunning())
            break;
        // Read after the wait: a new period set meanwhile applies to this sleep.
        sleep(sleepFor(periodMicroseconds()));
    }
}

void AnimTimerThread::requestStop()
{
    setEvent();
}

void AnimTimerThread::onTickSignal()
{
    GuardedPtr<AnimTimerThread> self(this);
    // The callback may end this object (its clock's last handle let go).
    const auto callback = callback_;
    try {
        if (callback)
            callback();
    } catch (...) {
        // A throwing callback still acknowledges, or the worker would sit out the timeout.
        if (self)
            setEvent();
        throw;
    }
    // Acknowledged after the callback, without pumping events: the worker
    // stays one tick behind the GUI and no handler runs re-entrantly.
    if (self)
        setEvent();
}

void AnimTimerThread::setEvent()
{
    {
        std::lock_guard lock(mutex_);
        event_ = true;
    }
    eventChanged_.notify_all();
}

void AnimTimerThread::resetEvent()
{
    std::lock_guard lock(mutex_);
    event_ = false;
}

bool AnimTimerThread::waitEvent(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // Testing the flag covers spurious wake-ups and an event set before the wait began.
    return eventChanged_.wait_for(lock, timeout, [this] { return event_; });
}

void AnimTimerThread::sleep(std::chrono::milliseconds duration)
{
    if (sleeper_) {
        sleeper_(duration);
        return;
    }
    std::unique_lock lock(mutex_);
    eventChanged_.wait_for(lock, duration, [this] { return !isRunning(); });
}

int64_t AnimTimer::periodMicroseconds(int fps)
{
    if (fps == 0)
        throw Exception(String(u"AnimTimer: a rate of 0 ticks per second is not valid."));
    // Counted in whole milliseconds: 60 gives 1000 / 60 = 16, so 16000 microseconds. A rate above
    // 1000 gives 0, which sleepFor() turns into 1 ms.
    return int64_t{1000 / (fps < 0 ? kDefaultFps : fps)} * 1000;
}

AnimTimer::AnimTimer(int fps, AnimTimerThread::Poster poster, AnimTimerThread::Sleeper sleeper) : fps_(fps)
{
    // Worked out first, so a rate of 0 throws before a thread exists.
    const int64_t period = periodMicroseconds(fps);
    thread_ = std::make_unique<AnimTimerThread>(std::move(poster), std::move(sleeper));
    thread_->setPeriod(period);
    thread_->setCallback([this] { onTick(); });
    thread_->start();
}

AnimTimer::~AnimTimer()
{
    // Ends the worker before the other members go, since its callback uses them.
    thread_.reset();
}

RefCountedGuardedPtr<AnimTimer> AnimTimer::instance()
{
    return sharedClock(gDefaultClock, -1);
}

RefCountedGuardedPtr<AnimTimer> AnimTimer::fastInstance()
{
    return sharedClock(gFastClock, kFastFps);
}

void AnimTimer::shutdownAll()
{
    std::lock_guard lock(gClocksMutex);
    for (GuardedPtr<AnimTimer>* slot : {&gDefaultClock, &gFastClock}) {
        if (AnimTimer* clock = slot->get()) {
            clock->thread_->setPeriod(0);
            clock->thread_->stop();
        }
        // Handles held elsewhere keep their stopped clock; the empty slot makes the next request
        // create a new one.
        slot->reset();
    }
}

void AnimTimer::wakeUp()
{
    thread_->setPeriod(0);
}

void AnimTimer::onTick()
{
    if (eventLoopExiting()) {
        thread_->setPeriod(kSlowPeriodUs);
        // Tells the first tick after the loop is no longer exiting to restore the rate. Until then
        // listeners get no ticks.
        slowed_ = true;
        return;
    }
    if (slowed_) {
        thread_->setPeriod(1000000 / fps());
        slowed_ = false;
    }
    tick_.emit();
}

} // namespace zarn::gui::wx
