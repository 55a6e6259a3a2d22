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
    ~IconSourceFixed() override;

    wxBitmap bitmap(int) const override { return bitmap_; }
    wxBitmap scaledInside(const wxSize&) const override { return bitmap_; }
    int baseScale() const override { return 100; }
    // Same key; sources without a key are equal only over the same bitmap.
    bool isEqual(const IconSource& other) const override;

    const std::string& key() const noexcept { return key_; }

private:
    wxBitmap bitmap_;
    std::string key_;
};

} // namespace zarn::gui::wx
