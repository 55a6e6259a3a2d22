/*
 * Checks how a setup script becomes a syntax tree and how that tree is written back as display
 * tokens and as text. Problems arrive on two paths: a syntax error is returned in the parse
 * result, while input that the grammar accepts but the builder refuses is collected in the tree's
 * errors. The tests therefore look at both, and a tree with errors yields no tokens. The later
 * tests cover checkScript, which cuts a script into pieces and puts names in place of arguments,
 * and the lists of constants and functions offered for setups.
 */
#include "qmr/grammar/MathVMException.h"
#include "qmr/setupmaths/SetupMaths.h"
#include "SetupMathsTestKit.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace qmr::OpaliteMath {
namespace {

using namespace testkit;

// Parses and expects a clean parse and tree.
void parseClean(const zarn::String& script, SyntaxTree& tree)
{
    // Both checks are needed: "sgn($1)" gives a result that is ok, and the unknown function shows
    // up in the tree alone.
    const MathParseResult result = parseSetupScript(script, tree);
    ASSERT_TRUE(result.ok) << show(script) << ": " << show(result.message);
    ASSERT_TRUE(tree.errors().empty()) << show(script) << ": " << showErrors(tree);
}

// The trees' statements node by node: kind, value, name and children.
bool sameTree(const SyntaxTree& a, const SyntaxTree& b, std::string& why)
{
    // Walks both trees with an explicit stack of node pairs instead of recursion. The reason for
    // the first difference goes into why, which stays untouched when the trees match.
    std::vector<std::pair<const SyntaxNode*, const SyntaxNode*>> pending;
    if (a.roots().size() != b.roots().size()) {
        why = "statement counts differ";
        return false;
    }
    for (size_t n = 0; n < a.roots().size(); ++n)
        pending.emplace_back(a.roots()[n], b.roots()[n]);
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        // The child counts are compared before any children are paired, so the loop below can
        // index both lists with the same n.
        if (x->kind != y->kind || x->value != y->value || x->name != y->name ||
            x->children.size() != y->children.size()) {
            why = "node " + std::to_string(x->kind) + " against " + std::to_string(y->kind);
            return false;
        }
        for (size_t n = 0; n < x->children.size(); ++n)
            pending.emplace_back(x->children[n], y->children[n]);
    }
    return true;
}

// text is what the tree writes back, which may differ from script: names become values, comments
// go and brackets are added.
struct TokenCase {
    const char16_t* script;
    Tokens tokens;
    const char16_t* text;
};

TEST(SetupScriptTest, TokensAndTextOfScripts)
{
    const double pi = 3.141592653589793;
    // An argument $N is written as token 1 - N, so $1 gives 0, $3 gives -2 and $64 gives -63. pow
    // and ** end in the same tokens, with the exponent in brackets. A product on the left of a sum
    // gains brackets too. filter_avg puts its constant first, so ($2, 0.5) comes out as (0.5, $2),
    // and its tokens carry no separator, while min and max write 7 between arguments.
    const std::vector<TokenCase> cases = {
        {u"$1 + 2", {tok(0), tok(1), tok(255, 2.0)}, u"$1 + 2"},
        {u"$3", {tok(-2)}, u"$3"},
        {u"$64", {tok(-63)}, u"$64"},
        {u"$01", {tok(0)}, u"$1"},
        {u"pow($1, 2)", {tok(0), tok(18), tok(5), tok(255, 2.0), tok(6)}, u"$1 ** (2)"},
        {u"$1 ** 2", {tok(0), tok(18), tok(5), tok(255, 2.0), tok(6)}, u"$1 ** (2)"},
        {u"($1 + $2) * 3", {tok(5), tok(0), tok(1), tok(-1), tok(6), tok(3), tok(255, 3.0)}, u"($1 + $2) * 3"},
        {u"$1 * $2 + $3", {tok(5), tok(0), tok(3), tok(-1), tok(6), tok(1), tok(-2)}, u"($1 * $2) + $3"},
        {u"$1 - ($2 + $3)", {tok(0), tok(2), tok(5), tok(-1), tok(1), tok(-2), tok(6)}, u"$1 - ($2 + $3)"},
        {u"-($1 + $2)", {tok(2), tok(5), tok(0), tok(1), tok(-1), tok(6)}, u"-($1 + $2)"},
        {u"2 * sin($1)", {tok(255, 2.0), tok(3), tok(19), tok(5), tok(0), tok(6)}, u"2 * sin($1)"},
        {u"PI * 2", {tok(255, pi), tok(3), tok(255, 2.0)}, u"3.141592653589793 * 2"},
        {u"true - false", {tok(255, 1.0), tok(2), tok(255, 0.0)}, u"1 - 0"},
        {u"0xFF / 1.5e3", {tok(255, 255.0), tok(4), tok(255, 1500.0)}, u"255 / 1500"},
        {u"derivative($1)", {tok(40), tok(5), tok(0), tok(6)}, u"derivative($1)"},
        {u"filter_avg($2, 0.5)", {tok(43), tok(5), tok(255, 0.5), tok(-1), tok(6)}, u"filter_avg(0.5, $2)"},
        {u"min($1, $2) + max($3, 1)",
         {tok(25), tok(5), tok(0), tok(7), tok(-1), tok(6), tok(1), tok(26), tok(5), tok(-2), tok(7), tok(255, 1.0),
          tok(6)},
         u"min($1, $2) + max($3, 1)"},
        {u"sqrt(sqr($1) + sqr($2)) # length", {tok(21), tok(5), tok(20), tok(5), tok(0), tok(6), tok(1), tok(20),
                                               tok(5), tok(-1), tok(6), tok(6)},
         u"sqrt(sqr($1) + sqr($2))"},
        {u"-1 * - $1", {tok(255, -1.0), tok(3), tok(2), tok(0)}, u"-1 * -$1"},
    };
    // One tree serves all cases, so a leftover from the previous script would show up as a wrong
    // token or text.
    SyntaxTree tree;
    for (const TokenCase& item : cases) {
        SCOPED_TRACE(show(item.script));
        parseClean(item.script, tree);
        EXPECT_EQ(tokensOf(tree), item.tokens) << showTokens(tokensOf(tree));
        EXPECT_EQ(textOf(tree), zarn::String(item.text)) << show(textOf(tree));
    }
}

TEST(SetupScriptTest, LeavesAndIndices)
{
    SyntaxTree tree;
    parseClean(u"$3", tree);
    // Indices are zero-based: $3 is stored as 2.
    EXPECT_EQ(tree.highestIndex(), 2u);
    EXPECT_EQ(tree.usedIndices(), (std::set<size_t>{2}));

    parseClean(u"PI * 2", tree);
    const SyntaxNode* pi = tree.roots().at(0)->children.at(0);
    EXPECT_EQ(pi->kind, toInt(MathOp::Real));
    // A real constant is kept as the bit pattern of the double in the node's integer value, so it
    // has to be cast back before comparing.
    EXPECT_EQ(std::bit_cast<double>(pi->value), 3.141592653589793);

    parseClean(u"true", tree);
    EXPECT_EQ(tree.roots().at(0)->kind, toInt(MathOp::Integer));
    EXPECT_EQ(tree.roots().at(0)->value, 1u);

    parseClean(u"pow($1, 2)", tree);
    EXPECT_EQ(tree.roots().at(0)->kind, toInt(MathOp::Power));
    EXPECT_EQ(tree.roots().at(0)->children.size(), 2u);
    // pow turns into the operator node, which has no name and no argument count, so it cannot be
    // told apart from "$1 ** 2".
    EXPECT_EQ(tree.roots().at(0)->value, 0u);
    EXPECT_TRUE(tree.roots().at(0)->name.empty());
}

struct ErrorCase {
    const char16_t* script;
    std::vector<MathParseResult> errors;  // the tree's, in order
};

MathParseResult err(int32_t position, int32_t length, const char16_t* message)
{
    return MathParseResult{false, position, length, message};
}

TEST(SetupScriptTest, BuilderErrorsWithTheirPlaces)
{
    // Met by one-letter names such as x and by indices outside 1 to 64. A longer unknown name such
    // as pi is reported as an undefined constant instead.
    const char16_t* const variables = u"Only function argument variables ($1, $2...$N) are supported";
    const char16_t* const byName =
        u"Channels may not be referenced by name.  Use argument variables (e.g. $1, $2...$N)";
    // Positions point at the name itself: for 'Speed' the error starts at 1, behind the quote,
    // with length 5. A refused operand is missing when its operator is built, so "$1 + $x" also
    // reports a stack underflow, which has no place and carries -1 and 0. A refused call still
    // counts as an operand: "pow($1) * 2" gives one error. The very long index is refused as well
    // and does not wrap round to a valid one.
    const std::vector<ErrorCase> cases = {
        {u"$0", {err(0, 2, variables)}},
        {u"$65", {err(0, 3, variables)}},
        {u"$100000000000000000000001", {err(0, 25, variables)}},
        // An operand refused leaves its operator short of one.
        {u"$1 + $x", {err(5, 2, variables), err(-1, 0, u"Stack underflow")}},
        {u"x", {err(0, 1, variables)}},
        {u"2 * W", {err(4, 1, variables), err(-1, 0, u"Stack underflow")}},
        {u"$1 [km/h]", {err(4, 4, u"Unit expressions are not supported: [km/h]")}},
        {u"'Speed' * 2", {err(1, 5, byName), err(-1, 0, u"Stack underflow")}},
        {u"sgn($1)", {err(0, 3, u"Undefined function: sgn")}},
        {u"Sin($1)", {err(0, 3, u"Undefined function: Sin")}},
        // The display reads a fixed number of arguments per function.
        {u"sin($1, $2)", {err(0, 3, u"Invalid number of arguments for function: 'sin'. 1 expected.")}},
        {u"pow($1) * 2", {err(0, 3, u"Invalid number of arguments for function: 'pow'. 2 expected.")}},
        {u"min($1)",
         {err(0, 3, u"Invalid number of arguments for function: 'min'. Between 2 and 99 arguments expected.")}},
        // Log analysis runs the script as written: the display's lap integral
        // with a constant, and its PI call, are calls the log maths lacks.
        {u"integrate_lap($1, 3)",
         {err(0, 13, u"Invalid number of arguments for function: 'integrate_lap'. 1 expected.")}},
        {u"PI()", {err(0, 2, u"Undefined function: PI")}},
        {u"derivative()", {err(0, 10, u"Invalid number of arguments for function: 'derivative'. Between 1 and 2 "
                                      u"arguments expected.")}},
        // The display takes a lone constant for the constant that comes first.
        {u"integrate(2) * 2 + 10",
         {err(0, 9, u"Invalid argument for function: 'integrate'. Argument 1 must read an input channel.")}},
        {u"filter_avg(PI * 2)",
         {err(0, 10, u"Invalid argument for function: 'filter_avg'. Argument 1 must read an input channel.")}},
        {u"1 + derivative($1, $2)",
         {err(4, 10, u"Invalid argument for function: 'derivative'. Argument 2 must be a constant.")}},
        {u"filter_avg($1, 2 * $1)",
         {err(0, 10, u"Invalid argument for function: 'filter_avg'. Argument 2 must be a constant.")}},
        {u"pi", {err(0, 2, u"Undefined constant: 'pi'.")}},
        {u"$1 * Speed", {err(5, 5, u"Undefined constant: 'Speed'."), err(-1, 0, u"Stack underflow")}},
        {u"-y", {err(1, 1, variables), err(-1, 0, u"Stack underflow")}},
    };
    SyntaxTree tree;
    for (const ErrorCase& item : cases) {
        SCOPED_TRACE(show(item.script));
        const MathParseResult result = parseSetupScript(item.script, tree);
        EXPECT_TRUE(result.ok) << "the builder's errors stay out of the parse result";
        // The sizes must agree before the loop, because it indexes both lists.
        ASSERT_EQ(tree.errors().size(), item.errors.size()) << showErrors(tree);
        for (size_t n = 0; n < item.errors.size(); ++n) {
            EXPECT_FALSE(tree.errors()[n].ok);
            EXPECT_EQ(tree.errors()[n].position, item.errors[n].position) << n;
            EXPECT_EQ(tree.errors()[n].length, item.errors[n].length) << n;
            EXPECT_EQ(tree.errors()[n].message, item.errors[n].message) << n;
        }
        // A tree with any error gives no tokens at all.
        Tokens tokens{tok(7)};
        // The vector starts with one token, which shows that programText neither appends to it nor
        // clears it when the tree has errors.
        programText(tree, tokens);
        EXPECT_EQ(tokens, (Tokens{tok(7)}));
    }
}

class SetupScriptTranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The translator is shared by the whole process. This one wraps each text in angle
        // brackets, so a message that has gone through it can be recognised.
        zarn::Translator::instance().install(nullptr, [](void*, zarn::String& out, const zarn::String& in) {
            out = u"<" + in + u">";
        });
    }
    // An empty function takes the wrapper out again; otherwise later tests in the same run would
    // compare against bracketed messages.
    void TearDown() override { zarn::Translator::instance().install(nullptr, {}); }
};

TEST_F(SetupScriptTranslationTest, MessagesAreTranslatedBeforeTheyAreFilled)
{
    SyntaxTree tree;
    parseSetupScript(u"sgn(x [V]) * foo", tree);
    std::vector<zarn::String> messages;
    for (const MathParseResult& error : tree.errors())
        messages.push_back(error.message);
    // The errors follow the order of building: the operand x, its unit, the call around them, then
    // foo. The underflow is last, because the multiplication is built after both of its sides and
    // foo is missing.
    EXPECT_EQ(messages, (std::vector<zarn::String>{
                            u"<Only function argument variables ($1, $2...$N) are supported>",
                            u"<Unit expressions are not supported: [V]>",
                            u"<Undefined function: sgn>",
                            u"<Undefined constant: 'foo'.>",
                            u"<Stack underflow>",
                        }));
    tree.allowChannelNames(false);
    parseSetupScript(u"'A'", tree);
    ASSERT_EQ(tree.errors().size(), 1u);
    EXPECT_EQ(tree.errors()[0].message,
              zarn::String(u"<Channels may not be referenced by name.  Use argument variables (e.g. $1, $2...$N)>"));
}

TEST(SetupScriptTest, ALoneDollarIsASyntaxError)
{
    // The grammar wants a name or a number after "$": the builder never sees it.
    for (const char16_t* script : {u"$", u"$ + 1", u"2 * $"}) {
        SCOPED_TRACE(show(script));
        SyntaxTree tree;
        const MathParseResult result = parseSetupScript(script, tree);
        EXPECT_FALSE(result.ok);
        // The error is placed right behind the dollar sign: 1 for "$ + 1" and 5, the end of the
        // text, for "2 * $".
        EXPECT_EQ(result.position, static_cast<int32_t>(zarn::String(script).find(u'$') + 1));
        EXPECT_FALSE(checkScript(script).ok);
    }
}

TEST(SetupScriptTest, ChannelNamesWhenAllowed)
{
    SyntaxTree tree;
    tree.allowChannelNames();
    struct Case {
        const char16_t* script;
        std::map<zarn::String, size_t> names;
        Tokens tokens;
    };
    // Indices written as $N are reserved first, even those that come later in the script. Names
    // then take the lowest free ones in order of appearance, and a repeated name keeps its index.
    // In "'A' + $1 + 'B' + $3" the arguments hold 0 and 2, so A gets 1 and B gets 3, written as
    // tokens -1 and -3.
    const std::vector<Case> cases = {
        {u"'Speed' * 2", {{u"Speed", 0}}, {tok(0), tok(3), tok(255, 2.0)}},
        {u"$1 + 'A' + 'A'", {{u"A", 1}}, {tok(0), tok(1), tok(-1), tok(1), tok(-1)}},
        {u"'A' + $1 + 'B' + $3", {{u"A", 1}, {u"B", 3}}, {tok(-1), tok(1), tok(0), tok(1), tok(-3), tok(1), tok(-2)}},
        {u"'' - 'a b'", {{u"", 0}, {u"a b", 1}}, {tok(0), tok(2), tok(-1)}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(show(item.script));
        parseClean(item.script, tree);
        EXPECT_TRUE(tree.channelNamesAllowed()) << "the flag survives the builder's reset";
        EXPECT_EQ(tree.channelNames(), item.names);
        EXPECT_EQ(tokensOf(tree), item.tokens) << showTokens(tokensOf(tree));
    }
    parseClean(u"'A' + $1", tree);
    // The position in this list is the index: $1 reads entry 0, "In", and A, which was given index
    // 1, reads entry 1. Without a list both are written as numbered arguments.
    const std::vector<zarn::String> names = {u"In", u"A"};
    EXPECT_EQ(textOf(tree, &names), zarn::String(u"'A' + 'In'"));
    EXPECT_EQ(textOf(tree), zarn::String(u"$2 + $1"));
}

TEST(SetupScriptTest, OperatorsWithoutATokenParseButThrowWhenWritten)
{
    SyntaxTree tree;
    for (const char16_t* script : {u"$1 % 2", u"$1 < 2", u"$1 == $2", u"$1 && $2", u"!$1", u"~$1", u"$1 << 2",
                                   u"$1 = 2", u"$1 & 3", u"layer(1) $1"}) {
        SCOPED_TRACE(show(script));
        // The tree itself is clean, because the grammar and the builder accept these operators;
        // the failure belongs to the writing step.
        parseClean(script, tree);
        try {
            // The result is dropped, since the call is expected to throw. Reaching the next line
            // means that tokens were written after all.
            tokensOf(tree);
            ADD_FAILURE() << "written";
        } catch (const MathVMException& e) {
            EXPECT_EQ(e.message(), zarn::String(u"Instruction not supported"));
        }
    }
}

TEST(SetupScriptTest, SyntaxErrorsComeBackInTheResult)
{
    SyntaxTree tree;
    std::vector<MathSourceSpan> spans;
    const MathParseResult result = parseSetupScript(u"$1 + ", tree, &spans);
    EXPECT_FALSE(result.ok);
    // Position 4 is right behind the plus sign, the last token read, and not behind the trailing
    // space at 5.
    EXPECT_EQ(result.position, 4);
    EXPECT_EQ(result.message,
              zarn::String(u"Expected: a number, a channel, a function or \"(\" at the end of the text"));
    // What was built up to the failure stays, finished.
    EXPECT_EQ(tree.roots().size(), 1u);
    // The $1 read before the failure has been counted, so the highest index is 0.
    EXPECT_EQ(tree.highestIndex(), 0u);
}

TEST(SetupScriptTest, TextReadsBackAsTheSameTree)
{
    // Pairs such as "$1 - $2 - $3" and "$1 - ($2 - $3)" differ only in grouping, so a writer that
    // dropped needed brackets would produce a different tree. Scripts such as "((($1)))" cover
    // brackets that carry no meaning.
    const std::vector<const char16_t*> scripts = {
        u"$1 - ($2 + $3)",
        u"$1 / ($2 * $3)",
        u"($1 * $2) ** 2",
        u"-($1 + $2)",
        u"$1 - ($2 - $3)",
        u"$1 / ($2 / $3)",
        u"$1 + ($2 + $3)",
        u"$1 - $2 - $3",
        u"$1 / $2 * $3",
        u"$1 * $2 + $3",
        u"$1 + $2 * $3",
        u"($1 + $2) * $3",
        u"$1 * $2 ** 2",
        u"$1 * ($2 ** 2)",
        u"$1 ** 2 ** 3",
        u"$1 ** (2 ** 3)",
        u"$1 ** ($2 + 1)",
        u"($1 + 1) ** $2",
        u"-$1 ** 2",
        u"-($1 ** 2)",
        u"$1 ** -$2",
        u"--$1",
        u"- -1",
        u"$1 - -1",
        u"2 * sin($1)",
        u"sqrt(($1 + $2) / 2)",
        u"max($1, $2 + 1, 3) - min(($1 - $2) * 2, $3)",
        u"pow($1 + 1, 2) - abs($2)",
        u"pow($1 * 2, $2 - 1) / 3",
        u"((($1)))",
        u"exp(-$1) * cos(2 * 3.5 * $2)",
        u"integrate($1)",
        u"PI * integrate_lap($1)",
        u"0.25 * $1 - 1e-05",
        u"atan($1 / $2) + asin($3) + acos($4) + tan($5) + ln($6) + log10($7)",
    };
    SyntaxTree first;
    SyntaxTree second;
    for (const char16_t* script : scripts) {
        SCOPED_TRACE(show(script));
        parseClean(script, first);
        // The first tree is written, read into the second and written again. "$1 * $2 + $3"
        // becomes "($1 * $2) + $3", which gives an equal tree because brackets leave no node, and
        // the second text must match the first exactly.
        const zarn::String text = textOf(first);
        SCOPED_TRACE(show(text));
        parseClean(text, second);
        std::string why;
        EXPECT_TRUE(sameTree(first, second, why)) << why;
        EXPECT_EQ(tokensOf(first), tokensOf(second));
        EXPECT_EQ(textOf(second), text);
    }
}

TEST(SetupScriptTest, AnUnrestrictedBuilderTakesAnyFunction)
{
    SyntaxTree tree;
    // With false the builder does not check functions against the display's set, so foo and sgn
    // become ordinary calls.
    AstBuilder builder(tree, false);
    const MathParseResult result =
        parseMathScriptString(u"foo($1, 2) + sgn($2)", builder, nullptr, MathInfoRef(new MathInfo));
    ASSERT_TRUE(result.ok);
    // This test calls the parser directly instead of parseSetupScript, so it finishes the tree
    // itself before reading it.
    tree.finish();
    ASSERT_TRUE(tree.errors().empty()) << showErrors(tree);
    const SyntaxNode* sum = tree.roots().at(0);
    ASSERT_EQ(sum->children.size(), 2u);
    EXPECT_EQ(sum->children[0]->name, zarn::String(u"foo"));
    // For a function call the node's value holds the argument count, here 2, next to the children
    // themselves.
    EXPECT_EQ(sum->children[0]->value, 2u);
    EXPECT_EQ(sum->children[0]->children.size(), 2u);
    // Neither writer has anything for a function the display does not know.
    EXPECT_EQ(tokensOf(tree), (Tokens{tok(1)}));
    // Both operands write nothing, so what remains is the plus sign with the spaces around it.
    EXPECT_EQ(textOf(tree), zarn::String(u" + "));
}

TEST(SetupScriptTest, TreeIsReusedAcrossScripts)
{
    SyntaxTree tree;
    parseClean(u"$5 + $9", tree);
    EXPECT_EQ(tree.highestIndex(), 8u);
    parseClean(u"$2", tree);
    // The highest index falls from 8 to 1 and a single node is left, so a new parse clears nodes
    // and used indices instead of adding to them.
    EXPECT_EQ(tree.highestIndex(), 1u);
    EXPECT_EQ(tree.nodes().size(), 1u);
    EXPECT_EQ(tree.usedIndices(), (std::set<size_t>{1}));
}

TEST(ScriptCheckTest, PiecesAndJoinedText)
{
    // arguments holds the one-based numbers and names that are passed to addArgument, and joined
    // is the text expected afterwards.
    struct Case {
        const char16_t* script;
        std::vector<zarn::String> pieces;
        std::vector<std::pair<uint32_t, const char16_t*>> arguments;
        const char16_t* joined;
    };
    // Arguments are cut out as pieces of their own and the text between them keeps its spaces. A
    // name replaces every piece that reads exactly as its number does, so for index 1 "$1" changes
    // and "$01" stays. Index 257 lands on $1, as 257 modulo 256 is 1. A name without a matching
    // piece changes nothing.
    const std::vector<Case> cases = {
        {u"$2 * $1 + $2", {u"$2", u" * ", u"$1", u" + ", u"$2"}, {{2, u"Oil"}, {1, u"RPM"}}, u"'Oil' * 'RPM' + 'Oil'"},
        {u" sin($1) ", {u" sin(", u"$1", u") "}, {{1, u"A"}}, u" sin('A') "},
        {u"$01 + $1", {u"$01", u" + ", u"$1"}, {{1, u"A"}}, u"$01 + 'A'"},
        {u"$1 + $2", {u"$1", u" + ", u"$2"}, {{257, u"Wrapped"}}, u"'Wrapped' + $2"},
        {u"2 * 3", {u"2 * 3"}, {{1, u"A"}}, u"2 * 3"},
        // Only the parse result counts: these leave errors in the tree alone.
        {u"'Speed' * $1", {u"'Speed' * ", u"$1"}, {{1, u"A"}}, u"'Speed' * 'A'"},
        {u"x + $3", {u"x", u" + ", u"$3"}, {{3, u"C"}}, u"x + 'C'"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(show(item.script));
        ScriptCheck check = checkScript(item.script);
        EXPECT_TRUE(check.ok);
        EXPECT_EQ(check.position, 0);
        EXPECT_EQ(check.length, 1);
        EXPECT_TRUE(check.message.empty());
        EXPECT_EQ(check.pieces, item.pieces);
        // Before any name is added, the joined pieces must give back the script character for
        // character.
        EXPECT_EQ(check.joinedText(), zarn::String(item.script));
        for (const auto& [index, name] : item.arguments)
            check.addArgument(index, name);
        EXPECT_EQ(check.joinedText(), zarn::String(item.joined));
    }
}

TEST(ScriptCheckTest, AFailedParseGivesNoPieces)
{
    const ScriptCheck check = checkScript(u"$1 * (2 + $2");
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.pieces.empty());
    // The script has 12 characters, so 12 is the end of the text. The length is still 1, although
    // no character stands there.
    EXPECT_EQ(check.position, 12);
    EXPECT_EQ(check.length, 1);
    EXPECT_EQ(check.message, zarn::String(u"Expected: \")\" to close the \"(\" at the end of the text"));
    EXPECT_TRUE(check.joinedText().empty());
}

TEST(SetupListsTest, SetupConstantsAreTheBuiltInOnes)
{
    const auto& constants = setupConstants();
    const auto builtin = builtinConstants();
    ASSERT_EQ(constants.size(), 5u);
    const std::vector<const char16_t*> names = {u"PI", u"PHI", u"E", u"true", u"false"};
    // Compares by position, so the setup list has to keep the order of the built-in constants and
    // not just the same members.
    for (size_t n = 0; n < constants.size(); ++n) {
        EXPECT_EQ(constants[n].name, zarn::String(names[n]));
        EXPECT_EQ(constants[n].kind, builtin[n].kind);
        EXPECT_EQ(constants[n].value, builtin[n].value);
    }
    EXPECT_EQ(constants[0].realValue(), 3.141592653589793);
    EXPECT_EQ(constants[1].realValue(), 1.618033988749895);
    EXPECT_EQ(constants[2].realValue(), 2.718281828459045);
    EXPECT_EQ(constants[3].kind, MathOp::Integer);
    EXPECT_EQ(constants[3].intValue(), 1);
    EXPECT_EQ(constants[4].intValue(), 0);
    // Equal addresses show that the call returns the same list each time, so a reference to it can
    // be kept.
    EXPECT_EQ(&setupConstants(), &constants) << "built once";
}

TEST(SetupListsTest, SetupFunctionModelOffersFifteenFunctionsWithoutSgn)
{
    const auto model = setupFunctionModel();
    ASSERT_TRUE(model);
    // An argument count of -1 marks min and max as taking a variable number. Functions such as
    // integrate and filter_avg are valid in scripts but are not among the ones offered here.
    const std::vector<std::pair<const char16_t*, int32_t>> rows = {
        {u"abs", 1}, {u"sin", 1}, {u"cos", 1}, {u"tan", 1}, {u"asin", 1}, {u"acos", 1}, {u"atan", 1}, {u"pow", 2},
        {u"exp", 1}, {u"ln", 1},  {u"log10", 1}, {u"sqr", 1}, {u"sqrt", 1}, {u"min", -1}, {u"max", -1},
    };
    // Ends the test on a wrong count, so the loop cannot ask the model for rows it does not have.
    ASSERT_EQ(model->rowCount(), int(rows.size()));
    const auto& all = allMathFunctionsModel();
    for (size_t n = 0; n < rows.size(); ++n) {
        const MathFunction* function = model->function(int(n));
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->name, zarn::String(rows[n].first)) << n;
        EXPECT_EQ(function->argumentCount, rows[n].second) << n;
        // The global model's own records, not copies.
        EXPECT_EQ(function, all->lookup(rows[n].first, rows[n].second).get()) << n;
        // Every function offered is one the display knows.
        EXPECT_TRUE(findLegacyFunctionToken(function->name).has_value()) << n;
    }
    EXPECT_FALSE(model->lookup(u"sgn", 1));
    EXPECT_EQ(setupFunctionModel().get(), model.get()) << "built once";
}

} // namespace
} // namespace qmr::OpaliteMath
