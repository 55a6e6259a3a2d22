/*
 * Draws lines, shapes, gradients and bitmaps into an attached canvas as whole pixels, with no
 * blending. The drawing methods reduce their figures to horizontal runs and hand them to span(),
 * which cuts each run to box_, adds it to the ink rectangle and then copies or XORs the colour in.
 * drawBitmap() writes its rows itself but keeps to the same box and also records ink. box_ is the
 * canvas area cut by the optional clip, so it has to be recomputed whenever either changes. Pen,
 * brush and raster operation are shared state, and methods that need plain copying switch op_ and
 * put it back.
 */
#include "platform/raster/GdiSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zarn::raster {

namespace {

// Both ends are inclusive, and the default 0..-1 is empty, so returning {} means the row has no
// pixels.
struct GdiSpan {
    int left = 0;
    int right = -1;
    bool empty() const noexcept { return right < left; }
};

// Pixels whose centres lie within [from, to].
GdiSpan gdiCentreSpan(double from, double to)
{
    // Pixel i has its centre at i + 0.5. From 2.0 to 5.0 gives ceil(1.5) = 2 and floor(4.5) = 4,
    // so pixels 2..4; an interval lying between two centres, such as 2.6 to 3.4, gives 3..2, which
    // is empty.
    return {int(std::ceil(from - 0.5)), int(std::floor(to - 0.5))};
}

// The ellipse touching the box's edges, on row y.
GdiSpan gdiEllipseRow(double x, double y, double width, double height, int row)
{
    // Sizes reach zero or below when the inner ellipse of a thick pen vanishes; the empty result
    // makes shape() paint the whole row with the pen.
    if (width <= 0 || height <= 0)
        return {};
    const double a = width / 2.0, b = height / 2.0;
    // Distance of the row's centre from the ellipse's centre, in units of b. For a 4 by 4 box at
    // 0, row 0 gives -0.75, half = 1.32 and the interval 0.68..3.32, so pixels 1..2. The range
    // check below keeps the square root's argument from going negative.
    const double dy = (row + 0.5 - (y + b)) / b;
    if (dy < -1.0 || dy > 1.0)
        return {};
    const double half = a * std::sqrt(1.0 - dy * dy);
    return gdiCentreSpan(x + a - half, x + a + half);
}

// The rounded box on row y; corners are quarter ellipses of the radius.
GdiSpan gdiRoundedRow(double x, double y, double width, double height, double radius, int row)
{
    if (width <= 0 || height <= 0)
        return {};
    const double yc = row + 0.5;
    if (yc < y || yc > y + height)
        return {};
    // Each axis is limited on its own, so an oversized radius on an oblong box gives elliptical
    // corners, not overlapping ones.
    const double rx = std::clamp(radius, 0.0, width / 2.0), ry = std::clamp(radius, 0.0, height / 2.0);
    double dy = 0;
    // With ry = 0 neither branch can be taken, because rows outside the box have already returned;
    // that is what keeps the divisions from dividing by zero.
    if (yc < y + ry)
        dy = (y + ry - yc) / ry;
    else if (yc > y + height - ry)
        dy = (yc - (y + height - ry)) / ry;
    // How far the corner curve pulls in each side on this row. With radius 4 on the first row, dy
    // = 0.875 and the inset is about 2.06, so with an integer x the run starts at x + 2.
    const double inset = ry > 0 ? rx - rx * std::sqrt(std::max(0.0, 1.0 - dy * dy)) : 0.0;
    return gdiCentreSpan(x + inset, x + width - inset);
}

} // namespace

void GdiSurface::attach(AggCanvas* canvas) noexcept
{
    // Only the pointer is kept, so the canvas must outlive its use here. A clip set for the
    // previous canvas is dropped before the box is recomputed.
    canvas_ = canvas;
    clip_.reset();
    updateBox();
}

void GdiSurface::setClip(const AggCanvas::Rect& clip) noexcept
{
    AggCanvas::Rect r = clip;
    // A negative size extends left or up from the origin: x = 10 with width -4 becomes x = 6 with
    // width 4.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    clip_ = r;
    updateBox();
}

void GdiSurface::resetClip() noexcept
{
    clip_.reset();
    updateBox();
}

void GdiSurface::updateBox() noexcept
{
    // Emptied first, so each early exit leaves a box in which span() rejects every row and never
    // touches the canvas pointer.
    box_ = {};
    if (canvas_ == nullptr || canvas_->isEmpty())
        return;
    // Edges are computed in 64 bits because a clip's origin plus its size may not fit in an int.
    int64_t left = 0, top = 0, right = canvas_->width(), bottom = canvas_->height();
    if (clip_) {
        left = std::max<int64_t>(left, clip_->x);
        top = std::max<int64_t>(top, clip_->y);
        right = std::min<int64_t>(right, int64_t(clip_->x) + clip_->width);
        bottom = std::min<int64_t>(bottom, int64_t(clip_->y) + clip_->height);
    }
    if (right > left && bottom > top)
        box_ = {int(left), int(top), int(right - left), int(bottom - top)};
}

// Both x1 and x2 are inclusive. A run with x2 < x1 draws nothing, and shape() relies on that where
// the inner span touches the outer one.
void GdiSurface::span(int y, int x1, int x2, const Rgba& colour)
{
    const AggCanvas::Rect& box = box_;
    if (y < box.y || y >= box.y + box.height)
        return;
    const int left = std::max(x1, box.x), right = std::min(x2, box.x + box.width - 1);
    if (right < left)
        return;
    addInk(left, y, right, y);
    const size_t step = size_t(canvas_->bytesPerPixel());
    const bool bgr = canvas_->format() == AggCanvas::Format::Bgr24;
    // Bytes in the canvas's own order. The fourth is the alpha of a four-byte pixel; with a
    // three-byte step it is never copied.
    const uint8_t pixel[4] = {bgr ? colour.blue : colour.red, colour.green, bgr ? colour.red : colour.blue, 255};
    uint8_t* p = canvas_->row(y) + size_t(left) * step;
    const size_t bytes = size_t(right - left + 1) * step;
    // Only the three colour bytes are flipped, so alpha stays as it was and drawing the same run
    // twice restores the pixels.
    if (op_ == RasterOp::Xor) {
        for (size_t i = 0; i < bytes; i += step) {
            p[i] ^= pixel[0];
            p[i + 1] ^= pixel[1];
            p[i + 2] ^= pixel[2];
        }
        return;
    }
    // One pixel, then the run doubled by copies: long runs (clears, fills)
    // are most of a page's plain drawing.
    std::memcpy(p, pixel, step);
    // The copy length never exceeds what is already written, so source and target cannot overlap.
    // Seven four-byte pixels grow as 4, 8, 16, 28 bytes.
    for (size_t done = step; done < bytes;) {
        const size_t n = std::min(done, bytes - done);
        std::memcpy(p + done, p, n);
        done += n;
    }
}

void GdiSurface::addInk(int left, int top, int right, int bottom) noexcept
{
    // A width of zero or less means no ink yet; merging with it would wrongly pull in the stale
    // origin.
    if (ink_.width <= 0) {
        ink_ = {left, top, right - left + 1, bottom - top + 1};
        return;
    }
    // The exclusive far edges must be taken before x and y move. Ink covering x 10..12 joined with
    // pixel 20 becomes x = 10, width = 11.
    const int inkRight = std::max(ink_.x + ink_.width, right + 1);
    const int inkBottom = std::max(ink_.y + ink_.height, bottom + 1);
    ink_.x = std::min(ink_.x, left);
    ink_.y = std::min(ink_.y, top);
    ink_.width = inkRight - ink_.x;
    ink_.height = inkBottom - ink_.y;
}

void GdiSurface::plot(int x, int y, const Rgba& colour)
{
    span(y, x, x, colour);
}

void GdiSurface::clear(const Rgba& colour)
{
    const AggCanvas::Rect box = clipBox();
    const RasterOp op = op_;
    // Clearing replaces pixels even while XOR is selected. Only the clip box is filled, not
    // necessarily the whole canvas.
    op_ = RasterOp::Copy;
    for (int y = box.y; y < box.y + box.height; ++y)
        span(y, box.x, box.x + box.width - 1, colour);
    op_ = op;
}

void GdiSurface::setPixel(int x, int y, const Rgba& colour)
{
    if (canvas_ == nullptr)
        return;
    const RasterOp op = op_;
    op_ = RasterOp::Copy;
    plot(x, y, colour);
    op_ = op;
}

void GdiSurface::line(int x1, int y1, int x2, int y2)
{
    if (canvas_ == nullptr || !pen_.visible || pen_.width <= 0)
        return;
    if (pen_.width == 1) {
        // Bresenham from the start, stopping before the end pixel.
        const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
        const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
        // From (0,0) to (3,1) err starts at 2 and the pixels are (0,0), (1,0) and (2,1). Leaving
        // out the end lets joined segments share a vertex without painting it twice, which under
        // XOR would cancel it.
        int err = dx + dy;
        int x = x1, y = y1;
        while (x != x2 || y != y2) {
            plot(x, y, pen_.colour);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        return;
    }
    // A wide pen with butt ends: the band around the centre line, end excluded.
    const double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
    const double length = std::hypot(bx - ax, by - ay);
    // Guards the division by length; a line without length draws nothing, as with the thin pen.
    if (length == 0)
        return;
    const double half = pen_.width / 2.0;
    // The normal scaled to half the pen width. From (0,0) to (4,0) with width 3 the band spans x
    // 0.5..4.5 and y -1..2, which fills rows -1..1 and pixels 0..3.
    const double nx = -(by - ay) / length * half, ny = (bx - ax) / length * half;
    const double corners[4][2] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
    // The band sampled at pixel centres.
    const AggCanvas::Rect box = clipBox();
    double top = corners[0][1], bottom = top;
    for (const auto& c : corners) {
        top = std::min(top, c[1]);
        bottom = std::max(bottom, c[1]);
    }
    // A row of margin on either side is harmless, since the crossing test decides what is painted.
    const int rowFrom = std::max(box.y, int(std::floor(top)) - 1);
    const int rowTo = std::min(box.y + box.height - 1, int(std::ceil(bottom)) + 1);
    std::vector<double> crossings;
    for (int row = rowFrom; row <= rowTo; ++row) {
        const double yc = row + 0.5;
        crossings.clear();
        for (int i = 0; i < 4; ++i) {
            const auto& p = corners[i];
            const auto& q = corners[(i + 1) % 4];
            // The half-open test counts a vertex lying on a row centre once where the outline
            // passes through it. It also skips horizontal edges, whose height of zero would be a
            // divisor.
            if ((p[1] <= yc && yc < q[1]) || (q[1] <= yc && yc < p[1]))
                crossings.push_back(p[0] + (yc - p[1]) * (q[0] - p[0]) / (q[1] - p[1]));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int left = int(std::ceil(crossings[i] - 0.5));
            const int right = int(std::ceil(crossings[i + 1] - 0.5)) - 1;
            if (right >= left)
                span(row, left, right, pen_.colour);
        }
    }
}

// Paints rows top..bottom, both inclusive. The callbacks give the outer and inner span of a row:
// the pen gets what lies between them, the brush the inside. Each pixel is painted at most once,
// so XOR drawing does not cancel itself. Without an outline the brush fills the whole outer span
// and inner is not called.
template <class Outer, class Inner>
void GdiSurface::shape(int top, int bottom, Outer outer, Inner inner)
{
    if (canvas_ == nullptr)
        return;
    const bool outline = pen_.visible && pen_.width > 0;
    if (!outline && !brush_.visible)
        return;
    const AggCanvas::Rect box = clipBox();
    const int from = std::max(top, box.y), to = std::min(bottom, box.y + box.height - 1);
    for (int y = from; y <= to; ++y) {
        const GdiSpan out = outer(y);
        if (out.empty())
            continue;
        if (!outline) {
            span(y, out.left, out.right, brush_.colour);
            continue;
        }
        GdiSpan in = inner(y);
        // Keeps rounding from letting the inside stick out of the outline. The default span 0..-1
        // stays empty through this cut.
        in.left = std::max(in.left, out.left);
        in.right = std::min(in.right, out.right);
        if (in.empty()) {
            span(y, out.left, out.right, pen_.colour);
            continue;
        }
        span(y, out.left, in.left - 1, pen_.colour);
        if (brush_.visible)
            span(y, in.left, in.right, brush_.colour);
        span(y, in.right + 1, out.right, pen_.colour);
    }
}

void GdiSurface::rectangle(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // The pen lies inside the box, so a shape never grows with its outline.
    const int w = pen_.width;
    const int64_t right = int64_t(x) + width - 1, bottom = int64_t(y) + height - 1;
    shape(
        y, int(bottom), [&](int) { return GdiSpan{x, int(right)}; },
        [&](int row) {
            // With y = 0, height 10 and pen 2, bottom is 9 and the inside is rows 2..7. When the
            // pen takes up the whole width, the span below comes out reversed and the row is all
            // pen.
            if (row < int64_t(y) + w || row > bottom - w)
                return GdiSpan{};
            return GdiSpan{int(int64_t(x) + w), int(right - w)};
        });
}

void GdiSurface::roundedRectangle(int x, int y, int width, int height, double radius)
{
    if (width <= 0 || height <= 0)
        return;
    const double w = pen_.width;
    shape(
        y, y + height - 1, [&](int row) { return gdiRoundedRow(x, y, width, height, radius, row); },
        [&](int row) {
            // The radius shrinks with the box so that the outline keeps its thickness round the
            // corners; once the pen is wider than the radius, the inner corners are square.
            return gdiRoundedRow(x + w, y + w, width - 2 * w, height - 2 * w, std::max(radius - w, 0.0), row);
        });
}

void GdiSurface::ellipse(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // The inner ellipse has the same centre with both half-axes shorter by the pen width.
    const double w = pen_.width;
    shape(
        y, y + height - 1, [&](int row) { return gdiEllipseRow(x, y, width, height, row); },
        [&](int row) { return gdiEllipseRow(x + w, y + w, width - 2 * w, height - 2 * w, row); });
}

void GdiSurface::polygon(std::span<const Point> points, int dx, int dy)
{
    if (canvas_ == nullptr || points.size() < 2)
        return;
    if (brush_.visible && points.size() >= 3) {
        // Even-odd rule, sampled at pixel centres: an edge's left and top
        // side belongs to the polygon, its right and bottom side does not.
        int top = points[0].y, bottom = points[0].y;
        for (const Point& p : points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const AggCanvas::Rect box = clipBox();
        const int64_t rowFrom = std::max<int64_t>(int64_t(top) + dy, box.y);
        const int64_t rowTo = std::min<int64_t>(int64_t(bottom) + dy, int64_t(box.y) + box.height - 1);
        std::vector<double> crossings;
        for (int64_t row = rowFrom; row <= rowTo; ++row) {
            // Rows are in page coordinates and the points are not, so dy is taken off here and dx
            // added when the run is drawn.
            const double yc = double(row - dy) + 0.5;
            crossings.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                const Point& p = points[i];
                const Point& q = points[(i + 1) % points.size()];
                if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y))
                    crossings.push_back(p.x + (yc - p.y) * double(q.x - p.x) / double(q.y - p.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // A square from 0 to 4 crosses at 0 and 4, giving pixels 0..3, so polygons sharing
                // an edge do not both fill its pixels.
                const GdiSpan s{int(std::ceil(crossings[i] - 0.5)), int(std::ceil(crossings[i + 1] - 0.5)) - 1};
                if (!s.empty())
                    span(int(row), s.left + dx, s.right + dx, brush_.colour);
            }
        }
    }
    // Drawn after the fill so that the pen lies on top. The last point joins back to the first,
    // and each segment's omitted end pixel is supplied by the start of the next.
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % points.size()];
        line(p.x + dx, p.y + dy, q.x + dx, q.y + dy);
    }
}

void GdiSurface::gradientFill(const AggCanvas::Rect& rect, const Rgba& first, const Rgba& second,
                              GradientDirection direction)
{
    if (canvas_ == nullptr || rect.width <= 0 || rect.height <= 0)
        return;
    const RasterOp op = op_;
    op_ = RasterOp::Copy;
    const bool horizontal = direction == GradientDirection::Right || direction == GradientDirection::Left;
    const int steps = horizontal ? rect.width : rect.height;
    // Four steps from 0 to 100 give 0, 25, 50, 75: the second colour itself is not reached. The
    // signed difference lets the same formula run downwards.
    auto mix = [&](uint8_t a, uint8_t b, int i) { return uint8_t(a + (int(b) - int(a)) * i / steps); };
    for (int i = 0; i < steps; ++i) {
        // Step i from the first colour's side.
        const Rgba c{mix(first.red, second.red, i), mix(first.green, second.green, i),
                     mix(first.blue, second.blue, i), 255};
        switch (direction) {
        case GradientDirection::Right:
            // A step of a horizontal gradient is a column, so it is plotted pixel by pixel;
            // vertical gradients can use one run per step.
            for (int y = rect.y; y < rect.y + rect.height; ++y)
                plot(rect.x + i, y, c);
            break;
        case GradientDirection::Left:
            for (int y = rect.y; y < rect.y + rect.height; ++y)
                plot(rect.x + rect.width - 1 - i, y, c);
            break;
        case GradientDirection::Down:
            span(rect.y + i, rect.x, rect.x + rect.width - 1, c);
            break;
        case GradientDirection::Up:
            span(rect.y + rect.height - 1 - i, rect.x, rect.x + rect.width - 1, c);
            break;
        }
    }
    op_ = op;
}

void GdiSurface::drawBitmap(const AggCanvas& source, int x, int y)
{
    if (canvas_ == nullptr || source.isEmpty())
        return;
    // The part of the source that lands inside the clip box, in page pixels.
    const AggCanvas::Rect& box = box_;
    // Far edges are exclusive here. A 20-pixel-wide source at x = -5 on a box starting at 0 gives
    // left = 0, right = 15 and fromX = 5. op_ is not consulted below: source pixels replace what
    // is there.
    const int64_t left = std::max<int64_t>(x, box.x);
    const int64_t right = std::min<int64_t>(int64_t(x) + source.width(), int64_t(box.x) + box.width);
    const int64_t top = std::max<int64_t>(y, box.y);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + source.height(), int64_t(box.y) + box.height);
    if (left >= right || top >= bottom)
        return;
    const int count = int(right - left), fromX = int(left - x);
    const bool toBgr = canvas_->format() == AggCanvas::Format::Bgr24;
    const size_t outStep = size_t(canvas_->bytesPerPixel());
    if (source.format() == AggCanvas::Format::Bgr24) {
        // Opaque: the whole cut rectangle.
        for (int64_t row = top; row < bottom; ++row) {
            const uint8_t* in = source.row(int(row - y)) + size_t(fromX) * 3;
            uint8_t* out = canvas_->row(int(row)) + size_t(left) * outStep;
            if (toBgr) {
                std::memcpy(out, in, size_t(count) * 3);
                continue;
            }
            for (int i = 0; i < count; ++i, in += 3, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        }
        addInk(int(left), int(top), int(right - 1), int(bottom - 1));
        return;
    }
    // Masked: pixels of alpha 0 are left out, and so is their ink.
    for (int64_t row = top; row < bottom; ++row) {
        const uint8_t* in = source.row(int(row - y)) + size_t(fromX) * 4;
        uint8_t* out = canvas_->row(int(row)) + size_t(left) * outStep;
        // These starting values mean no pixel copied yet; a row that is wholly masked leaves last
        // at -1 and adds no ink.
        int first = count, last = -1;
        for (int i = 0; i < count; ++i, in += 4, out += outStep) {
            // Alpha serves as an on/off mask: any value other than 0 copies the colour at full
            // strength.
            if (in[3] == 0)
                continue;
            first = std::min(first, i);
            last = i;
            out[0] = toBgr ? in[2] : in[0];
            out[1] = in[1];
            out[2] = toBgr ? in[0] : in[2];
            if (!toBgr)
                out[3] = 255;
        }
        // Ink runs from the first to the last copied pixel, including masked gaps between them.
        if (last >= 0)
            addInk(int(left) + first, int(row), int(left) + last, int(row));
    }
}

} // namespace zarn::raster
