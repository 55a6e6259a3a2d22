/*
 * Converts between page and window coordinates and paints page pictures and selection outlines.
 * Pictures go directly to cairo when the graphics context is drawn by it, and through a bitmap
 * otherwise. Outlines are a solid frame with dashes on top, whose phase shifts the pattern along
 * the edge.
 */
#include "screens/view/ViewPaintContext.h"

#include "screens/view/PagePicture.h"

#include <screens/selection/OutlinePolygon.h>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <cairo.h>

namespace screens::view {

namespace {

// Cuts toward zero, so 7.9 gives 7 and -0.5 gives 0; the transforms below share this rounding.
int viewTruncate(double v) noexcept { return static_cast<int>(v); }

// The cairo context under a graphics context that cairo draws; null for any other.
cairo_t* viewCairoOf(wxGraphicsContext* graphics)
{
    // The native pointer is a cairo_t only under the cairo renderer, so the name is checked before
    // the cast.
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

wxColour viewOutlineColour(const OutlineColour& colour) { return {colour.red, colour.green, colour.blue}; }

} // namespace

OutlinePens::OutlinePens()
    : solid(viewOutlineColour(MarchingOutlineStyle{}.solid), 1, wxPENSTYLE_SOLID),
      dashed(viewOutlineColour(MarchingOutlineStyle{}.dashes), 1, wxPENSTYLE_USER_DASH)
{
    // One step drawn, one left out; the pen keeps the pointer, so the array lives on.
    static wxDash dashes[2] = {static_cast<wxDash>(MarchingOutlineStyle{}.step),
                               static_cast<wxDash>(MarchingOutlineStyle{}.step)};
    dashed.SetDashes(2, dashes);
}

int OutlinePens::phaseAt(uint64_t milliseconds) noexcept
{
    return static_cast<int>(MarchingOutlineStyle{}.phaseAt(static_cast<int64_t>(milliseconds)));
}

// Position and size are cut separately. At scale 1.5 without offset, x 3 and width 5 become 4 and
// 7, so the right edge is 11 although 8 * 1.5 is 12.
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

// Undoes scrolling and offset before dividing, the reverse order of pageToWindow; scale must not
// be zero. With scroll -20, offset 10 and scale 2, window x 30 is page x 20.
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
    if (!MarchingOutlineStyle::shouldDraw({rect.x, rect.y, rect.width, rect.height}))
        return;
    // One pixel larger on each side, so the outline surrounds the selection: (10,10) sized 5 by 5
    // is drawn at (9,9) sized 7 by 7.
    const wxRect r = wxRect(rect).Inflate(1);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The solid frame goes first and shows through the gaps that the dashed pen leaves.
    dc.SetPen(pens.solid);
    dc.DrawRectangle(r);
    const OutlinePolygon polygon({r.x, r.y, r.width, r.height}, static_cast<uint32_t>(pens.phase));
    wxPoint points[OutlinePolygon::kMaxPoints];
    int count = 0;
    for (const GaugePoint& point : polygon)
        points[count++] = wxPoint(point.x, point.y);
    // Whole pixels, each dark or light: a dash ending half way into one would
    // blend it grey.
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    // Remembered so that it can be put back, since later drawing uses the same context.
    const wxAntialiasMode smoothing = graphics != nullptr ? graphics->GetAntialiasMode() : wxANTIALIAS_DEFAULT;
    if (graphics != nullptr)
        graphics->SetAntialiasMode(wxANTIALIAS_NONE);
    dc.SetPen(pens.dashed);
    dc.DrawPolygon(count, points, 0, 0, wxODDEVEN_RULE);
    if (graphics != nullptr)
        graphics->SetAntialiasMode(smoothing);
}

ViewPaintContext::ViewPaintContext(wxDC& dc) : ZoomPaintContext(dc) {}

ViewPaintContext::~ViewPaintContext() = default;

void ViewPaintContext::drawPicture(const PagePicture& picture)
{
    if (!picture.isOk())
        return;
    cairo_t* cr = viewCairoOf(graphics());
    // Any other renderer gets the cached bitmap, which costs a conversion after each change of the
    // picture.
    if (cr == nullptr) {
        drawBitmap(picture.bitmap());
        return;
    }
    const wxSize size = picture.size();
    // Save and restore keep the source set here from leaking into later drawing.
    cairo_save(cr);
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    // The filter belongs to the current source pattern, so it has to be set after the source
    // surface.
    cairo_pattern_set_filter(cairo_get_source(cr), viewCairoFilter(graphics()->GetInterpolationQuality()));
    cairo_rectangle(cr, 0, 0, size.x, size.y);
    cairo_fill(cr);
    cairo_restore(cr);
    // What follows goes through the device context: the picture must be there first.
    graphics()->Flush();
}

void ViewPaintContext::drawOutline(const wxRect& rect) { drawSelectionOutline(dc(), pens_, rect); }

} // namespace screens::view
