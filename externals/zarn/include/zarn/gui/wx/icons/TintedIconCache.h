#pragma once
// An icon drawn in one colour, kept for the display scale it was made at:
// dock captions draw their buttons through two of these.

#include "zarn/gui/wx/icons/IconSource.h"

class wxWindow;

namespace zarn::gui::wx {

class TintedIconCache {
public:
    TintedIconCache() = default;
    explicit TintedIconCache(IconSourcePtr source) : source_(std::move(source)) {}

    void setIconSource(IconSourcePtr source);
    const IconSourcePtr& iconSource() const noexcept { return source_; }

    // A colour equal in red, green, blue, alpha and validity changes nothing;
    // another empties the cache.
    void setColour(const wxColour& colour);
    const wxColour& colour() const noexcept { return colour_; }

    // The tinted bitmap at the window's scale (the top window's without one).
    wxBitmap bitmap(const wxWindow* window = nullptr);
    // The same at a given scale, in per cent.
    wxBitmap bitmapAtScale(int scale);

    int cachedScale() const noexcept { return scale_; }

private:
    IconSourcePtr source_;
    wxBitmap bitmap_;
    int scale_ = 0;
    wxColour colour_;
};

} // namespace zarn::gui::wx
