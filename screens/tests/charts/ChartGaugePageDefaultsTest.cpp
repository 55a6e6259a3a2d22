// Graph, cross-hair, menu and file explorer gauges added to a real screen
// page start with the page's default colours and font.
#include "ScreenTestDocument.h"

#include <screens/charts/CrossHairGauge.h>
#include <screens/charts/FileExplorerGauge.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/charts/GraphGauge.h>
#include <screens/charts/MenuGauge.h>

#include <setup/document/SetupModel.h>

using namespace screentest;

namespace {

// The nine channel values all differ, so a colour taken from the wrong default, or with its
// channels swapped, cannot pass by chance.
constexpr zarn::Rgba kPageBack{1, 2, 3, 255};
constexpr zarn::Rgba kPageLine{4, 5, 6, 255};
constexpr zarn::Rgba kPageText{7, 8, 9, 255};

class ChartGaugePageDefaultsTest : public ScreenDocumentTest {
protected:
    void SetUp() override
    {
        ScreenDocumentTest::SetUp();
        open(2);
        target = &page(1);
        // The defaults have to be on the page before a gauge is added, since new gauges take them
        // up as they are made.
        target->setDefaultBgColour(kPageBack);
        target->setDefaultLineColour(kPageLine);
        target->setDefaultTextColour(kPageText);
        target->setDefaultFont(font);
    }
    // Inserts the item, lets the factory build the gauge for the code and runs create(), all
    // within one undo scope. A wrong kind is reported and comes back as null, so callers assert on
    // the result.
    template <class Kind>
    std::shared_ptr<Kind> add(uint16_t code)
    {
        SetupUndoScope scope(*model, zarn::String(u"Add"));
        const zarn::RCPtr<SetupItem> item = target->item()->insertItem(TID_GAUGE, -1);
        auto gauge = std::dynamic_pointer_cast<Kind>(GaugeFactory::createGauge(&target->gaugeModel(), item, code));
        EXPECT_NE(gauge, nullptr);
        if (gauge)
            gauge->create({10, 10, 100, 60});
        scope.close();
        kept.push_back(gauge);
        return gauge;
    }

    zarn::GaugeFont font{zarn::String(u"DejaVu Sans"), 12};
    // Not owned; null until SetUp() has opened the document.
    ScreenPage* target = nullptr;
    // Holds the gauges until the fixture goes, beyond the caller's own pointer.
    std::vector<std::shared_ptr<Gauge>> kept;
};

TEST_F(ChartGaugePageDefaultsTest, NewGaugesTakeThePageDefaults)
{
    const auto graph = add<GraphGauge>(GraphGauge::kTypeCode);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->backgroundColour(), kPageBack);
    uint32_t stored = 0;
    ASSERT_TRUE(graph->item()->getValueTP<uint32_t>(VID_BK_RGB, &stored));
    // Red sits in the low byte: 1 + (2 << 8) + (3 << 16) is 0x030201, with the alpha of 255 left
    // out.
    EXPECT_EQ(stored, 0x030201u) << "24-bit";

    const auto cross = add<CrossHairGauge>(CrossHairGauge::kTypeCode);
    ASSERT_TRUE(cross);
    EXPECT_EQ(cross->lineColour(), kPageLine);

    const auto menu = add<MenuGauge>(MenuGauge::kTypeCode);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->lineColour(), kPageLine);
    EXPECT_EQ(menu->textColour(), kPageText);
    // The selected colour and the background are the menu's own and do not follow the page, whose
    // background is 1, 2, 3.
    EXPECT_EQ(menu->selectedColour(), (zarn::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(menu->backgroundColour(), (zarn::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(menu->font(), font);

    const auto explorer = add<FileExplorerGauge>(FileExplorerGauge::kTypeCode);
    ASSERT_TRUE(explorer);
    EXPECT_EQ(explorer->lineColour(), kPageLine);
    EXPECT_EQ(explorer->group(FileExplorerGauge::kNormal).colour, kPageText);
    EXPECT_EQ(explorer->group(FileExplorerGauge::kNormal).font, font);
    // The selected group takes the page's font but keeps its own white instead of the page's text
    // colour.
    EXPECT_EQ(explorer->group(FileExplorerGauge::kSelected).font, font);
    EXPECT_EQ(explorer->group(FileExplorerGauge::kSelected).colour, (zarn::Rgba{255, 255, 255, 255}));
}

} // namespace
