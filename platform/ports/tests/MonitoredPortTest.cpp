/*
 * Checks what a monitored port hands to its monitor for frames, plain traffic and messages. The
 * tests that expect entries attach a RecordingMonitor first, make their log calls and then inspect
 * a copy of the list. They assert its size before indexing, because a fatal failure ends the test
 * before an access out of range.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ports/MonitoredPort.h"
#include "platform/ports/RecordingMonitor.h"

using platform_test::RecordingMonitor;
using namespace zarn;

namespace {

std::string textOf(const std::vector<uint8_t>& data)
{
    return std::string(data.begin(), data.end());
}

} // namespace

TEST(MonitoredPortTest, WithoutMonitorNothingIsRecordedAndNothingThrows)
{
    MonitoredPort port;
    uint8_t data[2] = {1, 2};
    EXPECT_NO_THROW(port.logFrame(0, MonitorIdentifier::of(5), 0, data, 2, 0));
    EXPECT_NO_THROW(port.logText(u"text", 0));
    EXPECT_EQ(port.monitor(), nullptr);
}

TEST(MonitoredPortTest, FrameEntriesCarryKindTagIdentifierAndData)
{
    struct Case {
        int direction;
        uint32_t status;
        uint32_t kind;
        uint16_t tag;
        std::string data;
    };
    // A nonzero status turns a frame into an error entry: the bytes give way to the text ERROR and
    // the tag is 3 instead of the 7 passed to logFrame, while identifier and status are kept.
    const Case cases[] = {
        {0, 0, monitorkind::kTransmit, 7, std::string("\x01\x02", 2)},
        {1, 0, monitorkind::kReceive, 7, std::string("\x01\x02", 2)},
        {0, 0x100, monitorkind::kTransmitError, 3, "ERROR"},
        {1, 0x1000000, monitorkind::kReceiveError, 3, "ERROR"},
    };
    for (const Case& c : cases) {
        // A new port and monitor for each row keep the expected count at one.
        MonitoredPort port;
        auto monitor = std::make_shared<RecordingMonitor>();
        port.setMonitor(monitor);
        uint8_t data[2] = {1, 2};
        port.logFrame(7, MonitorIdentifier::of(0x80000123), c.direction, data, 2, c.status);
        auto entries = monitor->entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, c.kind);
        EXPECT_EQ(entries[0].portTag, c.tag);
        EXPECT_EQ(entries[0].identifier.word, 0x80000123u);
        EXPECT_EQ(entries[0].identifier.flag, 1);
        EXPECT_EQ(textOf(entries[0].data), c.data);
        EXPECT_EQ(entries[0].status, c.status);
    }
}

TEST(MonitoredPortTest, TrafficUsesThePortTagAndNoIdentifier)
{
    MonitoredPort port;
    auto monitor = std::make_shared<RecordingMonitor>();
    port.setMonitor(monitor);
    // logTraffic takes no tag argument; the 42 set here must turn up in the entry.
    port.setChannel(42);
    uint8_t byte = 9;
    port.logTraffic(1, &byte, 1, 0);
    auto entries = monitor->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].portTag, 42);
    EXPECT_EQ(entries[0].identifier.flag, 0);
    EXPECT_EQ(entries[0].kind, monitorkind::kReceive);
}

TEST(MonitoredPortTest, MessagesAreUtf8InformationOrWarning)
{
    MonitoredPort port;
    auto monitor = std::make_shared<RecordingMonitor>();
    port.setMonitor(monitor);
    port.logText(u"Caf\u00e9", 0);
    port.logText(u"careful", 1);
    auto entries = monitor->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, monitorkind::kInformation);
    // The single UTF-16 unit 00E9 becomes the two UTF-8 bytes C3 A9, so four characters are stored
    // as five bytes.
    EXPECT_EQ(textOf(entries[0].data), "Caf\xc3\xa9");
    EXPECT_EQ(entries[1].kind, monitorkind::kWarning);
    EXPECT_EQ(textOf(entries[1].data), "careful");
}
