// Takes arbitrary bytes as a maths script of UTF-16 code units (pairs of
// bytes, little-endian; an odd last byte is dropped) and parses it into the
// recording builder with a span list. The parse must not crash or recurse
// without bound, sends End exactly when it succeeds, and every position and
// span it reports lies inside the script. The same script then builds a
// program over a symbol table with a few functions, whose parse must agree,
// whose errors lie inside the script, and whose unit pass and argument ranges
// either work or throw the compiler's own exception.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "qmr/grammar/MathParse.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathProgram.h"
#include "qmr/testing/RecordingBuilder.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

const qmr::MathInfoRef& programInfo()
{
    static const qmr::MathInfoRef info = [] {
        auto* model = new qmr::ConstMathFunctionModel;
        const auto add = [model](const char16_t* name, int32_t count, uint32_t flags) {
            model->append(zarn::RCPtrConst<qmr::MathFunction>(new qmr::MathFunction(name, count, name, {}, flags)));
        };
        add(u"sin", 1, 0);
        add(u"atan2", 2, 0);
        add(u"max", -1, 0);
        add(u"integrate", 1, qmr::MathFunction::Sequential);
        add(u"integrate", 2, qmr::MathFunction::Sequential);
        auto* table = new qmr::MathInfo;
        table->functions = zarn::RCPtrConst<qmr::ConstMathFunctionModel>(model);
        return qmr::MathInfoRef(table);
    }();
    return info;
}

void buildProgram(const std::vector<char16_t>& script, const qmr::MathParseResult& expected)
{
    const auto length = static_cast<int32_t>(script.size());
    qmr::MathProgram program(programInfo());
    const qmr::MathParseResult result =
        qmr::parseMathScript(script.data(), script.size(), program, nullptr, programInfo());
    require(result.ok == expected.ok && result.position == expected.position && result.message == expected.message);
    const auto& instructions = program.instructions();
    require(!result.ok || (!instructions.empty() && instructions.back().kind == qmr::MathOp::End));
    for (const qmr::MathProgram::BuildError& error : program.errors())
        require(error.position >= 0 && error.length >= 0 && error.position + error.length <= length);
    if (!result.ok)
        return;
    try {
        // Error and End have no operand count: the walk refuses them.
        for (size_t i = 0; i < instructions.size(); ++i)
            require(program.operandStart(i) <= i);
    } catch (const qmr::MathVMException&) {
    }
    try {
        program.compile();
        program.buildArgumentRanges();
    } catch (const qmr::MathVMException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char16_t> script(size / 2);
    for (size_t i = 0; i < script.size(); ++i)
        script[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const auto length = static_cast<int32_t>(script.size());

    qmr::testing::RecordingBuilder builder;
    std::vector<qmr::MathSourceSpan> spans;
    const qmr::MathInfoRef info(new qmr::MathInfo);
    const qmr::MathParseResult result = qmr::parseMathScript(script.data(), script.size(), builder, &spans, info);

    using Kind = qmr::testing::BuilderCall::Kind;
    require(!builder.calls.empty() && builder.calls.front().kind == Kind::Begin);
    size_t ends = 0;
    for (const qmr::testing::BuilderCall& call : builder.calls) {
        if (call.kind == Kind::Operator && call.op == qmr::MathOp::End)
            ++ends;
        require(call.position >= 0 && call.position <= length);
    }
    const bool endedLast = builder.calls.back().kind == Kind::Operator && builder.calls.back().op == qmr::MathOp::End;
    require(result.ok ? ends == 1 && endedLast : ends == 0);
    require(result.length == 1);
    require(result.ok ? result.position == 0 && result.message.empty()
                      : result.position >= 0 && result.position <= length && !result.message.empty());
    for (const qmr::MathSourceSpan& span : spans)
        require(span.start >= 0 && span.start <= span.end && span.end <= length);
    buildProgram(script, result);
    return 0;
}
