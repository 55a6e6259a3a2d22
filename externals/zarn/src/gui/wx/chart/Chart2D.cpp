/*
 * Lays out a chart's axes around its plot and paints the result through a renderer. layout() must
 * come before draw(): when the chart is dirty it collects the axes from the layers' columns, then
 * it measures labels and titles, stacks the axes on the four sides and sets the plot to what
 * remains. draw() only reads the rectangles and ticks left by that. The four side lists own the
 * axis layouts, while allAxes, horizontalAxes and verticalAxes point to the same objects. The
 * renderer is known to the measuring code only while a RendererScope lives.
 */
#include "zarn/gui/wx/chart/Chart2D.h"

#include <algorithm>
#include <numbers>

#include <wx/settings.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/chart/ChartRenderer.h"

namespace zarn::gui::wx {

namespace {

enum Side { Bottom, Top, Left, Right };

constexpr Rgba kBlack{0, 0, 0, 255};

// The plot is what the axes leave of the area, so in a small window its width or height can be
// zero or negative.
bool plotDrawable(const wxRect& plot) { return plot.width >= 1 && plot.height >= 1; }

} // namespace

// Sets the renderer in two places, as the tick generators receive the metrics object and the
// chart's own measuring uses renderer_. The destructor puts the previous one back in both, also
// when layout or drawing throws.
Chart2D::RendererScope::RendererScope(Chart2D& chart, ChartRenderer& renderer)
    : chart_(chart), previous_(chart.metrics->renderer)
{
    chart_.metrics->renderer = &renderer;
    chart_.renderer_ = &renderer;
}

Chart2D::RendererScope::~RendererScope()
{
    chart_.metrics->renderer = previous_;
    chart_.renderer_ = previous_;
}

Chart2D::Chart2D()
    : colours(ChartColours::forTheme()),
      font(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)),
      boldFont(font.Bold()),
      metrics(std::make_shared<ChartAxisTickGenMetrics>())
{
}

Chart2D::~Chart2D() = default;

void Chart2D::clearLayers()
{
    layers.clear();
    markDirty();
}

void Chart2D::addLayer(std::shared_ptr<ChartLayer2D> layer)
{
    // A null layer is accepted here; rebuild() and drawLayers() pass over it.
    layers.push_back(std::move(layer));
    markDirty();
}

void Chart2D::layout(const wxRect& rect, ChartRenderer& renderer)
{
    RendererScope scope(*this, renderer);
    // stackAxes() measures its margin in whatever font is set, so the chart's font is set here and
    // textExtentIn() puts it back after each use.
    renderer.setFont(font, kBlack);
    area = rect;
    if (dirty) {
        // The flag falls only after the rebuild has succeeded; if it throws, the next layout()
        // tries again. The area must be set by then, as the first measuring starts from it.
        rebuild();
        dirty = false;
    }
    // Runs without a rebuild too, because a new area alone moves all the rectangles.
    layoutAxes();
}

// Returns the layout of an axis, making it on first sight. Axes are compared by pointer, so
// columns sharing one axis object get a single layout, while two equal but separate objects get
// two. The axis must not be null.
ChartAxisLayout* Chart2D::fileAxis(const std::shared_ptr<ChartAxis>& axis)
{
    for (ChartAxisLayout* known : allAxes)
        if (known->axis == axis)
            return known;
    auto layout = std::make_unique<ChartAxisLayout>();
    layout->axis = axis;
    layout->labelFont = font;
    layout->titleFont = boldFont;
    // The plain pointer stays good when the side list grows, since only the owning pointers move.
    ChartAxisLayout* filed = layout.get();
    if (axis->horizontal) {
        (axis->opposite ? topAxes : bottomAxes).push_back(std::move(layout));
        horizontalAxes.push_back(filed);
    } else {
        (axis->opposite ? rightAxes : leftAxes).push_back(std::move(layout));
        verticalAxes.push_back(filed);
    }
    allAxes.push_back(filed);
    return filed;
}

void Chart2D::rebuild()
{
    // The lists of plain pointers are emptied together with the owning ones; an entry left behind
    // would point to a destroyed layout.
    allAxes.clear();
    horizontalAxes.clear();
    verticalAxes.clear();
    bottomAxes.clear();
    topAxes.clear();
    leftAxes.clear();
    rightAxes.clear();
    for (const auto& layer : layers) {
        if (!layer || !layer->dataSet)
            continue;
        for (const ChartDataColumn* column : {layer->dataSet->xColumn(), layer->dataSet->yColumn()})
            if (column != nullptr)
                fileAxis(column->axis);
    }
    measureAxes();
}

void Chart2D::setupTicks(ChartAxisLayout& layout, int pixelLength)
{
    // With a negative length the ticks keep their last setup; a length of zero is still passed on.
    if (pixelLength < 0)
        return;
    const ChartAxis& axis = *layout.axis;
    const auto& range = axis.rangeInForce();
    layout.ticks.autoPrecision = true;
    layout.ticks.rotatedLabels = axis.verticalLabels;
    layout.ticks.setup(range.first, range.second, pixelLength, metrics, axis.timeFormat, axis.horizontal,
                       axis.logarithmic);
}

void Chart2D::measureAxes()
{
    // The final plot is not known before the labels are measured, so the whole area serves as a
    // first guess for the tick lengths. layoutAxes() corrects this afterwards.
    plot = area;
    for (ChartAxisLayout* axis : allAxes)
        setupTicks(*axis, axis->axis->horizontal ? plot.width : plot.height);
    for (auto* side : {&bottomAxes, &topAxes, &leftAxes, &rightAxes})
        for (auto& axis : *side)
            measureAxis(*axis);
}

wxSize Chart2D::textExtentIn(const wxFont& textFont, const String& text)
{
    if (renderer_ == nullptr)
        throw InternalException(String(u"Chart2D: no renderer to measure with"));
    renderer_->setFont(textFont, kBlack);
    const wxSize extent = renderer_->textExtent(text);
    // Callers rely on the chart's font being set again after a measurement.
    renderer_->setFont(font, kBlack);
    return extent;
}

// Finds the label to reserve room for, counting characters rather than pixels; the first of
// equally long ones is kept. It must take its texts from the same source as drawAxisTicks().
String Chart2D::longestLabel(ChartAxisLayout& layout)
{
    AxisTickGen& ticks = layout.ticks;
    if (!layout.axis->labelText)
        return ticks.longestLabel();
    String longest;
    // The end is included: a tickCount of 4 visits ticks 0 to 4, and a negative one visits none.
    for (int i = 0; i <= ticks.tickCount; ++i) {
        if (!ticks.isLabelled(i))
            continue;
        String text = layout.axis->labelText(ticks.value(i));
        if (text.size() > longest.size())
            longest = std::move(text);
    }
    return longest;
}

void Chart2D::measureAxis(ChartAxisLayout& layout)
{
    const ChartAxis& axis = *layout.axis;
    layout.labelExtent = wxSize(0, 0);
    if (axis.showLabels) {
        const String longest = longestLabel(layout);
        if (!longest.empty())
            layout.labelExtent = textExtentIn(layout.labelFont, longest);
    }
    // An override of 0 is valid and means no gap; a negative value selects the width of a space.
    layout.labelGap = labelGapOverride >= 0 ? labelGapOverride : textExtentIn(layout.labelFont, String(u" ")).x;
    layout.titleExtent = wxSize(0, 0);
    if (axis.showTitle && !axis.title.empty())
        layout.titleExtent = textExtentIn(layout.titleFont, axis.title);
    // Extents are kept as they appear on screen: a title of 80 by 12 set vertically becomes 12 by
    // 80. Stacking can then use y for horizontal axes and x for vertical ones without asking about
    // rotation.
    if (axis.verticalTitle)
        layout.titleExtent = wxSize(layout.titleExtent.y, layout.titleExtent.x);
    if (axis.verticalLabels)
        layout.labelExtent = wxSize(layout.labelExtent.y, layout.labelExtent.x);
}

// Stacks one side's axes from the area's edge towards the plot and moves the
// plot's edge on that side; the top and left go first, as the bottom and
// right edges are measured from them.
void Chart2D::stackSide(std::vector<std::unique_ptr<ChartAxisLayout>>& side, int sideKind, int emptyMargin)
{
    int b = 0;
    switch (sideKind) {
    case Bottom: b = area.y + area.height - 1; break;
    case Top: b = area.y; break;
    case Left: b = area.x; break;
    default: b = area.x + area.width - 1; break;
    }
    // On a side without axes this value remains and the plot's edge moves inwards by the margin:
    // with area.x 0 and a margin of 28, plot.x becomes 28.
    int m = -emptyMargin;
    // Goes backwards from the area's edge, so the axis filed first ends up next to the plot.
    for (auto it = side.rbegin(); it != side.rend(); ++it) {
        ChartAxisLayout& axis = **it;
        m = axis.labelGap;
        const bool horizontal = sideKind == Bottom || sideKind == Top;
        const int d = (horizontal ? axis.titleExtent.y : axis.titleExtent.x) + m;
        const int e = (horizontal ? axis.labelExtent.y : axis.labelExtent.x) + axis.majorTickLength + m;
        switch (sideKind) {
        case Bottom:
            // With b 299, a gap of 4, a title 14 high, labels 12 high and major ticks of 5, d is
            // 18 and e is 21. The title takes rows 281 to 298, the band rows 260 to 280, and b
            // moves to 256.
            axis.titleRect = wxRect(area.x, b - d, axis.titleExtent.x, d);
            axis.band = wxRect(area.x, b - d - e, area.width, e);
            b -= e + d + m;
            break;
        case Top:
            axis.titleRect = wxRect(area.x, b, axis.titleExtent.x, d);
            axis.band = wxRect(area.x, b + d - 1, area.width, e);
            b += e + d + m;
            break;
        case Left:
            axis.titleRect = wxRect(b, area.y, d, axis.titleExtent.y);
            axis.band = wxRect(b + d - 1, area.y, e, area.height);
            b += e + d + m;
            break;
        default:
            axis.titleRect = wxRect(b - d, area.y, d, axis.titleExtent.y);
            axis.band = wxRect(b - d - e, area.y, e, area.height);
            b -= e + d + m;
            break;
        }
    }
    // Each axis also moved b by a gap towards the next one. After the last axis that gap is given
    // back: in the example above 256 + 4 + 1 makes a height of 261 for a plot.y of 0, so the plot
    // ends at row 260.
    switch (sideKind) {
    case Bottom: plot.height = b + m - plot.y + 1; break;
    case Top: plot.y = b - m; break;
    case Left: plot.x = b - m; break;
    default: plot.width = b + m - plot.x + 1; break;
    }
}

void Chart2D::layoutAxes()
{
    // The labels were measured on the ticks of another length; the ticks of
    // the plot's own may bring longer ones, which would run into the titles:
    // measured again, the axes are stacked once more while a label grew.
    constexpr int kPasses = 4;
    // Each pass measures on the ticks stackAxes() has just set up. If no label grew, the
    // rectangles already fit the extents and the work is done.
    for (int pass = 0; pass < kPasses; ++pass) {
        stackAxes();
        bool grew = false;
        for (ChartAxisLayout* axis : allAxes) {
            const wxSize before = axis->labelExtent;
            measureAxis(*axis);
            // Extents only grow here, in each direction separately, so the passes cannot swing
            // between two tick setups. They also carry over to later layouts until rebuild() makes
            // new axis layouts.
            axis->labelExtent = wxSize(std::max(before.x, axis->labelExtent.x), std::max(before.y, axis->labelExtent.y));
            grew = grew || axis->labelExtent != before;
        }
        if (!grew)
            return;
    }
    // The last pass still saw a label grow, so the rectangles have to be made once more from the
    // final extents.
    stackAxes();
}

void Chart2D::stackAxes()
{
    // Each stacking starts from the full area again; otherwise the edges moved by the previous
    // pass would count as well.
    plot = area;
    if (renderer_ == nullptr)
        throw InternalException(String(u"Chart2D: no renderer to measure with"));
    const int margin = renderer_->textExtent(String(u"0000")).x;
    // The near edges first: the far edges are measured from them.
    stackSide(topAxes, Top, margin);
    stackSide(leftAxes, Left, margin);
    stackSide(bottomAxes, Bottom, margin);
    stackSide(rightAxes, Right, margin);

    // Only now are all four edges known, so the bands are cut to the plot and the titles centred
    // on it: plot.x 50, a width of 300 and a title of 80 give 50 + 220 / 2 = 160.
    for (ChartAxisLayout* axis : horizontalAxes) {
        axis->band.x = plot.x;
        axis->band.width = plot.width;
        axis->titleRect.x = plot.x + (plot.width - axis->titleRect.width) / 2;
    }
    for (ChartAxisLayout* axis : verticalAxes) {
        axis->band.y = plot.y;
        axis->band.height = plot.height;
        axis->titleRect.y = plot.y + (plot.height - axis->titleRect.height) / 2;
    }
    for (ChartAxisLayout* axis : allAxes) {
        axis->bounds = axis->band.Union(axis->titleRect);
        // The ticks must match the plot's final length, as drawing uses their pixels directly as
        // offsets from the plot's edge.
        setupTicks(*axis, axis->axis->horizontal ? plot.width : plot.height);
    }
}

// Paints from back to front: background, grid and ticks, titles, layers, overlay, border. Without
// a drawable plot only the background and the titles appear. It measures nothing anew, so a
// changed chart needs layout() first.
void Chart2D::draw(ChartRenderer& renderer)
{
    RendererScope scope(*this, renderer);
    drawBackground(renderer);
    if (plotDrawable(plot))
        drawPlot(renderer);
    drawAxisTitles(renderer);
    if (plotDrawable(plot)) {
        drawLayers(renderer);
        drawOverlay(renderer);
        drawBorder(renderer);
    }
}

void Chart2D::drawBackground(ChartRenderer& renderer)
{
    renderer.setBrush(colours.background);
    renderer.fillRect(area);
}

void Chart2D::drawOverlay(ChartRenderer&) {}

void Chart2D::drawPlot(ChartRenderer& renderer)
{
    renderer.setBrush(colours.plotBackground);
    renderer.fillRect(plot);
    // Minor lines of all axes come before the major ones, so that a minor line of one axis does
    // not cross over a major line of another.
    for (ChartAxisLayout* axis : allAxes)
        drawGrid(renderer, *axis, false);
    for (ChartAxisLayout* axis : allAxes)
        drawGrid(renderer, *axis, true);
    for (ChartAxisLayout* axis : allAxes)
        drawAxisTicks(renderer, *axis);
}

void Chart2D::drawGrid(ChartRenderer& renderer, ChartAxisLayout& layout, bool major)
{
    if (!layout.axis->gridLines)
        return;
    AxisTickGen& ticks = layout.ticks;
    const bool horizontal = layout.axis->horizontal;
    // Pixels are 64-bit here: a saturated tick pixel must not overflow.
    const long long left = plot.x;
    const long long right = static_cast<long long>(plot.x) + plot.width - 1;
    const long long top = plot.y;
    const long long bottom = static_cast<long long>(plot.y) + plot.height - 1;
    // Takes an offset from the left or bottom edge and skips lines outside the plot. With plot.y
    // 10 and a height of 200, bottom is 209: offset 50 gives row 159, and offset 200 gives row 9,
    // which is above the plot and left out.
    const auto line = [&](long long p) {
        if (horizontal) {
            const long long x = left + p;
            if (p < 0 || x > right)
                return;
            renderer.drawLine(wxPoint(static_cast<int>(x), plot.y), wxPoint(static_cast<int>(x), plot.y + plot.height));
        } else {
            const long long y = bottom - p;
            if (p < 0 || y < top)
                return;
            renderer.drawLine(wxPoint(plot.x, static_cast<int>(y)), wxPoint(plot.x + plot.width, static_cast<int>(y)));
        }
    };
    renderer.setPen(major ? colours.majorGrid : colours.minorGrid, 1.0);
    // The iteration's position is kept in the tick generator, which both grid passes and
    // drawAxisTicks() share, so each has to start it afresh.
    ticks.resetIteration();
    AxisTick tick;
    while (ticks.nextTick(tick))
        if (tick.isMinor != major)
            line(tick.pixel);
    // An axis of its own labels (an index axis) has no value 0 to mark.
    if (!major || ticks.tickCount < 0 || layout.axis->labelText)
        return;

    const long long z = ticks.zeroPixel();
    renderer.setPen(colours.zeroLine, 1.0);
    if (horizontal) {
        const long long x = left + z;
        // A zero on the left edge, or below on the bottom edge, gets no line of its own, as the
        // axis or border runs there.
        if (x > left && x < right)
            renderer.drawLine(wxPoint(static_cast<int>(x), plot.y), wxPoint(static_cast<int>(x), plot.y + plot.height));
    } else {
        const long long y = bottom - z;
        if (y >= top && y < bottom)
            renderer.drawLine(wxPoint(plot.x, static_cast<int>(y)), wxPoint(plot.x + plot.width, static_cast<int>(y)));
    }
}

void Chart2D::drawAxisTicks(ChartRenderer& renderer, ChartAxisLayout& layout)
{
    const ChartAxis& axis = *layout.axis;
    const wxRect& band = layout.band;
    const bool horizontal = axis.horizontal;
    const bool nearSide = !axis.opposite; // bottom or left
    renderer.setPen(colours.axis, 1.0);

    // The axis line runs along the side of the band that faces the plot; ticks and labels go from
    // it towards the area's edge.
    int lineAt = 0;
    if (horizontal) {
        lineAt = nearSide ? band.y + 1 : band.y + band.height - 2;
        renderer.drawLine(wxPoint(band.x, lineAt), wxPoint(band.x + band.width, lineAt));
    } else {
        lineAt = nearSide ? band.x + band.width : band.x - 1;
        renderer.drawLine(wxPoint(lineAt, band.y), wxPoint(lineAt, band.y + band.height));
    }

    const int along = horizontal ? band.width : band.height;
    AxisTickGen& ticks = layout.ticks;
    ticks.resetIteration();
    AxisTick tick;
    while (ticks.nextTick(tick)) {
        // A tick at the range's end lies on the plot's border and is kept.
        if (tick.pixel < 0 || tick.pixel > along)
            continue;
        const int length = tick.isMinor ? layout.minorTickLength : layout.majorTickLength;
        int x = 0;
        int y = 0;
        if (horizontal) {
            x = band.x + tick.pixel;
            y = lineAt;
            renderer.drawLine(wxPoint(x, y), wxPoint(x, nearSide ? y + length : y - length));
        } else {
            x = lineAt;
            // Counts upwards from the band's last row, as drawGrid() does from the plot's, so that
            // ticks and grid lines meet.
            y = band.y + band.height - tick.pixel - 1;
            renderer.drawLine(wxPoint(x, y), wxPoint(nearSide ? x - length : x + length, y));
        }
        if (!tick.isLabelled || !axis.showLabels)
            continue;
        const String text = axis.labelText ? axis.labelText(ticks.value(tick.index)) : ticks.label(tick.index);
        if (text.empty())
            continue;
        renderer.setFont(layout.labelFont, colours.text);
        wxSize extent = renderer.textExtent(text);
        if (axis.verticalLabels)
            extent = wxSize(extent.y, extent.x);
        // Labels keep the distance of a major tick even at a minor one, so they all stand in one
        // line.
        const int tickLength = layout.majorTickLength;
        int lx = 0;
        int ly = 0;
        if (horizontal) {
            lx = x - extent.x / 2;
            ly = nearSide ? y + tickLength + layout.labelGap : y - tickLength - layout.labelGap - extent.y;
        } else {
            ly = y - extent.y / 2;
            lx = nearSide ? x - layout.labelGap - extent.x - tickLength : x + tickLength + layout.labelGap;
        }
        // Text turned by a quarter is given its lower left corner, upright text its upper left
        // one.
        if (axis.verticalLabels)
            renderer.drawRotatedText(text, wxPoint2DDouble(lx, ly + extent.y + 1), std::numbers::pi / 2);
        else
            renderer.drawText(text, wxPoint2DDouble(lx, ly - 2));
    }
}

void Chart2D::drawAxisTitles(ChartRenderer& renderer)
{
    for (auto* side : {&bottomAxes, &topAxes, &leftAxes, &rightAxes})
        for (auto& axis : *side)
            drawAxisTitle(renderer, *axis);
}

void Chart2D::drawAxisTitle(ChartRenderer& renderer, ChartAxisLayout& layout)
{
    const wxRect& r = layout.titleRect;
    // An axis without a title still has a rectangle as deep as the label gap, but with no length
    // along the axis; both sides are therefore tested.
    if (r.width < 1 || r.height < 1)
        return;
    renderer.setFont(layout.titleFont, colours.text);
    if (layout.axis->verticalTitle)
        renderer.drawRotatedText(layout.axis->title, wxPoint2DDouble(r.x, r.y + r.height - 1), std::numbers::pi / 2);
    else
        renderer.drawText(layout.axis->title, wxPoint2DDouble(r.x, r.y));
}

void Chart2D::drawLayers(ChartRenderer& renderer)
{
    // Layers are painted in the order they were added, so later ones cover earlier ones.
    for (const auto& layer : layers)
        if (layer)
            layer->draw(*this, renderer);
}

void Chart2D::drawBorder(ChartRenderer& renderer)
{
    renderer.setPen(colours.border, 1.0);
    // The border goes around the plot, not over it: 300 by 200 at (50, 10) becomes 302 by 202 at
    // (49, 9). Inflate() changes its rectangle, hence the copy.
    renderer.strokeRect(wxRect(plot).Inflate(1, 1));
}

} // namespace zarn::gui::wx
