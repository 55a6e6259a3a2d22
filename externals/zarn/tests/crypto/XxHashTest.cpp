/*
 * Compares the 64-bit and 32-bit hash functions with reference values, including a null pointer
 * with length 0, and checks that the seed of the 32-bit form matters.
 */
#include "zarn/crypto/XxHash.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reference values from xxHash's own sanity tests.
TEST(XxHashTest, PublishedValues)
{
    EXPECT_EQ(zarn::xxhash64(nullptr, 0), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(zarn::xxhash64("abc", 3), 0x44BC2CF5AD770999ull);
    const char* longer = "Nobody inspects the spammish repetition"; // more than one 32-byte stripe
    // The text has 39 bytes, so 7 are left over after the 32-byte stripe and the tail handling is
    // covered too.
    EXPECT_EQ(zarn::xxhash64(longer, std::strlen(longer)), 0xFBCEA83C8A378BF1ull);

    EXPECT_EQ(zarn::xxhash32(nullptr, 0, 0), 0x02CC5D05u);
    EXPECT_EQ(zarn::xxhash32(nullptr, 0, 2654435761u), 0x36B78AE7u);
    EXPECT_EQ(zarn::xxhash32("abc", 3, 0), 0x32D153FFu);
}

TEST(XxHashTest, SeedChangesTheHash)
{
    EXPECT_NE(zarn::xxhash32("abc", 3, 0), zarn::xxhash32("abc", 3, 1));
}

} // namespace
