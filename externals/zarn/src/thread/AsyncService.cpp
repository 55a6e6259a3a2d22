#include "zarn/thread/AsyncService.h"

#include <chrono>
#include <exception>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn {

namespace {

// A worker with nothing to do looks at the running flag at least this often.
constexpr std::chrono::milliseconds kIdleWait{10000};

} // namespace

AsyncServiceListener::~AsyncServiceListener() = default;

void AsyncService::Queue::append(Job&& job)
{
    std::lock_guard lock(mutex);
    if (!spare.empty()) {
        spare.front() = std::move(job);
        pending.splice(pending.end(), spare, spare.begin());
    } else {
        pending.push_back(std::move(job));
    }
    wake.notify_all();
}

AsyncService::AsyncService(AsyncServiceListener* listener, unsigned threadCount, ThreadStarter starter)
    : listener_(listener)
{
    if (threadCount == 0)
        threadCount = std::thread::hardware_concurrency();
    if (threadCount == 0)
        threadCount = 1;
    if (!starter)
        starter = [](std::function<void()> body) { return std::thread(std::move(body)); };
    try {
        threads_.reserve(threadCount);
        for (unsigned i = 0; i < threadCount; ++i)
            threads_.push_back(starter([this] { workerLoop(); }));
    } catch (...) {
        // The workers already started use this object: they must be gone
        // before the error leaves the constructor.
        stopAndJoin();
        throw;
    }
}

AsyncService::~AsyncService()
{
    stopAndJoin();
    // Jobs and result callbacks still queued are dropped unrun with the queues;
    // the guarded part dies last, so a queued notification finds nothing.
}

void AsyncService::stopAndJoin() noexcept
{
    {
        // Under the lock, so that no worker can miss the wake-up between its
        // test of the flag and its wait.
        std::lock_guard lock(jobs_.mutex);
        running_ = false;
        jobs_.wake.notify_all();
    }
    for (std::thread& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
}

void AsyncService::post(Job job)
{
    if (!running_)
        throw Exception(String(u"AsyncService::post: service is stopped"));
    jobs_.append(std::move(job));
}

void AsyncService::workerLoop()
{
    std::list<Job> taken;
    while (running_) {
        {
            std::unique_lock lock(jobs_.mutex);
            if (jobs_.pending.empty())
                jobs_.wake.wait_for(lock, kIdleWait, [this] { return !running_ || !jobs_.pending.empty(); });
            if (jobs_.pending.empty())
                continue;
            taken.splice(taken.end(), jobs_.pending, jobs_.pending.begin());
            // Counted before the lock goes, so isIdle never sees a taken job as
            // neither pending nor running.
            ++busy_;
        }
        if (running_) {
            try {
                taken.front()();
            } catch (const std::exception& e) {
                logging::error("AsyncService: a job failed: ", e.what());
            } catch (...) {
                logging::error("AsyncService: a job failed");
            }
        }
        taken.front() = nullptr;
        {
            std::lock_guard lock(jobs_.mutex);
            jobs_.spare.splice(jobs_.spare.end(), taken);
        }
        --busy_;
    }
}

void AsyncService::postResult(Job callback)
{
    results_.append(std::move(callback));
    notifyResult();
}

void AsyncService::notifyResult()
{
    bool expected = false;
    if (!notificationPending_.compare_exchange_strong(expected, true))
        return;
    if (listener_ != nullptr) {
        listener_->resultsPending(*this);
        return;
    }
    MessageDelegateServer::instance().postCall([service = GuardedPtr<AsyncService>(this)] {
        if (AsyncService* s = service.get())
            s->processResults();
    });
}

void AsyncService::processResults()
{
    // Cleared first: results appended from now on notify again.
    notificationPending_.exchange(false);
    GuardedPtr<AsyncService> self(this);
    for (;;) {
        std::list<Job> taken;
        {
            std::lock_guard lock(results_.mutex);
            if (results_.pending.empty())
                return;
            taken.splice(taken.end(), results_.pending, results_.pending.begin());
        }
        std::exception_ptr failure;
        try {
            taken.front()();
        } catch (...) {
            failure = std::current_exception();
        }
        taken.front() = nullptr;
        // A callback may have destroyed the service: then the queue is gone.
        const bool alive = self.isValid();
        if (alive) {
            std::lock_guard lock(results_.mutex);
            results_.spare.splice(results_.spare.end(), taken);
        }
        // The rest stays queued for the next notification.
        if (failure)
            std::rethrow_exception(failure);
        if (!alive)
            return;
    }
}

bool AsyncService::isIdle() const
{
    std::lock_guard lock(jobs_.mutex);
    return jobs_.pending.empty() && busy_.load() == 0;
}

void AsyncService::cancelPending()
{
    std::list<Job> dropped;
    {
        std::lock_guard lock(jobs_.mutex);
        dropped.splice(dropped.end(), jobs_.pending);
        jobs_.wake.notify_all();
    }
    // Their captures are released without the lock: a destructor may post.
    for (Job& job : dropped)
        job = nullptr;
    std::lock_guard lock(jobs_.mutex);
    jobs_.spare.splice(jobs_.spare.end(), dropped);
}

} // namespace zarn
