#pragma once
// A worker thread that executes queued runnables one after another, in
// posting order.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "zarn/thread/Thread.h"

namespace zarn {

class Runnable;

// Executes runnables it accepts in place of their own run.
class RunnableDelegate {
public:
    virtual ~RunnableDelegate();
    virtual bool accepts(const Runnable& runnable) const = 0;
    virtual void execute(Runnable& runnable) = 0;
};

class Runnable {
public:
    Runnable() = default;
    explicit Runnable(RunnableDelegate* delegate) noexcept : delegate_(delegate) {}
    virtual ~Runnable();

    virtual void run() = 0;

    RunnableDelegate* delegate() const noexcept { return delegate_; }
    void setDelegate(RunnableDelegate* delegate) noexcept { delegate_ = delegate; }

private:
    RunnableDelegate* delegate_ = nullptr;
};

class RunnableThread : public Thread {
public:
    RunnableThread() = default;
    // Drops what is pending, stops the loop and joins it.
    ~RunnableThread() override;

    // Resets the queue's stop so that a stopped thread can run again.
    void start() override;

    // Queues a runnable the queue owns; any thread.
    void post(std::unique_ptr<Runnable> runnable);
    // Queues a runnable the caller keeps alive until it has run or was cleared.
    void post(Runnable& runnable);

    // Drops every runnable not yet started; those the queue owns are deleted.
    void clear();
    std::size_t pendingCount() const;
    // Waits until nothing is pending or executing; returns at once when no
    // loop runs.
    void waitUntilEmpty() const;

protected:
    void run() override;
    void requestStop() override;

private:
    struct Entry {
        Runnable* runnable;
        std::unique_ptr<Runnable> owned;
    };

    void append(Entry entry);
    // Waits until no loop executes any more.
    void waitForLoopsToEnd();

    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::list<Entry> pending_;
    std::list<Entry> executing_;
    bool queueRunning_ = true;
    int32_t executingLoops_ = 0;
    uint64_t loopEntries_ = 0;
};

} // namespace zarn
