/*
 * Feeds short texts to the JSONX lexer and compares the resulting token stream, flattened into one
 * string by a helper, with a literal. Symbol numbers are part of those literals, so renumbering a
 * symbol breaks these tests.
 */
#include "zarn/markup/parsers/JsonxLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zarn/markup/parsers/Reporter.h"
#include "zarn/markup/parsers/SourceStack.h"

using namespace zarn::parsers;
namespace jx = zarn::parsers::lang_jsonx;

namespace {

// The tokens of a text as "symbol:text" separated by blanks.
std::string lexed(const std::string& text)
{
    SourceStack stack(std::vector<char>(text.begin(), text.end()));
    ThrowingReporter reporter;
    jx::Lexer lexer(stack, &reporter);
    std::string out;
    while (lexer.next()) {
        if (!out.empty())
            out += ' ';
        // Going through as_const makes the call use a const token().
        const jx::Token& token = std::as_const(lexer).token();
        out += std::to_string(token.kind) + ":" + std::string(jx::tokenText(token));
    }
    return out;
}

} // namespace

TEST(JsonxLexerTables, LiteralWordsAreWholeWords)
{
    struct Case {
        const char* text;
        const char* tokens;
    };
    // A word must match as a whole: truex is one token of kind 6, not 16 followed by x, and case
    // counts.
    const Case cases[] = {
        {"true", "16:true"},   {"false", "17:false"}, {"null", "18:null"},   {"truex", "6:truex"},
        {"tru", "6:tru"},      {"nul", "6:nul"},      {"nulls", "6:nulls"},  {"True", "6:True"},
        {"NULL", "6:NULL"},    {"false_", "6:false_"}, {"true false", "16:true 17:false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lexed(c.text), c.tokens) << c.text;
}

TEST(JsonxLexerTables, PunctuationIsOneCharacterEach)
{
    EXPECT_EQ(lexed("{}[],:"), "8:{ 9:} 10:[ 11:] 12:, 13::");
    // The string token's text comes without its quotes.
    EXPECT_EQ(lexed("{\"a\":[null,true]}"), "8:{ 5:a 13:: 10:[ 18:null 12:, 16:true 11:] 9:}");
}
