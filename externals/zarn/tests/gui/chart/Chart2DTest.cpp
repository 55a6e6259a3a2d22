/*
 * Checks how a 2D chart lays out its axes, draws itself and samples its curves, with no bitmap
 * involved. Most tests build axes and a line layer, add the layer to a chart, then lay out and
 * draw through one recording renderer, and compare the recorded calls and the chart's rectangles
 * with exact pixels. Those pixels hold because text has a fixed size per character, so no
 * installed font matters. The sampling and readout tests at the end skip the chart and call a
 * layer directly; a readout uses the scale and offset that the preceding sampling left in the
 * layer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/chart/Chart2D.h"
#include "zarn/gui/wx/chart/ChartRenderer.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;
using zarn::Rgba;
using zarn::String;

namespace {

// Records what the chart draws; every character is 7 by 14 pixels.
class FakeRenderer : public ChartRenderer {
public:
    // One record serves every kind of drawing call, so only the fields its op fills mean anything;
    // the rest keep their defaults. The colour is the pen for lines and outlines, the brush for
    // fills and the text colour for text.
    struct Call {
        std::string op;
        Rgba colour{};
        wxPoint p1, p2;
        wxRect rect;
        String text;
        wxPoint2DDouble position;
        double angle = 0.0;
        size_t count = 0;
    };

    // Of the begin and end calls only this one has an effect: it sets the clip that strokePolyline
    // later copies into its record.
    void beginClipped(wxBitmap&, const wxRect& clip) override { setClip(clip); }
    void begin(wxBitmap&) override {}
    void end() override {}
    wxSize size() const override { return wxSize(400, 300); }
    void setPen(const Rgba& colour, double width) override
    {
        pen = colour;
        penWidth = width;
    }
    void setBrush(const Rgba& colour) override { brush = colour; }
    void setFont(const wxFont& f, const Rgba& colour) override
    {
        currentFont = f;
        textColour = colour;
    }
    wxFont font() const override { return currentFont; }
    void clear() override {}
    // Drawing calls with an empty body leave no record. If the chart moved from drawLine to
    // strokeLine, for example, its lines would vanish from calls and the tests would no longer
    // find them.
    void fillRectangle(double, double, double, double) override {}
    void strokeRectangle(double, double, double, double) override {}
    void fillPolygon(const wxPoint2DDouble*, size_t) override {}
    void strokePolyline(const wxPoint2DDouble*, size_t count) override
    {
        // A polyline has no rectangle of its own, so rect holds the clip in force at the moment of
        // stroking. The points are dropped and only their number is kept.
        add("polyline", pen).rect = clipRect;
        calls.back().count = count;
    }
    void strokeLines(const wxPoint2DDouble*, size_t) override {}
    void drawPolygon(const wxPoint2DDouble*, size_t) override {}
    void strokeLine(const wxPoint2DDouble&, const wxPoint2DDouble&) override {}
    void drawBitmap(const wxBitmap&, const wxPoint2DDouble&) override {}
    void drawText(const String& text, const wxPoint2DDouble& position) override
    {
        Call& call = add("text", textColour);
        call.text = text;
        call.position = position;
    }
    void drawRotatedText(const String& text, const wxPoint2DDouble& position, double angle) override
    {
        Call& call = add("rotated", textColour);
        call.text = text;
        call.position = position;
        call.angle = angle;
    }
    // The font is ignored, so bold and normal text measure the same. The height must agree with
    // textHeight, as the expected layouts are worked out with 14 for both.
    wxSize textExtent(const String& text) override { return wxSize(7 * static_cast<int>(text.size()), 14); }
    int textHeight() override { return 14; }
    void drawLine(const wxPoint& p1, const wxPoint& p2) override
    {
        Call& call = add("line", pen);
        call.p1 = p1;
        call.p2 = p2;
    }
    void strokeRect(const wxRect& rect) override { add("strokeRect", pen).rect = rect; }
    void fillRect(const wxRect& rect) override { add("fillRect", brush).rect = rect; }

    // The returned reference points into the vector, so it is good only until the next call is
    // recorded, which may move the elements.
    Call& add(const std::string& op, const Rgba& colour)
    {
        calls.emplace_back();
        calls.back().op = op;
        calls.back().colour = colour;
        return calls.back();
    }

    // Returns copies in drawing order, so the result outlives a later clear of calls. Elements are
    // told apart by colour alone, so two parts of the chart with the same op and colour would be
    // mixed.
    std::vector<Call> with(const std::string& op, const Rgba& colour) const
    {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.op == op && call.colour == colour)
                found.push_back(call);
        return found;
    }
    // Finds the first upright or rotated text that matches exactly, or null if none was drawn. The
    // pointer goes into calls, so it must not be used after more drawing or a clear.
    const Call* text(const String& t) const
    {
        for (const Call& call : calls)
            if ((call.op == "text" || call.op == "rotated") && call.text == t)
                return &call;
        return nullptr;
    }

    // Grows over all draws of a test. A test that draws twice has to clear it first if it wants to
    // judge the second drawing alone.
    std::vector<Call> calls;
    Rgba pen{};
    double penWidth = 0.0;
    Rgba brush{};
    Rgba textColour{};
    wxFont currentFont;
};

// Sets only direction and range. The other settings keep their defaults, under which a horizontal
// axis lands at the bottom and a vertical one at the left.
std::shared_ptr<ChartAxis> makeAxis(bool horizontal, double minimum, double maximum)
{
    auto axis = std::make_shared<ChartAxis>();
    axis->horizontal = horizontal;
    axis->range = {minimum, maximum};
    return axis;
}

// Builds a layer whose first column is x = t and whose second is fy(t). Only the x column gets an
// inverse, which valueAt needs to get from x back to t. The step stays at its default of 1, so t
// from 0 to 10 gives 11 samples. Passing the same axis pointers to two calls makes the layers
// share axes.
std::shared_ptr<ChartLayer2DLine> makeLine(std::shared_ptr<ChartAxis> x, std::shared_ptr<ChartAxis> y,
                                           std::function<double(double)> fy = [](double t) { return t; })
{
    auto data = std::make_shared<ChartDataSet>();
    data->columns.push_back(ChartDataColumn{[](double t) { return t; }, [](double v) { return v; }, std::move(x)});
    data->columns.push_back(ChartDataColumn{std::move(fy), {}, std::move(y)});
    data->tStart = 0.0;
    data->tEnd = 10.0;
    auto layer = std::make_shared<ChartLayer2DLine>();
    layer->dataSet = data;
    return layer;
}

class Chart2DTest : public zarn::test::WxAppTest<> {
protected:
    // Lays out and draws a chart of one layer on a 400 x 300 area.
    void run(Chart2D& chart)
    {
        // Layout must come first, as it computes the plot and ticks that draw uses. Both get the
        // same renderer, so text is drawn at the size it was measured.
        chart.layout(wxRect(0, 0, 400, 300), renderer);
        chart.draw(renderer);
    }
    FakeRenderer renderer;
};

// Without labels or titles: left band 12 + gap 7 + title gap 7, "0000" (28)
// margins top and right, the bottom band likewise.
const wxRect kBarePlot(19, 28, 353, 253);

Chart2D& bareChart(Chart2D& chart, double xMin, double xMax, double yMin, double yMax)
{
    auto x = makeAxis(true, xMin, xMax);
    auto y = makeAxis(false, yMin, yMax);
    // With labels hidden the plot no longer depends on the range, so tests can vary the range and
    // still count on kBarePlot: 400 - 19 - 28 = 353 wide and 300 - 28 - 19 = 253 high.
    x->showLabels = y->showLabels = false;
    chart.addLayer(makeLine(x, y));
    return chart;
}

} // namespace

TEST_F(Chart2DTest, DefaultsFollowTheTheme)
{
    Chart2D chart;
    // A new chart starts dirty, and the layout test below expects the flag to be cleared once the
    // chart has been laid out and drawn.
    EXPECT_TRUE(chart.dirty);
    EXPECT_EQ(chart.colours, ChartColours::light());
    EXPECT_EQ(ChartColours::light().plotBackground, (Rgba{0xff, 0xff, 0xff, 0xff}));
    EXPECT_EQ(ChartColours::light().zeroLine, (Rgba{0xaa, 0xaa, 0xee, 0xff}));
    EXPECT_EQ(ChartColours::dark().text, (Rgba{0xf1, 0xf1, 0xf1, 0xff}));
    EXPECT_EQ(ChartColours::dark().majorGrid, (Rgba{0x34, 0x34, 0x34, 0xff}));
    EXPECT_EQ(chart.boldFont.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(ChartDataSet().colour, (Rgba{0xff, 0x00, 0x00, 0xff}));
    EXPECT_DOUBLE_EQ(ChartDataSet().tStep, 1.0);
    EXPECT_DOUBLE_EQ(ChartLayer2DLine().lineWidth, 2.0);
}

TEST_F(Chart2DTest, LayoutStacksOneBottomAndOneLeftAxisAroundThePlot)
{
    Chart2D chart;
    chart.addLayer(makeLine(makeAxis(true, 0.0, 100.0), makeAxis(false, 0.0, 10.0)));
    run(chart);

    EXPECT_FALSE(chart.dirty);
    ASSERT_EQ(chart.bottomAxes.size(), 1u);
    ASSERT_EQ(chart.leftAxes.size(), 1u);
    EXPECT_TRUE(chart.topAxes.empty());
    EXPECT_TRUE(chart.rightAxes.empty());
    ASSERT_EQ(chart.allAxes.size(), 2u);
    EXPECT_EQ(chart.allAxes[0], chart.bottomAxes[0].get()) << "creation order: x first";
    EXPECT_EQ(chart.horizontalAxes.size(), 1u);
    EXPECT_EQ(chart.verticalAxes.size(), 1u);

    const ChartAxisLayout& bottom = *chart.bottomAxes[0];
    const ChartAxisLayout& left = *chart.leftAxes[0];
    // Labels "100" (21 x 14) and, on the plot's own ticks, "10.0" (28 x 14),
    // a space (7) for the gap.
    EXPECT_EQ(bottom.labelExtent, wxSize(21, 14));
    // The left labels are 28 wide and the bottom ones 14 high, which is just what this plot loses
    // against the bare one: its left edge moves from 19 to 47 and its height shrinks from 253 to
    // 239.
    EXPECT_EQ(left.labelExtent, wxSize(28, 14));
    EXPECT_EQ(bottom.labelGap, 7);
    EXPECT_EQ(bottom.titleExtent, wxSize(0, 0));

    // A "0000" margin (28) stays at the top and right.
    EXPECT_EQ(chart.plot, wxRect(47, 28, 325, 239));
    // The band is 12 + 14 = 26 high and starts at 266, the plot's last row, since 28 + 239 - 1 =
    // 266.
    EXPECT_EQ(bottom.band, wxRect(47, 266, 325, 26));
    // Here the band is 12 + 28 = 40 wide and ends before column 46, where the border runs.
    EXPECT_EQ(left.band, wxRect(6, 28, 40, 239));
    EXPECT_EQ(bottom.bounds, bottom.band.Union(bottom.titleRect));

    // The final ticks use the plot's length: 325 pixels step by 20, 239 by 5.
    EXPECT_DOUBLE_EQ(bottom.ticks.majorStep, 20.0);
    EXPECT_EQ(bottom.ticks.pixelLength, 325);
    EXPECT_DOUBLE_EQ(left.ticks.majorStep, 5.0);
    EXPECT_TRUE(bottom.ticks.autoPrecision);

    // The axis lines run along the plot's border.
    const Rgba axisColour = chart.colours.axis;
    const auto lines = renderer.with("line", axisColour);
    ASSERT_GE(lines.size(), 2u);
    // Row 267 is the first one below the plot and also the bottom row of the border rectangle, 27
    // + 241 - 1. The bottom axis is drawn before the left one, so its line is the first in this
    // colour.
    EXPECT_EQ(lines[0].p1, wxPoint(47, 267));
    EXPECT_EQ(lines[0].p2, wxPoint(372, 267));
    const auto border = renderer.with("strokeRect", chart.colours.border);
    ASSERT_EQ(border.size(), 1u);
    EXPECT_EQ(border[0].rect, wxRect(46, 27, 327, 241));

    // Bottom labels sit below the ticks and a gap, centred on them; left
    // labels end a gap and a tick before the axis line.
    const FakeRenderer::Call* zero = renderer.text(u"0");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->colour, chart.colours.text);
    const FakeRenderer::Call* twenty = renderer.text(u"20");
    ASSERT_NE(twenty, nullptr);
    // pixel takes a tick index, not a value. The first major tick is 0, and one major step of
    // minor ticks further on is the tick at 20.
    const int x20 = 47 + bottom.ticks.pixel(bottom.ticks.firstMajorIndex + bottom.ticks.minorPerMajor);
    // Half the width of "20", which is 14 pixels, centres the label on its tick.
    EXPECT_DOUBLE_EQ(twenty->position.m_x, x20 - 7);
    EXPECT_DOUBLE_EQ(twenty->position.m_y, 267 + 5 + 7 - 2);
    EXPECT_NE(renderer.text(u"100"), nullptr) << "the range's end keeps its tick and label";
    // 0, 5 and 10: with only two majors needing no decimals, one is shown;
    // the widest label starts at the band's edge, inside the chart.
    const FakeRenderer::Call* ten = renderer.text(u"10.0");
    ASSERT_NE(ten, nullptr);
    EXPECT_DOUBLE_EQ(ten->position.m_x, 46 - 7 - 28 - 5);
    EXPECT_DOUBLE_EQ(ten->position.m_x, left.band.x);
    // Vertical tick pixels count upwards from the plot's last row, so they are subtracted from 28
    // + 239 - 1 = 266.
    const int y10 = 28 + 239 - left.ticks.pixel(10) - 1;
    // The label is raised by half its height of 14 and by 2 more, the same 2 pixels that the
    // bottom labels are raised by.
    EXPECT_DOUBLE_EQ(ten->position.m_y, y10 - 7 - 2);
}

TEST_F(Chart2DTest, TitlesAreCentredAlongThePlotAndRotatedWhenAsked)
{
    Chart2D chart;
    auto x = makeAxis(true, 0.0, 100.0);
    auto y = makeAxis(false, 0.0, 10.0);
    x->title = u"Input";
    y->title = u"Output";
    y->verticalTitle = true;
    chart.addLayer(makeLine(x, y));
    run(chart);

    const ChartAxisLayout& bottom = *chart.bottomAxes[0];
    const ChartAxisLayout& left = *chart.leftAxes[0];
    EXPECT_EQ(bottom.titleExtent, wxSize(35, 14));
    // "Output" measures 42 by 14 upright; rotated, the extent is stored with its sides swapped, so
    // the layout reserves only 14 pixels of width.
    EXPECT_EQ(left.titleExtent, wxSize(14, 42));
    EXPECT_EQ(bottom.titleRect.x, chart.plot.x + (chart.plot.width - 35) / 2);
    EXPECT_EQ(left.titleRect.y, chart.plot.y + (chart.plot.height - 42) / 2);

    const FakeRenderer::Call* input = renderer.text(u"Input");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->op, "text");
    EXPECT_DOUBLE_EQ(input->position.m_x, bottom.titleRect.x);
    const FakeRenderer::Call* output = renderer.text(u"Output");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->op, "rotated");
    EXPECT_NEAR(output->angle, std::numbers::pi / 2, 1e-12);
    // Text turned by a quarter circle runs upwards, so its starting point is the last row of the
    // title rectangle, not the top.
    EXPECT_DOUBLE_EQ(output->position.m_y, left.titleRect.y + left.titleRect.height - 1);
}

// The left axis's labels stay clear of its rotated title whatever the range,
// also when the chart is laid out again at another size (a resized window),
// which gives other ticks with longer labels than the first layout measured.
TEST_F(Chart2DTest, TheLeftLabelsStayClearOfTheVerticalTitleAtEverySize)
{
    struct Case {
        double minimum;
        double maximum;
        int firstHeight;
        int height;
    };
    const Case cases[] = {{0.0, 2.0, 300, 300}, {0.0, 2.0, 1000, 140}, {0.0, 2.0, 60, 300}, {0.0, 10.0, 900, 120},
                          {-1.0, 1.0, 1000, 100}, {0.0, 0.2, 40, 500}, {0.0, 12.5, 700, 90}, {0.0, 1.0, 2000, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " " << c.firstHeight << " then " << c.height);
        Chart2D chart;
        auto x = makeAxis(true, 0.0, 10.0);
        auto y = makeAxis(false, c.minimum, c.maximum);
        y->title = u"Oil";
        y->verticalTitle = true;
        chart.addLayer(makeLine(x, y));
        // The first layout leaves its ticks and label sizes in the chart. The second one has to
        // measure afresh, or longer labels at the new height would run into the title.
        chart.layout(wxRect(0, 0, 400, c.firstHeight), renderer);
        renderer.calls.clear();
        chart.layout(wxRect(0, 0, 400, c.height), renderer);
        chart.draw(renderer);
        const ChartAxisLayout& left = *chart.leftAxes[0];
        const int titleEnd = left.titleRect.x + left.titleExtent.x;
        int labels = 0;
        for (const FakeRenderer::Call& call : renderer.calls) {
            // The title is recorded as rotated text, so the op test leaves it out, and the
            // position test drops the labels that start inside the plot's columns.
            if (call.op != "text" || call.position.m_x >= chart.plot.x)
                continue;
            ++labels;
            EXPECT_GE(call.position.m_x, titleEnd) << zarn::toUtf8(call.text);
        }
        EXPECT_GT(labels, 0);
    }
}

TEST_F(Chart2DTest, AnAxisWithItsOwnLabelTextsLabelsItsTicksWithThemAndMeasuresThem)
{
    Chart2D chart;
    auto x = makeAxis(true, -1.0, 4.0);
    auto y = makeAxis(false, 0.0, 10.0);
    // An index axis: position p stands for the value 1000 p.
    x->labelText = [](double position) { return String::number(position * 1000.0, 'g', 6) + String(u" rpm"); };
    chart.addLayer(makeLine(x, y));
    run(chart);

    const ChartAxisLayout& bottom = *chart.bottomAxes[0];
    EXPECT_NE(renderer.text(u"2000 rpm"), nullptr);
    // The search covers the labels of both axes. It works here because the y axis is labelled at
    // 0, 5 and 10 and so has no "2" of its own.
    EXPECT_EQ(renderer.text(u"2"), nullptr) << "the position itself is not shown";
    // "-1000 rpm" is the longest label: 9 characters of 7 pixels.
    EXPECT_EQ(bottom.labelExtent, wxSize(63, 14));
    for (const FakeRenderer::Call& call : renderer.calls) {
        // Text starting below the plot belongs to the bottom axis. The left axis's lowest label is
        // raised by half its height, so it starts above that edge and is not caught.
        if (call.op == "text" && call.position.m_y > chart.plot.y + chart.plot.height) {
            EXPECT_TRUE(call.text.ends_with(u" rpm")) << zarn::toUtf8(call.text);
        }
    }
    // Position 0 stands for no value 0: no zero line across the plot.
    for (const FakeRenderer::Call& line : renderer.with("line", chart.colours.zeroLine))
        EXPECT_NE(line.p1.x, line.p2.x) << "a vertical zero line at x " << line.p1.x;
}

TEST_F(Chart2DTest, OppositeAxesStackOnTheTopAndRight)
{
    Chart2D chart;
    auto x = makeAxis(true, 0.0, 100.0);
    auto y = makeAxis(false, 0.0, 10.0);
    x->opposite = y->opposite = true;
    x->showLabels = y->showLabels = false;
    chart.addLayer(makeLine(x, y));
    run(chart);
    ASSERT_EQ(chart.topAxes.size(), 1u);
    ASSERT_EQ(chart.rightAxes.size(), 1u);
    // Mirror of the bare layout: bands of 12 with a gap of 7 on each side.
    EXPECT_EQ(chart.plot, wxRect(28, 19, 353, 253));
    EXPECT_EQ(chart.topAxes[0]->band, wxRect(28, 6, 353, 12));
    // The right band starts at 28 + 353 - 1 = 380, the plot's last column, just as the bottom band
    // starts on the last row in the usual layout.
    EXPECT_EQ(chart.rightAxes[0]->band, wxRect(380, 19, 12, 253));
    EXPECT_EQ(chart.rightAxes[0]->band.y, chart.plot.y);
    EXPECT_EQ(chart.rightAxes[0]->band.height, chart.plot.height);
}

TEST_F(Chart2DTest, SharedAxesAreFiledOnce)
{
    Chart2D chart;
    auto x = makeAxis(true, 0.0, 100.0);
    auto y = makeAxis(false, 0.0, 10.0);
    chart.addLayer(makeLine(x, y));
    chart.addLayer(makeLine(x, y));
    // The x axis is the same object in all three layers, while this y axis is new. That makes one
    // x and two y axes, not the six a count per layer would give.
    chart.addLayer(makeLine(x, makeAxis(false, -1.0, 1.0)));
    run(chart);
    EXPECT_EQ(chart.allAxes.size(), 3u);
    EXPECT_EQ(chart.leftAxes.size(), 2u);

    // Removing the layers marks the chart dirty, and the next run must also drop the axes filed
    // for them.
    chart.clearLayers();
    EXPECT_TRUE(chart.dirty);
    run(chart);
    EXPECT_TRUE(chart.allAxes.empty());
    EXPECT_EQ(chart.plot, wxRect(28, 28, 400 - 56, 300 - 56)) << "a \"0000\" margin on every side";
}

TEST_F(Chart2DTest, GridLinesAtMinorThenMajorTicks)
{
    Chart2D chart;
    bareChart(chart, 0.0, 100.0, 0.0, 10.0);
    run(chart);
    ASSERT_EQ(chart.plot, kBarePlot);
    const ChartAxisLayout& bottom = *chart.bottomAxes[0];

    const auto minor = renderer.with("line", chart.colours.minorGrid);
    const auto major = renderer.with("line", chart.colours.majorGrid);
    ASSERT_FALSE(minor.empty());
    ASSERT_FALSE(major.empty());
    // Vertical grid lines of the x axis span the plot, one per tick inside it.
    int verticalMajors = 0;
    for (const auto& line : major) {
        // Horizontal lines belong to the y axis and are skipped, as only the x axis's lines are
        // counted.
        if (line.p1.x != line.p2.x)
            continue;
        ++verticalMajors;
        EXPECT_EQ(line.p1.y, kBarePlot.y);
        // The end point is one past the plot's last row: 28 + 253 = 281, while the last row is
        // 280.
        EXPECT_EQ(line.p2.y, kBarePlot.y + kBarePlot.height);
        EXPECT_LE(line.p1.x, kBarePlot.x + kBarePlot.width - 1);
    }
    // 0 to 80 by 20: the line at 100 would fall on the border.
    EXPECT_DOUBLE_EQ(bottom.ticks.majorStep, 20.0);
    EXPECT_EQ(verticalMajors, 5);
    // Every minor line comes before the first major one.
    size_t lastMinor = 0;
    size_t firstMajor = renderer.calls.size();
    // The starting values of both indices are replaced, because the checks above already ensure
    // that at least one minor and one major line exist.
    for (size_t i = 0; i < renderer.calls.size(); ++i) {
        if (renderer.calls[i].op != "line")
            continue;
        if (renderer.calls[i].colour == chart.colours.minorGrid)
            lastMinor = i;
        if (renderer.calls[i].colour == chart.colours.majorGrid)
            firstMajor = std::min(firstMajor, i);
    }
    EXPECT_LT(lastMinor, firstMajor);

    // Without grid lines only the axes and the border are drawn.
    chart.bottomAxes[0]->axis->gridLines = false;
    chart.leftAxes[0]->axis->gridLines = false;
    // The axis settings are read again on the next run, but the lines of the first run are still
    // recorded and would make the checks below fail.
    renderer.calls.clear();
    run(chart);
    EXPECT_TRUE(renderer.with("line", chart.colours.minorGrid).empty());
    EXPECT_TRUE(renderer.with("line", chart.colours.majorGrid).empty());
}

TEST_F(Chart2DTest, ZeroLinesOnlyInsideThePlot)
{
    // For a line that is drawn, at is its column on a horizontal axis and its row on a vertical
    // one; otherwise it is not read.
    struct Case {
        bool horizontal;
        double minimum, maximum;
        bool drawn;
        int at;
    } const cases[] = {
        {true, -50.0, 50.0, true, kBarePlot.x + 176},
        {true, 0.0, 100.0, false, 0},   // first column
        {true, -352.0, 1.0, false, 0},  // last column
        {false, 0.0, 10.0, false, 0},   // last row
        {false, -252.0, 1.0, true, kBarePlot.y}, // first row
        {false, -5.0, 5.0, true, kBarePlot.y + kBarePlot.height - 126 - 1},
    };
    // The ranges are chosen around the plot's 353 by 253 pixels. From -352 to 1 each unit is one
    // pixel, so zero falls on column 352, the last, and is left out. From -252 to 1 zero is 252
    // rows above the bottom, on row 28 + 253 - 252 - 1 = 28, and this first row does get its line.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << " " << c.minimum);
        Chart2D chart;
        // A colour used nowhere else, so that lines found by it can only be zero lines.
        chart.colours.zeroLine = Rgba{1, 2, 3, 255};
        // The other axis runs from 1 to 2 and has no zero, so at most one zero line can appear.
        if (c.horizontal)
            bareChart(chart, c.minimum, c.maximum, 1.0, 2.0);
        else
            bareChart(chart, 1.0, 2.0, c.minimum, c.maximum);
        renderer.calls.clear();
        run(chart);
        ASSERT_EQ(chart.plot, kBarePlot);
        const auto zero = renderer.with("line", chart.colours.zeroLine);
        ASSERT_EQ(zero.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        if (c.horizontal) {
            EXPECT_EQ(zero[0].p1, wxPoint(c.at, kBarePlot.y));
            EXPECT_EQ(zero[0].p2, wxPoint(c.at, kBarePlot.y + kBarePlot.height));
        } else {
            EXPECT_EQ(zero[0].p1, wxPoint(kBarePlot.x, c.at));
            EXPECT_EQ(zero[0].p2, wxPoint(kBarePlot.x + kBarePlot.width, c.at));
        }
    }
}

TEST_F(Chart2DTest, LayersAreClippedToThePlotAndDrawnInTheirColour)
{
    Chart2D chart;
    bareChart(chart, 0.0, 10.0, 0.0, 10.0);
    run(chart);
    const auto strokes = renderer.with("polyline", chart.layers[0]->dataSet->colour);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].rect, kBarePlot) << "clipped to the plot while stroking";
    // One point for each t from 0 to 10, both ends included.
    EXPECT_EQ(strokes[0].count, 11u);
    EXPECT_EQ(renderer.clipRect, chart.area) << "and back to the area afterwards";
    EXPECT_DOUBLE_EQ(renderer.penWidth, 1.0) << "the border comes last";
}

TEST_F(Chart2DTest, TinyAreaDrawsBackgroundAndTitlesOnly)
{
    Chart2D chart;
    auto x = makeAxis(true, 0.0, 100.0);
    x->title = u"Input";
    chart.addLayer(makeLine(x, makeAxis(false, 0.0, 10.0)));
    // The margins of 28 pixels alone nearly fill 30 pixels, so no plot is left. Drawing must still
    // work and then skip the border and the curves.
    chart.layout(wxRect(0, 0, 30, 30), renderer);
    chart.draw(renderer);
    EXPECT_TRUE(chart.plot.width < 1 || chart.plot.height < 1);
    EXPECT_EQ(renderer.with("fillRect", chart.colours.background).size(), 1u);
    EXPECT_TRUE(renderer.with("strokeRect", chart.colours.border).empty());
    EXPECT_TRUE(renderer.with("polyline", chart.layers[0]->dataSet->colour).empty());
}

TEST_F(Chart2DTest, MetricsNeedARendererAndAreRestoredAfterwards)
{
    ChartAxisTickGenMetrics metrics;
    try {
        metrics.begin();
        // FAIL leaves the test at once, so the rest runs only if begin has thrown.
        FAIL() << "begin without a renderer";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"ChartAxisTickGenMetrics: Invalid renderer pointer");
    }
    Chart2D chart;
    bareChart(chart, 0.0, 1.0, 0.0, 1.0);
    run(chart);
    // The chart lends its metrics the renderer for the layout only. If the pointer stayed, it
    // could outlive the renderer it points to.
    EXPECT_EQ(chart.metrics->renderer, nullptr);
}

TEST_F(Chart2DTest, SamplingEndsExactlyAtTheLastParameter)
{
    auto layer = makeLine(makeAxis(true, 0.0, 1.0), makeAxis(false, 0.0, 1.0));
    layer->dataSet->tEnd = 1.0;
    layer->dataSet->tStep = 0.3;
    const wxRect plot(10, 20, 100, 50);
    layer->sample(plot);
    // The step does not divide the span evenly, so after 0.9 the end itself is added as a last,
    // shorter step instead of 1.2 or nothing.
    ASSERT_EQ(layer->points.size(), 5u) << "0, 0.3, 0.6, 0.9 and 1";
    EXPECT_DOUBLE_EQ(layer->points.back().m_x, 110.0);
    EXPECT_DOUBLE_EQ(layer->points.back().m_y, 20.0);
    EXPECT_DOUBLE_EQ(layer->points.front().m_x, 10.0);
    EXPECT_DOUBLE_EQ(layer->points.front().m_y, 70.0);
    EXPECT_DOUBLE_EQ(layer->xScale, 100.0);
    EXPECT_DOUBLE_EQ(layer->xOffset, 10.0);
    // The scale is negative because pixels grow downwards while values grow upwards: y = 0 maps to
    // 70, the bottom edge, and y = 1 to 70 - 50 = 20, the top.
    EXPECT_DOUBLE_EQ(layer->yScale, -50.0);
    EXPECT_DOUBLE_EQ(layer->yOffset, 70.0);

    layer->dataSet->tStart = layer->dataSet->tEnd = 0.5;
    layer->sample(plot);
    // With start and end equal the single parameter is sampled once, not once as the start and
    // again as the end.
    EXPECT_EQ(layer->points.size(), 1u);

    // Steps: a point at the new x and the previous y goes first.
    layer->dataSet->tStart = 0.0;
    layer->dataSet->tEnd = 1.0;
    layer->dataSet->tStep = 0.5;
    layer->straightLines = false;
    layer->sample(plot);
    // Three samples at 0, 0.5 and 1, plus a corner before the second and the third, make five
    // points. The first corner lies at x = 10 + 0.5 * 100 = 60.
    ASSERT_EQ(layer->points.size(), 5u);
    EXPECT_DOUBLE_EQ(layer->points[1].m_x, 60.0);
    EXPECT_DOUBLE_EQ(layer->points[1].m_y, layer->points[0].m_y);

    // A range of zero span maps with a span of 1.
    auto flat = makeLine(makeAxis(true, 5.0, 5.0), makeAxis(false, 0.0, 1.0));
    flat->sample(plot);
    EXPECT_DOUBLE_EQ(flat->xScale, 100.0);
    // The offset is the plot's left edge less the range's minimum times the scale, 10 - 5 * 100 =
    // -490, so the value 5 lands on the left edge.
    EXPECT_DOUBLE_EQ(flat->xOffset, 10.0 - 500.0);
}

// A step of 0 or less used to sample forever.
TEST_F(Chart2DTest, StepsThatAreNotPositiveAreRefused)
{
    // NaN is in the list because every comparison with it is false, so a plain test for step <= 0
    // would let it through.
    for (const double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(step);
        auto layer = makeLine(makeAxis(true, 0.0, 1.0), makeAxis(false, 0.0, 1.0));
        layer->dataSet->tStep = step;
        EXPECT_THROW(layer->sample(wxRect(0, 0, 100, 100)), zarn::Exception);
    }
    auto layer = makeLine(makeAxis(true, 0.0, 1.0), makeAxis(false, 0.0, 1.0));
    // An infinite end is refused as well, since no finite step would ever reach it.
    layer->dataSet->tEnd = std::numeric_limits<double>::infinity();
    EXPECT_THROW(layer->sample(wxRect(0, 0, 100, 100)), zarn::Exception);
}

TEST_F(Chart2DTest, TinyStepsAreCappedAndPointsWithoutAPlaceLeftOut)
{
    auto layer = makeLine(makeAxis(true, 0.0, 1.0), makeAxis(false, 0.0, 1.0));
    layer->dataSet->tStart = 1e6;
    layer->dataSet->tEnd = 2e6;
    // Dividing the span by this step gives 1e18 samples. The step is also smaller than the gap
    // between neighbouring doubles near 1e6, so adding it to t would not change t at all.
    layer->dataSet->tStep = 1e-12;
    layer->sample(wxRect(0, 0, 100, 100));
    EXPECT_LE(layer->points.size(), static_cast<size_t>(ChartLayer2DLine::kMaxSamples) + 2);
    // The cap must thin out the samples and not just give up, so a usable number of points is
    // still expected.
    EXPECT_GT(layer->points.size(), 1000u);

    auto logs = makeLine(makeAxis(true, -1.0, 1.0), makeAxis(false, 0.0, 1.0), [](double t) { return std::log(t); });
    logs->dataSet->tStart = -1.0;
    logs->dataSet->tEnd = 1.0;
    logs->dataSet->tStep = 0.5;
    // The parameters are -1, -0.5, 0, 0.5 and 1. Their logarithms are NaN, NaN, minus infinity,
    // about -0.69 and 0, so only the last two have a finite place.
    logs->sample(wxRect(0, 0, 100, 100));
    EXPECT_EQ(logs->points.size(), 2u) << "log of 0 and below has no point";
    for (const auto& p : logs->points)
        EXPECT_TRUE(std::isfinite(p.m_y));
}

TEST_F(Chart2DTest, MissingValueFunctionThrowsAClearError)
{
    // The explicit {} passes an empty function instead of the default one. Calling it would throw
    // std::bad_function_call, so the check needs its own exception before the first call.
    auto layer = makeLine(makeAxis(true, 0.0, 1.0), makeAxis(false, 0.0, 1.0), {});
    EXPECT_THROW(layer->sample(wxRect(0, 0, 100, 100)), zarn::Exception);
}

TEST_F(Chart2DTest, ValueAtInvertsTheLastTransform)
{
    auto layer = makeLine(makeAxis(true, 0.0, 100.0), makeAxis(false, 0.0, 200.0), [](double t) { return 2 * t; });
    // Sampling comes first because valueAt has no plot argument; this sets the scale to 353 / 100
    // = 3.53 pixels per unit.
    layer->sample(kBarePlot);
    // Range 100: one decimal.
    const auto [x, y] = layer->valueAt(kBarePlot.x + 176);
    // 176 / 3.53 is about 49.86, which rounds to 49.9. The y value is then computed from this
    // rounded x as 99.8, so the two numbers shown match each other.
    EXPECT_DOUBLE_EQ(x, std::round(176.0 / 3.53 * 10.0) / 10.0);
    EXPECT_DOUBLE_EQ(y, 2.0 * x);
    EXPECT_DOUBLE_EQ(layer->valueAt(kBarePlot.x).first, 0.0);

    // Range 100000: whole numbers.
    auto wide = makeLine(makeAxis(true, 0.0, 100000.0), makeAxis(false, 0.0, 1.0));
    wide->sample(kBarePlot);
    // At 0.00353 pixels per unit, 100 pixels stand for about 28328.6, which is rounded to 28329.
    const double v = wide->valueAt(kBarePlot.x + 100).first;
    EXPECT_DOUBLE_EQ(v, std::round(v));

    // Without an inverse the readout's y is its x.
    layer->dataSet->columns[0].inverse = {};
    const auto [x2, y2] = layer->valueAt(kBarePlot.x + 50);
    EXPECT_DOUBLE_EQ(y2, x2);

    // Without an x column both are the raw inverse of the pixel.
    layer->dataSet->columns[0].axis = makeAxis(false, 0.0, 1.0);
    // The first column now has a vertical axis, so no column supplies x. The scale of the last
    // sampling still applies, but without an x range the result is not rounded.
    const auto raw = layer->valueAt(kBarePlot.x + 1);
    EXPECT_DOUBLE_EQ(raw.first, 1.0 / 3.53);
    EXPECT_DOUBLE_EQ(raw.second, raw.first);

    // Scale 0 counts as 1.
    ChartLayer2DLine blank;
    // Dividing by a scale of 0 would give infinity; with 1 in its place the result is (8 - 5) / 1
    // = 3.
    blank.xScale = 0.0;
    blank.xOffset = 5.0;
    EXPECT_DOUBLE_EQ(blank.valueAt(8).first, 3.0);
}
