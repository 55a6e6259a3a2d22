#include "devices/base/DeviceInfoFile.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "zarn/testing/TestSupport.h"

using Display::DeviceInfoFile;
using Display::parseDeviceInfoFile;
using Display::readDeviceInfoFile;

namespace {

class DeviceInfoFileTest : public zarn::test::TempDirTest {
protected:
    DeviceInfoFileTest() : TempDirTest("zvs-nfo") {}
};

TEST_F(DeviceInfoFileTest, ReadsEveryField)
{
    const zarn::String path = put("zvs.nfo",
                                  "PQT4 QD\r\n"
                                  "version: 16x02\r\n"
                                  "serial: 12345\r\n"
                                  "boot: 02B01\r\n"
                                  "logging_version: 3\r\n"
                                  "page_size: 2048\r\n"
                                  "ecc_size: 64\r\n"
                                  "life_timer: 86400\r\n"
                                  "odometer: 1234.5\r\n"
                                  "vectorfont: yes\r\n"
                                  "oem_serial: OEM-7\r\n");
    const DeviceInfoFile info = readDeviceInfoFile(path);
    EXPECT_EQ(info.name, u"PQT4 QD");
    EXPECT_EQ(info.version, u"16x02");
    EXPECT_EQ(info.serial, u"12345");
    EXPECT_EQ(info.boot, u"02B01");
    EXPECT_EQ(info.loggingVersion, 3u);
    EXPECT_EQ(info.pageSize, 2048u);
    EXPECT_EQ(info.eccSize, 64u);
    EXPECT_EQ(info.lifeTimer, 86400u);
    EXPECT_DOUBLE_EQ(info.odometer, 1234.5);
    EXPECT_TRUE(info.vectorFont);
    EXPECT_TRUE(info.vectorFontKnown);
    EXPECT_EQ(info.oemSerial, u"OEM-7");
}

TEST(DeviceInfoFileParse, KeyAndValueRules)
{
    // Keys are lower-cased but not trimmed; values are trimmed.
    DeviceInfoFile info = parseDeviceInfoFile("VX34\nSerial:12345\nodometer :10.5\nversion:   16x00  \n");
    EXPECT_EQ(info.serial, u"12345");
    EXPECT_EQ(info.odometer, 0.0);
    EXPECT_EQ(info.version, u"16x00");

    // The later of two lines wins; the value runs on past a second colon.
    info = parseDeviceInfoFile("VX34\nserial: 1\nserial: 2\nboot: a:b\n");
    EXPECT_EQ(info.serial, u"2");
    EXPECT_EQ(info.boot, u"a:b");

    // The first line is the name whatever it holds; no colon or an unknown key sets nothing.
    info = parseDeviceInfoFile(" version: 1 \nno colon here\ncolour: red\n");
    EXPECT_EQ(info.name, u" version: 1 ");
    EXPECT_EQ(info.version, u"");
    DeviceInfoFile expected;
    expected.name = u" version: 1 ";
    EXPECT_EQ(info, expected);
}

TEST(DeviceInfoFileParse, NumbersAndBooleans)
{
    struct Case {
        const char* line;
        uint32_t pageSize;
    };
    for (const Case& c : {Case{"page_size: 512", 512}, Case{"page_size: 512 bytes", 512}, Case{"page_size: 12abc", 12},
                          Case{"page_size: abc", 0}, Case{"page_size:", 0}, Case{"page_size: -5", 0},
                          Case{"page_size: 99999999999", 0}, Case{"page_size: 4294967295", 4294967295u}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseDeviceInfoFile(std::string("X\n") + c.line).pageSize, c.pageSize);
    }

    struct Flag {
        const char* value;
        bool vectorFont;
    };
    for (const Flag& f : {Flag{"true", true}, Flag{"T", true}, Flag{"Yes", true}, Flag{"y", true}, Flag{"1", true},
                          Flag{"7", true}, Flag{"false", false}, Flag{"N", false}, Flag{"0", false},
                          Flag{"maybe", false}, Flag{"", false}}) {
        SCOPED_TRACE(f.value);
        const DeviceInfoFile info = parseDeviceInfoFile(std::string("X\nvectorfont: ") + f.value + "\n");
        EXPECT_EQ(info.vectorFont, f.vectorFont);
        EXPECT_TRUE(info.vectorFontKnown);
    }
    EXPECT_FALSE(parseDeviceInfoFile("X\n").vectorFontKnown);

    EXPECT_DOUBLE_EQ(parseDeviceInfoFile("X\nodometer: 10.5 km").odometer, 10.5);
    EXPECT_EQ(parseDeviceInfoFile("X\nodometer: far").odometer, 0.0);
}

TEST(DeviceInfoFileParse, BadUtf8BecomesReplacementCharacters)
{
    const DeviceInfoFile info = parseDeviceInfoFile("Disp\xFFlay\nserial: 1\xC3\n\xE2\x82:x\n");
    EXPECT_EQ(info.name, u"Disp\uFFFDlay");
    EXPECT_EQ(info.serial, u"1\uFFFD");
}

TEST_F(DeviceInfoFileTest, UnreadableFileGivesTheEmptyRecord)
{
    EXPECT_EQ(readDeviceInfoFile(at("missing.nfo")), DeviceInfoFile{});
    EXPECT_EQ(readDeviceInfoFile(root()), DeviceInfoFile{});
    EXPECT_EQ(readDeviceInfoFile(put("empty.nfo", "")), DeviceInfoFile{});
    // A pipe in the file's place is not waited on.
    const std::string fifo = file("fifo.nfo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readDeviceInfoFile(at("fifo.nfo")), DeviceInfoFile{});
}

TEST_F(DeviceInfoFileTest, ReadsOnlyWholeLinesUpToTheLimit)
{
    // The serial line straddles the limit: it would read as a shorter number.
    std::string content = "VX34\nversion: 16x00\n";
    content += "boot: " + std::string(Display::kDeviceInfoFileMaxSize - content.size() - 7 - 12, 'b') + "\n";
    content += "serial: 123456789\n";
    ASSERT_EQ(content.find("56789"), Display::kDeviceInfoFileMaxSize);
    const DeviceInfoFile info = readDeviceInfoFile(put("zvs.nfo", content));
    EXPECT_EQ(info.name, u"VX34");
    EXPECT_EQ(info.version, u"16x00");
    EXPECT_EQ(info.serial, u"");

    // One endless line gives nothing at all.
    EXPECT_EQ(readDeviceInfoFile(put("long.nfo", std::string(Display::kDeviceInfoFileMaxSize + 10, 'x'))),
              DeviceInfoFile{});
}

} // namespace
