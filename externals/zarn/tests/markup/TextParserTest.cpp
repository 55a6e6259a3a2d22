// The pull tokenizer: its symbols, positions counted from 0, expectations in
// both modes, skipping values, and the characters it rejects.
#include "zarn/markup/TextParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarn/markup/JsonTokenizer.h"

using zarn::TextParser;
using TextSymbol = TextParser::Symbol;

namespace {

// Starts with the symbol the parser stands on, not with the one after it, so it can also collect
// what is left of a partly read text. It stops at End, which comes after a rejected character too;
// callers check characterError() to tell the two apart.
std::vector<TextSymbol> symbols(TextParser& parser)
{
    std::vector<TextSymbol> out;
    while (parser.symbol() != TextSymbol::End) {
        out.push_back(parser.symbol());
        parser.next();
    }
    return out;
}

TEST(TextParserTest, SymbolsAndTheirTexts)
{
    TextParser parser(R"( {"a\n\u00e9\ud83d\ude00": [1, -2.5e3, "x\"y", true, null, {}]} )");
    // The constructor has already read the first symbol, so no next() is needed before looking at
    // it.
    EXPECT_EQ(parser.symbol(), TextSymbol::ObjectBegin);
    parser.next();
    ASSERT_EQ(parser.symbol(), TextSymbol::MemberName);
    EXPECT_EQ(parser.key(), "a\n\xC3\xA9\xF0\x9F\x98\x80");
    parser.next();
    EXPECT_TRUE(parser.accept(TextSymbol::ArrayBegin));
    std::vector<std::string> scalars;
    while (parser.symbol() == TextSymbol::Scalar) {
        // Strings come without quotes and with escapes resolved, numbers just as they were
        // written. The text alone therefore does not tell the string "true" from the literal.
        scalars.push_back(parser.tokenText());
        parser.next();
    }
    EXPECT_EQ(scalars, (std::vector<std::string>{"1", "-2.5e3", "x\"y", "true", "null"}));
    EXPECT_EQ(symbols(parser), (std::vector<TextSymbol>{TextSymbol::ObjectBegin, TextSymbol::ObjectEnd,
                                                        TextSymbol::ArrayEnd, TextSymbol::ObjectEnd}));
    EXPECT_FALSE(parser.characterError());
}

TEST(TextParserTest, PositionsCountFromZeroAndIgnoreCarriageReturns)
{
    TextParser parser("[\r\n  1,\r\n\t2]");
    parser.next();
    EXPECT_EQ(parser.line(), 1);
    EXPECT_EQ(parser.column(), 2);
    parser.next();
    EXPECT_EQ(parser.line(), 2);
    // The tab counts as one column, so the 2 behind it stands at column 1.
    EXPECT_EQ(parser.column(), 1);
}

TEST(TextParserTest, ExpectThrowsOrRecords)
{
    TextParser throwing("[\n 1]");
    throwing.next();
    try {
        throwing.expect(TextSymbol::ArrayEnd);
        FAIL() << "no exception";
    } catch (const zarn::JsonParserException& e) {
        EXPECT_STREQ(e.what(), "expect: unexpected symbol");
        EXPECT_EQ(e.line(), 1);
        EXPECT_EQ(e.column(), 1);
    }
    TextParser recording("[1]", TextParser::Mode::Recording);
    // In recording mode a mismatch returns false, keeps the message and does not move on, so the
    // right expectation below still finds the opening bracket.
    EXPECT_FALSE(recording.expect(TextSymbol::ObjectBegin));
    EXPECT_TRUE(recording.expectFailed());
    EXPECT_EQ(recording.message(), "expect: unexpected symbol");
    EXPECT_TRUE(recording.expect(TextSymbol::ArrayBegin));
}

TEST(TextParserTest, SkipValueTakesOneWholeValue)
{
    TextParser parser(R"([{"a":[1,[2]],"b":{}}, 3, [4]])");
    parser.next();
    // On a container this goes past its matching end, however deep the contents are; on a scalar
    // it takes just that one symbol. Three calls thus reach the end of the outer array.
    parser.skipValue();
    ASSERT_EQ(parser.symbol(), TextSymbol::Scalar);
    EXPECT_EQ(parser.tokenText(), "3");
    parser.skipValue();
    parser.skipValue();
    EXPECT_EQ(parser.symbol(), TextSymbol::ArrayEnd);
}

TEST(TextParserTest, RejectedCharactersEndTheSymbols)
{
    struct Case {
        std::string text;
        std::size_t symbolsBefore;
    };
    // The count is that of the symbols delivered before the fault: "[1 2]" gives the bracket and
    // the 1, then fails for want of a comma. Unlike the JsonValue reader, this one refuses
    // trailing commas, single quotes and an empty text.
    const Case cases[] = {
        {"[1 2]", 2},         {"[1,]", 2},           {"{\"a\" 1}", 2}, {"{\"a\":1,}", 3},
        {"[01]", 1},          {"[tru]", 1},          {"[\"a\x01\"]", 1}, {"[\"\\ud800\"]", 1},
        {"[1]]", 3},          {"{}{}", 2},           {"[1", 2},         {"", 0},
        {"{\"a\":[}", 3},     {"[\"\\q\"]", 1},      {"'a'", 0},
        {std::string(64, '[') + std::string(64, ']'), 128},
        {std::string(65, '['), 64},
    };
    for (const Case& c : cases) {
        TextParser parser(c.text);
        EXPECT_EQ(symbols(parser).size(), c.symbolsBefore) << c.text;
        // The row with 128 symbols, 64 brackets each way, is the only valid text in the table, so
        // its count also tells which outcome to expect.
        EXPECT_EQ(parser.characterError(), c.symbolsBefore != 128) << c.text;
    }
    const std::string tooDeep(65, '[');
    TextParser deep(tooDeep);
    deep.finish();
    EXPECT_EQ(deep.message(), "nesting deeper than 64 levels");
    // Columns start at 0, so 64 is the 65th bracket, the first one beyond the limit.
    EXPECT_EQ(deep.errorColumn(), 64);
}

} // namespace
