#pragma once
// The named colours of the "Preferences" group that the program's windows
// paint with, and in the dark theme the replacement values of the system
// colours that they follow.

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace vantic::settings {

// Replaces the system colours the dark theme changes (dark) or gives them
// back to the desktop (light), telling their followers.
void applyDarkSystemColours(bool dark);
// Registers the preference colours for the application's theme: in the dark
// theme the system colours are replaced first. Registering again updates
// the colours of that name.
void defineThemeColours();
// The preference colour of that name follows the colour (or takes its fixed
// value), which is also its default; made and appended when there is none.
void addPreferenceColour(const zarn::gui::wx::SmartColour& colour, const zarn::String& name);

} // namespace vantic::settings
