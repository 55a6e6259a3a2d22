/*
 * Checks name matching where * stands for a run of characters, possibly empty, and ? for exactly
 * one, and a list that splits its patterns at semicolons. A pattern has to cover the whole name,
 * and case is ignored for ASCII letters only.
 */
#include "zarn/text/WildcardList.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

struct MatchCase {
    const char16_t* name;
    const char16_t* pattern;
    bool matches;
};

class WildcardMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, Matches)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(wildcardMatch(c.name, c.pattern), c.matches) << toUtf8(String(c.name)) << " ~ " << toUtf8(String(c.pattern));
}

// In "abcbc" the star may not settle for the first bc, which would leave the second one over; it
// has to move on until the pattern and the name end together.
INSTANTIATE_TEST_SUITE_P(Table, WildcardMatchTest,
                         ::testing::Values(MatchCase{u"a.TXT", u"*.txt", true},
                                           MatchCase{u"a.txt", u"*.txt", true},
                                           MatchCase{u"a.txtx", u"*.txt", false},
                                           MatchCase{u"", u"*", true},
                                           MatchCase{u"", u"?", false},
                                           MatchCase{u"", u"", true},
                                           MatchCase{u"a", u"", false},
                                           MatchCase{u"abc", u"a?c", true},
                                           MatchCase{u"ac", u"a?c", false},
                                           MatchCase{u"abc", u"*?", true},
                                           MatchCase{u"setup.vx32.zvs", u"*.zvs", true},
                                           MatchCase{u"abcbc", u"*bc", true},
                                           MatchCase{u"ab", u"a**b*", true},
                                           MatchCase{u"axbxc", u"a*b*c", true},
                                           MatchCase{u"axbx", u"a*b*c", false},
                                           // only a-z fold: other letters compare as they are
                                           MatchCase{u"\u00e9.TXT", u"\u00c9.txt", false},
                                           MatchCase{u"\u00e9.TXT", u"\u00e9.txt", true}));

TEST(WildcardListTest, EmptyPartsAreDroppedAndPartsAreNotTrimmed)
{
    // The third pattern keeps its leading space, so it takes " a.bin" and refuses "a.bin".
    const WildcardList list(u"*.zvs;;*.zvsp; *.bin;");
    EXPECT_EQ(list.patterns(), (std::vector<String>{u"*.zvs", u"*.zvsp", u" *.bin"}));
    EXPECT_TRUE(list.matches(u"a.ZVSP"));
    EXPECT_FALSE(list.matches(u"a.bin"));
    EXPECT_TRUE(list.matches(u" a.bin"));
    // An empty list text gives no pattern at all, whereas the empty pattern in the table above
    // does match the empty name.
    EXPECT_FALSE(WildcardList(u"").matches(u""));
}

// Runs of stars against a name that almost matches cost exponential time when
// every star retries every split; here the match has to end at once.
TEST(WildcardListTest, PathologicalPatternEndsInBoundedTime)
{
    // The name satisfies all 200 "*a" pairs in a huge number of ways, and only the closing b
    // fails.
    const String name(5000, u'a');
    String pattern;
    for (int i = 0; i < 200; ++i)
        pattern += u"*a";
    pattern += u"b";
    EXPECT_FALSE(wildcardMatch(name, pattern));
    // With a b at the end of the name the same pattern matches, the stars taking up the 4800 spare
    // letters.
    EXPECT_TRUE(wildcardMatch(name + u"b", pattern));
}

} // namespace
} // namespace zarn
