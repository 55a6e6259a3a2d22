/*
 * Exercises the default driver enumerator, which asks its sources for USB devices, mount folders
 * and ethernet replies, and turns what it can match to a known model into a list of driver
 * factories plus error texts. Tests start from sources that report nothing and swap in the one
 * they need, or go through a simulated USB library, storage medium or network display. Factories
 * from the list are then checked for order, identity and, in places, for opening a working driver.
 * Help mode and the installed enumerator are process-wide state, so tests that change them have to
 * put them back.
 */
#include "devices/factories/DriverEnumerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devices/factories/DriverFactoryEthernet.h"
#include "devices/factories/DriverFactoryLibUsb.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/DriverMedia.h"
#include "devices/factories/FakeDriverFactory.h"
#include "devices/factories/NoDriverFactory.h"
#include "devices/simdisplay/SimDisplayMedium.h"
#include "devices/simdisplay/SimLoopbackAdapters.h"
#include "devices/simdisplay/TcpAcceptor.h"
#include "platform/usb/FakeUsbDevice.h"
#include "zarn/net/EthernetDiscoveryServicePrivate.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/testing/TestSupport.h"

namespace {

using Display::DefaultDriverEnumerator;
using Display::DriverFactory;

// Builds a discovery reply as raw packet bytes and has fromPacket() parse it, so the tests use the
// same decoding as a packet from the network. Nothing checks the lengths: a model of more than 32
// characters would run from offset 24 into the text at 56, and a device name of more than 22 would
// reach the bytes set at 90.
zarn::EthernetPresenceInfo enumeratorPresence(const std::string& model, uint32_t serial, const std::string& address,
                                              const std::string& deviceName = {})
{
    // The braces zero the packet, so the space after a short model or an absent device name holds
    // zero bytes.
    std::array<uint8_t, zarn::EthernetPresenceInfo::kSize> reply{};
    std::copy_n("PRESENCE", 8, reply.begin());
    std::copy(zarn::kDefaultPresenceReplyIdentifier.begin(), zarn::kDefaultPresenceReplyIdentifier.end(),
              reply.begin() + 8);
    std::copy(model.begin(), model.end(), reply.begin() + 24);
    std::copy_n("01X00", 5, reply.begin() + 56);
    // The serial goes in with its low byte first: 1234 is 0x04D2, so bytes 64 to 67 become D2 04
    // 00 00.
    for (int i = 0; i < 4; ++i)
        reply[64 + i] = static_cast<uint8_t>(serial >> (8 * i));
    std::copy(deviceName.begin(), deviceName.end(), reply.begin() + 68);
    reply[90] = 0x39, reply[91] = 0x30;
    auto info = zarn::EthernetPresenceInfo::fromPacket(reply.data(), reply.size(), 0, 37372, 0);
    // The address is filled in after parsing, as text, so tests can give replies different senders
    // without touching the packet.
    info.address = address;
    return info;
}

// Makes a device record directly, without any USB listing. The ids come from the model, while
// serial and device file are free, as those two are what the identity checks vary.
zarn::LibUsbDevice usbDevice(const Display::DriverInfo& model, const zarn::String& serial, const zarn::String& file)
{
    zarn::LibUsbDevice device;
    device.vendorId = model.usbVendorId;
    device.productId = model.usbProductId;
    device.serial = serial;
    device.deviceFile = file;
    return device;
}

// Makes a device for ScopedFakeUsbDevices, so that LibUsbPort::listDevices finds it and reads its
// strings itself. The strings are filed under the indexes the fake device already holds, which is
// how the listing gets from the index to the serial.
std::shared_ptr<platform::usb::FakeUsbDevice> fakeUsbDisplay(uint16_t vendor, uint16_t product, const char16_t* serial)
{
    auto fake = std::make_shared<platform::usb::FakeUsbDevice>(vendor, product);
    fake->setString(fake->manufacturerIndex, u"ZARN Ltd.");
    fake->setString(fake->productIndex, u"Display");
    fake->setString(fake->serialIndex, serial);
    return fake;
}

// Gives each test a temporary folder to hold simulated storage cards, and sources that find
// nothing until a test replaces them.
class DriverEnumeratorTest : public zarn::test::TempDirTest {
protected:
    DriverEnumeratorTest() : TempDirTest("devices-enumerator") {}
    // Help mode is global. Resetting it in the destructor also covers a test that an ASSERT ends
    // early, which would otherwise leave later tests in help mode.
    ~DriverEnumeratorTest() override { Display::setHelpGenerationMode(false); }

    // The returned sources capture this fixture, so they must not be used after the test has
    // ended.
    DefaultDriverEnumerator::Sources emptySources() const
    {
        DefaultDriverEnumerator::Sources sources;
        sources.usbDevices = [] { return std::vector<zarn::LibUsbDevice>(); };
        // The folder is a parent of cards, not a card: a test adds one by writing a file such as
        // mounts/CARD/zvs.nfo.
        sources.mountFolders = [this] { return std::vector<zarn::String>{at("mounts")}; };
        sources.ethernetDisplays = [] { return std::vector<zarn::EthernetPresenceInfo>(); };
        return sources;
    }
};

TEST_F(DriverEnumeratorTest, NothingConnectedGivesAnEmptyList)
{
    const auto result = DefaultDriverEnumerator(emptySources()).enumerate();
    // The list is held by pointer and must exist even when nothing was found, since callers
    // dereference it without a check.
    ASSERT_TRUE(result.factories);
    EXPECT_TRUE(result.factories->empty());
    EXPECT_TRUE(result.errors.empty());
}

TEST_F(DriverEnumeratorTest, EachTransportInOrderAndUnknownModelsLeftOut)
{
    const auto vx34 = Display::findDriverInfoByName(u"VX34");
    const auto vx643 = Display::findDriverInfoByName(u"VX6-43");
    ASSERT_TRUE(vx34 && vx643);
    auto sources = emptySources();
    // One of another maker's products on the maker's vendor id: not a model.
    auto stranger = fakeUsbDisplay(vx34->usbVendorId, 0x7FF0, u"S1");
    auto display = fakeUsbDisplay(vx34->usbVendorId, vx34->usbProductId, u"A1");
    // From here to the end of the scope the USB listing sees these two devices, so this has to
    // stand before enumerate().
    platform::usb::ScopedFakeUsbDevices usb({stranger, display});
    sources.usbDevices = &zarn::LibUsbPort::listDevices;
    const Display::simdisplay::SimDisplayMedium medium("VX34", "55");
    sources.mountFolders = [&] { return std::vector<zarn::String>{medium.mountFolder()}; };
    // The two replies differ in the case of the model name. The lower-case one matches no model,
    // which shows that the lookup is case-sensitive; serial 2 below proves which reply was kept.
    sources.ethernetDisplays = [] {
        return std::vector<zarn::EthernetPresenceInfo>{enumeratorPresence("vx6-43", 1, "10.0.0.2"),
                                                       enumeratorPresence("VX6-43", 2, "10.0.0.3")};
    };
    const auto result = DefaultDriverEnumerator(sources).enumerate();
    // Five candidates go in: two USB devices, one medium and two replies. The unknown product id
    // and the lower-case name drop out, which leaves three.
    ASSERT_EQ(result.factories->size(), 3u);
    const auto& list = *result.factories;
    // The casts pin the order of the list: USB first, then media, then ethernet, whatever the
    // order in which the sources were assigned.
    EXPECT_NE(dynamic_cast<Display::DriverFactoryLibUsb*>(list[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<Display::DriverFactoryMedia*>(list[1].get()), nullptr);
    ASSERT_NE(dynamic_cast<Display::DriverFactoryEthernet*>(list[2].get()), nullptr);
    EXPECT_EQ(list[0]->serialNumber(), u"A1");
    EXPECT_EQ(list[1]->serialNumber(), u"55");
    // The medium's driver writes where the display will look.
    auto [opened, media] = list[1]->open();
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(media->programLocalTime().ok());
    EXPECT_EQ(medium.file("zvstime.bin").size(), 6u);
    // A reply without a device name falls back to its serial number in decimal; with a name, the
    // name is used instead.
    EXPECT_EQ(list[2]->serialNumber(), u"2");
    // This compares pointers: the factory must refer to the shared model record, not to a copy of
    // it.
    EXPECT_EQ(list[2]->driverInfo(), vx643);
}

TEST_F(DriverEnumeratorTest, AMissingUsbLibraryCostsOnlyTheUsbDisplays)
{
    // The logger has to exist before enumerate() runs, or the line counted below would not be
    // captured.
    zarn::test::ScopedMemoryLogger log;
    auto sources = emptySources();
    // The second argument makes the USB library itself missing, which is a failure, unlike an
    // installed library with no devices.
    platform::usb::ScopedFakeUsbDevices noLibrary({}, false);
    sources.usbDevices = &zarn::LibUsbPort::listDevices;
    put("mounts/CARD/zvs.nfo", "VX34\nserial: 55\n");
    sources.ethernetDisplays = [] { return std::vector{enumeratorPresence("VX6-43", 2, "10.0.0.3")}; };
    const auto result = DefaultDriverEnumerator(sources).enumerate();
    EXPECT_EQ(result.errors, std::vector<zarn::String>{u"Libusb driver is not installed"});
    // One card and one ethernet reply remain.
    EXPECT_EQ(result.factories->size(), 2u);
    const auto lines = log.lines();
    // The failure must be logged exactly once, so a count is taken instead of a search for the
    // first match.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Libusb devices could not be enumerated: Libusb driver is not "
                                                 "installed") != std::string::npos;
                            }),
              1);
}

// Any transport whose listing throws loses only its own displays; its text
// is kept for the list's error line.
TEST_F(DriverEnumeratorTest, AFailingTransportCostsOnlyItsOwnDisplays)
{
    const auto vx34 = Display::findDriverInfoByName(u"VX34");
    ASSERT_TRUE(vx34);
    put("mounts/CARD/zvs.nfo", "VX34\nserial: 55\n");
    const auto usbOne = [vx34] { return std::vector{usbDevice(*vx34, u"A1", u"/dev/bus/usb/001/002")}; };
    const auto ethernetOne = [] { return std::vector{enumeratorPresence("VX6-43", 2, "10.0.0.3")}; };
    // The expected number of factories is three less one for each failing transport, so "usb and
    // network" leaves 3 - 2 = 1. Errors are expected in transport order, USB before network.
    const struct {
        const char* what;
        bool usbFails;
        bool mediaFails;
        bool ethernetFails;
        size_t factories;
        std::vector<zarn::String> errors;
    } cases[] = {
        {"media", false, true, false, 2, {u"no media here"}},
        {"network", false, false, true, 2, {u"no network here"}},
        {"usb and network", true, false, true, 1, {u"no usb here", u"no network here"}},
        {"none", false, false, false, 3, {}},
    };
    for (const auto& c : cases) {
        zarn::test::ScopedMemoryLogger log;
        auto sources = emptySources();
        sources.usbDevices = [&c, usbOne]() -> std::vector<zarn::LibUsbDevice> {
            if (c.usbFails)
                throw zarn::Exception(zarn::String(u"no usb here"));
            return usbOne();
        };
        // The original source is copied before it is replaced. Calling sources.mountFolders from
        // inside the new function would call that function itself without end.
        const auto mounts = sources.mountFolders;
        sources.mountFolders = [&c, mounts]() -> std::vector<zarn::String> {
            if (c.mediaFails)
                throw std::runtime_error("no media here");
            return mounts();
        };
        sources.ethernetDisplays = [&c, ethernetOne]() -> std::vector<zarn::EthernetPresenceInfo> {
            if (c.ethernetFails)
                throw zarn::Exception(zarn::String(u"no network here"));
            return ethernetOne();
        };
        const auto result = DefaultDriverEnumerator(sources).enumerate();
        EXPECT_EQ(result.factories->size(), c.factories) << c.what;
        EXPECT_EQ(result.errors, c.errors) << c.what;
    }
}

TEST_F(DriverEnumeratorTest, HelpModeOffersOneSimulatedDisplayOnly)
{
    const auto vx34 = Display::findDriverInfoByName(u"VX34");
    auto sources = emptySources();
    // A card that would be listed in normal mode, so the single result below shows that help mode
    // ignores the real sources.
    put("mounts/CARD/zvs.nfo", "VX34\nserial: 55\n");
    sources.helpModel = [&] { return vx34; };
    Display::setHelpGenerationMode(true);
    const auto result = DefaultDriverEnumerator(sources).enumerate();
    ASSERT_EQ(result.factories->size(), 1u);
    const auto& fake = result.factories->front();
    EXPECT_TRUE(fake->isSimulated());
    EXPECT_EQ(fake->driverInfo(), vx34);
    // The plain model name also depends on help mode still being on; otherwise a fake factory puts
    // "Fake " in front.
    EXPECT_EQ(fake->name(), u"VX34");
}

TEST_F(DriverEnumeratorTest, UsbFactoriesAreTheSameDeviceByIdentityNotByObject)
{
    // Two enumerations of one device.
    const auto model = Display::findDriverInfoByName(u"VX34");
    auto display = fakeUsbDisplay(model->usbVendorId, model->usbProductId, u"A1");
    platform::usb::ScopedFakeUsbDevices usb({display});
    auto sources = emptySources();
    sources.usbDevices = &zarn::LibUsbPort::listDevices;
    const auto listed = DefaultDriverEnumerator(sources).enumerate();
    const auto relisted = DefaultDriverEnumerator(sources).enumerate();
    ASSERT_EQ(listed.factories->size(), 1u);
    ASSERT_EQ(relisted.factories->size(), 1u);
    // Comparing the pointers first proves that two separate objects exist, so the next check
    // cannot pass merely because both are one factory.
    EXPECT_NE(listed.factories->front(), relisted.factories->front());
    EXPECT_TRUE(listed.factories->front()->isSameDevice(*relisted.factories->front()));

    const auto vx34 = Display::findDriverInfoByName(u"VX34");
    // Built directly to change one property at a time. Serial and device file both count: the same
    // serial at another file is a different device, and so is another serial at the same file.
    Display::DriverFactoryLibUsb first(usbDevice(*vx34, u"A1", u"/dev/bus/usb/001/004"), vx34);
    Display::DriverFactoryLibUsb again(usbDevice(*vx34, u"A1", u"/dev/bus/usb/001/004"), vx34);
    Display::DriverFactoryLibUsb otherSerial(usbDevice(*vx34, u"A2", u"/dev/bus/usb/001/004"), vx34);
    Display::DriverFactoryLibUsb otherFile(usbDevice(*vx34, u"A1", u"/dev/bus/usb/001/005"), vx34);
    EXPECT_TRUE(first.isSameDevice(again));
    EXPECT_FALSE(first.isSameDevice(otherSerial));
    EXPECT_FALSE(first.isSameDevice(otherFile));
    // A factory of another class is compared too, so isSameDevice() must cope with any factory
    // type and answer false.
    EXPECT_FALSE(first.isSameDevice(Display::NoDriverFactory()));
    EXPECT_EQ(first.description(), zarn::translate(u"%0, serial: %1").arg(vx34->description()).arg(u"A1").str());
    // Without a serial the description is the bare model text, with no dangling "serial:" part.
    Display::DriverFactoryLibUsb noSerial(usbDevice(*vx34, u"", u"/dev/bus/usb/001/004"), vx34);
    EXPECT_EQ(noSerial.description(), vx34->description());
    EXPECT_EQ(first.name(), u"VX34");
}

TEST_F(DriverEnumeratorTest, EthernetFactoriesDescribeTheirReply)
{
    const auto vx643 = Display::findDriverInfoByName(u"VX6-43");
    const auto presence = enumeratorPresence("VX6-43", 1234, "10.0.0.9", "PIT-1");
    Display::DriverFactoryEthernet factory(presence, vx643);
    // The device name wins over the number 1234 carried in the same reply.
    EXPECT_EQ(factory.serialNumber(), u"PIT-1");
    EXPECT_EQ(factory.description(),
              zarn::translate(u"%0: %1").arg(vx643->description()).arg(presence.describe()).str());
    EXPECT_TRUE(factory.isSameDevice(Display::DriverFactoryEthernet(presence, vx643)));
    // All but the address stays equal, so the address alone is enough to make it another device.
    auto moved = presence;
    moved.address = "10.0.0.10";
    EXPECT_FALSE(factory.isSameDevice(Display::DriverFactoryEthernet(moved, vx643)));
}

TEST_F(DriverEnumeratorTest, ThePlaceholderStandsForNothing)
{
    Display::NoDriverFactory none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.name(), u"No Displays Connected");
    EXPECT_EQ(none.description(), u"Connect a display to the system.");
    EXPECT_TRUE(none.serialNumber().empty());
    EXPECT_EQ(none.icon(), u"warning.48x48.png");
    EXPECT_TRUE(none.isSameDevice(Display::NoDriverFactory()));
    // Both factories are invalid, yet they differ in type and so are not the same device.
    EXPECT_FALSE(none.isSameDevice(Display::FakeDriverFactory(nullptr)));
    // Opening fails through the returned error, not by throwing. The text stays empty, so code
    // that shows errors must not count on one.
    auto [error, driver] = none.open();
    EXPECT_EQ(error.code, Display::Error::Failed);
    EXPECT_TRUE(error.text.empty());
    EXPECT_FALSE(driver);
    // driverInfo() is not null even here: it gives a record with the placeholder's name and
    // product id 0, so readers need no special case.
    EXPECT_EQ(none.driverInfo()->name, u"No Displays Connected");
    EXPECT_EQ(none.driverInfo()->usbProductId, 0);
}

// Runs discovery end to end: one thread enumerates repeatedly while this one pumps the delegate
// server, until a simulated display turns up or ten seconds have passed.
TEST_F(DriverEnumeratorTest, DisplaysTheDiscoveryServiceHeardAreListedOnAnotherThread)
{
    // The program's own request goes to the limited broadcast; the simulated
    // display must hear it as a display on the network does.
    const struct {
        const char* name;
        uint32_t target;
    } cases[] = {
        {"the program's broadcast", zarn::EthernetDiscoverySettings().targetAddress},
        {"sent to loopback", 0x7F000001u},
    };
    auto& server = zarn::MessageDelegateServer::instance();
    server.setDispatcher(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops delegates left from earlier work, so they cannot run during this case's pumping.
        server.clearPending();
        Display::simdisplay::TcpAcceptor acceptor(std::make_shared<Display::simdisplay::SimDisplay>(), 0);
        acceptor.start();
        zarn::EthernetDiscoverySettings settings;
        settings.targetAddress = c.target;
        // The port is asked of the acceptor after start(), since 0 was passed above instead of a
        // fixed number.
        settings.targetPort = acceptor.discoveryPort();
        settings.adapters = std::make_shared<Display::simdisplay::SimLoopbackAdapters>();
        {
            // The inner block ends the service before clearPending() below, so what it posted last
            // is not carried into the next case.
            zarn::EthernetDiscoveryService service(settings);
            auto sources = emptySources();
            sources.ethernetDisplays = DefaultDriverEnumerator::discoveredDisplays(service);
            DefaultDriverEnumerator enumerator(sources);
            // Making the enumerator must not start the worker. The opposite check after the loop
            // shows that enumerating does.
            EXPECT_FALSE(service.worker().isThreadRunning());

            // Like the device list: enumerations on a thread of their own while
            // this thread, standing for the GUI thread, takes in the replies.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // found is written before this flag is set and is read after join(), so the pointer
            // itself needs no lock.
            std::atomic<bool> listed{false};
            std::shared_ptr<DriverFactory> found;
            std::thread lister([&] {
                while (std::chrono::steady_clock::now() < deadline) {
                    const auto result = enumerator.enumerate();
                    if (!result.factories->empty()) {
                        found = result.factories->front();
                        listed = true;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
            // Both loops use the same deadline, so a display that never answers fails the test
            // instead of hanging it.
            while (!listed && std::chrono::steady_clock::now() < deadline) {
                // Replies are taken in by this pump. Joining the thread at once, without pumping,
                // would leave it enumerating empty lists until the deadline.
                server.manualDispatcher().pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The join has to come before any ASSERT: those return from the test, and destroying a
            // thread that is still joinable terminates the program.
            lister.join();
            EXPECT_TRUE(service.worker().isThreadRunning());
            service.worker().stop();
            ASSERT_TRUE(listed) << "the simulated display was not listed";
            ASSERT_NE(dynamic_cast<Display::DriverFactoryEthernet*>(found.get()), nullptr);
            EXPECT_EQ(found->driverInfo(), Display::findDriverInfoByName(u"VX6-43"));
            EXPECT_EQ(found->serialNumber(), u"1234");
            // The worker is stopped by now, so the factory has to open with what it kept from the
            // reply. The acceptor is still running and answers.
            auto [error, driver] = found->open();
            ASSERT_TRUE(error.ok());
            auto [infoError, device] = driver->getDeviceInfo();
            ASSERT_TRUE(infoError.ok());
            // The model name is padded to eight characters before the version, hence two spaces
            // after the six of VX6-43.
            EXPECT_EQ(device.identity, "VX6-43  01X00");
        }
        server.clearPending();
    }
}

TEST_F(DriverEnumeratorTest, TheProgramsEnumeratorIsInstalledOnce)
{
    // Forcing the library to be missing gives the same error on machines with and without it.
    platform::usb::ScopedFakeUsbDevices noLibrary({}, false);
    auto enumerator = std::make_shared<DefaultDriverEnumerator>(DefaultDriverEnumerator::programSources());
    Display::setDriverEnumerator(enumerator);
    EXPECT_EQ(Display::driverEnumerator(), enumerator);
    // The program's sources: the USB library (missing here), the mount folders.
    const auto result = Display::driverEnumerator()->enumerate();
    // The number of factories is left unchecked, because these sources look at the real mount
    // folders of the machine running the test.
    EXPECT_EQ(result.errors, std::vector<zarn::String>{u"Libusb driver is not installed"});
    Display::setDriverEnumerator(nullptr);
    EXPECT_FALSE(Display::driverEnumerator());
}

TEST_F(DriverEnumeratorTest, InstallingTheDefaultEnumeratorReleasesThePreviousOne)
{
    auto previous = std::make_shared<DefaultDriverEnumerator>(emptySources());
    std::weak_ptr<Display::DriverEnumerator> watched = previous;
    // Moving gives up this test's own reference, so the installed one is the last owner and the
    // weak pointer can tell when it goes.
    Display::setDriverEnumerator(std::move(previous));
    Display::installDefaultDriverEnumerator(zarn::EthernetDiscoveryServicePrivate::instance());
    EXPECT_TRUE(watched.expired());
    const auto installed = Display::driverEnumerator();
    EXPECT_NE(dynamic_cast<DefaultDriverEnumerator*>(installed.get()), nullptr);
    // Clears the global again, so that later tests do not find the program's enumerator installed.
    Display::setDriverEnumerator(nullptr);
}

} // namespace
