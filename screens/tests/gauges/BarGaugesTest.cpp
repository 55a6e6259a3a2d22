/*
 * Checks the four bars on two levels: the geometry that plan() and smoothPlan() work out, and the
 * pixels that render() leaves on a canvas. A test sets modes and a preview value on a bar from the
 * fixture and reads the result, while the editing tests also count history steps and go through
 * undo, redo and a fresh load. The expected numbers lean on the fixture's range of 0..100 in
 * segments of 20 over 100 pixels, so one unit is one pixel. HS stores a segment size of 0 and is
 * given another where it has to show a value.
 */
#include "BarGaugeTestSetup.h"

#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeRenderer.h>

#include <opalite5/Identifiers.h>

#include <wx/image.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace bartest;
using gaugetest::u8;

namespace {

class BarGaugesTest : public BarSetupTest {
protected:
    // Stores values behind the gauge's back, as a hand-made or damaged file would hold them.
    void storeRange(BarBaseGauge& gauge, double start, double end, double segment)
    {
        // The values go straight into the item, past the gauge's own setters; load() then makes
        // the gauge read them.
        gauge.item()->setValueT<double>(VID_MIN, start);
        gauge.item()->setValueT<double>(VID_MAX, end);
        gauge.item()->setValueT<double>(VID_GRATICULE_SIZE, segment);
        gauge.load();
    }
};

} // namespace

TEST_F(BarGaugesTest, FillMovesInWholeSegments)
{
    SquareBarGauge& vs = square("VS");
    vs.setFillFromCentre(false);
    // 59 / 20 is 2.95, which counts as 2 whole segments or 40 pixels. The bar's lower edge is at
    // 10 + 100 = 110, so the clip starts at 70.
    vs.setInputPreviewValue(59);
    const BarPlan plan = vs.plan({60, 10});
    ASSERT_TRUE(plan.fillClip);
    EXPECT_EQ(*plan.fillClip, (GaugeRect{60, 10 + 60, 40, 40}));
    EXPECT_FALSE(plan.marker);
    // Separators at 20, 40, 60 and 80.
    ASSERT_EQ(plan.separators.size(), 4u);
    // The fill clip includes the origin passed to plan(), but separators are relative to the
    // gauge: with the origin at y 10, the one for 20 still lies at 100 - 20 = 80.
    EXPECT_EQ(plan.separators[0].from, (GaugePoint{0, 80}));
    EXPECT_EQ(plan.separators[0].to, (GaugePoint{40, 80}));

    TriangleBarGauge& vt = triangle("VT");
    vt.setInputPreviewValue(59);
    EXPECT_EQ(*vt.plan({10, 10}).fillClip, (GaugeRect{10, 10 + 60, 40, 40}));
    TriangleBarGauge& ht = triangle("HT");
    ht.setInputPreviewValue(59);
    EXPECT_EQ(*ht.plan({110, 60}).fillClip, (GaugeRect{110, 60, 40, 40}));
}

TEST_F(BarGaugesTest, FillFromCentreAndSingleLine)
{
    SquareBarGauge& vs = square("VS");
    ASSERT_TRUE(vs.fillFromCentre());
    // Mid segment 2 (of 5, 20 pixels each): below it the fill runs down from the middle.
    vs.setInputPreviewValue(10);
    // The clip spans y 40 to 80, which is segments 2 and 1. The value 10 lies in segment 0, and
    // that one stays unfilled.
    EXPECT_EQ(*vs.plan({0, 0}).fillClip, (GaugeRect{0, 40, 40, 40}));
    vs.setInputPreviewValue(90);
    // 90 lies in segment 4; the clip spans y 20 to 60, segments 3 and 2, and again leaves out the
    // value's own segment.
    EXPECT_EQ(*vs.plan({0, 0}).fillClip, (GaugeRect{0, 20, 40, 40}));

    vs.setSingleLine(true);
    vs.setInputPreviewValue(25);
    const BarPlan line = vs.plan({0, 0});
    EXPECT_FALSE(line.fillClip);
    ASSERT_TRUE(line.marker);
    // The marker follows the value itself, not whole segments: 25 lies at y 75, and 5 rows centred
    // there start at 73. It reaches past the bar on both sides, from x -3 to 43.
    EXPECT_EQ(*line.marker, (GaugeRect{-3, 100 - 25 - 2, 47, 5}));

    SquareBarGauge& hs = square("HS");
    hs.setSegmentSize(20);
    hs.setSingleLine(true);
    hs.setInputPreviewValue(25);
    EXPECT_EQ(*hs.plan({0, 0}).marker, (GaugeRect{23, -3, 5, 47}));
}

TEST_F(BarGaugesTest, ShapesFollowTheModes)
{
    SquareBarGauge& vs = square("VS");
    // Square mode with a radius draws rounded, unless a mode says otherwise.
    vs.setFillFromCentre(false);
    EXPECT_EQ(vs.plan({0, 0}).shape.cornerRadius, 5);
    vs.setSingleLine(true);
    EXPECT_EQ(vs.plan({0, 0}).shape.cornerRadius, 0);
    vs.setSingleLine(false);
    vs.setFillFromCentre(true);
    EXPECT_EQ(vs.plan({0, 0}).shape.cornerRadius, 0);
    vs.setFillFromCentre(false);
    vs.setSquareMode(false);
    // The chamfer cuts half a segment off the bottom right.
    const std::vector<GaugePoint> chamfered{{0, 100}, {0, 0}, {40, 0}, {40, 90}, {19, 100}, {0, 100}};
    // Half of 20 pixels is 10, so the right edge stops at y 90, and the cut meets the bottom at x
    // 19, one left of the middle.
    EXPECT_EQ(vs.plan({0, 0}).shape.polygon, chamfered);
    EXPECT_EQ(vs.plan({0, 0}).shape.cornerRadius, 0);
}

TEST_F(BarGaugesTest, ModesExcludeEachOtherInOneStep)
{
    SquareBarGauge& vs = square("VS");
    ASSERT_TRUE(vs.fillFromCentre());
    std::size_t before = steps();
    // Turning single line on must also turn fill from centre off, and both changes share one step;
    // as two steps, a single undo would leave the bar in a state it was never in before the edit.
    vs.setSingleLine(true);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(u8(lastStepText()), "Gauge Property Change");
    EXPECT_TRUE(vs.singleLine());
    EXPECT_FALSE(vs.fillFromCentre());
    // 9 is a fallback that neither flag uses, so a value missing from the item cannot pass for 0
    // or 1.
    EXPECT_EQ(stored<uint8_t>(vs, VID_BOOL, 9), 0);
    EXPECT_EQ(stored<uint8_t>(vs, VID_GAUGE_NO_FILL, 9), 1);

    history.undo();
    EXPECT_TRUE(vs.fillFromCentre());
    EXPECT_FALSE(vs.singleLine());
    history.redo();
    EXPECT_FALSE(vs.fillFromCentre());
    EXPECT_TRUE(vs.singleLine());

    before = steps();
    vs.setSingleLine(true);
    EXPECT_EQ(steps(), before);
    vs.setFillFromCentre(true);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(vs.singleLine());
}

// Undo and redo bring the gauge back through a load: the values only the
// square bars keep must come back with it.
TEST_F(BarGaugesTest, UndoAndRedoKeepTheSquareBarValues)
{
    SquareBarGauge& vs = square("VS");
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> edited;
    };
    // The cases run on one bar and build on each other, so an edit must change a value that still
    // differs: the radius starts at 5, fill from centre is on and single line is off.
    const Case cases[] = {
        {"corner radius", [&] { vs.setCornerRadius(12); }, [&] { return vs.cornerRadius() == 12; }},
        {"fill from centre off", [&] { vs.setFillFromCentre(false); }, [&] { return !vs.fillFromCentre(); }},
        {"single line", [&] { vs.setSingleLine(true); }, [&] { return vs.singleLine(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        ASSERT_TRUE(c.edited());
        history.undo();
        EXPECT_FALSE(c.edited());
        history.redo();
        EXPECT_TRUE(c.edited());
    }
    // A fresh load of the page reads them too.
    page = loadPage(1);
    // vs came from the page that was just replaced, so the bar is looked up anew.
    EXPECT_EQ(square("VS").cornerRadius(), 12);
    EXPECT_TRUE(square("VS").singleLine());
}

TEST_F(BarGaugesTest, SquareBarPropertiesAreUndoableSteps)
{
    SquareBarGauge& vs = square("VS");
    auto property = [&](const char* key) -> zarn::PropertyPtr {
        for (const auto& row : vs.properties().flatList().rows())
            if (u8(row->property->key()) == key)
                return row->property;
        throw std::runtime_error(std::string("no property ") + key);
    };
    const std::size_t before = steps();
    property("gauge/singleLineMode")->setValueText(zarn::String(u"1"));
    // An edit through the property follows the same rule as the setter: one step, which also
    // switches fill from centre off.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(vs.fillFromCentre());
    property("gauge/cornerRadius")->setValueText(zarn::String(u"7"));
    EXPECT_EQ(stored<uint16_t>(vs, VID_RADIUS, 0), 7);
    EXPECT_EQ(steps(), before + 2);
    property("gauge/cornerRadius")->setValueText(zarn::String(u"7"));
    EXPECT_EQ(steps(), before + 2);
}

// A range out of rule held in the file draws the background and the frame,
// never a fill or separators, and never loops over segments.
TEST_F(BarGaugesTest, RangeOutOfRuleDrawsTheFrameOnly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double start;
        double end;
        double segment;
    };
    // The cases set out the rule from its broken side: the segment must be finite and above 0, and
    // the range must be finite and rising, so 100..0 is out of rule as well.
    for (const Case& c : {Case{"segment 0", 0, 100, 0}, Case{"segment below 0", 0, 100, -5},
                          Case{"segment NaN", 0, 100, nan}, Case{"segment infinite", 0, 100, inf},
                          Case{"empty range", 50, 50, 10}, Case{"reversed range", 100, 0, 10},
                          Case{"start NaN", nan, 100, 10}, Case{"end infinite", 0, inf, 10}}) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"VT", "HT", "VS", "HS"}) {
            SCOPED_TRACE(name);
            BarBaseGauge& gauge = bar(name);
            storeRange(gauge, c.start, c.end, c.segment);
            gauge.setInputPreviewValue(50);
            // Switched on so that an empty list comes from the range and not from this setting.
            gauge.setSeparators(true);
            const BarPlan plan = dynamic_cast<SquareBarGauge*>(&gauge)
                                     ? dynamic_cast<SquareBarGauge&>(gauge).plan({0, 0})
                                     : dynamic_cast<TriangleBarGauge&>(gauge).plan({0, 0});
            EXPECT_FALSE(plan.fillClip);
            EXPECT_FALSE(plan.marker);
            EXPECT_TRUE(plan.separators.empty());
            EXPECT_FALSE(plan.shape.polygon.empty());
            if (auto* triangle = dynamic_cast<TriangleBarGauge*>(&gauge)) {
                const BarTrianglePlan smooth = triangle->smoothPlan({0, 0});
                EXPECT_TRUE(smooth.fill.empty());
                EXPECT_TRUE(smooth.separators.empty());
                EXPECT_EQ(smooth.outline.size(), 3u);
            }
        }
    }
}

TEST_F(BarGaugesTest, NeverMoreSegmentsThanPixels)
{
    for (const char* name : {"VT", "HT", "VS", "HS"}) {
        SCOPED_TRACE(name);
        BarBaseGauge& gauge = bar(name);
        // A billion segments, as a damaged file may hold.
        storeRange(gauge, 0, 1, 1e-9);
        gauge.setSeparators(true);
        gauge.setInputPreviewValue(0.5);
        // Codes 1 and 3 are the upright bars VT and VS, whose segments stack along the height; the
        // other two run along the width. Either way the limit is 100 pixels.
        const bool vertical = gauge.typeCode() == 1 || gauge.typeCode() == 3;
        const auto pixels = static_cast<std::size_t>(vertical ? gauge.size().height : gauge.size().width);
        const BarPlan plan = dynamic_cast<SquareBarGauge*>(&gauge) ? dynamic_cast<SquareBarGauge&>(gauge).plan({0, 0})
                                                                   : dynamic_cast<TriangleBarGauge&>(gauge).plan({0, 0});
        // n segments have n - 1 lines between them, so even one segment per pixel stays below the
        // pixel count.
        EXPECT_LT(plan.separators.size(), pixels);
        if (auto* triangle = dynamic_cast<TriangleBarGauge*>(&gauge)) {
            EXPECT_LT(triangle->smoothPlan({0, 0}).separators.size(), pixels);
        }
    }
}

TEST_F(BarGaugesTest, SmoothTriangleClampsTheValue)
{
    TriangleBarGauge& vt = triangle("VT");
    struct Case {
        double value;
        double filled;
    };
    // Values outside 0..100 stop at the ends, and 59 gives 40 because the smooth plan also moves
    // in whole segments.
    for (const Case& c : {Case{-50, 0}, Case{0, 0}, Case{59, 40}, Case{100, 100}, Case{1000, 100}}) {
        SCOPED_TRACE(c.value);
        vt.setInputPreviewValue(c.value);
        const BarTrianglePlan plan = vt.smoothPlan({10, 10});
        ASSERT_EQ(plan.fill.size(), 3u);
        EXPECT_DOUBLE_EQ(plan.fill[0].y - plan.fill[1].y, c.filled);
        // The fill keeps the slope of the whole triangle: 40 pixels of height give 40 * 40 / 100 =
        // 16 of width, measured from 10.5, half a pixel inside the origin. At value 0 the three
        // points remain, with no height or width between them.
        EXPECT_DOUBLE_EQ(plan.fill[2].x - 10.5, 40 * c.filled / 100);
    }
    EXPECT_EQ(vt.smoothPlan({10, 10}).separators.size(), 4u);
    vt.setSegmentSize(1);
    EXPECT_EQ(vt.smoothPlan({10, 10}).separators.size(), 99u);
}

TEST_F(BarGaugesTest, NoSeparatorsWhenSwitchedOff)
{
    TriangleBarGauge& ht = triangle("HT");
    ht.setSeparators(false);
    EXPECT_TRUE(ht.plan({0, 0}).separators.empty());
    EXPECT_TRUE(ht.smoothPlan({0, 0}).separators.empty());
    ht.setSeparators(true);
    const BarPlan plan = ht.plan({0, 0});
    ASSERT_EQ(plan.separators.size(), 4u);
    // Vertical lines from the bottom up to the slope.
    EXPECT_EQ(plan.separators[0].from, (GaugePoint{20, 39}));
    // At x 20 of 100 the slope has risen 40 * 20 / 100 = 8 pixels, from the bottom row 39 to 31.
    EXPECT_EQ(plan.separators[0].to, (GaugePoint{20, 31}));
}

// --- drawing ---

namespace {

// Background and fill share no colour channel, so an exclusive or of the two keeps both readable,
// and no two of these four colours are equal.
constexpr zarn::Rgba kBarLine{255, 255, 255, 255};
constexpr zarn::Rgba kBarBack{0, 0, 128, 255};
constexpr zarn::Rgba kBarFill{0, 200, 0, 255};
constexpr zarn::Rgba kBarPage{0, 0, 0, 255};
// Wide enough for the marker of a single line, which reaches 3 pixels past the bar's left edge.
constexpr int32_t kBarMargin = 10;

class BarDrawingTest : public BarSetupTest {
protected:
    void SetUp() override
    {
        BarSetupTest::SetUp();
        for (const char* name : {"VT", "HT", "VS", "HS"}) {
            BarBaseGauge& gauge = bar(name);
            gauge.setLineColour(kBarLine);
            gauge.setBackgroundColour(kBarBack);
            gauge.setFillColour(kBarFill);
        }
    }

    // The gauge alone on a black picture, a margin around it; its top left at (margin, margin).
    zarn::raster::AggCanvas draw(BarBaseGauge& gauge, bool smooth, const char* png = nullptr)
    {
        const GaugeSize s = gauge.size();
        zarn::raster::AggCanvas canvas(s.width + 2 * kBarMargin, s.height + 2 * kBarMargin, kBarPage,
                                       zarn::raster::AggCanvas::Format::Bgr24);
        FontManagerWx fonts(setup.get(), FontManagerWx::kPurposeScreen);
        GaugeRenderer renderer(fonts, smooth);
        renderer.attachBitmap(canvas);
        renderer.setClipRect({0, 0, canvas.width(), canvas.height()});
        renderer.setOrigin({kBarMargin, kBarMargin});
        gauge.render(renderer);
        // render() has to leave the depth at 0 before the bitmap is detached.
        EXPECT_EQ(renderer.aggDepth(), 0);
        renderer.detachBitmap();
        if (png)
            savePng(canvas, png);
        return canvas;
    }
    // At gauge coordinates.
    static zarn::Rgba at(const zarn::raster::AggCanvas& canvas, int x, int y)
    {
        // Negative coordinates down to -10 reach the margin, where the tests look at the page
        // beside the bar.
        return canvas.pixel(x + kBarMargin, y + kBarMargin);
    }
    static void savePng(const zarn::raster::AggCanvas& canvas, const std::string& name)
    {
        wxImage image(canvas.width(), canvas.height());
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const zarn::Rgba p = canvas.pixel(x, y);
                image.SetRGB(x, y, p.red, p.green, p.blue);
            }
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(std::string(VANTIC_BAR_PNG_DIR) + "/" + name + ".png"),
                                   wxBITMAP_TYPE_PNG));
    }
};

} // namespace

TEST_F(BarDrawingTest, EachKindDrawsItsValueInBothModes)
{
    struct Case {
        const char* name;
        // A point inside the fill and one inside the empty part, for a value of 59 of 0..100.
        GaugePoint filled;
        GaugePoint empty;
    };
    // Clear of the separators, every 20 pixels.
    for (const Case& c : {Case{"VT", {2, 85}, {2, 30}}, Case{"HT", {30, 37}, {90, 37}},
                          Case{"VS", {10, 75}, {10, 30}}, Case{"HS", {30, 20}, {90, 20}}}) {
        for (bool smooth : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (smooth ? " smooth" : " plain"));
            BarBaseGauge& gauge = bar(c.name);
            // The points assume a fill that starts at the low end, but VS starts out filling from
            // its centre and in square mode, so both go off.
            if (auto* square = dynamic_cast<SquareBarGauge*>(&gauge)) {
                square->setFillFromCentre(false);
                square->setSquareMode(false);
            }
            if (gauge.typeCode() == BarBaseGauge::kHSBarCode)
                gauge.setSegmentSize(20);
            // 59 fills 40 pixels: y 60 to 100 on the upright bars, x 0 to 40 on the others. At y
            // 85 the triangle of VT is only 15 * 40 / 100 = 6 pixels wide, which is why its points
            // use x 2.
            gauge.setInputPreviewValue(59);
            const std::string png = "bar-" + std::string(c.name) + (smooth ? "-smooth" : "-plain");
            const zarn::raster::AggCanvas canvas = draw(gauge, smooth, png.c_str());
            EXPECT_EQ(at(canvas, c.filled.x, c.filled.y), kBarFill);
            EXPECT_EQ(at(canvas, c.empty.x, c.empty.y), kBarBack);
            // Outside the gauge the page stays.
            EXPECT_EQ(at(canvas, -5, -5), kBarPage);
        }
    }
}

TEST_F(BarDrawingTest, SingleLineIsDrawnWithExclusiveOr)
{
    SquareBarGauge& vs = square("VS");
    vs.setSingleLine(true);
    vs.setInputPreviewValue(25);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        const zarn::raster::AggCanvas canvas = draw(vs, smooth, smooth ? "bar-VS-line-smooth" : "bar-VS-line-plain");
        // Over the background it shows the fill colour; beside the bar, over the page, the mix.
        EXPECT_EQ(at(canvas, 10, 75), kBarFill);
        EXPECT_EQ(at(canvas, 10, 30), kBarBack);
        // The marker is drawn with fill xor background, (0, 200, 128). Over the background the 128
        // cancels out and the fill colour is left; over the black page the mix stays as it is.
        EXPECT_EQ(at(canvas, -2, 75), (zarn::Rgba{0, 200, 128, 255}));
    }
}

TEST_F(BarDrawingTest, RoundedSquareBar)
{
    SquareBarGauge& vs = square("VS");
    vs.setFillFromCentre(false);
    ASSERT_TRUE(vs.squareMode());
    vs.setCornerRadius(10);
    // A full bar would put the fill into the corner too, so the corner pixel shows the page only
    // because the shape cuts it off.
    vs.setInputPreviewValue(100);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        const zarn::raster::AggCanvas canvas = draw(vs, smooth, smooth ? "bar-VS-round-smooth" : "bar-VS-round-plain");
        EXPECT_EQ(at(canvas, 20, 50), kBarFill);
        // The very corner is cut off.
        EXPECT_EQ(at(canvas, 0, 99), kBarPage);
    }
}

TEST_F(BarDrawingTest, RangeOutOfRuleDrawsBackgroundAndFrame)
{
    SquareBarGauge& hs = square("HS");
    ASSERT_EQ(hs.segmentSize(), 0.0);
    hs.setInputPreviewValue(50);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        const zarn::raster::AggCanvas canvas = draw(hs, smooth);
        EXPECT_EQ(at(canvas, 50, 20), kBarBack);
        EXPECT_EQ(at(canvas, 50, 0), kBarLine);
        // Looks at every pixel of the bar; the first one in the fill colour ends the test instead
        // of adding up to 4000 failures.
        for (int y = 0; y < hs.size().height; ++y)
            for (int x = 0; x < hs.size().width; ++x)
                ASSERT_NE(at(canvas, x, y), kBarFill) << x << ", " << y;
    }
}
