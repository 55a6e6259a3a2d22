/*
 * Checks the path from a legacy token list to current script text: LegacyMathParser builds a
 * syntax tree from the tokens, and translateLegacyMathScript writes that tree out with the
 * parentheses the current syntax needs. Legacy operators are grouped from left to right without
 * precedence, so the text has to spell out a grouping that the tokens leave implicit. Problems in
 * the token list are recorded as errors when parseInto is called directly, but come out of the
 * translation as a MathVMException. The tests cover good lists, the message for each kind of bad
 * list, the nesting limit and the shape of the tree.
 */
#include "qmr/legacy/LegacyMath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmr/grammar/MathOp.h"
#include "qmr/grammar/MathVMException.h"
#include "LegacyTokens.h"
#include "zarn/base/String.h"

namespace qmr {
namespace legacy_translate_test {

using namespace legacy_tokens;

// Without channel names each input is written as an argument variable counted from 1, so ch(0)
// appears as $1.
zarn::String translate(const Tokens& tokens, std::vector<zarn::String> channelNames = {})
{
    LegacyMathExpression expression;
    expression.tokens = tokens;
    expression.channelNames = std::move(channelNames);
    zarn::String text;
    translateLegacyMathScript(expression, text);
    return text;
}

// The message a token list that does not translate throws; empty when it translates.
zarn::String failure(const Tokens& tokens)
{
    // Only MathVMException is turned into text. Any other exception passes through and fails the
    // calling test.
    try {
        translate(tokens);
    } catch (const MathVMException& error) {
        return error.message();
    }
    return {};
}

TEST(LegacyMathTranslateTest, TranslatesIntoTheCurrentSyntax)
{
    struct Case {
        const char* what;
        Tokens tokens;
        const char16_t* text;
    };
    // $1 + $2 * $3 becomes ($1 + $2) * $3, because the legacy reading adds first. A function
    // without parentheses takes a single term, so the product stays outside in sin($1) * 2. For
    // derivative and filter_avg a leading constant moves behind the operand: 0.5 then $1 becomes
    // derivative($1, 0.5). Tokens left over after a complete expression are dropped without an
    // error.
    const std::vector<Case> cases = {
        {"left to right", {ch(0), kAdd, ch(1), kMul, ch(2)}, u"($1 + $2) * $3"},
        {"negation", {kSub, ch(0)}, u"-$1"},
        {"power", {num(2.5), kPow, num(2)}, u"2.5 ** (2)"},
        {"sin without parentheses", {kSin, ch(0)}, u"sin($1)"},
        {"sin takes one term", {kSin, ch(0), kMul, num(2)}, u"sin($1) * 2"},
        {"sin with a list", {kSin, kOpen, ch(0), kAdd, ch(1), kClose}, u"sin($1 + $2)"},
        {"pi", {kPi}, u"PI"},
        {"pi with parentheses", {kPi, kOpen, kClose, kMul, num(2)}, u"PI * 2"},
        {"derivative", {kDerivative, kOpen, ch(0), kClose}, u"derivative($1)"},
        {"derivative without parentheses", {kDerivative, ch(0)}, u"derivative($1)"},
        {"derivative with a leading constant",
         {kDerivative, kOpen, num(0.5), ch(0), kClose},
         u"derivative($1, 0.5)"},
        {"filter with a leading constant", {kFilter, num(4), ch(1)}, u"filter_avg($2, 4)"},
        {"pow stays a call", {kPow, kOpen, ch(0), kComma, ch(1), kClose, kAdd, ch(2)}, u"pow($1, $2) + $3"},
        {"min of three", {kMin, kOpen, ch(0), kComma, ch(1), kComma, ch(2), kClose}, u"min($1, $2, $3)"},
        {"a comma then the close ends the list", {kMax, kOpen, ch(0), kComma, ch(1), kComma, kClose}, u"max($1, $2)"},
        {"max then an operator", {kMax, kOpen, ch(0), kComma, num(1), kClose, kMul, num(2)}, u"max($1, 1) * 2"},
        {"sum right operand", {ch(0), kSub, kOpen, ch(1), kAdd, ch(2), kClose}, u"$1 - ($2 + $3)"},
        {"product right operand", {ch(0), kDiv, kOpen, ch(1), kMul, ch(2), kClose}, u"$1 / ($2 * $3)"},
        {"product then sum", {ch(0), kMul, ch(1), kAdd, ch(2)}, u"($1 * $2) + $3"},
        {"negated sum", {kSub, kOpen, ch(0), kAdd, ch(1), kClose}, u"-($1 + $2)"},
        {"negation binds to a term", {kSub, ch(0), kAdd, ch(1)}, u"-$1 + $2"},
        {"redundant parentheses", {kOpen, ch(0), kAdd, ch(1), kClose}, u"$1 + $2"},
        {"unary plus adds nothing", {kAdd, ch(0), kMul, kAdd, num(3)}, u"$1 * 3"},
        {"sqrt of a term", {kSqrt, ch(3)}, u"sqrt($4)"},
        {"skipped tokens", {ch(0), kSkip, kAdd, kSkip, kSkip, ch(1)}, u"$1 + $2"},
        {"empty list", {}, u""},
        {"leftover tokens ignored", {ch(0), kAdd, ch(1), kClose, ch(2), kMul}, u"$1 + $2"},
        {"leftover operand ignored", {ch(0), ch(1)}, u"$1"},
        {"nothing that starts an expression", {kClose, ch(0)}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(translate(c.tokens), zarn::String(c.text));
    }
}

TEST(LegacyMathTranslateTest, NamedInputsAppearByName)
{
    // The names replace the variables only up to the length of the list: with three names, index 3
    // still appears as $4.
    const std::vector<zarn::String> abc = {u"A", u"B", u"C"};
    EXPECT_EQ(translate({ch(0), kAdd, ch(1), kMul, ch(2)}, abc), zarn::String(u"('A' + 'B') * 'C'"));
    // Inputs past the names keep their argument variable.
    EXPECT_EQ(translate({ch(0), kAdd, ch(3)}, abc), zarn::String(u"'A' + $4"));
}

TEST(LegacyMathTranslateTest, AppendsToTheOutput)
{
    LegacyMathExpression expression;
    expression.tokens = {ch(0), kAdd, num(1)};
    // The text already present must survive, with the translation placed directly behind it.
    zarn::String text(u"# ");
    translateLegacyMathScript(expression, text);
    EXPECT_EQ(text, zarn::String(u"# $1 + 1"));
}

TEST(LegacyMathTranslateTest, SyntaxErrorsThrowTheirMessage)
{
    struct Case {
        const char* what;
        Tokens tokens;
        const char16_t* message;
    };
    // A comma followed by the close ends a list without adding an argument. After one argument
    // that leaves max short of its two and is an error, while after two arguments the same ending
    // is accepted. For derivative, a constant alone is taken as the leading constant, so the
    // operand is still missing and the message asks for 2 arguments.
    const std::vector<Case> cases = {
        {"min of one", {kMin, kOpen, ch(0), kClose}, u"Syntax Error: min function: Expected at least 2 arguments"},
        {"trailing operator", {ch(0), kAdd}, u"Syntax Error: Binary op: Expected term"},
        {"operator then close", {ch(0), kMul, kClose}, u"Syntax Error: Binary op: Expected term"},
        {"sin of nothing", {kSin, kOpen, kClose}, u"Syntax Error: sin function: Expected at least 1 arguments"},
        {"sin at the end", {kSin}, u"Syntax Error: sin function: Expected term"},
        {"negation of nothing", {kSub}, u"Syntax Error: Negation: Expected term"},
        {"empty parentheses", {kOpen, kClose}, u"Syntax Error: (...): Expected Expression"},
        {"unclosed parenthesis", {kOpen, ch(0)}, u"Syntax Error: Expected ')'"},
        {"min without its list", {kMin, ch(0)}, u"Syntax Error: Expected '('"},
        {"missing comma", {kMin, kOpen, ch(0), ch(1), kClose}, u"Syntax Error: Expected ','"},
        {"pow of one", {kPow, kOpen, ch(0), kClose}, u"Syntax Error: pow function: Expected at least 2 arguments"},
        {"pow of three", {kPow, kOpen, ch(0), kComma, ch(1), kComma, ch(2), kClose}, u"Syntax Error: Expected ')'"},
        {"unclosed list", {kMax, kOpen, ch(0), kComma, ch(1)}, u"Syntax Error: Expected ','"},
        {"unclosed empty list", {kMax, kOpen}, u"Syntax Error: Expected ')'"},
        {"comma then nothing", {kMax, kOpen, ch(0), kComma, kClose},
         u"Syntax Error: max function: Expected at least 2 arguments"},
        {"derivative of nothing",
         {kDerivative, kOpen, kClose},
         u"Syntax Error: derivative function: Expected at least 1 arguments"},
        {"derivative of a constant alone",
         {kDerivative, kOpen, num(0.5), kClose},
         u"Syntax Error: derivative function: Expected at least 2 arguments"},
        {"derivative unclosed", {kDerivative, kOpen, ch(0), ch(1)}, u"Syntax Error: Expected ')'"},
        {"pi unclosed", {kPi, kOpen, ch(0)}, u"Syntax Error: Expected ')'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // failure returns an empty string when the list translates, so an unexpected success fails
        // here as well.
        EXPECT_EQ(failure(c.tokens), zarn::String(c.message));
    }
}

TEST(LegacyMathTranslateTest, TextNestedDeeperThanTheGrammarReadsIsRefused)
{
    const zarn::String tooDeep(u"Syntax Error: Expression nested more than 64 levels deep");
    Tokens tokens;
    for (int i = 0; i < 64; ++i)
        tokens.push_back(kOpen);
    tokens.push_back(ch(0));
    for (int i = 0; i < 64; ++i)
        tokens.push_back(kClose);
    // Exactly 64 levels are accepted. The result has no parentheses left, so the limit applies to
    // the nesting of the tokens and not only to the text that comes out.
    EXPECT_EQ(translate(tokens), zarn::String(u"$1"));
    // One more pair around the same list makes 65 levels, the first depth that is refused.
    tokens.insert(tokens.begin(), kOpen);
    tokens.push_back(kClose);
    EXPECT_EQ(failure(tokens), tooDeep);

    // Alternating operators nest the translation one level each.
    Tokens chain = {ch(0)};
    for (int i = 0; i < 64; ++i) {
        // Switching between + and * matters, since each change of operator wraps everything before
        // it in another pair of parentheses. The loop ends on *, so the + added after it continues
        // the pattern and makes the 65th operator.
        chain.push_back(i % 2 == 0 ? kAdd : kMul);
        chain.push_back(ch(1));
    }
    EXPECT_FALSE(translate(chain).empty());
    chain.push_back(kAdd);
    chain.push_back(ch(1));
    EXPECT_EQ(failure(chain), tooDeep);

    // 40 negations are already too deep although 64 parentheses pass, so depth cannot be judged by
    // counting tokens alone.
    Tokens negations(40, kSub);
    negations.push_back(ch(0));
    EXPECT_EQ(failure(negations), tooDeep);
}

TEST(LegacyMathTranslateTest, AReferencePast8BitsIsAnErrorOfTheTree)
{
    LegacyMathExpression expression;
    // Index 256 is the first one that does not fit in 8 bits. The message counts from 1 and says
    // $257, while the reported position 2 is the index of the token in the list.
    expression.tokens = {ch(1), kAdd, ch(256)};
    OpaliteMath::SyntaxTree tree;
    const MathParseResult result = expression.parseInto(tree);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.position, 2);
    ASSERT_EQ(tree.errors().size(), 1u);
    EXPECT_EQ(result.message,
              zarn::String(u"Syntax Error: Input channel $257 is past the 256 inputs a maths channel can have"));

    zarn::String text;
    EXPECT_THROW(translateLegacyMathScript(expression, text), MathVMException);
    // The output must be untouched after a failed translation, so a caller never gets half a
    // script.
    EXPECT_TRUE(text.empty());

    // The same tree object is used again after the failure, so the old error must not affect this
    // parse. Index 255 is the last valid input.
    expression.tokens = {ch(255)};
    EXPECT_TRUE(expression.parseInto(tree).ok);
    translateLegacyMathScript(expression, text);
    EXPECT_EQ(text, zarn::String(u"$256"));
}

TEST(LegacyMathTranslateTest, ParseIntoResetsTheTreeAndLeavesOneRoot)
{
    LegacyMathExpression expression;
    expression.tokens = {ch(0), kAdd, ch(1), ch(2)};
    OpaliteMath::SyntaxTree tree;
    EXPECT_TRUE(expression.parseInto(tree).ok);
    // Parsing twice into one tree must not pile up roots or nodes. The count of 3 below is the Add
    // and its two variables; the leftover ch(2) gets no node.
    EXPECT_TRUE(expression.parseInto(tree).ok);
    ASSERT_EQ(tree.roots().size(), 1u);
    EXPECT_EQ(tree.roots().front()->kind, static_cast<int32_t>(MathOp::Add));
    EXPECT_EQ(tree.nodes().size(), 3u);
    EXPECT_TRUE(tree.errors().empty());

    // The legacy parser keeps pow a call; a variable leaf holds the input index.
    expression.tokens = {kPow, kOpen, ch(4), kComma, num(2), kClose};
    EXPECT_TRUE(expression.parseInto(tree).ok);
    ASSERT_EQ(tree.roots().size(), 1u);
    const OpaliteMath::SyntaxNode& call = *tree.roots().front();
    EXPECT_EQ(call.kind, static_cast<int32_t>(MathOp::FunctionCall));
    EXPECT_EQ(call.name, zarn::String(u"pow"));
    // The meaning of value depends on the kind of node: for a call it is the number of arguments,
    // for a variable the index of the input.
    EXPECT_EQ(call.value, 2u);
    ASSERT_EQ(call.children.size(), 2u);
    EXPECT_EQ(call.children[0]->kind, static_cast<int32_t>(MathOp::Variable));
    EXPECT_EQ(call.children[0]->value, 4u);
    EXPECT_EQ(call.children[1]->kind, static_cast<int32_t>(MathOp::Real));
}

TEST(LegacyMathTranslateTest, TheParserRulesSayWhetherTheyStart)
{
    OpaliteMath::SyntaxTree tree;
    LegacyMathParser parser(tree);
    // The parser reads the list it was given, not a copy.
    const Tokens closeFirst = {kClose};
    parser.parseAll(closeFirst);
    EXPECT_TRUE(tree.roots().empty());
    // A token that cannot start an expression makes each rule answer false instead of throwing,
    // which lets the caller decide whether a missing operand is an error.
    EXPECT_FALSE(parser.parseExpression());
    EXPECT_FALSE(parser.parseTerm());
    EXPECT_FALSE(parser.parseUnary());
    EXPECT_FALSE(parser.parsePrimary());

    const Tokens plusAlone = {kAdd};
    parser.parseAll(plusAlone);
    // A plus with nothing behind it just answers false, unlike a lone minus, which throws that the
    // negation expected a term.
    EXPECT_FALSE(parser.parseUnary());
    EXPECT_TRUE(tree.roots().empty());
}

} // namespace legacy_translate_test
} // namespace qmr
