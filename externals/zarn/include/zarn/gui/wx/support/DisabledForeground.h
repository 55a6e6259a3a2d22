#pragma once
// zarn::gui::wx::DisabledForeground: greys a control's text while it is
// disabled. A colour given to the control (a themed page passes its own on)
// holds in every state under GTK, so a disabled control drawn with it would
// look enabled; the control's DoEnable hands its state here, which greys the
// text and gives the colour back once it is enabled again, unless the
// control's owner gave it another meanwhile.

#include <wx/colour.h>
#include <wx/window.h>

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

class DisabledForeground {
public:
    void apply(wxWindow& window, bool enable)
    {
        if (!enable && !greyed_) {
            hadColour_ = window.UseForegroundColour();
            enabledColour_ = window.GetForegroundColour();
            greyed_ = true;
            window.SetForegroundColour(systemColour(SystemColour::GreyText));
        } else if (enable && greyed_) {
            greyed_ = false;
            // A colour its owner gave it meanwhile stays.
            if (window.GetForegroundColour() == systemColour(SystemColour::GreyText))
                window.SetForegroundColour(hadColour_ ? enabledColour_ : wxColour());
        }
    }

private:
    // The colour the text had before it was greyed, while it is greyed.
    bool greyed_ = false;
    bool hadColour_ = false;
    wxColour enabledColour_;
};

} // namespace zarn::gui::wx
