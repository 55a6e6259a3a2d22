#pragma once
// How the program makes its user settings: the theme the user chose with its
// colours and gradients, the tool-tip times followed by the toolkit, then the
// settings file.

#include <memory>

#include "zarn/base/String.h"

#include "settings/UserSettings.h"

namespace vantic::settings {

// The settings with the theme read and its colours and gradients registered,
// the preferences' grid editors installed (call once the application object
// exists).
std::unique_ptr<UserSettings> createUserSettings();
// createUserSettings, bound to the path and loaded from it when it exists.
// A file that cannot be read leaves every setting at its default and is
// moved aside; errorOut is then what the user is told at start-up, which
// names the file once, says where it went and why it was refused. One that
// cannot be opened at all (a folder in its place) stays where it is and is
// told once with the system's reason: while the same entry stays there,
// later starts only log it. errorOut is cleared otherwise.
std::unique_ptr<UserSettings> loadUserSettings(const zarn::String& path, const zarn::String& productName,
                                               zarn::String& errorOut);

} // namespace vantic::settings
