#include <gtest/gtest.h>

#include "zarn/net/HttpPostAsync.h"
#include "zarn/net/UrlParts.h"

namespace zarn {
namespace {

struct UrlCase {
    const char* url;
    UrlParts parts;
};

class UrlPartsTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlPartsTest, Splits)
{
    const UrlCase& c = GetParam();
    const UrlParts parts = splitUrl(c.url);
    EXPECT_EQ(parts.scheme, c.parts.scheme);
    EXPECT_EQ(parts.host, c.parts.host);
    EXPECT_EQ(parts.path, c.parts.path);
    EXPECT_EQ(parts.query, c.parts.query);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlPartsTest,
    ::testing::Values(UrlCase{"HTTPS://Updates.Example.COM/Path/File.XML?Id=7&x=Y",
                              {"https", "updates.example.com", "/Path/File.XML", "Id=7&x=Y"}},
                      UrlCase{"http://host/a/b", {"http", "host", "/a/b", ""}},
                      UrlCase{"http://host", {"http", "host", "", ""}},
                      UrlCase{"http://host/?", {"http", "host", "/", ""}},
                      UrlCase{"Mailto:Someone", {"mailto:someone", "", "", ""}},
                      UrlCase{"", {"", "", "", ""}}));

TEST(UrlEncodeTest, KeepsUnreservedCharactersAndEncodesTheRest)
{
    EXPECT_EQ(urlEncode("a b/c"), "a%20b%2Fc");
    EXPECT_EQ(urlEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(urlEncode("\xC3\xA9?"), "%C3%A9%3F");
}

} // namespace
} // namespace zarn
