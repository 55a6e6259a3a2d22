/*
 * Builds small GIFs in memory and checks what GifFrameReader and readGifTimeline make of them.
 * Frames are pulled one at a time with next() until it returns false, with or without their pixel
 * indices. The cases cover control data, frames cut to the screen, and damaged input, which must
 * throw from both ways of reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/image/GifFrames.h"
#include "zarn/testing/TestGif.h"

using namespace zarn::image;
using zarn::test::TestGifFrame;
using zarn::test::testGif;
using zarn::test::testGifFill;

namespace {

std::vector<GifFrame> gifFramesAll(const std::vector<uint8_t>& bytes, bool pixels = true)
{
    GifFrameReader reader(bytes);
    std::vector<GifFrame> frames;
    GifFrame frame;
    // The same frame object is passed to each call, so the list takes a copy before the next call
    // fills it again.
    while (reader.next(frame, pixels))
        frames.push_back(frame);
    return frames;
}

} // namespace

TEST(GifFramesTest, FramesInFileOrderWithTheirControl)
{
    // Covers only the right column of the 2 x 2 screen: left 1, top 0, width 1, height 2, with
    // index 3 transparent.
    TestGifFrame second{1, 0, 1, 2, {2, 3}, 5, DISPOSE_PREVIOUS, 3};
    const auto bytes = testGif(2, 2, {testGifFill(2, 2, 0, 10), second, testGifFill(2, 2, 1, 20)});
    GifFrameReader reader(bytes);
    EXPECT_EQ(reader.width(), 2);
    EXPECT_EQ(reader.height(), 2);
    const auto frames = gifFramesAll(bytes);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].delay, 10);
    EXPECT_EQ(frames[0].indices, (std::vector<uint8_t>{0, 0, 0, 0}));
    // -1 stands for no transparent colour, since 0 is a valid index.
    EXPECT_EQ(frames[0].transparentIndex, -1);
    EXPECT_EQ(frames[1].left, 1);
    EXPECT_EQ(frames[1].width, 1);
    EXPECT_EQ(frames[1].height, 2);
    EXPECT_EQ(frames[1].indices, (std::vector<uint8_t>{2, 3}));
    EXPECT_EQ(frames[1].disposal, GifDisposal::Previous);
    EXPECT_EQ(frames[1].transparentIndex, 3);
    EXPECT_EQ(frames[1].colours.size(), 4u);
    EXPECT_EQ(frames[1].colours[2], (GifColour{0, 0, 255}));
    EXPECT_EQ(frames[2].delay, 20);
}

TEST(GifFramesTest, TimelineSkipsPixelsAndMatchesTheFullRead)
{
    const auto bytes = testGif(3, 1, {testGifFill(3, 1, 0, 10), testGifFill(3, 1, 1, 5), testGifFill(3, 1, 2, 20)});
    const GifTimeline timeline = readGifTimeline(bytes);
    EXPECT_EQ(timeline.width, 3);
    EXPECT_EQ(timeline.height, 1);
    EXPECT_EQ(timeline.delays, (std::vector<uint16_t>{10, 5, 20}));
    const auto described = gifFramesAll(bytes, false);
    ASSERT_EQ(described.size(), 3u);
    EXPECT_TRUE(described[1].indices.empty());
}

// A frame that reaches past the screen is cut to it, so no buffer is sized
// by the frame's own header.
TEST(GifFramesTest, FramePastTheScreenIsCut)
{
    // A 4 x 3 frame at (1, 1) on a 3 x 2 screen keeps 3 - 1 = 2 columns and 2 - 1 = 1 row.
    TestGifFrame wide{1, 1, 4, 3, std::vector<uint8_t>(12, 2), 0, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR};
    // The first row becomes 0, 1, 2, 3, so the expected {0, 1} shows that the row is cut on its
    // right side.
    for (size_t i = 0; i < 4; ++i)
        wide.indices[i] = uint8_t(i % 4);
    const auto frames = gifFramesAll(testGif(3, 2, {wide}));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].left, 1);
    EXPECT_EQ(frames[0].top, 1);
    EXPECT_EQ(frames[0].width, 2);
    EXPECT_EQ(frames[0].height, 1);
    EXPECT_EQ(frames[0].indices, (std::vector<uint8_t>{0, 1}));

    // Starts beyond both edges: the frame is still listed, so the frame count holds, but it has no
    // area and no indices.
    TestGifFrame outside{5, 5, 2, 2, {1, 1, 1, 1}, 0, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR};
    const auto none = gifFramesAll(testGif(3, 2, {outside}));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].width * none[0].height, 0);
    EXPECT_TRUE(none[0].indices.empty());
}

TEST(GifFramesTest, BadDataThrows)
{
    const auto good = testGif(4, 4, {testGifFill(4, 4, 1, 3), testGifFill(4, 4, 2, 3)});
    // Oversized screen: refused from the header before any frame buffer.
    auto huge = good;
    // Bytes 6 to 9 of a GIF hold the screen width and height, low byte first, so this claims 65535
    // x 65535.
    huge[6] = 0xFF;
    huge[7] = 0xFF;
    huge[8] = 0xFF;
    huge[9] = 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not a gif", {'P', 'N', 'G', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
        {"truncated in the second frame", std::vector<uint8_t>(good.begin(), good.end() - 8)},
        {"screen too large", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(gifFramesAll(c.bytes), zarn::Exception);
        // The timeline needs no pixels, yet it must still notice a file that ends inside the
        // second frame.
        EXPECT_THROW(readGifTimeline(c.bytes), zarn::Exception);
    }
}
