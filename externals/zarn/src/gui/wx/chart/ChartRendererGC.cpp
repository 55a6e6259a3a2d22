/*
 * Draws charts on a bitmap through a graphics context, with some line and rectangle calls going
 * straight to the memory DC. begin selects the bitmap and creates the context, and end flushes and
 * releases them; without a target the drawing calls do nothing. Pen, brush and font live in
 * members, so they can be set before begin and outlast a single drawing. Text can be measured at
 * any time, with or without a bitmap.
 */
#include "zarn/gui/wx/chart/ChartRendererGC.h"

#include <algorithm>
#include <cmath>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {

wxColour toColour(const Rgba& c) { return wxColour(c.red, c.green, c.blue, c.alpha); }

} // namespace

ChartRendererGC::ChartRendererGC() = default;

ChartRendererGC::~ChartRendererGC()
{
    // The context draws on the DC's bitmap: it goes first.
    gc_.reset();
    measuringGc_.reset();
    if (hasTarget())
        dc_.SelectObject(wxNullBitmap);
}

void ChartRendererGC::begin(wxBitmap& bitmap)
{
    // A context left from an earlier begin refers to the old bitmap, so it goes before the DC
    // changes bitmaps.
    gc_.reset();
    dc_.SelectObject(bitmap);
    gc_.reset(wxGraphicsContext::Create(dc_));
    // If no context can be made the bitmap stays selected: calls on the context return early,
    // while those on the DC still draw.
    if (!gc_)
        return;
    gc_->ResetClip();
    applyFont(*gc_);
}

void ChartRendererGC::beginClipped(wxBitmap& bitmap, const wxRect& clip)
{
    // The clip comes second because begin creates the context and resets its clip.
    begin(bitmap);
    setClip(clip);
}

void ChartRendererGC::end()
{
    // On GTK the context holds the bitmap's surface: release it before the
    // bitmap leaves the DC, so everything drawn reaches the bitmap.
    if (gc_)
        gc_->Flush();
    gc_.reset();
    dc_.SelectObject(wxNullBitmap);
}

wxSize ChartRendererGC::size() const { return hasTarget() ? dc_.GetSize() : wxSize(0, 0); }

bool ChartRendererGC::hasTarget() const { return dc_.GetSelectedBitmap().IsOk(); }

void ChartRendererGC::setPen(const Rgba& colour, double width)
{
    // The width is cut to whole pixels between 0 and 1000, so 2.7 becomes 2. NaN and infinity give
    // 1, as converting them to int is undefined.
    const int whole = std::isfinite(width) ? static_cast<int>(std::clamp(width, 0.0, 1000.0)) : 1;
    pen_ = wxPen(toColour(colour), whole, wxPENSTYLE_SOLID);
    pen_.SetJoin(wxJOIN_MITER);
    pen_.SetCap(wxCAP_PROJECTING);
    if (gc_)
        gc_->SetPen(pen_);
}

// The context is not told here; the filling calls set brush_ on it themselves.
void ChartRendererGC::setBrush(const Rgba& colour) { brush_ = wxBrush(toColour(colour), wxBRUSHSTYLE_SOLID); }

void ChartRendererGC::setFont(const wxFont& font, const Rgba& colour)
{
    currentFont_ = font;
    textColour_ = toColour(colour);
    if (gc_)
        applyFont(*gc_);
}

void ChartRendererGC::applyFont(wxGraphicsContext& gc)
{
    // Before setFont has supplied a usable font, the toolkit's normal font stands in.
    gc.SetFont(currentFont_.IsOk() ? currentFont_ : *wxNORMAL_FONT, textColour_);
}

void ChartRendererGC::clear()
{
    // The current brush fills the whole bitmap, though a clip or origin set on the context still
    // applies.
    const wxSize s = size();
    fillRectangle(0, 0, s.x, s.y);
}

void ChartRendererGC::fillRectangle(double x, double y, double w, double h)
{
    if (!gc_)
        return;
    gc_->SetPen(*wxTRANSPARENT_PEN);
    gc_->SetBrush(brush_);
    gc_->DrawRectangle(x, y, w, h);
}

void ChartRendererGC::strokeRectangle(double x, double y, double w, double h)
{
    if (!gc_)
        return;
    gc_->SetPen(pen_);
    gc_->SetBrush(*wxTRANSPARENT_BRUSH);
    gc_->DrawRectangle(x, y, w, h);
}

void ChartRendererGC::strokeOrFill(const wxPoint2DDouble* points, size_t count, bool stroke, bool fill)
{
    // A single point has no line: the toolkit refuses it.
    if (!gc_ || points == nullptr || count < 2)
        return;
    gc_->SetPen(stroke ? pen_ : *wxTRANSPARENT_PEN);
    gc_->SetBrush(fill ? brush_ : *wxTRANSPARENT_BRUSH);
    // With the odd-even rule, a region that a self-crossing outline encloses twice stays unfilled.
    gc_->DrawLines(count, points, wxODDEVEN_RULE);
}

void ChartRendererGC::fillPolygon(const wxPoint2DDouble* points, size_t count)
{
    strokeOrFill(points, count, false, true);
}

void ChartRendererGC::strokePolyline(const wxPoint2DDouble* points, size_t count)
{
    // A filled path is closed on this back end: a curve is stroked open.
    strokeLines(points, count);
}

void ChartRendererGC::drawPolygon(const wxPoint2DDouble* points, size_t count)
{
    strokeOrFill(points, count, true, true);
}

void ChartRendererGC::strokeLines(const wxPoint2DDouble* points, size_t count)
{
    if (!gc_ || points == nullptr || count < 2)
        return;
    gc_->SetPen(pen_);
    gc_->SetBrush(*wxTRANSPARENT_BRUSH);
    gc_->StrokeLines(count, points);
}

void ChartRendererGC::strokeLine(const wxPoint2DDouble& p1, const wxPoint2DDouble& p2)
{
    if (!gc_)
        return;
    gc_->SetPen(pen_);
    gc_->SetBrush(*wxTRANSPARENT_BRUSH);
    gc_->StrokeLine(p1.m_x, p1.m_y, p2.m_x, p2.m_y);
}

void ChartRendererGC::drawBitmap(const wxBitmap& bitmap, const wxPoint2DDouble& position)
{
    if (!gc_ || !bitmap.IsOk())
        return;
    gc_->DrawBitmap(bitmap, position.m_x, position.m_y, bitmap.GetWidth(), bitmap.GetHeight());
}

void ChartRendererGC::drawText(const String& text, const wxPoint2DDouble& position)
{
    if (!gc_)
        return;
    gc_->SetPen(*wxTRANSPARENT_PEN);
    gc_->SetBrush(*wxTRANSPARENT_BRUSH);
    gc_->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc_->DrawText(toWx(text), position.m_x, position.m_y);
}

void ChartRendererGC::drawRotatedText(const String& text, const wxPoint2DDouble& position, double angle)
{
    if (!gc_)
        return;
    gc_->SetPen(*wxTRANSPARENT_PEN);
    gc_->SetBrush(*wxTRANSPARENT_BRUSH);
    gc_->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc_->DrawText(toWx(text), position.m_x, position.m_y, angle);
}

wxGraphicsContext& ChartRendererGC::measuring()
{
    // The drawing context measures while there is one. Otherwise a measuring context is created on
    // first use and kept, and it gets the font each time because setFont reaches only the drawing
    // context.
    if (gc_)
        return *gc_;
    if (!measuringGc_)
        measuringGc_.reset(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
    applyFont(*measuringGc_);
    return *measuringGc_;
}

wxSize ChartRendererGC::textExtent(const String& text)
{
    double w = 0.0;
    double h = 0.0;
    measuring().GetTextExtent(toWx(text), &w, &h);
    // Fractions are cut off, so a width of 12.8 is reported as 12.
    return wxSize(static_cast<int>(w), static_cast<int>(h));
}

// The sample pairs a digit with a letter that reaches below the baseline, and its height stands
// for a line of text.
int ChartRendererGC::textHeight() { return textExtent(String(u"8y")).y; }

bool ChartRendererGC::prepareDc(const wxPen& pen, const wxBrush& brush)
{
    // False tells the caller to skip its drawing, as no bitmap is selected.
    if (!hasTarget())
        return false;
    // What the graphics context drew goes first.
    if (gc_)
        gc_->Flush();
    dc_.SetPen(pen);
    dc_.SetBrush(brush);
    return true;
}

void ChartRendererGC::drawLine(const wxPoint& p1, const wxPoint& p2)
{
    if (prepareDc(pen_, *wxTRANSPARENT_BRUSH))
        dc_.DrawLine(p1, p2);
}

void ChartRendererGC::strokeRect(const wxRect& rect)
{
    if (prepareDc(pen_, *wxTRANSPARENT_BRUSH))
        dc_.DrawRectangle(rect);
}

void ChartRendererGC::fillRect(const wxRect& rect)
{
    if (prepareDc(*wxTRANSPARENT_PEN, brush_))
        dc_.DrawRectangle(rect);
}

void ChartRendererGC::setClip(const wxRect& rect)
{
    // The base class gets the rectangle even when there is no context to clip.
    ChartRenderer::setClip(rect);
    if (!gc_)
        return;
    // Clip intersects with the region in force, so the old one is reset first. Without that, going
    // from the plot back to the larger chart area would leave drawing confined to the plot.
    gc_->ResetClip();
    gc_->Clip(rect.x, rect.y, rect.width, rect.height);
}

void ChartRendererGC::setOrigin(double dx, double dy)
{
    if (!gc_)
        return;
    // The matrix replaces the previous one, so origins do not add up: 10 followed by 5 gives 5.
    gc_->SetTransform(gc_->CreateMatrix(1.0, 0.0, 0.0, 1.0, dx, dy));
}

} // namespace zarn::gui::wx
