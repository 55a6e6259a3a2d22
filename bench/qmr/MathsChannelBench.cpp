// Maths channels read whole: "filter_lp('a', 10, 101)" and
// "integrate('a') * 2" over one 1 kHz channel of 10,000,000 doubles in an
// in-memory log, each read by one thread and by four threads at once (a
// quarter each), from a channel that has computed nothing yet.
//
//   ours: a maths channel compiled on its status, read in blocks of 4,096
//   peer: NumPy in one python3 started once, timing its own work with
//         perf_counter_ns: np.convolve with our kernel's taps, and the
//         trapezoid areas summed with cumsum (SciPy's lfilter and
//         cumulative_trapezoid are not installable beside the build's Boost)
// Before timing, every sample of ours must equal NumPy's within 1e-12
// relative, read by one thread and by four.
//
// Both scripts run in sample order (filters and integrals are sequential),
// so the evaluator computes them once under its write lock and caches the
// samples: four threads share that one computation.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PythonPeer.h"

#include <qmr/channels/RawSampleBlock.h>
#include <qmr/grammar/ConstMathFunctionModel.h>
#include <qmr/grammar/MathInfo.h>
#include <qmr/limits/LimitsQueue.h>
#include <qmr/program/MathChannel.h>
#include <qmr/testing/MemoryChannel.h>
#include <qmr/testing/MemorySource.h>
#include <zarn/dsp/FirKernel.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

// Named: the unity build puts this beside the other maths benchmarks.
namespace maths_channel {

using vantic::bench::require;

// The most samples readRange asks for at once; its block is sized to this.
constexpr uint64_t kReadBlock = 4096;
// One sample period of the 1 kHz channel in nanoseconds, the step NumPy integrates with.
constexpr int64_t kMillisecond = 1000000;

// The log, the output buffers, the length checks and the item counts all take their size from
// here, so the two sides cannot drift apart in length.
int64_t sampleCount() { return vantic::bench::scaled<int64_t>(10'000'000, 5'000); }

// The values index the two-element checked array in requireSameValues, and the functions below
// treat whatever is not Filter as Integrate. A third script needs both extended.
enum class Script { Filter, Integrate };

const char16_t* scriptText(Script script)
{
    return script == Script::Filter ? u"filter_lp('a', 10, 101)" : u"integrate('a') * 2";
}

// Serves both as the word in the request to the Python process and as the stem of its output file
// name.
const char* peerName(Script script) { return script == Script::Filter ? "filter" : "integrate"; }

// Built on the first call and then shared by the in-memory log and the file NumPy reads, so both
// sides start from identical bits. Values stay between 9.875 and 90.125, away from 0, where a
// relative tolerance would mean little.
const std::vector<double>& values()
{
    static const std::vector<double> v = [] {
        std::vector<double> out(static_cast<size_t>(sampleCount()));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = 50.0 + 40.0 * std::sin(double(i) * 0.001) + 0.125 * std::cos(double(i) * 0.37);
        return out;
    }();
    return v;
}

// Writes raw doubles in native byte order with no header, so the file size alone gives the count:
// 10,000,000 samples make 80,000,000 bytes.
std::string writeDoubles(const std::string& name, const std::vector<double>& data)
{
    const std::string file = (vantic::bench::scratchFolder("maths_channel") / name).string();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size() * sizeof(double)));
    // Closing flushes the buffer and records a failed flush in the stream state, so the check
    // below covers the last bytes too. The file must also be complete before the peer opens it.
    out.close();
    require(bool(out), "the samples could not be written to " + file);
    return file;
}

const std::string& valuesFile()
{
    static const std::string file = writeDoubles("values.f8", values());
    return file;
}

// The kernel filter_lp designs for 10 Hz at 1 kHz with 101 taps.
const std::string& tapsFile()
{
    static const std::string file = [] {
        zarn::FirKernel kernel;
        // The cutoff is passed as a fraction of the sample rate: 10 Hz at 1,000 Hz is 0.01. It
        // must stay in step with the numbers in scriptText, or the two sides filter with different
        // taps.
        kernel.designLowPass(10.0 / 1000.0, 101);
        const std::vector<double> taps(kernel.coefficients().data(),
                                       kernel.coefficients().data() + kernel.size());
        return writeDoubles("taps.f8", taps);
    }();
    return file;
}

// The one argument that differs by script: the path of the taps for the filter, the sample period
// as text ("1000000") for the integral.
std::string peerArgument(Script script)
{
    return script == Script::Filter ? tapsFile() : std::to_string(kMillisecond);
}

// The source holds a pointer to the queue. Members are destroyed in reverse order, so declaring
// the queue first keeps it alive until the source has been released.
struct Log {
    qmr::LimitsQueue queue{1, [](qmr::LimitsThread&, qmr::LimitThreadTask&) {}};
    zarn::RCPtr<qmr::testing::MemorySource> source{new qmr::testing::MemorySource};

    Log()
    {
        source->setLimitsQueue(&queue);
        // The name must be the one the scripts quote, 'a', and a period of 1 ms gives the 1 kHz
        // rate that the taps and kMillisecond assume.
        qmr::testing::MemoryChannel::Ptr channel(new qmr::testing::MemoryChannel(
            qmr::testing::MemoryChannel::typedDefinition(u"a", qmr::SampleRate::fromMilliseconds(1))));
        std::vector<zarncom::ScalarValue> samples;
        samples.reserve(values().size());
        for (const double value : values())
            samples.push_back(zarncom::ScalarValue::fromDouble(value));
        channel->setTypedSamples(std::move(samples), {});
        source->channels.push_back(channel);
        require(source->open(u"channel.mem", nullptr), "the in-memory log did not open");
    }
};

// Built on the first call, which comes from the value check before any timing, so filling the log
// is never measured.
Log& log()
{
    static Log l;
    return l;
}

const qmr::MathInfoRef& info()
{
    // One function table, made once and shared by every channel compiled here.
    static const qmr::MathInfoRef table = [] {
        auto* made = new qmr::MathInfo;
        made->functions = qmr::allMathFunctionsModel();
        return qmr::MathInfoRef(made);
    }();
    return table;
}

// A compiled channel that has computed nothing yet.
qmr::MathChannel::Ptr compiled(Script script)
{
    // Each call makes a new channel on purpose: samples are cached once computed, so reading an
    // old channel again would time the cache and not the maths.
    qmr::LogChannelInfo::Ptr definition = qmr::LogChannelInfo::create();
    definition->name = u"bench";
    definition->script = scriptText(script);
    qmr::MathChannel::Ptr channel(new qmr::MathChannel(definition, log().source.get()));
    // The function table has to be in place before the status is asked for, since that is what
    // compiles the script.
    channel->setMathInfo(info());
    const qmr::MathParseResult status = channel->compileStatus();
    require(status.ok, "the script did not compile: " + zarn::toUtf8(status.message));
    return channel;
}

// Samples first to last - 1 into out.
void readRange(qmr::MathChannel& channel, uint64_t first, uint64_t last, double* out)
{
    qmr::RawSampleBlock block;
    block.resizeFor(kReadBlock, false);
    // The loop advances by what each read returned, so a block shorter than requested is fine.
    for (uint64_t i = first; i < last;) {
        // Set again on every pass because the last request is shorter: 10,000,000 samples are
        // 2,441 full blocks and one of 1,664.
        block.count = std::min(kReadBlock, last - i);
        uint64_t next = i;
        const uint64_t n = channel.readBlock(block, next);
        // Without this stop a read that returns nothing would leave i unchanged and loop forever.
        if (n == 0)
            require(false, "the read at sample " + std::to_string(i) + " gave nothing");
        for (uint64_t k = 0; k < n; ++k)
            out[i - first + k] = block.values[k].value().toDouble();
        i += n;
    }
}

// The out vector must already hold sampleCount() values. The workers write to ranges that do not
// overlap, so it needs no lock.
void readWhole(qmr::MathChannel& channel, int threads, std::vector<double>& out)
{
    const uint64_t n = uint64_t(sampleCount());
    if (threads == 1) {
        readRange(channel, 0, n, out.data());
        return;
    }
    // Holds every worker until all have been started, so that they reach the channel together.
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Multiplying before dividing makes each range end where the next begins, with no sample
        // lost: 10 samples over 4 threads split at 0, 2, 5, 7 and 10.
        const uint64_t first = n * uint64_t(t) / uint64_t(threads);
        const uint64_t last = n * uint64_t(t + 1) / uint64_t(threads);
        // The bounds are captured by value because they go out of scope with this loop pass, while
        // the worker may still be running. What is captured by reference lives until the joins
        // below.
        workers.emplace_back([&, first, last] {
            start.arrive_and_wait();
            readRange(channel, first, last, out.data() + first);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
}

vantic::bench::PythonPeer& numpyPeer()
{
    static vantic::bench::PythonPeer peer(VANTIC_BENCH_PYTHON3, VANTIC_BENCH_CHANNEL_PEER);
    return peer;
}

// Runs once per script in a process, whichever benchmark comes first, and marks the script as
// checked only after both thread counts have matched.
void requireSameValues(Script script)
{
    static bool checked[2] = {};
    if (checked[int(script)])
        return;
    const std::string outFile =
        (vantic::bench::scratchFolder("maths_channel") / (std::string(peerName(script)) + ".numpy")).string();
    const std::string written = numpyPeer().ask(
        std::string("check ") + peerName(script) + " " + valuesFile() + " " + peerArgument(script) + " " + outFile,
        "written");
    require(written == std::to_string(sampleCount()), "NumPy computed " + written + " samples");
    std::vector<double> theirs(static_cast<size_t>(sampleCount()));
    std::ifstream in(outFile, std::ios::binary);
    // A file with too few bytes sets the fail state, so the check below also catches a short one.
    in.read(reinterpret_cast<char*>(theirs.data()), std::streamsize(theirs.size() * sizeof(double)));
    require(bool(in), "NumPy's values could not be read from " + outFile);
    // A new channel for each thread count makes the four-thread pass compute its own samples
    // instead of reading those cached by the single thread.
    for (const int threads : {1, 4}) {
        std::vector<double> mine(theirs.size());
        readWhole(*compiled(script), threads, mine);
        for (size_t i = 0; i < mine.size(); ++i)
            if (!vantic::bench::nearlyEqual(mine[i], theirs[i]))
                require(false, std::string(peerName(script)) + " sample " + std::to_string(i) + " by " +
                                   std::to_string(threads) + " threads is " + vantic::bench::exactText(mine[i]) +
                                   " here, " + vantic::bench::exactText(theirs[i]) + " through NumPy");
    }
    checked[int(script)] = true;
}

void ours(benchmark::State& state, Script script, int threads)
{
    requireSameValues(script);
    std::vector<double> out(static_cast<size_t>(sampleCount()));
    for (auto _ : state) {
        state.PauseTiming();
        qmr::MathChannel::Ptr channel = compiled(script);
        state.ResumeTiming();
        readWhole(*channel, threads, out);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        // Released while the clock is stopped; otherwise the channel would be destroyed at the end
        // of the loop body, inside the measured time.
        channel.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * sampleCount());
}

void peer(benchmark::State& state, Script script)
{
    requireSameValues(script);
    // NumPy is asked for as many repetitions as the benchmark library chose for this case. Its
    // reply carries the times, so there is no timing loop here.
    const std::string reply =
        numpyPeer().ask(std::string("time ") + peerName(script) + " " + valuesFile() + " " + peerArgument(script) +
                            " " + std::to_string(state.max_iterations),
                        "times");
    vantic::bench::takePeerTimes(state, reply, "NumPy");
    state.SetItemsProcessed(int64_t(state.iterations()) * sampleCount());
}

// The registered function names are also the labels that the ratio lines at the end look up, so
// rename both together.
void ChannelFilter1(benchmark::State& state) { ours(state, Script::Filter, 1); }
void ChannelFilter4(benchmark::State& state) { ours(state, Script::Filter, 4); }
void NumPyFilter(benchmark::State& state) { peer(state, Script::Filter); }
void ChannelIntegrate1(benchmark::State& state) { ours(state, Script::Integrate, 1); }
void ChannelIntegrate4(benchmark::State& state) { ours(state, Script::Integrate, 4); }
void NumPyIntegrate(benchmark::State& state) { peer(state, Script::Integrate); }

// Real time, because work done in the worker threads would not show in the main thread's CPU time.
// The NumPy cases use manual time, as the measure comes from the other process.
BENCHMARK(ChannelFilter1)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(ChannelFilter4)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(NumPyFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);
BENCHMARK(ChannelIntegrate1)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(ChannelIntegrate4)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(NumPyIntegrate)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);

} // namespace maths_channel

VANTIC_BENCH_RATIO_REAL("ChannelFilter1", "NumPyFilter", "filter_lp 101 taps, 10M samples, 1 thread");
// Compares our own two cases. The threads share one sequential computation, so four of them cannot
// be expected to take a quarter of the time.
VANTIC_BENCH_RATIO_REAL("ChannelFilter4", "ChannelFilter1", "filter_lp, 4 threads against 1");
VANTIC_BENCH_RATIO_REAL("ChannelIntegrate1", "NumPyIntegrate", "integrate * 2, 10M samples, 1 thread");
VANTIC_BENCH_RATIO_REAL("ChannelIntegrate4", "ChannelIntegrate1", "integrate * 2, 4 threads against 1");
