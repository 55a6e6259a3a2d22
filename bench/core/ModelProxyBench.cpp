// The filtering and sorting proxies over 100,000 rows: refiltering, sorting
// by a column, re-sorting by another, a block of rows inserted into the
// source through both proxies, and mapping every row from the source, one
// by one and as a selection of every row at growing sizes.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <random>
#include <vector>

#include "zarn/model/ModelProxyHide.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/testing/TableModel.h"

namespace {

const int kSourceRows = vantic::bench::scaled(100000, 1000);
const int kBlockRows = vantic::bench::scaled(1000, 10);

std::vector<zarn::test::TableModel::Row> randomRows(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> key(0, 999);
    std::vector<zarn::test::TableModel::Row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rows.push_back({key(random), key(random)});
    return rows;
}

bool hideOdd(const zarn::Model* source, int row)
{
    return source->value(zarn::ModelIndex(row, 0), zarn::kSortRole).toInt() % 2 != 0;
}

// Random rows behind a filter that hides odd keys and a sort by one column.
struct FilteredSort {
    FilteredSort(int rows, unsigned seed, int column, zarn::ModelSortMode mode) : source(2, randomRows(rows, seed))
    {
        hide.setSource(&source);
        hide.setFilter(&hideOdd);
        hide.refilter();
        sort.setSource(&hide);
        sort.setSort(column, mode);
    }
    zarn::test::TableModel source;
    zarn::ModelProxyHide hide;
    zarn::ModelProxySort sort;
};

void BM_Refilter(benchmark::State& state)
{
    zarn::test::TableModel source(2, randomRows(kSourceRows, 1));
    zarn::ModelProxyHide hide;
    hide.setSource(&source);
    bool odd = true;
    for (auto _ : state) {
        // Alternate filters, so that every pass changes the rows.
        hide.setFilter(odd ? zarn::ModelProxyHide::Filter(&hideOdd)
                           : zarn::ModelProxyHide::Filter([](const zarn::Model*, int row) { return row % 3 == 0; }));
        odd = !odd;
        hide.refilter();
        benchmark::DoNotOptimize(hide.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kSourceRows);
}
BENCHMARK(BM_Refilter)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_SortByAnotherColumn(benchmark::State& state)
{
    zarn::test::TableModel source(2, randomRows(kSourceRows, 2));
    zarn::ModelProxySort sort;
    sort.setSource(&source);
    int column = 0;
    for (auto _ : state) {
        column = 1 - column;
        sort.setSort(column, zarn::ModelSortMode::Ascending);
        benchmark::DoNotOptimize(sort.mapToSource(zarn::ModelIndex(0, 0)));
    }
    state.SetItemsProcessed(state.iterations() * kSourceRows);
}
BENCHMARK(BM_SortByAnotherColumn)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// A block inserted into the source of a filter under a sort, then the first
// row asked for (which brings both up to date); the block is removed again
// outside the timing.
void BM_BlockInsertThroughFilterAndSort(benchmark::State& state)
{
    FilteredSort chain(kSourceRows, 3, 1, zarn::ModelSortMode::Descending);
    zarn::test::TableModel& source = chain.source;
    zarn::ModelProxySort& sort = chain.sort;
    benchmark::DoNotOptimize(sort.mapToSource(zarn::ModelIndex(0, 0)));
    const auto block = randomRows(kBlockRows, 4);
    for (auto _ : state) {
        source.insertRows(kSourceRows / 2, block);
        benchmark::DoNotOptimize(sort.mapToBase(zarn::ModelIndex(0, 0)));
        state.PauseTiming();
        source.eraseRows(kSourceRows / 2, kSourceRows / 2 + kBlockRows - 1);
        benchmark::DoNotOptimize(sort.mapToBase(zarn::ModelIndex(0, 0)));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlockRows);
}
BENCHMARK(BM_BlockInsertThroughFilterAndSort)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// Every source row mapped up through the filter and the sort, as a
// selection of every row is.
void BM_MapEveryRowFromTheBase(benchmark::State& state)
{
    FilteredSort chain(kSourceRows, 5, 0, zarn::ModelSortMode::Ascending);
    zarn::ModelProxySort& sort = chain.sort;
    for (auto _ : state) {
        int found = 0;
        for (int row = 0; row < kSourceRows; ++row)
            found += sort.mapFromBase(zarn::ModelIndex(row, 0)).isValid() ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSourceRows);
}
BENCHMARK(BM_MapEveryRowFromTheBase)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// A selection of every source row mapped up through the filter and the sort,
// at growing sizes: the sort maps back through its inverse row map, so the
// fitted complexity stays near N, not N squared.
void BM_MapSelectionOfEveryRow(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    FilteredSort chain(rows, 6, 1, zarn::ModelSortMode::Ascending);
    zarn::ModelProxySort& sort = chain.sort;
    // Sorted before the timing, which measures the mapping alone.
    benchmark::DoNotOptimize(sort.order());
    zarn::ModelSelection every;
    for (int row = 0; row < rows; ++row)
        every.add(zarn::ModelIndex(row, 0));
    const int visible = chain.hide.rowCount();
    for (auto _ : state) {
        const zarn::ModelSelection mapped = sort.mapSelectionFromBase(every);
        if (static_cast<int>(mapped.indexes().size()) != visible) {
            state.SkipWithError("rows lost in mapping");
            return;
        }
    }
    state.SetComplexityN(rows);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_MapSelectionOfEveryRow)
    ->RangeMultiplier(2)
    ->Range(kSourceRows / 8, kSourceRows)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace
