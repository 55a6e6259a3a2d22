// The ECU memory range set: 1,000,000 random ranges on four pages, inserted,
// subtracted and tested for overlap in one fixed order.
//
//   ours: zarncom::EcuRangeSet
//   peer: boost::icl::interval_set over the same keys (page * 2^48 + address,
//         right-open), doing the same operations in the same order
// The merged sets and every overlap answer are the same on both sides
// (checked) before timing.
//
// Also, for the note: the write and the read of a V3.34 definition body of
// 20,000 objects (parameters, options, tables and maps) through a file.
//
// And a body of n tables (8,000 and 32,000), a quarter of them the breakpoint
// tables of as many maps: reading it asks every table whether an axis looks
// it up. The read is compared with the write of the same body, whose work
// grows with n; their ratio stays the same at both sizes when the read does.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <zarncom/archive/ZinArchive.h>
#include <zarncom/definition/Zin.h>
#include <zarncom/kinds/Axis.h>
#include <zarncom/kinds/EcuRangeSet.h>
#include <zarncom/kinds/TableMap.h>

#include <boost/icl/interval_set.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Range = zarncom::EcuRangeSet::Range;
using PeerSet = boost::icl::interval_set<uint64_t>;
using PeerInterval = PeerSet::interval_type;

size_t rangeSetBenchCount() { return vantic::bench::scaled<size_t>(1'000'000, 2'000); }

enum class RangeOp : uint8_t { Insert, Subtract, Overlaps };

struct RangeSetBenchStep {
    RangeOp op;
    Range range;
};

// Inserts twice as often as subtractions, an overlap test every fourth step.
const std::vector<RangeSetBenchStep>& rangeSetBenchSteps()
{
    static const std::vector<RangeSetBenchStep> steps = [] {
        std::vector<RangeSetBenchStep> out;
        out.reserve(rangeSetBenchCount());
        uint32_t state = 4242;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state;
        };
        const uint32_t space = vantic::bench::scaled<uint32_t>(1u << 24, 1u << 14);
        for (size_t i = 0; i < rangeSetBenchCount(); ++i) {
            const RangeOp op = i % 4 == 3 ? RangeOp::Overlaps : i % 4 == 2 ? RangeOp::Subtract : RangeOp::Insert;
            const uint32_t address = (next() >> 4) % space;
            const uint32_t size = 1 + (next() >> 8) % 256;
            const auto page = static_cast<uint16_t>((next() >> 16) & 3);
            out.push_back({op, {address, size, page}});
        }
        return out;
    }();
    return steps;
}

PeerInterval peerInterval(const Range& r) { return PeerInterval::right_open(r.key(), r.endKey()); }

size_t runOurs(zarncom::EcuRangeSet& set, std::vector<bool>* answers)
{
    size_t hits = 0;
    for (const RangeSetBenchStep& step : rangeSetBenchSteps()) {
        switch (step.op) {
        case RangeOp::Insert:
            set.insert(step.range);
            break;
        case RangeOp::Subtract:
            set.subtract(step.range);
            break;
        case RangeOp::Overlaps: {
            const bool hit = set.overlaps(step.range);
            hits += hit ? 1 : 0;
            if (answers != nullptr)
                answers->push_back(hit);
            break;
        }
        }
    }
    return hits;
}

size_t runPeer(PeerSet& set, std::vector<bool>* answers)
{
    size_t hits = 0;
    for (const RangeSetBenchStep& step : rangeSetBenchSteps()) {
        switch (step.op) {
        case RangeOp::Insert:
            set += peerInterval(step.range);
            break;
        case RangeOp::Subtract:
            set -= peerInterval(step.range);
            break;
        case RangeOp::Overlaps: {
            const bool hit = boost::icl::intersects(set, peerInterval(step.range));
            hits += hit ? 1 : 0;
            if (answers != nullptr)
                answers->push_back(hit);
            break;
        }
        }
    }
    return hits;
}

void rangeSetBenchRequireSameSets()
{
    static const bool checked = [] {
        zarncom::EcuRangeSet ours;
        PeerSet peer;
        std::vector<bool> mine;
        std::vector<bool> theirs;
        runOurs(ours, &mine);
        runPeer(peer, &theirs);
        vantic::bench::require(mine == theirs, "the overlap answers differ from the interval set's");
        vantic::bench::require(ours.size() == boost::icl::interval_count(peer),
                               "the set holds " + std::to_string(ours.size()) + " ranges, the interval set " +
                                   std::to_string(boost::icl::interval_count(peer)));
        auto it = peer.begin();
        for (const Range& r : ours.ranges()) {
            vantic::bench::require(r.key() == boost::icl::lower(*it) && r.endKey() == boost::icl::upper(*it),
                                   "a merged range differs at key " + std::to_string(r.key()));
            ++it;
        }
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void EcuRangeSetOperations(benchmark::State& state)
{
    rangeSetBenchRequireSameSets();
    for (auto _ : state) {
        zarncom::EcuRangeSet set;
        benchmark::DoNotOptimize(runOurs(set, nullptr));
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rangeSetBenchSteps().size()));
}
BENCHMARK(EcuRangeSetOperations)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void IclIntervalSetOperations(benchmark::State& state)
{
    rangeSetBenchRequireSameSets();
    for (auto _ : state) {
        PeerSet set;
        benchmark::DoNotOptimize(runPeer(set, nullptr));
        benchmark::DoNotOptimize(boost::icl::interval_count(set));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rangeSetBenchSteps().size()));
}
BENCHMARK(IclIntervalSetOperations)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// --- the definition body ---

std::unique_ptr<zarncom::Zin> bodyBenchDefinition()
{
    auto zin = std::make_unique<zarncom::Zin>();
    zarncom::Zin& z = *zin;
    for (uint32_t i = 0; i < 20000; ++i) {
        const zarn::String name = zarn::String(u"object ") + zarn::String::number(static_cast<long long>(i));
        const zarncom::DataRef ref(0x1000 + 4 * i, 2, 0);
        switch (i % 8) {
        case 0:
            z.tables.append(std::make_unique<zarncom::Table>(&z, name, ref));
            break;
        case 1:
            z.maps.append(std::make_unique<zarncom::Map>(&z, name, ref));
            break;
        case 2:
        case 3:
            z.options.append(std::make_unique<zarncom::Option>(&z, name, ref));
            break;
        default:
            z.parameters.append(std::make_unique<zarncom::Parameter>(&z, name, ref));
        }
    }
    return zin;
}

zarn::String bodyBenchPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("bench-zin-body-" + std::to_string(::getpid()) + ".zin")).string();
    return zarn::fromUtf8(path);
}

void writeBenchBody(zarncom::Zin& zin)
{
    zarncom::ZinArchive archive(bodyBenchPath(), zarncom::ZinArchive::Write);
    archive.setVersion(zarncom::kZinV334);
    zin.writeCurrent(archive);
    archive.finish();
}

void ZinBodyWriteV334(benchmark::State& state)
{
    const auto zin = bodyBenchDefinition();
    for (auto _ : state)
        writeBenchBody(*zin);
    state.SetItemsProcessed(int64_t(state.iterations()) * 20000);
}
BENCHMARK(ZinBodyWriteV334)->Unit(benchmark::kMillisecond);

void ZinBodyReadV334(benchmark::State& state)
{
    writeBenchBody(*bodyBenchDefinition());
    for (auto _ : state) {
        zarncom::ZinArchive archive(bodyBenchPath(), zarncom::ZinArchive::Read);
        archive.readHeader();
        zarncom::Zin zin;
        zin.readV315(archive);
        vantic::bench::require(zin.parameters.size() == 10000, "the body read back other lists");
        benchmark::DoNotOptimize(zin.maps.size());
    }
    std::filesystem::remove(zarn::toUtf8(bodyBenchPath()));
    state.SetItemsProcessed(int64_t(state.iterations()) * 20000);
}
BENCHMARK(ZinBodyReadV334)->Unit(benchmark::kMillisecond);

// --- a body of many tables ---

std::unique_ptr<zarncom::Zin> tablesBenchDefinition(int64_t tables)
{
    auto zin = std::make_unique<zarncom::Zin>();
    zarncom::Zin& z = *zin;
    for (int64_t i = 0; i < tables; ++i) {
        const zarn::String name = zarn::String(u"table ") + zarn::String::number(static_cast<long long>(i));
        zarncom::Table* table = z.tables.append(
            std::make_unique<zarncom::Table>(&z, name, zarncom::DataRef(0x1000 + 32 * uint32_t(i), 2, 0)));
        table->xAxis.setElementCount(8);
    }
    for (int64_t i = 0; i < tables / 4; ++i) {
        const zarn::String name = zarn::String(u"map ") + zarn::String::number(static_cast<long long>(i));
        const zarncom::DataRef ref(0x100000 + 64 * uint32_t(i), 1, 0);
        zarncom::Map* map = z.maps.append(std::make_unique<zarncom::Map>(&z, name, ref));
        map->xAxis.setElementCount(8);
        map->yAxis.setElementCount(4);
        map->xAxis.setKindFlags(zarncom::Axis::kLegacyTable);
        map->xAxis.inputIndex = int32_t(4 * i);
    }
    return zin;
}

int64_t tablesBenchCount(const benchmark::State& state)
{
    return vantic::bench::scaled<int64_t>(state.range(0), state.range(0) / 100);
}

void ZinBodyWriteTables(benchmark::State& state)
{
    const int64_t tables = tablesBenchCount(state);
    const auto zin = tablesBenchDefinition(tables);
    for (auto _ : state)
        writeBenchBody(*zin);
    std::filesystem::remove(zarn::toUtf8(bodyBenchPath()));
    state.SetItemsProcessed(int64_t(state.iterations()) * tables);
}
BENCHMARK(ZinBodyWriteTables)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void ZinBodyReadTables(benchmark::State& state)
{
    const int64_t tables = tablesBenchCount(state);
    writeBenchBody(*tablesBenchDefinition(tables));
    for (auto _ : state) {
        zarncom::ZinArchive archive(bodyBenchPath(), zarncom::ZinArchive::Read);
        archive.readHeader();
        zarncom::Zin zin;
        zin.readV315(archive);
        vantic::bench::require(int64_t(zin.tables.size()) == tables, "the body read back other tables");
        vantic::bench::require(zin.tableAt(0)->usedAsLookup() && !zin.tableAt(1)->usedAsLookup(),
                               "the tables' lookup answers differ from the body's axes");
        benchmark::DoNotOptimize(zin.maps.size());
    }
    std::filesystem::remove(zarn::toUtf8(bodyBenchPath()));
    state.SetItemsProcessed(int64_t(state.iterations()) * tables);
}
BENCHMARK(ZinBodyReadTables)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("ZinBodyReadTables/8000", "ZinBodyWriteTables/8000",
                   "8,000 tables, 2,000 maps: body read / write");
VANTIC_BENCH_RATIO("ZinBodyReadTables/32000", "ZinBodyWriteTables/32000",
                   "32,000 tables, 8,000 maps: body read / write");
VANTIC_BENCH_RATIO("EcuRangeSetOperations", "IclIntervalSetOperations",
                   "1,000,000 range insertions, subtractions and overlap tests on four pages");
