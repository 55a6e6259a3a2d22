/*
 * Draws triangular and square bar gauges, upright or lying, and keeps the options of the square
 * ones in step with the setup. Drawing has two stages: a plan turns value, range and segment size
 * into plain shapes, then render() paints background, filled part and scale lines. Apart from the
 * single-line marker, the filled part grows by whole segments. In a BarPlan the polygon, marker
 * and separators are relative to the gauge, while the fill clip is in page coordinates, as is the
 * whole smooth triangle; that is why the plans take the renderer's origin.
 */
#include <screens/gauges/BarGauges.h>

#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PropDescriptors.h>

#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Far outside any page, yet safe to add to: values beyond the range, or a
// range stored out of rule, must not overflow a pixel coordinate.
constexpr double kBarPixelLimit = 1.0e6;

// Converts to a whole pixel, rounding toward zero: 79.9 gives 79 and -0.6 gives 0. Both guards
// matter, because casting a NaN or a number outside the int32_t range is undefined behaviour.
int32_t barPixel(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(value, -kBarPixelLimit, kBarPixelLimit)));
}

// The separators of a range, by segment index; never more than the bar's
// length in pixels, so a tiny stored segment cannot stall the drawing.
template <class Visit>
void barForEachSeparator(double start, double end, double segment, int32_t pixels, Visit visit)
{
    // Each position is computed from the start instead of added up, so rounding errors do not pile
    // up. With start 0, end 100 and segment 25 it visits 25, 50 and 75.
    for (int32_t i = 1; i < pixels; ++i) {
        const double at = start + i * segment;
        if (!(at < end))
            break;
        visit(at);
    }
}

std::string barIconName(const char* stem, const zarn::String& suffix)
{
    return stem + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

// The rectangle r inflated by (dx, dy), a dimension that would become
// negative collapsing to nothing, centred in r.
GaugeRect barCentredInside(const GaugeRect& r, int32_t dx, int32_t dy)
{
    const int32_t width = std::max(r.width + 2 * dx, 0);
    const int32_t height = std::max(r.height + 2 * dy, 0);
    return {r.x + (r.width - width) / 2, r.y + (r.height - height) / 2, width, height};
}

// A bar is slimmer than the rectangle it is dropped in: on each side, a fifth
// of the length comes off its breadth and a twentieth of the breadth off its length.
void barPlaceNew(Gauge& gauge, const GaugeRect& rect, bool vertical)
{
    // The offsets count per side, and negative ones shrink. A lying bar dropped at 200 by 50 gets
    // -10 and -10 and ends at 180 by 30; an upright one dropped at 100 by 200 gets -40 and -5 and
    // ends at 20 by 190.
    const auto dx = static_cast<int32_t>(std::trunc(vertical ? rect.height * -0.2 : rect.width * -0.05));
    const auto dy = static_cast<int32_t>(std::trunc(vertical ? rect.width * -0.05 : rect.height * -0.2));
    gauge.placeForFirstUse(barCentredInside(rect, dx, dy));
}

GaugeRect barClipWithin(const GaugeRect& clip, const GaugeRect& within)
{
    return clip.intersected(within);
}

} // namespace

// --- triangular bars ---

std::string VTBarGauge::iconName(const zarn::String& suffix) const
{
    return barIconName("gauge-bar-vt", suffix);
}

std::string HTBarGauge::iconName(const zarn::String& suffix) const
{
    return barIconName("gauge-bar-ht", suffix);
}

void TriangleBarGauge::defineProperties(MultiProperties& set)
{
    BarBaseGauge::defineProperties(set);
    addInputPreviewProperty(set);
    set.addAccessorProperty([this] { return separators(); }, [this](const bool& on) { setSeparators(on); },
                            zarn::BoolPropertyPolicy(), propinfo::gauge::separatorsBetweenBars());
}

void TriangleBarGauge::initNew(const GaugeRect& rect)
{
    // The base class has to set the gauge up first; barPlaceNew() then replaces the rectangle by
    // the slimmer one.
    BarBaseGauge::initNew(rect);
    barPlaceNew(*this, rect, isVertical());
}

BarPlan TriangleBarGauge::plan(const GaugePoint& position) const
{
    const GaugeSize s = size();
    const int32_t w = s.width;
    const int32_t h = s.height;
    const bool vertical = isVertical();
    BarPlan out;
    if (vertical)
        out.shape.polygon = {{0, 0}, {w - 1, 0}, {0, h - 1}, {0, 0}};
    else
        out.shape.polygon = {{0, h - 1}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
    // An unusable range still gets its outline, but no fill and no separators. The return also
    // keeps the divisions by seg and span below from running.
    if (!hasDrawableRange())
        return out;
    const double start = startValue();
    const double span = range();
    const double seg = segmentSize();
    // Only completed segments count: with start 0, segment 10 and value 37 this is trunc(3.7), so
    // 3.
    const double whole = std::trunc((value_ - start) / seg);
    if (vertical) {
        // One segment is h * seg / span pixels high. For a height of 200 and a range of 100 that
        // is 20, so three segments fill 60 pixels, measured up from the bottom: the clip starts
        // 140 below the gauge's top.
        const double filled = h * seg / span * whole;
        out.fillClip = GaugeRect(position.x, barPixel(position.y + h - filled), w, barPixel(filled));
    } else {
        out.fillClip = GaugeRect(position.x, position.y, barPixel(w * seg / span * whole), h);
    }
    if (separators()) {
        barForEachSeparator(start, endValue(), seg, vertical ? h : w, [&](double m) {
            // The fraction of the length is also the fraction of the breadth at that point, so t
            // tells both where the line lies and how far it runs. At t = 0.25 an upright bar 200
            // high has its line at 150, a quarter of the width long.
            const double t = (m - start) / span;
            if (vertical) {
                const int32_t at = barPixel(h - t * h);
                out.separators.push_back({{0, at}, {barPixel(w * t), at}});
            } else {
                const int32_t at = barPixel(t * w);
                out.separators.push_back({{at, h - 1}, {at, barPixel((h - 1) - (h - 1) * t)}});
            }
        });
    }
    return out;
}

BarTrianglePlan TriangleBarGauge::smoothPlan(const GaugePoint& position) const
{
    const GaugeSize s = size();
    const double w = s.width;
    const double h = s.height;
    const double X = position.x + 0.5;
    const double Y = position.y + 0.5;
    const bool vertical = isVertical();
    BarTrianglePlan out;
    if (vertical)
        out.outline = {{X, Y + h}, {X, Y}, {X + w, Y}};
    else
        out.outline = {{X, Y + h}, {X + w, Y + h}, {X + w, Y}};
    if (!hasDrawableRange() || w <= 0 || h <= 0)
        return out;
    const double start = startValue();
    const double span = range();
    const double seg = segmentSize();
    const double length = vertical ? h : w;
    // Never more segments than the bar has pixels.
    const double n = std::min(length, std::trunc(span / seg));
    const double k = std::trunc((std::min(endValue(), std::max(start, value_)) - start) / seg);
    // With length 200, range 100, segment 10 and value 37, n is 10, k is 3 and A is 60. The
    // separators below are cut to whole pixels in the same way, so they meet the edge of the fill.
    const double A = std::trunc(length * std::min(n, k) * seg / span);
    // The fill is a smaller copy of the outline with the same tip, so its breadth shrinks in the
    // same ratio: at 60 of 200 a width of 50 becomes 15.
    if (vertical)
        out.fill = {{X, Y + h}, {X, Y + h - A}, {X + w * A / h, Y + h - A}};
    else
        out.fill = {{X, Y + h}, {X + A, Y + h}, {X + A, Y + h - h * A / w}};
    if (separators()) {
        const auto count = static_cast<int32_t>(n);
        for (int32_t i = 1; i < count; ++i) {
            const double I = std::trunc(i * length * seg / span);
            if (vertical)
                out.separators.push_back({{X, Y + h - I}, {X + w * I / h, Y + h - I}});
            else
                out.separators.push_back({{X + I, Y + h}, {X + I, Y + h - h * I / w}});
        }
    }
    return out;
}

// --- square bars ---

std::string VSBarGauge::iconName(const zarn::String& suffix) const
{
    return barIconName("gauge-bar-vs", suffix);
}

std::string HSBarGauge::iconName(const zarn::String& suffix) const
{
    return barIconName("gauge-bar-hs", suffix);
}

void SquareBarGauge::defineProperties(MultiProperties& set)
{
    BarBaseGauge::defineProperties(set);
    addInputPreviewProperty(set);
    const zarn::BoolPropertyPolicy flag;
    set.addAccessorProperty([this] { return fillFromCentre(); }, [this](const bool& on) { setFillFromCentre(on); },
                            flag,
                            isVertical() ? propinfo::gauge::fillBarFromCenterVertical()
                                         : propinfo::gauge::fillBarFromCenterHorizontal());
    set.addAccessorProperty([this] { return singleLine(); }, [this](const bool& on) { setSingleLine(on); }, flag,
                            propinfo::gauge::singleLineMode());
    set.addAccessorProperty([this] { return separators(); }, [this](const bool& on) { setSeparators(on); }, flag,
                            propinfo::gauge::separatorsBetweenBars());
    set.addAccessorProperty([this] { return squareMode(); }, [this](const bool& on) { setSquareMode(on); }, flag,
                            propinfo::gauge::squareMode());
    // A radius held as -1 is shown as 65535, and an entry of 40000 is held as -25536: the same 16
    // bits read both ways.
    zarn::BoundedIntPolicy radius;
    radius.minimum = 0;
    radius.maximum = 65535;
    // Edited as the unsigned 16 bits the item holds.
    set.addAccessorProperty([this] { return int{static_cast<uint16_t>(cornerRadius())}; },
                            [this](const int& r) { setCornerRadius(static_cast<int16_t>(r)); }, radius,
                            propinfo::gauge::cornerRadius());
}

void SquareBarGauge::initNew(const GaugeRect& rect)
{
    BarBaseGauge::initNew(rect);
    barPlaceNew(*this, rect, isVertical());
}

// Takes both flags together so that one undo step restores the pair. Undoing one flag alone could
// bring back a state with both on.
void SquareBarGauge::setMode(bool fromCentre, bool line)
{
    if (!item() || !setup()) {
        fillFromCentre_.setCached(fromCentre);
        singleLine_.setCached(line);
        notifyChanged();
        return;
    }
    SetupUndoScope scope = openUndoScope();
    fillFromCentre_.set(*this, fromCentre);
    singleLine_.set(*this, line);
    scope.close();
}

void SquareBarGauge::setFillFromCentre(bool on)
{
    if (on == fillFromCentre_.value)
        return;
    // Switching this on switches the single line off; switching it off leaves the other flag as it
    // was, so both may be off.
    setMode(on, on ? false : singleLine_.value);
}

void SquareBarGauge::setSingleLine(bool on)
{
    if (on == singleLine_.value)
        return;
    setMode(on ? false : fillFromCentre_.value, on);
}

void SquareBarGauge::setCornerRadius(int16_t radius)
{
    if (item() && setup())
        cornerRadius_.set(*this, radius);
    else
        cornerRadius_.setCached(radius);
}

void SquareBarGauge::loadFromSetup()
{
    BarBaseGauge::loadFromSetup();
    // Read on every load, not only when the gauge is first inserted: undo
    // and redo come back through here.
    if (const zarn::RCPtr<SetupItem>& stored = item()) {
        fillFromCentre_.load(*stored);
        singleLine_.load(*stored);
        cornerRadius_.load(*stored);
    }
}

// Has to compare each value that loadFromSetup() reads here. Gauge::onSetupNodeEvent() can skip
// the reload when this returns true, so a value left out would stay old on the screen after a
// change in the store.
bool SquareBarGauge::showsStoredValues() const
{
    if (!BarBaseGauge::showsStoredValues())
        return false;
    return holdsStored(fillFromCentre_) && holdsStored(singleLine_) && holdsStored(cornerRadius_);
}

BarPlan SquareBarGauge::plan(const GaugePoint& position) const
{
    const GaugeSize s = size();
    const int32_t w = s.width;
    const int32_t h = s.height;
    const bool vertical = isVertical();
    const bool drawable = hasDrawableRange();
    const double start = startValue();
    const double span = range();
    const double seg = segmentSize();
    const bool fromCentre = fillFromCentre();
    const bool line = singleLine();
    BarPlan out;

    // Rounded corners need square mode; filling from the centre or showing a single line falls
    // back to the polygon, even with a radius stored.
    const bool rounded = cornerRadius() != 0 && squareMode() && !fromCentre && !line;
    if (rounded) {
        out.shape.cornerRadius = static_cast<uint16_t>(cornerRadius());
        out.shape.polygon = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    } else {
        // The chamfer cuts half a segment; a range out of rule draws none.
        const double cut = drawable ? std::clamp(0.5 * seg / span, 0.0, 1.0) : 0.0;
        GaugePoint p3;
        GaugePoint p4;
        // p3 and p4 shape one corner: the lower right on an upright bar, the upper left on a lying
        // one. In square mode and when filling from the centre they make a plain rectangle.
        // Otherwise they cut the corner: with range 100 and segment 10 the cut is 0.05, so the
        // right edge of an upright bar 200 high stops at 190.
        if (vertical) {
            if (squareMode()) {
                p3 = {w, h};
                p4 = {0, h};
            } else if (fromCentre) {
                p3 = {w, 0};
                p4 = {w, h};
            } else {
                p3 = {w, barPixel(h - h * cut)};
                p4 = {w / 2 - 1, h};
            }
            out.shape.polygon = {{0, h}, {0, 0}, {w, 0}, p3, p4, {0, h}};
        } else {
            if (squareMode()) {
                p3 = {0, 0};
                p4 = {0, h};
            } else if (fromCentre) {
                p3 = {0, 0};
                p4 = {0, 0};
            } else {
                p3 = {barPixel(w * cut), 0};
                p4 = {0, h / 2};
            }
            out.shape.polygon = {{0, h}, {w, h}, {w, 0}, p3, p4, {0, h}};
        }
    }
    if (!drawable)
        return out;

    const double length = vertical ? h : w;
    if (line) {
        // A range of 100, a length of 200 and a value 25 above the start give p = 50, and an
        // upright bar's marker covers 148 to 152, five pixels centred on 150. It sticks out three
        // pixels past the outline on both sides and follows the value itself, not the segment.
        const int32_t p = std::abs(barPixel((value_ - start) * length / span));
        out.marker = vertical ? GaugeRect(-3, h - p - 2, w + 7, 5) : GaugeRect(p - 2, -3, 5, h + 7);
    } else {
        // e is the length of one segment in pixels and k the number of completed segments. An
        // upright bar grows from the bottom, so its start has to be counted back from the length.
        const double e = length * seg / span;
        const double k = std::trunc((value_ - start) / seg);
        double from = 0.0;  // along the bar, from its top or left edge
        double extent = 0.0;
        if (fromCentre) {
            // c is the segment at the middle. With length 200, range 100 and segment 10, e is 20
            // and c is 5. On an upright bar value 30 gives k = 3 and fills from 100 down to 140;
            // value 80 gives k = 8 and fills from 40 down to 100.
            const double c = std::trunc(span * 0.5 / seg);
            if (vertical) {
                from = k < c ? c * e : length - k * e;
                extent = k < c ? (c - k) * e : (k - c) * e;
            } else {
                from = k < c ? k * e : c * e;
                extent = k < c ? (c - k) * e : (k - c) * e;
            }
        } else if (vertical) {
            from = length - k * e;
            extent = k * e;
        } else {
            extent = k * e;
        }
        if (vertical)
            out.fillClip = GaugeRect(position.x, barPixel(position.y + from), w, barPixel(extent));
        else
            out.fillClip = GaugeRect(barPixel(position.x + from), position.y, barPixel(extent), h);
    }
    if (separators()) {
        barForEachSeparator(start, endValue(), seg, vertical ? h : w, [&](double m) {
            const double t = (m - start) / span;
            if (vertical) {
                const int32_t at = barPixel(h - t * h);
                out.separators.push_back({{0, at}, {w, at}});
            } else {
                const int32_t at = barPixel(t * w);
                out.separators.push_back({{at, 0}, {at, h}});
            }
        });
    }
    return out;
}

// --- drawing ---

namespace {

using BarAggPoint = zarn::raster::AggCanvas::PointD;

// Runs the drawing with the plain clip narrowed to the rectangle (page
// coordinates), then puts the previous clip back. A renderer that was never
// given a clip draws on the whole bitmap.
template <class Draw>
void barWithClip(GaugeRenderer& renderer, const GaugeRect& clip, Draw draw)
{
    // Read before anything changes, so that it can be put back afterwards. An empty clip is
    // replaced by the bitmap's full area, because intersecting with an empty rectangle would leave
    // nothing to draw on.
    GaugeRect previous = renderer.clipRect();
    if (previous.isEmpty() && renderer.bitmap())
        previous = {0, 0, renderer.bitmap()->width(), renderer.bitmap()->height()};
    renderer.setClipRect(barClipWithin(clip, previous));
    draw();
    renderer.setClipRect(previous);
}

// The part of a polygon inside an axis-parallel box, edge by edge.
std::vector<BarAggPoint> barClipPolygon(std::vector<BarAggPoint> polygon, double left, double top, double right,
                                        double bottom)
{
    // Keeps the part of the polygon on the inner side of one edge. Walking each side from a to b,
    // a side coming in adds the crossing and then b, one staying in adds b, and one going out adds
    // only the crossing. The result replaces the polygon after the loop, because a and b refer
    // into the old one.
    auto clipEdge = [&](auto inside, auto cross) {
        std::vector<BarAggPoint> out;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const BarAggPoint& a = polygon[i];
            const BarAggPoint& b = polygon[(i + 1) % polygon.size()];
            if (inside(b)) {
                if (!inside(a))
                    out.push_back(cross(a, b));
                out.push_back(b);
            } else if (inside(a)) {
                out.push_back(cross(a, b));
            }
        }
        polygon = std::move(out);
    };
    // Finds the crossing by linear interpolation. The divisor cannot be zero: a crossing is asked
    // for only when a and b lie on different sides of the edge, so their coordinates on that axis
    // differ.
    auto atX = [](double x) {
        return [x](const BarAggPoint& a, const BarAggPoint& b) {
            return BarAggPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    auto atY = [](double y) {
        return [y](const BarAggPoint& a, const BarAggPoint& b) {
            return BarAggPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    // Four passes, each working on what the one before left. A polygon wholly outside ends up
    // empty, which the caller has to expect.
    clipEdge([&](const BarAggPoint& p) { return p.x >= left; }, atX(left));
    clipEdge([&](const BarAggPoint& p) { return p.x <= right; }, atX(right));
    clipEdge([&](const BarAggPoint& p) { return p.y >= top; }, atY(top));
    clipEdge([&](const BarAggPoint& p) { return p.y <= bottom; }, atY(bottom));
    return polygon;
}

// The shape as anti-aliased geometry in page coordinates: the polygon shifted
// to pixel centres, or the rounded rectangle's outline as the renderer draws it.
std::vector<BarAggPoint> barAggShape(const BarShape& shape, GaugePoint origin, const GaugeSize& size)
{
    std::vector<BarAggPoint> out;
    if (shape.cornerRadius == 0) {
        for (const GaugePoint& p : shape.polygon)
            out.push_back({p.x + origin.x + 0.5, p.y + origin.y + 0.5});
        return out;
    }
    const double x1 = origin.x;
    const double y1 = origin.y;
    const double x2 = origin.x + size.width - 1.0;
    const double y2 = origin.y + size.height - 1.0;
    // A radius above half the shorter side would make the corner arcs overlap. In a wide bar 31
    // high the limit is (31 - 1) / 2, so a stored 20 is drawn as 15.
    const double r = std::min<double>({double(shape.cornerRadius), (x2 - x1) / 2, (y2 - y1) / 2});
    constexpr int kSteps = 8;
    // The centres stand in the order in which the angle sweeps: with y pointing down, it starts at
    // the lower right and goes by lower left and upper left to the upper right. Nine points a
    // corner make 36, and the straight sides join them.
    const double centres[4][2] = {{x2 - r, y2 - r}, {x1 + r, y2 - r}, {x1 + r, y1 + r}, {x2 - r, y1 + r}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= kSteps; ++step) {
            const double angle = (corner + double(step) / kSteps) * std::numbers::pi / 2;
            out.push_back({centres[corner][0] + r * std::cos(angle), centres[corner][1] + r * std::sin(angle)});
        }
    }
    return out;
}

} // namespace

void TriangleBarGauge::render(GaugeRenderer& renderer)
{
    const GaugePoint origin = renderer.origin();
    // The two paths use different plans: smoothPlan() returns finished page coordinates for the
    // canvas, while plan() returns one triangle that is painted twice, the second time through the
    // fill clip.
    if (renderer.antiAliasing()) {
        const BarTrianglePlan smooth = smoothPlan(origin);
        std::vector<BarAggPoint> outline;
        for (const BarTrianglePlan::Point& p : smooth.outline)
            outline.push_back({p.x, p.y});
        GaugeRenderer::AggSection section(renderer);
        GaugeRenderer::Canvas& canvas = section.canvas();
        canvas.fillPolygon(outline, backgroundColour());
        if (!smooth.fill.empty()) {
            std::vector<BarAggPoint> fill;
            for (const BarTrianglePlan::Point& p : smooth.fill)
                fill.push_back({p.x, p.y});
            canvas.fillPolygon(fill, fillColour());
        }
        for (const auto& [from, to] : smooth.separators) {
            const BarAggPoint line[2] = {{from.x, from.y}, {to.x, to.y}};
            canvas.strokePolygon(line, false, 1.0, lineColour());
        }
        canvas.strokePolygon(outline, true, 1.0, lineColour());
        return;
    }
    const BarPlan shapes = plan(origin);
    const std::vector<GaugePoint>& triangle = shapes.shape.polygon;
    renderer.setFillColour(backgroundColour());
    renderer.fillPolygon(triangle);
    if (shapes.fillClip) {
        barWithClip(renderer, *shapes.fillClip, [&] {
            renderer.setFillColour(fillColour());
            renderer.fillPolygon(triangle);
        });
    }
    renderer.setLineColour(lineColour(), 1);
    renderer.drawPolygonOutline(triangle);
    for (const BarLine& line : shapes.separators)
        renderer.drawLine(line.from, line.to);
}

void SquareBarGauge::render(GaugeRenderer& renderer)
{
    const GaugePoint origin = renderer.origin();
    const GaugeSize s = size();
    const BarPlan shapes = plan(origin);
    const BarShape& shape = shapes.shape;
    const GaugeRect whole{0, 0, s.width, s.height};
    auto fillShape = [&] {
        if (shape.cornerRadius != 0)
            renderer.fillRoundedRectangle(whole, shape.cornerRadius);
        else
            renderer.fillPolygon(shape.polygon);
    };
    renderer.setFillColour(backgroundColour());
    fillShape();
    if (shapes.marker) {
        // Exclusive or shows the line in the fill colour over the background
        // and in the background colour over a fill.
        const zarn::Rgba fill = fillColour();
        const zarn::Rgba back = backgroundColour();
        renderer.setLogicalFunction(GaugeRenderer::LogicalFunction::Xor);
        // In each channel the mixed value turns back into fill and fill into back: with 200 and 50
        // the mix is 250, and 250 over 50 gives 200.
        renderer.setFillColour({static_cast<uint8_t>(fill.red ^ back.red), static_cast<uint8_t>(fill.green ^ back.green),
                                static_cast<uint8_t>(fill.blue ^ back.blue), 255});
        renderer.fillRectangle(*shapes.marker);
        // Has to be put back, or the outline and separators below would be mixed with the pixels
        // under them too.
        renderer.setLogicalFunction(GaugeRenderer::LogicalFunction::Copy);
    }
    if (shapes.fillClip) {
        renderer.setFillColour(fillColour());
        if (renderer.antiAliasing()) {
            // Anti-aliased shapes pass by the plain clip: cut the shape itself.
            const GaugeRect& clip = *shapes.fillClip;
            const std::vector<BarAggPoint> part = barClipPolygon(barAggShape(shape, origin, s), clip.x, clip.y,
                                                                 double(clip.x) + clip.width,
                                                                 double(clip.y) + clip.height);
            // Fewer than three points make no surface. The clip is tested as well, since a value
            // below the start can give a negative extent and a value in the first segment gives
            // zero.
            if (part.size() >= 3 && clip.width > 0 && clip.height > 0) {
                GaugeRenderer::AggSection section(renderer);
                section.canvas().fillPolygon(part, fillColour());
            }
        } else {
            barWithClip(renderer, *shapes.fillClip, fillShape);
        }
    }
    renderer.setLineColour(lineColour(), 1);
    if (shape.cornerRadius != 0)
        renderer.drawRoundedRectangleOutline(whole, shape.cornerRadius);
    else
        renderer.drawPolygonOutline(shape.polygon);
    for (const BarLine& line : shapes.separators)
        renderer.drawLine(line.from, line.to);
}
