/*
 * Checks LimiterGauge, a row of equal lights 3 pixels apart, from creation to the drawn picture.
 * The setup item stores the size of one light and the count; the width is worked out from them as
 * (size + 3) * count - 3, so size and count limit each other on the display. The tests change a
 * gauge through its setters or write to its item directly, then look at the gauge, the stored
 * value, a copy reloaded from the item, or pixels of the picture. The drawing tests count on a
 * border of 5 pixels round the gauge in the picture.
 */
#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/tachos/LimiterGauge.h>

using namespace gaugetest;
using namespace plaingauges;

namespace {

constexpr zarn::Rgba kLimiterLit{51, 221, 51, 255};
// Differs from the lit colour on purpose: a new gauge has the same colour for fill and background,
// which would hide from a pixel test whether a light is on.
constexpr zarn::Rgba kLimiterOff{10, 20, 200, 255};

class LimiterGaugeTest : public PlainGaugeTest {
protected:
    std::shared_ptr<LimiterGauge> addLimiter(const GaugeRect& rect = {10, 10, 162, 30})
    {
        auto gauge = add<LimiterGauge>(LimiterGauge::kTypeCode, rect);
        return gauge;
    }
    // Five lights of 30 pixels.
    std::shared_ptr<LimiterGauge> fiveLights()
    {
        // The count is capped by the light size and the height by the count. Five lights of 30 fit
        // both limits on a display of 320 pixels: (30 + 3) * 5 - 3 = 162 wide.
        auto gauge = addLimiter();
        gauge->setCount(5);
        gauge->setHeight(30);
        return gauge;
    }
};

TEST_F(LimiterGaugeTest, FactoryMakesTheKindForCode8)
{
    // The literal 8 is used here, not kTypeCode, so a changed constant shows up. The row is
    // asserted first because the next lines read through the pointer.
    const GaugeFactory::Row* row = GaugeFactory::findRow(8);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Limiter");
    EXPECT_EQ(row->iconBase, "gauge-limiter");
    const auto gauge = addLimiter();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 8);
    EXPECT_EQ(u8(gauge->classTitle()), "Limiter");
    EXPECT_EQ(u8(gauge->classTip()), "Indicator that shows when a channel passes its limit.");
    EXPECT_EQ(gauge->svgIcon(), "gauge-limiter.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-limiter-24.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{162, 30}));
    // No setter has run on this gauge, so these values must have been written when it was made.
    for (uint16_t vid : {VID_POSX, VID_POSY, VID_SIZE, VID_LINE_RGB, VID_FILL_RGB, VID_BK_RGB, VID_BOOL, VID_COUNT,
                         VID_LIMITER_START, VID_LIMITER_OFFSET})
        EXPECT_TRUE(gauge->item()->hasValue(vid)) << vid;
}

TEST_F(LimiterGaugeTest, WidthFollowsTheLights)
{
    const auto gauge = fiveLights();
    EXPECT_EQ(gauge->size(), (GaugeSize{162, 30}));
    // The item holds the side of one light, 30, and not the width of 162.
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZE), 30);
    // Fewer lights leave their size alone, so the width shrinks to 33 * 3 - 3 = 96. The reloaded
    // copy must reach the same width from the stored size and count.
    gauge->setCount(3);
    EXPECT_EQ(gauge->size(), (GaugeSize{96, 30}));
    EXPECT_EQ(reloaded<LimiterGauge>(*gauge)->size(), (GaugeSize{96, 30}));
}

// The display of the test setup is 320 pixels wide.
TEST_F(LimiterGaugeTest, LimitsOnA320PixelDisplay)
{
    const auto gauge = fiveLights();
    // The limits below hold for this width alone, so a different test display stops the test here.
    ASSERT_EQ(gauge->displaySize().width, 320);
    struct Case {
        int lights;
        int maxSize;
    };
    // The figures fit (320 - 3) / lights - 3 in whole numbers: 317 / 5 = 63, less 3 gives 60. For
    // 100 lights that would be 0, and the result stays at 1. No lights are treated as one.
    for (const Case c : {Case{5, 60}, Case{1, 314}, Case{0, 314}, Case{64, 1}, Case{100, 1}, Case{62, 2}})
        EXPECT_EQ(gauge->maxLightSize(c.lights), c.maxSize) << c.lights;
    struct CountCase {
        int size;
        int maxCount;
    };
    // The figures fit 320 / (size + 3) in whole numbers: 320 / 33 gives 9 lights of 30 pixels. A
    // size of 0 is taken as 1, hence 320 / 4 = 80 for both.
    for (const CountCase c : {CountCase{30, 9}, CountCase{0, 80}, CountCase{1, 80}, CountCase{317, 1}})
        EXPECT_EQ(gauge->maxCount(c.size), c.maxCount) << c.size;

    // With five lights the limit is 60, so a height of 100 is cut down and not refused.
    gauge->setHeight(100);
    EXPECT_EQ(gauge->size().height, 60);
    gauge->setHeight(30);
    // The height goes back to 30 first, because the cap on the count depends on it: 12 lights of
    // 30 become 9. The capped number is also what the item stores.
    gauge->setCount(12);
    EXPECT_EQ(gauge->count(), 9);
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_COUNT), 9);
}

TEST_F(LimiterGaugeTest, WidthEntrySetsTheLightSize)
{
    const auto gauge = fiveLights();
    // The width is turned back into a light size: (200 + 3) / 5 - 3 = 37. Five lights of 37 make
    // 40 * 5 - 3 = 197, so the gauge ends up a little narrower than asked.
    gauge->setWidth(200);
    EXPECT_EQ(gauge->size(), (GaugeSize{197, 37}));
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZE), 37);
    // Taken after the accepted width, so that the refused ones below can be shown to leave no undo
    // step.
    const std::size_t steps = history.entryCount();
    // Below count * 4 - 3 a light would be 0 pixels or less.
    for (int width : {16, 10, 0, -5}) {
        gauge->setWidth(width);
        EXPECT_EQ(gauge->size(), (GaugeSize{197, 37})) << width;
    }
    EXPECT_EQ(history.entryCount(), steps);
    // The smallest width that works for five lights: (17 + 3) / 5 - 3 = 1. At 16 the whole-number
    // division gives 3 - 3 = 0.
    gauge->setWidth(17);
    EXPECT_EQ(gauge->size(), (GaugeSize{17, 1}));
}

TEST_F(LimiterGaugeTest, MouseResizeKeepsTheLightsOnTheDisplay)
{
    const auto gauge = fiveLights();
    // The rectangle alone would allow lights of (500 + 3) / 5 - 3 = 97 pixels; the display limit
    // for five lights brings them down to 60.
    gauge->setRect(GaugeRect(0, 0, 500, 100));
    EXPECT_EQ(gauge->size(), (GaugeSize{(60 + 3) * 5 - 3, 60}));
}

// A stored count of 0 would divide by zero in the width entry: it counts as one light.
TEST_F(LimiterGaugeTest, StoredCountOfZeroCountsAsOneLight)
{
    const auto gauge = fiveLights();
    {
        SetupUndoScope scope(*setup, zarn::String(u"Zero"));
        // Written to the item directly, past the gauge's own setter, to stand for a setup that
        // already holds a 0.
        gauge->item()->setValueT<uint16_t>(VID_COUNT, 0);
        scope.close();
    }
    const auto again = reloaded<LimiterGauge>(*gauge);
    // The stored 0 is still reported as it is; just the size calculations treat it as one light.
    EXPECT_EQ(again->count(), 0);
    EXPECT_EQ(again->size(), (GaugeSize{30, 30}));
    // With one light the width is the light size: (40 + 3) / 1 - 3 = 40.
    again->setWidth(40);
    EXPECT_EQ(again->size(), (GaugeSize{40, 40}));
    // One light may be as wide as the display, and no taller than it.
    again->setHeight(1000);
    EXPECT_EQ(again->size(), (GaugeSize{240, 240}));
    // Drawing has to cope with the count of 0 too. The picture is 240 pixels plus a border of 5 on
    // both sides.
    const zarn::raster::AggCanvas drawn = picture(*again);
    EXPECT_EQ(drawn.width(), 250);
}

TEST_F(LimiterGaugeTest, FirstUseCentresThreeLights)
{
    const auto gauge = addLimiter({20, 30, 100, 60});
    // Three lights of 30 take 96 of the 100 pixels across and 30 of the 60 down. Half of what is
    // left over moves the gauge by 2 and 15, from (20, 30) to (22, 45).
    gauge->initNew({20, 30, 100, 60});
    EXPECT_EQ(gauge->count(), 3);
    // 100 / 3 - 3 = 30: three lights of 30 make 96 pixels.
    EXPECT_EQ(gauge->rect(), GaugeRect(22, 45, 96, 30));
    EXPECT_EQ(gauge->lineColour(), (zarn::Rgba{51, 51, 51, 255}));
    EXPECT_EQ(gauge->fillColour(), kLimiterLit);
    EXPECT_EQ(gauge->backgroundColour(), kLimiterLit);
    const auto again = reloaded<LimiterGauge>(*gauge);
    EXPECT_EQ(again->rect(), gauge->rect());
    EXPECT_EQ(again->count(), 3);
    // A rectangle narrower than three lights of one pixel still gives them.
    const auto tiny = addLimiter({50, 50, 4, 4});
    // 4 / 3 - 3 is below zero, so the light size is raised to 1 and the width is 4 * 3 - 3 = 9,
    // wider than the rectangle given.
    tiny->initNew({50, 50, 4, 4});
    EXPECT_EQ(tiny->size(), (GaugeSize{9, 1}));
}

TEST_F(LimiterGaugeTest, ValuesSurviveStoreAndLoad)
{
    const auto gauge = fiveLights();
    gauge->setLineColour(zarn::Rgba{1, 2, 3, 255});
    gauge->setBackgroundColour(zarn::Rgba{4, 5, 6, 255});
    gauge->setFillColour(zarn::Rgba{7, 8, 9, 255});
    gauge->setCircular(true);
    gauge->setStart(5000);
    gauge->setIncrement(-250.5);
    const auto again = reloaded<LimiterGauge>(*gauge);
    EXPECT_EQ(again->lineColour(), (zarn::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(again->backgroundColour(), (zarn::Rgba{4, 5, 6, 255}));
    EXPECT_EQ(again->fillColour(), (zarn::Rgba{7, 8, 9, 255}));
    EXPECT_TRUE(again->circular());
    EXPECT_EQ(again->count(), 5);
    EXPECT_EQ(again->start(), 5000);
    EXPECT_EQ(again->increment(), -250.5);
    EXPECT_EQ(again->rect(), gauge->rect());
}

TEST_F(LimiterGaugeTest, PropertiesInTheirOrder)
{
    const auto gauge = fiveLights();
    // There is a height row but no width row, since the width follows from height and count.
    const std::vector<PlainGaugeTest::Row> expected{
        {"gauge/name", "Name", "design"},
        {"gauge/input", "Input", "design"},
        {"gauge/inputFilter", "Input Filter", "design"},
        {"gauge/inputPreviewValue", "Input Value", "design"},
        {"gauge/left", "Left", "layout"},
        {"gauge/top", "Top", "layout"},
        {"gauge/height", "Height", "layout"},
        {"gauge/lineColour", "Line", "appearance"},
        {"gauge/backgroundColour", "Background", "appearance"},
        {"gauge/fillColour", "Fill", "appearance"},
        {"gauge/Limiter/lightCount", "Light Count", "appearance"},
        {"gauge/Limiter/circularLights", "Circular Lights", "appearance"},
        {"gauge/Limiter/start", "Start", "data"},
        {"gauge/Limiter/increment", "Increment", "data"},
    };
    EXPECT_EQ(rows(*gauge), expected);
    expectEditsAreSingleSteps<LimiterGauge>(
        *gauge, {{"gauge/Limiter/lightCount", "4", [](const LimiterGauge& g) { return g.count() == 4; }},
                 {"gauge/Limiter/circularLights", "1", [](const LimiterGauge& g) { return g.circular(); }},
                 {"gauge/Limiter/start", "12.5", [](const LimiterGauge& g) { return g.start() == 12.5; }},
                 {"gauge/Limiter/increment", "-3", [](const LimiterGauge& g) { return g.increment() == -3; }},
                 {"gauge/height", "20", [](const LimiterGauge& g) { return g.size().height == 20; }}});
}

TEST_F(LimiterGaugeTest, PreviewSliderRunsFromStartToCountTimesIncrement)
{
    const auto gauge = fiveLights();
    gauge->setStart(100);
    gauge->setIncrement(50);
    LimiterGauge::PreviewRange range = gauge->previewRange();
    EXPECT_EQ(range.minimum, 100);
    // The far end is the count times the increment, 5 * 50, without the start added.
    EXPECT_EQ(range.maximum, 250);
    EXPECT_DOUBLE_EQ(range.step, 0.5);
    // A negative increment puts the far end below the start: 5 * -10 = -50. The two ends change
    // places, so minimum stays below maximum.
    gauge->setIncrement(-10);
    range = gauge->previewRange();
    EXPECT_EQ(range.minimum, -50);
    EXPECT_EQ(range.maximum, 100);
}

TEST_F(LimiterGaugeTest, CheckNamesAMissingInput)
{
    const auto gauge = fiveLights();
    SetupCheckModel checks(setup.get());
    const auto items = runCheck(*gauge, checks);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(u8(items[0]->text()).find("Missing input"), std::string::npos);
}

// Which lights are lit, read from the picture: the centre of each light.
std::vector<bool> limiterLitLights(const zarn::raster::AggCanvas& drawn, int lights, int size)
{
    // Light i begins at 5 + (size + 3) * i. For lights of 30 the centres are at x = 20, 53, 86 and
    // so on, well away from outlines and round corners.
    std::vector<bool> lit;
    for (int i = 0; i < lights; ++i)
        lit.push_back(drawn.pixel(5 + (size + 3) * i + size / 2, 5 + size / 2) == kLimiterLit);
    return lit;
}

TEST_F(LimiterGaugeTest, LightsFromThePreviewValue)
{
    const auto gauge = fiveLights();
    gauge->setFillColour(kLimiterLit);
    gauge->setBackgroundColour(kLimiterOff);
    gauge->setLineColour(zarn::Rgba{0, 0, 0, 255});
    struct Case {
        const char* name;
        bool circular;
        double start;
        double increment;
        double preview;
        std::vector<bool> lit;
    };
    // Light i has the threshold start + i * increment and is lit once the value reaches it.
    // Rising: 6000 meets 5000, 5500 and 6000, so three are lit. Falling: the thresholds are 100,
    // 90, 80, 70 and 60, and 85 reaches the last three, so the row fills from its far end.
    const std::vector<Case> cases{
        {"LimiterGauge-rising", false, 5000, 500, 6000, {true, true, true, false, false}},
        {"LimiterGauge-below", false, 5000, 500, 4999, {false, false, false, false, false}},
        {"LimiterGauge-falling", true, 100, -10, 85, {false, false, true, true, true}},
        {"LimiterGauge-all", true, 0, 5, 1e9, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gauge->setCircular(c.circular);
        gauge->setStart(c.start);
        gauge->setIncrement(c.increment);
        gauge->setPreviewValue(c.preview);
        const zarn::raster::AggCanvas drawn = picture(*gauge);
        EXPECT_EQ(limiterLitLights(drawn, 5, 30), c.lit);
        // Each light has its outline in the line colour; round ones leave their corners.
        EXPECT_EQ(drawn.pixel(5 + 15, 5), (zarn::Rgba{0, 0, 0, 255}));
        // The corner pixel shows the grey backdrop just when the lights are round; a square light
        // covers it with its outline.
        EXPECT_EQ(drawn.pixel(5, 5) == (zarn::Rgba{128, 128, 128, 255}), c.circular);
        // The gap between lights shows what lay beneath.
        EXPECT_EQ(drawn.pixel(5 + 31, 5 + 15), (zarn::Rgba{128, 128, 128, 255}));
        EXPECT_TRUE(savePng(drawn, c.name));
        EXPECT_TRUE(goldenpicture::matchesGolden(drawn, c.name));
    }
}

} // namespace
