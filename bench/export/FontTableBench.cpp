// Device font tables: the whole build (FreeType drawing, run-length coding,
// store writes) of 8 fonts and of ten times as many, and the run-length code
// against zlib's deflate on the same uncompressed tables.
//   bench_export --benchmark_filter=FontTables

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <zlib.h>

#include <export/fonts/DeviceFontTable.h>
#include <export/fonts/DeviceFontTableBuilder.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

// A setup of `count` distinct DejaVu fonts on one page: eight sizes, and
// beyond eight the same sizes again with other offsets, so that ten times
// the fonts is ten times the table bytes.
Opalite5::Session fontTableSetup(int count)
{
    // The tag 23 item added here is the display that builtTables later fetches at index 0 and
    // reads the tables from.
    Opalite5::Session session;
    OP5_appendItems(session.root(), 23, 1);
    OP5_ITEM display = OP5_getItem(session.root(), 23, 0);
    OP5_ITEM page = Opalite5::appendItem(display, TID_SCREEN_PAGES);
    const uint16_t id = 1;
    OP5_setValue(page, VID_IDNUM, &id, sizeof id);
    for (int i = 0; i < count; ++i) {
        OP5_ITEM gauge = Opalite5::appendItem(page, TID_GAUGE);
        OP5_setUtf16(gauge, VID_FONT, i % 2 ? u"DejaVu Sans" : u"DejaVu Sans Mono");
        // Name and size advance together, so there are eight name and size pairs, 10 to 24 points,
        // the even indexes in Mono. Font 9 has the same name and 12 points as font 1.
        const uint16_t size = static_cast<uint16_t>(10 + 2 * (i % 8));
        OP5_setValue(gauge, VID_FONT_POINT_SIZE, &size, sizeof size);
        // Only the offset tells font i from font i + 8: it is 0 for fonts 0 to 7 and 1 for font 9.
        // With 80 fonts it runs from 0 to 9.
        const int16_t offset = static_cast<int16_t>(i / 8);
        OP5_setValue(gauge, VID_FONT_OFFSET_Y, &offset, sizeof offset);
    }
    return session;
}

// Runs the real build, then reads each table back from the display item and expands it. The
// compressors are thus measured on the bytes a build makes. The session must have the shape
// fontTableSetup gives it.
std::vector<std::vector<uint8_t>> builtTables(Opalite5::Session& session)
{
    vantic::bench::require(Export::buildDeviceFontTables(session, false).error.ok(), "font tables built");
    OP5_ITEM display = OP5_getItem(session.root(), 23, 0);
    std::vector<std::vector<uint8_t>> tables;
    for (uint32_t i = 0; i < OP5_getItemCount(display, TID_FONT_TABLE); ++i)
        tables.push_back(Export::expandFontTable(
            Opalite5::getData(OP5_getItem(display, TID_FONT_TABLE, int32_t(i)), VID_DATA)));
    return tables;
}

// The uncompressed tables of `count` fonts, made once per count.
const std::vector<std::vector<uint8_t>>& uncompressedTables(int count)
{
    // A std::map leaves its elements in place when others are added, so a returned reference stays
    // valit after another count is made. Both compression benchmarks read the same entry for a
    // count.
    static std::map<int, std::vector<std::vector<uint8_t>>> made;
    auto found = made.find(count);
    if (found == made.end()) {
        Opalite5::Session session = fontTableSetup(count);
        found = made.emplace(count, builtTables(session)).first;
    }
    return found->second;
}

int64_t totalBytes(const std::vector<std::vector<uint8_t>>& tables)
{
    int64_t total = 0;
    for (const auto& table : tables)
        total += int64_t(table.size());
    return total;
}

void FontTablesBuild(benchmark::State& state)
{
    const int count = int(state.range(0));
    int64_t bytes = 0;
    for (auto _ : state) {
        // The build writes its tables into the session, so each iteration gets a fresh one, made
        // with the clock stopped. The session's destruction at the end of the body falls inside
        // the time.
        state.PauseTiming();
        Opalite5::Session session = fontTableSetup(count);
        state.ResumeTiming();
        const Export::DeviceFontTablesResult result = Export::buildDeviceFontTables(session, false);
        // If two fonts shared a table, the count would fall below `count` and the work would no
        // longer grow with it.
        vantic::bench::require(result.error.ok() && result.tableCount == uint32_t(count), "every font a table");
        bytes = result.uncompressedSize;
    }
    state.counters["tables_bytes"] = double(bytes);
}
BENCHMARK(FontTablesBuild)->Arg(8)->Arg(80)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void FontTablesRunLength(benchmark::State& state)
{
    const auto& tables = uncompressedTables(int(state.range(0)));
    // Checked before the timed loop, so the expansion costs the measurement nothing.
    for (const auto& table : tables)
        vantic::bench::require(Export::expandFontTable(Export::compressFontTable(table)) == table,
                               "run-length round trip");
    int64_t packed = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counters give the size of one pass over the tables, whatever
        // the number of iterations.
        packed = 0;
        for (const auto& table : tables)
            packed += int64_t(Export::compressFontTable(table).size());
        benchmark::DoNotOptimize(packed);
    }
    // Counts uncompressed bytes, as FontTablesDeflate does, so the two throughputs compare
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * totalBytes(tables));
    state.counters["packed_bytes"] = double(packed);
    state.counters["packed_share"] = double(packed) / double(totalBytes(tables));
}
BENCHMARK(FontTablesRunLength)->Arg(8)->Arg(80)->Apply(vantic::bench::fair);

std::vector<uint8_t> deflated(const std::vector<uint8_t>& table)
{
    // compressBound gives the largest size compress2 can need for this input. `size` goes in as
    // the capacity of `out` and comes back as the length written, to which the resize below cuts
    // the buffer.
    uLongf size = compressBound(uLong(table.size()));
    std::vector<uint8_t> out(size);
    const int status = compress2(out.data(), &size, table.data(), uLong(table.size()), Z_DEFAULT_COMPRESSION);
    vantic::bench::require(status == Z_OK, "deflate");
    out.resize(size);
    return out;
}

void FontTablesDeflate(benchmark::State& state)
{
    const auto& tables = uncompressedTables(int(state.range(0)));
    for (const auto& table : tables) {
        const std::vector<uint8_t> packed = deflated(table);
        std::vector<uint8_t> back(table.size());
        // Again capacity in, length out. The buffer has exactly the original size, so longer
        // output would fail the status check, and differing bytes fail the comparison.
        uLongf size = uLongf(back.size());
        vantic::bench::require(uncompress(back.data(), &size, packed.data(), uLong(packed.size())) == Z_OK &&
                                   back == table,
                               "deflate round trip");
    }
    int64_t packed = 0;
    for (auto _ : state) {
        packed = 0;
        for (const auto& table : tables)
            packed += int64_t(deflated(table).size());
        benchmark::DoNotOptimize(packed);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * totalBytes(tables));
    state.counters["packed_bytes"] = double(packed);
    // A share of 0.25 would mean the tables packed to a quarter of their size.
    state.counters["packed_share"] = double(packed) / double(totalBytes(tables));
}
BENCHMARK(FontTablesDeflate)->Arg(8)->Arg(80)->Apply(vantic::bench::fair);

} // namespace

// Each pair takes both codecs at the same font count, so both sides have packed the same cached
// tables.
VANTIC_BENCH_RATIO("FontTablesRunLength/8", "FontTablesDeflate/8", "font tables, 8 fonts");
VANTIC_BENCH_RATIO("FontTablesRunLength/80", "FontTablesDeflate/80", "font tables, 80 fonts");
