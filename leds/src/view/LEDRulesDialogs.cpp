/*
 * Picks the editing dialog by the item's type and returns it newly created but not shown; a null,
 * invalid or otherwise typed item gives nullptr, which callers must handle.
 */
#include <leds/view/LEDRulesDialogs.h>

#include <leds/view/LEDRuleDialog.h>
#include <leds/view/LEDRuleGroupDialog.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

namespace leds {

wxWindow* makeLEDRulesDialog(wxWindow* parent, const zarn::RCPtr<SetupItem>& item, const zarn::String& title)
{
    if (!item || !item->isValid())
        return nullptr;
    switch (item->tid()) {
    case TID_LED_GROUP: return new LEDRuleGroupDialog(parent, title, item);
    case TID_LED_RULE: return new LEDRuleDialog(parent, title, item);
    default: return nullptr;
    }
}

} // namespace leds
