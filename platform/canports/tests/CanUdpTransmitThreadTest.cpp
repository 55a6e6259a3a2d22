// The transmit schedule of the CAN-over-UDP port: frames at their periods,
// waits in slices of at most 100 ms, and a stop seen after every slice.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/canports/CanDatagram.h"
#include "platform/canports/CanPortUDP.h"
#include "platform/canports/CanUdpTransmitThread.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/UdpSocket.h"

using namespace zarn;

namespace {

CanFrame frameOf(uint32_t id, uint8_t first = 0)
{
    CanFrame frame;
    frame.identifier = id;
    frame.length = 1;
    frame.data[0] = first;
    return frame;
}

// Virtual time: every wait is recorded and moves the clock on by its length.
struct VirtualClock final : CanUdpTransmitClock {
    std::mutex lock;
    std::condition_variable waited;
    uint64_t now = 1000000;
    std::vector<uint64_t> slices;
    std::function<void()> onWait;

    uint64_t microseconds() override
    {
        std::lock_guard<std::mutex> guard(lock);
        return now;
    }
    void wait(uint64_t us) override
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> guard(lock);
            slices.push_back(us);
            now += us;
            hook = onWait;
        }
        waited.notify_all();
        if (hook)
            hook();
    }
};

TEST(CanUdpTransmitThread, SlicesNeverExceedAHundredMilliseconds)
{
    const struct {
        uint64_t now, due, slice;
    } cases[] = {
        {0, 0, 0},
        {10, 5, 0},
        {0, 1, 1},
        {0, 99999, 99999},
        {0, 100000, 100000},
        {0, 100001, 100000},
        {0, 5000000, 100000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanUdpTransmitThread::sliceUs(c.now, c.due), c.slice) << c.now << " " << c.due;
}

TEST(CanUdpTransmitThread, FramesGoAtTheirPeriodsOnTheGridOfTheirFirstSend)
{
    std::vector<std::pair<uint64_t, uint32_t>> sent;
    uint64_t now = 0;
    CanUdpTransmitThread tx([&](const CanFrame& f) {
        sent.emplace_back(now, f.identifier);
        return canstatus::kOk;
    });
    EXPECT_EQ(tx.runDue(now), CanUdpTransmitThread::kMaxSliceUs) << "nothing scheduled: one full slice";
    tx.schedule(frameOf(0x100), 10);
    tx.schedule(frameOf(0x200), 25);
    EXPECT_EQ(tx.scheduledCount(), 2u);
    // Each turn the loop sends what is due and waits until the next one.
    for (int turn = 0; turn < 12 && now <= 50000; ++turn)
        now += tx.runDue(now);
    const std::vector<std::pair<uint64_t, uint32_t>> expected = {
        {0, 0x100},     {0, 0x200},     {10000, 0x100}, {20000, 0x100}, {25000, 0x200},
        {30000, 0x100}, {40000, 0x100}, {50000, 0x100}, {50000, 0x200},
    };
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(tx.framesSent(), expected.size());

    // The same identifier replaces the frame; unscheduling stops it.
    tx.schedule(frameOf(0x100, 7), 500);
    EXPECT_EQ(tx.scheduledCount(), 2u);
    EXPECT_TRUE(tx.unschedule(0x200));
    EXPECT_FALSE(tx.unschedule(0x200));
    sent.clear();
    EXPECT_EQ(tx.runDue(now), CanUdpTransmitThread::kMaxSliceUs) << "the next frame is 500 ms away: a full slice";
    EXPECT_EQ(sent.size(), 1u);
}

TEST(CanUdpTransmitThread, AStallDoesNotSendTheMissedFramesInABurst)
{
    int sends = 0;
    CanUdpTransmitThread tx([&](const CanFrame&) {
        ++sends;
        return canstatus::kOk;
    });
    tx.schedule(frameOf(1), 10);
    tx.runDue(0);
    tx.runDue(1000000);
    EXPECT_EQ(sends, 2) << "one frame after a second's stall, not a hundred";
    EXPECT_EQ(tx.runDue(1000000), 10000u);
}

TEST(CanUdpTransmitThread, RefusedSendsAreCountedAndTheScheduleGoesOn)
{
    CanUdpTransmitThread tx([](const CanFrame&) { return canstatus::kTransmitBufferFull; });
    tx.schedule(frameOf(1), 1);
    tx.runDue(0);
    tx.runDue(1000);
    EXPECT_EQ(tx.sendFailures(), 2u);
    EXPECT_EQ(tx.framesSent(), 0u);
}

TEST(CanUdpTransmitThread, TheThreadLooksAtItsStopFlagAfterEverySlice)
{
    auto clock = std::make_unique<VirtualClock>();
    VirtualClock* virtualClock = clock.get();
    std::mutex sentLock;
    std::vector<uint64_t> sentAt;
    CanUdpTransmitThread tx(
        [&](const CanFrame&) {
            std::lock_guard<std::mutex> guard(sentLock);
            sentAt.push_back(virtualClock->microseconds());
            return canstatus::kOk;
        },
        std::move(clock));
    // A frame every 250 ms: each wait between two is cut into 100, 100 and 50 ms.
    tx.schedule(frameOf(0x7E0), 250);
    tx.start();
    {
        std::unique_lock<std::mutex> guard(virtualClock->lock);
        ASSERT_TRUE(virtualClock->waited.wait_for(guard, std::chrono::seconds(30),
                                                  [&] { return virtualClock->slices.size() >= 9; }));
    }
    tx.stop();
    EXPECT_FALSE(tx.isRunning());
    std::vector<uint64_t> slices;
    {
        std::lock_guard<std::mutex> guard(virtualClock->lock);
        slices = virtualClock->slices;
    }
    ASSERT_GE(slices.size(), 9u);
    const std::vector<uint64_t> firstNine(slices.begin(), slices.begin() + 9);
    EXPECT_EQ(firstNine, (std::vector<uint64_t>{100000, 100000, 50000, 100000, 100000, 50000, 100000, 100000, 50000}));
    for (uint64_t slice : slices)
        EXPECT_LE(slice, CanUdpTransmitThread::kMaxSliceUs);
    std::lock_guard<std::mutex> guard(sentLock);
    ASSERT_GE(sentAt.size(), 3u);
    EXPECT_EQ(sentAt[1] - sentAt[0], 250000u);
    EXPECT_EQ(sentAt[2] - sentAt[1], 250000u);
}

TEST(CanUdpTransmitThread, SendsThroughTheUdpPortOnTheSteadyClock)
{
    SocketSet sockets;
    UdpSocket peer{&sockets};
    ASSERT_TRUE(peer.open().ok());
    ASSERT_TRUE(peer.bind(0x7F000001u, 0).ok());
    CanPortUDP port("localhost");
    port.setRemotePort(peer.localPort());
    ASSERT_EQ(port.open(0), canstatus::kOk);
    CanUdpTransmitThread tx([&port](const CanFrame& frame) { return port.write(frame); });
    tx.schedule(frameOf(0x123, 0x42), 2);
    tx.start();
    int frames = 0;
    for (int datagrams = 0; datagrams < 50 && frames < 3; ++datagrams) {
        ASSERT_TRUE(sockets.poll(10000)) << "no datagram from the schedule";
        uint8_t buffer[600];
        const SocketResult r = peer.receiveFrom(buffer, sizeof buffer);
        ASSERT_TRUE(r.ok());
        std::vector<CanFrame> decoded;
        ASSERT_TRUE(parseDatagram([&](const CanFrame& f) { decoded.push_back(f); }, buffer,
                                  static_cast<size_t>(r.status)));
        for (const CanFrame& f : decoded) {
            EXPECT_EQ(f.identifier, 0x123u);
            EXPECT_EQ(f.data[0], 0x42);
            ++frames;
        }
    }
    tx.stop();
    EXPECT_GE(frames, 3);
    port.close();
}

} // namespace
