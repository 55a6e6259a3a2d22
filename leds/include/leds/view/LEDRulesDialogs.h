#pragma once
// The editor the rules panel opens for a tree item: the group dialog for an
// LED group, the rule dialog for an LED rule.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

class SetupItem;
class wxWindow;

namespace leds {

// A new modeless dialog, not yet shown; null for any other item.
wxWindow* makeLEDRulesDialog(wxWindow* parent, const zarn::RCPtr<SetupItem>& item, const zarn::String& title);

} // namespace leds
