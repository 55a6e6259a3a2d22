/*
 * Converts the start bit of a signal to the bit at its other end and back, for both byte orders.
 */
#include "zarn/domain/CanEndian.h"

#include <gtest/gtest.h>

using namespace zarn;

TEST(CanEndianTest, MotorolaStartBits)
{
    struct Case {
        int startBit, length, byteOrder, other;
    };
    // In Motorola order the signal runs down through a byte and goes on at the top of the next: 7
    // with length 16 covers 7 to 0, then 15 to 8, so the other end is 8. With byte order 0 the
    // start bit stays as it is.
    const Case cases[] = {
        {7, 16, 1, 8}, {7, 1, 1, 7}, {3, 1, 1, 3}, {7, 8, 1, 0}, {12, 4, 1, 9}, {5, 4, 1, 2}, {7, 16, 0, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(motorolaStartBitToOther(c.startBit, c.length, c.byteOrder), c.other) << c.startBit << "/" << c.length;
        EXPECT_EQ(motorolaStartBitFromOther(c.other, c.length, c.byteOrder), c.startBit) << c.startBit << "/" << c.length;
    }
    EXPECT_EQ(static_cast<int>(CanEndian::Motorola), 1);
    EXPECT_EQ(static_cast<int>(CanEndian::Intel), 0);
}
