#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "CanTestSupport.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "platform/can/VirtualCanBus.h"
#include "platform/canports/PCanPort.h"

using namespace zarn;
using platform::can::BusState;
using platform::can::Message;
using platform::can::ScopedVirtualCanBus;
using platform::can::VirtualCanBus;
using platform_test::RecordingMonitor;

namespace {

class PCanPortTest : public ::testing::Test {
protected:
    PCanPortTest() : bus_(platform_test::virtualChannels({{"PCAN-USB FD"}, {""}}, 2)) {}

    std::shared_ptr<RecordingMonitor> monitorOn(CanPort& port)
    {
        auto monitor = std::make_shared<RecordingMonitor>();
        port.setMonitor(monitor);
        return monitor;
    }

    static Message standard(uint32_t id, std::vector<uint8_t> data)
    {
        Message m;
        m.id = id;
        m.length = static_cast<uint8_t>(data.size());
        std::copy(data.begin(), data.end(), m.data.begin());
        return m;
    }

    static bool contains(const std::vector<std::string>& lines, const std::string& text)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    ScopedVirtualCanBus bus_;
};

} // namespace

TEST_F(PCanPortTest, ListsPresentChannelsWithHardwareOrFallbackNames)
{
    auto channels = PCanPort::availableChannels();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].first, 0x51);
    EXPECT_EQ(channels[0].second, String(u"PCAN-USB FD"));
    EXPECT_EQ(channels[1].first, 0x52);
    EXPECT_EQ(channels[1].second, String(u"PCAN-USB interface, channel 2"));

    VirtualCanBus::setChannelPresent(0, false);
    channels = PCanPort::availableChannels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].first, 0x52);
}

TEST_F(PCanPortTest, FallbackNamesAndHandlePredicates)
{
    const std::pair<int, const char16_t*> cases[] = {
        {0x21, u"PCAN-ISA interface, channel 1"},   {0x28, u"PCAN-ISA interface, channel 8"},
        {0x31, u"PCAN-Dongle/LPT interface, channel 1"},
        {0x41, u"PCAN-PCI interface, channel 1"},   {0x48, u"PCAN-PCI interface, channel 8"},
        {0x51, u"PCAN-USB interface, channel 1"},   {0x58, u"PCAN-USB interface, channel 8"},
        {0x61, u"PCAN-PC Card interface, channel 1"}, {0x62, u"PCAN-PC Card interface, channel 2"},
        {0x20, u""}, {0x29, u""}, {0x32, u""}, {0x59, u""}, {0x63, u""}, {0, u""},
    };
    for (auto& [handle, name] : cases)
        EXPECT_EQ(PCanPort::channelName(handle), String(name)) << handle;
    EXPECT_TRUE(PCanPort::isIsaChannel(0x21));
    EXPECT_TRUE(PCanPort::isIsaChannel(0x28));
    EXPECT_FALSE(PCanPort::isIsaChannel(0x31));
    EXPECT_TRUE(PCanPort::isDongleChannel(0x31));
    EXPECT_FALSE(PCanPort::isDongleChannel(0x51));
}

TEST_F(PCanPortTest, OpenLogsVersionsAndTellsTheMonitor)
{
    test::ScopedMemoryLogger logger(1);
    PCanPort port(0x51);
    auto monitor = monitorOn(port);
    EXPECT_FALSE(port.isOpen());
    ASSERT_EQ(port.open(500000), 0u);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.isAvailable());

    auto lines = logger.lines();
    EXPECT_TRUE(contains(lines, "PCAN API Version: 4.6.0 (SocketCAN)"));
    EXPECT_TRUE(contains(lines, "CAN_Initialize result: 0"));
    EXPECT_TRUE(contains(lines, "PCAN Driver Version: PCAN-Basic over SocketCAN"));
    auto texts = monitor->texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "API: 4.6.0 (SocketCAN)");
    // Only the first line of the driver's text.
    EXPECT_EQ(texts[1], "Driver: PCAN-Basic over SocketCAN");

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.isAvailable());
}

TEST_F(PCanPortTest, InvalidOrMissingChannelsDoNotOpen)
{
    test::ScopedMemoryLogger logger(1);
    PCanPort invalid(-1);
    EXPECT_EQ(invalid.open(500000), 0x8000u);
    EXPECT_TRUE(contains(logger.lines(), "PCanPort open: channel is invalid."));

    // The constructor keeps the low byte: 0x151 is handle 0x51.
    PCanPort lowByte(0x151);
    EXPECT_EQ(lowByte.open(500000), 0u);

    for (int handle : {0x53, 0x21, 0x41}) {
        PCanPort missing(handle);
        EXPECT_EQ(missing.open(500000), 0x1400u) << handle;
        EXPECT_FALSE(missing.isOpen());
    }
}

TEST_F(PCanPortTest, CautionFromTheDriverStillOpens)
{
    PCanPort first(0x51);
    ASSERT_EQ(first.open(500000), 0u);
    // The bus already runs at 500k, so the driver answers with its caution.
    PCanPort second(0x52);
    auto monitor = monitorOn(second);
    EXPECT_EQ(second.open(250000), 0u);
    EXPECT_TRUE(second.isOpen());
    auto warnings = monitor->ofKind(monitorkind::kWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(std::string(warnings[0].data.begin(), warnings[0].data.end()),
              "CAUTION: Channel has been initialized but at a different bit rate to the requested rate.");
    EXPECT_EQ(VirtualCanBus::bitRate(), 500000u);
}

TEST_F(PCanPortTest, FramesTravelBothWaysAndReachTheMonitor)
{
    auto probe = VirtualCanBus::attachProbe();
    PCanPort port(0x51);
    port.setChannel(5);
    ASSERT_EQ(port.open(500000), 0u);
    auto monitor = monitorOn(port);

    CanFrame out;
    out.identifier = 0x123;
    out.type = canframetype::kStandard;
    out.length = 3;
    out.data[0] = 0xA1;
    out.data[1] = 0xA2;
    out.data[2] = 0xA3;
    ASSERT_EQ(port.write(out), 0u);
    Message seen;
    ASSERT_TRUE(probe->receive(seen));
    EXPECT_EQ(seen.id, 0x123u);
    EXPECT_FALSE(seen.extended);
    EXPECT_EQ(seen.length, 3);
    EXPECT_EQ(seen.data[2], 0xA3);

    Message in = standard(0x1ABCDEF0, {1, 2, 3, 4, 5, 6, 7, 8});
    in.extended = true;
    ASSERT_EQ(probe->send(in), platform::can::SendResult::Ok);
    CanFrame frame;
    uint64_t timestamp = 0;
    ASSERT_EQ(port.read(&frame, &timestamp, 0), 0u);
    EXPECT_EQ(frame.identifier, 0x1ABCDEF0u);
    EXPECT_EQ(frame.type, canframetype::kExtended);
    EXPECT_EQ(frame.length, 8);
    EXPECT_EQ(frame.data[7], 8);
    EXPECT_GT(timestamp, 0u);
    EXPECT_LE(timestamp, platform::can::layerTimeUs());

    auto entries = monitor->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, monitorkind::kTransmit);
    EXPECT_EQ(entries[0].portTag, 5);
    EXPECT_EQ(entries[0].identifier.word, 0x123u);
    EXPECT_EQ(entries[0].data, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(entries[1].kind, monitorkind::kReceive);
    EXPECT_EQ(entries[1].identifier.word, 0x1ABCDEF0u | 0x80000000u);
    EXPECT_EQ(entries[1].data.size(), 8u);
}

TEST_F(PCanPortTest, EmptyQueueWithoutTimeOutRecordsNothing)
{
    PCanPort port(0x51);
    ASSERT_EQ(port.open(500000), 0u);
    auto monitor = monitorOn(port);
    CanFrame frame;
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0x20u);
    EXPECT_TRUE(monitor->entries().empty());
}

TEST_F(PCanPortTest, ReadWithTimeOutWaitsForTheNextFrame)
{
    auto probe = VirtualCanBus::attachProbe();
    PCanPort port(0x51);
    ASSERT_EQ(port.open(500000), 0u);
    std::thread sender([&] { probe->send(standard(0x42, {9})); });
    CanFrame frame;
    CanStatus result = port.read(&frame, nullptr, 10000);
    sender.join();
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(frame.identifier, 0x42u);
}

TEST_F(PCanPortTest, InterruptEndsAWaitingRead)
{
    PCanPort port(0x51);
    ASSERT_EQ(port.open(500000), 0u);
    auto monitor = monitorOn(port);
    port.interruptRead();
    CanFrame frame;
    EXPECT_EQ(port.read(&frame, nullptr, 60000), 0x20u);
    EXPECT_TRUE(monitor->entries().empty());
}

TEST_F(PCanPortTest, BusStatesMapToStatusCodes)
{
    struct Case {
        BusState state;
        CanStatus status;
    };
    const Case cases[] = {
        {BusState::Warning, 0x4}, {BusState::Passive, 0x8}, {BusState::BusOff, 0x10}, {BusState::ErrorActive, 0},
    };
    PCanPort port(0x51);
    ASSERT_EQ(port.open(500000), 0u);
    for (const Case& c : cases) {
        VirtualCanBus::setBusState(c.state);
        EXPECT_EQ(port.status(), c.status);
        // The bus event also arrives as a status frame with the status in byte 3.
        CanFrame frame;
        ASSERT_EQ(port.read(&frame, nullptr, 0), 0u);
        EXPECT_EQ(frame.type, canframetype::kStatus);
        EXPECT_EQ(frame.data[3], c.status);
    }
}

TEST_F(PCanPortTest, BusOffIsResetAutomatically)
{
    PCanPort port(0x51);
    ASSERT_EQ(port.open(500000), 0u);
    VirtualCanBus::setBusState(BusState::BusOff);
    EXPECT_EQ(port.status(), 0x10u);
    EXPECT_EQ(port.status(), 0u);
}

TEST_F(PCanPortTest, QueueOverrunIsReportedOnceThenFramesFollow)
{
    auto probe = VirtualCanBus::attachProbe();
    PCanPort port(0x51);
    ASSERT_EQ(port.open(500000), 0u);
    auto monitor = monitorOn(port);
    for (uint32_t id = 1; id <= 4; ++id)
        probe->send(standard(id, {}));
    CanFrame frame;
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0x40u);
    auto errors = monitor->ofKind(monitorkind::kReceiveError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].status, 1u);
    // The receive queue holds two frames; the later ones were lost.
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0u);
    EXPECT_EQ(frame.identifier, 1u);
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0u);
    EXPECT_EQ(frame.identifier, 2u);
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0x20u);
}

TEST_F(PCanPortTest, WriteFailuresReachTheMonitor)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        CanStatus result;
        uint32_t monitorStatus;
    };
    const Case cases[] = {
        {"queue full", [] { VirtualCanBus::setTransmitBlocked(true); }, 0x80, 0x400 + 0x100},
        {"bus off", [] { VirtualCanBus::setBusState(BusState::BusOff); }, 0x10, 0x400},
        {"unplugged", [] { VirtualCanBus::setChannelPresent(0, false); }, 0x1400, 0x400 + 0x10000000},
    };
    for (const Case& c : cases) {
        ScopedVirtualCanBus bus(platform_test::virtualChannels({{"one"}}));
        PCanPort port(0x51);
        ASSERT_EQ(port.open(500000), 0u);
        auto monitor = monitorOn(port);
        c.arrange();
        CanFrame frame;
        frame.identifier = 0x10;
        frame.length = 1;
        EXPECT_EQ(port.write(frame), c.result) << c.what;
        auto errors = monitor->ofKind(monitorkind::kTransmitError);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].status, c.monitorStatus) << c.what;
        EXPECT_EQ(errors[0].portTag, 3) << c.what;
    }
}

TEST_F(PCanPortTest, UnpluggedChannelIsNotAvailable)
{
    PCanPort port(0x51);
    ASSERT_EQ(port.open(500000), 0u);
    EXPECT_TRUE(port.isAvailable());
    VirtualCanBus::setChannelPresent(0, false);
    EXPECT_FALSE(port.isAvailable());
    EXPECT_EQ(port.status(), 0x1400u);
}

TEST_F(PCanPortTest, ClosedPortReportsUnusableHardware)
{
    PCanPort port(0x51);
    CanFrame frame;
    EXPECT_EQ(port.write(frame), 0x1400u);
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0x1400u);
    EXPECT_EQ(port.status(), 0x1400u);
    EXPECT_EQ(port.resync(), 0u);
}
