/*
 * Runs tables over three helpers for text and values: a number set between a prefix and a suffix,
 * a double written with a format letter and a precision, and a test whether two bounds are finite.
 * The tables fix the results for awkward input, such as non-ASCII text and bounds that are no
 * numbers.
 */
#include "zarn/value/ValueFunctions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zarn;

TEST(ValueFunctions, ComposeNumberedName)
{
    // Prefix and suffix are UTF-8 bytes while the result is UTF-16, so the two bytes C3 BC arrive
    // as the single unit 00FC.
    struct Case {
        const char* prefix;
        const char* suffix;
        int number;
        const char16_t* expected;
    } cases[] = {
        {"Channel ", "", 12, u"Channel 12"},
        {"Gauge", "", 1, u"Gauge1"},
        {"Page (", ")", 3, u"Page (3)"},
        {"", "", -7, u"-7"},
        {"", " copy", 0, u"0 copy"},
        {"Dr\xC3\xBC" "ck ", "\xE2\x84\x83", 2147483647, u"Dr\u00fcck 2147483647\u2103"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composeNumberedName(c.prefix, c.suffix, c.number), String(c.expected)) << c.prefix;
}

TEST(ValueFunctions, NumberOfDouble)
{
    EXPECT_EQ(String::number(2.5, 'f', 3), u"2.500");
    // Precision -1 writes just the digits needed, 2.5 where precision 3 gives 2.500.
    EXPECT_EQ(String::number(2.5, 'f', -1), u"2.5");
    EXPECT_EQ(String::number(1500.0, 'E', 2), u"1.50E+03");
    // The integer form is still the one-argument call.
    EXPECT_EQ(String::number(42), u"42");
}

TEST(ValueFunctions, IsFiniteRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Variant a;
        Variant b;
        // A float or double that is infinite or NaN makes this false. Empty, null, text, list and
        // map bounds do not, even a list that holds infinity.
        bool finite;
    } cases[] = {
        {Variant(0), Variant(inf), false},
        {Variant(nan), Variant(1), false},
        {Variant(1), Variant(), true},
        {Variant(1), Variant(Variant::List{Variant(inf)}), true},
        {Variant(1), Variant(Variant::Map{}), true},
        {Variant(-inf), Variant(), false},
        {Variant(std::numeric_limits<float>::infinity()), Variant(2.0f), false},
        {Variant(1.0), Variant(std::numeric_limits<float>::quiet_NaN()), false},
        {Variant(true), Variant(4294967295u), true},
        {Variant(-5LL), Variant(18446744073709551615ULL), true},
        {Variant::hex(0xFFFFFFFF), Variant::colour(1, 2, 3), true},
        {Variant(String(u"1.5")), Variant(String(u"-2.5")), true},
        {Variant(String(u"not a number")), Variant(String(u"3")), true},
        {Variant::utf8("7"), Variant::null(), true},
        {Variant(), Variant(1), true},
        {Variant(Variant::List{}), Variant(inf), false},
    };
    int index = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(isFiniteRange({c.a, c.b}), c.finite) << "case " << index;
        ++index;
    }
}
