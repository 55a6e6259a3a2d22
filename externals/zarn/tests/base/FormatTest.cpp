#include <gtest/gtest.h>

#include "zarn/base/Format.h"

using zarn::String;

namespace {

String fmt(const char16_t* text, std::initializer_list<const char16_t*> args)
{
    zarn::FormatText f = zarn::format(String(text));
    for (auto a : args)
        f.arg(a);
    return f;
}

} // namespace

TEST(FormatTest, PlaceholderRules)
{
    struct Case {
        const char16_t* text;
        std::initializer_list<const char16_t*> args;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"%0 of %1", {u"3", u"7"}, u"3 of 7"},
        {u"Cannot read file time of '%1'.", {u"f.txt"}, u"Cannot read file time of 'f.txt'."},
        {u"%1 %1 %0", {u"a", u"b"}, u"b b a"},
        {u"%0 %1", {u"x"}, u"x 1"},
        {u"100%% done", {}, u"100% done"},
        {u"50%", {}, u"50"},
        {u"%x %0", {u"y"}, u"x 0"},
        {u"%{10}", {u"arg"}, u"arg"},
        {u"%3 and %5", {u"a", u"b"}, u"a and b"},
        {u"%1", {u"only"}, u"only"},
        {u"%0 %0 %2", {u"a"}, u"a a 2"},
        {u"a%{12}b", {}, u"a{12}b"},
        {u"%{1", {u"z"}, u"z"},              // an unclosed brace runs to the end
        {u"%0 and more", {u"a", u"b"}, u"a and more"},  // surplus arguments are ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(fmt(c.text, c.args), String(c.expected)) << String(c.text).size();
}

TEST(FormatTest, HugeDigitRunsDoNotOverflow)
{
    // A placeholder number that does not fit any integer stays a huge rank.
    const String text = u"%{" + String(500, u'9') + u"} %0";
    EXPECT_EQ(zarn::format(text).arg(u"a").arg(u"b").str(), u"b a");
    // A non-digit in braces gives a negative number, which ends substitution.
    EXPECT_EQ(zarn::format(u"%0 %{/} %1").arg(u"a").arg(u"b").str(), u"a {/} 1");
}

TEST(FormatTest, TextAfterNulIsIgnored)
{
    const String text(u"a %0\0 %1", 8);
    EXPECT_EQ(zarn::format(text).arg(u"x").arg(u"y").str(), u"a x");
}

TEST(FormatTest, ArgumentKinds)
{
    EXPECT_EQ(zarn::format(u"%0").arg(255).str(), u"255");
    EXPECT_EQ(zarn::format(u"%0").arg(7, 3, 10, u'0').str(), u"007");
    EXPECT_EQ(zarn::format(u"[%0]").arg(u"ab", -4).str(), u"[ab  ]");
    EXPECT_EQ(zarn::format(u"%0").arg(-42, 0, 16).str(), u"FFFFFFD6");
    EXPECT_EQ(zarn::format(u"%0").arg(int64_t{-42}, 0, 16).str(), u"FFFFFFFFFFFFFFD6");
    EXPECT_EQ(zarn::format(u"%0").arg(static_cast<const char*>(nullptr)).str(), u"");
    EXPECT_EQ(zarn::format(u"%0").arg("narrow").str(), u"narrow");
    EXPECT_EQ(zarn::format(u"%1 MB").arg(zarn::doubleArg(1.0, 'f', 2)).str(), u"1.00 MB");
}

TEST(FormatTest, HexArgWidths)
{
    struct Case {
        uint64_t value;
        const char16_t* text;
    };
    const Case cases[] = {
        {255, u"FF"}, {256, u"0100"}, {0x12345, u"00012345"}, {0x100000000ull, u"0000000100000000"}, {0, u"00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::format(u"%0").arg(zarn::hexArg(c.value)).str(), String(c.text));
}

TEST(FormatTest, TranslatorCallbackSeesEveryText)
{
    auto& translator = zarn::Translator::instance();
    EXPECT_EQ(zarn::translate(u"Hello %0").arg(u"x").str(), u"Hello x");
    translator.install(nullptr, [](void*, String& out, const String& in) { out = u"<" + in + u">"; });
    EXPECT_EQ(zarn::translate(u"Hello %0").arg(u"x").str(), u"<Hello x>");
    translator.install(nullptr, nullptr);
    EXPECT_EQ(zarn::translate(u"Hello").str(), u"Hello");
}
