/*
 * Checks how a math program is built and then read, by replaying hand-written lists of builder
 * calls instead of parsing script text. Each replay fills a program with postfix instructions,
 * name tables, flags and build errors, which the tests compare with expected values. Instruction
 * operands are 64-bit words that hold a value, a table index or a pointer, depending on the kind.
 * The later tests walk that postfix list backwards to find where an operand starts, then build the
 * ranges of call arguments, which has to happen after the replay. The script strings beside the
 * cases serve as trace labels and are not evaluated.
 */
#include "qmr/program/MathProgram.h"

#include <bit>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "MathProgramCalls.h"
#include "qmr/grammar/MathVMException.h"

namespace qmr {
namespace {

using namespace qmr::program_calls;

// The zero defaults are still compared, so a case that names just a kind also demands that both
// operand words are zero.
struct ExpectedInstruction {
    MathOp kind;
    uint64_t operand = 0;
    uint64_t extra = 0;
};

// Real operands are compared by bit pattern, so the match is exact, with no rounding tolerance. An
// integer argument such as bits(2) is converted to 2.0 first.
uint64_t bits(double value)
{
    return std::bit_cast<uint64_t>(value);
}

// A call instruction carries the function object's address, so this lookup has to yield the same
// object that the build found. The info must have a function model, since it is dereferenced here.
// A count of -1 finds a variadic function such as max.
uint64_t address(const MathInfoRef& info, const char16_t* name, int32_t count)
{
    return reinterpret_cast<uintptr_t>(info->functions->lookup(name, count).get());
}

// A failed ASSERT in here leaves this helper but not the test that called it, so the caller's
// later checks still run.
void expectInstructions(const MathProgram& program, const std::vector<ExpectedInstruction>& expected)
{
    const auto& actual = program.instructions();
    // A size mismatch has to stop the helper, because the loop indexes the actual list by the
    // expected size.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].operand, expected[i].operand);
        EXPECT_EQ(actual[i].extra, expected[i].extra);
        // A build leaves the handler unset, whatever the kind of instruction.
        EXPECT_EQ(actual[i].handler, nullptr);
    }
}

// The setters share one operand word, so each reading is valid only for the kind that was stored
// last.
TEST(MathInstructionTest, OperandReadings)
{
    MathInstruction instruction;
    instruction.setReal(-2.5);
    EXPECT_EQ(instruction.realOperand(), -2.5);
    instruction.setInt(-3);
    EXPECT_EQ(instruction.intOperand(), -3);
    // Negative integers are stored in two's complement over the full 64 bits: 2^64 - 3 ends in FD.
    EXPECT_EQ(instruction.operand, 0xFFFFFFFFFFFFFFFDull);
    const MathProgram::UnitConversion conversion;
    instruction.setPointer(&conversion);
    EXPECT_EQ(instruction.pointerOperand<const MathProgram::UnitConversion>(), &conversion);
    instruction.setPointer(nullptr);
    EXPECT_EQ(instruction.operand, 0u);
}

TEST(MathProgramTest, ConstructedEmpty)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    EXPECT_TRUE(program.instructions().empty());
    // -1 means that no layer is current, since 0 would be a usable index.
    EXPECT_EQ(program.currentLayerIndex(), -1);
    EXPECT_EQ(program.timeBaseRateHz(), -1.0);
    EXPECT_FALSE(program.layerMode() || program.usesLaps() || program.usesDistance() || program.usesFilters() ||
                 program.sequential() || program.alignByDistance());
    EXPECT_EQ(program.info(), info);
    ASSERT_NE(program.unitsModel(), nullptr);
    // Comparing addresses shows that the program refers to the info's active units model itself
    // and does not hold a copy.
    EXPECT_EQ(program.unitsModel().get(), &info->units->active());
    program.setSource(u"'speed' * 3.6");
    EXPECT_EQ(program.source(), zarn::String(u"'speed' * 3.6"));
}

// Covers the instruction emitted for each kind of builder call, including constants that are
// folded to plain values.
TEST(MathProgramTest, InstructionsPerConstruct)
{
    const MathInfoRef info = makeTestInfo();
    struct Case {
        const char* script;
        BuilderCalls calls;
        std::vector<ExpectedInstruction> expected;
    };
    // Channel, variable and unit operands are indexes into the program's tables. In the $a and $b
    // case, $a receives 0 and finds it again on its second use, while $b receives 1. A call puts
    // the function's address in the operand and the actual argument count in extra, so max(1, 2,
    // 3) is looked up as variadic but still stores 3. PI yields 3.0 because the test table's own
    // entry wins over the built-in constant.
    const std::vector<Case> cases = {
        {"'speed' * 3.6",
         {channel(u"speed", 1), real(3.6), op(MathOp::Multiply), op(MathOp::End)},
         {{MathOp::ChannelByName, 0}, {MathOp::Real, bits(3.6)}, {MathOp::Multiply}, {MathOp::End}}},
        {"0xFF", {integer(255), op(MathOp::End)}, {{MathOp::Integer, 255}, {MathOp::End}}},
        {"unsigned from a table", {unsignedInteger(~0ull)}, {{MathOp::Unsigned, ~0ull}}},
        {"-x", {variable(u"x"), op(MathOp::Negate)}, {{MathOp::Variable, 0}, {MathOp::Negate}}},
        {"$a = 2; $a + $b",
         {variable(u"$a"), real(2), op(MathOp::Assign), variable(u"$a"), variable(u"$b"), op(MathOp::Add)},
         {{MathOp::Variable, 0},
          {MathOp::Real, bits(2)},
          {MathOp::Assign},
          {MathOp::Variable, 0},
          {MathOp::Variable, 1},
          {MathOp::Add}}},
        {"E", {constant(u"E")}, {{MathOp::Real, bits(std::numbers::e)}}},
        {"true", {constant(u"true")}, {{MathOp::Integer, 1}}},
        // The table's own constants come first and carry their extra word.
        {"K", {constant(u"K")}, {{MathOp::Integer, 7, 9}}},
        {"PI", {constant(u"PI")}, {{MathOp::Real, bits(3.0)}}},
        {"sin(1)",
         {real(1), call(u"sin", 1)},
         {{MathOp::Real, bits(1)}, {MathOp::FunctionCall, address(info, u"sin", 1), 1}}},
        {"max(1, 2, 3)",
         {real(1), real(2), real(3), call(u"max", 3)},
         {{MathOp::Real, bits(1)},
          {MathOp::Real, bits(2)},
          {MathOp::Real, bits(3)},
          {MathOp::FunctionCall, address(info, u"max", -1), 3}}},
        {"now()", {call(u"now", 0)}, {{MathOp::FunctionCall, address(info, u"now", 0), 0}}},
        {"2 [km/h] [m/s]",
         {real(2), units(u"km/h", 3), units(u"m/s", 9)},
         {{MathOp::Real, bits(2)}, {MathOp::Units, 0}, {MathOp::Units, 1}}},
        {"layer(1) 'a'",
         {real(1), op(MathOp::LayerBegin), channel(u"a"), op(MathOp::LayerEnd), op(MathOp::End)},
         {{MathOp::Real, bits(1)}, {MathOp::LayerBegin}, {MathOp::ChannelByName, 0}, {MathOp::LayerEnd}, {MathOp::End}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case needs a fresh program because name tables survive a replay. With a shared one,
        // channel 'a' in the last case would get index 1 after 'speed' instead of 0.
        MathProgram program(info);
        replay(program, info, c.calls);
        expectInstructions(program, c.expected);
        EXPECT_TRUE(program.errors().empty());
    }
}

TEST(MathProgramTest, TablesAndFlagsOfABuild)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    replay(program, info,
           {real(1), op(MathOp::LayerBegin), channel(u"a"), units(u"km/h"), units(u"km/h"), op(MathOp::LayerEnd),
            call(u"sin", 1), call(u"nosuch", 0), op(MathOp::End)});
    EXPECT_TRUE(program.layerMode());
    // Unit texts are not merged: the same text used twice takes two entries, unlike channel and
    // variable names.
    EXPECT_EQ(program.unitTexts(), (std::vector<zarn::String>{u"km/h", u"km/h"}));
    // A function name is recorded even when its lookup fails, so nosuch is listed next to sin.
    EXPECT_EQ(program.usedFunctions(), (std::set<zarn::String>{u"nosuch", u"sin"}));
    EXPECT_TRUE(program.usesFunction(u"sin"));
    EXPECT_TRUE(program.usesFunction(u"nosuch"));
    // Function names are matched with regard to case.
    EXPECT_FALSE(program.usesFunction(u"Sin"));
    // Requirements of the calls are read when the program is bound, not here.
    EXPECT_FALSE(program.sequential());

    // The stale entry shows that the copy replaces the set's contents instead of adding to them.
    // The result is empty even though channel 'a' was built, so building alone does not mark a
    // channel as referenced.
    std::set<zarn::String> referenced{u"stale"};
    program.copyReferencedChannels(referenced);
    EXPECT_TRUE(referenced.empty());
}

// Indexes given to channel and variable names stay stable when the same program is built again.
TEST(MathProgramTest, NameTablesPersistOverBegin)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    // The first build leaves something behind in each place the second must reset: an error from
    // the unknown unit, a unit text, a used function and layer mode.
    replay(program, info,
           {channel(u"a"), channel(u"b"), op(MathOp::Add), channel(u"a"), op(MathOp::Add), variable(u"$x"),
            units(u"furlongs"), call(u"sin", 1), op(MathOp::LayerBegin), op(MathOp::End)});
    EXPECT_EQ(program.channelNames(), (std::vector<zarn::String>{u"a", u"b"}));
    ASSERT_EQ(program.errors().size(), 1u);

    replay(program, info,
           {channel(u"b"), channel(u"c"), channel(u"A"), variable(u"$y"), variable(u"$x"), op(MathOp::End)});
    // b keeps index 1 from the first build and c is appended as 2. A differs from a by case, so it
    // becomes 3. $x is still 0 although $y is used before it.
    expectInstructions(program, {{MathOp::ChannelByName, 1},
                                 {MathOp::ChannelByName, 2},
                                 {MathOp::ChannelByName, 3},
                                 {MathOp::Variable, 1},
                                 {MathOp::Variable, 0},
                                 {MathOp::End}});
    EXPECT_EQ(program.channelNames(), (std::vector<zarn::String>{u"a", u"b", u"c", u"A"}));
    EXPECT_EQ(program.variables(), (std::vector<zarn::String>{u"$x", u"$y"}));
    // Everything else belongs to one build.
    EXPECT_TRUE(program.errors().empty());
    EXPECT_TRUE(program.unitTexts().empty());
    EXPECT_TRUE(program.usedFunctions().empty());
    EXPECT_FALSE(program.layerMode());
}

// A failed build step does not stop the build: it adds an Error instruction whose operand is the
// index of its entry in the error list.
TEST(MathProgramTest, BuildErrors)
{
    const MathInfoRef info = makeTestInfo();
    const MathInfoRef noFunctions = makeTestInfo(false);
    struct Case {
        const char* script;
        // This is the info handed to the replay; the program itself is constructed with the full
        // one in every case.
        MathInfoRef info;
        BuilderCalls calls;
        const char16_t* message;
        int32_t position;
        int32_t length;
        std::vector<ExpectedInstruction> expected;
    };
    // The position comes from the builder call and the length is that of the offending name. In "3
    // [furlongs]" the name starts after the bracket at 3 and is 8 long. Arguments emitted before a
    // bad call stay in the list, and Error takes the place of the call. The arity message gives
    // one number when the count is fixed, as for atan2, and a range when it varies, as for
    // integrate.
    const std::vector<Case> cases = {
        {"1 + nope", info, {real(1), constant(u"nope", 4), op(MathOp::Add)}, u"Undefined constant: 'nope'.", 4, 4,
         {{MathOp::Real, bits(1)}, {MathOp::Error, 0}, {MathOp::Add}}},
        {"pi (case)", info, {constant(u"pi", 0)}, u"Undefined constant: 'pi'.", 0, 2, {{MathOp::Error, 0}}},
        // The Units instruction stays before its Error instruction.
        {"3 [furlongs]", info, {real(3), units(u"furlongs", 3)}, u"Undefined units: 'furlongs'.", 3, 8,
         {{MathOp::Real, bits(3)}, {MathOp::Units, 0}, {MathOp::Error, 0}}},
        {"nosuch(1)", info, {real(1), call(u"nosuch", 1, 0)}, u"Undefined function: 'nosuch'.", 0, 6,
         {{MathOp::Real, bits(1)}, {MathOp::Error, 0}}},
        {"Sin(1)", info, {real(1), call(u"Sin", 1, 2)}, u"Undefined function: 'Sin'.", 2, 3,
         {{MathOp::Real, bits(1)}, {MathOp::Error, 0}}},
        {"atan2(1)", info, {real(1), call(u"atan2", 1, 0)},
         u"Invalid number of arguments for function: 'atan2'. 2 expected.", 0, 5,
         {{MathOp::Real, bits(1)}, {MathOp::Error, 0}}},
        {"1 + integrate(1, 2, 3)", info, {real(1), real(1), real(2), real(3), call(u"integrate", 3, 4)},
         u"Invalid number of arguments for function: 'integrate'. Between 1 and 2 arguments expected.", 4, 9,
         {{MathOp::Real, bits(1)}, {MathOp::Real, bits(1)}, {MathOp::Real, bits(2)}, {MathOp::Real, bits(3)},
          {MathOp::Error, 0}}},
        {"sin(1) without a function model", noFunctions, {real(1), call(u"sin", 1, 0)},
         u"Undefined function: 'sin'.", 0, 3, {{MathOp::Real, bits(1)}, {MathOp::Error, 0}}},
        {"sin(1) without a symbol table", MathInfoRef(), {real(1), call(u"sin", 1, 0)},
         u"Undefined function: 'sin'.", 0, 3, {{MathOp::Real, bits(1)}, {MathOp::Error, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        MathProgram program(info);
        replay(program, c.info, c.calls);
        expectInstructions(program, c.expected);
        // Must be an ASSERT, because the next line reads the first entry.
        ASSERT_EQ(program.errors().size(), 1u);
        const MathProgram::BuildError& error = program.errors()[0];
        EXPECT_EQ(error.message, zarn::String(c.message));
        EXPECT_EQ(error.position, c.position);
        EXPECT_EQ(error.length, c.length);
        EXPECT_EQ(error.flags, 0);
    }
}

TEST(MathProgramTest, ErrorsIndexTheirOwnEntries)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    replay(program, info, {constant(u"a", 0), constant(u"bb", 4), op(MathOp::Add), op(MathOp::End)});
    expectInstructions(program, {{MathOp::Error, 0}, {MathOp::Error, 1}, {MathOp::Add}, {MathOp::End}});
    ASSERT_EQ(program.errors().size(), 2u);
    EXPECT_EQ(program.errors()[1].message, zarn::String(u"Undefined constant: 'bb'."));
    EXPECT_EQ(program.errors()[1].position, 4);
    EXPECT_EQ(program.errors()[1].length, 2);
}

// Without a symbol table an unknown unit passes with no error, whereas a function call in the same
// situation is reported as undefined.
TEST(MathProgramTest, UnitsWithoutSymbolTableAreNotChecked)
{
    MathProgram program(makeTestInfo());
    replay(program, MathInfoRef(), {real(3), units(u"furlongs", 3)});
    expectInstructions(program, {{MathOp::Real, bits(3)}, {MathOp::Units, 0}});
    EXPECT_TRUE(program.errors().empty());
}

// Walks the raw kind numbers, including -1 below and 53 above the accepted values, so renumbering
// the enumerators makes this test fail.
TEST(MathProgramTest, ArityOfEveryKind)
{
    for (int32_t kind = -1; kind <= 53; ++kind) {
        SCOPED_TRACE(kind);
        const auto op = static_cast<MathOp>(kind);
        // Stays -1 for kinds that must throw, which here are -1 to 2, 52 and 53.
        int expected = -1;
        if (kind >= 3 && kind <= 5)
            expected = 1;
        else if ((kind >= 6 && kind <= 24) || (kind >= 37 && kind <= 47))
            expected = 2;
        else if ((kind >= 25 && kind <= 29) || kind == 31 || kind == 51)
            expected = 0;
        else if (kind == 30 || (kind >= 33 && kind <= 36) || kind == 48 || kind == 49 || kind == 50)
            expected = 1;
        else if (kind == 32)
            expected = 0;  // a call's count is its own extra
        if (expected < 0) {
            try {
                MathProgram::getArity(op);
                // Reached only when getArity returns, which is the failure being looked for.
                ADD_FAILURE() << "no exception";
            } catch (const MathVMException& e) {
                EXPECT_EQ(e.message(), zarn::String(u"MathProgram::getArity unhandled instruction type"));
            }
        } else {
            EXPECT_EQ(MathProgram::getArity(op), expected);
        }
    }
    // These named checks tie the layer and end markers to the numeric table above.
    EXPECT_EQ(MathProgram::getArity(MathOp::LayerEnd), 0);
    EXPECT_EQ(MathProgram::getArity(MathOp::LayerBegin), 1);
    EXPECT_THROW(MathProgram::getArity(MathOp::End), MathVMException);
}

// operandStart(i) gives the index of the first instruction of the subexpression that ends at i.
TEST(MathProgramTest, OperandStartAndArgumentRanges)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    // a + s(b, c)
    replay(program, info,
           {channel(u"a"), channel(u"b"), channel(u"c"), call(u"s", 2), op(MathOp::Add), op(MathOp::End)});
    EXPECT_EQ(program.operandStart(2), 2u);
    EXPECT_EQ(program.operandStart(1), 1u);
    EXPECT_EQ(program.operandStart(3), 1u);
    // Add takes the call ending at 3, which starts at 1, and then the operand ending at 0, so the
    // whole sum starts at 0.
    EXPECT_EQ(program.operandStart(4), 0u);
    EXPECT_EQ(program.operandStart(0), 0u);

    // Ranges are looked up by instruction address and hold instruction addresses, so they belong
    // to the list as it stands now.
    program.buildArgumentRanges();
    const auto& list = program.instructions();
    // Both ends are inclusive: the second pointer is the last instruction of the last argument,
    // not one past it.
    EXPECT_EQ(program.argumentRange(&list[3]), MathProgram::ArgumentRange(&list[1], &list[2]));
    // The first instruction is the key for the range of the whole program, which stops before End.
    EXPECT_EQ(program.argumentRange(&list[0]), MathProgram::ArgumentRange(&list[0], &list[4]));
    // Any other key is inserted empty.
    EXPECT_EQ(program.argumentRange(&list[4]), MathProgram::ArgumentRange(nullptr, nullptr));
}

TEST(MathProgramTest, ArgumentRangesOfNestedCalls)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    // s(-b * 2, sin(c)) + integrate(now()) + max(1, 2): only sequential calls
    // with a declared count get a range.
    replay(program, info,
           {channel(u"b"), op(MathOp::Negate), real(2), op(MathOp::Multiply),  // 0..3
            channel(u"c"), call(u"sin", 1),                                    // 4, 5
            call(u"s", 2),                                                     // 6
            call(u"now", 0), call(u"integrate", 1), op(MathOp::Add),           // 7, 8, 9
            real(1), real(2), call(u"max", 2), op(MathOp::Add),                // 10..13
            op(MathOp::End)});                                                 // 14
    // Multiply at 3 takes the real at 2 and the Negate at 1, which in turn takes the channel at 0.
    EXPECT_EQ(program.operandStart(3), 0u);
    EXPECT_EQ(program.operandStart(5), 4u);
    EXPECT_EQ(program.operandStart(9), 0u);
    EXPECT_EQ(program.operandStart(8), 7u);
    program.buildArgumentRanges();
    const auto& list = program.instructions();
    const MathProgram::ArgumentRange none(nullptr, nullptr);
    EXPECT_EQ(program.argumentRange(&list[6]), MathProgram::ArgumentRange(&list[0], &list[5]));
    // The single argument is the one instruction at 7, so both ends are equal.
    EXPECT_EQ(program.argumentRange(&list[8]), MathProgram::ArgumentRange(&list[7], &list[7]));
    EXPECT_EQ(program.argumentRange(&list[5]), none);   // sin is not sequential
    EXPECT_EQ(program.argumentRange(&list[7]), none);   // now takes no argument
    EXPECT_EQ(program.argumentRange(&list[12]), none);  // max is variadic
    EXPECT_EQ(program.argumentRange(&list[0]), MathProgram::ArgumentRange(&list[0], &list[13]));
}

// LayerEnd has arity 0, so arity alone would make it a complete operand.
TEST(MathProgramTest, ALayerExpressionIsOneOperand)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    // s(a, layer(2)(b)): the second argument runs from the layer number on.
    replay(program, info,
           {channel(u"a"), real(2), op(MathOp::LayerBegin), channel(u"b"), op(MathOp::LayerEnd),  // 0..4
            call(u"s", 2), op(MathOp::End)});                                                      // 5, 6
    EXPECT_EQ(program.operandStart(4), 1u);
    // If LayerEnd at 4 counted as an operand by itself, the first argument would appear to end at
    // 3 and this would give 3 instead of 0.
    EXPECT_EQ(program.operandStart(5), 0u);
    program.buildArgumentRanges();
    const auto& list = program.instructions();
    EXPECT_EQ(program.argumentRange(&list[5]), MathProgram::ArgumentRange(&list[0], &list[4]));
}

TEST(MathProgramTest, ArgumentRangesAreRebuilt)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    replay(program, info, {real(1), real(2), call(u"s", 2), op(MathOp::End)});
    program.buildArgumentRanges();
    // This local hides the call() builder helper for the rest of the test, so the replay below
    // cannot use that helper.
    const auto* call = &program.instructions()[2];
    EXPECT_EQ(program.argumentRange(call).first, &program.instructions()[0]);

    // An empty program has no range, not even for its start.
    replay(program, info, {op(MathOp::End)});
    program.buildArgumentRanges();
    // The instruction may sit at the same address as before, so a range left over from the first
    // build could show up here if rebuilding did not clear the old entries.
    EXPECT_EQ(program.argumentRange(&program.instructions()[0]), MathProgram::ArgumentRange(nullptr, nullptr));
}

} // namespace
} // namespace qmr
