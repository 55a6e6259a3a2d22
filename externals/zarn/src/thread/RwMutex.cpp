#include "zarn/thread/RwMutex.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "zarn/base/Format.h"

namespace zarn {

RwMutexRecursiveLockException::RwMutexRecursiveLockException(uint32_t threadId)
    : Exception(translate(u"Recursive lock of RwMutex in thread 0x%0").arg(threadId, 8, 16, u'0').str()),
      threadId_(threadId)
{
}

RwMutex::RwMutex()
{
    for (auto& slot : holders_)
        slot.store(0);
}

RwMutex::~RwMutex() = default;

uint32_t RwMutex::currentThreadId()
{
    thread_local const uint32_t id = static_cast<uint32_t>(::gettid());
    return id;
}

void RwMutex::checkRecursion(uint32_t id) const
{
    for (const auto& slot : holders_)
        if (slot.load() == id)
            throw RwMutexRecursiveLockException(id);
}

void RwMutex::recordHolder(uint32_t id)
{
    // There are never more holders than counts, so a free slot turns up.
    for (;;) {
        for (auto& slot : holders_) {
            uint32_t expected = 0;
            if (slot.compare_exchange_strong(expected, id))
                return;
        }
    }
}

bool RwMutex::removeHolder(uint32_t id)
{
    for (auto& slot : holders_) {
        uint32_t expected = id;
        if (slot.compare_exchange_strong(expected, 0))
            return true;
    }
    return false;
}

void RwMutex::collectWriteCounts(uint32_t id)
{
    writerSection_.lock();
    ++writerDepth_;
    writerThread_.store(id);
    for (int i = 0; i < kMaxHolders; ++i)
        semaphore_.acquire();
    recordHolder(id);
}

void RwMutex::lockRead()
{
    const uint32_t id = currentThreadId();
    checkRecursion(id);
    semaphore_.acquire();
    recordHolder(id);
}

void RwMutex::unlockRead()
{
    const uint32_t id = currentThreadId();
    // Only a reader gives a count back: a stray unlock must not add one the
    // caller never took, and a writer's counts go back through unlockWrite.
    if (writerThread_.load() == id)
        return;
    if (removeHolder(id))
        semaphore_.release();
}

void RwMutex::lockWrite()
{
    const uint32_t id = currentThreadId();
    checkRecursion(id);
    collectWriteCounts(id);
}

void RwMutex::unlockWrite()
{
    const uint32_t id = currentThreadId();
    if (writerThread_.load() != id)
        return;
    removeHolder(id);
    semaphore_.release(kMaxHolders);
    if (writerDepth_-- == 1)
        writerThread_.store(0);
    writerSection_.unlock();
}

void RwMutex::upgradeToWrite()
{
    const uint32_t id = currentThreadId();
    // A writer upgrading would wait for its own counts for ever.
    if (writerThread_.load() == id)
        throw RwMutexRecursiveLockException(id);
    if (removeHolder(id))
        semaphore_.release();
    collectWriteCounts(id);
}

} // namespace zarn
