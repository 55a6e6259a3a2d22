/*
 * Draws gauge shapes, text and pictures into a bitmap it borrows from the caller, through two back
 * ends: a GDI surface with hard pixels and a smooth canvas that holds the pixels only while a
 * section is open. The setters store each colour twice, raw for the smooth canvas and as a pen or
 * brush for the GDI surface, so a shape can take either path according to the anti-aliasing flag.
 * A bitmap has to be attached before drawing and a font set before text is drawn. Points are
 * shifted by the origin on their way to the pixels, and the touched area is gathered for inkBox().
 */
#include <screens/gauges/GaugeRenderer.h>

#include <screens/fonts/FontManagerWx.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/String.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using GdiSurface = zarn::raster::GdiSurface;
using PointD = zarn::raster::AggCanvas::PointD;

// The display model's one-byte anti-aliasing flag.
bool gaugeRendererDisplayAntiAliasing(const FontManagerWx& fonts)
{
    // Without a setup there is no display type to ask, so shapes are drawn with hard edges.
    const SetupModel* setup = fonts.setup();
    return setup != nullptr && setup->displayTypeInfo().antiAliased();
}

// A GDI pen is at least one pixel wide, whatever the width asked for.
int gaugeRendererPenWidth(double width)
{
    // std::clamp would pass NaN through, and converting NaN to int is undefined, so it is caught
    // first.
    if (std::isnan(width))
        return 1;
    // The fraction is cut, not rounded: 2.9 gives 2, while 0.4 and -3 both give 1. The upper bound
    // keeps infinite widths within int.
    return int(std::clamp(std::trunc(width), 1.0, 4096.0));
}

// The points stay without the origin, because polygon() receives it as separate arguments. Adding
// it here too would shift the shape twice.
std::vector<GdiSurface::Point> gaugeRendererGdiPoints(std::span<const GaugePoint> points)
{
    std::vector<GdiSurface::Point> out;
    out.reserve(points.size());
    for (const GaugePoint& p : points)
        out.push_back({p.x, p.y});
    return out;
}

} // namespace

// The display's flag is read once, while the renderer is being built.
GaugeRenderer::GaugeRenderer(FontManagerWx& fonts) : GaugeRenderer(fonts, gaugeRendererDisplayAntiAliasing(fonts)) {}

GaugeRenderer::GaugeRenderer(FontManagerWx& fonts, bool antiAliasing)
    : fonts_(fonts), antiAliasing_(antiAliasing), vectorFonts_(std::make_unique<VectorFontEngine>())
{
}

GaugeRenderer::~GaugeRenderer() = default;

void GaugeRenderer::attachBitmap(Canvas& bitmap, const GaugeRect& clip)
{
    // This has to come first: the overload empties area_ and the smooth canvas's clip, so a clip
    // set earlier would be lost.
    attachBitmap(bitmap);
    gdi_.setClip({clip.x, clip.y, clip.width, clip.height});
    area_ = Canvas::Rect{clip.x, clip.y, clip.width, clip.height};
    aggCanvas_.setClip(area_);
}

// Only the address is kept, so the bitmap must outlive its use here, until detachBitmap() or the
// next attach.
void GaugeRenderer::attachBitmap(Canvas& bitmap)
{
    bitmap_ = &bitmap;
    gdi_.attach(bitmap_);
    area_.reset();
    aggCanvas_.setClip(area_);
    // beginAggRendering() attaches the canvas at depth 0 only, so a section that is already open
    // has to be moved to the new pixels here.
    if (aggDepth_ > 0)
        aggCanvas_.attach(bitmap.pixels(), bitmap.width(), bitmap.height(), bitmap.stride(), bitmap.format());
}

void GaugeRenderer::detachBitmap()
{
    // aggDepth_ is left as it is, so sections still open can close in balance, and a bitmap
    // attached meanwhile reaches them through attachBitmap().
    bitmap_ = nullptr;
    gdi_.attach(nullptr);
    // A section still open must not keep drawing on pixels the caller took back.
    aggCanvas_.detach();
}

GaugeRect GaugeRenderer::inkBox() const noexcept
{
    // Text engines write straight to the pixels, past both back ends, so their extent is kept in
    // textInk_ and joined in here.
    const Canvas::Rect plain = gdi_.inkBox(), smooth = aggCanvas_.inkBox();
    return textInk_.united({plain.x, plain.y, plain.width, plain.height})
        .united({smooth.x, smooth.y, smooth.width, smooth.height});
}

// All three sources that inkBox() unites are emptied together, otherwise old ink would stay in the
// result.
void GaugeRenderer::resetInk() noexcept
{
    gdi_.resetInk();
    aggCanvas_.resetInk();
    textInk_ = {};
}

// Replaces the clip of the GDI surface. The smooth canvas and vector text follow area_ instead,
// which is set when a bitmap is attached.
void GaugeRenderer::setClipRect(const GaugeRect& clip)
{
    gdi_.resetClip();
    gdi_.setClip({clip.x, clip.y, clip.width, clip.height});
    clipRect_ = clip;
}

// The function is set on the GDI surface, so shapes drawn through the smooth canvas do not pass
// through it.
void GaugeRenderer::setLogicalFunction(LogicalFunction function) noexcept
{
    gdi_.setRasterOp(function);
}

void GaugeRenderer::clear()
{
    // After a fill colour with alpha 0 the brush is invisible, and clearing leaves the picture as
    // it was.
    if (!canDrawGdi() || !fillTool_.visible)
        return;
    gdi_.clear(fillTool_.colour);
}

void GaugeRenderer::setFillColour(zarn::Rgba colour) noexcept
{
    fillColour_ = colour;
    // Alpha 0 gives an empty brush, and 1 to 255 give a visible one. The smooth canvas works from
    // fillColour_ instead.
    fillTool_ = colour.alpha == 0 ? GdiSurface::Brush{} : GdiSurface::Brush{colour, true};
}

// The width, not the alpha, decides whether the GDI pen shows: 0 gives no pen, 0.5 a pen of 1 and
// 2.7 a pen of 2. The smooth canvas gets the width uncut.
void GaugeRenderer::setLineColour(zarn::Rgba colour, double width) noexcept
{
    lineColour_ = colour;
    lineWidth_ = width;
    // NaN is not 0: it makes a pen too.
    lineTool_ = width == 0 ? GdiSurface::Pen{} : GdiSurface::Pen{colour, gaugeRendererPenWidth(width), true};
}

// The surface keeps its pen and brush from one shape to the next, so each GDI shape selects its
// tools just before drawing. An empty pen or brush switches off the outline or the fill.
void GaugeRenderer::selectTools(Tools tools)
{
    gdi_.setPen(tools == Tools::FillOnly ? GdiSurface::Pen{} : lineTool_);
    gdi_.setBrush(tools == Tools::LineOnly ? GdiSurface::Brush{} : fillTool_);
}

// One font feeds three uses: font_ gives offsets and the embedded face, deviceFont_ the bitmap
// text, metrics_ the measuring. The last two may be null, and their users test for it.
void GaugeRenderer::setFont(const zarn::GaugeFont& font, zarn::Rgba colour)
{
    textColour_ = colour;
    font_ = font;
    deviceFont_ = fonts_.font(font);
    metrics_ = fonts_.metrics(font);
}

FontExtent GaugeRenderer::textExtent(const zarn::String& text)
{
    if (metrics_)
        return metrics_->textExtent(text);
    // No font yet: the desktop's default face, as a fresh device context has.
    if (!bitmapText_)
        bitmapText_ = std::make_unique<zarn::raster::AggTextRenderer>();
    // This changes the face of the shared text renderer, which does not disturb drawing, because
    // drawBitmapText() sets its own font each time. If the default face cannot be set, the extent
    // is empty.
    if (!bitmapText_->setFont(zarn::raster::AggTextRenderer::FontSpec{}))
        return {};
    const auto extent = bitmapText_->measure(text, -1);
    return {extent.width, extent.height};
}

int32_t GaugeRenderer::lineHeight()
{
    if (metrics_)
        return metrics_->lineHeight();
    // The digit stands tall above the baseline and the y hangs below it, so the sample covers both
    // parts of a line.
    return textExtent(u"8y").height;
}

void GaugeRenderer::drawText(const zarn::String& text, GaugePoint point)
{
    drawText(text, point, kIdentity);
}

// The transform is used for embedded fonts alone; other text is drawn without it. The font's own
// offset is added on top of the origin in both cases.
void GaugeRenderer::drawText(const zarn::String& text, GaugePoint point, const Transform& transform)
{
    const GaugePoint at = toDevice(point);
    const int32_t x = addOrigin(at.x, font_.offsetX);
    const int32_t y = addOrigin(at.y, font_.offsetY);
    if (font_.embedded)
        drawVectorText(text, x, y, transform);
    else
        drawBitmapText(text, x, y);
}

void GaugeRenderer::drawBitmapText(const zarn::String& text, int32_t x, int32_t y)
{
    if (!canDrawGdi() || !deviceFont_)
        return;
    if (!bitmapText_)
        bitmapText_ = std::make_unique<zarn::raster::AggTextRenderer>();
    zarn::raster::AggTextRenderer& renderer = *bitmapText_;
    if (!renderer.setFont(deviceFont_->spec))
        return;
    // The alpha of the text colour is dropped, so this text is opaque even for a half-transparent
    // colour.
    const zarn::Rgba colour{textColour_.red, textColour_.green, textColour_.blue, 255};
    const auto& made = renderer.font();
    // Callers give the top of the text, but the renderer wants the baseline: y 10, height 16 and
    // descent 3 give 23.
    double baseline = y + made.height - made.descent;
    const Canvas::Rect box = gdi_.clipBox();
    if (box.width <= 0 || box.height <= 0)
        return;
    if (bitmap_->format() != Canvas::Format::Bgr24 || bitmap_->stride() < 0) {
        // Only page pictures are clipped; other surfaces take the whole text.
        zarn::raster::AggTextRenderer::Pen pen;
        pen.lineStartX = pen.x = x;
        pen.y = baseline;
        renderer.draw(text, *bitmap_, pen, colour);
        // The touched area is not measured on this path, so the whole surface is reported as ink.
        textInk_ = GaugeRect(0, 0, bitmap_->width(), bitmap_->height());
        return;
    }
    // Glyphs stop at the clip box's edges.
    const zarn::raster::AggTextRenderer::BgrView view{bitmap_->pixels(), bitmap_->width(), bitmap_->height(),
                                                      bitmap_->stride()};
    // The clip turns from position and size into two corners: 10, 20 with size 30 by 40 becomes
    // 10, 20, 40, 60.
    const zarn::raster::AggTextRenderer::Box clip{box.x, box.y, box.x + box.width, box.y + box.height};
    size_t start = 0;
    // Each line is a run of its own. For "ab\ncd" the runs start at 0 and 3, then start becomes 6
    // and the loop ends. The comparison includes size(), so empty text or a final newline yields
    // one empty run, for which substr() is still valid.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == zarn::String::npos)
            end = text.size();
        const auto drawn = renderer.drawRun(text.substr(start, end - start), view, clip, x, baseline, colour);
        textInk_ = textInk_.united({drawn.x1, drawn.y1, drawn.x2 - drawn.x1, drawn.y2 - drawn.y1});
        baseline += made.lineSpacing;
        start = end + 1;
    }
}

void GaugeRenderer::drawVectorText(const zarn::String& text, int32_t x, int32_t y, const Transform& transform)
{
    const zarn::Rgba colour = textColour_;
    AggSection section(*this);
    Canvas& canvas = section.canvas();
    // With no bitmap attached there are no pixels to write to. setTarget() is given no pixel
    // format, so anything but Bgr24 is turned away here.
    if (canvas.isEmpty() || canvas.format() != Canvas::Format::Bgr24)
        return;
    VectorFontEngine& engine = *vectorFonts_;
    const std::string name = zarn::toUtf8(font_.faceName);
    // The engine is asked by face name first, so the embedded file is fetched only for a face it
    // does not hold yet.
    int32_t index = engine.findFont(name);
    if (index < 0) {
        const FontManagerWx::EmbeddedFile file = fonts_.embeddedFile(font_);
        if (!file.bytes)
            return;
        index = engine.addFont(name, file.bytes);
    }
    engine.setTarget(canvas.pixels(), canvas.width(), canvas.height(), canvas.stride());
    if (area_)
        engine.setClip({area_->x, area_->y, area_->x + area_->width, area_->y + area_->height});
    engine.setTransform(transform[0], transform[1], transform[2], transform[3], transform[4], transform[5]);
    // Packed as 0xRRGGBB: red 255, green 128, blue 0 give 0xFF8000. The alpha is not passed on.
    const uint32_t rgb = uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 | colour.blue;
    const VectorFontEngine::Box drawn =
        engine.drawText(index, zarn::toUtf8(text), font_.size, x, y, rgb, font_.freetypeFaceIndex);
    textInk_ = textInk_.united({drawn.x1, drawn.y1, drawn.x2 - drawn.x1, drawn.y2 - drawn.y1});
    // The engine lives on between calls, so it is put back to the identity and lets go of the
    // pixels, which belong to the caller.
    engine.setTransform(1, 0, 0, 1, 0, 0);
    engine.setTarget(nullptr, 0, 0, 0);
}

void GaugeRenderer::drawLine(GaugePoint from, GaugePoint to)
{
    const GaugePoint a = toDevice(from), b = toDevice(to);
    // Only slanted lines are smoothed. Horizontal and vertical ones, and single points, take the
    // GDI path and stay sharp.
    if (antiAliasing_ && a.x != b.x && a.y != b.y) {
        AggSection section(*this);
        // Half a pixel moves the path to pixel centres: column 10 becomes 10.5.
        const PointD points[] = {{a.x + 0.5, a.y + 0.5}, {b.x + 0.5, b.y + 0.5}};
        section.canvas().strokePolygon(points, false, lineWidth_, lineColour_);
        return;
    }
    if (!canDrawGdi())
        return;
    selectTools(Tools::LineOnly);
    gdi_.line(a.x, a.y, b.x, b.y);
    // GDI lines leave out their end point; gauges want it.
    if (lineTool_.visible)
        gdi_.setPixel(b.x, b.y, lineTool_.colour);
}

// Upright rectangles take the GDI path even with anti-aliasing on, and so do the outline and fill
// variants.
void GaugeRenderer::drawRectangle(const GaugeRect& rect)
{
    if (!canDrawGdi())
        return;
    const GaugeRect r = toDevice(rect);
    selectTools(Tools::LineAndFill);
    gdi_.rectangle(r.x, r.y, r.width, r.height);
}

void GaugeRenderer::drawRectangleOutline(const GaugeRect& rect)
{
    if (!canDrawGdi())
        return;
    const GaugeRect r = toDevice(rect);
    selectTools(Tools::LineOnly);
    gdi_.rectangle(r.x, r.y, r.width, r.height);
}

void GaugeRenderer::fillRectangle(const GaugeRect& rect)
{
    if (!canDrawGdi())
        return;
    const GaugeRect r = toDevice(rect);
    selectTools(Tools::FillOnly);
    gdi_.rectangle(r.x, r.y, r.width, r.height);
}

void GaugeRenderer::drawRoundedRectangle(const GaugeRect& rect, uint16_t radius)
{
    const GaugeRect r = toDevice(rect);
    if (antiAliasing_) {
        AggSection section(*this);
        Canvas& canvas = section.canvas();
        // The corners name the last pixel inside, hence the 1 taken off: x 10 with width 5 ends at
        // 14.
        const double x1 = r.x, y1 = r.y, x2 = r.x + r.width - 1, y2 = r.y + r.height - 1;
        // The smooth canvas knows nothing of the pen and brush, so a fully transparent fill or
        // line is skipped by its alpha. Filling first leaves the line on top.
        if (fillColour_.alpha != 0)
            canvas.fillRoundedRect(x1, y1, x2, y2, radius, fillColour_);
        if (lineColour_.alpha != 0)
            canvas.strokeRoundedRect(x1, y1, x2, y2, radius, lineWidth_, lineColour_);
        return;
    }
    if (!canDrawGdi())
        return;
    selectTools(Tools::LineAndFill);
    gdi_.roundedRectangle(r.x, r.y, r.width, r.height, radius);
}

void GaugeRenderer::drawRoundedRectangleOutline(const GaugeRect& rect, uint16_t radius)
{
    const GaugeRect r = toDevice(rect);
    if (antiAliasing_) {
        AggSection section(*this);
        section.canvas().strokeRoundedRect(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, radius, lineWidth_,
                                           lineColour_);
        return;
    }
    if (!canDrawGdi())
        return;
    selectTools(Tools::LineOnly);
    gdi_.roundedRectangle(r.x, r.y, r.width, r.height, radius);
}

void GaugeRenderer::fillRoundedRectangle(const GaugeRect& rect, uint16_t radius)
{
    const GaugeRect r = toDevice(rect);
    if (antiAliasing_) {
        AggSection section(*this);
        section.canvas().fillRoundedRect(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, radius, fillColour_);
        return;
    }
    if (!canDrawGdi())
        return;
    selectTools(Tools::FillOnly);
    gdi_.roundedRectangle(r.x, r.y, r.width, r.height, radius);
}

void GaugeRenderer::drawEllipse(const GaugeRect& bounds)
{
    const GaugeRect r = toDevice(bounds);
    if (antiAliasing_) {
        AggSection section(*this);
        Canvas& canvas = section.canvas();
        // The centre is moved by half a pixel as for lines: x 10 with width 20 gives 20.5, with a
        // radius of 10.
        const double cx = r.x + r.width * 0.5 + 0.5, cy = r.y + r.height * 0.5 + 0.5;
        if (fillColour_.alpha != 0)
            canvas.fillEllipse(cx, cy, r.width * 0.5, r.height * 0.5, fillColour_);
        if (lineColour_.alpha != 0)
            canvas.strokeEllipse(cx, cy, r.width * 0.5, r.height * 0.5, lineWidth_, lineColour_);
        return;
    }
    if (!canDrawGdi())
        return;
    selectTools(Tools::LineAndFill);
    gdi_.ellipse(r.x, r.y, r.width, r.height);
}

// Uses the same centre and radii as drawEllipse(), so a fill and an outline with equal bounds line
// up.
void GaugeRenderer::fillEllipse(const GaugeRect& bounds)
{
    const GaugeRect r = toDevice(bounds);
    if (antiAliasing_) {
        AggSection section(*this);
        section.canvas().fillEllipse(r.x + r.width * 0.5 + 0.5, r.y + r.height * 0.5 + 0.5, r.width * 0.5,
                                     r.height * 0.5, fillColour_);
        return;
    }
    if (!canDrawGdi())
        return;
    selectTools(Tools::FillOnly);
    gdi_.ellipse(r.x, r.y, r.width, r.height);
}

namespace {

// Unlike the GDI points, these include the origin, plus the half pixel to the centre: 3 with
// origin 100 becomes 103.5.
std::vector<PointD> gaugeRendererAggPoints(std::span<const GaugePoint> points, GaugePoint origin)
{
    std::vector<PointD> out;
    out.reserve(points.size());
    for (const GaugePoint& p : points)
        out.push_back({p.x + origin.x + 0.5, p.y + origin.y + 0.5});
    return out;
}

} // namespace

void GaugeRenderer::drawQuad(const std::array<GaugePoint, 4>& points)
{
    if (antiAliasing_) {
        AggSection section(*this);
        const std::vector<PointD> path = gaugeRendererAggPoints(points, origin_);
        section.canvas().fillPolygon(path, fillColour_);
        // Stroked after the fill, so that the inner half of the line is not painted over. The flag
        // closes the path from the last point to the first.
        section.canvas().strokePolygon(path, true, lineWidth_, lineColour_);
        return;
    }
    if (!canDrawGdi())
        return;
    selectTools(Tools::LineAndFill);
    gdi_.polygon(gaugeRendererGdiPoints(points), origin_.x, origin_.y);
}

void GaugeRenderer::drawPolygonOutline(std::span<const GaugePoint> points)
{
    if (antiAliasing_) {
        AggSection section(*this);
        section.canvas().strokePolygon(gaugeRendererAggPoints(points, origin_), true, lineWidth_, lineColour_);
        return;
    }
    if (!canDrawGdi())
        return;
    selectTools(Tools::LineOnly);
    gdi_.polygon(gaugeRendererGdiPoints(points), origin_.x, origin_.y);
}

void GaugeRenderer::fillPolygon(std::span<const GaugePoint> points)
{
    if (antiAliasing_) {
        AggSection section(*this);
        section.canvas().fillPolygon(gaugeRendererAggPoints(points, origin_), fillColour_);
        return;
    }
    if (!canDrawGdi())
        return;
    selectTools(Tools::FillOnly);
    gdi_.polygon(gaugeRendererGdiPoints(points), origin_.x, origin_.y);
}

// Draws the band as one thick arc along its middle, on the smooth canvas whatever the
// anti-aliasing flag says. Radii 40 and 50 give a stroke of width 10 at radius 45.
void GaugeRenderer::drawArcBand(GaugePoint centre, int32_t innerRadius, int32_t outerRadius, double from, double to)
{
    // A fill that paints nothing paints no band either.
    if (!fillTool_.visible)
        return;
    const GaugePoint c = toDevice(centre);
    // The band is opaque: any visible fill is used at full alpha.
    const zarn::Rgba colour{fillTool_.colour.red, fillTool_.colour.green, fillTool_.colour.blue, 255};
    AggSection section(*this);
    const double radius = (innerRadius + outerRadius) / 2;
    // Gauge angles count from straight down, as in fillArcBand(), and the quarter turn brings them
    // to the canvas's own zero.
    constexpr double quarter = std::numbers::pi / 2;
    section.canvas().strokeArc(c.x, c.y, radius, from + quarter, to + quarter, true,
                               double(outerRadius - innerRadius), colour);
}

// Fills the band with horizontal spans, row by row and quadrant by quadrant. Angles are in
// radians, start straight down and grow clockwise: pi/2 is left, pi is up. The quadrants therefore
// follow in the order lower left, upper left, upper right, lower right, which the LL, UL, UR and
// LR flags stand for.
void GaugeRenderer::fillArcBand(GaugePoint centre, int32_t innerRadius, int32_t outerRadius, float a1, float a2)
{
    if (!canDrawGdi() || !fillTool_.visible)
        return;
    // The later tests take a1 as the start, so the order of the arguments does not matter.
    if (a1 > a2)
        std::swap(a1, a2);
    selectTools(Tools::FillOnly);
    // Spans are drawn as lines, which use the pen, not the brush. This must follow selectTools(),
    // which has just emptied the pen.
    gdi_.setPen(GdiSurface::Pen{fillTool_.colour, 1, true});
    const int32_t H = bitmap_->height();

    const GaugePoint c = toDevice(centre);
    const int32_t cx = c.x, cy = c.y;
    const int32_t R = outerRadius, r = innerRadius;
    // A quadrant is full when the sweep covers it from edge to edge. The second half of each test
    // finds the same quadrant one turn later: a sweep from 3 to 8 fills the lower left that way,
    // as 8 is beyond 7.853982.
    const bool fullLL = (a1 <= 0 && a2 >= 1.5707964f) || (a1 > 1.5707964f && a2 > 7.853982f);
    const bool fullUL = (a1 <= 1.5707964f && a2 >= 3.1415927f) || (a1 > 3.1415927f && a2 > 9.424778f);
    const bool fullUR = (a1 <= 3.1415927f && a2 >= 4.712389f) || (a1 > 4.712389f && a2 > 10.995575f);
    const bool fullLR = (a1 <= 4.712389f && a2 >= 6.2831855f) || (a1 > 6.2831855f && a2 > 12.566371f);

    const float Rf = float(R);
    // The start and end are placed on the outer circle, relative to the centre. Angle 0 gives cx
    // and cy + R, straight below.
    const int32_t sX = cx + int32_t(-std::sin(a1) * Rf), sY = cy + int32_t(std::cos(a1) * Rf);
    const int32_t eX = cx + int32_t(-std::sin(a2) * Rf), eY = cy + int32_t(std::cos(a2) * Rf);
    // An end counts for a quadrant only when strictly inside it, so one lying on an axis cuts
    // nothing. Full quadrants are left uncut.
    const bool sLL = !fullLL && sX < cx && sY > cy, eLL = !fullLL && eX < cx && eY > cy;
    const bool sUL = !fullUL && sX < cx && sY < cy, eUL = !fullUL && eX < cx && eY < cy;
    const bool sUR = !fullUR && sX > cx && sY < cy, eUR = !fullUR && eX > cx && eY < cy;
    const bool sLR = !fullLR && sX > cx && sY > cy, eLR = !fullLR && eX > cx && eY > cy;
    const bool drawLL = fullLL || sLL || eLL, drawUL = fullUL || sUL || eUL;
    const bool drawUR = fullUR || sUR || eUR, drawLR = fullLR || sLR || eLR;

    // Where a row meets the line through the centre and a point.
    const float ssx = float(sX - cx), ssy = float(sY - cy), esx = float(eX - cx), esy = float(eY - cy);
    auto xS = [&](int32_t y) { return int32_t(float(cx) + float(y - cy) * ssx / ssy); };
    auto xE = [&](int32_t y) { return int32_t(float(cx) + float(y - cy) * esx / esy); };
    // The cuts can push left past right, which means that the row has nothing to paint in that
    // quadrant.
    auto paint = [&](int32_t row, int32_t left, int32_t right) {
        if (right >= left && row >= 0 && row < H)
            gdi_.line(left, row, right, row);
    };

    // Squares are taken in 64 bits, since a radius above 46340 would overflow 32.
    const int64_t R2 = int64_t(R) * R, r2 = int64_t(r) * r;
    // Only the upper half is walked; the lower rows are found by mirroring.
    for (int32_t i = cy - R; i <= cy; ++i) {
        const int64_t d = int64_t(i - cy) * (i - cy);
        // At the topmost row the half-width is 0, so it is skipped.
        if (R2 - d <= 0)
            continue;
        // Half-widths of the outer and inner circle on this row. With R 50, r 34 and a row 30 from
        // the centre they are 40 and 16, so the left span runs from cx - 40 to cx - 16. Rows
        // beyond the inner circle use 0 and reach the centre column.
        const int32_t xo = int32_t(std::sqrt(double(R2 - d)));
        const int32_t xi = r2 - d >= 1 ? int32_t(std::sqrt(double(r2 - d))) : 0;
        // The mirrored row: with cy 100, row 70 pairs with 130.
        const int32_t j = 2 * cy - i;
        if (drawUL) {
            int32_t left = cx - xo, right = cx - xi;
            // Above the centre, clockwise runs left to right, so the start trims the left side and
            // the end the right.
            if (sUL)
                left = std::max(left, xS(i));
            if (eUL)
                right = std::min(right, xE(i));
            paint(i, left, right);
        }
        if (drawUR) {
            int32_t left = cx + xi, right = cx + xo;
            if (sUR)
                left = std::max(left, xS(i));
            if (eUR)
                right = std::min(right, xE(i));
            paint(i, left, right);
        }
        if (drawLL) {
            int32_t left = cx - xo, right = cx - xi;
            // Below the centre, clockwise runs right to left, so the two cuts change sides.
            if (sLL)
                right = std::min(right, xS(j));
            if (eLL)
                left = std::max(left, xE(j));
            paint(j, left, right);
        }
        if (drawLR) {
            int32_t left = cx + xi, right = cx + xo;
            if (sLR)
                right = std::min(right, xS(j));
            if (eLR)
                left = std::max(left, xE(j));
            paint(j, left, right);
        }
    }
}

void GaugeRenderer::gradientFill(const GaugeRect& rect, zarn::Rgba first, zarn::Rgba second, int32_t direction)
{
    if (!canDrawGdi())
        return;
    using Direction = GdiSurface::GradientDirection;
    // A value that matches none of the three named directions falls back to Right.
    const Direction d = direction == kGradientLeft   ? Direction::Left
                        : direction == kGradientUp   ? Direction::Up
                        : direction == kGradientDown ? Direction::Down
                                                     : Direction::Right;
    const GaugeRect r = toDevice(rect);
    gdi_.gradientFill({r.x, r.y, r.width, r.height}, first, second, d);
}

void GaugeRenderer::drawBitmap(const Canvas& bitmap, GaugePoint point)
{
    if (!canDrawGdi())
        return;
    const GaugePoint p = toDevice(point);
    gdi_.drawBitmap(bitmap, p.x, p.y);
}

// Sections may nest, and only the outermost attaches the canvas. The count rises even without a
// bitmap, so every call needs its endAggRendering(), and a bitmap attached later can still join
// the open section.
GaugeRenderer::Canvas& GaugeRenderer::beginAggRendering()
{
    if (aggDepth_ == 0 && bitmap_ != nullptr)
        aggCanvas_.attach(bitmap_->pixels(), bitmap_->width(), bitmap_->height(), bitmap_->stride(),
                          bitmap_->format());
    ++aggDepth_;
    return aggCanvas_;
}

void GaugeRenderer::endAggRendering()
{
    // An unmatched close leaves the count alone: a count below 0 would keep
    // every later section from reaching the page.
    if (aggDepth_ <= 0)
        throw std::runtime_error("Agg rendering count underflow");
    --aggDepth_;
    // An inner section leaves the canvas attached for the outer one, and the last to close lets go
    // of the pixels.
    if (aggDepth_ == 0)
        aggCanvas_.detach();
}
