/*
 * Runs DriverMedia against a temporary folder tree, where the display is a folder and uploads,
 * erases and the clock command show up as files in it. The fixture writes one info file into a
 * card folder; a test adds what else it needs, calls the driver and reads the folder back. Each
 * call of driver() builds a new object from the info file, so a test that relies on state such as
 * an interrupt keeps one pointer. The enumeration test covers the step before: mount folders are
 * searched for info files, each usable one gives a factory, and a factory opens a driver.
 */
#include "devices/drivers/DriverMedia.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/base/ClockStamp.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/transport/Stream.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

namespace {

using Display::DriverFactory;
using Display::DriverFactoryMedia;
using Display::DriverMedia;
using Display::Error;

// The first line is the model name, the others are key and value. The enumeration test expects
// serial 4711 from this text, while the device information test writes its own copy, so a changed
// value has to be followed up in both.
constexpr char kMediaInfo[] = "VX34\nversion: 16x02\nserial: 4711\nboot: 02B01\noem_serial: 99\n";

class DriverMediaTest : public zarn::test::TempDirTest {
protected:
    DriverMediaTest() : TempDirTest("devices-media") { put("card/zvs.nfo", kMediaInfo); }

    zarn::String card() const { return at("card"); }
    // The info file is read again at every call, so a test that rewrites zvs.nfo sees the new
    // values in the next driver. Two drivers share nothing here but the folder.
    std::shared_ptr<DriverMedia> driver() const
    {
        const auto model = Display::findDriverInfoByName(u"VX34");
        return std::make_shared<DriverMedia>(Display::readDeviceInfoFile(at("card/zvs.nfo")), card(), model);
    }
    std::vector<std::string> cardFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir() / "card"))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order. Sorted by bytes, "zvs.nfo" comes before
        // "zvssetup.bin", since '.' (0x2E) is below 's'; the expected lists rely on that.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DriverMediaTest, UploadsCopyTheStreamIntoTheirFile)
{
    // 10000 is 16 times 625, so a copy in blocks of any larger power of two ends with a partial
    // block.
    const std::string bytes(10000, 'q');
    struct Case {
        Error (DriverMedia::*upload)(const Display::Driver::StreamPtr&);
        const char* file;
    };
    const Case cases[] = {
        {&DriverMedia::uploadSetup, "zvssetup.bin"},
        {&DriverMedia::uploadFirmware, "zvsfirm.bin"},
        {&DriverMedia::uploadOriginalSetup, "orgsetup.zvs"},
        {&DriverMedia::programLogSetup, "logsetup.bin"},
    };
    for (const Case& c : cases) {
        auto stream = Display::FileReadStream::open(put("source.bin", bytes), u"source");
        // The member pointer operator binds less tightly than the dereference and the call more
        // tightly than both, hence the outer parentheses. The temporary shared pointer lives to
        // the end of the full expression, so the driver outlasts the call.
        const Error error = (*driver().*c.upload)(stream);
        EXPECT_TRUE(error.ok()) << c.file << ": " << zarn::toUtf8(error.displayText());
        EXPECT_EQ(get(std::string("card/") + c.file), bytes) << c.file;
    }
}

TEST_F(DriverMediaTest, AFailedOrAbortedUploadLeavesNoShortFileAndKeepsTheOldOne)
{
    put("card/zvssetup.bin", "old setup");
    // The stream claims more than its file holds: the second block fails.
    auto failing = Display::FileReadStream::open(put("short.bin", std::string(5000, 's')), u"short");
    failing->setSize(9000);
    EXPECT_EQ(driver()->uploadSetup(failing).code, Error::ReadFile);
    // The old text must survive whole: 5000 good bytes were there to copy before the read failed,
    // and none of them may end up in the target.
    EXPECT_EQ(get("card/zvssetup.bin"), "old setup");

    auto aborted = Display::FileReadStream::open(put("whole.bin", std::string(5000, 'w')), u"whole");
    aborted->abort();
    EXPECT_EQ(driver()->uploadFirmware(aborted).code, Error::Aborted);
    // No zvsfirm.bin existed before the aborted upload, so none may exist now. Comparing the full
    // list also catches a partial copy left behind under some other name.
    EXPECT_EQ(cardFiles(), (std::vector<std::string>{"zvs.nfo", "zvssetup.bin"}));
}

// The program closing interrupts the driver: a copy in either direction
// stops, and the medium keeps the file it had.
TEST_F(DriverMediaTest, AnInterruptedDriverCopiesNothing)
{
    put("card/zvssetup.bin", "old setup");
    put("card/orgsetup.zvs", std::string(9999, 'o'));
    auto interrupted = driver();
    interrupted->interrupt();
    auto source = Display::FileReadStream::open(put("new.bin", std::string(5000, 'n')), u"new");
    EXPECT_EQ(interrupted->uploadSetup(source).code, Error::Aborted);
    EXPECT_EQ(get("card/zvssetup.bin"), "old setup");
    EXPECT_EQ(cardFiles(), (std::vector<std::string>{"orgsetup.zvs", "zvs.nfo", "zvssetup.bin"}));
    auto target = Display::FileWriteStream::open(at("download.zvs"));
    EXPECT_EQ(interrupted->downloadSetup(target).code, Error::Aborted);
    // The test gives up its hold on the stream before it reads the file back. The file lies
    // outside the card folder, so it would not show in cardFiles().
    target.reset();
    EXPECT_EQ(get("download.zvs"), "");
}

TEST_F(DriverMediaTest, DownloadSetupGivesTheWholeOriginalSetup)
{
    const std::string bytes(9999, 'o');
    put("card/orgsetup.zvs", bytes);
    auto stream = Display::FileWriteStream::open(at("download.zvs"));
    ASSERT_TRUE(driver()->downloadSetup(stream).ok());
    EXPECT_EQ(stream->size(), 9999);
    stream.reset();
    EXPECT_EQ(get("download.zvs"), bytes);

    std::filesystem::remove(dir() / "card/orgsetup.zvs");
    auto missing = Display::FileWriteStream::open(at("missing.zvs"));
    const Error error = driver()->downloadSetup(missing);
    EXPECT_EQ(error.code, Error::Failed);
    EXPECT_FALSE(error.text.empty());
}

TEST_F(DriverMediaTest, ErasingAMissingFileSucceedsAndAFailedEraseSaysSo)
{
    // No zvslog.bin exists yet. Erasing asks for the file to be gone, so an absent one counts as
    // success and the call can be repeated.
    EXPECT_TRUE(driver()->eraseLog().ok());
    put("card/zvslog.bin", "log");
    put("card/orgsetup.zvs", "setup");
    EXPECT_TRUE(driver()->eraseLog().ok());
    EXPECT_TRUE(driver()->eraseOriginalSetup().ok());
    EXPECT_EQ(cardFiles(), std::vector<std::string>{"zvs.nfo"});

    // A folder in the file's place cannot be deleted as a file.
    std::filesystem::create_directory(dir() / "card/zvslog.bin");
    const Error error = driver()->eraseLog();
    EXPECT_EQ(error.code, Error::Failed);
    EXPECT_NE(zarn::toUtf8(error.text).find("zvslog.bin"), std::string::npos);
}

TEST_F(DriverMediaTest, TheClockFileHoldsTheLocalTimeAndAFailedWriteSaysSo)
{
    // The clock may tick during the call, so a stamp is taken on either side and the file may
    // match either. With 09:07:45 before and 09:07:46 after, both are accepted; a call that spans
    // two ticks could write the second in between and fail the test.
    const Display::ClockStamp before = Display::encodeClockStamp(Display::localClockTime());
    ASSERT_TRUE(driver()->programLocalTime().ok());
    const Display::ClockStamp after = Display::encodeClockStamp(Display::localClockTime());
    const std::string written = get("card/zvstime.bin");
    ASSERT_EQ(written.size(), 6u);
    const std::string first(before.begin(), before.end()), last(after.begin(), after.end());
    EXPECT_TRUE(written == first || written == last);

    std::filesystem::remove(dir() / "card/zvstime.bin");
    // A folder now has the name of the clock file, so it cannot be opened for writing. The driver
    // after it has no root folder at all; both must give Failed rather than pass over the lost
    // write.
    std::filesystem::create_directory(dir() / "card/zvstime.bin");
    EXPECT_EQ(driver()->programLocalTime().code, Error::Failed);
    const auto gone = std::make_shared<DriverMedia>(Display::DeviceInfoFile{}, at("no-such-card"), nullptr);
    EXPECT_EQ(gone->programLocalTime().code, Error::Failed);
}

TEST_F(DriverMediaTest, DeviceInformationComesFromTheInfoFile)
{
    struct Case {
        const char* oemLine;
        uint32_t oemSerial;
    };
    // A missing line and one that is not a number both read as 0, without an error. A serial of 0
    // therefore does not tell which of the two it was.
    const Case cases[] = {{"oem_serial: 99\n", 99}, {"", 0}, {"oem_serial: OEM-7\n", 0}};
    for (const Case& c : cases) {
        put("card/zvs.nfo", std::string("VX34\nversion: 16x02\nserial: 4711\nboot: 02B01\n") + c.oemLine);
        auto [error, device] = driver()->getDeviceInfo();
        EXPECT_TRUE(error.ok());
        EXPECT_EQ(device.oemSerialNumber, c.oemSerial) << c.oemLine;
        EXPECT_EQ(device.serialNumber, 4711u);
        EXPECT_EQ(device.identity, "VX34 16x02");
        EXPECT_TRUE(device.firmwareVersion.empty());
        // This compares pointers: looking up the same name twice has to give the same model
        // object, and the driver has to hand on the one it was built with.
        EXPECT_EQ(device.driverInfo, Display::findDriverInfoByName(u"VX34"));
    }
    auto media = driver();
    EXPECT_EQ(std::get<1>(media->getBootCodeVersion()), "02B01");
    EXPECT_TRUE(media->waitForDeviceReady().ok());
}

TEST_F(DriverMediaTest, TheRunListFileGivesTheRunsAndNoFileNoRuns)
{
    auto media = driver();
    const auto [none, noRuns] = media->logRunCount();
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(noRuns, 0u);
    EXPECT_TRUE(std::get<1>(media->isLogEmpty()));

    // The file starts with a two-byte count, low byte first, followed by 12 bytes for each run:
    // six raw bytes, a four-byte value and a two-byte value, also low byte first. Two runs make 2
    // + 12 + 12 = 26 bytes.
    std::string list = {2, 0};
    // The length is given because the literal holds zero bytes; without it the string would end at
    // the first one. Bytes 10 00 00 00 read as 16 and 07 00 as 7.
    list += std::string("\x01\x02\x03\x04\x05\x06\x10\x00\x00\x00\x07\x00", 12);
    list += std::string("abcdef\xff\xff\xff\xff\x01\x02", 12);
    put("card/zvsruns.bin", list);
    auto [error, runs] = media->logRuns();
    ASSERT_TRUE(error.ok());
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_EQ((*runs)[0].value, 16u);
    EXPECT_EQ((*runs)[0].shortValue, 7u);
    EXPECT_EQ((*runs)[1].raw[0], 'a');
    EXPECT_EQ((*runs)[1].value, 0xFFFFFFFFu);
    EXPECT_EQ((*runs)[1].shortValue, 0x0201u);
    EXPECT_FALSE(std::get<1>(media->isLogEmpty()));

    put("card/zvsruns.bin", list.substr(0, 20));  // cut inside the first run
    const auto [cut, count] = media->logRunCount();
    EXPECT_EQ(cut.code, Error::Failed);
    // A count of 2 needs 26 bytes and only 20 are there. The count field itself is readable, yet 0
    // is returned with the error.
    EXPECT_EQ(count, 0u);
}

TEST_F(DriverMediaTest, CommandsOfTheCableProtocolAreNotSupported)
{
    auto media = driver();
    auto stream = Display::FileReadStream::open(put("x.bin", "x"), u"x");
    EXPECT_EQ(media->downloadAppletLog(stream, Display::AppletLogDownload::Whole).code, Error::NotSupported);
    EXPECT_EQ(media->uploadTrackDb(stream).code, Error::NotSupported);
    EXPECT_EQ(media->downloadTrackDb(stream).code, Error::NotSupported);
    EXPECT_EQ(media->sendCommand4(1).code, Error::NotSupported);
    EXPECT_EQ(media->sendCommand5().code, Error::NotSupported);
    EXPECT_EQ(media->sendCommand6(1.0).code, Error::NotSupported);
    EXPECT_EQ(media->sendCommand13().code, Error::NotSupported);
    EXPECT_EQ(media->sendCommand24(1).code, Error::NotSupported);
}

TEST_F(DriverMediaTest, EnumerationFindsKnownMediaUnderTheMountFolders)
{
    zarn::test::ScopedMemoryLogger log;
    // Info files lie one folder below a mount folder, as in USB1, or two, as in alice/CARD, and
    // both depths must be found. Carol's file has no version line and still counts.
    put("mounts/USB1/zvs.nfo", kMediaInfo);
    put("mounts/alice/CARD/zvs.nfo", "VX34\nversion: 16x02\nserial: 12\n");
    put("mounts/alice/OTHER/zvs.nfo", "No Such Model\nserial: 5\n");
    put("mounts/bob/EMPTY/zvs.nfo", "\nserial: 5\n");
    put("mounts/bob/PLAIN/readme.txt", "not a display");
    put("run/media/carol/DISP/zvs.nfo", "VX34\nserial: 77\n");

    std::vector<std::shared_ptr<DriverFactory>> factories;
    // The folder "nowhere" does not exist; it adds no factory and does not stop the search of the
    // others.
    DriverFactoryMedia::enumerate(factories, {at("mounts"), at("run/media"), at("nowhere")});
    ASSERT_EQ(factories.size(), 3u);
    // By folder name, byte order.
    EXPECT_EQ(factories[0]->serialNumber(), u"4711");
    // "USB1" sorts before "alice" because capital letters have lower byte values. Carol's display
    // comes last, as its mount folder is the second one given.
    EXPECT_EQ(factories[1]->serialNumber(), u"12");
    EXPECT_EQ(factories[2]->serialNumber(), u"77");
    EXPECT_EQ(factories[0]->name(), u"VX34");
    EXPECT_NE(zarn::toUtf8(factories[0]->description()).find(", serial: 4711"), std::string::npos);

    const auto lines = log.lines();
    const auto warned = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Did not find driver for display info file: ") != std::string::npos &&
               line.find("OTHER") != std::string::npos;
    });
    EXPECT_EQ(warned, 1);
    // An unknown model is worth one warning, but an info file with an empty first line is passed
    // over without a word in the log.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("EMPTY") != std::string::npos; }),
              0);

    // Identity: serial, version and folder.
    std::vector<std::shared_ptr<DriverFactory>> again;
    DriverFactoryMedia::enumerate(again, {at("mounts"), at("run/media")});
    EXPECT_TRUE(factories[0]->isSameDevice(*again[0]));
    // Both displays report version 16x02, so it is the serial and the folder that set them apart.
    EXPECT_FALSE(factories[0]->isSameDevice(*again[1]));

    auto [error, opened] = factories[0]->open();
    ASSERT_TRUE(error.ok());
    EXPECT_EQ(std::dynamic_pointer_cast<DriverMedia>(opened)->root(), at("mounts/USB1"));
}

TEST_F(DriverMediaTest, TheMountFoldersAreRemovableMediaByDefault)
{
    EXPECT_EQ(DriverFactoryMedia::mountFolders(), (std::vector<zarn::String>{u"/media", u"/run/media"}));
}

} // namespace
