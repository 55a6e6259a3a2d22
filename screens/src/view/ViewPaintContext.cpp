#include "screens/view/ViewPaintContext.h"

#include "screens/view/PagePicture.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <cairo.h>

namespace screens::view {

namespace {

int viewTruncate(double v) noexcept { return static_cast<int>(v); }

wxGraphicsContext* viewMakeGraphics(wxDC& dc)
{
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetDefaultRenderer();
    if (renderer == nullptr)
        return nullptr;
    // Only window and memory contexts have a graphics counterpart here; the
    // toolkit's own class records call a memory context a window one.
    if (auto* memoryDc = dynamic_cast<wxMemoryDC*>(&dc))
        return renderer->CreateContext(*memoryDc);
    if (auto* windowDc = dynamic_cast<wxWindowDC*>(&dc))
        return renderer->CreateContext(*windowDc);
    return nullptr;
}

// The cairo context under a graphics context that cairo draws; null for any other.
cairo_t* viewCairoOf(wxGraphicsContext* graphics)
{
    if (graphics == nullptr || graphics->GetRenderer() == nullptr || graphics->GetRenderer()->GetName() != "cairo")
        return nullptr;
    return static_cast<cairo_t*>(graphics->GetNativeContext());
}

// As the toolkit's cairo renderer filters a scaled bitmap.
cairo_filter_t viewCairoFilter(wxInterpolationQuality quality)
{
    switch (quality) {
    case wxINTERPOLATION_NONE:
        return CAIRO_FILTER_NEAREST;
    case wxINTERPOLATION_FAST:
        return CAIRO_FILTER_FAST;
    case wxINTERPOLATION_BEST:
        return CAIRO_FILTER_BEST;
    default:
        return CAIRO_FILTER_GOOD;
    }
}

} // namespace

OutlinePens::OutlinePens()
    : solid(wxColour(102, 102, 102), 1, wxPENSTYLE_SOLID), dashed(wxColour(204, 204, 204), 1, wxPENSTYLE_USER_DASH)
{
    setPhase(0);
}

int OutlinePens::phaseAt(uint64_t milliseconds) noexcept
{
    return static_cast<int>((4 * milliseconds / 300) % 65536);
}

void OutlinePens::setPhase(int value)
{
    phase = value;
    // wx has no dash offset: the pattern starts with the part of the cycle
    // the phase has reached.
    static wxDash patterns[2 * kDash][2];
    const int step = phase % (2 * kDash);
    wxDash* dashes = patterns[step];
    if (step < kDash) {
        dashes[0] = static_cast<wxDash>(kDash - step);
        dashes[1] = kDash;
    } else {
        dashes[0] = 1;
        dashes[1] = static_cast<wxDash>(2 * kDash - step);
    }
    dashed.SetDashes(2, dashes);
}

wxRect ViewTransform::pageToPainted(const wxRect& page) const
{
    return {viewTruncate(page.x * scale + offsetX), viewTruncate(page.y * scale + offsetY),
            viewTruncate(page.width * scale), viewTruncate(page.height * scale)};
}

wxRect ViewTransform::pageToWindow(const wxRect& page) const
{
    wxRect r = pageToPainted(page);
    r.Offset(scrollOrigin);
    return r;
}

wxPoint ViewTransform::windowToPage(const wxPoint& window) const
{
    return {viewTruncate((window.x - scrollOrigin.x - offsetX) / scale),
            viewTruncate((window.y - scrollOrigin.y - offsetY) / scale)};
}

wxRect ViewTransform::windowToPage(const wxRect& window) const
{
    const wxPoint a = windowToPage(window.GetTopLeft());
    return {a.x, a.y, viewTruncate(window.width / scale), viewTruncate(window.height / scale)};
}

void drawSelectionOutline(wxDC& dc, const OutlinePens& pens, const wxRect& rect)
{
    if (rect.width + rect.height == 0)
        return;
    const wxRect r = wxRect(rect).Inflate(1);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(pens.solid);
    dc.DrawRectangle(r);
    dc.SetPen(pens.dashed);
    dc.DrawRectangle(r);
}

ViewPaintContext::ViewPaintContext(wxDC& dc) : dc_(dc), graphics_(viewMakeGraphics(dc)) {}

ViewPaintContext::~ViewPaintContext() = default;

void ViewPaintContext::setTransform(double scale, double offsetX, double offsetY)
{
    scale_ = scale;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    if (graphics_) {
        graphics_->SetInterpolationQuality(scale == 1.0 || scale >= 2.0 ? wxINTERPOLATION_NONE
                                                                        : wxINTERPOLATION_GOOD);
        graphics_->SetTransform(graphics_->CreateMatrix());
        graphics_->Translate(offsetX, offsetY);
        graphics_->Scale(scale, scale);
    } else {
        dc_.SetUserScale(scale, scale);
        dc_.SetDeviceOrigin(viewTruncate(offsetX), viewTruncate(offsetY));
    }
}

void ViewPaintContext::clear(const wxColour& colour)
{
    dc_.SetBackground(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc_.Clear();
}

void ViewPaintContext::drawBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    if (graphics_) {
        graphics_->DrawBitmap(bitmap, 0, 0, bitmap.GetWidth(), bitmap.GetHeight());
        // What follows goes through the device context: the picture must be there first.
        graphics_->Flush();
    } else
        dc_.DrawBitmap(bitmap, 0, 0, false);
}

void ViewPaintContext::drawPicture(const PagePicture& picture)
{
    if (!picture.isOk())
        return;
    cairo_t* cr = viewCairoOf(graphics_.get());
    if (cr == nullptr) {
        drawBitmap(picture.bitmap());
        return;
    }
    const wxSize size = picture.size();
    cairo_save(cr);
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), viewCairoFilter(graphics_->GetInterpolationQuality()));
    cairo_rectangle(cr, 0, 0, size.x, size.y);
    cairo_fill(cr);
    cairo_restore(cr);
    // What follows goes through the device context: the picture must be there first.
    graphics_->Flush();
}

void ViewPaintContext::drawOutline(const wxRect& rect) { drawSelectionOutline(dc_, pens_, rect); }

} // namespace screens::view
