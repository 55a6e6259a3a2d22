/*
 * Lends out reader slots, each with its buffer and stream, from two lists guarded by one lock.
 * Slots move between the lists by splicing, so a slot's address stays valid while it is lent.
 * StfReaderHandle pairs each acquire with a release.
 */
#include "qmr/stf/StfReaderPool.h"

namespace qmr {

StfReaderPool::StfReaderPool()
{
    addSpareSlot();
}

StfReaderPool::~StfReaderPool() = default;

StfReaderSlot* StfReaderPool::acquire()
{
    std::list<StfReaderSlot> spare;
    {
        std::lock_guard guard(lock_);
        if (limit_ != 0 && used_.size() >= limit_)
            return nullptr;
        if (!free_.empty()) {
            used_.splice(used_.begin(), free_, free_.begin());
            return &used_.front();
        }
    }
    // The new node is made outside the lock.
    spare.emplace_back();
    std::lock_guard guard(lock_);
    // Checked again because other threads may have taken slots while the lock was open.
    if (limit_ != 0 && used_.size() >= limit_)
        return nullptr;
    free_.splice(free_.end(), spare);
    used_.splice(used_.begin(), free_, free_.begin());
    return &used_.front();
}

// The slot keeps its stream for the next user; a pointer not found in used_ is ignored.
void StfReaderPool::release(StfReaderSlot* slot)
{
    if (!slot)
        return;
    std::lock_guard guard(lock_);
    for (auto it = used_.begin(); it != used_.end(); ++it)
        if (&*it == slot) {
            free_.splice(free_.end(), used_, it);
            return;
        }
}

void StfReaderPool::addSpareSlot()
{
    std::lock_guard guard(lock_);
    if (free_.empty())
        free_.emplace_back();
}

void StfReaderPool::discardFreeSlots()
{
    std::list<StfReaderSlot> discarded;
    {
        std::lock_guard guard(lock_);
        discarded.splice(discarded.end(), free_);
    }
    // Streams are destroyed after the lock is released; lent slots are not touched.
    for (StfReaderSlot& slot : discarded)
        if (slot.stream)
            OP5_destroyStream(slot.stream);
}

// 0 means no limit. Lowering it takes back no lent slot.
void StfReaderPool::setLimit(uint64_t limit)
{
    std::lock_guard guard(lock_);
    limit_ = limit;
}

uint64_t StfReaderPool::freeCount() const
{
    std::lock_guard guard(lock_);
    return free_.size();
}

uint64_t StfReaderPool::usedCount() const
{
    std::lock_guard guard(lock_);
    return used_.size();
}

bool StfReaderHandle::open(StfReaderPool& pool)
{
    release();
    slot_ = pool.acquire();
    pool_ = slot_ ? &pool : nullptr;
    return slot_ != nullptr;
}

void StfReaderHandle::release()
{
    if (pool_ && slot_)
        pool_->release(slot_);
    pool_ = nullptr;
    slot_ = nullptr;
}

} // namespace qmr
