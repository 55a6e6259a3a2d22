#pragma once
// Another source's picture with its colours inverted (coverage kept): the
// dark theme's form of pictures that have no drawn dark variant.

#include <string>

#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceInverted : public IconSource {
public:
    IconSourceInverted(IconSourcePtr source, std::string name);

    wxBitmap bitmap(int scale) const override;
    // Its own name ("dark-" and the inner picture's name, as the lookup gives it).
    std::string resourceName() const override { return name_; }
    wxBitmap scaledInside(const wxSize& size) const override;
    int baseScale() const override { return source_->baseScale(); }
    bool isEqual(const IconSource& other) const override;

    const IconSourcePtr& inner() const noexcept { return source_; }

private:
    IconSourcePtr source_;
    std::string name_;
};

// The bitmap with red, green and blue inverted and the alpha kept.
wxBitmap invertBitmap(const wxBitmap& bitmap);

} // namespace zarn::gui::wx
