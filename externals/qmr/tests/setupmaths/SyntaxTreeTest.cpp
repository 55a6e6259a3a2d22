/*
 * Checks how a setup maths script becomes a syntax tree and how that tree is written back, both as
 * a list of numeric tokens and as script text. Trees are mostly built by hand in postfix order:
 * leaves go on a stack, an operator or call takes its operands from it, and what remains are the
 * roots. Finishing comes after the last push and before the writers run, because pow calls and
 * channel names are settled there. Other tests go through the grammar instead, to show that
 * written constants read back bit for bit. An error recorded in the tree leaves the token list
 * empty, so writer tests look at the errors first.
 */
#include "qmr/grammar/MathVMException.h"
#include "qmr/setupmaths/SetupMaths.h"
#include "SetupMathsTestKit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

namespace qmr::OpaliteMath {
namespace {

using namespace testkit;

// Builds a tree in postfix order, as the grammar reports a script.
class Postfix {
public:
    // Starting a builder empties the tree, so one tree can serve many cases in turn. The
    // permission for channel names survives the reset, which is why a test sets it once, before
    // the first builder.
    explicit Postfix(SyntaxTree& tree) : tree_(tree) { tree_.reset(); }

    // The index counts from zero while script text counts from one: var(0) is written $1 and
    // var(63) is written $64.
    Postfix& var(uint64_t index) { return leaf(MathOp::Variable, index); }
    // A node has one 64-bit value for all kinds, so a double is kept as its bit pattern and must
    // be read back with bit_cast, not with a numeric conversion.
    Postfix& real(double value) { return leaf(MathOp::Real, std::bit_cast<uint64_t>(value)); }
    // Negative numbers wrap in the cast: -1 is held as 2^64 - 1, and the writers must turn it back
    // into -1.
    Postfix& integer(int64_t value) { return leaf(MathOp::Integer, static_cast<uint64_t>(value)); }
    Postfix& channel(const char16_t* name)
    {
        // The value stays 0 because the channel has no index yet; the tree gives it one once the
        // whole script is known.
        tree_.pushLeaf(SyntaxNode{toInt(MathOp::ChannelByName), 0, name, {}});
        return *this;
    }
    Postfix& op(MathOp kind)
    {
        SyntaxNode* node = tree_.createNode(SyntaxNode{toInt(kind), 0, {}, {}});
        // The operands must already be on the stack, the left one pushed first. With fewer than
        // the arity asks for, the tree records an underflow error.
        tree_.attach(node, static_cast<size_t>(arityOf(kind)));
        return *this;
    }
    Postfix& call(const char16_t* name, size_t count)
    {
        // The argument count is needed twice: stored as the node's value, and passed to attach as
        // the number of stack entries to take. A count of 0, as for PI(), takes none.
        SyntaxNode* node = tree_.createNode(SyntaxNode{toInt(MathOp::FunctionCall), count, name, {}});
        tree_.attach(node, count);
        return *this;
    }
    // Ends a chain. Tests that look only at the top of the stack leave it out.
    SyntaxTree& done()
    {
        tree_.finish();
        return tree_;
    }

private:
    Postfix& leaf(MathOp kind, uint64_t value)
    {
        tree_.pushLeaf(SyntaxNode{toInt(kind), value, {}, {}});
        return *this;
    }

    // Borrowed, not owned. Tests often use a temporary builder and go on reading the tree after it
    // is gone, so the tree must outlive the builder.
    SyntaxTree& tree_;
};

TEST(LegacyFunctionTokensTest, TwentyNamesWithTheirTokens)
{
    const std::vector<std::pair<const char16_t*, int32_t>> rows = {
        {u"PI", 17},         {u"acos", 10},          {u"asin", 11},       {u"atan", 12},      {u"cos", 13},
        {u"exp", 14},        {u"ln", 15},            {u"log10", 16},      {u"sin", 19},       {u"filter_avg", 43},
        {u"sqr", 20},        {u"sqrt", 21},          {u"tan", 22},        {u"abs", 23},       {u"pow", 18},
        {u"min", 25},        {u"max", 26},           {u"derivative", 40}, {u"integrate", 41}, {u"integrate_lap", 42},
    };
    // Together with the lookups below, equal sizes prove the list complete: all twenty distinct
    // names are found, so the table has no room for another one.
    EXPECT_EQ(legacyFunctionTokens().size(), rows.size());
    for (const auto& [name, token] : rows) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(name)));
        EXPECT_EQ(findLegacyFunctionToken(name), token);
        EXPECT_EQ(legacyFunctionName(token), zarn::String(name));
    }
    // Names are exact; sgn and the lower-case pi have no token.
    for (const char16_t* name : {u"Sin", u"pi", u"sgn", u"", u"SIN", u"power"})
        EXPECT_EQ(findLegacyFunctionToken(name), std::nullopt) << zarn::toUtf8(std::u16string_view(name));
    // Tokens with another use, such as 0 for the first variable, 1 for plus, 7 for the comma and
    // 255 for a constant, must not give a function name, nor must the numbers next to used ones,
    // 24 and 27.
    for (int32_t token : {0, 1, 7, 24, 27, 255})
        EXPECT_TRUE(legacyFunctionName(token).empty()) << token;
}

// The stream's general form, six significant digits or as many more as the
// value needs to read back unchanged.
TEST(LegacyFunctionTokensTest, NumberTextIsTheStreamsFormWithTheDigitsTheValueNeeds)
{
    // The number of digits also decides when an exponent appears. With six digits 100000 stays
    // plain, but 1e6 has exponent 6 and becomes 1e+06. 123456789 needs nine digits to read back,
    // so its exponent 8 still fits the plain form.
    const std::vector<std::pair<double, const char16_t*>> cases = {
        {2.0, u"2"},
        {3.141592653589793, u"3.141592653589793"},
        {-0.5, u"-0.5"},
        {0.0, u"0"},
        {1e-7, u"1e-07"},
        {123456789.0, u"123456789"},
        {100000.0, u"100000"},
        {1e6, u"1e+06"},
        {4294967295.0, u"4294967295"},
        {0.1, u"0.1"},
        {1.0 / 3.0, u"0.3333333333333333"},
        {0.1234567, u"0.1234567"},
        {1e300, u"1e+300"},
        {INFINITY, u"inf"},
        {-INFINITY, u"-inf"},
        {NAN, u"nan"},
    };
    // Comparing the texts lets the NaN row work like the others, since NaN is unequal even to
    // itself.
    for (const auto& [value, text] : cases)
        EXPECT_EQ(legacyNumberText(value), zarn::String(text)) << value;
}

// Every constant a script is written with reads back, through the setup
// maths grammar, as the very same double.
TEST(LegacyFunctionTokensTest, WrittenConstantsReadBackThroughTheGrammarUnchanged)
{
    // The list includes neighbours of round numbers, such as 1.0000000000000002, one step above 1,
    // and both ends of the range: the smallest subnormal and the largest finite double.
    // 9007199254740993 is 2^53 + 1, which no double can hold, so the value tested is already
    // rounded to 9007199254740992.
    const double values[] = {3.141592653589793,
                             2.718281828459045,
                             1.618033988749895,
                             0.1,
                             0.2,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             0.1234567,
                             1234567.891,
                             6.02214076e23,
                             1.0000000000000002,
                             0.30000000000000004,
                             9007199254740993.0,
                             1e-300,
                             4.9406564584124654e-324,
                             1.7976931348623157e308,
                             1e22,
                             123456789012345680.0};
    for (const double value : values) {
        const zarn::String text = legacyNumberText(value);
        SCOPED_TRACE(zarn::toUtf8(text));
        SyntaxTree tree;
        // The added sum makes the constant the left operand at top level, where no parentheses are
        // written. Its token therefore comes first in the list: 0.1 + 0 starts with token 255
        // holding 0.1.
        const MathParseResult parsed = parseSetupScript(text + u" + 0", tree, nullptr);
        ASSERT_TRUE(parsed.ok) << zarn::toUtf8(parsed.message);
        std::vector<LegacyMathToken> tokens;
        programText(tree, tokens);
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.front().kind, 255);
        // The bits are compared so that a difference in the last digit, or in the sign of a zero,
        // counts as a change.
        EXPECT_EQ(std::bit_cast<uint64_t>(tokens.front().value), std::bit_cast<uint64_t>(value)) << tokens.front().value;
    }
}

// A script saved from its tree and read again is the same script: every
// constant, written as its shortest text, reads back as the same double.
TEST(LegacyFunctionTokensTest, RandomConstantsSurviveWriteAndReadOfTheScript)
{
    // The fixed seed repeats the same generator sequence on each run, so a failing value can be
    // found again.
    std::mt19937_64 random(20241231);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values = {1.0 / 9.80665, 0.10197162129779283};
    // The count includes the two values already in the list. The mask clears the sign bit and the
    // lowest exponent bit, so the exponent field can't be all ones and no infinity, NaN or
    // negative number is drawn.
    while (values.size() < 100000) {
        // Every exponent, and numbers of the size scripts hold.
        const double any = std::bit_cast<double>(random() & 0x7FEFFFFFFFFFFFFFull);
        // Even positions take the raw bit pattern and odd ones a number from 0 up to 1000, so half
        // the values have the size seen in ordinary scripts.
        values.push_back(values.size() % 2 == 0 ? any : unit(random) * 1000.0);
    }
    size_t changed = 0;
    for (const double value : values) {
        SyntaxTree written;
        // The constant is the right operand of the product, which is why it is looked up as the
        // second child after reading.
        Postfix(written).var(0).real(value).op(MathOp::Multiply).done();
        zarn::String text;
        written.scriptText(text);
        SyntaxTree read;
        const MathParseResult parsed = parseSetupScript(text, read, nullptr);
        ASSERT_TRUE(parsed.ok) << zarn::toUtf8(text) << ": " << zarn::toUtf8(parsed.message);
        // These two checks stop the test before the indexing below could run past the end of a
        // list.
        ASSERT_EQ(read.roots().size(), 1u);
        ASSERT_EQ(read.roots()[0]->children.size(), 2u) << zarn::toUtf8(text);
        const SyntaxNode* constant = read.roots()[0]->children[1];
        // The kind has to be right before the value means anything: a Real holds the bits of a
        // double, an Integer the number itself.
        ASSERT_EQ(constant->kind, toInt(MathOp::Real)) << zarn::toUtf8(text);
        zarn::String again;
        read.scriptText(again);
        // Two conditions must hold: the double is the same bit for bit, and saving the tree again
        // gives the same text, so repeated saving does not drift.
        if (constant->value != std::bit_cast<uint64_t>(value) || again != text) {
            // Only the first five changed values are printed, but all are counted, so a broad
            // failure does not flood the log and the check after the loop still reports the full
            // number.
            if (++changed <= 5)
                ADD_FAILURE() << std::setprecision(17) << value << " written " << zarn::toUtf8(text) << " reads "
                              << std::bit_cast<double>(constant->value) << " and saves as " << zarn::toUtf8(again);
        }
    }
    EXPECT_EQ(changed, 0u);
}

TEST(NeedsParenthesesTest, ByPrecedenceOfKindAndParent)
{
    struct Case {
        MathOp kind;
        // A plain number rather than a MathOp, because 0 stands for a node at top level, without a
        // parent.
        int32_t parent;
        bool expected;
    };
    // The answer depends on the pair, not only on which operator binds tighter. A product inside a
    // sum gets parentheses, giving ($1 * $2) + $3, while a product directly under a power does
    // not. Equal precedence needs none, so a - b - c stays flat.
    const std::vector<Case> cases = {
        {MathOp::Add, 0, false},                          // top level
        {MathOp::Add, toInt(MathOp::FunctionCall), false}, // function argument
        {MathOp::Add, toInt(MathOp::Multiply), true},
        {MathOp::Multiply, toInt(MathOp::Add), true},
        {MathOp::Add, toInt(MathOp::Subtract), false},      // equal precedence
        {MathOp::Multiply, toInt(MathOp::Power), false},
        {MathOp::Power, toInt(MathOp::Divide), false},
        {MathOp::Add, toInt(MathOp::Negate), true},
        {MathOp::Power, toInt(MathOp::Negate), true},
        {MathOp::Negate, toInt(MathOp::Power), true},
        {MathOp::FunctionCall, toInt(MathOp::Power), true},
        {MathOp::Real, toInt(MathOp::Power), false},         // atoms never
        {MathOp::Variable, toInt(MathOp::Multiply), false},
        {MathOp::ChannelByName, toInt(MathOp::Add), false},
        {MathOp::Integer, toInt(MathOp::Negate), false},
    };
    for (const Case& item : cases)
        EXPECT_EQ(needsParentheses(toInt(item.kind), item.parent), item.expected)
            << toInt(item.kind) << " under " << item.parent;
}

TEST(SyntaxTreeTest, AttachTakesOperandsInSourceOrder)
{
    SyntaxTree tree;
    SyntaxNode* a = tree.pushLeaf({toInt(MathOp::Variable), 2, {}, {}});
    SyntaxNode* b = tree.pushLeaf({toInt(MathOp::Real), std::bit_cast<uint64_t>(1.5), {}, {}});
    EXPECT_EQ(tree.highestIndex(), 2u);
    // Only the variable counts as an input. The other leaf's value is the bit pattern of 1.5 and
    // must not be mistaken for an index.
    EXPECT_EQ(tree.usedIndices(), (std::set<size_t>{2}));
    SyntaxNode* sum = tree.createNode({toInt(MathOp::Add), 0, {}, {}});
    tree.attach(sum, 2);
    ASSERT_EQ(tree.roots().size(), 1u);
    // The new node replaces its operands on the stack, so one root is left of the two leaves.
    EXPECT_EQ(tree.roots()[0], sum);
    // The order is that of pushing, although the last operand lies on top of the stack. For
    // subtraction or division a swap would change the result.
    EXPECT_EQ(sum->children, (std::vector<SyntaxNode*>{a, b}));
    EXPECT_TRUE(tree.errors().empty());
    EXPECT_EQ(tree.nodes().size(), 3u);

    // A copy of the record without its children is stored.
    SyntaxNode record{toInt(MathOp::Negate), 0, u"x", {a}};
    // Children are set by attach alone; a child pointer in the record passed in is dropped, while
    // the name is kept.
    SyntaxNode* stored = tree.createNode(record);
    EXPECT_TRUE(stored->children.empty());
    EXPECT_EQ(stored->name, zarn::String(u"x"));
}

TEST(SyntaxTreeTest, AttachWithAShortStackReportsUnderflow)
{
    SyntaxTree tree;
    SyntaxNode* a = tree.pushLeaf({toInt(MathOp::Variable), 0, {}, {}});
    SyntaxNode* product = tree.createNode({toInt(MathOp::Multiply), 0, {}, {}});
    tree.attach(product, 2);
    // The node still takes the one operand there is and becomes the root. The fault shows only in
    // the error list, so callers have to look there.
    EXPECT_EQ(product->children, (std::vector<SyntaxNode*>{a}));
    ASSERT_EQ(tree.errors().size(), 1u);
    EXPECT_FALSE(tree.errors()[0].ok);
    // Position -1 with length 0 marks an error that belongs to no place in the script text.
    EXPECT_EQ(tree.errors()[0].position, -1);
    EXPECT_EQ(tree.errors()[0].length, 0);
    EXPECT_EQ(tree.errors()[0].message, zarn::String(u"Stack underflow"));
    EXPECT_EQ(tree.roots(), (std::vector<SyntaxNode*>{product}));
    // A tree with an error gives no tokens at all.
    EXPECT_TRUE(tokensOf(tree).empty());
}

TEST(SyntaxTreeTest, ResetEmptiesAllButTheChannelNameFlag)
{
    SyntaxTree tree;
    EXPECT_FALSE(tree.channelNamesAllowed());
    tree.allowChannelNames();
    Postfix(tree).var(4).channel(u"A").op(MathOp::Add).done();
    // Reported by hand so that reset has an error to clear; the script built above is valid.
    tree.reportError(3, 2, u"x");
    tree.reset();
    EXPECT_TRUE(tree.channelNamesAllowed());
    EXPECT_TRUE(tree.nodes().empty());
    EXPECT_TRUE(tree.roots().empty());
    EXPECT_TRUE(tree.errors().empty());
    EXPECT_TRUE(tree.usedIndices().empty());
    EXPECT_TRUE(tree.channelNames().empty());
    EXPECT_EQ(tree.highestIndex(), 0u);
    tree.allowChannelNames(false);
    EXPECT_FALSE(tree.channelNamesAllowed());
}

TEST(SyntaxTreeTest, ConstantOnlyUnlessAChannelOrVariableIsBelow)
{
    SyntaxTree tree;
    // An empty stack counts as not constant, so a true result means that there is an expression.
    EXPECT_FALSE(tree.topIsConstantOnly());
    Postfix(tree).real(1).real(2).op(MathOp::Add).call(u"sin", 1);
    EXPECT_TRUE(tree.topIsConstantOnly());
    Postfix(tree).real(1).var(0).op(MathOp::Add).op(MathOp::Negate);
    EXPECT_FALSE(tree.topIsConstantOnly());
    // Only the last root is judged: the variable lies below it on the stack as a separate
    // expression and does not matter.
    Postfix(tree).var(0).real(2);
    EXPECT_TRUE(tree.topIsConstantOnly());
    Postfix(tree).real(2).channel(u"A").call(u"max", 2);
    EXPECT_FALSE(tree.topIsConstantOnly());
    // Built outside any tree, since the static form needs only the node. Channel counts as an
    // input just like Variable and ChannelByName.
    SyntaxNode bound{toInt(MathOp::Channel), 0, {}, {}};
    EXPECT_FALSE(SyntaxTree::isConstantOnly(&bound));
}

TEST(SyntaxTreeTest, FinishTurnsPowIntoPowerAndNumbersChannels)
{
    SyntaxTree tree;
    tree.allowChannelNames();
    // $1 + 'A' + 'B' + 'A' + pow($3, 2)
    Postfix(tree)
        .var(0)
        .channel(u"A")
        .op(MathOp::Add)
        .channel(u"B")
        .op(MathOp::Add)
        .channel(u"A")
        .op(MathOp::Add)
        .var(2)
        .real(2)
        .call(u"pow", 2)
        .op(MathOp::Add)
        .done();
    EXPECT_TRUE(tree.errors().empty());
    // Names get indices that no variable uses. $1 and $3 take 0 and 2, so A gets 1 and B gets 3. B
    // comes before $3 in the script, so numbering has to wait until all leaves are known. The
    // second 'A' shares the index of the first.
    EXPECT_EQ(tree.channelNames(), (std::map<zarn::String, size_t>{{u"A", 1}, {u"B", 3}}));
    EXPECT_EQ(tree.usedIndices(), (std::set<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(tree.highestIndex(), 3u);
    // An input is written as its negated index, so index 3 gives -3 and index 0 gives 0, apart
    // from the positive operator tokens. Here 1 is plus, 18 is power, 5 and 6 are the parentheses,
    // and 255 carries a constant.
    EXPECT_EQ(tokensOf(tree), (Tokens{tok(0), tok(1), tok(-1), tok(1), tok(-3), tok(1), tok(-1), tok(1), tok(5),
                                      tok(-2), tok(18), tok(5), tok(255, 2.0), tok(6), tok(6)}))
        << showTokens(tokensOf(tree));
    EXPECT_EQ(textOf(tree), zarn::String(u"$1 + $2 + $4 + $2 + ($3 ** (2))"));
    // The names are looked up by index, so 'C' at position 2 stands for $3, and variables are then
    // written in quotes like channels.
    const std::vector<zarn::String> names = {u"In", u"A", u"C", u"B"};
    EXPECT_EQ(textOf(tree, &names), zarn::String(u"'In' + 'A' + 'B' + 'A' + ('C' ** (2))"));

    // A pow call of another count stays a call.
    Postfix(tree).var(0).call(u"pow", 1).done();
    EXPECT_EQ(tree.roots()[0]->kind, toInt(MathOp::FunctionCall));
    EXPECT_EQ(textOf(tree), zarn::String(u"pow($1)"));
}

TEST(SyntaxTreeTest, AChannelIndexPastEightBitsIsAnError)
{
    SyntaxTree tree;
    tree.allowChannelNames();
    std::vector<std::u16string> names;
    // Makes 257 different names, so the channels take indices 0 to 256, one more than fits.
    for (int n = 0; n < 257; ++n)
        names.push_back(u"c" + std::u16string(zarn::String::number(static_cast<long long>(n))));
    Postfix postfix(tree);
    for (size_t n = 0; n < names.size(); ++n) {
        postfix.channel(names[n].c_str());
        // The first name has nothing to be added to; from the second on, each sum takes the
        // running total and the new name.
        if (n > 0)
            postfix.op(MathOp::Add);
    }
    SyntaxTree& finished = postfix.done();
    EXPECT_EQ(finished.highestIndex(), 256u);
    ASSERT_EQ(finished.errors().size(), 1u);
    EXPECT_EQ(finished.errors()[0].position, -1);
    EXPECT_EQ(finished.errors()[0].message,
              zarn::String(u"Too many input channels: the display can reference at most 256"));
    EXPECT_TRUE(tokensOf(finished).empty());

    // 256 channels fit: the last takes token -255.
    Postfix fits(tree);
    // The new builder has emptied the same tree, error included, so only the number of channels
    // differs from the failing case.
    for (size_t n = 0; n < 256; ++n) {
        fits.channel(names[n].c_str());
        if (n > 0)
            fits.op(MathOp::Add);
    }
    fits.done();
    EXPECT_TRUE(tree.errors().empty());
    const Tokens tokens = tokensOf(tree);
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.back(), tok(-255));
}

// One tree with both of its written forms. The label is shown when a check fails. An empty token
// list or empty text is an expected result too: it means the tree can't be written in that form.
struct WriteCase {
    const char* what;
    // Pushes the nodes only; the test loop creates the builder and finishes the tree.
    std::function<void(Postfix&)> build;
    Tokens tokens;
    const char16_t* text;
};

TEST(SyntaxTreeWritersTest, TokensAndTextOfHandBuiltTrees)
{
    using Op = MathOp;
    // Token 2 serves both subtraction and negation, and 7 is the comma. The right side of a power
    // gets one pair of parentheses even for a plain constant, but none for a negation. The two
    // forms can differ: integrate puts each compound argument in its own parentheses as tokens,
    // while its text uses a comma. A call to pi has text but no tokens, and sgn has neither.
    const std::vector<WriteCase> cases = {
        {"$1 + 2", [](Postfix& p) { p.var(0).real(2).op(Op::Add); }, {tok(0), tok(1), tok(255, 2.0)}, u"$1 + 2"},
        {"$3", [](Postfix& p) { p.var(2); }, {tok(-2)}, u"$3"},
        {"$64", [](Postfix& p) { p.var(63); }, {tok(-63)}, u"$64"},
        {"(a + b) * c", [](Postfix& p) { p.var(0).var(1).op(Op::Add).var(2).op(Op::Multiply); },
         {tok(5), tok(0), tok(1), tok(-1), tok(6), tok(3), tok(-2)}, u"($1 + $2) * $3"},
        {"a * b + c", [](Postfix& p) { p.var(0).var(1).op(Op::Multiply).var(2).op(Op::Add); },
         {tok(5), tok(0), tok(3), tok(-1), tok(6), tok(1), tok(-2)}, u"($1 * $2) + $3"},
        {"a - (b + c)", [](Postfix& p) { p.var(0).var(1).var(2).op(Op::Add).op(Op::Subtract); },
         {tok(0), tok(2), tok(5), tok(-1), tok(1), tok(-2), tok(6)}, u"$1 - ($2 + $3)"},
        {"a / (b * c)", [](Postfix& p) { p.var(0).var(1).var(2).op(Op::Multiply).op(Op::Divide); },
         {tok(0), tok(4), tok(5), tok(-1), tok(3), tok(-2), tok(6)}, u"$1 / ($2 * $3)"},
        {"a - b - c", [](Postfix& p) { p.var(0).var(1).op(Op::Subtract).var(2).op(Op::Subtract); },
         {tok(0), tok(2), tok(-1), tok(2), tok(-2)}, u"$1 - $2 - $3"},
        {"(a * b) ** 2", [](Postfix& p) { p.var(0).var(1).op(Op::Multiply).real(2).op(Op::Power); },
         {tok(0), tok(3), tok(-1), tok(18), tok(5), tok(255, 2.0), tok(6)}, u"$1 * $2 ** (2)"},
        {"a * (b ** 2)", [](Postfix& p) { p.var(0).var(1).real(2).op(Op::Power).op(Op::Multiply); },
         {tok(0), tok(3), tok(5), tok(-1), tok(18), tok(5), tok(255, 2.0), tok(6), tok(6)}, u"$1 * ($2 ** (2))"},
        {"a ** (b + c)", [](Postfix& p) { p.var(0).var(1).var(2).op(Op::Add).op(Op::Power); },
         {tok(0), tok(18), tok(5), tok(-1), tok(1), tok(-2), tok(6)}, u"$1 ** ($2 + $3)"},
        {"a ** (b * c)", [](Postfix& p) { p.var(0).var(1).var(2).op(Op::Multiply).op(Op::Power); },
         {tok(0), tok(18), tok(5), tok(-1), tok(3), tok(-2), tok(6)}, u"$1 ** ($2 * $3)"},
        {"a ** -b", [](Postfix& p) { p.var(0).var(1).op(Op::Negate).op(Op::Power); },
         {tok(0), tok(18), tok(2), tok(-1)}, u"$1 ** -$2"},
        {"-(a + b)", [](Postfix& p) { p.var(0).var(1).op(Op::Add).op(Op::Negate); },
         {tok(2), tok(5), tok(0), tok(1), tok(-1), tok(6)}, u"-($1 + $2)"},
        {"-a * b", [](Postfix& p) { p.var(0).op(Op::Negate).var(1).op(Op::Multiply); },
         {tok(2), tok(0), tok(3), tok(-1)}, u"-$1 * $2"},
        {"2 * sin(a)", [](Postfix& p) { p.real(2).var(0).call(u"sin", 1).op(Op::Multiply); },
         {tok(255, 2.0), tok(3), tok(19), tok(5), tok(0), tok(6)}, u"2 * sin($1)"},
        {"max(a + b, c, 1)", [](Postfix& p) { p.var(0).var(1).op(Op::Add).var(2).real(1).call(u"max", 3); },
         {tok(26), tok(5), tok(0), tok(1), tok(-1), tok(7), tok(-2), tok(7), tok(255, 1.0), tok(6)},
         u"max($1 + $2, $3, 1)"},
        // The display reads the constant first, without a comma, and each argument as one term.
        {"derivative(a, 0.5)", [](Postfix& p) { p.var(0).real(0.5).call(u"derivative", 2); },
         {tok(40), tok(5), tok(255, 0.5), tok(0), tok(6)}, u"derivative(0.5, $1)"},
        {"integrate(a + b, 2 * 3)",
         [](Postfix& p) { p.var(0).var(1).op(Op::Add).real(2).real(3).op(Op::Multiply).call(u"integrate", 2); },
         {tok(41), tok(5), tok(5), tok(255, 2.0), tok(3), tok(255, 3.0), tok(6), tok(5), tok(0), tok(1), tok(-1),
          tok(6), tok(6)},
         u"integrate(2 * 3, $1 + $2)"},
        {"filter_avg(-a)", [](Postfix& p) { p.var(0).op(Op::Negate).call(u"filter_avg", 1); },
         {tok(43), tok(5), tok(2), tok(0), tok(6)}, u"filter_avg(-$1)"},
        {"PI()", [](Postfix& p) { p.call(u"PI", 0); }, {tok(17), tok(5), tok(6)}, u"PI()"},
        {"pi", [](Postfix& p) { p.call(u"pi", 0); }, {}, u"PI"},
        {"unknown(a)", [](Postfix& p) { p.var(0).call(u"sgn", 1); }, {}, u""},
        {"0xFF", [](Postfix& p) { p.integer(255); }, {tok(255, 255.0)}, u"255"},
        {"-1 integer", [](Postfix& p) { p.integer(-1); }, {tok(255, -1.0)}, u"-1"},
        {"PI constant", [](Postfix& p) { p.real(3.141592653589793); }, {tok(255, 3.141592653589793)},
         u"3.141592653589793"},
        {"two statements", [](Postfix& p) { p.var(0).real(1); }, {tok(0), tok(255, 1.0)}, u"$11"},
    };
    SyntaxTree tree;
    for (const WriteCase& item : cases) {
        SCOPED_TRACE(item.what);
        Postfix postfix(tree);
        item.build(postfix);
        postfix.done();
        // A tree with an error also gives no tokens, so without this check the rows that expect an
        // empty list could pass for the wrong reason.
        ASSERT_TRUE(tree.errors().empty());
        EXPECT_EQ(tokensOf(tree), item.tokens) << showTokens(tokensOf(tree));
        EXPECT_EQ(textOf(tree), zarn::String(item.text)) << zarn::toUtf8(textOf(tree));
    }
}

TEST(SyntaxTreeWritersTest, KindsWithoutATokenThrow)
{
    SyntaxTree tree;
    for (MathOp kind : {MathOp::Modulo, MathOp::Less, MathOp::Assign, MathOp::BitAnd, MathOp::ShiftLeft,
                        MathOp::LogicalNot, MathOp::Units, MathOp::LayerBegin}) {
        SCOPED_TRACE(toInt(kind));
        Postfix postfix(tree);
        postfix.var(0);
        // Kinds with two operands need a second one, otherwise the tree would hold an underflow
        // error instead of testing the unsupported kind.
        if (arityOf(kind) == 2)
            postfix.real(2);
        postfix.op(kind).done();
        // The list starts with one token so that a partial write or a clearing before the
        // exception would show.
        Tokens tokens{tok(7)};
        // Caught by hand rather than with EXPECT_THROW, because the message is checked as well.
        try {
            programText(tree, tokens);
            ADD_FAILURE() << "programText wrote the kind";
        } catch (const MathVMException& e) {
            EXPECT_EQ(e.message(), zarn::String(u"Instruction not supported"));
        }
        EXPECT_EQ(tokens, (Tokens{tok(7)})) << "the list stays as it was";
        // Same check for the text writer: the x must still be there alone after the exception.
        zarn::String text = u"x";
        EXPECT_THROW(tree.scriptText(text), MathVMException);
        EXPECT_EQ(text, zarn::String(u"x"));
    }
}

TEST(SyntaxTreeWritersTest, ADeepChainIsWrittenWithoutRecursion)
{
    SyntaxTree tree;
    Postfix postfix(tree);
    postfix.var(0);
    // Each subtraction takes the whole chain so far as its left operand, so the tree is 200000
    // levels deep. A walk that called itself once per level could exhaust the call stack.
    const int count = 200000;
    for (int n = 0; n < count; ++n)
        postfix.real(1).op(MathOp::Subtract);
    postfix.done();
    // The only variable is at the very bottom of the chain, so the answer requires going through
    // all levels.
    EXPECT_FALSE(tree.topIsConstantOnly());
    // One token for $1, then a minus and a constant per step: 1 + 2 * 200000 = 400001. Equal
    // precedence adds no parentheses.
    EXPECT_EQ(tokensOf(tree).size(), size_t(1 + 2 * count));
    zarn::String text;
    tree.scriptText(text);
    // The text is $1 with two characters, then four for each " - 1", which makes 800002.
    EXPECT_EQ(text.size(), size_t(2 + 4 * count));
}

} // namespace
} // namespace qmr::OpaliteMath
