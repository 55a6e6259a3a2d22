/*
 * Checks how MathOptimizer::run rewrites compiled instruction lists: constant operations fold to
 * one value, a constant operand fuses into its operator's instruction, and the rest stays in
 * order. Lists come from scripts, parsed and compiled, or are built by hand where no script yields
 * the wanted shape. Shape tests compare the rewritten list entry by entry. Equivalence tests run a
 * list on the VM with and without the pass and require identical value bits or the same exception
 * message. Lists hold raw pointers to function records, conversions and cursors, so whatever owns
 * these must outlive the list.
 */
#include "qmr/program/MathOptimizer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pthread.h>

#include "MathProgramCalls.h"
#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathVM.h"
#include "qmr/testing/MemoryChannel.h"

namespace qmr {
namespace optimizer_test {

using namespace qmr::program_calls;
using List = std::vector<MathInstruction>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int64_t kMinInt = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxInt = std::numeric_limits<int64_t>::max();

// The handler starts null: the optimizer works on unlinked lists, and runOnVM fills handlers in
// just before execution.
MathInstruction instruction(MathOp kind, uint64_t operand = 0, uint64_t extra = 0)
{
    return MathInstruction{nullptr, kind, operand, extra};
}

// A value's kind doubles as the opcode that pushes it, so a MathValue turns into an instruction
// without a mapping table.
MathInstruction constant(const MathValue& value)
{
    return instruction(value.kind, value.payload, value.extra);
}

MathInstruction realInstruction(double value)
{
    return constant(MathValue::real(value));
}

// The test table, alive for the whole run: the lists a program leaves
// behind point at its function records.
const MathInfoRef& testInfo()
{
    static const MathInfoRef info = makeTestInfo();
    return info;
}

// The instructions of a script after the unit pass.
List compiled(const zarn::String& script, const MathInfoRef& info = testInfo())
{
    // The program dies on return, so the returned list may only point at things owned by info. A
    // script with a unit conversion that survives compiling needs its program kept alive by the
    // test itself.
    MathProgram program(info);
    const MathParseResult parsed = parseMathScriptString(script, program, nullptr, info);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros work only in functions returning
    // void.
    EXPECT_TRUE(parsed.ok) << zarn::toUtf8(parsed.message);
    program.compile();
    return program.instructions();
}

// Takes the list by value because the pass rewrites it in place; the caller's copy stays usable as
// the "before" side of a comparison. Exceptions from the pass go through to the caller.
List optimised(List list)
{
    const size_t kept = MathOptimizer::run(list.data(), list.size());
    // Checked before the resize, which would otherwise pad a count that is too large with blank
    // instructions.
    EXPECT_LE(kept, list.size());
    list.resize(kept);
    return list;
}

List optimisedScript(const zarn::String& script, const MathInfoRef& info = testInfo())
{
    return optimised(compiled(script, info));
}

std::string optimiserError(List list)
{
    try {
        MathOptimizer::run(list.data(), list.size());
    } catch (const MathVMException& e) {
        return e.what();
    }
    // A sentinel no expected message equals, so a pass that wrongly succeeds shows up as a
    // readable mismatch.
    return "no exception";
}

// Compares operands as raw 64-bit patterns, so 0.0 and -0.0 differ and a NaN equals itself when
// its bits match. Handlers are left out.
void expectList(const List& actual, const List& expected)
{
    // The ASSERT leaves the function on a size mismatch, which keeps the indexing below within
    // both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].operand, expected[i].operand);
        EXPECT_EQ(actual[i].extra, expected[i].extra);
    }
}

// The real function library, for tests that need calls the VM can execute. Static for the same
// reason as the test table: lists keep pointers to its records after their program is gone.
const MathInfoRef& libraryInfo()
{
    static const MathInfoRef info = [] {
        zarn::RCPtr<MathInfo> made(new MathInfo());
        made->functions = allMathFunctionsModel();
        return MathInfoRef(made);
    }();
    return info;
}

// --- running a list of constants and operators on the VM ---

struct Outcome {
    // After a throw, value keeps its default, so two failed runs compare equal as soon as their
    // messages do.
    bool threw = false;
    std::string message;
    MathValue value;
};

// A call's handler depends on the function record its operand points at; for other instructions
// the opcode alone decides.
MathVM::Handler linkedHandler(const MathInstruction& instruction)
{
    if (instruction.kind == MathOp::FunctionCall)
        return MathVM::handlerForCall(*instruction.pointerOperand<const MathFunction>());
    return MathVM::handlerFor(instruction.kind);
}

// Links and executes a list the way the tests need it: straight through up to End, with the value
// on top of the stack as the result. A MathVMException becomes part of the outcome instead of
// failing the test.
Outcome runOnVM(List list)
{
    Outcome outcome;
    try {
        // Links the whole list before running any of it, so an instruction without a handler fails
        // the run even if it stands last. End is linked too, although it is never executed.
        for (MathInstruction& i : list) {
            i.handler = linkedHandler(i);
            if (i.handler == nullptr)
                throw MathVMException(zarn::String(u"no handler"));
        }
        MathVM vm;
        // One element per block, so elements[0] is the entire result.
        vm.setBlockLength(1);
        for (const MathInstruction& i : list) {
            if (i.kind == MathOp::End)
                break;
            // Handlers take no arguments; they find their operand through the current instruction,
            // which must therefore be set before each call.
            vm.setCurrentInstruction(&i);
            (vm.*i.handler)();
        }
        if (vm.depth() < 1)
            throw MathVMException(zarn::String(u"empty stack"));
        outcome.value = vm.fromTop(1).elements[0];
    } catch (const MathVMException& e) {
        outcome.threw = true;
        outcome.message = e.what();
    }
    return outcome;
}

// An exception thrown while folding is recorded just like one thrown on the VM, so a failure that
// moves from run time to the pass still compares equal.
Outcome runOptimised(const List& list)
{
    Outcome outcome;
    List folded = list;
    try {
        folded = optimised(list);
    } catch (const MathVMException& e) {
        outcome.threw = true;
        outcome.message = e.what();
        return outcome;
    }
    return runOnVM(folded);
}

// Kind, payload and extra are compared as bits, so a fold that yields the right number in the
// wrong type, or a NaN with another sign, fails.
void expectSameOutcome(const Outcome& folded, const Outcome& unfolded)
{
    EXPECT_EQ(folded.threw, unfolded.threw);
    EXPECT_EQ(folded.message, unfolded.message);
    EXPECT_EQ(folded.value.kind, unfolded.value.kind);
    EXPECT_EQ(folded.value.payload, unfolded.value.payload);
    EXPECT_EQ(folded.value.extra, unfolded.value.extra);
}

// Values at the edges of each type: 65 exceeds a 64-bit shift range, 9.3e18 lies above kMaxInt
// (about 9.22e18), -2.5e-310 is subnormal, and both zeros, both NaN signs and both infinities
// appear. The tests combine these freely, so a new entry multiplies into each pair loop.
std::vector<MathValue> constantGrid()
{
    return {
        MathValue::integer(0),        MathValue::integer(1),         MathValue::integer(-1),
        MathValue::integer(65),       MathValue::integer(-8),        MathValue::integer(kMinInt),
        MathValue::integer(kMaxInt),  MathValue::unsignedValue(0),   MathValue::unsignedValue(1),
        MathValue::unsignedValue(65), MathValue::unsignedValue(~0ull), MathValue::unsignedValue(1ull << 63),
        MathValue::real(0.0),         MathValue::real(-0.0),         MathValue::real(1.5),
        MathValue::real(-1.0),        MathValue::real(65.0),         MathValue::real(0.5),
        MathValue::real(kNaN),        MathValue::real(-kNaN),        MathValue::real(kInf),
        MathValue::real(-kInf),       MathValue::real(9.3e18),       MathValue::real(-2.5e-310),
        MathValue::real(3.0),         MathValue::real(0.25),
    };
}

// Prints the raw payload rather than a number, so 0.0 and -0.0 or two NaNs can be told apart in a
// failure trace.
std::string describe(const MathValue& value)
{
    return std::to_string(toInt(value.kind)) + ":" + std::to_string(value.payload);
}

// --- shapes ---

TEST(MathOptimizerTest, EmptyListKeepsNothing)
{
    EXPECT_EQ(MathOptimizer::run(nullptr, 0), 0u);
}

// The constant may stand on either side. Subtracting one becomes adding its negative (x - 1 adds
// -1.0), and dividing by a power of two becomes multiplying by its reciprocal (x / 4 multiplies by
// 0.25). With the constant on the left, "-" and "/" don't commute, so they need opcodes of their
// own.
TEST(MathOptimizerTest, ConstantOperandsFuseIntoTheInstruction)
{
    const uint64_t x = 0;
    struct Case {
        const char16_t* script;
        List expected;
    };
    const Case cases[] = {
        {u"x * 2", {instruction(MathOp::Variable, x), instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(2.0)),
                    instruction(MathOp::End)}},
        {u"2 * x", {instruction(MathOp::Variable, x), instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(2.0)),
                    instruction(MathOp::End)}},
        {u"x / 4", {instruction(MathOp::Variable, x),
                    instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(0.25)), instruction(MathOp::End)}},
        {u"x / -0.5", {instruction(MathOp::Variable, x),
                       instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(-2.0)), instruction(MathOp::End)}},
        {u"x + 3", {instruction(MathOp::Variable, x), instruction(MathOp::AddConstant, std::bit_cast<uint64_t>(3.0)),
                    instruction(MathOp::End)}},
        {u"3 + x", {instruction(MathOp::Variable, x), instruction(MathOp::AddConstant, std::bit_cast<uint64_t>(3.0)),
                    instruction(MathOp::End)}},
        {u"x - 1", {instruction(MathOp::Variable, x), instruction(MathOp::AddConstant, std::bit_cast<uint64_t>(-1.0)),
                    instruction(MathOp::End)}},
        {u"10 - x", {instruction(MathOp::Variable, x),
                     instruction(MathOp::SubtractFromConstant, std::bit_cast<uint64_t>(10.0)),
                     instruction(MathOp::End)}},
        {u"10 / x", {instruction(MathOp::Variable, x),
                     instruction(MathOp::DivideConstant, std::bit_cast<uint64_t>(10.0)), instruction(MathOp::End)}},
        {u"0 / x", {instruction(MathOp::Variable, x), instruction(MathOp::DivideConstant, 0),
                    instruction(MathOp::End)}},
        // Integer constants as reals: the operators compute on reals.
        {u"x * 0x2", {instruction(MathOp::Variable, x),
                      instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(2.0)), instruction(MathOp::End)}},
        {u"0x10 - x", {instruction(MathOp::Variable, x),
                       instruction(MathOp::SubtractFromConstant, std::bit_cast<uint64_t>(16.0)),
                       instruction(MathOp::End)}},
        {u"x / 0x8", {instruction(MathOp::Variable, x),
                      instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(0.125)), instruction(MathOp::End)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.script)));
        expectList(optimisedScript(c.script), c.expected);
    }
}

// 1/3 and 1/0.1 can't be held exactly, so multiplying by them could round differently from
// dividing. 5e-324 is a power of two, but its reciprocal 2^1074 overflows to infinity, as does
// that of 1e-310. The comparison with the untouched list shows that the pass doesn't reorder or
// drop anything here either.
TEST(MathOptimizerTest, OperandsThatWouldChangeTheResultStay)
{
    // Divisors without an exact reciprocal and operators that never fuse.
    const char16_t* scripts[] = {
        u"x / 3", u"x / 0", u"x / 0.1", u"x / 1e-310", u"x / 5e-324", u"x / 0x3",
        u"x % 2", u"x << 1", u"x == 1", u"x ** 2", u"x && 1",
    };
    for (const char16_t* script : scripts) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(script)));
        const List before = compiled(script);
        expectList(optimised(before), before);
    }
}

// Covers the constant on both sides of the four operators that otherwise fuse. The lists are built
// directly, which fixes the exact NaN bits in the operand.
TEST(MathOptimizerTest, NaNConstantIsNotFused)
{
    const uint64_t nan = std::bit_cast<uint64_t>(kNaN);
    for (MathOp kind : {MathOp::Add, MathOp::Subtract, MathOp::Multiply, MathOp::Divide}) {
        SCOPED_TRACE(toInt(kind));
        const List right{instruction(MathOp::Variable), instruction(MathOp::Real, nan), instruction(kind),
                         instruction(MathOp::End)};
        expectList(optimised(right), right);
        const List left{instruction(MathOp::Real, nan), instruction(MathOp::Variable), instruction(kind),
                        instruction(MathOp::End)};
        expectList(optimised(left), left);
    }
}

// The 3 in "x = 3" and the 2 in "x += 2" are constants, but assignments take them from the stack,
// so their pushes must remain.
TEST(MathOptimizerTest, NonConstantOperandsLeaveTheListAlone)
{
    const char16_t* scripts[] = {u"x + y", u"-x", u"!x * y", u"x = 3", u"x += 2; x"};
    for (const char16_t* script : scripts) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(script)));
        const List before = compiled(script);
        expectList(optimised(before), before);
    }
}

// Two steps in a row: 1 + 2 folds to 3.0, and that result must then count as a constant operand,
// so the second "+" fuses to adding 3.0 to x.
TEST(MathOptimizerTest, FoldedConstantThenFusedImmediate)
{
    const List list = optimisedScript(u"1 + 2 + x", libraryInfo());
    expectList(list, {instruction(MathOp::Variable), instruction(MathOp::AddConstant, std::bit_cast<uint64_t>(3.0)),
                      instruction(MathOp::End)});
}

TEST(MathOptimizerTest, WholeConstantExpressionFoldsToOneInstruction)
{
    expectList(optimisedScript(u"2 + 3 * 4"), {realInstruction(14.0), instruction(MathOp::End)});
    expectList(optimisedScript(u"7 / 2"), {realInstruction(3.5), instruction(MathOp::End)});
    // The division gives +infinity and the negation then flips it. Without the parentheses the
    // script is -1 / 0, which gives +infinity.
    expectList(optimisedScript(u"-(1 / 0)"), {realInstruction(-kInf), instruction(MathOp::End)});
}

// Statements leave no marker between them, so the 2.0 from the first one stands directly before
// the x of the second. The pass has to track which entries belong to an operator's operands, or it
// would take this 2.0 for one of them.
TEST(MathOptimizerTest, StatementsFoldEachOnItsOwn)
{
    expectList(optimisedScript(u"1 + 1; x * 2; 2 * 3"),
               {realInstruction(2.0), instruction(MathOp::Variable),
                instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(2.0)), realInstruction(6.0),
                instruction(MathOp::End)});
}

// The number pushed before LayerBegin selects the layer and belongs to it. Everything from that
// push to LayerEnd forms a single operand, which is never a constant itself, even if its body is.
TEST(MathOptimizerTest, ConstantInsideALayerIsNotFoldedWithOneOutside)
{
    // The layer's body runs to the end of the expression: here it is 5 + 3.
    expectList(optimisedScript(u"layer(2)(5) + 3"),
               {realInstruction(2.0), instruction(MathOp::LayerBegin), realInstruction(8.0),
                instruction(MathOp::LayerEnd), instruction(MathOp::End)});
    const List expected{realInstruction(2.0), instruction(MathOp::LayerBegin), realInstruction(5.0),
                        instruction(MathOp::LayerEnd), instruction(MathOp::AddConstant, std::bit_cast<uint64_t>(3.0)),
                        instruction(MathOp::End)};
    expectList(optimisedScript(u"(layer(2)(5)) + 3"), expected);
    // The layer expression is one operand: the constant before it is the one removed.
    expectList(optimisedScript(u"3 + layer(2)(5)"), expected);
    // Both things happen in one expression: the layer number 1 + 1 folds to 2.0, and the 10 in
    // front of the whole layer is removed and fused behind LayerEnd.
    expectList(optimisedScript(u"10 - layer(1 + 1)(x)"),
               {realInstruction(2.0), instruction(MathOp::LayerBegin), instruction(MathOp::Variable),
                instruction(MathOp::LayerEnd),
                instruction(MathOp::SubtractFromConstant, std::bit_cast<uint64_t>(10.0)), instruction(MathOp::End)});
    // Neither factor of the first product is a constant, although the 4 inside the second layer
    // is, so that Multiply stays and only the final 2 fuses.
    expectList(optimisedScript(u"(layer(2)(x)) * (layer(3)(4)) * 2"),
               {realInstruction(2.0), instruction(MathOp::LayerBegin), instruction(MathOp::Variable),
                instruction(MathOp::LayerEnd), realInstruction(3.0), instruction(MathOp::LayerBegin),
                realInstruction(4.0), instruction(MathOp::LayerEnd), instruction(MathOp::Multiply),
                instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(2.0)), instruction(MathOp::End)});
}

// Guards the cost and stack depth of the pass on very long expressions, once with the constant
// next to its first operator and once with the whole chain between the constant and its operator.
TEST(MathOptimizerTest, LongChainsDoNotExhaustTheStack)
{
    constexpr int kTerms = 100000;
    std::u16string chain = u"1";
    for (int i = 0; i < kTerms; ++i)
        chain += u" + x";
    const List flat = optimisedScript(zarn::String(chain));
    // Compiled, the chain has 1 + 2 * kTerms + 1 entries: the constant, an x and an Add per term,
    // and End. Fusing the 1 into the first Add removes one entry.
    ASSERT_EQ(flat.size(), 2u * kTerms + 1);
    EXPECT_EQ(flat[0].kind, MathOp::Variable);
    EXPECT_EQ(flat[1].kind, MathOp::AddConstant);
    EXPECT_EQ(flat[1].realOperand(), 1.0);

    // The constant on the left of the whole chain: found by walking back over it.
    std::u16string nested = u"1 + (x";
    for (int i = 1; i < kTerms; ++i)
        nested += u" + x";
    nested += u")";
    // On a small stack: a walk that recursed per operand would overflow it.
    struct Run {
        List list;
        size_t kept = 0;
        static void* body(void* data)
        {
            auto* run = static_cast<Run*>(data);
            run->kept = MathOptimizer::run(run->list.data(), run->list.size());
            return nullptr;
        }
    };
    // Parsing and compiling happen here on the normal stack; only the pass itself runs on the
    // small one.
    Run run{compiled(zarn::String(nested))};
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer enlarges stack frames, so its builds get more room.
    constexpr size_t kSmallStack = 8 * 1024 * 1024;
#else
    // One MiB over 100000 operands is about 10 bytes each, less than any call frame, so recursion
    // per operand can't fit.
    constexpr size_t kSmallStack = 1024 * 1024;
#endif
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallStack), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &Run::body, &run), 0);
    // The join must come before run is read: the thread writes both the list and kept, and run
    // lives on this function's stack.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
    List walked = run.list;
    walked.resize(run.kept);
    ASSERT_EQ(walked.size(), 2u * kTerms + 1);
    EXPECT_EQ(walked[0].kind, MathOp::Variable);
    // The constant belonged to the outermost "+", so here it fuses into the last operator before
    // End, not the first as in the flat chain.
    EXPECT_EQ(walked[walked.size() - 2].kind, MathOp::AddConstant);
    EXPECT_EQ(walked[walked.size() - 2].realOperand(), 1.0);
    EXPECT_EQ(walked.back().kind, MathOp::End);
}

// Each fold's result is the left operand of the next, 100000 terms in all, counting the leading 1.
// The statement in front checks that the repeated shrinking stops at its own operands and leaves
// earlier output intact.
TEST(MathOptimizerTest, LongConstantChainFoldsToOneConstant)
{
    constexpr int kTerms = 100000;
    std::u16string chain = u"x * 2; 1";
    for (int i = 1; i < kTerms; ++i)
        chain += u" + 1";
    expectList(optimisedScript(zarn::String(chain)),
               {instruction(MathOp::Variable), instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(2.0)),
                realInstruction(kTerms), instruction(MathOp::End)});
}

// In the second script the conversion stands between x and the operator; once it is gone, the 2
// fuses as it does for a plain x * 2.
TEST(MathOptimizerTest, ConversionThatDoesNothingIsRemoved)
{
    expectList(optimisedScript(u"x [m/s]"), {instruction(MathOp::Variable), instruction(MathOp::End)});
    expectList(optimisedScript(u"x [m/s] * 2"),
               {instruction(MathOp::Variable), instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(2.0)),
                instruction(MathOp::End)});
}

TEST(MathOptimizerTest, ConversionOfAConstantIsFolded)
{
    // The conversions live in the program.
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    ASSERT_TRUE(parseMathScriptString(u"3 [m/s] [km/h]", program, nullptr, info).ok);
    program.compile();
    const List list = program.instructions();
    // The constant, one instruction for each of the two conversions, and End.
    ASSERT_EQ(list.size(), 4u);
    const List folded = optimised(list);
    ASSERT_EQ(folded.size(), 2u);
    EXPECT_EQ(folded[0].kind, MathOp::Real);
    // 3 m/s is 10.8 km/h. The tolerance allows for rounding in the conversion factors, while the
    // comparison with the VM below is exact.
    EXPECT_NEAR(folded[0].realOperand(), 10.8, 1e-12);
    expectSameOutcome(runOnVM(folded), runOnVM(list));
}

// Without a callback the pass can't compute the call, so it must keep it and still optimize around
// it. In the second script the argument folds to 2.0 and the factor fuses after the call.
TEST(MathOptimizerTest, CallWithoutCallbackIsNotFolded)
{
    // The test table's records carry no callbacks.
    const List before = compiled(u"sin(0)");
    ASSERT_EQ(before[1].kind, MathOp::FunctionCall);
    expectList(optimised(before), before);
    const List nested = compiled(u"sin(1 + 1) * 2");
    // The compiled list is 1, 1, Add, call, 2, Multiply, End, so entry 3 is the call, expected
    // back with its record pointer unchanged.
    expectList(optimised(nested), {realInstruction(2.0), nested[3],
                                   instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(2.0)),
                                   instruction(MathOp::End)});
}

TEST(MathOptimizerTest, PureCallOfConstantsIsFolded)
{
    expectList(optimisedScript(u"sin(0)", libraryInfo()), {realInstruction(0.0), instruction(MathOp::End)});
    const List atan = optimisedScript(u"atan2(1, 1) * 4", libraryInfo());
    ASSERT_EQ(atan.size(), 2u);
    EXPECT_EQ(atan[0].kind, MathOp::Real);
    // Exact equality: the folded call must give the very value the C library gives, not one close
    // to it.
    EXPECT_EQ(atan[0].realOperand(), std::atan2(1.0, 1.0) * 4);
}

// Every library function without a VM handler stays a call, so linking
// reports it; every pure one with a handler folds.
TEST(MathOptimizerTest, LibraryCallsFoldExactlyWhenPureWithAHandler)
{
    const auto& model = *allMathFunctionsModel();
    int unresolved = 0;
    int folded = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const MathFunction& function = *model.function(row);
        // The argument list below is built from argumentCount, which gives no fixed number for a
        // variadic function.
        if (function.isVariadic())
            continue;
        SCOPED_TRACE(zarn::toUtf8(function.name));
        List list;
        for (int32_t i = 0; i < function.argumentCount; ++i)
            list.push_back(realInstruction(0.5));
        // The argument count travels in extra, and setPointer then stores the function record in
        // the operand.
        MathInstruction call = instruction(MathOp::FunctionCall, 0, static_cast<uint64_t>(function.argumentCount));
        call.setPointer(&function);
        list.push_back(call);
        list.push_back(instruction(MathOp::End));
        // A function that needs the time base or keeps state from sample to sample can give
        // different results for equal arguments, so it doesn't count as pure.
        const bool pure = !function.needs(MathFunction::TimeBase) && !function.needs(MathFunction::Sequential);
        if (MathVM::handlerForCall(function) == nullptr) {
            ++unresolved;
            expectList(optimised(list), list);
        } else if (pure && function.argumentCount > 0) {
            ++folded;
            // A function that refuses these arguments refuses them while folding, with the VM's message.
            const Outcome unfolded = runOnVM(list);
            expectSameOutcome(runOptimised(list), unfolded);
            // When the VM accepts the arguments, only the result and End may remain. Equal
            // outcomes alone wouldn't prove a fold, since an unfolded call runs on the same VM.
            if (!unfolded.threw) {
                EXPECT_EQ(optimised(list).size(), 2u);
            }
        }
    }
    // Both counters must move, or the loop could pass without having tested one of the two cases.
    EXPECT_GT(unresolved, 0);
    EXPECT_GT(folded, 0);
}

// A constant argument isn't enough to fold integrate. The now() call takes no arguments, so it is
// entry 0; it stays, yet serves as the non-constant operand into which the 1 fuses.
TEST(MathOptimizerTest, SequentialCallIsNotFolded)
{
    const List before = compiled(u"integrate(1)", libraryInfo());
    expectList(optimised(before), before);
    const List withTimeBase = compiled(u"now() + 1");
    expectList(optimised(withTimeBase), {withTimeBase[0], instruction(MathOp::AddConstant, std::bit_cast<uint64_t>(1.0)),
                                         instruction(MathOp::End)});
}

// Stores the address of the caller's cursor, which must therefore outlive the instruction and its
// copies.
MathInstruction channelInstruction(ChannelCursor& cursor)
{
    MathInstruction channel = instruction(MathOp::Channel);
    channel.setPointer(&cursor);
    return channel;
}

TEST(MathOptimizerTest, ConstantChannelIsReplacedByItsValue)
{
    ChannelCursor cursor(testing::MemoryChannel::constant(zarncom::ScalarValue::fromDouble(5.5)));
    ASSERT_TRUE(cursor.isConstant());
    expectList(optimised({channelInstruction(cursor), instruction(MathOp::End)}),
               {realInstruction(5.5), instruction(MathOp::End)});
    // Once replaced, the channel's value counts as a constant for the operators after it: 5.5 * 2
    // folds on to 11.0.
    expectList(optimised({channelInstruction(cursor), realInstruction(2), instruction(MathOp::Multiply),
                          instruction(MathOp::End)}),
               {realInstruction(11.0), instruction(MathOp::End)});
}

// A channel with several samples behaves like a variable: its read stays, and a constant operand
// still fuses behind it.
TEST(MathOptimizerTest, ChannelWithSamplesStays)
{
    ChannelCursor cursor(testing::MemoryChannel::fixedRate({1.0, 2.0, 3.0}, 1000000));
    ASSERT_FALSE(cursor.isConstant());
    const List list{channelInstruction(cursor), realInstruction(2), instruction(MathOp::Multiply),
                    instruction(MathOp::End)};
    expectList(optimised(list), {list[0], instruction(MathOp::MultiplyConstant, std::bit_cast<uint64_t>(2.0)),
                                 instruction(MathOp::End)});
}

// Malformed or unresolved input must raise an exception with a fixed text rather than produce a
// list. MultiplyConstant is something the pass itself emits, and it is refused here as input. An
// Add with a single operand on the stack is an internal error.
TEST(MathOptimizerTest, FailuresCarryTheirMessages)
{
    EXPECT_EQ(optimiserError({realInstruction(1), instruction(MathOp::Units), instruction(MathOp::End)}),
              "Unresolved Units.");
    EXPECT_EQ(optimiserError({realInstruction(1), instruction(MathOp::Stop), instruction(MathOp::End)}),
              "Unhandled Instruction.");
    EXPECT_EQ(optimiserError({realInstruction(1), instruction(MathOp::MultiplyConstant), instruction(MathOp::End)}),
              "Unhandled Instruction.");
    EXPECT_EQ(optimiserError({realInstruction(1), instruction(MathOp::Add), instruction(MathOp::End)}),
              "Optimizer internal error");
    // The layer number's push is no constant the fold may replace.
    EXPECT_EQ(optimiserError({realInstruction(1), realInstruction(2), realInstruction(3),
                              instruction(MathOp::LayerBegin), instruction(MathOp::Add), instruction(MathOp::End)}),
              "Optimizer: unexpected fold of non-const expression.");
}

// The Stop behind End would raise "Unhandled Instruction." if it were read. The pass runs directly
// on the list here, so the entries beyond the returned count are left out of the checks.
TEST(MathOptimizerTest, StopsAfterEnd)
{
    List list{realInstruction(1), realInstruction(2), instruction(MathOp::Add), instruction(MathOp::End),
              instruction(MathOp::Stop)};
    EXPECT_EQ(MathOptimizer::run(list.data(), list.size()), 2u);
    EXPECT_EQ(list[0].realOperand(), 3.0);
    EXPECT_EQ(list[1].kind, MathOp::End);
}

// --- folded values are the VM's ---

TEST(MathOptimizerTest, BinaryFoldsEqualTheVM)
{
    const std::vector<MathValue> grid = constantGrid();
    // The loop relies on the binary operators standing together in MathOp, from Add to LessEqual.
    // An opcode placed between them is tested as a binary operator as well.
    for (int32_t k = toInt(MathOp::Add); k <= toInt(MathOp::LessEqual); ++k) {
        const auto kind = static_cast<MathOp>(k);
        for (const MathValue& left : grid)
            for (const MathValue& right : grid) {
                SCOPED_TRACE(std::to_string(k) + " " + describe(left) + " " + describe(right));
                const List list{constant(left), constant(right), instruction(kind), instruction(MathOp::End)};
                const Outcome folded = runOptimised(list);
                const Outcome unfolded = runOnVM(list);
                EXPECT_FALSE(unfolded.threw) << unfolded.message;
                expectSameOutcome(folded, unfolded);
                if (!folded.threw) {
                    // Proves that a fold took place; if the pass left the list alone, both runs
                    // would agree trivially.
                    EXPECT_EQ(optimised(list).size(), 2u);
                }
            }
    }
}

// Applying the operator twice feeds a folded result back in, whose type can differ from the
// input's: "!" on a real gives an integer, and "~" can give an unsigned value.
TEST(MathOptimizerTest, UnaryFoldsEqualTheVM)
{
    for (MathOp kind : {MathOp::Negate, MathOp::LogicalNot, MathOp::BitNot})
        for (const MathValue& value : constantGrid()) {
            SCOPED_TRACE(std::to_string(toInt(kind)) + " " + describe(value));
            const List list{constant(value), instruction(kind), instruction(MathOp::End)};
            EXPECT_FALSE(runOnVM(list).threw);
            EXPECT_EQ(optimised(list).size(), 2u);
            expectSameOutcome(runOptimised(list), runOnVM(list));
            expectSameOutcome(runOptimised({constant(value), instruction(kind), instruction(kind),
                                            instruction(MathOp::End)}),
                              runOnVM({constant(value), instruction(kind), instruction(kind),
                                       instruction(MathOp::End)}));
        }
}

// There is nothing to store into on the left, so the VM throws, and the pass has to fail with the
// same message instead of folding or keeping quiet. As with the binary operators, the range
// depends on the order of MathOp.
TEST(MathOptimizerTest, AssignmentToAConstantFailsAsOnTheVM)
{
    for (int32_t k = toInt(MathOp::Assign); k <= toInt(MathOp::BitXorAssign); ++k) {
        SCOPED_TRACE(k);
        const List list{realInstruction(3), realInstruction(4), instruction(static_cast<MathOp>(k)),
                        instruction(MathOp::End)};
        const Outcome unfolded = runOnVM(list);
        EXPECT_TRUE(unfolded.threw);
        expectSameOutcome(runOptimised(list), unfolded);
    }
}

// Whole scripts mixing real and hexadecimal literals, nested operators and library calls, so a
// folded value also has to carry the right type into the next fold.
TEST(MathOptimizerTest, ScriptsFoldEqualTheVM)
{
    const char16_t* scripts[] = {
        u"-8 >> 1",   u"0x7 % 0x0",   u"7.5 % 2",       u"7 % 0",        u"2 ** 10",   u"2 ** 0xFFFFFFFF",
        u"1 << 65",   u"~0",          u"!5",            u"!0.0",         u"0x3 == 3",  u"0.5 && 0",
        u"0.5 || 0",  u"1 / 0",       u"-1 / 0",        u"(2 + 0x3) * 4 - 1 / 0",    u"sin(0.5) + atan2(1, 2)",
        u"pow(2, 0.5) * 3 - 1", u"sqrt(2) / 3",         u"0x10 + 2.5 * 0x3 - 0x20 * 3",
    };
    for (const char16_t* script : scripts) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(script)));
        const List list = compiled(script, libraryInfo());
        const List folded = optimised(list);
        EXPECT_EQ(folded.size(), 2u);
        expectSameOutcome(runOnVM(folded), runOnVM(list));
    }
}

// Pins the values themselves, where the comparisons with the VM would miss an error shared by both
// sides. -8 >> 1 shifts in a zero from the left, giving 0x7FFFFFFFFFFFFFFC; 1 << 65 uses the count
// modulo 64, so it is 1 << 1 = 2; 0.5 counts as false in "||" and "&&"; and a division by zero
// gives +infinity even for -1 and 0.
TEST(MathOptimizerTest, EdgeCasesFoldToOneConstant)
{
    struct Case {
        const char16_t* script;
        MathValue value;
    };
    const Case cases[] = {
        {u"-8 >> 1", MathValue::integer(0x7FFFFFFFFFFFFFFC)},
        {u"0.5 || 0", MathValue::integer(0)},
        {u"0.5 && 0", MathValue::integer(0)},
        {u"2 ** 10", MathValue::real(1024.0)},
        {u"2 ** 0xFFFFFFFF", MathValue::real(kInf)},
        {u"1 << 65", MathValue::integer(2)},
        {u"~0", MathValue::unsignedValue(~0ull)},
        {u"!5", MathValue::integer(0)},
        {u"!0.0", MathValue::integer(1)},
        {u"0x3 == 3", MathValue::integer(1)},
        {u"0x7 % 0x0", MathValue::integer(kMinInt)},
        {u"7.5 % 2", MathValue::real(1.5)},
        {u"7 / 2", MathValue::real(3.5)},
        {u"1 / 0", MathValue::real(kInf)},
        {u"-1 / 0", MathValue::real(kInf)},
        {u"0 / 0", MathValue::real(kInf)},
        {u"sin(0)", MathValue::real(0.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.script)));
        expectList(optimisedScript(c.script, libraryInfo()), {constant(c.value), instruction(MathOp::End)});
    }
    // Tested apart from the table because a NaN has many bit patterns and the table compares bits.
    // The integer form 0x7 % 0x0 gives kMinInt instead.
    const List nan = optimisedScript(u"7 % 0", libraryInfo());
    ASSERT_EQ(nan.size(), 2u);
    EXPECT_EQ(nan[0].kind, MathOp::Real);
    EXPECT_TRUE(std::isnan(nan[0].realOperand()));
}

// A fused instruction gives what the operator gave, for every operand.
TEST(MathOptimizerTest, FusedInstructionsEqualTheOperator)
{
    const std::vector<MathValue> grid = constantGrid();
    for (MathOp kind : {MathOp::Add, MathOp::Subtract, MathOp::Multiply, MathOp::Divide})
        for (const MathValue& c : grid) {
            const List rightConstant{instruction(MathOp::Variable), constant(c), instruction(kind),
                                     instruction(MathOp::End)};
            const List leftConstant{constant(c), instruction(MathOp::Variable), instruction(kind),
                                    instruction(MathOp::End)};
            for (const bool right : {true, false}) {
                const List& list = right ? rightConstant : leftConstant;
                // Optimized while the operand is still a variable, so only the constant can fuse.
                // Putting x in first would fold the whole expression and never run a fused
                // instruction.
                const List fused = optimised(list);
                for (const MathValue& x : grid) {
                    // A zero divisor has a test of its own.
                    if (kind == MathOp::Divide && !right && (x.payload & ~(1ull << 63)) == 0)
                        continue;
                    SCOPED_TRACE(std::to_string(toInt(kind)) + " c " + describe(c) + " x " + describe(x) +
                                 (right ? " right" : " left"));
                    // The variable stands for x.
                    auto substitute = [&x](List l) {
                        for (MathInstruction& i : l)
                            if (i.kind == MathOp::Variable)
                                i = constant(x);
                        return l;
                    };
                    // The same x goes into the original and the optimized list, so any difference
                    // comes from the fused instruction. Constants that don't fuse, such as NaN,
                    // pass through the same check unchanged.
                    const Outcome unfolded = runOnVM(substitute(list));
                    EXPECT_FALSE(unfolded.threw) << unfolded.message;
                    expectSameOutcome(runOnVM(substitute(fused)), unfolded);
                }
            }
        }
}

// c / x fused gives what "/" gives for a zero x: +infinity, whatever c is.
TEST(MathOptimizerTest, ConstantOverZeroOperandIsInfinityFusedToo)
{
    for (const MathValue& c : {MathValue::real(10.0), MathValue::real(-10.0), MathValue::real(0.0),
                               MathValue::integer(-3), MathValue::unsignedValue(0)})
        for (const MathValue& x : {MathValue::integer(0), MathValue::unsignedValue(0), MathValue::real(0.0),
                                   MathValue::real(-0.0)}) {
            SCOPED_TRACE("c " + describe(c) + " x " + describe(x));
            const List unfused{constant(c), constant(x), instruction(MathOp::Divide), instruction(MathOp::End)};
            const Outcome divided = runOnVM(unfused);
            ASSERT_FALSE(divided.threw) << divided.message;
            EXPECT_EQ(divided.value.payload, std::bit_cast<uint64_t>(kInf));
            List fused = optimised({constant(c), instruction(MathOp::Variable), instruction(MathOp::Divide),
                                    instruction(MathOp::End)});
            // Variable, DivideConstant and End; the size check makes the indexing below valid.
            ASSERT_EQ(fused.size(), 3u);
            ASSERT_EQ(fused[1].kind, MathOp::DivideConstant);
            // Replaces the variable only after the pass, so the VM really executes DivideConstant
            // with a zero operand.
            fused[0] = constant(x);
            expectSameOutcome(runOnVM(fused), divided);
        }
}

} // namespace optimizer_test
} // namespace qmr
