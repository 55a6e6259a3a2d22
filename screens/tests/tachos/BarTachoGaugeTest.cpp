/*
 * Checks the bar tacho gauge from creation to picture: its stored defaults, the edges of its bars,
 * the coloured runs of bars for a value, flashing, refused settings, storing and loading, the
 * property list and the drawn forms. Geometry and runs are asked for directly, so most tests need
 * no drawing. Time comes from a clock the test sets by hand. Settings go either through the
 * gauge's setters or straight into its stored item; in the second case the gauge is loaded again
 * before it is examined.
 */
#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/tachos/BarTachoGauge.h>

#include "zarn/property/PropertyError.h"

#include <cmath>
#include <limits>

using namespace gaugetest;
using namespace plaingauges;

namespace {

constexpr zarn::Rgba kBarTachoBack{230, 230, 230, 255};
constexpr zarn::Rgba kBarTachoLine{0, 0, 0, 255};
constexpr zarn::Rgba kBarTachoFill{0, 160, 0, 255};
constexpr zarn::Rgba kBarTachoLow{0, 0, 200, 255};
constexpr zarn::Rgba kBarTachoHigh{220, 0, 0, 255};

class BarTachoFakeClock : public zarn::TimerClock {
public:
    // Set by the tests; time stands still until they change it, which makes flash phases exact.
    uint32_t now = 0;
    uint32_t milliseconds() const override { return now; }
    uint32_t localTimeOfDayMs() const override { return 0; }
    uint64_t performanceCounter() const override { return 0; }
    uint64_t performanceFrequency() const override { return 1000; }
};

class BarTachoGaugeTest : public PlainGaugeTest {
protected:
    // Start 0, end 10, segment 1: ten bars.
    std::shared_ptr<BarTachoGauge> addTacho(const GaugeRect& rect = {10, 10, 100, 80})
    {
        auto gauge = add<BarTachoGauge>(BarTachoGauge::kTypeCode, rect);
        // The gauge is given the fixture's clock at once, so no phase is ever taken from real
        // time.
        gauge->setClock(&clock);
        return gauge;
    }
    // Writes into the stored item and not through the gauge's setters, so ranges that make no
    // sense can be stored as well. Tests load the gauge again afterwards and examine that copy.
    void storeRange(BarTachoGauge& gauge, double end, double segment)
    {
        SetupUndoScope scope(*setup, zarn::String(u"Stored"));
        gauge.item()->setValueT<double>(VID_MAX, end);
        gauge.item()->setValueT<double>(VID_GRATICULE_SIZE, segment);
        scope.close();
    }
    BarTachoFakeClock clock;
};

// Bars share their edges, so n bars give n + 1 values.
std::vector<int32_t> barTachoXs(const BarTachoGeometry& g)
{
    std::vector<int32_t> xs;
    for (const BarTachoEdge& e : g.edges)
        xs.push_back(e.x);
    return xs;
}

TEST_F(BarTachoGaugeTest, FactoryMakesTheKindForCode5)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/BarTacho");
    EXPECT_EQ(row->iconBase, "gauge-bar-tacho");
    const auto gauge = addTacho();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 5);
    EXPECT_EQ(u8(gauge->classTitle()), "Bar Tacho");
    EXPECT_EQ(gauge->svgIcon(), "gauge-bar-tacho.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-bar-tacho-24.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{100, 80}));
    EXPECT_EQ(gauge->labelFrequency(), 1);
    EXPECT_EQ(gauge->lowerLimitColour(), (zarn::Rgba{0, 128, 0, 255}));
    EXPECT_EQ(gauge->upperLimitColour(), (zarn::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gauge->upperLimitStart(), 1000);
    EXPECT_EQ(gauge->flashAllStart(), 1000);
    EXPECT_EQ(gauge->flashRate(), 500);
    // A new gauge must store all these values at once, not only those that differ from a default.
    for (uint16_t vid : {VID_FORMAT, VID_TEXT_RGB, VID_GRTCL_LABEL_FREQ, VID_DIVISOR, VID_SQUARE_TACHO,
                         VID_LOWER_LIMIT_ACTIVE, VID_LOWER_LIMIT_END, VID_SCREEN_RGB, VID_FLASH_BELOW_LOWER, VID_BOOL,
                         VID_LIMITER_START, VID_WARNING_RGB, VID_FLASH_ABOVE_UPPER, VID_FLASH_ALL,
                         VID_FLASH_ALL_START, VID_DURATION, VID_SMOOTH})
        EXPECT_TRUE(gauge->item()->hasValue(vid)) << vid;
}

TEST_F(BarTachoGaugeTest, EdgesOfTenBarsOver100Pixels)
{
    const auto gauge = addTacho();
    const BarTachoGeometry g = gauge->geometry(0);
    EXPECT_EQ(g.count, 10);
    EXPECT_EQ(g.bars, 10);
    // The last product falls just short of 100 before truncation.
    EXPECT_EQ(barTachoXs(g), (std::vector<int32_t>{0, 6, 14, 22, 31, 40, 51, 62, 74, 86, 99}));
    // The first bar is 6/25 of the height long, the last reaches the top.
    EXPECT_EQ(g.edges.front().lower - g.edges.front().upper, 19);
    EXPECT_EQ(g.edges.back().upper, 0);
    EXPECT_EQ(g.edges.back().lower, 80 - 48);
}

TEST_F(BarTachoGaugeTest, MoreThan100SegmentsAreHalved)
{
    const auto gauge = addTacho();
    // 1000 / 5 makes 200 segments, which is over the limit; halved once, 100 bars remain.
    storeRange(*gauge, 1000, 5);
    const auto again = reloaded<BarTachoGauge>(*gauge);
    const BarTachoGeometry g = again->geometry(0);
    EXPECT_EQ(g.count, 100);
    EXPECT_EQ(g.bars, 100);
    EXPECT_EQ(g.edges.size(), 101u);
    // Labels still step by the stored segment.
    again->setLabelFormat(zarn::String(u"#"));
    EXPECT_EQ(u8(again->labelText(3 * again->segmentSize() + again->startValue())), "15");
    // The divisor is unsigned: its top bit does not make it negative.
    again->setLabelDivisor(static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(u8(again->labelText(4294967296.0)), "2");
    again->setLabelDivisor(1);
    // A value past the bars that exist fills no more than the bars.
    again->setInputPreviewValue(900);
    const auto runs = again->valueRuns(g.bars);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].last, 100);
}

// A stored segment size of 0 never ended the halving loop, and fewer than 2
// bars divided by zero: such a range draws the frame only.
TEST_F(BarTachoGaugeTest, RangesWithoutTwoBarsDrawTheFrameOnly)
{
    const auto gauge = addTacho();
    struct Case {
        double end;
        double segment;
    };
    // The rows cover a segment of zero, a negative one, one that fills the range, one that fits
    // only once (10 / 6), an end below the start, a NaN and an infinite range. Each must give no
    // edges at all.
    for (const Case c : {Case{10, 0}, Case{10, -1}, Case{10, 10}, Case{10, 6}, Case{-5, 1},
                         Case{10, std::numeric_limits<double>::quiet_NaN()},
                         Case{std::numeric_limits<double>::infinity(), 1}}) {
        SCOPED_TRACE(c.segment);
        storeRange(*gauge, c.end, c.segment);
        const auto again = reloaded<BarTachoGauge>(*gauge);
        again->setBackgroundColour(kBarTachoBack);
        again->setLineColour(kBarTachoLine);
        EXPECT_TRUE(again->geometry(0).edges.empty());
        const zarn::raster::AggCanvas drawn = picture(*again);
        // The first pixel is on the frame line, which is still drawn; the second lies in the
        // middle, where only the background may show.
        EXPECT_EQ(drawn.pixel(5, 5), kBarTachoLine);
        EXPECT_EQ(drawn.pixel(5 + 50, 5 + 40), kBarTachoBack);
    }
    // Two bars draw.
    storeRange(*gauge, 10, 5);
    EXPECT_EQ(reloaded<BarTachoGauge>(*gauge)->geometry(0).bars, 2);
}

TEST_F(BarTachoGaugeTest, RectangularBarsTakeTheFullHeightWithoutLabels)
{
    const auto gauge = addTacho();
    gauge->setRectangular(true);
    // Frequency 0 means no labels, so the 12 passed to geometry() must take no room from the bars.
    gauge->setLabelFrequency(0);
    BarTachoGeometry g = gauge->geometry(12);
    for (const BarTachoEdge& e : g.edges) {
        EXPECT_EQ(e.lower, 80);
        EXPECT_EQ(e.upper, 0);
    }
    gauge->setLabelFrequency(2);
    g = gauge->geometry(12);
    // With labels on, the same argument keeps 17 pixels free below the bars; their upper end stays
    // at the top.
    EXPECT_EQ(g.edges.front().lower, 80 - 17);
    EXPECT_EQ(g.edges.front().upper, 0);
}

TEST_F(BarTachoGaugeTest, LimitBandsColourTheirBars)
{
    const auto gauge = addTacho();
    gauge->setFillColour(kBarTachoFill);
    gauge->setLowerLimitColour(kBarTachoLow);
    gauge->setUpperLimitColour(kBarTachoHigh);
    gauge->setLowerLimitEnd(2);
    gauge->setUpperLimitStart(7);
    struct Case {
        bool lower;
        bool upper;
        double value;
        std::vector<BarTachoRun> runs;
    };
    // A run covers the bars from its first number up to but not including its second. With bands
    // at 2 and 7, value 9 splits into 0-2, 2-7 and 7-9. Value 7 ends exactly where the upper band
    // starts, so no empty run is added; 20 stops at bar 10; a negative value or NaN fills nothing.
    const std::vector<Case> cases{
        {false, false, 5, {{0, 5, kBarTachoFill}}},
        {true, false, 5, {{0, 2, kBarTachoLow}, {2, 5, kBarTachoFill}}},
        {true, false, 1, {{0, 1, kBarTachoLow}}},
        {true, true, 9, {{0, 2, kBarTachoLow}, {2, 7, kBarTachoFill}, {7, 9, kBarTachoHigh}}},
        {false, true, 7, {{0, 7, kBarTachoFill}}},
        {false, true, 20, {{0, 7, kBarTachoFill}, {7, 10, kBarTachoHigh}}},
        {false, false, -3, {}},
        {false, false, std::numeric_limits<double>::quiet_NaN(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        gauge->setLowerLimitEnabled(c.lower);
        gauge->setUpperLimitEnabled(c.upper);
        gauge->setInputPreviewValue(c.value);
        EXPECT_EQ(gauge->valueRuns(10), c.runs);
    }
}

TEST_F(BarTachoGaugeTest, FlashPhasesFollowTheClock)
{
    const auto gauge = addTacho();
    gauge->setFillColour(kBarTachoFill);
    gauge->setUpperLimitColour(kBarTachoHigh);
    gauge->setLowerLimitEnd(3);
    gauge->setUpperLimitStart(6);
    gauge->setFlashAllStart(8);
    gauge->setFlashRate(200);
    struct Step {
        uint32_t now;
        std::vector<BarTachoRun> runs;
    };
    struct Case {
        const char* name;
        bool lowerFlash;
        bool upperFlash;
        bool flashAll;
        double value;
        std::vector<Step> steps;
    };
    const std::vector<BarTachoRun> none;
    // At a rate of 200 a full period is 400 ms: bars show in the first half and are hidden or cut
    // in the second. Time 401 is therefore in the first half again, and 650 is 250 into the second
    // period. The limits themselves are not enabled here, so lower and upper flashing work on bars
    // in the normal fill colour.
    const std::vector<Case> cases{
        // At the lower end counts as alarm: the second half shows nothing.
        {"lower", true, false, false, 3, {{0, {{0, 3, kBarTachoFill}}}, {150, {{0, 3, kBarTachoFill}}},
                                          {250, none}, {399, none}, {401, {{0, 3, kBarTachoFill}}},
                                          {650, none}}},
        // At the upper start it does not (strictly above).
        {"upper-equal", false, true, false, 6, {{0, {{0, 6, kBarTachoFill}}}, {250, {{0, 6, kBarTachoFill}}}}},
        // Above it the second half cuts the bars back to the upper start.
        {"upper", false, true, false, 7, {{0, {{0, 7, kBarTachoFill}}}, {250, {{0, 6, kBarTachoFill}}}}},
        // Flash all at equality, every bar in the upper colour.
        {"all", false, false, true, 8, {{0, {{0, 8, kBarTachoHigh}}}, {250, none}, {420, {{0, 8, kBarTachoHigh}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gauge->setLowerLimitFlash(c.lowerFlash);
        gauge->setUpperLimitFlash(c.upperFlash);
        gauge->setFlashAllEnabled(c.flashAll);
        gauge->setInputPreviewValue(c.value);
        // Each case starts a period at 0.
        clock.now = 1000;
        // The result is dropped on purpose: this call lets the gauge take 1000 as the start of its
        // period. Counted from zero, 1000 would fall into a second half, as 1000 mod 400 is 200.
        gauge->valueRuns(10);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.now);
            clock.now = 1000 + step.now;
            EXPECT_EQ(gauge->valueRuns(10), step.runs);
        }
    }
    // A clock that wraps past 2^32 keeps the phase.
    gauge->setLowerLimitFlash(true);
    gauge->setFlashAllEnabled(false);
    gauge->setInputPreviewValue(3);
    clock.now = 0xFFFFFF00u;
    gauge->valueRuns(10);
    clock.now = 0xFFFFFF00u + 250;
    EXPECT_EQ(gauge->valueRuns(10), none);
    clock.now = 0xFFFFFF00u + 100;
    EXPECT_EQ(gauge->valueRuns(10), (std::vector<BarTachoRun>{{0, 3, kBarTachoFill}}));
}

TEST_F(BarTachoGaugeTest, FlashRateAndFlashAllStartRefusals)
{
    const auto gauge = addTacho();
    // The values lie just outside either end, at zero, below zero and at NaN, which fails every
    // ordinary range comparison. After each refusal the stored rate must still be 500.
    for (double refused : {99.9, 500.1, 0.0, -200.0, std::numeric_limits<double>::quiet_NaN()}) {
        try {
            gauge->setFlashRate(refused);
            FAIL() << refused << " was taken";
        } catch (const zarn::PropertyError& e) {
            EXPECT_STREQ(e.what(), "Flash rate must be between 100 and 500 milliseconds.");
        }
        EXPECT_EQ(stored<double>(*gauge, VID_DURATION), 500);
    }
    // Both ends of the range belong to it.
    gauge->setFlashRate(100);
    EXPECT_EQ(stored<double>(*gauge, VID_DURATION), 100);
    gauge->setFlashRate(500);
    EXPECT_EQ(stored<double>(*gauge, VID_DURATION), 500);
    gauge->setUpperLimitStart(4000);
    // Flash-all may not start below the upper limit: 3000 is raised to 4000, and the raised value
    // is what gets stored. 4500 lies above the limit and is kept.
    gauge->setFlashAllStart(3000);
    EXPECT_EQ(gauge->flashAllStart(), 4000);
    EXPECT_EQ(stored<double>(*gauge, VID_FLASH_ALL_START), 4000);
    gauge->setFlashAllStart(4500);
    EXPECT_EQ(gauge->flashAllStart(), 4500);
    // Through the property: the refusal reaches the user, nothing is recorded.
    const std::size_t steps = history.entryCount();
    try {
        property(*gauge, "gauge/flashRate")->setValueText(zarn::String(u"99.9"));
    } catch (const zarn::PropertyError&) {
    }
    EXPECT_EQ(history.entryCount(), steps);
    EXPECT_EQ(gauge->flashRate(), 500);
}

TEST_F(BarTachoGaugeTest, ValuesSurviveStoreAndLoad)
{
    const auto gauge = addTacho();
    gauge->setRectangular(true);
    gauge->setSmoothEdges(true);
    gauge->setLabelDivisor(1000);
    gauge->setLabelFrequency(3);
    gauge->setLowerLimitEnabled(true);
    gauge->setLowerLimitEnd(2.5);
    gauge->setLowerLimitColour(zarn::Rgba{1, 2, 3, 255});
    gauge->setLowerLimitFlash(true);
    gauge->setUpperLimitEnabled(true);
    // Set before the flash-all start. A new gauge has its upper limit at 1000, and a flash-all
    // start of 9 given first would be raised to that.
    gauge->setUpperLimitStart(8.5);
    gauge->setUpperLimitColour(zarn::Rgba{4, 5, 6, 255});
    gauge->setUpperLimitFlash(true);
    gauge->setFlashAllEnabled(true);
    gauge->setFlashAllStart(9);
    gauge->setFlashRate(250);
    const auto again = reloaded<BarTachoGauge>(*gauge);
    EXPECT_TRUE(again->rectangular());
    EXPECT_TRUE(again->smoothEdges());
    EXPECT_EQ(again->labelDivisor(), 1000);
    EXPECT_EQ(again->labelFrequency(), 3);
    EXPECT_TRUE(again->lowerLimitEnabled());
    EXPECT_EQ(again->lowerLimitEnd(), 2.5);
    EXPECT_EQ(again->lowerLimitColour(), (zarn::Rgba{1, 2, 3, 255}));
    EXPECT_TRUE(again->lowerLimitFlash());
    EXPECT_TRUE(again->upperLimitEnabled());
    EXPECT_EQ(again->upperLimitStart(), 8.5);
    EXPECT_EQ(again->upperLimitColour(), (zarn::Rgba{4, 5, 6, 255}));
    EXPECT_TRUE(again->upperLimitFlash());
    EXPECT_TRUE(again->flashAllEnabled());
    EXPECT_EQ(again->flashAllStart(), 9);
    EXPECT_EQ(again->flashRate(), 250);
    EXPECT_EQ(again->rect(), gauge->rect());
    // An item without the values loads the documented defaults.
    {
        SetupUndoScope scope(*setup, zarn::String(u"Bare"));
        for (uint16_t vid : {VID_GRTCL_LABEL_FREQ, VID_DIVISOR, VID_LIMITER_START, VID_FLASH_ALL_START, VID_DURATION,
                             VID_SCREEN_RGB, VID_WARNING_RGB})
            gauge->item()->deleteValue(vid);
        scope.close();
    }
    const auto bare = reloaded<BarTachoGauge>(*gauge);
    // Differs from a new gauge, which stores a frequency of 1: a missing value is read as 0, which
    // means no labels.
    EXPECT_EQ(bare->labelFrequency(), 0);
    EXPECT_EQ(bare->labelDivisor(), 1);
    EXPECT_EQ(bare->upperLimitStart(), 1000);
    EXPECT_EQ(bare->flashAllStart(), 1000);
    EXPECT_EQ(bare->flashRate(), 500);
    EXPECT_EQ(bare->lowerLimitColour(), (zarn::Rgba{0, 128, 0, 255}));
    EXPECT_EQ(bare->upperLimitColour(), (zarn::Rgba{255, 0, 0, 255}));
}

TEST_F(BarTachoGaugeTest, PropertiesAfterTheBarBase)
{
    const auto gauge = addTacho();
    const std::vector<PlainGaugeTest::Row> all = rows(*gauge);
    // Stops the test here if there are fewer rows, since end() - 20 would then point before the
    // beginning.
    ASSERT_GE(all.size(), 20u);
    // Only the last rows are compared, so the bar base may change its earlier rows without
    // touching this test.
    const std::vector<PlainGaugeTest::Row> tail(all.end() - 20, all.end());
    // The bar base's rows end with the preview; the tacho's own follow.
    const std::vector<PlainGaugeTest::Row> expected{
        {"gauge/inputPreviewValue", "Input Value", "design"},
        {"gauge/labelColour", "Label Colour", "appearance"},
        {"gauge/labelFont", "Label Font", "appearance"},
        {"gauge/barTachoRectangular", "Rectangular Tacho", "appearance"},
        {"gauge/separatorsBetweenBars", "Separators Between Bars", "appearance"},
        {"gauge/smoothEdges", "Smooth Edges", "appearance"},
        {"gauge/formatString", "Format", "data"},
        {"gauge/labelFrequency", "Label Frequency", "data"},
        {"gauge/labelDivisor", "Label Divisor", "data"},
        {"gauge/lowerLimitEnabled", "Lower Limit Enabled", "lower_limit"},
        {"gauge/lowerLimitEnd", "Lower Limit End", "lower_limit"},
        {"gauge/lowerLimitColour", "Lower Limit Colour", "lower_limit"},
        {"gauge/upperLimitEnabled", "Upper Limit Enabled", "upper_limit"},
        {"gauge/upperLimitStart", "Upper Limit Start", "upper_limit"},
        {"gauge/upperLimitColour", "Upper Limit Colour", "upper_limit"},
        {"gauge/lowerLimitFlash", "Lower Limit Flash", "flash"},
        {"gauge/upperLimitFlash", "Upper Limit Flash", "flash"},
        {"gauge/flashAllEnabled", "Flash All Enabled", "flash"},
        {"gauge/flashAllStart", "Flash All Start", "flash"},
        {"gauge/flashRate", "Flash Rate", "flash"},
    };
    EXPECT_EQ(tail, expected);
    // Each entry gives the property, the text to enter and a check that the gauge then has the new
    // value.
    expectEditsAreSingleSteps<BarTachoGauge>(
        *gauge, {{"gauge/smoothEdges", "1", [](const BarTachoGauge& g) { return g.smoothEdges(); }},
                 {"gauge/labelDivisor", "1000", [](const BarTachoGauge& g) { return g.labelDivisor() == 1000; }},
                 {"gauge/flashRate", "300", [](const BarTachoGauge& g) { return g.flashRate() == 300; }},
                 {"gauge/lowerLimitEnd", "4", [](const BarTachoGauge& g) { return g.lowerLimitEnd() == 4; }}});
}

TEST_F(BarTachoGaugeTest, DrawsEachForm)
{
    struct Case {
        const char* name;
        bool rectangular;
        bool smooth;
        bool separators;
        uint16_t frequency;
    };
    for (const Case c : {Case{"BarTachoGauge-stepped", false, false, true, 2},
                         Case{"BarTachoGauge-smooth", false, true, false, 5},
                         Case{"BarTachoGauge-outline", false, false, false, 0},
                         Case{"BarTachoGauge-rectangular", true, false, true, 1},
                         Case{"BarTachoGauge-smooth-plain", false, true, true, 0},
                         Case{"BarTachoGauge-rectangular-plain", true, false, false, 0}}) {
        SCOPED_TRACE(c.name);
        const auto gauge = addTacho({10, 10, 200, 120});
        gauge->setBackgroundColour(kBarTachoBack);
        gauge->setLineColour(kBarTachoLine);
        gauge->setFillColour(kBarTachoFill);
        gauge->setLabelColour(zarn::Rgba{0, 0, 200, 255});
        gauge->setLabelFont(zarn::GaugeFont(zarn::String(u"DejaVu Sans"), 10));
        gauge->setRectangular(c.rectangular);
        gauge->setSmoothEdges(c.smooth);
        gauge->setSeparators(c.separators);
        gauge->setLabelFrequency(c.frequency);
        // With a range of ten bars, 6 fills bars 0 to 5; bars 2 and 8 lie well to either side of
        // that border.
        gauge->setInputPreviewValue(6);
        const zarn::raster::AggCanvas drawn = picture(*gauge);
        // The picture puts the gauge at (5, 5), hence the 5 added to each pixel position below.
        const BarTachoGeometry g = gauge->geometry(0);
        // The middle of bar 2 is filled, of bar 8 not.
        const auto centre = [&](int bar) {
            const BarTachoEdge& l = g.edges[size_t(bar)];
            const BarTachoEdge& r = g.edges[size_t(bar) + 1];
            // The two edges of a bar can differ in height. The larger upper and the smaller lower
            // bound the part common to both, so the middle of that part lies inside the bar
            // whatever its slope.
            return drawn.pixel(5 + (l.x + r.x) / 2, 5 + (std::max(l.upper, r.upper) + std::min(l.lower, r.lower)) / 2);
        };
        // Rectangular bars reach the top everywhere, so they leave no free corner above the first
        // bar to look at.
        if (!c.rectangular) {
            EXPECT_EQ(centre(2), kBarTachoFill);
            EXPECT_EQ(centre(8), kBarTachoBack);
            // Above the first bar the gauge leaves the page alone.
            EXPECT_EQ(drawn.pixel(5 + 5, 5 + 5), (zarn::Rgba{128, 128, 128, 255}));
        }
        // Every form is saved as a picture, but only those without labels are compared with a
        // stored one.
        EXPECT_TRUE(savePng(drawn, c.name));
        if (c.frequency == 0) {
            EXPECT_TRUE(goldenpicture::matchesGolden(drawn, c.name));
        }
    }
}

} // namespace
