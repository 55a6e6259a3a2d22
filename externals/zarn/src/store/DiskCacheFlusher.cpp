#include "zarn/store/DiskCacheFlusher.h"

#include <chrono>
#include <exception>
#include <optional>

#include "zarn/base/Logger.h"

namespace zarn {

DiskCacheFlusher::DiskCacheFlusher(DiskCache& cache, std::mutex& cacheMutex)
    : cache_(cache), cacheMutex_(cacheMutex), thread_([this] { run(); })
{
}

DiskCacheFlusher::~DiskCacheFlusher()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DiskCacheFlusher::poke()
{
    {
        std::lock_guard lock(mutex_);
        // Once is enough until the thread has looked.
        if (poked_)
            return;
        poked_ = true;
    }
    wake_.notify_one();
}

void DiskCacheFlusher::run()
{
    using Clock = std::chrono::steady_clock;
    // Never under this object's own mutex, so that poke() may be called with
    // the store's mutex held.
    const auto nextDue = [this]() -> std::optional<Clock::time_point> {
        std::lock_guard lock(cacheMutex_);
        return cache_.isOpen() ? cache_.nextFlushTime() : std::nullopt;
    };

    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait(lock, [this] { return stopping_ || poked_; });
        poked_ = false;
        lock.unlock();
        std::optional<Clock::time_point> due = nextDue();
        lock.lock();
        while (due && !stopping_) {
            if (wake_.wait_until(lock, *due, [this] { return stopping_; }))
                break;
            lock.unlock();
            try {
                {
                    std::lock_guard cacheLock(cacheMutex_);
                    if (cache_.isOpen())
                        cache_.flushIfDue();
                }
                due = nextDue();
            } catch (const std::exception& e) {
                // Whatever failed was rolled back; look again after a pause
                // rather than spin on a failing disk.
                logging::error("DiskCacheFlusher: ", e.what());
                due = Clock::now() + DiskCache::kCommitDelay;
            }
            lock.lock();
        }
    }
}

} // namespace zarn
