#pragma once
// A colour value of the widget layer, held by the pieces that paint with it.

#include <wx/colour.h>

namespace zarn::gui::wx {

class SmartColour {
public:
    SmartColour() = default;
    SmartColour(const wxColour& colour) : colour_(colour) {}

    const wxColour& colour() const noexcept { return colour_; }
    void setColour(const wxColour& colour) { colour_ = colour; }

    friend bool operator==(const SmartColour& a, const SmartColour& b)
    {
        return a.colour_.IsOk() == b.colour_.IsOk() && (!a.colour_.IsOk() || a.colour_ == b.colour_);
    }

private:
    wxColour colour_;
};

} // namespace zarn::gui::wx
