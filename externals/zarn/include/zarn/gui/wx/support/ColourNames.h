#pragma once
// Colours of the editors' colour sets, given by name: a "#RRGGBB" text is a
// fixed colour, any other a colour of the Named group; system colours go by
// their System group names. The colour then keeps what it took as its default.

#include "zarn/base/String.h"

namespace zarn::gui::wx {

class SmartColour;

// "#..." sets the parsed value (opaque black when it does not parse); a name
// found in the Named group makes the colour follow it; an unknown name leaves
// the colour as it was. False when nothing was found.
bool setColourFromText(SmartColour& colour, const String& text);
// Follows the System group's colour of that name; an unknown name leaves the
// colour as it was. False when nothing was found.
bool setColourFromSystemName(SmartColour& colour, const String& name);

} // namespace zarn::gui::wx
