#pragma once
// qmr::LimitsQueue: the one process-wide queue of channel limits jobs and the
// pool of worker threads that run them in the background. A channel has at
// most one queued job; queueing it again restarts its calculation.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "qmr/channels/LogChannel.h"
#include "qmr/limits/LimitThreadTask.h"
#include "qmr/limits/LimitsThread.h"
#include "zarn/base/GuardedObject.h"

namespace qmr {

// What the workers hold of their queue: it reads as gone once the queue is.
class LimitsQueueGuard : public zarn::GuardedObject {
public:
    explicit LimitsQueueGuard(LimitsQueue& queue) noexcept : queue(queue) {}
    LimitsQueue& queue;
};

class LimitsQueue {
public:
    // Sized by the processors the system reports; runs the real calculation.
    static LimitsQueue& instance();

    // Twice processorCount workers at most, 2 when that is not positive. An
    // empty calculation runs each worker's own.
    explicit LimitsQueue(int processorCount, LimitsThread::Calculation calculation = {});
    // Every worker is told to stop, then each is joined; queued jobs are dropped.
    ~LimitsQueue();
    LimitsQueue(const LimitsQueue&) = delete;
    LimitsQueue& operator=(const LimitsQueue&) = delete;

    // Replaces the channel's job by a new one: at the front for a channel with
    // the limits priority flag, else at the back; a worker running the
    // channel is cancelled.
    void enqueue(const LogChannel::Ptr& channel);
    // Drops the channel's job and cancels a worker running it.
    void remove(const LogChannel::Ptr& channel);
    // remove, then waits until no worker scans the channel any more: what
    // an owner that is going away calls, so no scan outlives what it reads.
    void withdraw(const LogChannel::Ptr& channel);
    // The channel's queued job first, the others in their order.
    void moveToFront(const LogChannel::Ptr& channel);
    // Hands jobs to free workers; each worker calls it when it finishes.
    void dispatchLocked();

    // The channels of the queued jobs, first first.
    std::vector<LogChannel::Ptr> queuedChannels() const;
    // How many workers may exist, and how many do.
    std::size_t slotCount() const;
    std::size_t workerCount() const;

private:
    friend class LimitsThread;
    using Job = std::shared_ptr<LimitThreadTask>;

    void dispatch();
    LimitsThread* chooseWorker();
    void cancelWorkersOf(const LogChannel& channel);
    std::list<Job>::iterator findJob(const LogChannel& channel);
    void dropJob(const LogChannel& channel);
    bool anyPriorityRunning() const;

    mutable std::recursive_mutex lock_;
    std::vector<std::shared_ptr<LimitsThread>> slots_;
    std::list<Job> jobs_;
    std::unique_ptr<LimitsQueueGuard> guard_;
    bool enabled_ = true;
    LimitsThread::Calculation calculation_;
};

} // namespace qmr
