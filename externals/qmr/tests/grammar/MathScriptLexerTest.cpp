/*
 * Checks the colouring of maths script text, where each character gets one style number. Most
 * cases go through the overload that colours a whole string and returns its styles; the range
 * cases go through the overload that reads from and writes to a text object, here RecordingText.
 * Both look words up in keyword lists, whose index decides the style of a matching word. Expected
 * styles are written as strings with one character per input character, so text and styles can be
 * compared column by column. The last test reaches the same colouring through the catalogue of
 * lexer modules.
 */
#include "qmr/grammar/MathScriptLexer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qmr {
namespace {

// One digit per character: 0-9, then a for 10 and b for 11; - for none.
std::string styleText(const std::vector<int>& styles)
{
    std::string text;
    for (const int style : styles)
        text.push_back(style < 0    ? '-'
                       : style < 10 ? static_cast<char>('0' + style)
                                    : static_cast<char>('a' + style - 10));
    return text;
}

const MathKeywordLists& testKeywords()
{
    // Built once and shared by the tests, so it is handed out as const. The order of the arguments
    // matters: words of the first list colour as 7, of the second as 8 and of the third as 10,
    // shown as a.
    static const MathKeywordLists keywords("sin max min ", "PI E ", "W X Y Z w x y z");
    return keywords;
}

TEST(MathScriptLexerTest, ColoursEachKindOfToken)
{
    struct Case {
        const char* text;
        const char* styles;
        const char* what;
    };
    // In "1e-5" the number style covers 1 and e, the minus is an operator (5) and the last 5
    // starts a new number, which gives 3353. Style 0 is what blanks, parentheses and other
    // unclaimed characters get.
    const Case cases[] = {
        {"'Engine Speed' * [km/h] # note", "111111111111110502222220666666", "name, operator, unit, comment"},
        {"$12", "9bb", "digits after $"},
        {"$ab", "9aa", "letters after $"},
        {"$ ", "90", "a lone $"},
        {"$12ab", "9bb44", "the digits end at a letter"},
        {"&5", "33", "& before a digit"},
        {".5", "33", ". before a digit"},
        {"&&", "55", "& before no digit"},
        {"a.b", "404", ". before no digit"},
        {"x1F", "444", "identifier"},
        {"0x1F", "3333", "hexadecimal number"},
        {"Y", "a", "keyword list 2"},
        {"y2", "44", "not keyword list 2"},
        {"sin(PI)", "7770880", "functions and constants"},
        {"Sin", "444", "case counts"},
        {"sinh", "4444", "a keyword's prefix"},
        {"'name\nmore", "1111111111", "an unterminated name goes on across lines"},
        {"[km\n/h", "222222", "an unterminated unit goes on across lines"},
        {"1.5", "333", "two numbers"},
        {"1e-5", "3353", "number, operator, number"},
        {"a <= b || c", "40550405504", "operator runs"},
        {"# one\nx", "666660a", "a comment ends at the line end"},
        {"a:=b", "4054", "':' is no operator"},
        {"\xCF\x84 + 1", "440503", "characters above 127 are word characters"},
        {"max", "777", "a keyword at the end of the text"},
        {"", "", "empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(styleText(colouriseMathScript(c.text, testKeywords())), c.styles) << c.what << ": " << c.text;
}

TEST(MathScriptLexerTest, LooksUpTheFirst99CharactersOfAWord)
{
    // Only the first 99 characters of a word take part in the lookup. The 100-character word
    // therefore matches the 99-character keyword and is coloured over its full length, while 98
    // characters are a different word and stay an identifier.
    const std::string word(99, 'k');
    const MathKeywordLists keywords(word, "", "");
    EXPECT_EQ(colouriseMathScript(word + "k", keywords), std::vector<int>(100, kMathStyleFunction));
    EXPECT_EQ(colouriseMathScript(word.substr(1), keywords), std::vector<int>(98, kMathStyleIdentifier));
}

// The editor's text: styles written where the lexer asks, the rest left.
class RecordingText final : public MathLexerText {
public:
    // Each position starts at -1, which no style uses, so styleText shows an untouched character
    // as '-' and a write outside the requested range becomes visible.
    explicit RecordingText(std::string text) : text_(std::move(text)), styles_(text_.size(), -1) {}
    int length() const override { return static_cast<int>(text_.size()); }
    // The checked std::string::at throws when the lexer reads outside the text, which would fail
    // the test instead of returning a stray character.
    char at(int position) const override { return text_.at(static_cast<size_t>(position)); }
    void setStyle(int start, int count, int style) override
    {
        // A failed ASSERT returns from this method before the loop, so a bad range is reported
        // without writing outside styles_.
        ASSERT_GE(start, 0);
        ASSERT_LE(start + count, length());
        for (int i = start; i < start + count; ++i)
            styles_[static_cast<size_t>(i)] = style;
    }
    std::string styles() const { return styleText(styles_); }

private:
    std::string text_;
    std::vector<int> styles_;
};

TEST(MathScriptLexerTest, ColoursOnlyTheRangeAskedForFromTheGivenState)
{
    struct Case {
        const char* text;
        int start;
        int end;
        int initialStyle;
        const char* styles;
        const char* what;
    };
    // The initial style stands for what was still open just before start. With the channel style,
    // "d'" at positions 5 and 6 ends a name begun on the line before and gets 11; with the default
    // style, the same d is an identifier and gets 4. An end of 20 on a text of 5 characters must
    // stop at the text's end.
    const Case cases[] = {
        {"ab'c\nd' q", 5, 9, kMathStyleChannel, "-----1104", "a name open on the line before"},
        {"ab'c\nd + q", 5, 10, kMathStyleDefault, "-----40504", "nothing open before"},
        {"x = 1 # a\ny", 0, 5, kMathStyleDefault, "a0503------", "the range's end closes the token"},
        {"x\nmax + 2", 2, 9, kMathStyleDefault, "--7770503", "a keyword at the range's start"},
        {"x\nmax", 2, 20, kMathStyleDefault, "--777", "an end past the text"},
        {"$", 0, 1, kMathStyleDefault, "9", "a $ at the end of the text"},
        {"x$", 1, 2, kMathStyleDollar, "-9", "after a $"},
    };
    for (const Case& c : cases) {
        RecordingText text(c.text);
        colouriseMathScript(c.start, c.end, c.initialStyle, testKeywords(), text);
        EXPECT_EQ(text.styles(), c.styles) << c.what;
    }
}

TEST(MathScriptLexerTest, KeywordListsSplitAtBlanksAndMatchExactly)
{
    MathKeywordLists keywords("sin  cos ", "PI", "W X");
    EXPECT_EQ(keywords.listOf("sin"), 0);
    EXPECT_EQ(keywords.listOf("cos"), 0);
    EXPECT_EQ(keywords.listOf("PI"), 1);
    EXPECT_EQ(keywords.listOf("X"), 2);
    EXPECT_EQ(keywords.listOf("pi"), -1);
    EXPECT_EQ(keywords.listOf(""), -1);
    keywords.set(0, "tan");
    EXPECT_EQ(keywords.listOf("sin"), -1);
    EXPECT_EQ(keywords.listOf("tan"), 0);
    // There are three lists, numbered 0 to 2. Setting number 3 must be ignored, and asking for it
    // must answer false.
    keywords.set(3, "sin");
    EXPECT_FALSE(keywords.contains(3, "sin"));
}

TEST(MathScriptLexerTest, TheCatalogueFindsTheMathLexerOnceRegistered)
{
    // Registering twice must leave the lookup working and still leading to the one mathLexerModule
    // object, which the address comparison below checks.
    registerMathLexer();
    registerMathLexer();
    const MathLexerModule* module = findLexerModule("zarnmath");
    ASSERT_EQ(module, &mathLexerModule);
    EXPECT_EQ(module->number, 999);
    EXPECT_STREQ(module->language, "zarnmath");
    // Names are matched with their case, and an unknown name gives null rather than some default
    // module.
    EXPECT_EQ(findLexerModule("ZarnMath"), nullptr);
    EXPECT_EQ(findLexerModule("cpp"), nullptr);

    RecordingText text("max");
    // Calls through the module's own entry, with start, end and initial style in the same order as
    // the direct call, to show that it leads to the same colouring.
    module->colourise(0, 3, 0, testKeywords(), text);
    EXPECT_EQ(text.styles(), "777");
}

} // namespace
} // namespace qmr
