/*
 * Tests the USB port against scripted devices, and at the end against the system's own libusb.
 * Most tests build a display, install it with ScopedFakeUsbDevices, open a port on the first
 * scanned device and then check the port's answers as well as what the device recorded. The fake
 * backend has to be installed before the port is constructed, because the port takes its backend
 * at that moment. Tables of cases run the same steps with different scripts, with a new device for
 * each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ports/RecordingMonitor.h"
#include "platform/usb/FakeUsbDevice.h"
#include "platform/usb/LibUsbPort.h"
#include "zarn/testing/LoggerTestSupport.h"

using namespace zarn;
using platform::usb::FakeUsbDevice;
using platform::usb::ScopedFakeUsbDevices;

namespace {

// The indexes 1, 2 and 3 match the defaults of FakeUsbDevice for manufacturer, product and serial
// number.
std::shared_ptr<FakeUsbDevice> libUsbDisplay(uint16_t vendor, const std::u16string& maker,
                                             const std::u16string& serial = u"SN1")
{
    auto d = std::make_shared<FakeUsbDevice>(vendor, 0x0042);
    d->setString(1, maker);
    d->setString(2, u"Display 7");
    d->setString(3, serial);
    return d;
}

// Refuses after so many questions.
class LibUsbCountingChecker : public PortCanRunChecker {
public:
    explicit LibUsbCountingChecker(int allowed) : allowed_(allowed) {}
    // With 1 allowed, the first question gets true and each later one false, so a read makes
    // exactly one transfer.
    bool canRun() override { return allowed_-- > 0; }

private:
    int allowed_;
};

// Scans whatever backend is installed now. Without devices it returns null, which open answers
// with OpenFailed.
std::shared_ptr<platform::usb::Device> libUsbFirstDevice()
{
    std::vector<std::shared_ptr<platform::usb::Device>> devices;
    platform::usb::backend()->scan(devices);
    return devices.empty() ? nullptr : devices.front();
}

} // namespace

// Each refused case breaks one condition of listDevices and leaves the rest valid, so a failure
// points to that condition.
TEST(LibUsbPortTest, ListsTheMakersDevicesAndThoseThatSayTheMakersName)
{
    struct Case {
        const char* name;
        std::shared_ptr<FakeUsbDevice> device;
        bool listed;
    };
    auto noProduct = libUsbDisplay(kLibUsbMakerVendorId, u"Anyone");
    // The string itself is still there; only the index in the device descriptor says that there is
    // none.
    noProduct->productIndex = 0;
    auto noManufacturer = libUsbDisplay(kLibUsbMakerVendorId, u"Anyone");
    noManufacturer->manufacturerIndex = 0;
    auto badProduct = libUsbDisplay(kLibUsbMakerVendorId, u"Anyone");
    // The length 6 is right but the type is 2 where a string has 3, so only the type check can
    // refuse it.
    badProduct->setRawString(2, {6, 2, 'A', 0, 'B', 0});
    auto overlong = libUsbDisplay(kLibUsbMakerVendorId, u"Anyone");
    // Claims 40 bytes while 4 arrive.
    overlong->setRawString(2, {40, 3, 'A', 0});
    auto unopenable = libUsbDisplay(kLibUsbMakerVendorId, u"Anyone");
    unopenable->openResult = -3;
    auto noLanguages = libUsbDisplay(kLibUsbMakerVendorId, u"Anyone");
    // A header without any language: 2 bytes, where at least 4 are needed.
    noLanguages->setRawString(0, {2, 3});
    // The third case lacks only the final full stop, which shows that the maker's name has to
    // match exactly.
    const Case cases[] = {
        {"maker's vendor id, any maker text", libUsbDisplay(kLibUsbMakerVendorId, u"Someone else"), true},
        {"other vendor id, maker's name", libUsbDisplay(0x0BAD, u"ZARN Ltd."), true},
        {"other vendor id, other name", libUsbDisplay(0x0BAD, u"ZARN Ltd"), false},
        {"no product string", noProduct, false},
        {"no manufacturer string", noManufacturer, false},
        {"product descriptor of another type", badProduct, false},
        {"descriptor longer than what came", overlong, false},
        {"cannot be opened", unopenable, false},
        {"no language list", noLanguages, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installs one device at a time, so the size of the list tells whether this very device
        // was accepted.
        ScopedFakeUsbDevices devices({c.device});
        auto list = LibUsbPort::listDevices();
        ASSERT_EQ(list.size(), c.listed ? 1u : 0u);
        // Holds for skipped devices too: listing closes its handle on each way out.
        EXPECT_FALSE(c.device->isOpen());
        if (c.listed) {
            EXPECT_EQ(list[0].product, u"Display 7");
            EXPECT_EQ(list[0].serial, u"SN1");
            EXPECT_EQ(list[0].deviceFile, u"/dev/bus/usb/001/002");
            EXPECT_EQ(list[0].vendorId, c.device->vendorId);
            EXPECT_EQ(list[0].productId, 0x0042);
        }
    }
}

TEST(LibUsbPortTest, ADeviceWithoutASerialIsListedWithAnEmptyOne)
{
    auto d = libUsbDisplay(kLibUsbMakerVendorId, u"ZARN Ltd.");
    // One device says that it has no serial number; the other, below, names one but sends a single
    // byte, fewer than the 3 that a string descriptor needs. Both stay in the list.
    d->serialIndex = 0;
    auto broken = libUsbDisplay(kLibUsbMakerVendorId, u"ZARN Ltd.");
    broken->setRawString(3, {1});
    ScopedFakeUsbDevices devices({d, broken});
    auto list = LibUsbPort::listDevices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].serial.empty());
    EXPECT_TRUE(list[1].serial.empty());
}

TEST(LibUsbPortTest, AMissingOrSilentLibrarySaysSo)
{
    {
        // Not present: listDevices has to stop at this check, before it tries to start the
        // library.
        ScopedFakeUsbDevices devices({}, false);
        EXPECT_FALSE(LibUsbPort::isLibraryInstalled());
        try {
            LibUsbPort::listDevices();
            FAIL() << "no exception";
        } catch (const LibUsbEnumException& e) {
            EXPECT_EQ(e.message(), u"Libusb driver is not installed");
        }
    }
    {
        // Present but not started, so isLibraryInstalled() is true although listing throws.
        ScopedFakeUsbDevices devices({}, true, false);
        EXPECT_TRUE(LibUsbPort::isLibraryInstalled());
        try {
            LibUsbPort::listDevices();
            FAIL() << "no exception";
        } catch (const LibUsbEnumException& e) {
            EXPECT_EQ(e.message(), u"Libusb driver did not initialize");
        }
    }
}

TEST(LibUsbPortTest, OpenSetsConfigurationOneOnlyWhenAnotherIsActive)
{
    struct Case {
        int active;
        std::vector<int> set;
    };
    // Configuration 1 is left alone; 0, which stands for an unconfigured device, and 2 each lead
    // to one request for 1.
    const Case cases[] = {{1, {}}, {0, {1}}, {2, {1}}};
    for (const Case& c : cases) {
        auto d = libUsbDisplay(kLibUsbMakerVendorId, u"ZARN Ltd.");
        d->activeConfiguration = c.active;
        ScopedFakeUsbDevices devices({d});
        LibUsbPort port;
        EXPECT_EQ(port.open(libUsbFirstDevice()), 0u);
        EXPECT_TRUE(port.isOpen());
        EXPECT_EQ(d->configurationsSet(), c.set) << c.active;
    }
}

TEST(LibUsbPortTest, OpenFailures)
{
    auto refused = libUsbDisplay(kLibUsbMakerVendorId, u"ZARN Ltd.");
    refused->openResult = -3;
    auto busy = libUsbDisplay(kLibUsbMakerVendorId, u"ZARN Ltd.");
    // The device opens and only the claim fails, so open has a handle that it must give up again.
    busy->claimResult = -6;
    {
        ScopedFakeUsbDevices devices({refused});
        LibUsbPort port;
        EXPECT_EQ(port.open(libUsbFirstDevice()), CommsError::OpenFailed);
        // A null device gives the same error as one that refuses to open.
        EXPECT_EQ(port.open(nullptr), CommsError::OpenFailed);
    }
    {
        ScopedFakeUsbDevices devices({busy});
        LibUsbPort port;
        EXPECT_EQ(port.open(libUsbFirstDevice()), CommsError::IoFailure);
        EXPECT_FALSE(port.isOpen());
        // The port reports closed and the device agrees, so the handle was really released.
        EXPECT_FALSE(busy->isOpen());
    }
}

// Walks one port from closed to open and back, and checks the simple answers on the way.
TEST(LibUsbPortTest, SlotsOfAnOpenAndAClosedPort)
{
    auto d = libUsbDisplay(kLibUsbMakerVendorId, u"ZARN Ltd.");
    ScopedFakeUsbDevices devices({d});
    LibUsbPort port;
    // A value that no call returns, so the check for 0 further down proves that pollStatus writes
    // it.
    size_t available = 9;
    EXPECT_EQ(port.pollStatus(available), CommsError::NotOpen);
    uint8_t buffer[4];
    size_t count = 0;
    PortCanRunCheckerAlways always;
    EXPECT_EQ(port.read(buffer, 4, count, always), CommsError::NotOpen);
    EXPECT_EQ(port.write(buffer, 4, count), CommsError::NotOpen);
    ASSERT_EQ(port.open(libUsbFirstDevice()), 0u);
    // Data is waiting, yet pollStatus still has to report 0 bytes, because it does not ask the
    // device.
    d->queueRead({1, 2, 3});
    available = 9;
    EXPECT_EQ(port.pollStatus(available), 0u);
    EXPECT_EQ(available, 0u);
    EXPECT_EQ(port.msPerCharacter(), 5.0);
    // The time-out of a new port; the write test below relies on the same 100 ms in its message.
    EXPECT_EQ(port.timeoutLocked(), 100u);
    EXPECT_EQ(port.setTimeout(2500), 0u);
    EXPECT_EQ(port.timeout(), 2500u);
    port.close();
    EXPECT_FALSE(d->isOpen());
    // The single cleared halt comes from close() and names the read endpoint that a port uses
    // unless told otherwise.
    EXPECT_EQ(d->haltsCleared(), (std::vector<uint8_t>{0x81}));
}

// Covers the ways a read of 20 bytes ends, and which of them clear the endpoint's halt.
TEST(LibUsbPortTest, ReadsOnTheReadEndpoint)
{
    struct Case {
        const char* name;
        std::vector<FakeUsbDevice::ReadStep> steps;
        int checkerAllows;
        CommsStatus expected;
        size_t received;
        bool haltCleared;
    };
    // Both partial cases get 10 of 20 bytes and the same status. When the checker refuses,
    // received is 10 and the pipe is left alone; when the transfer fails, received is 0 and the
    // halt is cleared. With an empty script the device times out at once.
    const Case cases[] = {
        {"in pieces", {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0}, {std::vector<uint8_t>(10, 7), 0}}, 100, 0, 20, false},
        {"checker refuses after 10 of 20", {{std::vector<uint8_t>(10, 1), 0}, {std::vector<uint8_t>(10, 2), 0}}, 1,
         CommsError::Timeout | CommsError::Partial, 10, false},
        {"transfer fails after 10 of 20", {{std::vector<uint8_t>(10, 1), 0}, {{}, -1}}, 100,
         CommsError::Timeout | CommsError::Partial, 0, true},
        {"nothing comes", {}, 100, CommsError::Timeout, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = libUsbDisplay(kLibUsbMakerVendorId, u"ZARN Ltd.");
        for (const auto& step : c.steps)
            d->queueRead(step.bytes, step.result);
        ScopedFakeUsbDevices devices({d});
        LibUsbPort port;
        auto monitor = std::make_shared<platform_test::RecordingMonitor>();
        port.setMonitor(monitor);
        ASSERT_EQ(port.open(libUsbFirstDevice()), 0u);
        // Set after open, which works because the endpoint is looked up for each transfer.
        port.setReadEndpoint(0x82);
        uint8_t buffer[20] = {};
        // Starts at a value that no case expects, so each case shows that the read sets it.
        size_t received = 99;
        LibUsbCountingChecker checker(c.checkerAllows);
        EXPECT_EQ(port.readLocked(buffer, 20, received, checker), c.expected);
        EXPECT_EQ(received, c.received);
        for (uint8_t endpoint : d->endpointsUsed())
            EXPECT_EQ(endpoint, 0x82);
        // Taken while the port is still open: closing it clears the halt as well and would hide
        // the difference.
        auto halts = d->haltsCleared();
        EXPECT_EQ(!halts.empty(), c.haltCleared);
        // Each read leaves exactly one entry with the monitor, as data or as an error, however
        // many transfers it took.
        EXPECT_EQ(monitor->ofKind(c.expected == 0 ? monitorkind::kReceive : monitorkind::kReceiveError).size(), 1u);
    }
}

// Checks that a device which keeps answering without data cannot hold a read for ever.
TEST(LibUsbPortTest, EmptyPacketsEndAReadWithinTheTimeout)
{
    // Far more empty packets than the time-out lets pass: a read that keeps
    // asking spends them all before it ends.
    constexpr int kPlenty = 1000000;
    struct Case {
        const char* name;
        std::vector<FakeUsbDevice::ReadStep> steps;
        int emptyWhenIdle;
        CommsStatus expected;
        size_t received;
    };
    // In the last case the empty packets are part of the script and data follows them, so the read
    // has to go on and deliver all 20 bytes.
    const Case cases[] = {
        {"only empty packets", {}, kPlenty, CommsError::Timeout, 0},
        {"empty packets after 10 of 20", {{std::vector<uint8_t>(10, 1), 0}}, kPlenty,
         CommsError::Timeout | CommsError::Partial, 10},
        {"empty packets between the data", {{std::vector<uint8_t>(10, 1), 0}, {{}, 0}, {{}, 0},
         {std::vector<uint8_t>(10, 2), 0}}, 0, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = libUsbDisplay(kLibUsbMakerVendorId, u"ZARN Ltd.");
        for (const auto& step : c.steps)
            d->queueRead(step.bytes, step.result);
        d->emptyReadsWhenIdle = c.emptyWhenIdle;
        ScopedFakeUsbDevices devices({d});
        LibUsbPort port;
        ASSERT_EQ(port.open(libUsbFirstDevice()), 0u);
        // Short, to keep the test quick. The read pauses at least 1 ms after an empty packet, so
        // about 20 of them pass before it ends.
        ASSERT_EQ(port.setTimeout(20), 0u);
        uint8_t buffer[20] = {};
        size_t received = 99;
        PortCanRunCheckerAlways always;
        EXPECT_EQ(port.read(buffer, 20, received, always), c.expected);
        EXPECT_EQ(received, c.received);
        // Not all empty packets were used up, so the clock ended the read and not the device.
        EXPECT_LT(d->emptyReadsAnswered(), kPlenty);
        // Empty packets are no stall: the pipe is left alone.
        EXPECT_TRUE(d->haltsCleared().empty());
    }
}

// Separates what write returns, how many bytes it counts and which reason it keeps for the user.
TEST(LibUsbPortTest, WritesOnTheWriteEndpoint)
{
    struct Case {
        const char* name;
        int result;
        int moved;
        CommsStatus expected;
        size_t written;
        CommsStatus writeAllExpected;
        bool logged;
        const char16_t* failure;  // what the user is told of it
    };
    // A short write is a success for write, with 2 of 4 bytes counted and the time-out kept as the
    // reason; writeAll turns it into Partial. Moving nothing without an error also returns 0 but
    // leaves no reason. Only an error without any bytes moved gives IoFailure and a log line.
    const Case cases[] = {
        {"all", 0, -1, 0, 4, 0, false, u""},
        {"short", -7, 2, 0, 2, CommsError::Partial, false, u"timed out, the device took no data for 100 ms"},
        {"nothing, no error", 0, 0, 0, 0, CommsError::Partial, false, u""},
        {"failure", -5, 0, CommsError::IoFailure, 0, CommsError::Partial, true,
         u"the connection was closed (fake error -5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = libUsbDisplay(kLibUsbMakerVendorId, u"ZARN Ltd.");
        d->writeResult = c.result;
        // A value of -1 lets the device take all bytes; otherwise it takes at most this many in
        // each transfer.
        d->writeMoved = c.moved;
        ScopedFakeUsbDevices devices({d});
        zarn::test::ScopedMemoryLogger log;
        LibUsbPort port;
        ASSERT_EQ(port.open(libUsbFirstDevice()), 0u);
        port.setWriteEndpoint(0x01);
        const uint8_t bytes[4] = {1, 2, 3, 4};
        size_t written = 99;
        EXPECT_EQ(port.write(bytes, 4, written), c.expected);
        EXPECT_EQ(written, c.written);
        // Sends the bytes again on the same port, so the device's records below cover both calls.
        EXPECT_EQ(port.writeAll({1, 2, 3, 4}), c.writeAllExpected);
        // Read after writeAll, so the reason has to be there after the second call too.
        EXPECT_EQ(port.lastFailure(), String(c.failure));
        EXPECT_EQ(d->endpointsUsed().front(), 0x01);
        bool logged = false;
        // Looks for the code and the backend's own text together, which shows that the message
        // comes from the installed backend.
        for (const std::string& line : log.lines())
            logged = logged || line.find("usb_bulk_write failed: -5: fake error -5") != std::string::npos;
        EXPECT_EQ(logged, c.logged);
        if (c.written == 0) {
            // One clear comes from write and one from writeAll. The port is still open, so the
            // clear that close() does on the read endpoint is not among them.
            EXPECT_EQ(d->haltsCleared(), (std::vector<uint8_t>{0x01, 0x01}));
        }
    }
}

TEST(LibUsbPortTest, TheSystemLibraryAnswersWithoutAnyDevice)
{
    // Whatever this machine has: asking must not fail in any other way.
    platform::usb::useSystemUsbDevices();
    // The test command installs libusb-1.0: without it this is no test.
    ASSERT_TRUE(LibUsbPort::isLibraryInstalled()) << "libusb-1.0 not found (scripts/install-deps.sh installs it)";
    // Both outcomes are accepted: a list, empty or not, or the message about a failed start. Any
    // other exception fails the test.
    try {
        auto list = LibUsbPort::listDevices();
        for (const auto& d : list)
            EXPECT_FALSE(d.deviceFile.empty());
    } catch (const LibUsbEnumException& e) {
        // A container without /dev/bus/usb may not start the library.
        EXPECT_EQ(e.message(), u"Libusb driver did not initialize");
    }
}

// libusb-1.0 is loaded when first needed: without it only the USB displays
// are missing, and the device list says why.
TEST(LibUsbPortTest, AMissingLibraryGivesTheDeviceListsMessage)
{
    // Tables are kept by library name, so this name gets its own failed load even if the real
    // library is already loaded in this process.
    platform::usb::setBackend(platform::usb::libUsbBackend("libusb-1.0-not-installed.so.0"));
    EXPECT_FALSE(LibUsbPort::isLibraryInstalled());
    try {
        LibUsbPort::listDevices();
        // Unlike FAIL(), this does not return from the test, so the backend is still put back
        // below.
        ADD_FAILURE() << "listed without the library";
    } catch (const LibUsbEnumException& e) {
        EXPECT_EQ(e.message(), u"Libusb driver is not installed");
    }
    // No scoped object guards this test, so it restores the system backend itself; otherwise later
    // users would find the library missing.
    platform::usb::useSystemUsbDevices();
}
