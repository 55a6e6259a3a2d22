// Unit conversions: two units defined against the root convert from their
// factors alone; a unit defined against another one goes through the unit
// graph, rebuilt per conversion. Also what a new unit system (a copy of the
// built-in table) and the units text of that table cost.
//   bench_core --benchmark_filter=BM_Conversion\|BM_NewUnitSystem\|BM_BuiltIn

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "zarn/units/UnitSystem.h"
#include "zarn/units/UnitsDocument.h"
#include "zarn/units/UnitsModel.h"

using namespace zarn;
using namespace zarn::units;

namespace {

void BM_ConversionFromFactors(benchmark::State& state)
{
    const UnitsModel& table = UnitsModel::builtIn();
    const UnitID from(String(u"speed:km/h"));
    const UnitID to(String(u"speed:mph"));
    LinearConversion out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.isCompatible(from, to, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ConversionFromFactors)->Apply(vantic::bench::fair);

void BM_ConversionThroughTheGraph(benchmark::State& state)
{
    auto system = UnitSystem::create();
    UnitsModel user;
    UnitQuantity& distance = user.addQuantity(u"distance", u"Distance");
    // A chain of relative units, each defined against the one before.
    String previous = u"mi";
    for (int i = 0; i < state.range(0); ++i) {
        Unit unit(u"Step", u"step" + String::number(i), 0, 0);
        unit.rel = previous;
        unit.relM = 2;
        previous = unit.id.mainPart;
        distance.addUnit(unit);
    }
    system->setUserUnits(std::move(user));
    const UnitID from(previous, String(u"distance"));
    const UnitID to(String(u"distance:km"));
    LinearConversion out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(system->active().isCompatible(from, to, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ConversionThroughTheGraph)->Arg(1)->Arg(8)->Arg(64)->Apply(vantic::bench::fair);

void BM_NewUnitSystem(benchmark::State& state)
{
    UnitsModel::builtIn();
    for (auto _ : state)
        benchmark::DoNotOptimize(UnitSystem::create());
}
BENCHMARK(BM_NewUnitSystem)->Apply(vantic::bench::fair);

void BM_BuiltInTableThroughTheText(benchmark::State& state)
{
    for (auto _ : state) {
        String text;
        unitsToText(UnitsModel::builtIn(), text);
        UnitsModel back;
        unitsFromText(back, text);
        benchmark::DoNotOptimize(back.rowCount());
    }
}
BENCHMARK(BM_BuiltInTableThroughTheText)->Apply(vantic::bench::fair);

} // namespace
