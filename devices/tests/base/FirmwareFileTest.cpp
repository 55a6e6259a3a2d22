#include <gtest/gtest.h>

#include "devices/base/FirmwareFile.h"

#include <type_traits>

namespace {

TEST(FirmwareFileTest, FreshRecordIsEmpty)
{
    const Display::FirmwareFile file;
    EXPECT_TRUE(file.name.empty());
    EXPECT_TRUE(file.path.empty());
    EXPECT_EQ(file.version, NumberPair());
    EXPECT_EQ(file.version.separator(), 0);
    EXPECT_EQ(file.firstCounter, 0);
    EXPECT_EQ(file.secondCounter, 0);
}

TEST(FirmwareFileTest, ReadsNameAndVersionFromPath)
{
    const struct {
        const char16_t* path;
        const char* name;
        bool versioned;
        int first;
        int second;
        char separator;
    } cases[] = {
        {u"/fw/NAME_01.23.bin", "NAME", true, 1, 23, '.'},
        {u"/fw/VX24_01V05.bin", "VX24", true, 1, 5, 'V'},
        // Nine characters or fewer: the whole file name, which ends in a letter.
        {u"/fw/AB.bin", "AB.bin", false, -1, -1, 0},
        {u"/fw/ABCDE.bin", "ABCDE.bin", false, -1, -1, 0},
        // Every trailing separator goes.
        {u"/fw/A-_ 01.00.bin", "A", true, 1, 0, '.'},
        // Not digits, a separator, digits: the name is cut, the version stays empty.
        {u"/fw/NAMEA1.23.bin", "NAME", false, -1, -1, 0},
        {u"/fw/NAME_0123x.bin", "NAME", false, -1, -1, 0},
        {u"/fw/NAME_01..3.bin", "NAME", false, -1, -1, 0},
        // The extension is compared with its case.
        {u"/fw/NAME_01.23.BIN", "", false, -1, -1, 0},
        {u"/fw/NAME_01.23.hex", "", false, -1, -1, 0},
        {u"/fw/NAME_01.23", "", false, -1, -1, 0},
        // Eight characters or fewer.
        {u"/a/X.bin", "", false, -1, -1, 0},
        {u"", "", false, -1, -1, 0},
    };
    for (const auto& c : cases) {
        const zarn::String path(c.path);
        const Display::FirmwareFile file = Display::FirmwareFile::fromPath(path);
        const std::string where = zarn::toUtf8(path);
        EXPECT_EQ(file.path, path) << where;
        EXPECT_EQ(file.name, c.name) << where;
        EXPECT_EQ(file.version.isValid(), c.versioned) << where;
        EXPECT_EQ(file.version.first(), c.first) << where;
        EXPECT_EQ(file.version.second(), c.second) << where;
        EXPECT_EQ(file.version.separator(), c.separator) << where;
        EXPECT_EQ(file.firstCounter, 0) << where;
        EXPECT_EQ(file.secondCounter, 0) << where;
    }
}

TEST(FirmwareFileTest, CutsByCharactersNotBytes)
{
    // A name with characters outside ASCII: the version still sits nine
    // characters from the end, and the name keeps its letters whole.
    const Display::FirmwareFile file = Display::FirmwareFile::fromPath(u"/fw/M\u00dcNZ_02.07.bin");
    EXPECT_EQ(file.name, zarn::toUtf8(std::u16string_view(u"M\u00dcNZ")));
    EXPECT_TRUE(file.version.isValid());
    EXPECT_EQ(file.version.first(), 2);
    EXPECT_EQ(file.version.second(), 7);
}

TEST(FirmwareFileTest, GlobalNameIsTheDisplayRecord)
{
    static_assert(std::is_same_v<FirmwareFile, Display::FirmwareFile>);
    SUCCEED();
}

} // namespace
