#pragma once
// Another source's picture drawn on a filled background with a border; the
// last bitmap is kept for its scale.

#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

class IconSourceBackground : public IconSource {
public:
    // borderWidth: pixels at 100 per cent.
    IconSourceBackground(IconSourcePtr source, const SmartColour& background, const SmartColour& border,
                         int borderWidth);
    ~IconSourceBackground() override;

    wxBitmap bitmap(int scale) const override;
    // Not available: throws zarn::InternalException.
    wxBitmap scaledInside(const wxSize& size) const override;
    int baseScale() const override { return source_->baseScale(); }
    bool isEqual(const IconSource& other) const override;

    int cachedScale() const noexcept { return cachedScale_; }

private:
    IconSourcePtr source_;
    SmartColour background_;
    SmartColour border_;
    int borderWidth_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
};

} // namespace zarn::gui::wx
