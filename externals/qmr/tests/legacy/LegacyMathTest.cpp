/*
 * Checks LegacyMathExpression, which holds a legacy maths channel as a flat list of tokens with a
 * name, a value range and the names of its input channels. The store tests build items in an
 * Opalite session and let read and readTokens fill an expression from them. The text tests turn
 * single tokens, then whole lists, into script text without any parsing, so the stored order stays
 * as it is. The copy tests make sure that two expressions never share their lists.
 */
#include "qmr/legacy/LegacyMath.h"

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "LegacyTokens.h"
#include "zarn/base/Exception.h"

namespace qmr {
namespace legacy_math_test {

using namespace legacy_tokens;

std::vector<zarn::String> names(std::initializer_list<const char16_t*> list)
{
    std::vector<zarn::String> out;
    for (const char16_t* name : list)
        out.emplace_back(name);
    return out;
}

// --- the store ---

class LegacyMathStoreTest : public ::testing::Test {
protected:
    template <typename T>
    static void put(OP5_ITEM item, uint16_t vid, T value)
    {
        // The value is stored with the size of T, so callers name T explicitly: a plain literal
        // would deduce int and store a different width. A failed ASSERT leaves only this helper,
        // and the calling test runs on.
        ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u) << vid;
    }
    static void putText(OP5_ITEM item, uint16_t vid, const char16_t* text)
    {
        ASSERT_EQ(OP5_setUtf16(item, vid, text), 0u) << vid;
    }

    OP5_ITEM tokenChild(OP5_ITEM list) { return Opalite5::appendItem(list, TID_GROUP); }
    void operatorToken(OP5_ITEM list, int16_t kind) { put<int16_t>(tokenChild(list), VID_OPERATOR, kind); }
    void constantToken(OP5_ITEM list, double value) { put<double>(tokenChild(list), VID_DOUBLE, value); }

    // A maths channel whose reference 65 leads to a token item elsewhere in the document.
    OP5_ITEM mathsChannel(const char16_t* name, OP5_ITEM tokens)
    {
        OP5_ITEM maths = Opalite5::appendItem(session.root(), TID_MATHS);
        putText(maths, VID_NAME, name);
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns one.
        EXPECT_NE(OP5_createReference(maths, 65, VID_NAME, tokens), nullptr);
        return maths;
    }
    OP5_ITEM tokenList(const char16_t* key)
    {
        OP5_ITEM list = Opalite5::appendItem(session.root(), TID_GROUP);
        putText(list, VID_NAME, key);
        return list;
    }
    // An input channel item and the reference entry that names it.
    void input(OP5_ITEM maths, uint16_t number, const char16_t* name)
    {
        OP5_ITEM channel = Opalite5::appendItem(session.root(), TID_CHANNEL);
        putText(channel, VID_NAME, name);
        // The number given here is what read later uses to place the name: number 1 fills index 0
        // of channelNames.
        ASSERT_NE(OP5_createReference(maths, number, VID_NAME, channel), nullptr);
    }

    // gtest builds a new fixture for each test, so every test starts with its own session and
    // items do not carry over.
    Opalite5::Session session;
};

TEST_F(LegacyMathStoreTest, ReadTakesTheNameTheTokensAndTheInputNames)
{
    OP5_ITEM list = tokenList(u"boost tokens");
    // A stored operator of 0 or below marks a reference to an input. The three references here
    // store 0, -7 and 0 and must still come out as inputs 0, 1 and 2, numbered by order of
    // appearance.
    operatorToken(list, 0);
    operatorToken(list, OpaliteMath::kTokenAdd);
    constantToken(list, 2.5);
    operatorToken(list, OpaliteMath::kTokenMultiply);
    // The stored value of a reference is not its index: references count up.
    operatorToken(list, -7);
    tokenChild(list);  // neither operator nor constant: skipped
    OP5_ITEM detached = tokenChild(list);
    operatorToken(list, OpaliteMath::kTokenDivide);
    operatorToken(list, 0);
    // This child gets a valid operator before it is detached. Its absence from the result
    // therefore comes from the detaching, not from a lack of content.
    put<int16_t>(detached, VID_OPERATOR, OpaliteMath::kTokenAdd);
    ASSERT_EQ(OP5_detachItem(detached), 0u);

    OP5_ITEM maths = mathsChannel(u"Boost", list);
    // Number 1 goes to index 0 and number 3 to index 2. Nothing has number 2, so index 1 is filled
    // with an empty name to keep the later names in place.
    input(maths, 1, u"RPM");
    input(maths, 3, u"MAP");
    input(maths, 0, u"Nothing");
    OP5_ITEM unnumbered = Opalite5::appendItem(maths, TID_REFERENCE);
    putText(unnumbered, VID_NAME, u"Unnumbered");
    OP5_ITEM past = Opalite5::appendItem(maths, TID_REFERENCE);
    put<uint16_t>(past, VID_RID, 66);
    putText(past, VID_NAME, u"Past");

    LegacyMathExpression expression;
    // Old content is put in first, to show that read replaces the tokens and names instead of
    // adding to them.
    expression.tokens = {num(1)};
    expression.channelNames = names({u"old"});
    EXPECT_TRUE(expression.read(maths));
    EXPECT_EQ(expression.name, zarn::String(u"Boost"));
    const Tokens expected = {ch(0), kAdd, num(2.5), kMul, ch(1), kDiv, ch(2)};
    EXPECT_EQ(expression.tokens, expected);
    // Entry 65 (the token reference), 0, 66 and one without a number name no input.
    EXPECT_EQ(expression.channelNames, names({u"RPM", u"", u"MAP"}));
}

TEST_F(LegacyMathStoreTest, ReadWithoutTokenReferenceKeepsTheNameOnlyWhenGiven)
{
    OP5_ITEM bare = Opalite5::appendItem(session.root(), TID_MATHS);
    LegacyMathExpression expression;
    expression.name = zarn::String(u"kept");
    expression.tokens = {num(1)};
    expression.channelNames = names({u"old"});
    // The item stores no name, so the old one survives, but tokens and channel names are cleared
    // all the same. The result is true even though there was nothing to read.
    EXPECT_TRUE(expression.read(bare));
    EXPECT_EQ(expression.name, zarn::String(u"kept"));
    EXPECT_TRUE(expression.tokens.empty());
    EXPECT_TRUE(expression.channelNames.empty());

    // A token item that was deleted is not read.
    OP5_ITEM list = tokenList(u"gone");
    operatorToken(list, 0);
    OP5_ITEM maths = mathsChannel(u"Gone", list);
    // The reference on the maths item was made before its target was detached. Reading must still
    // succeed and take the name, with no tokens.
    ASSERT_EQ(OP5_detachItem(list), 0u);
    EXPECT_TRUE(expression.read(maths));
    EXPECT_EQ(expression.name, zarn::String(u"Gone"));
    EXPECT_TRUE(expression.tokens.empty());
}

TEST_F(LegacyMathStoreTest, ReadTokensTakesTheRangeByWhatIsStored)
{
    // Each flag decides whether a value is stored at all, since the result depends on what is
    // present and not just on the values.
    struct Case {
        const char* what;
        int autoFlag;  // -1: absent
        bool withMin;
        bool withMax;
        bool withLowHigh;
        bool autoRange;
        double minimum;
        double maximum;
    };
    // Minimum and maximum count only as a pair, and then they win over low and high and turn
    // automatic range off even where the stored flag is 1. With only one of them, low and high are
    // used if stored, otherwise the defaults 0 and 65535 stay.
    const Case cases[] = {
        {"nothing stored", -1, false, false, false, true, 0.0, 65535.0},
        {"auto off", 0, false, false, false, false, 0.0, 65535.0},
        {"auto on", 1, false, false, false, true, 0.0, 65535.0},
        {"low and high", -1, false, false, true, true, -5.0, 50.0},
        {"min and max switch auto off", 1, true, true, true, false, -1.0, 10.0},
        {"min alone: low and high", -1, true, false, true, true, -5.0, 50.0},
        {"max alone: the defaults", 1, false, true, false, true, 0.0, 65535.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OP5_ITEM list = Opalite5::appendItem(session.root(), TID_GROUP);
        if (c.autoFlag >= 0)
            put<uint8_t>(list, VID_AUTO, uint8_t(c.autoFlag));
        if (c.withMin)
            put<double>(list, VID_MIN, -1.0);
        if (c.withMax)
            put<double>(list, VID_MAX, 10.0);
        if (c.withLowHigh) {
            put<double>(list, VID_LOW, -5.0);
            put<double>(list, VID_HIGH, 50.0);
        }
        LegacyMathExpression expression;
        expression.tokens = {num(1)};
        expression.channelNames = names({u"old"});
        // The item has no children, so the answer is false, yet the range is taken over and old
        // tokens and names are cleared.
        EXPECT_FALSE(expression.readTokens(list));
        EXPECT_EQ(expression.autoRange, c.autoRange);
        EXPECT_EQ(expression.minimum, c.minimum);
        EXPECT_EQ(expression.maximum, c.maximum);
        EXPECT_TRUE(expression.tokens.empty());
        EXPECT_TRUE(expression.channelNames.empty());
    }
}

TEST_F(LegacyMathStoreTest, ReadTokensIsTrueWithAnyTokenChildAndCountsReferencesIn8Bits)
{
    OP5_ITEM list = tokenList(u"many");
    // This child holds neither an operator nor a constant. It gives no token, but its mere
    // presence makes readTokens answer true.
    tokenChild(list);
    LegacyMathExpression expression;
    EXPECT_TRUE(expression.readTokens(list));
    EXPECT_TRUE(expression.tokens.empty());

    // With 257 references the running index wraps after 255, so the last one becomes input 0
    // again. The empty child added earlier is still in the list and does not shift the numbering.
    for (int i = 0; i < 257; ++i)
        operatorToken(list, 0);
    EXPECT_TRUE(expression.readTokens(list));
    ASSERT_EQ(expression.tokens.size(), 257u);
    EXPECT_EQ(expression.tokens[255], ch(255));
    EXPECT_EQ(expression.tokens[256], ch(0));
}

// --- token text ---

TEST(LegacyMathTextTest, TokenTextOfEveryKind)
{
    struct Case {
        LegacyMathToken token;
        const char16_t* text;
    };
    // A reference prints its channel name in quotes when the list has an entry for it, even an
    // empty one, which gives ''. Past the list it prints a number counted from 1, so index 2
    // becomes $3. Parentheses, commas and unknown kinds give no text here; toScript writes the
    // parentheses and commas itself.
    const Case cases[] = {
        {kAdd, u"+"},
        {kSub, u"-"},
        {kMul, u"*"},
        {kDiv, u"/"},
        {kOpen, u""},
        {kClose, u""},
        {kComma, u""},
        {tok(8), u""},
        {tok(10), u"acos"},
        {tok(11), u"asin"},
        {tok(12), u"atan"},
        {tok(13), u"cos"},
        {tok(14), u"exp"},
        {tok(15), u"ln"},
        {tok(16), u"log10"},
        {tok(17), u"PI"},
        {kPow, u"**"},
        {tok(19), u"sin"},
        {tok(20), u"sqr"},
        {tok(21), u"sqrt"},
        {tok(22), u"tan"},
        {tok(23), u"abs"},
        {kSkip, u""},
        {tok(25), u"min"},
        {tok(26), u"max"},
        {tok(27), u""},
        {tok(40), u"derivative"},
        {tok(41), u"integrate"},
        {tok(42), u"integrate_lap"},
        {tok(43), u"filter_avg"},
        {tok(44), u""},
        {tok(254), u""},
        {num(2.5), u"2.5"},
        {num(-0.125), u"-0.125"},
        {num(1234567.0), u"1234567"},
        {num(0.1), u"0.1"},
        {num(1e-7), u"1e-07"},
        {num(3.0), u"3"},
        {num(std::numeric_limits<double>::infinity()), u"inf"},
        {ch(0), u"'A'"},
        {ch(1), u"''"},
        {ch(2), u"$3"},
        {ch(255), u"$256"},
    };
    LegacyMathExpression expression;
    expression.channelNames = names({u"A", u""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token.kind);
        // The old content must disappear even for kinds without text: tokenText replaces its
        // output, whereas toScript appends.
        zarn::String text(u"replaced");
        expression.tokenText(c.token, text);
        EXPECT_EQ(text, zarn::String(c.text));
    }
}

TEST(LegacyMathTextTest, TokenTextOfAReferencePast8BitsThrows)
{
    LegacyMathExpression expression;
    zarn::String text;
    // Printing refuses an index above 255 by throwing, while reading from the store wraps it. The
    // smallest int32 kind must end in the same exception.
    EXPECT_THROW(expression.tokenText(ch(256), text), zarn::narrow_cast_error);
    EXPECT_THROW(expression.tokenText({std::numeric_limits<int32_t>::min(), 0.0}, text), zarn::narrow_cast_error);
}

TEST(LegacyMathTextTest, FunctionTokens)
{
    for (int32_t kind = -2; kind <= 256; ++kind) {
        // Kinds 17 and 18 lie in the gap between the first two ranges. Kind 17 has a text, PI, but
        // does not count as a function, which changes the spacing in toScript.
        const bool function = (kind >= 10 && kind <= 16) || (kind >= 19 && kind <= 23) || kind == 25 || kind == 26
                              || (kind >= 40 && kind <= 43);
        EXPECT_EQ(LegacyMathExpression::isFunctionToken(kind), function) << kind;
    }
}

TEST(LegacyMathTextTest, ToScriptWritesTheTokensInStoredOrder)
{
    struct Case {
        const char* what;
        Tokens tokens;
        const char16_t* text;
    };
    // A function token is followed by its parenthesis without a blank, as in min('A', 'B'), while
    // PI is not a function token and gives "PI ()". Tokens that write nothing also leave no extra
    // blank behind. Nothing is regrouped: 'A' + 'B' * $3 appears just as it was stored.
    const std::vector<Case> cases = {
        {"function list", {tok(25), kOpen, ch(0), kComma, ch(1), kClose}, u"min('A', 'B')"},
        {"parenthesised operand", {ch(0), kAdd, kOpen, ch(1), kClose}, u"'A' + ('B')"},
        {"no precedence", {ch(0), kAdd, ch(1), kMul, ch(2)}, u"'A' + 'B' * $3"},
        {"open first", {kOpen, ch(0), kClose, kPow, kOpen, num(2), kClose}, u"('A') ** (2)"},
        {"open after open", {kOpen, kOpen, ch(0), kClose, kClose}, u"(('A'))"},
        {"pi is no function token", {tok(17), kOpen, kClose}, u"PI ()"},
        {"skipped kinds write nothing", {ch(0), kSkip, kAdd, tok(99), num(1.5)}, u"'A' + 1.5"},
        {"negation", {kSub, ch(0)}, u"- 'A'"},
        {"empty", {}, u""},
    };
    LegacyMathExpression expression;
    expression.channelNames = names({u"A", u"B"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expression.tokens = c.tokens;
        zarn::String text;
        expression.toScript(text);
        EXPECT_EQ(text, zarn::String(c.text));
    }

    // It appends: an open parenthesis first gets a blank after earlier text.
    expression.tokens = {kOpen, ch(0), kClose};
    // The earlier text ends in '=' without a blank, so the one in the expected result must come
    // from toScript.
    zarn::String text(u"x =");
    expression.toScript(text);
    EXPECT_EQ(text, zarn::String(u"x = ('A')"));
}

// --- copies ---

LegacyMathExpression filledExpression()
{
    // Every field differs from its default, so a copy that forgets one cannot pass by accident.
    LegacyMathExpression expression;
    expression.tokens = {ch(0), kAdd, num(2)};
    expression.name = zarn::String(u"Boost");
    expression.autoRange = false;
    expression.minimum = -1.0;
    expression.maximum = 3.0;
    expression.channelNames = names({u"MAP", u"RPM"});
    return expression;
}

void expectSameExpression(const LegacyMathExpression& actual, const LegacyMathExpression& expected)
{
    EXPECT_EQ(actual.tokens, expected.tokens);
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.autoRange, expected.autoRange);
    EXPECT_EQ(actual.minimum, expected.minimum);
    EXPECT_EQ(actual.maximum, expected.maximum);
    EXPECT_EQ(actual.channelNames, expected.channelNames);
}

TEST(LegacyMathCopyTest, ANewExpressionHasTheDefaults)
{
    const LegacyMathExpression expression;
    EXPECT_TRUE(expression.tokens.empty());
    EXPECT_TRUE(expression.name.empty());
    EXPECT_TRUE(expression.autoRange);
    EXPECT_EQ(expression.minimum, 0.0);
    // These are the same values readTokens leaves when an item stores no range.
    EXPECT_EQ(expression.maximum, 65535.0);
    EXPECT_TRUE(expression.channelNames.empty());
}

TEST(LegacyMathCopyTest, CopiesAndAssignmentsOwnTheirLists)
{
    LegacyMathExpression source = filledExpression();
    const LegacyMathExpression copy(source);
    expectSameExpression(copy, source);

    struct Case {
        const char* what;
        std::vector<zarn::String> targetNames;
    };
    // The source has two names, so assignment is tried on a target that must grow, one that must
    // shrink and one that starts empty.
    const Case cases[] = {
        {"fewer names", names({u"x"})},
        {"more names", names({u"x", u"y", u"z"})},
        {"no names", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LegacyMathExpression target;
        // Five tokens are replaced by three; leftovers from the longer list would show in the
        // comparison.
        target.tokens = {num(9), kMul, num(9), kMul, num(9)};
        target.channelNames = c.targetNames;
        target = source;
        expectSameExpression(target, source);
    }

    // The source is changed only after the copy was made. If the two shared storage, the copy
    // would lose its three tokens and its first name.
    source.tokens.clear();
    source.channelNames[0] = zarn::String(u"changed");
    EXPECT_EQ(copy.tokens.size(), 3u);
    EXPECT_EQ(copy.channelNames[0], zarn::String(u"MAP"));
}

TEST(LegacyMathCopyTest, AssignedToItselfItStaysAsItWas)
{
    LegacyMathExpression expression = filledExpression();
    const LegacyMathExpression& alias = expression;
    expression = alias;
    // Compared with a freshly built expression, because comparing the object with itself would
    // pass even if the assignment had emptied it.
    expectSameExpression(expression, filledExpression());
}

} // namespace legacy_math_test
} // namespace qmr
