#include "zarn/base/SystemPath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace zarn;

// Names the system gives come back byte for byte, whatever they hold.
TEST(SystemPathTest, EveryNameTheSystemGivesComesBackWhole)
{
    const std::vector<std::string> names = {
        "",
        "plain.txt",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",       // UTF-8, also outside the BMP
        "latin1 caf\xE9",                                   // a lone byte of another code page
        "\xFF\xFE\x80\xBF",                                 // bytes that start nothing
        "\xC3",                                             // a sequence cut at the end
        "\xE2\x82x",                                        // cut by an ASCII byte, which stays ASCII
        "\xED\xA0\x80",                                     // an encoded surrogate
        "\xC0\xAF",                                         // an overlong "/"
        "\xF4\x90\x80\x80",                                 // above U+10FFFF
        "mixed \xC3\xA9\xE9\xC3\xA9",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        const String text = fromSystemPath(name);
        const std::optional<std::string> back = systemPath(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, name);
    }
    EXPECT_EQ(fromSystemPath("caf\xC3\xA9"), u"caf\u00E9") << "UTF-8 reads as the text it is";
    EXPECT_EQ(fromSystemPath("x\xE9"), String(u"x") + char16_t(0xDCE9));
    EXPECT_EQ(fromSystemPath("\xE2\x82x").substr(2), u"x") << "the byte that broke a sequence is read again";
}

TEST(SystemPathTest, OtherLoneSurrogatesAndNulsStayAsBefore)
{
    // A lone surrogate outside the kept range is still written as U+FFFD;
    // a kept unit right after a high surrogate is half of a pair, not a byte.
    EXPECT_EQ(*systemPath(String(u"a") + char16_t(0xDC10)), "a\xEF\xBF\xBD");
    EXPECT_EQ(*systemPath(String(u"\U00010080")), "\xF0\x90\x82\x80");
    errno = 0;
    EXPECT_FALSE(systemPath(String(u"a\0b", 3)).has_value());
    EXPECT_EQ(errno, EINVAL);
}
