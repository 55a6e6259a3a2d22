/*
 * Pins what counts as a bare word: a letter, underscore or dollar first, then also digits, hyphens
 * and dots. Empty text, blanks, colons, quotes and é are refused.
 */
#include "zarn/text/IdentifierText.h"

#include <gtest/gtest.h>

namespace {

TEST(IdentifierTextTest, BareWords)
{
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"a-b.c", true}, {"$x", true},  {"_", true},   {"Z9_$-.", true}, {"abc", true},
        {"1a", false},   {"", false},   {"-a", false}, {".a", false},    {"a b", false},
        {"a:b", false},  {"é", false},  {"a\"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zarn::isIdentifierText(c.text), c.expected) << '"' << c.text << '"';
}

} // namespace
