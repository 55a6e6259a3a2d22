// The integrations: running integrals and sums from the start of the log,
// their checkpoints and resets, and the operator callbacks of the VM.

#include "qmr/program/MathVM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "MathSeriesLog.h"

namespace qmr::integrate_test {

using namespace qmr::series;

// Checks running integrals, whose value at a sample depends on the samples before it back to the
// log's start or the last reset. Small logs fix the rules by hand-worked numbers: how an interval
// is weighted, what restarts the sum and which sample times are refused. Larger logs then compare
// block lengths, block orders and clones with a reference run, once down to the last bit. A block
// asked for out of order makes the program integrate up to it, leaving checkpoints in the call's
// context. The last two tests compare dispatch tables and evaluate no script.
constexpr int64_t kTenthSecond = 100 * kMillisecond;

TEST(MathVMIntegrateTest, TheRulesOverUnevenTimes)
{
    SeriesLog log;
    log.variable(u"two", {2.0, 2.0, 2.0}, {0, kSecond / 2, 3 * kSecond / 2});
    log.variable(u"v", {1.0, 2.0, 3.0}, {0, kSecond, 3 * kSecond});
    log.open();
    // Over 'v' the intervals are 1 s and 2 s. The plain integral takes the mean of both ends: 1.5
    // * 1, then 2.5 * 2 more, is 6.5. The add form weights the later value: 2 * 1 + 3 * 2 = 8. The
    // sum form ignores time and adds 2 + 3 = 5. All of them start at 0, so the first value never
    // counts whole.
    const struct {
        const char* script;
        std::vector<double> values;
    } cases[] = {
        {"integrate('two')", {0.0, 1.0, 3.0}},
        {"integrate_add('v')", {0.0, 2.0, 8.0}},
        {"integrate_sum('v')", {0.0, 2.0, 5.0}},
        {"integrate('v')", {0.0, 1.5, 6.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        for (const int64_t length : {int64_t(64), int64_t(1), int64_t(2)}) {
            std::unique_ptr<MathProgram> program = prepared(c.script, log);
            expectSameValues(inOrder(*program, length, 3), c.values, std::to_string(length));
        }
    }
}

TEST(MathVMIntegrateTest, SamplesAtOneTimeCannotBeIntegrated)
{
    SeriesLog log;
    // Samples 1 and 2 share the time 1 s, an interval of zero. This is an error even for
    // integrate_sum, whose result does not depend on the length of the interval.
    log.variable(u"v", {1.0, 1.0, 1.0, 1.0}, {0, kSecond, kSecond, 2 * kSecond});
    log.open();
    for (const char* script : {"integrate('v')", "integrate_add('v')", "integrate_sum('v')", "integrate('v', 0)",
                               "integrate_lap('v')"}) {
        std::unique_ptr<MathProgram> program = prepared(script, log);
        EXPECT_EQ(runError(*program, 64, 4).value_or(""), "Integration time ordering error.") << script;
    }
}

TEST(MathVMIntegrateTest, ALaterBlockFirstIntegratesFromTheStartAndLeavesCheckpoints)
{
    SeriesLog log;
    std::vector<double> x(400);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::cos(double(i) * 0.1) + double(i % 5);
    log.fixed(u"x", 10 * kMillisecond, x);
    log.open();
    std::unique_ptr<MathProgram> reference = prepared("integrate('x')", log);
    const std::vector<double> expected = inOrder(*reference, 64, 400);

    std::unique_ptr<MathProgram> program = prepared("integrate('x')", log);
    // The program is new, so the samples before 300 must be integrated before the block can be
    // given. The second call then goes back to the start, which must not be spoiled by the later
    // position.
    const std::vector<double> later = runBlocks(*program, 64, 400, {300});
    const std::vector<double> first = runBlocks(*program, 64, 400, {0});
    for (int64_t i = 0; i < 64; ++i) {
        EXPECT_DOUBLE_EQ(later[size_t(300 + i)], expected[size_t(300 + i)]) << 300 + i;
        EXPECT_DOUBLE_EQ(first[size_t(i)], expected[size_t(i)]) << i;
    }
    MathProgram::Context& context = program->contextFor(&callOf(*program, u"integrate"));
    // Checkpoints lie 128 samples apart and hold the integral at that very sample. The furthest
    // sample reached is 363, so 256 is the last one and there is none at 384. Those left by the
    // first run outlast the jump back to sample 0.
    for (uint64_t index : {0u, 128u, 256u}) {
        double value = -1.0;
        ASSERT_NE(context.checkpoints.get(index, value), nullptr) << index;
        EXPECT_DOUBLE_EQ(value, expected[index]) << index;
    }
    double none = 0.0;
    EXPECT_EQ(context.checkpoints.get(384, none), nullptr);
    // Both indices follow the block run last, samples 0 to 63, and not the furthest sample
    // reached.
    EXPECT_EQ(context.lastOutputIndex, 63);
    EXPECT_EQ(context.lastInputIndex, 63);
}

TEST(MathVMIntegrateTest, ResetsRestartTheIntegral)
{
    SeriesLog log;
    std::vector<double> reset(30, 0.0);
    reset[10] = 1.0;
    std::vector<double> fractional(30, 0.0);
    // A value of 0.5 is too small to reset, so the integral runs on to 1.0 at sample 10. The -1.5
    // does reset, since its sign does not matter.
    fractional[10] = 0.5;
    fractional[20] = -1.5;
    log.fixed(u"one", kTenthSecond, std::vector<double>(30, 1.0));
    log.fixed(u"r", kTenthSecond, reset);
    log.fixed(u"f", kTenthSecond, fractional);
    log.open();
    for (const int64_t length : {int64_t(64), int64_t(1), int64_t(8)}) {
        SCOPED_TRACE(length);
        std::unique_ptr<MathProgram> program = prepared("integrate('one', 'r')", log);
        // Each step adds 0.1. The sample with the reset is itself 0, so sample 29 holds 19 steps,
        // or 1.9. Length 8 puts the reset inside the second block, so the restart cannot depend on
        // a block border.
        const std::vector<double> values = inOrder(*program, length, 30);
        EXPECT_NEAR(values[9], 0.9, 1e-12);
        EXPECT_EQ(values[10], 0.0);
        EXPECT_NEAR(values[11], 0.1, 1e-12);
        EXPECT_NEAR(values[29], 1.9, 1e-12);
        // A real resets from a magnitude of 1 on.
        std::unique_ptr<MathProgram> reals = prepared("integrate('one', 'f')", log);
        const std::vector<double> realValues = inOrder(*reals, length, 30);
        EXPECT_NEAR(realValues[10], 1.0, 1e-12);
        EXPECT_EQ(realValues[20], 0.0);
        EXPECT_NEAR(realValues[21], 0.1, 1e-12);
    }
}

// Laps start at 1 s and between the samples at 2.0 s and 2.1 s.
void addLaps(SeriesLog& log)
{
    // A marker starts a lap here by carrying the same code as the source's lap beacon. The
    // duration covers the 30 samples at 10 Hz.
    log.source->durationNs = 3 * kSecond;
    log.source->lapBeaconCode = 1;
    LogDataMarker first(LogDataMarker::kNoKind, kSecond);
    first.code = 1;
    LogDataMarker second(LogDataMarker::kNoKind, 2 * kSecond + 50 * kMillisecond);
    second.code = 1;
    log.source->markers = {first, second};
}

TEST(MathVMIntegrateTest, IntegrateLapRestartsAtEachLap)
{
    SeriesLog log;
    log.fixed(u"one", kTenthSecond, std::vector<double>(30, 1.0));
    addLaps(log);
    log.open();
    for (const int64_t length : {int64_t(64), int64_t(1), int64_t(7)}) {
        SCOPED_TRACE(length);
        std::unique_ptr<MathProgram> program = prepared("integrate_lap('one')", log);
        // Sample 10 lies exactly on the lap start and is already 0. Sample 20, at 2.0 s, still
        // belongs to the lap before and holds ten steps. The lap starting at 2.05 s counts from
        // sample 21 at 2.1 s, so the part before that sample is left out and sample 29 holds 0.8.
        const std::vector<double> values = inOrder(*program, length, 30);
        EXPECT_EQ(values[0], 0.0);
        EXPECT_NEAR(values[9], 0.9, 1e-12);
        EXPECT_EQ(values[10], 0.0);
        EXPECT_NEAR(values[20], 1.0, 1e-12);
        // The first sample after a lap start between two samples.
        EXPECT_EQ(values[21], 0.0);
        EXPECT_NEAR(values[29], 0.8, 1e-12);
    }
    // Without laps nothing restarts.
    SeriesLog lapless;
    lapless.fixed(u"one", kTenthSecond, std::vector<double>(30, 1.0));
    lapless.open();
    // The layer is taken from a log and its laps are removed by hand, so the program is parsed and
    // prepared here directly instead of through prepared().
    MathProgram::LayerInfo layer = lapless.layer();
    layer.laps.reset();
    std::unique_ptr<MathProgram> program = parsed("integrate_lap('one')");
    ASSERT_TRUE(program->prepare(nullptr, {layer}, 0));
    EXPECT_NEAR(inOrder(*program, 64, 30)[29], 2.9, 1e-12);
}

TEST(MathVMIntegrateTest, AnyBlockOrderAnyLengthAnyCopy)
{
    SeriesLog log;
    std::mt19937 random(99);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> x(700);
    std::vector<double> r(700);
    std::vector<int64_t> times;
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 3.0 + std::sin(double(i) * 0.02) + noise(random);
        // Resets fall on samples 100, 311 and 522, none of them the first of a 64-sample block.
        r[i] = i % 211 == 100 ? 1.0 : 0.0;
        // The intervals are 11, 11, 11 and 7 ms in turn, so a sum that assumed an even period
        // would drift from the reference.
        times.push_back(int64_t(i) * 10 * kMillisecond + int64_t(i % 4) * kMillisecond);
    }
    log.variable(u"x", x, times);
    log.variable(u"r", r, times);
    log.source->durationNs = 7 * kSecond;
    log.source->lapBeaconCode = 1;
    // The lap starts at 4.005 s, between sample 400 at 4.000 s and sample 401 at 4.011 s.
    LogDataMarker lap(LogDataMarker::kNoKind, 4 * kSecond + 5 * kMillisecond);
    lap.code = 1;
    log.source->markers = {lap};
    log.open();
    const int64_t count = 700;
    for (const char* script : {"integrate('x')", "integrate('x', 'r')", "integrate_lap('x')", "integrate_add('x')",
                               "integrate_sum('x')", "integrate(integrate_sum('x'))"}) {
        SCOPED_TRACE(script);
        std::unique_ptr<MathProgram> reference = prepared(script, log);
        const std::vector<double> expected = inOrder(*reference, 64, count);
        ASSERT_TRUE(std::none_of(expected.begin(), expected.end(), [](double v) { return std::isnan(v); }));
        ASSERT_NE(*std::min_element(expected.begin(), expected.end()), *std::max_element(expected.begin(), expected.end()))
            << "a constant says little of block order";
        std::unique_ptr<MathProgram> single = prepared(script, log);
        expectSameValues(inOrder(*single, 1, count), expected, "length 1");
        std::unique_ptr<MathProgram> backwards = prepared(script, log);
        expectSameValues(runBlocks(*backwards, 64, count, blockStarts(64, count, true)), expected, "backwards");
        std::unique_ptr<MathProgram> scattered = prepared(script, log);
        expectSameValues(runBlocks(*scattered, 64, count, {640, 320, 0, 384, 64, 576, 128, 512, 192, 448, 256}),
                         expected, "scattered");
        std::unique_ptr<MathProgram> copy = reference->clone();
        expectSameValues(runBlocks(*copy, 64, count, {448, 0, 64, 128, 192, 256, 320, 384, 512, 576, 640}), expected,
                         "clone");
        // Resetting the contexts starts afresh.
        reference->resetContexts();
        // With the contexts cleared, block 320 has to be integrated from the start again. Only
        // samples 320 to 383 are compared, as no other block was run.
        const std::vector<double> again = runBlocks(*reference, 64, count, {320});
        expectSameValues(std::vector<double>(again.begin() + 320, again.begin() + 384),
                         std::vector<double>(expected.begin() + 320, expected.begin() + 384), "reset");
    }
}

// The payloads of a run, NaN's included.
std::vector<uint64_t> payloads(const std::vector<double>& values)
{
    // Compared as doubles, a NaN would differ from itself and -0.0 would equal 0.0; the bit
    // patterns tell both cases correctly.
    std::vector<uint64_t> out;
    for (const double value : values)
        out.push_back(std::bit_cast<uint64_t>(value));
    return out;
}

// At a fixed rate the steps after a block's first all span one period and
// are taken together; they must give bit for bit what a step of each sample
// on its own gives (blocks of one sample), at any rate, over any inputs,
// in any block order, and over a variable rate with gaps, which steps
// sample by sample.
TEST(MathVMIntegrateTest, EvenStepsGiveWhatEachSampleStepGives)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr size_t count = 600;
    std::mt19937_64 random(11);
    std::vector<double> smooth(count);
    std::vector<double> wild(count);
    for (size_t i = 0; i < count; ++i) {
        smooth[i] = 50.0 + 40.0 * std::sin(double(i) * 0.01) + 0.125 * std::cos(double(i) * 0.37);
        // A 53-bit integer is scaled by a power of two from -90 to -11, so sizes differ enormously
        // and additions round. Grouping or reordering the steps differently would then show in the
        // last bits.
        wild[i] = std::ldexp(double(random() >> 11), int(random() % 80) - 90) * (i % 3 == 0 ? -1.0 : 1.0);
    }
    // Two neighbours of 1e308 add up to more than the largest double, about 1.8e308, so a running
    // sum over them becomes infinity and the samples after it must carry that on alike.
    wild[200] = 1e308;
    wild[201] = 1e308;
    wild[420] = -0.0;
    std::vector<double> special = smooth;
    special[300] = inf;
    special[450] = nan;
    // Besides offsets of 0, 7 and 14 ns there is a pause of 3 s between samples 250 and 251. Times
    // keep rising, so the integration accepts them.
    std::vector<int64_t> gapped;
    for (size_t i = 0; i < count; ++i)
        gapped.push_back(int64_t(i) * 10 * kMillisecond + (i > 250 ? 3 * kSecond : 0) + int64_t(i % 3) * 7);

    // A period of 0 chooses the variable log with the gapped times; any other period makes a
    // fixed-rate log.
    struct Log {
        const char* what;
        int64_t period;
        const std::vector<double>* values;
    };
    const Log logs[] = {
        {"1 ms", kMillisecond, &smooth},
        {"10 ms, wild", 10 * kMillisecond, &wild},
        {"3 ns", 3, &smooth},
        {"1 s, infinity and NaN", kSecond, &special},
        {"variable with a gap", 0, &wild},
    };
    for (const Log& l : logs) {
        SCOPED_TRACE(l.what);
        SeriesLog log;
        if (l.period != 0)
            log.fixed(u"x", l.period, *l.values);
        else
            log.variable(u"x", *l.values, gapped);
        log.open();
        for (const char* script : {"integrate('x')", "integrate_add('x')", "integrate_sum('x')", "integrate('x') * 2",
                                   "integrate(integrate_sum('x'))"}) {
            SCOPED_TRACE(script);
            // With one sample to a block, each sample is a block's first and no steps can be taken
            // together. This makes the run the reference for the grouped ones.
            std::unique_ptr<MathProgram> single = prepared(script, log);
            const std::vector<uint64_t> expected = payloads(inOrder(*single, 1, int64_t(count)));
            // Length 37 moves the borders away from multiples of 64 and of the checkpoint
            // distance, and length 2 leaves a single step after each block's first sample.
            for (const int64_t length : {int64_t(64), int64_t(37), int64_t(2)}) {
                std::unique_ptr<MathProgram> program = prepared(script, log);
                EXPECT_EQ(payloads(inOrder(*program, length, int64_t(count))), expected) << length;
            }
            std::unique_ptr<MathProgram> scattered = prepared(script, log);
            // The order begins in the middle and visits all ten blocks, the last one holding 24
            // samples, so each result is written once before the comparison.
            EXPECT_EQ(payloads(runBlocks(*scattered, 64, int64_t(count), {320, 0, 512, 64, 448, 128, 384, 192, 256, 576})),
                      expected)
                << "scattered";
        }
    }
}

TEST(MathVMIntegrateTest, TheOperatorCallbacksAreTheHandlerTable)
{
    using Handler = MathVM::Handler;
    // The kinds are written as plain numbers, so a change to the order of MathOp shows up here.
    // Each operator gives its own instance of handleBinary, and comparing the pointers therefore
    // tells two operators apart; the push kinds share one handler.
    const struct {
        int kind;
        Handler handler;
    } rows[] = {
        {6, &MathVM::handleBinary<&MathVM::opAdd>},
        {7, &MathVM::handleBinary<&MathVM::opSubtract>},
        {8, &MathVM::handleBinary<&MathVM::opMultiply>},
        {9, &MathVM::handleBinary<&MathVM::opDivide>},
        {10, &MathVM::handleBinary<&MathVM::opShiftLeft>},
        {11, &MathVM::handleBinary<&MathVM::opShiftRight>},
        {12, &MathVM::handleBinary<&MathVM::opModulo>},
        {13, &MathVM::handleBinary<&MathVM::opPower>},
        {14, &MathVM::handleBinary<&MathVM::opBitAnd>},
        {15, &MathVM::handleBinary<&MathVM::opBitOr>},
        {16, &MathVM::handleBinary<&MathVM::opBitXor>},
        {17, &MathVM::handleBinary<&MathVM::opLogicalAnd>},
        {18, &MathVM::handleBinary<&MathVM::opLogicalOr>},
        {19, &MathVM::handleBinary<&MathVM::opEqual>},
        {20, &MathVM::handleBinary<&MathVM::opNotEqual>},
        {21, &MathVM::handleBinary<&MathVM::opGreater>},
        {22, &MathVM::handleBinary<&MathVM::opLess>},
        {23, &MathVM::handleBinary<&MathVM::opGreaterEqual>},
        {24, &MathVM::handleBinary<&MathVM::opLessEqual>},
        {25, &MathVM::handlePush},
        {26, &MathVM::handlePush},
        {27, &MathVM::handlePush},
        {28, &MathVM::handlePush},
        {29, &MathVM::handlePush},
        {31, &MathVM::handlePush},
        {37, &MathVM::handleBinary<&MathVM::opAssign>},
        {38, &MathVM::handleBinary<&MathVM::opAddAssign>},
        {39, &MathVM::handleBinary<&MathVM::opSubtractAssign>},
        {40, &MathVM::handleBinary<&MathVM::opMultiplyAssign>},
        {41, &MathVM::handleBinary<&MathVM::opDivideAssign>},
        {42, &MathVM::handleBinary<&MathVM::opShiftLeftAssign>},
        {43, &MathVM::handleBinary<&MathVM::opShiftRightAssign>},
        {44, &MathVM::handleBinary<&MathVM::opModAssign>},
        {45, &MathVM::handleBinary<&MathVM::opAndAssign>},
        {46, &MathVM::handleBinary<&MathVM::opOrAssign>},
        {47, &MathVM::handleBinary<&MathVM::opXorAssign>},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(MathVM::handlerFor(static_cast<MathOp>(row.kind)) == row.handler) << row.kind;
}

TEST(MathVMIntegrateTest, TheLibraryBindsTheFamilyToItsOperations)
{
    // A function is found by name and argument count together. The same name can lead to different
    // handlers: integrate with a second argument takes the reset form, and prev without an
    // argument refers to the program's own value.
    const struct {
        const char16_t* name;
        int32_t count;
        MathVM::Handler handler;
    } rows[] = {
        {u"integrate", 1, &MathVM::handleIntegrate},
        {u"integrate", 2, &MathVM::handleIntegrateReset},
        {u"integrate_lap", 1, &MathVM::handleIntegrateLap},
        {u"integrate_add", 1, &MathVM::integrateAdd},
        {u"integrate_sum", 1, &MathVM::integrateSum},
        {u"derivative", 1, &MathVM::handleDerivative},
        {u"derivative", 2, &MathVM::handleDerivativeWindow},
        {u"delta", 1, &MathVM::delta},
        {u"abs_delta", 1, &MathVM::absDelta},
        {u"prev", 1, &MathVM::prevExpr},
        {u"prev", 0, &MathVM::prevSelf},
        {u"at_sample", 2, &MathVM::atSample},
        {u"at_seconds", 2, &MathVM::atSeconds},
        {u"at_seconds_lerp", 2, &MathVM::atSecondsLerp},
        {u"declick", 3, &MathVM::declick},
        {u"declick_if", 2, &MathVM::declickIf},
    };
    const ConstMathFunctionModel& model = *allMathFunctionsModel();
    for (const auto& row : rows) {
        const zarn::RCPtrConst<MathFunction> function = model.lookup(row.name, row.count);
        // The function is dereferenced on the next line, so a failed lookup must end the test
        // here.
        ASSERT_TRUE(function) << zarn::toUtf8(zarn::String(row.name)) << " " << row.count;
        EXPECT_TRUE(MathVM::handlerForCall(*function) == row.handler) << zarn::toUtf8(zarn::String(row.name));
    }
}

} // namespace qmr::integrate_test
