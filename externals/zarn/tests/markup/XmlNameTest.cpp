// The name-start and name character sets at their range edges.

#include <gtest/gtest.h>

#include "zarn/markup/XmlName.h"

namespace {

struct XmlNameCase {
    uint32_t code;
    bool start;
    bool name;
};

TEST(XmlNameTest, RangeEdges)
{
    // Where two neighbouring codes differ, both are listed, so a bound that is off by one shows
    // up: 0x2FF may start a name but 0x300 may only continue one, and 0x218F is a name character
    // while 0x2190 is not. A surrogate such as 0xD800 is refused by both functions.
    const XmlNameCase cases[] = {
        {':', true, true},      {'_', true, true},      {'A', true, true},      {'z', true, true},
        {'0', false, true},     {'-', false, true},     {'.', false, true},     {' ', false, false},
        {'<', false, false},    {0xB7, false, false},   {0xC0, true, true},     {0xD7, false, false},
        {0xF7, false, false},   {0x2FF, true, true},    {0x300, false, true},   {0x36F, false, true},
        {0x37E, false, false},  {0x200C, true, true},   {0x203F, false, true},  {0x2040, false, true},
        {0x218F, true, true},   {0x2190, false, false}, {0x3000, false, false}, {0xD800, false, false},
        {0xFDD0, false, false}, {0xFFFD, true, true},   {0xFFFE, false, false}, {0x10000, true, true},
        {0xEFFFF, true, true},  {0xF0000, false, false}, {0x10FFFF, false, false},
    };
    // std::hex makes a failure name the code in hex.
    for (const XmlNameCase& c : cases) {
        EXPECT_EQ(zarn::isXmlNameStartChar(c.code), c.start) << std::hex << c.code;
        EXPECT_EQ(zarn::isXmlNameChar(c.code), c.name) << std::hex << c.code;
    }
}

} // namespace
