#pragma once
// Up to 32 readers at once, or one writer alone. A reader holds one of 32
// counts, a writer collects all 32; a table of holder threads turns any
// recursive locking into an exception instead of a deadlock.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <utility>

#include "zarn/base/Exception.h"

namespace zarn {

class RwMutexRecursiveLockException : public Exception {
public:
    explicit RwMutexRecursiveLockException(uint32_t threadId);
    uint32_t threadId() const noexcept { return threadId_; }

private:
    uint32_t threadId_;
};

class RwMutex {
public:
    static constexpr int kMaxHolders = 32;

    RwMutex();
    ~RwMutex();
    RwMutex(const RwMutex&) = delete;
    RwMutex& operator=(const RwMutex&) = delete;

    void lockRead();
    void unlockRead();
    void lockWrite();
    void unlockWrite();
    // Gives the read count back before waiting for the write lock, so another
    // writer may run in between: re-check what was read under the read lock.
    void upgradeToWrite();

    class ReadLock {
    public:
        explicit ReadLock(RwMutex& mutex) : mutex_(&mutex) { mutex_->lockRead(); }
        explicit ReadLock(RwMutex* mutex) : ReadLock(*mutex) {}
        ~ReadLock() { release(); }
        // Unlocks now; the destructor then does nothing.
        void release()
        {
            if (mutex_ != nullptr)
                std::exchange(mutex_, nullptr)->unlockRead();
        }
        ReadLock(const ReadLock&) = delete;
        ReadLock& operator=(const ReadLock&) = delete;

    private:
        RwMutex* mutex_;
    };

    class WriteLock {
    public:
        explicit WriteLock(RwMutex& mutex) : mutex_(&mutex) { mutex_->lockWrite(); }
        explicit WriteLock(RwMutex* mutex) : WriteLock(*mutex) {}
        ~WriteLock() { release(); }
        // Unlocks now; the destructor then does nothing.
        void release()
        {
            if (mutex_ != nullptr)
                std::exchange(mutex_, nullptr)->unlockWrite();
        }
        WriteLock(const WriteLock&) = delete;
        WriteLock& operator=(const WriteLock&) = delete;

    private:
        RwMutex* mutex_;
    };

    // Held for reading or for writing, as the flag says when it is made.
    class Lock {
    public:
        Lock(RwMutex& mutex, bool write) : mutex_(&mutex), write_(write)
        {
            if (write_)
                mutex_->lockWrite();
            else
                mutex_->lockRead();
        }
        ~Lock() { release(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        void release()
        {
            RwMutex* held = std::exchange(mutex_, nullptr);
            if (held == nullptr)
                return;
            if (write_)
                held->unlockWrite();
            else
                held->unlockRead();
        }
        bool isWrite() const noexcept { return write_; }

    private:
        RwMutex* mutex_;
        bool write_;
    };

    // The thread holding the write lock (currentThreadId's form), 0 when none.
    // Any thread may ask: lock-order checks refuse to nest inside a writer.
    uint32_t writerThread() const noexcept { return writerThread_.load(std::memory_order_acquire); }

    // The identifier the holder table and the exception use: the kernel thread id.
    static uint32_t currentThreadId();

private:
    void checkRecursion(uint32_t id) const;
    void recordHolder(uint32_t id);
    bool removeHolder(uint32_t id);
    void collectWriteCounts(uint32_t id);

    std::counting_semaphore<kMaxHolders> semaphore_{kMaxHolders};
    std::mutex writerSection_;
    std::atomic<uint32_t> writerThread_{0};
    uint32_t writerDepth_ = 0;
    std::array<std::atomic<uint32_t>, kMaxHolders> holders_{};
};

} // namespace zarn
