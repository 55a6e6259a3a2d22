/*
 * Checks the nine-byte sample with its type code and the growing array that holds samples, times
 * or reals. The array can grow in two ways: reserve carries the elements over, while resizeDiscard
 * swaps in a zeroed array when the old one is too small. Tests compare data pointers and
 * capacities to tell a kept array from a new one, and check that freeing or moving leaves nothing
 * behind.
 */
#include "qmr/channels/FlaggedSample.h"
#include "qmr/channels/SampleBuffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>

#include <cstring>

namespace qmr {
namespace {

using zarncom::ScalarValue;

TEST(SampleBufferTest, FlaggedSampleIsTheCodeByteThenThePayload)
{
    const FlaggedSample sample = FlaggedSample::from({0x0102030405060708ull, ScalarValue::kS64});
    // The code comes first and the payload follows with its low byte first and no padding, nine
    // bytes in all.
    const uint8_t expected[9] = {0x88, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(std::memcmp(sample.bytes, expected, 9), 0);
    EXPECT_EQ(sample.typeCode(), 0x88);
    EXPECT_EQ(sample.payload(), 0x0102030405060708ull);
    EXPECT_EQ(sample.value().code(), ScalarValue::kS64);
}

TEST(SampleBufferTest, ReserveKeepsTheSamplesAndGrowsExactly)
{
    SampleBuffer<FlaggedSample> buffer;
    buffer.reserve(0);
    EXPECT_EQ(buffer.capacity(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);
    buffer.resize(3);
    for (size_t i = 0; i < 3; ++i)
        buffer[i].set({i + 10, ScalarValue::kU8});
    // Capacity becomes exactly what was asked, 7 and not a rounded-up figure, and the size stays
    // 3.
    buffer.reserve(7);
    EXPECT_EQ(buffer.capacity(), 7u);
    EXPECT_EQ(buffer.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(buffer[i].payload(), i + 10);
    const FlaggedSample* kept = buffer.data();
    // Asking for less than the capacity must do nothing, so pointers into the array stay valid.
    buffer.reserve(5);
    EXPECT_EQ(buffer.capacity(), 7u);
    EXPECT_EQ(buffer.data(), kept);
}

TEST(SampleBufferTest, ResizeDiscardGrowsWithoutCopying)
{
    struct Case {
        size_t before;
        size_t after;
        size_t capacity;
        bool keptArray;
    };
    // Only growing past the capacity replaces the array: 4 to 2 keeps all four places, 4 to 9
    // gives a new array of exactly 9. From 0 to 0 nothing is allocated, so both pointers are null
    // and count as kept.
    const Case cases[] = {
        {4, 2, 4, true},
        {4, 4, 4, true},
        {4, 9, 9, false},
        {0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SampleBuffer<FlaggedSample> buffer;
        buffer.resizeDiscard(c.before);
        for (FlaggedSample& sample : buffer)
            sample.set({0xAB, ScalarValue::kU8});
        const FlaggedSample* old = buffer.data();
        buffer.resizeDiscard(c.after);
        EXPECT_EQ(buffer.size(), c.after);
        EXPECT_EQ(buffer.capacity(), c.capacity);
        EXPECT_EQ(buffer.data() == old, c.keptArray) << c.before << " to " << c.after;
        if (!c.keptArray) {
            // A fresh array: nothing of the old samples, only zeros.
            for (const FlaggedSample& sample : buffer)
                EXPECT_EQ(sample.typeCode(), 0);
        }
    }
}

TEST(SampleBufferTest, FreeAndMove)
{
    SampleBuffer<int64_t> times;
    times.resize(4);
    times[3] = 42;
    SampleBuffer<int64_t> moved(std::move(times));
    // The moved-from buffer has to be empty, as the array now belongs to the other one and must be
    // released just once.
    EXPECT_EQ(times.size(), 0u);
    EXPECT_EQ(times.data(), nullptr);
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[3], 42);
    moved.free();
    EXPECT_EQ(moved.size(), 0u);
    EXPECT_EQ(moved.capacity(), 0u);
    EXPECT_EQ(moved.data(), nullptr);
}

TEST(SampleBufferTest, ResizeDiscardOfRealsKeepsOrReplacesTheArray)
{
    SampleBuffer<double> reals;
    reals.resizeDiscard(8);
    reals[0] = 1.5;
    const double* array = reals.data();
    // Shrinking changes the size alone, so the first element is still there.
    reals.resizeDiscard(4);
    EXPECT_EQ(reals.data(), array);
    EXPECT_EQ(reals.capacity(), 8u);
    EXPECT_EQ(reals.size(), 4u);
    EXPECT_EQ(reals[0], 1.5);
    reals.resizeDiscard(16);
    EXPECT_EQ(reals.capacity(), 16u);
    // Here the array was replaced, so the 1.5 is gone and the new one starts at zero.
    EXPECT_EQ(reals[0], 0.0);
    // A size whose bytes do not fit: refused, and the buffer is left empty.
    EXPECT_THROW(reals.resizeDiscard(std::numeric_limits<size_t>::max() / 4), std::bad_alloc);
    EXPECT_EQ(reals.size(), 0u);
    EXPECT_EQ(reals.capacity(), 0u);
    EXPECT_EQ(reals.data(), nullptr);
}

} // namespace
} // namespace qmr
