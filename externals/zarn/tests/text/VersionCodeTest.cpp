/*
 * Checks a parser for codes made of a major number, a one-character separator and a minor number,
 * and the comparisons between parsed codes. A failed parse leaves both numbers at -1 and the text
 * empty, which is a different state from a default code.
 */
#include "zarn/text/VersionCode.h"

#include <gtest/gtest.h>

#include <string>

using zarn::VersionCode;

TEST(VersionCodeTest, Parsing)
{
    struct Case {
        const char* text;
        bool valid;
        int major;
        int minor;
        char separator;
    };
    const Case cases[] = {
        {"01V00", true, 1, 0, 'V'},
        {"01x04", true, 1, 4, 'x'},
        {"ab12x3", true, 12, 3, 'x'},  // leading non-digits are skipped
        {"2147483647.2147483647", true, 2147483647, 2147483647, '.'},
        {"1.2.3", false, -1, -1, 0},   // a second separator
        {"V7", false, -1, -1, 0},      // no minor part
        {"12", false, -1, -1, 0},
        {"12x", false, -1, -1, 0},
        {"", false, -1, -1, 0},
        {"abc", false, -1, -1, 0},
    };
    for (const auto& c : cases) {
        VersionCode code;
        EXPECT_EQ(code.parse(c.text), c.valid) << c.text;
        EXPECT_EQ(code.isValid(), c.valid) << c.text;
        EXPECT_EQ(code.major, c.major) << c.text;
        EXPECT_EQ(code.minor, c.minor) << c.text;
        // The separator is compared only for valid codes; the 0 in the invalid rows is a filler.
        if (c.valid) {
            EXPECT_EQ(code.separator, c.separator) << c.text;
            EXPECT_EQ(code.text, c.text);
        } else {
            EXPECT_TRUE(code.text.empty()) << c.text;
        }
    }
}

TEST(VersionCodeTest, OverlongDigitRunsMakeTheCodeInvalid)
{
    // 2147483648 is one above the largest 32-bit int, tried on each side of the separator. The
    // last text is no hexadecimal number: it reads as major 0, separator x, minor 9.
    for (const char* text : {"2147483648x1", "1x2147483648", "99999999999999999999x0", "0x00000000000000000000009"}) {
        const VersionCode code{std::string(text)};
        const bool fits = std::string(text) == "0x00000000000000000000009";  // leading zeros add nothing
        EXPECT_EQ(code.isValid(), fits) << text;
    }
}

TEST(VersionCodeTest, ADefaultCodeIsZeroAndValid)
{
    const VersionCode code;
    EXPECT_TRUE(code.isValid());
    EXPECT_EQ(code.major, 0);
    EXPECT_EQ(code.minor, 0);
    EXPECT_EQ(code.separator, 0);
    EXPECT_TRUE(code.text.empty());
}

TEST(VersionCodeTest, Order)
{
    const auto v = [](const char* text) { return VersionCode{std::string(text)}; };
    EXPECT_TRUE(v("01x03") < v("01x04"));
    EXPECT_TRUE(v("01x04") < v("02x00"));
    EXPECT_FALSE(v("02x00") < v("01x04"));
    EXPECT_TRUE(v("02x00") > v("01x04"));
    // As texts, "1x10" would sort before "1x9", because 1 comes before 9.
    EXPECT_TRUE(v("1x10") > v("1x9"));  // numbers, not texts
    // The separator decides the order but not equality.
    EXPECT_TRUE(v("01a04") < v("01b04"));
    EXPECT_FALSE(v("01b04") < v("01a04"));
    // Equality is therefore not the same as neither code being smaller: 01a04 is both less than
    // and equal to 01b04. Sorted containers, which go by the order, keep the two apart.
    EXPECT_TRUE(v("01a04") == v("01b04"));
    EXPECT_FALSE(v("01a04") > v("01b04"));
    EXPECT_FALSE(v("01x04") < v("1x4"));
    EXPECT_TRUE(v("01x04") == v("1x4"));

    // An invalid code is smaller than every valid one; two invalid codes
    // (both texts empty) are in no order.
    EXPECT_TRUE(v("bad") < v("00x00"));
    EXPECT_FALSE(v("00x00") < v("bad"));
    EXPECT_FALSE(v("bad") < v("1.2.3"));
    EXPECT_FALSE(v("1.2.3") < v("bad"));
    // Two failed parses are equal whatever their input was, as the rejected text is not kept.
    EXPECT_TRUE(v("bad") == v("1.2.3"));
}
