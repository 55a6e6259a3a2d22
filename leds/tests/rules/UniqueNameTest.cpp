// Names of pasted and read rules: a free name stays, a taken one gets the
// first free counter, starting from a counter the name already has.

#include <leds/rules/UniqueName.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(UniqueName, TakenNamesGetTheFirstFreeCounter)
{
    const struct {
        const char* name;
        std::set<std::string> taken;
        const char* unique;
    } cases[] = {
        {"Shift", {}, "Shift"},
        {"Shift", {"Shift"}, "Shift (1)"},
        {"Shift", {"Shift", "Shift (1)", "Shift (2)"}, "Shift (3)"},
        {"Shift (1)", {"Shift (1)", "Shift (2)"}, "Shift (3)"},
        {"Shift (5)", {"Shift (5)"}, "Shift (6)"},
        {"  Shift  (2)", {"  Shift  (2)"}, "Shift (2)"},
        {"Shift (1)", {"Shift"}, "Shift (1)"},
        {"shift", {"Shift"}, "shift"},
        {"(4)", {"(4)"}, " (4)"},
        {"Shift ()", {"Shift ()"}, "Shift () (1)"},
        {"Shift (x)", {"Shift (x)"}, "Shift (x) (1)"},
        // A counter of more digits than any number holds saturates.
        {"Shift (99999999999999999999999999999999999999999999999999999999999999)",
         {"Shift (99999999999999999999999999999999999999999999999999999999999999)"},
         "Shift (18446744073709551615)"},
        {"Shift (18446744073709551615)", {"Shift (18446744073709551615)"},
         "Shift (18446744073709551615) (1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leds::makeUniqueName(c.name, c.taken), c.unique) << c.name;
}

} // namespace
