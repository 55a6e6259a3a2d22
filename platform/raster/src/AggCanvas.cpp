/*
 * Holds a picture as rows of 32-bit red, green, blue, alpha or 24-bit blue, green, red pixels,
 * either in its own vector or in rows borrowed through attach(), and draws on it. Plain fills,
 * outlines and columns write pixels directly through row() and put(). Smooth shapes become AGG
 * vertex sources and all pass through fillShape(), strokes by way of strokeShape(); only that path
 * obeys clip_ and grows ink_. Text goes to an AggTextRenderer made on first use, which the canvas
 * owns and which takes its clipping from the whole surface.
 */
#include "platform/raster/AggCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "agg_arc.h"
#include "agg_conv_stroke.h"
#include "agg_ellipse.h"
#include "agg_path_storage.h"
#include "agg_pixfmt_rgb.h"
#include "agg_pixfmt_rgba.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_rounded_rect.h"
#include "agg_scanline_p.h"

#include "zarn/base/Exception.h"

namespace zarn::raster {

namespace {

void checkCanvasSize(int64_t width, int64_t height)
{
    // The signs are tested first because two negative sides give a positive product: -1 x -1 would
    // pass as one pixel. The 64-bit parameters keep the product of two ints from overflowing.
    if (width < 0 || height < 0 || width * height > AggCanvas::kMaxPixels)
        throw Exception(String(u"AggCanvas: a surface of ") + fromUtf8(std::to_string(width)) + u" x " +
                        fromUtf8(std::to_string(height)) + u" pixels is not possible");
}

} // namespace

AggCanvas::AggCanvas() = default;

// The size is checked before anything is allocated, and height_ is set before useRows(), which
// needs it to find row 0 of a bottom-up buffer.
AggCanvas::AggCanvas(int width, int height, const Rgba& fill, Format format) : format_(format)
{
    checkCanvasSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.resize(size_t(width) * size_t(height) * size_t(bytesPerPixel()));
    useRows(pixels_.empty() ? nullptr : pixels_.data(), width * bytesPerPixel());
    // The storage starts zeroed, which is black (and transparent) already.
    const bool black = fill.red == 0 && fill.green == 0 && fill.blue == 0;
    // Opaque black still needs the clear in the 32-bit layout, where zeroed storage has alpha 0;
    // in the 24-bit layout the fill's alpha plays no part.
    if (!black || (format == Format::Rgba32 && fill.alpha != 0))
        clear(fill);
}

AggCanvas::~AggCanvas() = default;

AggCanvas::AggCanvas(AggCanvas&& other) noexcept
{
    *this = std::move(other);
}

// Borrowed rows are handed over as a pointer, not copied, so their lender must now keep them alive
// for this canvas. The text renderer moves along with its loaded font and glyphs. The source is
// left as an empty canvas without clip or ink, keeping only its format.
AggCanvas& AggCanvas::operator=(AggCanvas&& other) noexcept
{
    if (this == &other)
        return *this;
    // A vector keeps its storage when moved, so the row pointers stay good.
    format_ = other.format_;
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    borrowed_ = other.borrowed_;
    buffer_ = other.buffer_;
    rowStart_ = other.rowStart_;
    pixels_ = std::move(other.pixels_);
    text_ = std::move(other.text_);
    clip_ = other.clip_;
    ink_ = other.ink_;
    other.clip_.reset();
    other.ink_ = {};
    other.width_ = other.height_ = other.stride_ = 0;
    other.borrowed_ = false;
    other.buffer_ = other.rowStart_ = nullptr;
    other.pixels_.clear();
    return *this;
}

// buffer_ keeps the lowest address, which is what AGG's rendering buffer expects together with a
// signed stride; rowStart_ is the address of row 0. With 4 rows and a stride of -12, row 0 starts
// at rows + 36 and row 1 at rows + 24.
void AggCanvas::useRows(uint8_t* rows, int stride) noexcept
{
    buffer_ = rows;
    stride_ = stride;
    // Rows stored bottom-up: row 0 is the last one in memory.
    rowStart_ = rows == nullptr || stride >= 0 ? rows : rows - std::ptrdiff_t(height_ - 1) * stride;
}

// Draws from now on into the caller's rows, which must stay alive until the canvas is detached,
// attached elsewhere or destroyed. Both checks come before the first change, so a throw leaves the
// canvas as it was. The clip and the ink box are kept.
void AggCanvas::attach(uint8_t* rows, int width, int height, int stride, Format format)
{
    checkCanvasSize(width, height);
    const int64_t rowBytes = int64_t(width) * (format == Format::Bgr24 ? 3 : kBytesPerPixel);
    // The stride may be negative, so its size is what counts: 10 pixels of 24 bits need 30 bytes,
    // which 32 and -32 satisfy and 28 does not. Null rows are accepted only when a side is zero.
    if ((rows == nullptr && width > 0 && height > 0) || std::llabs(int64_t(stride)) < rowBytes)
        throw Exception(String(u"AggCanvas: rows of ") + fromUtf8(std::to_string(stride)) +
                        u" bytes cannot hold " + fromUtf8(std::to_string(width)) + u" pixels");
    pixels_.clear();
    pixels_.shrink_to_fit();
    format_ = format;
    width_ = width;
    height_ = height;
    borrowed_ = true;
    useRows(rows, stride);
}

// Leaves an empty canvas, not the storage it had before attach(), which was freed there. Format,
// clip and ink box stay.
void AggCanvas::detach() noexcept
{
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = 0;
    borrowed_ = false;
    useRows(nullptr, 0);
}

// Overwrites without blending; the 24-bit layout has no place for the alpha and drops it.
inline void AggCanvas::put(uint8_t* p, const Rgba& c) const noexcept
{
    if (format_ == Format::Bgr24) {
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
        return;
    }
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
    p[3] = c.alpha;
}

// The position is not checked: x and y must lie on the surface. A 24-bit pixel reads as opaque.
Rgba AggCanvas::pixel(int x, int y) const noexcept
{
    const uint8_t* p = row(y) + size_t(x) * size_t(bytesPerPixel());
    if (format_ == Format::Bgr24)
        return Rgba{p[2], p[1], p[0], 255};
    return Rgba{p[0], p[1], p[2], p[3]};
}

void AggCanvas::clear(const Rgba& colour)
{
    if (isEmpty())
        return;
    // The first row pixel by pixel, the others copied from it.
    const size_t step = size_t(bytesPerPixel());
    uint8_t* first = row(0);
    for (int x = 0; x < width_; ++x)
        put(first + size_t(x) * step, colour);
    // Copies only the pixels of a row, so padding bytes between borrowed rows keep their contents.
    for (int y = 1; y < height_; ++y)
        std::memcpy(row(y), first, size_t(width_) * step);
}

// A negative width or height extends left or up from the corner: x 10 with width -4 covers columns
// 6 to 9. The result lies wholly on the surface, or is all zero when nothing is left, so the
// callers' loops simply do not run.
AggCanvas::Rect AggCanvas::cutToSurface(const Rect& rect) const noexcept
{
    // 64-bit: a rectangle near the int limits must not wrap while normalised.
    int64_t left = rect.x, top = rect.y;
    int64_t right = left + rect.width, bottom = top + rect.height;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    left = std::clamp<int64_t>(left, 0, width_);
    right = std::clamp<int64_t>(right, 0, width_);
    top = std::clamp<int64_t>(top, 0, height_);
    bottom = std::clamp<int64_t>(bottom, 0, height_);
    if (left >= right || top >= bottom)
        return {};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

void AggCanvas::fillRect(const Rect& rect, const Rgba& colour)
{
    const Rect cut = cutToSurface(rect);
    const int step = bytesPerPixel();
    for (int y = cut.y; y < cut.y + cut.height; ++y) {
        uint8_t* p = row(y) + size_t(cut.x) * size_t(step);
        for (int x = 0; x < cut.width; ++x, p += step)
            put(p, colour);
    }
}

// The larger coordinates are excluded and the corners may come in either order: (2, 2) to (5, 5)
// paints the nine pixels 2 to 4 each way.
void AggCanvas::fillRect(int x1, int y1, int x2, int y2, const Rgba& colour)
{
    const int left = std::clamp(std::min(x1, x2), 0, width_);
    const int right = std::clamp(std::max(x1, x2), 0, width_);
    const int top = std::clamp(std::min(y1, y2), 0, height_);
    const int bottom = std::clamp(std::max(y1, y2), 0, height_);
    if (left >= right)
        return;
    const int step = bytesPerPixel();
    for (int y = top; y < bottom; ++y) {
        uint8_t* p = row(y) + size_t(left) * size_t(step);
        for (int x = left; x < right; ++x, p += step)
            put(p, colour);
    }
}

// The answer tells whether the column is on the surface, not whether it changed: a fully
// transparent colour paints nothing and still gives true.
bool AggCanvas::blendColumn(int x, const Rgba& colour)
{
    if (x < 0 || x >= width_)
        return false;
    if (colour.alpha == 0)
        return true;
    // u * v / 255 to the nearest integer.
    auto mul = [](int u, int v) {
        // Adding t >> 8 replaces the division by 255: for 128 and 128, t is 16512, and (16512 +
        // 64) >> 8 gives 64. The mixing below also passes negative differences, for which the
        // shift rounds down: -100 and 128 give -50.
        const int t = u * v + 128;
        return (t + (t >> 8)) >> 8;
    };
    const int a = colour.alpha;
    const int aa = mul(a, a);
    // Wide arithmetic, then saturated: a channel may not pass 255.
    auto over = [&](uint8_t p, int add) { return uint8_t(std::clamp(p + add - mul(p, aa), 0, 255)); };
    // An opaque page mixes plainly: the colour over what is there.
    auto mix = [&](uint8_t p, int c) { return uint8_t(p + mul(c - p, a)); };
    for (int y = 0; y < height_; ++y) {
        uint8_t* p = row(y) + size_t(x) * size_t(bytesPerPixel());
        // For full alpha both formulas below reduce to the colour itself, so it is stored
        // directly.
        if (a == 255) {
            put(p, colour);
            continue;
        }
        if (format_ == Format::Bgr24) {
            p[0] = mix(p[0], colour.blue);
            p[1] = mix(p[1], colour.green);
            p[2] = mix(p[2], colour.red);
            continue;
        }
        p[0] = over(p[0], mul(colour.red, a));
        p[1] = over(p[1], mul(colour.green, a));
        p[2] = over(p[2], mul(colour.blue, a));
        p[3] = over(p[3], aa);
    }
    return true;
}

// Unlike fillRect(), both corners belong to the outline: (2, 2) to (5, 5) spans four pixels each
// way. Corner pixels are written twice, which is harmless because put() does not blend.
void AggCanvas::outlineRect(int x1, int y1, int x2, int y2, const Rgba& colour)
{
    // Needed before the clamps below: on an empty surface their upper limit would be -1, under the
    // lower one, which std::clamp does not allow.
    if (width_ == 0 || height_ == 0)
        return;
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    const int cl = std::clamp(left, 0, width_ - 1), cr = std::clamp(right, 0, width_ - 1);
    const int ct = std::clamp(top, 0, height_ - 1), cb = std::clamp(bottom, 0, height_ - 1);
    const size_t step = size_t(bytesPerPixel());
    // A side lying off the surface is skipped, not drawn along the border: with left at -3 there
    // is no left column, and the top line starts at column 0.
    auto rowLine = [&](int y) {
        if (y < 0 || y >= height_)
            return;
        for (int x = cl; x <= cr; ++x)
            put(row(y) + size_t(x) * step, colour);
    };
    auto column = [&](int x) {
        if (x < 0 || x >= width_)
            return;
        for (int y = ct; y <= cb; ++y)
            put(row(y) + size_t(x) * step, colour);
    };
    rowLine(top);
    rowLine(bottom);
    column(left);
    column(right);
}

// The colour channels need no rescaling, since the 32-bit layout keeps straight, not
// premultiplied, alpha.
void AggCanvas::setAlpha(const Rect& rect, uint8_t alpha)
{
    if (format_ != Format::Rgba32)
        return;
    const Rect cut = cutToSurface(rect);
    for (int y = cut.y; y < cut.y + cut.height; ++y) {
        uint8_t* p = row(y) + size_t(cut.x) * kBytesPerPixel;
        for (int x = 0; x < cut.width; ++x, p += kBytesPerPixel)
            p[3] = alpha;
    }
}

// AGG's vertex sources leave x and y unset on their end command, which the
// rasteriser never reads; GCC cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace {

// The canvas's pixels as AGG sees them, with a rasteriser and a scan line.
// The clip (inclusive corners) cuts spans only, never the geometry, so that
// the pixels inside are those of the unclipped shape. Answers the box of the
// pixels the shape may have touched there.
template <class PixelFormat, class Source>
AggCanvas::Rect aggCanvasRender(uint8_t* rows, int width, int height, int stride, const int (&clip)[4],
                                Source& source, const Rgba& colour)
{
    agg::rendering_buffer buffer(rows, unsigned(width), unsigned(height), stride);
    PixelFormat format(buffer);
    agg::renderer_base<PixelFormat> base(format);
    if (!base.clip_box(clip[0], clip[1], clip[2], clip[3]))
        return {};
    // Kept per thread: their cell and span blocks are allocated once, not for
    // every shape; reset() leaves no trace of the last one.
    thread_local agg::rasterizer_scanline_aa<> rasteriser;
    thread_local agg::scanline_p8 scanline;
    // The rasteriser outlives the call, so without this the previous shape's cells would be
    // painted again. The fill rule stays at AGG's default, non-zero winding.
    rasteriser.reset();
    rasteriser.add_path(source);
    agg::render_scanlines_aa_solid(rasteriser, scanline, base,
                                   agg::rgba8(colour.red, colour.green, colour.blue, colour.alpha));
    // Every span lies between the outermost cells.
    const int left = std::max(rasteriser.min_x(), base.xmin()), right = std::min(rasteriser.max_x(), base.xmax());
    const int top = std::max(rasteriser.min_y(), base.ymin()), bottom = std::min(rasteriser.max_y(), base.ymax());
    if (right < left || bottom < top)
        return {};
    // The corners are inclusive, hence the added one: columns 3 to 7 make a width of 5.
    return {left, top, right - left + 1, bottom - top + 1};
}

// An empty box is passed over instead of merged; otherwise its zero corner would stretch the
// result to the surface's origin.
AggCanvas::Rect aggCanvasUnion(const AggCanvas::Rect& a, const AggCanvas::Rect& b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

} // namespace

// Where every smooth shape ends up. It turns the clip rectangle into AGG's inclusive corners: x 2
// with width 5 becomes columns 2 to 6. When it returns early the ink box is unchanged.
template <class Source>
void AggCanvas::fillShape(Source& source, const Rgba& colour)
{
    if (isEmpty() || colour.alpha == 0)
        return;
    int clip[4] = {0, 0, width_ - 1, height_ - 1};
    if (clip_) {
        const Rect cut = cutToSurface(*clip_);
        if (cut.width <= 0 || cut.height <= 0)
            return;
        clip[0] = cut.x;
        clip[1] = cut.y;
        clip[2] = cut.x + cut.width - 1;
        clip[3] = cut.y + cut.height - 1;
    }
    // AGG gets buffer_, not rowStart_: with a negative stride it finds row 0 itself, and an
    // already shifted pointer would be shifted twice.
    const Rect touched = format_ == Format::Bgr24
                             ? aggCanvasRender<agg::pixfmt_bgr24>(buffer_, width_, height_, stride_, clip, source, colour)
                             : aggCanvasRender<agg::pixfmt_rgba32_plain>(buffer_, width_, height_, stride_, clip,
                                                                         source, colour);
    ink_ = aggCanvasUnion(ink_, touched);
}

// The stroke lies half to each side of the path, so a horizontal line at y 5 with width 1 covers
// 4.5 to 5.5 and tints rows 4 and 5 by half each. The stroke refers to the source, which must
// outlive the call to fillShape().
template <class Source>
void AggCanvas::strokeShape(Source& source, double width, const Rgba& colour)
{
    // AGG's stroke defaults: butt caps, miter joins (limit 4), inner miter
    // joins (limit 1.01), approximation scale 1.
    agg::conv_stroke<Source> stroke(source);
    stroke.width(width);
    fillShape(stroke, colour);
}

namespace {

agg::path_storage aggCanvasPath(std::span<const AggCanvas::PointD> points, bool closed)
{
    agg::path_storage path;
    if (points.empty())
        return path;
    path.move_to(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        path.line_to(points[i].x, points[i].y);
    // Closing matters to strokes: it joins the last point to the first, where an open path gets
    // two butt ends. A filled outline is closed by the rasteriser anyway.
    if (closed)
        path.close_polygon();
    return path;
}

} // namespace

// Under the non-zero rule the centre of a five-pointed star drawn in one go is filled, not left as
// a hole.
void AggCanvas::fillPolygon(std::span<const PointD> points, const Rgba& colour)
{
    agg::path_storage path = aggCanvasPath(points, true);
    fillShape(path, colour);
}

void AggCanvas::strokePolygon(std::span<const PointD> points, bool closed, double width, const Rgba& colour)
{
    agg::path_storage path = aggCanvasPath(points, closed);
    strokeShape(path, width, colour);
}

void AggCanvas::fillEllipse(double cx, double cy, double rx, double ry, const Rgba& colour)
{
    agg::ellipse shape(cx, cy, rx, ry);
    fillShape(shape, colour);
}

// The radii describe the middle of the stroke: with rx 5 and width 2 it runs from 4 to 6 away from
// the centre.
void AggCanvas::strokeEllipse(double cx, double cy, double rx, double ry, double width, const Rgba& colour)
{
    agg::ellipse shape(cx, cy, rx, ry);
    strokeShape(shape, width, colour);
}

// The corners may come in either order, as AGG sorts them. The radius is used as given, because
// AGG shrinks an oversized one only on request.
void AggCanvas::fillRoundedRect(double x1, double y1, double x2, double y2, double r, const Rgba& colour)
{
    agg::rounded_rect shape(x1, y1, x2, y2, r);
    fillShape(shape, colour);
}

void AggCanvas::strokeRoundedRect(double x1, double y1, double x2, double y2, double r, double width,
                                  const Rgba& colour)
{
    agg::rounded_rect shape(x1, y1, x2, y2, r);
    strokeShape(shape, width, colour);
}

// Angles are in radians. With counterClockwise set the angle grows from a1 to a2, and since y runs
// downwards, 0 to a quarter turn goes from the right of the centre to below it.
void AggCanvas::strokeArc(double cx, double cy, double r, double a1, double a2, bool counterClockwise, double width,
                          const Rgba& colour)
{
    agg::arc shape(cx, cy, r, r, a1, a2, counterClockwise);
    strokeShape(shape, width, colour);
}

#pragma GCC diagnostic pop

AggTextRenderer& AggCanvas::textRenderer()
{
    if (!text_)
        text_ = std::make_unique<AggTextRenderer>();
    return *text_;
}

// No value means the font could not be made; a text without extent still gives an Extent. Wrapping
// needs both the font's wrap flag and a wrapWidth of 0 or more.
std::optional<AggTextRenderer::Extent> AggCanvas::measureText(const String& text,
                                                              const AggTextRenderer::FontSpec& font, int wrapWidth)
{
    AggTextRenderer& renderer = textRenderer();
    if (!renderer.setFont(font))
        return std::nullopt;
    return renderer.measure(text, wrapWidth);
}

// Here y is the top of the text's box, not a base line. The result tells only whether the font was
// made, so it is true even on an empty canvas.
bool AggCanvas::drawText(const String& text, int x, int y, const AggTextRenderer::FontSpec& font,
                         const Rgba& colour, int wrapWidth)
{
    AggTextRenderer& renderer = textRenderer();
    if (!renderer.setFont(font))
        return false;
    // The renderer's copy of the settings is used because its descent was filled in from the face;
    // the caller's is ignored.
    const AggTextRenderer::FontSpec& made = renderer.font();
    AggTextRenderer::Pen pen;
    pen.lineStartX = x;
    pen.x = x;
    // The measured box starts one line height above the first base line.
    pen.y = y + made.height - made.descent;
    pen.wrapWidth = wrapWidth;
    pen.wrap = made.wrap && wrapWidth >= 0;
    renderer.draw(text, *this, pen, colour);
    return true;
}

} // namespace zarn::raster
