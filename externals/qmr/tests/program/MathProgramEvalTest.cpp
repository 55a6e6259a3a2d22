// Scripts prepared over an in-memory log and run on the virtual machine, as
// a maths channel runs them: block after block from the time base's start.

#include "qmr/program/MathProgram.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/program/MathVM.h"
#include "qmr/testing/MemoryChannel.h"
#include "qmr/testing/MemorySource.h"
#include "zarncom/values/ScalarValue.h"

#include "MathSeriesLog.h"

namespace qmr {
namespace {

using qmr::testing::MemoryChannel;
using qmr::testing::MemorySource;

using qmr::series::libraryInfo;

// An open in-memory log of typed channels.
class EvalLog {
public:
    EvalLog() { source->setLimitsQueue(&queue); }
    ~EvalLog() { source.reset(); }

    void add(const char16_t* name, int periodMs, const std::vector<double>& values)
    {
        MemoryChannel::Ptr channel(
            new MemoryChannel(MemoryChannel::typedDefinition(name, SampleRate::fromMilliseconds(periodMs))));
        std::vector<zarncom::ScalarValue> samples;
        for (const double value : values)
            samples.push_back(zarncom::ScalarValue::fromDouble(value));
        channel->setTypedSamples(std::move(samples), {});
        source->channels.push_back(channel);
    }
    // Samples of any type code, with times for a variable rate.
    void addTyped(const char16_t* name, const SampleRate& rate, std::vector<zarncom::ScalarValue> values,
                  std::vector<int64_t> times = {})
    {
        MemoryChannel::Ptr channel(new MemoryChannel(MemoryChannel::typedDefinition(name, rate)));
        channel->setTypedSamples(std::move(values), std::move(times));
        source->channels.push_back(channel);
    }
    void open() { ASSERT_TRUE(source->open(u"eval.mem", nullptr)); }

    // Idle: these tests read samples, not limits.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
};

std::unique_ptr<MathProgram> build(const char* script)
{
    auto program = std::make_unique<MathProgram>(libraryInfo());
    const MathParseResult parsed = parseMathScriptString(zarn::fromUtf8(script), *program, nullptr, libraryInfo());
    EXPECT_TRUE(parsed.ok) << script;
    return program;
}

std::unique_ptr<MathProgram> prepared(const char* script, const EvalLog& log, size_t layers = 1)
{
    std::unique_ptr<MathProgram> program = build(script);
    const std::vector<MathProgram::LayerInfo> infos(layers, MathProgram::LayerInfo(log.source));
    EXPECT_TRUE(program->prepare(nullptr, infos, 0)) << script;
    return program;
}

double evalRealOf(const MathValue& value)
{
    switch (value.kind) {
    case MathOp::Real:
        return value.asReal();
    case MathOp::Integer:
        return double(value.asInt());
    case MathOp::Unsigned:
        return double(value.asUnsigned());
    default:
        ADD_FAILURE() << "a result of kind " << toInt(value.kind);
        return 0.0;
    }
}

// count samples from the start, blockLength at a time (at most the program's own).
std::vector<MathValue> run(MathProgram& program, int64_t blockLength, int64_t count)
{
    MathVM vm;
    std::vector<MathValue> out;
    for (int64_t first = 0; first < count; first += blockLength) {
        program.seekTimeBase(first);
        const int64_t length = std::min(blockLength, count - first);
        const MathValueBlock block = vm.bind(program, length);
        EXPECT_EQ(block.count, length);
        for (int64_t i = 0; i < length; ++i)
            out.push_back(block.elements[i]);
    }
    return out;
}

std::vector<double> reals(const std::vector<MathValue>& values)
{
    std::vector<double> out;
    for (const MathValue& value : values)
        out.push_back(evalRealOf(value));
    return out;
}

std::vector<double> ramp(size_t count, double start, double step)
{
    std::vector<double> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = start + step * double(i);
    return out;
}

TEST(MathProgramEval, SpeedTimesThreePointSixIsOneFusedInstruction)
{
    EvalLog log;
    const std::vector<double> speed = ramp(150, -3.0, 0.37);
    log.add(u"speed", 10, speed);
    log.open();
    std::unique_ptr<MathProgram> program = prepared("'speed' * 3.6", log);
    const auto& instructions = program->instructions();
    ASSERT_EQ(instructions.size(), 3u);
    EXPECT_EQ(instructions[0].kind, MathOp::Channel);
    EXPECT_EQ(instructions[1].kind, MathOp::MultiplyConstant);
    EXPECT_EQ(instructions[1].realOperand(), 3.6);
    EXPECT_EQ(instructions[2].kind, MathOp::End);
    for (const MathInstruction& instruction : instructions)
        EXPECT_NE(instruction.handler, nullptr);
    const MathProgram::ArgumentRange range = program->argumentRange(&instructions[0]);
    EXPECT_EQ(range.first, &instructions[0]);
    EXPECT_EQ(range.second, &instructions[1]);
    ASSERT_NE(program->timeBase(), nullptr);
    EXPECT_DOUBLE_EQ(program->timeBaseRateHz(), 100.0);

    for (const int64_t length : {int64_t(64), int64_t(1)}) {
        SCOPED_TRACE(length);
        const std::vector<double> values = reals(run(*program, length, int64_t(speed.size())));
        ASSERT_EQ(values.size(), speed.size());
        for (size_t i = 0; i < speed.size(); ++i)
            EXPECT_EQ(values[i], 3.6 * speed[i]) << i;
    }
}

// Bit for bit the same at block length 64 and 1, and on a clone.
class MathProgramEvalAgreement : public ::testing::TestWithParam<const char*> {};

TEST_P(MathProgramEvalAgreement, BlockLengthsAndClonesAgree)
{
    EvalLog log;
    log.add(u"speed", 10, ramp(200, -5.0, 0.173));
    log.add(u"rpm", 100, ramp(20, 900.0, 37.5));
    log.add(u"gear", 10, ramp(200, 0.0, 0.01));
    log.open();
    std::unique_ptr<MathProgram> program = prepared(GetParam(), log);
    const int64_t count = program->sampleCount();
    ASSERT_EQ(count, 200);
    // Full blocks even where the program prefers single samples.
    const std::vector<MathValue> wide = run(*program, MathValueBlock::kCapacity, count);
    const std::vector<MathValue> narrow = run(*program, 1, count);
    std::unique_ptr<MathProgram> copy = program->clone();
    const std::vector<MathValue> cloned = run(*copy, copy->preferredBlockLength(), count);
    ASSERT_EQ(wide.size(), size_t(count));
    ASSERT_EQ(narrow.size(), wide.size());
    ASSERT_EQ(cloned.size(), wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(narrow[i].kind, wide[i].kind);
        EXPECT_EQ(narrow[i].payload, wide[i].payload);
        EXPECT_EQ(cloned[i].kind, wide[i].kind);
        EXPECT_EQ(cloned[i].payload, wide[i].payload);
    }
}

std::vector<const char*> mathProgramEvalAgreementScriptsCases()
{
    return {
        "'speed' + 'rpm'",
        "'speed' / 3",
        "10 / 'speed'",
        "'speed' / 0",
        "('speed' > 0) * 'rpm' - ('speed' <= 0) * 'gear'",
        "sin('speed') * cos('rpm' / 1000) + atan2('gear', 'speed')",
        "pow('speed', 2) - 'speed' ** 2",
        "'gear' % 0.3 + (0x7 % 0x0)",
        "'speed' << 65",
        "-('speed' * 2) >> 1",
        "!'speed' || 'gear' && 0.5",
        "$v = 'speed' * 2; $v + 'rpm' * $v",
        "$w = 'speed'; $w + 'rpm'",
        "'speed' & 0x7 | 'gear'",
        "$x = 1; $x += 'speed'; $x",
        "2 + 3 * 4 + 'speed'",
        "sqrt('rpm') + floor('speed') - ceil('gear')"};
}

INSTANTIATE_TEST_SUITE_P(Scripts, MathProgramEvalAgreement,
                         ::testing::ValuesIn(mathProgramEvalAgreementScriptsCases()));

// A square is what std::pow gives, bit for bit, over every magnitude: the
// edges of the product's fast path, exact and near midpoints, subnormals,
// overflow, zeros, infinities and NaN, either sign; and an exponent that is
// 2 in some samples only.
TEST(MathProgramEval, ASquareIsWhatPowGivesBitForBit)
{
    std::vector<double> x = {0.0, 1.0, 2.0, 0.5, 3.0, 0.1, std::sqrt(2.0), std::nextafter(std::sqrt(2.0), 2.0),
                             std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), 0x1p-500, std::nextafter(0x1p-500, 0.0),
                             0x1p500, std::nextafter(0x1p500, 1e300), 0x1p-450, std::nextafter(0x1p-450, 0.0),
                             0x1p450, std::nextafter(0x1p450, 1e300), 0x1p-537, 0x1p-538, 0x1.8p-530, 0x1p511,
                             0x1p512, 1e154, 1e155, 1e-300};
    // (2^27 - k)^2 for odd k is a midpoint of two doubles, or next to one.
    for (uint64_t k = 1; k < 40; k += 2)
        for (const int shift : {-26, -27, 0, 100, -400})
            x.push_back(std::ldexp(double((uint64_t(1) << 27) - k), shift));
    std::mt19937_64 random(146);
    for (int i = 0; i < 4000; ++i)
        x.push_back(std::bit_cast<double>(random()));
    for (int i = 0; i < 4000; ++i)
        x.push_back(std::bit_cast<double>((random() & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull));
    // Around the fast path's bounds, where the square's error would underflow.
    for (int exponent = -560; exponent <= -400; ++exponent)
        for (int i = 0; i < 20; ++i)
            x.push_back(std::ldexp(std::bit_cast<double>((random() & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull),
                                   exponent));
    for (int exponent = 440; exponent <= 520; ++exponent)
        x.push_back(std::ldexp(1.0 + double(exponent) / 1024.0, exponent));
    const size_t plain = x.size();
    for (size_t i = 0; i < plain; ++i)
        x.push_back(-x[i]);
    std::vector<double> y(x.size());
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = i % 3 == 0 ? 0.5 : 2.0;

    EvalLog log;
    log.add(u"x", 10, x);
    log.add(u"y", 10, y);
    log.open();
    const auto count = int64_t(x.size());
    for (const char* script : {"'x' ** 2", "pow('x', 2)", "'x' ** 'y'", "pow('x', 'y')"}) {
        SCOPED_TRACE(script);
        std::unique_ptr<MathProgram> program = prepared(script, log);
        ASSERT_EQ(program->sampleCount(), count);
        for (const int64_t length : {int64_t(64), int64_t(1)}) {
            SCOPED_TRACE(length);
            const std::vector<MathValue> values = run(*program, length, count);
            ASSERT_EQ(values.size(), x.size());
            for (size_t i = 0; i < x.size(); ++i) {
                const double exponent = std::string(script).find("'y'") != std::string::npos ? y[i] : 2.0;
                const double expected = std::pow(x[i], exponent);
                ASSERT_EQ(values[i].kind, MathOp::Real) << i;
                EXPECT_EQ(values[i].payload, std::bit_cast<uint64_t>(expected))
                    << std::hexfloat << x[i] << " ** " << exponent << " gave " << values[i].asReal() << " not "
                    << expected;
            }
        }
    }
}

TEST(MathProgramEval, ConstantsFoldAndZeroDivisorsDoNotTrap)
{
    EvalLog log;
    log.add(u"speed", 10, ramp(10, 1.0, 1.0));
    log.open();
    struct Case {
        const char* script;
        MathOp kind;
        uint64_t payload;
    };
    const Case cases[] = {
        {"'speed' * 0 + 7 / 0", MathOp::Real, std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity())},
        {"'speed' * 0 + (-8 >> 1)", MathOp::Real, std::bit_cast<uint64_t>(double(0x7FFFFFFFFFFFFFFCll))},
        {"0x7 % 0x0 + 'speed' * 0", MathOp::Real, std::bit_cast<uint64_t>(double(std::numeric_limits<int64_t>::min()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::unique_ptr<MathProgram> program = prepared(c.script, log);
        const std::vector<MathValue> values = run(*program, 64, 10);
        ASSERT_EQ(values.size(), 10u);
        EXPECT_EQ(values[3].kind, c.kind);
        EXPECT_EQ(values[3].payload, c.payload);
    }
}

TEST(MathProgramEval, AVariableHoldingAChannelReadsItAtEachSample)
{
    EvalLog log;
    const std::vector<double> speed = ramp(40, 2.0, 0.5);
    log.add(u"speed", 10, speed);
    log.open();
    std::unique_ptr<MathProgram> program = prepared("$v = 'speed'; $v", log);
    EXPECT_EQ(program->preferredBlockLength(), 64);
    for (const int64_t length : {int64_t(64), int64_t(1)}) {
        SCOPED_TRACE(length);
        const std::vector<double> values = reals(run(*program, length, 40));
        ASSERT_EQ(values.size(), speed.size());
        for (size_t i = 0; i < speed.size(); ++i)
            EXPECT_EQ(values[i], speed[i]) << i;
    }
}

// A script whose variables are assigned before they are read in every
// sample runs full blocks; one that may read a variable first sees the
// sample before and runs one sample at a time. Either way every sample is
// what runs of one sample give, bit for bit and kind for kind.
TEST(MathProgramEval, VariableScriptsRunWideOnlyWhereEachSampleAssignsBeforeReading)
{
    EvalLog log;
    log.add(u"speed", 10, ramp(200, -4.0, 0.29));
    log.add(u"rpm", 10, ramp(200, 800.0, 11.5));
    log.add(u"slow", 100, ramp(20, 3.0, -0.4));
    log.open();
    struct Case {
        const char* script;
        int64_t length;
    };
    const Case cases[] = {
        {"$a = 'speed' * 2; $a + 'rpm' * $a", 64},
        {"$w = 'speed'; $w + 'rpm'", 64},
        {"$x = 1; $x += 'speed'; $x", 64},
        {"$s = 'speed'; $s *= 'rpm'; $s -= 1; $s /= 'slow'; $s", 64},
        {"$a = 'speed'; $b = $a * 2; $b - $a", 64},
        {"$i = int('speed' * 10); $i %= 7; $i <<= 2; $i | 1", 64},
        {"$t = 'speed' > 1; $t && 'rpm' > 900", 64},
        {"$u = uint('rpm'); $u & 0xff", 64},
        {"$n = sqrt(abs('speed')) + 'slow'; max($n, 'rpm' / 100, 3)", 64},
        {"($a = 'speed') * 2 + $a", 64},
        // Assigned inside an argument of if(): every argument is evaluated.
        {"if('speed' > 0, $a = 'rpm', 0); $a + 1", 64},
        {"$c = if('speed' > 0, 'rpm', 'slow'); $c * $c", 64},
        // Assigned and never read.
        {"$q = 'speed'; 'rpm'", 64},
        // Read before assignment: the selected element is the sample before's.
        {"$p = if('speed' > 0, $a, -1); $a = 'speed' * 3; $p + $a", 1},
        {"$b = if('speed' > 1, $a, 7); $a = 'rpm'; $b", 1},
        // Read within the statement that assigns it: not shown, kept narrow.
        {"$a + ($a = 'speed')", 1},
        {"$a = 'speed'; $s = if('speed' > 0, $s, 0) + $a; $s", 1},
        // A compound assignment reads its target.
        {"$s = if('speed' > 0, $s, 0); $s += 'speed'; $s", 1},
        // Calls evaluated at other samples run one sample at a time.
        {"$a = 'speed' * 2; delta($a)", 1},
        {"$a = 'speed'; prev($a) + $a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::unique_ptr<MathProgram> program = prepared(c.script, log);
        EXPECT_EQ(program->preferredBlockLength(), c.length);
        EXPECT_EQ(program->clone()->preferredBlockLength(), c.length);
        const int64_t count = program->sampleCount();
        ASSERT_EQ(count, 200);
        // A run that throws is told by its message, which must agree too.
        const auto outcome = [&](int64_t length) {
            try {
                return std::pair(run(*program, length, count), std::string());
            } catch (const MathVMException& e) {
                return std::pair(std::vector<MathValue>(), zarn::toUtf8(e.message()));
            }
        };
        const auto [own, ownError] = outcome(program->preferredBlockLength());
        const auto [single, singleError] = outcome(1);
        EXPECT_EQ(singleError, "");
        EXPECT_EQ(ownError, singleError);
        EXPECT_EQ(own.size(), single.size());
        if (own.size() != single.size())
            continue;
        for (size_t i = 0; i < own.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(own[i].kind, single[i].kind);
            EXPECT_EQ(own[i].payload, single[i].payload);
        }
    }
}

// A wide run leaves each variable as runs of one sample would: a script
// that reads a variable it never assigns, run next on the same VM, sees the
// last sample's value.
TEST(MathProgramEval, AWideRunLeavesEachVariableAtItsLastSample)
{
    EvalLog log;
    const std::vector<double> speed = ramp(100, 1.0, 0.75);
    log.add(u"speed", 10, speed);
    log.open();
    std::unique_ptr<MathProgram> writer = prepared("$a = 'speed' * 2; $a", log);
    std::unique_ptr<MathProgram> reader = prepared("$b + 1", log);
    ASSERT_EQ(writer->preferredBlockLength(), 64);
    ASSERT_EQ(reader->preferredBlockLength(), 1);
    for (const int64_t length : {int64_t(64), int64_t(1)}) {
        SCOPED_TRACE(length);
        MathVM vm;
        writer->seekTimeBase(10);
        ASSERT_EQ(vm.bind(*writer, length).count, length);
        reader->seekTimeBase(0);
        const MathValueBlock& block = vm.bind(*reader, 1);
        ASSERT_EQ(block.count, 1);
        EXPECT_EQ(evalRealOf(block.elements[0]), speed[size_t(10 + length - 1)] * 2 + 1);
    }
}

// One VM for a wide program and a script with a variable bound one sample
// at a time: each bind gives its own sample's value, never elements a
// wider block left in the VM's slots.
TEST(MathProgramEval, OneVmRunsWideBlocksAndSingleSamplesOfAVariableScript)
{
    EvalLog log;
    const std::vector<double> speed = ramp(130, -4.0, 0.29);
    const std::vector<double> rpm = ramp(130, 800.0, 11.5);
    log.add(u"speed", 10, speed);
    log.add(u"rpm", 10, rpm);
    log.open();
    std::unique_ptr<MathProgram> wide = prepared("'rpm' * 3.6 + 'speed'", log);
    std::unique_ptr<MathProgram> variable = prepared("$a = 'speed' * 2; $a + 'rpm' * $a", log);
    MathVM vm;
    for (int64_t i = 0; i < int64_t(speed.size()); ++i) {
        SCOPED_TRACE(i);
        wide->seekTimeBase(i);
        const int64_t length = std::min<int64_t>(64, int64_t(speed.size()) - i);
        const MathValueBlock& block = vm.bind(*wide, length);
        ASSERT_EQ(block.count, length);
        EXPECT_EQ(evalRealOf(block.elements[length - 1]), rpm[size_t(i + length - 1)] * 3.6 + speed[size_t(i + length - 1)]);
        variable->seekTimeBase(i);
        const MathValueBlock& one = vm.bind(*variable, 1);
        ASSERT_EQ(one.count, 1);
        const double a = speed[size_t(i)] * 2;
        EXPECT_EQ(evalRealOf(one.elements[0]), a + rpm[size_t(i)] * a);
    }
}

TEST(MathProgramEval, ALayerExpressionBesideAConstantPrepares)
{
    EvalLog log;
    log.add(u"speed", 10, ramp(10, 1.0, 1.0));
    log.open();
    // Bracketed, the layer expression's value meets the constant outside it.
    std::unique_ptr<MathProgram> program = prepared("(layer(2)(5)) + 3", log, 2);
    MathVM vm;
    const MathValueBlock block = vm.bind(*program, 1);
    ASSERT_EQ(block.count, 1);
    EXPECT_EQ(evalRealOf(block.elements[0]), 8.0);
}

// Each element of a layer expression reads the channel of its own layer.
TEST(MathProgramEval, ALayerExpressionReadsTheChannelsOfItsLayer)
{
    EvalLog main;
    const std::vector<double> first = ramp(100, 1.0, 0.5);
    main.add(u"speed", 10, first);
    main.open();
    EvalLog compared;
    const std::vector<double> second = ramp(100, 40.0, -0.25);
    compared.add(u"speed", 10, second);
    compared.open();
    // A layer expression runs to the end of its statement: the brackets end it.
    std::unique_ptr<MathProgram> program = build("(layer(2)('speed')) - 'speed'");
    const std::vector<MathProgram::LayerInfo> layers{MathProgram::LayerInfo(main.source),
                                                     MathProgram::LayerInfo(compared.source)};
    ASSERT_TRUE(program->prepare(nullptr, layers, 0));
    EXPECT_TRUE(program->layerMode());
    for (const int64_t length : {int64_t(64), int64_t(1)}) {
        SCOPED_TRACE(length);
        const std::vector<double> values = reals(run(*program, length, int64_t(first.size())));
        ASSERT_EQ(values.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(values[i], second[i] - first[i]) << i;
        // The outermost layer expression ends on the main layer.
        EXPECT_EQ(program->currentLayerIndex(), 0);
    }

    std::unique_ptr<MathProgram> beyond = build("layer(3)('speed')");
    ASSERT_TRUE(beyond->prepare(nullptr, layers, 0));
    MathVM vm;
    try {
        vm.bind(*beyond, 1);
        ADD_FAILURE() << "read a third layer";
    } catch (const MathVMException& e) {
        EXPECT_EQ(e.message(), u"Invalid layer: '3'");
    }
}

TEST(MathProgramEval, ACallWithoutAnOperationFailsAtItsName)
{
    EvalLog log;
    log.add(u"speed", 10, ramp(10, 1.0, 1.0));
    log.open();
    // The folded sin call before it takes no span with it.
    const struct {
        const char* script;
        int32_t position;
    } cases[] = {{"1 + bogus('speed')", 4}, {"sin(2) + bogus('speed')", 9}};
    // The library's sin and a function no operation was made for.
    zarn::RCPtr<ConstMathFunctionModel> model(new ConstMathFunctionModel());
    model->append(allMathFunctionsModel()->lookup(u"sin", 1, nullptr));
    model->append(zarn::RCPtrConst<MathFunction>(new MathFunction(u"bogus", 1, u"bogus(x)", u"", 0)));
    zarn::RCPtr<MathInfo> made(new MathInfo());
    made->functions = model;
    const MathInfoRef info(made);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto program = std::make_unique<MathProgram>(info);
        ASSERT_TRUE(parseMathScriptString(zarn::fromUtf8(c.script), *program, nullptr, info).ok);
        const std::vector<MathProgram::LayerInfo> layers{MathProgram::LayerInfo(log.source)};
        try {
            program->prepare(nullptr, layers, 0);
            ADD_FAILURE() << "prepared";
        } catch (const MathVMException& e) {
            EXPECT_EQ(e.message(), u"Unresolved function call");
            EXPECT_EQ(e.position().value_or(-1), c.position);
            EXPECT_EQ(e.length().value_or(-1), 5);
        }
    }
}

// What one bind gave: every element in use, the block's flags and the
// stack left; or the message it threw.
struct PlanBind {
    std::vector<MathValue> elements;
    int64_t count = 0;
    bool uniform = false;
    int64_t depth = 0;
    int64_t timeBaseIndex = -1;
    std::string error;
};

std::vector<PlanBind> planBinds(MathProgram& program, int64_t blockLength, int64_t count)
{
    MathVM vm;
    std::vector<PlanBind> out;
    for (int64_t first = 0; first < count; first += blockLength) {
        program.seekTimeBase(first);
        PlanBind bind;
        try {
            const MathValueBlock& block = vm.bind(program, std::min(blockLength, count - first));
            bind.count = block.count;
            bind.uniform = block.uniform;
            for (int64_t i = 0; i < block.count; ++i)
                bind.elements.push_back(block.isSparseChannel() ? block.elements[0] : block.elements[i]);
            bind.depth = vm.depth();
            if (program.timeBase() != nullptr && program.timeBase()->isValid())
                bind.timeBaseIndex = int64_t(program.timeBase()->currentIndex());
        } catch (const MathVMException& e) {
            bind.error = zarn::toUtf8(e.message());
        }
        out.push_back(std::move(bind));
        if (!out.back().error.empty())
            break;
    }
    return out;
}

// Scripts whose every operand's kind is known run as a plan over plain
// arrays; each sample, block and error must be what the instruction list
// gives: kinds (comparisons and logic give integers), payloads bit for bit
// (NaN's sign, truth of NaN and of magnitudes below 1, a zero divisor,
// unsigned values past 2^63, integer negation), channels of other types,
// rates and gaps, and scripts the plan leaves to the list.
TEST(MathProgramEval, TheBlockPlanGivesWhatTheInstructionListGives)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> a = {0.0, -0.0, 0.5, -0.7, 1.0, -1.0, 2.0, -2.0, nan, -nan, inf, -inf, 1e308, -1e308,
                             std::numeric_limits<double>::denorm_min(), 0x1p-460, 0x1p460, 3.75, 1e-3, 7.0};
    std::mt19937_64 random(73);
    while (a.size() < 300)
        a.push_back(random() % 5 == 0 ? double(int64_t(random() % 7) - 3) : std::ldexp(double(random() >> 11), -50) - 2.0);
    // Every type code the log may hold, empty samples among them.
    std::vector<zarncom::ScalarValue> b;
    for (size_t i = 0; i < a.size(); ++i) {
        switch (i % 7) {
        case 0: b.push_back(zarncom::ScalarValue()); break;
        case 1: b.push_back(zarncom::ScalarValue::fromSigned(int64_t(i) - 150, zarncom::ScalarValue::kS32)); break;
        case 2: b.push_back(zarncom::ScalarValue::fromUnsigned(~uint64_t(0) - i)); break;
        case 3: b.push_back(zarncom::ScalarValue::fromFloat(float(a[i]))); break;
        case 4: b.push_back(zarncom::ScalarValue::fromSigned(std::numeric_limits<int64_t>::min() + int64_t(i))); break;
        case 5: b.push_back(zarncom::ScalarValue::nan()); break;
        default: b.push_back(zarncom::ScalarValue::fromDouble(a[i] * -3.0)); break;
        }
    }
    // A variable rate with gaps, and a second one over the same times.
    std::vector<zarncom::ScalarValue> gappy, gappy2;
    std::vector<int64_t> times;
    int64_t t = 0;
    for (size_t i = 0; i < 120; ++i) {
        t += (i % 9 == 0 ? 95 : 10) * 1000000;
        times.push_back(t);
        gappy.push_back(zarncom::ScalarValue::fromDouble(a[i + 7]));
        gappy2.push_back(i % 4 == 0 ? zarncom::ScalarValue() : zarncom::ScalarValue::fromDouble(a[i + 11] * 0.5));
    }

    EvalLog log;
    log.add(u"a", 10, a);
    log.addTyped(u"b", SampleRate::fromMilliseconds(10), b);
    log.add(u"slow", 100, ramp(30, -1.5, 0.125));
    // NaN against NaN of another sign and payload: which one an operation
    // keeps is the compiler's choice of operand order, in either form, so
    // only a NaN where the list gives one is asked for.
    std::vector<double> n(a.size(), 1.5);
    for (size_t i = 0; i < n.size(); ++i)
        if (std::isnan(a[i]) || i % 5 == 0)
            n[i] = std::bit_cast<double>(std::bit_cast<uint64_t>(-nan) | 0x1234);
    log.add(u"n", 10, n);
    log.addTyped(u"gappy", SampleRate(SampleRate::Variable), gappy, times);
    log.addTyped(u"gappy2", SampleRate(SampleRate::Variable), gappy2, times);
    log.open();

    struct Case {
        const char* script;
        bool planned;
    };
    const Case cases[] = {
        {"'a'", true},
        {"'a' + 'b'", true},
        {"'a' - 'b' * 'slow'", true},
        {"'a' / 'b'", true},
        {"('a' + 'n') * ('n' - 'a') / ('a' / 'n') + atan2('n', 'a') - 'n' ** 'a'", true},
        {"(0 - 'n') * 'a' + ('n' + 'a') - 'a' * 'n'", true},
        {"'b' / 'a' + 1 / 'a' - 'a' / 3", true},
        {"7 / 'a'", true},
        {"'a' ** 2 + 'b' ** 'slow' - pow('a', 'b')", true},
        {"'a' > 'b'", true},
        {"'a' == 'a'", true},
        {"('a' != 'b') + ('a' >= 0.5) * 2 + ('a' <= -0.7) * 4 + ('b' < 'a') * 8", true},
        {"'a' && 'b'", true},
        {"'a' || ('b' > 1)", true},
        {"!'a'", true},
        {"!('a' < 'b')", true},
        {"-'a'", true},
        {"-('a' > 0)", true},
        {"-(-('b' >= 'a'))", true},
        // ~0 folds to the unsigned 2^64 - 1; its negation stays unsigned.
        {"'a' * 0 + ~0", true},
        {"-(~0x7) + 'a'", true},
        {"('a' > 0) * ~0x10 + ~0", true},
        {"atan2(~0, 'a') + ('a' < ~0x10) + pow(-3, 'a')", true},
        {"('a' && ~0) + (0 || 'b') + ~0x3 ** 'a'", true},
        {"'a' * 0 + -5", true},
        {"'a' + 0x7", true},
        {"'a' * 3.6 + 0.25 - 'b' * 1.5e-3", true},
        {"2 - 'a'", true},
        {"sin('a') * cos('b') + atan2('a', 'b') - exp(-'a' / 100)", true},
        {"sqrt('a') + floor('b') - ceil('a') + round('b') + frac('a') + sqr('a')", true},
        {"ln('a') + log10('b') + tan('a') + asin('a') + acos('b') + atan('a')", true},
        {"sinh('a') - cosh('b') + tanh('a') + degtorad('a') - radtodeg('b')", true},
        {"'gappy' + 'a'", true},
        {"'gappy' * 'gappy2' - 'gappy'", true},
        {"'gappy2' / 'gappy2'", true},
        {"'slow' * 'b' + 'slow'", true},
        {"('a' + 'b') * ('a' - 'b') / ('a' * 'a' + 'b' + 10)", true},
        // Left to the instruction list.
        {"abs('a') + 'b'", false},
        {"'a' % 0.3", false},
        {"'b' & 0x7", false},
        {"int('a') + 1", false},
        {"$v = 'a' * 2; $v + 'b'", false},
        {"$w + 'a'", false},
        {"if('a' > 0, 'b', 'a')", false},
        {"delta('a')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::unique_ptr<MathProgram> fast = prepared(c.script, log);
        std::unique_ptr<MathProgram> general = prepared(c.script, log);
        // Linking again drops the plan and leaves the instructions as they were.
        general->linkHandlers();
        ASSERT_EQ(general->blockPlan(), nullptr);
        EXPECT_EQ(fast->blockPlan() != nullptr, c.planned);
        std::unique_ptr<MathProgram> cloned = fast->clone();
        EXPECT_EQ(cloned->blockPlan() != nullptr, c.planned);
        const int64_t count = fast->sampleCount();
        ASSERT_GT(count, 0);
        for (const int64_t length : {int64_t(64), int64_t(37), int64_t(1)}) {
            SCOPED_TRACE(length);
            const std::vector<PlanBind> expected = planBinds(*general, length, count);
            for (MathProgram* program : {fast.get(), cloned.get()}) {
                const std::vector<PlanBind> got = planBinds(*program, length, count);
                ASSERT_EQ(got.size(), expected.size());
                for (size_t k = 0; k < got.size(); ++k) {
                    SCOPED_TRACE(k);
                    ASSERT_EQ(got[k].error, expected[k].error);
                    ASSERT_EQ(got[k].count, expected[k].count);
                    EXPECT_EQ(got[k].uniform, expected[k].uniform);
                    EXPECT_EQ(got[k].depth, expected[k].depth);
                    EXPECT_EQ(got[k].timeBaseIndex, expected[k].timeBaseIndex);
                    for (size_t i = 0; i < got[k].elements.size(); ++i) {
                        const MathValue& g = got[k].elements[i];
                        const MathValue& e = expected[k].elements[i];
                        ASSERT_EQ(toInt(g.kind), toInt(e.kind)) << "element " << i;
                        if (g.kind == MathOp::Real && std::isnan(e.asReal()))
                            ASSERT_TRUE(std::isnan(g.asReal())) << "element " << i << std::hexfloat << ": "
                                                                << g.asReal() << " against " << e.asReal();
                        else
                            ASSERT_EQ(g.payload, e.payload) << "element " << i << std::hexfloat << ": "
                                                            << g.asReal() << " against " << e.asReal();
                        ASSERT_EQ(g.extra, e.extra) << "element " << i;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace qmr
