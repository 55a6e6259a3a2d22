#pragma once
// A short text drawn as an icon (a letter on a tool, a number on a badge),
// centred in its box at every scale.

#include <wx/settings.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceText : public IconSource {
public:
    // baseSize: the box in pixels at 100 per cent; fontSize: the text height
    // in pixels at that size, 0 for half the box height. The second colour
    // is not drawn; it tells two sources apart.
    IconSourceText(const wxSize& baseSize, String text, int fontSize = 0,
                   const SmartColour& textColour = SmartColour(SystemColour::ButtonText),
                   const SmartColour& secondColour = SmartColour(SystemColour::ButtonFace));

    wxBitmap bitmap(int scale) const override;
    // The text, grown with the box, centred in a transparent bitmap of the box's size.
    wxBitmap scaledInside(const wxSize& size) const override;
    bool equals(const IconSource& other) const override;

    int fontSize() const noexcept { return fontSize_; }

private:
    wxSize baseSize_;
    String text_;
    int fontSize_;
    SmartColour textColour_;
    SmartColour secondColour_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
};

} // namespace zarn::gui::wx
