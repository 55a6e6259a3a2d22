// The maths functions that carry state along a log: "integrate",
// "integrate_sum" and "delta" over one 1 kHz channel of 10,000,000 doubles
// in an in-memory log, read two ways:
//   in order: every block of 64 samples, first to last, as a maths channel
//             fills itself
//   random:   1,000 blocks at random places of a program that has computed
//             nothing yet, as a view jumping around the log asks for them
//
//   ours: a prepared program, MathVM::bind per block
//   peer: NumPy in one python3 started once (trapezoid areas with cumsum,
//         cumsum, diff), timing its own work with perf_counter_ns; for the
//         random blocks it computes the whole series and picks the blocks
// Before timing, every sample of ours must equal NumPy's within 1e-12
// relative, in order and in the random blocks.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PythonPeer.h"

#include <qmr/grammar/ConstMathFunctionModel.h>
#include <qmr/grammar/MathInfo.h>
#include <qmr/grammar/MathParse.h>
#include <qmr/limits/LimitsQueue.h>
#include <qmr/program/MathProgram.h>
#include <qmr/program/MathVM.h>
#include <qmr/testing/MemoryChannel.h>
#include <qmr/testing/MemorySource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Named: the unity build puts this beside the other log benchmarks.
namespace maths_series {

using vantic::bench::require;

// Samples per block in both read orders. The peer receives the same number for its random blocks,
// and it is the stride by which those blocks are laid out in the output.
constexpr int64_t kBlock = 64;
// The 1 ms sample period in nanoseconds, sent to NumPy with each request.
constexpr int64_t kMillisecond = 1000000;

int64_t sampleCount() { return vantic::bench::scaled<int64_t>(10'000'000, 5'000); }
// At full size the random case reads 1,000 blocks of 64, that is 64,000 samples.
int64_t randomBlocks() { return vantic::bench::scaled<int64_t>(1'000, 20); }

// The values index the three-element checked array in requireSameValues, so a new series needs
// that array enlarged as well as a case in seriesName.
enum class Series { Integrate, IntegrateSum, Delta };

// The same text is the maths function in our script, the word in the request to NumPy and the stem
// of its output file, so a change here reaches all three.
const char* seriesName(Series series)
{
    switch (series) {
    case Series::Integrate: return "integrate";
    case Series::IntegrateSum: return "integrate_sum";
    case Series::Delta: return "delta";
    }
    // Not reached for the three enumerators; it gives the function a return value on the path
    // after the switch.
    return "";
}

// Gives, for example, "delta('v')". The quoted name must match the channel that Log creates.
std::string scriptOf(Series series) { return std::string(seriesName(series)) + "('v')"; }

// A speed-like signal, never near 0, so a relative tolerance means something.
const std::vector<double>& values()
{
    static const std::vector<double> v = [] {
        // The log and the file for NumPy are both filled from this one vector. Its values lie
        // between 9.875 and 90.125, the first being 50.125.
        std::vector<double> out(static_cast<size_t>(sampleCount()));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = 50.0 + 40.0 * std::sin(double(i) * 0.001) + 0.125 * std::cos(double(i) * 0.37);
        return out;
    }();
    return v;
}

// The first sample of each random block, the same every run.
const std::vector<int64_t>& blockStarts()
{
    static const std::vector<int64_t> starts = [] {
        std::vector<int64_t> out;
        uint64_t state = 0x2545F4914F6CDD1Dull;
        // The last start that still leaves a whole block: with 10,000,000 samples it is 9,999,936,
        // whose block ends at sample 9,999,999. The sample count must therefore be at least
        // kBlock.
        const auto last = uint64_t(sampleCount() - kBlock);
        for (int64_t i = 0; i < randomBlocks(); ++i) {
            // A linear congruential step. Overflow is intended: unsigned arithmetic wraps modulo 2
            // to the 64th, which is the generator's modulus.
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // The low bits of such a generator have short periods, so 11 of them are dropped
            // before the remainder is taken. Adding 1 lets the last start itself be drawn. Blocks
            // may overlap or repeat.
            out.push_back(int64_t((state >> 11) % (last + 1)));
        }
        return out;
    }();
    return starts;
}

// Writes the doubles as raw native bytes with no header, 8 per value, so a reader must know the
// type and take the count from the size.
std::string writeDoubles(const std::string& name, const std::vector<double>& data)
{
    const std::string file = (vantic::bench::scratchFolder("maths_series") / name).string();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size() * sizeof(double)));
    // Closed before the check so that a failure while flushing the last bytes is noticed, and so
    // that NumPy finds a complete file.
    out.close();
    require(bool(out), "the samples could not be written to " + file);
    return file;
}

// The files NumPy reads: the very values and block starts ours uses.
const std::string& valuesFile()
{
    static const std::string file = writeDoubles("values.f8", values());
    return file;
}

const std::string& startsFile()
{
    static const std::string file = [] {
        // Starts are stored as doubles so that the same writer serves both files. Whole numbers of
        // this size are exact in a double.
        std::vector<double> starts(blockStarts().begin(), blockStarts().end());
        return writeDoubles("starts.f8", starts);
    }();
    return file;
}

// Holds the only channel, 'v', in memory. The source keeps a pointer to the queue, so the queue
// must outlive it; both the member order and the destructor see to that.
struct Log {
    qmr::LimitsQueue queue{1, [](qmr::LimitsThread&, qmr::LimitThreadTask&) {}};
    zarn::RCPtr<qmr::testing::MemorySource> source{new qmr::testing::MemorySource};

    Log()
    {
        source->setLimitsQueue(&queue);
        qmr::testing::MemoryChannel::Ptr channel(new qmr::testing::MemoryChannel(
            qmr::testing::MemoryChannel::typedDefinition(u"v", qmr::SampleRate::fromMilliseconds(1))));
        // The samples are wrapped and handed over before the source is opened, so no benchmark
        // reads a log that is still being filled.
        std::vector<zarncom::ScalarValue> samples;
        samples.reserve(values().size());
        for (const double value : values())
            samples.push_back(zarncom::ScalarValue::fromDouble(value));
        channel->setTypedSamples(std::move(samples), {});
        source->channels.push_back(channel);
        require(source->open(u"series.mem", nullptr), "the in-memory log did not open");
    }
    ~Log() { source.reset(); }
};

// Created on first use, which happens in the value check, so building the log stays out of every
// measurement.
Log& log()
{
    static Log l;
    return l;
}

// One function table serves both parsing and every program made here.
const qmr::MathInfoRef& info()
{
    static const qmr::MathInfoRef table = [] {
        auto* made = new qmr::MathInfo;
        made->functions = qmr::allMathFunctionsModel();
        return qmr::MathInfoRef(made);
    }();
    return table;
}

// Parses the script and binds it to the log. Each call gives a program with no computed state,
// which matters because these functions carry results along the log: a used program could answer
// from earlier work.
std::unique_ptr<qmr::MathProgram> prepared(Series series)
{
    auto program = std::make_unique<qmr::MathProgram>(info());
    const std::string text = scriptOf(series);
    const auto result = qmr::parseMathScriptString(zarn::fromUtf8(text), *program, nullptr, info());
    // Both conditions are needed here: the parse result and the list of errors collected in the
    // program.
    require(result.ok && program->errors().empty(), "our parse failed: " + text);
    const std::vector<qmr::MathProgram::LayerInfo> layers{qmr::MathProgram::LayerInfo(log().source)};
    require(program->prepare(nullptr, layers, 0), "not prepared: " + text);
    return program;
}

// The block of count samples from first on, written to out.
void readBlock(qmr::MathProgram& program, qmr::MathVM& vm, int64_t first, int64_t count, double* out)
{
    // The position has to be set before bind, which evaluates count samples from there on.
    program.seekTimeBase(first);
    const qmr::MathValueBlock& block = vm.bind(program, count);
    // The test stands outside require so that the message is built only on failure. Passing it
    // directly would build strings for every block inside the timed loops.
    if (block.count != count)
        require(false, "a block of " + std::to_string(count) + " samples gave " + std::to_string(block.count));
    for (int64_t i = 0; i < count; ++i) {
        // Each element's kind is checked before it is read as a real; a value of another kind
        // stops the run with its sample number.
        if (block.elements[i].kind != qmr::MathOp::Real)
            require(false, "sample " + std::to_string(first + i) + " is no real");
        out[i] = block.elements[i].asReal();
    }
}

// The out vector must hold sampleCount() values. The last block is cut to what remains: 5,000
// samples give 78 full blocks and one of 8, while 10,000,000 divide evenly.
void inOrder(qmr::MathProgram& program, std::vector<double>& out)
{
    qmr::MathVM vm;
    const int64_t n = sampleCount();
    for (int64_t first = 0; first < n; first += kBlock)
        readBlock(program, vm, first, std::min(kBlock, n - first), out.data() + first);
}

// The random blocks, one after another, into out.
void randomOrder(qmr::MathProgram& program, std::vector<double>& out)
{
    qmr::MathVM vm;
    const std::vector<int64_t>& starts = blockStarts();
    // Blocks are packed in the order they are drawn, not by their place in the log: block 3 fills
    // out[192] to out[255] wherever it starts. The caller must size out to the number of starts
    // times kBlock.
    for (size_t b = 0; b < starts.size(); ++b)
        readBlock(program, vm, starts[b], kBlock, out.data() + b * kBlock);
}

// One Python process for the whole run, so its start is not paid again by each case.
vantic::bench::PythonPeer& numpyPeer()
{
    static vantic::bench::PythonPeer peer(VANTIC_BENCH_PYTHON3, VANTIC_BENCH_SERIES_PEER);
    return peer;
}

// Has NumPy compute the whole series into a file and reads it back. The answer is a sample count,
// compared first so that a difference in length is reported as such.
std::vector<double> peerSeries(Series series)
{
    const std::string outFile =
        (vantic::bench::scratchFolder("maths_series") / (std::string(seriesName(series)) + ".numpy")).string();
    const std::string written = numpyPeer().ask(std::string("check ") + seriesName(series) + " " + valuesFile() +
                                                    " " + outFile + " " + std::to_string(kMillisecond),
                                                "written");
    require(written == std::to_string(sampleCount()),
            "NumPy computed " + written + " samples of " + std::to_string(sampleCount()));
    std::vector<double> theirs(static_cast<size_t>(sampleCount()));
    std::ifstream in(outFile, std::ios::binary);
    // Reading fewer bytes than asked sets the fail state, so a truncated file is caught by the
    // next line.
    in.read(reinterpret_cast<char*>(theirs.data()), std::streamsize(theirs.size() * sizeof(double)));
    require(bool(in), "NumPy's values could not be read from " + outFile);
    return theirs;
}

void requireNear(Series series, int64_t sample, double mine, double peer, const char* how)
{
    // The message only for a mismatch: building it for every sample would swamp the check.
    if (!vantic::bench::nearlyEqual(mine, peer))
        require(false, std::string(seriesName(series)) + " " + how + " sample " + std::to_string(sample) + " is " +
                           vantic::bench::exactText(mine) + " here, " + vantic::bench::exactText(peer) + " through NumPy");
}

// Every sample of ours against NumPy's, in order and in the random blocks.
void requireSameValues(Series series)
{
    // The check is slow, so it runs once per series however many of the four cases use it. The
    // flag is set only at the end, after both read orders have matched.
    static bool checked[3] = {};
    if (checked[int(series)])
        return;
    const std::vector<double> theirs = peerSeries(series);
    std::vector<double> mine(static_cast<size_t>(sampleCount()));
    inOrder(*prepared(series), mine);
    for (int64_t i = 0; i < sampleCount(); ++i)
        requireNear(series, i, mine[size_t(i)], theirs[size_t(i)], "in order,");
    std::vector<double> blocks(blockStarts().size() * kBlock);
    // A second new program, so that the random blocks are not helped by state left from the pass
    // in order.
    randomOrder(*prepared(series), blocks);
    for (size_t b = 0; b < blockStarts().size(); ++b)
        for (int64_t i = 0; i < kBlock; ++i) {
            // Turns a place in a block into a sample of the log: with a start of 1,000, i = 5 is
            // compared with NumPy's sample 1,005, while ours lies at b * 64 + 5.
            const int64_t sample = blockStarts()[b] + i;
            requireNear(series, sample, blocks[b * kBlock + size_t(i)], theirs[size_t(sample)], "in a random block,");
        }
    checked[int(series)] = true;
}

void oursInOrder(benchmark::State& state, Series series)
{
    requireSameValues(series);
    // Allocated once, outside the loop, so the timed part only writes into it.
    std::vector<double> out(static_cast<size_t>(sampleCount()));
    for (auto _ : state) {
        state.PauseTiming();
        // A program that has computed nothing yet.
        std::unique_ptr<qmr::MathProgram> program = prepared(series);
        state.ResumeTiming();
        inOrder(*program, out);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        // Destroyed with the clock stopped; left to the end of the loop body, freeing the program
        // would count as evaluation time.
        program.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * sampleCount());
}

void oursRandom(benchmark::State& state, Series series)
{
    requireSameValues(series);
    std::vector<double> out(blockStarts().size() * kBlock);
    for (auto _ : state) {
        state.PauseTiming();
        // Prepared again for each repetition. With a program kept from the last one, the cost of
        // reaching a far block from nothing could vanish from the result.
        std::unique_ptr<qmr::MathProgram> program = prepared(series);
        state.ResumeTiming();
        randomOrder(*program, out);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * sampleCount());
}

// NumPy's own times of as many repetitions as the case runs.
void peerCase(benchmark::State& state, Series series, bool random)
{
    requireSameValues(series);
    // The random case adds the starts file and the block length to the request. Both files are
    // written, if they do not exist yet, while the request text is being put together, before
    // NumPy starts its clock.
    const std::string reply = numpyPeer().ask(
        std::string("time ") + seriesName(series) + " " + valuesFile() + " " + std::to_string(kMillisecond) + " " +
            std::to_string(state.max_iterations) + (random ? " " + startsFile() + " " + std::to_string(kBlock) : ""),
        "times");
    // Hands NumPy's own times to the benchmark state, which is why the peer cases are registered
    // with manual time.
    vantic::bench::takePeerTimes(state, reply, "NumPy");
    state.SetItemsProcessed(int64_t(state.iterations()) * sampleCount());
}

// Each wrapper fixes one series and one read order. Its name is the label used in the ratio lines
// below, so the two must change together.
void SeriesIntegrate(benchmark::State& state) { oursInOrder(state, Series::Integrate); }
void NumPyIntegrate(benchmark::State& state) { peerCase(state, Series::Integrate, false); }
void SeriesIntegrateRandom(benchmark::State& state) { oursRandom(state, Series::Integrate); }
void NumPyIntegrateRandom(benchmark::State& state) { peerCase(state, Series::Integrate, true); }
void SeriesIntegrateSum(benchmark::State& state) { oursInOrder(state, Series::IntegrateSum); }
void NumPyIntegrateSum(benchmark::State& state) { peerCase(state, Series::IntegrateSum, false); }
void SeriesIntegrateSumRandom(benchmark::State& state) { oursRandom(state, Series::IntegrateSum); }
void NumPyIntegrateSumRandom(benchmark::State& state) { peerCase(state, Series::IntegrateSum, true); }
void SeriesDelta(benchmark::State& state) { oursInOrder(state, Series::Delta); }
void NumPyDelta(benchmark::State& state) { peerCase(state, Series::Delta, false); }
void SeriesDeltaRandom(benchmark::State& state) { oursRandom(state, Series::Delta); }
void NumPyDeltaRandom(benchmark::State& state) { peerCase(state, Series::Delta, true); }

BENCHMARK(SeriesIntegrate)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
// Manual time: this process only waits for the reply, so its own clocks would say nothing about
// NumPy's work.
BENCHMARK(NumPyIntegrate)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);
BENCHMARK(SeriesIntegrateRandom)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(NumPyIntegrateRandom)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);
BENCHMARK(SeriesIntegrateSum)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(NumPyIntegrateSum)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);
BENCHMARK(SeriesIntegrateSumRandom)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(NumPyIntegrateSumRandom)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);
BENCHMARK(SeriesDelta)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(NumPyDelta)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);
BENCHMARK(SeriesDeltaRandom)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(NumPyDeltaRandom)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);

} // namespace maths_series

// The peer's times are its own wall-clock measure: the ratios compare real times.
VANTIC_BENCH_RATIO_REAL("SeriesIntegrate", "NumPyIntegrate", "integrate, 10M samples in order");
// For the random blocks NumPy still computes the whole series and then picks from it, so this
// ratio sets our jumps against a full pass and not against 1,000 small ones.
VANTIC_BENCH_RATIO_REAL("SeriesIntegrateRandom", "NumPyIntegrateRandom", "integrate, 1,000 random blocks");
VANTIC_BENCH_RATIO_REAL("SeriesIntegrateSum", "NumPyIntegrateSum", "integrate_sum, 10M samples in order");
VANTIC_BENCH_RATIO_REAL("SeriesIntegrateSumRandom", "NumPyIntegrateSumRandom", "integrate_sum, 1,000 random blocks");
VANTIC_BENCH_RATIO_REAL("SeriesDelta", "NumPyDelta", "delta, 10M samples in order");
VANTIC_BENCH_RATIO_REAL("SeriesDeltaRandom", "NumPyDeltaRandom", "delta, 1,000 random blocks");
