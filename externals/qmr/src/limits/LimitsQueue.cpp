/*
 * Keeps the waiting limits jobs in a list and hands them to a fixed number of worker slots, whose
 * threads are started only when there is work. Public calls change the list or cancel workers
 * under lock_ and then run dispatch(), which moves jobs from the front of the list to free
 * workers. A worker that ends a job calls dispatchLocked() to fetch more. The lock order is lock_
 * first, then a worker's own mutex, so a worker must have released its mutex before it calls back.
 */
#include "qmr/limits/LimitsQueue.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <utility>

#include "zarn/base/Logger.h"

namespace qmr {

namespace {

std::size_t slotsFor(int processorCount)
{
    // Doubled in 64 bits so that the product cannot overflow. Four processors give 8 slots; a
    // count of 0, which hardware_concurrency() may return, gives 2.
    const int64_t slots = int64_t(processorCount) * 2;
    return slots > 0 ? std::size_t(slots) : 2;
}

bool isPriority(const LimitThreadTask& job)
{
    const LogChannelInfo::Ptr info = job.channel->getInfo();
    return info && info->hasFlag(ChannelSettings::kLimitsPriority);
}

} // namespace

LimitsQueue& LimitsQueue::instance()
{
    static LimitsQueue queue(static_cast<int>(std::thread::hardware_concurrency()));
    return queue;
}

// The slots start out null. The guard has to exist before the first worker, which takes a pointer
// to it when constructed.
LimitsQueue::LimitsQueue(int processorCount, LimitsThread::Calculation calculation)
    : slots_(slotsFor(processorCount)),
      guard_(std::make_unique<LimitsQueueGuard>(*this)),
      calculation_(std::move(calculation))
{
}

LimitsQueue::~LimitsQueue()
{
    std::vector<std::shared_ptr<LimitsThread>> workers;
    std::list<Job> jobs;
    {
        std::lock_guard lock(lock_);
        // From here on dispatch() returns at once, so no worker is started or given a job after
        // the swap.
        enabled_ = false;
        workers.swap(slots_);
        jobs.swap(jobs_);
    }
    // Outside the lock: a worker finishing its job still takes it to find
    // the queue disabled.
    for (const auto& worker : workers) {
        // All workers are told to stop before the first one is joined, so they wind down side by
        // side instead of one after another.
        if (worker)
            worker->signalStop();
    }
    for (auto& worker : workers)
        worker.reset();
    // Goes after the workers, which ask it through owner_ whether the queue may still be called.
    guard_.reset();
}

void LimitsQueue::enqueue(const LogChannel::Ptr& channel)
{
    if (!channel)
        return;
    std::lock_guard lock(lock_);
    if (!enabled_)
        return;
    // Keeps at most one waiting job per channel: a repeated request replaces the earlier one.
    dropJob(*channel);
    Job job = LimitsThread::calculateChannel(channel);
    if (isPriority(*job))
        jobs_.push_front(std::move(job));
    else
        jobs_.push_back(std::move(job));
    // A calculation already under way is outdated by the new job. Its worker stays busy until the
    // run has ended, so the new job may meanwhile start on another one.
    cancelWorkersOf(*channel);
    dispatch();
}

void LimitsQueue::remove(const LogChannel::Ptr& channel)
{
    if (!channel)
        return;
    std::lock_guard lock(lock_);
    if (!enabled_)
        return;
    dropJob(*channel);
    cancelWorkersOf(*channel);
    dispatch();
}

// Unlike remove(), returns only after the runs of this channel that were under way have ended, so
// it can block for as long as a scan needs to notice the cancellation.
void LimitsQueue::withdraw(const LogChannel::Ptr& channel)
{
    if (!channel)
        return;
    std::vector<std::shared_ptr<LimitsThread>> workers;
    {
        std::lock_guard lock(lock_);
        if (!enabled_)
            return;
        dropJob(*channel);
        cancelWorkersOf(*channel);
        // The copied pointers keep the workers alive while the wait runs without the lock.
        workers = slots_;
    }
    // Not under the queue lock: a worker ends its job by taking it.
    for (const std::shared_ptr<LimitsThread>& worker : workers)
        if (worker)
            worker->waitUntilNotRunning(*channel);
    dispatchLocked();
}

void LimitsQueue::moveToFront(const LogChannel::Ptr& channel)
{
    std::lock_guard lock(lock_);
    if (!enabled_)
        return;
    if (channel) {
        const auto queued = findJob(*channel);
        // Splicing relinks the list node, so the job is neither copied nor recreated. A null or
        // unqueued channel leaves the order alone.
        if (queued != jobs_.end() && queued != jobs_.begin())
            jobs_.splice(jobs_.begin(), jobs_, queued);
    }
    dispatch();
}

void LimitsQueue::dispatchLocked()
{
    std::lock_guard lock(lock_);
    dispatch();
}

std::vector<LogChannel::Ptr> LimitsQueue::queuedChannels() const
{
    std::lock_guard lock(lock_);
    std::vector<LogChannel::Ptr> channels;
    channels.reserve(jobs_.size());
    for (const Job& job : jobs_)
        channels.push_back(job->channel);
    return channels;
}

std::size_t LimitsQueue::slotCount() const
{
    std::lock_guard lock(lock_);
    return slots_.size();
}

std::size_t LimitsQueue::workerCount() const
{
    std::lock_guard lock(lock_);
    return std::size_t(std::count_if(slots_.begin(), slots_.end(), [](const auto& slot) { return slot != nullptr; }));
}

// The caller must hold lock_.
void LimitsQueue::dispatch()
{
    if (!enabled_ || jobs_.empty())
        return;
    // A dropped job may hold the last reference to its channel, whose end
    // may come back into the queue: it goes only once it is off the list.
    while (!jobs_.empty() && jobs_.front()->channel->isDetached()) {
        const Job dropped = std::move(jobs_.front());
        jobs_.pop_front();
    }
    if (jobs_.empty())
        return;
    // Ordinary jobs wait while a priority job runs.
    if (!isPriority(*jobs_.front()) && anyPriorityRunning())
        return;
    // setTask() marks its worker busy at once, so the next round picks a different one. The number
    // of slots therefore bounds the useful rounds.
    for (std::size_t round = 0; round < slots_.size() && !jobs_.empty(); ++round) {
        LimitsThread* worker = chooseWorker();
        if (worker == nullptr)
            return;
        Job job;
        // Detached channels further down the list are skipped here. If nothing else is left, the
        // chosen worker simply stays idle.
        while (!job && !jobs_.empty()) {
            Job front = std::move(jobs_.front());
            jobs_.pop_front();
            if (!front->channel->isDetached())
                job = std::move(front);
        }
        if (job)
            worker->setTask(std::move(job));
    }
}

LimitsThread* LimitsQueue::chooseWorker()
{
    // The first empty slot gets a new worker; without one, the last idle worker.
    LimitsThread* chosen = nullptr;
    // With slots that are busy, idle and empty, a new worker is started although the second one is
    // free.
    for (auto& slot : slots_) {
        if (!slot) {
            auto worker = std::make_shared<LimitsThread>(*this, calculation_);
            try {
                worker->start();
            } catch (const std::system_error& e) {
                // The slot is still null at this point, so a later dispatch tries again. Meanwhile
                // an idle worker from an earlier slot, if there is one, takes the job.
                zarn::logging::error("Cannot start a limits worker thread: ", e.what());
                return chosen;
            }
            slot = std::move(worker);
            return slot.get();
        }
        if (!slot->isBusy())
            chosen = slot.get();
    }
    return chosen;
}

void LimitsQueue::cancelWorkersOf(const LogChannel& channel)
{
    // The two calls lock the worker separately, but dispatch() hands out jobs only under lock_, so
    // the worker cannot receive another channel's job in between.
    for (const auto& slot : slots_) {
        if (slot && slot->isWorkingOn(channel))
            slot->cancel();
    }
}

void LimitsQueue::dropJob(const LogChannel& channel)
{
    if (const auto queued = findJob(channel); queued != jobs_.end())
        jobs_.erase(queued);
}

std::list<LimitsQueue::Job>::iterator LimitsQueue::findJob(const LogChannel& channel)
{
    // Channels are matched by address, not by name.
    return std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job->channel.get() == &channel; });
}

bool LimitsQueue::anyPriorityRunning() const
{
    // A cancelled worker no longer counts even if its run has not ended yet, because cancel() has
    // already taken its task away.
    return std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot && slot->currentChannelFlag(); });
}

} // namespace qmr
