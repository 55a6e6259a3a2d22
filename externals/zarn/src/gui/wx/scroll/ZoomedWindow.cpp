/*
 * Keeps the zoom, offset and scroll range for content of a known size, either at a scale the owner
 * asks for or fitted to the window. What was asked and what is in force are stored apart:
 * updateTransform chooses the latter and sets the virtual size from it, and recentre then places
 * the content. Resizing, scrolling and zooming all pass through these steps and end by telling
 * listeners. Scrolling may act on a separate target window, whose size events are then followed
 * too.
 */
#include "zarn/gui/wx/scroll/ZoomedWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/support/ExplorerTheme.h"

namespace zarn::gui::wx {

namespace {

// Holds addresses because wxWidgets gives event types their values at run time, too late for a
// constexpr array.
constexpr std::array<const wxEventTypeTag<wxScrollWinEvent>*, 8> kScrollEvents{
    &wxEVT_SCROLLWIN_TOP,      &wxEVT_SCROLLWIN_BOTTOM,   &wxEVT_SCROLLWIN_LINEUP,     &wxEVT_SCROLLWIN_LINEDOWN,
    &wxEVT_SCROLLWIN_PAGEUP,   &wxEVT_SCROLLWIN_PAGEDOWN, &wxEVT_SCROLLWIN_THUMBTRACK, &wxEVT_SCROLLWIN_THUMBRELEASE,
};

int scaledUp(int length, double scale)
{
    // Rounding up keeps a last partial pixel within reach of scrolling: 101 at scale 1.5 is 151.5
    // and gives 152. The cap below keeps the cast within int.
    const double scaled = std::ceil(length * scale);
    return scaled >= INT32_MAX / 2 ? INT32_MAX / 2 : static_cast<int>(scaled);
}

} // namespace

ZoomedWindow::ZoomedWindow(wxWindow* parent, long style)
    : ScrolledWindow(parent, style | wxHSCROLL | wxVSCROLL, wxASCII_STR("panel"))
{
    // One pixel per scroll unit.
    SetScrollRate(1, 1);
    SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    SetForegroundColour(systemColour(SystemColour::ButtonText));
    if (isDarkTheme())
        applyExplorerTheme(this);
    Bind(wxEVT_SIZE, &ZoomedWindow::onResize, this);
    for (const auto* type : kScrollEvents)
        Bind(*type, &ZoomedWindow::onScroll, this);
}

ZoomedWindow::~ZoomedWindow()
{
    setTarget(nullptr);
}

wxWindow* ZoomedWindow::target() const
{
    wxWindow* window = GetTargetWindow();
    return window != nullptr ? window : const_cast<ZoomedWindow*>(this);
}

void ZoomedWindow::setTarget(wxWindow* window)
{
    // Unbinding first means that setting the same target twice does not leave two handlers. A null
    // window only unbinds; the scroll target itself stays.
    if (sizeTarget_ != nullptr && sizeTarget_ != this)
        sizeTarget_->Unbind(wxEVT_SIZE, &ZoomedWindow::onTargetSize, this);
    sizeTarget_ = window;
    if (window == nullptr)
        return;
    if (window != this)
        window->Bind(wxEVT_SIZE, &ZoomedWindow::onTargetSize, this);
    SetTargetWindow(window);
}

ZoomedWindow::Transform ZoomedWindow::fittedTransform() const
{
    const wxSize client = GetClientSize();
    // Nothing to fit, or nowhere to fit it: no division by a zero size.
    if (contentSize_.x <= 0 || contentSize_.y <= 0 || client.x <= 0 || client.y <= 0)
        return {};
    // The smaller ratio lets both sides fit, and the spare room is split evenly. Content of 200 by
    // 100 in a client of 400 by 300 gets scale 2 and offset (0, 50).
    const double scale = std::min(static_cast<double>(client.x) / contentSize_.x,
                                  static_cast<double>(client.y) / contentSize_.y);
    return {scale, (client.x - scale * contentSize_.x) / 2, (client.y - scale * contentSize_.y) / 2};
}

void ZoomedWindow::updateTransform()
{
    // Fitting does not overwrite the requested scale, so it comes back when fitting is turned off.
    current_ = fitToWindow_ ? fittedTransform() : requested_;
    updateVirtualSize();
}

void ZoomedWindow::updateVirtualSize()
{
    // Until it is given content the window scrolls whatever its owner sets.
    if (!hasContent_)
        return;
    const wxSize client = GetClientSize();
    const wxSize scaled = scaledContentSize();
    // Never below the client size, so content smaller than the window leaves nothing to scroll.
    target()->SetVirtualSize(std::max(scaled.x, client.x), std::max(scaled.y, client.y));
    AdjustScrollbars();
}

void ZoomedWindow::recentre()
{
    const wxSize client = GetClientSize();
    // Content that fits is centred on a whole pixel, larger content starts at 0: a length of 201
    // in a client of 300 gives 49.5, cut to 49.
    const auto axis = [this](int clientLength, int contentLength) {
        const double scaled = contentLength * current_.scale;
        return scaled <= clientLength ? std::trunc((clientLength - scaled) / 2) : 0.0;
    };
    setOffset(axis(client.x, contentSize_.x), axis(client.y, contentSize_.y));
    scrollOrigin_ = viewStartPixels();
}

void ZoomedWindow::setZoomState(double scale, double x, double y)
{
    // Checked before anything is stored, so a throw here leaves the transform as it was. The scale
    // must be above zero because windowToContent divides by it.
    if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(x) || !std::isfinite(y))
        throw Exception(u"ZoomedWindow: the zoom must be a positive number");
    requested_ = {scale, x, y};
    updateTransform();
    notifyZoomChanged();
}

void ZoomedWindow::setOffset(double x, double y)
{
    setZoomState(requested_.scale, x, y);
}

void ZoomedWindow::setZoom(double scale)
{
    // Must come before setZoomState, or updateTransform would keep the fitted scale.
    fitToWindow_ = false;
    setZoomState(scale, requested_.x, requested_.y);
    recentre();
}

void ZoomedWindow::setFitToWindow(bool on)
{
    if (on == fitToWindow_)
        return;
    fitToWindow_ = on;
    updateTransform();
    recentre();
    viewChanged_.emit();
    fitChanged_.emit();
}

void ZoomedWindow::setContentSize(const wxSize& size)
{
    contentSize_ = size;
    // Set before updateTransform, whose call to updateVirtualSize returns early without it.
    hasContent_ = true;
    updateTransform();
    updateVirtualSize();
    recentre();
}

wxRect ZoomedWindow::contentToWindow(const wxRect& rect) const
{
    // The scroll position is not part of this result, though windowToContent does allow for it.
    return {static_cast<int>(rect.x * current_.scale + current_.x), static_cast<int>(rect.y * current_.scale + current_.y),
            static_cast<int>(rect.width * current_.scale), static_cast<int>(rect.height * current_.scale)};
}

wxPoint ZoomedWindow::windowToContent(const wxPoint& point) const
{
    // The scroll origin is the negated view start.
    const wxPoint origin = -viewStartPixels();
    // Undoes scroll, offset and scale in turn: point 60 with view start 100, offset 10 and scale 2
    // gives (60 + 100 - 10) / 2 = 75.
    return {static_cast<int>((point.x - origin.x - current_.x) / current_.scale),
            static_cast<int>((point.y - origin.y - current_.y) / current_.scale)};
}

wxSize ZoomedWindow::scaledContentSize() const
{
    return {scaledUp(contentSize_.x, current_.scale), scaledUp(contentSize_.y, current_.scale)};
}

void ZoomedWindow::onResize(wxSizeEvent& event)
{
    event.Skip();
    if (wxWindow* window = target(); window != this)
        window->SetSize(GetClientSize());
    updateVirtualSize();
    recentre();
    viewChanged_.emit();
}

void ZoomedWindow::onScroll(wxScrollWinEvent& event)
{
    recentre();
    viewChanged_.emit();
    event.Skip();
}

void ZoomedWindow::onTargetSize(wxSizeEvent& event)
{
    event.Skip();
    updateTransform();
}

} // namespace zarn::gui::wx
