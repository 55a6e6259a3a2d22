#pragma once
// Paints a bitmap zoomed: a device context, a graphics context made from it
// where the platform has one, and the transform in force. Page views add the
// page picture and the selection outline on top (ViewPaintContext).

#include <wx/colour.h>

#include <memory>

class wxBitmap;
class wxDC;
class wxGraphicsContext;

namespace screens::zoom {

class ZoomPaintContext {
public:
    // Nothing is applied to the context yet.
    explicit ZoomPaintContext(wxDC& dc);
    virtual ~ZoomPaintContext();
    ZoomPaintContext(const ZoomPaintContext&) = delete;
    ZoomPaintContext& operator=(const ZoomPaintContext&) = delete;

    // Whole pixels at 100 % and from 200 % on, smoothed in between.
    void setTransform(double scale, double offsetX, double offsetY);
    void resetTransform() { setTransform(1.0, 0.0, 0.0); }
    void clear(const wxColour& colour);
    // At (0, 0) under the transform in force.
    void drawBitmap(const wxBitmap& bitmap);

    wxDC& dc() const noexcept { return dc_; }
    wxGraphicsContext* graphics() const noexcept { return graphics_.get(); }
    double scale() const noexcept { return scale_; }
    double offsetX() const noexcept { return offsetX_; }
    double offsetY() const noexcept { return offsetY_; }

private:
    wxDC& dc_;
    std::unique_ptr<wxGraphicsContext> graphics_;
    double scale_ = 1.0;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
};

} // namespace screens::zoom
