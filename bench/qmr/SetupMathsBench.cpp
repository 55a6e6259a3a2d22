// Setup maths, the display's dialect: 10,000 generated scripts (argument
// variables, numbers, + - * /, powers and the display's functions), each
// parsed into a syntax tree and written as the display's tokens.
//
//   ours: parseSetupScript into a syntax tree, then programText
//   peer: muparser's SetExpr and its first Eval, where it compiles the same
//         expression into its bytecode ($N written xN, ** as ^, sqr(a) as
//         a^2, pow(a, b) as a^b, the constant PI as its value)
// Powers are written fully parenthesised, as "**" and "^" group differently.
// Before timing, every tree is evaluated in doubles at fixed inputs and must
// give muparser's value. The display's functions over time (derivative,
// integrate, integrate_lap, filter_avg) have no peer and no value outside a
// log, so the scripts leave them out.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <qmr/setupmaths/SetupMaths.h>

#include <muParser.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Named: the unity build puts this beside the other maths benchmarks.
namespace setup_maths_bench {

constexpr int kVariables = 6;
// Indexed from 0 while the scripts count from 1: $1 and x1 are both 0.7, $6 and x6 both -0.5. The
// negative inputs take sqrt and ln out of their domain in some scripts, which sameValue accepts
// when both sides give NaN.
constexpr std::array<double, kVariables> kInputs = {0.7, -1.3, 2.5, 0.25, 3.0, -0.5};

// One expression in two spellings. They are written in step and must keep the same value, or
// checkValues fails.
struct Script {
    std::string ours;
    std::string peer;
};

// A fixed sequence, the same on every machine.
class Generator {
public:
    // The state carries on from call to call, so each script depends on all those drawn before it.
    // A depth of 0 gives a single leaf.
    Script expression(int depth)
    {
        Script out;
        write(depth, out);
        return out;
    }

private:
    // A linear congruential step modulo 2^64. The low bits of such a generator repeat quickly, so
    // the upper 31 are used. range must not be 0. Adding, removing or reordering a draw changes
    // every script after it.
    uint32_t next(uint32_t range)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33) % range;
    }

    // Only for text that means the same in both dialects; where they differ, the callers append to
    // each side separately.
    void both(Script& out, const std::string& text)
    {
        out.ours += text;
        out.peer += text;
    }

    void leaf(Script& out)
    {
        static const std::array<const char*, 8> numbers = {"2", "0.5", "3.25", "10", "1.5e-3", "7", "0.125", "42"};
        if (next(2) == 0) {
            const std::string n = std::to_string(1 + next(kVariables));
            out.ours += "$" + n;
            out.peer += "x" + n;
        } else {
            both(out, numbers[next(numbers.size())]);
        }
    }

    // Appends one subexpression to both spellings. Every nested call passes depth - 1, so the
    // recursion ends, and one draw in five stops earlier with a leaf.
    void write(int depth, Script& out)
    {
        if (depth <= 0 || next(5) == 0) {
            leaf(out);
            return;
        }
        // The number of cases sets the weights: four in ten for a binary operator, one each for
        // powers, negation, min or max, and sqr or PI, and two (8 and 9) for the named functions.
        switch (next(10)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            static const std::array<const char*, 4> ops = {" + ", " - ", " * ", " / "};
            // Two times in three the parentheses are left out, so text such as "$1 - 2 * 7" makes
            // each parser apply its own precedence and grouping, and the value check compares
            // them.
            const bool parenthesised = next(3) == 0;
            if (parenthesised)
                both(out, "(");
            write(depth - 1, out);
            both(out, ops[next(ops.size())]);
            write(depth - 1, out);
            if (parenthesised)
                both(out, ")");
            return;
        }
        case 4: {
            // The exponent kept small: a value, not an overflow, is compared.
            static const std::array<const char*, 3> exponents = {"2", "3", "0.5"};
            // Both draws come before the base is written, since the opening text depends on
            // asCall. With base $1 and exponent 3, ours is "pow($1, 3)" or "(($1) ** (3))" and the
            // peer's is "(($1)^(3))" with x1 for $1.
            const char* exponent = exponents[next(exponents.size())];
            const bool asCall = next(2) == 0;
            out.ours += asCall ? "pow(" : "((";
            out.peer += "((";
            write(depth - 1, out);
            out.ours += asCall ? std::string(", ") + exponent + ")" : std::string(") ** (") + exponent + "))";
            out.peer += std::string(")^(") + exponent + "))";
            return;
        }
        case 5:
            both(out, "-(");
            write(depth - 1, out);
            both(out, ")");
            return;
        case 6: {
            const bool max = next(2) == 0;
            both(out, max ? "max(" : "min(");
            const uint32_t count = 2 + next(2);
            for (uint32_t n = 0; n < count; ++n) {
                if (n > 0)
                    both(out, ", ");
                write(depth - 1, out);
            }
            both(out, ")");
            return;
        }
        case 7:
            if (next(4) == 0) {
                out.ours += "PI";
                out.peer += "3.141592653589793";
                return;
            }
            // sqr($2) becomes ((x2)^2): the inner pair keeps a compound argument whole, the outer
            // one keeps the square a single operand beside its neighbours.
            out.ours += "sqr(";
            out.peer += "((";
            write(depth - 1, out);
            out.ours += ")";
            out.peer += ")^2)";
            return;
        default: {
            static const std::array<const char*, 11> functions = {"sin", "cos", "tan",  "atan", "abs",  "sqrt",
                                                                  "exp", "ln",  "log10", "asin", "acos"};
            both(out, std::string(functions[next(functions.size())]) + "(");
            write(depth - 1, out);
            both(out, ")");
            return;
        }
        }
    }

    uint64_t state_ = 0x5E7A9u;
};

// Built on the first call and then shared. Depths cycle through 2, 3, 4 and 5, so script 5 has
// depth 3.
const std::vector<Script>& scripts()
{
    static const std::vector<Script> all = [] {
        Generator generator;
        std::vector<Script> out;
        const size_t count = vantic::bench::scaled<size_t>(10000, 50);
        out.reserve(count);
        for (size_t n = 0; n < count; ++n)
            out.push_back(generator.expression(2 + static_cast<int>(n % 4)));
        return out;
    }();
    return all;
}

// Same order and length as scripts(), as checkValues pairs the two by index. Converting here keeps
// that work out of the timed loop.
const std::vector<zarn::String>& ourScripts()
{
    static const std::vector<zarn::String> all = [] {
        std::vector<zarn::String> out;
        for (const Script& s : scripts())
            out.emplace_back(s.ours);
        return out;
    }();
    return all;
}

// The functions as the tree names them. pow is not among them: it has to arrive as a Power node,
// and a call by that name ends in the Mismatch below.
double callValue(const zarn::String& name, const std::vector<double>& a)
{
    // The count is checked before a[0] is read, so a call without arguments fails with a message
    // instead of reading past the vector.
    const auto one = [&a] {
        vantic::bench::require(a.size() == 1, "a one-argument function with other arguments");
        return a[0];
    };
    if (name == u"sin") return std::sin(one());
    if (name == u"cos") return std::cos(one());
    if (name == u"tan") return std::tan(one());
    if (name == u"atan") return std::atan(one());
    if (name == u"asin") return std::asin(one());
    if (name == u"acos") return std::acos(one());
    if (name == u"abs") return std::fabs(one());
    if (name == u"sqrt") return std::sqrt(one());
    if (name == u"exp") return std::exp(one());
    if (name == u"ln") return std::log(one());
    if (name == u"log10") return std::log10(one());
    if (name == u"sqr") return one() * one();
    if (name == u"PI") return 3.141592653589793;
    if (name == u"min" || name == u"max") {
        vantic::bench::require(!a.empty(), "min or max without arguments");
        double r = a[0];
        for (double v : a)
            r = name == u"min" ? std::min(r, v) : std::max(r, v);
        return r;
    }
    throw vantic::bench::Mismatch("unexpected function " + zarn::toUtf8(name));
}

// The tree computed in doubles; scripts are shallow, so recursion is fine.
double treeValue(const qmr::OpaliteMath::SyntaxNode& node)
{
    using qmr::MathOp;
    // at() makes a node with too few children throw. Children beyond those an operator uses are
    // not noticed.
    const auto child = [&node](size_t n) { return treeValue(*node.children.at(n)); };
    switch (static_cast<MathOp>(node.kind)) {
    // value is one integer field read according to the kind: the bit pattern of a double here, a
    // signed integer or a zero-based input index in the next cases.
    case MathOp::Real: return std::bit_cast<double>(node.value);
    case MathOp::Integer: return double(static_cast<int64_t>(node.value));
    case MathOp::Variable: return kInputs.at(node.value);
    case MathOp::Negate: return -child(0);
    case MathOp::Add: return child(0) + child(1);
    case MathOp::Subtract: return child(0) - child(1);
    case MathOp::Multiply: return child(0) * child(1);
    case MathOp::Divide: return child(0) / child(1);
    case MathOp::Power: return std::pow(child(0), child(1));
    case MathOp::FunctionCall: {
        std::vector<double> arguments;
        for (size_t n = 0; n < node.children.size(); ++n)
            arguments.push_back(child(n));
        return callValue(node.name, arguments);
    }
    default: throw vantic::bench::Mismatch("unexpected node kind " + std::to_string(node.kind));
    }
}

// muparser keeps the variables it was given by address.
struct PeerParser {
    // Declared before the parser, so the values are built first and destroyed last. Copying a
    // PeerParser would leave the copy's variables pointing into the original.
    std::array<double, kVariables> values = kInputs;
    mu::Parser parser;

    PeerParser()
    {
        for (int n = 0; n < kVariables; ++n)
            parser.DefineVar("x" + std::to_string(n + 1), &values[size_t(n)]);
    }
};

// NaN equals nothing, itself included, so it is settled first: both sides must be NaN, or neither.
bool sameValue(double ours, double peer)
{
    // muparser folds constants and rewrites sums and products: close, not equal.
    if (std::isnan(ours) || std::isnan(peer))
        return std::isnan(ours) && std::isnan(peer);
    // The absolute bound serves results near zero, where rounding alone can exceed a relative
    // tolerance: 1e-16 against 0 passes.
    return vantic::bench::nearlyEqual(ours, peer, 1e-9) || std::fabs(ours - peer) <= 1e-12;
}

// Both benchmarks call this before their loops, and the first to finish it spares the other.
// checked is set only at the end, so after a mismatch the next caller checks again.
void checkValues()
{
    static bool checked = false;
    if (checked)
        return;
    PeerParser peer;
    for (size_t s = 0; s < scripts().size(); ++s) {
        const Script& script = scripts()[s];
        qmr::OpaliteMath::SyntaxTree tree;
        const auto result = qmr::OpaliteMath::parseSetupScript(ourScripts()[s], tree);
        vantic::bench::require(result.ok && tree.errors().empty() && tree.roots().size() == 1,
                               "our parse failed: " + script.ours);
        // Only the presence of tokens is checked; the value compared below comes from the tree.
        std::vector<qmr::LegacyMathToken> tokens;
        qmr::OpaliteMath::programText(tree, tokens);
        vantic::bench::require(!tokens.empty(), "no tokens for " + script.ours);
        double value = 0;
        try {
            // Syntax errors may surface in either call, so both stand in the try, and muparser's
            // exception becomes a Mismatch naming the expression.
            peer.parser.SetExpr(script.peer);
            value = peer.parser.Eval();
        } catch (const mu::Parser::exception_type& e) {
            throw vantic::bench::Mismatch("muparser refuses " + script.peer + ": " + e.GetMsg());
        }
        const double ours = treeValue(*tree.roots()[0]);
        vantic::bench::require(sameValue(ours, value), "values differ for " + script.ours + ": " +
                                                           std::to_string(ours) + " against " +
                                                           std::to_string(value));
    }
    checked = true;
}

void BM_SetupMathsParseAndTokens(benchmark::State& state)
{
    // Generating, converting and checking the scripts all happen here, before the timing starts.
    checkValues();
    const auto& all = ourScripts();
    // Tree and tokens are reused for all scripts; clear() keeps the vector's capacity, so later
    // scripts seldom allocate for tokens.
    qmr::OpaliteMath::SyntaxTree tree;
    std::vector<qmr::LegacyMathToken> tokens;
    for (auto _ : state) {
        for (const zarn::String& script : all) {
            benchmark::DoNotOptimize(qmr::OpaliteMath::parseSetupScript(script, tree).ok);
            tokens.clear();
            qmr::OpaliteMath::programText(tree, tokens);
            benchmark::DoNotOptimize(tokens.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(all.size()));
}
BENCHMARK(BM_SetupMathsParseAndTokens)->Apply(vantic::bench::fair);

void BM_MuParserSetupScripts(benchmark::State& state)
{
    checkValues();
    PeerParser peer;
    for (auto _ : state) {
        for (const Script& script : scripts()) {
            // Setting the expression again discards the compiled bytecode, so every pass compiles
            // afresh. The time also includes one evaluation per script, which our side does not
            // do.
            peer.parser.SetExpr(script.peer);
            benchmark::DoNotOptimize(peer.parser.Eval());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scripts().size()));
}
BENCHMARK(BM_MuParserSetupScripts)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("BM_SetupMathsParseAndTokens", "BM_MuParserSetupScripts",
                   "10,000 setup scripts to tokens");

} // namespace setup_maths_bench
