#pragma once
// Changing a window's style bits in place.

class wxWindow;

namespace zarn::gui::wx {

void clearStyleBits(wxWindow* window, long bits);
void setStyleBits(wxWindow* window, long bits);
// Replaces the horizontal and vertical alignment bits, frozen so that the
// change shows once.
void setAlignment(wxWindow* window, long bits);

} // namespace zarn::gui::wx
