/*
 * Checks both directions between a four-part version number and its dotted text.
 */
#include <gtest/gtest.h>

#include "zarn/os/VersionNumber.h"

using zarn::String;
using zarn::VersionNumber;

TEST(VersionNumber, PartsAreWrittenInDecimalWithoutPadding)
{
    struct Case {
        VersionNumber number;
        const char16_t* text;
    };
    // 4294967295 is the largest 32-bit unsigned value; written as a signed number it would come
    // out as -1.
    for (const Case& c : {Case{{1, 0, 12, 7}, u"1.0.12.7"}, Case{{}, u"0.0.0.0"}, Case{{2, 3, 8, 458}, u"2.3.8.458"},
                          Case{{4294967295u, 10, 100, 1000}, u"4294967295.10.100.1000"}}) {
        EXPECT_EQ(c.number.toString(), String(c.text));
    }
}
namespace {

TEST(VersionNumberTest, ParsesUpToFourPartsMissingOnesZero)
{
    struct Case {
        const char16_t* text;
        zarn::VersionNumber expected;
    };
    // Reading stops at the first part that is no number: "4.x.5" keeps the 4, never reaches the 5
    // and leaves the rest 0. A fifth part is dropped.
    const Case cases[] = {
        {u"1.0.12.7", {1, 0, 12, 7}}, {u"2.3", {2, 3, 0, 0}}, {u"x", {0, 0, 0, 0}},
        {u"", {0, 0, 0, 0}},          {u"4.x.5", {4, 0, 0, 0}}, {u"9.8.7.6.5", {9, 8, 7, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zarn::parseVersionNumber(c.text), c.expected) << zarn::toUtf8(zarn::String(c.text));
    EXPECT_EQ(zarn::parseVersionNumber(u"1.0.12.7").toString(), u"1.0.12.7");
}

} // namespace
