// Frames handed to the simulated CAN inputs from another thread: kept only
// while a simulator runs, bounded, and moved to the buses at the bridge's drain.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "simulator/device/SimCanBridge.h"
#include "simulator/device/SimCanInputQueue.h"

namespace {

using simulator::SimCanInputQueue;

// The type is left at its default, so a test that needs an extended identifier sets the type
// itself.
zarn::CanFrame frameOf(uint32_t id, uint8_t first = 0)
{
    zarn::CanFrame frame;
    frame.identifier = id;
    frame.length = 2;
    frame.data[0] = first;
    return frame;
}

// A new queue does not accept, so the first push is lost. Turning accepting off also empties what
// is already queued, so a later run cannot start with old frames.
TEST(SimCanInputQueueTest, KeepsFramesOnlyWhileAccepting)
{
    SimCanInputQueue queue;
    queue.push(0, frameOf(0x100));
    EXPECT_EQ(queue.size(0), 0u);
    queue.setAccepting(true);
    queue.push(0, frameOf(0x101));
    queue.push(1, frameOf(0x102));
    // Port 2 has no queue of its own. The push must be ignored and leave the other two as they
    // were.
    queue.push(2, frameOf(0x103));
    EXPECT_EQ(queue.size(0), 1u);
    EXPECT_EQ(queue.size(1), 1u);
    queue.setAccepting(false);
    EXPECT_EQ(queue.size(0), 0u);
    EXPECT_EQ(queue.size(1), 0u);
}

// Three pushes beyond the capacity push out identifiers 0, 1 and 2, so the oldest frame left is 3
// and the drop count is 3. take hands the frames over in order of arrival and leaves the queue
// empty.
TEST(SimCanInputQueueTest, BoundedDroppingTheOldest)
{
    SimCanInputQueue queue;
    queue.setAccepting(true);
    for (uint32_t i = 0; i < SimCanInputQueue::kCapacity + 3; ++i)
        queue.push(0, frameOf(i));
    const std::vector<zarn::CanFrame> frames = queue.take(0);
    ASSERT_EQ(frames.size(), SimCanInputQueue::kCapacity);
    EXPECT_EQ(frames.front().identifier, 3u);
    EXPECT_EQ(queue.dropped(), 3u);
    EXPECT_EQ(queue.size(0), 0u);
}

// Four writers push 200 frames each while this thread takes. The loop of takes may end before any
// writer has started, so the test needs a capacity of at least 800 to be sure that nothing is
// dropped.
TEST(SimCanInputQueueTest, ManyWritersLoseNothingUnderTheBound)
{
    SimCanInputQueue queue;
    queue.setAccepting(true);
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&queue, w] {
            for (uint32_t i = 0; i < 200; ++i)
                queue.push(0, frameOf(uint32_t(w) << 16 | i));
        });
    size_t taken = 0;
    for (int n = 0; n < 50; ++n)
        taken += queue.take(0).size();
    for (std::thread& t : writers)
        t.join();
    // This take must follow the joins: only then are all pushes done, and it collects what the
    // loop left behind.
    taken += queue.take(0).size();
    EXPECT_EQ(taken, 800u);
    EXPECT_EQ(queue.dropped(), 0u);
}

// The bridge shares ownership of the queue, and drainPorts empties it into the raw queue of the
// bus with the same index. This works without a setup, as reset is not called.
TEST(SimCanInputQueueTest, BridgeDrainMovesQueuedFramesToTheirBus)
{
    simulator::SimCanBridge::clearLastBindings();
    simulator::SimCanBridge bridge;
    auto queue = std::make_shared<SimCanInputQueue>();
    queue->setAccepting(true);
    bridge.setInputQueue(queue);
    queue->push(0, frameOf(0x123, 7));
    zarn::CanFrame extended = frameOf(0x1234567, 9);
    // The type says that the identifier has 29 bits. On the bus that becomes kSimExtendedFlag
    // within the identifier.
    extended.type = zarn::canframetype::kExtended;
    queue->push(1, extended);
    bridge.drainPorts();
    EXPECT_EQ(queue->size(0), 0u);
    simulator::SimCanFrame raw;
    ASSERT_TRUE(bridge.feed().bus(0).raw.pop(raw));
    EXPECT_EQ(raw.identifier, 0x123u);
    EXPECT_EQ(raw.data[0], 7);
    ASSERT_TRUE(bridge.feed().bus(1).raw.pop(raw));
    EXPECT_EQ(raw.identifier, 0x1234567u | simulator::kSimExtendedFlag);
    EXPECT_EQ(raw.port, 1);
}

} // namespace
