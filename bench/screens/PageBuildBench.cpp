// How building one screen page grows with its gauges: 400, 4,000 and 40,000
// gauges made through the page's own calls, one gauge at a time as the design
// commands and the screen library make them (a gauge item inserted, its gauge
// created in it and placed, appended to the page root and the page renumbered),
// all in one undo step. Ours alone: the peer of each case is the same case one
// size down, so each ratio is the growth from one size to the next (10.00 is
// linear). Before timing, the page holds every gauge in item order, numbered
// by depth.
//   bench_screens --benchmark_filter=PageBuild

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <opalite5/Identifiers.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPartsFactory.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <array>
#include <memory>
#include <string>

namespace {
namespace pagebuild {

// Bar, needle, warning, shape and value: the common kinds.
constexpr std::array<uint16_t, 5> kKinds{1, 28, 12, 14, 2};

struct Parts {
    Parts() { setupparts::SetupPartsFactory::install(&factory); }
    ~Parts() { setupparts::SetupPartsFactory::install(nullptr); }
    screens::ScreenPartsFactory factory;
};

struct Built {
    std::shared_ptr<SetupModel> setup;
    ScreenPage* page = nullptr;
};

Built newPage()
{
    static Parts parts;
    Built built;
    built.setup = SetupModel::createNew(2);
    Screen& screen = dynamic_cast<Screen&>(built.setup->screen());
    built.page = screen.page(screen.pageIds().front());
    vantic::bench::require(built.page != nullptr, "the new setup has a page");
    // The new page's own gauge goes: the page holds the built gauges alone.
    built.page->gaugeModel().clear();
    vantic::bench::require(built.page->gaugeModel().isEmpty(),
                           "the new page is empty: " + std::to_string(built.page->gaugeModel().size()));
    return built;
}

void build(Built& built, int count)
{
    ScreenPage& page = *built.page;
    GaugeModel& model = page.gaugeModel();
    SetupUndoScope scope(*built.setup, zarn::String(u"Gauges"));
    for (int g = 0; g < count; ++g) {
        const zarn::RCPtr<SetupItem> item = page.item()->insertItem(TID_GAUGE, -1);
        std::shared_ptr<Gauge> gauge = GaugeFactory::createGauge(&model, item, kKinds[size_t(g) % kKinds.size()]);
        gauge->create(GaugeRect(g % 16 * 18, g / 16 % 12 * 18, 16, 16));
        model.appendAndRenumber(gauge, *model.root());
    }
    scope.close();
}

void checkOnce(int count)
{
    Built built = newPage();
    build(built, count);
    const GaugeModel& model = built.page->gaugeModel();
    const zarn::RCPtr<SetupGroup> items = built.page->item()->group(TID_GAUGE, 1);
    vantic::bench::require(int(model.size()) == count, "every gauge is on the page: " + std::to_string(model.size()));
    for (int g = 0; g < count; ++g) {
        const Gauge& gauge = *model.gauge(size_t(g));
        vantic::bench::require(gauge.depthOrder() == g, "the page is numbered by depth");
        vantic::bench::require(gauge.item().get() == items->item(g).get(), "the gauges are in item order");
        vantic::bench::require(model.findByItem(gauge.item().get()).get() == &gauge, "each gauge is found by item");
    }
}

void PageBuild(benchmark::State& state)
{
    const int count = int(state.range(0));
    checkOnce(count);
    for (auto _ : state) {
        state.PauseTiming();
        Built built = newPage();
        state.ResumeTiming();
        build(built, count);
        benchmark::DoNotOptimize(built.page->gaugeModel().size());
        state.PauseTiming();
        built = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(PageBuild)
    ->Name("PageBuild")
    ->Arg(vantic::bench::scaled(400, 4))
    ->Arg(vantic::bench::scaled(4000, 40))
    ->Arg(vantic::bench::scaled(40000, 400))
    ->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("PageBuild/4000", "PageBuild/400", "page of gauges built: 4,000 over 400");
VANTIC_BENCH_RATIO("PageBuild/40000", "PageBuild/4000", "page of gauges built: 40,000 over 4,000");

} // namespace pagebuild
} // namespace
