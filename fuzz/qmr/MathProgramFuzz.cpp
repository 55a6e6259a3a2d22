// Takes arbitrary bytes as a maths script of UTF-16 code units (pairs of
// bytes, little-endian; an odd last byte is dropped), builds it over the full
// function library, prepares it over a small in-memory log of two channels
// and runs a few blocks, on the program and on a clone; where the program
// runs as a block plan, the same blocks through its instruction list must
// give the same kinds, payloads and errors. Then it reads the same script
// through a maths channel of that log from two threads at once. Nothing may
// crash or trap, and the only exceptions that may leave are the maths
// compiler's own and the library's.

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <latch>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/program/MathChannel.h"
#include "qmr/program/MathProgram.h"
#include "qmr/program/MathVM.h"
#include "qmr/testing/MemoryChannel.h"
#include "qmr/testing/MemorySource.h"
#include "zarn/base/Exception.h"

namespace {

constexpr size_t kMaxScript = 4096;
constexpr int kBlocks = 3;

const qmr::MathInfoRef& info()
{
    static const qmr::MathInfoRef table = [] {
        auto* info = new qmr::MathInfo;
        info->functions = qmr::allMathFunctionsModel();
        return qmr::MathInfoRef(info);
    }();
    return table;
}

qmr::testing::MemoryChannel::Ptr channel(const char16_t* name, int milliseconds, size_t count)
{
    qmr::testing::MemoryChannel::Ptr made(new qmr::testing::MemoryChannel(
        qmr::testing::MemoryChannel::typedDefinition(name, qmr::SampleRate::fromMilliseconds(milliseconds))));
    std::vector<zarncom::ScalarValue> samples;
    // Fractions (truth needs a magnitude of 1), zeros and a NaN now and then.
    for (size_t i = 0; i < count; ++i)
        samples.push_back(zarncom::ScalarValue::fromDouble(i % 23 == 22 ? std::nan("") : double(i % 17) * 0.375 - 3.0));
    made->setTypedSamples(std::move(samples), {});
    return made;
}

// Two channels of different rates, open for the whole run.
struct Log {
    qmr::LimitsQueue queue{1, [](qmr::LimitsThread&, qmr::LimitThreadTask&) {}};
    zarn::RCPtr<qmr::testing::MemorySource> source{new qmr::testing::MemorySource};
    Log()
    {
        source->setLimitsQueue(&queue);
        source->channels = {channel(u"a", 10, 300), channel(u"b", 100, 30)};
        if (!source->open(u"fuzz.mem", nullptr))
            std::abort();
    }
};

Log& log()
{
    static Log* made = new Log;
    return *made;
}

// Each block's elements in use, or the message that ended the run.
struct Blocks {
    std::vector<qmr::MathValueBlock> results;
    std::u16string error;
};

Blocks runBlocks(qmr::MathProgram& program)
{
    Blocks out;
    qmr::MathVM vm;
    const int64_t length = program.preferredBlockLength();
    try {
        for (int block = 0; block < kBlocks; ++block) {
            program.seekTimeBase(block * length);
            const qmr::MathValueBlock result = vm.bind(program, length);
            if (result.count < 0 || result.count > qmr::MathValueBlock::kCapacity)
                std::abort();
            out.results.push_back(result);
        }
    } catch (const qmr::MathVMException& e) {
        out.error = e.message();
    }
    return out;
}

bool sameValue(const qmr::MathValue& a, const qmr::MathValue& b)
{
    if (a.kind != b.kind || a.extra != b.extra)
        return false;
    // Which of two NaN operands a real operation keeps is the compiler's
    // choice of operand order, in either form.
    if (a.kind == qmr::MathOp::Real && std::isnan(a.asReal()) && std::isnan(b.asReal()))
        return true;
    return a.payload == b.payload;
}

// The plan's blocks against the instruction list's: a second build of the
// script, linked again, which drops its plan.
void compareWithTheList(const zarn::String& script, const Blocks& planned)
{
    qmr::MathProgram program(info());
    if (!qmr::parseMathScriptString(script, program, nullptr, info()).ok)
        std::abort();
    const std::vector<qmr::MathProgram::LayerInfo> layers{qmr::MathProgram::LayerInfo(log().source)};
    if (!program.prepare(nullptr, layers, 0))
        std::abort();
    program.linkHandlers();
    if (program.blockPlan() != nullptr)
        std::abort();
    const Blocks listed = runBlocks(program);
    if (listed.error != planned.error || listed.results.size() != planned.results.size())
        std::abort();
    for (size_t k = 0; k < listed.results.size(); ++k) {
        const qmr::MathValueBlock& l = listed.results[k];
        const qmr::MathValueBlock& p = planned.results[k];
        if (l.count != p.count || l.uniform != p.uniform)
            std::abort();
        for (int64_t i = 0; i < l.count; ++i)
            if (!sameValue(l.isSparseChannel() ? l.elements[0] : l.elements[i], p.elements[i]))
                std::abort();
    }
}

// A script error is the channel's status and a runtime error its runtime
// message: neither leaves a read.
void readThroughAChannel(const zarn::String& script)
{
    qmr::LogChannelInfo::Ptr definition = qmr::LogChannelInfo::create();
    definition->name = u"fuzzed";
    definition->script = script;
    qmr::MathChannel::Ptr channel(new qmr::MathChannel(definition, log().source.get()));
    channel->setMathInfo(info());
    if (!channel->compileStatus().ok)
        return;
    std::latch start(2);
    const auto reader = [&] {
        start.arrive_and_wait();
        try {
            qmr::RawSampleBlock block;
            block.resizeFor(64, true);
            for (uint64_t first = 0; first < 192; first += 64) {
                block.count = 64;
                uint64_t next = first;
                if (channel->readBlock(block, next) > 64)
                    std::abort();
            }
        } catch (const zarn::Exception&) {
            // An input channel's own failure.
        }
    };
    std::thread other(reader);
    reader();
    other.join();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char16_t> script(std::min(size / 2, kMaxScript));
    for (size_t i = 0; i < script.size(); ++i)
        script[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    try {
        qmr::MathProgram program(info());
        const qmr::MathParseResult parsed = qmr::parseMathScript(script.data(), script.size(), program, nullptr, info());
        if (!parsed.ok)
            return 0;
        const std::vector<qmr::MathProgram::LayerInfo> layers{qmr::MathProgram::LayerInfo(log().source)};
        if (!program.prepare(nullptr, layers, 0))
            return 0;
        const Blocks planned = runBlocks(program);
        if (program.blockPlan() != nullptr)
            compareWithTheList(zarn::String(script.data(), script.size()), planned);
        std::unique_ptr<qmr::MathProgram> copy = program.clone();
        runBlocks(*copy);
    } catch (const zarn::Exception&) {
        // The compiler's and the library's own failures are the expected way out.
    }
    try {
        readThroughAChannel(zarn::String(script.data(), script.size()));
    } catch (const zarn::Exception&) {
        // The compiler's and the library's own failures are the expected way out.
    }
    return 0;
}
