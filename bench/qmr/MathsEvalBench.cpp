// The maths virtual machine: 20 scripts evaluated over two fixed-rate
// channels of 1,000,000 doubles in an in-memory log, block after block, as a
// maths channel runs them.
//
//   ours: a prepared program bound to the channels, MathVM::bind per block
//   peer: muparser's bulk Eval over the same two arrays, on one thread
// Before timing, every sample of every script must equal, bit for bit, the
// parsed expression computed directly in doubles, and muparser's value to
// within its own rewriting of sums and products (it folds and reorders them).

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "ProgramWalk.h"

#include <qmr/grammar/MathInfo.h>
#include <qmr/grammar/MathParse.h>
#include <qmr/limits/LimitsQueue.h>
#include <qmr/program/MathProgram.h>
#include <qmr/program/MathVM.h>
#include <qmr/testing/MemoryChannel.h>
#include <qmr/testing/MemorySource.h>

#include <muParser.h>

#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Named: the unity build puts this beside the front end's benchmark.
namespace maths_eval {

struct Script {
    const char* ours;
    const char* peer;
};

constexpr std::array<Script, 20> kScripts = {{
    {"'x' + 'y'", "x + y"},
    {"'x' * 'y' - 'x'", "x * y - x"},
    {"('x' + 'y') * ('x' - 'y')", "(x + y) * (x - y)"},
    {"'x' / ('y' + 3.5)", "x / (y + 3.5)"},
    {"('x' ** 2) + ('y' ** 2)", "(x^2) + (y^2)"},
    {"sqrt(('x' ** 2) + ('y' ** 2))", "sqrt((x^2) + (y^2))"},
    {"sin('x') * cos('y')", "sin(x) * cos(y)"},
    {"exp(-'x' / 100) * sin(2 * 3.14159 * 'y')", "exp(-x / 100) * sin(2 * 3.14159 * y)"},
    {"'x' > 'y'", "x > y"},
    {"'x' < 'y' && 'y' < 2.5", "x < y && y < 2.5"},
    {"('x' > 0) * 'x' + ('x' <= 0) * -'x'", "(x > 0) * x + (x <= 0) * -x"},
    {"((((('x' + 1) * 2) - 3) / 4))", "((((x + 1) * 2) - 3) / 4)"},
    {"3.6 * 'x' + 0.25 * 'y' - 1.5e-3 * 'x' * 'y'", "3.6 * x + 0.25 * y - 1.5e-3 * x * y"},
    {"('x' - 'y') / ('x' * 'x' + 'y' + 10)", "(x - y) / (x * x + y + 10)"},
    {"-'x' + -'y' * -'x'", "-x + -y * -x"},
    {"'x' * 'x' * 'x' - 2 * 'x' * 'x' + 'x' - 7", "x * x * x - 2 * x * x + x - 7"},
    {"sqrt('x' * 'x' + 1) - sqrt('y' * 'y' + 1)", "sqrt(x * x + 1) - sqrt(y * y + 1)"},
    {"'x' * 1000 / 3600", "x * 1000 / 3600"},
    {"cos('x') ** 2 - sin('x') ** 2 - cos(2 * 'x')", "(cos(x)^2) - (sin(x)^2) - cos(2 * x)"},
    {"(('x' + 'y') * ('y' + 1) * (1 + 'x')) / (('x' * 'y') + 100)", "((x + y) * (y + 1) * (1 + x)) / ((x * y) + 100)"},
}};

// A script with a variable, assigned before it is read in every sample: it
// runs whole blocks as the others do (the label keeps its first name).
constexpr Script kVariableScript = {"$a = 'x' * 2; $a + 'y' * $a", "x * 2 + y * (x * 2)"};

size_t sampleCount() { return vantic::bench::scaled<size_t>(1000000, 5000); }

// y never comes near 0, so no script divides by zero.
struct Data {
    std::vector<double> x, y;
    Data()
    {
        const size_t n = sampleCount();
        x.resize(n);
        y.resize(n);
        for (size_t i = 0; i < n; ++i) {
            x[i] = 40.0 * std::sin(double(i) * 0.001) + 1.1;
            y[i] = 2.0 + std::cos(double(i) * 0.0007);
        }
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

// The two channels in an in-memory log, open for the whole run.
struct Log {
    qmr::LimitsQueue queue{1, [](qmr::LimitsThread&, qmr::LimitThreadTask&) {}};
    zarn::RCPtr<qmr::testing::MemorySource> source{new qmr::testing::MemorySource};

    Log()
    {
        source->setLimitsQueue(&queue);
        for (const auto& [name, values] : {std::pair{u"x", &data().x}, std::pair{u"y", &data().y}}) {
            qmr::testing::MemoryChannel::Ptr channel(new qmr::testing::MemoryChannel(
                qmr::testing::MemoryChannel::typedDefinition(name, qmr::SampleRate::fromMilliseconds(1))));
            std::vector<zarncom::ScalarValue> samples;
            samples.reserve(values->size());
            for (const double value : *values)
                samples.push_back(zarncom::ScalarValue::fromDouble(value));
            channel->setTypedSamples(std::move(samples), {});
            source->channels.push_back(channel);
        }
        vantic::bench::require(source->open(u"bench.mem", nullptr), "the in-memory log did not open");
    }
    ~Log() { source.reset(); }
};

Log& log()
{
    static Log l;
    return l;
}

const qmr::MathInfoRef& info()
{
    static const qmr::MathInfoRef table = [] {
        auto* info = new qmr::MathInfo;
        info->functions = qmr::allMathFunctionsModel();
        return qmr::MathInfoRef(info);
    }();
    return table;
}

std::unique_ptr<qmr::MathProgram> built(const char* text)
{
    auto program = std::make_unique<qmr::MathProgram>(info());
    const auto result = qmr::parseMathScriptString(zarn::fromUtf8(text), *program, nullptr, info());
    vantic::bench::require(result.ok && program->errors().empty(), std::string("our parse failed: ") + text);
    return program;
}

std::unique_ptr<qmr::MathProgram> prepared(const char* text)
{
    std::unique_ptr<qmr::MathProgram> program = built(text);
    const std::vector<qmr::MathProgram::LayerInfo> layers{qmr::MathProgram::LayerInfo(log().source)};
    vantic::bench::require(program->prepare(nullptr, layers, 0), std::string("not prepared: ") + text);
    return program;
}

double realOf(const qmr::MathValue& value)
{
    switch (value.kind) {
    case qmr::MathOp::Real:
        return value.asReal();
    case qmr::MathOp::Integer:
        return double(value.asInt());
    case qmr::MathOp::Unsigned:
        return double(value.asUnsigned());
    default:
        throw vantic::bench::Mismatch("a block holds a value of kind " + std::to_string(qmr::toInt(value.kind)));
    }
}

// Every sample, block after block, as a maths channel asks for them.
void evaluate(qmr::MathProgram& program, qmr::MathVM& vm, std::vector<double>& out)
{
    const auto n = int64_t(out.size());
    const int64_t length = program.preferredBlockLength();
    for (int64_t first = 0; first < n; first += length) {
        program.seekTimeBase(first);
        const int64_t count = std::min(length, n - first);
        const qmr::MathValueBlock& block = vm.bind(program, count);
        double* to = out.data() + first;
        if (block.uniform && block.elements[0].kind == qmr::MathOp::Real) {
            for (int64_t i = 0; i < count; ++i)
                to[i] = block.elements[i].asReal();
        } else {
            for (int64_t i = 0; i < count; ++i)
                to[i] = realOf(block.elements[i]);
        }
    }
}

// Debian's muparser is built with OpenMP: its bulk Eval runs on one thread
// here, as ours does. Looked up at run time, so nothing links OpenMP itself.
void oneOpenMpThread()
{
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        set(1);
}

struct Peer {
    std::vector<double> x, y;
    mu::Parser parser;
    explicit Peer(const char* expression) : x(data().x), y(data().y)
    {
        oneOpenMpThread();
        parser.DefineVar("x", x.data());
        parser.DefineVar("y", y.data());
        parser.SetExpr(expression);
    }
    void evaluate(std::vector<double>& out) { parser.Eval(out.data(), int(out.size())); }
};

// The script's instruction list as it was parsed, before any folding or
// fusing, computed by a plain double stack at one sample.
double walk(const qmr::MathProgram& program, size_t sample)
{
    return vantic::bench::walkMathProgram(program, [&](const qmr::MathInstruction& i) {
        const zarn::String& name = program.channelNames().at(i.operand);
        return name == u"x" ? data().x[sample] : data().y[sample];
    });
}

// Ours must equal the parsed expression computed directly, bit for bit, and
// muparser to within its own rewriting of sums and products.
void checkScript(const Script& script, bool direct)
{
    std::unique_ptr<qmr::MathProgram> program = prepared(script.ours);
    qmr::MathVM vm;
    std::vector<double> ours(sampleCount()), peer(sampleCount());
    evaluate(*program, vm, ours);
    Peer(script.peer).evaluate(peer);
    const std::unique_ptr<qmr::MathProgram> parsed = built(script.ours);
    for (size_t i = 0; i < ours.size(); ++i) {
        const auto where = [&] { return std::string(script.ours) + " at sample " + std::to_string(i) + ": "; };
        if (direct) {
            const double expected = walk(*parsed, i);
            if (std::bit_cast<uint64_t>(ours[i]) != std::bit_cast<uint64_t>(expected))
                throw vantic::bench::Mismatch("values differ from the direct computation for " + where() +
                                              std::to_string(ours[i]) + " against " + std::to_string(expected));
        }
        const double scale = std::max({1.0, std::fabs(ours[i]), std::fabs(peer[i])});
        if (!(std::fabs(ours[i] - peer[i]) <= 1e-12 * scale))
            throw vantic::bench::Mismatch("values differ from muparser's for " + where() + std::to_string(ours[i]) +
                                          " against " + std::to_string(peer[i]));
    }
}

void checkValues()
{
    static bool checked = false;
    if (checked)
        return;
    for (const Script& script : kScripts)
        checkScript(script, true);
    checkScript(kVariableScript, false);
    checked = true;
}

void BM_MathsEvaluate(benchmark::State& state)
{
    checkValues();
    std::vector<std::unique_ptr<qmr::MathProgram>> programs;
    for (const Script& script : kScripts)
        programs.push_back(prepared(script.ours));
    qmr::MathVM vm;
    std::vector<double> out(sampleCount());
    for (auto _ : state) {
        for (auto& program : programs) {
            evaluate(*program, vm, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kScripts.size() * out.size()));
}
BENCHMARK(BM_MathsEvaluate)->Apply(vantic::bench::fair)->Unit(benchmark::kMillisecond);

void BM_MuParserBulkEval(benchmark::State& state)
{
    checkValues();
    std::vector<std::unique_ptr<Peer>> peers;
    for (const Script& script : kScripts)
        peers.push_back(std::make_unique<Peer>(script.peer));
    std::vector<double> out(sampleCount());
    for (auto _ : state) {
        for (auto& peer : peers) {
            peer->evaluate(out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kScripts.size() * out.size()));
}
BENCHMARK(BM_MuParserBulkEval)->Apply(vantic::bench::fair)->Unit(benchmark::kMillisecond);

VANTIC_BENCH_RATIO("BM_MathsEvaluate", "BM_MuParserBulkEval", "20 scripts over 1,000,000 samples");

void BM_MathsEvaluateWithVariable(benchmark::State& state)
{
    checkValues();
    std::unique_ptr<qmr::MathProgram> program = prepared(kVariableScript.ours);
    qmr::MathVM vm;
    std::vector<double> out(sampleCount());
    for (auto _ : state) {
        evaluate(*program, vm, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_MathsEvaluateWithVariable)->Apply(vantic::bench::fair)->Unit(benchmark::kMillisecond);

void BM_MuParserBulkEvalNoVariable(benchmark::State& state)
{
    checkValues();
    Peer peer(kVariableScript.peer);
    std::vector<double> out(sampleCount());
    for (auto _ : state) {
        peer.evaluate(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_MuParserBulkEvalNoVariable)->Apply(vantic::bench::fair)->Unit(benchmark::kMillisecond);

VANTIC_BENCH_RATIO("BM_MathsEvaluateWithVariable", "BM_MuParserBulkEvalNoVariable",
                   "a variable: one sample per block");

} // namespace maths_eval
