#include "devices/base/ClockStamp.h"

#include <gtest/gtest.h>

namespace {

using Display::ClockStamp;
using Display::ClockTime;

TEST(ClockStampTest, EachValueBecomesTwoBcdDigits)
{
    struct Case {
        ClockTime time;
        ClockStamp stamp;
    };
    const Case cases[] = {
        {{2024, 3, 9, 7, 5, 59}, {0x59, 0x05, 0x07, 0x09, 0x03, 0x24}},
        {{2024, 3, 3, 14, 5, 9}, {0x09, 0x05, 0x14, 0x03, 0x03, 0x24}},
        {{2000, 1, 1, 0, 0, 0}, {0x00, 0x00, 0x00, 0x01, 0x01, 0x00}},
        {{2099, 12, 31, 23, 59, 58}, {0x58, 0x59, 0x23, 0x31, 0x12, 0x99}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Display::encodeClockStamp(c.time), c.stamp) << c.time.year;
}

TEST(ClockStampTest, LocalTimeIsAPlausibleDate)
{
    const ClockTime now = Display::localClockTime();
    EXPECT_GE(now.year, 2000);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_LE(now.second, 60);
}

} // namespace
