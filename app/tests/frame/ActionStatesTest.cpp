/*
 * Checks which action keys computeActionStates turns on for an open setup and the active tab. Each
 * ActionStateCase pairs an input with the keys expected on, and the test compares every returned
 * key against that list, so a case names only what is enabled. The expected lists grow from one
 * another through withKeys, from the saving keys to those of a display's setup. A separate test
 * covers a key that the result leaves out.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frame/ActionStates.h"

namespace vantic::frame {
namespace {

std::map<std::string, bool> actionStateMap(const ActionStates& states)
{
    // Of two entries with the same key the map would keep the first.
    return {states.actions.begin(), states.actions.end()};
}

TabAbilities everyTabAbility()
{
    TabAbilities all;
    // The braces hold addresses, so the write through each pointer lands in the member of all. A
    // flag that is not listed here keeps its default.
    for (bool* flag : {&all.cut, &all.copy, &all.paste, &all.erase, &all.selectAll, &all.selectNone, &all.group,
                       &all.ungroup, &all.raise, &all.lower, &all.raiseToTop, &all.lowerToBottom, &all.selectAdjacent,
                       &all.clearScreen, &all.duplicateScreen, &all.importScreen, &all.exportScreen,
                       &all.enableScreen})
        *flag = true;
    return all;
}

// The name also becomes the test's suffix through the lambda at the end of the suite, so it must
// be unique and hold only letters, digits and underscores.
struct ActionStateCase {
    const char* name;
    ActionStateInput input;
    // Keys expected enabled; every other key the table sets is disabled.
    std::vector<std::string> enabled;
    bool screenMenu;
};

class ActionStateTableTest : public testing::TestWithParam<ActionStateCase> {};

TEST_P(ActionStateTableTest, EnabledStatesFollowSetupAndTab)
{
    const ActionStates states = computeActionStates(GetParam().input);
    // The loop below walks the returned keys, so a key that dropped out would never be compared.
    // The count catches that, and stops the test at once.
    ASSERT_EQ(states.actions.size(), 31u);
    for (const auto& [key, on] : actionStateMap(states)) {
        const bool expected = std::find(GetParam().enabled.begin(), GetParam().enabled.end(), key) !=
                              GetParam().enabled.end();
        EXPECT_EQ(on, expected) << key;
    }
    EXPECT_EQ(states.screenMenu, GetParam().screenMenu);
}

// What an open, unlocked setup enables. It must stay above kDisplaySetupKeys, which copies it:
// objects at namespace scope in one file are initialised in the order of their definitions.
const std::vector<std::string> kSavingKeys{"actions/fileOpen",          "actions/fileSave",
                                           "actions/fileSaveAs",        "actions/exportRawSetup",
                                           "actions/exportSetupBinary", "actions/exportLockedSetup",
                                           "actions/exportXml",         "actions/audit"};

// The first list is taken by value, so the shared constant stays as it is: the eight saving keys
// and one more give nine in kDisplaySetupKeys.
std::vector<std::string> withKeys(std::vector<std::string> keys, std::initializer_list<const char*> more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// A display's setup, saved or not, can also be programmed.
const std::vector<std::string> kDisplaySetupKeys = withKeys(kSavingKeys, {"actions/uploadToDisplay"});

// Some inputs hold others back. The locked setup has every tab ability and logger support, yet
// just three keys and no Screen menu. A screen package saves like other setups but drops the
// upload. In the last case the tab's abilities count without an open setup, and the single flag
// selectAdjacent turns on two keys.
INSTANTIATE_TEST_SUITE_P(
    States, ActionStateTableTest,
    testing::Values(
        ActionStateCase{"NoSetup", {}, {"actions/fileOpen"}, false},
        ActionStateCase{"NewUntitledSetup", {.setupOpen = true, .tab = {}}, kDisplaySetupKeys, false},
        ActionStateCase{"SavedSetup",
                        {.setupOpen = true, .hasPath = true, .tab = {}},
                        withKeys(kDisplaySetupKeys, {"actions/fileSaveNewVersion"}),
                        false},
        ActionStateCase{"LoggerSetup",
                        {.setupOpen = true, .hasPath = true, .loggerSetupSupported = true, .tab = {}},
                        withKeys(kDisplaySetupKeys, {"actions/fileSaveNewVersion", "actions/exportLoggerSetup"}),
                        false},
        ActionStateCase{"LockedSetupWithAnEagerTab",
                        {.setupOpen = true, .hasPath = true, .lockedSetup = true, .loggerSetupSupported = true,
                         .tab = everyTabAbility()},
                        {"actions/fileOpen", "actions/uploadToDisplay", "actions/audit"},
                        false},
        ActionStateCase{"ScreenPackage",
                        {.setupOpen = true, .hasPath = true, .screenPackage = true, .tab = {}},
                        withKeys(kSavingKeys, {"actions/fileSaveNewVersion"}),
                        false},
        // The external tool works on an open setup's file, and is greyed while it is not installed.
        ActionStateCase{"SavedSetupWithTheExternalTool",
                        {.setupOpen = true, .hasPath = true, .externalToolFound = true, .tab = {}},
                        withKeys(kDisplaySetupKeys, {"actions/fileSaveNewVersion", "actions/editOpalite"}),
                        false},
        ActionStateCase{"ExternalToolWithoutSetup", {.externalToolFound = true, .tab = {}}, {"actions/fileOpen"}, false},
        ActionStateCase{"TabThatCopiesAndClearsScreens",
                        {.tab = {.copy = true, .selectAdjacent = true, .clearScreen = true}},
                        {"actions/fileOpen", "actions/editCopy", "actions/selectPrevious", "actions/selectNext",
                         "actions/screenClear"},
                        true}),
    [](const testing::TestParamInfo<ActionStateCase>& info) { return std::string(info.param.name); });

TEST(ActionStatesTest, ScreenSelectKeepsItsState)
{
    // Every ability is granted, so the key is missing by rule and not for want of a flag. A count
    // of zero means absent, which differs from present and off.
    const ActionStates states = computeActionStates({.setupOpen = true, .tab = everyTabAbility()});
    EXPECT_EQ(actionStateMap(states).count("actions/screenSelect"), 0u);
}

} // namespace
} // namespace vantic::frame
