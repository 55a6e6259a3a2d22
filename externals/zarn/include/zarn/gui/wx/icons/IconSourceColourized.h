#pragma once
// Another source's picture drawn in one colour: every pixel takes the
// colour's red, green and blue, its coverage stays.

#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSourceFiltered.h"

namespace zarn::gui::wx {

class IconSourceColourized : public IconSourceFiltered {
public:
    IconSourceColourized(IconSourcePtr source, wxColour colour, String name = {});

    // A new icon over the icon's source in the colour, with an empty name.
    static Icon create(const Icon& icon, const wxColour& colour);

    bool equals(const IconSource& other) const override;

    const wxColour& colour() const noexcept { return colour_; }

protected:
    wxBitmap filter(const wxBitmap& picture) const override;

private:
    wxColour colour_;
};

// The bitmap with every pixel's red, green and blue replaced by the colour's,
// coverage and scale factor kept. A bitmap with neither alpha nor mask is
// returned as it is.
wxBitmap colourizeBitmap(const wxBitmap& bitmap, const wxColour& colour);

} // namespace zarn::gui::wx
