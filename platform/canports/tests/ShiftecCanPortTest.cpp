#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "CanTestSupport.h"
#include "zarn/testing/FakeTimerClock.h"
#include "platform/ftdi/FakeFtdiDevice.h"
#include "platform/canports/ShiftecCanPort.h"

using namespace zarn;
using platform::ftdi::FakeFtdiDevice;
using platform::ftdi::ScopedFakeFtdiDevices;
using platform_test::RecordingMonitor;
using Bytes = std::vector<uint8_t>;

namespace {

uint8_t sumOf(const Bytes& bytes, size_t count)
{
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.begin() + count, 0u));
}

void putLe32(Bytes& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A frame as the adapter sends it: identifier word, control byte, 8 data bytes, check byte.
Bytes received(uint32_t word, uint8_t control, Bytes data = {})
{
    Bytes f(15, 0);
    f[0] = 0xC1;
    f[1] = control;
    putLe32(f, 2, word);
    for (size_t i = 0; i < data.size() && i < 8; ++i)
        f[6 + i] = data[i];
    f[14] = sumOf(f, 14);
    return f;
}

Bytes statusFrame(uint8_t major, uint8_t minor, uint8_t counter1, uint8_t counter2, uint32_t timeMs = 0)
{
    Bytes f(15, 0);
    f[0] = 0xC2;
    f[1] = major;
    f[2] = minor;
    f[3] = counter1;
    f[4] = counter2;
    putLe32(f, 6, timeMs);
    f[14] = sumOf(f, 14);
    return f;
}

// The configuration frame for a bit-rate code: its check byte is the sum of
// the other bytes, the same on every send.
Bytes configuration(uint8_t code)
{
    Bytes f(19, 0);
    f[0] = 0xCE;
    f[1] = code;
    f[14] = static_cast<uint8_t>(0xCE + code);
    return f;
}

Bytes transmit(uint32_t identifierWord, uint8_t length, Bytes data)
{
    Bytes f(19, 0);
    f[0] = 0xCF;
    f[1] = length & 0x0F;
    putLe32(f, 6, identifierWord);
    for (size_t i = 0; i < data.size(); ++i)
        f[10 + i] = data[i];
    f[18] = sumOf(f, 18);
    return f;
}

constexpr uint32_t kExtended = 1u << 29;
constexpr uint32_t kRemote = 1u << 30;
constexpr uint8_t kDeliver = 0x10;

class ShiftecCanPortTest : public ::testing::Test {
protected:
    ShiftecCanPortTest()
        : device_(std::make_shared<FakeFtdiDevice>("Shiftec USB-CAN", "SH0001")), devices_({device_})
    {
    }

    std::unique_ptr<ShiftecCanPort> openPort(uint64_t rate = 500000)
    {
        auto port = std::make_unique<ShiftecCanPort>(0, clock_);
        monitor_ = std::make_shared<RecordingMonitor>();
        port->setMonitor(monitor_);
        EXPECT_EQ(port->open(rate), 0u);
        device_->clearWrites();
        monitor_->clear();
        return port;
    }

    std::shared_ptr<FakeFtdiDevice> device_;
    ScopedFakeFtdiDevices devices_;
    test::FakeTimerClock clock_;
    std::shared_ptr<RecordingMonitor> monitor_;
};

} // namespace

TEST_F(ShiftecCanPortTest, ListsOnlyShiftecCanAdapters)
{
    std::vector<std::shared_ptr<FakeFtdiDevice>> devices;
    for (const char* description :
         {"Shiftec USB-CAN", "FT232R USB UART", "Shiftec Logger", "shiftec can", "CAN adapter by Shiftec"})
        devices.push_back(std::make_shared<FakeFtdiDevice>(description, "S"));
    ScopedFakeFtdiDevices scope(devices);
    auto found = ShiftecCanPort::availableDevices();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].index, 0);
    EXPECT_EQ(found[0].description, String(u"Shiftec USB-CAN"));
    EXPECT_EQ(found[0].serialNumber, "S");
    EXPECT_EQ(found[1].index, 4);
}

TEST_F(ShiftecCanPortTest, OpenConfiguresTheLinkAndSendsTheConfiguration)
{
    ShiftecCanPort port(0, clock_);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.status(), 0x200u);
    ASSERT_EQ(port.open(375000), 0u);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.isAvailable());
    EXPECT_EQ(port.status(), 0u);

    auto settings = device_->settings();
    EXPECT_TRUE(settings.open);
    EXPECT_EQ(settings.baudRate, 2000000u);
    EXPECT_EQ(settings.wordLength, 8);
    EXPECT_EQ(settings.stopBits, 0);
    EXPECT_EQ(settings.parity, 0);
    EXPECT_EQ(settings.flowControl, 0);
    EXPECT_EQ(settings.readTimeoutMs, 40u);
    EXPECT_EQ(settings.writeTimeoutMs, 40u);
    EXPECT_EQ(device_->writes(), std::vector<Bytes>{configuration(15)});

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(device_->settings().open);
}

TEST_F(ShiftecCanPortTest, OpenFailures)
{
    ShiftecCanPort missing(3, clock_);
    EXPECT_EQ(missing.open(500000), 0x400u);
    EXPECT_FALSE(missing.isOpen());

    device_->setOpenStatus(FT_DEVICE_NOT_OPENED);
    ShiftecCanPort busy(0, clock_);
    EXPECT_EQ(busy.open(500000), 0x400u);
    EXPECT_FALSE(busy.isOpen());
    EXPECT_EQ(busy.status(), 0x200u);

    device_->setOpenStatus(FT_OK);
    device_->setWriteStatus(FT_IO_ERROR);
    ShiftecCanPort silent(0, clock_);
    EXPECT_EQ(silent.open(500000), 0x1400u);
    EXPECT_FALSE(silent.isOpen());
    EXPECT_EQ(silent.status(), 0x1400u);
    EXPECT_FALSE(device_->settings().open);
}

TEST_F(ShiftecCanPortTest, TransmitFramesAreByteExact)
{
    struct Case {
        int32_t type;
        uint32_t identifier;
        uint8_t length;
        Bytes data;
        Bytes frame;
        uint32_t monitorWord;
    };
    const Case cases[] = {
        {canframetype::kStandard, 0x123, 3, {1, 2, 3}, transmit(0x123, 3, {1, 2, 3}), 0x123},
        {canframetype::kExtended, 0x1ABCDEF0, 8, {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8},
         transmit(0x1ABCDEF0 | kExtended, 8, {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8}),
         0x1ABCDEF0 | 0x80000000u},
        {canframetype::kStandard, 0x7FF, 0, {}, transmit(0x7FF, 0, {}), 0x7FF},
    };
    auto port = openPort();
    for (const Case& c : cases) {
        device_->clearWrites();
        monitor_->clear();
        CanFrame frame;
        frame.type = c.type;
        frame.identifier = c.identifier;
        frame.length = c.length;
        std::copy(c.data.begin(), c.data.end(), frame.data.begin());
        EXPECT_EQ(port->write(frame), 0u);
        EXPECT_EQ(device_->writes(), std::vector<Bytes>{c.frame});
        auto entries = monitor_->entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, monitorkind::kTransmit);
        EXPECT_EQ(entries[0].identifier.word, c.monitorWord);
        EXPECT_EQ(entries[0].data, c.data);
    }
}

TEST_F(ShiftecCanPortTest, KeepAliveSendsTheSameConfigurationEachTime)
{
    auto port = openPort(250000);
    CanFrame frame;
    frame.identifier = 0x10;
    frame.length = 1;

    clock_.ms += 1000;  // not yet more than a second
    port->write(frame);
    EXPECT_EQ(device_->writes().size(), 1u);

    for (int round = 0; round < 3; ++round) {
        device_->clearWrites();
        clock_.ms += 1001;
        ASSERT_EQ(port->write(frame), 0u);
        auto writes = device_->writes();
        ASSERT_EQ(writes.size(), 2u) << round;
        // The check byte must not drift from send to send.
        EXPECT_EQ(writes[0], configuration(15)) << round;
        EXPECT_EQ(writes[1][0], 0xCF);
    }

    // After a read too, and resync sends the same frame.
    device_->clearWrites();
    clock_.ms += 1001;
    port->read(&frame, nullptr, 0);
    EXPECT_EQ(device_->writes(), std::vector<Bytes>{configuration(15)});
    device_->clearWrites();
    EXPECT_EQ(port->resync(), 0u);
    EXPECT_EQ(device_->writes(), std::vector<Bytes>{configuration(15)});
}

TEST_F(ShiftecCanPortTest, ReadDeliversAFrameWithTheAdaptersTime)
{
    auto port = openPort();
    device_->feed(statusFrame(2, 7, 0, 0, 1234));
    device_->feed(received(0x1ABCDEF0 | kExtended | kRemote, kDeliver | 5, {1, 2, 3, 4, 5}));
    CanFrame frame;
    uint64_t timestamp = 0;
    ASSERT_EQ(port->read(&frame, &timestamp, 1000), 0u);
    EXPECT_EQ(frame.type, canframetype::kExtended | canframetype::kRemote);
    EXPECT_EQ(frame.identifier, 0x1ABCDEF0u);
    EXPECT_EQ(frame.length, 5);
    EXPECT_EQ(frame.data[4], 5);
    EXPECT_EQ(timestamp, 1234000u);
    auto entries = monitor_->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, monitorkind::kReceive);
    EXPECT_EQ(entries[0].identifier.word, 0x1ABCDEF0u | 0x80000000u);
    EXPECT_EQ(entries[0].data, (Bytes{1, 2, 3, 4, 5}));
}

TEST_F(ShiftecCanPortTest, FrameTypesFromTheIdentifierWord)
{
    struct Case {
        uint32_t word;
        int32_t type;
    };
    const Case cases[] = {
        {0x100, canframetype::kStandard},
        {0x100 | kExtended, canframetype::kExtended},
        {0x100 | kRemote, canframetype::kRemote},
        {0x100 | (1u << 31), canframetype::kStatus},
    };
    auto port = openPort();
    device_->feed(statusFrame(3, 0, 0, 0));
    for (const Case& c : cases) {
        device_->feed(received(c.word, kDeliver));
        CanFrame frame;
        ASSERT_EQ(port->read(&frame, nullptr, 1000), 0u);
        EXPECT_EQ(frame.type, c.type) << std::hex << c.word;
        EXPECT_EQ(frame.identifier, 0x100u);
    }
}

TEST_F(ShiftecCanPortTest, OldFirmwareRemoteBitIsIgnored)
{
    struct Case {
        uint8_t major;
        uint8_t minor;
        bool remoteKept;
    };
    const Case cases[] = {{1, 6, false}, {0, 0, false}, {2, 0, true}, {1, 7, true}};
    for (const Case& c : cases) {
        auto port = openPort();
        device_->feed(statusFrame(c.major, c.minor, 0, 0));
        device_->feed(received(0x55 | kRemote, kDeliver));
        CanFrame frame;
        ASSERT_EQ(port->read(&frame, nullptr, 1000), 0u);
        EXPECT_EQ(frame.isRemote(), c.remoteKept) << int(c.major) << "." << int(c.minor);
    }
}

TEST_F(ShiftecCanPortTest, StatusFramesSetTheBusStateFromTheErrorCounters)
{
    struct Case {
        uint8_t counter1;
        uint8_t counter2;
        CanStatus status;
    };
    const Case cases[] = {
        {0x80, 0x10, 0x8}, {255, 0, 0x10}, {97, 0, 0x4},      {96, 96, 0},
        {0x10, 200, 0x8},  {255, 100, 0x14}, {127, 128, 0xC}, {0, 0, 0},
    };
    auto port = openPort();
    for (const Case& c : cases) {
        monitor_->clear();
        device_->feed(statusFrame(2, 7, c.counter1, c.counter2));
        CanFrame frame;
        // Nothing delivered: the state bits come back with "nothing received".
        EXPECT_EQ(port->read(&frame, nullptr, 0), c.status | 0x20u);
        EXPECT_EQ(port->status(), c.status);
        auto errors = monitor_->ofKind(monitorkind::kReceiveError);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].status, 0x1000000u);
    }
}

TEST_F(ShiftecCanPortTest, BadCheckByteIsSkippedAndTheNextFrameDelivered)
{
    auto port = openPort();
    Bytes bad = received(0x321, kDeliver | 2, {0x11, 0x22});
    bad[14] ^= 0x5A;
    device_->feed(bad);
    device_->feed(received(0x123, kDeliver | 1, {0x33}));
    CanFrame frame;
    ASSERT_EQ(port->read(&frame, nullptr, 1000), 0u);
    EXPECT_EQ(frame.identifier, 0x123u);
    EXPECT_EQ(frame.data[0], 0x33);
}

TEST_F(ShiftecCanPortTest, FrameWithoutTheDeliverBitIsDropped)
{
    auto port = openPort();
    device_->feed(received(0x321, 2, {0x11, 0x22}));
    CanFrame frame;
    frame.identifier = 0x999;
    EXPECT_EQ(port->read(&frame, nullptr, 20), 0x20u);
    EXPECT_EQ(frame.identifier, 0x999u);
    EXPECT_EQ(device_->pendingBytes(), 0u);
}

TEST_F(ShiftecCanPortTest, EchoesAreSkippedWhole)
{
    auto port = openPort();
    device_->feed(transmit(0x10, 1, {0xC1}));
    device_->feed(configuration(7));
    device_->feed(received(0x77, kDeliver));
    CanFrame frame;
    ASSERT_EQ(port->read(&frame, nullptr, 1000), 0u);
    EXPECT_EQ(frame.identifier, 0x77u);
}

TEST_F(ShiftecCanPortTest, PartialReadLosesOnlyTheBrokenFrame)
{
    auto port = openPort();
    Bytes first = received(0x101, kDeliver | 8, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(first[14] != 0xC1 && first[14] != 0xC2);
    device_->feed(Bytes(first.begin(), first.begin() + 7));
    device_->feedGap();
    device_->feed(Bytes(first.begin() + 7, first.end()));
    device_->feed(received(0x202, kDeliver | 1, {9}));
    CanFrame frame;
    ASSERT_EQ(port->read(&frame, nullptr, 1000), 0u);
    EXPECT_EQ(frame.identifier, 0x202u);
    EXPECT_EQ(device_->pendingBytes(), 0u);
}

TEST_F(ShiftecCanPortTest, GarbageIsSkippedUpToTheNextFrame)
{
    const Bytes garbage[] = {
        {0x00, 0x01, 0x02, 0x03, 0x04},
        {0x00, 0xC1, 0x05},  // a stray frame mark before the real one
        Bytes(14, 0xAA),
        {0xC2, 0x00},
    };
    for (const Bytes& noise : garbage) {
        auto port = openPort();
        device_->feed(noise);
        device_->feed(received(0x3AB, kDeliver | 2, {7, 8}));
        CanFrame frame;
        ASSERT_EQ(port->read(&frame, nullptr, 1000), 0u) << noise.size();
        EXPECT_EQ(frame.identifier, 0x3ABu);
        EXPECT_EQ(frame.data[1], 8);
        EXPECT_EQ(device_->pendingBytes(), 0u);
    }
}

// A reader thread waits for frames with a long time-out; a frame sent from
// another thread meanwhile goes out at once, and the adapter's answer to it
// reaches the waiting read.
TEST_F(ShiftecCanPortTest, AWriteGetsThroughWhileAReadWaits)
{
    auto port = openPort();
    device_->setWriteHandler([](FakeFtdiDevice& device, const Bytes& bytes) {
        if (bytes.size() == 19 && bytes[0] == 0xCF)
            device.feed(received(0x55, kDeliver | 1, {bytes[10]}));
    });
    const size_t before = device_->lookups();
    CanFrame got;
    CanStatus readStatus = 0xFFFFFFFFu;
    std::thread reader([&] { readStatus = port->read(&got, nullptr, 30000); });
    // The reader is looking for bytes before the frame is sent.
    while (device_->lookups() == before)
        std::this_thread::yield();
    CanFrame frame;
    frame.identifier = 0x10;
    frame.length = 1;
    frame.data[0] = 0x99;
    EXPECT_EQ(port->write(frame), 0u);
    reader.join();
    EXPECT_EQ(readStatus, 0u);
    EXPECT_EQ(got.identifier, 0x55u);
    EXPECT_EQ(got.data[0], 0x99);
}

// Closing the port while a read waits ends the read: nothing is delivered.
TEST_F(ShiftecCanPortTest, ClosingEndsAWaitingRead)
{
    auto port = openPort();
    const size_t before = device_->lookups();
    CanFrame got;
    CanStatus readStatus = 0;
    std::thread reader([&] { readStatus = port->read(&got, nullptr, 30000); });
    while (device_->lookups() == before)
        std::this_thread::yield();
    port->close();
    reader.join();
    EXPECT_EQ(readStatus & 0x1400u, 0x1400u);
    EXPECT_EQ(readStatus & 0x20u, 0x20u);
    EXPECT_FALSE(port->isOpen());
}

TEST_F(ShiftecCanPortTest, ClosedPortOperations)
{
    ShiftecCanPort port(0, clock_);
    auto monitor = std::make_shared<RecordingMonitor>();
    port.setMonitor(monitor);
    CanFrame frame;
    EXPECT_EQ(port.reset(), 0x1400u);
    EXPECT_EQ(port.resync(), 0x1400u);
    EXPECT_EQ(port.read(&frame, nullptr, 0), 0x1400u);
    EXPECT_TRUE(monitor->entries().empty());
    EXPECT_EQ(port.write(frame), 0x1400u);
    auto entries = monitor->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, monitorkind::kTransmitError);
    EXPECT_EQ(entries[0].status, 0x10000000u);
    EXPECT_TRUE(device_->writes().empty());
}

TEST_F(ShiftecCanPortTest, LinkFailuresAreNotReportedAsSuccess)
{
    auto port = openPort();
    device_->setWriteStatus(FT_IO_ERROR);
    CanFrame frame;
    EXPECT_EQ(port->write(frame), 0x1400u);
    auto errors = monitor_->ofKind(monitorkind::kTransmitError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].status, 0x10000000u);

    monitor_->clear();
    device_->setReadStatus(FT_IO_ERROR);
    EXPECT_EQ(port->read(&frame, nullptr, 0), 0x1400u | 0x20u);
    errors = monitor_->ofKind(monitorkind::kReceiveError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].status, 0x10000000u + 0x1000000u);
}

TEST_F(ShiftecCanPortTest, ResetDrainsTheInput)
{
    auto port = openPort();
    device_->feed(Bytes(150, 0x42));
    EXPECT_EQ(port->reset(), 0u);
    EXPECT_EQ(device_->pendingBytes(), 0u);
}
