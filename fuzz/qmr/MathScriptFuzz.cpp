// Takes arbitrary bytes as a maths script of UTF-16 code units (pairs of
// bytes, little-endian; an odd last byte is dropped) and parses it into the
// recording builder with a span list. The parse must not crash or recurse
// without bound, sends End exactly when it succeeds, and every position and
// span it reports lies inside the script.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "qmr/grammar/MathParse.h"
#include "qmr/testing/RecordingBuilder.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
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
    return 0;
}
