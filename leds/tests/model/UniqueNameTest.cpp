/*
 * Runs a table of names through makeUniqueName, each with the set of names already taken, and
 * compares the result with the name expected.
 */
#include <leds/model/UniqueName.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

using leds::makeUniqueName;

TEST(UniqueNameTest, CountsOnFromTheNamesOwnNumber)
{
    // Far above 18446744073709551615, the top of a 64-bit counter, yet still read as a number and
    // clamped to it.
    const std::string sixtyThreeNines(63, '9');
    const std::string sixtyFourDigits(64, '1');
    struct Case {
        std::string name;
        std::set<std::string> taken;
        std::string expected;
    };
    // A free name comes back unchanged. "Shift(4)" becomes "Shift (4)", not "Shift (5)", because
    // the respelled name is itself free; "Shift (1)" with 1 and 2 taken goes on to 3.
    const Case cases[] = {
        {"Shift", {}, "Shift"},
        {"Shift", {"Pit"}, "Shift"},
        {"Shift", {"Shift"}, "Shift (1)"},
        {"Shift", {"Shift", "Shift (1)", "Shift (2)"}, "Shift (3)"},
        {"Shift (1)", {"Shift (1)", "Shift (2)"}, "Shift (3)"},
        {"Shift(4)", {"Shift(4)"}, "Shift (4)"},
        {"  Shift  (7)", {"  Shift  (7)"}, "Shift (7)"},
        {"Shift (x)", {"Shift (x)"}, "Shift (x) (1)"},
        {"Shift ()", {"Shift ()"}, "Shift () (1)"},
        {"(2)", {"(2)"}, " (2)"},
        {"Shift (1", {"Shift (1"}, "Shift (1 (1)"},
        {"Schaltblitz ü (2)", {"Schaltblitz ü (2)"}, "Schaltblitz ü (3)"},
        // Past the counter's range the number saturates, then starts again at 1.
        {"Shift (" + sixtyThreeNines + ")", {"Shift (" + sixtyThreeNines + ")"}, "Shift (18446744073709551615)"},
        {"Shift (" + sixtyThreeNines + ")",
         {"Shift (" + sixtyThreeNines + ")", "Shift (18446744073709551615)"},
         "Shift (1)"},
        {"Shift (18446744073709551616)", {"Shift (18446744073709551616)"}, "Shift (18446744073709551615)"},
        // More than 63 digits are no counter.
        {"Shift (" + sixtyFourDigits + ")",
         {"Shift (" + sixtyFourDigits + ")"},
         "Shift (" + sixtyFourDigits + ") (1)"},
    };
    // The name is streamed because the cases share one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(makeUniqueName(c.name, c.taken), c.expected) << c.name;
}
