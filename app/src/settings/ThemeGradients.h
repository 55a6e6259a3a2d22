#pragma once
// The preset gradients of the "Predefined" group and the caption gradients
// of the "Preferences" group.

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/SmartGradient.h"

namespace vantic::settings {

// The presets, in their order, added to "Predefined" (the group is made
// when it is missing); presets the group holds already are not added twice.
// Gives the number added.
int definePredefinedGradients();
// The presets, then "FrameCaption" and "FrameCaptionInactive": solid
// highlight and button face in the dark theme, else following the
// "Predefined" operating-system caption presets.
void defineThemeGradients();
// The preference gradient of that name follows the gradient; made and
// appended to "Preferences" when there is none.
void addPreferenceGradient(const zarn::gui::wx::SmartGradient& gradient, const zarn::String& name);

} // namespace vantic::settings
