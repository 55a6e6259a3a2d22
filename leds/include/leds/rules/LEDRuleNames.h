#pragma once
// Whether a name is free for an LED rule or group of a setup: rule names are
// unique across all groups, group names among the groups. The excepted item
// (null for none) does not count as holding the name, so an item keeps its
// own name. Exact UTF-8 comparison.

#include <string>

class Setup;
class SetupItem;

namespace leds {

bool isRuleNameFree(Setup& setup, const std::string& name, const SetupItem* excepted);
bool isGroupNameFree(Setup& setup, const std::string& name, const SetupItem* excepted);

} // namespace leds
