/*
 * Checks the compiler that turns formula text into a small program and the machine that runs it.
 * The first half works without a calibration: values, messages with their codes, run errors,
 * inputs and very deep texts. The second half gives the compiler a calibration whose options,
 * tables, maps and constants the formulas read. Compiling fills a unique_ptr that owns the
 * machine, and running takes the same pointer. Compile errors go to a reporter and leave no
 * program, while errors at run time are thrown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "zarn/markup/parsers/ErrorException.h"
#include "zarncom/formula/FormulaA2LVM.h"
#include "zarncom/testing/FormulaCalibration.h"

namespace zarncom {
namespace {

namespace sym = zarn::parsers::lang_formula_a2l;

// What one compilation and one run gave, with the messages kept for the checks.
struct FormulaRun {
    bool compiled = false;
    double value = 0;
    zarn::parsers::ListReporter reporter;
};

// Runs the program even when compiling failed, which gives NaN because there is then no program.
// An error at run time is thrown through this function, so texts that fail in that way need a
// machine of their own.
FormulaRun formulaRunOf(const std::string& text, ICalibration* calibration = nullptr)
{
    FormulaRun result;
    std::unique_ptr<FormulaA2LVM> vm;
    result.compiled = compileFormula(vm, text, calibration, result.reporter);
    result.value = runFormula(vm);
    return result;
}

// Joins the messages into one line each, for the output of a failed check.
std::string formulaMessagesOf(const FormulaRun& run)
{
    std::string all;
    for (const auto& m : run.reporter.messages())
        all += std::to_string(m.code) + " " + m.message + "\n";
    return all;
}

TEST(FormulaA2LVMTest, SymbolsKeepTheirNumbers)
{
    EXPECT_EQ(sym::LeftParen, 9);
    EXPECT_EQ(sym::Sysc, 36);
    EXPECT_EQ(sym::Number, 47);
    EXPECT_EQ(sym::JumpIfZero, 50);
    EXPECT_EQ(sym::symbolName(sym::OptionReference), "OptionReference");
    EXPECT_EQ(sym::symbolName(sym::LAST), "LAST");
    // A number beyond the last symbol has an empty name.
    EXPECT_EQ(sym::symbolName(sym::LAST + 1), "");
    // Keeps one instruction within two 8-byte words.
    EXPECT_EQ(sizeof(FormulaA2LVM::Instruction), 16u);
}

TEST(FormulaA2LVMTest, ArithmeticPrecedenceAndLiterals)
{
    // Marks a text that must not compile.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The operators bind as in C. ^ is exclusive or and not a power: 6 ^ 3 is 110 xor 011 = 101,
    // that is 5. 1 | 2 ^ 3 & 5 goes 3 & 5 = 1, then 2 ^ 1 = 3, then 1 | 3 = 3. A shift count is
    // taken modulo 64, so 1 << 65 shifts by one and gives 2. Nested conditions group to the right.
    const struct {
        // Odd literals are not all errors: only a small x starts a hexadecimal number, so 0X10
        // gives 0, and 1.5.2 keeps its 1.5. A comment that never ends runs to the end of the text.
        const char* text;
        double value;
    } cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"-2 ^ 1", -1},
        {"1 < 2 ? 10 : 20", 10},
        {"0 ? 10 : 20", 20},
        {"7 % 4", 3},
        {"5 >> 1", 2},
        {"1 << 65", 2},
        {"-8 >> 1", -4},
        {"0x10", 16},
        {"0X10", 0},
        {"1e3", 1000},
        {"2.5e-1", 0.25},
        {"1.5.2", 1.5},
        {"2 - 3 - 4", -5},
        {"64 / 4 / 2", 8},
        {"2 * 3 + 4 * 5", 26},
        {"2 * (3 + (4 - 1))", 12},
        {"!0", 1},
        {"!5", 0},
        {"- -3", 3},
        {"+4", 4},
        {"3 & 5", 1},
        {"3 | 4", 7},
        {"6 ^ 3", 5},
        {"1 | 2 ^ 3 & 5", 3},
        {"1 + 2 == 3", 1},
        {"1 < 2 == 1", 1},
        {"2 != 2", 0},
        {"3 >= 3", 1},
        {"3 <= 2", 0},
        {"1 || 0 && 0", 1},
        {"0 && 1 || 1", 1},
        {"1 ? 2 : 0 ? 3 : 4", 2},
        {"0 ? 2 : 0 ? 3 : 4", 4},
        {"1 ? 0 ? 5 : 6 : 7", 6},
        {"0 ? 2 : 3 + 4", 7},
        {"(0 ? 2 : 3) + 4", 7},
        {"pow(2, 10)", 1024},
        {"sqrt(16) + abs(-3)", 7},
        {"log(exp(2))", 2},
        {"log10(1000)", 3},
        {"phy(3)", 3},
        {"min(4) + max(5)", 9},
        {"sqrt(-1) != sqrt(-1)", 1},
        {"sqrt(-1) && 1", 1},
        {"!sqrt(-1)", 0},
        {"1 / 0 > 1e308", 1},
        {"// a comment\n 5", 5},
        {"/* a */ 6 /* b */", 6},
        {"2 /* unterminated", 2},
        {"sysc", nan},
    };
    for (const auto& c : cases) {
        const FormulaRun run = formulaRunOf(c.text);
        // NaN would fail the comparison below even against itself, so these texts are checked
        // apart.
        if (std::isnan(c.value)) {
            EXPECT_FALSE(run.compiled) << c.text;
            EXPECT_TRUE(std::isnan(run.value)) << c.text;
            continue;
        }
        EXPECT_TRUE(run.compiled) << c.text << "\n" << formulaMessagesOf(run);
        EXPECT_DOUBLE_EQ(run.value, c.value) << c.text;
    }
    // These depend on the rounding of the math library, hence the tolerance.
    EXPECT_NEAR(formulaRunOf("atan2(1, 1)").value, std::atan(1.0), 1e-15);
    EXPECT_NEAR(formulaRunOf("sin(0) + cos(0) + tanh(0)").value, 1.0, 1e-15);
}

// The bit operators see doubles as saturated 64-bit integers, NaN as 0.
TEST(FormulaA2LVMTest, BitOperatorsSaturate)
{
    // 1e300 becomes 9223372036854775807, the largest value, in which all bits but the sign are
    // set: & 1 gives 1, and >> 62 leaves 1. 9.3e18 is just above that limit and is cut to it as
    // well, so >> 63 leaves 0; wrapping round would give a negative number. NaN as a shift count
    // shifts by 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1e300 & 1", 1},
        {"-1e300 | 0", -9223372036854775808.0},
        {"sqrt(-1) | 5", 5},
        {"1e300 >> 62", 1},
        {"sqrt(-1) << 3", 0},
        {"1 << sqrt(-1)", 1},
        {"-1e300 ^ 0", -9223372036854775808.0},
        {"9.3e18 >> 63", 0},
    };
    for (const auto& c : cases) {
        const FormulaRun run = formulaRunOf(c.text);
        ASSERT_TRUE(run.compiled) << c.text;
        EXPECT_EQ(run.value, c.value) << c.text;
    }
}

TEST(FormulaA2LVMTest, MessagesAndCodes)
{
    // The codes go by the kind of error: 1001 for a missing or unexpected symbol, 1000 for a wrong
    // number of arguments or a bad literal or input variable, 2005 for a function or object that
    // is not found, 3000 for an unknown system constant. No calibration is given, so no reference
    // can be found. Input variables count from 1, which makes X0 invalid.
    const struct {
        const char* text;
        int32_t code;
        const char* message;
    } cases[] = {
        {"", 1001, "Expected Expression"},
        {"sin()", 1000, "Too few arguments for function: sin"},
        {"foo(1)", 2005, "Unknown function: foo"},
        {"pow(2)", 1000, "Too few arguments for function: pow"},
        {"sin(1, 2)", 1000, "Too many arguments for function: sin"},
        {"interp(1)", 1000, "Too few arguments for function: interp"},
        {"option('Unknown')", 2005, "OptionReference not found: 'Unknown'"},
        {"channel(\"rpm\")", 2005, "ChannelReference not found: 'rpm'"},
        {"1 +", 1001, "Expected Expression"},
        {"(1", 1001, "Expected RightParen"},
        {"1 ? 2", 1001, "Expected Colon"},
        {"1 ? 2 3", 1001, "Unexpected symbol: IntLiteral \"3\". Expected Colon"},
        {"foo", 1001, "Expected ArgumentList"},
        {"foo + 1", 1001, "Unexpected symbol: Plus \"+\". Expected ArgumentList"},
        {"X0", 1000, "Invalid input variable: X0"},
        {"12abc", 1000, "Invalid character in numeric literal"},
        {"sysc(1)", 1001, "Unexpected symbol: IntLiteral \"1\". Expected Identifier"},
        {"sysc(NOPE)", 3000, "NOPE"},
        {"1 + $", 1001, "Unexpected symbol: Undefined \"$\". Expected Expression"},
        {"option(1)", 1001, "Unexpected symbol: IntLiteral \"1\". Expected StringLiteral"},
        {"max(1, 2) = 2", 1000, "Too many arguments for function: max"},
    };
    for (const auto& c : cases) {
        const FormulaRun run = formulaRunOf(c.text);
        EXPECT_FALSE(run.compiled) << c.text;
        EXPECT_TRUE(std::isnan(run.value)) << c.text << ": no program runs";
        ASSERT_FALSE(run.reporter.messages().empty()) << c.text;
        // Only the first message is compared, since one mistake may be reported more than once.
        const auto& first = run.reporter.messages().front();
        EXPECT_EQ(first.code, c.code) << c.text;
        EXPECT_EQ(first.message, c.message) << c.text;
    }
}

TEST(FormulaA2LVMTest, AMessageStopsTheTokensAndPlacesItself)
{
    // The two spaces put foo at column 3 of the second line and its closing parenthesis at column
    // 8. The rest, "+ 3", is not read any more and adds no message.
    FormulaRun run = formulaRunOf("1 +\n  foo(2) + 3");
    ASSERT_EQ(run.reporter.messages().size(), 1u) << formulaMessagesOf(run);
    const auto& m = run.reporter.messages().front();
    EXPECT_EQ(m.message, "Unknown function: foo");
    EXPECT_EQ(m.location.fileName, "formula");
    EXPECT_EQ(m.location.line, 2u);
    EXPECT_EQ(m.location.column, 8u) << "at the closing parenthesis";

    run = formulaRunOf("");
    ASSERT_EQ(run.reporter.messages().size(), 2u) << "the failed expression is reported once more";
    EXPECT_EQ(run.reporter.messages().back().message, "Expected Expression");
}

TEST(FormulaA2LVMTest, AThrowingReporterTurnsErrorsIntoExceptions)
{
    std::unique_ptr<FormulaA2LVM> vm;
    // This reporter throws at the first message instead of keeping it, and the text of the
    // exception puts the kind of error before the message.
    zarn::parsers::ThrowingReporter reporter;
    try {
        compileFormula(vm, "foo(1)", nullptr, reporter);
        FAIL() << "no exception";
    } catch (const zarn::parsers::ReporterError& e) {
        EXPECT_EQ(e.code(), 2005);
        EXPECT_NE(std::string(e.what()).find("Undeclared identifier: Unknown function: foo"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(hasProgram(vm)) << "an exception on the way empties the program";
    // The same pointer can be compiled into again after the exception.
    EXPECT_TRUE(compileFormula(vm, "1", nullptr, reporter));
}

TEST(FormulaA2LVMTest, RunErrorsThrow)
{
    // These texts compile and fail only when run. There are no inputs for X1 or X, and 5 is a
    // number where interp needs a table or map. Too few arguments for interp are found while
    // compiling, but too many only here.
    const struct {
        const char* text;
        const char16_t* message;
    } cases[] = {
        {"X1", u"Input variable index out of range"},
        {"X + 1", u"Input variable index out of range"},
        {"interp(5, 1)", u"Object reference is null"},
        {"interp(5, 1, 2, 3, 4, 5, 6)", u"Too many arguments for interp"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<FormulaA2LVM> vm;
        zarn::parsers::ListReporter reporter;
        ASSERT_TRUE(compileFormula(vm, c.text, nullptr, reporter)) << c.text;
        try {
            runFormula(vm);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << c.text << ": no exception";
        } catch (const FormulaA2LVMException& e) {
            EXPECT_EQ(e.message(), zarn::String(c.message)) << c.text;
        }
    }
}

TEST(FormulaA2LVMTest, InputsAndArguments)
{
    std::unique_ptr<FormulaA2LVM> vm;
    zarn::parsers::ListReporter reporter;
    // Creates the machine before anything is compiled, so that inputs can be set first. Compiling
    // into the same pointer keeps this machine and its inputs, which is why the reference stays
    // usable below.
    FormulaA2LVM& machine = FormulaA2LVM::instanceFor(vm);
    FormulaA2LVM::Value five;
    five.symbol = sym::Number;
    five.operand.number = 5;
    // An input may refer to another one. This one names index 0, the first input, so X2 leads on
    // to X1 and its 5.
    FormulaA2LVM::Value first;
    first.symbol = sym::InputVariable;
    first.operand.index = 0;
    machine.inputs() = {five, first};
    // X is the same as X1, so X2 + X is 5 + 5. An argument number out of range gives 0, whereas an
    // input variable out of range throws.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"X1 * 2", 10}, {"X2 + X", 10}, {"arg(1) + 1", 6}, {"arg(7)", 0}, {"arg(-1)", 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(compileFormula(vm, c.text, nullptr, reporter)) << c.text;
        EXPECT_EQ(runFormula(vm), c.value) << c.text;
    }
    // A ring of inputs gives no value rather than no end.
    machine.inputs() = {first};
    ASSERT_TRUE(compileFormula(vm, "X1", nullptr, reporter));
    EXPECT_TRUE(std::isnan(runFormula(vm)));
}

TEST(FormulaA2LVMTest, DeepTextsGiveAMessageOrAValueNeverACrash)
{
    // With a call for each level, 100000 levels would exhaust a usual call stack. The count is
    // even, so the minus signs cancel out and leave 1; one more '!' makes that count odd and turns
    // 0 into 1.
    const size_t depth = 100000;
    const struct {
        std::string text;
        bool compiled;
        double value;
        const char* message;
    } cases[] = {
        {std::string(depth, '(') + "1" + std::string(depth, ')'), true, 1, ""},
        {std::string(depth, '(') + "1", false, 0, "Expected RightParen"},
        {std::string(depth, '(') + ")", false, 0, "Unexpected symbol: RightParen \")\". Expected Expression"},
        {std::string(depth, '-') + "1", true, 1, ""},
        {std::string(depth + 1, '!') + "0", true, 1, ""},
        {std::string(depth, '+') + "2", true, 2, ""},
        {[&] {
             // Each condition opens another one and the text ends before the last has a value.
             std::string s;
             for (size_t i = 0; i < depth; ++i)
                 s += "1 ? ";
             return s;
         }(),
         false, 0, "Expected Expression"},
        {[&] {
             // Nested calls with all their parentheses closed; abs of -1 is 1 and stays 1 on every
             // further level.
             std::string s;
             for (size_t i = 0; i < depth; ++i)
                 s += "abs(";
             return s + "-1" + std::string(depth, ')');
         }(),
         true, 1, ""},
        {[&] {
             // Long instead of deep: 1 and another 100000 ones added from the left, which gives
             // depth + 1.
             std::string s = "1";
             for (size_t i = 0; i < depth; ++i)
                 s += " + 1";
             return s;
         }(),
         true, double(depth + 1), ""},
    };
    for (const auto& c : cases) {
        const FormulaRun run = formulaRunOf(c.text);
        // Failures print only the first 20 characters, since the texts are hundreds of thousands
        // long.
        EXPECT_EQ(run.compiled, c.compiled) << c.text.substr(0, 20);
        if (c.compiled) {
            EXPECT_EQ(run.value, c.value) << c.text.substr(0, 20);
        } else {
            ASSERT_FALSE(run.reporter.messages().empty());
            EXPECT_EQ(run.reporter.messages().front().message, c.message) << c.text.substr(0, 20);
        }
    }
}

// --- against a calibration ---------------------------------------------

class FormulaA2LVMCalibrationTest : public ::testing::Test {
protected:
    // Objects and constants are added before the calibration is built, and the bytes are written
    // after it. The object pointers serve to compare with what a program lists.
    void SetUp() override
    {
        mode = f.addOption(u"Mode", 0x1000);
        rpm = f.addParameter(u"Engine Speed", 0x1001);
        // Rising breakpoints 10, 20, 30, 40 and falling 40, 30, 20, 10, each over cells 1, 3, 7, 15.
        rising = f.addTable(u"Rising", 0x1010, 4, 10, 10);
        falling = f.addTable(u"Falling", 0x1020, 4, 40, -10);
        map = f.addMap(u"Grid", 0x1030, 2, 0, 10, 2, 0, 100);
        // The value of a constant is formula text of its own and may use other constants, so SEVEN
        // gives 2 * 3 + 1 = 7. LOOP names itself and never ends; EMPTY and OPEN cannot be
        // compiled. TRAILING is read up to the ')' and gives 4.
        f.addConstant("SIX", "2 * 3");
        f.addConstant("SEVEN", "sysc(SIX) + 1");
        f.addConstant("LOOP", "sysc(LOOP)");
        f.addConstant("TRAILING", "4 ) junk");
        f.addConstant("EMPTY", "");
        f.addConstant("OPEN", "(1");
        f.addConstant("MODE", "option(\"Mode\") * 10");
        cal = &f.calibrate();
        // Mode and Engine Speed lie next to each other, so one write sets Mode to 3 and the speed
        // to 42.
        f.setBytes(0x1000, {3, 42});
        f.setBytes(0x1010, {1, 3, 7, 15});
        f.setBytes(0x1020, {1, 3, 7, 15});
        // (x0, y0) 0, (x1, y0) 10, (x0, y1) 100, (x1, y1) 200
        f.setBytes(0x1030, {0, 100, 10, 200});
    }

    testing::FormulaCalibration f;
    Calibration* cal = nullptr;
    Option* mode = nullptr;
    Parameter* rpm = nullptr;
    Table* rising = nullptr;
    Table* falling = nullptr;
    Map* map = nullptr;
};

TEST_F(FormulaA2LVMCalibrationTest, ReferencesReadTheCalibration)
{
    // A constant counts as one value and is not pasted in as text: SEVEN times SIX is 7 * 6 = 42,
    // where the bare text 2 * 3 + 1 * 2 * 3 would give 12. Names of objects are found without
    // regard to case, and channel can read a parameter.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"option('Mode')", 3},
        {"option(\"mode\") == 3", 1},
        {"channel('Engine Speed') / 2", 21},
        {"hex(option('Mode'))", 3},
        {"phy(option('Mode')) + 1", 4},
        {"min(table('Rising'))", 1},
        {"max(table('Rising'))", 15},
        {"max(map('Grid'))", 200},
        {"min(option('Mode'))", 3},
        {"option('Mode') ? 1 : 2", 1},
        {"sysc(SIX)", 6},
        {"sysc(SEVEN) * sysc(SIX)", 42},
        {"sysc(TRAILING) + 1", 5},
        {"sysc(MODE) + 1", 31},
        {"(sysc(SIX))", 6},
    };
    for (const auto& c : cases) {
        const FormulaRun run = formulaRunOf(c.text, cal);
        EXPECT_TRUE(run.compiled) << c.text << "\n" << formulaMessagesOf(run);
        EXPECT_DOUBLE_EQ(run.value, c.value) << c.text;
    }
}

TEST_F(FormulaA2LVMCalibrationTest, ObjectsAreListedOnceInOrder)
{
    std::unique_ptr<FormulaA2LVM> vm;
    zarn::parsers::ListReporter reporter;
    // Mode occurs three times: twice by name in different case and once through the constant MODE.
    // It is listed once, at the place where it first appears.
    ASSERT_TRUE(compileFormula(vm, "option('Mode') + table('Rising') * option('MODE') + sysc(MODE)", cal, reporter));
    ASSERT_EQ(objectCount(vm), 2u);
    EXPECT_EQ(object(vm, 0), mode);
    EXPECT_EQ(object(vm, 1), rising);
    // An index past the end gives null, and so does a pointer without a machine.
    EXPECT_EQ(object(vm, 2), nullptr);
    EXPECT_EQ(vm->context(), cal);
    // The source stays as it was given, with the constant not expanded.
    EXPECT_EQ(vm->source(), "option('Mode') + table('Rising') * option('MODE') + sysc(MODE)");
    EXPECT_EQ(object(std::unique_ptr<FormulaA2LVM>(), 0), nullptr);
}

TEST_F(FormulaA2LVMCalibrationTest, EachRunSeesTheCalibrationAsItIsNow)
{
    std::unique_ptr<FormulaA2LVM> vm;
    zarn::parsers::ListReporter reporter;
    ASSERT_TRUE(compileFormula(vm, "option('Mode') * 10 + max(table('Rising'))", cal, reporter));
    // 3 * 10 + 15 = 45, with 15 the largest cell of Rising. The second run must give the same, so
    // the first may leave nothing behind that changes it.
    EXPECT_EQ(runFormula(vm), 45);
    EXPECT_EQ(runFormula(vm), 45);
    f.setBytes(0x1000, {4});
    EXPECT_EQ(runFormula(vm), 55);
    // 0x1013 is the last of the four cells, so the maximum becomes 20 and the result 4 * 10 + 20 =
    // 60.
    f.setBytes(0x1013, {20});
    EXPECT_EQ(runFormula(vm), 60);
    // A new revision of the user scalars with no byte changed must leave the value as it is.
    f.definition().userScalarRevision++;
    EXPECT_EQ(runFormula(vm), 60);
}

TEST_F(FormulaA2LVMCalibrationTest, InterpolatesOnRisingAndFallingAxes)
{
    // Between two breakpoints the value is linear: 15 lies halfway from 10 to 20 and gives (1 + 3)
    // / 2 = 2. Outside the axis the end cell holds, so 5 gives 1 and 99 gives 15. Falling axes do
    // the same in reverse: 25 lies between 30 and 20 and gives (3 + 7) / 2 = 5. On the map, (5,
    // 50) gives 5 along y0 and 150 along y1, and halfway between these is 77.5.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"interp(table('Rising'), 10)", 1},
        {"interp(table('Rising'), 15)", 2},
        {"interp(table('Rising'), 20)", 3},
        {"interp(table('Rising'), 35)", 11},
        {"interp(table('Rising'), 40)", 15},
        {"interp(table('Rising'), 5)", 1},
        {"interp(table('Rising'), 99)", 15},
        {"interp(table('Falling'), 40)", 1},
        {"interp(table('Falling'), 35)", 2},
        {"interp(table('Falling'), 25)", 5},
        {"interp(table('Falling'), 10)", 15},
        {"interp(table('Falling'), 50)", 1},
        {"interp(table('Falling'), 0)", 15},
        {"interp(map('Grid'), 5, 50)", 77.5},
        {"interp(map('Grid'), 10, 100)", 200},
        {"interp(map('Grid'), 0, 0)", 0},
        {"interp(map('Grid'), 5, 0)", 5},
    };
    for (const auto& c : cases) {
        const FormulaRun run = formulaRunOf(c.text, cal);
        EXPECT_TRUE(run.compiled) << c.text << "\n" << formulaMessagesOf(run);
        EXPECT_DOUBLE_EQ(run.value, c.value) << c.text;
    }
}

TEST_F(FormulaA2LVMCalibrationTest, ConstantsThatNeverEndOrBreakGiveAMessage)
{
    // LOOP is stopped by a limit on included constants instead of running for ever. A fault within
    // a constant fails the formula that uses it, even when the text around it is correct. A
    // reference must also match the kind of object: Mode exists, but as an option, so
    // table('Mode') does not find it.
    const struct {
        const char* text;
        int32_t code;
        const char* message;
    } cases[] = {
        {"sysc(LOOP)", 3013, "Too many system constants included, possible infinite recursion"},
        {"sysc(EMPTY) + 1", 1001, "Expected Expression"},
        {"sysc(OPEN) + 1", 1001, "Expected RightParen"},
        {"sysc(SIX", 1001, "Expected RightParen"},
        {"sysc SIX", 1001, "Unexpected symbol: Identifier \"SIX\". Expected LeftParen"},
        {"option('Missing')", 2005, "OptionReference not found: 'Missing'"},
        {"table('Mode')", 2005, "TableReference not found: 'Mode'"},
        {"map('Rising')", 2005, "MapReference not found: 'Rising'"},
    };
    for (const auto& c : cases) {
        const FormulaRun run = formulaRunOf(c.text, cal);
        EXPECT_FALSE(run.compiled) << c.text;
        ASSERT_FALSE(run.reporter.messages().empty()) << c.text;
        EXPECT_EQ(run.reporter.messages().front().code, c.code) << c.text;
        EXPECT_EQ(run.reporter.messages().front().message, c.message) << c.text;
    }
}

} // namespace
} // namespace zarncom
