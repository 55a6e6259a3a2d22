/*
 * Tests the cross-hair gauge from its factory row to its drawn pixels. Most tests add a gauge with
 * addCross(), change it through setters or named properties, and then look at its getters, the
 * values on its item, a second gauge made by reloaded(), or the picture it draws. Pictures are
 * probed at single pixels first and then compared whole with a golden picture where one is named.
 * The drawing tests build on the first-use values, a grey plus of thickness 2 on a 40-pixel gauge,
 * so a change to those moves their expectations too.
 */
#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/charts/CrossHairGauge.h>
#include <screens/gauges/ItemValueAccessors.h>

#include <setup/channels/SetupChannel.h>

#include "zarn/image/ImageReaders.h"
#include "zarn/image/RgbaImage.h"
#include "zarn/property/PropertyError.h"

#include <cmath>
#include <limits>

using namespace gaugetest;
using namespace plaingauges;

namespace {

// The line colour a new gauge starts with; 51 is 0x33, hence the 0x333333 on the item.
constexpr zarn::Rgba kCrossGrey{51, 51, 51, 255};
// What a picture shows where the gauge has drawn nothing.
constexpr zarn::Rgba kCrossBackdrop{128, 128, 128, 255};

class CrossHairGaugeTest : public PlainGaugeTest {
protected:
    // Only initNew() gives the first-use values, so passing false leaves the gauge as add() made
    // it. The default rectangle is 40 by 40, which puts a centred cursor at (20, 20).
    std::shared_ptr<CrossHairGauge> addCross(bool firstUse = true, const GaugeRect& rect = {40, 40, 40, 40})
    {
        auto gauge = add<CrossHairGauge>(CrossHairGauge::kTypeCode, rect);
        if (firstUse)
            gauge->initNew(rect);
        return gauge;
    }
    // Counts the TID_OUTPUT items under the root from 0; the naming test relies on 0 being RPM and
    // 1 being Speed.
    zarn::GuardedPtr<SetupChannel> output(int index)
    {
        return setup->channelOfItem(setup->rootItem()->item(TID_OUTPUT, index));
    }
};

// The number is written out, not taken from kTypeCode, because it is also what the item stores:
// changing the constant would leave existing items with the old code.
TEST_F(CrossHairGaugeTest, FactoryMakesTheKindForCode15)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(15);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/CrossHair");
    EXPECT_EQ(row->iconBase, "gauge-cross-hair");
    const auto gauge = addCross();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 15);
    EXPECT_EQ(u8(gauge->classTitle()), "Cross Hair");
    EXPECT_EQ(gauge->svgIcon(), "gauge-cross-hair.svg");
    // The size suffix goes between the base name and the extension.
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-cross-hair-24.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{40, 40}));
}

TEST_F(CrossHairGaugeTest, NewGaugeStoresFiveTwoAndAHundred)
{
    const auto gauge = addCross();
    EXPECT_EQ(gauge->cursorSize(), 5);
    EXPECT_EQ(gauge->cursorThickness(), 2);
    EXPECT_EQ(gauge->maximumX(), 100.0);
    EXPECT_EQ(gauge->maximumY(), 100.0);
    // The stored widths matter as much as the numbers: 16 bits for the size, 8 for the thickness
    // and doubles for the maxima.
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZE), 5);
    EXPECT_EQ(stored<uint8_t>(*gauge, VID_LINE_WIDTH), 2);
    EXPECT_EQ(stored<double>(*gauge, VID_X_AXIS_OFFSET), 100.0);
    EXPECT_EQ(stored<double>(*gauge, VID_Y_AXIS_OFFSET), 100.0);
    // First use: a grey plus, both stored so that the display draws the same.
    EXPECT_EQ(gauge->lineColour(), kCrossGrey);
    EXPECT_EQ(stored<uint32_t>(*gauge, VID_LINE_RGB), 0x333333u);
    EXPECT_EQ(gauge->cursorShape(), CrossHairType::Plus);
    EXPECT_EQ(stored<uint8_t>(*gauge, VID_XHAIR_TYPE), 6);
}

// A missing value is not replaced by the first-use 5, 2 and 100. Those are written once for a new
// gauge; loading an item without them gives 0.
TEST_F(CrossHairGaugeTest, AbsentSizeThicknessAndMaximaLoadAsZero)
{
    const auto gauge = addCross();
    {
        SetupUndoScope scope(*setup, zarn::String(u"Strip"));
        for (uint16_t vid : {VID_SIZE, VID_LINE_WIDTH, VID_X_AXIS_OFFSET, VID_Y_AXIS_OFFSET})
            gauge->item()->deleteValue(vid);
        scope.close();
    }
    const auto again = reloaded<CrossHairGauge>(*gauge);
    EXPECT_EQ(again->cursorSize(), 0);
    EXPECT_EQ(again->cursorThickness(), 0);
    EXPECT_EQ(again->maximumX(), 0.0);
    EXPECT_EQ(again->maximumY(), 0.0);
    EXPECT_EQ(again->minimumX(), 0.0);
}

// The values differ from the first-use ones, 9 against 5 and Corners against Plus for example, so
// a setter that failed to store would show up after the reload.
TEST_F(CrossHairGaugeTest, ValuesRoundTripThroughTheStore)
{
    const auto gauge = addCross();
    gauge->setCursorSize(9);
    gauge->setCursorShape(CrossHairType::Corners);
    gauge->setCursorThickness(3);
    gauge->setMinimumX(-10.0);
    gauge->setMaximumX(10.0);
    gauge->setMinimumY(1.5);
    gauge->setMaximumY(2.5);
    gauge->setLineColour(zarn::Rgba{1, 2, 3, 255});
    const auto again = reloaded<CrossHairGauge>(*gauge);
    EXPECT_EQ(again->cursorSize(), 9);
    EXPECT_EQ(again->cursorShape(), CrossHairType::Corners);
    EXPECT_EQ(again->cursorThickness(), 3);
    EXPECT_EQ(again->minimumX(), -10.0);
    EXPECT_EQ(again->maximumX(), 10.0);
    EXPECT_EQ(again->minimumY(), 1.5);
    EXPECT_EQ(again->maximumY(), 2.5);
    EXPECT_EQ(again->lineColour(), (zarn::Rgba{1, 2, 3, 255}));
}

// The centre is the preview's share of the range times the gauge's size, held within the gauge. On
// the falling range, (25 - 100) / (0 - 100) is 0.75, and 0.75 of 40 pixels is 30. An empty range,
// or one with a NaN end, gives 0 instead of a division that has no usable result.
TEST_F(CrossHairGaugeTest, CursorCentreFollowsThePreviewWithinTheGauge)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double minimum, maximum, preview;
        int32_t expected;
    };
    // On a 40-pixel gauge.
    const Case cases[] = {
        {"middle", 0, 100, 50, 20},
        {"minimum equals maximum: left edge", 30, 30, 50, 0},
        {"beyond the maximum: right edge", 0, 100, 500, 40},
        {"below the minimum: left edge", 0, 100, -5, 0},
        {"falling range", 100, 0, 25, 30},
        // A NaN preview counts as 0.
        {"NaN preview", -100, 100, nan, 20},
        {"NaN preview on a range from 0", 0, 100, nan, 0},
        {"NaN maximum", 0, nan, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new gauge for each case, so no limit or preview carries over from the one before.
        const auto gauge = addCross();
        gauge->setMinimumX(c.minimum);
        gauge->setMaximumX(c.maximum);
        gauge->setMinimumY(c.minimum);
        gauge->setMaximumY(c.maximum);
        gauge->setPreviewX(c.preview);
        gauge->setPreviewY(c.preview);
        EXPECT_EQ(gauge->cursorCentre(), (GaugePoint{c.expected, c.expected}));
    }
}

TEST_F(CrossHairGaugeTest, NaNPreviewDrawsTheCursorAtZero)
{
    const auto gauge = addCross();
    // A filled shape, so that the pixel at the centre is inked.
    gauge->setCursorShape(CrossHairType::SquareBlock);
    gauge->setMinimumX(-100.0);
    // Empty text is how a NaN preview comes in through the property, where the table test above
    // uses the setter.
    property(*gauge, "gauge/inputPreviewValueX")->setValueText(zarn::String());
    EXPECT_TRUE(std::isnan(gauge->previewX()));
    const zarn::raster::AggCanvas drawn = picture(*gauge);
    // x: 0 within -100 to 100 is the middle; y: 50 within 0 to 100 too.
    EXPECT_EQ(drawn.pixel(5 + 20, 5 + 20), kCrossGrey);
    // Close to the left edge, where the cursor would be if NaN were taken as the minimum. The
    // gauge's own (0, 0) lies at (5, 5) in the picture, hence the 5 added to each probe.
    EXPECT_EQ(drawn.pixel(5 + 2, 5 + 20), kCrossBackdrop);
}

// With no input the name is empty, with one it is that channel's name, and with both it is X, then
// "vs", then Y.
TEST_F(CrossHairGaugeTest, InputNameAndChecks)
{
    const auto gauge = addCross();
    EXPECT_EQ(u8(gauge->inputName()), "");
    {
        SetupCheckModel checks(setup.get());
        std::vector<std::string> texts;
        // Only warnings are gathered, so entries of other levels do not upset the count of two.
        for (const SetupCheckItem* entry : runCheck(*gauge, checks))
            if (entry->level() == Gauge::kCheckWarning)
                texts.push_back(u8(entry->text()));
        // Stops the test on a wrong count, since both entries are indexed next.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_TRUE(texts[0].ends_with(": Missing Input X")) << texts[0];
        EXPECT_TRUE(texts[1].ends_with(": Missing Input Y")) << texts[1];
    }
    // Y is set before X so that the name with only the second input present is seen as well.
    gauge->setInputY(output(1));
    EXPECT_EQ(u8(gauge->inputName()), "Speed");
    gauge->setInputX(output(0));
    EXPECT_EQ(u8(gauge->inputName()), "RPM vs Speed");
    EXPECT_EQ(u8(gauge->name()), "Cross Hair: RPM vs Speed");
    SetupCheckModel checks(setup.get());
    // Looks through the entries of any level this time: the text must be gone, not merely moved to
    // another level.
    for (const SetupCheckItem* entry : runCheck(*gauge, checks))
        EXPECT_EQ(u8(entry->text()).find("Missing Input"), std::string::npos) << u8(entry->text());
}

// Key, label and category are compared in sequence, so moving a property fails the test. Two rows
// are both labelled Transparent, and only their keys tell the colour from the switch.
TEST_F(CrossHairGaugeTest, PropertiesInTheirOrder)
{
    const auto gauge = addCross();
    const std::vector<PlainGaugeTest::Row> expected{
        {"gauge/name", "Name", "design"},
        {"gauge/inputX", "Input X", "design"},
        {"gauge/inputFilterX", "Input Filter X", "design"},
        {"gauge/inputY", "Input Y", "design"},
        {"gauge/inputFilterY", "Input Filter Y", "design"},
        {"gauge/inputPreviewValueX", "Input Value X", "design"},
        {"gauge/inputPreviewValueY", "Input Value Y", "design"},
        {"gauge/left", "Left", "layout"},
        {"gauge/top", "Top", "layout"},
        {"gauge/width", "Width", "layout"},
        {"gauge/height", "Height", "layout"},
        {"gauge/lineColour", "Line", "appearance"},
        {"gauge/backgroundImage", "Background Image", "appearance"},
        {"gauge/transparentColour", "Transparent", "appearance"},
        {"gauge/transparent", "Transparent", "appearance"},
        {"gauge/cursorPixelSize", "Size", "cursor"},
        {"gauge/cursorShape", "Shape", "cursor"},
        {"gauge/cursorThickness", "Thickness", "cursor"},
        {"gauge/minimumValueX", "Minimum X", "data"},
        {"gauge/maximumValueX", "Maximum X", "data"},
        {"gauge/minimumValueY", "Minimum Y", "data"},
        {"gauge/maximumValueY", "Maximum Y", "data"},
    };
    EXPECT_EQ(rows(*gauge), expected);
}

TEST_F(CrossHairGaugeTest, EditsAreSingleStepsAndRefusalsChangeNothing)
{
    const auto gauge = addCross();
    // Each entry gives a property key, the text to enter and a test of the gauge afterwards.
    expectEditsAreSingleSteps<CrossHairGauge>(
        *gauge, {
                    {"gauge/cursorPixelSize", "7", [](const CrossHairGauge& g) { return g.cursorSize() == 7; }},
                    {"gauge/cursorShape", "Diamond",
                     [](const CrossHairGauge& g) { return g.cursorShape() == CrossHairType::Diamond; }},
                    {"gauge/cursorThickness", "4", [](const CrossHairGauge& g) { return g.cursorThickness() == 4; }},
                    {"gauge/maximumValueY", "55", [](const CrossHairGauge& g) { return g.maximumY() == 55.0; }},
                });
    // Out of bounds is kept in bounds; a shape the list lacks is refused.
    property(*gauge, "gauge/cursorThickness")->setValueText(zarn::String(u"256"));
    // The thickness is stored in 8 bits, where an unclamped 256 would wrap to 0; it is held at 255
    // instead.
    EXPECT_EQ(gauge->cursorThickness(), 255);
    property(*gauge, "gauge/cursorThickness")->setValueText(zarn::String(u"-1"));
    EXPECT_EQ(gauge->cursorThickness(), 0);
    // Counted after the two clamped edits, which are accepted, so that only the refused one is
    // measured.
    const std::size_t steps = history.entryCount();
    EXPECT_THROW(property(*gauge, "gauge/cursorShape")->setValueText(zarn::String(u"Star")), zarn::PropertyError);
    // Diamond comes from the edit in the list above, so this shows that the refusal kept the
    // earlier shape.
    EXPECT_EQ(gauge->cursorShape(), CrossHairType::Diamond);
    EXPECT_EQ(history.entryCount(), steps);
}

TEST_F(CrossHairGaugeTest, DrawsEachShape)
{
    // The probes are in gauge coordinates, and the flag says whether the pixel there has the
    // cursor's colour.
    struct Case {
        CrossHairType shape;
        const char* name;
        std::vector<std::pair<GaugePoint, bool>> probes;
    };
    // Size 12, thickness 2, centre (20, 20): the square runs 14 to 26.
    const Case cases[] = {
        {CrossHairType::SquareBlock, "square-block", {{{20, 20}, true}, {{14, 14}, true}, {{27, 20}, false}}},
        {CrossHairType::RoundBlock, "round-block", {{{20, 20}, true}, {{14, 14}, false}}},
        {CrossHairType::Target, "target", {{{20, 20}, false}, {{20, 14}, true}}},
        {CrossHairType::Circle, "circle", {{{20, 20}, false}, {{20, 14}, true}}},
        {CrossHairType::Square, "square", {{{20, 20}, false}, {{20, 14}, true}, {{14, 20}, true}}},
        {CrossHairType::Diamond, "diamond", {{{20, 20}, true}, {{14, 14}, false}}},
        {CrossHairType::Plus, "plus", {{{20, 20}, true}, {{20, 14}, true}, {{14, 14}, false}}},
        {CrossHairType::OpenPlus, "open-plus", {{{20, 20}, false}, {{20, 14}, true}, {{14, 20}, true}}},
        {CrossHairType::Times, "times", {{{20, 20}, true}, {{14, 14}, true}, {{20, 14}, false}}},
        {CrossHairType::Corners, "corners", {{{14, 14}, true}, {{20, 14}, false}, {{20, 20}, false}}},
        {static_cast<CrossHairType>(10), "none", {{{20, 20}, false}, {{14, 14}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gauge = addCross();
        // The thickness is left at its first-use 2, which the probes count on.
        gauge->setCursorSize(12);
        gauge->setCursorShape(c.shape);
        const zarn::raster::AggCanvas drawn = picture(*gauge);
        for (const auto& [at, inked] : c.probes)
            EXPECT_EQ(drawn.pixel(5 + at.x, 5 + at.y), inked ? kCrossGrey : kCrossBackdrop) << at.x << "," << at.y;
        goldenpicture::expectGolden(drawn, std::string("CrossHairGauge-") + c.name);
    }
}

// The graphic must be in the setup before the gauge is given its name, and the image's size must
// be taken over before the pixels are probed.
TEST_F(CrossHairGaugeTest, DrawsItsBackgroundImageUnderTheCursor)
{
    // Four quadrants, the top left one in the transparent magenta.
    constexpr zarn::Rgba kQuadrants[4] = {
        {255, 0, 255, 255}, {200, 40, 40, 255}, {40, 160, 40, 255}, {240, 220, 80, 255}};
    zarn::image::RgbaImage image(36, 30, false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The lower half adds 2 and the right half adds 1: the pixel at (33, 27) gets index 3,
            // the one at (2, 27) index 2.
            const zarn::Rgba c = kQuadrants[(y < 15 ? 0 : 2) + (x < 18 ? 0 : 1)];
            image.setPixel(x, y, c.red, c.green, c.blue);
        }
    {
        // A graphic as the setup stores it: a PNG stream under a TID_BITMAP item.
        SetupUndoScope scope(*setup, zarn::String(u"Add Graphic"));
        const zarn::RCPtr<SetupItem> item = setup->rootItem()->insertItem(TID_BITMAP, -1);
        setString(item.get(), VID_FILE_NAME, zarn::String(u"quadrants.png"));
        const std::vector<uint8_t> png = zarn::image::writePng(image);
        item->insertItem(TID_GRAPHIC_STREAM, -1)->insertData(uint32_t(png.size()), png.data());
        scope.close();
    }
    const auto gauge = addCross();
    gauge->setCursorSize(12);
    gauge->background().setGraphicName(zarn::String(u"quadrants.png"));
    gauge->background().setTransparent(true);
    // The gauge takes the image's size; the cursor sits in the middle of it.
    ASSERT_EQ(gauge->size(), (GaugeSize{36, 30}));
    // Half of 36 by 30. The probes below rest on this and on the size, so both stop the test when
    // they are wrong.
    ASSERT_EQ(gauge->cursorCentre(), (GaugePoint{18, 15}));
    const zarn::raster::AggCanvas drawn = picture(*gauge);
    EXPECT_EQ(drawn.pixel(5 + 18, 5 + 15), kCrossGrey);
    // The magenta quadrant is left out, so the backdrop shows through. The test sets no
    // transparent colour itself and relies on the gauge starting with magenta.
    EXPECT_EQ(drawn.pixel(5 + 2, 5 + 2), kCrossBackdrop);
    EXPECT_EQ(drawn.pixel(5 + 33, 5 + 2), kQuadrants[1]);
    EXPECT_EQ(drawn.pixel(5 + 2, 5 + 27), kQuadrants[2]);
    EXPECT_EQ(drawn.pixel(5 + 33, 5 + 27), kQuadrants[3]);
    goldenpicture::expectGolden(drawn, "CrossHairGauge-background");
    // Reopened, it draws the same.
    const auto again = reloaded<CrossHairGauge>(*gauge);
    EXPECT_EQ(again->size(), (GaugeSize{36, 30}));
    // Compared with the same golden picture as before, so a graphic name or transparent switch
    // lost in the reload would show.
    goldenpicture::expectGolden(picture(*again), "CrossHairGauge-background");
}

} // namespace
