#include <gtest/gtest.h>

#include "devices/base/NumberPair.h"

namespace {

TEST(NumberPairTest, Parses)
{
    const struct {
        const char* text;
        bool valid;
        int first;
        int second;
        char separator;
    } cases[] = {
        {"01x04", true, 1, 4, 'x'},
        {"01B05", true, 1, 5, 'B'},
        {"v2.10", true, 2, 10, '.'},
        {"  3-0", true, 3, 0, '-'},
        {"", false, -1, -1, 0},
        {"abc", false, -1, -1, 0},
        {"12", false, -1, -1, 0},
        {"12.", false, -1, -1, 0},
        {"1.2a", false, -1, -1, 0},
        {"1..2", false, -1, -1, 0},
        {"99999999999.1", false, -1, -1, 0},
    };
    for (const auto& c : cases) {
        NumberPair pair(c.text);
        EXPECT_EQ(pair.isValid(), c.valid) << c.text;
        EXPECT_EQ(pair.first(), c.first) << c.text;
        EXPECT_EQ(pair.second(), c.second) << c.text;
        EXPECT_EQ(pair.separator(), c.separator) << c.text;
        EXPECT_EQ(pair.text(), c.valid ? std::string(c.text) : std::string()) << c.text;
    }
}

TEST(NumberPairTest, EmptyPairHasSeparatorZero)
{
    NumberPair pair;
    EXPECT_EQ(pair.separator(), 0);
    EXPECT_EQ(pair.first(), 0);
    EXPECT_EQ(pair.second(), 0);
    EXPECT_TRUE(pair.text().empty());
}

TEST(NumberPairTest, ComparesFirstThenSecondMissingFirst)
{
    EXPECT_LT(NumberPair("01x04").compare(NumberPair("02x00")), 0);
    EXPECT_LT(NumberPair("01x04").compare(NumberPair("01x05")), 0);
    EXPECT_EQ(NumberPair("01B05").compare(NumberPair("01C05")), 0);
    EXPECT_GT(NumberPair("03x03").compare(NumberPair("01x99")), 0);
    EXPECT_LT(NumberPair("bad").compare(NumberPair("00x00")), 0);
}

} // namespace
