#pragma once
// An icon source over one bitmap made for a known display scale; other
// scales get it resized.

#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceScaled : public IconSource {
public:
    // scale: the display scale in per cent the bitmap was made for.
    explicit IconSourceScaled(const wxBitmap& bitmap, int scale = 100) : bitmap_(bitmap), scale_(scale) {}

    wxBitmap bitmap(int scale) const override { return rescaleBitmap(bitmap_, scale, scale_); }
    wxBitmap scaledInside(const wxSize& size) const override { return scaleBitmapInside(bitmap_, size); }
    int baseScale() const override { return scale_; }
    bool isEqual(const IconSource& other) const override
    {
        const auto* o = dynamic_cast<const IconSourceScaled*>(&other);
        return o != nullptr && o->scale_ == scale_ && o->bitmap_.IsSameAs(bitmap_);
    }

    const wxBitmap& original() const noexcept { return bitmap_; }

private:
    wxBitmap bitmap_;
    int scale_;
};

} // namespace zarn::gui::wx
