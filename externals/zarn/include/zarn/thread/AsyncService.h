#pragma once
// A small worker pool for background jobs whose results come back to the GUI
// thread. Jobs run on the workers; result callbacks wait in a second queue until
// processResults runs them on the GUI thread. One notification (a listener call
// or a posted message delegate) covers any number of waiting results.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "zarn/base/GuardedObject.h"

namespace zarn {

class AsyncService;

class AsyncServiceListener {
public:
    virtual ~AsyncServiceListener();
    // Results are waiting; the listener calls processResults on the GUI thread
    // later. Called on a worker thread.
    virtual void resultsPending(AsyncService& service) = 0;
};

class AsyncService : public GuardedObject {
public:
    using Job = std::function<void()>;
    // Starts one worker thread running the given function.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    // threadCount 0: one worker per processor. At least one worker is started.
    // If a worker cannot be started, the ones already running are stopped and
    // joined before the error leaves the constructor.
    explicit AsyncService(AsyncServiceListener* listener = nullptr, unsigned threadCount = 0,
                          ThreadStarter starter = {});
    ~AsyncService() override;
    AsyncService(const AsyncService&) = delete;
    AsyncService& operator=(const AsyncService&) = delete;

    // Queues a job; throws zarn::Exception once the service is stopping.
    void post(Job job);

    // Runs job() on a worker and hands its result to handler on the GUI thread,
    // both only while receiver is alive (tested on each thread right before).
    template <typename JobF, typename HandlerF>
    void asyncPostHandler(JobF job, HandlerF handler, const GuardedObject* receiver)
    {
        asyncPostHandler(std::move(job), std::move(handler), GuardedPtr<const GuardedObject>(receiver));
    }
    // The same with a handle taken earlier: a worker that posts a follow-up
    // job must not take a handle on an object the GUI thread may be destroying.
    template <typename JobF, typename HandlerF>
    void asyncPostHandler(JobF job, HandlerF handler, GuardedPtr<const GuardedObject> guard);
    // The same with a member function of the receiver as the handler.
    template <typename JobF, typename R, typename Result>
    void asyncPostHandler(JobF job, void (R::*handler)(Result), R* receiver)
    {
        asyncPostHandler(std::move(job), [receiver, handler](Result value) { (receiver->*handler)(std::forward<Result>(value)); },
                         static_cast<const GuardedObject*>(receiver));
    }

    // Appends a callback for the GUI thread and notifies; any thread.
    void postResult(Job callback);
    // Tells the GUI side that results are waiting, once until processResults.
    void notifyResult();
    // GUI thread: runs every waiting result callback in order, no lock held.
    void processResults();

    bool isIdle() const;
    // Drops every job not yet started.
    void cancelPending();

    bool isRunning() const noexcept { return running_.load(); }
    std::size_t threadCount() const noexcept { return threads_.size(); }

private:
    struct Queue {
        mutable std::mutex mutex;
        std::condition_variable wake;
        std::list<Job> pending;
        // Nodes kept for reuse, callables emptied.
        std::list<Job> spare;

        void append(Job&& job);
    };

    void workerLoop();
    void stopAndJoin() noexcept;

    Queue jobs_;
    Queue results_;
    std::atomic<bool> running_{true};
    std::atomic<int32_t> busy_{0};
    std::atomic<bool> notificationPending_{false};
    std::vector<std::thread> threads_;
    AsyncServiceListener* listener_;
};

template <typename JobF, typename HandlerF>
void AsyncService::asyncPostHandler(JobF job, HandlerF handler, GuardedPtr<const GuardedObject> guard)
{
    // The handle is tested on each thread.
    post([this, guard = std::move(guard), job = std::move(job),
          handler = std::move(handler)]() mutable {
        if (!guard.isValid())
            return;
        using Result = std::invoke_result_t<JobF&>;
        if constexpr (std::is_void_v<Result>) {
            job();
            postResult([guard, handler]() mutable {
                if (guard.isValid())
                    handler();
            });
        } else {
            postResult([guard, handler, result = job()]() mutable {
                if (guard.isValid())
                    handler(std::move(result));
            });
        }
    });
}

} // namespace zarn
