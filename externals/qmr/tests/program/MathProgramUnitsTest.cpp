/*
 * Feeds hand-written builder calls to a MathProgram, runs its unit pass and checks what the unit
 * suffixes turn into: a ConvertUnits instruction with or without a stored scale and offset, or an
 * exception with a given message. No script text is parsed here; the script strings in the tables
 * only label a failing row. compileError() replays the calls, compiles and turns the exception
 * into a value, and conversionOf() then reads what the instruction points at. A conversion belongs
 * to its program, so the tests read it while that program is still in scope.
 */
#include "qmr/program/MathProgram.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "MathProgramCalls.h"
#include "qmr/grammar/MathVMException.h"
#include "zarn/units/Unit.h"
#include "zarn/units/UnitQuantity.h"

namespace qmr {
namespace {

using namespace qmr::program_calls;

// Builds the calls and runs the unit pass; the message it throws (UTF-8, so
// that failures read), if any.
std::optional<std::string> compileError(MathProgram& program, const MathInfoRef& info, const BuilderCalls& calls)
{
    // Stands outside the try, so an exception thrown while the program is built fails the test
    // instead of passing for a message of the unit pass.
    replay(program, info, calls);
    try {
        program.compile();
    } catch (const MathVMException& e) {
        return zarn::toUtf8(e.message());
    }
    // No value means that compile() returned, which stays distinct from an exception whose message
    // is empty.
    return std::nullopt;
}

// The result is null when the instruction has nothing to convert. The kind is checked with EXPECT
// because ASSERT cannot be used in a function that returns a value; after a wrong kind the operand
// is still read.
const MathProgram::UnitConversion* conversionOf(const MathInstruction& instruction)
{
    EXPECT_EQ(instruction.kind, MathOp::ConvertUnits);
    return instruction.pointerOperand<const MathProgram::UnitConversion>();
}

TEST(MathProgramUnitsTest, ConvertsBetweenUnitsOfOneQuantity)
{
    const MathInfoRef info = makeTestInfo();
    struct Case {
        const char* script;
        const char16_t* from;
        const char16_t* to;
        double scale;
        // Added after the scaling: F = 1.8 * C + 32, so 3 C becomes 37.4 F.
        double offset;
    };
    // A quantity may stand before the colon, and [speed:m/s] converts just as [m/s] does.
    // Converting [m] to [m] still stores a conversion, with scale 1, rather than leaving the
    // operand null.
    const Case cases[] = {
        {"3 [m/s] [km/h]", u"m/s", u"km/h", 3.6, 0.0},
        {"3 [km/h] [m/s]", u"km/h", u"m/s", 1 / 3.6, 0.0},
        {"3 [C] [F]", u"C", u"F", 1.8, 32.0},
        {"3 [speed:m/s] [kph]", u"speed:m/s", u"kph", 3.6, 0.0},
        {"3 [m] [m]", u"m", u"m", 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        MathProgram program(info);
        ASSERT_EQ(compileError(program, info, {real(3), units(c.from, 3), units(c.to, 9), op(MathOp::End)}),
                  std::nullopt);
        EXPECT_TRUE(program.errors().empty());
        const auto& list = program.instructions();
        // Four calls give four instructions: both suffixes are rewritten in place, so indices 1
        // and 2 are the first and the second suffix.
        ASSERT_EQ(list.size(), 4u);
        // A literal has no unit: the first suffix only names it.
        EXPECT_EQ(conversionOf(list[1]), nullptr);
        const MathProgram::UnitConversion* conversion = conversionOf(list[2]);
        ASSERT_NE(conversion, nullptr);
        ASSERT_EQ(program.conversions().size(), 1u);
        // Compares addresses, not contents: the instruction points into the program's own list.
        EXPECT_EQ(conversion, &program.conversions().front());
        EXPECT_NEAR(conversion->scale, c.scale, 1e-9);
        EXPECT_NEAR(conversion->offset, c.offset, 1e-9);
        EXPECT_EQ(list[3].kind, MathOp::End);
    }
}

// Each row gives the calls before the final [km]. Negation, addition, subtraction and
// multiplication hand the metre on, also when the other operand has no unit. Operands in two
// different units, a comparison, a modulo, an assignment, a function call or a bare variable leave
// no unit, so the final suffix has nothing to convert. The last row has no operand at all, and
// must still compile.
TEST(MathProgramUnitsTest, UnitFlowThroughOperators)
{
    const MathInfoRef info = makeTestInfo();
    struct Case {
        const char* script;
        BuilderCalls calls;
        std::optional<double> scale;  // of the final [km]; none: nothing to convert
    };
    const std::vector<Case> cases = {
        {"3 [m] [km]", {real(3), units(u"m")}, 0.001},
        {"-(3 [m]) [km]", {real(3), units(u"m"), op(MathOp::Negate)}, 0.001},
        {"(3 [m] + 4) [km]", {real(3), units(u"m"), real(4), op(MathOp::Add)}, 0.001},
        {"(4 * 3 [m]) [km]", {real(4), real(3), units(u"m"), op(MathOp::Multiply)}, 0.001},
        {"(3 [m] - 4 [m]) [km]", {real(3), units(u"m"), real(4), units(u"m"), op(MathOp::Subtract)}, 0.001},
        {"(3 [m] + 4 [km]) [km]", {real(3), units(u"m"), real(4), units(u"km"), op(MathOp::Add)}, std::nullopt},
        {"(3 [m] > 4) [km]", {real(3), units(u"m"), real(4), op(MathOp::Greater)}, std::nullopt},
        {"(3 [m] % 4) [km]", {real(3), units(u"m"), real(4), op(MathOp::Modulo)}, std::nullopt},
        {"($a = 3 [m]) [km]", {variable(u"$a"), real(3), units(u"m"), op(MathOp::Assign)}, std::nullopt},
        {"sin(3 [m]) [km]", {real(3), units(u"m"), call(u"sin", 1)}, std::nullopt},
        {"s(3 [m], 4 [m]) [km]", {real(3), units(u"m"), real(4), units(u"m"), call(u"s", 2)}, std::nullopt},
        {"now() [km]", {call(u"now", 0)}, std::nullopt},
        {"$a [km]", {variable(u"$a")}, std::nullopt},
        // The unitless unit names neither a quantity nor a unit.
        {"3 [] [km]", {real(3), units(u"")}, std::nullopt},
        {"0xFF [km]", {integer(255)}, std::nullopt},
        {"[km] of nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The rows are const, so the common ending is appended to a copy.
        BuilderCalls calls = c.calls;
        calls.push_back(units(u"km"));
        calls.push_back(op(MathOp::End));
        MathProgram program(info);
        ASSERT_EQ(compileError(program, info, calls), std::nullopt);
        const auto& list = program.instructions();
        ASSERT_GE(list.size(), 2u);
        // Counted from the end, because the rows differ in length: End is last and the final [km]
        // is just before it.
        const MathProgram::UnitConversion* conversion = conversionOf(list[list.size() - 2]);
        if (!c.scale) {
            EXPECT_EQ(conversion, nullptr);
            continue;
        }
        ASSERT_NE(conversion, nullptr);
        EXPECT_NEAR(conversion->scale, *c.scale, 1e-12);
        // Metres and kilometres share their zero, so the offset is compared exactly.
        EXPECT_EQ(conversion->offset, 0.0);
    }
}

TEST(MathProgramUnitsTest, NoUnitInstructionRemains)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    // Two values are converted, 3 from m to km and 1 from km/h to m/s. The suffixes stand at
    // indices 1, 2, 4 and 5, and only the second of each pair converts.
    ASSERT_EQ(compileError(program, info,
                           {real(3), units(u"m"), units(u"km"), real(1), units(u"km/h"), units(u"m/s"),
                            op(MathOp::Add), op(MathOp::End)}),
              std::nullopt);
    for (const MathInstruction& instruction : program.instructions())
        EXPECT_NE(instruction.kind, MathOp::Units);
    // One stored conversion per converting instruction, each at its own address.
    ASSERT_EQ(program.conversions().size(), 2u);
    EXPECT_EQ(conversionOf(program.instructions()[2]), &program.conversions()[0]);
    EXPECT_EQ(conversionOf(program.instructions()[5]), &program.conversions()[1]);
}

TEST(MathProgramUnitsTest, ConversionFailures)
{
    const MathInfoRef info = makeTestInfo();
    // A unit that names only its quantity: no scaling to convert from.
    zarn::units::Unit quantityOnly(u"Some Speed", u"spd", u"spd", 1, 0);
    quantityOnly.id = zarn::units::UnitID(zarn::String(), zarn::String(u"speed"));
    // Added to the info before any program is built, so [spd] resolves as a source unit. Its id
    // has no unit part, which is why the message prints it as [speed:].
    info->units->active().findQuantity(u"speed")->units.push_back(quantityOnly);

    struct Case {
        const char* script;
        BuilderCalls calls;
        const char* message;
    };
    // The rows need no End, since the pass throws before it would get there. The layer message
    // counts from one, so layer 0 appears as '1'.
    const std::vector<Case> cases = {
        {"3 [m/s] [m]", {real(3), units(u"m/s"), units(u"m")},
         "Cannot convert between quantities: [speed] and [distance]"},
        {"3 [spd] [km/h]", {real(3), units(u"spd"), units(u"km/h")},
         "Cannot convert from [speed:] to [km/h].  Source unit scaling is not defined in this project."},
        // The Units instruction comes before the Error instruction of its build error.
        {"3 [furlongs]", {real(3), units(u"furlongs", 3)}, "Invalid Unit Reference [furlongs]"},
        {"3 [m] [furlongs]", {real(3), units(u"m", 3), units(u"furlongs", 6)}, "Invalid Unit Reference [furlongs]"},
        // A channel's unit is looked up on layer 0, which an unprepared program lacks.
        {"'speed' [km/h]", {channel(u"speed"), units(u"km/h")}, "Invalid layer: '1'"},
        {"Stop", {op(MathOp::Stop)}, "Unhandled Instruction."},
        {"None", {op(MathOp::None)}, "Unhandled Instruction."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        MathProgram program(info);
        // The expected text is wrapped in an optional, so a program that compiles without an
        // exception fails the row too.
        EXPECT_EQ(compileError(program, info, c.calls), std::optional<std::string>(c.message));
    }
}

TEST(MathProgramUnitsTest, ErrorInstructionThrowsItsBuildError)
{
    const MathInfoRef info = makeTestInfo();
    MathProgram program(info);
    // Building does not stop at a mistake: the unknown constant at position 4 and the atan2 call
    // with one argument at position 12 are both recorded, and compile() then throws the first.
    replay(program, info, {real(1), constant(u"nope", 4), op(MathOp::Add), call(u"atan2", 1, 12), op(MathOp::End)});
    ASSERT_EQ(program.errors().size(), 2u);
    try {
        program.compile();
        FAIL() << "no exception";
    } catch (const MathVMException& e) {
        EXPECT_EQ(e.message(), zarn::String(u"Undefined constant: 'nope'."));
        EXPECT_EQ(e.position(), std::optional<int32_t>(4));
        // The length is that of the name: "nope" has four characters.
        EXPECT_EQ(e.length(), std::optional<int32_t>(4));
    }
}

TEST(MathProgramUnitsTest, LayerMarkersAndSimpleProgramsPass)
{
    const MathInfoRef info = makeTestInfo();
    // One program takes all three builds in turn, so the later two replay into a program that was
    // already compiled.
    MathProgram program(info);
    EXPECT_EQ(compileError(program, info,
                           {real(1), op(MathOp::LayerBegin), real(2), op(MathOp::LayerEnd), variable(u"$a"),
                            real(2), op(MathOp::BitXorAssign), op(MathOp::LogicalNot), op(MathOp::End)}),
              std::nullopt);
    // None of the calls is a unit suffix, so there is nothing to store.
    EXPECT_TRUE(program.conversions().empty());
    EXPECT_EQ(compileError(program, info, {op(MathOp::End)}), std::nullopt);
    // A program without calls, not even End, must compile as well.
    EXPECT_EQ(compileError(program, info, {}), std::nullopt);
}

} // namespace
} // namespace qmr
