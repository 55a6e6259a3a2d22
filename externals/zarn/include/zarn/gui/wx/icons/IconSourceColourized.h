#pragma once
// Another source's picture drawn in one colour: every pixel takes the
// colour's red, green and blue, its coverage stays.

#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceColourized : public IconSource {
public:
    IconSourceColourized(IconSourcePtr source, wxColour colour, String name = {});

    // A new icon over the icon's source in the colour, with an empty name.
    static Icon create(const Icon& icon, const wxColour& colour);

    wxBitmap bitmap(int scale) const override;
    String name() const override { return name_; }
    // Not available: throws zarn::Exception.
    wxBitmap scaledInside(const wxSize& size) const override;
    int maxScale() const override { return source_ ? source_->maxScale() : 100; }
    bool equals(const IconSource& other) const override;

    const IconSourcePtr& inner() const noexcept { return source_; }
    const wxColour& colour() const noexcept { return colour_; }

private:
    IconSourcePtr source_;
    wxColour colour_;
    String name_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
};

// The bitmap with every pixel's red, green and blue replaced by the colour's,
// coverage and scale factor kept. A bitmap with neither alpha nor mask is
// returned as it is.
wxBitmap colourizeBitmap(const wxBitmap& bitmap, const wxColour& colour);

} // namespace zarn::gui::wx
