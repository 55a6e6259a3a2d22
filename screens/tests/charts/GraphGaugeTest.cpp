#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/charts/GraphGauge.h>

#include <setup/channels/SetupChannel.h>

using namespace gaugetest;
using namespace plaingauges;

namespace {

constexpr zarn::Rgba kGraphYellow{255, 255, 0, 255};
constexpr zarn::Rgba kGraphRed{255, 0, 0, 255};
constexpr zarn::Rgba kGraphGrey{238, 238, 238, 255};

class GraphGaugeTest : public PlainGaugeTest {
protected:
    std::shared_ptr<GraphGauge> addGraph(bool firstUse = true, const GaugeRect& rect = {20, 20, 200, 100})
    {
        auto gauge = add<GraphGauge>(GraphGauge::kTypeCode, rect);
        if (firstUse)
            gauge->initNew(rect);
        return gauge;
    }
    zarn::GuardedPtr<SetupChannel> output(int index)
    {
        return setup->channelOfItem(setup->rootItem()->item(TID_OUTPUT, index));
    }
    static uint32_t storedColour(const SetupItem& item)
    {
        uint32_t colour = 0;
        item.getValueTP<uint32_t>(VID_LINE_RGB, &colour);
        return colour;
    }
};

TEST_F(GraphGaugeTest, FactoryMakesTheKindForCode23)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(23);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Graph");
    EXPECT_EQ(row->iconBase, "gauge-graph");
    const auto gauge = addGraph();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 23);
    EXPECT_EQ(u8(gauge->classTitle()), "Graph");
    EXPECT_EQ(gauge->svgIcon(), "gauge-graph.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-graph-24.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{200, 100}));
}

TEST_F(GraphGaugeTest, AddedGraphHasOneYellowLineAndThePageBackground)
{
    const auto gauge = addGraph(false);
    ASSERT_EQ(gauge->lineCount(), 1);
    EXPECT_EQ(gauge->item()->itemCount(TID_GROUP), 1);
    EXPECT_EQ(gauge->lineColour(0), kGraphYellow);
    EXPECT_EQ(gauge->lineMinimum(0), 0.0);
    EXPECT_EQ(gauge->lineMaximum(0), 100.0);
    EXPECT_EQ(gauge->timeBase(), 60);
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SECONDS_TIME_BASE), 60);
    // No screen page here: the background is the gauge's own black.
    EXPECT_EQ(gauge->backgroundColour(), (zarn::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(stored<uint32_t>(*gauge, VID_BK_RGB), 0u);
    EXPECT_EQ(storedColour(*gauge->lineItem(0)), 0x00ffffu);
}

TEST_F(GraphGaugeTest, FirstUseMakesTheLineRedAndTheBackgroundGrey)
{
    const auto gauge = addGraph();
    EXPECT_EQ(gauge->lineColour(0), kGraphRed);
    EXPECT_EQ(storedColour(*gauge->lineItem(0)), 0x0000ffu);
    EXPECT_EQ(gauge->backgroundColour(), kGraphGrey);
    EXPECT_EQ(stored<uint32_t>(*gauge, VID_BK_RGB), 0xeeeeeeu) << "the display draws what the editor shows";
    EXPECT_EQ(reloaded<GraphGauge>(*gauge)->backgroundColour(), kGraphGrey);
}

TEST_F(GraphGaugeTest, LineCountRemovesAndAppendsLineItemsInOneStepEach)
{
    const auto gauge = addGraph();
    gauge->setLineCount(3);
    ASSERT_EQ(gauge->item()->itemCount(TID_GROUP), 3);
    gauge->setLineColour(2, zarn::Rgba{0, 0, 255, 255});
    const std::size_t steps = history.entryCount();
    gauge->setLineCount(1);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(gauge->item()->itemCount(TID_GROUP), 1);
    EXPECT_EQ(gauge->lineColour(0), kGraphRed) << "the first line stays";
    gauge->setLineCount(3);
    EXPECT_EQ(history.entryCount(), steps + 2);
    ASSERT_EQ(gauge->item()->itemCount(TID_GROUP), 3);
    for (int index : {1, 2}) {
        EXPECT_EQ(gauge->lineColour(index), kGraphYellow) << index;
        EXPECT_EQ(storedColour(*gauge->lineItem(index)), 0x00ffffu) << index;
        EXPECT_EQ(gauge->lineMaximum(index), 100.0) << index;
    }
    history.undo();
    EXPECT_EQ(gauge->item()->itemCount(TID_GROUP), 1);
    EXPECT_EQ(reloaded<GraphGauge>(*gauge)->lineCount(), 1);
}

TEST_F(GraphGaugeTest, LineItemsReadTheirMissingValuesAsRedAndAHundred)
{
    const auto gauge = addGraph();
    {
        SetupUndoScope scope(*setup, zarn::String(u"Lines"));
        const zarn::RCPtr<SetupItem> bare = gauge->item()->appendChild(TID_GROUP);
        bare->insertValueT<double>(VID_MIN, -5.0);
        scope.close();
    }
    const auto again = reloaded<GraphGauge>(*gauge);
    ASSERT_EQ(again->lineCount(), 2);
    EXPECT_EQ(again->lineColour(1), kGraphRed);
    EXPECT_EQ(again->lineMinimum(1), -5.0);
    EXPECT_EQ(again->lineMaximum(1), 100.0);
    // Out of range: black and 0, and setters do nothing.
    EXPECT_EQ(again->lineColour(7), (zarn::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(again->lineMaximum(-1), 0.0);
    const std::size_t steps = history.entryCount();
    again->setLineMaximum(7, 3.0);
    EXPECT_EQ(history.entryCount(), steps);
}

TEST_F(GraphGaugeTest, LineValuesRoundTripThroughTheStore)
{
    const auto gauge = addGraph();
    gauge->setLineCount(2);
    gauge->setLineMinimum(1, -20.5);
    gauge->setLineMaximum(1, 7000.0);
    gauge->setLineColour(1, zarn::Rgba{10, 20, 30, 255});
    const auto again = reloaded<GraphGauge>(*gauge);
    ASSERT_EQ(again->lineCount(), 2);
    EXPECT_EQ(again->lineMinimum(1), -20.5);
    EXPECT_EQ(again->lineMaximum(1), 7000.0);
    EXPECT_EQ(again->lineColour(1), (zarn::Rgba{10, 20, 30, 255}));
    EXPECT_EQ(again->lineColour(0), kGraphRed);
}

TEST_F(GraphGaugeTest, TheSameMinimumAgainRecordsNoChange)
{
    const auto gauge = addGraph();
    gauge->setLineMinimum(0, 4.0);
    const std::size_t steps = history.entryCount();
    gauge->setLineMinimum(0, 4.0);
    gauge->setLineColour(0, kGraphRed);
    EXPECT_EQ(history.entryCount(), steps);
}

TEST_F(GraphGaugeTest, TheNameFollowsTheFirstLinesInputOnly)
{
    const auto gauge = addGraph();
    gauge->setLineCount(2);
    ASSERT_TRUE(output(0));
    gauge->setLineInput(0, output(0));
    EXPECT_EQ(u8(gauge->name()), "Graph: RPM");
    EXPECT_EQ(gauge->lineInput(0).get(), output(0).get());
    gauge->setLineInput(1, output(1));
    EXPECT_EQ(gauge->lineInput(1).get(), output(1).get());
    EXPECT_EQ(u8(gauge->name()), "Graph: RPM");
    const auto again = reloaded<GraphGauge>(*gauge);
    EXPECT_EQ(again->lineInput(1).get(), output(1).get());
    EXPECT_EQ(u8(again->inputName()), "RPM");
}

TEST_F(GraphGaugeTest, PropertiesHaveACategoryPerLine)
{
    const auto gauge = addGraph();
    gauge->setLineCount(2);
    std::vector<PlainGaugeTest::Row> expected{
        {"gauge/name", "Name", "design"},
        {"gauge/left", "Left", "layout"},
        {"gauge/top", "Top", "layout"},
        {"gauge/width", "Width", "layout"},
        {"gauge/height", "Height", "layout"},
        {"gauge/backgroundColour", "Background", "appearance"},
        {"gauge/Graph/timeBase", "Time Base", "data"},
        {"gauge/Graph/lineCount", "Line Count", "data"},
    };
    for (const char* number : {"1", "2"}) {
        const std::string category = std::string("line_") + std::to_string(std::stoi(number) - 1) + "_";
        for (const auto& [key, title] : std::vector<std::pair<std::string, std::string>>{{"gauge/Graph/input", "Input"},
                                                                                          {"gauge/Graph/inputFilter", "Input Filter"},
                                                                                          {"gauge/Graph/minimum", "Minimum"},
                                                                                          {"gauge/Graph/maximum", "Maximum"},
                                                                                          {"gauge/Graph/colour", "Colour"}})
            expected.push_back({key + "/" + number, title, category});
    }
    EXPECT_EQ(rows(*gauge), expected);
}

// Three lines: three categories labelled from 1, each line's keys numbered
// from 1 too; the count row is archived always and edited without a border.
TEST_F(GraphGaugeTest, ThreeLinesShowLineOneToThree)
{
    const auto gauge = addGraph();
    gauge->setLineCount(3);
    std::vector<std::string> labels;
    for (const auto& row : gauge->properties().flatList().rows())
        if (row->description && u8(row->description->categoryKey).rfind("line_", 0) == 0 &&
            (labels.empty() || labels.back() != u8(row->description->categoryLabel)))
            labels.push_back(u8(row->description->categoryLabel));
    EXPECT_EQ(labels, (std::vector<std::string>{"Line 1", "Line 2", "Line 3"}));
    const zarn::PropertyPtr second = property(*gauge, "gauge/Graph/minimum/2");
    EXPECT_EQ(u8(second->label()), "Minimum");
    second->setValueText(zarn::String(u"-7"));
    EXPECT_EQ(gauge->lineMinimum(1), -7.0);
    const auto& count =
        dynamic_cast<const zarn::BoundedIntPolicy&>(*property(*gauge, "gauge/Graph/lineCount"));
    EXPECT_EQ(count.saveMode, 1);
    EXPECT_EQ(count.editorStyle, zarn::kEditorBorderNone);
    EXPECT_EQ(count.minimum, 1);
    EXPECT_EQ(count.maximum, 24);
}

TEST_F(GraphGaugeTest, LineCountPropertyKeepsOneToTwentyFour)
{
    const struct {
        const char* text;
        uint16_t lines;
    } cases[] = {{"3", 3}, {"0", 1}, {"-1", 1}, {"25", 24}, {"1000", 24}, {"2", 2}};
    const auto gauge = addGraph();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        property(*gauge, "gauge/Graph/lineCount")->setValueText(zarn::String(c.text));
        EXPECT_EQ(gauge->lineCount(), c.lines);
        EXPECT_EQ(gauge->item()->itemCount(TID_GROUP), c.lines);
    }
}

TEST_F(GraphGaugeTest, LineEditsThroughPropertiesAreSingleSteps)
{
    const auto gauge = addGraph();
    expectEditsAreSingleSteps<GraphGauge>(
        *gauge, {
                    {"gauge/Graph/minimum/1", "-3", [](const GraphGauge& g) { return g.lineMinimum(0) == -3.0; }},
                    {"gauge/Graph/maximum/1", "250", [](const GraphGauge& g) { return g.lineMaximum(0) == 250.0; }},
                    {"gauge/Graph/colour/1", "#102030",
                     [](const GraphGauge& g) { return g.lineColour(0) == zarn::Rgba{16, 32, 48, 255}; }},
                    {"gauge/Graph/timeBase", "90", [](const GraphGauge& g) { return g.timeBase() == 90; }},
                });
}

TEST_F(GraphGaugeTest, TracesFollowTheSamplePattern)
{
    struct Trace {
        GaugePoint p0, p1, p2;
    };
    struct Case {
        const char* name;
        uint16_t lines;
        std::vector<Trace> traces;
    };
    const Case cases[] = {
        {"GraphGauge-one-line", 1, {{{0, 75}, {100, 50}, {200, 0}}}},
        {"GraphGauge-two-lines", 2, {{{0, 88}, {100, 75}, {200, 33}}, {{0, 75}, {100, 50}, {200, 0}}}},
    };
    const zarn::Rgba colours[] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gauge = addGraph();
        gauge->setLineCount(c.lines);
        for (int index = 0; index < c.lines; ++index)
            gauge->setLineColour(index, colours[index]);
        const zarn::raster::AggCanvas drawn = picture(*gauge);
        EXPECT_EQ(drawn.pixel(5 + 190, 5 + 95), kGraphGrey);
        for (std::size_t index = 0; index < c.traces.size(); ++index) {
            const Trace& t = c.traces[index];
            // The end point lies on the frame's edge at x = w: the picture's margin keeps it.
            for (const GaugePoint& at : {t.p0, t.p1, t.p2})
                EXPECT_EQ(drawn.pixel(5 + at.x, 5 + at.y), colours[index]) << index << ": " << at.x << "," << at.y;
        }
        goldenpicture::expectGolden(drawn, c.name);
    }
}

} // namespace
