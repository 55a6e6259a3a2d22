#pragma once
// Paints a zoomed page picture: a device context, a graphics context made
// from it where the platform has one, the selection outline's pens and the
// transform in force. The screen canvas and the simulator paint through it.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

#include <cstdint>
#include <memory>

class wxBitmap;
class wxDC;
class wxGraphicsContext;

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

class ViewPaintContext {
public:
    // Nothing is applied to the context yet.
    explicit ViewPaintContext(wxDC& dc);
    ~ViewPaintContext();
    ViewPaintContext(const ViewPaintContext&) = delete;
    ViewPaintContext& operator=(const ViewPaintContext&) = delete;

    void setTransform(double scale, double offsetX, double offsetY);
    void resetTransform() { setTransform(1.0, 0.0, 0.0); }
    void clear(const wxColour& colour);
    // At (0, 0) under the transform in force.
    void drawBitmap(const wxBitmap& bitmap);
    // The same as drawBitmap of the picture's pixels; cairo draws it from its
    // kept surface, cut to the area being painted.
    void drawPicture(const PagePicture& picture);
    void drawOutline(const wxRect& rect);

    wxDC& dc() const noexcept { return dc_; }
    wxGraphicsContext* graphics() const noexcept { return graphics_.get(); }
    OutlinePens& pens() noexcept { return pens_; }
    double scale() const noexcept { return scale_; }
    double offsetX() const noexcept { return offsetX_; }
    double offsetY() const noexcept { return offsetY_; }

private:
    wxDC& dc_;
    std::unique_ptr<wxGraphicsContext> graphics_;
    OutlinePens pens_;
    double scale_ = 1.0;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
};

} // namespace screens::view
