// Every function of the display's table with every number of arguments the
// maths editor takes: the script compiles into tokens, the tokens read back
// as the tree they were written from, the translation the maths page shows
// compiles into the same tokens, and script and translation compute the same
// samples in the log maths. The editor takes a count only where the display
// reads it and the log maths runs it, and refuses it as the log maths does;
// every entry of the function menu is one of these calls.

#include "qmr/legacy/LegacyMath.h"
#include "qmr/setupmaths/SetupMaths.h"
#include "../setupmaths/SetupMathsTestKit.h"
#include "MathSeriesLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qmr::OpaliteMath {
namespace {

using namespace testkit;

constexpr double kPi = 3.141592653589793;

// One call as a script: the function, its argument count and whether its
// arguments are compound expressions inside a larger expression.
struct Call {
    zarn::String name;
    uint32_t count = 0;
    bool compound = false;
    zarn::String script;
};

zarn::String argumentText(uint32_t n, bool compound)
{
    static const char16_t* const plain[] = {u"$1", u"$2", u"$3"};
    static const char16_t* const compounds[] = {u"$1 * 2 + $2", u"-$3", u"sqrt($2) / ($1 + 1)"};
    return compound ? compounds[n % 3] : plain[n % 3];
}

zarn::String callText(const zarn::String& name, uint32_t count, bool compound)
{
    const bool leading = legacyTakesLeadingConstant(*findLegacyFunctionToken(name));
    zarn::String text = name + u"(";
    for (uint32_t n = 0; n < count; ++n) {
        if (n > 0)
            text += u", ";
        if (leading && n == 1)
            text += compound ? u"(2 + 3) * 2" : u"10";
        else
            text += argumentText(n, compound);
    }
    text += u")";
    return compound ? u"1 + " + text + u" * 2" : text;
}

std::vector<uint32_t> countsOf(const LegacyFunctionArity& arity)
{
    if (arity.minimum > arity.maximum)
        return {};
    std::set<uint32_t> counts{arity.minimum, arity.maximum};
    if (arity.maximum > arity.minimum)
        counts.insert(arity.minimum + 1);
    return {counts.begin(), counts.end()};
}

// Every function of the table with every count the editor takes, plain and compound.
std::vector<Call> everyCall()
{
    std::vector<Call> calls;
    for (const auto& [name, token] : legacyFunctionTokens())
        for (const uint32_t count : countsOf(setupFunctionArity(name, token)))
            for (const bool compound : {false, true})
                calls.push_back({name, count, compound, callText(name, count, compound)});
    return calls;
}

double constantOf(const SyntaxNode& node)
{
    switch (static_cast<MathOp>(node.kind)) {
    case MathOp::Integer: return static_cast<double>(static_cast<int64_t>(node.value));
    case MathOp::Unsigned: return static_cast<double>(node.value);
    default: return std::bit_cast<double>(node.value);
    }
}

bool isConstantKind(int32_t kind)
{
    return kind == toInt(MathOp::Integer) || kind == toInt(MathOp::Unsigned) || kind == toInt(MathOp::Real);
}

// The tree read from the tokens against the tree they were written from:
// the display's pi is the script's PI(), and the arguments of the calls whose
// constant the display reads first stand last first.
bool sameAsRead(const SyntaxNode& written, const SyntaxNode& read, std::string& why)
{
    std::vector<std::pair<const SyntaxNode*, const SyntaxNode*>> pending{{&written, &read}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (isConstantKind(x->kind) && isConstantKind(y->kind)) {
            if (constantOf(*x) != constantOf(*y)) {
                why = "constants differ";
                return false;
            }
            continue;
        }
        const bool call = x->kind == toInt(MathOp::FunctionCall);
        const zarn::String name = call && x->name == u"PI" ? zarn::String(u"pi") : x->name;
        if (x->kind != y->kind || x->value != y->value || name != y->name ||
            x->children.size() != y->children.size()) {
            why = "node " + std::to_string(x->kind) + " " + show(x->name) + " read as " + std::to_string(y->kind) +
                  " " + show(y->name) + " with " + std::to_string(y->children.size()) + " children";
            return false;
        }
        const auto token = call ? findLegacyFunctionToken(x->name) : std::nullopt;
        const bool reversed = token && legacyTakesLeadingConstant(*token);
        const size_t count = x->children.size();
        for (size_t n = 0; n < count; ++n)
            pending.emplace_back(x->children[n], y->children[reversed ? count - 1 - n : n]);
    }
    return true;
}

// The tokens of the translation: the display's PI comes back as the constant.
Tokens piAsConstant(const Tokens& tokens)
{
    Tokens out;
    for (size_t n = 0; n < tokens.size(); ++n) {
        if (tokens[n].kind == kTokenPi && n + 2 < tokens.size() && tokens[n + 1].kind == kTokenOpen &&
            tokens[n + 2].kind == kTokenClose) {
            out.push_back(tok(kTokenConstant, kPi));
            n += 2;
            continue;
        }
        out.push_back(tokens[n]);
    }
    return out;
}

// The script over the log's channels c1, c2 and c3 in place of $1, $2 and $3.
std::string overChannels(const zarn::String& script)
{
    ScriptCheck check = checkScript(script);
    EXPECT_TRUE(check.ok) << show(script);
    for (uint32_t input = 1; input <= 3; ++input)
        check.addArgument(input, u"c" + zarn::String::number(static_cast<long long>(input)));
    return show(check.joinedText());
}

class SetupFunctionsRoundTripTest : public ::testing::Test {
protected:
    static constexpr int64_t kSamples = 60;

    void SetUp() override
    {
        std::vector<double> first;
        std::vector<double> second;
        std::vector<double> third;
        for (int64_t i = 0; i < kSamples; ++i) {
            first.push_back(0.01 * double(i));
            second.push_back(0.5 - 0.004 * double(i * i % 17));
            third.push_back(0.2 + 0.003 * double(i));
        }
        log.fixed(u"c1", 10 * series::kMillisecond, first);
        log.fixed(u"c2", 10 * series::kMillisecond, second);
        log.fixed(u"c3", 10 * series::kMillisecond, third);
        log.open();
    }

    std::vector<double> samples(const std::string& script)
    {
        std::unique_ptr<MathProgram> program = series::prepared(script, log);
        return series::inOrder(*program, 16, kSamples);
    }

    series::SeriesLog log;
};

TEST_F(SetupFunctionsRoundTripTest, EveryCallTheEditorTakesComesBackAsWritten)
{
    const std::vector<Call> calls = everyCall();
    std::set<zarn::String> names;
    for (const Call& call : calls) {
        SCOPED_TRACE(show(call.script));
        names.insert(call.name);

        SyntaxTree written;
        const MathParseResult parsed = parseSetupScript(call.script, written);
        ASSERT_TRUE(parsed.ok) << show(parsed.message);
        ASSERT_TRUE(written.errors().empty()) << showErrors(written);
        ASSERT_EQ(written.roots().size(), 1u);
        const Tokens tokens = tokensOf(written);
        ASSERT_FALSE(tokens.empty());
        SCOPED_TRACE(showTokens(tokens));

        SyntaxTree read;
        try {
            LegacyMathParser(read).parseAll(tokens);
        } catch (const zarn::Exception& e) {
            FAIL() << "the tokens do not read back: " << show(e.message());
        }
        ASSERT_TRUE(read.errors().empty()) << showErrors(read);
        ASSERT_EQ(read.roots().size(), 1u);
        std::string why;
        EXPECT_TRUE(sameAsRead(*written.roots().front(), *read.roots().front(), why)) << why;

        // What the maths page shows as its interpretation compiles to the same tokens.
        LegacyMathExpression expression;
        expression.tokens = tokens;
        zarn::String translation;
        ASSERT_NO_THROW(translateLegacyMathScript(expression, translation));
        SCOPED_TRACE(show(translation));
        SyntaxTree again;
        ASSERT_TRUE(parseSetupScript(translation, again).ok);
        ASSERT_TRUE(again.errors().empty()) << showErrors(again);
        EXPECT_EQ(tokensOf(again), piAsConstant(tokens)) << showTokens(tokensOf(again));
        // The display's power is the operator.
        if (!call.compound) {
            EXPECT_EQ(translation, call.name == u"pow" ? zarn::String(u"$1 ** ($2)") : call.script);
        }

        // The same samples in the log maths.
        series::expectSameValues(samples(overChannels(translation)), samples(overChannels(call.script)),
                                 show(call.script));
    }
    // All but PI, which the log maths has as a constant only.
    EXPECT_EQ(names.size(), legacyFunctionTokens().size() - 1);
    EXPECT_EQ(names.count(u"PI"), 0u);
}

// Each function of the display's table with each count from none to one past
// the most the display reads, in the maths editor and in the log maths (the
// script over log channels, as log analysis gets it): the editor takes the
// call exactly when the display reads it and the log maths runs it; where
// both refuse it, the editor names the counts the log maths names.
TEST_F(SetupFunctionsRoundTripTest, TheEditorTakesACallOnlyWhereTheLogMathsRunsIt)
{
    // The counts the display reads, as its token grammar reads them.
    const std::map<zarn::String, std::pair<uint32_t, uint32_t>> displayReads = {
        {u"PI", {0, 0}},          {u"pow", {2, 2}},      {u"min", {2, 99}},       {u"max", {2, 99}},
        {u"derivative", {1, 2}},  {u"integrate", {1, 2}}, {u"integrate_lap", {1, 2}}, {u"filter_avg", {1, 2}},
    };
    // What the editor takes of each: where the log maths runs it too.
    const std::map<zarn::String, std::vector<uint32_t>> editorTakes = {
        {u"PI", {}},
        {u"pow", {2}},
        {u"derivative", {1, 2}},
        {u"integrate", {1, 2}},
        {u"integrate_lap", {1}},
        {u"filter_avg", {1, 2}},
    };
    size_t tried = 0;
    for (const auto& [name, token] : legacyFunctionTokens()) {
        const auto read = displayReads.contains(name) ? displayReads.at(name) : std::pair<uint32_t, uint32_t>{1, 1};
        std::set<uint32_t> counts{read.second, read.second + 1};
        for (uint32_t count = 0; count <= std::min<uint32_t>(read.second + 1, 4); ++count)
            counts.insert(count);
        for (const uint32_t count : counts) {
            const zarn::String script = count == 0 ? name + u"()" : callText(name, count, false);
            SCOPED_TRACE(show(script));
            ++tried;
            SyntaxTree tree;
            ASSERT_TRUE(parseSetupScript(script, tree).ok);
            const bool editor = tree.errors().empty();

            const std::string logScript = overChannels(script);
            const std::unique_ptr<MathProgram> program = series::parsed(logScript);
            const bool logMaths = program->errors().empty();

            const bool displays = count >= read.first && count <= read.second;
            EXPECT_EQ(editor, displays && logMaths) << "the log maths " << (logMaths ? "runs " : "refuses ")
                                                     << logScript;
            if (editorTakes.contains(name)) {
                const std::vector<uint32_t>& takes = editorTakes.at(name);
                EXPECT_EQ(editor, std::find(takes.begin(), takes.end(), count) != takes.end());
            } else if (name != u"min" && name != u"max") {
                EXPECT_EQ(editor, count == 1);
            } else {
                EXPECT_EQ(editor, count >= 2 && count <= 99);
            }
            EXPECT_EQ(setupFunctionTakes(name, token, count), editor);
            if (editor) {
                EXPECT_FALSE(tokensOf(tree).empty());
                continue;
            }
            ASSERT_FALSE(tree.errors().empty());
            EXPECT_EQ(tree.errors().front().position, 0);
            EXPECT_TRUE(tokensOf(tree).empty());
            const zarn::String message = tree.errors().front().message;
            if (name == u"PI") {
                EXPECT_EQ(message, u"Undefined function: PI");
                continue;
            }
            EXPECT_EQ(message.find(u"Invalid number of arguments for function: '" + name + u"'."), 0u)
                << show(message);
            if (!logMaths) {
                ASSERT_FALSE(program->errors().empty());
                EXPECT_EQ(message, program->errors().front().message) << "the log maths says it so";
            }
        }
    }
    EXPECT_GE(tried, 3 * legacyFunctionTokens().size()) << "none, one and two arguments at least";
}

// The function menu offers calls the display reads, each with its arguments.
TEST_F(SetupFunctionsRoundTripTest, EveryMenuEntryIsACallTheDisplayReads)
{
    const auto menu = setupFunctionModel();
    ASSERT_GT(menu->rowCount(), 0);
    for (int row = 0; row < menu->rowCount(); ++row) {
        const MathFunction* function = menu->function(row);
        ASSERT_NE(function, nullptr);
        SCOPED_TRACE(show(function->signature));
        const std::optional<int32_t> token = findLegacyFunctionToken(function->name);
        ASSERT_TRUE(token.has_value());
        const LegacyFunctionArity arity = legacyFunctionArity(*token);
        EXPECT_EQ(function->signature.find(function->name + u"("), 0u);
        if (function->argumentCount < 0) {
            EXPECT_LT(arity.minimum, arity.maximum) << "any number of arguments";
            continue;
        }
        const auto count = static_cast<uint32_t>(function->argumentCount);
        EXPECT_GE(count, arity.minimum);
        EXPECT_LE(count, arity.maximum);
        const auto commas = std::count(function->signature.begin(), function->signature.end(), u',');
        EXPECT_EQ(static_cast<uint32_t>(commas) + 1, count) << "the signature lists its arguments";
        SyntaxTree tree;
        const zarn::String script = callText(function->name, count, false);
        ASSERT_TRUE(parseSetupScript(script, tree).ok);
        EXPECT_TRUE(tree.errors().empty()) << showErrors(tree);
    }
}

} // namespace
} // namespace qmr::OpaliteMath
