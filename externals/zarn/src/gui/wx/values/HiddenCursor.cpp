#include "zarn/gui/wx/values/HiddenCursor.h"

#include <wx/image.h>

namespace zarn::gui::wx {

const wxCursor& hiddenCursor()
{
    static const wxCursor cursor = [] {
        // One black pixel, and black is the mask colour.
        wxImage image(1, 1);
        image.SetRGB(0, 0, 0, 0, 0);
        image.SetMaskColour(0, 0, 0);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
        return wxCursor(image);
    }();
    return cursor;
}

} // namespace zarn::gui::wx
