/*
 * Checks the mapping between a header's text and its version index in both directions, and the
 * questions asked of an index: whether it is readable, which one follows it and what its format
 * has. A table of written-out names runs as a parameterised suite, and a loop then covers the
 * whole range from 0 to 35. The remaining tests sit on the edges: the gap at 15, V4.00, short or
 * foreign headers, and the versions where a format feature begins.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZinFixtures.h"
#include "zarncom/archive/ZinVersion.h"

namespace zarncom {
namespace {

// Passes the size along, so headers that are too short or contain NULs reach the lookup as they
// are.
int32_t indexOf(const std::string& bytes)
{
    return zinVersionIndex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct NamedIndex {
    int32_t index;
    const char* text;
};

class ZinVersionNames : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<NamedIndex>& cases();
    // GetParam() has a value only inside a running test, so this cannot be called while the suite
    // is set up.
    static const NamedIndex& row() { return cases()[GetParam()]; }
};

TEST_P(ZinVersionNames, NameAndIndexMatch)
{
    const NamedIndex c = row();
    // Ends the test when there is no name, since the next line dereferences the optional.
    ASSERT_TRUE(zinVersionName(c.index).has_value());
    EXPECT_EQ(*zinVersionName(c.index), c.text);
    EXPECT_EQ(indexOf(test::zinHeader(c.text)), c.index);
}

const std::vector<NamedIndex>& ZinVersionNames::cases()
{
    // Built at the first call, so the table is ready whenever the suite's range asks for its size.
    // For V3 names the index is the minor number plus one: V3.05 is 6 and V3.34 is 35.
    static const std::vector<NamedIndex> cases{
        NamedIndex{0, "ZARN INI File V2.00"},
        NamedIndex{1, "ZARN INI File V3.00"},
        NamedIndex{6, "ZARN INI File V3.05"},
        NamedIndex{7, "ZARN INI File V3.06"},
        NamedIndex{8, "ZARN INI File V3.07"},
        NamedIndex{9, "ZARN INI File V3.08"},
        NamedIndex{10, "ZARN INI File V3.09"},
        NamedIndex{11, "ZARN INI File V3.10"},
        NamedIndex{13, "ZARN INI File V3.12"},
        NamedIndex{14, "ZARN INI File V3.13"},
        NamedIndex{16, "ZARN INI File V3.15"},
        NamedIndex{23, "ZARN INI File V3.22"},
        NamedIndex{24, "ZARN INI File V3.23"},
        NamedIndex{31, "ZARN INI File V3.30"},
        NamedIndex{32, "ZARN INI File V3.31"},
        NamedIndex{35, "ZARN INI File V3.34"}};
    return cases;
}

// The end of the range is exclusive, so the 16 rows give the parameters 0 to 15.
INSTANTIATE_TEST_SUITE_P(ZinVersionTest, ZinVersionNames,
                         ::testing::Range<std::size_t>(0, ZinVersionNames::cases().size()));

TEST(ZinVersionTest, EveryIndexOfTheTableMapsItsHeaderBack)
{
    // Counts the indexes that were really checked: 36 in the range less the gap at 15 gives 35.
    int scanned = 0;
    for (int32_t index = 0; index <= 35; ++index) {
        SCOPED_TRACE(index);
        if (index == 15) {
            EXPECT_FALSE(zinVersionName(index).has_value());
            EXPECT_FALSE(isReadableZinVersion(index));
            continue;
        }
        ASSERT_TRUE(zinVersionName(index).has_value());
        EXPECT_EQ(zinVersionName(index)->size(), kZinHeaderTextLength);
        EXPECT_EQ(indexOf(test::zinHeader(*zinVersionName(index))), index);
        EXPECT_TRUE(isReadableZinVersion(index));
        ++scanned;
    }
    EXPECT_EQ(scanned, 35);
}

TEST(ZinVersionTest, ScanOrderSkipsFifteenAndEndsAfterThirtyFive)
{
    EXPECT_EQ(nextZinVersionIndex(0), 1);
    EXPECT_EQ(nextZinVersionIndex(13), 14);
    // 15, where V3.14 would fall, is stepped over. After 35 the unknown version ends the scan, and
    // V4.00 leads nowhere either.
    EXPECT_EQ(nextZinVersionIndex(14), 16);
    EXPECT_EQ(nextZinVersionIndex(34), 35);
    EXPECT_EQ(nextZinVersionIndex(35), kZinUnknownVersion);
    EXPECT_EQ(nextZinVersionIndex(kZinV400), kZinUnknownVersion);
}

TEST(ZinVersionTest, HeadersThatNameNoReadableVersion)
{
    // V3.14 falls in the gap and V3.35 lies just past the last index. The lower-case header shows
    // that case matters, and "V3.0" leaves the text at 18 bytes, one short of a full name.
    EXPECT_EQ(indexOf(test::zinHeader("ZARN INI File V3.14")), kZinUnknownVersion);
    EXPECT_EQ(indexOf(test::zinHeader("ZARN INI File V4.00")), kZinUnknownVersion);
    EXPECT_EQ(indexOf(test::zinHeader("ZARN INI File V3.35")), kZinUnknownVersion);
    EXPECT_EQ(indexOf(test::zinHeader("zarn ini file v3.06")), kZinUnknownVersion);
    EXPECT_EQ(indexOf("ZARN INI File V3.0"), kZinUnknownVersion);
    EXPECT_EQ(indexOf(""), kZinUnknownVersion);
    // V4.00 has a header text, yet no reader.
    ASSERT_TRUE(zinVersionName(kZinV400).has_value());
    EXPECT_EQ(*zinVersionName(kZinV400), "ZARN INI File V4.00");
    EXPECT_FALSE(isReadableZinVersion(kZinV400));
    // The neighbours of the range 0 to 35 have no name, so the index of V4.00 is not simply the
    // next one, 36.
    EXPECT_FALSE(zinVersionName(-1).has_value());
    EXPECT_FALSE(zinVersionName(36).has_value());
}

TEST(ZinVersionTest, OpaliteContainerWhateverFollows)
{
    // These seven bytes decide alone, even when a valid version name follows them; with six the
    // header is unknown.
    EXPECT_EQ(indexOf("OPALITE"), kZinOpaliteContainer);
    EXPECT_EQ(indexOf(test::zinHeader("OPALITE v5 ZARN INI File V3.06")), kZinOpaliteContainer);
    EXPECT_EQ(indexOf(std::string("OPALITE\0\xFF", 9)), kZinOpaliteContainer);
    EXPECT_EQ(indexOf("OPALIT"), kZinUnknownVersion);
}

TEST(ZinVersionTest, OnlyTheFirstNineteenBytesCount)
{
    std::string header = test::zinHeader("ZARN INI File V3.06");
    // Replaces the spaces in bytes 19 to 63 with varied values, which must not change the result.
    for (size_t i = 19; i < 64; ++i)
        header[i] = char(i * 7);
    EXPECT_EQ(indexOf(header), kZinV306);
    EXPECT_EQ(indexOf("ZARN INI File V3.06"), kZinV306);
}

TEST(ZinVersionTest, GatesOnTheIndex)
{
    // Each gate is tried at its last false and first true index. The second one decides whether
    // writeWithArchive adds the 32-byte block.
    EXPECT_FALSE(usesCodePageText(23));
    EXPECT_TRUE(usesCodePageText(24));
    EXPECT_FALSE(hasSignatureBlock(31));
    EXPECT_TRUE(hasSignatureBlock(32));
    EXPECT_FALSE(hasSignatureBlock(kZinUnknownVersion));
}

TEST(ZinVersionTest, HeaderTextForMessages)
{
    // The 12 bytes include the NUL that ends the literal. The tab comes out as a space, while the
    // control bytes, NULs and blanks at both ends disappear.
    const std::string bytes = std::string("\x01 ZARN\tINI\x7F", 12) + std::string(20, '\0') + "  ";
    EXPECT_EQ(zinHeaderText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), u"ZARN INI");
    const std::string blank(64, '\0');
    EXPECT_EQ(zinHeaderText(reinterpret_cast<const uint8_t*>(blank.data()), blank.size()), u"");
}

} // namespace
} // namespace zarncom
