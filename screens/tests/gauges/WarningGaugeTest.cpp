/*
 * Drives one warning gauge kind through creation, storage, property edits, preview and drawing,
 * against a setup, a page and an undo history that come from the shared test fixture. A test
 * normally calls addWarning, changes the gauge through setters or through its property rows, and
 * then looks at one of three places: the getters, the values stored in the gauge's item, or a
 * picture drawn in memory. Edits that reach the item are counted as steps of the shared history,
 * so a test reads the step count after its preparation and before the edit it measures. The
 * preview value stays outside both the item and the history, yet it decides which colour is drawn.
 */
#include "PlainGaugeTestSupport.h"

#include <screens/gauges/WarningGauge.h>

#include <setup/channels/SetupChannel.h>

#include <cmath>
#include <limits>

using namespace gaugetest;
using namespace plaingauges;

namespace {

constexpr zarn::Rgba kWarningRed{255, 51, 51, 255};
constexpr zarn::Rgba kWarningGrey{51, 51, 51, 255};

class WarningGaugeTest : public PlainGaugeTest {
protected:
    // Adds the gauge to the page and then applies the first-use layout and colours, which add()
    // alone does not do. initNew takes a tenth off on each side, so the default rectangle of 30 x
    // 30 at (100, 100) leaves a gauge of 24 x 24 at (103, 103). Positions and sizes expected by
    // the tests must allow for that.
    std::shared_ptr<WarningGauge> addWarning(const GaugeRect& rect = {100, 100, 30, 30})
    {
        auto gauge = add<WarningGauge>(WarningGauge::kTypeCode, rect);
        gauge->initNew(rect);
        return gauge;
    }
    // Colour maps live on the setup's default gradient.
    void addDefaultGradient()
    {
        // The insertion forms an undo step of its own. It is closed here, so tests must call this
        // before they read the step count.
        SetupUndoScope scope(*setup, zarn::String(u"Prepare"));
        setup->rootItem()->insertItem(TID_COLOUR_GRADIENT, -1)->setUtf8(VID_NAME, "Default Gradient");
        scope.close();
    }
};

TEST_F(WarningGaugeTest, FactoryMakesTheKindForCode12)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(12);
    // Stops the test on a null row, since the next lines dereference it.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Warning");
    EXPECT_EQ(row->iconBase, "gauge-warning");
    const auto gauge = addWarning();
    EXPECT_EQ(gauge->typeCode(), 12);
    // The code has to be in the item as a 16-bit value too, not just in the object.
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 12);
    EXPECT_EQ(gauge->classKey(), "gaugeClass/Warning");
    EXPECT_EQ(u8(gauge->classTitle()), "Warning");
    EXPECT_EQ(u8(gauge->classTip()), "Displays a warning indicator");
    EXPECT_EQ(gauge->svgIcon(), "gauge-warning.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"16")), "gauge-warning16.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{30, 30}));
    EXPECT_TRUE(gauge->supportsDirectColour());
}

TEST_F(WarningGaugeTest, FirstUsePlacesItATenthInsideTheRectangleInWarningColours)
{
    const auto gauge = addWarning({40, 50, 30, 30});
    // A tenth of 30 is 3, taken off at both ends: left 40 + 3 = 43, top 50 + 3 = 53, sides 30 - 6
    // = 24.
    EXPECT_EQ(gauge->rect(), GaugeRect(43, 53, 24, 24));
    EXPECT_EQ(gauge->lineColour(), kWarningGrey);
    EXPECT_EQ(gauge->fillColour(), kWarningRed);
    EXPECT_EQ(gauge->backgroundColour(), kWarningRed);
    // Stored colours keep red in the lowest byte and blue in the third, so 255, 51, 51 is stored
    // as 0x3333FF. The direct preview reads its number the other way round, with red on top.
    EXPECT_EQ(stored<uint32_t>(*gauge, VID_FILL_RGB), 255u + 51u * 256 + 51u * 65536);
    EXPECT_EQ(stored<uint32_t>(*gauge, VID_LINE_RGB), 51u + 51u * 256 + 51u * 65536);
}

TEST_F(WarningGaugeTest, NewGaugeStoresEveryValueAndOneSize)
{
    // Uses add() without initNew, so the size is still the full 30 and not 24.
    const auto gauge = add<WarningGauge>(WarningGauge::kTypeCode, {10, 20, 30, 30});
    for (uint16_t vid : {VID_POSX, VID_POSY, VID_SIZE, VID_LINE_RGB, VID_FILL_RGB, VID_BK_RGB, VID_BOOL, VID_BORDERLESS,
                         VID_RADIUS, VID_FLASH_ALL}) {
        EXPECT_TRUE(gauge->item()->hasValue(vid)) << vid;
    }
    // The gauge is square and keeps its side in VID_SIZE alone; a separate width must not appear
    // beside it.
    EXPECT_FALSE(gauge->item()->hasValue(VID_SIZEX));
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZE), 30);
}

TEST_F(WarningGaugeTest, DefaultNameIsTheKindTitleAndItsInput)
{
    const auto gauge = addWarning();
    EXPECT_EQ(u8(gauge->name()), "Warning");
    std::string storedName;
    gauge->item()->getUtf8(VID_NAME, storedName);
    // With no input the stored name is the bare kind title. Once an input is set, the channel's
    // name is appended after a colon.
    EXPECT_EQ(storedName, "Warning");
    // The input of the page's "Tacho" names it.
    gauge->setInput(gaugeNamed(*page, "Tacho").inputChannel());
    EXPECT_EQ(u8(gauge->name()), "Warning: RPM");
}

TEST_F(WarningGaugeTest, PropertiesInTheirOrder)
{
    const auto gauge = addWarning();
    // The vectors are compared element by element, so a moved row fails just as a missing one
    // does. Rows special to this kind have "Warning" in their key, while the others use the plain
    // gauge keys.
    const std::vector<PlainGaugeTest::Row> expected{
        {"gauge/name", "Name", "design"},
        {"gauge/input", "Input", "design"},
        {"gauge/inputFilter", "Input Filter", "design"},
        {"gauge/inputPreviewValue", "Input Value", "design"},
        {"gauge/left", "Left", "layout"},
        {"gauge/top", "Top", "layout"},
        {"gauge/width", "Width", "layout"},
        {"gauge/height", "Height", "layout"},
        {"gauge/lineColour", "Line", "appearance"},
        {"gauge/backgroundColour", "Background", "appearance"},
        {"gauge/fillColour", "Fill", "appearance"},
        {"gauge/Warning/borderless", "Borderless", "appearance"},
        {"gauge/cornerRadius", "Corner Radius", "appearance"},
        {"gauge/Warning/direct", "Colour from input value", "appearance"},
        {"gauge/colourMap", "Colour Map", "appearance"},
        {"gauge/Warning/flash", "Flash", "appearance"},
    };
    EXPECT_EQ(rows(*gauge), expected);
}

TEST_F(WarningGaugeTest, ValuesSurviveStoreAndLoad)
{
    const auto gauge = addWarning();
    // The three colours share no channel value, so mixing up two stored colours, or two channels
    // of one, would show after loading.
    gauge->setLineColour(zarn::Rgba{1, 2, 3, 255});
    gauge->setBackgroundColour(zarn::Rgba{4, 5, 6, 255});
    gauge->setFillColour(zarn::Rgba{7, 8, 9, 255});
    gauge->setBorderless(true);
    gauge->setCornerRadius(6);
    gauge->setFlash(true);
    gauge->setDirect(true);
    // The values are read back through a second gauge object, so a setter that changed its own
    // object and not the item would fail here.
    const auto again = reloaded<WarningGauge>(*gauge);
    EXPECT_EQ(again->lineColour(), (zarn::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(again->backgroundColour(), (zarn::Rgba{4, 5, 6, 255}));
    EXPECT_EQ(again->fillColour(), (zarn::Rgba{7, 8, 9, 255}));
    EXPECT_TRUE(again->isBorderless());
    EXPECT_EQ(again->cornerRadius(), 6);
    EXPECT_TRUE(again->flashes());
    EXPECT_TRUE(again->isDirect());
    EXPECT_EQ(again->rect(), gauge->rect());
    // The rectangle loses its tenth once, in initNew. Loading must not shrink it again, so the
    // side stays 24.
    EXPECT_EQ(again->size(), (GaugeSize{24, 24}));
}

TEST_F(WarningGaugeTest, MissingInputIsAWarning)
{
    const auto gauge = addWarning();
    SetupCheckModel checks(setup.get());
    const auto items = runCheck(*gauge, checks);
    // Must be an ASSERT, because items[0] is read right after it.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->level(), Gauge::kCheckWarning);
    EXPECT_EQ(u8(items[0]->text()), u8(page->pageLabel()) + ": Warning: Missing input");

    gauge->setInput(gaugeNamed(*page, "Tacho").inputChannel());
    // A new model, so that the warning collected by the first run cannot be counted in the second.
    SetupCheckModel again(setup.get());
    EXPECT_TRUE(runCheck(*gauge, again).empty());
}

TEST_F(WarningGaugeTest, PreviewChoosesFillOrBackground)
{
    const auto gauge = addWarning();
    gauge->setFillColour(zarn::Rgba{200, 0, 0, 255});
    gauge->setBackgroundColour(zarn::Rgba{0, 90, 0, 255});
    struct Case {
        double preview;
        zarn::Rgba colour;
    };
    // Exactly zero shows the background and anything else the fill, with no tolerance: 0.001
    // already counts as on, and so does a negative value. NaN compares unequal to zero and
    // therefore lands on the fill side as well.
    for (const Case& c : {Case{0.0, {0, 90, 0, 255}}, Case{0.001, {200, 0, 0, 255}}, Case{-1.0, {200, 0, 0, 255}},
                          Case{std::numeric_limits<double>::quiet_NaN(), {200, 0, 0, 255}}}) {
        SCOPED_TRACE(c.preview);
        gauge->setPreviewValue(c.preview);
        EXPECT_EQ(gauge->previewColour(), c.colour);
        // The picture has the gauge's top left corner at (5, 5). Adding 12, half of the side of
        // 24, probes the middle, well away from the border line.
        EXPECT_EQ(picture(*gauge).pixel(5 + 12, 5 + 12), c.colour);
    }
}

// A preview the user types may be any number: only 24 bits make a colour,
// and a NaN shows black instead of whatever an undefined conversion gives.
TEST_F(WarningGaugeTest, DirectPreviewIsClampedTo24BitsAndNaNIsBlack)
{
    const auto gauge = addWarning();
    gauge->setDirect(true);
    struct Case {
        double preview;
        zarn::Rgba colour;
    };
    // The number is read as 0xRRGGBB. 255 * 65536 is 0xFF0000, pure red, and 255 alone is pure
    // blue. The fraction is dropped: 65280.9 becomes 65280, which is 0x00FF00. Values outside the
    // range stop at its ends instead of wrapping. Keeping just the low 24 bits would turn
    // 0x1000000 black and -1 white, the reverse of what is expected here.
    const Case cases[] = {
        {255.0 * 65536, {255, 0, 0, 255}},
        {255.0, {0, 0, 255, 255}},
        {255.0 * 256 + 0.9, {0, 255, 0, 255}},
        {0.0, {0, 0, 0, 255}},
        {double{0xFFFFFF}, {255, 255, 255, 255}},
        {1e12, {255, 255, 255, 255}},
        {double{0x1000000}, {255, 255, 255, 255}},
        {std::numeric_limits<double>::infinity(), {255, 255, 255, 255}},
        {-1.0, {0, 0, 0, 255}},
        {-1e12, {0, 0, 0, 255}},
        {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview);
        gauge->setPreviewValue(c.preview);
        EXPECT_EQ(gauge->previewColour(), c.colour);
        // Probes the corner pixel, which shows the line colour in the normal mode. In direct mode
        // the value's colour has to reach it.
        EXPECT_EQ(picture(*gauge).pixel(5, 5), c.colour);
    }
}

TEST_F(WarningGaugeTest, LeavingDirectModeEmptiesTheColourMapInOneStep)
{
    addDefaultGradient();
    const auto gauge = addWarning();
    gauge->setInput(gaugeNamed(*page, "Tacho").inputChannel());
    gauge->setDirect(true);
    ColourMap map;
    // Style, start and end all differ from those of an emptied map, which are 0, 0 and 100, so the
    // checks can tell a kept map from a cleared one.
    map.setStyle(3);
    map.start = 10.0;
    map.end = 20.0;
    gauge->colourMap().setValue(map);
    EXPECT_EQ(gauge->colourMap().value().style, 3);
    // Entering direct mode leaves the map as it is.
    gauge->setDirect(false);
    gauge->setDirect(true);
    // Switching direct mode back on does not bring the old map back; only undo does that.
    EXPECT_EQ(gauge->colourMap().value().style, 0);

    gauge->colourMap().setValue(map);
    // Counted after the map has been set again, so that the difference below belongs to
    // setDirect(false) alone.
    const std::size_t steps = history.entryCount();
    gauge->setDirect(false);
    // Two things change, the mode and the map, but they share one step. A single undo must
    // therefore restore both; split steps would leave direct mode off with the old map, or on with
    // an empty one.
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_FALSE(gauge->isDirect());
    EXPECT_EQ(gauge->colourMap().value().style, 0);
    EXPECT_EQ(gauge->colourMap().value().start, 0.0);
    EXPECT_EQ(gauge->colourMap().value().end, 100.0);
    history.undo();
    EXPECT_TRUE(gauge->isDirect());
    EXPECT_EQ(gauge->colourMap().value().style, 3);
    history.redo();
    EXPECT_FALSE(gauge->isDirect());
    EXPECT_EQ(gauge->colourMap().value().style, 0);
}

TEST_F(WarningGaugeTest, ActiveColourMapColoursTheDirectPreview)
{
    addDefaultGradient();
    const auto gauge = addWarning();
    gauge->setInput(gaugeNamed(*page, "Tacho").inputChannel());
    gauge->setDirect(true);
    ColourMap map;
    // Breakpoints lie on a scale from 0 to 1, while start and end are in units of the input. A
    // value of 200 in the range 100 to 200 gives position (200 - 100) / 100 = 1, and 100 gives 0.
    map.insertBreakpoint(zarn::Rgba{0, 0, 255, 255}, 0.0);
    map.insertBreakpoint(zarn::Rgba{255, 0, 0, 255}, 1.0);
    map.start = 100.0;
    map.end = 200.0;
    gauge->colourMap().setValue(map);
    gauge->setPreviewValue(200.0);
    // The expected colour is taken from the map itself, so this checks how a value is turned into
    // a position and does not depend on how the map blends colours.
    EXPECT_EQ(gauge->previewColour(), map.colourAt(1.0));
    gauge->setPreviewValue(100.0);
    EXPECT_EQ(gauge->previewColour(), map.colourAt(0.0));
    // A range of no width maps everything to the first colour.
    map.end = map.start;
    gauge->colourMap().setValue(map);
    // 150 lies above both ends of the range 100 to 100, where dividing by the width would mean
    // dividing by zero.
    gauge->setPreviewValue(150.0);
    EXPECT_EQ(gauge->previewColour(), map.colourAt(0.0));
}

TEST_F(WarningGaugeTest, EachEditIsOneLabelledStepThatUndoAndRedoFollow)
{
    const auto gauge = addWarning();
    // A row holds the property key, the text to enter, and a check that the text arrived in the
    // gauge. Colour texts are hexadecimal: "#102030" has to be read as 16, 32, 48.
    expectEditsAreSingleSteps<WarningGauge>(
        *gauge, {
                    {"gauge/fillColour", "#102030",
                     [](const WarningGauge& g) {
                         return g.fillColour() == zarn::Rgba{16, 32, 48, 255};
                     }},
                    {"gauge/lineColour", "#405060",
                     [](const WarningGauge& g) {
                         return g.lineColour() == zarn::Rgba{64, 80, 96, 255};
                     }},
                    {"gauge/backgroundColour", "#708090",
                     [](const WarningGauge& g) {
                         return g.backgroundColour() == zarn::Rgba{112, 128, 144, 255};
                     }},
                    {"gauge/Warning/borderless", "1", [](const WarningGauge& g) { return g.isBorderless(); }},
                    {"gauge/cornerRadius", "7", [](const WarningGauge& g) { return g.cornerRadius() == 7; }},
                    {"gauge/Warning/flash", "1", [](const WarningGauge& g) { return g.flashes(); }},
                    {"gauge/Warning/direct", "1", [](const WarningGauge& g) { return g.isDirect(); }},
                });
}

TEST_F(WarningGaugeTest, PreviewIsNeverStoredNorUndone)
{
    const auto gauge = addWarning();
    const std::size_t steps = history.entryCount();
    // Goes through the property row, as an edit would, and still must not add a step.
    property(*gauge, "gauge/inputPreviewValue")->setValueText(zarn::String(u"5"));
    EXPECT_EQ(gauge->previewValue(), 5.0);
    EXPECT_EQ(history.entryCount(), steps);
}

TEST_F(WarningGaugeTest, DrawsEachStyle)
{
    struct Case {
        const char* name;
        std::function<void(WarningGauge&)> set;
        GaugePoint probe;
        zarn::Rgba colour;
    };
    const zarn::Rgba line{51, 51, 51, 255};
    // The name also serves as the name of the saved picture, and the probe counts from the gauge's
    // corner. At (0, 0) the framed gauge shows its line colour and the borderless one its fill.
    // With a corner radius of 8 that pixel lies outside the arc, so the grey behind the gauge
    // remains.
    const Case cases[] = {
        {"WarningGauge-off",
         [](WarningGauge& g) {
             g.setBackgroundColour(zarn::Rgba{0, 0, 80, 255});
         },
         {0, 0},
         line},
        {"WarningGauge-on", [](WarningGauge& g) { g.setPreviewValue(1.0); }, {12, 12}, kWarningRed},
        {"WarningGauge-borderless",
         [](WarningGauge& g) {
             g.setPreviewValue(1.0);
             g.setBorderless(true);
         },
         {0, 0},
         kWarningRed},
        {"WarningGauge-rounded",
         [](WarningGauge& g) {
             g.setPreviewValue(1.0);
             g.setCornerRadius(8);
         },
         {0, 0},
         {128, 128, 128, 255}},
        {"WarningGauge-direct",
         [](WarningGauge& g) {
             g.setDirect(true);
             g.setPreviewValue(0x00FF00);
         },
         {0, 0},
         {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new gauge for every case, so that a preview or border set by one cannot leak into the
        // next.
        const auto gauge = addWarning();
        c.set(*gauge);
        const zarn::raster::AggCanvas drawn = picture(*gauge);
        EXPECT_EQ(drawn.pixel(5 + c.probe.x, 5 + c.probe.y), c.colour);
        EXPECT_TRUE(savePng(drawn, c.name));
    }
}

TEST_F(WarningGaugeTest, InputIsChosenByName)
{
    const auto gauge = addWarning();
    property(*gauge, "gauge/input")->setValueText(zarn::String(u"Speed"));
    // Stops here if the name found no channel, because the next line dereferences it.
    ASSERT_TRUE(gauge->inputChannel());
    EXPECT_EQ(u8(gauge->inputChannel()->name()), "Speed");
    EXPECT_EQ(u8(gauge->name()), "Warning: Speed");
    EXPECT_EQ(u8(property(*gauge, "gauge/input")->valueText()), "Speed");
}

} // namespace
