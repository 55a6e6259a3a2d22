/*
 * Exercises a picture cache that is limited by total bytes and drops the least recently used
 * entries when an insert goes over the budget. Inserting, replacing and finding a key all make it
 * the newest, so the order of calls in each test decides which keys survive. The tests follow this
 * through keysByRecency, which lists the newest first, and through totalCost, which has to match
 * the pictures still held.
 */
#include "zarn/store/BitmapCache.h"

#include <set>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"

#include "zarn/testing/TestSupport.h"

using zarn::BitmapCache;

namespace {

// A stand-in picture: the cache only reads the size and depth.
BitmapCache::Bitmap picture(int width, int height, int depth = 32, int tag = 0)
{
    // The tag is stored as the image, so any_cast<int> can later tell which picture a key holds.
    return BitmapCache::Bitmap{tag, width, height, depth};
}

using Keys = std::vector<std::string>;

TEST(BitmapCacheTest, CostIsPixelsTimesBytesPerPixel)
{
    struct Case {
        BitmapCache::Bitmap bitmap;
        uint64_t cost;
    };
    // 10 x 20 is 200 pixels: depth 24 gives 3 bytes each, so 600. Depth 1 would round down to 0
    // bytes, and 4 are charged instead.
    const Case cases[] = {
        {picture(10, 20, 32), 800},
        {picture(10, 20, 24), 600},
        {picture(10, 20, 8), 200},
        {picture(10, 20, 1), 800},   // less than a byte per pixel counts as 4
        {picture(10, 20, 0), 800},
        {picture(10, 20, -1), 800},
        {picture(0, 20, 32), 0},
        {BitmapCache::Bitmap{}, 0},  // null bitmap
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitmapCache::cost(c.bitmap), c.cost)
            << c.bitmap.width << "x" << c.bitmap.height << "x" << c.bitmap.depth;
}

TEST(BitmapCacheTest, TheFifthSixteenMegabytePictureDropsTheLeastRecentlyUsed)
{
    BitmapCache cache;
    // Each picture costs 2048 x 2048 x 4 bytes, or 16 MiB. Four fill the budget exactly, and
    // reaching it drops nothing.
    for (const char* key : {"a", "b", "c", "d"})
        cache.insert(key, picture(2048, 2048));
    EXPECT_EQ(cache.totalCost(), BitmapCache::kDefaultBudget);

    // Looking "a" up makes "b" the least recently used.
    ASSERT_NE(cache.find("a"), nullptr);
    cache.insert("e", picture(2048, 2048));

    EXPECT_EQ(cache.keysByRecency(), (Keys{"e", "a", "d", "c"}));
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_EQ(cache.count(), 4u);
    EXPECT_EQ(cache.totalCost(), BitmapCache::kDefaultBudget);
}

TEST(BitmapCacheTest, APictureOfTheWholeBudgetStaysOneLargerGoesAtOnce)
{
    BitmapCache cache;
    cache.insert("small", picture(16, 16));
    // 4096 x 4096 x 4 is the whole 64 MiB, so the 1024 bytes of "small" are too much and it is
    // dropped.
    cache.insert("whole", picture(4096, 4096));
    EXPECT_EQ(cache.keysByRecency(), (Keys{"whole"}));
    EXPECT_EQ(cache.totalCost(), BitmapCache::kDefaultBudget);

    cache.insert("small", picture(16, 16));
    // 4097 x 4097 x 4 is 67141636 bytes against a budget of 67108864. The insert does not throw,
    // but afterwards neither this picture nor "small" is left.
    cache.insert("larger", picture(4097, 4097));
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
    EXPECT_EQ(cache.find("larger"), nullptr);
}

TEST(BitmapCacheTest, ReplacingAPictureAdjustsTheCostAndMakesItTheNewest)
{
    BitmapCache cache(1000);
    cache.insert("a", picture(10, 10, 32, 1));  // 400
    cache.insert("b", picture(10, 10, 8, 2));   // 100
    cache.insert("a", picture(10, 10, 8, 3));   // 400 -> 100
    // 500 before the replacement, less the old 400, plus the new 100. Adding without subtracting
    // would give 600.
    EXPECT_EQ(cache.totalCost(), 200u);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.keysByRecency(), (Keys{"a", "b"}));
    EXPECT_EQ(std::any_cast<int>(cache.find("a")->image), 3);

    // Growing "b" past the budget drops "a", the least recently used.
    cache.insert("b", picture(30, 31, 8, 4));   // 930, with "a" 1030
    EXPECT_EQ(cache.keysByRecency(), (Keys{"b"}));
    EXPECT_EQ(cache.totalCost(), 930u);
}

TEST(BitmapCacheTest, EmptyKeysAreRefused)
{
    BitmapCache cache;
    // The key is refused before anything is stored, so the count stays 0.
    EXPECT_EQ(zarn::test::thrownText([&] { cache.insert("", picture(1, 1)); }), "Invalid cache key");
    EXPECT_THROW(cache.insert("", picture(1, 1)), zarn::InternalException);
    EXPECT_EQ(cache.count(), 0u);
}

TEST(BitmapCacheTest, ManyKeysShareBucketsAndAreAllFound)
{
    BitmapCache cache;
    std::set<size_t> buckets;
    for (int i = 0; i < 5000; ++i) {
        const std::string key = "thumb/" + std::to_string(i);
        buckets.insert(BitmapCache::bucketOf(key));
        // 64 bytes each, 320000 in all, far below the default budget, so no key is evicted and
        // every lookup below must succeed.
        cache.insert(key, picture(4, 4, 32, i));
    }
    // The set is ordered, so its last element is the largest index; if that is in range, all are.
    EXPECT_LT(*buckets.rbegin(), BitmapCache::kBucketCount);
    EXPECT_GT(buckets.size(), 900u);  // the hash spreads the keys
    for (int i = 0; i < 5000; i += 7) {
        const auto* found = cache.find("thumb/" + std::to_string(i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(std::any_cast<int>(found->image), i);
    }
    EXPECT_TRUE(cache.remove("thumb/42"));
    // A second removal reports false and must not subtract the cost again, or the total below
    // would be 64 short.
    EXPECT_FALSE(cache.remove("thumb/42"));
    EXPECT_EQ(cache.count(), 4999u);
    EXPECT_EQ(cache.totalCost(), 4999u * 64u);
    cache.clear();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_FALSE(cache.contains("thumb/1"));
}

} // namespace
