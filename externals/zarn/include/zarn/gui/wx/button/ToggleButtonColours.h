#pragma once
// The two-state look of the toggle buttons that switch a view mode (zoom
// controls, the screen editor, the gauge font pickers): the plain icon when
// off, the icon on the "pressed" colour when on, and the "hover" colour under
// the pointer in both states.

#include "zarn/base/String.h"

namespace zarn::gui::wx {

class BitmapToggleButton;

// Adds value 0 (plain icon) and value 1 (icon on "Preferences/TogglePressed")
// to the button, both with the icon on "Preferences/ToggleHover" while
// hovered. iconName is looked up as a themed resource.
void applyToggleButtonColours(BitmapToggleButton& button, const String& iconName);

} // namespace zarn::gui::wx
