#pragma once
// Another source's picture following the theme: in the dark theme its
// lightness is mirrored (hue kept), in the light theme it is drawn as it is.

#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceAutoTheme : public IconSource {
public:
    explicit IconSourceAutoTheme(IconSourcePtr source);

    wxBitmap bitmap(int scale) const override;
    String name() const override { return source_ ? source_->name() : String(); }
    wxBitmap scaledInside(const wxSize& size) const override;
    int maxScale() const override;
    bool equals(const IconSource& other) const override;

    const IconSourcePtr& inner() const noexcept { return source_; }

private:
    // The source for the theme now in force; the dark one is made once.
    const IconSource* current() const;

    IconSourcePtr source_;
    mutable IconSourcePtr dark_;
};

// The bitmap as the dark theme shows a light-theme picture.
wxBitmap darkThemeBitmap(const wxBitmap& bitmap);

} // namespace zarn::gui::wx
