// The channel-name list's private bytes and text: the fixed layout, what a
// reader takes and refuses, and the text's splitting.

#include <channels/lists/NameList.h>

#include <gtest/gtest.h>

#include "zarn/io/ArchiveException.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using channels::readNameList;
using channels::splitNameListText;
using channels::writeNameList;
using ListedNames = std::vector<zarn::String>;

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

TEST(NameListTest, WrittenBytesAreTheFixedLayout)
{
    struct Case {
        ListedNames names;
        std::string expected;
    };
    const Case cases[] = {
        {{}, bytes({0, 0, 0, 0, 0, 0, 0, 0})},
        {{u"abc"}, bytes({0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0x61, 0, 0x62, 0, 0x63, 0})},
        // Every name in UTF-16, the empty one too; characters outside Latin-1 kept.
        {{u"", u"\u00D6l\u20AC"},
         bytes({0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1, 0xD6, 0, 0x6C, 0, 0xAC, 0x20})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeNameList(c.names), c.expected) << c.names.size();
        ListedNames read = {u"old"};
        ASSERT_TRUE(readNameList(c.expected.data(), c.expected.size(), read));
        EXPECT_EQ(read, c.names);
    }
    EXPECT_EQ(writeNameList({u"abc"}).size(), 19u);
}

TEST(NameListTest, NarrowNamesReadAsWindows1252)
{
    // "\x80" is the euro sign in Windows-1252; "Oil" narrow, "T" wide.
    const std::string data =
        bytes({0, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0, 'O', 'i', 'l', 1, 0, 0, 0, 0, 0x80, 1, 0, 0, 0, 1, 'T', 0});
    ListedNames read;
    ASSERT_TRUE(readNameList(data.data(), data.size(), read));
    EXPECT_EQ(read, (ListedNames{u"Oil", u"\u20AC", u"T"}));
}

TEST(NameListTest, VersionsAboveZeroLeaveTheNames)
{
    struct Case {
        std::string data;
        bool taken;
        ListedNames names;
    };
    const Case cases[] = {
        {bytes({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 'x', 0}), false, {u"kept"}},
        {bytes({1, 0, 0, 0}), false, {u"kept"}},
        // Negative versions read as version 0.
        {bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 1, 0, 0, 0, 1, 'x', 0}), true, {u"x"}},
    };
    for (const Case& c : cases) {
        ListedNames read = {u"kept"};
        EXPECT_EQ(readNameList(c.data.data(), c.data.size(), read), c.taken);
        EXPECT_EQ(read, c.names);
    }
}

TEST(NameListTest, BytesShortOfWhatTheyAnnounceAreRefusedAndChangeNothing)
{
    const std::string cases[] = {
        "",
        bytes({0, 0, 0}),
        bytes({0, 0, 0, 0}),
        bytes({0, 0, 0, 0, 1, 0, 0}),
        // A count far beyond the bytes: refused before the list is sized.
        bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
        bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 1, 'x', 0}),
        // Two names announced, one there.
        bytes({0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 'x', 0, 0, 0, 0}),
        // Lengths past the end, narrow and wide, and the huge one.
        bytes({0, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 'a', 'b', 'c'}),
        bytes({0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 'a', 0, 'b'}),
        bytes({0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 'a', 0}),
        // A record header cut short.
        bytes({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
    };
    for (const std::string& data : cases) {
        ListedNames read = {u"kept"};
        EXPECT_THROW(readNameList(data.data(), data.size(), read), zarn::ArchiveReadFailException) << data.size();
        EXPECT_EQ(read, ListedNames{u"kept"}) << data.size();
    }
}

TEST(NameListTest, TextJoinsWithCrLfAndSplitsAtTheSeparators)
{
    EXPECT_EQ(channels::nameListText({u"Speed", u"RPM"}), zarn::String(u"Speed\r\nRPM"));
    EXPECT_EQ(channels::nameListText({}), zarn::String());
    struct Case {
        zarn::String text;
        ListedNames names;
    };
    const Case cases[] = {
        {u"Speed, RPM\r\n\r\nOil Temp\t", {u"Speed", u"RPM", u"Oil Temp"}},
        // Only spaces between two commas: an empty name.
        {u"a,   ,b", {u"a", u"", u"b"}},
        {u"", {}},
        {u",,\r\n\t", {}},
        {u"  Lap Time  ", {u"Lap Time"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitNameListText(c.text), c.names);
}

} // namespace
