// printf-style pieces of the time and date texts.
#include "zarn/text/PrintfToString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using zarn::printfToString;

// Small integer types have to print as numbers, not as characters, and std::string can be passed
// directly for `%s`. A width of two fills with zeros in `%02d` and with blanks in `%2d`, so 7
// gives `07` or ` 7`.
TEST(PrintfToStringTest, PiecesOfTimeAndDateTexts)
{
    const std::string sep = ":";
    const std::string none;
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {printfToString("%02d:", int16_t(7)), "07:"},
        {printfToString("%2d:", int16_t(7)), " 7:"},
        {printfToString("%02d%s", uint8_t(5), sep), "05:"},
        {printfToString("%2d%s", uint8_t(5), "."), " 5."},
        {printfToString("%d%s", uint32_t(125), none), "125"},
        {printfToString("%d", uint32_t(9)), "9"},
        {printfToString("%2d:", uint32_t(3)), " 3:"},
        {printfToString("%d", uint8_t(31)), "31"},
        {printfToString("%s%02d-%02d-%02d", " ", uint8_t(1), uint8_t(2), uint8_t(9)), " 01-02-09"},
        {printfToString("%s%02d %s %02d", "", uint8_t(1), "Jan", uint8_t(9)), "01 Jan 09"},
        {printfToString("mm%s", sep), "mm:"},
        {printfToString("SS%s", none), "SS"},
        {printfToString("%d", uint8_t(255)), "255"},
        {printfToString(""), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(PrintfToStringTest, LongResultIsWhole)
{
    // The 5000 characters and two digits make 5002, so a result cut off at a smaller fixed buffer
    // would fail. The substring from 4998 covers the seam between the last two x and the digits.
    const std::string long_(5000, 'x');
    const std::string got = printfToString("%s%02d", long_, uint8_t(4));
    ASSERT_EQ(got.size(), 5002u);
    EXPECT_EQ(got.substr(4998), "xx04");
}
