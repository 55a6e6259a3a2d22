#pragma once
// Base of the library's long-lived worker threads. A subclass supplies run and,
// when its loop waits on something, requestStop to wake it. At most one OS
// thread belongs to a Thread at any time.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

namespace zarn {

class Thread : public GuardedObject {
public:
    // Called on every worker thread around its body: install before run,
    // uninstall after it (the crash reporter's per-thread handlers).
    using BodyHook = void (*)();

    Thread();
    // Clears running and joins. A subclass whose run waits on something of its
    // own calls stop() in its destructor, since requestStop can no longer reach
    // it here. Destroyed from its own thread, the thread is let go instead of
    // joined (a self-join never ends), and an error is logged.
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Stops and joins a thread already started, then starts a new one running
    // run(). Throws std::system_error when the OS refuses a thread, and
    // zarn::Exception when called from this object's own thread.
    virtual void start();
    // Clears running, calls requestStop, then joins.
    void stop();
    // Waits for the thread to end and lets its object go; clears running. From
    // the object's own thread it throws zarn::Exception instead of waiting.
    void join();

    // True from start until run returns or a stop is requested.
    bool isRunning() const noexcept { return state_->running.load(std::memory_order_acquire); }
    // True while an OS thread belongs to the object (started, not yet joined).
    bool hasThread() const noexcept { return thread_.joinable(); }
    // True when the caller is this object's thread.
    bool isCurrentThread() const noexcept;

    // Names the calling thread for debuggers and system tools; the name is cut
    // to the 15 bytes the system keeps. Never fails.
    static void setThreadName(const String& name);

    // True when no main thread has been recorded or the caller is that thread.
    static bool isMainThread() noexcept;
    // Records the calling thread as the main (GUI) thread.
    static void setMainThread() noexcept;
    // Forgets the recorded main thread.
    static void clearMainThread() noexcept;

    // Installs the hooks every thread body runs under; either may be null.
    // Threads already running keep the hooks they started with.
    static void setBodyHooks(BodyHook install, BodyHook uninstall) noexcept;

protected:
    // The thread's work. Loops poll isRunning() and end when it turns false.
    virtual void run() = 0;
    // Wakes run's loop after running was cleared (set an event, post a cancel).
    virtual void requestStop();

private:
    // Outlives the object when the thread is let go from its own destructor,
    // so the end of the body never writes into freed memory.
    struct State {
        std::atomic<bool> running{false};
        // Held by start until the thread object is stored, so that the body
        // never runs before it can recognise its own thread.
        std::mutex starting;
    };

    static void body(Thread* self, std::shared_ptr<State> state, BodyHook install, BodyHook uninstall);
    void refuseFromOwnThread(const char* operation) const;

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace zarn
