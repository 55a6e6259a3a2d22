#pragma once
// Job: a long operation watched from outside: a state, a progress value, an
// error text, message lines and a finished notification; it can be cancelled
// and waited for. Jobs are always owned through std::shared_ptr.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Logger.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

// How a job of that name ended, in the words the progress page and the
// application log give: "%0 completed successfully", "%0 aborted" or "%0 failed".
zarn::String jobEndText(int32_t state, const zarn::String& name);

class Job : public zarn::GuardedObject, public std::enable_shared_from_this<Job> {
public:
    // The state word: below 3 running; 3 succeeded, 4 failed, 5 aborted.
    enum State : int32_t { Created = 0, Succeeded = 3, Failed = 4, Aborted = 5 };

    Job() = default;
    ~Job() override;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Emitted once when the job has ended, after its state has been set.
    zarn::Signal<> finished;
    // One emission per message line.
    zarn::Signal<zarn::logging::Level, const zarn::String&> message;

    // The done fraction from 0 to 1, or -1 while it cannot be told. Any thread.
    virtual double progress() const = 0;
    // Any thread.
    virtual void cancel() = 0;
    // The failure's or abort's text; empty after success and while running.
    virtual zarn::String errorText() const = 0;
    // Blocks until the job has finished; true when it succeeded.
    virtual bool wait() = 0;
    virtual bool cancelAndWait() = 0;
    virtual std::atomic<int32_t>& state() { return state_; }

    bool isFinished() const noexcept { return state_.load(std::memory_order_acquire) > 2; }
    bool isFailedOrAborted() const noexcept { return state_.load(std::memory_order_acquire) > 3; }

    // How a wait on the GUI thread keeps the GUI's events moving (the wx layer
    // installs its own). Without one, the message delegate server's manual
    // dispatcher is pumped when it is the one in use.
    static void setGuiEventPump(std::function<void()> pump);

protected:
    // Replaces the state atomically and wakes every waiter.
    void setState(int32_t state);
    // On the GUI thread pumps its events between polls every 10 ms; on any
    // other thread blocks on the state. True when the job succeeded.
    bool waitUntilFinished();

private:
    std::atomic<int32_t> state_{Created};
    std::mutex waitLock_;
    std::condition_variable waitWake_;
};
