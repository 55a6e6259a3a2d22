#include "zarn/gui/wx/dialog/HtmlWindow.h"

#include <algorithm>
#include <cstdint>

#include <gtk/gtk.h>

#include <wx/dcclient.h>
#include <wx/utils.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/scroll/ScrollBarOverride.h"

namespace zarn::gui::wx {

namespace {

// A point as the override's mouse messages carry it: signed 16-bit x and y.
intptr_t htmlWindowPointParam(const wxPoint& point) noexcept
{
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << 16) |
                                 static_cast<uint16_t>(point.x));
}

} // namespace

// The window as the override sees it. The "window" is the whole area GTK
// gives the HTML, the client part what is left beside the drawn bars; both
// are in the window's own client coordinates on screen.
class HtmlWindow::Bars final : public ScrollBarOverride::Window {
public:
    explicit Bars(HtmlWindow& window) : window_(window), override_(*this, false) {}

    ScrollBarOverride& scrollBars() noexcept { return override_; }

    // The bar across the given orientation is needed: the page does not hold
    // the whole range.
    bool needsBar(int orientation) const
    {
        return window_.GetScrollRange(orientation) > window_.GetScrollThumb(orientation) &&
               window_.GetScrollThumb(orientation) > 0;
    }
    int thickness() const { return window_.FromDIP(17); }
    wxSize fullSize() const
    {
        int width = 0;
        int height = 0;
        window_.wxHtmlWindow::DoGetClientSize(&width, &height);
        return {width, height};
    }
    wxSize clientSize() const
    {
        const wxSize full = fullSize();
        return {std::max(0, full.x - (needsBar(wxVERTICAL) ? thickness() : 0)),
                std::max(0, full.y - (needsBar(wxHORIZONTAL) ? thickness() : 0))};
    }

    ScrollBarOverride::ScrollInfo scrollInfo(int orientation) const override
    {
        ScrollBarOverride::ScrollInfo info;
        const int range = window_.GetScrollRange(orientation);
        info.max = std::max(0, range - 1);
        info.page = needsBar(orientation) ? window_.GetScrollThumb(orientation) : 0;
        info.pos = window_.GetScrollPos(orientation);
        info.trackPos = info.pos;
        if (!needsBar(orientation))
            info.max = 0;
        return info;
    }
    wxRect windowRect() const override { return {window_.ClientToScreen(wxPoint(0, 0)), fullSize()}; }
    wxRect clientRectInWindow() const override { return {wxPoint(0, 0), clientSize()}; }
    wxPoint clientToScreen(const wxPoint& point) const override { return window_.ClientToScreen(point); }
    wxPoint pointer() const override { return wxGetMousePosition(); }
    void setScrollPos(int orientation, int position) override
    {
        if (orientation == wxVERTICAL)
            window_.Scroll(-1, position);
        else
            window_.Scroll(position, -1);
    }
    // Scroll has moved the page already.
    void sendScroll(unsigned, int, int) override {}
    void captureMouse() override
    {
        if (!window_.HasCapture())
            window_.CaptureMouse();
    }
    void releaseMouse() override
    {
        if (window_.HasCapture())
            window_.ReleaseMouse();
    }
    void paintBars(const ScrollBarOverride& bars) override
    {
        const wxRect both = bars.verticalSkin().rect.Union(bars.horizontalSkin().rect);
        if (!both.IsEmpty())
            window_.RefreshRect(both, false);
    }
    intptr_t paintFocusBorder(bool) override { return 0; }
    void focusBorderSized(bool) override {}

private:
    HtmlWindow& window_;
    ScrollBarOverride override_;
};

HtmlWindow::HtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name)
{
    if (wxTheApp != nullptr && isDarkTheme()) {
        if (m_widget != nullptr && GTK_IS_SCROLLED_WINDOW(m_widget)) {
            // External: the page still scrolls, the toolkit draws no bar.
            gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_widget), GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
            bars_ = std::make_unique<Bars>(*this);
            Bind(wxEVT_PAINT, &HtmlWindow::onPaint, this);
            for (const wxEventType type :
                 {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEAVE_WINDOW})
                Bind(wxEventTypeTag<wxMouseEvent>(type), &HtmlWindow::onMouse, this);
            for (const wxEventType type :
                 {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                  wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                  wxEVT_SCROLLWIN_THUMBRELEASE})
                Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this](wxScrollWinEvent& event) {
                    event.Skip();
                    CallAfter([this] { updateBars(); });
                });
            Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
                event.Skip();
                updateBars();
            });
        }
    }
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &HtmlWindow::onMouseCaptureLost, this);
    // The toolkit's bars refuse, with a critical, a window shorter than their
    // least length: the window asks for room for both.
    if (!bars_ && m_widget != nullptr && GTK_IS_SCROLLED_WINDOW(m_widget)) {
        GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(m_widget);
        GtkRequisition vertical{0, 0};
        GtkRequisition horizontal{0, 0};
        if (GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(scrolled))
            gtk_widget_get_preferred_size(bar, &vertical, nullptr);
        if (GtkWidget* bar = gtk_scrolled_window_get_hscrollbar(scrolled))
            gtk_widget_get_preferred_size(bar, &horizontal, nullptr);
        wxSize least = GetMinSize();
        least.IncTo(wxSize(horizontal.width + vertical.width, vertical.height + horizontal.height));
        SetMinSize(least);
    }
}

HtmlWindow::~HtmlWindow()
{
    bars_.reset();
}

ScrollBarOverride* HtmlWindow::ownScrollBars() const noexcept
{
    return bars_ ? &bars_->scrollBars() : nullptr;
}

void HtmlWindow::updateBars()
{
    if (bars_)
        bars_->scrollBars().update();
}

void HtmlWindow::SetScrollbar(int orientation, int position, int thumbSize, int range, bool refresh)
{
    if (!bars_) {
        wxHtmlWindow::SetScrollbar(orientation, position, thumbSize, range, refresh);
        return;
    }
    wxHtmlWindow::SetScrollbar(orientation, position, thumbSize, range, false);
    updateBars();
}

void HtmlWindow::SetScrollPos(int orientation, int position, bool refresh)
{
    if (!bars_) {
        wxHtmlWindow::SetScrollPos(orientation, position, refresh);
        return;
    }
    wxHtmlWindow::SetScrollPos(orientation, position, false);
    updateBars();
}

void HtmlWindow::DoGetClientSize(int* width, int* height) const
{
    if (!bars_) {
        wxHtmlWindow::DoGetClientSize(width, height);
        return;
    }
    // The page lays itself out beside the drawn bars, not under them.
    const wxSize size = bars_->clientSize();
    if (width != nullptr)
        *width = size.x;
    if (height != nullptr)
        *height = size.y;
}

void HtmlWindow::onPaint(wxPaintEvent& event)
{
    wxHtmlWindow::OnPaint(event);
    if (!bars_)
        return;
    wxPaintDC dc(this);
    bars_->scrollBars().paint(dc, ScreenToClient(wxGetMousePosition()));
}

void HtmlWindow::onMouse(wxMouseEvent& event)
{
    ScrollBarOverride& bars = bars_->scrollBars();
    const wxPoint point = event.GetPosition();
    uintptr_t hit = 0;
    if (bars.verticalSkin().isDrawn() && bars.verticalSkin().rect.Contains(point))
        hit = ScrollBarOverride::kHitVScroll;
    else if (bars.horizontalSkin().isDrawn() && bars.horizontalSkin().rect.Contains(point))
        hit = ScrollBarOverride::kHitHScroll;
    const intptr_t onScreen = htmlWindowPointParam(ClientToScreen(point));
    intptr_t result = 0;
    bool handled = false;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
        handled = hit != 0 && bars.handleMessage(ScrollBarOverride::kNcLButtonDown, hit, onScreen, result);
    else if (type == wxEVT_LEFT_DCLICK)
        handled = hit != 0 && bars.handleMessage(ScrollBarOverride::kNcLButtonDblClk, hit, onScreen, result);
    else if (type == wxEVT_LEFT_UP)
        handled = bars.handleMessage(ScrollBarOverride::kLButtonUp, 0, htmlWindowPointParam(point), result);
    else if (type == wxEVT_MOTION && bars.pressedOrientation() != 0)
        handled = bars.handleMessage(ScrollBarOverride::kMouseMove, 0, htmlWindowPointParam(point), result);
    else if (type == wxEVT_MOTION || type == wxEVT_LEAVE_WINDOW)
        // Hover: the bars light the part under the pointer.
        handled = hit != 0 && bars.handleMessage(ScrollBarOverride::kNcMouseMove, hit, onScreen, result);
    // Presses on a bar are the bar's, not the page's (no selection, no link).
    event.Skip(!handled);
}

void HtmlWindow::onMouseCaptureLost(wxMouseCaptureLostEvent& event)
{
    // The page's own selection drag ends too.
    event.Skip();
    if (bars_ && bars_->scrollBars().pressedOrientation() != 0) {
        bars_->scrollBars().endDrag();
        updateBars();
    }
}

} // namespace zarn::gui::wx
