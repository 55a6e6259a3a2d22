/*
 * Answers whether a name can still be given to an LED rule or an LED group of a setup, by walking
 * the setup's groups at each call, so the answer holds only until the setup next changes.
 */
#include <leds/rules/LEDRuleNames.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

namespace leds {

namespace {

// Null when the setup has no root item; both checks below then report the name as free.
zarn::RCPtr<SetupGroup> groupsOf(Setup& setup)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    return root ? root->group(TID_LED_GROUP, 1) : nullptr;
}

} // namespace

bool isRuleNameFree(Setup& setup, const std::string& name, const SetupItem* excepted)
{
    const zarn::RCPtr<SetupGroup> groups = groupsOf(setup);
    if (!groups)
        return true;
    for (int g = 0; g < groups->size(); ++g) {
        const zarn::RCPtr<SetupItem> group = groups->item(g);
        if (!group)
            continue;
        // The store's search gives the first match of a group only.
        const zarn::RCPtr<SetupItem> found = group->findShallowUtf8(TID_LED_RULE, VID_NAME, name.c_str());
        if (found && found.get() != excepted)
            return false;
    }
    return true;
}

bool isGroupNameFree(Setup& setup, const std::string& name, const SetupItem* excepted)
{
    const zarn::RCPtr<SetupGroup> groups = groupsOf(setup);
    if (!groups)
        return true;
    for (int g = 0; g < groups->size(); ++g) {
        const zarn::RCPtr<SetupItem> group = groups->item(g);
        std::string held;
        // The comparison is exact, so names differing in case count as different. A group whose
        // name can't be read blocks nothing.
        if (group && group.get() != excepted && group->getUtf8(VID_NAME, held) && held == name)
            return false;
    }
    return true;
}

} // namespace leds
