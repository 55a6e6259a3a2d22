#pragma once
// Cheap one-off timers for the GUI thread: every pending shot shares one
// toolkit timer, kept armed for the earliest of them.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/thread/TimerClock.h"

namespace zarn {

class TimerService;

// Fires once, on the GUI thread, when its due time has come.
class TimerSingleShot : public RefCountedGuardedObject {
public:
    explicit TimerSingleShot(uint64_t dueTime) : dueTime_(dueTime) {}

    const Signal0& signal() const noexcept { return signal_; }
    // Milliseconds on the service's clock.
    uint64_t dueTime() const noexcept { return dueTime_; }

private:
    Signal0 signal_;
    uint64_t dueTime_;
};

// The toolkit side: one timer owned by this handler, whose events run the callback.
class TimerServiceImpl : public wxEvtHandler {
public:
    // Throws InternalException for an empty callback.
    explicit TimerServiceImpl(std::function<void()> callback);
    ~TimerServiceImpl() override;
    TimerServiceImpl(const TimerServiceImpl&) = delete;
    TimerServiceImpl& operator=(const TimerServiceImpl&) = delete;

    wxTimer& timer() noexcept { return *timer_; }

private:
    void onTimerEvent(wxTimerEvent& event);

    std::function<void()> callback_;
    std::unique_ptr<wxTimer> timer_;
};

// Only the GUI thread requests shots and receives their signals; there is no lock.
class TimerService {
public:
    // The process-wide service, made on first use.
    static TimerService& instance();

    // Tests make their own over a clock they control.
    explicit TimerService(const TimerClock& clock = systemTimerClock());
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // Milliseconds: the 32-bit tick count extended, so it never runs backwards
    // while it is read at least once in 49.7 days.
    uint64_t now();
    // The service keeps the shot until it fires, even when the caller lets it go.
    RefCountedGuardedPtr<TimerSingleShot> singleShot(uint64_t dueTime);
    RefCountedGuardedPtr<TimerSingleShot> singleShotIn100ms();
    // Run by the toolkit timer: fires every shot that is due.
    void onTimer();

    bool isTimerRunning() const;
    // The due time the toolkit timer was last armed for.
    uint64_t nextDueTime() const noexcept { return nextDue_; }
    // The milliseconds the toolkit timer was last started for.
    int timerInterval() const;
    size_t pendingCount() const noexcept { return pending_.size(); }

private:
    void arm(uint64_t dueTime, uint64_t clock);

    const TimerClock& clock_;
    std::unique_ptr<TimerServiceImpl> impl_;
    std::vector<RefCountedGuardedPtr<TimerSingleShot>> pending_;
    uint64_t nextDue_ = 0;
    uint64_t now_ = 0;
};

} // namespace zarn
