#pragma once
// Switches of the application's user settings that are on unless the user
// turned them off ("updates/enabled", "app/hex_can_ids").

#include "zarn/base/String.h"

namespace zarn {

// The key's value as a bool, true when never stored. Throws
// zarn::InternalException "App pointer invalid" without an application object
// (zarn::AppObject).
bool readBoolSetting(const String& key);

} // namespace zarn
