/*
 * Shows one page of a setup's screen at a chosen scale and reports which page pixel the pointer is
 * on. The page is rendered at its own size into picture_, which is reused until the page's
 * revision changes or a setter drops it. The scale is either the user's zoom or, in auto mode, the
 * value given to setFitScale. Painting and mouse handling share pagePointOf and windowPointOf,
 * which combine that scale with the offsets and scroll origin set by the owner.
 */
#include "design/ScreenPageView.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/pages/ScreenImage.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>

namespace vantic::design {

namespace {

Screen* screenPageViewScreen(const std::shared_ptr<SetupModel>& setup)
{
    // The cast is made on a pointer, so a screen of another type gives null instead of throwing.
    return setup ? dynamic_cast<Screen*>(&setup->screen()) : nullptr;
}

wxImage screenPageViewImage(const zarn::raster::AggCanvas& canvas)
{
    // The image is not cleared first, because the loop writes every pixel.
    wxImage image(canvas.width(), canvas.height(), false);
    unsigned char* out = image.GetData();
    const int bpp = canvas.bytesPerPixel();
    for (int y = 0; y < canvas.height(); ++y) {
        const uint8_t* in = canvas.row(y);
        for (int x = 0; x < canvas.width(); ++x, in += bpp, out += 3) {
            // The canvas holds blue first and wxImage wants red first: bytes 10, 20, 30 become 30,
            // 20, 10. Any further bytes of a pixel are stepped over by bpp.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return image;
}

} // namespace

ScreenPageView::ScreenPageView(wxWindow* parent) : Panel(parent, wxS("ScreenPanel"), wxWANTS_CHARS | wxNO_BORDER)
{
    // Needed by the buffered paint DC: the system no longer erases the background, so onPaint must
    // fill the whole window.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ScreenPageView::onPaint, this);
    Bind(wxEVT_MOTION, &ScreenPageView::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        // (-1, -1) stands for no page pixel; no motion event would report that the pointer has
        // left.
        pointerMoved.emit(wxPoint(-1, -1));
        event.Skip();
    });
}

ScreenPageView::~ScreenPageView() = default;

void ScreenPageView::setSetup(std::shared_ptr<SetupModel> setup)
{
    setup_ = std::move(setup);
    // The renderer was made with the old setup's graphics and must not outlive the change;
    // ensurePicture makes a new one.
    image_.reset();
    picture_ = wxBitmap();
    pageId_ = 0;
    // The first page is shown, or id 0 when there is none. pageIdChanged is not sent here.
    if (Screen* screen = screenPageViewScreen(setup_); screen != nullptr && !screen->pageIds().empty())
        pageId_ = screen->pageIds().front();
    Refresh();
}

ScreenPage* ScreenPageView::page() const
{
    Screen* screen = screenPageViewScreen(setup_);
    // Looked up on each call, not kept, so callers must expect null.
    return screen != nullptr ? screen->page(pageId_) : nullptr;
}

void ScreenPageView::setPageId(uint16_t id)
{
    Screen* screen = screenPageViewScreen(setup_);
    // An id without a page leaves the shown page as it is, and repeating the present id sends no
    // signal.
    if (id == pageId_ || screen == nullptr || screen->page(id) == nullptr)
        return;
    pageId_ = id;
    picture_ = wxBitmap();
    Refresh();
    pageIdChanged.emit(id);
}

wxSize ScreenPageView::displaySize() const
{
    Screen* screen = screenPageViewScreen(setup_);
    if (screen == nullptr)
        return {0, 0};
    const Screen::Size size = screen->screenSize();
    return {int(size.width), int(size.height)};
}

void ScreenPageView::setZoomScale(double scale)
{
    // pagePointOf divides by the scale, so zero, negative and non-finite values must never get in.
    if (!std::isfinite(scale) || scale <= 0)
        return;
    const bool wasAuto = autoScale_;
    autoScale_ = false;
    zoom_ = scale;
    // Leaving auto mode is announced even at an equal scale, since the mode itself has changed.
    if (scale == scale_ && !wasAuto)
        return;
    scale_ = scale;
    Refresh();
    zoomChanged.emit();
}

void ScreenPageView::setFitScale(double scale)
{
    // Has effect only in auto mode and leaves zoom_ alone, so the user's own zoom survives
    // fitting.
    if (!autoScale_ || !std::isfinite(scale) || scale <= 0 || scale == scale_)
        return;
    scale_ = scale;
    Refresh();
    zoomChanged.emit();
}

void ScreenPageView::setAutoScale(bool on)
{
    if (on == autoScale_)
        return;
    autoScale_ = on;
    // With a zoom of 2 and a fit of 0.5, switching off goes back to 2. Switching on keeps the
    // present scale until setFitScale is called.
    if (!on)
        scale_ = zoom_;
    Refresh();
    zoomChanged.emit();
}

double ScreenPageView::fitScale(const wxSize& client) const
{
    const wxSize display = displaySize();
    if (display.x <= 0 || display.y <= 0 || client.x <= 0 || client.y <= 0)
        return 1.0;
    // The tighter side wins: a display of 800 x 480 in a client area of 400 x 300 gives 0.5 and
    // 0.625, so 0.5. It never falls below 0.1.
    return std::max(0.1, std::min(double(client.x) / display.x, double(client.y) / display.y));
}

void ScreenPageView::setZoomOffsets(double x, double y)
{
    // Only stored, like the scroll origin; neither setter repaints.
    offset_ = wxRealPoint(x, y);
}

void ScreenPageView::setScrollOrigin(const wxPoint& origin)
{
    origin_ = origin;
}

wxRealPoint ScreenPageView::pagePointOf(const wxPoint& windowPoint) const
{
    // With origin -100, offset 10 and scale 2, window x 50 is page x (50 + 100 - 10) / 2 = 70;
    // windowPointOf leads back to 50.
    return {(windowPoint.x - origin_.x - offset_.x) / scale_, (windowPoint.y - origin_.y - offset_.y) / scale_};
}

wxPoint ScreenPageView::windowPointOf(const wxRealPoint& pagePoint) const
{
    return {int(std::lround(pagePoint.x * scale_ + offset_.x + origin_.x)),
            int(std::lround(pagePoint.y * scale_ + offset_.y + origin_.y))};
}

void ScreenPageView::refreshPage()
{
    // Dropping the picture forces a new rendering even when the revision is unchanged.
    picture_ = wxBitmap();
    Refresh();
}

void ScreenPageView::ensurePicture()
{
    ScreenPage* shown = page();
    if (shown == nullptr) {
        picture_ = wxBitmap();
        return;
    }
    if (picture_.IsOk() && pictureRevision_ == shown->revision())
        return;
    // Made on first use. setup_ cannot be null here, as page() found a page through it.
    if (!image_) {
        auto graphics = std::dynamic_pointer_cast<ScreenGraphics>(setup_->screenGraphics());
        image_ = std::make_unique<ScreenImage>(graphics ? graphics : std::make_shared<ScreenGraphics>());
    }
    image_->resize(shown->screen());
    image_->markAllDirty();
    image_->render(*shown);
    if (image_->isOk())
        picture_ = wxBitmap(screenPageViewImage(image_->bitmap()));
    pictureRevision_ = shown->revision();
}

void ScreenPageView::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc.Clear();
    ensurePicture();
    const wxSize display = displaySize();
    if (!picture_.IsOk() || display.x <= 0)
        return;
    const wxPoint topLeft = windowPointOf({0, 0});
    const wxSize shown(int(std::ceil(display.x * scale_)), int(std::ceil(display.y * scale_)));
    // The shadow lifts the page off the workspace.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0, 0, 0, 80)));
    dc.DrawRectangle(topLeft.x + 4, topLeft.y + 4, shown.x, shown.y);
    // Only the visible part is scaled: a large zoom would not fit in memory.
    const wxRect visible = wxRect(topLeft, shown).Intersect(wxRect(GetClientSize()));
    if (visible.IsEmpty())
        return;
    const wxRealPoint first = pagePointOf(visible.GetTopLeft());
    const wxRealPoint last = pagePointOf(visible.GetBottomRight());
    // Rounding outward includes pixels that are partly visible. At scale 4 with the page's left
    // edge at -10, window x 0 is page x 2.5, so x0 is 2 and drawing starts at -2.
    const int x0 = std::clamp(int(std::floor(first.x)), 0, display.x - 1);
    const int y0 = std::clamp(int(std::floor(first.y)), 0, display.y - 1);
    const int x1 = std::clamp(int(std::ceil(last.x)), x0, display.x - 1);
    const int y1 = std::clamp(int(std::ceil(last.y)), y0, display.y - 1);
    const wxRect source(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    const wxPoint at = windowPointOf({double(x0), double(y0)});
    // Taken one past the last pixel and rounded like the start, so the scaled part ends where the
    // next pixel would begin.
    const wxPoint end = windowPointOf({double(x1 + 1), double(y1 + 1)});
    wxImage part = picture_.GetSubBitmap(source).ConvertToImage();
    // At a small scale both ends can round to the same point, and Rescale needs at least 1 pixel
    // each way.
    part.Rescale(std::max(1, end.x - at.x), std::max(1, end.y - at.y), wxIMAGE_QUALITY_NEAREST);
    dc.DrawBitmap(wxBitmap(part), at);
}

void ScreenPageView::onMotion(wxMouseEvent& event)
{
    const wxRealPoint at = pagePointOf(event.GetPosition());
    const wxSize display = displaySize();
    // Tested before the cast to int, which would turn -0.5 into 0 and report a pixel outside the
    // page. A width of 800 allows 0 to 799.
    if (at.x >= 0 && at.y >= 0 && at.x < display.x && at.y < display.y)
        pointerMoved.emit(wxPoint(int(at.x), int(at.y)));
    else
        pointerMoved.emit(wxPoint(-1, -1));
    event.Skip();
}

} // namespace vantic::design
