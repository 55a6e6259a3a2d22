#pragma once
// Writes text onto a 32-bit splash picture. Text drawing leaves the alpha of
// the written pixels as it was (often transparent), so every text rectangle,
// and every rectangle added by hand, is made fully opaque when the picture is
// taken.

#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "zarn/base/String.h"

namespace zarn {
class VersionInfo;
}

namespace zarn::gui::wx {

class SplashCanvas {
public:
    // Draws on a copy: the caller's pixels are never changed.
    explicit SplashCanvas(const wxBitmap& bitmap);
    ~SplashCanvas();
    SplashCanvas(const SplashCanvas&) = delete;
    SplashCanvas& operator=(const SplashCanvas&) = delete;

    void setTextColour(const wxColour& colour);
    // The font of the texts drawn next; the default GUI font until set.
    void setFont(const wxFont& font);
    // Centred in rect, in the current font.
    void drawCentred(const wxRect& rect, const String& text);
    // The program's version, "2.3.8 build 458"; 0.0.0 build 0 without one.
    void drawVersion(const wxRect& rect);
    void addOpaqueRect(const wxRect& rect);
    // The picture with its opaque rectangles applied; the canvas is done after.
    wxBitmap takeBitmap();

    const std::vector<wxRect>& opaqueRects() const noexcept { return opaqueRects_; }

    // major.minor.third build N of a version record.
    static String versionText(const VersionInfo& info);

private:
    wxBitmap bitmap_;
    wxMemoryDC dc_;
    std::vector<wxRect> opaqueRects_;
};

} // namespace zarn::gui::wx
