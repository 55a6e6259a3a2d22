// Selecting every row of a large list, cell by cell and as whole rows, with
// the lookup beside the ordered entries; a plain scan of the entries (how
// membership was answered before) as the reference on fewer rows; and the
// grid axes' position look-ups over 100,000 items.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "zarn/model/GridAxisAutoVariable.h"
#include "zarn/model/GridAxisFixed.h"
#include "zarn/model/GridAxisVariable.h"
#include "zarn/model/ModelSelection.h"

namespace {

const int kRows = vantic::bench::scaled(100000, 1000);

void BM_SelectEveryRowAsWholeRows(benchmark::State& state)
{
    for (auto _ : state) {
        zarn::ModelSelection selection;
        selection.selectRectangle(zarn::ModelIndex(0, -1), zarn::ModelIndex(kRows - 1, -1));
        benchmark::DoNotOptimize(selection.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SelectEveryRowAsWholeRows)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_SelectEveryRowByAdd(benchmark::State& state)
{
    for (auto _ : state) {
        zarn::ModelSelection selection;
        for (int row = 0; row < kRows; ++row)
            selection.add(zarn::ModelIndex(row, 0));
        benchmark::DoNotOptimize(selection.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SelectEveryRowByAdd)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// The same adds answered by a scan of the entries, on a tenth of the rows:
// quadratic, so the full count would take minutes.
void BM_SelectRowsByScan(benchmark::State& state)
{
    const int rows = kRows / 10;
    for (auto _ : state) {
        std::deque<zarn::ModelIndex> entries;
        for (int row = 0; row < rows; ++row) {
            const zarn::ModelIndex index(row, 0);
            if (std::find(entries.begin(), entries.end(), index) == entries.end())
                entries.push_back(index);
        }
        benchmark::DoNotOptimize(entries.size());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SelectRowsByScan)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_ContainsInEveryRowSelection(benchmark::State& state)
{
    zarn::ModelSelection selection(zarn::ModelIndex(0, -1), zarn::ModelIndex(kRows - 1, -1));
    std::mt19937 random(7);
    std::vector<zarn::ModelIndex> probes;
    for (int i = 0; i < 4096; ++i)
        probes.emplace_back(static_cast<int>(random() % (2 * kRows)), static_cast<int>(random() % 8));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(selection.contains(probes[i++ % probes.size()]));
}
BENCHMARK(BM_ContainsInEveryRowSelection)->Apply(vantic::bench::fair);

template <typename Axis>
void indexAtOver(benchmark::State& state, Axis& axis)
{
    axis.setCount(kRows);
    std::mt19937 random(11);
    std::vector<int> positions;
    for (int i = 0; i < 4096; ++i)
        positions.push_back(static_cast<int>(random() % static_cast<unsigned>(axis.totalSize() + 1)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(axis.indexAt(positions[i++ % positions.size()]));
}

void BM_IndexAtVariable(benchmark::State& state)
{
    zarn::gui::GridAxisVariable axis;
    axis.setDefaultSize(17.0f);
    indexAtOver(state, axis);
}
BENCHMARK(BM_IndexAtVariable)->Apply(vantic::bench::fair);

void BM_IndexAtFixed(benchmark::State& state)
{
    zarn::gui::GridAxisFixed axis;
    indexAtOver(state, axis);
}
BENCHMARK(BM_IndexAtFixed)->Apply(vantic::bench::fair);

// Proportional axes hold a grid's few columns; 100,000 shows the scan's cost.
void BM_IndexAtProportional(benchmark::State& state)
{
    zarn::gui::GridAxisAutoVariable axis;
    axis.setAvailableExtent(1 << 30);
    indexAtOver(state, axis);
}
BENCHMARK(BM_IndexAtProportional)->Apply(vantic::bench::fair);

} // namespace
