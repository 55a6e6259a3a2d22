/*
 * Checks the in-memory ports that stand in for a connected display. The plain port is a pair of
 * byte queues with whole-count reads; the simulated one also parses written requests, skips
 * announced payload and queues answers as a given model would. The tests feed it raw headers, run
 * a real driver over it, and finally reach it through the fake factory.
 */
#include "devices/drivers/FakeDisplayPort.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/DriverV1.h"
#include "devices/factories/FakeDriverFactory.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/base/Exception.h"

namespace {

using Display::SimFakeDisplayPort;

// Builds a 20-byte request header with the type in byte 0 and the payload length in bytes 16 to
// 19, low byte first: 5000 is 0x1388, so they become 88 13 00 00.
std::vector<uint8_t> fakeRequest(uint8_t type, uint32_t length = 0)
{
    std::vector<uint8_t> header(20, 0);
    header[0] = type;
    for (int i = 0; i < 4; ++i)
        header[16 + i] = static_cast<uint8_t>(length >> (8 * i));
    return header;
}

// Zero means success. A failing ASSERT in here leaves just this helper, and the calling test
// carries on.
void fakeWrite(zarn::PortBase& port, const std::vector<uint8_t>& bytes)
{
    ASSERT_EQ(port.writeAll(bytes), 0u);
}

TEST(FakeDisplayPortTest, ReadsTakeWholeCountsOrFailAtOnce)
{
    FakeDisplayPort port;
    port.receiveQueue().push_back(7);
    zarn::PortCanRunCheckerAlways always;
    uint8_t buffer[2] = {};
    // Starts at 99 so that the 0 expected below proves the failed read set it.
    size_t received = 99;
    // Two bytes are asked for and one is queued: the read fails and takes nothing, so the byte is
    // still there for the next read.
    EXPECT_EQ(port.read(buffer, 2, received, always), zarn::CommsError::Timeout);
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(port.receiveQueue().size(), 1u);
    EXPECT_EQ(port.read(buffer, 1, received, always), 0u);
    EXPECT_EQ(buffer[0], 7);
    size_t available = 9;
    EXPECT_EQ(port.pollStatus(available), 0u);
    EXPECT_EQ(available, 0u);
    EXPECT_EQ(port.msPerCharacter(), 5.0);
    EXPECT_EQ(port.timeout(), 10000u);
    port.setTimeout(20);
    EXPECT_EQ(port.timeout(), 20u);
}

TEST(FakeDisplayPortTest, TheSimulatedDisplayAnswersAsTheModel)
{
    const auto vx34 = Display::findDriverInfoByName(u"VX34");
    ASSERT_TRUE(vx34);
    // The port gets a raw pointer to the model, so vx34 has to stay alive as long as the port is
    // in use.
    zarn::RefCountedGuardedPtr<zarn::PortBase> port(new SimFakeDisplayPort(vx34.get()));
    Display::DriverV1 driver(port, vx34);
    auto [error, device] = driver.getDeviceInfo();
    ASSERT_TRUE(error.ok());
    EXPECT_EQ(device.identity, "VX34    16x00");
    EXPECT_EQ(device.firmwareVersion, "01B01");
    EXPECT_EQ(device.serialNumber, 1234u);
    EXPECT_EQ(device.pageSize, 2048u);
    // The effective version agrees with "16x00" at the end of the identity, not with the firmware
    // version "01B01".
    const NumberPair version = device.effectiveFirmwareVersion();
    EXPECT_EQ(version.first(), 16);
    EXPECT_EQ(version.separator(), 'x');
    EXPECT_EQ(version.second(), 0);
    EXPECT_EQ(std::get<1>(driver.getBootCodeVersion()), "01B01");
    EXPECT_EQ(std::get<1>(driver.logRunCount()), 0u);
}

TEST(FakeDisplayPortTest, LongModelNamesAreCutAndNoModelGivesTheFixedIdentity)
{
    Display::testing::FakeDriverInfo longName(1, false, u"ABCDEFGHIJK");
    SimFakeDisplayPort cut(&longName);
    // The 13 bytes from offset 29 hold eight for the name and five for the version, so the
    // eleven-letter name loses IJK and no space is left between the two.
    EXPECT_EQ(std::string(cut.record().begin() + 29, cut.record().begin() + 42), "ABCDEFGH16x00");
    SimFakeDisplayPort none;
    EXPECT_EQ(std::string(none.record().begin() + 29, none.record().begin() + 42), "OVK VX7 16x00");
}

TEST(FakeDisplayPortTest, UploadDataIsSwallowedAndRequestsMayComeInPieces)
{
    SimFakeDisplayPort port;
    // Announces 5000 bytes, which the writes below supply as 2048 + 2048 + 904. Until they are in,
    // written bytes count as payload and not as headers.
    fakeWrite(port, fakeRequest(2, 5000));
    // The fill value 19 is also the request type used below that does get an answer, so payload
    // mistaken for a header could show up in the receive queue.
    const std::vector<uint8_t> data(2048, 19);
    fakeWrite(port, data);
    fakeWrite(port, data);
    fakeWrite(port, std::vector<uint8_t>(904, 19));
    EXPECT_TRUE(port.receiveQueue().empty());
    EXPECT_EQ(port.pendingPayload(), 0u);

    const auto boot = fakeRequest(19);
    // Half a header must wait without an answer; the five answer bytes come once the other ten
    // bytes complete it.
    fakeWrite(port, std::vector<uint8_t>(boot.begin(), boot.begin() + 10));
    EXPECT_TRUE(port.receiveQueue().empty());
    fakeWrite(port, std::vector<uint8_t>(boot.begin() + 10, boot.end()));
    EXPECT_EQ(port.receiveQueue().size(), 5u);
    EXPECT_EQ(port.bytesWritten(), 20u + 5000u + 20u);
}

TEST(FakeDisplayPortTest, RequestsADisplayNeverGetsThrow)
{
    for (uint8_t code : {8, 10, 21, 25, 255}) {
        // A new port for each code, so one refused request cannot affect the next.
        SimFakeDisplayPort port;
        const auto request = fakeRequest(code);
        size_t written = 0;
        EXPECT_THROW(port.write(request.data(), request.size(), written), zarn::InternalException) << int(code);
        EXPECT_TRUE(port.transmitQueue().empty());
    }
    SimFakeDisplayPort quiet;
    // These types are accepted without an answer, so a caller that waits for bytes after one of
    // them would time out.
    for (uint8_t code : {3, 4, 5, 6, 7, 11, 12, 13, 20, 23, 24})
        fakeWrite(quiet, fakeRequest(code));
    EXPECT_TRUE(quiet.receiveQueue().empty());
}

TEST(FakeDisplayPortTest, TheFakeFactoryOpensASimulatedDriver)
{
    const auto vx34 = Display::findDriverInfoByName(u"VX34");
    auto factory = std::make_shared<Display::FakeDriverFactory>(vx34);
    EXPECT_TRUE(factory->isValid());
    EXPECT_TRUE(factory->isSimulated());
    EXPECT_TRUE(factory->serialNumber().empty());
    EXPECT_EQ(factory->name(), u"Fake VX34");
    EXPECT_EQ(factory->description(), u"Fake display driver, should not be present in release build.");
    // The same factory object changes its texts, so the mode is read at each call and not at
    // construction.
    Display::setHelpGenerationMode(true);
    EXPECT_EQ(factory->name(), u"VX34");
    EXPECT_EQ(factory->description(), vx34->description());
    // This test has no fixture to restore the global mode, so it is switched off here before the
    // rest runs.
    Display::setHelpGenerationMode(false);

    auto [error, driver] = factory->open();
    ASSERT_TRUE(error.ok());
    ASSERT_TRUE(driver);
    EXPECT_TRUE(driver->isSimulated());
    EXPECT_TRUE(std::get<0>(driver->getDeviceInfo()).ok());

    // A fake display has no serial, so its model alone decides whether two factories mean the same
    // device.
    EXPECT_TRUE(factory->isSameDevice(Display::FakeDriverFactory(vx34)));
    EXPECT_FALSE(factory->isSameDevice(Display::FakeDriverFactory(Display::findDriverInfoByName(u"VX35"))));
    Display::FakeDriverFactory empty(nullptr);
    EXPECT_FALSE(empty.isValid());
    // Without a model there is no icon to name: an invalid fake factory throws here, so check
    // isValid() first.
    EXPECT_THROW(empty.icon(), zarn::Exception);
}

} // namespace
