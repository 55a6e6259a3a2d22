#pragma once
// An icon source that gives one bitmap at every scale.

#include <memory>
#include <string>

#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceFixed : public IconSource {
public:
    // Shares the bitmap's image data.
    static std::shared_ptr<IconSourceFixed> create(const wxBitmap& bitmap);
    explicit IconSourceFixed(const wxBitmap& bitmap) : bitmap_(bitmap) {}

    wxBitmap bitmap(int) const override { return bitmap_; }
    wxBitmap scaledInside(const wxSize&) const override { return bitmap_; }
    // Same pixels.
    bool equals(const IconSource& other) const override;

private:
    const std::string& digest() const;

    wxBitmap bitmap_;
    mutable std::string digest_;
};

} // namespace zarn::gui::wx
