/*
 * Checks cutting a text to its first words, counting words, and finding the list item with the
 * smallest edit distance to a text.
 */
#include <gtest/gtest.h>

#include "zarn/text/TextMatch.h"

using namespace zarn;

namespace {

TEST(TextMatchTest, KeepFirstWords)
{
    struct Case {
        const char16_t* text;
        size_t count;
        const char16_t* kept;
    };
    // The cut falls at the end of the last kept word, so leading spaces stay and later ones go,
    // even when the count covers every word.
    const Case cases[] = {
        {u"Oil Pressure Sensor", 2, u"Oil Pressure"},
        {u"Oil  Pressure", 1, u"Oil"},
        {u"Oil Pressure", 2, u"Oil Pressure"},
        {u" Oil Pressure", 1, u" Oil"},
        {u"Oil Pressure ", 2, u"Oil Pressure"},
        {u"", 1, u""},
        {u"Oil Pressure", 0, u""},
    };
    for (const Case& c : cases) {
        String text(c.text);
        keepFirstWords(text, c.count);
        EXPECT_EQ(text, String(c.kept)) << toUtf8(String(c.text)) << " / " << c.count;
    }
    EXPECT_EQ(countWords(String(u" Oil  Pressure ")), 2u);
    EXPECT_EQ(countWords(String(u"")), 0u);
}

TEST(TextMatchTest, EditDistance)
{
    EXPECT_EQ(editDistance(String(u"RPM"), String(u"RPM")), 0);
    EXPECT_EQ(editDistance(String(u""), String(u"RPM")), 3);
    EXPECT_EQ(editDistance(String(u"RPM"), String(u"")), 3);
    EXPECT_EQ(editDistance(String(u"RPM"), String(u"RBM")), 1);
    EXPECT_EQ(editDistance(String(u"RPM"), String(u"RM")), 1);
    EXPECT_EQ(editDistance(String(u"rpm"), String(u"RPM")), 3) << "case counts";
    // Three edits: k to s, e to i, and a g added at the end.
    EXPECT_EQ(editDistance(String(u"kitten"), String(u"sitting")), 3);
}

TEST(TextMatchTest, ClosestItemIsTheFirstWithTheSmallestDistance)
{
    const std::vector<String> items{String(u"Oil Pressure"), String(u"Oil Temperature"),
                                    String(u"Fuel Pressure"), String(u"Oil Pressure")};
    EXPECT_EQ(closestItem(String(u"Oil Temperat"), items), 1);
    // "Oil Pressure" is nine insertions away, at index 0 and again at index 3; the other two items
    // are farther.
    EXPECT_EQ(closestItem(String(u"Oil"), items), 0) << "ties: the first";
    EXPECT_EQ(closestItem(String(u"Fuel Pres"), items), 2);
    // An empty list has no index to give, hence -1.
    EXPECT_EQ(closestItem(String(u"x"), {}), -1);
}

} // namespace
