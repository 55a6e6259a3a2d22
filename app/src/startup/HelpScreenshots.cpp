#include "startup/HelpScreenshots.h"

#include <wx/tooltip.h>

#include "zarn/gui/wx/button/ButtonBase.h"

namespace helpgen {

HelpScreenshots::HelpScreenshots() : keyboardCuesHidden_(zarn::gui::wx::hideKeyboardCues)
{
    // Other ports honour the switch; GTK 3 ignores it, and its question is declined instead.
    wxToolTip::Enable(false);
    zarn::gui::wx::hideKeyboardCues = true;
}

HelpScreenshots::~HelpScreenshots()
{
    zarn::gui::wx::hideKeyboardCues = keyboardCuesHidden_;
}

} // namespace helpgen
