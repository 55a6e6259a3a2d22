#pragma once
// Another source's picture adapted to the active theme: in the dark theme its
// grey ink is drawn light (lightness mirrored) while coloured parts keep their
// hue; in the light theme the picture is drawn as it is.

#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceAutoTheme : public IconSource {
public:
    explicit IconSourceAutoTheme(IconSourcePtr source);

    wxBitmap bitmap(int scale) const override;
    std::string resourceName() const override { return source_->resourceName(); }
    wxBitmap scaledInside(const wxSize& size) const override;
    int baseScale() const override { return source_->baseScale(); }
    bool isEqual(const IconSource& other) const override;

    const IconSourcePtr& inner() const noexcept { return source_; }

private:
    IconSourcePtr source_;
};

// The bitmap as the dark theme shows a light-theme picture.
wxBitmap darkThemeBitmap(const wxBitmap& bitmap);

} // namespace zarn::gui::wx
