/*
 * Runs the registered benchmarks and prints, after the usual console report, how the paired cases
 * compare. Ratio objects put their pairs on a shared list; while the cases run, the reporter
 * gathers each one's times in seconds under its name, and at the end it divides the medians of
 * each pair. main settles the allocator first, since that may replace the whole process, then puts
 * its default flags ahead of the user's and runs. The benchmarks themselves draw on the helpers
 * for scratch folders, repetitions and times measured elsewhere. VANTIC_BENCH_SMOKE cuts the work
 * to a quick trial.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

namespace vantic::bench {

namespace {

// Both case names must be spelled as caseName builds them, or the lookup in the report finds
// nothing.
struct RatioEntry {
    std::string ours;
    std::string peer;
    std::string label;
    Measure measure;
};

// A static inside a function is made on first use, so Ratio objects set up during static
// initialization in other source files find the list ready whatever the order.
std::vector<RatioEntry>& ratios()
{
    static std::vector<RatioEntry> list;
    return list;
}

double smallest(const std::vector<double>& values)
{
    // The end iterator of an empty list must not be dereferenced, hence the 0.
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double largest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// Leaves out what the library's full name adds, such as the iteration count or "_median", so that
// all runs of a case share one key. A case with the argument 8 ends in "/8".
std::string caseName(const benchmark::BenchmarkReporter::Run& run)
{
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty())
        name += "/" + run.run_name.args;
    return name;
}

// The console report, the ratios of the paired cases at its end, and
// whether any case failed.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_Defaults) {}

    bool failed() const { return failed_; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // One failed run is enough to make main return 1, and its times are kept out of the
            // ratios.
            if (run.error_occurred) {
                failed_ = true;
                continue;
            }
            // Seconds, in both measures a ratio may compare.
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The adjusted times are per iteration in the case's own unit; the multiplier is units
            // per second, so 250 ms / 1000 gives 0.25 s. Cases with different units can then be
            // compared.
            const double measured[] = {run.GetAdjustedCPUTime() / unit, run.GetAdjustedRealTime() / unit};
            for (int m = 0; m < 2; ++m) {
                Figures& figures = figures_[m][caseName(run)];
                const double seconds = measured[m];
                // A run is either a single repetition or an aggregate. "min" and "max" exist
                // because fair adds them; other aggregates, such as the mean, are ignored.
                if (run.run_type == Run::RT_Iteration) {
                    figures.single.push_back(seconds);
                } else if (run.aggregate_name == "median") {
                    figures.median = seconds;
                } else if (run.aggregate_name == "min") {
                    figures.min = seconds;
                } else if (run.aggregate_name == "max") {
                    figures.max = seconds;
                }
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        for (const Measure measure : {Measure::Cpu, Measure::Real}) {
            const auto& figures = figures_[measure == Measure::Cpu ? 0 : 1];
            bool first = true;
            // Long labels must not run into their figure.
            std::size_t width = 44;
            // Measured over all pairs, not just those of this measure, so that both tables line
            // up.
            for (const RatioEntry& ratio : ratios())
                width = std::max(width, ratio.label.size() + 3);
            for (const RatioEntry& ratio : ratios()) {
                if (ratio.measure != measure)
                    continue;
                const auto ours = figures.find(ratio.ours);
                const auto peer = figures.find(ratio.peer);
                // A filter on the command line may have left out one side of a pair.
                if (ours == figures.end() || peer == figures.end())
                    continue;
                const Figures a = ours->second.settled();
                const Figures b = peer->second.settled();
                // Covers both a median that was never reported (-1) and a zero, which can't be
                // divided by.
                if (b.median <= 0)
                    continue;
                // The heading waits for the first pair that can be printed, so a measure without
                // any shows no empty table.
                if (first) {
                    out << (measure == Measure::Cpu ? "\nCPU time" : "\nReal time")
                        << ", ours / peer (medians; each side's min-max):\n";
                    first = false;
                }
                // Below 1 means our side is faster: 0.4 s against 1 s prints 0.40.
                out << "  " << std::left << std::setw(static_cast<int>(width)) << ratio.label << std::right << std::fixed
                    << std::setprecision(2) << a.median / b.median << "   (" << describe(a) << " / " << describe(b)
                    << ")\n";
            }
        }
        out.flush();
    }

private:
    // -1 stands for "not reported", which no real time can be.
    struct Figures {
        double median = -1;
        double min = -1;
        double max = -1;
        std::vector<double> single;

        // With one repetition there are no aggregates: the one figure is all.
        Figures settled() const
        {
            Figures f = *this;
            if (f.median < 0 && !single.empty()) {
                std::vector<double> sorted = single;
                std::sort(sorted.begin(), sorted.end());
                // With an even number of figures this takes the upper of the two middle ones: the
                // third smallest of four.
                f.median = sorted[sorted.size() / 2];
                f.min = sorted.front();
                f.max = sorted.back();
            }
            return f;
        }
    };

    static std::string describe(const Figures& f)
    {
        const auto format = [](double seconds) {
            std::ostringstream text;
            // Three significant digits in the largest unit that gives at least 1: 0.0123 s becomes
            // "12.3 ms".
            text << std::setprecision(3);
            if (seconds >= 1)
                text << seconds << " s";
            else if (seconds >= 1e-3)
                text << seconds * 1e3 << " ms";
            else if (seconds >= 1e-6)
                text << seconds * 1e6 << " us";
            else
                text << seconds * 1e9 << " ns";
            return text.str();
        };
        return format(f.median) + " [" + format(f.min) + "-" + format(f.max) + "]";
    }

    // By case name: CPU time [0] and real time [1].
    std::map<std::string, Figures> figures_[2];
    bool failed_ = false;
};

} // namespace

bool smoke()
{
    static const bool on = [] {
        const char* value = std::getenv("VANTIC_BENCH_SMOKE");
        // Unset, empty and "0" mean off; any other text means on, even "false". The answer is
        // fixed at the first call.
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return on;
}

namespace {

// Owns one temporary folder for the whole process and deletes it with all its contents at exit. It
// can't be copied, because the copy's destructor would delete the same folder.
class ScratchRoot {
public:
    ScratchRoot()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantic-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer, and afterwards the pattern is the real path.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw Mismatch("no scratch folder could be made in " + pattern + ": " + std::strerror(errno));
        path_ = pattern;
    }
    ~ScratchRoot()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // std::less<> lets scratchFolder search with a string_view without building a string first.
    std::map<std::string, std::filesystem::path, std::less<>> folders;

private:
    std::filesystem::path path_;
};

ScratchRoot& scratchRoot()
{
    static ScratchRoot root;
    return root;
}

} // namespace

// The same name gives the same folder each time. The reference stays valid until exit, since
// adding to a map doesn't move its other entries.
const std::filesystem::path& scratchFolder(std::string_view name)
{
    ScratchRoot& root = scratchRoot();
    auto found = root.folders.find(name);
    if (found == root.folders.end()) {
        const std::filesystem::path folder = root.path() / std::string(name);
        std::filesystem::create_directories(folder);
        found = root.folders.emplace(std::string(name), folder).first;
    }
    return found->second;
}

void fair(benchmark::internal::Benchmark* bench)
{
    // Five repetitions give the report a median and a spread; the smoke run's single one yields no
    // aggregates, which Figures::settled makes up for.
    bench->Repetitions(smoke() ? 1 : 5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", smallest)
        ->ComputeStatistics("max", largest);
}

Ratio::Ratio(const char* ours, const char* peer, const char* label, Measure measure)
{
    ratios().push_back({ours, peer, label, measure});
}

std::string exactText(double value)
{
    // 17 significant digits are enough to read back the identical double, and the longest such
    // text, 24 characters, fits.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Feeds in times measured elsewhere: whitespace-separated nanoseconds, one per iteration. They
// count only if the benchmark is registered with UseManualTime. 2500000 becomes 0.0025 s.
void takePeerTimes(benchmark::State& state, const std::string& times, const std::string& peer)
{
    std::istringstream in(times);
    for (auto _ : state) {
        // When the text runs out, the extraction leaves the variable as it is, so -1 shows that a
        // time is missing.
        int64_t nanoseconds = -1;
        in >> nanoseconds;
        if (nanoseconds < 0) {
            state.SkipWithError((peer + " reported fewer times than repetitions").c_str());
            break;
        }
        state.SetIterationTime(double(nanoseconds) * 1e-9);
    }
}

namespace {

// The allocator a run asks for: the shipped one (jemalloc with the tree's
// settings, as every program links it), or the C library's
// (VANTIC_BENCH_MALLOC=libc), which the program takes by running itself
// again with that malloc preloaded; the processes it starts inherit it.
// Returns the allocator's name for the report, or an error.
bool chooseAllocator(char** argv, std::string& name)
{
    const char* asked = std::getenv("VANTIC_BENCH_MALLOC");
    const std::string wanted = asked != nullptr ? asked : "";
    Dl_info info{};
    // Finds the loaded file that malloc really comes from, so the report names the allocator in
    // use and not just the one asked for.
    const std::string serving = dladdr(dlsym(RTLD_DEFAULT, "malloc"), &info) != 0 && info.dli_fname != nullptr
                                    ? std::filesystem::path(info.dli_fname).filename().string()
                                    : std::string("(unknown)");
    if (wanted.empty() || wanted == "shipped") {
        name = "shipped (" + serving + ")";
        return true;
    }
    if (wanted != "libc") {
        name = "VANTIC_BENCH_MALLOC is \"" + wanted + "\": it takes \"libc\" or \"shipped\"";
        return false;
    }
#ifdef VANTIC_BENCH_LIBC_MALLOC
    const std::string preload = VANTIC_BENCH_LIBC_MALLOC;
    // True in the process started by the execv below, which is how the restart ends.
    if (serving == std::filesystem::path(preload).filename().string()) {
        name = "libc (the C library's, through " + serving + ")";
        return true;
    }
    const char* before = std::getenv("LD_PRELOAD");
    // The library is already on the preload list and still doesn't serve malloc. Another restart
    // would change nothing and repeat forever, so this is an error.
    if (before != nullptr && std::string(before).find(preload) != std::string::npos) {
        name = "the C library's malloc was preloaded (" + preload + ") but " + serving + " serves malloc";
        return false;
    }
    // Placed first in the list, so that its malloc is found before that of any library preloaded
    // earlier.
    const std::string preloads = before != nullptr && *before != '\0' ? preload + ":" + before : preload;
    ::setenv("LD_PRELOAD", preloads.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // Reached only when execv failed, since on success it doesn't return.
    name = "cannot run this program again with the C library's malloc: " + std::string(std::strerror(errno));
    return false;
#else
    name = "this build has no allocator of its own to leave (sanitizer builds keep the sanitizer's)";
    return false;
#endif
}

} // namespace

} // namespace vantic::bench

int main(int argc, char** argv)
{
    using vantic::bench::smoke;
    std::string allocator;
    // Comes before Initialize, which edits the argument list: a restart has to pass on the
    // original arguments.
    if (!vantic::bench::chooseAllocator(argv, allocator)) {
        std::cerr << "benchmark failed: " << allocator << "\n";
        return 1;
    }
    benchmark::AddCustomContext("malloc", allocator);
    // Defaults first: flags given on the command line come later and win.
    std::vector<std::string> defaults{"--benchmark_enable_random_interleaving=true"};
    if (smoke()) {
        // One iteration of each case: the smallest time the installed
        // library (1.7) takes, in seconds.
        defaults.emplace_back("--benchmark_min_time=0");
        // Overrides the flag set above, because the last one given wins.
        defaults.emplace_back("--benchmark_enable_random_interleaving=false");
    }
    std::vector<char*> args{argv[0]};
    // The pointers lead into the strings of defaults, so that vector must be complete by now and
    // outlive args.
    for (std::string& flag : defaults)
        args.push_back(flag.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Initialize has removed the flags it knows; whatever is left is a mistake on the command
    // line.
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    vantic::bench::Reporter reporter;
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception& error) {
        // The exception skipped the library's own call, so this prints the ratios of the pairs
        // that did finish.
        reporter.Finalize();
        std::cerr << "benchmark failed: " << error.what() << "\n";
        benchmark::Shutdown();
        return 1;
    }
    benchmark::Shutdown();
    // A case that reports an error doesn't throw, so the exit code has to come from the reporter.
    if (reporter.failed()) {
        std::cerr << "a benchmark reported an error\n";
        return 1;
    }
    return 0;
}
