/*
 * Pins down the math script grammar by comparing the builder calls, error messages and source
 * spans that given scripts produce. Most tests are tables of scripts run by expectStreams or
 * expectErrors, which both go through the local parse() and its RecordingBuilder. Calls arrive in
 * postfix order, operands before their operator, so the expected lists also show how a script was
 * grouped. The later tests cover what surrounds the grammar: spans, the shared MathInfo, the
 * string entry point, reuse of a builder and exceptions thrown by one.
 */
#include "qmr/grammar/MathParse.h"
#include "qmr/testing/RecordingBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace qmr {
namespace {

namespace c = testing::calls;
using testing::BuilderCall;
using testing::RecordingBuilder;
using Calls = std::vector<BuilderCall>;

const double kGrammarInf = std::numeric_limits<double>::infinity();
// NaN differs from itself under plain double comparison, so the rows that expect it pass only if
// BuilderCall's equality matches one NaN with another.
const double kGrammarNaN = std::numeric_limits<double>::quiet_NaN();

struct Parsed {
    MathParseResult result;
    Calls calls;  // after begin
    // These pointers own nothing. A test that looks at them has to hold its own MathInfoRef and
    // pass it to parse(), because the default one is a temporary of the call.
    std::vector<const MathInfo*> infos;
};

// Runs one script through a fresh recorder, so no calls carry over between cases. The begin call
// is checked here once for every test that uses this helper, and then dropped by build(), which is
// why the expected lists never mention it.
Parsed parse(std::u16string_view script, std::vector<MathSourceSpan>* spans = nullptr,
             const MathInfoRef& info = MathInfoRef(new MathInfo))
{
    RecordingBuilder builder;
    Parsed parsed;
    parsed.result = parseMathScript(script.data(), script.size(), builder, spans, info);
    EXPECT_FALSE(builder.calls.empty());
    // EXPECT_FALSE records a failure but carries on, so this test is still needed before front()
    // is called.
    if (!builder.calls.empty()) {
        EXPECT_EQ(builder.calls.front(), c::begin()) << "the first call starts the build";
    }
    parsed.calls = builder.build();
    parsed.infos = builder.infos;
    return parsed;
}

// Makes a script printable for failure traces. Units of 128 and above are written with their
// decimal value, not hexadecimal: U+00B0 shows 176 after the backslash and u.
std::string show(std::u16string_view script)
{
    std::string text;
    for (char16_t unit : script)
        text += unit < 128 ? std::string(1, static_cast<char>(unit)) : "\\u" + std::to_string(unit);
    return '"' + text + '"';
}

struct StreamCase {
    std::u16string_view script;
    Calls calls;  // End is added by the check
};

// Besides the calls, a successful result must hold its neutral values: position 0, length 1 and an
// empty message. The checks don't stop the loop, so one run reports each failing row.
void expectStreams(const std::vector<StreamCase>& cases)
{
    for (const StreamCase& item : cases) {
        SCOPED_TRACE(show(item.script));
        const Parsed parsed = parse(item.script);
        EXPECT_TRUE(parsed.result.ok) << zarn::toUtf8(parsed.result.message) << " at " << parsed.result.position;
        EXPECT_EQ(parsed.result.position, 0);
        EXPECT_EQ(parsed.result.length, 1);
        EXPECT_TRUE(parsed.result.message.empty());
        Calls expected = item.calls;
        expected.push_back(c::end());
        EXPECT_EQ(parsed.calls, expected) << "got " << testing::toString(parsed.calls);
    }
}

// The position is a UTF-16 offset from 0. The message holds only the words for what was wanted,
// and expectErrors adds the rest, except for kParseFailure, which is the complete text.
struct ErrorCase {
    std::u16string_view script;
    int32_t position;
    std::u16string_view message;
};

const std::u16string_view kParseFailure = u"Parse failure";

// Builds the full message from the row. For "1 +" at 3 nothing follows, so the text ends in "at
// the end of the text". For "1 + )" at 3 a parenthesis still follows the blank, so it ends in "at
// character 4": the message counts from 1 and the position from 0.
void expectErrors(const std::vector<ErrorCase>& cases)
{
    for (const ErrorCase& item : cases) {
        SCOPED_TRACE(show(item.script));
        const Parsed parsed = parse(item.script);
        EXPECT_FALSE(parsed.result.ok);
        EXPECT_EQ(parsed.result.position, item.position);
        EXPECT_EQ(parsed.result.length, 1);
        // What was wanted, in words, and where: the character, or the end
        // when only blanks follow.
        std::u16string expected(item.message);
        // The offset is capped at the script's size because substr throws when it starts past the
        // end.
        const std::u16string_view rest = item.script.substr(std::min(size_t(item.position), item.script.size()));
        if (item.message != kParseFailure)
            expected = u"Expected: " + expected +
                       (rest.find_first_not_of(u" \t\r\n\v\f") == std::u16string_view::npos
                            ? std::u16string(u" at the end of the text")
                            : u" at character " + zarn::fromUtf8(std::to_string(item.position + 1)));
        EXPECT_EQ(zarn::toUtf8(parsed.result.message), zarn::toUtf8(std::u16string_view(expected)));
        // The calls made before the error are allowed; only End must be missing, as it would tell
        // a builder that the script is complete.
        for (const BuilderCall& call : parsed.calls)
            EXPECT_NE(call, c::end()) << "a failed parse sends no End";
    }
}

const std::u16string_view kFactor = u"a number, a channel, a function or \"(\"";
// Has the same words as kFactor but marks a different position: after a binary + or - the error
// lies before any blanks, while the kFactor rows place it after them. "1 + )" gives 3 and "2 * )"
// gives 4.
const std::u16string_view kTerm = kFactor;
const std::u16string_view kExpression = u"an expression";
const std::u16string_view kUnclosedParenthesis = u"\")\" to close the \"(\"";
const std::u16string_view kLayerParenthesis = u"\"(\" after \"layer\"";
const std::u16string_view kLayerBody = u"\")\" and then an expression after \"layer(\"";
const std::u16string_view kArgumentsClose = u"\")\" to close the function's arguments";
const std::u16string_view kHexDigits = u"hexadecimal digits after \"0x\", for a value up to 0xFFFFFFFF";
const std::u16string_view kChannelQuote = u"\"'\" to close the channel name, which holds only ASCII characters";
const std::u16string_view kUnitsBracket = u"\"]\" to close the units, which hold only ASCII characters";
const std::u16string_view kVariableName = u"a name or a number after \"$\"";

// Each row tells two groupings apart by the order of its operators. Note that ** has the same
// precedence as * and groups from the left: 2 * 3 ** 2 is (2 * 3) ** 2, or 36, and 2 ** 3 ** 2 is
// 64, not 512. Assignment groups from the left too. From loosest to tightest the rows give =, ||,
// &&, |, ^, &, ==, <, <<, + and *.
TEST(MathGrammarTest, GroupingAndPrecedence)
{
    expectStreams({
        {u"1 + 2 * 3", {c::real(1), c::real(2), c::real(3), c::op(MathOp::Multiply), c::op(MathOp::Add)}},
        {u"2 * 3 ** 2", {c::real(2), c::real(3), c::op(MathOp::Multiply), c::real(2), c::op(MathOp::Power)}},
        {u"2 ** 3 ** 2", {c::real(2), c::real(3), c::op(MathOp::Power), c::real(2), c::op(MathOp::Power)}},
        {u"1 - 2 - 3", {c::real(1), c::real(2), c::op(MathOp::Subtract), c::real(3), c::op(MathOp::Subtract)}},
        {u"(1 + 2) * 3", {c::real(1), c::real(2), c::op(MathOp::Add), c::real(3), c::op(MathOp::Multiply)}},
        {u"a = b = c",
         {c::constant(u"a", 0), c::constant(u"b", 4), c::op(MathOp::Assign), c::constant(u"c", 8),
          c::op(MathOp::Assign)}},
        {u"a || b && c",
         {c::constant(u"a", 0), c::constant(u"b", 5), c::constant(u"c", 10), c::op(MathOp::LogicalAnd),
          c::op(MathOp::LogicalOr)}},
        {u"a && b | c",
         {c::constant(u"a", 0), c::constant(u"b", 5), c::constant(u"c", 9), c::op(MathOp::BitOr),
          c::op(MathOp::LogicalAnd)}},
        {u"a | b ^ c & d",
         {c::constant(u"a", 0), c::constant(u"b", 4), c::constant(u"c", 8), c::constant(u"d", 12),
          c::op(MathOp::BitAnd), c::op(MathOp::BitXor), c::op(MathOp::BitOr)}},
        {u"a & b == c",
         {c::constant(u"a", 0), c::constant(u"b", 4), c::constant(u"c", 9), c::op(MathOp::Equal),
          c::op(MathOp::BitAnd)}},
        {u"a == b < c",
         {c::constant(u"a", 0), c::constant(u"b", 5), c::constant(u"c", 9), c::op(MathOp::Less),
          c::op(MathOp::Equal)}},
        {u"a < b << c",
         {c::constant(u"a", 0), c::constant(u"b", 4), c::constant(u"c", 9), c::op(MathOp::ShiftLeft),
          c::op(MathOp::Less)}},
        {u"a << b + c",
         {c::constant(u"a", 0), c::constant(u"b", 5), c::constant(u"c", 9), c::op(MathOp::Add),
          c::op(MathOp::ShiftLeft)}},
        {u"a = b || c",
         {c::constant(u"a", 0), c::constant(u"b", 4), c::constant(u"c", 9), c::op(MathOp::LogicalOr),
          c::op(MathOp::Assign)}},
        {u"1+2", {c::real(1), c::real(2), c::op(MathOp::Add)}},
        {u"1 -2", {c::real(1), c::real(2), c::op(MathOp::Subtract)}},
        {u"1 - -2", {c::real(1), c::real(-2), c::op(MathOp::Subtract)}},
    });
}

TEST(MathGrammarTest, EveryOperatorSendsItsKind)
{
    const std::vector<std::pair<std::u16string_view, MathOp>> binary{
        {u"+", MathOp::Add},         {u"-", MathOp::Subtract},     {u"*", MathOp::Multiply},
        {u"/", MathOp::Divide},      {u"<<", MathOp::ShiftLeft},   {u">>", MathOp::ShiftRight},
        {u"%", MathOp::Modulo},      {u"**", MathOp::Power},       {u"&", MathOp::BitAnd},
        {u"|", MathOp::BitOr},       {u"^", MathOp::BitXor},       {u"&&", MathOp::LogicalAnd},
        {u"||", MathOp::LogicalOr},  {u"==", MathOp::Equal},       {u"!=", MathOp::NotEqual},
        {u">", MathOp::Greater},     {u"<", MathOp::Less},         {u">=", MathOp::GreaterEqual},
        {u"<=", MathOp::LessEqual},  {u"=", MathOp::Assign},       {u"+=", MathOp::AddAssign},
        {u"-=", MathOp::SubtractAssign}, {u"*=", MathOp::MultiplyAssign}, {u"/=", MathOp::DivideAssign},
        {u"<<=", MathOp::ShiftLeftAssign}, {u">>=", MathOp::ShiftRightAssign}, {u"%=", MathOp::ModuloAssign},
        {u"&=", MathOp::BitAndAssign}, {u"|=", MathOp::BitOrAssign}, {u"^=", MathOp::BitXorAssign},
    };
    for (const auto& [text, kind] : binary) {
        // The run without blanks shows that the longest operator is taken: a<<=b must be read as
        // <<=, not as << or < with something left over.
        for (const std::u16string_view blank : {u" ", u""}) {
            const std::u16string script = u"a" + std::u16string(blank) + std::u16string(text) + std::u16string(blank)
                + u"b";
            // The script ends in b, so its offset is the last index: 6 in "a <<= b" and 4 in
            // "a<<=b".
            const int32_t bAt = static_cast<int32_t>(script.size() - 1);
            expectStreams({{script, {c::constant(u"a", 0), c::constant(u"b", bAt), c::op(kind)}}});
        }
    }
    // These four signs come before their operand, so a starts at 1. A unary plus sends no call of
    // its own.
    expectStreams({
        {u"!a", {c::constant(u"a", 1), c::op(MathOp::LogicalNot)}},
        {u"~a", {c::constant(u"a", 1), c::op(MathOp::BitNot)}},
        {u"-a", {c::constant(u"a", 1), c::op(MathOp::Negate)}},
        {u"+a", {c::constant(u"a", 1)}},
    });
}

// A sign directly before a decimal number becomes part of the number, while a blank between them
// makes it an operator: "-1" sends real(-1), but "- 1" sends 1 and then Negate. Unary operators
// bind tighter than **, so -x ** 2 squares the negated x, and stacked ones are sent from the
// innermost outwards.
TEST(MathGrammarTest, SignsAndUnaryOperators)
{
    expectStreams({
        {u"-1", {c::real(-1)}},
        {u"+1", {c::real(1)}},
        {u"-x", {c::variable(u"x", 1), c::op(MathOp::Negate)}},
        {u"- 1", {c::real(1), c::op(MathOp::Negate)}},
        {u"+y", {c::variable(u"y", 1)}},
        {u"-x ** 2", {c::variable(u"x", 1), c::op(MathOp::Negate), c::real(2), c::op(MathOp::Power)}},
        {u"--x", {c::variable(u"x", 2), c::op(MathOp::Negate), c::op(MathOp::Negate)}},
        {u"!~-x", {c::variable(u"x", 3), c::op(MathOp::Negate), c::op(MathOp::BitNot), c::op(MathOp::LogicalNot)}},
        {u"-(1)", {c::real(1), c::op(MathOp::Negate)}},
        {u"- 0x1", {c::integer(1), c::op(MathOp::Negate)}},
        {u"- # c\n x", {c::variable(u"x", 7), c::op(MathOp::Negate)}},
    });
}

// Decimal text sends a real even when it is whole, and hexadecimal text sends an integer limited
// by value, not by digit count, so leading zeros are fine. The exponent is judged as written:
// 1000e306 is accepted and overflows to infinity, while 1e309 is refused. At the small end the
// digits after the point count as well: 0.001e-611 makes 3 + 611 = 614 and passes as 0, but
// 0.1e-614 makes 615 and fails.
TEST(MathGrammarTest, Numbers)
{
    expectStreams({
        {u"3", {c::real(3)}},
        {u"255", {c::real(255)}},
        {u"0xFF", {c::integer(255)}},
        {u"0x1F", {c::integer(31)}},
        {u"0x1f", {c::integer(31)}},
        {u"0x0", {c::integer(0)}},
        {u"0xFFFFFFFF", {c::integer(4294967295)}},
        {u"0x00000000FFFFFFFF", {c::integer(4294967295)}},
        {u"5.", {c::real(5)}},
        {u".5", {c::real(0.5)}},
        {u"1.25e2", {c::real(125)}},
        {u"2E+2", {c::real(200)}},
        {u"1.5e-3", {c::real(1.5e-3)}},
        {u"1e308", {c::real(1e308)}},
        {u"-1e308", {c::real(-1e308)}},
        {u"1e-614", {c::real(0)}},
        {u"0.001e-611", {c::real(0)}},
        {u"1000e306", {c::real(kGrammarInf)}},
        {u"123456789012345678901234567890", {c::real(123456789012345678901234567890.0)}},
        {u"inf", {c::real(kGrammarInf)}},
        {u"-inf", {c::real(-kGrammarInf)}},
        {u"INF", {c::real(kGrammarInf)}},
        {u"Infinity", {c::real(kGrammarInf)}},
        {u"NaN", {c::real(kGrammarNaN)}},
        {u"nan(x)", {c::real(kGrammarNaN)}},
        {u"nan(\u00b0)", {c::real(kGrammarNaN)}},
    });
    // The sign of a negative NaN or zero is kept in the value itself.
    Parsed parsed = parse(u"-0");
    // Stops the test unless there are exactly the number and End, so that calls[0] below exists.
    ASSERT_EQ(parsed.calls.size(), 2u);
    // Checks the sign bit directly, because -0.0 == 0.0 is true and an ordinary comparison would
    // miss a lost sign.
    EXPECT_TRUE(std::signbit(parsed.calls[0].real));
}

// The offset in a call is where its text starts, after an opening quote or bracket: in 'Engine
// Speed' [rpm] the name is at 1 and the units at 16. A function is sent after its arguments, with
// their count, but carries the offset of its name. Units apply to the operand just before them,
// ahead of any binary operator. The single letters w to z are variables in either case and are
// sent in lower case, unless a parenthesis makes them a function, which keeps its spelling.
TEST(MathGrammarTest, UnitsChannelsAndVariables)
{
    expectStreams({
        {u"$1 = sin($2) [m]",
         {c::variable(u"$1", 0), c::variable(u"$2", 9), c::function(u"sin", 1, 5), c::units(u"m", 14),
          c::op(MathOp::Assign)}},
        {u"'Engine Speed' [rpm] [Hz]",
         {c::channel(u"Engine Speed", 1), c::units(u"rpm", 16), c::units(u"Hz", 22)}},
        {u"''", {c::channel(u"", 1)}},
        {u"' a # b '", {c::channel(u" a # b ", 1)}},
        {u"1 []", {c::real(1), c::units(u"", 3)}},
        {u"1[m / s]", {c::real(1), c::units(u"m / s", 2)}},
        {u"(1) [m]", {c::real(1), c::units(u"m", 5)}},
        {u"0x1[m]", {c::integer(1), c::units(u"m", 4)}},
        {u"$a[m]", {c::variable(u"$a", 0), c::units(u"m", 3)}},
        {u"f(1)[m]", {c::real(1), c::function(u"f", 1, 0), c::units(u"m", 5)}},
        {u"pi [m] * 2", {c::constant(u"pi", 0), c::units(u"m", 4), c::real(2), c::op(MathOp::Multiply)}},
        {u"-1 [m]", {c::real(-1), c::units(u"m", 4)}},
        {u"$speed", {c::variable(u"$speed", 0)}},
        {u"$_x1", {c::variable(u"$_x1", 0)}},
        {u"$12", {c::variable(u"$12", 0)}},
        {u"X", {c::variable(u"x", 0)}},
        {u"W + y + Z", {c::variable(u"w", 0), c::variable(u"y", 4), c::op(MathOp::Add), c::variable(u"z", 8),
                        c::op(MathOp::Add)}},
        {u"xx", {c::constant(u"xx", 0)}},
        {u"X()", {c::function(u"X", 0, 0)}},
        {u"x(1)", {c::real(1), c::function(u"x", 1, 0)}},
        {u"pi", {c::constant(u"pi", 0)}},
        {u"_a1", {c::constant(u"_a1", 0)}},
        {u"@abc", {c::constant(u"@abc", 0)}},
        {u"@_", {c::constant(u"@_", 0)}},
        {u"f()", {c::function(u"f", 0, 0)}},
        {u"f ( )", {c::function(u"f", 0, 0)}},
        {u"f(1, 2, 3)", {c::real(1), c::real(2), c::real(3), c::function(u"f", 3, 0)}},
        {u"f(g(1), 2)", {c::real(1), c::function(u"g", 1, 2), c::real(2), c::function(u"f", 2, 0)}},
        {u"f(a = 1)", {c::constant(u"a", 2), c::real(1), c::op(MathOp::Assign), c::function(u"f", 1, 0)}},
    });
}

// LayerBegin comes after the layer number and LayerEnd after the whole body, so in "layer (1) x +
// 1" the sum lies inside the layer. The keyword must match in case and as a whole word; otherwise
// it is an ordinary constant. Statements follow one another with no call between them, so "1; 2"
// sends just two numbers, and a single trailing semicolon is allowed.
TEST(MathGrammarTest, LayersAndStatements)
{
    expectStreams({
        {u"layer(2) 'Speed'",
         {c::real(2), c::op(MathOp::LayerBegin), c::channel(u"Speed", 10), c::op(MathOp::LayerEnd)}},
        {u"layer (1) x + 1",
         {c::real(1), c::op(MathOp::LayerBegin), c::variable(u"x", 10), c::real(1), c::op(MathOp::Add),
          c::op(MathOp::LayerEnd)}},
        {u"layer(layer(1) 2) 3",
         {c::real(1), c::op(MathOp::LayerBegin), c::real(2), c::op(MathOp::LayerEnd), c::op(MathOp::LayerBegin),
          c::real(3), c::op(MathOp::LayerEnd)}},
        {u"layers", {c::constant(u"layers", 0)}},
        {u"Layer", {c::constant(u"Layer", 0)}},
        {u"layer_", {c::constant(u"layer_", 0)}},
        {u"layer1", {c::constant(u"layer1", 0)}},
        {u"a; b;", {c::constant(u"a", 0), c::constant(u"b", 3)}},
        {u"1; 2", {c::real(1), c::real(2)}},
        {u"1 ;", {c::real(1)}},
        {u"$1 = 2; $1 * 3",
         {c::variable(u"$1", 0), c::real(2), c::op(MathOp::Assign), c::variable(u"$1", 8), c::real(3),
          c::op(MathOp::Multiply)}},
        {u"# note\n1", {c::real(1)}},
        {u"1 # trailing", {c::real(1)}},
        {u"1 #c\r\n+ 2", {c::real(1), c::real(2), c::op(MathOp::Add)}},
        {u"\t1\v+\f2\r\n ", {c::real(1), c::real(2), c::op(MathOp::Add)}},
        {u"#\n#\n1#", {c::real(1)}},
    });
}

// Covers errors inside a construct that has already begun, where the parser can say what it
// wanted. The offsets differ by construct: after = or an opening parenthesis the error is placed
// before the blanks, but in "f(1 x" it is at the x. A trailing comma is blamed itself, so "f(1, )"
// gives 3, and a layer without a body is reported at its closing parenthesis, offset 7 in
// "layer(1)".
TEST(MathGrammarTest, ExpectedMessagesAtTheirPositions)
{
    expectErrors({
        {u"1 +", 3, kTerm},
        {u"1 + )", 3, kTerm},
        {u"1 -  ~", 6, kFactor},
        {u"a +=", 4, kExpression},
        {u"2 * )", 4, kFactor},
        {u"2 *", 3, kFactor},
        {u"2 ** )", 5, kFactor},
        {u"2 / # c\n )", 9, kFactor},
        {u"2 % ", 4, kFactor},
        {u"a * = b", 4, kFactor},
        {u"-", 1, kFactor},
        {u"! ", 2, kFactor},
        {u"~)", 1, kFactor},
        {u"+ ;", 2, kFactor},
        {u"a == ", 4, kExpression},
        {u"a = ", 3, kExpression},
        {u"a || ", 4, kExpression},
        {u"a && ", 4, kExpression},
        {u"a << ", 4, kExpression},
        {u"a >> ", 4, kExpression},
        {u"a & ", 3, kExpression},
        {u"a | ", 3, kExpression},
        {u"a ^ ", 3, kExpression},
        {u"a < ", 3, kExpression},
        {u"a >= ", 4, kExpression},
        {u"a != ", 4, kExpression},
        {u"a <<= ", 5, kExpression},
        {u"a |= ", 4, kExpression},
        {u"(", 1, kExpression},
        {u"( )", 1, kExpression},
        {u"layer(", 6, kExpression},
        {u"layer( )", 6, kExpression},
        {u"(1", 2, kUnclosedParenthesis},
        {u"(1 x", 2, kUnclosedParenthesis},
        {u"layer", 5, kLayerParenthesis},
        {u"layer x", 6, kLayerParenthesis},
        {u"layer(1", 7, kLayerBody},
        {u"layer(1)", 7, kLayerBody},
        {u"layer(1) ", 7, kLayerBody},
        {u"f(1 x", 4, kArgumentsClose},
        {u"f(1,", 3, kArgumentsClose},
        {u"f(1, )", 3, kArgumentsClose},
        {u"f(", 2, kArgumentsClose},
        {u"f(  # c\n", 8, kArgumentsClose},
        {u"f(1", 3, kArgumentsClose},
        {u"0x", 2, kHexDigits},
        {u"0x g", 2, kHexDigits},
        {u"0x100000000", 2, kHexDigits},
        {u"0xFFFFFFFF0", 2, kHexDigits},
        {u"'abc", 4, kChannelQuote},
        {u"1 + 'a", 6, kChannelQuote},
        {u"1 [m", 4, kUnitsBracket},
        {u"$", 1, kVariableName},
        {u"$ x", 1, kVariableName},
        {u"1 + $;", 5, kVariableName},
        {u"1 = = 2", 3, kExpression},
        {u"a++", 3, kFactor},
        {u"-1e309", 1, kFactor},
        {u"(1 [m] x", 6, kUnclosedParenthesis},
    });
}

// These scripts are refused as a whole, always at position 0: either no statement can start, or
// text is left over after a complete one, as in "1 2". The near misses mark the edges of other
// rules, such as the upper case X in "0X1F", a second semicolon, or a variable that mixes a number
// with letters. "-0x1" fails here although "- 0x1" with a blank parses.
TEST(MathGrammarTest, ParseFailures)
{
    expectErrors({
        {u"", 0, kParseFailure},
        {u" ", 0, kParseFailure},
        {u";", 0, kParseFailure},
        {u"# only a comment", 0, kParseFailure},
        {u"#a\n#b\n", 0, kParseFailure},
        {u"1 2", 0, kParseFailure},
        {u")", 0, kParseFailure},
        {u"1;;2", 0, kParseFailure},
        {u"0X1F", 0, kParseFailure},
        {u"1e309", 0, kParseFailure},
        {u"1e-615", 0, kParseFailure},
        {u"0.1e-614", 0, kParseFailure},
        {u"1e0309", 0, kParseFailure},
        {u"info", 0, kParseFailure},
        {u"Nanometre", 0, kParseFailure},
        {u"-0x1", 0, kParseFailure},
        {u"2e", 0, kParseFailure},
        {u"$1a", 0, kParseFailure},
        {u"@1", 0, kParseFailure},
        {u"@", 0, kParseFailure},
        {u"a b", 0, kParseFailure},
        {u"f(1) (2)", 0, kParseFailure},
        {u"0x1Fg", 0, kParseFailure},
        {u"1 ? 2 : 3", 0, kParseFailure},
    });
}

// Calls are sent while the text is being read, not held back until it proves valid. "info" has
// already sent infinity when the o turns up. In "1 + 2 *" both numbers are out but neither
// operator, as each still waits for its right side; likewise f is never sent without its closing
// parenthesis, though the inner g is.
TEST(MathGrammarTest, FailedParseKeepsTheCallsMadeSoFar)
{
    const Parsed info = parse(u"info");
    EXPECT_EQ(info.calls, (Calls{c::real(kGrammarInf)}));
    const Parsed sum = parse(u"1 + 2 *");
    EXPECT_EQ(sum.calls, (Calls{c::real(1), c::real(2)}));
    const Parsed call = parse(u"f(1, g(2)");
    EXPECT_EQ(call.calls, (Calls{c::real(1), c::real(2), c::function(u"g", 1, 5)}));
}

TEST(MathGrammarTest, CodeUnitsFromAsciiUpNeverMatch)
{
    // Every code unit of 128 and above, a lone surrogate and the largest unit.
    for (const char16_t unit : {u'\u0080', u'\u00b0', u'\u00e9', u'\u00ff', u'\u0100', u'\u20ac', u'\xd800',
                                u'\xdfff', u'\xffff'}) {
        const std::u16string u(1, unit);
        // Most rows are views of strings built within this call. Those temporaries live until the
        // end of the full expression, which is long enough for expectErrors but not for a table
        // kept in a variable. Even comments and quoted names refuse such units.
        expectErrors({
            {u, 0, kParseFailure},
            {u"1" + u, 0, kParseFailure},
            {u"a" + u, 0, kParseFailure},
            {u + u"a", 0, kParseFailure},
            {u"# note " + u + u"\n1", 0, kParseFailure},
            {u"1 # " + u, 0, kParseFailure},
            {u"'a" + u + u"b'", 2, kChannelQuote},
            {u"1 [m" + u + u"]", 4, kUnitsBracket},
            {u"$" + u, 1, kVariableName},
            {u"$a" + u, 0, kParseFailure},
            {u"0x" + u, 2, kHexDigits},
            {u"f(1" + u, 3, kArgumentsClose},
            {u"layer" + u, 5, kLayerParenthesis},
            {u"2 * " + u, 4, kFactor},
            {u"1 + " + u, 3, kTerm},
            {u"(1" + u, 2, kUnclosedParenthesis},
        });
        // The parentheses after nan are the exception: their content is skipped, whatever the
        // unit.
        expectStreams({{u"nan(" + u + u")", {c::real(kGrammarNaN)}}});
    }
}

// Spans come in the order of the calls, not of the text: sin starts at 5 but follows $2, which
// starts at 9. The end is exclusive, and quotes, brackets and arguments stay outside, so 'Speed'
// covers 1 to 6 and sin( covers 5 to 8.
TEST(MathGrammarTest, SpansOfReferences)
{
    std::vector<MathSourceSpan> spans;
    ASSERT_TRUE(parse(u"$1 + sin($2)", &spans).result.ok);
    ASSERT_EQ(spans.size(), 3u);
    // The span stores its kind as a number, so the enumerator goes through toInt before the
    // comparison. Only function calls have a nonzero argument count here.
    const auto expectSpan = [](const MathSourceSpan& span, int32_t start, int32_t end, std::u16string_view text,
                               MathOp kind, int32_t count) {
        EXPECT_EQ(span.start, start);
        EXPECT_EQ(span.end, end);
        EXPECT_EQ(zarn::toUtf8(span.text), zarn::toUtf8(text));
        EXPECT_EQ(span.kind, toInt(kind));
        EXPECT_EQ(span.argumentCount, count);
    };
    expectSpan(spans[0], 0, 2, u"$1", MathOp::Variable, 0);
    expectSpan(spans[1], 9, 11, u"$2", MathOp::Variable, 0);
    expectSpan(spans[2], 5, 8, u"sin", MathOp::FunctionCall, 1);

    spans.clear();
    ASSERT_TRUE(parse(u"'Speed' [km/h] * pi + X + 0x1 + layer(1) 2", &spans).result.ok);
    // Just four spans: the numbers, the operators and the layer leave none. The constant pi is
    // recorded with the kind Real, and X has its text in lower case while its offsets still point
    // at the original letter.
    ASSERT_EQ(spans.size(), 4u);
    expectSpan(spans[0], 1, 6, u"Speed", MathOp::ChannelByName, 0);
    expectSpan(spans[1], 9, 13, u"km/h", MathOp::Units, 0);
    expectSpan(spans[2], 17, 19, u"pi", MathOp::Real, 0);
    expectSpan(spans[3], 22, 23, u"x", MathOp::Variable, 0);

    // Spans made before a failure stay in the caller's list.
    spans.clear();
    EXPECT_FALSE(parse(u"a + 'b", &spans).result.ok);
    ASSERT_EQ(spans.size(), 1u);
    expectSpan(spans[0], 0, 1, u"a", MathOp::Real, 0);
}

TEST(MathGrammarTest, SymbolTableTravelsWithEveryNamedCall)
{
    // Held for the whole test, so the recorded pointers can still be compared with a live object.
    const MathInfoRef info(new MathInfo);
    const Parsed parsed = parse(u"'c' [m] + $1 + x + f(1) + k", nullptr, info);
    ASSERT_TRUE(parsed.result.ok);
    // The six are the channel, the units, $1, x, f and k. The plain number inside f and the
    // additions carry no MathInfo.
    ASSERT_EQ(parsed.infos.size(), 6u);
    for (const MathInfo* passed : parsed.infos)
        EXPECT_EQ(passed, info.get());
}

TEST(MathGrammarTest, StringEntrySetsTheSourceFirst)
{
    RecordingBuilder builder;
    const zarn::String script(u"1; 2");
    const MathParseResult result = parseMathScriptString(script, builder, nullptr, MathInfoRef(new MathInfo));
    EXPECT_TRUE(result.ok);
    // Looks at calls because the order of setSource and begin is the point here, and build() would
    // not show begin.
    EXPECT_EQ(builder.calls,
              (Calls{c::setSource(script), c::begin(), c::real(1), c::real(2), c::end()}));
}

// The failed first run leaves a 1 behind in the recorder. The begin of the second run has to
// discard it, so build() gives only the calls for "2".
TEST(MathGrammarTest, BuilderReusedAfterBegin)
{
    RecordingBuilder builder;
    const MathInfoRef info(new MathInfo);
    const std::u16string_view bad = u"1 +";
    const std::u16string_view good = u"2";
    EXPECT_FALSE(parseMathScript(bad.data(), bad.size(), builder, nullptr, info).ok);
    EXPECT_TRUE(parseMathScript(good.data(), good.size(), builder, nullptr, info).ok);
    EXPECT_EQ(builder.build(), (Calls{c::real(2), c::end()}));
}

// Fails on the first named constant and records everything else as usual, so an exception can be
// raised in the middle of a parse.
class ThrowingBuilder : public RecordingBuilder {
public:
    void addConstant(const zarn::String&, int32_t, const MathInfoRef&) override
    {
        throw std::runtime_error("no constants here");
    }
};

// An exception from the builder is passed on, not turned into a failed MathParseResult. By then
// the 1 has been recorded; the addition has not, since its right operand never completed.
TEST(MathGrammarTest, BuilderExceptionReachesTheCaller)
{
    ThrowingBuilder builder;
    const std::u16string_view script = u"1 + k";
    EXPECT_THROW(parseMathScript(script.data(), script.size(), builder, nullptr, MathInfoRef(new MathInfo)),
                 std::runtime_error);
    EXPECT_EQ(builder.build(), (Calls{c::real(1)}));
}

} // namespace
} // namespace qmr
