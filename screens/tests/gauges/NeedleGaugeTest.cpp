/*
 * Checks the dial gauge that serves as needle or arc depending on its type code: angles, bounds,
 * automatic sizing, storage, undo steps, property rows and drawing. Most tests create a dial on
 * the page, set its geometry and compare the members with the values in its item. Saving and
 * opening is imitated by having the factory make a second gauge over the same item and loading it.
 * Drawing tests render into a canvas with a margin and probe single pixels. Explicit geometry
 * needs auto-size off, because new dials fit themselves to their box.
 */
#include "PlainGaugeTestSupport.h"

#include <screens/gauges/NeedleGauge.h>

#include <setup/displays/DisplayTypeInfo.h>

#include <cmath>
#include <numbers>

using namespace gaugetest;
using namespace plaingauges;

namespace {

// Radians per degree as the display counts them, with 22/7 for pi. A half turn, 180 * kF, is
// therefore slightly more than the real pi.
constexpr double kF = NeedleGauge::kDisplayRadians;

class NeedleGaugeTest : public PlainGaugeTest {
protected:
    std::shared_ptr<NeedleGauge> addDial(uint16_t code, const GaugeRect& rect = {100, 60, 40, 40})
    {
        return add<NeedleGauge>(code, rect);
    }
    // A dial with every geometric value given, auto-size off.
    std::shared_ptr<NeedleGauge> dial(uint16_t code, int cx, int cy, int offset, int length,
                                      const GaugeRect& rect = {100, 60, 40, 40})
    {
        auto gauge = addDial(code, rect);
        // Comes first: a new dial has auto-size on, and its centre, offset and length would then
        // follow the box instead of the values given here.
        gauge->setAutoSize(false);
        gauge->setCentreX(int16_t(cx));
        gauge->setCentreY(int16_t(cy));
        gauge->setCentreOffset(int16_t(offset));
        gauge->setLength(int16_t(length));
        return gauge;
    }
    // What opening the setup again gives: the factory's gauge over the item.
    std::shared_ptr<NeedleGauge> reopened(const Gauge& gauge)
    {
        auto again = std::dynamic_pointer_cast<NeedleGauge>(GaugeFactory::makeGauge(page.get(), gauge.item()));
        // Thrown because gtest's fatal assertions need a function that returns void.
        if (!again)
            throw std::runtime_error("the factory made another kind");
        // Making the gauge and reading its values are two steps; without the load the stored
        // values would not be taken up.
        again->load();
        return again;
    }
    // The canvas is 10 pixels larger than the gauge each way and the origin lies at (5, 5), so a
    // gauge coordinate is found 5 pixels further on in the canvas. The margin also shows what is
    // drawn just outside the box.
    zarn::raster::AggCanvas drawn(NeedleGauge& gauge, bool smooth)
    {
        const GaugeSize s = gauge.size();
        zarn::raster::AggCanvas canvas(s.width + 10, s.height + 10, zarn::Rgba{255, 255, 255, 255},
                                       zarn::raster::AggCanvas::Format::Bgr24);
        FontManagerWx fonts(setup.get(), FontManagerWx::kPurposeScreen);
        GaugeRenderer renderer(fonts, smooth);
        gauge.setAntiAliased(smooth);
        renderer.attachBitmap(canvas);
        renderer.setOrigin({5, 5});
        gauge.render(renderer);
        // Drawn after the gauge so that the selection outline lies on top of it.
        gauge.renderOverlay(renderer);
        // The renderer lets go of the canvas before the canvas is returned.
        renderer.detachBitmap();
        return canvas;
    }
};

TEST_F(NeedleGaugeTest, FactoryRowsAndIdentityFollowTheTypeCode)
{
    struct Case {
        uint16_t code;
        const char* classKey;
        const char* title;
        const char* icon;
    };
    for (const Case& c : {Case{28, "gaugeClass/Needle", "Needle", "gauge-needle"},
                          Case{42, "gaugeClass/Arc", "Arc", "gauge-arc"}}) {
        SCOPED_TRACE(c.code);
        const GaugeFactory::Row* row = GaugeFactory::findRow(c.code);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->classKey, c.classKey);
        EXPECT_EQ(row->iconBase, c.icon);
        const auto gauge = addDial(c.code);
        EXPECT_EQ(gauge->classKey(), c.classKey);
        EXPECT_EQ(u8(gauge->classTitle()), c.title);
        EXPECT_EQ(gauge->svgIcon(), std::string(c.icon) + ".svg");
        // The size text goes between the base name and the extension, as in "gauge-needle16.png".
        EXPECT_EQ(gauge->iconName(zarn::String(u"16")), std::string(c.icon) + "16.png");
        EXPECT_EQ(gauge->defaultSize(), (GaugeSize{40, 40}));
        // The code is in the item as well, which is what the factory goes by when the setup is
        // opened again.
        EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), c.code);
    }
}

TEST_F(NeedleGaugeTest, ValuesMapToAnglesAsTheDisplayComputesThem)
{
    struct Case {
        const char* name;
        double minimum, maximum;
        uint16_t start, end;
        double preview;
        double expected;
    };
    // The way from the start angle is rounded to whole degrees. 501 of 1000 over 320 degrees is
    // 160.32, which becomes 160, the angle of 500; 503 gives 160.96, which becomes 161, the angle
    // of 503.125. An end angle below the start gets 360 added: 340 to 20 is a sweep of 40 degrees,
    // and its middle lies at 360.
    const Case cases[] = {
        {"middle of 0..1000 over 20..340", 0, 1000, 20, 340, 500, 20 * kF + 500 * 320 * kF / 1000},
        {"501 snaps to a whole degree", 0, 1000, 20, 340, 501, 20 * kF + 500 * 320 * kF / 1000},
        {"503 snaps to 503.125", 0, 1000, 20, 340, 503, 20 * kF + 503.125 * 320 * kF / 1000},
        {"below the range stays at the start", 0, 1000, 20, 340, -50, 20 * kF},
        {"above the range stays at the end", 0, 1000, 20, 340, 5000, 340 * kF},
        {"equal ends are a range of 1", 5, 5, 0, 100, 6, 100 * kF},
        {"through the bottom: end + 360", 0, 40, 340, 20, 20, 340 * kF + 20 * 40 * kF / 40},
        {"equal angles point at the start", 0, 100, 90, 90, 70, 90 * kF},
        {"falling scale: the low value at the end", 1000, 0, 20, 340, 0, 340 * kF},
        {"falling scale: the high value at the start", 1000, 0, 20, 340, 1000, 340 * kF - 1000 * 320 * kF / 1000},
        {"falling scale, middle", 1000, 0, 20, 340, 250, 340 * kF - 250 * 320 * kF / 1000},
    };
    // One gauge serves all the cases, so each sets all five inputs and nothing carries over from
    // the case before.
    const auto gauge = addDial(NeedleGauge::kNeedleCode);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gauge->setMinimum(c.minimum);
        gauge->setMaximum(c.maximum);
        gauge->setStartAngle(c.start);
        gauge->setEndAngle(c.end);
        gauge->setPreviewValue(c.preview);
        EXPECT_NEAR(gauge->valueAngle(), c.expected, 1e-12);
    }
    // The display's 22/7 makes the middle of the scale miss straight up a little.
    gauge->setMinimum(0);
    gauge->setMaximum(1000);
    gauge->setStartAngle(20);
    gauge->setEndAngle(340);
    // Half of the 320 degree sweep is 160, which added to the start of 20 points at 180 degrees,
    // straight up.
    gauge->setPreviewValue(500);
    EXPECT_NEAR(gauge->valueAngle(), 180 * kF, 1e-12);
    EXPECT_GT(gauge->valueAngle(), std::numbers::pi);
}

TEST_F(NeedleGaugeTest, PointsAndArcBoundsUseTheExactAngle)
{
    const auto gauge = dial(NeedleGauge::kNeedleCode, 20, 20, 0, 20);
    struct Case {
        int angle;
        double x, y;
    };
    // Angle 0 points down and the angle grows clockwise: 90 is left, 180 up, 270 right, with y
    // growing downwards. The tight tolerance needs the real pi; with 22/7 the point at 180 degrees
    // would be off by about 0.01.
    for (const Case& c : {Case{0, 20, 30}, Case{90, 10, 20}, Case{180, 20, 10}, Case{270, 30, 20}}) {
        SCOPED_TRACE(c.angle);
        const auto [x, y] = gauge->pointAt(10, c.angle);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
    }
    // 20..340 passes left, up and right: the whole circle but the bottom gap.
    const GaugeRect r = gauge->arcBounds(10, 20, 340);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 10);
    // right() and bottom() lie one past the last pixel, hence the subtraction.
    EXPECT_EQ(r.right() - 1, 30);
    // cos 20 degrees times 10 is about 9.4, so the ends of the arc reach 29.4, cut to row 29.
    EXPECT_EQ(r.bottom() - 1, int(std::trunc(20 + std::cos(20 * std::numbers::pi / 180) * 10)));
    // Through the bottom only.
    const GaugeRect bottom = gauge->arcBounds(10, 340, 20);
    // Here the two ends form the top of the box, at row 29, and the lowest point of the circle its
    // last row, 30.
    EXPECT_EQ(bottom.y, int(std::trunc(20 + std::cos(20 * std::numbers::pi / 180) * 10)));
    EXPECT_EQ(bottom.bottom() - 1, 30);
}

TEST_F(NeedleGaugeTest, CheckReportsADialThatLeavesTheDisplayOnce)
{
    const GaugeSize display = page->setup().screenWidth() > 0
                                  ? GaugeSize{int32_t(page->setup().screenWidth()), int32_t(page->setup().screenHeight())}
                                  : GaugeSize{320, 240};
    struct Case {
        const char* name;
        int length;
        bool outside;
    };
    // A 40 x 40 gauge against the top left corner, centre at (20, 20).
    for (const Case& c : {Case{"inside", 15, false}, Case{"touching the edge", 20, false},
                          Case{"one pixel out", 21, true}}) {
        SCOPED_TRACE(c.name);
        const auto gauge = dial(NeedleGauge::kNeedleCode, 20, 20, 0, c.length, {0, 0, 40, 40});
        gauge->setStartAngle(0);
        gauge->setEndAngle(359);
        gauge->setDrawCentre(false);
        EXPECT_EQ(gauge->drawsOutOfBounds(), c.outside);
        SetupCheckModel checks(setup.get());
        // The long dial passes both the left and the top edge, yet one finding must cover both.
        int found = 0;
        for (const SetupCheckItem* item : runCheck(*gauge, checks))
            if (u8(item->text()).find("Will draw out of bounds of the screen") != std::string::npos) {
                ++found;
                EXPECT_EQ(item->level(), Gauge::kCheckError);
            }
        EXPECT_EQ(found, c.outside ? 1 : 0);
    }
    // Confirms that the display is wider than the gauge, so the right edge had no part in the
    // results above.
    EXPECT_GT(display.width, 40);
}

TEST_F(NeedleGaugeTest, NewDialsSizeThemselvesToTheirBox)
{
    struct Case {
        const char* name;
        uint16_t code;
        GaugeRect rect;
        int cx, cy, offset, length;
    };
    // A new arc has inner radius 10 and outer 20: thickness 10.
    const Case cases[] = {
        {"needle 60 x 60", NeedleGauge::kNeedleCode, {50, 50, 60, 60}, 30, 30, 0, 30},
        {"arc 100 x 60", NeedleGauge::kArcCode, {50, 50, 100, 60}, 50, 30, 20, 30},
        {"arc narrower than its thickness", NeedleGauge::kArcCode, {50, 50, 12, 12}, 6, 6, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The length is half the shorter side: 30 for 60 x 60 and for 100 x 60. The arc keeps its
        // thickness of 10, giving an inner radius of 20. In the 12 x 12 box half the side is 6,
        // less than the thickness, so the inner radius becomes 0 and the outer one 10.
        const auto gauge = addDial(c.code, c.rect);
        EXPECT_TRUE(gauge->autoSize());
        EXPECT_EQ(stored<uint8_t>(*gauge, VID_CALCULATED), 1);
        EXPECT_EQ(gauge->centreX(), c.cx);
        EXPECT_EQ(gauge->centreY(), c.cy);
        EXPECT_EQ(gauge->centreOffset(), c.offset);
        EXPECT_EQ(gauge->length(), c.length);
        // The item must agree with the members, since the fitted values are stored and not just
        // kept in memory.
        EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZE), c.length);
        EXPECT_EQ(stored<uint16_t>(*gauge, VID_RT_X_CENTRE), c.cx);
    }
}

TEST_F(NeedleGaugeTest, AutoSizeOfTheArcAndTheNeedleFromTheBoxAndOnReload)
{
    // Auto-size of a 100 x 60 arc with thickness 5.
    auto arc = dial(NeedleGauge::kArcCode, 0, 0, 15, 20, {10, 10, 100, 60});
    EXPECT_EQ(arc->thickness(), 5);
    // Switching it on refits the dial at once. The outer radius becomes half of 60, and the
    // thickness of 20 - 15 = 5 is kept, so the inner radius is 25.
    arc->setAutoSize(true);
    EXPECT_EQ(arc->centreX(), 50);
    EXPECT_EQ(arc->centreY(), 30);
    EXPECT_EQ(arc->length(), 30);
    EXPECT_EQ(arc->centreOffset(), 25);
    // A needle whose centre offset is 40 in a 60 x 60 gauge.
    auto needle = dial(NeedleGauge::kNeedleCode, 0, 0, 40, 20, {10, 10, 60, 60});
    // Half the box is 30, which would end before the offset of 40. The offset stays and the length
    // becomes one more, 41.
    needle->setAutoSize(true);
    EXPECT_EQ(needle->length(), 41);
    EXPECT_EQ(needle->centreOffset(), 40);
}

TEST_F(NeedleGaugeTest, AutoSizeSurvivesReopeningTheSetup)
{
    struct Case {
        const char* name;
        bool autoSize;
    };
    for (const Case& c : {Case{"saved with auto-size", true}, Case{"saved without", false}}) {
        SCOPED_TRACE(c.name);
        // The geometry of 20 differs from the 40 that an 80 x 80 box gives, so the result shows
        // whether the dial was refitted or kept.
        auto gauge = dial(NeedleGauge::kNeedleCode, 20, 20, 0, 20, {10, 10, 80, 80});
        gauge->setAutoSize(c.autoSize);
        // What opening the file again gives: a gauge over an item that holds a size.
        const auto again = reopened(*gauge);
        EXPECT_EQ(again->autoSize(), c.autoSize);
        EXPECT_EQ(again->length(), c.autoSize ? 40 : 20);
        EXPECT_EQ(again->centreX(), c.autoSize ? 40 : 20);
    }
}

TEST_F(NeedleGaugeTest, LoadingTakesStoredValuesAsTheyAre)
{
    auto gauge = dial(NeedleGauge::kNeedleCode, 20, 20, 0, 20);
    {
        SetupUndoScope scope(*setup, zarn::String(u"Edit"));
        // Written straight into the item, past the setters and the limits they apply. The 1 is
        // below the smallest base width a setter accepts.
        gauge->item()->insertValueT<uint16_t>(VID_NEEDLE_WIDTH, 1);
        gauge->item()->insertValueT<uint16_t>(VID_SIZE, 1);
        scope.close();
    }
    const auto again = reopened(*gauge);
    EXPECT_EQ(again->baseWidth(), 1);
    EXPECT_EQ(again->length(), 1);
    // Through the properties the transforms hold.
    again->setBaseWidth(0);
    EXPECT_EQ(again->baseWidth(), 2);
    again->setLength(20000);
    EXPECT_EQ(again->length(), 10000);
    again->setStartAngle(400);
    EXPECT_EQ(again->startAngle(), 360);
}

TEST_F(NeedleGaugeTest, ThicknessMovesTheInnerRadius)
{
    struct Case {
        uint16_t thickness;
        int inner;
    };
    for (const Case& c : {Case{5, 15}, Case{30, 0}, Case{0, 19}, Case{20, 0}, Case{19, 1}}) {
        SCOPED_TRACE(c.thickness);
        auto arc = dial(NeedleGauge::kArcCode, 20, 20, 15, 20);
        const std::size_t steps = history.entryCount();
        // The outer radius stays at 20 and the inner one becomes 20 minus the thickness, held
        // between 0 and 19. A thickness of 30 thus gives 0, and a thickness of 0 gives 19, which
        // leaves a ring one pixel wide.
        arc->setThickness(c.thickness);
        EXPECT_EQ(arc->centreOffset(), c.inner);
        EXPECT_EQ(stored<uint16_t>(*arc, VID_RT_CENTRE_OFFSET), c.inner);
        // A thickness of 5 is what the arc already has, so no step is expected of that case.
        if (c.inner != 15) {
            EXPECT_EQ(history.entryCount(), steps + 1);
            EXPECT_EQ(u8(lastStepText()), "Set arc gauge thickness");
        }
    }
}

TEST_F(NeedleGaugeTest, KindSwitchesBetweenNeedleAndArcOnly)
{
    auto gauge = addDial(NeedleGauge::kNeedleCode);
    const std::size_t steps = history.entryCount();
    // A code that is neither needle nor arc is ignored: the kind stays and no step is made.
    gauge->setKind(7);
    EXPECT_EQ(gauge->typeCode(), 28);
    EXPECT_EQ(history.entryCount(), steps);
    // The same object changes kind: the stored code, the class key and the icon all have to
    // follow, under a step text of its own.
    gauge->setKind(NeedleGauge::kArcCode);
    EXPECT_EQ(gauge->typeCode(), 42);
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 42);
    EXPECT_EQ(gauge->classKey(), "gaugeClass/Arc");
    EXPECT_EQ(gauge->iconName(zarn::String()), "gauge-arc.png");
    EXPECT_EQ(u8(lastStepText()), "Change gauge type");
    gauge->setKind(NeedleGauge::kNeedleCode);
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 28);
    EXPECT_EQ(gauge->classKey(), "gaugeClass/Needle");
}

TEST_F(NeedleGaugeTest, PropertySetFollowsTheKind)
{
    auto gauge = addDial(NeedleGauge::kNeedleCode);
    auto keys = [](Gauge& g) {
        std::vector<std::string> out;
        for (const Row& row : rows(g))
            out.push_back(row.key);
        return out;
    };
    std::vector<std::string> common{"gauge/name",
                                    "gauge/input",
                                    "gauge/inputPreviewValue",
                                    "gauge/left",
                                    "gauge/top",
                                    "gauge/width",
                                    "gauge/height",
                                    "gauge/lineColour",
                                    "gauge/backgroundImage",
                                    "gauge/transparentColour",
                                    "gauge/transparent"};
    // The row for switching the kind exists only where the display type has the arc gauge.
    if (setup->displayTypeInfo().hasArcGauge)
        common.push_back("gauge/type");
    std::vector<std::string> needle = common;
    for (const char* key : {"gauge/Needle/autoSize", "gauge/Needle/centreX", "gauge/Needle/centreY",
                            "gauge/Needle/centreOffset", "gauge/Needle/needleLength", "gauge/Needle/startAngle",
                            "gauge/Needle/endAngle", "gauge/Needle/baseWidth", "gauge/Needle/drawCentre",
                            "gauge/startValue", "gauge/endValue"})
        needle.push_back(key);
    // The arc shows its length and centre offset as outer and inner radius, adds the thickness,
    // and has no rows for base width or the centre.
    std::vector<std::string> arc = common;
    for (const char* key : {"gauge/Arc/autoSize", "gauge/Arc/centreX", "gauge/Arc/centreY", "gauge/Arc/outerRadius",
                            "gauge/Arc/innerRadius", "gauge/Arc/thickness", "gauge/Arc/startAngle",
                            "gauge/Arc/endAngle", "gauge/startValue", "gauge/endValue"})
        arc.push_back(key);
    std::vector<std::string> shown = keys(*gauge);
    // The input filter comes with the input where the base offers it.
    std::erase(shown, "gauge/inputFilter");
    EXPECT_EQ(shown, needle);
    gauge->setKind(NeedleGauge::kArcCode);
    // The set was built for the needle. After the switch the page's pending work is run and the
    // set refreshed before the rows are read again.
    page->refreshPending();
    gauge->refreshProperties();
    shown = keys(*gauge);
    std::erase(shown, "gauge/inputFilter");
    EXPECT_EQ(shown, arc);
}

TEST_F(NeedleGaugeTest, BackgroundStartsMagentaAndOpaque)
{
    for (uint16_t code : {NeedleGauge::kNeedleCode, NeedleGauge::kArcCode}) {
        SCOPED_TRACE(code);
        auto gauge = addDial(code);
        BackgroundGraphic& background = gauge->background();
        EXPECT_EQ(background.transparentColour(), (zarn::Rgba{255, 0, 255, 255}));
        EXPECT_EQ(background.transparentColourDefault(), (zarn::Rgba{255, 0, 255, 255}));
        EXPECT_FALSE(background.isTransparent());
        EXPECT_EQ(background.graphic().get(), nullptr);
        EXPECT_TRUE(background.imageName().empty());
        EXPECT_EQ(&background.gauge(), gauge.get());
        // Magenta reads the same with red and blue exchanged, so this value says nothing about the
        // byte order.
        EXPECT_EQ(stored<uint32_t>(*gauge, VID_BK_RGB), 0xFF00FFu);
        // The same colour again: no step and no write.
        const std::size_t steps = history.entryCount();
        background.setTransparentColour(zarn::Rgba{255, 0, 255, 255});
        EXPECT_EQ(history.entryCount(), steps);
        background.setTransparent(true);
        EXPECT_EQ(history.entryCount(), steps + 1);
        EXPECT_EQ(stored<uint8_t>(*gauge, VID_TRANSPARENT), 1);
        background.setTransparentColour(zarn::Rgba{0, 255, 0, 255});
        EXPECT_EQ(stored<uint32_t>(*gauge, VID_BK_RGB), 0x00FF00u);
        // A second gauge loaded from the item proves that both settings were stored and are read
        // back.
        const auto again = reopened(*gauge);
        EXPECT_TRUE(again->background().isTransparent());
        EXPECT_EQ(again->background().transparentColour(), (zarn::Rgba{0, 255, 0, 255}));
        // The first undo takes back the green and the second the transparency. This works only if
        // loading the second gauge left no step of its own.
        history.undo();
        history.undo();
        EXPECT_FALSE(gauge->background().isTransparent());
    }
}

TEST_F(NeedleGaugeTest, DrawsNeedlesAndArcsIntoTheRenderer)
{
    // Positions are in canvas coordinates: the dial's centre (30, 30) is at (35, 35).
    struct Probe {
        int x, y;
        bool inked;
    };
    struct Case {
        const char* name;
        uint16_t code;
        bool smooth;
        uint16_t baseWidth;
        double preview;
        // The needles are probed 20 pixels from the centre, on a length of 30. The arc's ring runs
        // from radius 20 to 30: (-17, 17) lies about 24 out at 45 degrees, and (-25, 2) just
        // before the 90 degrees that a value of 50 reaches. The point straight up is past the
        // value, and the centre lies inside the ring.
        std::vector<Probe> probes;
    };
    // 60 x 60 dial (the display's 22/7 puts 90 degrees a little above the
    // horizontal: the line lands one row up), centre (30, 30), scale 0..100 over 0..180 degrees; +5 margin.
    const Case cases[] = {
        {"needle down at the minimum", NeedleGauge::kNeedleCode, false, 3, 0,
         {{35, 35 + 20, true}, {35, 35 - 20, false}, {35 + 20, 35, false}}},
        {"needle up at the maximum, smooth", NeedleGauge::kNeedleCode, true, 3, 100,
         {{35, 35 - 20, true}, {35, 35 + 20, false}}},
        {"needle as a line", NeedleGauge::kNeedleCode, false, 1, 50, {{35 - 20, 35 - 1, true}, {35, 35 + 20, false}}},
        {"arc half way", NeedleGauge::kArcCode, false, 3, 50,
         {{35 - 17, 35 + 17, true}, {35 - 25, 35 + 2, true}, {35, 35 - 25, false}, {35, 35, false}}},
        {"arc half way, smooth", NeedleGauge::kArcCode, true, 3, 50,
         {{35 - 17, 35 + 17, true}, {35 - 25, 35 + 2, true}, {35, 35 - 25, false}, {35, 35, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An arc needs an inner radius, here 20 for a ring 10 wide; the needle starts at the
        // centre.
        auto gauge = dial(c.code, 30, 30, c.code == NeedleGauge::kArcCode ? 20 : 0, 30, {10, 10, 60, 60});
        gauge->setMinimum(0);
        gauge->setMaximum(100);
        gauge->setStartAngle(0);
        gauge->setEndAngle(180);
        gauge->setBaseWidth(c.baseWidth);
        gauge->setColour(zarn::Rgba{0, 0, 200, 255});
        gauge->setPreviewValue(c.preview);
        const zarn::raster::AggCanvas canvas = drawn(*gauge, c.smooth);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            const zarn::Rgba px = canvas.pixel(p.x, p.y);
            // The white ground and the blue ink both have strong blue, so red decides: 255 on the
            // ground, 0 in full ink. The limit of 200 also accepts pixels that smoothing covers
            // only in part.
            EXPECT_EQ(px.blue > 100 && px.red < 200, p.inked);
        }
        std::string name = std::string("needle-gauge-") + c.name;
        // Makes a file name of the case name: spaces become dashes and commas are dropped.
        std::replace(name.begin(), name.end(), ' ', '-');
        std::erase(name, ',');
        EXPECT_TRUE(savePng(canvas, name));
    }
}

TEST_F(NeedleGaugeTest, SelectionOverlayOutlinesTheBoundsInAContrastingColour)
{
    auto gauge = dial(NeedleGauge::kNeedleCode, 30, 30, 0, 20, {10, 10, 60, 60});
    gauge->setStartAngle(0);
    gauge->setEndAngle(180);
    gauge->setColour(zarn::Rgba{0, 0, 0, 255});
    // Drawn before the selection is set, as the picture to compare with.
    const zarn::raster::AggCanvas plain = drawn(*gauge, false);
    gauge->setSelected(true);
    const zarn::raster::AggCanvas selected = drawn(*gauge, false);
    // The bounds are in gauge coordinates, so the canvas margin of 5 is added when probing.
    const GaugeRect bounds = gauge->needleBounds();
    // Black moved 30 % towards white.
    const zarn::Rgba corner = selected.pixel(bounds.x + 5, bounds.y + 5);
    // 30 % of 255 is 76.5, cut to 76.
    EXPECT_EQ(corner, (zarn::Rgba{76, 76, 76, 255}));
    // The corner is still ground in the unselected picture, so the colour found above comes from
    // the outline and not from the needle.
    EXPECT_EQ(plain.pixel(bounds.x + 5, bounds.y + 5), (zarn::Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(savePng(selected, "needle-gauge-selected"));
}

TEST_F(NeedleGaugeTest, PreviewStartsAtTheMinimumForNeedlesAndTheMaximumForArcs)
{
    EXPECT_EQ(addDial(NeedleGauge::kNeedleCode)->previewValue(), 0.0);
    // The upper end of a new dial's scale is 1000, so a new arc shows filled where a new needle
    // rests at the start.
    EXPECT_EQ(addDial(NeedleGauge::kArcCode)->previewValue(), 1000.0);
    auto gauge = addDial(NeedleGauge::kNeedleCode);
    struct Case {
        double minimum, maximum, step;
    };
    // The first three steps are a thousandth of the span: 1000 gives 1, 1 gives 0.001, 100 gives
    // 0.1. A span of 0.04 would give 0.00004 that way, but 0.0001 is expected.
    for (const Case& c : {Case{0, 1000, 1}, Case{0, 1, 0.001}, Case{100, 0, 0.1}, Case{0, 0.04, 0.0001}}) {
        gauge->setMinimum(c.minimum);
        gauge->setMaximum(c.maximum);
        const NeedleGauge::PreviewRange r = gauge->previewRange();
        // For a falling scale such as 100 to 0 the ends are exchanged, so the range still runs
        // from low to high.
        EXPECT_EQ(r.minimum, std::min(c.minimum, c.maximum));
        EXPECT_EQ(r.maximum, std::max(c.minimum, c.maximum));
        // The tolerance scales with the step, because a fixed one could hide an error in the
        // smallest steps.
        EXPECT_NEAR(r.step, c.step, c.step * 1e-9);
    }
}

} // namespace
