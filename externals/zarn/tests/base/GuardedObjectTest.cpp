/*
 * Checks pointers to objects that may be destroyed while still pointed at. The first counted
 * GuardedPtr on an object creates a control word apart from it, which holds an alive bit and the
 * number of handles. Destroying the object clears the bit, and the last handle to go frees the
 * word, so the word can outlive the object. Some tests store into the word to reach states that
 * are impractical to produce, and must put the true count back before the real handles are
 * released. RefCountedGuardedPtr and RCPtr add ownership on top: their last reference deletes the
 * object.
 */
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using zarn::GuardedPtr;
using zarn::detail::peekControlWord;

// The top bit of the control word, set while the object lives; the 31 bits below count the
// handles. A live object with one handle reads 0x80000001.
constexpr uint32_t kAlive = 0x80000000u;

struct Watched : zarn::GuardedObject {
    int value = 0;
};

// Counts destructions in an int outside the object, so that the tests can read it after the object
// is gone.
struct Counted : zarn::RefCountedGuardedObject {
    explicit Counted(int* destructions) : destructions(destructions) {}
    ~Counted() override { ++*destructions; }
    int* destructions;
};

// Needs an object that has been given a handle: peekControlWord returns null for one never
// watched.
uint32_t wordOf(const zarn::GuardedObject& object)
{
    return peekControlWord(object)->load();
}

TEST(GuardedObjectTest, HandleOnDestroyedObjectReadsEmptyAndKeepsWordUntilReleased)
{
    auto object = std::make_unique<Watched>();
    GuardedPtr<Watched> handle(object.get());
    ASSERT_TRUE(handle.isValid());
    EXPECT_EQ(handle.get(), object.get());
    // Fetched while the object lives, as it cannot be asked later. The pointer stays good only
    // while some handle still counts on the word, so nothing loads it after the last reset below.
    auto* word = peekControlWord(*object);
    EXPECT_EQ(word->load(), kAlive | 1);

    object.reset();
    EXPECT_FALSE(handle.isValid());
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_FALSE(handle);
    EXPECT_EQ(word->load(), 1u);  // dead, one handle

    GuardedPtr<Watched> copy(handle);  // counts on the dead word
    EXPECT_FALSE(copy.isValid());
    EXPECT_EQ(word->load(), 2u);
    copy.reset();
    EXPECT_EQ(word->load(), 1u);
    handle.reset();  // frees the word (checked by the sanitizer builds)
    EXPECT_FALSE(handle.isValid());
}

TEST(GuardedObjectTest, UnwatchedObjectHasNoWord)
{
    Watched object;
    GuardedPtr<Watched> none(static_cast<Watched*>(nullptr));
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(peekControlWord(object), nullptr);
}

TEST(GuardedObjectTest, RacingFirstHandlesShareOneWord)
{
    // Each object offers the race for its first handle only once, hence a fresh one in every
    // round.
    for (int round = 0; round < 200; ++round) {
        Watched object;
        std::atomic<int> ready{0};
        GuardedPtr<Watched> a, b;
        auto take = [&](GuardedPtr<Watched>& into) {
            ++ready;
            // Holds each thread until the other has arrived, so that both assignments start close
            // together.
            while (ready.load() < 2) {
            }
            into = &object;
        };
        std::thread t1(take, std::ref(a));
        std::thread t2(take, std::ref(b));
        t1.join();
        t2.join();
        // Had each thread set up a word of its own, the object's word would count one handle
        // instead of two.
        ASSERT_EQ(wordOf(object), kAlive | 2);
        ASSERT_TRUE(a.isValid() && b.isValid());
    }
}

TEST(GuardedObjectTest, SaturatedCountThrowsAndChangesNothing)
{
    Watched object;
    GuardedPtr<Watched> first(&object);
    auto* word = peekControlWord(object);
    // 0x7FFFFFFE is the largest count allowed. Counting on without a limit would soon carry into
    // the alive bit: 0x7FFFFFFF + 1 is 0x80000000.
    word->store(kAlive | 0x7FFFFFFEu);  // stand-in for that many live handles

    EXPECT_THROW(GuardedPtr<Watched>{&object}, zarn::EBadGuardedPtr);
    // Braces again matter: GuardedPtr<Watched>(first) as a statement would declare a new, empty
    // handle named first and throw nothing.
    EXPECT_THROW(GuardedPtr<Watched>{first}, zarn::EBadGuardedPtr);
    GuardedPtr<Watched> target;
    EXPECT_THROW(target = &object, zarn::EBadGuardedPtr);
    EXPECT_EQ(word->load(), kAlive | 0x7FFFFFFEu);
    EXPECT_FALSE(target.isValid());

    word->store(kAlive | 0x7FFFFFFDu);
    GuardedPtr<Watched> last(&object);  // the largest count is reachable
    EXPECT_EQ(word->load(), kAlive | 0x7FFFFFFEu);

    // The real handles are first and last, as target stayed empty. With the inflated count their
    // release would never reach zero and the word would leak.
    word->store(kAlive | 2);  // back to the two real handles
    EXPECT_STREQ(zarn::EBadGuardedPtr().what(), "EBadGuardedPtr");
}

TEST(GuardedObjectTest, AlwaysValidHandleIsNeverCounted)
{
    Watched object;
    // Such a handle sets up no control word, so it cannot learn that the object has died; the
    // object has to outlive it. Its isValid() is true even for a null pointer.
    auto handle = GuardedPtr<Watched>::alwaysValid(&object);
    EXPECT_TRUE(handle.isValid());
    EXPECT_EQ(handle.get(), &object);
    GuardedPtr<Watched> copy(handle);
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(peekControlWord(object), nullptr);

    auto empty = GuardedPtr<Watched>::alwaysValid();
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(empty.get(), nullptr);
}

TEST(GuardedObjectTest, AssigningTheWatchedObjectAgainKeepsTheCount)
{
    Watched object;
    GuardedPtr<Watched> handle(&object);
    GuardedPtr<Watched> other(&object);
    EXPECT_EQ(wordOf(object), kAlive | 2);
    handle = &object;
    EXPECT_EQ(wordOf(object), kAlive | 2);
    handle = other;
    EXPECT_EQ(wordOf(object), kAlive | 2);
    // Releasing before counting would be dangerous here, as a sole handle would free the word it
    // is about to use again.
    handle = handle;
    EXPECT_EQ(wordOf(object), kAlive | 2);
    handle = nullptr;
    EXPECT_EQ(wordOf(object), kAlive | 1);
}

TEST(GuardedObjectTest, AssigningTheHeldObjectAgainCountsNothingEvenWhenSaturated)
{
    Watched object;
    GuardedPtr<Watched> handle(&object);
    auto* word = peekControlWord(object);
    word->store(kAlive | 0x7FFFFFFEu); // stand-in for that many live handles
    // The handle has to notice that it already holds this object before it counts; counting first
    // would throw at the limit.
    EXPECT_NO_THROW(handle = &object);
    EXPECT_EQ(word->load(), kAlive | 0x7FFFFFFEu);
    EXPECT_EQ(handle.get(), &object);
    word->store(kAlive | 1);

    int destructions = 0;
    auto* counted = new Counted(&destructions);
    zarn::RefCountedGuardedPtr<Counted> owner(counted);
    owner = counted;
    EXPECT_EQ(counted->referenceCount(), 1);
    EXPECT_EQ(wordOf(*counted), kAlive | 1);
    owner = nullptr;
    EXPECT_EQ(destructions, 1);
}

TEST(GuardedObjectTest, NoNewHandleOnAnObjectBeingDestroyed)
{
    Watched object;
    GuardedPtr<Watched> handle(&object);
    auto* word = peekControlWord(object);
    word->store(1); // stand-in for the destructor having cleared the alive bit
    EXPECT_THROW(GuardedPtr<Watched>{&object}, zarn::EBadGuardedPtr);
    GuardedPtr<Watched> target;
    EXPECT_THROW(target = &object, zarn::EBadGuardedPtr);
    EXPECT_EQ(word->load(), 1u);
    // Copies of existing handles stay possible; they read empty.
    GuardedPtr<Watched> copy(handle);
    EXPECT_EQ(copy.get(), nullptr);
    copy.reset();
    // Sets the alive bit again, so that the object's real destructor finds the word as it would be
    // in normal use. Only handle is left, hence the count of 1.
    word->store(kAlive | 1);
}

TEST(GuardedObjectTest, CopiedObjectIsNotWatchedByTheOriginalsHandles)
{
    auto original = std::make_unique<Watched>();
    original->value = 7;
    GuardedPtr<Watched> handle(original.get());
    // The copy takes the value but not the control word. If both shared one, destroying either
    // object would empty the handles of the other.
    Watched copy(*original);
    EXPECT_EQ(copy.value, 7);
    EXPECT_EQ(peekControlWord(copy), nullptr);

    Watched assigned;
    assigned = *original;
    EXPECT_EQ(peekControlWord(assigned), nullptr);

    original.reset();
    EXPECT_FALSE(handle.isValid());
    GuardedPtr<Watched> onCopy(&copy);
    EXPECT_TRUE(onCopy.isValid());
}

TEST(GuardedObjectTest, RefCountedObjectLivesUntilItsLastReference)
{
    int destructions = 0;
    auto* object = new Counted(&destructions);
    zarn::RefCountedGuardedPtr<Counted> a(object);
    EXPECT_EQ(object->referenceCount(), 1);
    {
        zarn::RefCountedGuardedPtr<Counted> b(a);
        EXPECT_EQ(object->referenceCount(), 2);
    }
    EXPECT_EQ(object->referenceCount(), 1);
    // A plain GuardedPtr only watches: the reset of a, the sole owner, destroys the object in
    // spite of it.
    GuardedPtr<Counted> watcher(object);
    a.reset();
    EXPECT_EQ(destructions, 1);
    EXPECT_FALSE(watcher.isValid());
}

TEST(GuardedObjectTest, DirectlyDestroyedRefCountedObjectEmptiesItsReferences)
{
    int destructions = 0;
    auto* object = new Counted(&destructions);
    zarn::RefCountedGuardedPtr<Counted> a(object);
    zarn::RefCountedGuardedPtr<Counted> b(a);
    // Both owners still hold the object. They must read empty afterwards and must not delete it
    // again when reset, so the count of destructions stays at 1.
    delete object;  // e.g. by a window that owns it
    EXPECT_EQ(destructions, 1);
    EXPECT_FALSE(a.isValid());
    EXPECT_EQ(b.get(), nullptr);
    a.reset();
    b.reset();
    EXPECT_EQ(destructions, 1);

    zarn::RefCountedGuardedPtr<Counted> none(nullptr);
    EXPECT_FALSE(none.isValid());
}

struct Shared : zarn::thread::RCObjectBase {
    // The event list belongs to the test, since both entries are read after the object has been
    // deleted.
    explicit Shared(std::vector<std::string>* events) : events(events) {}
    ~Shared() override { events->push_back("destroyed"); }
    void onLastRelease() override { events->push_back("released"); }
    std::vector<std::string>* events;
};

TEST(GuardedObjectTest, IntrusivePointerCountsAndRunsTheHookOnceBeforeDeletion)
{
    std::vector<std::string> events;
    auto* object = new Shared(&events);
    zarn::RCPtr<Shared> a(object);
    EXPECT_EQ(object->referenceCount(), 1);
    // With a count of 1, releasing before taking the new reference would delete the object, both
    // here and when its raw pointer is assigned.
    a = a;
    a = object;
    EXPECT_EQ(object->referenceCount(), 1);
    {
        zarn::RCPtrConst<Shared> b(a);
        EXPECT_EQ(object->referenceCount(), 2);
        EXPECT_EQ(b.get(), object);
        EXPECT_TRUE(b);
    }
    // The move hands the reference over: a becomes empty and the count stays 1.
    zarn::RCPtr<Shared> c(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(object->referenceCount(), 1);
    EXPECT_TRUE(events.empty());
    c = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"released", "destroyed"}));
}

TEST(GuardedObjectTest, IntrusivePointerCountsTheNewObjectBeforeReleasingTheOld)
{
    std::vector<std::string> firstEvents, secondEvents;
    zarn::RCPtr<Shared> a(new Shared(&firstEvents));
    Shared* second = new Shared(&secondEvents);
    a = second;
    // Two events, "released" and "destroyed": the first object is gone as soon as the assignment
    // is done.
    EXPECT_EQ(firstEvents.size(), 2u);
    EXPECT_EQ(second->referenceCount(), 1);
    EXPECT_TRUE(secondEvents.empty());
}

} // namespace
