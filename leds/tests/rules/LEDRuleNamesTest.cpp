// Free names for LED rules and groups: rule names count across every group,
// group names among the groups, and an item never blocks its own name.

#include "LedRulesDocument.h"

#include <leds/rules/LEDRuleNames.h>

namespace {

using ledstest::LedRulesDocumentTest;

class LEDRuleNamesTest : public LedRulesDocumentTest {};

TEST_F(LEDRuleNamesTest, RuleNamesCountInEveryGroupAndGroupNamesAmongGroups)
{
    open();
    // A rule of the first group, so that a clash there counts from the second group's side too.
    const zarn::RCPtr<SetupItem> rev = group(0)->appendChild(TID_LED_RULE);
    rev->setUtf8(VID_NAME, "Rev");
    const struct {
        const char* name;
        bool rule;
        int exceptGroup; // -1: nothing excepted
        int exceptRule;
        bool free;
    } cases[] = {
        {"Green", true, -1, 0, false},   {"Rev", true, -1, 0, false},  {"Green", true, 1, 0, true},
        {"Green", true, 1, 1, false},    {"green", true, -1, 0, true}, {"Shift", true, -1, 0, true},
        {"Shift", false, -1, 0, false},  {"Shift", false, 1, -1, true}, {"Green", false, -1, 0, true},
        {"All Screens", false, -1, 0, false},
    };
    for (const auto& c : cases) {
        const SetupItem* excepted = nullptr;
        if (c.exceptGroup >= 0)
            excepted = c.exceptRule >= 0 ? rule(c.exceptGroup, c.exceptRule).get() : group(c.exceptGroup).get();
        const bool free = c.rule ? leds::isRuleNameFree(*model, c.name, excepted)
                                 : leds::isGroupNameFree(*model, c.name, excepted);
        EXPECT_EQ(free, c.free) << c.name << (c.rule ? " as a rule" : " as a group");
    }
}

} // namespace
