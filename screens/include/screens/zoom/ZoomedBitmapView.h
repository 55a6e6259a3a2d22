#pragma once
// A scrollable window that shows one bitmap at any zoom, optionally on a
// checkerboard (for transparency) and inside a thin grey frame.

#include <wx/bitmap.h>

#include "screens/zoom/ZoomControls.h"
#include "zarn/gui/wx/scroll/ZoomedWindow.h"

class wxDC;
class wxPaintEvent;
class wxEraseEvent;
class wxPanel;

namespace screens::zoom {

class ZoomedBitmapView : public zarn::gui::wx::ZoomedWindow, public ZoomControlsTarget {
public:
    explicit ZoomedBitmapView(wxWindow* parent, long style = 0);
    ~ZoomedBitmapView() override;

    void setBitmap(const wxBitmap& bitmap);
    const wxBitmap& bitmap() const noexcept { return bitmap_; }
    // The bitmap's size, or 0 by 0 without a valid bitmap.
    void updateContentSize();
    wxPanel* canvas() const noexcept { return canvas_; }

    // Set by the owner after construction.
    bool showBorder = false;
    bool showCheckerboard = false;

    double zoom() const override { return scale(); }
    void setZoom(double factor) override { ZoomedWindow::setZoom(factor); }
    bool fitToWindow() const override { return ZoomedWindow::fitToWindow(); }
    void setFitToWindow(bool on) override { ZoomedWindow::setFitToWindow(on); }

    // The canvas's painting, into any context already shifted for scrolling.
    void paint(wxDC& dc);

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent& event);

    wxBitmap bitmap_;
    wxPanel* canvas_ = nullptr;
};

} // namespace screens::zoom
