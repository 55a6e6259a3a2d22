#pragma once
// Small sizer helpers of the widget layer.

#include <wx/sizer.h>

class wxWindow;

namespace zarn::gui::wx {

// Stretches the item (proportion 1, wxEXPAND) in a new vertical box sizer
// that becomes the window's sizer (replacing and deleting an earlier one) and
// sizes the window to what the sizer needs.
wxBoxSizer* makeVerticalSizer(wxWindow* window, wxSizerItem* item);

// How to make a flexible grid sizer; made once, on the first call of sizer().
struct FlexGridSpec {
    int rows = 0;
    int columns = 0;
    // -1: the default gap given to sizer().
    int verticalGap = -1;
    int horizontalGap = -1;
    // Receives the sizer when it is made, when set.
    wxFlexGridSizer** out = nullptr;
    wxFlexGridSizer* created = nullptr;

    // The sizer, made on the first call; later calls return it unchanged.
    wxFlexGridSizer* sizer(int defaultGap);
};

} // namespace zarn::gui::wx
