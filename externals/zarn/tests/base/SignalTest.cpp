#include "zarn/base/Signal.h"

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

} // namespace
