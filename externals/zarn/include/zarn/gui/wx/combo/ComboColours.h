#pragma once
// The colours a combo face is drawn in, for a window and its control state
// (wxCONTROL_FOCUSED, wxCONTROL_PRESSED, wxCONTROL_CURRENT). The arrow mark
// always stands out from the face it is drawn on.

#include <wx/colour.h>

class wxWindow;

namespace zarn::gui::wx {

struct ComboColours {
    ComboColours(const wxWindow& window, unsigned stateFlags);

    wxColour face;
    wxColour text;
    wxColour edge;
    wxColour mark;
    wxColour markFace;
};

} // namespace zarn::gui::wx
