/*
 * Checks the pool that lends reader slots through handles. A handle takes a slot in open() and
 * gives it back in release() or when it is destroyed, and the pool creates a new slot when no free
 * one is left, up to its limit. Pools have to outlive their handles, so each test declares the
 * pool first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "qmr/stf/StfReaderPool.h"

namespace {

TEST(StfReaderPoolTest, StartsWithOneSpareSlot)
{
    qmr::StfReaderPool pool;
    EXPECT_EQ(pool.freeCount(), 1u);
    EXPECT_EQ(pool.usedCount(), 0u);
    // A free slot already exists, so no second one is added.
    pool.addSpareSlot();
    EXPECT_EQ(pool.freeCount(), 1u);
}

TEST(StfReaderPoolTest, SecondHolderGetsANewSlotAndSlotsKeepTheirBuffers)
{
    qmr::StfReaderPool pool;
    qmr::StfReaderSlot* kept = nullptr;
    {
        qmr::StfReaderHandle first;
        qmr::StfReaderHandle second;
        ASSERT_TRUE(first.open(pool));
        ASSERT_TRUE(second.open(pool));
        EXPECT_NE(first.slot(), second.slot());
        EXPECT_EQ(pool.usedCount(), 2u);
        EXPECT_EQ(pool.freeCount(), 0u);
        first.slot()->buffer.resize(64);
        kept = first.slot();
        // Released ahead of the other handle, which follows at the end of the scope. This order
        // decides which slot is at the front later.
        first.release();
        EXPECT_EQ(pool.usedCount(), 1u);
        EXPECT_EQ(pool.freeCount(), 1u);
    }
    EXPECT_EQ(pool.usedCount(), 0u);
    EXPECT_EQ(pool.freeCount(), 2u);
    // the free list's front: the slot given back first, buffer and all
    qmr::StfReaderHandle again;
    ASSERT_TRUE(again.open(pool));
    EXPECT_EQ(again.slot(), kept);
    EXPECT_EQ(again.slot()->buffer.size(), 64u);
}

TEST(StfReaderPoolTest, LimitRefusesSlots)
{
    qmr::StfReaderPool pool;
    // With one slot in all, the second open() fails and its handle stays empty.
    pool.setLimit(1);
    qmr::StfReaderHandle first;
    qmr::StfReaderHandle second;
    EXPECT_TRUE(first.open(pool));
    EXPECT_FALSE(second.open(pool));
    EXPECT_EQ(second.slot(), nullptr);
    // reopening gives the held slot back before taking one
    EXPECT_TRUE(first.open(pool));
}

TEST(StfReaderPoolTest, DiscardedFreeSlotsAreReplaced)
{
    qmr::StfReaderPool pool;
    // Removes even the slot the pool starts with, so the open() below depends on a newly created
    // one.
    pool.discardFreeSlots();
    EXPECT_EQ(pool.freeCount(), 0u);
    qmr::StfReaderHandle handle;
    EXPECT_TRUE(handle.open(pool));
}

TEST(StfReaderPoolTest, ThreadsNeverShareASlot)
{
    qmr::StfReaderPool pool;
    std::atomic<int> clashes{0};
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            qmr::StfReaderHandle handle;
            ASSERT_TRUE(handle.open(pool));
            // a slot held by two readers would see the other's mark
            auto& buffer = handle.slot()->buffer;
            buffer.resize(1);
            const uint8_t mark = uint8_t(std::hash<std::thread::id>{}(std::this_thread::get_id()));
            buffer.data()[0] = mark;
            // Gives the other thread a chance to run between writing the mark and checking it,
            // when a shared slot would show.
            std::this_thread::yield();
            if (buffer.data()[0] != mark)
                ++clashes;
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_EQ(pool.usedCount(), 0u);
    // Two threads hold at most two slots at a time, so returned slots must be reused over the 2000
    // rounds instead of piling up.
    EXPECT_LE(pool.freeCount(), 2u);
}

} // namespace
