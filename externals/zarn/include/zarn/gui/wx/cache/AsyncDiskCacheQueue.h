#pragma once
// A request queue with its own worker threads: each worker takes the first
// pending request, runs the handler on it without any lock held, and puts the
// record back on a spare list for reuse. A worker that finds nothing more
// pending after a request runs the drained handler, if any, while the queue
// still counts as busy.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zarn/gui/wx/cache/CacheContext.h"

namespace zarn::gui::wx {

class AsyncDiskCacheQueue {
public:
    using Handler = std::function<void(AsyncDiskCacheRequest& request)>;
    using DrainedHandler = std::function<void()>;

    // The larger of 1 and half the hardware threads.
    static unsigned defaultThreadCount();

    explicit AsyncDiskCacheQueue(Handler handler, unsigned threadCount = defaultThreadCount(),
                                 DrainedHandler drained = {});
    // Stops: the workers finish the request in hand and are joined; pending
    // requests are dropped.
    ~AsyncDiskCacheQueue();
    AsyncDiskCacheQueue(const AsyncDiskCacheQueue&) = delete;
    AsyncDiskCacheQueue& operator=(const AsyncDiskCacheQueue&) = delete;

    void add(AsyncDiskCacheRequest&& request);
    // Removes the group's pending requests (not those a worker has taken).
    size_t cancel(const std::string& group);
    size_t pendingCount() const;
    // Pending requests or requests a worker is running.
    bool isBusy() const;
    void stop() noexcept;
    size_t threadCount() const noexcept { return threads_.size(); }

private:
    void workerLoop();

    Handler handler_;
    DrainedHandler drained_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::list<AsyncDiskCacheRequest> pending_;
    std::list<AsyncDiskCacheRequest> spare_;
    size_t running_ = 0;  // requests in workers' hands
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace zarn::gui::wx
