// CRC-32 through zarn::Crc32 (zlib's crc32, fed in the simulator's block
// size) against one zlib call and against the byte-by-byte table loop that
// defines the checksum.
//   bench_core --benchmark_filter=Crc32Pieces\|ZlibOneCall\|ByteTable

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <zlib.h>

#include <array>
#include <cstdint>
#include <vector>

#include "zarn/io/Crc32.h"

namespace {

// The fixed seed gives the three benchmarks the same bytes. The output is taken from bit 16
// upwards because the low bits of such a generator repeat after short periods.
std::vector<uint8_t> randomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

const size_t kSize = vantic::bench::scaled<size_t>(1 << 20, 64 << 10);
// Crc32Pieces passes full blocks without looking at the rest, so kSize must stay a multiple of
// this: 1048576 is 256 blocks and 65536 is 16.
constexpr int kCrcBlock = 4096;

void Crc32Pieces(benchmark::State& state)
{
    const auto bytes = randomBytes(kSize);
    for (auto _ : state) {
        zarn::Crc32 crc;
        for (size_t at = 0; at < bytes.size(); at += kCrcBlock)
            crc.update(bytes.data() + at, kCrcBlock);
        benchmark::DoNotOptimize(crc.value());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(Crc32Pieces)->Apply(vantic::bench::fair);

void ZlibOneCall(benchmark::State& state)
{
    const auto bytes = randomBytes(kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(::crc32(0, bytes.data(), uInt(bytes.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(ZlibOneCall)->Apply(vantic::bench::fair);

void ByteTable(benchmark::State& state)
{
    std::array<uint32_t, 256> table{};
    // Each entry is its index shifted through eight steps of the reflected polynomial. Index 128
    // reaches 1 after seven shifts, and the eighth gives 0xEDB88320.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    const auto bytes = randomBytes(kSize);
    for (auto _ : state) {
        // CRC-32 starts from all ones and is inverted at the end; zlib does both internally, hence
        // the 0 passed to it.
        uint32_t crc = 0xFFFFFFFF;
        for (uint8_t b : bytes)
            crc = (crc >> 8) ^ table[(b ^ crc) & 0xFF];
        benchmark::DoNotOptimize(~crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(ByteTable)->Apply(vantic::bench::fair);

} // namespace

// ByteTable has no ratio and only appears with its own time.
VANTIC_BENCH_RATIO("Crc32Pieces", "ZlibOneCall", "CRC-32, 1 MB");
