#pragma once
// A scrolled window that shows content of a given size at a zoom factor,
// chosen or fitted to the window, and centres content smaller than the
// window. Its view start in pixels is ScrolledWindow::viewStartPixels.

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"

namespace zarn::gui::wx {

class ZoomedWindow : public ScrolledWindow {
public:
    struct Transform {
        double scale = 1.0;
        double x = 0.0;
        double y = 0.0;

        friend bool operator==(const Transform&, const Transform&) = default;
    };

    explicit ZoomedWindow(wxWindow* parent, long style = 0);
    ~ZoomedWindow() override;

    // The window scrolled and drawn into (this window by default).
    void setTarget(wxWindow* window);

    void setContentSize(const wxSize& size);
    const wxSize& contentSize() const noexcept { return contentSize_; }
    // A scale that is not a positive finite number throws zarn::Exception.
    void setZoom(double scale);
    void setOffset(double x, double y);
    // Stores the zoom factor and view origin, works out the view (the fitted
    // one while fitting to the window) and emits viewChanged.
    void setZoomState(double scale, double originX, double originY);
    // Emits viewChanged.
    void notifyZoomChanged() { viewChanged_.emit(); }
    void setFitToWindow(bool on);
    bool fitToWindow() const noexcept { return fitToWindow_; }
    double scale() const noexcept { return current_.scale; }
    const Transform& current() const noexcept { return current_; }
    const Transform& requested() const noexcept { return requested_; }
    // The scale and offsets that fit the content into the client area; an
    // empty content or client area fits at scale 1.
    Transform fittedTransform() const;

    wxRect contentToWindow(const wxRect& rect) const;
    wxPoint windowToContent(const wxPoint& point) const;
    wxSize scaledContentSize() const;
    // The view start at the last recentring.
    const wxPoint& scrollOrigin() const noexcept { return scrollOrigin_; }

    Signal0& fitChanged() noexcept { return fitChanged_; }
    Signal0& viewChanged() noexcept { return viewChanged_; }

private:
    void updateTransform();
    void updateVirtualSize();
    void recentre();
    // Not onSize: that name would take over the panel's own size handler,
    // which keeps the scroll bars along the edges.
    void onResize(wxSizeEvent& event);
    void onScroll(wxScrollWinEvent& event);
    void onTargetSize(wxSizeEvent& event);
    wxWindow* target() const;

    wxSize contentSize_{0, 0};
    bool hasContent_ = false;
    bool fitToWindow_ = false;
    Transform requested_;
    Transform current_;
    wxPoint scrollOrigin_;
    Signal0 fitChanged_;
    Signal0 viewChanged_;
    wxWindow* sizeTarget_ = nullptr;
};

} // namespace zarn::gui::wx
