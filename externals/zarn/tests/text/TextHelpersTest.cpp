/*
 * Checks small text helpers by their results: joining, formatting with numbered placeholders,
 * mixing wide and UTF-16 texts, and adding one field to a delimited line. A separate test throws
 * through a scope full of guards and looks at the guarded variables afterwards. The field cases
 * form a value-parameterized table, so a failing row is reported without stopping the others.
 */
#include "zarn/text/TextHelpers.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "zarn/base/ScopeGuards.h"

using zarn::String;

TEST(TextHelpers, JoinsFormatsAndConcatenates)
{
    EXPECT_EQ(zarn::joinTexts({u"a", u"b", u"c"}, u", "), String(u"a, b, c"));
    EXPECT_EQ(zarn::joinTexts({}, u", "), String());
    // Placeholders go by number, not by position: %3 stands first in the pattern and takes the
    // third argument, z.
    EXPECT_EQ(zarn::formatText3(u"%3-%1-%2", u"x", u"y", u"z"), String(u"z-x-y"));

    const zarn::TextPair pair = zarn::textPair(u"key", u"value");
    EXPECT_EQ(pair.first, String(u"key"));
    EXPECT_EQ(pair.second, String(u"value"));

    EXPECT_EQ(zarn::stringOf(L"abcdef", 3), String(u"abc"));
    EXPECT_EQ(zarn::stringOf(std::wstring(L"\u00e9t\u00e9")), String(u"\u00e9t\u00e9"));
    EXPECT_EQ(zarn::wideConcat(L"km", u"/h"), String(u"km/h"));
    EXPECT_EQ(zarn::concatWide(u"km", L"/h"), String(u"km/h"));
    // A null wide text counts as empty.
    EXPECT_EQ(zarn::wideConcat(nullptr, u"x"), String(u"x"));
    EXPECT_EQ(zarn::concatWide(u"x", nullptr), String(u"x"));
    String text(u"a");
    zarn::appendWide(text, nullptr);
    zarn::appendWide(text, L"b");
    EXPECT_EQ(text, String(u"ab"));
}

TEST(ScopeGuards, RestoreAndPopOnEveryExit)
{
    bool flag = false;
    unsigned word = 0x5;
    int target = 1;
    int* pointer = &target;
    std::vector<int> stack{1, 2};
    try {
        zarn::RestoreGuard flagGuard(flag, true);
        zarn::RestoreGuard wordGuard(word, 0xFu);
        // Given no new value, this guard only remembers the pointer, so the assignment below it is
        // undone too.
        zarn::RestoreGuard pointerGuard(pointer);
        pointer = nullptr;
        stack.push_back(3);
        // Made after the push, when the stack holds three elements; its exit removes one and
        // leaves {1, 2}.
        zarn::PopBackGuard popGuard(stack);
        EXPECT_TRUE(flag);
        EXPECT_EQ(word, 0xFu);
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(flag);
    EXPECT_EQ(word, 0x5u);
    EXPECT_EQ(pointer, &target);
    EXPECT_EQ(stack, (std::vector<int>{1, 2}));
}

struct DelimitedFieldCase {
    std::u16string_view line;
    std::u16string_view field;
    char delimiter;
    std::u16string_view expected;
};

class AppendDelimitedField : public ::testing::TestWithParam<DelimitedFieldCase> {};

TEST_P(AppendDelimitedField, QuotesOnlyFieldsThatWouldNotReadBackWhole)
{
    const DelimitedFieldCase& c = GetParam();
    String line(c.line);
    zarn::appendDelimitedField(line, String(c.field), c.delimiter);
    EXPECT_EQ(line, String(c.expected));
}

// A field is quoted when it holds the delimiter, a quote or a line break, and inner quotes are
// doubled. The delimiter comes first only if the line already has text. Where char is signed,
// '\xa7' is negative and plain widening would turn it into U+FFA7; the last rows keep the two
// characters apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendDelimitedField,
    ::testing::Values(DelimitedFieldCase{u"", u"a\"b\"c", '\t', u"\"a\"\"b\"\"c\""},
                      DelimitedFieldCase{u"x", u"abc", '\t', u"x\tabc"},
                      DelimitedFieldCase{u"", u"abc", '\t', u"abc"},
                      DelimitedFieldCase{u"x", u"", '\t', u"x\t"},
                      DelimitedFieldCase{u"x", u"a\tb", '\t', u"x\t\"a\tb\""},
                      // Another delimiter's character needs no quotes.
                      DelimitedFieldCase{u"x", u"a,b", '\t', u"x\ta,b"},
                      DelimitedFieldCase{u"x", u"a,b", ',', u"x,\"a,b\""},
                      // A line break would split a pasted row.
                      DelimitedFieldCase{u"x", u"a\nb", '\t', u"x\t\"a\nb\""},
                      DelimitedFieldCase{u"x", u"a\rb", '\t', u"x\t\"a\rb\""},
                      DelimitedFieldCase{u"", u"a\r\nb", ',', u"\"a\r\nb\""},
                      // A delimiter byte above 0x7f is its Latin-1 character.
                      DelimitedFieldCase{u"x", u"abc", '\xa7', u"x\u00a7abc"},
                      DelimitedFieldCase{u"x", u"a\u00a7b", '\xa7', u"x\u00a7\"a\u00a7b\""},
                      DelimitedFieldCase{u"x", u"a\uffa7b", '\xa7', u"x\u00a7a\uffa7b"}));
