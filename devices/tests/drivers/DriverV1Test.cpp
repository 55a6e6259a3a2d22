/*
 * Drives DriverV1 against a simulated display over TCP, a pseudo terminal and USB, and compares
 * the returned errors and data with what the display recorded. For each link the fixture makes a
 * new display, open() gives the driver, and the test sets answers, downloads or faults on the
 * display before it calls the driver. A command without an answer can return before the display
 * has handled it, so settle() makes a round trip before the records are read. Further tests stand
 * outside the fixture: two need TCP only, one uses a fake USB device, and one checks the command
 * block builders without any port.
 */
#include "devices/drivers/DriverV1.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/base/ClockStamp.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/FakeDisplayPort.h"
#include "platform/usb/FakeUsbDevice.h"
#include "platform/usb/LibUsbPort.h"
#include "devices/transport/Stream.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/testing/TestSupport.h"

namespace {

using Display::DriverV1;
using Display::Error;
using Display::simdisplay::SimDisplay;
using Display::simdisplay::SimDisplayLink;
using Display::simdisplay::SimFaults;

// A model whose answers the test sets.
class V1TestModel : public Display::testing::FakeDriverInfo {
public:
    // By default the model has setups sent without a size in them and is asked for device
    // information. Tests that need another behaviour pass the flags to open() through a model of
    // their own.
    explicit V1TestModel(bool sizeInHeader = false, bool deviceInfo = true)
        : sizeInHeader_(sizeInHeader), deviceInfo_(deviceInfo)
    {
    }
    bool setupSizeInHeader() const override { return sizeInHeader_; }
    bool hasDeviceInfo() const override { return deviceInfo_; }

private:
    bool sizeInHeader_;
    bool deviceInfo_;
};

// Gives a pattern in which misplaced bytes show. The factor 7 is odd, so 256 neighbouring bytes
// all differ, and i >> 8 shifts each further run of 256 by one: with seed 1, byte 0 is 1, byte 256
// is 2 and byte 2048 is 9. Swapped or repeated blocks of 2048 therefore do not compare equal by
// chance.
std::vector<uint8_t> v1Bytes(size_t size, uint8_t seed = 1)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

uint32_t v1LengthOf(const SimDisplayStream::Header& header)
{
    return SimDisplayStream::lengthOf(header);
}

class DriverV1Test : public ::testing::TestWithParam<const char*>, public zarn::test::TempDir {
protected:
    DriverV1Test() : TempDir("devices-v1") {}

    void SetUp() override
    {
        display = std::make_shared<SimDisplay>();
        link = Display::simdisplay::makeLink(GetParam(), display);
    }

    // ADD_FAILURE only records the failure, and an ASSERT cannot be used in a function that
    // returns a value. A null driver therefore reaches the caller, and each test checks it before
    // use.
    std::shared_ptr<DriverV1> open(std::shared_ptr<const Display::DriverInfo> model = std::make_shared<V1TestModel>())
    {
        auto driver = link->open(std::move(model));
        if (!driver)
            ADD_FAILURE() << "the simulated display could not be reached over " << GetParam();
        return driver;
    }

    // The stream is named after its path, which matters to the firmware upload: it takes model and
    // version from that name. An empty vector gives an empty file, not an error.
    std::shared_ptr<Display::Stream> source(const std::vector<uint8_t>& bytes, const std::string& name = "source.bin")
    {
        put(name, std::string(bytes.begin(), bytes.end()));
        return Display::FileReadStream::open(at(name), at(name));
    }

    // A round trip: everything sent before has reached the display.
    static void settle(DriverV1& driver) { ASSERT_TRUE(std::get<0>(driver.getBootCodeVersion()).ok()); }

    std::shared_ptr<SimDisplay> display;
    std::unique_ptr<SimDisplayLink> link;
};

TEST_P(DriverV1Test, SimpleCommandsSendOneBlock)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    struct Case {
        const char* name;
        std::function<Error(DriverV1&)> call;
        std::vector<uint8_t> payload;  // bytes 0 to 15
    };
    uint8_t doubleBytes[8];
    // The expected bytes are those of the double in memory, so the comparison holds on a machine
    // that stores the low byte first, as the command block does.
    const double value = 1234.5;
    std::memcpy(doubleBytes, &value, 8);
    const Case cases[] = {
        {"eraseLog", [](DriverV1& d) { return d.eraseLog(); }, {11}},
        {"eraseOriginalSetup", [](DriverV1& d) { return d.eraseOriginalSetup(); }, {17}},
        {"sendCommand5", [](DriverV1& d) { return d.sendCommand5(); }, {5}},
        {"sendCommand13", [](DriverV1& d) { return d.sendCommand13(); }, {13}},
        {"sendCommand4", [](DriverV1& d) { return d.sendCommand4(0x01020304); }, {4, 4, 3, 2, 1}},
        {"sendCommand24", [](DriverV1& d) { return d.sendCommand24(0xA0B0C0D0); }, {24, 0xD0, 0xC0, 0xB0, 0xA0}},
        {"sendCommand6",
         [&](DriverV1& d) { return d.sendCommand6(value); },
         {6, doubleBytes[0], doubleBytes[1], doubleBytes[2], doubleBytes[3], doubleBytes[4], doubleBytes[5],
          doubleBytes[6], doubleBytes[7]}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.call(*driver).ok()) << c.name;
        settle(*driver);
        const auto requests = display->requests();
        ASSERT_GE(requests.size(), 2u);
        // The header starts as all zeros and a case fills only its first bytes, so the rest of the
        // block, length field included, must have been sent as zero.
        SimDisplayStream::Header expected{};
        std::copy(c.payload.begin(), c.payload.end(), expected.begin());
        // settle() sends a request of its own, the boot version, which is now the last one. The
        // command under test is the one before it; 0x01020304 shows there as 4, 3, 2, 1 after the
        // command code.
        EXPECT_EQ(requests[requests.size() - 2], expected) << c.name;
    }
}

TEST_P(DriverV1Test, TheClockCommandCarriesTheLocalTimeInBcd)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    const auto before = Display::encodeClockStamp(Display::localClockTime());
    ASSERT_TRUE(driver->programLocalTime().ok());
    const auto after = Display::encodeClockStamp(Display::localClockTime());
    settle(*driver);
    // The clock command is the first request this display sees, since opening the link sends none.
    // settle() adds its own behind it.
    const auto request = display->requests().front();
    EXPECT_EQ(request[0], 3);
    const Display::ClockStamp sent = {request[1], request[2], request[3], request[4], request[5], request[6]};
    EXPECT_TRUE(sent == before || sent == after);
    // The six stamp bytes travel inside the command block, so no data is announced to follow.
    EXPECT_EQ(v1LengthOf(request), 0u);
}

TEST_P(DriverV1Test, UploadsAnnounceTheirLengthAndSendEveryByte)
{
    // size is what the file holds and announced is what the header must say; the two differ when a
    // padding byte is added.
    struct Case {
        const char* name;
        Error (DriverV1::*upload)(const Display::Driver::StreamPtr&);
        uint8_t code;
        size_t size;
        uint32_t announced;
    };
    const Case cases[] = {
        {"setup 5000", &DriverV1::uploadSetup, 2, 5000, 5000},
        {"setup 4096", &DriverV1::uploadSetup, 2, 4096, 4097},  // a multiple of 64 gets one more byte
        {"setup 64", &DriverV1::uploadSetup, 2, 64, 65},
        {"setup 65", &DriverV1::uploadSetup, 2, 65, 65},
        {"setup empty", &DriverV1::uploadSetup, 2, 0, 1},
        {"original setup", &DriverV1::uploadOriginalSetup, 15, 3000, 3000},
        {"logger setup", &DriverV1::programLogSetup, 18, 2048, 2049},
        {"track database", &DriverV1::uploadTrackDb, 22, 70000, 70000},
    };
    auto driver = open();
    ASSERT_TRUE(driver);
    for (const Case& c : cases) {
        // The seed is the low byte of the size, 136 for 5000 and 0 for 4096. Neighbouring cases
        // get different seeds, so data left from the previous upload would not match.
        const std::vector<uint8_t> bytes = v1Bytes(c.size, static_cast<uint8_t>(c.size));
        // A shared pointer has no operator for member pointers, so the call goes through the raw
        // pointer.
        ASSERT_TRUE((driver.get()->*c.upload)(source(bytes)).ok()) << c.name;
        settle(*driver);
        const auto upload = display->uploads().back();
        EXPECT_EQ(upload.code, c.code) << c.name;
        EXPECT_EQ(upload.announced, c.announced) << c.name;
        ASSERT_EQ(upload.received, c.announced) << c.name;
        std::vector<uint8_t> expected = bytes;
        // Commands 15 and 18 carry the file size in the first four data bytes, low byte first, in
        // place of what the file had there. 3000 is 0x0BB8 and gives B8 0B 00 00. The logger setup
        // carries 2048, the size of the file, although 2049 bytes are announced.
        if (c.code == 15 || c.code == 18)
            for (int i = 0; i < 4; ++i)
                expected[i] = static_cast<uint8_t>(c.size >> (8 * i));
        // The padding byte must be zero. An empty setup thus arrives as a single zero byte, since
        // 0 is a multiple of 64 too.
        expected.resize(c.announced, 0);
        EXPECT_EQ(upload.bytes, expected) << c.name;
    }
}

TEST_P(DriverV1Test, ASetupUploadCarriesItsSizeWhenTheModelAsks)
{
    auto driver = open(std::make_shared<V1TestModel>(true));
    ASSERT_TRUE(driver);
    const std::vector<uint8_t> bytes = v1Bytes(5000);
    ASSERT_TRUE(driver->uploadSetup(source(bytes)).ok());
    settle(*driver);
    const auto upload = display->uploads().back();
    // 5000 is 0x1388, so bytes 10 to 13 read 88 13 00 00, low byte first. They replace what the
    // file had there, and from byte 14 on the file must arrive unchanged.
    EXPECT_EQ(std::vector<uint8_t>(upload.bytes.begin() + 10, upload.bytes.begin() + 14),
              (std::vector<uint8_t>{0x88, 0x13, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(upload.bytes.begin() + 14, upload.bytes.end()),
              std::vector<uint8_t>(bytes.begin() + 14, bytes.end()));
}

TEST_P(DriverV1Test, FirmwareUploadsNameTheirModelAndVersion)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    const std::vector<uint8_t> bytes = v1Bytes(3000);
    ASSERT_TRUE(driver->uploadFirmware(source(bytes, "VX24_01V05.bin")).ok());
    settle(*driver);
    const auto upload = display->uploads().back();
    EXPECT_EQ(upload.code, 1);
    // The header holds the model in eight bytes, filled up with zeros, then the five of the
    // version. The literal is split because "\0" directly followed by "01" would be read as one
    // octal escape, and its length is given because it contains zeros.
    EXPECT_EQ(std::string(upload.header.begin() + 1, upload.header.begin() + 14),
              std::string("VX24\0\0\0\0" "01V05", 13));
    EXPECT_EQ(upload.bytes, bytes);
}

TEST_P(DriverV1Test, DownloadsFillTheStreamWithTheAnnouncedLength)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    // Setup: the first word is the length and gives way to "OPAL".
    std::vector<uint8_t> setup = v1Bytes(10000);
    // 0x2710 is 10000, stored low byte first.
    setup[0] = 0x10, setup[1] = 0x27, setup[2] = 0, setup[3] = 0;
    display->setDownload(16, setup);
    auto target = Display::FileWriteStream::open(at("setup.zvs"));
    ASSERT_TRUE(driver->downloadSetup(target).ok());
    // 10000 bytes take five blocks of 2048, which is 10240. The stream must end at the length the
    // setup states, without the 240 bytes that fill the last block.
    EXPECT_EQ(target->size(), 10000);
    target.reset();
    std::string got = get("setup.zvs");
    ASSERT_EQ(got.size(), 10000u);
    EXPECT_EQ(got.substr(0, 4), "OPAL");
    EXPECT_EQ(got.substr(4), std::string(setup.begin() + 4, setup.end()));

    // The whole applet log: its length at bytes 40 to 43, 0xFFFF in the request.
    std::vector<uint8_t> log = v1Bytes(5000);
    log[40] = 0x88, log[41] = 0x13, log[42] = 0, log[43] = 0;
    display->setDownload(20, log);
    auto logTarget = Display::FileWriteStream::open(at("log.bin"));
    ASSERT_TRUE(driver->downloadAppletLog(logTarget, Display::AppletLogDownload::Whole).ok());
    // The log arrives in three blocks, 6144 bytes, and is cut to the 5000 that its bytes 40 to 43
    // state. The next download gets the same data as Recent, asks with length 0 and keeps all
    // three blocks.
    EXPECT_EQ(logTarget->size(), 5000);
    // No settle() is needed here: the display had to handle the request before it could send the
    // data that the driver has read.
    EXPECT_EQ(v1LengthOf(display->requests().back()), 0xFFFFu);
    auto recent = Display::FileWriteStream::open(at("recent.bin"));
    ASSERT_TRUE(driver->downloadAppletLog(recent, Display::AppletLogDownload::Recent).ok());
    EXPECT_EQ(recent->size(), 3 * 2048);
    EXPECT_EQ(v1LengthOf(display->requests().back()), 0u);

    // Track database: whole blocks.
    display->setDownload(23, v1Bytes(4097));
    auto trackTarget = Display::FileWriteStream::open(at("track.bin"));
    ASSERT_TRUE(driver->downloadTrackDb(trackTarget).ok());
    // 4097 bytes are two blocks and one byte, so a third block is sent. Nothing in a track
    // database states its length, so the file keeps all 6144 bytes.
    EXPECT_EQ(trackTarget->size(), 3 * 2048);
}

TEST_P(DriverV1Test, ADownloadNeverClaimsMoreThanItsBlocks)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    std::vector<uint8_t> setup = v1Bytes(3000);
    setup[0] = 0xFF, setup[1] = 0xFF, setup[2] = 0xFF, setup[3] = 0x00;  // 16 MiB in two blocks
    display->setDownload(16, setup);
    auto target = Display::FileWriteStream::open(at("setup.zvs"));
    ASSERT_TRUE(driver->downloadSetup(target).ok());
    // The length field says 16777215, but two blocks hold 4096 bytes. What was received is the
    // upper limit, so the stream is not stretched past real data.
    EXPECT_EQ(target->size(), 2 * 2048);
    target.reset();
    EXPECT_EQ(get("setup.zvs").size(), 2u * 2048u);
    // The display is still in step.
    EXPECT_TRUE(std::get<0>(driver->getBootCodeVersion()).ok());
}

TEST_P(DriverV1Test, NothingToDownloadIsCode8)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    auto target = Display::FileWriteStream::open(at("none.bin"));
    const Error none = driver->downloadTrackDb(target);  // the display announces 0 blocks
    EXPECT_EQ(none.code, Error::NoData);
    EXPECT_EQ(none.text, u"Nothing to download");

    // The next case waits until the port gives up, so the time-out is lowered to keep the test
    // short.
    driver->port()->setTimeoutLocked(300);
    display->setAnswer(16, {});  // no answer at all
    // Silence in place of the block count gives the same code as a count of 0. Once blocks have
    // been announced, missing data is a read error instead, as the test of a cut download shows.
    EXPECT_EQ(driver->downloadSetup(target).code, Error::NoData);
}

TEST_P(DriverV1Test, DeviceInformationInEveryLength)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    auto [error, device] = driver->getDeviceInfo();
    ASSERT_TRUE(error.ok());
    EXPECT_EQ(device.identity, "VX6-43  01X00");
    EXPECT_EQ(device.firmwareVersion, "01B01");
    EXPECT_EQ(device.serialNumber, 1234u);
    EXPECT_EQ(device.pageSize, 2048u);
    EXPECT_FALSE(device.lacksIdentity());

    // A short answer keeps the N marker of a display that did not say who it is.
    std::vector<uint8_t> shortAnswer = {10, 0};
    const auto record = display->record();
    shortAnswer.insert(shortAnswer.end(), record.begin(), record.begin() + 10);
    display->setAnswer(14, shortAnswer);
    auto [shortError, shortDevice] = driver->getDeviceInfo();
    ASSERT_TRUE(shortError.ok());
    EXPECT_EQ(shortDevice.serialNumber, 1234u);
    EXPECT_TRUE(shortDevice.lacksIdentity());
    // The full identity above has the model in its first eight characters and the version from
    // index 8 on, so the marker stands where the version would start.
    EXPECT_EQ(shortDevice.identity[8], 'N');

    display->setAnswer(14, {0, 0});
    // A length of 0 is a valid answer and no error. Callers have to ask lacksIdentity() to learn
    // that nothing was told.
    auto [emptyError, emptyDevice] = driver->getDeviceInfo();
    EXPECT_TRUE(emptyError.ok());
    EXPECT_TRUE(emptyDevice.lacksIdentity());
}

TEST_P(DriverV1Test, ALongDeviceAnswerDoesNotUpsetTheNextCommand)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    // A newer display sends 60 bytes; the 14 it adds look like a boot version.
    std::vector<uint8_t> longAnswer = {60, 0};
    const auto record = display->record();
    longAnswer.insert(longAnswer.end(), record.begin(), record.end());
    // A boot version is five characters long. If the driver left the extra bytes unread, the next
    // command would take "XXXXX" for its answer, so it has to read and drop them.
    const std::string extra = "XXXXXYYYYYZZZZ";
    longAnswer.insert(longAnswer.end(), extra.begin(), extra.end());
    display->setAnswer(14, longAnswer);
    auto [error, device] = driver->getDeviceInfo();
    ASSERT_TRUE(error.ok());
    EXPECT_EQ(device.identity, "VX6-43  01X00");
    const auto [bootError, boot] = driver->getBootCodeVersion();
    ASSERT_TRUE(bootError.ok());
    EXPECT_EQ(boot, "01B01");
}

TEST_P(DriverV1Test, AModelWithoutDeviceInformationIsNotAsked)
{
    auto driver = open(std::make_shared<V1TestModel>(false, false));
    ASSERT_TRUE(driver);
    auto [error, device] = driver->getDeviceInfo();
    EXPECT_TRUE(error.ok());
    EXPECT_TRUE(device.lacksIdentity());
    settle(*driver);
    // Requests are counted after settle(), so the one entry is its own, and getDeviceInfo() has
    // sent nothing.
    EXPECT_EQ(display->requests().size(), 1u);  // the boot version only
}

TEST_P(DriverV1Test, TheLogDirectoryAndTheBootVersion)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    EXPECT_TRUE(std::get<1>(driver->isLogEmpty()));
    // Each run has 12 bytes: six raw ones, a four-byte value and a two-byte value, low byte first.
    // The final 1, 2 of the second run must come out as 0x0201.
    display->setLogRuns({{1, 2, 3, 4, 5, 6, 0x10, 0, 0, 0, 7, 0}, {9, 9, 9, 9, 9, 9, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}});
    auto [error, runs] = driver->logRuns();
    ASSERT_TRUE(error.ok());
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_EQ((*runs)[0].raw[5], 6);
    EXPECT_EQ((*runs)[0].value, 16u);
    EXPECT_EQ((*runs)[1].value, 0xFFFFFFFFu);
    EXPECT_EQ((*runs)[1].shortValue, 0x0201u);
    EXPECT_EQ(std::get<1>(driver->logRunCount()), 2u);
    EXPECT_FALSE(std::get<1>(driver->isLogEmpty()));
    // A directory cut short is a read error.
    driver->port()->setTimeoutLocked(300);
    // The count says 3 runs, which need 36 bytes, and only three bytes follow it.
    display->setAnswer(9, {3, 0, 1, 2, 3});
    const auto [cut, count] = driver->logRunCount();
    EXPECT_EQ(cut.code, Error::ReadDevice);
}

TEST_P(DriverV1Test, ASilentDisplayEndsTheOperationWithinTheTimeout)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    driver->port()->setTimeoutLocked(300);
    SimFaults faults;
    faults.silent = true;
    display->setFaults(faults);
    EXPECT_EQ(std::get<0>(driver->getDeviceInfo()).code, Error::ReadDevice);
    EXPECT_EQ(std::get<0>(driver->getBootCodeVersion()).code, Error::ReadDevice);
    EXPECT_TRUE(std::get<1>(driver->getBootCodeVersion()).empty());
    // waitForDeviceReady puts the port's own time-out back.
    display->setFaults({});
    EXPECT_TRUE(driver->waitForDeviceReady().ok());
    EXPECT_EQ(driver->port()->timeoutLocked(), 300u);
}

TEST_P(DriverV1Test, ADownloadCutShortIsAReadError)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    driver->port()->setTimeoutLocked(300);
    display->setDownload(23, v1Bytes(4096), 5);  // announces 5 blocks, sends 2
    auto target = Display::FileWriteStream::open(at("track.bin"));
    // The two blocks that did arrive do not make the download a success: five were announced, and
    // the driver must report those that never came.
    EXPECT_EQ(driver->downloadTrackDb(target).code, Error::ReadDevice);
}

// A display that went and one that stopped taking data are both write
// errors, and each says which it was. A serial line cannot tell the two
// apart: the display that went reads as one that stopped listening.
TEST_P(DriverV1Test, ADisplayThatGoesAwayOrStallsMidUploadSaysWhich)
{
    const bool line = std::string(GetParam()) == "pty";
    // Both expected texts are only the beginning of the message. What follows them, a duration or
    // the detail in brackets, is not compared.
    const char* const timedOut = "Error writing to device: timed out, the device took no data for ";
    const struct {
        const char* what;
        bool close;
        const char* expected;
    } cases[] = {
        {"gone", true, line ? timedOut : "Error writing to device: the connection was closed ("},
        {"stalled", false, timedOut},
    };
    // More than the system's socket buffers hold.
    put("large.bin", std::string(32 * 1024 * 1024, '\x5A'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One link at a time: the USB one stands for the bus.
        link.reset();
        display = std::make_shared<SimDisplay>();
        link = Display::simdisplay::makeLink(GetParam(), display);
        auto driver = open();
        ASSERT_TRUE(driver);
        driver->port()->setTimeoutLocked(300);
        // One of the two faults is set per case: the conditional expression yields the field
        // itself, so the assignment goes to the chosen one. The display takes 100000 bytes first,
        // which puts the break in the middle of the upload and not at its command block.
        SimFaults faults;
        (c.close ? faults.closeAfterInput : faults.stallAfterInput) = 100000;
        display->setFaults(faults);
        const Error error = driver->uploadSetup(Display::FileReadStream::open(at("large.bin"), at("large.bin")));
        EXPECT_EQ(error.code, Error::WriteDevice);
        const std::string text = zarn::toUtf8(error.text);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix without looking through the whole text.
        EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
    }
}

TEST_P(DriverV1Test, AnAbortedUploadStopsAtTheNextBlock)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    auto stream = source(v1Bytes(32 * 1024 * 1024));
    // The callback gets the number of bytes the display has taken in. Aborting at 64 KiB makes
    // sure the upload is under way, and the captured pointer keeps the stream alive for as long as
    // the callback is set.
    display->setOnInput([stream](uint64_t bytesIn) {
        if (bytesIn >= 64 * 1024)
            stream->abort();
    });
    const Error error = driver->uploadSetup(stream);
    // Removing the callback also releases the stream it had captured.
    display->setOnInput({});
    EXPECT_EQ(error.code, Error::Aborted);
    // How much still arrives depends on what the link had buffered, so the test only asks for less
    // than the whole.
    EXPECT_LT(display->uploads().back().received, 32u * 1024 * 1024);

    // Aborted before it starts: nothing goes, not even zeros in its place.
    auto* memory = new Display::SimFakeDisplayPort();
    DriverV1 quiet(zarn::RefCountedGuardedPtr<zarn::PortBase>(memory), std::make_shared<V1TestModel>());
    auto early = source(v1Bytes(5000), "early.bin");
    early->abort();
    EXPECT_EQ(quiet.uploadTrackDb(early).code, Error::Aborted);
    // Not even the command block may go out: it would announce 5000 bytes that the display then
    // waits for.
    EXPECT_EQ(memory->bytesWritten(), 0u);
}

// The program's close interrupts the driver: a transfer ends at its next
// block, and an interrupted driver reads nothing more.
TEST_P(DriverV1Test, AnInterruptStopsATransferAtTheNextBlock)
{
    auto driver = open();
    ASSERT_TRUE(driver);
    constexpr size_t kSize = 32 * 1024 * 1024;
    display->setOnInput([driver](uint64_t bytesIn) {
        if (bytesIn >= 64 * 1024)
            driver->interrupt();
    });
    const Error error = driver->uploadSetup(source(v1Bytes(kSize)));
    display->setOnInput({});
    EXPECT_EQ(error.code, Error::Aborted);
    EXPECT_LT(display->uploads().back().received, kSize);

    // The first display is left in the middle of an upload whose announced length never came, and
    // its driver stays interrupted. The reading half therefore gets a new pair.
    auto fresh = std::make_shared<SimDisplay>();
    auto freshLink = Display::simdisplay::makeLink(GetParam(), fresh);
    auto reader = freshLink->open(std::make_shared<V1TestModel>());
    ASSERT_TRUE(reader);
    fresh->setDownload(23, v1Bytes(4096));
    // The display has data ready, so only the interrupt can explain the empty target: the download
    // must end before it writes anything to the stream.
    reader->interrupt();
    auto target = Display::FileWriteStream::open(at("track.bin"));
    EXPECT_EQ(reader->downloadTrackDb(target).code, Error::Aborted);
    EXPECT_EQ(target->size(), 0);
}

// Over TCP a read looks at the interrupt while it waits, so a silent display
// does not hold the close for the port's time-out.
TEST(DriverV1TcpTest, AnInterruptEndsAReadThatWaitsForASilentDisplay)
{
    auto display = std::make_shared<SimDisplay>();
    auto link = Display::simdisplay::makeLink("tcp", display);
    auto driver = link->open(std::make_shared<V1TestModel>());
    ASSERT_TRUE(driver);
    // Two minutes. If the read did not look at the interrupt, the test would hang that long and
    // then report a read error instead of Aborted.
    driver->port()->setTimeoutLocked(120000);
    SimFaults faults;
    faults.silent = true;
    display->setFaults(faults);
    // The interrupt is raised when the request arrives at the display, so the command has already
    // been sent and only its answer is outstanding.
    display->setOnInput([driver](uint64_t) { driver->interrupt(); });
    const auto [error, version] = driver->getBootCodeVersion();
    display->setOnInput({});
    EXPECT_EQ(error.code, Error::Aborted);
    EXPECT_TRUE(version.empty());
}

// The long wait for the device raises the port's time-out for itself only:
// the port's own comes back also when the wait fails.
TEST(DriverV1TcpTest, AFailedWaitForTheDevicePutsThePortsTimeOutBack)
{
    auto display = std::make_shared<SimDisplay>();
    auto link = Display::simdisplay::makeLink("tcp", display);
    auto driver = link->open(std::make_shared<V1TestModel>());
    ASSERT_TRUE(driver);
    auto v1 = std::dynamic_pointer_cast<DriverV1>(driver);
    ASSERT_TRUE(v1);
    driver->port()->setTimeoutLocked(300);
    SimFaults faults;
    faults.silent = true;
    display->setFaults(faults);
    // The display stays silent, so without this the long wait would run its full time. The
    // interrupt makes it fail early, and the time-out must be put back on that path as well.
    display->setOnInput([driver](uint64_t) { driver->interrupt(); });
    EXPECT_EQ(v1->waitForDeviceReady().code, Error::Aborted);
    display->setOnInput({});
    EXPECT_EQ(driver->port()->timeoutLocked(), 300u);
}

TEST(DriverV1UsbTest, AUsbDisplayIsReachedOnItsEndpoints)
{
    const auto model = std::make_shared<V1TestModel>();
    auto fake = std::make_shared<platform::usb::FakeUsbDevice>(model->usbVendorId, model->usbProductId);
    fake->setString(fake->manufacturerIndex, u"ZARN Ltd.");
    fake->setString(fake->productIndex, u"Display");
    // The fake does not react to commands. The five bytes of the answer are queued in advance and
    // wait for the driver's read.
    fake->queueRead({'0', '2', 'B', '0', '7'});
    // The fake stands for the connected devices only while this object lives, so the listing and
    // both openings have to stay within its scope.
    platform::usb::ScopedFakeUsbDevices usb({fake});
    const auto devices = zarn::LibUsbPort::listDevices();
    ASSERT_EQ(devices.size(), 1u);
    auto [error, driver] = DriverV1::openUsb(devices.front(), model);
    ASSERT_TRUE(error.ok());
    auto v1 = std::dynamic_pointer_cast<DriverV1>(driver);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->port()->timeoutLocked(), DriverV1::kUsbTimeoutMs);
    const auto [bootError, boot] = v1->getBootCodeVersion();
    ASSERT_TRUE(bootError.ok());
    EXPECT_EQ(boot, "02B07");
    ASSERT_EQ(fake->writes().size(), 1u);
    // 19 is the command code of the boot version request. A single write shows that opening the
    // device sent nothing of its own.
    EXPECT_EQ(fake->writes().front()[0], 19);
    const auto endpoints = fake->endpointsUsed();
    // In a USB endpoint address the top bit gives the direction: 0x01 is endpoint 1 towards the
    // device, 0x82 is endpoint 2 towards the host.
    EXPECT_NE(std::find(endpoints.begin(), endpoints.end(), 0x01), endpoints.end());
    EXPECT_NE(std::find(endpoints.begin(), endpoints.end(), 0x82), endpoints.end());

    fake->openResult = -3;  // access denied
    auto [failed, none] = DriverV1::openUsb(devices.front(), model);
    EXPECT_EQ(failed.code, Error::Failed);
    EXPECT_EQ(failed.text, u"Failed to open libusb port");
    // A failed opening gives a null driver with the error, so callers must check the error before
    // they use the pointer.
    EXPECT_FALSE(none);
}

// The link name becomes the end of the test name, where googletest accepts letters, digits and
// underscores only. A new link must also be known to makeLink(), and the stall test compares with
// "pty" by text.
INSTANTIATE_TEST_SUITE_P(Links, DriverV1Test, ::testing::Values("tcp", "pty", "usb"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

namespace {

// build changes a vector that already has contents, and hex is the whole expected block, two
// digits for each byte.
struct BlockCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> build;
    std::string hex;
};

// Each builder gives exactly 20 bytes, whatever the vector held before.
TEST(DriverV1CommandBlockTest, BuildersGiveTheBlocksBytes)
{
    // Gives A0 to B3, twenty different nonzero bytes, so a stored block that is cut, shifted or
    // cleared in part shows in the text.
    uint8_t stored[DriverV1::kCommandSize];
    for (size_t i = 0; i < sizeof stored; ++i)
        stored[i] = static_cast<uint8_t>(0xA0 + i);
    // In the clock block each decimal digit takes one hex digit and the seconds come first:
    // 2031-03-05 09:07:45 becomes 45 07 09 05 03 31, without the century. The double 1.0 is
    // 0x3FF0000000000000 and is sent low byte first, so F0 3F ends its eight bytes.
    const BlockCase cases[] = {
        {"plain 19", [](auto& b) { DriverV1::makeCommandBlock(b, 19); }, "1300000000000000000000000000000000000000"},
        {"clock", [](auto& b) { DriverV1::makeCommandBlock3(b, Display::ClockTime{2031, 3, 5, 9, 7, 45}); },
         "0345070905033100000000000000000000000000"},
        {"4 of -1", [](auto& b) { DriverV1::makeCommandBlock4(b, -1); }, "04ffffffff000000000000000000000000000000"},
        {"4 of 0x01020304", [](auto& b) { DriverV1::makeCommandBlock4(b, 0x01020304); },
         "0404030201000000000000000000000000000000"},
        {"5", [](auto& b) { DriverV1::makeCommandBlock5(b); }, "0500000000000000000000000000000000000000"},
        {"6 of 1.0", [](auto& b) { DriverV1::makeCommandBlock6(b, 1.0); }, "06000000000000f03f0000000000000000000000"},
        {"11", [](auto& b) { DriverV1::makeCommandBlock11(b); }, "0b00000000000000000000000000000000000000"},
        {"13", [](auto& b) { DriverV1::makeCommandBlock13(b); }, "0d00000000000000000000000000000000000000"},
        {"17", [](auto& b) { DriverV1::makeCommandBlock17(b); }, "1100000000000000000000000000000000000000"},
        {"24 of -1", [](auto& b) { DriverV1::makeCommandBlock24(b, -1); }, "18ffffffff000000000000000000000000000000"},
        {"stored", [&stored](auto& b) { DriverV1::copyCommandBlock(b, stored); },
         "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3"},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The vector starts longer than a block and full of 0x5A. A builder that does not shrink
        // it fails on the size, and one that sets only its own fields leaves 5a in the text.
        std::vector<uint8_t> block(300, 0x5A);
        c.build(block);
        ASSERT_EQ(block.size(), DriverV1::kCommandSize);
        EXPECT_EQ(zarn::test::hexOf(block.data(), block.size()), c.hex);
    }
}

} // namespace
