#pragma once
// The four colour bytes under the name the colour editors use.

#include "zarn/text/ColourText.h"

namespace zarn::gui::wx {

using ColourRgba = Rgba;

} // namespace zarn::gui::wx
