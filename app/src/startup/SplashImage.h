#pragma once
// The start-up splash: its composed picture and the display it shows on.

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

namespace zarn::gui::wx {
class SplashFrame;
}

// The display the splash uses: display 0, unless there are two or more and
// the setting "display_index" names one of them.
unsigned splashDisplayIndex(unsigned displayCount, long settingIndex);
// The chosen display's scale factor and client area.
double splashScale();
wxRect splashDisplayArea();

// The picture at the scale (1 for 100 %): the logo "zarn_logo_150.png" in a
// band at the top, the title "Vantic Studio" below it and the version line at
// the bottom, white on (22, 29, 31). logo may be null (no picture drawn).
wxBitmap composeSplashBitmap(double scale, const wxBitmap& logo);
// The logo at the scale from the program's pictures, dark variant first.
wxBitmap splashLogo(double scale);

// A new splash with the composed picture in the middle of the chosen display,
// not yet faded in.
zarn::gui::wx::SplashFrame* buildSplashFrame();
