// The formula language of ECU definition extensions: 2,000 formulas
// (arithmetic, comparisons, logic, conditionals, functions and reads of
// options and channels of a calibration) compiled, and each compiled one run
// 1,000 times on the calibration.
//
//   ours: zarncom::FormulaA2LVM, compiled against a calibration of 32 options
//         and 32 parameters, reading the objects' values from it on every run
//   peer: muparser (libmuparser-dev) on the same texts, each object reference
//         a variable holding the calibration's value
// No bit operators (muparser's "^" is a power). Compiling is timed with the
// first run on both sides (muparser compiles on its first Eval). Every
// formula's result is the same double, bit for bit, on both sides (checked)
// before timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <zarncom/formula/FormulaA2LVM.h>
#include <zarncom/testing/FormulaCalibration.h>

#include <muParser.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Generates one list of random formulas, each in two spellings, and times compiling and running
// them in FormulaA2LVM and in muparser. FormulaBenchGenerator builds both spellings in step from
// the same draws; formulaBenchWorld() holds the calibration that one side reads and the variables
// that the other reads. The two compile functions serve three ends: first results for the check,
// the timed work of the compile cases, and the untimed setup of the run cases. Each benchmark
// function makes sure the check has passed before its loop starts.
constexpr uint32_t kFormulaBenchObjects = 32;

// The same formula twice, differing in its object references alone: option('O5') on our side is O5
// for muparser.
struct FormulaBenchText {
    std::string ours;
    std::string peer;
};

// Gives bytes from 1 to 250, never 0, because formulas divide by these objects. i = 0 gives 12,
// and i = 100 gives (3711 mod 250) + 1 = 212.
uint8_t formulaBenchByte(uint32_t i) { return static_cast<uint8_t>(1 + (i * 37 + 11) % 250); }

// A deterministic random formula: parenthesised so that both languages read
// it alike, integer and binary-fraction constants, no division by something
// that could be 0.
class FormulaBenchGenerator {
public:
    FormulaBenchText next()
    {
        FormulaBenchText text;
        expression(text, 0);
        return text;
    }

private:
    uint32_t random(uint32_t n)
    {
        // Each draw advances the one state, so the order of calls decides the formulas, and an
        // extra draw changes those that follow. The shift drops the lowest bits, which repeat
        // after short periods in such a generator.
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % n;
    }
    void both(FormulaBenchText& t, const std::string& s)
    {
        t.ours += s;
        t.peer += s;
    }
    void leaf(FormulaBenchText& t)
    {
        // Of five kinds, 0 and 1 are an option, 2 a channel, 3 an integer and 4 a fraction.
        const uint32_t kind = random(5);
        if (kind >= 3) {
            constant(t, kind == 3);
            return;
        }
        object(t, kind == 2);
    }
    void constant(FormulaBenchText& t, bool integer)
    {
        // Integers run from 1 to 20. Fractions run from 0.25 to 7.75 and end in .25, .50 or .75,
        // which a double holds exactly, so decimal rounding cannot set the two parsers apart.
        if (integer)
            both(t, std::to_string(1 + random(20)));
        else
            both(t, std::to_string(random(8)) + "." + std::to_string(25 * (1 + random(3))));
    }
    void object(FormulaBenchText& t, bool channel)
    {
        const std::string name = (channel ? "P" : "O") + std::to_string(random(kFormulaBenchObjects));
        t.ours += (channel ? "channel('" : "option('") + name + "')";
        t.peer += name;
    }
    void expression(FormulaBenchText& t, int depth)
    {
        // The root is never a leaf, levels 1 to 3 become one at a draw of one in four, and level 4
        // is always one, which bounds the recursion.
        if (depth >= 4 || (depth > 0 && random(4) == 0)) {
            leaf(t);
            return;
        }
        // +, - and * are listed twice, so six entries in ten are arithmetic and four are
        // comparisons.
        static const char* const kBinary[] = {" + ", " - ", " * ", " + ", " - ", " * ", " < ", " >= ", " == ",
                                              " != "};
        // muparser folds "&&" and "||" of two constants through int (0.5 && 1
        // is 0 there, 1 when run): an object on the right keeps them unfolded.
        static const char* const kLogic[] = {" && ", " || "};
        static const char* const kFunctions[] = {"sin", "cos", "sqrt", "abs", "atan", "tanh", "exp"};
        // Cases 0 to 3 take one value in ten each; the other six fall to the default, a plain
        // binary operator.
        switch (random(10)) {
        case 0: // a conditional
            both(t, "(");
            expression(t, depth + 1);
            both(t, " ? ");
            expression(t, depth + 1);
            both(t, " : ");
            expression(t, depth + 1);
            both(t, ")");
            break;
        case 1: { // a function
            const char* name = kFunctions[random(std::size(kFunctions))];
            both(t, std::string(name) + "(");
            // exp exceeds the range of a double for arguments above about 709, so its argument is
            // divided by 256 first: 512 becomes 2. This keeps results finite for far larger
            // arguments.
            if (std::string(name) == "exp") {
                both(t, "(");
                expression(t, depth + 1);
                both(t, ") / 256");
            } else {
                expression(t, depth + 1);
            }
            both(t, ")");
            break;
        }
        case 2: // a division by an object, never 0
            both(t, "(");
            expression(t, depth + 1);
            both(t, " / ");
            // The divisor is a single object, since a subexpression such as a difference could
            // come out as 0.
            object(t, random(2) == 0);
            both(t, ")");
            break;
        case 3:
            both(t, "(");
            expression(t, depth + 1);
            both(t, kLogic[random(std::size(kLogic))]);
            object(t, random(2) == 0);
            both(t, ")");
            break;
        default:
            both(t, "(");
            expression(t, depth + 1);
            both(t, kBinary[random(std::size(kBinary))]);
            expression(t, depth + 1);
            both(t, ")");
            break;
        }
    }

    uint32_t state_ = 20260101;
};

size_t formulaBenchCount() { return vantic::bench::scaled<size_t>(2000, 50); }
size_t formulaBenchRuns() { return vantic::bench::scaled<size_t>(1000, 5); }

const std::vector<FormulaBenchText>& formulaBenchTexts()
{
    static const std::vector<FormulaBenchText> texts = [] {
        FormulaBenchGenerator generator;
        std::vector<FormulaBenchText> out;
        while (out.size() < formulaBenchCount()) {
            FormulaBenchText t = generator.next();
            // A lone constant is no formula worth timing.
            if (t.ours.find('(') != std::string::npos)
                out.push_back(std::move(t));
        }
        return out;
    }();
    return texts;
}

// The calibration of the formulas, and the peer's variables holding its values.
struct FormulaBenchWorld {
    zarncom::testing::FormulaCalibration fixture;
    // muparser keeps pointers to the elements of these two vectors, so they get their full size in
    // the constructor and must not grow afterwards.
    std::vector<double> options;
    std::vector<double> parameters;

    FormulaBenchWorld() : options(kFormulaBenchObjects), parameters(kFormulaBenchObjects)
    {
        // Options and parameters alternate here: option i is at 2i and parameter i at 2i + 1,
        // which the reads below depend on.
        std::vector<zarncom::MetaObject*> objects;
        for (uint32_t i = 0; i < kFormulaBenchObjects; ++i) {
            objects.push_back(fixture.addOption(zarn::fromUtf8(("O" + std::to_string(i)).c_str()), 0x1000 + i));
            objects.push_back(
                fixture.addParameter(zarn::fromUtf8(("P" + std::to_string(i)).c_str()), 0x1100 + i));
        }
        fixture.calibrate();
        for (uint32_t i = 0; i < kFormulaBenchObjects; ++i) {
            fixture.setBytes(0x1000 + i, {formulaBenchByte(i)});
            fixture.setBytes(0x1100 + i, {formulaBenchByte(i + 100)});
        }
        // The variables are filled through readEngineering() once the bytes are set, not from
        // formulaBenchByte(), so any scaling of an object reaches both sides.
        for (uint32_t i = 0; i < kFormulaBenchObjects; ++i) {
            options[i] = objects[2 * i]->readEngineering(zarncom::kNoIndexes, nullptr, &fixture.calibration()).toDouble();
            parameters[i] =
                objects[2 * i + 1]->readEngineering(zarncom::kNoIndexes, nullptr, &fixture.calibration()).toDouble();
        }
    }
};

FormulaBenchWorld& formulaBenchWorld()
{
    // Lives until exit, so the variables whose addresses the parsers hold outlive those parsers.
    static FormulaBenchWorld world;
    return world;
}

// When first is given, the result of each first run is added in text order, so index i means the
// same formula on both sides. The timed cases pass null.
std::vector<std::unique_ptr<zarncom::FormulaA2LVM>> formulaBenchCompileOurs(std::vector<double>* first)
{
    FormulaBenchWorld& world = formulaBenchWorld();
    std::vector<std::unique_ptr<zarncom::FormulaA2LVM>> machines(formulaBenchTexts().size());
    zarn::parsers::ListReporter reporter;
    for (size_t i = 0; i < machines.size(); ++i) {
        if (!zarncom::compileFormula(machines[i], formulaBenchTexts()[i].ours, &world.fixture.calibration(),
                                     reporter))
            throw vantic::bench::Mismatch("does not compile: " + formulaBenchTexts()[i].ours);
        const double value = machines[i]->run();
        if (first != nullptr)
            first->push_back(value);
        benchmark::DoNotOptimize(value);
    }
    return machines;
}

std::vector<std::unique_ptr<mu::Parser>> formulaBenchCompilePeer(std::vector<double>* first)
{
    FormulaBenchWorld& world = formulaBenchWorld();
    std::vector<std::unique_ptr<mu::Parser>> parsers;
    parsers.reserve(formulaBenchTexts().size());
    for (const FormulaBenchText& text : formulaBenchTexts()) {
        auto parser = std::make_unique<mu::Parser>();
        // Every parser is given all 64 variables, whether or not its formula names them, and this
        // is part of the timed compile.
        for (uint32_t i = 0; i < kFormulaBenchObjects; ++i) {
            parser->DefineVar("O" + std::to_string(i), &world.options[i]);
            parser->DefineVar("P" + std::to_string(i), &world.parameters[i]);
        }
        // muparser reports a formula it cannot read by throwing; the catch turns that into the
        // same Mismatch as on our side, with the text in its message.
        try {
            parser->SetExpr(text.peer);
            const double value = parser->Eval();
            if (first != nullptr)
                first->push_back(value);
            benchmark::DoNotOptimize(value);
        } catch (const mu::Parser::exception_type& e) {
            throw vantic::bench::Mismatch("muparser refuses " + text.peer + ": " + e.GetMsg());
        }
        parsers.push_back(std::move(parser));
    }
    return parsers;
}

void formulaBenchRequireSameResults()
{
    static const bool checked = [] {
        std::vector<double> ours;
        std::vector<double> theirs;
        formulaBenchCompileOurs(&ours);
        formulaBenchCompilePeer(&theirs);
        // Comparing bit patterns makes 0.0 and -0.0 differ and lets a NaN match an identical NaN,
        // both unlike ==.
        for (size_t i = 0; i < ours.size(); ++i)
            vantic::bench::require(std::bit_cast<uint64_t>(ours[i]) == std::bit_cast<uint64_t>(theirs[i]),
                                   formulaBenchTexts()[i].ours + " gives " + vantic::bench::exactText(ours[i]) +
                                       ", muparser " + vantic::bench::exactText(theirs[i]));
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void FormulaCompile(benchmark::State& state)
{
    formulaBenchRequireSameResults();
    // The returned vector dies at the end of the statement, so destroying the compiled formulas is
    // timed too, here and in the peer's case.
    for (auto _ : state)
        benchmark::DoNotOptimize(formulaBenchCompileOurs(nullptr).size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(formulaBenchTexts().size()));
}
BENCHMARK(FormulaCompile)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void MuparserCompile(benchmark::State& state)
{
    formulaBenchRequireSameResults();
    for (auto _ : state)
        benchmark::DoNotOptimize(formulaBenchCompilePeer(nullptr).size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(formulaBenchTexts().size()));
}
BENCHMARK(MuparserCompile)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void FormulaRun(benchmark::State& state)
{
    formulaBenchRequireSameResults();
    // Compiled before the loop, so the loop times later runs alone.
    const auto machines = formulaBenchCompileOurs(nullptr);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& machine : machines)
            for (size_t r = 0; r < formulaBenchRuns(); ++r)
                sum += machine->run();
        benchmark::DoNotOptimize(sum);
    }
    // One item is one run of one formula: at full size a pass has 2,000 x 1,000 = 2,000,000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(machines.size() * formulaBenchRuns()));
}
BENCHMARK(FormulaRun)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void MuparserRun(benchmark::State& state)
{
    formulaBenchRequireSameResults();
    const auto parsers = formulaBenchCompilePeer(nullptr);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& parser : parsers)
            for (size_t r = 0; r < formulaBenchRuns(); ++r)
                sum += parser->Eval();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(parsers.size() * formulaBenchRuns()));
}
BENCHMARK(MuparserRun)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("FormulaCompile", "MuparserCompile", "2,000 formulas compiled (with their first run)");
VANTIC_BENCH_RATIO("FormulaRun", "MuparserRun", "2,000 compiled formulas run 1,000 times each on a calibration");
