/*
 * Turns stored sample bytes into the contents of a RawSampleBlock, in their own or in reversed
 * byte order, and checks bytes, time stamps and refusals. Each case sizes its block first, because
 * a conversion fills the room it finds and refuses a block that is too small. The last two
 * arguments of a conversion are the time of the first sample and the step to the next; they matter
 * where the block has room for times.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmr/stf/BufferCpy.h"
#include "zarn/base/Exception.h"

namespace {

using qmr::RawSampleBlock;

RawSampleBlock bufferCpyBlock(uint32_t width, size_t samples, bool withTimes)
{
    RawSampleBlock block;
    block.rawStride = width;
    block.rawBytes.resize(samples * width);
    // Without this the times stay empty, which is also a valid block: the raw bytes must come out
    // the same either way.
    if (withTimes)
        block.times.resize(samples);
    return block;
}

std::vector<uint8_t> rawOf(const RawSampleBlock& block)
{
    return {block.rawBytes.begin(), block.rawBytes.end()};
}

TEST(BufferCpyTest, EveryWidthBothByteOrders)
{
    for (uint32_t width = 1; width <= 8; ++width) {
        std::vector<uint8_t> stored;
        // A sample takes at most 8 of the 16 values between two samples, so no byte value occurs
        // twice and a byte in the wrong place shows up.
        for (uint32_t sample = 0; sample < 3; ++sample)
            for (uint32_t byte = 0; byte < width; ++byte)
                stored.push_back(uint8_t(sample * 16 + byte + 1));
        // The bytes turn round inside a sample while the samples keep their order: at width 2, 1 2
        // 17 18 33 34 becomes 2 1 18 17 34 33.
        std::vector<uint8_t> reversed = stored;
        for (uint32_t sample = 0; sample < 3; ++sample)
            std::reverse(reversed.begin() + sample * width, reversed.begin() + (sample + 1) * width);
        for (bool withTimes : {false, true}) {
            auto native = bufferCpyBlock(width, 3, withTimes);
            qmr::stf::convertNative(stored.data(), stored.data() + stored.size(), width, native, 0, 1);
            EXPECT_EQ(rawOf(native), stored) << width;
            auto swapped = bufferCpyBlock(width, 3, withTimes);
            qmr::stf::convertSwapped(stored.data(), stored.data() + stored.size(), width, swapped, 0, 1);
            EXPECT_EQ(rawOf(swapped), reversed) << width;
        }
    }
}

TEST(BufferCpyTest, PartsOfTheEdgeCasesTable)
{
    const uint8_t three[] = {1, 2, 3};
    auto block = bufferCpyBlock(3, 1, false);
    qmr::stf::convertSwapped(three, three + 3, 3, block, 0, 0);
    EXPECT_EQ(rawOf(block), (std::vector<uint8_t>{3, 2, 1}));
    const uint8_t five[] = {1, 2, 3, 4, 5};
    block = bufferCpyBlock(5, 1, false);
    // Called with its width as a template argument, without going through convertSwapped, which
    // takes the width at run time.
    qmr::BufferCpyReversed::copy<5>(five, five + 5, block, 0, 0);
    EXPECT_EQ(rawOf(block), (std::vector<uint8_t>{5, 4, 3, 2, 1}));
    // a trailing part of a sample is not converted
    const uint8_t partial[] = {1, 2, 3, 4, 5, 6};
    block = bufferCpyBlock(4, 2, false);
    // Six bytes hold one sample of 4 and half of another. This marks the first byte of the second
    // place, which would turn into 5 if the rest were converted.
    block.rawBytes[4] = 0xEE;
    qmr::BufferCpy::copy<4>(partial, partial + 6, block, 0, 0);
    EXPECT_EQ(block.rawBytes[0], 1);
    EXPECT_EQ(block.rawBytes[4], 0xEE);
}

TEST(BufferCpyTest, TimeStampsCountFromTheFirstTime)
{
    const uint8_t stored[] = {1, 0, 2, 0, 3, 0};
    auto block = bufferCpyBlock(2, 3, true);
    // Sample i gets 5000 + i * 10, so the first one carries the start time itself.
    qmr::stf::convertNative(stored, stored + 6, 2, block, 5000, 10);
    EXPECT_EQ(block.times[0], 5000);
    EXPECT_EQ(block.times[1], 5010);
    EXPECT_EQ(block.times[2], 5020);
}

TEST(BufferCpyTest, TaggedDoublesKeepTheirStoredBytes)
{
    const double values[] = {1.5, -2.25};
    uint8_t stored[16];
    std::memcpy(stored, values, 16);
    RawSampleBlock block;
    // Tagged doubles go to values and not to rawBytes, so the raw stride is left alone here.
    block.values.resize(2);
    block.times.resize(2);
    qmr::stf::copyTaggedDoubles(stored, stored + 16, block, 0, 100);
    EXPECT_EQ(block.values[0].typeCode(), 72);
    EXPECT_EQ(block.values[1].typeCode(), 72);
    // The eight stored bytes follow at offset 1 of the value, and the second double begins at byte
    // 8 of the input. Comparing bytes catches a change that comparing numbers could miss.
    EXPECT_EQ(std::memcmp(block.values[1].bytes + 1, stored + 8, 8), 0);
    EXPECT_EQ(block.times[1], 100);
}

TEST(BufferCpyTest, RefusalsWriteNothing)
{
    const uint8_t stored[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        uint32_t sampleSize;
        uint32_t stride;
        size_t room;
        const char* text;
    };
    // Sizes 0 and 9 lie just outside the range of 1 to 8; their stride equals the size so that the
    // mismatch is not what refuses them. In the last row 8 bytes make two samples of 4, far more
    // than the single byte of room.
    const Case cases[] = {{4, 2, 4, "BufferCpy: raw size mismatch"},
                          {0, 0, 4, "Invalid sample size"},
                          {9, 9, 4, "Invalid sample size"},
                          {4, 4, 1, "BufferCpy: buffer too small"}};
    for (const Case& c : cases)
        for (bool swapped : {false, true}) {
            RawSampleBlock block;
            block.rawStride = c.stride;
            block.rawBytes.resize(c.room);
            // The fill value is not among the stored bytes 1 to 8, so a byte written before the
            // refusal is noticed below.
            std::memset(block.rawBytes.data(), 0xEE, c.room);
            try {
                if (swapped)
                    qmr::stf::convertSwapped(stored, stored + 8, c.sampleSize, block, 0, 0);
                else
                    qmr::stf::convertNative(stored, stored + 8, c.sampleSize, block, 0, 0);
                ADD_FAILURE() << c.text;
            } catch (const zarn::Exception& error) {
                EXPECT_STREQ(error.what(), c.text);
            }
            for (uint8_t byte : block.rawBytes)
                EXPECT_EQ(byte, 0xEE) << c.text;
        }
}

} // namespace
