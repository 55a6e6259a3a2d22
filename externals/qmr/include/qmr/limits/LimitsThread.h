#pragma once
// qmr::LimitsThread: one background worker of the limits queue. It waits for
// a job, runs the limits calculation of the job's channel below normal
// priority, then asks its queue for the next job.
//
// Lock order: the queue's lock before the worker's mutex; the worker asks the
// queue for work only after releasing its own mutex.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "qmr/channels/LogChannel.h"
#include "qmr/limits/LimitThreadTask.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/thread/Thread.h"

namespace qmr {

class LimitsQueue;
class LimitsQueueGuard;

class LimitsThread : public zarn::Thread {
public:
    // Runs one job on the worker in place of calculate; tests hold jobs with it.
    using Calculation = std::function<void(LimitsThread& thread, LimitThreadTask& task)>;
    // Microseconds of a steady clock.
    using Clock = std::function<int64_t()>;
    // Where calculate hands its results; an empty member goes to the channel
    // (setStatistics, replaceEnvelope). Tests read the results through it.
    struct Results {
        std::function<void(LogChannel& channel, const LogChannel::Range& range, double mean, double deviation,
                           int32_t decimals, bool final)>
            statistics;
        std::function<void(LogChannel& channel, ChannelEnvelope& envelope)> envelope;
    };

    // Not started: the queue starts it. An empty calculation runs calculate.
    explicit LimitsThread(LimitsQueue& owner, Calculation calculation = {});
    // Clears running, wakes the thread and joins it.
    ~LimitsThread() override;

    // A new job for the channel.
    static std::shared_ptr<LimitThreadTask> calculateChannel(const LogChannel::Ptr& channel);

    // Hands the job over: clears the cancel flag, marks the worker busy, wakes it.
    void setTask(std::shared_ptr<LimitThreadTask> task);
    // Drops the held job and raises the cancel flag; nothing without a job.
    void cancel();
    // True while a job is taken or running.
    bool isBusy() const;
    // True when the held job is for the channel.
    bool isWorkingOn(const LogChannel& channel) const;
    // Returns once this worker is not scanning the channel (a cancelled job
    // ends at its next block). At once when called from the worker itself.
    void waitUntilNotRunning(const LogChannel& channel) const;
    // True when the held job's channel has the limits priority flag.
    bool currentChannelFlag() const;
    // Read by a running calculation between blocks.
    bool isCancelled() const noexcept { return cancelled_.load(std::memory_order_acquire) != 0; }

    // Tells the thread to end without waiting for it, so that several workers
    // wind down together before they are joined.
    void signalStop();
    // False once a stop was requested; a calculation ends when it turns false.
    bool keepRunning() const noexcept
    {
        return isRunning() && !stopping_.load(std::memory_order_acquire);
    }

    // Set before the thread starts, or from the thread itself.
    void setClock(Clock clock);
    int64_t now() const { return clock_(); }
    // When the running calculation last published interim limits.
    int64_t lastPublish() const noexcept { return lastPublish_; }
    // Set before the thread starts.
    void setResults(Results results);
    // The worker's own calculation, for a calculation given to the
    // constructor that wraps it.
    void runOwnCalculation(LimitThreadTask& task) { calculate(task); }

protected:
    void run() override;
    void requestStop() override;

private:
    // The limits of the task's channel: its range, statistics and envelope.
    void calculate(LimitThreadTask& task);
    // One job, its failures ending only that job.
    void runJob(LimitThreadTask& task);

    LimitsQueue* queue_;
    zarn::GuardedPtr<LimitsQueueGuard> owner_;
    Calculation calculation_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<LimitThreadTask> task_;
    // The channel of the job being run, which outlives a cancelled task_.
    const LogChannel* running_ = nullptr;
    mutable std::condition_variable runEnded_;
    std::atomic<int32_t> cancelled_{0};
    bool busy_ = false;
    std::atomic<bool> stopping_{false};
    Clock clock_;
    int64_t lastPublish_ = 0;
    Results results_;
};

} // namespace qmr
