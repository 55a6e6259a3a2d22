#pragma once
// qmr::StfReaderPool: the reader slots of one stf data source. A slot keeps
// the bytes of its last block and its data-store stream from read to read,
// and one reader holds it at a time, so readers on different threads never
// share a buffer or a stream. qmr::StfReaderHandle is a reader's hold on a
// slot and gives it back when it goes.

#include <cstdint>
#include <list>
#include <mutex>

#include "opalite5/op5.h"
#include "zarn/base/ByteBuffer.h"

namespace qmr {

struct StfReaderSlot {
    zarn::ByteBuffer buffer;
    // Made once, kept by the slot; destroyed by discardFreeSlots.
    OP5_STREAM stream = nullptr;
};

class StfReaderPool {
public:
    // One spare slot to begin with.
    StfReaderPool();
    StfReaderPool(const StfReaderPool&) = delete;
    StfReaderPool& operator=(const StfReaderPool&) = delete;
    // Destroys the slots; their streams are the owner's (discardFreeSlots).
    ~StfReaderPool();

    // A free slot, a new one when none is free; null once the limit is reached.
    StfReaderSlot* acquire();
    // Back to the end of the free list with its buffer and stream.
    void release(StfReaderSlot* slot);
    // Appends one empty slot when the free list is empty.
    void addSpareSlot();
    // Destroys the free slots and their streams (before the file's data
    // moves into memory or the file closes); the next acquire adds one.
    void discardFreeSlots();

    // 0: no limit.
    void setLimit(uint64_t limit);
    uint64_t freeCount() const;
    uint64_t usedCount() const;

private:
    mutable std::recursive_mutex lock_;
    std::list<StfReaderSlot> free_;
    std::list<StfReaderSlot> used_;
    uint64_t limit_ = 0;
};

class StfReaderHandle {
public:
    StfReaderHandle() = default;
    StfReaderHandle(const StfReaderHandle&) = delete;
    StfReaderHandle& operator=(const StfReaderHandle&) = delete;
    ~StfReaderHandle() { release(); }

    // Takes a slot of the pool, giving back the one held before.
    bool open(StfReaderPool& pool);
    void release();

    StfReaderSlot* slot() const noexcept { return slot_; }

private:
    StfReaderPool* pool_ = nullptr;
    StfReaderSlot* slot_ = nullptr;
};

} // namespace qmr
