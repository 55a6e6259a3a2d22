#pragma once
// Linear mixing of two colours, as the tool bar arts shade their faces.

#include <wx/colour.h>

namespace zarn::gui::wx {

// from + (to - from) * t for red, green and blue, each truncated; opaque.
wxColour mixColour(const wxColour& from, const wxColour& to, double t);

} // namespace zarn::gui::wx
