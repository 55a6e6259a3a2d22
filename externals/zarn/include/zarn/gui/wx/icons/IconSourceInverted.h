#pragma once
// Another source's picture with its colours inverted (coverage kept): the
// dark theme's form of pictures that have no drawn dark variant.

#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceInverted : public IconSource {
public:
    explicit IconSourceInverted(IconSourcePtr source, String name = {});

    wxBitmap bitmap(int scale) const override;
    // Its own name ("dark-" and the inner picture's name, as the look-up gives it).
    String name() const override { return name_; }
    // Not available: throws zarn::Exception.
    wxBitmap scaledInside(const wxSize& size) const override;
    int maxScale() const override { return source_ ? source_->maxScale() : 100; }
    bool equals(const IconSource& other) const override;

    const IconSourcePtr& inner() const noexcept { return source_; }

private:
    IconSourcePtr source_;
    String name_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
};

// The bitmap with red, green and blue inverted and the alpha kept.
wxBitmap invertBitmap(const wxBitmap& bitmap);

} // namespace zarn::gui::wx
