#pragma once
// What the main window does with the user's recent setups and last setup
// folder around the open and save commands.

#include <cstddef>

#include "zarn/base/String.h"

namespace vantic::settings {
class RecentFiles;
class UserSettings;
} // namespace vantic::settings

namespace vantic::files {

// The path at the index, or empty past the end.
zarn::String recentFileEntry(const settings::RecentFiles& recent, std::size_t index);
// Reads the list when its file exists, then tells the settings' listeners.
// A damaged file keeps the list and throws.
void loadRecentFiles(settings::UserSettings& settings);
// Remembers where a setup was opened or saved: its folder under "last_setup"
// (a folder is taken as it is). An empty path changes nothing.
void setLastSetup(settings::UserSettings& settings, const zarn::String& path);

} // namespace vantic::files
