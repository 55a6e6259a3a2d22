#include <gtest/gtest.h>

#include "platform/vendor/canlib.h"

#include <algorithm>
#include <thread>

#include "CanTestSupport.h"
#include "platform/can/VirtualCanBus.h"
#include "platform/canports/KvaserCanPort.h"

using namespace zarn;
using platform::can::BusState;
using platform::can::Message;
using platform::can::ScopedVirtualCanBus;
using platform::can::VirtualCanBus;
using platform_test::RecordingMonitor;

namespace {

constexpr uint32_t kExtendedWord = 0x80000000u;
constexpr uint32_t kRemoteWord = 0x40000000u;

class KvaserCanPortTest : public ::testing::Test {
protected:
    KvaserCanPortTest()
        : bus_(platform_test::virtualChannels(
              {{"Kvaser Leaf Light v2"}, {""}, {"Kvaser Virtual CAN Driver", true}}, 2))
    {
        loadCanlib();
    }

    std::shared_ptr<RecordingMonitor> monitorOn(CanPort& port)
    {
        auto monitor = std::make_shared<RecordingMonitor>();
        port.setMonitor(monitor);
        return monitor;
    }

    static Message message(uint32_t id, bool extended, bool remote, std::vector<uint8_t> data = {})
    {
        Message m;
        m.id = id;
        m.extended = extended;
        m.remote = remote;
        m.length = static_cast<uint8_t>(data.size());
        std::copy(data.begin(), data.end(), m.data.begin());
        return m;
    }

    ScopedVirtualCanBus bus_;
};

} // namespace

TEST_F(KvaserCanPortTest, WithoutCanlibNoCanlibCallIsMade)
{
    unloadCanlib();
    ASSERT_FALSE(isCanlibPresent());
    uint64_t calls = canlibCallCount();
    KvaserCanPort port(0);
    EXPECT_TRUE(KvaserCanPort::availableChannels().empty());
    EXPECT_EQ(KvaserCanPort::channelName(0), String(u"Kvaser CAN Port 1"));
    EXPECT_FALSE(KvaserCanPort::isVirtualChannel(2));
    EXPECT_EQ(port.open(500000), 0x200u);
    CanFrame frame;
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0x200u);
    EXPECT_EQ(port.write(frame), 0x200u);
    EXPECT_EQ(port.status(), 0x200u);
    EXPECT_FALSE(port.isAvailable());
    port.reset();
    port.close();
    EXPECT_EQ(canlibCallCount(), calls);

    EXPECT_TRUE(loadCanlib());
    EXPECT_EQ(KvaserCanPort::availableChannels().size(), 3u);
}

TEST_F(KvaserCanPortTest, ListsChannelsWithDescriptionOrFallbackName)
{
    auto channels = KvaserCanPort::availableChannels();
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0], std::make_pair(0, String(u"Kvaser Leaf Light v2")));
    EXPECT_EQ(channels[1], std::make_pair(1, String(u"Kvaser CAN Port 2")));
    EXPECT_EQ(channels[2], std::make_pair(2, String(u"Kvaser Virtual CAN Driver")));
    EXPECT_FALSE(KvaserCanPort::isVirtualChannel(0));
    EXPECT_TRUE(KvaserCanPort::isVirtualChannel(2));
    EXPECT_FALSE(KvaserCanPort::isVirtualChannel(3));
}

TEST_F(KvaserCanPortTest, EmptyDescriptionOnTheFirstChannel)
{
    ScopedVirtualCanBus bus(platform_test::virtualChannels({{""}}));
    auto channels = KvaserCanPort::availableChannels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0], std::make_pair(0, String(u"Kvaser CAN Port 1")));
}

TEST_F(KvaserCanPortTest, DescriptionIsCutAt255Characters)
{
    ScopedVirtualCanBus bus(platform_test::virtualChannels({{std::string(300, 'k')}}));
    EXPECT_EQ(KvaserCanPort::channelName(0).size(), 255u);
}

TEST_F(KvaserCanPortTest, OpenFailures)
{
    struct Case {
        int channel;
        CanStatus result;
    };
    // A virtual channel is not opened without asking for virtual channels;
    // -1 is no channel; 9 does not exist.
    const Case cases[] = {{2, 0x4000000}, {9, 0x4000000}, {-1, 0x8000}, {0x1FF, 0x8000}};
    for (const Case& c : cases) {
        KvaserCanPort port(c.channel);
        EXPECT_EQ(port.open(500000), c.result) << c.channel;
        EXPECT_FALSE(port.isOpen());
    }
}

TEST_F(KvaserCanPortTest, ChannelsAreOpenedExclusively)
{
    KvaserCanPort first(0x100);  // low byte: channel 0
    ASSERT_EQ(first.open(500000), 0u);
    EXPECT_TRUE(first.isOpen());
    EXPECT_TRUE(first.isAvailable());
    KvaserCanPort second(0);
    EXPECT_EQ(second.open(500000), 0x4000000u);
    first.close();
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(second.open(500000), 0u);
}

TEST_F(KvaserCanPortTest, CanlibResultsMapToCommonStatuses)
{
    const std::pair<int, CanStatus> cases[] = {
        {0, 0},         {-1, 0x8000},   {-43, 0x8000},  {-3, 0x1400},   {-8, 0x1400},   {-9, 0x1400},
        {-10, 0x1400},  {-11, 0x1400},  {-12, 0x1400},  {-15, 0x1400},  {-19, 0x1400},  {-24, 0x1400},
        {-16, 0x200},   {-17, 0x200},   {-18, 0x200},   {-23, 0x200},   {-13, 0x1},     {-2, 0x20},
        {-7, 0x20},     {-4, 0x2000},   {-5, 0x2000},   {-6, 0x10000},  {-14, 0x10000}, {-20, 0x10000},
        {-42, 0x10000}, {-44, 0x10000}, {1, 0x10000},
    };
    for (auto& [result, status] : cases)
        EXPECT_EQ(KvaserCanPort::mapCanlibStatus(result), status) << result;
}

TEST_F(KvaserCanPortTest, ReceivedFramesKeepTypeAndIdentifier)
{
    struct Case {
        Message sent;
        int32_t type;
        uint32_t identifier;
        uint32_t word;
    };
    const Case cases[] = {
        {message(0x123, false, false, {1, 2}), canframetype::kStandard, 0x123, 0x123},
        {message(0x1ABCDEF0, true, false, {1}), canframetype::kExtended, 0x1ABCDEF0, 0x1ABCDEF0 | kExtendedWord},
        {message(0x7FF, false, true), canframetype::kRemote, 0x7FF, 0x7FF | kRemoteWord},
        // An extended remote frame keeps its 29 bits.
        {message(0x1ABCDEF0, true, true), canframetype::kRemote | canframetype::kExtended, 0x1ABCDEF0,
         0x1ABCDEF0 | kExtendedWord | kRemoteWord},
    };
    auto probe = VirtualCanBus::attachProbe();
    KvaserCanPort port(0);
    ASSERT_EQ(port.open(500000), 0u);
    auto monitor = monitorOn(port);
    for (const Case& c : cases) {
        monitor->clear();
        ASSERT_EQ(probe->send(c.sent), platform::can::SendResult::Ok);
        CanFrame frame;
        uint64_t timestamp = 0;
        ASSERT_EQ(port.read(&frame, &timestamp, 0), 0u);
        EXPECT_EQ(frame.type, c.type) << c.identifier;
        EXPECT_EQ(frame.identifier, c.identifier);
        EXPECT_EQ(frame.length, c.sent.length);
        EXPECT_EQ(timestamp % 1000, 0u);
        auto entries = monitor->entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, monitorkind::kReceive);
        EXPECT_EQ(entries[0].identifier.word, c.word);
        EXPECT_EQ(entries[0].data.size(), c.sent.length);
    }
}

TEST_F(KvaserCanPortTest, RemoteFramesAreSentAsRemoteFrames)
{
    struct Case {
        int32_t type;
        uint32_t identifier;
        bool extended;
        bool remote;
        uint32_t word;
    };
    const Case cases[] = {
        {canframetype::kStandard, 0x123, false, false, 0x123},
        {canframetype::kExtended, 0x1ABCDEF0, true, false, 0x1ABCDEF0 | kExtendedWord},
        {canframetype::kRemote, 0x321, false, true, 0x321 | kRemoteWord},
        {canframetype::kRemote | canframetype::kExtended, 0x1234567, true, true,
         0x1234567 | kExtendedWord | kRemoteWord},
    };
    auto probe = VirtualCanBus::attachProbe();
    KvaserCanPort port(0);
    ASSERT_EQ(port.open(500000), 0u);
    auto monitor = monitorOn(port);
    for (const Case& c : cases) {
        monitor->clear();
        CanFrame frame;
        frame.type = c.type;
        frame.identifier = c.identifier;
        frame.length = 2;
        frame.data[0] = 0x55;
        ASSERT_EQ(port.write(frame), 0u);
        Message seen;
        ASSERT_TRUE(probe->receive(seen));
        EXPECT_EQ(seen.id, c.identifier);
        EXPECT_EQ(seen.extended, c.extended) << c.identifier;
        EXPECT_EQ(seen.remote, c.remote) << c.identifier;
        EXPECT_EQ(seen.length, 2);
        auto entries = monitor->entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, monitorkind::kTransmit);
        EXPECT_EQ(entries[0].identifier.word, c.word);
    }
}

TEST_F(KvaserCanPortTest, ErrorFramesComeBackAsStatusFrames)
{
    struct Case {
        uint32_t errorBits;
        uint32_t monitorStatus;
    };
    const Case cases[] = {
        {platform::can::errorbits::kStuff, 8 + 8},
        {platform::can::errorbits::kControllerOverrun, 8 + 2},
        {platform::can::errorbits::kAck, 8},
    };
    KvaserCanPort port(0);
    ASSERT_EQ(port.open(500000), 0u);
    auto monitor = monitorOn(port);
    for (const Case& c : cases) {
        monitor->clear();
        VirtualCanBus::injectErrorFrame(c.errorBits);
        CanFrame frame;
        frame.identifier = 0x77;
        frame.length = 4;
        EXPECT_EQ(port.read(&frame, nullptr, 0), 0u);
        EXPECT_EQ(frame.type, canframetype::kStatus);
        EXPECT_EQ(frame.length, 0);
        auto errors = monitor->ofKind(monitorkind::kReceiveError);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].status, c.monitorStatus) << c.errorBits;
    }
}

TEST_F(KvaserCanPortTest, BusOffIsReportedAndRecovered)
{
    KvaserCanPort port(0);
    ASSERT_EQ(port.open(500000), 0u);
    VirtualCanBus::setBusState(BusState::BusOff);
    EXPECT_EQ(port.status(), 0x10u);
    EXPECT_EQ(port.status(), 0u);

    port.setBusOffRecovery(false);
    VirtualCanBus::setBusState(BusState::BusOff);
    EXPECT_EQ(port.status(), 0x10u);
    EXPECT_EQ(port.status(), 0x10u);
}

TEST_F(KvaserCanPortTest, WarningAndPassiveStatesAreNotStatusBits)
{
    KvaserCanPort port(0);
    ASSERT_EQ(port.open(500000), 0u);
    for (BusState state : {BusState::Warning, BusState::Passive}) {
        VirtualCanBus::setBusState(state);
        EXPECT_EQ(port.status(), 0u);
    }
}

TEST_F(KvaserCanPortTest, ReceiveOverrunShowsOnceInStatus)
{
    auto probe = VirtualCanBus::attachProbe();
    KvaserCanPort port(0);
    ASSERT_EQ(port.open(500000), 0u);
    for (uint32_t id = 1; id <= 3; ++id)
        probe->send(message(id, false, false));
    EXPECT_EQ(port.status(), 0x2u);
    EXPECT_EQ(port.status(), 0u);
}

TEST_F(KvaserCanPortTest, EmptyReadsAndInterrupts)
{
    auto probe = VirtualCanBus::attachProbe();
    KvaserCanPort port(0);
    ASSERT_EQ(port.open(500000), 0u);
    auto monitor = monitorOn(port);
    CanFrame frame;
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0x20u);
    port.interruptRead();
    EXPECT_EQ(port.read(&frame, nullptr, 60000), 0x20u);
    EXPECT_TRUE(monitor->entries().empty());

    std::thread sender([&] { probe->send(message(0x99, false, false, {1})); });
    CanStatus result = port.read(&frame, nullptr, 10000);
    sender.join();
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(frame.identifier, 0x99u);
    EXPECT_EQ(port.read(nullptr, nullptr, 0), 0x8000u);
}

TEST_F(KvaserCanPortTest, WriteFailuresReachTheMonitor)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        CanStatus result;
        uint32_t monitorStatus;
    };
    const Case cases[] = {
        {"buffer full", [] { VirtualCanBus::setTransmitBlocked(true); }, 0x1, 0x100},
        {"unplugged", [] { VirtualCanBus::setChannelPresent(0, false); }, 0x1400, 0x10000000},
    };
    for (const Case& c : cases) {
        ScopedVirtualCanBus bus(platform_test::virtualChannels({{"one"}}));
        KvaserCanPort port(0);
        ASSERT_EQ(port.open(500000), 0u);
        auto monitor = monitorOn(port);
        c.arrange();
        CanFrame frame;
        frame.identifier = 0x10;
        EXPECT_EQ(port.write(frame), c.result) << c.what;
        auto errors = monitor->ofKind(monitorkind::kTransmitError);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].status, c.monitorStatus) << c.what;
    }
}

TEST_F(KvaserCanPortTest, UnpluggedChannelIsNotAvailable)
{
    KvaserCanPort port(0);
    ASSERT_EQ(port.open(500000), 0u);
    VirtualCanBus::setChannelPresent(0, false);
    EXPECT_FALSE(port.isAvailable());
}

TEST_F(KvaserCanPortTest, ResetDropsPendingFramesAndEndsOnAClosedPort)
{
    auto probe = VirtualCanBus::attachProbe();
    KvaserCanPort port(0);
    ASSERT_EQ(port.open(500000), 0u);
    for (uint32_t id = 1; id <= 2; ++id)
        probe->send(message(id, false, false));
    EXPECT_EQ(port.reset(), 0u);
    CanFrame frame;
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0x20u);

    port.close();
    EXPECT_EQ(port.reset(), 0u);
}
