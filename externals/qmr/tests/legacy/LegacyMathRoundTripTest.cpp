#include "qmr/legacy/LegacyMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "qmr/grammar/MathOp.h"
#include "LegacyTokens.h"
#include "zarn/base/String.h"

namespace qmr {
namespace legacy_round_trip_test {

using namespace legacy_tokens;

zarn::String translate(const Tokens& tokens)
{
    LegacyMathExpression expression;
    expression.tokens = tokens;
    zarn::String text;
    translateLegacyMathScript(expression, text);
    return text;
}

// The trees agree; the legacy parser keeps pow a call where the setup
// parser makes it the power operator, and pi a call where it reads a constant.
bool sameTree(const OpaliteMath::SyntaxNode& legacy, const OpaliteMath::SyntaxNode& current)
{
    const bool legacyCall = legacy.kind == static_cast<int32_t>(MathOp::FunctionCall);
    // The display's pi is written as the constant PI.
    if (legacyCall && legacy.name == u"pi")
        return current.kind == static_cast<int32_t>(MathOp::Real)
               && std::bit_cast<double>(current.value) == 3.141592653589793;
    if (legacyCall && legacy.name == u"pow") {
        if (current.kind != static_cast<int32_t>(MathOp::Power))
            return false;
    } else if (legacy.kind != current.kind || legacy.value != current.value || legacy.name != current.name) {
        return false;
    }
    if (legacy.children.size() != current.children.size())
        return false;
    for (size_t i = 0; i < legacy.children.size(); ++i) {
        if (!sameTree(*legacy.children[i], *current.children[i]))
            return false;
    }
    return true;
}

// What the translator writes reads back as the tree it was written from.
TEST(LegacyMathTranslateTest, TheTranslationReadsBackAsTheSameTree)
{
    const std::vector<Tokens> lists = {
        {ch(0), kSub, kOpen, ch(1), kAdd, ch(2), kClose},
        {ch(0), kDiv, kOpen, ch(1), kDiv, ch(2), kClose},
        {ch(0), kMul, ch(1), kPow, num(2)},
        {num(2), kPow, kOpen, ch(0), kPow, num(3), kClose},
        {kSub, kOpen, ch(0), kMul, ch(1), kClose, kDiv, ch(2)},
        {kMax, kOpen, ch(0), kSub, ch(1), kComma, kSub, ch(2), kClose, kMul, num(0.5)},
        {kPow, kOpen, ch(0), kComma, ch(1), kClose, kSub, ch(2)},
        {kSin, kOpen, ch(0), kAdd, ch(1), kClose, kDiv, kPi},
    };
    for (const Tokens& tokens : lists) {
        const zarn::String text = translate(tokens);
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        OpaliteMath::SyntaxTree legacyTree;
        LegacyMathParser(legacyTree).parseAll(tokens);
        OpaliteMath::SyntaxTree current;
        const MathParseResult result = OpaliteMath::parseSetupScript(text, current);
        ASSERT_TRUE(result.ok) << std::string(result.message.begin(), result.message.end());
        ASSERT_TRUE(current.errors().empty());
        ASSERT_EQ(legacyTree.roots().size(), 1u);
        ASSERT_EQ(current.roots().size(), 1u);
        EXPECT_TRUE(sameTree(*legacyTree.roots().front(), *current.roots().front()));
    }
}

} // namespace legacy_round_trip_test
} // namespace qmr
