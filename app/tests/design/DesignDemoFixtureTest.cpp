// Builds app/tests/data/design-demo.zvs, a page with one gauge of every kind
// the palette offers, and checks the stored file against what the builder
// makes. VANTIC_REWRITE_FIXTURES=1 writes the file again from the builder.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include <export/texts/SetupCheckGauges.h>
#include <opalite5/Identifiers.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupUndoScope.h>

#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "zarn/gui/wx/menu/Action.h"

namespace designtest {
namespace {

namespace fs = std::filesystem;

const fs::path kDesignDemoFile = fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs";

// The kinds, as the palette lists them.
std::vector<uint16_t> designDemoKinds()
{
    std::vector<uint16_t> kinds;
    for (uint16_t code = 1; code < 256; ++code)
        if (code != GaugeFactory::kGroupCode && GaugeFactory::findRow(code) != nullptr)
            kinds.push_back(code);
    return kinds;
}

std::multiset<uint16_t> designDemoCodes(const GaugeModel& gauges)
{
    std::multiset<uint16_t> codes;
    for (const auto& gauge : gauges)
        codes.insert(gauge->typeCode());
    return codes;
}

class DesignDemoFixtureTest : public DesignWindowTest {
protected:
    // The demo page: the kinds in rows of four cells across the first page.
    std::shared_ptr<SetupModel> buildDemo()
    {
        // Display 7 keeps its setups in plain ".zvs" files.
        std::shared_ptr<SetupModel> setup = newSetup(7);
        Screen& screen = screenOf(*setup);
        ScreenPage& page = *screen.page(screen.pageIds().front());
        const Screen::Size size = screen.screenSize();
        const std::vector<uint16_t> kinds = designDemoKinds();
        const int columns = 4;
        // One cell more than the kinds: the last one, bottom right, stays
        // free for the page's title text.
        const int rows = int(kinds.size() + columns) / columns;
        const int cellWidth = int(size.width) / columns;
        const int cellHeight = int(size.height) / rows;
        SetupUndoScope scope(*setup, zarn::String(u"Demo"));
        page.setName(u"Demo");
        for (size_t i = 0; i < kinds.size(); ++i) {
            const zarn::RCPtr<SetupItem> item = page.item()->insertItem(TID_GAUGE, -1);
            std::shared_ptr<Gauge> gauge = GaugeFactory::createGauge(&page.gaugeModel(), item, kinds[i]);
            const int column = int(i) % columns;
            const int row = int(i) / columns;
            gauge->create(GaugeRect(column * cellWidth + 4, row * cellHeight + 4, cellWidth - 8, cellHeight - 8));
            page.gaugeModel().appendAndRenumber(gauge, *page.gaugeModel().root());
        }
        scope.close();
        // As the program leaves it: the gauges' own checks have fitted every
        // gauge (the number of page 100 among them) into the display.
        SetupCheckGauges::registerCheck();
        setup->setupCheckModel().checkGauges();
        SetupCheckModel::unregisterCheck(SetupCheck::Gauges);
        return setup;
    }
};

TEST_F(DesignDemoFixtureTest, StoredDemoHoldsEveryKindOnItsFirstPage)
{
    if (const char* rewrite = std::getenv("VANTIC_REWRITE_FIXTURES"); rewrite != nullptr && *rewrite == '1') {
        std::shared_ptr<SetupModel> built = buildDemo();
        ASSERT_TRUE(built->saveAs(zarn::fromUtf8(kDesignDemoFile.c_str())));
    }
    ASSERT_TRUE(fs::exists(kDesignDemoFile)) << kDesignDemoFile;
    std::shared_ptr<SetupModel> stored = SetupModel::create(zarn::fromUtf8(kDesignDemoFile.c_str()));
    ASSERT_NE(stored, nullptr);
    Screen& screen = screenOf(*stored);
    ScreenPage& page = *screen.page(screen.pageIds().front());
    const std::vector<uint16_t> kinds = designDemoKinds();
    // A new page brings its own title text; every kind comes beside it.
    const std::multiset<uint16_t> codes = designDemoCodes(page.gaugeModel());
    for (uint16_t kind : kinds)
        EXPECT_EQ(codes.count(kind) >= 1, true) << kind;
    std::shared_ptr<SetupModel> built = buildDemo();
    Screen& builtScreen = screenOf(*built);
    EXPECT_EQ(designDemoCodes(page.gaugeModel()),
              designDemoCodes(builtScreen.page(builtScreen.pageIds().front())->gaugeModel()));

    // The Design page shows it.
    gw::Action lock;
    lock.setCheckable();
    auto* tab = place(new vantic::design::ScreensTabPanel(frame_, &lock));
    tab->setSetup(stored);
    showFrame();
    EXPECT_EQ(tab->screenPanel()->page(), &page);
    // Every kind its palette offers to place is on the page; groups are made from selections.
    for (const uint16_t kind : paletteKinds(*tab->gaugeList()))
        if (kind != GaugeFactory::kGroupCode) {
            EXPECT_GE(codes.count(kind), 1u) << kind;
        }
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "ScreensTabPanel-design-demo"));
    tab->setSetup(nullptr);
    tab->Destroy();

    // The same in the dark theme's pictures.
    gw::App::instance()->setDarkTheme(1);
    auto* dark = place(new vantic::design::ScreensTabPanel(frame_, &lock));
    dark->setSetup(stored);
    showFrame();
    EXPECT_TRUE(zarn::test::saveControlPng(*dark, "ScreensTabPanel-design-demo-dark"));
    dark->setSetup(nullptr);
    gw::App::instance()->setDarkTheme(0);
}

} // namespace
} // namespace designtest
