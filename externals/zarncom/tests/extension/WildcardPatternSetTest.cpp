/*
 * Checks a set of wildcard patterns that is asked which of its patterns fits a whole text,
 * ignoring case. Adding a pattern returns a pointer that identifies it, and a match returns that
 * same pointer, or null when nothing fits.
 */
#include <gtest/gtest.h>

#include <string>

#include "zarn/base/Exception.h"
#include "zarncom/extension/WildcardPatternSet.h"

namespace zarncom {
namespace {

TEST(WildcardPatternSetTest, MatchesWholeTextsWithoutCase)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // $N needs at least one digit and $+ at least one character, $? takes exactly one and $* may
    // be empty. $$ stands for the dollar sign itself.
    const Case cases[] = {
        {"Out$N", "out12", true}, {"Out$N", "OUT7", true},  {"Out$N", "Out", false}, {"Out$N", "Outx", false},
        {"$*x", "x", true},       {"$*x", "abx", true},     {"$*x", "abxy", false},  {"a$?c", "abc", true},
        {"a$?c", "ac", false},    {"a$+c", "ac", false},    {"a$+c", "abbc", true},  {"a$$b", "a$b", true},
        {"In$Nx$N", "in12x3", true}, {"In$Nx$N", "in12x", false},
    };
    for (const Case& c : cases) {
        WildcardPatternSet set;
        const auto* end = set.add(c.pattern);
        EXPECT_EQ(set.match(c.text) == end, c.matches) << c.pattern << " " << c.text;
        EXPECT_EQ(set.match(c.text) != nullptr, c.matches) << c.pattern << " " << c.text;
    }
}

TEST(WildcardPatternSetTest, ManyPatternsInOneSet)
{
    WideWildcardPatternSet set;
    const auto* a2d = set.add(u"A2D$N Input");
    const auto* any = set.add(u"$*Sensor");
    // Adding the same pattern again gives back the existing entry.
    EXPECT_EQ(set.add(u"A2D$N Input"), a2d);
    EXPECT_EQ(set.match(u"a2d12 input"), a2d);
    EXPECT_EQ(set.match(u"Oil Sensor"), any);
    EXPECT_EQ(set.match(u"Oil"), nullptr);
}

TEST(WildcardPatternSetTest, RefusedPatterns)
{
    // A '$' must start a known wildcard here, whereas patternToRegex takes "a$" as plain text.
    for (const char* pattern : {"a$", "a$%", "${x}"}) {
        WildcardPatternSet set;
        try {
            set.add(pattern);
            ADD_FAILURE() << pattern;
        } catch (const zarn::Exception& e) {
            EXPECT_NE(e.message().find(u"Unexpected character after '$'"), zarn::String::npos) << pattern;
        }
    }
    WideWildcardPatternSet wide;
    try {
        wide.add(u"a$%");
        ADD_FAILURE();
    } catch (const zarn::Exception& e) {
        // The number in the message is the character code of '%'.
        EXPECT_EQ(e.message(), zarn::String(u"Unexpected character after '$' (37)"));
    }
}

TEST(WildcardPatternSetTest, LongTextsAndManyWildcardsStayShallowAndQuick)
{
    WildcardPatternSet set;
    // Eight wildcards can split 20000 characters in a vast number of ways, and without a final 'b'
    // trying them one by one would go through all of them before giving up.
    set.add("$*$*$*$*$*$*$*$*b");
    const std::string text(20000, 'a');
    EXPECT_EQ(set.match(text), nullptr);
    EXPECT_NE(set.match(text + "b"), nullptr);
}

} // namespace
} // namespace zarncom
