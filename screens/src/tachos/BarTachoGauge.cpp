/*
 * Draws a value as a row of bars, either rising along a curve or of equal height, coloured by
 * lower, normal and upper zone. geometry() turns the range, the segment size and the item's size
 * into bar edges, and the frame, the ticks, the labels and the value bars are all placed from
 * those edges. render() takes the line height of the font first, then the geometry, then paints
 * the frame, the labels and the runs from valueRuns(). The flash phase is kept in periodStart_, so
 * drawing changes the gauge's state.
 */
#include <screens/tachos/BarTachoGauge.h>

#include <screens/fonts/FontManagerWx.h>
#include <screens/fonts/FontMetricsImpl.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenGraphics.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The font as the page measures it: with the setup's own fonts where it has them.
FontMetricsPtr pageFontMetrics(SetupModel* setup, const zarn::GaugeFont& font)
{
    // Null means that there is nothing to measure with, so callers test the result before using
    // it.
    if (!font.isUsable())
        return nullptr;
    // Without a setup, or when its graphics are not ScreenGraphics, the cast yields nothing and a
    // local font manager does the measuring.
    if (setup != nullptr)
        if (auto* graphics = dynamic_cast<ScreenGraphics*>(setup->screenGraphics().get()))
            return graphics->fontManager().metrics(font);
    FontManagerWx fonts(setup, FontManagerWx::kPurposeScreen);
    return fonts.metrics(font);
}

// Both corners inside the rectangle, whichever order they come in.
GaugeRect barTachoSpan(GaugePoint a, GaugePoint b)
{
    // The corners are pixels that both belong to the rectangle, hence the + 1: (2, 9) and (5, 3)
    // give x 2, y 3, width 4 and height 7.
    const int32_t left = std::min(a.x, b.x);
    const int32_t top = std::min(a.y, b.y);
    return {left, top, std::max(a.x, b.x) - left + 1, std::max(a.y, b.y) - top + 1};
}

} // namespace

BarTachoGauge::BarTachoGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : TachoGaugeBase(model, std::move(item), kTypeCode, 0, true)
{
    // Black until loading or adding gives them their colours.
    lowerColour_.value = zarn::Rgba{0, 0, 0, 255};
    upperColour_.value = zarn::Rgba{0, 0, 0, 255};
}

std::string BarTachoGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-bar-tacho" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

// --- loading ---

void BarTachoGauge::addToSetup(const GaugeRect& rect)
{
    BarBaseGauge::addToSetup(rect);
    // The defaults replace the constructor's black before the inserts below write the colours to
    // the item.
    lowerColour_.value = lowerColour_.defaultValue;
    upperColour_.value = upperColour_.defaultValue;
    addLabels();
    // Read only after the base class has added the gauge. Without an item the values stay in
    // memory and nothing is stored.
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    squareMode_.insert(*stored, squareMode_.value);
    lowerEnabled_.insert(*stored, lowerEnabled_.value);
    lowerEnd_.insert(*stored, lowerEnd_.value);
    lowerColour_.insert(*stored, lowerColour_.value);
    lowerFlash_.insert(*stored, lowerFlash_.value);
    upperEnabled_.insert(*stored, upperEnabled_.value);
    upperStart_.insert(*stored, upperStart_.value);
    upperColour_.insert(*stored, upperColour_.value);
    upperFlash_.insert(*stored, upperFlash_.value);
    flashAll_.insert(*stored, flashAll_.value);
    flashAllStart_.insert(*stored, flashAllStart_.value);
    flashRate_.insert(*stored, flashRate_.value);
    smooth_.insert(*stored, smooth_.value);
}

void BarTachoGauge::loadFromSetup()
{
    BarBaseGauge::loadFromSetup();
    loadLabels();
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    lowerEnabled_.load(*stored);
    lowerEnd_.load(*stored);
    lowerColour_.load(*stored);
    lowerFlash_.load(*stored);
    upperEnabled_.load(*stored);
    upperStart_.load(*stored);
    upperColour_.load(*stored);
    upperFlash_.load(*stored);
    flashAll_.load(*stored);
    flashAllStart_.load(*stored);
    flashRate_.load(*stored);
    smooth_.load(*stored);
}

bool BarTachoGauge::showsStoredValues() const
{
    // Covers the same fields that loadFromSetup() reads here. A setting added there but not here
    // could differ from its stored value without this check noticing.
    return BarBaseGauge::showsStoredValues() && labelsShowStored() && holdsStored(lowerEnabled_) &&
           holdsStored(lowerEnd_) && holdsStored(lowerColour_) && holdsStored(lowerFlash_) &&
           holdsStored(upperEnabled_) && holdsStored(upperStart_) && holdsStored(upperColour_) &&
           holdsStored(upperFlash_) && holdsStored(flashAll_) && holdsStored(flashAllStart_) &&
           holdsStored(flashRate_) && holdsStored(smooth_);
}

// --- values ---

void BarTachoGauge::setSmoothEdges(bool on)
{
    smooth_.set(*this, on);
}

void BarTachoGauge::setLowerLimitEnabled(bool on)
{
    lowerEnabled_.set(*this, on);
}

void BarTachoGauge::setLowerLimitEnd(double value)
{
    lowerEnd_.set(*this, value);
}

void BarTachoGauge::setLowerLimitColour(const zarn::Rgba& colour)
{
    lowerColour_.set(*this, colour);
}

void BarTachoGauge::setLowerLimitFlash(bool on)
{
    lowerFlash_.set(*this, on);
}

void BarTachoGauge::setUpperLimitEnabled(bool on)
{
    upperEnabled_.set(*this, on);
}

void BarTachoGauge::setUpperLimitStart(double value)
{
    upperStart_.set(*this, value);
}

void BarTachoGauge::setUpperLimitColour(const zarn::Rgba& colour)
{
    upperColour_.set(*this, colour);
}

void BarTachoGauge::setUpperLimitFlash(bool on)
{
    upperFlash_.set(*this, on);
}

void BarTachoGauge::setFlashAllEnabled(bool on)
{
    flashAll_.set(*this, on);
}

void BarTachoGauge::setFlashAllStart(double value)
{
    // Flashing of the whole bar cannot be set to begin below the upper limit: with that limit at
    // 6000, 5500 becomes 6000 while 7000 is kept.
    flashAllStart_.set(*this, value < upperStart_.value ? upperStart_.value : value);
}

void BarTachoGauge::setFlashRate(double milliseconds)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. Both
    // 100 and 500 are accepted.
    if (!(milliseconds >= 100 && milliseconds <= 500))
        throw zarn::PropertyError(zarn::translate("Flash rate must be between 100 and 500 milliseconds.").str());
    flashRate_.set(*this, milliseconds);
}

// --- geometry ---

int32_t BarTachoGauge::dropAt(double n, int i, int32_t t) const
{
    // Gives the distance from the item's bottom to the lower end of edge i. The square form has
    // the same drop everywhere: the font's line height t plus 5, or nothing when no labels are
    // shown.
    const int32_t h = size().height;
    if (squareMode())
        return labelFrequency() != 0 ? t + 5 : 0;
    // Chosen so that the curve starts at the bottom and climbs to 3/5 of the height, steeply at
    // first and flat at the end. With h 100 and n 10, b is 1.33: edge 0 has drop 0, edge 5 has 60
    // - 10 * 1.33, cut to 46, and edge 10 has 60.
    const double b = 6.0 * h / ((5 * n) * (n - 1));
    // 3 * h / 5 is an integer division, so edge 0 can come out slightly below zero; truncation
    // brings it back to 0. For h 101 that is 60 - 60.6.
    return static_cast<int32_t>(std::trunc((3 * h / 5) - (n - i) * (n - i - 1) / 2 * b));
}

BarTachoGeometry BarTachoGauge::geometry(int32_t t) const
{
    BarTachoGeometry g;
    // The count may be fractional. It shapes the curve as it is, while only its whole part is
    // drawn as bars.
    double n = range() / segmentSize();
    // A stored segment size of 0 gives no finite count, which no halving ends;
    // fewer than 2 bars would divide by zero below.
    if (!std::isfinite(n) || !(n >= 2))
        return g;
    // Halving keeps the count above 50 and at most 100: 250 becomes 125, then 62.5, which gives 62
    // bars.
    while (n > 100)
        n *= 0.5;
    g.count = n;
    g.bars = static_cast<int>(std::trunc(n));
    const GaugeSize s = size();
    // Scales the edges so that edge n falls on the full width, with bars growing to twice the
    // first one's width. For width 300 and n 10, a is 2.22: the first bar is about 20 wide, the
    // last about 40.
    const double a = 2.0 * s.width / ((3 * n) * (n - 1));
    // There is one edge more than there are bars, because bar i lies between edges i and i + 1.
    g.edges.reserve(static_cast<size_t>(g.bars) + 1);
    for (int i = 0; i <= g.bars; ++i) {
        const double ia = i * a;
        const auto x = static_cast<int16_t>(std::trunc((i - 1) * ia * 0.5 + (n - 1) * ia));
        const int32_t drop = dropAt(n, i, t);
        int32_t length = 0;
        if (squareMode())
            length = labelFrequency() != 0 ? s.height - t - 5 : s.height;
        else
            length = static_cast<int32_t>(std::lround(i / n * (4 * s.height / 25.0) + 6 * s.height / 25.0));
        // y counts downwards, so the upper end is the smaller number. In the square form with
        // labels, height 100 and t 12 give lower 83, length 83 and upper 0.
        const int32_t lower = s.height - drop;
        g.edges.push_back({x, lower, lower - length, drop});
    }
    return g;
}

int BarTachoGauge::barIndex(double value) const
{
    // Counts the whole segments below the value: start 0, segment size 500 and value 1750 give 3.
    const double index = std::trunc((value - startValue()) / segmentSize());
    if (std::isnan(index))
        return 0;
    // Clamped while still a double, because converting an infinite or too large value to int is
    // undefined. A value well below the start gives -1.
    return static_cast<int>(std::clamp(index, -1.0, 1.0e6));
}

// Returns half-open ranges of bars with their colours, and moves the flash phase on. The phase
// advances only when this is called, so flashing needs repeated drawing.
std::vector<BarTachoRun> BarTachoGauge::valueRuns(int bars)
{
    double v = inputPreviewValue();
    zarn::Rgba lower = lowerColour_.value;
    zarn::Rgba normal = fillColour();
    zarn::Rgba upper = upperColour_.value;
    // The limits differ at equality: a value exactly on the lower limit or on the flash-all start
    // raises the alarm, one exactly on the upper limit does not.
    const bool lowAlarm = lowerFlash_.value && v <= lowerEnd_.value;
    const bool highAlarm = upperFlash_.value && v > upperStart_.value;
    const bool allAlarm = flashAll_.value && v >= flashAllStart_.value;
    if (lowAlarm || highAlarm || allAlarm) {
        const zarn::TimerClock& clock = clock_ ? *clock_ : zarn::systemTimerClock();
        const uint32_t now = clock.milliseconds();
        // Unsigned, so a clock that wraps keeps its phases.
        const uint32_t elapsed = now - periodStart_;
        // One cycle is a lit half followed by a dark half. At a rate of 200 the bars show their
        // value up to 200 ms, are cut back until 400 ms, and the first call after that starts a
        // new cycle. The whole-bar and lower alarms cut back to the start value; the upper alarm
        // alone cuts back only to its limit, so just the upper zone blinks.
        if (elapsed > flashRate_.value) {
            if (elapsed > 2 * flashRate_.value)
                periodStart_ = now;
            else if (allAlarm || lowAlarm)
                v = startValue();
            else if (upperFlash_.value)
                v = upperStart_.value;
        }
        // Tests v again because the dark half may have lowered it. While it still reaches the
        // start of flash-all, every zone takes the upper colour.
        if (flashAll_.value && v >= flashAllStart_.value)
            lower = normal = upper = upperColour_.value;
    }
    // A NaN value shows no bars (std::min would give the end for it).
    int c = std::isnan(v) ? 0 : std::max(0, barIndex(std::min(endValue(), v)));
    c = std::min(c, bars);
    std::vector<BarTachoRun> runs;
    // Clamping to the bar count keeps edge i + 1 within the geometry when the bars are filled, and
    // empty ranges are dropped.
    const auto run = [&](int first, int last, zarn::Rgba colour) {
        first = std::clamp(first, 0, bars);
        last = std::clamp(last, 0, bars);
        if (first < last)
            runs.push_back({first, last, colour});
    };
    // d is the first bar after the lower zone. With c 8, a lower end at bar 3 and an upper start
    // at bar 6, the runs are 0 to 3 lower, 3 to 6 normal and 6 to 8 upper. With c 2 only 0 to 2
    // remains, since 3 to 2 is empty.
    int d = 0;
    if (lowerEnabled_.value) {
        const int l = barIndex(lowerEnd_.value);
        if (l > 0) {
            run(0, std::min(c, l), lower);
            d = l;
        }
    }
    if (upperEnabled_.value) {
        const int u = barIndex(upperStart_.value);
        if (c >= u) {
            if (d < u)
                run(d, u, normal);
            // Where the two zones overlap the lower one keeps its bars: a lower end at 7 and an
            // upper start at 5 let the upper colour begin at 7.
            run(std::max(u, d), c, upper);
            return runs;
        }
    }
    run(d, c, normal);
    return runs;
}

// --- drawing ---

void BarTachoGauge::fillBar(GaugeRenderer& renderer, const BarTachoGeometry& g, int i)
{
    const BarTachoEdge& left = g.edges[static_cast<size_t>(i)];
    const BarTachoEdge& right = g.edges[static_cast<size_t>(i) + 1];
    // Leaves a pixel free at each side where a frame line stands. Without separators the inner
    // bars get no gap, so the fill runs on from bar to bar.
    const int32_t s = separators() || i == 0 || i == g.bars - 1 ? 1 : 0;
    if (smoothEdges() && !squareMode()) {
        renderer.drawQuad({GaugePoint{left.x + s, left.lower - 1}, GaugePoint{left.x + s, left.upper + 1},
                           GaugePoint{right.x - s, right.upper + 1}, GaugePoint{right.x - s, right.lower - 1}});
        return;
    }
    // A stepped bar reaches from the lower end of its left edge to the upper end of its right
    // edge, the same box that drawFrame() paints.
    renderer.drawRectangle(barTachoSpan({left.x + s, left.lower - 1}, {right.x - s, right.upper + 1}));
}

void BarTachoGauge::drawFrame(GaugeRenderer& renderer, const BarTachoGeometry& g)
{
    const int32_t h = size().height;
    renderer.setFillColour(backgroundColour());
    // Without separators the bar borders take the background colour and vanish, and the outline is
    // drawn separately below.
    renderer.setLineColour(separators() ? lineColour() : backgroundColour(), 1.0);
    const bool smooth = smoothEdges() && !squareMode();
    for (int i = 0; i < g.bars; ++i) {
        const BarTachoEdge& l = g.edges[static_cast<size_t>(i)];
        const BarTachoEdge& r = g.edges[static_cast<size_t>(i) + 1];
        if (smooth)
            renderer.drawQuad({GaugePoint{l.x, l.lower}, GaugePoint{l.x, l.upper}, GaugePoint{r.x, r.upper},
                               GaugePoint{r.x, r.lower}});
        else
            renderer.drawRectangle(barTachoSpan({l.x, l.lower}, {r.x, r.upper}));
    }
    if (separators())
        return;
    renderer.setLineColour(lineColour(), 1.0);
    if (squareMode()) {
        // In the square form all edges share one length and start at the top, so one rectangle
        // outlines the whole row.
        const int32_t length = g.edges.front().lower - g.edges.front().upper;
        renderer.drawRectangle(GaugeRect(0, 0, size().width, length));
        return;
    }
    const BarTachoEdge& first = g.edges.front();
    const BarTachoEdge& last = g.edges.back();
    renderer.drawLine({first.x, first.lower}, {first.x, first.upper});
    renderer.drawLine({last.x, last.lower}, {last.x, last.upper});
    for (int i = 0; i < g.bars; ++i) {
        const BarTachoEdge& l = g.edges[static_cast<size_t>(i)];
        const BarTachoEdge& r = g.edges[static_cast<size_t>(i) + 1];
        if (smooth) {
            renderer.drawLine({l.x, l.lower}, {r.x, r.lower});
            renderer.drawLine({l.x, l.upper}, {r.x, r.upper});
            continue;
        }
        // Edge 0 has drop 0, so its lower end is at y = h, one row below the last one of the item;
        // the first step is therefore drawn on h - 1.
        const int32_t bottom = i == 0 ? h - 1 : l.lower;
        // These four lines trace one stair: the bottom and the riser at its right end, then the
        // riser at the left end of the top and the top itself.
        renderer.drawLine({l.x + 1, bottom}, {r.x + 1, bottom});
        renderer.drawLine({r.x + 1, l.lower}, {r.x + 1, r.lower});
        renderer.drawLine({l.x - 1, l.upper}, {l.x - 1, r.upper});
        renderer.drawLine({l.x - 1, r.upper}, {r.x - 1, r.upper});
    }
}

std::vector<BarTachoLabel> BarTachoGauge::labelsAt(const BarTachoGeometry& g, uint16_t frequency, int32_t lineHeight,
                                                   const std::function<int32_t(const zarn::String&)>& widthOf)
{
    std::vector<BarTachoLabel> labels;
    // A frequency of 0 would keep the loop below at k = 0 for ever.
    if (frequency == 0 || labelDivisor() == 0)
        return labels;
    const int32_t h = size().height;
    // Labels belong to edges, not bars, so the end of the last bar can have one too. With start 0,
    // segment size 500 and frequency 2 the values are 0, 1000, 2000 and so on.
    for (int k = 0; k <= g.bars; k += frequency) {
        zarn::String text = labelText(k * segmentSize() + startValue());
        const int32_t width = widthOf(text);
        // A stepped bar hangs down to the lower end of its left edge, so the bar left of edge k
        // reaches down to edge k - 1. Measuring from there keeps the text below that bar; the
        // first label has only its own edge.
        const int32_t d = g.edges[static_cast<size_t>(k > 0 ? k - 1 : 0)].drop;
        const GaugeRect box(g.edges[static_cast<size_t>(k)].x - width / 2, static_cast<int32_t>(std::trunc(h - d + 7.0)),
                            width, lineHeight);
        labels.push_back({std::move(text), box});
    }
    return labels;
}

std::vector<BarTachoLabel> BarTachoGauge::shownLabels()
{
    // Measures with the page's fonts and needs no renderer, so the label boxes can be had outside
    // drawing.
    const FontMetricsPtr metrics = pageFontMetrics(setup(), labelFont());
    if (!metrics)
        return {};
    const int32_t t = fontLineHeight(metrics);
    const BarTachoGeometry g = geometry(t);
    if (g.bars < 1)
        return {};
    return labelsAt(g, labelFrequency(), t,
                    [&](const zarn::String& text) { return fontTextExtent(metrics, text).width; });
}

void BarTachoGauge::spaceLabels()
{
    // A frequency that was typed in is kept, and 0 means that no labels are wanted.
    if (labelFrequencyTyped() || labelFrequency() == 0)
        return;
    const FontMetricsPtr metrics = pageFontMetrics(setup(), labelFont());
    if (!metrics)
        return;
    const int32_t t = fontLineHeight(metrics);
    const BarTachoGeometry g = geometry(t);
    // Every edge is measured once at frequency 1; the search below then only compares boxes from
    // this list.
    const std::vector<BarTachoLabel> every =
        labelsAt(g, 1, t, [&](const zarn::String& text) { return fontTextExtent(metrics, text).width; });
    if (every.size() < 2)
        return;
    const int32_t space = std::max(1, fontCharWidth(metrics, u' '));
    const int bars = g.bars;
    const auto apart = [&](int frequency) {
        for (int k = 0; k + frequency <= bars; k += frequency) {
            const GaugeRect& left = every[static_cast<size_t>(k)].box;
            // Widened by a blank, at least 1 wide, so that labels that merely touch also count as
            // too close.
            const GaugeRect spaced(left.x, left.y, left.width + space, left.height);
            if (spaced.intersects(every[static_cast<size_t>(k + frequency)].box))
                return false;
        }
        return true;
    };
    // Takes the smallest frequency whose labels stay apart: with 8 bars, if 1 and 2 collide and 3
    // does not, edges 0, 3 and 6 are labelled. If none fits, the search ends at bars + 1, which
    // leaves only the first label.
    int frequency = 1;
    while (frequency <= bars && !apart(frequency))
        ++frequency;
    setLabelFrequency(static_cast<uint16_t>(std::min(frequency, int(std::numeric_limits<uint16_t>::max()))));
}

void BarTachoGauge::drawLabels(GaugeRenderer& renderer, const BarTachoGeometry& g, bool font)
{
    const uint16_t f = labelFrequency();
    if (f == 0)
        return;
    const int32_t h = size().height;
    // The same reference edge as in labelsAt(), so each tick stands over its text: the tick is 5
    // long and the text begins 7 below the bar.
    const auto dropBefore = [&](int k) { return g.edges[static_cast<size_t>(k > 0 ? k - 1 : 0)].drop; };
    renderer.setLineColour(lineColour(), 1.0);
    for (int k = 0; k <= g.bars; k += f) {
        const int32_t d = dropBefore(k);
        renderer.drawLine({g.edges[static_cast<size_t>(k)].x, h - d}, {g.edges[static_cast<size_t>(k)].x, h - d + 5});
    }
    // The ticks need no font, so they are drawn even when the text cannot be.
    if (!font)
        return;
    renderer.setLineColour(labelColour(), 1.0);
    // Only the origin of each box is used here, so a line height of 0 is enough.
    const std::vector<BarTachoLabel> labels =
        labelsAt(g, f, 0, [&](const zarn::String& text) { return renderer.textExtent(text).width; });
    for (const BarTachoLabel& label : labels)
        renderer.drawText(label.text, label.box.origin());
}

void BarTachoGauge::render(GaugeRenderer& renderer)
{
    const bool font = labelFont().isUsable();
    int32_t t = 0;
    if (font) {
        // The font is set before anything is measured, since both the line height here and the
        // text widths in drawLabels() come from the renderer.
        renderer.setFont(labelFont(), labelColour());
        t = renderer.lineHeight();
    }
    const BarTachoGeometry g = geometry(t);
    if (g.bars < 1) {
        // No bars to draw: the frame alone.
        const GaugeSize s = size();
        renderer.setFillColour(backgroundColour());
        renderer.setLineColour(lineColour(), 1.0);
        renderer.drawRectangle(GaugeRect(0, 0, s.width, s.height));
        return;
    }
    drawFrame(renderer, g);
    drawLabels(renderer, g, font);
    // Filled last, because drawFrame() paints the background of every bar and would cover the
    // value.
    for (const BarTachoRun& run : valueRuns(g.bars)) {
        renderer.setFillColour(run.colour);
        renderer.setLineColour(run.colour, 1.0);
        for (int i = run.first; i < run.last; ++i)
            fillBar(renderer, g, i);
    }
}

// --- properties ---

void BarTachoGauge::defineProperties(MultiProperties& set)
{
    BarBaseGauge::defineProperties(set);
    addInputPreviewProperty(set);
    addLabelAppearanceProperties(set);
    const zarn::BoolPropertyPolicy flag;
    // The accessors capture this gauge by pointer, so the property set must not be used after the
    // gauge is gone. Edits made through them pass the setters, which keeps the range check of the
    // flash rate and the lower bound of the flash-all start in force.
    set.addAccessorProperty([this] { return squareMode(); }, [this](const bool& on) { setRectangular(on); }, flag,
                            propinfo::gauge::barTachoRectangular());
    set.addAccessorProperty([this] { return separators(); }, [this](const bool& on) { setSeparators(on); }, flag,
                            propinfo::gauge::separatorsBetweenBars());
    set.addAccessorProperty([this] { return smooth_.value; }, [this](const bool& on) { setSmoothEdges(on); }, flag,
                            propinfo::gauge::smoothEdges());
    addLabelDataProperties(set);
    const zarn::RealPropertyPolicy real;
    const zarn::ColourPropertyPolicy colour;
    set.addAccessorProperty([this] { return lowerEnabled_.value; },
                            [this](const bool& on) { setLowerLimitEnabled(on); }, flag,
                            propinfo::gauge::lowerLimitEnabled());
    set.addAccessorProperty([this] { return lowerEnd_.value; }, [this](const double& v) { setLowerLimitEnd(v); },
                            real, propinfo::gauge::lowerLimitEnd());
    addVidProperty(set, lowerColour_, colour, propinfo::gauge::lowerLimitColour());
    set.addAccessorProperty([this] { return upperEnabled_.value; },
                            [this](const bool& on) { setUpperLimitEnabled(on); }, flag,
                            propinfo::gauge::upperLimitEnabled());
    set.addAccessorProperty([this] { return upperStart_.value; }, [this](const double& v) { setUpperLimitStart(v); },
                            real, propinfo::gauge::upperLimitStart());
    addVidProperty(set, upperColour_, colour, propinfo::gauge::upperLimitColour());
    set.addAccessorProperty([this] { return lowerFlash_.value; }, [this](const bool& on) { setLowerLimitFlash(on); },
                            flag, propinfo::gauge::lowerLimitFlash());
    set.addAccessorProperty([this] { return upperFlash_.value; }, [this](const bool& on) { setUpperLimitFlash(on); },
                            flag, propinfo::gauge::upperLimitFlash());
    set.addAccessorProperty([this] { return flashAll_.value; }, [this](const bool& on) { setFlashAllEnabled(on); },
                            flag, propinfo::gauge::flashAllEnabled());
    set.addAccessorProperty([this] { return flashAllStart_.value; },
                            [this](const double& v) { setFlashAllStart(v); }, real, propinfo::gauge::flashAllStart());
    set.addAccessorProperty([this] { return flashRate_.value; }, [this](const double& v) { setFlashRate(v); }, real,
                            propinfo::gauge::flashRate());
}
