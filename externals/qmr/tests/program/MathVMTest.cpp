/*
 * Runs short maths scripts and hand-built instructions through the VM and checks the kind, the
 * bits and the error texts that come out. Script tests go through compileScript and MathVM::bind,
 * then compare the returned block with an expected value; table-driven ones do this at two block
 * lengths. Later tests bypass the compiler: they edit or build instructions, call run and evaluate
 * on ranges, or drive variables and the stack directly. An instruction carries both a kind and a
 * handler, so a test that changes a kind has to link again before running. Variables live in the
 * VM and outlast a bind, which decides where tests share a VM and where they need a new one.
 */
#include "qmr/program/MathVM.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MathVMScripts.h"
#include "qmr/channels/ChannelCursor.h"
#include "qmr/testing/MemoryChannel.h"

namespace qmr {
namespace {

using namespace qmr::vm_scripts;

constexpr double kVmtInf = std::numeric_limits<double>::infinity();
constexpr int64_t kVmtMin = std::numeric_limits<int64_t>::min();

// Holds the expected kind and the raw 64 payload bits instead of a double. Comparing bits tells
// 0.0 from -0.0, and comparing the kind tells Integer 1 from Real 1.0.
struct VmtExpected {
    MathOp kind;
    uint64_t payload;
    // When set, the payload is ignored and isnan decides, because NaN has many bit patterns and a
    // comparison of bits would depend on which one the library returns.
    bool nan = false;
};

VmtExpected vmtReal(double v)
{
    return {MathOp::Real, std::bit_cast<uint64_t>(v)};
}
// The cast keeps the two's complement bits, so -1 is expected as a payload of 64 one bits.
VmtExpected vmtInteger(int64_t v)
{
    return {MathOp::Integer, static_cast<uint64_t>(v)};
}
VmtExpected vmtUnsignedValue(uint64_t v)
{
    return {MathOp::Unsigned, v};
}
// The kind must still be Real; an Integer element does not pass as NaN.
VmtExpected vmtNanValue()
{
    return {MathOp::Real, 0, true};
}

// Checks the count first, then the elements one by one. A failed ASSERT_EQ leaves only this
// helper, so the calling test goes on, but no element is read under a wrong count.
void vmtExpectBlock(const MathValueBlock& block, int64_t count, const VmtExpected& expected, const std::string& what)
{
    ASSERT_EQ(block.count, count) << what;
    for (int64_t i = 0; i < count; ++i) {
        const MathValue& e = block.elements[i];
        const bool same = e.kind == expected.kind &&
                          (expected.nan ? std::isnan(e.asReal()) : e.payload == expected.payload);
        if (!same) {
            ADD_FAILURE() << what << " element " << i << ": kind " << toInt(e.kind) << " real " << e.asReal()
                          << " int " << e.asInt() << ", expected kind " << toInt(expected.kind) << " payload "
                          << expected.payload;
            // One report per block is enough: a wrong uniform result would otherwise repeat the
            // same failure up to 64 times.
            return;
        }
    }
}

struct VmtScriptCase {
    const char16_t* script;
    VmtExpected expected;
};

// Runs each script at both ends of the accepted block lengths, 64 and 1. Program and VM are
// created anew for each run, since variables outlast a bind and a value left by one case could
// hide an unset variable in the next.
void vmtRunCases(const std::vector<VmtScriptCase>& cases)
{
    for (const VmtScriptCase& c : cases) {
        const std::string what = zarn::toUtf8(zarn::String(c.script));
        for (const int64_t length : {int64_t(64), int64_t(1)}) {
            auto program = compileScript(c.script);
            MathVM vm;
            MathValueBlock result;
            try {
                result = vm.bind(*program, length);
            } catch (const MathVMException& e) {
                ADD_FAILURE() << what << ": " << zarn::toUtf8(e.message());
                // A script that throws is reported and skipped, so the remaining lengths and cases
                // still run.
                continue;
            }
            vmtExpectBlock(result, length, c.expected, what + " at length " + std::to_string(length));
        }
    }
}

// Whole-number literals still give Real results, so 1 + 2 is expected as 3.0 and not as Integer 3.
// The last case overflows: 2 to the power 4294967295 is far beyond the range of a double and
// becomes infinity.
TEST(MathVMTest, ArithmeticGivesReals)
{
    vmtRunCases({
        {u"1 + 2", vmtReal(3.0)},
        {u"7 - 10", vmtReal(-3.0)},
        {u"3 * 4", vmtReal(12.0)},
        {u"7 / 2", vmtReal(3.5)},
        {u"2 ** 10", vmtReal(1024.0)},
        {u"2 ** 0.5", vmtReal(std::sqrt(2.0))},
        {u"1.5 + 2", vmtReal(3.5)},
        {u"2 ** 0xFFFFFFFF", vmtReal(kVmtInf)},
    });
}

// This differs from IEEE division, where 0 / 0 is NaN and -7 / 0 is negative infinity. The sign of
// either operand is ignored once the divisor is zero, also when the zero is computed, as in 2 - 2.
TEST(MathVMTest, DivisionByZeroIsPositiveInfinity)
{
    vmtRunCases({
        {u"7 / 0", vmtReal(kVmtInf)},
        {u"0 / 0", vmtReal(kVmtInf)},
        {u"-7 / 0", vmtReal(kVmtInf)},
        {u"-7 / -0.0", vmtReal(kVmtInf)},
        {u"1 / (2 - 2)", vmtReal(kVmtInf)},
    });
}

// Only the low six bits of the count matter: 65 acts as 1, 66 as 2 and -1 as 63, which moves the 1
// into the sign bit. Real operands are truncated first, so 2.9 << 1 is 2 << 1 = 4.
TEST(MathVMTest, ShiftsTakeTheirCountModulo64)
{
    vmtRunCases({
        {u"1 << 65", vmtInteger(2)},
        {u"1 << 64", vmtInteger(1)},
        {u"1 << 63", vmtInteger(kVmtMin)},
        {u"1 << -1", vmtInteger(kVmtMin)},
        {u"3 << 1", vmtInteger(6)},
        {u"2.9 << 1", vmtInteger(4)},
        // ">>" shifts zeros in.
        {u"-2 >> 1", vmtInteger(0x7FFFFFFFFFFFFFFF)},
        {u"-8 >> 1", vmtInteger(0x7FFFFFFFFFFFFFFC)},
        {u"16 >> 66", vmtInteger(4)},
    });
}

// The scripts pick the operand kind by operator: a plain literal is Real, "|0" makes it Integer
// and "~" makes it Unsigned. An integer remainder by zero gives just the top bit set, a real one
// NaN. The smallest integer % -1 needs its own care, because that operation overflows in C++; 0 is
// expected. In the last case 2.5 becomes 2 and 7 % 2 is 1, where a real remainder would be 2.0.
TEST(MathVMTest, RemaindersByKind)
{
    vmtRunCases({
        {u"7 % 3", vmtReal(1.0)},
        {u"(7|0) % (3|0)", vmtInteger(1)},
        {u"(-7|0) % (3|0)", vmtInteger(-1)},
        {u"(7|0) % (0|0)", vmtInteger(kVmtMin)},
        {u"~7 % ~0", vmtUnsignedValue(~uint64_t(7))},
        {u"~7 % (~0 ^ ~0)", vmtUnsignedValue(uint64_t(1) << 63)},
        {u"(1 << 63) % -1", vmtInteger(0)},
        {u"7.5 % 2", vmtReal(1.5)},
        {u"-7.5 % 2", vmtReal(-1.5)},
        {u"7.5 % 0", vmtNanValue()},
        // Both uniform: the signed left decides and the real is truncated.
        {u"(7|0) % 2.5", vmtInteger(1)},
    });
}

// Real operands lose their fraction first, so 6.9 & 3 is 6 & 3 = 2. The exception to the signed
// result is "~", which gives Unsigned; the remainder and negation tests rely on that to obtain
// unsigned operands.
TEST(MathVMTest, BitOperatorsGiveSigned)
{
    vmtRunCases({
        {u"6 & 3", vmtInteger(2)},
        {u"6 | 3", vmtInteger(7)},
        {u"6 ^ 3", vmtInteger(5)},
        {u"6.9 & 3", vmtInteger(2)},
        {u"~0", vmtUnsignedValue(~uint64_t(0))},
        {u"~5", vmtUnsignedValue(~uint64_t(5))},
    });
}

// Truncation means that 0.5 counts as false, so "0.5 || 0" is 0 and "!0.5" is 1. Values without a
// signed 32-bit equivalent must still count as true: 3000000000.0 lies above 2147483647, and
// sqrt(-1) is NaN.
TEST(MathVMTest, LogicalOperatorsTruncateRealsTo32Bits)
{
    vmtRunCases({
        {u"1 && 2", vmtInteger(1)},
        {u"1 && 0", vmtInteger(0)},
        {u"0.5 && 1", vmtInteger(0)},
        {u"0.5 || 0", vmtInteger(0)},
        {u"1.0 || 0", vmtInteger(1)},
        {u"-1.0 && 1", vmtInteger(1)},
        {u"3000000000.0 && 1", vmtInteger(1)},
        {u"sqrt(-1) && 1", vmtInteger(1)},
        {u"!0", vmtInteger(1)},
        {u"!2.5", vmtInteger(0)},
        {u"!0.5", vmtInteger(1)},
    });
}

// Results are Integer 0 or 1. sqrt(-1) supplies the NaN, for which "!=" is the only comparison
// that holds, even against another NaN.
TEST(MathVMTest, ComparisonsAndNaN)
{
    vmtRunCases({
        {u"1 == 1", vmtInteger(1)},
        {u"1 == 2", vmtInteger(0)},
        {u"1 != 1", vmtInteger(0)},
        {u"2 > 1", vmtInteger(1)},
        {u"2 < 1", vmtInteger(0)},
        {u"2 >= 2", vmtInteger(1)},
        {u"2 <= 1", vmtInteger(0)},
        {u"sqrt(-1) == sqrt(-1)", vmtInteger(0)},
        {u"sqrt(-1) != sqrt(-1)", vmtInteger(1)},
        {u"sqrt(-1) < 1", vmtInteger(0)},
        {u"sqrt(-1) > 1", vmtInteger(0)},
        {u"sqrt(-1) >= 1", vmtInteger(0)},
        {u"sqrt(-1) <= 1", vmtInteger(0)},
    });
}

// "-3" is Real because its literal is, while 3|0 stays Integer. The smallest integer has no
// positive counterpart and wraps to itself. For Unsigned, ~0 is 2^64 - 1, and negating it modulo
// 2^64 leaves 1. The -0.0 case works only because payloads are compared as bits.
TEST(MathVMTest, NegationKeepsKinds)
{
    vmtRunCases({
        {u"-(3|0)", vmtInteger(-3)},
        {u"-3", vmtReal(-3.0)},
        {u"-(2.5)", vmtReal(-2.5)},
        {u"-(0.0)", vmtReal(-0.0)},
        {u"-(1 << 63)", vmtInteger(kVmtMin)},
        {u"-(~0)", vmtUnsignedValue(1)},
    });
}

// Expected values must match to the last bit, so inexact ones are computed with the same C library
// functions. "log" is base 10, like "log10", and "ln" the natural one. frac keeps the sign of its
// argument. round takes halves away from zero, and round(-0.3) must be +0.0, where std::round
// would return -0.0.
TEST(MathVMTest, ElementWiseRealFunctions)
{
    const double pi = 3.141592653589793;
    vmtRunCases({
        {u"sin(0)", vmtReal(0.0)},
        {u"cos(0)", vmtReal(1.0)},
        {u"tan(0)", vmtReal(0.0)},
        {u"asin(1)", vmtReal(std::asin(1.0))},
        {u"acos(1)", vmtReal(0.0)},
        {u"atan(1)", vmtReal(std::atan(1.0))},
        {u"atan2(1, 1)", vmtReal(std::atan2(1.0, 1.0))},
        {u"atan2(1, -1)", vmtReal(std::atan2(1.0, -1.0))},
        {u"sinh(1)", vmtReal(std::sinh(1.0))},
        {u"cosh(0)", vmtReal(1.0)},
        {u"tanh(1)", vmtReal(std::tanh(1.0))},
        {u"exp(0)", vmtReal(1.0)},
        {u"ln(1)", vmtReal(0.0)},
        {u"log(100)", vmtReal(2.0)},
        {u"log10(100)", vmtReal(2.0)},
        {u"pow(2, 10)", vmtReal(1024.0)},
        {u"pow(2, 0.5)", vmtReal(std::pow(2.0, 0.5))},
        {u"floor(-1.5)", vmtReal(-2.0)},
        {u"ceil(-1.5)", vmtReal(-1.0)},
        {u"frac(-2.25)", vmtReal(-0.25)},
        {u"frac(2.75)", vmtReal(0.75)},
        {u"sqr(3)", vmtReal(9.0)},
        {u"sqrt(16)", vmtReal(4.0)},
        {u"round(2.5)", vmtReal(3.0)},
        {u"round(-2.5)", vmtReal(-3.0)},
        {u"round(-0.3)", vmtReal(0.0)},
        {u"round(sqrt(-1))", vmtNanValue()},
        {u"degtorad(180)", vmtReal(180 * 0.017453292519943295)},
        {u"radtodeg(1)", vmtReal(180.0 / pi)},
        // Outside the domain: the C library's results, nothing thrown.
        {u"sqrt(-1)", vmtNanValue()},
        {u"asin(2)", vmtNanValue()},
        {u"ln(0)", vmtReal(-kVmtInf)},
        {u"log(-1)", vmtNanValue()},
    });
}

// An assignment is itself an expression, so "$x = 3" alone yields a result, which bind returns as
// the stored value. The compound forms of "%" work on integers: 7 % 3 gives Real 1.0, but "$x %=
// 3" with $x = 7 gives Integer 1, and a zero divisor gives the smallest integer instead of NaN.
TEST(MathVMTest, AssignmentsKeepTheTargetOnTheStack)
{
    vmtRunCases({
        {u"$x = 3; $x + 1", vmtReal(4.0)},
        {u"$x = 3", vmtReal(3.0)},
        {u"$x = 3|0", vmtInteger(3)},
        {u"$x = 2.5; $y = $x; $y * 2", vmtReal(5.0)},
        {u"$x = 5; $x += 2", vmtReal(7.0)},
        {u"$x = 5; $x -= 2", vmtReal(3.0)},
        {u"$x = 5; $x *= 2", vmtReal(10.0)},
        {u"$x = 5; $x /= 2", vmtReal(2.5)},
        {u"$x = 5; $x /= 0", vmtReal(kVmtInf)},
        {u"$x = 3; $x <<= 65", vmtInteger(6)},
        // ">>=" shifts the sign bit in, ">>" zeros.
        {u"$x = -2; $x >>= 1", vmtInteger(-1)},
        {u"$x = -2; $x >> 1", vmtInteger(0x7FFFFFFFFFFFFFFF)},
        {u"$x = 7; $x %= 3", vmtInteger(1)},
        {u"$x = 7; $x %= 0", vmtInteger(kVmtMin)},
        {u"$x = 1 << 63; $x %= -1", vmtInteger(0)},
        {u"$x = 6; $x &= 3", vmtInteger(2)},
        {u"$x = 6; $x |= 3", vmtInteger(7)},
        {u"$x = 6; $x ^= 3", vmtInteger(5)},
        {u"$x = 6.7; $x &= 7", vmtInteger(6)},
    });
}

TEST(MathVMTest, VariablesKeepTheirValueFromBindToBind)
{
    // This program needs a value that it does not set itself, so the other program has to be bound
    // first on the same VM; the order of the three binds gives 10, 11 and 12.
    auto program = compileScript(u"$n += 1");
    auto first = compileScript(u"$n = 10");
    MathVM vm;
    // Both programs name $n first, so they share index 0 on one VM.
    vmtExpectBlock(vm.bind(*first, 1), 1, vmtReal(10.0), "assigned");
    vmtExpectBlock(vm.bind(*program, 1), 1, vmtReal(11.0), "first increment");
    vmtExpectBlock(vm.bind(*program, 1), 1, vmtReal(12.0), "second increment");
}

TEST(MathVMTest, ReadingAVariableWithoutValueNamesIt)
{
    auto program = compileScript(u"$speed + 1");
    MathVM vm;
    const auto error = bindError(vm, *program, 1);
    ASSERT_TRUE(error.has_value());
    // The expected text takes the name from the program's variable list, so the test does not
    // depend on how the name is spelled there; the next check only asks that it contains "speed".
    EXPECT_EQ(*error, "Variable '" + zarn::toUtf8(program->variables().at(0)) + "' does not have a value");
    EXPECT_NE(error->find("speed"), std::string::npos);
    // A bind that throws must not leave the VM pointing at the program or at an instruction, as
    // the program may be destroyed before the VM is used again.
    EXPECT_EQ(vm.program(), nullptr);
    EXPECT_EQ(vm.currentInstruction(), nullptr);

    // A compound assignment reads its target before writing it, so an unset variable fails here as
    // in a plain read.
    auto compound = compileScript(u"$total += 1");
    EXPECT_EQ(bindError(vm, *compound, 1).value_or(""), "Variable '" +
                                                             zarn::toUtf8(compound->variables().at(0)) +
                                                             "' does not have a value");
}

// Assigning index 1 first brings index 0 into existence without a value. Reading index 0 then
// returns kind None instead of throwing, and the error appears only when a cast needs a real
// value.
TEST(MathVMTest, AVariableBelowAnAssignedOneHoldsNothingACastTakes)
{
    MathVM vm;
    const MathValue second{MathOp::Variable, 1, 0};
    const MathValue first{MathOp::Variable, 0, 0};
    vm.assignVariable(second, MathValue::integer(5), 0);
    EXPECT_EQ(vm.readVariable(second, 0).asInt(), 5);
    EXPECT_EQ(vm.readVariable(first, 0).kind, MathOp::None);
    MathValueBlock block;
    block.count = 1;
    block.uniform = true;
    block.elements[0] = first;
    try {
        vm.castReal(block);
        // Reached only if the cast accepts the element; without this line a missing exception
        // would pass unnoticed.
        ADD_FAILURE() << "castReal took a value of kind 0";
    } catch (const MathVMException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "castReal: invalid argument type.");
    }
}

TEST(MathVMTest, VariableMisuseFails)
{
    MathVM vm;
    // Turns a call into the text of its exception, or a fixed text when nothing is thrown, so that
    // each case is a single string comparison.
    const auto message = [](auto f) {
        try {
            f();
        } catch (const MathVMException& e) {
            return zarn::toUtf8(e.message());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { vm.assignVariable(MathValue::integer(0), MathValue::integer(1), 0); }),
              "Internal error: assigning to non-variable.");
    EXPECT_EQ(message([&] { vm.readVariable(MathValue::integer(0), 0); }),
              "Can not assign a value to a non-variable.");
    // No program is bound to this VM, so there is no variable name to report and the message shows
    // the index 3.
    EXPECT_EQ(message([&] { vm.readVariable(MathValue{MathOp::Variable, 3, 0}, 0); }),
              "Variable '3' does not have a value");

    MathValueBlock target;
    target.count = 1;
    target.uniform = true;
    target.elements[0] = MathValue::integer(4);
    MathValueBlock value = target;
    EXPECT_EQ(message([&] { vm.opAssign(target, value); }),
              "operator=: assignment to a non-variable is not allowed.");
    // Plain assignment has its own message; these compound ones report the same text as
    // assignVariable.
    EXPECT_EQ(message([&] { vm.opAddAssign(target, value); }), "Internal error: assigning to non-variable.");
    EXPECT_EQ(message([&] { vm.opShiftRightAssign(target, value); }), "Internal error: assigning to non-variable.");

    // A block that is not uniform is checked element by element.
    target.uniform = false;
    target.count = 2;
    // The first element is a proper variable and the second is not, so looking at element 0 alone
    // would miss the error.
    target.elements[0] = MathValue{MathOp::Variable, 0, 0};
    target.elements[1] = MathValue::integer(1);
    value.count = 2;
    value.elements[1] = MathValue::integer(1);
    EXPECT_EQ(message([&] { vm.opAssign(target, value); }),
              "operator=: assignment to a non-variable is not allowed.");
}

// Each scope puts back the variables as they stood when it was opened. $x goes 1, 2, 3 inwards and
// reads 2 and then 1 again as the scopes close in reverse order.
TEST(MathVMTest, FrameScopeRestoresTheVariables)
{
    MathVM vm;
    const MathValue x{MathOp::Variable, 0, 0};
    vm.assignVariable(x, MathValue::integer(1), 0);
    {
        MathVM::FrameScope scope(vm);
        vm.assignVariable(x, MathValue::integer(2), 0);
        vm.assignVariable(MathValue{MathOp::Variable, 4, 0}, MathValue::integer(9), 0);
        EXPECT_EQ(vm.readVariable(x, 0).asInt(), 2);
        {
            MathVM::FrameScope inner(vm);
            vm.assignVariable(x, MathValue::integer(3), 0);
        }
        EXPECT_EQ(vm.readVariable(x, 0).asInt(), 2);
    }
    EXPECT_EQ(vm.readVariable(x, 0).asInt(), 1);
    // Index 4 was first assigned inside the scope, so closing it must remove the variable
    // altogether; reading it throws again.
    EXPECT_THROW(vm.readVariable(MathValue{MathOp::Variable, 4, 0}, 0), MathVMException);
}

TEST(MathVMTest, NestedEvaluationInAFrameLeavesOuterVariables)
{
    auto program = compileScript(u"$x = 5");
    auto& instructions = mutableInstructions(*program);
    ASSERT_EQ(instructions.back().kind, MathOp::End);
    // Both ends of a range are included. The last instruction is End, which throws when executed,
    // so the range stops at the one before it.
    const MathProgram::ArgumentRange expression{&instructions.front(), &instructions[instructions.size() - 2]};
    MathVM vm;
    const MathValue x{MathOp::Variable, 0, 0};
    vm.assignVariable(x, MathValue::real(1.0), 0);
    MathValueBlock out;
    {
        MathVM::FrameScope scope(vm);
        ASSERT_TRUE(vm.evaluate(expression, out, 1));
        EXPECT_EQ(vm.readVariable(x, 0).asReal(), 5.0);
    }
    // evaluate hands back a reference to the variable, unlike bind, which returns the stored
    // value. The 5.0 has to be read while the scope is open: afterwards the same variable reads
    // 1.0.
    EXPECT_EQ(out.elements[0].kind, MathOp::Variable);
    EXPECT_EQ(vm.readVariable(x, 0).asReal(), 1.0);
    EXPECT_EQ(vm.depth(), 0);
}

// 65 and 0 are the nearest values outside the limits. evaluate takes its own length and has to
// refuse a bad one as bind does.
TEST(MathVMTest, BlockLengthsBeyondABlockAreRefused)
{
    auto program = compileScript(u"1 + 2");
    MathVM vm;
    EXPECT_EQ(bindError(vm, *program, 65).value_or(""), "Block length 65 lies outside 1 to 64");
    EXPECT_EQ(bindError(vm, *program, 0).value_or(""), "Block length 0 lies outside 1 to 64");
    MathValueBlock out;
    EXPECT_THROW(vm.evaluate({&program->instructions()[0], &program->instructions()[2]}, out, 100), MathVMException);
}

TEST(MathVMTest, EmptyProgramGivesTheEmptyBlock)
{
    MathProgram program(scriptInfo());
    MathVM vm;
    // The requested 64 is not reflected in the result: without instructions there is no value, so
    // the count stays 0.
    const MathValueBlock result = vm.bind(program, 64);
    EXPECT_EQ(result.count, 0);
    EXPECT_FALSE(result.uniform);
    EXPECT_EQ(result.elements[0].kind, MathOp::None);

    // A program that leaves nothing on the stack.
    auto stops = compileScript(u"1");
    auto& instructions = mutableInstructions(*stops);
    ASSERT_FALSE(instructions.empty());
    // Changing the kind leaves the old handler in place, which would still push the constant;
    // linking again makes the instruction act as Stop, before anything reaches the stack.
    instructions.front().kind = MathOp::Stop;
    linkForTest(*stops);
    EXPECT_EQ(vm.bind(*stops, 64).count, 0);
}

// The stack takes 511 blocks. The pushed numbers show the addressing: fromTop counts from 1, so
// fromTop(1) is the latest value, 510, and fromTop(511) the oldest, 0.
TEST(MathVMTest, The512thBlockOverflowsTheStack)
{
    MathProgram program(scriptInfo());
    MathVM vm;
    vm.bind(program, 1);
    for (int i = 0; i < 511; ++i)
        vm.pushConstant(MathValue::integer(i));
    EXPECT_EQ(vm.depth(), 511);
    EXPECT_EQ(vm.fromTop(1).elements[0].asInt(), 510);
    EXPECT_EQ(vm.fromTop(511).elements[0].asInt(), 0);
    try {
        vm.pushConstant(MathValue::integer(511));
        ADD_FAILURE() << "the 512th push went through";
    } catch (const MathVMException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Stack overflow error");
    }
    // The next bind starts from an empty stack.
    auto sum = compileScript(u"1 + 2");
    vmtExpectBlock(vm.bind(*sum, 64), 64, vmtReal(3.0), "after overflow");
}

TEST(MathVMTest, RunEndsOnStopQuietlyAndOnEndWithAnError)
{
    auto program = compileScript(u"1 + 2");
    auto& instructions = mutableInstructions(*program);
    // The four instructions are the two constants, the addition and End; the ranges below rely on
    // these positions.
    ASSERT_EQ(instructions.size(), 4u);
    ASSERT_EQ(instructions.back().kind, MathOp::End);
    MathVM vm;
    // This range includes End, so execution reaches it and throws; the shorter range below ends on
    // the addition.
    const MathProgram::ArgumentRange whole{&instructions.front(), &instructions.back()};
    try {
        vm.run(whole, 1);
        ADD_FAILURE() << "run went past End";
    } catch (const MathVMException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Unexpected program termination");
    }

    // A new VM keeps whatever the aborted run left behind out of the depth and block length
    // checks.
    MathVM quiet;
    const MathProgram::ArgumentRange expression{&instructions[0], &instructions[2]};
    MathValueBlock out;
    EXPECT_TRUE(quiet.evaluate(expression, out, 1));
    vmtExpectBlock(out, 1, vmtReal(3.0), "evaluated");
    EXPECT_EQ(quiet.depth(), 0);
    EXPECT_EQ(quiet.blockLength(), 1);

    instructions.back().kind = MathOp::Stop;
    linkForTest(*program);
    // The length differs from the 1 passed to run, so the check after it shows that run puts the
    // previous length back, even when it is ended by Stop.
    quiet.setBlockLength(5);
    EXPECT_FALSE(quiet.run(whole, 1));
    EXPECT_EQ(quiet.blockLength(), 5);
    // run leaves its result on the stack, here the 3.0, whereas evaluate above moved it to its
    // output and left depth 0.
    EXPECT_EQ(quiet.depth(), 1);
}

TEST(MathVMTest, UnresolvedUnitsAndUnknownKindsFail)
{
    MathVM vm;
    MathInstruction units{MathVM::handlerFor(MathOp::Units), MathOp::Units, 0, 0};
    MathInstruction error{MathVM::handlerFor(MathOp::Error), MathOp::Error, 0, 0};
    MathInstruction none{MathVM::handlerFor(MathOp::None), MathOp::None, 0, 0};
    const auto message = [&](const MathInstruction& instruction) {
        try {
            // First and last are the same address, which makes a range of exactly one instruction.
            vm.run({&instruction, &instruction}, 1);
        } catch (const MathVMException& e) {
            return zarn::toUtf8(e.message());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message(units), "Unresolved Units.");
    EXPECT_EQ(message(error), "Unhandled Instruction.");
    EXPECT_EQ(message(none), "Unhandled Instruction.");
    // A kind outside the known ones still gets a callable handler, one that reports the error,
    // instead of a null pointer.
    EXPECT_EQ(MathVM::handlerFor(static_cast<MathOp>(99)), &MathVM::handleUnhandled);
}

TEST(MathVMTest, ConstantOperandHandlers)
{
    // The constant c is the left operand and x the value from the stack: 3 - 2 = 1 and 3 / 2 =
    // 1.5. Swapped operands would give -1 and about 0.67.
    struct Case {
        MathOp kind;
        double c;
        double x;
        double expected;
    };
    const Case cases[] = {
        {MathOp::MultiplyConstant, 3.0, 2.0, 6.0},
        {MathOp::AddConstant, 3.0, 2.0, 5.0},
        {MathOp::SubtractFromConstant, 3.0, 2.0, 1.0},
        {MathOp::DivideConstant, 3.0, 2.0, 1.5},
        {MathOp::DivideConstant, 3.0, 0.0, kVmtInf},
        // As "/" gives it: a zero divisor of either sign is +infinity.
        {MathOp::DivideConstant, 3.0, -0.0, kVmtInf},
        {MathOp::DivideConstant, -3.0, 0.0, kVmtInf},
        {MathOp::DivideConstant, 0.0, 0.0, kVmtInf},
    };
    for (const Case& c : cases) {
        // The handler looked up for Integer also pushes a Real; the instruction's own kind field
        // says how its payload bits are to be read.
        MathInstruction value{MathVM::handlerFor(MathOp::Integer), MathOp::Real, std::bit_cast<uint64_t>(c.x), 0};
        MathInstruction op[2] = {value, {MathVM::handlerFor(c.kind), c.kind, 0, 0}};
        op[1].setReal(c.c);
        MathVM vm;
        MathValueBlock out;
        ASSERT_TRUE(vm.evaluate({&op[0], &op[1]}, out, 64));
        vmtExpectBlock(out, 64, vmtReal(c.expected), "constant kind " + std::to_string(toInt(c.kind)));
    }
}

// The value is scaled first and offset afterwards: 4 * 2 + 1 = 9, where the other order would give
// 10. The second instruction has a null conversion and must pass the value on; converting again
// would give 19.
TEST(MathVMTest, ConvertUnitsScalesAndOffsets)
{
    MathProgram::UnitConversion conversion{2.0, 1.0};
    MathInstruction op[3] = {
        {MathVM::handlerFor(MathOp::Integer), MathOp::Integer, 4, 0},
        {MathVM::handlerFor(MathOp::ConvertUnits), MathOp::ConvertUnits, 0, 0},
        {MathVM::handlerFor(MathOp::ConvertUnits), MathOp::ConvertUnits, 0, 0},
    };
    // The instruction stores only the address, so the conversion has to outlive the evaluation.
    op[1].setPointer(&conversion);
    MathVM vm;
    MathValueBlock out;
    ASSERT_TRUE(vm.evaluate({&op[0], &op[2]}, out, 8));
    vmtExpectBlock(out, 8, vmtReal(9.0), "converted once, then a null conversion");
}

TEST(MathVMTest, ChannelOfACursorIsReadAsReals)
{
    const auto channel = testing::MemoryChannel::fixedRate({1.5, 2.5, 3.5}, 1000000);
    ChannelCursor cursor(channel);
    // Binding turns names into cursors; the unit pass, which needs bound
    // channels, has nothing to do here.
    auto program = parseScript(u"'speed' * 2");
    auto& instructions = mutableInstructions(*program);
    // Stands in for binding: the lookup by name becomes a Channel instruction that points at the
    // cursor. The cursor belongs to the test and must outlive the runs. Linking comes last,
    // because the handler follows from the changed kind.
    ASSERT_EQ(instructions.front().kind, MathOp::ChannelByName);
    instructions.front().kind = MathOp::Channel;
    instructions.front().setPointer(&cursor);
    linkForTest(*program);
    MathVM vm;
    // Without a time base every element reads time 0.
    vmtExpectBlock(vm.bind(*program, 1), 1, vmtReal(3.0), "channel times two");
    vmtExpectBlock(vm.bind(*program, 4), 4, vmtReal(3.0), "channel times two, four samples");

    // Kept by a variable, the channel stays a reference until read.
    MathVM other;
    const MathValue x{MathOp::Variable, 0, 0};
    other.setBlockLength(1);
    other.assignVariable(x, MathValue{MathOp::Channel, reinterpret_cast<uintptr_t>(&cursor), 0}, 0);
    EXPECT_EQ(other.readVariable(x, 0).kind, MathOp::Channel);
    // Loading follows two steps, from the variable to the channel and from there to the first
    // sample, 1.5; reading the variable alone stops at the channel reference.
    EXPECT_EQ(other.loadElementAsReal(x), 1.5);

    // A raw read of a stored double truncates it.
    MathValueBlock raw;
    raw.count = 1;
    raw.uniform = true;
    raw.elements[0] = MathValue{MathOp::Channel, reinterpret_cast<uintptr_t>(&cursor), 0};
    // The cast replaces the reference in place by an Integer, so 1.5 becomes 1, while the path
    // through loadElementAsReal keeps the fraction.
    other.castRaw(raw);
    EXPECT_EQ(raw.elements[0].kind, MathOp::Integer);
    EXPECT_EQ(raw.elements[0].asInt(), 1);
}

TEST(MathVMTest, ChannelForNeedsAChannel)
{
    MathVM vm;
    try {
        vm.channelFor(MathValue::real(1.0), 0);
        ADD_FAILURE() << "a real gave a channel";
    } catch (const MathVMException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Failure to get channel from non-channel instruction");
    }
    // With no program bound and no time base, the time functions fall back to fixed answers:
    // seeking reports false, each position is time 0, there is one sample, and a layer time comes
    // back unchanged.
    EXPECT_FALSE(vm.seek(3));
    EXPECT_EQ(vm.timeAt(2), 0);
    EXPECT_EQ(vm.sampleCount(), 1);
    EXPECT_EQ(vm.toLayerTime(1234, 0), 1234);
}

} // namespace
} // namespace qmr
