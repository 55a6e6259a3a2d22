#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/charts/FileExplorerGauge.h>
#include <screens/gauges/ItemValueAccessors.h>

using namespace gaugetest;
using namespace plaingauges;

namespace {

class FileExplorerGaugeTest : public PlainGaugeTest {
protected:
    std::shared_ptr<FileExplorerGauge> addExplorer(const GaugeRect& rect = {0, 0, 200, 100})
    {
        return add<FileExplorerGauge>(FileExplorerGauge::kTypeCode, rect);
    }
    static uint32_t groupColour(const FileExplorerGauge& gauge, int index)
    {
        uint32_t colour = 0;
        gauge.subItem(index)->getValueTP<uint32_t>(VID_TEXT_RGB, &colour);
        return colour;
    }
};

TEST_F(FileExplorerGaugeTest, FactoryMakesTheKindForCode40)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(40);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/FileExplorerGauge");
    EXPECT_EQ(row->iconBase, "gauge-file-explorer");
    const auto gauge = addExplorer();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 40);
    EXPECT_EQ(u8(gauge->classTitle()), "File Explorer");
    EXPECT_EQ(gauge->svgIcon(), "gauge-file-explorer.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-file-explorer-24.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{320, 240}));
    EXPECT_EQ(gauge->isAvailable(), setup->displayTypeInfo().hasFileExplorerGauge);
}

TEST_F(FileExplorerGaugeTest, NewGaugeKeepsItsIntervalsAndTwoGroupItems)
{
    const auto gauge = addExplorer();
    EXPECT_EQ(gauge->repeatInterval(), 500);
    EXPECT_EQ(gauge->seekInterval(), 30);
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_MILLISECS), 500);
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SECONDS_TIME_BASE), 30);
    EXPECT_EQ(gauge->item()->itemCount(TID_GROUP), 2);
    EXPECT_EQ(gauge->selectedFill(), (zarn::Rgba{30, 144, 255, 255}));
    EXPECT_EQ(gauge->unsupportedTextColour(), (zarn::Rgba{105, 105, 105, 255}));
    EXPECT_EQ(groupColour(*gauge, 1), 0xffffffu);
}

TEST_F(FileExplorerGaugeTest, TheSelectedColourTouchesOnlyItsGroup)
{
    const auto gauge = addExplorer();
    const uint32_t normalBefore = groupColour(*gauge, 0);
    const zarn::Rgba normal = gauge->group(FileExplorerGauge::kNormal).colour;
    const std::size_t steps = history.entryCount();
    property(*gauge, "gauge/FileExplorerGauge/selectedTextColour")->setValueText(zarn::String(u"#102030"));
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(groupColour(*gauge, 1), 0x302010u);
    EXPECT_EQ(groupColour(*gauge, 0), normalBefore);
    EXPECT_EQ(gauge->group(FileExplorerGauge::kNormal).colour, normal);
    EXPECT_EQ(reloaded<FileExplorerGauge>(*gauge)->group(FileExplorerGauge::kSelected).colour,
              (zarn::Rgba{16, 32, 48, 255}));
    history.undo();
    EXPECT_EQ(gauge->group(FileExplorerGauge::kSelected).colour, (zarn::Rgba{255, 255, 255, 255}));
}

TEST_F(FileExplorerGaugeTest, LoadingAnItemWithoutGroupsMakesBoth)
{
    const auto gauge = addExplorer();
    {
        SetupUndoScope scope(*setup, zarn::String(u"Strip"));
        while (gauge->item()->itemCount(TID_GROUP) > 0)
            gauge->item()->removeItem(TID_GROUP, 0);
        scope.close();
    }
    const auto again = reloaded<FileExplorerGauge>(*gauge);
    EXPECT_EQ(again->item()->itemCount(TID_GROUP), 2);
    EXPECT_EQ(again->group(FileExplorerGauge::kSelected).colour, (zarn::Rgba{255, 255, 255, 255}));
}

TEST_F(FileExplorerGaugeTest, ValuesRoundTripThroughTheStore)
{
    const auto gauge = addExplorer();
    for (const auto& [key, text] : std::vector<std::pair<const char*, const char16_t*>>{
             {"gauge/FileExplorerGauge/caption", u"Videos"},
             {"gauge/FileExplorerGauge/buttonRepeatDelay", u"250"},
             {"gauge/FileExplorerGauge/videoSeekInterval", u"10"},
             {"gauge/FileExplorerGauge/lineSpacing", u"4"},
             {"gauge/FileExplorerGauge/selectedFill", u"#00FF00"},
             {"gauge/FileExplorerGauge/unsupportedTextColour", u"#FF0000"}})
        property(*gauge, key)->setValueText(zarn::String(text));
    const auto again = reloaded<FileExplorerGauge>(*gauge);
    EXPECT_EQ(u8(again->caption()), "Videos");
    EXPECT_EQ(again->repeatInterval(), 250);
    EXPECT_EQ(again->seekInterval(), 10);
    EXPECT_EQ(again->lineSpacing(), 4);
    EXPECT_EQ(again->selectedFill(), (zarn::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(again->unsupportedTextColour(), (zarn::Rgba{255, 0, 0, 255}));
    // Kept in bounds.
    property(*gauge, "gauge/FileExplorerGauge/lineSpacing")->setValueText(zarn::String(u"999"));
    EXPECT_EQ(gauge->lineSpacing(), 255);
}

TEST_F(FileExplorerGaugeTest, PreviewRowsLieBelowTheSeparator)
{
    const FileExplorerGauge::Layout layout = FileExplorerGauge::layoutFor(10, 10, 10, 2);
    EXPECT_EQ(layout.separator, 16);
    EXPECT_EQ(layout.normalTop, 18);
    EXPECT_EQ(layout.selectedTop, 30);
    EXPECT_EQ(layout.selectedHeight, 12);
    EXPECT_EQ(layout.unsupportedTop, 42);
}

TEST_F(FileExplorerGaugeTest, PropertiesInTheirOrder)
{
    const auto gauge = addExplorer();
    std::vector<std::string> keys;
    for (const PlainGaugeTest::Row& row : rows(*gauge))
        keys.push_back(row.key + " (" + row.category + ")");
    const std::vector<std::string> expected{
        "gauge/name (design)",
        "gauge/left (layout)",
        "gauge/top (layout)",
        "gauge/FileExplorerGauge/buttonUp (buttons)",
        "gauge/FileExplorerGauge/buttonDown (buttons)",
        "gauge/FileExplorerGauge/buttonOk (buttons)",
        "gauge/FileExplorerGauge/buttonContext (buttons)",
        "gauge/FileExplorerGauge/videoSeekOffset (buttons)",
        "gauge/FileExplorerGauge/buttonRepeatDelay (buttons)",
        "gauge/FileExplorerGauge/videoSeekInterval (buttons)",
        "gauge/FileExplorerGauge/caption (appearance)",
        "gauge/FileExplorerGauge/lineSpacing (appearance)",
        "gauge/backgroundColour (appearance)",
        "gauge/lineColour (appearance)",
        "gauge/FileExplorerGauge/selectedFill (appearance)",
        "gauge/FileExplorerGauge/normalFont (appearance)",
        "gauge/FileExplorerGauge/normalTextColour (appearance)",
        "gauge/FileExplorerGauge/selectedFont (appearance)",
        "gauge/FileExplorerGauge/selectedTextColour (appearance)",
        "gauge/FileExplorerGauge/unsupportedTextColour (appearance)",
    };
    EXPECT_EQ(keys, expected);
}

TEST_F(FileExplorerGaugeTest, DrawsTheSampleRows)
{
    const auto gauge = addExplorer();
    const zarn::GaugeFont font(u"DejaVu Sans", 10);
    gauge->setGroupFont(FileExplorerGauge::kNormal, font);
    gauge->setGroupFont(FileExplorerGauge::kSelected, font);
    gauge->setGroupColour(FileExplorerGauge::kNormal, zarn::Rgba{102, 128, 255, 255});
    property(*gauge, "gauge/lineColour")->setValueText(zarn::String(u"#FFFFFF"));
    property(*gauge, "gauge/FileExplorerGauge/caption")->setValueText(zarn::String(u"Files"));
    const zarn::raster::AggCanvas drawn = picture(*gauge);
    // The selected bar across the gauge, inside the frame.
    int bar = 0;
    for (int y = 0; y < 100; ++y)
        bar += drawn.pixel(5 + 150, 5 + y) == zarn::Rgba{30, 144, 255, 255} ? 1 : 0;
    EXPECT_GT(bar, 5);
    goldenpicture::expectGolden(drawn, "FileExplorerGauge-rows");
}

} // namespace
