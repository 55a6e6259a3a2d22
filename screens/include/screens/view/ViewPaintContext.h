#pragma once
// Paints a zoomed page picture: the zoomed bitmap's context with the
// selection outline's pens. The screen canvas and the simulator paint through it.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

#include <screens/zoom/ZoomPaintContext.h>

#include <cstdint>

class wxDC;

namespace screens::view {

class PagePicture;

// The moving broken outline round a selected gauge: a dark solid line under
// a light dashed one that starts at the phase point, so its dashes march.
struct OutlinePens {
    wxPen solid;
    wxPen dashed;
    int phase = 0;

    OutlinePens();
    // (4 * ms) / 300 modulo 65536: one pixel every 75 ms.
    static int phaseAt(uint64_t milliseconds) noexcept;
    void setPhase(int value) noexcept { phase = value; }
};

// Pixel conversions of a zoomed, scrolled page view.
struct ViewTransform {
    double scale = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    // The negated scroll position.
    wxPoint scrollOrigin;

    // Into the painting, which the scrolled parent has shifted already.
    wxRect pageToPainted(const wxRect& page) const;
    // Onto an unshifted window context.
    wxRect pageToWindow(const wxRect& page) const;
    wxPoint windowToPage(const wxPoint& window) const;
    wxRect windowToPage(const wxRect& window) const;
};

// Draws the two outline passes of one rectangle, grown by a pixel: the solid
// rectangle, then the dashed outline polygon from the phase point round the
// corners; nothing for a rectangle whose width plus height is 0.
void drawSelectionOutline(wxDC& dc, const OutlinePens& pens, const wxRect& rect);

class ViewPaintContext : public zoom::ZoomPaintContext {
public:
    explicit ViewPaintContext(wxDC& dc);
    ~ViewPaintContext() override;

    // The same as drawBitmap of the picture's pixels; cairo draws it from its
    // kept surface, cut to the area being painted.
    void drawPicture(const PagePicture& picture);
    void drawOutline(const wxRect& rect);

    OutlinePens& pens() noexcept { return pens_; }

private:
    OutlinePens pens_;
};

} // namespace screens::view
