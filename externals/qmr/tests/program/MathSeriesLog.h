/*
 * Turns plain vectors of numbers into channels of an in-memory source, prepares scripts against it
 * and returns their results as doubles indexed by sample. A test adds channels to a SeriesLog,
 * opens it, passes it to prepared() and then runs the program with runBlocks() or one of its
 * wrappers. Each block is a seek of the program's time base followed by a bind on the VM, so block
 * length and order are free choices of the caller. The failing checks in the helpers mostly report
 * and carry on, so one mistake can show up more than once.
 */
#pragma once
// An open in-memory log for the tests of the functions that read their
// argument at other samples, and runs of a prepared program over it in any
// order of blocks and at any block length.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/program/MathProgram.h"
#include "qmr/program/MathVM.h"
#include "qmr/testing/MemoryChannel.h"
#include "qmr/testing/MemorySource.h"

namespace qmr::series {

using qmr::testing::MemoryChannel;
using qmr::testing::MemorySource;

// Times and periods here are in nanoseconds: a 100 Hz channel has a period of 10 * kMillisecond.
inline constexpr int64_t kMillisecond = 1000000;
inline constexpr int64_t kSecond = 1000000000;

// The library's functions and a default units table.
inline const MathInfoRef& libraryInfo()
{
    // Made on the first call and then shared by every program built through these helpers, so a
    // test that changed it would change the others too.
    static const MathInfoRef info = [] {
        auto* made = new MathInfo;
        made->functions = allMathFunctionsModel();
        return MathInfoRef(made);
    }();
    return info;
}

// The first call of a function of that name in the program.
inline const MathInstruction& callOf(const MathProgram& program, const char16_t* name)
{
    // The kind is tested first, because only a FunctionCall's operand may be read as a
    // MathFunction.
    for (const MathInstruction& instruction : program.instructions())
        if (instruction.kind == MathOp::FunctionCall &&
            instruction.pointerOperand<const MathFunction>()->name == zarn::String(name))
            return instruction;
    // A reference has to be returned even without a match, so the failure is recorded and the
    // first instruction stands in.
    ADD_FAILURE() << "no call";
    return program.instructions().front();
}

class SeriesLog {
public:
    SeriesLog() { source->setLimitsQueue(&queue); }
    ~SeriesLog()
    {
        source->close();
        // Another holder of the counted pointer can keep the source alive after this log, while
        // the queue ends with it, so the source must let go of the queue here.
        source->setLimitsQueue(nullptr);
    }

    MemoryChannel::Ptr fixed(const char16_t* name, int64_t periodNs, const std::vector<double>& values)
    {
        MemoryChannel::Ptr channel(
            new MemoryChannel(MemoryChannel::typedDefinition(name, SampleRate::fromNanoseconds(periodNs)), source.get()));
        // A fixed rate needs no list of times: the period alone spaces the samples.
        channel->setTypedSamples(typed(values), {});
        source->channels.push_back(channel);
        return channel;
    }
    // Takes one time in nanoseconds for each value; the gaps may differ.
    MemoryChannel::Ptr variable(const char16_t* name, const std::vector<double>& values, std::vector<int64_t> times)
    {
        MemoryChannel::Ptr channel(
            new MemoryChannel(MemoryChannel::typedDefinition(name, SampleRate(SampleRate::Variable)), source.get()));
        channel->setTypedSamples(typed(values), std::move(times));
        source->channels.push_back(channel);
        return channel;
    }
    // A failed ASSERT returns from open() only, and the calling test goes on.
    void open() { ASSERT_TRUE(source->open(u"series.mem", nullptr)); }
    MathProgram::LayerInfo layer() const { return MathProgram::LayerInfo(source); }

    static std::vector<zarncom::ScalarValue> typed(const std::vector<double>& values)
    {
        std::vector<zarncom::ScalarValue> out;
        out.reserve(values.size());
        for (const double value : values)
            out.push_back(zarncom::ScalarValue::fromDouble(value));
        return out;
    }

    // Idle: these tests read samples, not limits.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    // Declared after the queue, so this reference is dropped before the queue is destroyed.
    zarn::RCPtr<MemorySource> source{new MemorySource};
};

inline std::unique_ptr<MathProgram> parsed(const std::string& script)
{
    auto program = std::make_unique<MathProgram>(libraryInfo());
    const MathParseResult result = parseMathScriptString(zarn::fromUtf8(script), *program, nullptr, libraryInfo());
    // A script that does not parse is reported here, but its program is still returned.
    EXPECT_TRUE(result.ok) << script << ": " << zarn::toUtf8(result.message);
    return program;
}

inline std::unique_ptr<MathProgram> prepared(const std::string& script, const SeriesLog& log)
{
    std::unique_ptr<MathProgram> program = parsed(script);
    EXPECT_TRUE(program->prepare(nullptr, {log.layer()}, 0)) << script;
    return program;
}

// Brings the three numeric kinds to double. Integers beyond 2^53 can lose their low bits on the
// way.
inline double realOf(const MathValue& value)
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

// The values of the blocks that start at firsts, each of length samples
// (cut at count), run in that order on one VM, by sample.
inline std::vector<double> runBlocks(MathProgram& program, int64_t length, int64_t count,
                                     const std::vector<int64_t>& firsts)
{
    // One VM serves all blocks, so anything it keeps from one block is still there when the next
    // one is out of order.
    MathVM vm;
    // Samples that no block covers stay NaN and so stand out in a comparison.
    std::vector<double> out(size_t(count), std::nan(""));
    for (const int64_t first : firsts) {
        program.seekTimeBase(first);
        // The last block is cut: with 300 samples and length 64 the block at 256 has 44.
        const int64_t n = std::min(length, count - first);
        const MathValueBlock block = vm.bind(program, n);
        EXPECT_EQ(block.count, n);
        // Bounded by both counts, because a short block is only reported above and its missing
        // elements must not be read.
        for (int64_t i = 0; i < n && i < block.count; ++i)
            out[size_t(first + i)] = realOf(block.elements[i]);
    }
    return out;
}

// For length 64 and count 300 the starts are 0, 64, 128, 192 and 256; backwards, the short block
// at 256 comes first. The length must be positive, or the loop would not end.
inline std::vector<int64_t> blockStarts(int64_t length, int64_t count, bool backwards = false)
{
    std::vector<int64_t> firsts;
    for (int64_t first = 0; first < count; first += length)
        firsts.push_back(first);
    if (backwards)
        std::reverse(firsts.begin(), firsts.end());
    return firsts;
}

inline std::vector<double> inOrder(MathProgram& program, int64_t length, int64_t count)
{
    return runBlocks(program, length, count, blockStarts(length, count));
}

// The message of the MathVMException a run throws, if any.
inline std::optional<std::string> runError(MathProgram& program, int64_t length, int64_t count)
{
    // The values are dropped. An exception of another type is not caught here and reaches the
    // test.
    try {
        inOrder(program, length, count);
    } catch (const MathVMException& e) {
        return zarn::toUtf8(e.message());
    }
    return std::nullopt;
}

// Equal as reals, NaN equal to NaN.
inline void expectSameValues(const std::vector<double>& actual, const std::vector<double>& expected,
                             const std::string& what)
{
    // Stops at a difference in size, since the loop indexes both vectors with one counter.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        // NaN compares unequal to itself, so it needs a check of its own.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << what << " sample " << i << ": " << actual[i];
        else
            EXPECT_DOUBLE_EQ(actual[i], expected[i]) << what << " sample " << i;
    }
}

} // namespace qmr::series
