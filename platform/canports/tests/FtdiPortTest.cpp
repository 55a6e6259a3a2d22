#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CanTestSupport.h"
#include "platform/canports/FtdiPort.h"
#include "platform/canports/ShiftecCanPort.h"
#include "platform/ftdi/FakeFtdiDevice.h"
#include "platform/ftdi/FtdiBackend.h"
#include "platform/vendor/ftd2xx.h"

using namespace zarn;
using platform::ftdi::FakeFtdiDevice;
using platform::ftdi::ScopedFakeFtdiDevices;

namespace {

class FtdiPortTest : public ::testing::Test {
protected:
    static SerialPortSettings adapterSettings()
    {
        SerialPortSettings s;
        s.baudRate = 2000000;
        return s;
    }

    std::shared_ptr<FakeFtdiDevice> first_ = std::make_shared<FakeFtdiDevice>("USB-CAN adapter", "FT01");
    std::shared_ptr<FakeFtdiDevice> second_ = std::make_shared<FakeFtdiDevice>("USB-CAN adapter", "FT02");
    ScopedFakeFtdiDevices devices_{{first_, second_}};
};

} // namespace

TEST_F(FtdiPortTest, ListsDevicesWithIndexDescriptionAndSerial)
{
    EXPECT_TRUE(FtdiPort::isLibraryInstalled());
    auto list = FtdiPort::listDevices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].index, 1);
    EXPECT_EQ(list[1].serialNumber, "FT02");
    EXPECT_EQ(toUtf8(list[0].description), "USB-CAN adapter");
}

TEST_F(FtdiPortTest, OpenWithoutABaudRateTouchesNoDevice)
{
    FtdiPort port(SerialPortSettings{});
    EXPECT_EQ(port.open(0), CommsError::ConfigureFailed);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(first_->settings().open);
}

TEST_F(FtdiPortTest, OpensByIndexOrSerial)
{
    FtdiPort byIndex(adapterSettings());
    EXPECT_EQ(byIndex.open(0), 0u);
    EXPECT_TRUE(first_->settings().open);
    FtdiPort bySerial(adapterSettings());
    EXPECT_EQ(bySerial.openBySerial("FT02"), 0u);
    EXPECT_TRUE(second_->settings().open);
    FtdiPort missing(adapterSettings());
    EXPECT_EQ(missing.openBySerial("FT99"), CommsError::NotOpen);
    EXPECT_EQ(missing.open(7), CommsError::NotOpen);
    byIndex.close();
    EXPECT_FALSE(first_->settings().open);
}

TEST_F(FtdiPortTest, SettingsBecomeTheAdaptersCharacterFormat)
{
    struct Case {
        uint32_t dataBits, stopBits, parity;
        uint8_t wordLength, ftStopBits, ftParity;
    };
    const Case cases[] = {
        {3, 0, 0, 8, 0, 0}, {2, 2, 2, 7, 2, 2}, {0, 1, 1, 8, 0, 1},
        {1, 0, 3, 8, 0, 3}, {3, 0, 4, 8, 0, 4}, {3, 0, 5, 8, 0, 4},
    };
    for (const Case& c : cases) {
        SerialPortSettings s = adapterSettings();
        s.dataBits = c.dataBits;
        s.stopBits = c.stopBits;
        s.parity = c.parity;
        s.readTimeoutMs = 55;
        s.writeTimeoutMs = 66;
        FtdiPort port(s);
        ASSERT_EQ(port.open(0), 0u);
        auto applied = first_->settings();
        EXPECT_EQ(applied.baudRate, 2000000u);
        EXPECT_EQ(applied.wordLength, c.wordLength) << c.dataBits;
        EXPECT_EQ(applied.stopBits, c.ftStopBits) << c.stopBits;
        EXPECT_EQ(applied.parity, c.ftParity) << c.parity;
        EXPECT_EQ(applied.flowControl, FT_FLOW_NONE);
        EXPECT_EQ(applied.readTimeoutMs, 55u);
        EXPECT_EQ(applied.writeTimeoutMs, 66u);
        EXPECT_EQ(applied.latencyMs, 2);
        EXPECT_EQ(applied.usbInSize, 4096u);
    }
}

TEST_F(FtdiPortTest, RefusedSettingsCloseTheDeviceAgain)
{
    for (uint32_t flow : {1u, 2u}) {
        SerialPortSettings s = adapterSettings();
        s.flowControl = flow;
        FtdiPort port(s);
        EXPECT_EQ(port.open(0), CommsError::ConfigureFailed) << flow;
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(first_->settings().open);
    }
    first_->setBaudRateStatus(FT_INVALID_BAUD_RATE);
    FtdiPort port(adapterSettings());
    EXPECT_EQ(port.open(0), CommsError::ConfigureFailed);
    EXPECT_FALSE(first_->settings().open);
}

TEST_F(FtdiPortTest, ReadsReportWhatCame)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> fed;
        FT_STATUS readStatus;
        CommsStatus expected;
        size_t received;
    };
    const Case cases[] = {
        {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, FT_OK, 0, 10},
        {"3 of 10", {1, 2, 3}, FT_OK, CommsError::Timeout | CommsError::Partial, 3},
        {"nothing", {}, FT_OK, CommsError::Timeout, 0},
        {"read fails", {1, 2, 3}, FT_IO_ERROR, CommsError::IoFailure, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtdiPort port(adapterSettings());
        auto monitor = std::make_shared<platform_test::RecordingMonitor>();
        port.setMonitor(monitor);
        ASSERT_EQ(port.open(0), 0u);
        first_->feed(c.fed);
        first_->setReadStatus(c.readStatus);
        uint8_t buffer[10] = {};
        size_t received = 99;
        PortCanRunCheckerAlways always;
        EXPECT_EQ(port.readLocked(buffer, 10, received, always) & c.expected, c.expected);
        EXPECT_EQ(received, c.received);
        EXPECT_EQ(monitor->ofKind(c.expected == 0 ? monitorkind::kReceive : monitorkind::kReceiveError).size(), 1u);
        first_->setReadStatus(FT_OK);
        first_->purge(FT_PURGE_RX);
    }
}

TEST_F(FtdiPortTest, WritesReportShortAndFailedTransfers)
{
    FtdiPort port(adapterSettings());
    ASSERT_EQ(port.open(0), 0u);
    EXPECT_EQ(port.writeAll({1, 2, 3}), 0u);
    ASSERT_EQ(first_->writes().size(), 1u);
    first_->setWriteStatus(FT_IO_ERROR);
    size_t written = 9;
    const uint8_t bytes[2] = {4, 5};
    EXPECT_EQ(port.write(bytes, 2, written) & CommsError::IoFailure, CommsError::IoFailure);
    EXPECT_EQ(written, 0u);
}

TEST_F(FtdiPortTest, RtsPulsesAfterEachWriteWhenAsked)
{
    SerialPortSettings s = adapterSettings();
    s.pulseRtsAfterWrite = true;
    FtdiPort port(s);
    ASSERT_EQ(port.open(0), 0u);
    EXPECT_EQ(port.writeAll({1}), 0u);
    EXPECT_EQ(first_->lines().calls, (std::vector<std::string>{"rts+", "rts-"}));
}

TEST_F(FtdiPortTest, LineActions)
{
    struct Case {
        int action;
        CommsStatus expected;
        const char* call;
    };
    const Case cases[] = {
        {lineaction::kClearBreak, 0, "break-"}, {lineaction::kClearDtr, 0, "dtr-"},
        {lineaction::kClearRts, 0, "rts-"},     {lineaction::kSetBreak, 0, "break+"},
        {lineaction::kSetDtr, 0, "dtr+"},       {lineaction::kSetRts, 0, "rts+"},
        {lineaction::kActAsXoff, CommsError::IoFailure, nullptr},
        {lineaction::kActAsXon, CommsError::IoFailure, nullptr},
    };
    FtdiPort closed(adapterSettings());
    EXPECT_EQ(closed.setLine(lineaction::kSetDtr), CommsError::NotOpen);
    FtdiPort port(adapterSettings());
    ASSERT_EQ(port.open(0), 0u);
    for (const Case& c : cases) {
        size_t before = first_->lines().calls.size();
        EXPECT_EQ(port.setLine(c.action), c.expected) << c.action;
        auto calls = first_->lines().calls;
        if (c.call) {
            ASSERT_EQ(calls.size(), before + 1);
            EXPECT_EQ(calls.back(), c.call);
        } else {
            EXPECT_EQ(calls.size(), before);
        }
    }
    first_->setLineStatus(FT_IO_ERROR);
    EXPECT_EQ(port.setLine(lineaction::kSetDtr), CommsError::IoFailure);
}

TEST_F(FtdiPortTest, StatusModemBitsAndTimeouts)
{
    FtdiPort port(adapterSettings());
    size_t available = 5;
    EXPECT_EQ(port.pollStatus(available), CommsError::NotOpen);
    EXPECT_EQ(port.bytesAvailable(), 0u);
    ASSERT_EQ(port.open(0), 0u);
    first_->feed({1, 2, 3});
    EXPECT_EQ(port.pollStatus(available), 0u);
    EXPECT_EQ(available, 3u);
    EXPECT_EQ(port.bytesAvailable(), 3u);
    port.purgeIfOpen();
    EXPECT_EQ(port.bytesAvailable(), 0u);
    first_->setDeviceStatus(FT_IO_ERROR);
    EXPECT_EQ(port.status(), CommsError::IoFailure);
    first_->setDeviceStatus(FT_OK);

    first_->setModemStatus(0x1F3);
    EXPECT_EQ(port.modemStatus(), 0xF0u);
    first_->setModemStatus(0x30, FT_IO_ERROR);
    EXPECT_EQ(port.modemStatus(), 0u);

    EXPECT_EQ(port.setTimeout(250), 0u);
    EXPECT_EQ(port.timeoutLocked(), 250u);
    EXPECT_EQ(first_->settings().readTimeoutMs, 250u);
    EXPECT_EQ(port.msPerCharacter(), 0.0);  // 10 bits at 2 Mbit/s is under a millisecond
}

TEST_F(FtdiPortTest, MonitoringOffReportsNoTraffic)
{
    FtdiPort port(adapterSettings());
    auto monitor = std::make_shared<platform_test::RecordingMonitor>();
    port.setMonitor(monitor);
    port.setMonitoring(false);
    ASSERT_EQ(port.open(0), 0u);
    first_->feed({1});
    uint8_t buffer[1];
    size_t received = 0;
    PortCanRunCheckerAlways always;
    EXPECT_EQ(port.readLocked(buffer, 1, received, always), 0u);
    EXPECT_EQ(port.writeAll({1}), 0u);
    EXPECT_TRUE(monitor->entries().empty());
}

// libftdi1 (and the libusb it brings) is loaded when first used: without it
// the FTDI adapters are simply not there, and nothing fails to start.
TEST(FtdiLibraryTest, AMissingLibraryLeavesNoAdaptersAndNoFailure)
{
    platform::ftdi::setBackend(platform::ftdi::libFtdiBackend("libftdi1-not-installed.so.2"));
    EXPECT_FALSE(FtdiPort::isLibraryInstalled());
    EXPECT_TRUE(ShiftecCanPort::availableDevices().empty());
    FT_HANDLE handle = nullptr;
    EXPECT_NE(FT_Open(0, &handle), FT_OK);
    EXPECT_EQ(handle, nullptr);
    platform::ftdi::setBackend(nullptr);
}

// The build machine has the library (the set-up script installs it): loaded
// on first use, it answers.
TEST(FtdiLibraryTest, TheSystemLibraryIsLoadedOnFirstUse)
{
    platform::ftdi::setBackend(nullptr);
    ASSERT_TRUE(FtdiPort::isLibraryInstalled()) << "libftdi1 not found (scripts/install-deps.sh installs it)";
    EXPECT_NO_THROW(FtdiPort::listDevices());
}
