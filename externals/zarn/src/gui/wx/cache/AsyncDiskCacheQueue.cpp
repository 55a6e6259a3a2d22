/*
 * Runs requests on a fixed set of worker threads, oldest first. add appends to pending_; a worker
 * takes the head, runs handler_ outside the lock and leaves the emptied list node in spare_ for
 * the next add. mutex_ guards both lists, running_ and stopping_. Handlers can run side by side,
 * so requests may finish out of order.
 */
#include "zarn/gui/wx/cache/AsyncDiskCacheQueue.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "zarn/base/Logger.h"

namespace zarn::gui::wx {

namespace {

// A worker outlives any one failure: it is logged and the loop goes on.
template <typename F>
void runLogged(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        logging::error("AsyncDiskCacheQueue: ", e.what());
    } catch (...) {
        logging::error("AsyncDiskCacheQueue: unknown exception");
    }
}

} // namespace

unsigned AsyncDiskCacheQueue::defaultThreadCount()
{
    // 8 hardware threads give 4 workers; 1, or the 0 that stands for unknown, gives one.
    return std::max(1u, std::thread::hardware_concurrency() / 2);
}

AsyncDiskCacheQueue::AsyncDiskCacheQueue(Handler handler, unsigned threadCount, DrainedHandler drained)
    : handler_(std::move(handler)), drained_(std::move(drained))
{
    threadCount = std::max(1u, threadCount);
    try {
        for (unsigned i = 0; i < threadCount; ++i)
            threads_.emplace_back([this] { workerLoop(); });
    } catch (...) {
        // The destructor does not run for a constructor that throws, and destroying a thread not
        // yet joined would end the program.
        stop();
        throw;
    }
}

AsyncDiskCacheQueue::~AsyncDiskCacheQueue()
{
    stop();
}

void AsyncDiskCacheQueue::stop() noexcept
{
    std::list<AsyncDiskCacheRequest> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Waiting requests are dropped, not run; those already with a worker finish before join
        // returns.
        dropped.splice(dropped.end(), pending_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
    threads_.clear();
    std::lock_guard lock(mutex_);
    spare_.clear();
}

void AsyncDiskCacheQueue::add(AsyncDiskCacheRequest&& request)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        if (spare_.empty()) {
            pending_.push_back(std::move(request));
        } else {
            // Reuses a node, so that no list node is allocated.
            spare_.front() = std::move(request);
            pending_.splice(pending_.end(), spare_, spare_.begin());
        }
    }
    wake_.notify_all();
}

size_t AsyncDiskCacheQueue::cancel(const std::string& group)
{
    // Destroyed after the lock is released: callbacks may own heavy captures.
    std::list<AsyncDiskCacheRequest> removed;
    std::lock_guard lock(mutex_);
    for (auto it = pending_.begin(); it != pending_.end();) {
        auto next = std::next(it);
        if (it->group == group)
            removed.splice(removed.end(), pending_, it);
        it = next;
    }
    return removed.size();
}

size_t AsyncDiskCacheQueue::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

bool AsyncDiskCacheQueue::isBusy() const
{
    std::lock_guard lock(mutex_);
    return !pending_.empty() || running_ > 0;
}

void AsyncDiskCacheQueue::workerLoop()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            // Ends early on a notification; either way the loop tests again.
            wake_.wait_for(lock, std::chrono::milliseconds(1000));
            continue;
        }
        std::list<AsyncDiskCacheRequest> taken;
        taken.splice(taken.end(), pending_, pending_.begin());
        ++running_;
        lock.unlock();
        runLogged([&] { handler_(taken.front()); });
        // The record goes back empty, so that nothing it captured lives on.
        taken.front() = AsyncDiskCacheRequest{};
        lock.lock();
        // Drained means that nothing waits: other workers may still be in handler_.
        if (drained_ && pending_.empty() && !stopping_) {
            lock.unlock();
            runLogged(drained_);
            lock.lock();
        }
        // Counted down after drained_, so isBusy stays true while that runs.
        --running_;
        spare_.splice(spare_.end(), taken);
    }
}

} // namespace zarn::gui::wx
