/*
 * Exercises RwMutex with real threads: how many readers fit, how writers exclude others, how
 * recursion is refused and how a read lock is upgraded. ReaderCrowd fills the lock with readers
 * that leave on command, while inThread() starts one more contender whose future shows whether it
 * got in. stillWaiting() and getsIn() turn that future into a short or a long timed check. Since
 * the lock tracks its holders by thread, contenders must run on threads other than the test's own.
 */
#include "zarn/thread/RwMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <thread>
#include <vector>

using zarn::RwMutex;
using zarn::RwMutexRecursiveLockException;
using namespace std::chrono_literals;

namespace {

// Long enough for a thread that could take the lock to have taken it.
constexpr auto kStillWaiting = 50ms;
// A bound that only a deadlock exceeds.
constexpr auto kGetsIn = 10s;

// Threads that each hold a read lock until told to leave.
class ReaderCrowd {
public:
    ReaderCrowd(RwMutex& mutex, int count) : leave_(static_cast<size_t>(count))
    {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, &mutex, i] {
                // The read lock is taken before lock_, so a reader blocked on the mutex does not
                // keep the others from reporting in. It is also given back last, after inside_ has
                // been lowered.
                RwMutex::ReadLock lock(mutex);
                {
                    std::unique_lock g(lock_);
                    ++inside_;
                    changed_.notify_all();
                    // Waiting gives up lock_, which lets the other readers enter and release() set
                    // the flag. Each reader looks only at its own flag.
                    changed_.wait(g, [&] { return leave_[static_cast<size_t>(i)]; });
                    --inside_;
                }
            });
    }
    // The threads use this object's members, so they must be joined before those go away.
    ~ReaderCrowd() { releaseAll(); }

    bool waitAllIn()
    {
        std::unique_lock g(lock_);
        return changed_.wait_for(g, kGetsIn, [&] { return inside_ == static_cast<int>(threads_.size()); });
    }
    void release(size_t i)
    {
        std::lock_guard g(lock_);
        leave_[i] = true;
        // All readers share one condition, so notify_one could wake a reader whose flag is not set
        // and leave the right one asleep.
        changed_.notify_all();
    }
    void releaseAll()
    {
        {
            std::lock_guard g(lock_);
            leave_.assign(leave_.size(), true);
            changed_.notify_all();
        }
        // The joins happen outside lock_, because a waking reader needs it to leave. The
        // joinable() check lets the destructor repeat an earlier releaseAll().
        for (auto& t : threads_)
            if (t.joinable())
                t.join();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<bool> leave_;
    int inside_ = 0;
    std::vector<std::thread> threads_;
};

std::future<void> inThread(std::function<void()> work)
{
    // The async policy forces a separate thread; a deferred call would never become ready in
    // wait_for(). The returned future's destructor blocks until the work has ended.
    return std::async(std::launch::async, std::move(work));
}

bool stillWaiting(std::future<void>& f) { return f.wait_for(kStillWaiting) == std::future_status::timeout; }
bool getsIn(std::future<void>& f) { return f.wait_for(kGetsIn) == std::future_status::ready; }

} // namespace

TEST(RwMutexTest, ExceptionTextShowsTheThreadInEightHexDigits)
{
    const RwMutexRecursiveLockException e(0x1A2C);
    EXPECT_EQ(e.message(), zarn::String(u"Recursive lock of RwMutex in thread 0x00001A2C"));
    EXPECT_EQ(e.threadId(), 0x1A2Cu);
}

TEST(RwMutexTest, RecursiveLockingThrowsAndLeavesTheLockAsItWas)
{
    struct Case {
        const char* name;
        bool firstWrite;
        bool secondWrite;
    };
    for (const Case& c : {Case{"read, read", false, false}, Case{"read, write", false, true},
                          Case{"write, read", true, false}, Case{"write, write", true, true}}) {
        SCOPED_TRACE(c.name);
        RwMutex mutex;
        c.firstWrite ? mutex.lockWrite() : mutex.lockRead();
        try {
            c.secondWrite ? mutex.lockWrite() : mutex.lockRead();
            ADD_FAILURE() << "no exception";
        } catch (const RwMutexRecursiveLockException& e) {
            EXPECT_EQ(e.threadId(), RwMutex::currentThreadId());
        }
        // Only the first lock is undone, since the call that threw acquired nothing.
        c.firstWrite ? mutex.unlockWrite() : mutex.unlockRead();

        // Everything was given back: another thread writes, then this one may lock again.
        auto writer = inThread([&] { RwMutex::WriteLock lock(mutex); });
        EXPECT_TRUE(getsIn(writer));
        RwMutex::WriteLock again(mutex);
    }
}

TEST(RwMutexTest, ThirtyTwoReadersAtOnceTheNextWaits)
{
    RwMutex mutex;
    // Declared before the crowd so that it is destroyed after it. The crowd then leaves first, and
    // the future's blocking destructor cannot wait on a reader that is still shut out, even when a
    // check fails.
    std::future<void> reader33;
    ReaderCrowd crowd(mutex, RwMutex::kMaxHolders);
    ASSERT_TRUE(crowd.waitAllIn());

    reader33 = inThread([&] { RwMutex::ReadLock lock(mutex); });
    EXPECT_TRUE(stillWaiting(reader33));
    crowd.release(5);
    EXPECT_TRUE(getsIn(reader33));
}

TEST(RwMutexTest, StrayUnlocksGiveNoCountsAway)
{
    RwMutex mutex;
    // Nothing is held here. If either call added a count, a 33rd reader would fit beside the 32
    // below.
    mutex.unlockRead();
    mutex.unlockWrite();
    std::future<void> reader33;
    ReaderCrowd crowd(mutex, RwMutex::kMaxHolders);
    ASSERT_TRUE(crowd.waitAllIn());
    // This reader is still waiting when the test ends; the crowd's destructor lets it in.
    reader33 = inThread([&] { RwMutex::ReadLock lock(mutex); });
    EXPECT_TRUE(stillWaiting(reader33));
}

TEST(RwMutexTest, WriterWaitsUntilEveryReaderHasLeft)
{
    RwMutex mutex;
    std::future<void> writer;
    ReaderCrowd crowd(mutex, 3);
    ASSERT_TRUE(crowd.waitAllIn());

    writer = inThread([&] { RwMutex::WriteLock lock(mutex); });
    crowd.release(0);
    crowd.release(1);
    EXPECT_TRUE(stillWaiting(writer));
    crowd.release(2);
    EXPECT_TRUE(getsIn(writer));
}

TEST(RwMutexTest, ReadersAndWritersNeverHoldTheLockTogether)
{
    RwMutex mutex;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> violations{0};
    std::atomic<int> maxReaders{0};
    constexpr int kRounds = 2000;

    std::vector<std::thread> threads;
    for (int r = 0; r < 4; ++r)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                RwMutex::ReadLock lock(mutex);
                // Readers raise their counter before looking at writers, and writers do the
                // reverse. With sequentially consistent atomics at least one side sees any
                // overlap.
                const int now = ++readers;
                int seen = maxReaders.load();
                // Raises the maximum without a lock: a failed exchange reloads seen, and the loop
                // ends once another thread has stored a value at least as high.
                while (now > seen && !maxReaders.compare_exchange_weak(seen, now)) {
                }
                if (writers.load() != 0)
                    ++violations;
                // The counter drops while the lock is still held; lowering it after the unlock
                // would report false violations.
                --readers;
            }
        });
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds / 4; ++i) {
                RwMutex::WriteLock lock(mutex);
                if (++writers != 1 || readers.load() != 0)
                    ++violations;
                --writers;
            }
        });
    // Upgraders re-check after the upgrade, as they must.
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds / 4; ++i) {
            mutex.lockRead();
            // The upgrade replaces the read lock, so a single unlockWrite() ends the round.
            mutex.upgradeToWrite();
            if (++writers != 1 || readers.load() != 0)
                ++violations;
            --writers;
            mutex.unlockWrite();
        }
    });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(violations.load(), 0);
    // Scheduling does not guarantee that readers overlap, so only one is required.
    EXPECT_GE(maxReaders.load(), 1);
}

TEST(RwMutexTest, UpgradeHoldsTheWriteLockInOneSlot)
{
    RwMutex mutex;
    mutex.lockRead();
    mutex.upgradeToWrite();

    auto reader = inThread([&] { RwMutex::ReadLock lock(mutex); });
    EXPECT_TRUE(stillWaiting(reader));
    EXPECT_THROW(mutex.lockRead(), RwMutexRecursiveLockException);
    EXPECT_THROW(mutex.upgradeToWrite(), RwMutexRecursiveLockException);

    mutex.unlockWrite();
    EXPECT_TRUE(getsIn(reader));

    // Every count and the slot came back: 32 other readers fit, and this thread may lock again.
    {
        // The inner block makes the crowd leave before the read lock below, which would otherwise
        // wait for a free place.
        ReaderCrowd crowd(mutex, RwMutex::kMaxHolders);
        EXPECT_TRUE(crowd.waitAllIn());
    }
    RwMutex::ReadLock again(mutex);
}

TEST(RwMutexTest, UpgradeWithoutAReadLockIsAPlainWriteLock)
{
    RwMutex mutex;
    std::future<void> writer;
    mutex.upgradeToWrite();
    writer = inThread([&] { RwMutex::WriteLock lock(mutex); });
    EXPECT_TRUE(stillWaiting(writer));
    mutex.unlockWrite();
    EXPECT_TRUE(getsIn(writer));
}

namespace zarn {
namespace {

TEST(RwMutexGuardTest, ReleaseUnlocksOnceAndTheDestructorThenDoesNothing)
{
    RwMutex mutex;
    {
        RwMutex::WriteLock write(mutex);
        write.release();
        // Released: this thread may read, which a held write lock would refuse.
        RwMutex::ReadLock read(mutex);
        // The second call must have no effect, and the write lock that follows shows that the read
        // lock is gone.
        read.release();
        read.release();
        RwMutex::WriteLock again(mutex);
    }
    for (const bool forWriting : {true, false}) {
        RwMutex::Lock lock(mutex, forWriting);
        EXPECT_EQ(lock.isWrite(), forWriting);
        lock.release();
        RwMutex::WriteLock after(mutex);
    }
    // Would throw if this thread still held anything from the steps above.
    RwMutex::WriteLock last(mutex);
}

} // namespace
} // namespace zarn
