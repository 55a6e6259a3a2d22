#include "zarn/text/TextHelpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "zarn/base/ScopeGuards.h"

using zarn::String;

TEST(TextHelpers, JoinsFormatsAndConcatenates)
{
    EXPECT_EQ(zarn::joinTexts({u"a", u"b", u"c"}, u", "), String(u"a, b, c"));
    EXPECT_EQ(zarn::joinTexts({}, u", "), String());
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
        zarn::RestoreGuard pointerGuard(pointer);
        pointer = nullptr;
        stack.push_back(3);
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
