/*
 * Checks the sparse index that maps a channel's values to sample positions, so that a search by
 * value can start close to its answer. The tests cover the entry count for a given number of
 * samples, the walk that build makes over an in-memory channel, and the lookup through startFor.
 * The lookup test swaps in entries made by hand, so it doesn't depend on build.
 */
#include "qmr/channels/ChannelValueIndex.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmr/testing/MemoryChannel.h"

namespace qmr {
namespace {

using qmr::testing::MemoryChannel;
using zarncom::ScalarValue;

// Each sample's value equals its own position, so one expression can check both the index and the
// value of an entry.
MemoryChannel::Ptr rising(size_t n)
{
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = double(i);
    return MemoryChannel::fixedRate(values, 10000000);
}

TEST(ChannelValueIndexTest, OneEntryEverySixtyFourSamplesAtMostAThousand)
{
    // The count is samples / 64 rounded down, capped at 1,024: 65,535 samples give 1,023, and one
    // more reaches the cap.
    const struct {
        uint64_t samples;
        uint64_t entries;
    } cases[] = {{0, 0}, {63, 0}, {64, 1}, {640, 10}, {65535, 1023}, {65536, 1024}, {100000, 1024}, {1u << 30, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(ChannelValueIndex::entryCount(c.samples), c.entries) << c.samples;
}

TEST(ChannelValueIndexTest, EveryStridethSampleUpToTheBound)
{
    // The stride is samples / entries rounded down, so 100,000 / 1,024 gives 97. With 63 samples
    // there are no entries and the stride goes unused.
    const struct {
        size_t samples;
        size_t entries;
        uint64_t stride;
    } cases[] = {{640, 10, 64}, {100000, 1024, 97}, {63, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        const MemoryChannel::Ptr channel = rising(c.samples);
        ChannelValueIndex index;
        index.build(*channel);
        // 100,000 / 97 would give 1,031 entries: the walk stops at the 1,024 it counts.
        ASSERT_EQ(index.entries().size(), c.entries);
        for (size_t i = 0; i < c.entries; ++i) {
            EXPECT_EQ(index.entries()[i].index, i * c.stride);
            EXPECT_EQ(index.entries()[i].value.toDouble(), double(i * c.stride));
        }
    }
}

TEST(ChannelValueIndexTest, AFallingValueEndsTheIndex)
{
    // 640 samples leave room for ten entries, so a shorter index can only come from the fall at
    // sample 300.
    std::vector<double> values(640);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i < 300 ? double(i) : 0.0;
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate(values, 10000000);
    ChannelValueIndex index;
    index.build(*channel);
    // Samples 0, 64, ... 256; 320 falls back.
    ASSERT_EQ(index.entries().size(), 5u);
    EXPECT_EQ(index.entries().back().index, 256u);
}

TEST(ChannelValueIndexTest, StartForAValue)
{
    ChannelValueIndex index;
    EXPECT_FALSE(index.startFor(ScalarValue::fromDouble(1.0)).has_value());
    std::vector<ValueIndexEntry> entries = {{ScalarValue::fromDouble(0.0), 0},
                                            {ScalarValue::fromDouble(10.0), 64},
                                            {ScalarValue::fromDouble(20.0), 128}};
    index.swap(entries);
    const struct {
        double value;
        uint64_t start;
    } cases[] = {{-5.0, 0}, {0.0, 0}, {5.0, 0}, {10.0, 64}, {15.0, 64}, {20.0, 128}, {99.0, 128}};
    // The start is that of the last entry not above the value, so 15.0 gives 64; a value below the
    // first entry gives 0. The fallback 999 matches no expected start, so a missing answer can't
    // pass as 0.
    for (const auto& c : cases)
        EXPECT_EQ(index.startFor(ScalarValue::fromDouble(c.value)).value_or(999), c.start) << c.value;
    // Mixed types compare as numbers.
    EXPECT_EQ(index.startFor(ScalarValue::fromSigned(12, ScalarValue::kS32)).value_or(999), 64u);
    index.clear();
    EXPECT_TRUE(index.empty());
}

} // namespace
} // namespace qmr
