#pragma once
// An icon source over one bitmap made for a known display scale; other
// scales get it resized, the last one kept.

#include <string>

#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceScaled : public IconSource {
public:
    // scale: the display scale in per cent the bitmap was made for.
    explicit IconSourceScaled(const wxBitmap& bitmap, int scale = 100) : bitmap_(bitmap), scale_(scale) {}

    // An icon over the bitmap at 100 per cent; empty for an invalid bitmap.
    static Icon create(const wxBitmap& bitmap);
    // The same as a reference with an empty name.
    static Icon refFromBitmap(const wxBitmap& bitmap);

    wxBitmap bitmap(int scale) const override;
    // Scaled uniformly to fit the box, not padded to it.
    wxBitmap scaledInside(const wxSize& size) const override;
    int maxScale() const override { return scale_; }
    bool equals(const IconSource& other) const override;

    const wxBitmap& original() const noexcept { return bitmap_; }

private:
    const std::string& digest() const;

    wxBitmap bitmap_;
    int scale_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
    mutable std::string digest_;
};

} // namespace zarn::gui::wx
