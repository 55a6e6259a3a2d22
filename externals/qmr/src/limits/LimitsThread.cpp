/*
 * Runs limits jobs one at a time on a thread of its own. The queue hands over a job with setTask()
 * and withdraws it with cancel(); run() takes its own reference, calculates without holding
 * mutex_, then clears its state and asks the queue for more work. task_, busy_ and running_ are
 * shared under mutex_ and differ on purpose: a cancelled job leaves task_ at once, while busy_ and
 * running_ last until the calculation has really returned.
 */
#include "qmr/limits/LimitsThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <utility>

#include "qmr/channels/LogFileAccessException.h"
#include "qmr/limits/LimitsQueue.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

namespace qmr {

namespace {

int64_t steadyMicroseconds()
{
    // A steady clock is not moved by changes to the system time, so intervals measured with it
    // hold.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One step nicer than the process, so that the GUI thread keeps the
// processor; a thread may not be allowed to change it, which costs nothing.
void lowerThreadPriority()
{
    // -1 is a valid priority as well as the error result, so only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    const int process = getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
        return;
    // Linux keeps the nice value per thread, so passing the thread id affects this worker alone.
    const pid_t thread = gettid();
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0 || current > process)
        return;
    (void)setpriority(PRIO_PROCESS, thread, process + 1);
}

void logFailure(const LimitThreadTask& task, const zarn::String& reason)
{
    zarn::String name;
    // This runs inside the handlers of runJob(), where an exception from getName() would escape
    // and end the worker.
    try {
        if (task.channel)
            name = task.channel->getName();
    } catch (...) {
        // The name only decorates the line.
    }
    zarn::logging::error("Calculating the limits of channel '", name, "' failed: ", reason);
}

} // namespace

LimitsThread::LimitsThread(LimitsQueue& owner, Calculation calculation)
    : queue_(&owner),
      owner_(owner.guard_.get()),
      calculation_(std::move(calculation)),
      clock_(&steadyMicroseconds)
{
    lastPublish_ = clock_();
}

LimitsThread::~LimitsThread()
{
    // From its own thread the base lets the thread go instead of joining it.
    if (!isCurrentThread())
        stop();
}

std::shared_ptr<LimitThreadTask> LimitsThread::calculateChannel(const LogChannel::Ptr& channel)
{
    return std::make_shared<LimitThreadTask>(channel);
}

// Meant for a worker that is not busy, since a task already present is replaced.
void LimitsThread::setTask(std::shared_ptr<LimitThreadTask> task)
{
    std::lock_guard lock(mutex_);
    task_ = std::move(task);
    cancelled_.store(0, std::memory_order_release);
    // Set here rather than when the thread wakes, so the queue does not pick the same worker twice
    // in one dispatch.
    busy_ = true;
    wake_.notify_all();
}

void LimitsThread::cancel()
{
    // Declared before the lock and thus destroyed after it: if this is the last reference, the
    // task is destroyed with the mutex already released.
    std::shared_ptr<LimitThreadTask> dropped;
    std::lock_guard lock(mutex_);
    if (!task_)
        return;
    cancelled_.store(1, std::memory_order_release);
    dropped = std::move(task_);
    wake_.notify_all();
}

bool LimitsThread::isBusy() const
{
    std::lock_guard lock(mutex_);
    return busy_;
}

bool LimitsThread::isWorkingOn(const LogChannel& channel) const
{
    std::lock_guard lock(mutex_);
    return task_ && task_->channel.get() == &channel;
}

bool LimitsThread::currentChannelFlag() const
{
    std::lock_guard lock(mutex_);
    if (!task_ || !task_->channel)
        return false;
    const LogChannelInfo::Ptr info = task_->channel->getInfo();
    return info && info->hasFlag(ChannelSettings::kLimitsPriority);
}

void LimitsThread::signalStop()
{
    stopping_.store(true, std::memory_order_release);
    requestStop();
}

void LimitsThread::requestStop()
{
    // run() tests for a stop and starts waiting under this mutex, so the notification cannot fall
    // between the two and get lost.
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

void LimitsThread::setClock(Clock clock)
{
    clock_ = clock ? std::move(clock) : Clock(&steadyMicroseconds);
}

void LimitsThread::setResults(Results results) { results_ = std::move(results); }

void LimitsThread::waitUntilNotRunning(const LogChannel& channel) const
{
    // A worker waiting for its own run to end would never wake.
    if (isCurrentThread())
        return;
    std::unique_lock lock(mutex_);
    // Looks at running_ instead of task_, which cancel() empties while the calculation is still
    // going on.
    runEnded_.wait(lock, [&] { return running_ != &channel; });
}

void LimitsThread::run()
{
    setThreadName(u"Limits");
    lowerThreadPriority();
    while (keepRunning()) {
        std::shared_ptr<LimitThreadTask> copy;
        {
            std::unique_lock lock(mutex_);
            if (!task_) {
                busy_ = false;
                // Checked under the mutex, so that a stop cannot slip in
                // between the check and the wait.
                if (keepRunning())
                    wake_.wait(lock);
            }
            if (task_ && cancelled_.load(std::memory_order_acquire) == 0) {
                // The second reference keeps the task alive when cancel() drops task_ in mid-run.
                copy = task_;
                busy_ = true;
                running_ = copy->channel.get();
            }
        }
        if (copy && keepRunning())
            runJob(*copy);
        if (copy) {
            {
                std::lock_guard lock(mutex_);
                running_ = nullptr;
            }
            // Reached even if a stop kept the job from being run, so nobody in
            // waitUntilNotRunning() is left waiting.
            runEnded_.notify_all();
        }
        if (keepRunning()) {
            {
                std::lock_guard lock(mutex_);
                task_.reset();
                // Must be cleared before dispatchLocked(), or the queue would not see this worker
                // as free. The mutex is released first because the queue locks itself before its
                // workers.
                busy_ = false;
            }
            if (owner_.isValid())
                queue_->dispatchLocked();
        }
    }
}

void LimitsThread::runJob(LimitThreadTask& task)
{
    // A failure ends this job only; the worker goes on with the next one.
    try {
        // A calculation passed in at construction takes the place of the sample scan.
        if (calculation_)
            calculation_(*this, task);
        else
            calculate(task);
    } catch (const LogFileAccessException&) {
        // The file's own report says why its data could not be read.
    } catch (const zarn::Exception& e) {
        logFailure(task, e.message());
    } catch (const std::exception& e) {
        logFailure(task, zarn::fromUtf8(e.what()));
    } catch (...) {
        logFailure(task, u"unknown error");
    }
}

} // namespace qmr
