#pragma once
// Commits a disk store's batches and writes its waiting clocks when they are
// due, on a thread of its own: without it they wait for the store's next
// call, which may be long in coming, and the call that finds them due pays
// for writing them.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "zarn/store/DiskCache.h"

namespace zarn {

class DiskCacheFlusher {
public:
    // The store is used only under the mutex; both outlive this object.
    DiskCacheFlusher(DiskCache& cache, std::mutex& cacheMutex);
    // Stops and joins the thread; what is not yet due is left to the store.
    ~DiskCacheFlusher();
    DiskCacheFlusher(const DiskCacheFlusher&) = delete;
    DiskCacheFlusher& operator=(const DiskCacheFlusher&) = delete;

    // The store was used: something may fall due. Cheap, any thread, with or
    // without the store's mutex held.
    void poke();

private:
    void run();

    DiskCache& cache_;
    std::mutex& cacheMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool poked_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace zarn
