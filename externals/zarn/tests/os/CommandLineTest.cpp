#include "zarn/os/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zarn::String;

std::vector<std::string> utf8(const std::vector<String>& items)
{
    std::vector<std::string> out;
    for (const String& item : items)
        out.push_back(zarn::toUtf8(item));
    return out;
}

struct Case {
    const char* text;
    std::vector<std::string> expected;
};

TEST(CommandLineTest, SplitsByTheWindowsQuotingRules)
{
    const std::vector<Case> cases{
        {"", {}},
        {"   \t ", {}},
        {"prog", {"prog"}},
        {"prog a b\tc", {"prog", "a", "b", "c"}},
        {R"("C:\Program Files\x.exe" "a b" c)", {R"(C:\Program Files\x.exe)", "a b", "c"}},
        // The program name knows no escapes.
        {R"(C:\dir\ "x)", {R"(C:\dir\)", "x"}},
        {R"(prog a\\b a\"b)", {"prog", R"(a\\b)", R"(a"b)"}},
        {R"(prog "a\\" b)", {"prog", R"(a\)", "b"}},
        {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
        {R"(prog "" x)", {"prog", "", "x"}},
        {R"(prog "a""b" c)", {"prog", R"(a"b)", "c"}},
        {R"(prog ab"c d"e)", {"prog", "abc de"}},
        {R"(prog "unclosed arg)", {"prog", "unclosed arg"}},
        // Nothing a shell would read is special.
        {"prog $HOME ;echo x | y > z", {"prog", "$HOME", ";echo", "x", "|", "y", ">", "z"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(zarn::splitCommandLine(zarn::fromUtf8(c.text))), c.expected) << c.text;
}

TEST(CommandLineTest, ArgumentsAloneQuoteTheFirstItemLikeTheRest)
{
    EXPECT_EQ(utf8(zarn::splitArguments(zarn::fromUtf8(R"(a\"b "c d")"))), (std::vector<std::string>{R"(a"b)", "c d"}));
    EXPECT_TRUE(zarn::splitArguments(String()).empty());
}

} // namespace
