// What every benchmark program shares: the repetitions and statistics of a
// fair comparison, a smoke mode that runs each case once on tiny inputs, the
// ratios of paired cases, and a failed run when a check finds a fault.
//
// A smoke run (VANTIC_BENCH_SMOKE=1 in the environment) is a test, not a
// measurement: each case runs one iteration on the small sizes given to
// scaled(), and the program exits non-zero when a case reports an error or
// require() finds unequal results.
//
// A run takes the shipped allocator (jemalloc with the tree's settings), or
// the C library's with VANTIC_BENCH_MALLOC=libc in the environment; the
// report's context names the one that served it ("malloc"), and
// bench/allocator-pair.sh sets one run of each side by side.

#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantic::bench {

// True when the environment asks for the smoke run.
bool smoke();

// The full size for a measurement, the tiny one for a smoke run.
template <typename T>
T scaled(T full, T tiny)
{
    return smoke() ? tiny : full;
}

// Five repetitions (one in a smoke run) reported as mean, median, min and
// max; the program interleaves the repetitions of all cases at random.
void fair(benchmark::internal::Benchmark* bench);

// A folder of this run's own for a benchmark's files, made on first use: one
// run's folders sit in a fresh folder of the temporary folder (never one an
// earlier run left behind), which is removed when the program ends.
const std::filesystem::path& scratchFolder(std::string_view name);

// A case's result differs from its peer's, or a side is broken: the program
// stops with an error.
class Mismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline void require(bool ok, const std::string& what)
{
    if (!ok)
        throw Mismatch(what);
}

// A double written so that reading it back gives the same double.
std::string exactText(double value);

// The iterations of a case whose peer timed its own repetitions: each takes
// the next of the peer's times (nanoseconds separated by blanks) as its
// manual time; fewer times than iterations fail the case.
void takePeerTimes(benchmark::State& state, const std::string& times, const std::string& peer);

// Two computed reals that agree to within a relative tolerance (equal ones,
// infinities included, always do).
inline bool nearlyEqual(double a, double b, double relative = 1e-12)
{
    return a == b || std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b));
}

// What a ratio compares: the main thread's CPU time, or the wall-clock time
// for work that waits or runs on other threads (devices, fsync, drawing).
enum class Measure { Cpu, Real };

// Names two cases (function name, with "/arg" when the case has arguments)
// whose ratio of medians, ours over the peer's, ends the report.
struct Ratio {
    Ratio(const char* ours, const char* peer, const char* label, Measure measure = Measure::Cpu);
};

} // namespace vantic::bench

#define VANTIC_BENCHMARK_CONCAT2(a, b) a##b
#define VANTIC_BENCHMARK_CONCAT(a, b) VANTIC_BENCHMARK_CONCAT2(a, b)
// Registers a ratio at namespace scope.
#define VANTIC_BENCH_RATIO(ours, peer, label)                                                                    \
    static const ::vantic::bench::Ratio VANTIC_BENCHMARK_CONCAT(vanticBenchRatio, __COUNTER__)(ours, peer, label)
// Registers a ratio of wall-clock times at namespace scope.
#define VANTIC_BENCH_RATIO_REAL(ours, peer, label)                                                               \
    static const ::vantic::bench::Ratio VANTIC_BENCHMARK_CONCAT(vanticBenchRatio, __COUNTER__)(                   \
        ours, peer, label, ::vantic::bench::Measure::Real)
