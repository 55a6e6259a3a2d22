#pragma once
// Another source's picture with its colours inverted (coverage kept): the
// dark theme's form of pictures that have no drawn dark variant.

#include "zarn/gui/wx/icons/IconSourceFiltered.h"

namespace zarn::gui::wx {

class IconSourceInverted : public IconSourceFiltered {
public:
    // name: its own ("dark-" and the inner picture's name, as the look-up gives it).
    explicit IconSourceInverted(IconSourcePtr source, String name = {})
        : IconSourceFiltered(std::move(source), std::move(name), u"IconSourceInverted")
    {
    }

    bool equals(const IconSource& other) const override { return sameFilteredSource(other); }

protected:
    wxBitmap filter(const wxBitmap& picture) const override;
};

// The bitmap with red, green and blue inverted and the alpha kept.
wxBitmap invertBitmap(const wxBitmap& bitmap);

} // namespace zarn::gui::wx
