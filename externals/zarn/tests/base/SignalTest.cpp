#include "zarn/base/Signal.h"
#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

struct Receiver : zarn::GuardedObject {
    Receiver(Calls* calls, std::string name) : calls(calls), name(std::move(name)) {}
    void onNothing() { calls->push_back(name); }
    void onInt(int value) { calls->push_back(name + ":" + std::to_string(value)); }
    int onBoth(int value, const std::string& text) const
    {
        calls->push_back(name + ":" + std::to_string(value) + text);
        return value;
    }
    Calls* calls;
    std::string name;
};

// Sets a flag when the slot holding it is freed.
struct FreeProbe {
    explicit FreeProbe(bool* freed) : freed(freed) {}
    ~FreeProbe() { *freed = true; }
    bool* freed;
};

TEST(SignalTest, SlotsRunInConnectionOrderWithTheArgumentsTheyTake)
{
    Calls calls;
    Receiver r(&calls, "r");
    zarn::Signal2<int, const std::string&> signal;
    signal.connect(&r, &Receiver::onBoth);
    signal.connect(&r, &Receiver::onInt);
    signal.connect(&r, &Receiver::onNothing);
    signal.connect([&](int v) { calls.push_back("lambda:" + std::to_string(v)); });
    signal.connect(&r, [&] { calls.push_back("guarded lambda"); });
    signal.emit(3, "x");
    EXPECT_EQ(calls, (Calls{"r:3x", "r:3", "r", "lambda:3", "guarded lambda"}));
}

TEST(SignalTest, ArgumentsTakenByValueAreReleasedAfterTheCall)
{
    zarn::Signal1<std::shared_ptr<int>> signal;
    long seen = 0;
    signal.connect([&](std::shared_ptr<int> p) { seen = p.use_count(); });
    auto value = std::make_shared<int>(1);
    signal.emit(value);
    EXPECT_GT(seen, 1);
    EXPECT_EQ(value.use_count(), 1);
}

TEST(SignalTest, BlockedSignalCallsNothingAndBlockersNest)
{
    Calls calls;
    zarn::Signal0 signal;
    signal.connect([&] { calls.push_back("slot"); });
    {
        zarn::SignalBlocker outer(signal);
        {
            zarn::SignalBlocker inner(signal);
            signal.emit();
        }
        signal.emit();
        EXPECT_TRUE(signal.isBlocked());
    }
    EXPECT_TRUE(calls.empty());
    signal.emit();
    EXPECT_EQ(calls.size(), 1u);
}

TEST(SignalTest, BlockerOutlivingItsSignalDoesNothing)
{
    auto signal = std::make_unique<zarn::Signal0>();
    zarn::SignalBlocker blocker(*signal);
    signal.reset();
}

TEST(SignalTest, DeadReceiverIsSkippedAndDroppedByTheEmission)
{
    Calls calls;
    Receiver alive(&calls, "alive");
    auto dying = std::make_unique<Receiver>(&calls, "dying");
    zarn::Signal1<int> signal;
    signal.connect(dying.get(), &Receiver::onInt);
    signal.connect(&alive, &Receiver::onInt);
    dying.reset();
    EXPECT_EQ(signal.impl()->nodeCount(), 2u);
    signal.emit(1);
    EXPECT_EQ(calls, (Calls{"alive:1"}));
    EXPECT_EQ(signal.impl()->nodeCount(), 1u);
}

struct Owner : zarn::GuardedObject {
    zarn::Signal0 changed;
};

TEST(SignalTest, SlotDestroyingTheSignalsOwnerEndsTheEmission)
{
    Calls calls;
    bool firstFreed = false;
    auto owner = std::make_unique<Owner>();
    owner->changed.connect([&, probe = std::make_shared<FreeProbe>(&firstFreed)] {
        owner.reset();
        // The signal and its nodes are gone; this slot is still ours.
        EXPECT_FALSE(firstFreed);
        calls.push_back("first");
    });
    owner->changed.connect([&] { calls.push_back("second"); });
    owner->changed.emit();
    EXPECT_EQ(calls, (Calls{"first"}));
    EXPECT_TRUE(firstFreed);
}

TEST(SignalTest, DisconnectingDuringEmissionSkipsLaterSlotsAndEmptiesEarlierOnes)
{
    Calls calls;
    zarn::Signal0 signal;
    zarn::SignalConnection first, last;
    first = signal.connect([&] { calls.push_back("first"); });
    signal.connect([&] {
        calls.push_back("middle");
        first.disconnect();
        last.disconnect();
    });
    last = signal.connect([&] { calls.push_back("last"); });

    signal.emit();
    EXPECT_EQ(calls, (Calls{"first", "middle"}));
    // The first node was behind the walk: emptied, still linked.
    EXPECT_EQ(signal.impl()->nodeCount(), 2u);
    EXPECT_EQ(signal.impl()->liveSlotCount(), 1u);
    EXPECT_FALSE(first.isConnected());

    calls.clear();
    signal.emit();
    EXPECT_EQ(calls, (Calls{"middle"}));
    EXPECT_EQ(signal.impl()->nodeCount(), 1u);
}

TEST(SignalTest, SlotDisconnectingItselfIsFreedOnlyAfterItsCall)
{
    zarn::Signal0 signal;
    bool freed = false;
    std::string seenAfterDisconnect;
    zarn::SignalConnection self;
    self = signal.connect([&, probe = std::make_shared<FreeProbe>(&freed), text = std::string("stored")] {
        self.disconnect();
        EXPECT_FALSE(freed);
        seenAfterDisconnect = text;  // its own state is still there
    });
    signal.emit();
    EXPECT_EQ(seenAfterDisconnect, "stored");
    EXPECT_TRUE(freed);
    EXPECT_EQ(signal.impl()->liveSlotCount(), 0u);
}

TEST(SignalTest, NestedEmissionRunsFullyAndLeavesDeadNodesToTheOuterWalk)
{
    Calls calls;
    auto receiver = std::make_unique<Receiver>(&calls, "r");
    zarn::Signal1<int> signal;
    std::size_t nodesAfterInner = 0;
    signal.connect([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            receiver.reset();
            signal.emit(1);
            nodesAfterInner = signal.impl()->nodeCount();
        }
    });
    signal.connect(receiver.get(), &Receiver::onInt);
    signal.connect([&](int depth) { calls.push_back("c" + std::to_string(depth)); });

    signal.emit(0);
    EXPECT_EQ(calls, (Calls{"a0", "a1", "c1", "c0"}));
    EXPECT_EQ(nodesAfterInner, 3u);
    EXPECT_EQ(signal.impl()->nodeCount(), 2u);
    EXPECT_FALSE(signal.impl()->isEmitting());
}

TEST(SignalTest, SlotConnectedDuringEmissionRunsOnlyIfTheWalkHasNotPassedTheEnd)
{
    Calls calls;
    zarn::Signal0 signal;
    signal.connect([&] {
        calls.push_back("first");
        if (calls.size() == 1)
            signal.connect([&] { calls.push_back("added by first"); });
    });
    signal.connect([&] { calls.push_back("second"); });
    signal.emit();
    EXPECT_EQ(calls, (Calls{"first", "second", "added by first"}));

    // Connected while the last node runs: the successor was read before the call.
    calls.clear();
    zarn::Signal0 single;
    single.connect([&] {
        calls.push_back("only");
        single.connect([&] { calls.push_back("added by last"); });
    });
    single.emit();
    EXPECT_EQ(calls, (Calls{"only"}));
}

TEST(SignalTest, CopiesShareSlotsButNotLaterDisconnections)
{
    Calls calls;
    zarn::Signal0 original;
    auto connection = original.connect([&] { calls.push_back("shared"); });
    zarn::Signal0 copy(original);
    copy.emit();
    original.emit();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(copy.hasSlot(connection.slot()));

    original.disconnect(connection);
    EXPECT_FALSE(original.hasSlot(connection.slot()));
    calls.clear();
    original.emit();
    copy.emit();
    EXPECT_EQ(calls, (Calls{"shared"}));
}

TEST(SignalTest, DisconnectReceiverRemovesAllItsSlots)
{
    Calls calls;
    Receiver a(&calls, "a"), b(&calls, "b");
    zarn::Signal1<int> signal;
    signal.connect(&a, &Receiver::onInt);
    signal.connect(&b, &Receiver::onInt);
    signal.connect(&a, &Receiver::onNothing);
    signal.disconnectReceiver(&a);
    EXPECT_EQ(signal.impl()->nodeCount(), 1u);
    signal.emit(2);
    EXPECT_EQ(calls, (Calls{"b:2"}));
}

TEST(SignalTest, ConnectionOutlivingItsSignalDoesNothing)
{
    Calls calls;
    auto signal = std::make_unique<zarn::Signal0>();
    zarn::SignalConnection kept = signal->connect([&] { calls.push_back("x"); });
    {
        zarn::SignalConnection dropped = signal->connect([&] { calls.push_back("y"); });
    }
    signal->emit();
    EXPECT_EQ(calls, (Calls{"x", "y"}));  // dropping a connection does not disconnect
    EXPECT_TRUE(kept.isConnected());
    signal.reset();
    EXPECT_FALSE(kept.isConnected());
    kept.disconnect();
}

TEST(SignalTest, ExceptionFromASlotLeavesEmitAndTheSignalUsable)
{
    Calls calls;
    zarn::Signal0 signal;
    bool fail = true;
    signal.connect([&] {
        if (fail)
            throw std::runtime_error("slot failed");
        calls.push_back("first");
    });
    signal.connect([&] { calls.push_back("second"); });
    EXPECT_THROW(signal.emit(), std::runtime_error);
    EXPECT_FALSE(signal.impl()->isEmitting());
    fail = false;
    signal.emit();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
}

TEST(SignalTest, ProxyEmitsOnlyWhileTheSignalExists)
{
    Calls calls;
    auto signal = std::make_unique<zarn::Signal1<int>>();
    signal->connect([&](int v) { calls.push_back(std::to_string(v)); });
    auto proxy = signal->proxy();
    proxy(5);
    zarn::Signal1<int> forwarder;
    forwarder.connect(proxy);
    forwarder.emit(6);
    signal.reset();
    EXPECT_TRUE(proxy.expired());
    proxy(7);
    forwarder.emit(8);
    EXPECT_EQ(calls, (Calls{"5", "6"}));
}

// --- member connections and arity ---

struct Base : zarn::GuardedObject {
    explicit Base(Calls* calls) : calls(calls) {}
    virtual void onClose() { calls->push_back("base"); }
    Calls* calls;
};

struct Padding {
    virtual ~Padding() = default;
    int pad = 0;
};

// Base is not the first base: calling its member needs the this-adjustment.
struct Derived : Padding, Base {
    explicit Derived(Calls* calls) : Base(calls) {}
    void onClose() override { calls->push_back("derived:" + std::to_string(pad)); }
};

TEST(SignalTest, ConnectNPassesTheFirstNArguments)
{
    Calls calls;
    Receiver r(&calls, "r");
    zarn::Signal2<int, const std::string&> pair;
    pair.connectN(&r, &Receiver::onNothing, zarn::Arity<0>());
    pair.connectN(&r, &Receiver::onInt, zarn::Arity<1>());
    pair.connectN(&r, &Receiver::onBoth, zarn::Arity<2>());
    pair.emit(3, "x");
    EXPECT_EQ(calls, (Calls{"r", "r:3", "r:3x"}));

    // An arity of 0 on a signal of one int: the value is dropped.
    calls.clear();
    zarn::Signal1<int> single;
    const auto connection = single.connectN(&r, &Receiver::onNothing, zarn::Arity<0>());
    EXPECT_EQ(connection.signal(), single.impl());
    EXPECT_TRUE(single.hasSlot(connection.slot()));
    single.emit(9);
    EXPECT_EQ(calls, (Calls{"r"}));
}

TEST(SignalTest, MemberOfABaseClassRunsOnTheReceiverAndVirtualMembersDispatch)
{
    Calls calls;
    Derived receiver(&calls);
    receiver.pad = 7;
    zarn::Signal1<int> signal;
    signal.connectN(&receiver, &Base::onClose, zarn::Arity<0>());
    signal.emit(1);
    EXPECT_EQ(calls, (Calls{"derived:7"}));
}

TEST(SignalTest, SameMemberConnectedTwiceIsCalledTwice)
{
    Calls calls;
    Receiver r(&calls, "r");
    zarn::Signal1<int> signal;
    const auto first = signal.connectN(&r, &Receiver::onInt, zarn::Arity<1>());
    const auto second = signal.connectN(&r, &Receiver::onInt, zarn::Arity<1>());
    EXPECT_NE(first.slot(), second.slot());
    signal.emit(4);
    EXPECT_EQ(calls, (Calls{"r:4", "r:4"}));
}

TEST(SignalTest, ConnectionCountsOneHandleOnTheReceiverAndTheSlotOwnsNothingElse)
{
    Calls calls;
    Receiver r(&calls, "r");
    EXPECT_EQ(zarn::detail::peekControlWord(r), nullptr);
    zarn::Signal0 signal;
    const auto connection = signal.connectN(&r, &Receiver::onNothing, zarn::Arity<0>());
    ASSERT_NE(zarn::detail::peekControlWord(r), nullptr);
    EXPECT_EQ(zarn::detail::peekControlWord(r)->load(), 0x80000001u);
    // The node is the slot's only owner, and nothing watches the slot yet.
    EXPECT_EQ(static_cast<zarn::RefCountedGuardedObject*>(connection.slot())->referenceCount(), 1);
    EXPECT_EQ(zarn::detail::peekControlWord(*connection.slot()), nullptr);
    // A kept connection watches it, and reads it gone once it is freed.
    zarn::SignalConnection kept = connection;
    ASSERT_NE(zarn::detail::peekControlWord(*connection.slot()), nullptr);
    EXPECT_TRUE(kept.isConnected());
    signal.disconnectReceiver(&r);
    EXPECT_FALSE(kept.isConnected());
    EXPECT_EQ(signal.impl()->nodeCount(), 0u);
}

TEST(SignalTest, SaturatedReceiverCannotBeConnectedAndNothingIsLinked)
{
    struct Case {
        uint32_t handles;
        bool connects;
    };
    for (const Case c : {Case{0x7FFFFFFDu, true}, Case{0x7FFFFFFEu, false}, Case{0x7FFFFFFFu, false}}) {
        Calls calls;
        Receiver r(&calls, "r");
        zarn::Signal1<int> signal;
        signal.connect([&](int) { calls.push_back("other"); });
        zarn::GuardedPtr<Receiver> first(&r);
        auto* word = zarn::detail::peekControlWord(r);
        word->store(0x80000000u | c.handles);  // stand-in for that many live handles
        if (c.connects) {
            EXPECT_NO_THROW(signal.connectN(&r, &Receiver::onInt, zarn::Arity<1>())) << c.handles;
            EXPECT_EQ(word->load(), 0x80000000u | (c.handles + 1));
            EXPECT_EQ(signal.impl()->nodeCount(), 2u);
        } else {
            EXPECT_THROW(signal.connectN(&r, &Receiver::onInt, zarn::Arity<1>()), zarn::EBadGuardedPtr)
                << c.handles;
            EXPECT_THROW(signal.connect(&r, [&] { calls.push_back("guarded"); }), zarn::EBadGuardedPtr);
            EXPECT_EQ(word->load(), 0x80000000u | c.handles);
            EXPECT_EQ(signal.impl()->nodeCount(), 1u);
        }
        signal.emit(1);
        EXPECT_EQ(calls, c.connects ? (Calls{"other", "r:1"}) : (Calls{"other"}));
        // Back to the real handles: ours, and the slot's when it was linked.
        word->store(0x80000000u | (c.connects ? 2u : 1u));
    }
}

TEST(SignalTest, MemberConnectionNeedsAReceiver)
{
    zarn::Signal0 signal;
    Receiver* none = nullptr;
    EXPECT_THROW(signal.connectN(none, &Receiver::onNothing, zarn::Arity<0>()), zarn::InternalException);
    EXPECT_EQ(signal.impl()->nodeCount(), 0u);
}

TEST(SignalTest, DeadReceiversSlotIsFreedWithItsHandleOnTheReceiver)
{
    Calls calls;
    auto receiver = std::make_unique<Receiver>(&calls, "r");
    zarn::GuardedPtr<Receiver> watcher(receiver.get());
    auto* word = zarn::detail::peekControlWord(*receiver);
    zarn::Signal0 signal;
    signal.connectN(receiver.get(), &Receiver::onNothing, zarn::Arity<0>());
    EXPECT_EQ(word->load(), 0x80000002u);
    receiver.reset();
    EXPECT_EQ(word->load(), 2u);
    signal.emit();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(signal.impl()->nodeCount(), 0u);
    EXPECT_EQ(word->load(), 1u);  // only the watcher is left
}

TEST(SignalTest, ReceiverDestroyedByAnEarlierSlotIsNotCalled)
{
    Calls calls;
    auto receiver = std::make_unique<Receiver>(&calls, "r");
    zarn::Signal1<int> signal;
    signal.connect([&](int) { receiver.reset(); });
    signal.connectN(receiver.get(), &Receiver::onInt, zarn::Arity<1>());
    signal.connect([&](int v) { calls.push_back("after:" + std::to_string(v)); });
    signal.emit(5);
    EXPECT_EQ(calls, (Calls{"after:5"}));
    EXPECT_EQ(signal.impl()->nodeCount(), 2u);
}

TEST(SignalTest, ArgumentTakenByValueIsCopiedForEachSlotAndReleased)
{
    struct Holder : zarn::GuardedObject {
        void take(const std::shared_ptr<int>& p) { counts.push_back(p.use_count()); }
        std::vector<long> counts;
    } holder;
    zarn::Signal1<std::shared_ptr<int>> signal;
    signal.connectN(&holder, &Holder::take, zarn::Arity<1>());
    signal.connectN(&holder, &Holder::take, zarn::Arity<1>());
    auto value = std::make_shared<int>(1);
    signal.emit(value);
    // Ours, the emitter's copy and the slot's own copy.
    EXPECT_EQ(holder.counts, (std::vector<long>{3, 3}));
    EXPECT_EQ(value.use_count(), 1);
}

// --- emission edge cases ---

TEST(SignalTest, BlockCountAboveZeroBlocksEverythingAndUnlinksNothing)
{
    struct Case {
        int blocks;
        bool called;
    };
    for (const Case c : {Case{-1, true}, Case{0, true}, Case{1, false}, Case{2, false}}) {
        Calls calls;
        auto dead = std::make_unique<Receiver>(&calls, "dead");
        zarn::Signal0 signal;
        signal.connectN(dead.get(), &Receiver::onNothing, zarn::Arity<0>());
        signal.connect([&] { calls.push_back("live"); });
        dead.reset();
        for (int i = 0; i < c.blocks; ++i)
            signal.block();
        for (int i = 0; i > c.blocks; --i)
            signal.unblock();
        EXPECT_EQ(signal.impl()->blockCount(), c.blocks);
        signal.emit();
        EXPECT_EQ(calls, c.called ? Calls{"live"} : Calls{}) << c.blocks;
        EXPECT_EQ(signal.impl()->nodeCount(), c.called ? 1u : 2u) << c.blocks;
        EXPECT_FALSE(signal.impl()->isEmitting());
    }
}

TEST(SignalTest, EmptySignalEmitsNothing)
{
    zarn::Signal3<int, int, int> signal;
    signal.emit(1, 2, 3);
    EXPECT_FALSE(signal.impl()->isEmitting());
    EXPECT_EQ(signal.impl()->nodeCount(), 0u);
    // The walk takes no handle on the signal.
    EXPECT_EQ(zarn::detail::peekControlWord(*signal.impl()), nullptr);
}

TEST(SignalTest, MiddleSlotWithDeadReceiverIsUnlinkedAndFreedInTheSameEmission)
{
    Calls calls;
    bool freed = false;
    auto receiver = std::make_unique<Receiver>(&calls, "b");
    zarn::Signal0 signal;
    signal.connect([&] { calls.push_back("a"); });
    signal.connect(receiver.get(), [&, probe = std::make_shared<FreeProbe>(&freed)] { calls.push_back("b"); });
    signal.connect([&] {
        calls.push_back("c");
        EXPECT_TRUE(freed) << "b is freed when the walk passes it";
    });
    receiver.reset();
    signal.emit();
    EXPECT_EQ(calls, (Calls{"a", "c"}));
    EXPECT_TRUE(freed);
    EXPECT_EQ(signal.impl()->nodeCount(), 2u);
}

TEST(SignalTest, SlotDisconnectingALaterSlotPreventsItsCallAndTheWalkUnlinksIt)
{
    Calls calls;
    zarn::Signal0 signal;
    zarn::SignalConnection b;
    signal.connect([&] {
        calls.push_back("a");
        b.disconnect();
    });
    b = signal.connect([&] { calls.push_back("b"); });
    signal.emit();
    EXPECT_EQ(calls, (Calls{"a"}));
    EXPECT_EQ(signal.impl()->nodeCount(), 1u);
}

TEST(SignalTest, DisconnectingAReceiverDuringEmissionOnlyEmptiesItsNodes)
{
    Calls calls;
    Receiver r(&calls, "r");
    zarn::Signal0 signal;
    std::size_t nodesDuring = 0;
    signal.connectN(&r, &Receiver::onNothing, zarn::Arity<0>());
    signal.connect([&] {
        signal.disconnectReceiver(&r);
        nodesDuring = signal.impl()->nodeCount();
    });
    signal.connectN(&r, &Receiver::onNothing, zarn::Arity<0>());
    signal.emit();
    EXPECT_EQ(calls, (Calls{"r"}));
    EXPECT_EQ(nodesDuring, 3u);
    // The earlier node was behind the walk: emptied, removed by the next one.
    EXPECT_EQ(signal.impl()->nodeCount(), 2u);
    EXPECT_EQ(signal.impl()->liveSlotCount(), 1u);
    signal.emit();
    EXPECT_EQ(signal.impl()->nodeCount(), 1u);
}

TEST(SignalTest, SlotLeavingDuringANestedCallOfItselfLivesUntilItsOuterCallReturns)
{
    zarn::Signal1<int> signal;
    bool freed = false;
    std::string seenByOuterCall;
    zarn::SignalConnection self;
    self = signal.connect([&, probe = std::make_shared<FreeProbe>(&freed), text = std::string("stored")](int depth) {
        if (depth == 0) {
            signal.emit(1);
            EXPECT_FALSE(freed);
            seenByOuterCall = text;
        } else {
            self.disconnect();
        }
    });
    signal.emit(0);
    EXPECT_EQ(seenByOuterCall, "stored");
    EXPECT_TRUE(freed);
    // The walk had passed its node: emptied, removed by the next walk.
    EXPECT_EQ(signal.impl()->liveSlotCount(), 0u);
    signal.emit(0);
    EXPECT_EQ(signal.impl()->nodeCount(), 0u);
}

TEST(SignalTest, SignalDestroyedInANestedEmissionEndsEveryLevel)
{
    Calls calls;
    bool freed = false;
    auto owner = std::make_unique<Owner>();
    int depth = 0;
    owner->changed.connect([&, probe = std::make_shared<FreeProbe>(&freed)] {
        calls.push_back("a" + std::to_string(depth));
        if (depth++ == 0) {
            owner->changed.emit();
            EXPECT_FALSE(freed) << "the outer call is still running";
        } else {
            owner.reset();
        }
    });
    owner->changed.connect([&] { calls.push_back("b"); });
    owner->changed.emit();
    EXPECT_EQ(calls, (Calls{"a0", "a1"}));
    EXPECT_TRUE(freed);
}

// Destroys the signal's owner when the slot holding it is freed.
struct OwnerReleaser {
    explicit OwnerReleaser(std::unique_ptr<Owner>* owner) : owner(owner) {}
    OwnerReleaser(const OwnerReleaser&) = delete;
    ~OwnerReleaser() { owner->reset(); }
    std::unique_ptr<Owner>* owner;
};

TEST(SignalTest, FreeingADeadSlotThatDestroysTheSignalEndsTheEmission)
{
    Calls calls;
    auto owner = std::make_unique<Owner>();
    auto receiver = std::make_unique<Receiver>(&calls, "r");
    owner->changed.connect([&] { calls.push_back("a"); });
    owner->changed.connect(receiver.get(), [releaser = std::make_shared<OwnerReleaser>(&owner)] {});
    owner->changed.connect([&] { calls.push_back("c"); });
    receiver.reset();
    owner->changed.emit();
    EXPECT_EQ(calls, (Calls{"a"}));
    EXPECT_EQ(owner, nullptr);
}

// Connects a slot to the signal when the slot holding it is freed.
struct Reconnector {
    Reconnector(zarn::Signal0* signal, Calls* calls) : signal(signal), calls(calls) {}
    Reconnector(const Reconnector&) = delete;
    ~Reconnector()
    {
        signal->connect([calls = calls] { calls->push_back("late"); });
    }
    zarn::Signal0* signal;
    Calls* calls;
};

TEST(SignalTest, AFreedFirstSlotsPlaceServesALaterSlotAtTheEndOfTheOrder)
{
    Calls calls;
    zarn::Signal0 signal;
    zarn::SignalConnection first = signal.connect([&] { calls.push_back("a"); });
    signal.connect([&] { calls.push_back("b"); });
    first.disconnect();
    signal.connect([&] { calls.push_back("c"); });
    signal.connect([&] { calls.push_back("d"); });
    signal.emit();
    EXPECT_EQ(calls, (Calls{"b", "c", "d"}));

    // The freed slot connects another while it goes: the place it left is
    // taken again at once, behind those already linked.
    calls.clear();
    zarn::Signal0 other;
    Receiver r(&calls, "r");
    other.connect(&r, [reconnector = std::make_shared<Reconnector>(&other, &calls)] {});
    other.connect([&] { calls.push_back("e"); });
    other.disconnectReceiver(&r);
    other.emit();
    EXPECT_EQ(calls, (Calls{"e", "late"}));
    EXPECT_EQ(other.impl()->nodeCount(), 2u);
}

TEST(SignalTest, AFirstSlotWhoseFreeingEndsTheSignalLeavesNothingBehind)
{
    // Freed by the emission's walk, and by a disconnection; the signal is
    // gone by the time the slot's place is given back.
    for (const bool byEmission : {true, false}) {
        SCOPED_TRACE(byEmission ? "freed by the emission" : "freed by disconnectReceiver");
        Calls calls;
        auto owner = std::make_unique<Owner>();
        auto receiver = std::make_unique<Receiver>(&calls, "r");
        owner->changed.connect(receiver.get(), [releaser = std::make_shared<OwnerReleaser>(&owner)] {});
        owner->changed.connect([&] { calls.push_back("b"); });
        if (byEmission) {
            receiver.reset();
            owner->changed.emit();
        } else {
            owner->changed.disconnectReceiver(receiver.get());
        }
        EXPECT_EQ(owner, nullptr);
        EXPECT_TRUE(calls.empty());
    }
}

TEST(SignalTest, ConnectionDisconnectsExactlyItsSlotAndNothingOnceEitherEndIsGone)
{
    Calls calls;
    Receiver r(&calls, "r");
    zarn::Signal0 signal;
    signal.connectN(&r, &Receiver::onNothing, zarn::Arity<0>());
    zarn::SignalConnection second = signal.connectN(&r, &Receiver::onNothing, zarn::Arity<0>());
    signal.connect([&] { calls.push_back("lambda"); });
    second.disconnect();
    signal.emit();
    EXPECT_EQ(calls, (Calls{"r", "lambda"}));
    EXPECT_FALSE(second.isConnected());
    second.disconnect();
    EXPECT_EQ(signal.impl()->nodeCount(), 2u);
}

TEST(SignalTest, StoredFunctionsReceiveTheArgumentsAndAnEmptyOneThrows)
{
    Calls calls;
    zarn::Signal1<const std::string&> signal;
    signal.connect(std::function<void(const std::string&)>([&](const std::string& s) { calls.push_back(s); }));
    signal.connect(std::function<void()>([&] { calls.push_back("none"); }));
    signal.emit("text");
    EXPECT_EQ(calls, (Calls{"text", "none"}));

    signal.connect(std::function<void()>());
    EXPECT_THROW(signal.emit("again"), std::bad_function_call);
    EXPECT_FALSE(signal.impl()->isEmitting());
}

} // namespace
