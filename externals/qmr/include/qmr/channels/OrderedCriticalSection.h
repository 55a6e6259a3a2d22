#pragma once
// qmr::OrderedCriticalSection: a channel's recursive lock that keeps the
// log's lock order: a thread holding the data source's write lock may not
// enter it, and is told so ("Lock ordering violation") instead of risking a
// deadlock with a thread that goes the other way.

#include <atomic>
#include <cstdint>
#include <mutex>

namespace qmr {

class LogChannelSource;

class OrderedCriticalSection {
public:
    explicit OrderedCriticalSection(const LogChannelSource* source) noexcept : source_(source) {}
    OrderedCriticalSection(const OrderedCriticalSection&) = delete;
    OrderedCriticalSection& operator=(const OrderedCriticalSection&) = delete;

    // Throws zarn::Exception "Lock ordering violation", without entering,
    // when the caller holds the source's write lock.
    void lock();
    void unlock() noexcept;
    // The source is going away: nothing to check against any more.
    void forgetSource() noexcept;

    // The owning thread (RwMutex::currentThreadId's form), 0 when free.
    uint32_t owner() const noexcept;
    int32_t depth() const noexcept;

private:
    std::atomic<const LogChannelSource*> source_;
    std::recursive_mutex mutex_;
    std::atomic<uint32_t> owner_{0};
    std::atomic<int32_t> depth_{0};
};

} // namespace qmr
