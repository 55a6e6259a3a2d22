/*
 * Checks the life of a request's future: completion runs the callback unless the future was
 * cancelled, the done and cancelled marks report whether they were already set, and the release of
 * the last waiter asks the owner to cancel. That request goes out only while the owner guard is
 * valid and an owner pointer was given. FutureOwner records such requests, and handlesOn reads an
 * object's guard count to show that a destroyed future gives its handle back.
 */
#include "qmr/sources/LogDataFuture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qmr::future_test {

// Stands for the log file whose request the future completes.
struct FutureOwner : zarn::GuardedObject, LogDataFutureOwner {
    // Records the request and also passes it on, so a test can see both that the owner was asked
    // and that the future ended up cancelled. The pointers are not owned; the tests use only their
    // number.
    void cancelRequest(LogDataFuture& future) override
    {
        cancelled.push_back(&future);
        future.cancel();
    }
    std::vector<LogDataFuture*> cancelled;
};

// The control word holds more than the count, hence the mask. An object without a control word
// counts as 0.
uint32_t handlesOn(const zarn::GuardedObject& object)
{
    const zarn::detail::ControlWord* word = zarn::detail::peekControlWord(object);
    return word != nullptr ? (word->load() & zarn::detail::kGuardCountMask) : 0;
}

TEST(LogDataFutureTest, CompleteRunsTheCallbackUnlessCancelled)
{
    int runs = 0;
    LogDataFuture* seen = nullptr;
    LogDataFuture future(
        [&](LogDataFuture& f) {
            ++runs;
            seen = &f;
        },
        1, {}, nullptr);
    future.complete();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, &future);
    // cancel() returns the earlier state: 0 on the first call, 1 once already cancelled. The
    // complete() that follows must leave runs at 1.
    EXPECT_EQ(future.cancel(), 0);
    EXPECT_EQ(future.cancel(), 1);
    EXPECT_TRUE(future.isCancelled());
    future.complete();
    EXPECT_EQ(runs, 1);

    // Completing without a callback must do nothing harmful, and it does not mark the future done;
    // that is left to markDone().
    LogDataFuture empty({}, 1, {}, nullptr);
    empty.complete();
    EXPECT_FALSE(empty.isDone());
}

TEST(LogDataFutureTest, DoneIsSetOnce)
{
    LogDataFuture future({}, 1, {}, nullptr);
    EXPECT_FALSE(future.isDone());
    EXPECT_EQ(future.markDone(), 0);
    EXPECT_EQ(future.markDone(), 1);
    EXPECT_TRUE(future.isDone());
    EXPECT_FALSE(future.isCancelled());
}

TEST(LogDataFutureTest, TheLastWaiterCancelsWhileTheOwnerLives)
{
    enum class Guard { Live, Always, None, Gone };
    const struct {
        const char* description;
        Guard guard;
        bool ownerPointer;
        bool cancels;
    } cases[] = {
        {"owner alive", Guard::Live, true, true},
        {"owner that outlives every request", Guard::Always, true, true},
        {"no owner guard", Guard::None, true, false},
        {"owner gone", Guard::Gone, true, false},
        {"no owner pointer", Guard::Live, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        auto owner = std::make_unique<FutureOwner>();
        // A separate object from the guarded owner. When that owner is destroyed, this one still
        // exists and can show that no request reached it.
        FutureOwner asked;
        zarn::GuardedPtr<zarn::GuardedObject> guard;
        if (c.guard == Guard::Live || c.guard == Guard::Gone)
            guard = zarn::GuardedPtr<zarn::GuardedObject>(owner.get());
        else if (c.guard == Guard::Always)
            guard = zarn::GuardedPtr<zarn::GuardedObject>::alwaysValid();
        LogDataFuture future({}, 2, guard, c.ownerPointer ? &asked : nullptr);
        // Destroyed only after the future has taken its guard, so the guard was valid at first and
        // has to notice the loss.
        if (c.guard == Guard::Gone)
            owner.reset();
        // The future starts with two waiters. The first release leaves completion wanted and asks
        // nobody; the second brings it to 0 and triggers the request.
        future.releaseWaiter();
        EXPECT_EQ(future.completionWanted(), 1);
        EXPECT_TRUE(asked.cancelled.empty());
        future.releaseWaiter();
        EXPECT_EQ(future.completionWanted(), 0);
        EXPECT_EQ(asked.cancelled.size(), c.cancels ? 1u : 0u);
        EXPECT_EQ(future.isCancelled(), c.cancels);
    }
}

// Counts the handles: held makes 1, the future's own copy makes 2, and leaving the scope must
// bring it back to 1.
TEST(LogDataFutureTest, DestructionReleasesTheOwnerGuard)
{
    FutureOwner owner;
    const zarn::GuardedPtr<zarn::GuardedObject> held(&owner);
    ASSERT_EQ(handlesOn(owner), 1u);
    {
        LogDataFuture future({}, 1, held, &owner);
        EXPECT_EQ(handlesOn(owner), 2u);
    }
    EXPECT_EQ(handlesOn(owner), 1u);
    // Guards that count nothing release nothing.
    { LogDataFuture future({}, 1, zarn::GuardedPtr<zarn::GuardedObject>::alwaysValid(), &owner); }
    { LogDataFuture future({}, 1, {}, &owner); }
    EXPECT_EQ(handlesOn(owner), 1u);
}

TEST(LogDataFutureTest, AFutureOutlivingItsOwnerDiesQuietly)
{
    auto owner = std::make_unique<FutureOwner>();
    auto future = std::make_unique<LogDataFuture>([](LogDataFuture&) {}, 1,
                                                  zarn::GuardedPtr<zarn::GuardedObject>(owner.get()), owner.get());
    owner.reset();
    // The owner pointer inside the future dangles by now, so the guard has to be consulted before
    // the pointer is used. Destroying the future afterwards must also cope with a guard whose
    // object is gone.
    future->releaseWaiter();
    EXPECT_FALSE(future->isCancelled());
    future.reset();
}

} // namespace qmr::future_test
