// The maths language's front end: 40 scripts that both languages read alike
// (arithmetic, comparisons, logic, sin, cos, sqrt, exp, nesting; powers
// parenthesised, as "**" and "^" group differently), each parsed and built.
//
//   ours: parseMathScriptString driving a fresh MathProgram
//   peer: muparser's SetExpr and its first Eval, where it compiles the
//         expression into its bytecode
// Before timing, every program's instruction list is walked by a plain double
// stack over the same inputs and must give muparser's value.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "ProgramWalk.h"

#include <qmr/grammar/ConstMathFunctionModel.h>
#include <qmr/grammar/MathInfo.h>
#include <qmr/grammar/MathParse.h>
#include <qmr/program/MathProgram.h>

#include <muParser.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The two texts of one expression. The place in kScripts is a script's only identity: ourScripts
// keeps that order, the single-script benchmarks take it as their argument, and the ratios at the
// end build their names from it.
struct Script {
    const char* ours;
    const char* peer;
};

// Variables x, y and z; both sides read each script to the same value.
constexpr std::array<Script, 40> kScripts = {{
    {"x + y", "x + y"},
    {"x * y - z", "x * y - z"},
    {"(x + y) * (x - y)", "(x + y) * (x - y)"},
    {"x / (y + 3.5)", "x / (y + 3.5)"},
    {"1 + 2 * 3 - 4 / 5", "1 + 2 * 3 - 4 / 5"},
    {"(x ** 2) + (y ** 2)", "(x^2) + (y^2)"},
    {"sqrt((x ** 2) + (y ** 2) + (z ** 2))", "sqrt((x^2) + (y^2) + (z^2))"},
    {"sin(x) * cos(y)", "sin(x) * cos(y)"},
    {"sin(x) ** 2 + cos(x) ** 2", "(sin(x)^2) + (cos(x)^2)"},
    {"exp(-x) * sin(2 * 3.14159 * y)", "exp(-x) * sin(2 * 3.14159 * y)"},
    {"x > y", "x > y"},
    {"x < y && y < z", "x < y && y < z"},
    {"x >= 0.5 || z <= 1", "x >= 0.5 || z <= 1"},
    {"x == y", "x == y"},
    {"x != y", "x != y"},
    {"(x > 0) * x + (x <= 0) * -x", "(x > 0) * x + (x <= 0) * -x"},
    {"((((x + 1) * 2) - 3) / 4)", "((((x + 1) * 2) - 3) / 4)"},
    {"((x + (y + (z + (x + (y + (z + 1)))))))", "((x + (y + (z + (x + (y + (z + 1)))))))"},
    {"sqrt(abs(x * y)) + 1", "sqrt(abs(x * y)) + 1"},
    {"exp(sin(cos(x)))", "exp(sin(cos(x)))"},
    {"3.6 * x + 0.25 * y - 1.5e-3 * z", "3.6 * x + 0.25 * y - 1.5e-3 * z"},
    {"(x - y) / (x + y + 10)", "(x - y) / (x + y + 10)"},
    {"-x + -y * -z", "-x + -y * -z"},
    {"x * x * x - 2 * x * x + x - 7", "x * x * x - 2 * x * x + x - 7"},
    {"(x ** 3) - 2 * (x ** 2) + x - 7", "(x^3) - 2 * (x^2) + x - 7"},
    {"sin(x) + sin(y) + sin(z) + sin(x + y + z)", "sin(x) + sin(y) + sin(z) + sin(x + y + z)"},
    {"cos(x * 0.5) * cos(y * 0.5) - sin(x * 0.5) * sin(y * 0.5)",
     "cos(x * 0.5) * cos(y * 0.5) - sin(x * 0.5) * sin(y * 0.5)"},
    {"sqrt(x * x + 1) - sqrt(y * y + 1)", "sqrt(x * x + 1) - sqrt(y * y + 1)"},
    {"exp(x) / (1 + exp(x))", "exp(x) / (1 + exp(x))"},
    {"(x > 1) && (y > 1) || (z > 1)", "(x > 1) && (y > 1) || (z > 1)"},
    {"(x > y) == 0", "(x > y) == 0"},
    {"(x + y + z) / 3", "(x + y + z) / 3"},
    {"1 / (1 + (x ** 2))", "1 / (1 + (x^2))"},
    {"x * 1000 / 3600", "x * 1000 / 3600"},
    {"(z - 1) * (z - 2) * (z - 3) * (z - 4)", "(z - 1) * (z - 2) * (z - 3) * (z - 4)"},
    {"sin(sqrt(abs(x) + 2)) * exp(-(y ** 2) / 2)", "sin(sqrt(abs(x) + 2)) * exp(-(y^2) / 2)"},
    {"x * (y * (z * (x * (y * (z * 0.5)))))", "x * (y * (z * (x * (y * (z * 0.5)))))"},
    {"(x < 0) * 1 + (x >= 0) * 2 + (y < 0) * 4", "(x < 0) * 1 + (x >= 0) * 2 + (y < 0) * 4"},
    {"cos(x) ** 2 - sin(x) ** 2 - cos(2 * x)", "(cos(x)^2) - (sin(x)^2) - cos(2 * x)"},
    {"((x + y) * (y + z) * (z + x)) / ((x * y * z) + 100)", "((x + y) * (y + z) * (z + x)) / ((x * y * z) + 100)"},
}};

// The five functions the scripts call, as a symbol table offers them.
const qmr::MathInfoRef& benchInfo()
{
    // Built once, on the first call. Both checkValues and the benchmarks of our side ask for it
    // before their loops, so making the table is never part of a measured parse.
    static const qmr::MathInfoRef info = [] {
        auto* model = new qmr::ConstMathFunctionModel;
        for (const char16_t* name : {u"sin", u"cos", u"sqrt", u"exp", u"abs"})
            model->append(zarn::RCPtrConst<qmr::MathFunction>(
                new qmr::MathFunction(name, 1, zarn::String(name) + u"(x)", {}, 0)));
        // The table is filled through the plain pointer first; after the return, callers get it
        // only through the shared reference.
        auto* table = new qmr::MathInfo;
        table->functions = zarn::RCPtrConst<qmr::ConstMathFunctionModel>(model);
        return qmr::MathInfoRef(table);
    }();
    return info;
}

const std::vector<zarn::String>& ourScripts()
{
    // The literals become zarn::String once, ahead of the loops, so text conversion does not count
    // as parsing time.
    static const std::vector<zarn::String> scripts = [] {
        std::vector<zarn::String> out;
        for (const Script& s : kScripts)
            out.emplace_back(s.ours);
        return out;
    }();
    return scripts;
}

// One set of values for the three variables the scripts may use.
struct Inputs {
    double x, y, z;
};

// The instruction list as a plain double stack computes it.
double walk(const qmr::MathProgram& program, const Inputs& in)
{
    return vantic::bench::walkMathProgram(program, [&](const qmr::MathInstruction& i) {
        // A variable instruction carries an index into the program's own variable list, so the
        // name has to be looked up there. Any name other than x and y takes z's value, which is
        // why the scripts must keep to these three variables.
        const zarn::String& name = program.variables().at(i.operand);
        return name == u"x" ? in.x : name == u"y" ? in.y : in.z;
    });
}

// Every script read on both sides gives the same value at several inputs.
void checkValues()
{
    // Each benchmark calls this on entry, and the library may enter a benchmark several times
    // while it settles the iteration count. The flag is set only after the last script has passed,
    // so an exception on the way leaves it false and the next caller checks again.
    static bool checked = false;
    if (checked)
        return;
    // The sets drive the comparisons both ways. "(x < 0) * 1 + (x >= 0) * 2 + (y < 0) * 4" gives
    // 6, 2 and 1 for them in turn, and "x == y" is true only in the second.
    const Inputs sets[] = {{0.7, -1.3, 2.5}, {2.0, 2.0, 0.5}, {-0.25, 3.0, 1.0}};
    for (size_t s = 0; s < kScripts.size(); ++s) {
        // One parse serves all three input sets, as the walk takes the variable values from
        // outside the program.
        qmr::MathProgram program(benchInfo());
        const auto result = qmr::parseMathScriptString(ourScripts()[s], program, nullptr, benchInfo());
        vantic::bench::require(result.ok && program.errors().empty(),
                               std::string("our parse failed: ") + kScripts[s].ours);
        for (const Inputs& in : sets) {
            // muparser keeps the addresses given to DefineVar and reads through them in Eval. The
            // variables must therefore be modifiable copies, not the const set, and must live as
            // long as the parser is used.
            double x = in.x, y = in.y, z = in.z;
            mu::Parser parser;
            parser.DefineVar("x", &x);
            parser.DefineVar("y", &y);
            parser.DefineVar("z", &z);
            double peer = 0;
            try {
                parser.SetExpr(kScripts[s].peer);
                peer = parser.Eval();
            } catch (const mu::Parser::exception_type& e) {
                // Turned into the bench's own exception so that the message names the script that
                // muparser rejected.
                throw vantic::bench::Mismatch(std::string("muparser refuses ") + kScripts[s].peer + ": " +
                                              e.GetMsg());
            }
            const double ours = walk(program, in);
            // Compared with a tolerance, as the two sides may round differently. For "x * y - z"
            // the first set gives 0.7 * -1.3 - 2.5 = -3.41 on both.
            vantic::bench::require(vantic::bench::nearlyEqual(ours, peer),
                                   std::string("values differ for ") + kScripts[s].ours + ": " +
                                       std::to_string(ours) + " against " + std::to_string(peer));
        }
    }
    checked = true;
}

void BM_MathsParseAndBuild(benchmark::State& state)
{
    checkValues();
    const auto& info = benchInfo();
    const auto& scripts = ourScripts();
    for (auto _ : state) {
        for (const zarn::String& script : scripts) {
            // A program holds the result of one parse, so each script gets a new one; its
            // construction and destruction are part of the measured time.
            qmr::MathProgram program(info);
            const auto result = qmr::parseMathScriptString(script, program, nullptr, info);
            benchmark::DoNotOptimize(result.ok);
            benchmark::DoNotOptimize(program.instructions().data());
        }
    }
    // One item is one script: 100 iterations count as 4,000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scripts.size()));
}
BENCHMARK(BM_MathsParseAndBuild)->Apply(vantic::bench::fair);

void BM_MuParserCompile(benchmark::State& state)
{
    checkValues();
    double x = 0.7, y = -1.3, z = 2.5;
    for (auto _ : state) {
        for (const Script& script : kScripts) {
            // Construction and the three DefineVar calls stay inside the loop to match the fresh
            // MathProgram on our side. The measured time also includes one evaluation, which our
            // side does not do.
            mu::Parser parser;
            parser.DefineVar("x", &x);
            parser.DefineVar("y", &y);
            parser.DefineVar("z", &z);
            parser.SetExpr(script.peer);
            benchmark::DoNotOptimize(parser.Eval());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kScripts.size()));
}
BENCHMARK(BM_MuParserCompile)->Apply(vantic::bench::fair);

// Both names must match the registered functions letter for letter, since the pair is given as
// text.
VANTIC_BENCH_RATIO("BM_MathsParseAndBuild", "BM_MuParserCompile", "40 scripts parsed and built");

// One script at a time, so that no script hides behind the others.
void BM_MathsScript(benchmark::State& state)
{
    checkValues();
    const auto& info = benchInfo();
    // The benchmark's argument is the script's index in kScripts.
    const zarn::String& script = ourScripts()[size_t(state.range(0))];
    for (auto _ : state) {
        qmr::MathProgram program(info);
        benchmark::DoNotOptimize(qmr::parseMathScriptString(script, program, nullptr, info).ok);
    }
}
// DenseRange includes both ends, hence the minus one: arguments 0 to 39 make 40 benchmarks.
// MinTime comes after Apply so that its short minimum has the last word over the shared settings.
BENCHMARK(BM_MathsScript)->DenseRange(0, int(kScripts.size()) - 1)->Apply(vantic::bench::fair)->MinTime(0.05);

void BM_MuParserScript(benchmark::State& state)
{
    checkValues();
    double x = 0.7, y = -1.3, z = 2.5;
    const char* script = kScripts[size_t(state.range(0))].peer;
    for (auto _ : state) {
        mu::Parser parser;
        parser.DefineVar("x", &x);
        parser.DefineVar("y", &y);
        parser.DefineVar("z", &z);
        parser.SetExpr(script);
        benchmark::DoNotOptimize(parser.Eval());
    }
}
// The range must equal that of BM_MathsScript, or some ratios would lack a partner.
BENCHMARK(BM_MuParserScript)->DenseRange(0, int(kScripts.size()) - 1)->Apply(vantic::bench::fair)->MinTime(0.05);

// The ratio of each script, ours over muparser's.
const bool kScriptRatios = [] {
    // Static, so the character pointers passed to the ratios below outlive this lambda. All names
    // are in place before the first pointer is taken, and none is added later.
    static std::vector<std::string> names;
    names.reserve(3 * kScripts.size());
    for (size_t s = 0; s < kScripts.size(); ++s) {
        // Three names per script, so script 2 sits at places 6, 7 and 8. The "/2" is the suffix
        // the benchmark library gives to a run with argument 2.
        names.push_back("BM_MathsScript/" + std::to_string(s));
        names.push_back("BM_MuParserScript/" + std::to_string(s));
        names.push_back("script " + std::to_string(s));
    }
    static std::vector<vantic::bench::Ratio> ratios;
    // Room for every ratio up front means emplace_back never moves one that is already built.
    ratios.reserve(kScripts.size());
    for (size_t s = 0; s < kScripts.size(); ++s)
        ratios.emplace_back(names[3 * s].c_str(), names[3 * s + 1].c_str(), names[3 * s + 2].c_str());
    // The value has no meaning of its own; initialising the constant is what runs this code at
    // program start.
    return true;
}();

} // namespace
