#pragma once
// Another source's picture drawn on a filled rectangle with a one-pixel
// outline; the last bitmap is kept for its scale.

#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

class IconSourceBackground : public IconSource {
public:
    // borderWidth: pixels at 100 per cent; it sets the outline's inset.
    IconSourceBackground(IconSourcePtr source, const SmartColour& background, const SmartColour& border,
                         int borderWidth);
    ~IconSourceBackground() override;

    static std::shared_ptr<IconSourceBackground> create(IconSourcePtr source, const wxColour& fill,
                                                        const wxColour& outline, int borderWidth);

    wxBitmap bitmap(int scale) const override;
    // Not available: throws zarn::Exception.
    wxBitmap scaledInside(const wxSize& size) const override;
    int maxScale() const override { return source_ ? source_->maxScale() : 100; }
    bool equals(const IconSource& other) const override;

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
