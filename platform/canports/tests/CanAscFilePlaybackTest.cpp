#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CanTestSupport.h"
#include "platform/can/VirtualCanBus.h"
#include "platform/canports/CanAscFilePlayback.h"
#include "platform/canports/CanDatagram.h"
#include "platform/canports/CanPortUDP.h"
#include "platform/canports/PCanPort.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/UdpSocket.h"
#include "zarn/testing/LoggerTestSupport.h"

using namespace zarn;
using namespace std::chrono_literals;

namespace {

// Virtual time: a wait moves the clock on by its length at once, unless the
// test holds waits, in which case a wait lasts until the playback is stopped.
class AscVirtualClock : public CanAscPlaybackClock {
public:
    uint64_t microseconds() override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void wait(uint64_t us, const std::function<bool()>& stopped) override
    {
        std::unique_lock lock(mutex_);
        waits_.push_back(us);
        changed_.notify_all();
        if (holdWaits_) {
            changed_.wait(lock, stopped);
            return;
        }
        now_ += us;
    }
    void wake() override
    {
        { std::lock_guard lock(mutex_); }
        changed_.notify_all();
    }
    void holdWaits()
    {
        std::lock_guard lock(mutex_);
        holdWaits_ = true;
    }
    bool waitForWaits(size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return waits_.size() >= count; });
    }
    std::vector<uint64_t> waits()
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t now_ = 5000000;  // the clock's start is not the file's
    bool holdWaits_ = false;
    std::vector<uint64_t> waits_;
};

// Records each frame with the clock's time when it was written.
class AscRecordingPort : public CanPort {
public:
    explicit AscRecordingPort(AscVirtualClock& clock) : clock_(clock) {}
    struct Sent {
        CanFrame frame;
        uint64_t atUs;
    };
    bool isOpen() const override { return true; }
    uint64_t nearestBitRate(uint64_t rate) const override { return rate; }
    CanStatus open(uint64_t) override { return canstatus::kOk; }
    void close() override {}
    CanStatus reset() override { return canstatus::kOk; }
    CanStatus status() override { return canstatus::kOk; }
    CanStatus read(CanFrame*, uint64_t*, uint32_t) override { return canstatus::kReceiveEmpty; }
    CanStatus write(const CanFrame& frame) override
    {
        if (throwOnWrite)
            throw std::runtime_error("the adapter went away");
        std::lock_guard lock(mutex_);
        sent_.push_back({frame, clock_.microseconds()});
        // A refusing port must not stop the playback.
        return refuse ? canstatus::kTransmitQueueFull : canstatus::kOk;
    }
    void interruptRead() override {}
    std::vector<Sent> sent()
    {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    bool refuse = false;
    bool throwOnWrite = false;

private:
    AscVirtualClock& clock_;
    std::mutex mutex_;
    std::vector<Sent> sent_;
};

class CanAscFilePlaybackTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const auto& path : paths_)
            std::filesystem::remove(path);
    }

    std::unique_ptr<CanAscFile> file(const std::string& content)
    {
        auto path = std::filesystem::temp_directory_path() /
                    ("can-asc-play-" + std::to_string(::getpid()) + "-" + std::to_string(paths_.size()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".asc");
        std::ofstream(path, std::ios::binary) << content;
        paths_.push_back(path);
        auto f = std::make_unique<CanAscFile>();
        f->open(fromUtf8(path.string()));
        return f;
    }

    static bool waitForEnd(const CanAscFilePlayback& playback)
    {
        for (int i = 0; i < 2000 && playback.isRunning(); ++i)
            std::this_thread::sleep_for(10ms);
        return !playback.isRunning();
    }

    std::vector<std::filesystem::path> paths_;
};

const char* const kAscTimedFile =
    "// recorded\n"
    "   10.000000 1 100 Rx d 1 01\n"
    "   10.250000 1 1ABCDEFx Tx d 2 02 03\n"
    "   10.250000 1 102 Rx d 0\n"
    "   10.100000 1 103 Rx d 0\n"
    "   10.400000 1 104 Rx r 4\n"
    "   10.400000 1 18FF00x Tx r 8\n";

} // namespace

TEST_F(CanAscFilePlaybackTest, FramesGoOutInOrderAtTheirRecordedSpacing)
{
    auto clockOwned = std::make_unique<AscVirtualClock>();
    AscVirtualClock& clock = *clockOwned;
    CanAscFilePlayback playback(std::move(clockOwned));
    RefCountedGuardedPtr<AscRecordingPort> port(new AscRecordingPort(clock));
    playback.start(file(kAscTimedFile), port);
    ASSERT_TRUE(waitForEnd(playback));

    auto sent = port->sent();
    ASSERT_EQ(sent.size(), 6u);
    const uint64_t start = 5000000;
    struct Expected {
        uint32_t identifier;
        int32_t type;
        uint8_t length;
        uint64_t atUs;
    };
    // The first frame at once; equal and earlier times back to back; waits of
    // at most 100 ms in between.
    const Expected expected[] = {
        {0x100, canframetype::kStandard, 1, start},
        {0x1ABCDEF, canframetype::kExtended, 2, start + 250000},
        {0x102, canframetype::kStandard, 0, start + 250000},
        {0x103, canframetype::kStandard, 0, start + 250000},
        {0x104, canframetype::kRemote, 4, start + 400000},
        {0x18FF00, canframetype::kRemote | canframetype::kExtended, 8, start + 400000},
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].frame.identifier, expected[i].identifier);
        EXPECT_EQ(sent[i].frame.type, expected[i].type);
        EXPECT_EQ(sent[i].frame.length, expected[i].length);
        EXPECT_EQ(sent[i].atUs, expected[i].atUs);
    }
    EXPECT_EQ(sent[1].frame.data[0], 0x02);
    EXPECT_EQ(sent[1].frame.data[1], 0x03);
    EXPECT_EQ(sent[4].frame.data[0], 0);
    EXPECT_EQ(clock.waits(), (std::vector<uint64_t>{100000, 100000, 50000, 100000, 50000}));
    EXPECT_EQ(playback.currentLine(), 7u);
}

TEST_F(CanAscFilePlaybackTest, RefusedFramesDoNotStopThePlayback)
{
    auto clockOwned = std::make_unique<AscVirtualClock>();
    AscVirtualClock& clock = *clockOwned;
    CanAscFilePlayback playback(std::move(clockOwned));
    RefCountedGuardedPtr<AscRecordingPort> port(new AscRecordingPort(clock));
    port->refuse = true;
    playback.start(file(kAscTimedFile), port);
    ASSERT_TRUE(waitForEnd(playback));
    EXPECT_EQ(port->sent().size(), 6u);
}

TEST_F(CanAscFilePlaybackTest, AFileWithoutFramesEndsAtOnce)
{
    auto clockOwned = std::make_unique<AscVirtualClock>();
    AscVirtualClock& clock = *clockOwned;
    CanAscFilePlayback playback(std::move(clockOwned));
    RefCountedGuardedPtr<AscRecordingPort> port(new AscRecordingPort(clock));
    playback.start(file("date today\n// nothing\n   1.0 1 1 Rx d 2 01\n"), port);
    ASSERT_TRUE(waitForEnd(playback));
    EXPECT_TRUE(port->sent().empty());
    EXPECT_TRUE(clock.waits().empty());
}

TEST_F(CanAscFilePlaybackTest, StopEndsAWaitAtOnceAndRestartPlaysFromLineOne)
{
    auto clockOwned = std::make_unique<AscVirtualClock>();
    AscVirtualClock& clock = *clockOwned;
    clock.holdWaits();
    CanAscFilePlayback playback(std::move(clockOwned));
    RefCountedGuardedPtr<AscRecordingPort> port(new AscRecordingPort(clock));
    playback.start(file(" 1 1 1 Rx d 0\n 9 1 2 Rx d 0\n"), port);
    ASSERT_TRUE(clock.waitForWaits(1));
    EXPECT_EQ(playback.currentLine(), 2u);
    // The wait is held until the stop wakes it: stop returning proves the wake.
    playback.stop();
    EXPECT_FALSE(playback.isRunning());
    ASSERT_EQ(port->sent().size(), 1u);

    playback.restart();
    ASSERT_TRUE(clock.waitForWaits(2));
    playback.stop();
    auto sent = port->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].frame.identifier, 1u);
}

TEST_F(CanAscFilePlaybackTest, StartWithAnotherFileReplacesTheRunningOne)
{
    auto clockOwned = std::make_unique<AscVirtualClock>();
    AscVirtualClock& clock = *clockOwned;
    clock.holdWaits();
    CanAscFilePlayback playback(std::move(clockOwned));
    RefCountedGuardedPtr<AscRecordingPort> port(new AscRecordingPort(clock));
    playback.start(file(" 1 1 1 Rx d 0\n 9 1 2 Rx d 0\n"), port);
    ASSERT_TRUE(clock.waitForWaits(1));
    playback.start(file("// other\n 1 1 7 Rx d 0\n 9 1 8 Rx d 0\n"), port);
    ASSERT_TRUE(clock.waitForWaits(2));
    EXPECT_EQ(playback.currentLine(), 3u);
    playback.stop();
    auto sent = port->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].frame.identifier, 7u);
}

TEST_F(CanAscFilePlaybackTest, AFailingPortIsLoggedAndEndsThePlayback)
{
    test::ScopedMemoryLogger log(5);
    auto clockOwned = std::make_unique<AscVirtualClock>();
    AscVirtualClock& clock = *clockOwned;
    CanAscFilePlayback playback(std::move(clockOwned));
    RefCountedGuardedPtr<AscRecordingPort> port(new AscRecordingPort(clock));
    port->throwOnWrite = true;
    playback.start(file(kAscTimedFile), port);
    ASSERT_TRUE(waitForEnd(playback));
    bool logged = false;
    for (const std::string& line : log.lines())
        logged = logged || line.find("CanAscFilePlayback::threadproc: the adapter went away") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(CanAscFilePlaybackTest, PlaysOntoTheVirtualBusThroughAPcanPort)
{
    platform::can::ScopedVirtualCanBus bus(platform_test::virtualChannels({{"PCAN-USB"}}));
    auto probe = platform::can::VirtualCanBus::attachProbe();
    RefCountedGuardedPtr<PCanPort> port(new PCanPort(0x51));
    ASSERT_EQ(port->open(500000), canstatus::kOk);

    auto clockOwned = std::make_unique<AscVirtualClock>();
    CanAscFilePlayback playback(std::move(clockOwned));
    playback.start(file(kAscTimedFile), port);
    ASSERT_TRUE(waitForEnd(playback));

    struct Seen {
        uint32_t id;
        bool extended;
        bool remote;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    platform::can::Message message;
    while (probe->receive(message))
        seen.push_back({message.id, message.extended, message.remote});
    const std::vector<Seen> expected = {
        {0x100, false, false}, {0x1ABCDEF, true, false}, {0x102, false, false}, {0x103, false, false}, {0x104, false, true}, {0x18FF00, true, true}};
    EXPECT_TRUE(seen == expected);
}

TEST_F(CanAscFilePlaybackTest, PlaysToACanOverUdpPeerAsZcanDatagrams)
{
    constexpr uint32_t kLoopback = 0x7F000001u;
    SocketSet sockets;
    UdpSocket peer(&sockets);
    ASSERT_TRUE(peer.open().ok());
    ASSERT_TRUE(peer.bind(kLoopback, 0).ok());
    RefCountedGuardedPtr<CanPortUDP> port(new CanPortUDP("localhost"));
    port->setRemotePort(peer.localPort());
    ASSERT_EQ(port->open(0), canstatus::kOk);

    // The real clock: the file spans 20 ms.
    CanAscFilePlayback playback;
    playback.start(file(" 0.000 1 10 Rx d 1 AA\n 0.010 1 20 Rx d 0\n 0.020 1 1234x Tx d 0\n"), port);
    std::vector<CanFrame> frames;
    while (frames.size() < 3) {
        ASSERT_TRUE(sockets.poll(5000));
        uint8_t buffer[600];
        SocketResult r = peer.receiveFrom(buffer, sizeof buffer);
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(parseDatagram([&](const CanFrame& f) { frames.push_back(f); }, buffer, r.status));
    }
    playback.stop();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].identifier, 0x10u);
    EXPECT_EQ(frames[0].length, 1);
    EXPECT_EQ(frames[0].data[0], 0xAA);
    EXPECT_EQ(frames[1].identifier, 0x20u);
    EXPECT_FALSE(frames[1].isExtended());
    EXPECT_EQ(frames[2].identifier, 0x1234u);
    EXPECT_TRUE(frames[2].isExtended());
}

// A port destroyed while the file plays (an adapter the user unbinds) is
// never written through again: the playback ends there and says why.
TEST_F(CanAscFilePlaybackTest, APortDestroyedDuringThePlaybackEndsIt)
{
    // Destroys itself right after taking its second frame.
    class AscVanishingPort : public AscRecordingPort {
    public:
        AscVanishingPort(AscVirtualClock& clock, int& writes) : AscRecordingPort(clock), writes_(writes) {}
        CanStatus write(const CanFrame& frame) override
        {
            AscRecordingPort::write(frame);
            if (++writes_ == 2)
                delete this;
            return canstatus::kOk;
        }

    private:
        int& writes_;
    };
    test::ScopedMemoryLogger log(5);
    auto clockOwned = std::make_unique<AscVirtualClock>();
    AscVirtualClock& clock = *clockOwned;
    CanAscFilePlayback playback(std::move(clockOwned));
    int writes = 0;
    {
        RefCountedGuardedPtr<CanPort> port(new AscVanishingPort(clock, writes));
        playback.start(file(kAscTimedFile), port);
    }
    ASSERT_TRUE(waitForEnd(playback));
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(playback.currentLine(), 4u) << "the frame after the port went is the last read";
    bool logged = false;
    for (const std::string& line : log.lines())
        logged = logged || line.find("CanAscFilePlayback::threadproc: the CAN port was closed") != std::string::npos;
    EXPECT_TRUE(logged);
}

// The smallest trace in decimal: the frame goes out as the header's base says.
TEST_F(CanAscFilePlaybackTest, ADecimalTraceSendsTheIdentifierAndBytesItWrites)
{
    auto clockOwned = std::make_unique<AscVirtualClock>();
    AscVirtualClock& clock = *clockOwned;
    CanAscFilePlayback playback(std::move(clockOwned));
    RefCountedGuardedPtr<AscRecordingPort> port(new AscRecordingPort(clock));
    playback.start(file("base dec  timestamps absolute\n"
                        "   0.100000 1  256             Rx   d 8  17  34  51  68  85  16  32  64\n"),
                   port);
    ASSERT_TRUE(waitForEnd(playback));
    const auto sent = port->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].frame.identifier, 0x100u);
    EXPECT_EQ(sent[0].frame.type, canframetype::kStandard);
    ASSERT_EQ(sent[0].frame.length, 8);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].frame.data.begin(), sent[0].frame.data.begin() + 8),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x10, 0x20, 0x40}));
}

// A trace moved past 1000 s plays every frame at its time, and a line shaped
// as a frame that does not read is counted with its reason.
TEST_F(CanAscFilePlaybackTest, ATraceCrossing1000SecondsPlaysEveryFrame)
{
    std::string content = "base hex  timestamps absolute\n";
    size_t frames = 0;
    for (int ms = 995000; ms <= 1003000; ms += 50) {
        char line[96];
        std::snprintf(line, sizeof line, "%11.6f 1  %-15X Rx   d 1 %02X\n", ms / 1000.0, unsigned(0x100 + frames % 8),
                      unsigned(frames & 0xFF));
        content += line;
        ++frames;
    }
    content += "1003.100000 1  123             Rx   d 2 01\n";
    auto clockOwned = std::make_unique<AscVirtualClock>();
    AscVirtualClock& clock = *clockOwned;
    CanAscFilePlayback playback(std::move(clockOwned));
    RefCountedGuardedPtr<AscRecordingPort> port(new AscRecordingPort(clock));
    playback.start(file(content), port);
    ASSERT_TRUE(waitForEnd(playback));
    const auto sent = port->sent();
    ASSERT_EQ(sent.size(), frames);
    EXPECT_EQ(sent.back().atUs - sent.front().atUs, 8000000u);
    EXPECT_EQ(sent.back().frame.identifier, 0x100u + (frames - 1) % 8);
    EXPECT_EQ(playback.currentLine(), frames + 1);
    EXPECT_EQ(playback.badLineCount(), 1u);
    EXPECT_EQ(playback.firstBadLine(), "Line " + std::to_string(frames + 2) + ": 2 data bytes expected, 1 found");
}
