/*
 * Checks the static shape gauge end to end: how a factory row and first use set it up, how its
 * edits reach the stored item and the undo history, and what it draws. addShape() builds the gauge
 * and runs first-use placement, so the tests start from a grey line, a green fill and a thick
 * rectangle. Much of the code turns on one rule: a gradient belongs to the plain rectangle, so
 * setting the shape or the gradient also changes the other within the same undo step. The drawing
 * tests read single pixels from a picture that leaves 5 pixels around the gauge.
 */
#include "PlainGaugeTestSupport.h"

#include <screens/gauges/ShapeGauge.h>

using namespace gaugetest;
using namespace plaingauges;

namespace {

// The line and fill colours that initNew() gives a new shape; the drawing tests look for these
// same values in the picture.
constexpr zarn::Rgba kShapeGrey{51, 51, 51, 255};
constexpr zarn::Rgba kShapeGreen{51, 255, 51, 255};
// What the picture shows where the gauge paints nothing, for example in the corners cut off by an
// ellipse.
constexpr zarn::Rgba kShapeBackdrop{128, 128, 128, 255};

class ShapeGaugeTest : public PlainGaugeTest {
protected:
    // Adds the gauge and then runs initNew() on the same rectangle. First use shrinks it by a
    // tenth on each side, so the default 50 x 50 box at 100,100 becomes 40 x 40 at 105,105, the
    // size the drawing tests count on.
    std::shared_ptr<ShapeGauge> addShape(const GaugeRect& rect = {100, 100, 50, 50})
    {
        auto gauge = add<ShapeGauge>(ShapeGauge::kTypeCode, rect);
        gauge->initNew(rect);
        return gauge;
    }
};

TEST_F(ShapeGaugeTest, FactoryMakesTheKindForCode14)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(14);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Shape");
    EXPECT_EQ(row->iconBase, "gauge-shape");
    const auto gauge = addShape();
    // The type code is also read back from the item, because the stored number is what tells the
    // kinds apart when a setup is loaded.
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 14);
    EXPECT_EQ(u8(gauge->classTitle()), "Shape");
    EXPECT_EQ(u8(gauge->classTip()), "Displays a static shape");
    EXPECT_EQ(gauge->svgIcon(), "gauge-shape.svg");
    // The name is put together from the icon base, the given suffix and the extension:
    // "gauge-shape" + "-24" + ".png". The separator has to come with the suffix.
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-shape-24.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{80, 80}));
}

TEST_F(ShapeGaugeTest, FirstUsePlacesItATenthInside)
{
    const auto gauge = addShape({20, 30, 50, 50});
    // A tenth of 50 is 5, so the origin moves from 20,30 to 25,35 and both sides lose 2 x 5,
    // leaving 40.
    EXPECT_EQ(gauge->rect(), GaugeRect(25, 35, 40, 40));
    EXPECT_EQ(gauge->lineColour(), kShapeGrey);
    EXPECT_EQ(gauge->fillColour(), kShapeGreen);
    EXPECT_EQ(gauge->shape(), ShapeGaugeShape::Rectangle);
    EXPECT_EQ(gauge->thickness(), ShapeGaugeThickness::Thick);
    EXPECT_EQ(gauge->gradientStart(), (zarn::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(gauge->gradientEnd(), (zarn::Rgba{0, 0, 0, 255}));
    // First use has to write these values into the item and not just set them on the gauge. The
    // failing id is printed because the loop would otherwise not tell which one is absent.
    for (uint16_t vid :
         {VID_POSX, VID_POSY, VID_SIZEX, VID_SIZEY, VID_LINE_RGB, VID_FILL_RGB, VID_SHAPE, VID_THICKNESS, VID_RADIUS,
          VID_GRADIENT_FILL_ACTIVE, VID_DIRECTION, VID_GRADIENT_START_COLOUR_RGB, VID_GRADIENT_END_COLOUR_RGB}) {
        EXPECT_TRUE(gauge->item()->hasValue(vid)) << vid;
    }
}

TEST_F(ShapeGaugeTest, NameEndsInTheShapeWord)
{
    const auto gauge = addShape();
    EXPECT_EQ(u8(gauge->name()), "Shape: Rectangle");
    gauge->setShape(ShapeGaugeShape::Ellipse);
    EXPECT_EQ(u8(gauge->name()), "Shape: Ellipse");
    // A rounded rectangle shares the word of the plain one, so the name alone does not tell the
    // two apart.
    gauge->setShape(ShapeGaugeShape::RoundedRectangle);
    EXPECT_EQ(u8(gauge->name()), "Shape: Rectangle");
}

TEST_F(ShapeGaugeTest, PropertiesInTheirOrder)
{
    const auto gauge = addShape();
    const std::vector<PlainGaugeTest::Row> expected{
        {"gauge/name", "Name", "design"},
        {"gauge/left", "Left", "layout"},
        {"gauge/top", "Top", "layout"},
        {"gauge/width", "Width", "layout"},
        {"gauge/height", "Height", "layout"},
        {"gauge/lineColour", "Line", "appearance"},
        {"gauge/fillColour", "Fill", "appearance"},
        {"gauge/Shape/shape", "Shape", "appearance"},
        {"gauge/cornerRadius", "Corner Radius", "appearance"},
        {"gauge/Shape/borderThickness", "Thickness", "appearance"},
        {"gauge/gradientFillEnable", "Enable Gradient", "gradient"},
        {"gauge/gradientDirection", "Direction", "gradient"},
        {"gauge/gradientStartColour", "Start Colour", "gradient"},
        {"gauge/gradientEndColour", "End Colour", "gradient"},
    };
    // Compares key, label and group of the rows as one list, so a row that is moved, added or
    // dropped fails here as well as one that is renamed.
    EXPECT_EQ(rows(*gauge), expected);
    EXPECT_EQ(u8(property(*gauge, "gauge/Shape/shape")->valueText()), "Rectangle");
}

TEST_F(ShapeGaugeTest, ValuesSurviveStoreAndLoad)
{
    const auto gauge = addShape();
    gauge->setLineColour(zarn::Rgba{1, 2, 3, 255});
    gauge->setFillColour(zarn::Rgba{4, 5, 6, 255});
    gauge->setThickness(ShapeGaugeThickness::Thin);
    gauge->setCornerRadius(9);
    gauge->setGradient(true);
    gauge->setGradientDirection(ShapeGaugeDirection::Down);
    gauge->setGradientStart(zarn::Rgba{10, 20, 30, 255});
    gauge->setGradientEnd(zarn::Rgba{40, 50, 60, 255});
    // This reload happens while the shape is still a rectangle, since a gradient and another shape
    // cannot be stored together. The shape is therefore tested by a second reload at the end,
    // after the gradient values have been compared.
    const auto again = reloaded<ShapeGauge>(*gauge);
    EXPECT_EQ(again->lineColour(), (zarn::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(again->fillColour(), (zarn::Rgba{4, 5, 6, 255}));
    EXPECT_EQ(again->thickness(), ShapeGaugeThickness::Thin);
    EXPECT_EQ(again->cornerRadius(), 9);
    EXPECT_TRUE(again->hasGradient());
    EXPECT_EQ(again->gradientDirection(), ShapeGaugeDirection::Down);
    EXPECT_EQ(again->gradientStart(), (zarn::Rgba{10, 20, 30, 255}));
    EXPECT_EQ(again->gradientEnd(), (zarn::Rgba{40, 50, 60, 255}));
    // Colours are stored as one number with red in the lowest byte: 10 + 20 * 256 + 30 * 65536 =
    // 1971210. Alpha has no part in it.
    EXPECT_EQ(stored<uint32_t>(*gauge, VID_GRADIENT_START_COLOUR_RGB), 10u + 20u * 256 + 30u * 65536);
    EXPECT_EQ(again->rect(), gauge->rect());

    gauge->setShape(ShapeGaugeShape::Ellipse);
    EXPECT_EQ(reloaded<ShapeGauge>(*gauge)->shape(), ShapeGaugeShape::Ellipse);
}

TEST_F(ShapeGaugeTest, HasNoInputToCheck)
{
    const auto gauge = addShape();
    SetupCheckModel checks(setup.get());
    // A shape takes no input channel, so the setup check has nothing to report for it.
    EXPECT_TRUE(runCheck(*gauge, checks).empty());
}

TEST_F(ShapeGaugeTest, AnotherShapeSwitchesTheGradientOffInTheSameStep)
{
    const auto gauge = addShape();
    gauge->setGradient(true);
    // Counted after the gradient is on, so that the difference below covers the shape change
    // alone.
    const std::size_t steps = history.entryCount();
    gauge->setShape(ShapeGaugeShape::Ellipse);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Set Shape Type");
    EXPECT_FALSE(gauge->hasGradient());
    // The flag stays in the item as 0; it is not removed.
    EXPECT_EQ(stored<uint8_t>(*gauge, VID_GRADIENT_FILL_ACTIVE), 0);
    EXPECT_EQ(u8(gauge->name()), "Shape: Ellipse");
    // One undo has to bring back the shape, the gradient and the name together, and the gauge
    // follows without an explicit load.
    history.undo();
    EXPECT_EQ(gauge->shape(), ShapeGaugeShape::Rectangle);
    EXPECT_TRUE(gauge->hasGradient());
    EXPECT_EQ(u8(gauge->name()), "Shape: Rectangle");
    history.redo();
    EXPECT_EQ(gauge->shape(), ShapeGaugeShape::Ellipse);
    EXPECT_FALSE(gauge->hasGradient());
}

TEST_F(ShapeGaugeTest, GradientMakesTheShapeARectangle)
{
    struct Case {
        ShapeGaugeShape from;
        bool gradient;
        const char* step;
    };
    // The third case asks an ellipse, which has no gradient, to switch its gradient off. That
    // still records one step and turns the shape into a rectangle, so setGradient() may not return
    // early just because the flag is unchanged.
    for (const Case& c : {Case{ShapeGaugeShape::Ellipse, true, "Enable Gradient Fill"},
                          Case{ShapeGaugeShape::RoundedRectangle, true, "Enable Gradient Fill"},
                          Case{ShapeGaugeShape::Ellipse, false, "Disable Gradient Fill"}}) {
        SCOPED_TRACE(c.step);
        const auto gauge = addShape();
        gauge->setShape(c.from);
        const std::size_t steps = history.entryCount();
        gauge->setGradient(c.gradient);
        EXPECT_EQ(history.entryCount(), steps + 1);
        EXPECT_EQ(u8(lastStepText()), c.step);
        EXPECT_EQ(gauge->shape(), ShapeGaugeShape::Rectangle);
        EXPECT_EQ(gauge->hasGradient(), c.gradient);
    }
}

TEST_F(ShapeGaugeTest, EachEditIsOneLabelledStepThatUndoAndRedoFollow)
{
    const auto gauge = addShape();
    // Each entry gives a property key, the text typed into it and a test of the resulting value.
    // Colours are written in hex with red first, so "#102030" must arrive as 16, 32, 48. A test
    // looks at the edited value alone, because an edit can have side effects: enabling the
    // gradient also resets the shape.
    expectEditsAreSingleSteps<ShapeGauge>(
        *gauge,
        {
            {"gauge/lineColour", "#102030",
             [](const ShapeGauge& g) {
                 return g.lineColour() == zarn::Rgba{16, 32, 48, 255};
             }},
            {"gauge/fillColour", "#405060",
             [](const ShapeGauge& g) {
                 return g.fillColour() == zarn::Rgba{64, 80, 96, 255};
             }},
            {"gauge/Shape/shape", "Ellipse", [](const ShapeGauge& g) { return g.shape() == ShapeGaugeShape::Ellipse; }},
            {"gauge/cornerRadius", "4", [](const ShapeGauge& g) { return g.cornerRadius() == 4; }},
            {"gauge/Shape/borderThickness", "Thin",
             [](const ShapeGauge& g) { return g.thickness() == ShapeGaugeThickness::Thin; }},
            {"gauge/gradientFillEnable", "1", [](const ShapeGauge& g) { return g.hasGradient(); }},
            {"gauge/gradientDirection", "Top to Bottom",
             [](const ShapeGauge& g) { return g.gradientDirection() == ShapeGaugeDirection::Down; }},
            {"gauge/gradientStartColour", "#708090",
             [](const ShapeGauge& g) {
                 return g.gradientStart() == zarn::Rgba{112, 128, 144, 255};
             }},
            {"gauge/gradientEndColour", "#A0B0C0",
             [](const ShapeGauge& g) {
                 return g.gradientEnd() == zarn::Rgba{160, 176, 192, 255};
             }},
        });
}

TEST_F(ShapeGaugeTest, DrawsEachShape)
{
    struct Case {
        const char* name;
        std::function<void(ShapeGauge&)> set;
        // Points count from the gauge's top left corner, not from that of the picture.
        std::vector<std::pair<GaugePoint, zarn::Rgba>> probes;
    };
    // The probes sit on both sides of an edge. A thick line covers pixels 0 to 2, so 2,2 is grey
    // and 3,3 already green; a thin one covers pixel 0 alone. For the ellipse and the rounded
    // rectangle, 0,0 lies outside the outline, while 20,0 is the middle of the top edge and shows
    // the line.
    const Case cases[] = {
        {"ShapeGauge-rectangle",
         [](ShapeGauge&) {},
         {{{0, 0}, kShapeGrey}, {{2, 2}, kShapeGrey}, {{3, 3}, kShapeGreen}, {{20, 20}, kShapeGreen}}},
        {"ShapeGauge-thin",
         [](ShapeGauge& g) { g.setThickness(ShapeGaugeThickness::Thin); },
         {{{0, 0}, kShapeGrey}, {{1, 1}, kShapeGreen}}},
        {"ShapeGauge-ellipse",
         [](ShapeGauge& g) { g.setShape(ShapeGaugeShape::Ellipse); },
         {{{0, 0}, kShapeBackdrop}, {{20, 20}, kShapeGreen}, {{20, 0}, kShapeGrey}}},
        {"ShapeGauge-rounded",
         [](ShapeGauge& g) {
             g.setShape(ShapeGaugeShape::RoundedRectangle);
             g.setCornerRadius(10);
         },
         {{{0, 0}, kShapeBackdrop}, {{20, 20}, kShapeGreen}, {{20, 0}, kShapeGrey}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gauge = addShape();
        c.set(*gauge);
        const zarn::raster::AggCanvas drawn = picture(*gauge);
        for (const auto& [at, colour] : c.probes) {
            // The 5 is the margin of the picture around the gauge: probe 20,20 reads pixel 25,25.
            EXPECT_EQ(drawn.pixel(5 + at.x, 5 + at.y), colour) << at.x << "," << at.y;
        }
        EXPECT_TRUE(savePng(drawn, c.name));
    }
}

// The first colour at the side the direction leaves, the line over it.
TEST_F(ShapeGaugeTest, DrawsAGradientRectangle)
{
    const auto gauge = addShape();
    gauge->setGradient(true);
    gauge->setGradientDirection(ShapeGaugeDirection::Down);
    gauge->setGradientStart(zarn::Rgba{255, 0, 0, 255});
    gauge->setGradientEnd(zarn::Rgba{0, 0, 255, 255});
    const zarn::raster::AggCanvas drawn = picture(*gauge);
    EXPECT_EQ(drawn.pixel(5, 5), kShapeGrey);
    // Row 3 is the first below the 3 pixel line and row 36 the last above the lower one, in a
    // gauge 40 high. The limits of 200 and 55 leave room for the ramp: if it runs over the full 40
    // rows, red at row 3 is about 255 * 37 / 40 = 236.
    const zarn::Rgba top = drawn.pixel(5 + 20, 5 + 3);
    const zarn::Rgba bottom = drawn.pixel(5 + 20, 5 + 36);
    EXPECT_GT(top.red, 200);
    EXPECT_LT(top.blue, 55);
    EXPECT_GT(bottom.blue, 200);
    EXPECT_LT(bottom.red, 55);
    EXPECT_TRUE(savePng(drawn, "ShapeGauge-gradient"));
}

} // namespace
