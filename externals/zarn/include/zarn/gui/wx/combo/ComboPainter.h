#pragma once
// The dark theme's face of a closed combo box: background, text or hint,
// drop button, border and arrow, in the colours of ComboColours.

#include "zarn/base/String.h"

class wxDC;
class wxWindow;

namespace zarn::gui::wx {

// stateFlags: wxCONTROL_CURRENT (pointer inside), wxCONTROL_PRESSED (list
// open), wxCONTROL_FOCUSED. Draws over the window's whole client area.
void paintCombo(wxDC& dc, const wxWindow& window, const String& text, unsigned stateFlags, int buttonWidth,
                const String& hint, bool border);

} // namespace zarn::gui::wx
