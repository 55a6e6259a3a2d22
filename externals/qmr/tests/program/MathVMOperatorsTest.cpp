/*
 * Checks the casts, operators and function calls of MathVM by calling them directly on small value
 * blocks, in most tests without a compiled script. A test builds a block with a uniform flag of
 * its own choice, hands it to a cast or operator that changes it in place, and compares kinds,
 * payloads and the flag. Tests that go through the stack keep a fixed order: bind a program to set
 * the block length, push the operands, set the current instruction, then call the handler and read
 * the top.
 */
#include "qmr/program/MathVM.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MathVMScripts.h"
#include "qmr/grammar/MathFunctionTable.h"

namespace qmr {
namespace {

using namespace qmr::vm_scripts;

constexpr double kVmoNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kVmoInf = std::numeric_limits<double>::infinity();
// Expected from realToUnsigned when the real does not fit: 2^63, the same bits as the smallest
// int64_t, which realToSigned gives in that case.
constexpr uint64_t kVmoTop = uint64_t(1) << 63;

// The flag is stored as given, not worked out from the values, so a test can build a block whose
// flag and kinds disagree, as UpdateUniformOnlyClears does. The list must not be longer than the
// block's element storage.
MathValueBlock vmoBlockOf(std::vector<MathValue> values, bool uniform)
{
    MathValueBlock block;
    block.count = static_cast<int64_t>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        block.elements[i] = values[i];
    block.uniform = uniform;
    return block;
}

// The block is taken by value, so the cast works on a copy. When nothing is thrown the fixed text
// comes back, and a failed comparison then shows plainly that the cast accepted the block.
std::string vmoCastMessage(void (MathVM::*cast)(MathValueBlock&), MathValueBlock block)
{
    MathVM vm;
    try {
        (vm.*cast)(block);
    } catch (const MathVMException& e) {
        return zarn::toUtf8(e.message());
    }
    return "no exception";
}

TEST(MathVMOperatorsTest, RealToSignedIsDefinedEverywhere)
{
    struct Case {
        double value;
        int64_t expected;
    };
    const int64_t smallest = std::numeric_limits<int64_t>::min();
    // The edges matter here: -2^63 is itself a valid int64_t, while +2^63 is one past the largest
    // and falls back to the same number. 9.3e18 lies just outside the range, which ends near
    // 9.22e18.
    const Case cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {-0.0, 0},
        {0x1p62, int64_t(1) << 62},
        {-0x1p63, smallest},
        {0x1p63, smallest},
        {9.3e18, smallest},
        {-9.3e18, smallest},
        {1e300, smallest},
        {kVmoInf, smallest},
        {-kVmoInf, smallest},
        {kVmoNaN, smallest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(realToSigned(c.value), c.expected) << c.value;
}

// Small negative reals wrap instead of failing: -1.5 is cut to -1, which as 64 bits is all ones.
// Reals from 2^63 up to but not including 2^64 keep their exact value; beyond that, and for NaN,
// the answer is 2^63.
TEST(MathVMOperatorsTest, RealToUnsignedIsDefinedEverywhere)
{
    struct Case {
        double value;
        uint64_t expected;
    };
    // 2^63 + 2048 is the next double after 2^63, so it is the smallest step that shows the upper
    // half is converted exactly. 1e19 also lies in that half, above the signed range.
    const Case cases[] = {
        {1.9, 1},
        {-1.5, ~uint64_t(0)},
        {-2.0, ~uint64_t(0) - 1},
        {0x1p63, kVmoTop},
        {0x1p63 + 2048.0, kVmoTop | 2048},
        {1e19, 10000000000000000000ull},
        {0x1p64, kVmoTop},
        {1e300, kVmoTop},
        {kVmoInf, kVmoTop},
        {-kVmoInf, kVmoTop},
        {-1e300, kVmoTop},
        {kVmoNaN, kVmoTop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(realToUnsigned(c.value), c.expected) << c.value;
}

// One table drives all five casts through member pointers. The uniform column matters because a
// cast may treat a block with the flag set differently from one it has to inspect element by
// element.
TEST(MathVMOperatorsTest, CastsByKind)
{
    struct Case {
        const char* what;
        void (MathVM::*cast)(MathValueBlock&);
        std::vector<MathValue> in;
        bool uniform;
        std::vector<MathValue> out;
    };
    using V = MathValue;
    // The largest unsigned value has no exact double and rounds up to 2^64, hence the expected
    // 18446744073709551616.0. For castBool the fraction is dropped before the test for zero: 0.5
    // and -0.9 give 0, while NaN and 3e9 give 1.
    const Case cases[] = {
        {"real of uniform signed", &MathVM::castReal, {V::integer(-3), V::integer(4)}, true, {V::real(-3), V::real(4)}},
        {"real of uniform unsigned", &MathVM::castReal, {V::unsignedValue(~uint64_t(0))}, true,
         {V::real(18446744073709551616.0)}},
        {"real of mixed", &MathVM::castReal, {V::integer(2), V::unsignedValue(3), V::real(1.5)}, false,
         {V::real(2), V::real(3), V::real(1.5)}},
        {"int of uniform unsigned", &MathVM::castInt, {V::unsignedValue(~uint64_t(0))}, true, {V::integer(-1)}},
        {"int of uniform real", &MathVM::castInt, {V::real(-2.7), V::real(kVmoNaN)}, true,
         {V::integer(-2), V::integer(std::numeric_limits<int64_t>::min())}},
        {"int of mixed real and signed", &MathVM::castInt, {V::real(2.5), V::integer(3)}, false,
         {V::integer(2), V::integer(3)}},
        {"unsigned of uniform signed", &MathVM::castUnsigned, {V::integer(-1)}, true, {V::unsignedValue(~uint64_t(0))}},
        {"unsigned of uniform real", &MathVM::castUnsigned, {V::real(-1.5), V::real(0x1p64)}, true,
         {V::unsignedValue(~uint64_t(0)), V::unsignedValue(kVmoTop)}},
        {"unsigned of mixed", &MathVM::castUnsigned, {V::integer(-2), V::unsignedValue(5), V::real(2.5)}, false,
         {V::unsignedValue(~uint64_t(0) - 1), V::unsignedValue(5), V::unsignedValue(2)}},
        {"bool of reals", &MathVM::castBool,
         {V::real(0.5), V::real(1.0), V::real(-1.0), V::real(kVmoNaN), V::real(3e9), V::real(-0.9), V::real(0.0)}, true,
         {V::integer(0), V::integer(1), V::integer(1), V::integer(1), V::integer(1), V::integer(0), V::integer(0)}},
        {"bool of integers", &MathVM::castBool, {V::integer(0), V::unsignedValue(5), V::integer(-7)}, false,
         {V::integer(0), V::integer(1), V::integer(1)}},
        {"raw of numbers", &MathVM::castRaw, {V::real(2.9), V::integer(-4), V::unsignedValue(7)}, false,
         {V::integer(2), V::integer(-4), V::unsignedValue(7)}},
    };
    for (const Case& c : cases) {
        MathVM vm;
        MathValueBlock block = vmoBlockOf(c.in, c.uniform);
        (vm.*c.cast)(block);
        ASSERT_EQ(block.count, static_cast<int64_t>(c.out.size())) << c.what;
        for (size_t i = 0; i < c.out.size(); ++i) {
            // The kind is compared as well as the payload, since equal bits can mean different
            // numbers: -1 as a signed value and the largest unsigned value share one pattern.
            EXPECT_EQ(block.elements[i].kind, c.out[i].kind) << c.what << " element " << i;
            EXPECT_EQ(block.elements[i].payload, c.out[i].payload) << c.what << " element " << i;
        }
        // castRaw is left out because it keeps the signed or unsigned kind of its input, so its
        // result can stay mixed. The other casts bring all elements to one kind and must set the
        // flag, even when the input came without it.
        if (c.cast != &MathVM::castRaw) {
            EXPECT_TRUE(block.uniform) << c.what;
        }
    }
}

TEST(MathVMOperatorsTest, CastsRejectKindsTheyCannotTake)
{
    // A default value holds no number, so it stands in for an operand that no cast can take. It is
    // tried in uniform blocks and behind a valid element, where a check of the first element alone
    // would miss it.
    const MathValue nothing{};
    EXPECT_EQ(vmoCastMessage(&MathVM::castReal, vmoBlockOf({nothing}, true)), "castReal: invalid argument type.");
    EXPECT_EQ(vmoCastMessage(&MathVM::castReal, vmoBlockOf({MathValue::real(1), nothing}, false)),
              "castReal: invalid argument type.");
    EXPECT_EQ(vmoCastMessage(&MathVM::castInt, vmoBlockOf({nothing}, true)), "castInt: invalid argument type.");
    // Unsigned is rejected only in a block that is not uniform.
    EXPECT_EQ(vmoCastMessage(&MathVM::castInt, vmoBlockOf({MathValue::integer(1), MathValue::unsignedValue(2)}, false)),
              "castInt: invalid argument type.");
    EXPECT_EQ(vmoCastMessage(&MathVM::castUnsigned, vmoBlockOf({nothing}, true)), "castInt: invalid argument type.");
    EXPECT_EQ(vmoCastMessage(&MathVM::castBool, vmoBlockOf({nothing}, true)), "castBool: invalid argument type.");
    EXPECT_EQ(vmoCastMessage(&MathVM::castRaw, vmoBlockOf({nothing}, true)), "castRaw: invalid argument type.");
    EXPECT_EQ(vmoCastMessage(&MathVM::castRaw, vmoBlockOf({MathValue::integer(1), nothing}, false)),
              "castRaw: invalid argument type.");
}

TEST(MathVMOperatorsTest, UniformSignedBlockIsUntouchedByCastInt)
{
    MathVM vm;
    MathValueBlock block = vmoBlockOf({MathValue::integer(5), MathValue::integer(-5)}, true);
    // The 77 is a marker: had castInt stored new values in place of the old ones, the extra field
    // would not be expected to survive. A uniform signed block is already in the target form and
    // must come back whole.
    block.elements[1].extra = 77;
    vm.castInt(block);
    EXPECT_EQ(block.elements[0].asInt(), 5);
    EXPECT_EQ(block.elements[1].asInt(), -5);
    EXPECT_EQ(block.elements[1].extra, 77u);
}

// updateUniform can turn the flag off but not on, so code that sets it beforehand relies on this
// call to withdraw a wrong claim.
TEST(MathVMOperatorsTest, UpdateUniformOnlyClears)
{
    MathValueBlock same = vmoBlockOf({MathValue::real(1), MathValue::real(2)}, true);
    same.updateUniform();
    EXPECT_TRUE(same.uniform);

    MathValueBlock kinds = vmoBlockOf({MathValue::real(1), MathValue::integer(2)}, true);
    kinds.updateUniform();
    EXPECT_FALSE(kinds.uniform);

    // Both elements have the kind Variable but refer to different payloads, 0 and 1, so the block
    // does not count as uniform. For plain numbers, as in the first case, differing payloads are
    // fine as long as the kinds agree.
    MathValueBlock references = vmoBlockOf({MathValue{MathOp::Variable, 0, 0}, MathValue{MathOp::Variable, 1, 0}}, true);
    references.updateUniform();
    EXPECT_FALSE(references.uniform);

    // Even two equal reals leave the flag off once it was off.
    MathValueBlock notSet = vmoBlockOf({MathValue::real(1), MathValue::real(1)}, false);
    notSet.updateUniform();
    EXPECT_FALSE(notSet.uniform);

    // Elements past the count do not count.
    MathValueBlock counted = vmoBlockOf({MathValue::real(1), MathValue::integer(1)}, true);
    counted.count = 1;
    counted.updateUniform();
    EXPECT_TRUE(counted.uniform);
}

TEST(MathVMOperatorsTest, MixedBlocksCombineElementByElement)
{
    MathVM vm;
    // The three left elements have three kinds, and adding a real turns each result into a real:
    // 2.0, 3.0 and 1.5. The flag was off before opAdd and has to be on afterwards.
    MathValueBlock left = vmoBlockOf({MathValue::integer(1), MathValue::unsignedValue(2), MathValue::real(0.5)}, false);
    MathValueBlock right = vmoBlockOf({MathValue::real(1), MathValue::real(1), MathValue::real(1)}, true);
    vm.opAdd(left, right);
    EXPECT_EQ(left.elements[0].asReal(), 2.0);
    EXPECT_EQ(left.elements[1].asReal(), 3.0);
    EXPECT_EQ(left.elements[2].asReal(), 1.5);
    EXPECT_TRUE(left.uniform);

    // A remainder of a signed constant by a block that is not uniform: fmod.
    MathValueBlock seven = vmoBlockOf({MathValue::integer(7), MathValue::integer(7)}, true);
    // Each pair picks its own rule. 7 by 2.5 goes through fmod and leaves 2.0 as a real, while 7
    // by the integer 0 gives the smallest int64_t instead of trapping. The results differ in kind,
    // so the block stays mixed.
    MathValueBlock divisors = vmoBlockOf({MathValue::real(2.5), MathValue::integer(0)}, false);
    vm.opModulo(seven, divisors);
    EXPECT_EQ(seven.elements[0].kind, MathOp::Real);
    EXPECT_EQ(seven.elements[0].asReal(), 2.0);
    EXPECT_EQ(seven.elements[1].kind, MathOp::Integer);
    EXPECT_EQ(seven.elements[1].asInt(), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(seven.uniform);

    // Unsigned pairs: the unsigned remainder, with the same zero rule.
    MathValueBlock big = vmoBlockOf({MathValue::unsignedValue(~uint64_t(0)), MathValue::unsignedValue(9)}, false);
    // The right operands are signed, yet the unsigned left side decides the kind of the result.
    // The first remainder is 5, the last digit of 18446744073709551615, and a zero divisor gives
    // 2^63.
    MathValueBlock by = vmoBlockOf({MathValue::integer(10), MathValue::integer(0)}, false);
    vm.opModulo(big, by);
    EXPECT_EQ(big.elements[0].kind, MathOp::Unsigned);
    EXPECT_EQ(big.elements[0].payload, ~uint64_t(0) % 10);
    EXPECT_EQ(big.elements[1].payload, kVmoTop);

    // Shifts of a mixed block.
    MathValueBlock values = vmoBlockOf({MathValue::integer(-2), MathValue::real(4.9)}, false);
    // The shift is logical: -2 shifted by 1 brings in a zero at the top and gives the largest
    // int64_t. A count is taken modulo 64, so 65 acts as 1, and 4.9 is first cut to 4, which
    // leaves 2.
    MathValueBlock counts = vmoBlockOf({MathValue::integer(1), MathValue::integer(65)}, true);
    vm.opShiftRight(values, counts);
    EXPECT_EQ(values.elements[0].asInt(), 0x7FFFFFFFFFFFFFFF);
    EXPECT_EQ(values.elements[1].asInt(), 2);
}

TEST(MathVMOperatorsTest, BinaryHandlersPopTheRightOperand)
{
    MathVM vm;
    MathProgram program(scriptInfo());
    // The program has no instructions; binding it serves to give the VM a block length of 2, so
    // that a pushed constant fills two elements. The check below reads the second one for that
    // reason.
    vm.bind(program, 2);
    vm.pushConstant(MathValue::integer(9));
    vm.pushConstant(MathValue::integer(4));
    // The left operand is pushed first, so 9 - 4 gives 5 and a swapped order would give -5. The
    // result replaces the left block and the right one is popped, which leaves a depth of 1.
    const MathInstruction subtract{MathVM::handlerFor(MathOp::Subtract), MathOp::Subtract, 0, 0};
    vm.setCurrentInstruction(&subtract);
    EXPECT_TRUE((vm.*subtract.handler)());
    EXPECT_EQ(vm.depth(), 1);
    EXPECT_EQ(vm.fromTop(1).elements[1].asReal(), 5.0);
}

TEST(MathVMOperatorsTest, HandlerTableCoversEveryInstructionKind)
{
    const MathVM::Handler unhandled = &MathVM::handleUnhandled;
    // The loop covers kinds on both sides of the Stop to End range where the numbering allows. A
    // kind outside it must map to handleUnhandled and not to null, so a dispatcher can call
    // whatever handlerFor returns.
    for (int32_t kind = 0; kind <= 60; ++kind) {
        const MathVM::Handler handler = MathVM::handlerFor(static_cast<MathOp>(kind));
        ASSERT_NE(handler, nullptr) << kind;
        const bool known = kind >= toInt(MathOp::Stop) && kind <= toInt(MathOp::End);
        EXPECT_EQ(handler == unhandled, !known) << kind;
    }
    EXPECT_EQ(MathVM::handlerFor(MathOp::Stop), &MathVM::handleStop);
    EXPECT_EQ(MathVM::handlerFor(MathOp::End), &MathVM::handleEnd);
    EXPECT_EQ(MathVM::handlerFor(MathOp::Units), &MathVM::handleUnresolvedUnits);
    EXPECT_EQ(MathVM::handlerFor(MathOp::FunctionCall), &MathVM::handleCall);
    EXPECT_EQ(MathVM::handlerFor(MathOp::LayerBegin), &MathVM::handleLayerBegin);
    EXPECT_EQ(MathVM::handlerFor(MathOp::LayerEnd), &MathVM::handleLayerEnd);
    for (const MathOp kind : {MathOp::Integer, MathOp::Unsigned, MathOp::Real, MathOp::ChannelByName, MathOp::Channel,
                              MathOp::Variable})
        EXPECT_EQ(MathVM::handlerFor(kind), &MathVM::handlePush) << toInt(kind);
    EXPECT_EQ(MathVM::handlerFor(MathOp::Add), (&MathVM::handleBinary<&MathVM::opAdd>));
    EXPECT_EQ(MathVM::handlerFor(MathOp::BitXorAssign), (&MathVM::handleBinary<&MathVM::opXorAssign>));
}

// A record of the library's own table, as the model hands it out.
zarn::RCPtrConst<MathFunction> vmoLibraryFunction(const zarn::String& name, int32_t count)
{
    // The argument count is part of the lookup, so a caller passes the name together with the
    // count it means to call with.
    return allMathFunctionsModel()->lookup(name, count, nullptr);
}

TEST(MathVMOperatorsTest, CallsFindTheirHandlers)
{
    for (const char16_t* name : {u"sin", u"cos", u"tan", u"asin", u"acos", u"atan", u"sinh", u"cosh", u"tanh",
                                 u"exp", u"ln", u"log", u"log10", u"floor", u"ceil", u"frac", u"sqr", u"sqrt",
                                 u"round", u"degtorad", u"radtodeg"}) {
        const auto function = vmoLibraryFunction(name, 1);
        ASSERT_TRUE(function) << zarn::toUtf8(zarn::String(name));
        EXPECT_NE(MathVM::handlerForCall(*function), nullptr) << zarn::toUtf8(zarn::String(name));
    }
    EXPECT_NE(MathVM::handlerForCall(*vmoLibraryFunction(u"atan2", 2)), nullptr);
    EXPECT_NE(MathVM::handlerForCall(*vmoLibraryFunction(u"pow", 2)), nullptr);
    // Every record of the table runs but layer, which the grammar turns
    // into layer instructions.
    for (size_t i = 0; i < mathFunctionCount(); ++i) {
        // The record is looked up again by name and count instead of being passed on directly,
        // because handlerForCall goes by which record it is given, as the impostor below shows.
        const MathFunction& record = mathFunctionAt(i);
        SCOPED_TRACE(zarn::toUtf8(record.name));
        if (record.name == zarn::String(u"layer"))
            EXPECT_EQ(MathVM::handlerForCall(*vmoLibraryFunction(record.name, record.argumentCount)), nullptr);
        else
            EXPECT_NE(MathVM::handlerForCall(*vmoLibraryFunction(record.name, record.argumentCount)), nullptr);
    }

    // Another function of the same name is not the library's.
    const MathFunction impostor(u"sin", 1, u"sin(x)", u"", 0);
    EXPECT_EQ(MathVM::handlerForCall(impostor), nullptr);
    // A callback of its own wins.
    const MathFunction own(u"mine", 1, u"mine(x)", u"", 0, &MathVM::handleNegate);
    EXPECT_EQ(MathVM::handlerForCall(own), &MathVM::handleNegate);
    // The grammar's records keep no callbacks of their own.
    for (size_t i = 0; i < mathFunctionCount(); ++i)
        EXPECT_EQ(mathFunctionAt(i).callback, nullptr);
}

// The handler for FunctionCall finds the function's own handler at run time from the record the
// instruction points to. Overwriting the compiled handlers with it forces that path, and sqrt(9) +
// 1 must still give 4 in the last element.
TEST(MathVMOperatorsTest, FunctionCallHandlerRunsTheFunctionsOwn)
{
    auto program = compileScript(u"sqrt(9) + 1");
    auto& instructions = mutableInstructions(*program);
    for (MathInstruction& instruction : instructions)
        if (instruction.kind == MathOp::FunctionCall)
            instruction.handler = MathVM::handlerFor(MathOp::FunctionCall);
    MathVM vm;
    const MathValueBlock result = vm.bind(*program, 3);
    ASSERT_EQ(result.count, 3);
    EXPECT_EQ(result.elements[2].asReal(), 4.0);

    // A record the library does not know, in place of the call's own.
    const MathFunction unknown(u"noise", 1, u"noise(x)", u"", 0);
    auto unbuilt = compileScript(u"noise(9)");
    for (MathInstruction& instruction : mutableInstructions(*unbuilt))
        if (instruction.kind == MathOp::FunctionCall) {
            instruction.handler = MathVM::handlerFor(MathOp::FunctionCall);
            // The instruction keeps a bare pointer and does not own the record, so the local must
            // outlive the bind below.
            instruction.setPointer(&unknown);
        }
    EXPECT_EQ(bindError(vm, *unbuilt, 1).value_or(""), "Unresolved function call");
}

TEST(MathVMOperatorsTest, ElementWiseFunctionsWorkOnMixedBlocks)
{
    MathVM vm;
    MathProgram program(scriptInfo());
    vm.bind(program, 3);
    vm.push(vmoBlockOf({MathValue::integer(4), MathValue::unsignedValue(9), MathValue::real(-1)}, false));
    const auto sqrtRecord = vmoLibraryFunction(u"sqrt", 1);
    // The instruction stores the record's address as a plain integer, so sqrtRecord has to stay in
    // scope until the handler has run. The last field is the argument count.
    const MathInstruction call{MathVM::handlerForCall(*sqrtRecord), MathOp::FunctionCall,
                               reinterpret_cast<uintptr_t>(sqrtRecord.get()), 1};
    vm.setCurrentInstruction(&call);
    EXPECT_TRUE((vm.*call.handler)());
    const MathValueBlock& top = vm.fromTop(1);
    EXPECT_EQ(top.elements[0].asReal(), 2.0);
    EXPECT_EQ(top.elements[1].asReal(), 3.0);
    EXPECT_TRUE(std::isnan(top.elements[2].asReal()));
    // Signed, unsigned and real inputs all become reals, NaN included, so the result is uniform
    // although the input was not.
    EXPECT_TRUE(top.uniform);
}

// Keeps a table, the function that wraps it and the call together, because the instruction holds
// just the function's address and needs it alive.
struct VmoTableCall {
    LookupTable::Ptr table{new LookupTable};
    zarn::RCPtr<MathFunction> function{new MathFunction(u"table", -1, u"table(...)", u"", 0)};
    MathInstruction call;

    explicit VmoTableCall(uint64_t count)
    {
        // The owner must be set before handlerForCall runs: the function has no callback and is
        // not in the library's table, so the owner is what leads to lookupTableQuery.
        function->owner = table;
        call = {MathVM::handlerForCall(*function), MathOp::FunctionCall, reinterpret_cast<uintptr_t>(function.get()),
                count};
    }
};

TEST(MathVMOperatorsTest, LookupTableQueryInterpolatesPerElement)
{
    VmoTableCall two(2);
    EXPECT_EQ(two.call.handler, &MathVM::lookupTableQuery);
    two.table->axes.resize(2);
    two.table->axes[0].setBreakpoints({0.0, 10.0});
    two.table->axes[1].setBreakpoints({0.0, 1.0});
    // First dimension fastest: (0,0) (10,0) (0,1) (10,1).
    two.table->values = {0.0, 100.0, 1000.0, 1100.0};

    MathVM vm;
    MathProgram program(scriptInfo());
    vm.bind(program, 3);
    // The argument for the first axis is pushed first. At 5 and 0.5 the first axis gives 50 in the
    // lower row and 1050 in the upper, and halfway between them is 550. The integer 10 is read as
    // a real: 100 and 1100 give 600.
    vm.push(vmoBlockOf({MathValue::real(5), MathValue::integer(10), MathValue::real(0)}, false));
    vm.pushConstant(MathValue::real(0.5));
    vm.setCurrentInstruction(&two.call);
    EXPECT_TRUE(vm.lookupTableQuery());
    EXPECT_EQ(vm.depth(), 1);
    const MathValueBlock& top = vm.fromTop(1);
    EXPECT_DOUBLE_EQ(top.elements[0].asReal(), 550.0);
    EXPECT_DOUBLE_EQ(top.elements[1].asReal(), 600.0);
    EXPECT_DOUBLE_EQ(top.elements[2].asReal(), 500.0);

    // With a count of 0 there is no argument block to read, so the query must throw before it
    // touches the stack for one.
    VmoTableCall none(0);
    vm.setCurrentInstruction(&none.call);
    try {
        vm.lookupTableQuery();
        ADD_FAILURE() << "a query without arguments went through";
    } catch (const MathVMException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "No parameters given to lookup table query");
    }
}

} // namespace
} // namespace qmr
