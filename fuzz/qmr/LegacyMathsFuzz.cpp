// Takes arbitrary bytes as a legacy maths token list: each byte picks a token
// kind from a small table (input references, also past 8 bits, operators,
// parentheses, commas, functions, PI, power, the skipped kind and unknown
// ones); a constant takes its value from the next byte. The first byte says
// whether the inputs have names. The list is written as token text and
// translated; both may refuse it only with their own exceptions. A
// translation must read back through the maths grammar.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "FuzzSupport.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/legacy/LegacyMath.h"
#include "qmr/setupmaths/SetupMaths.h"
#include "zarn/base/Exception.h"

namespace {

constexpr int32_t kKinds[] = {
    0,  -1, -2, -3, -63, -64, -255, -256, 1,  2,  3,  4,  1,  2,  3,  4,  5,  5,  6,   6,
    7,  10, 11, 12, 13,  14,  15,   16,   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 40, 41,
    42, 43, 8,  9,  27,  44,  99,   254,  255, 255, 255, 255,
};

// Bytes 240 to 246 give awkward values, the others multiples of 1/8 around 0.
double legacyFuzzValue(uint8_t byte)
{
    switch (byte) {
    case 240:
        return std::numeric_limits<double>::infinity();
    case 241:
        return -std::numeric_limits<double>::infinity();
    case 242:
        return std::numeric_limits<double>::quiet_NaN();
    case 243:
        return 1e300;
    case 244:
        return 1e-7;
    case 245:
        return 123456789.0;
    case 246:
        return -0.0;
    default:
        return (static_cast<int>(byte) - 128) / 8.0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    qmr::LegacyMathExpression expression;
    if ((data[0] & 1) != 0)
        expression.channelNames = {zarn::String(u"A"), zarn::String(), zarn::String(u"Engine Speed")};
    for (size_t i = 1; i < size; ++i) {
        const int32_t kind = kKinds[data[i] % std::size(kKinds)];
        double value = 0.0;
        if (kind == qmr::OpaliteMath::kTokenConstant && i + 1 < size)
            value = legacyFuzzValue(data[++i]);
        expression.tokens.push_back({kind, value});
    }

    fuzz::attempt<zarn::narrow_cast_error>([&] {
        zarn::String text;
        expression.toScript(text);
    });

    zarn::String script;
    try {
        qmr::translateLegacyMathScript(expression, script);
    } catch (const qmr::MathVMException&) {
        return 0;
    } catch (const zarn::narrow_cast_error&) {
        return 0;
    }
    qmr::OpaliteMath::SyntaxTree tree;
    tree.allowChannelNames();
    const qmr::MathParseResult result = qmr::OpaliteMath::parseSetupScript(script, tree);
    // An empty list translates to an empty script, which the grammar does not read.
    if (!result.ok && !script.empty())
        fuzz::fail("the translation does not parse: " + zarn::toUtf8(script) + ": " + zarn::toUtf8(result.message));
    return 0;
}
