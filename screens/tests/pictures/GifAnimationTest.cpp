/*
 * Checks how GifAnimation times, picks and composes the frames of small GIF files built in memory.
 * A test passes the bytes to load() and then asks frameAt() for the frame at a time or
 * frameBitmap() for its pixels. The player keeps its decode position between calls, so the order
 * of the frameBitmap() calls matters where framesDecoded() is compared. Palette indices 0, 1 and 2
 * come out as red, green and blue. The last test compares every byte with a second, plain
 * compositor written here.
 */
#include <gtest/gtest.h>

#include <screens/pictures/GifAnimation.h>

#include "zarn/testing/TestGif.h"

#include <algorithm>
#include <array>
#include <vector>

using zarn::test::TestGifFrame;
using zarn::test::testGif;
using zarn::test::testGifFill;

namespace {

// Blue, green, red of a 24-bit frame pixel.
std::array<uint8_t, 3> gifAnimationPixel(const zarn::raster::AggCanvas& canvas, int x, int y)
{
    // Three bytes per pixel, so this fits only Bgr24 canvases; x and y must lie inside the canvas,
    // as nothing checks them.
    const uint8_t* p = canvas.row(y) + x * 3;
    return {p[0], p[1], p[2]};
}

// Written in the byte order of the canvas, blue first, so 255 in the last place is red.
constexpr std::array<uint8_t, 3> kGifRed{0, 0, 255};
constexpr std::array<uint8_t, 3> kGifGreen{0, 255, 0};
constexpr std::array<uint8_t, 3> kGifBlue{255, 0, 0};
constexpr std::array<uint8_t, 3> kGifBlack{0, 0, 0};

// Red, green and blue for 10, 5 and 20 hundredths of a second, the unit GIF delays are stored in.
std::vector<uint8_t> gifAnimationThree()
{
    return testGif(2, 1, {testGifFill(2, 1, 0, 10), testGifFill(2, 1, 1, 5), testGifFill(2, 1, 2, 20)});
}

} // namespace

// Delays become milliseconds before they are summed: 100, then 100 + 50 = 150, then 150 + 200 =
// 350.
TEST(GifAnimationTest, EndTimesAreRunningSumsOfTheDelays)
{
    GifAnimation animation;
    std::vector<uint8_t> bytes = gifAnimationThree();
    // Read before the move, because load() takes over the buffer and leaves this vector empty.
    const size_t size = bytes.size();
    ASSERT_TRUE(animation.load(std::move(bytes)));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(animation.data().size(), size);
    EXPECT_EQ(animation.frameCount(), 3);
    EXPECT_EQ(animation.width(), 2);
    EXPECT_EQ(animation.height(), 1);
    EXPECT_EQ(animation.frameEndTimes(), (std::vector<uint32_t>{100, 150, 350}));
}

TEST(GifAnimationTest, FrameChoiceLoopsOverTheTotal)
{
    GifAnimation animation;
    ASSERT_TRUE(animation.load(gifAnimationThree()));
    // An end time already belongs to the next frame: 99 is frame 0, 100 is frame 1. Times wrap at
    // 350, so 350 + 120 counts as 120 (frame 1), and 3500 + 200 is ten full rounds plus 200 (frame
    // 2).
    const std::vector<std::pair<uint32_t, int>> cases = {
        {0, 0}, {99, 0}, {100, 1}, {149, 1}, {150, 2}, {349, 2}, {350, 0}, {350 + 120, 1}, {3500 + 200, 2},
    };
    for (const auto& [ms, frame] : cases)
        EXPECT_EQ(animation.frameAt(ms), frame) << ms;
}

// A file whose delays are all 0 has no total to loop over: frame 0 stays.
TEST(GifAnimationTest, AllZeroDelaysShowFrameZero)
{
    GifAnimation animation;
    ASSERT_TRUE(animation.load(testGif(2, 1, {testGifFill(2, 1, 0), testGifFill(2, 1, 1)})));
    EXPECT_EQ(animation.frameEndTimes(), (std::vector<uint32_t>{0, 0}));
    for (uint32_t ms : {0u, 1u, 12345u, 0xFFFFFFFFu})
        EXPECT_EQ(animation.frameAt(ms), 0);
    // A player with nothing loaded answers 0 too, so a result of frameAt() does not prove that the
    // frame exists.
    GifAnimation empty;
    EXPECT_EQ(empty.frameAt(77), 0);
}

TEST(GifAnimationTest, OneFrame)
{
    GifAnimation animation;
    ASSERT_TRUE(animation.load(testGif(2, 2, {testGifFill(2, 2, 1, 7)})));
    EXPECT_EQ(animation.frameCount(), 1);
    // The only frame ends at 70 ms; 69 is inside it and 70 wraps round to its start.
    EXPECT_EQ(animation.frameAt(69), 0);
    EXPECT_EQ(animation.frameAt(70), 0);
    const auto frame = animation.frameBitmap(0);
    ASSERT_EQ(frame.width(), 2);
    EXPECT_EQ(frame.format(), zarn::raster::AggCanvas::Format::Bgr24);
    EXPECT_EQ(gifAnimationPixel(frame, 1, 1), kGifGreen);
    // An index past the last frame gives an empty canvas.
    EXPECT_TRUE(animation.frameBitmap(1).isEmpty());
}

// Frames build on their predecessors: going back starts over from frame 0.
TEST(GifAnimationTest, BackwardDecodeStartsOver)
{
    std::vector<TestGifFrame> frames;
    // The colours repeat every three frames: 0 and 3 are red, 1 and 4 green, 2 and 5 blue.
    for (int i = 0; i < 6; ++i)
        frames.push_back(testGifFill(1, 1, uint8_t(i % 3), 10));
    GifAnimation animation;
    ASSERT_TRUE(animation.load(testGif(1, 1, frames)));
    EXPECT_EQ(gifAnimationPixel(animation.frameBitmap(5), 0, 0), kGifBlue);
    // framesDecoded() is a running total over the player's life. Reaching frame 5 from the start
    // takes frames 0 to 5, which makes 6.
    EXPECT_EQ(animation.framesDecoded(), 6);
    EXPECT_EQ(animation.decodedFrame(), 5);
    EXPECT_EQ(gifAnimationPixel(animation.frameBitmap(2), 0, 0), kGifBlue);
    // Frame 2 lies behind frame 5, so 0, 1 and 2 are decoded again: 6 + 3 = 9.
    EXPECT_EQ(animation.framesDecoded(), 9);
    // Forward from there decodes only the frames between.
    EXPECT_EQ(gifAnimationPixel(animation.frameBitmap(4), 0, 0), kGifGreen);
    EXPECT_EQ(animation.framesDecoded(), 11);
    EXPECT_EQ(gifAnimationPixel(animation.frameBitmap(4), 0, 0), kGifGreen);
    // Asking again for the frame decoded last costs no decoding.
    EXPECT_EQ(animation.framesDecoded(), 11);
    // Frame 0 always decodes afresh.
    EXPECT_EQ(gifAnimationPixel(animation.frameBitmap(0), 0, 0), kGifRed);
    EXPECT_EQ(animation.framesDecoded(), 12);
}

TEST(GifAnimationTest, DisposalComposesAsTheFileAsks)
{
    // Frame 0 fills red; a 1 x 1 patch at (1, 0) with each disposal; then a
    // frame with only transparent pixels shows what the disposal left.
    TestGifFrame clear{0, 0, 3, 1, {3, 3, 3}, 10, DISPOSAL_UNSPECIFIED, 3};
    struct Case {
        const char* name;
        int disposal;
        // Expected colour of pixel (1, 0) in the third frame, the only pixel the disposal can
        // change.
        std::array<uint8_t, 3> after;
    };
    const std::vector<Case> cases = {
        {"keep", DISPOSE_DO_NOT, kGifGreen},
        {"background", DISPOSE_BACKGROUND, kGifBlack},
        {"previous", DISPOSE_PREVIOUS, kGifRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGifFrame patch{1, 0, 1, 1, {1}, 10, c.disposal, NO_TRANSPARENT_COLOR};
        GifAnimation animation;
        ASSERT_TRUE(animation.load(testGif(3, 1, {testGifFill(3, 1, 0, 10), patch, clear})));
        // A disposal takes effect only when the next frame is composed, so here the patch is green
        // in every case.
        const auto second = animation.frameBitmap(1);
        EXPECT_EQ(gifAnimationPixel(second, 0, 0), kGifRed);
        EXPECT_EQ(gifAnimationPixel(second, 1, 0), kGifGreen);
        const auto third = animation.frameBitmap(2);
        EXPECT_EQ(gifAnimationPixel(third, 0, 0), kGifRed);
        EXPECT_EQ(gifAnimationPixel(third, 1, 0), c.after);
        EXPECT_EQ(gifAnimationPixel(third, 2, 0), kGifRed);
    }
}

TEST(GifAnimationTest, BadDataLeavesThePlayerEmpty)
{
    const auto good = gifAnimationThree();
    // Nothing at all, a signature cut short, plain text, and a real file that ends after 20 bytes.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'G', 'I', 'F', '8', '9'},
        {'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f', ' ', 'f', 'i', 'l', 'e', '!'},
        std::vector<uint8_t>(good.begin(), good.begin() + 20),
    };
    for (const auto& bytes : cases) {
        GifAnimation animation;
        // A good file goes in first, so the checks below prove that a failed load drops the
        // earlier animation.
        ASSERT_TRUE(animation.load(gifAnimationThree()));
        auto copy = bytes;
        EXPECT_FALSE(animation.load(std::move(copy)));
        EXPECT_FALSE(animation.isLoaded());
        EXPECT_TRUE(animation.data().empty());
        EXPECT_EQ(animation.frameCount(), 0);
        EXPECT_TRUE(animation.frameEndTimes().empty());
        EXPECT_TRUE(animation.frameBitmap(0).isEmpty());
    }
}

// The frame table reads, but the pixels of a later frame are damaged: that
// frame and those after it give no bitmap, the earlier ones still do.
TEST(GifAnimationTest, DamagedFrameGivesNoBitmap)
{
    auto bytes = testGif(4, 4, {testGifFill(4, 4, 0, 10), testGifFill(4, 4, 1, 10)});
    // Shows that the file loads before it is altered; it gets a copy because bytes is changed
    // below.
    GifAnimation reference;
    ASSERT_TRUE(reference.load(std::vector<uint8_t>(bytes)));
    // The second frame's compressed codes, made to name table entries that do not exist yet.
    size_t descriptor = 0;
    // Searching from the end finds the descriptor of the last image; 0x2C is the byte that opens
    // one.
    for (size_t i = bytes.size() - 1; i > 0; --i)
        if (bytes[i] == 0x2C) {
            descriptor = i;
            break;
        }
    ASSERT_GT(descriptor, 0u);
    // The descriptor takes 10 bytes (separator, four 16-bit fields, flags) and the minimum code
    // size one more, so the first data block's length byte is at offset 11. This holds only
    // without a local colour table.
    const size_t block = descriptor + 11;
    // Starts at 1 to keep the length byte, without which the blocks could not be stepped over.
    for (size_t i = 1; i <= bytes[block]; ++i)
        bytes[block + i] = 0xFF;
    GifAnimation animation;
    // Stepping over the data does not decompress it, so the table reads.
    ASSERT_TRUE(animation.load(std::move(bytes)));
    EXPECT_FALSE(animation.frameBitmap(0).isEmpty());
    EXPECT_TRUE(animation.frameBitmap(1).isEmpty());
    // The failure does not stick: frame 0 can still be composed after frame 1 has failed.
    EXPECT_FALSE(animation.frameBitmap(0).isEmpty());
}

namespace {

// The frames composed one by one as plain blue, green, red rows: the
// disposal of the frame before applied, then each pixel that is not
// transparent and lies on the screen.
std::vector<std::vector<uint8_t>> gifAnimationReference(int width, int height,
                                                        const std::vector<TestGifFrame>& frames)
{
    // Has to agree with the palette testGif() writes, as the expected bytes come from here.
    const std::array<std::array<uint8_t, 3>, 4> table{kGifRed, kGifGreen, kGifBlue, std::array<uint8_t, 3>{9, 9, 9}};
    std::vector<uint8_t> screen(size_t(width * height * 3), 0), saved;
    std::vector<std::vector<uint8_t>> composed;
    const TestGifFrame* last = nullptr;
    for (const TestGifFrame& f : frames) {
        // The frame before may reach past the screen, so the cleared area is cut at the right and
        // bottom edges.
        if (last && last->disposal == DISPOSE_BACKGROUND) {
            for (int y = last->top; y < std::min(last->top + last->height, height); ++y)
                for (int x = last->left; x < std::min(last->left + last->width, width); ++x)
                    std::fill_n(&screen[size_t((y * width + x) * 3)], 3, uint8_t(0));
        } else if (last && last->disposal == DISPOSE_PREVIOUS) {
            screen = saved;
        }
        // Taken after the disposal above and before this frame draws, so it holds exactly what a
        // later restore must bring back.
        if (f.disposal == DISPOSE_PREVIOUS)
            saved = screen;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const uint8_t index = f.indices[size_t(y * f.width + x)];
                // NO_TRANSPARENT_COLOR is -1 and never equals an unsigned index, so such a frame
                // draws all its pixels on the screen.
                if (index == f.transparentIndex || f.left + x >= width || f.top + y >= height)
                    continue;
                std::copy_n(table[index].begin(), 3, &screen[size_t(((f.top + y) * width + f.left + x) * 3)]);
            }
        }
        // Stored before this frame's own disposal, which belongs to the next round.
        composed.push_back(screen);
        last = &f;
    }
    return composed;
}

TestGifFrame gifAnimationPatch(int left, int top, int width, int height, int disposal, int transparent, int seed)
{
    TestGifFrame frame{left, top, width, height, {}, 10, disposal, transparent};
    // The index grows by one per pixel and shifts by one more at each row, modulo 4. A patch 4
    // wide with seed 2 has the rows 2, 3, 0, 1 and 3, 0, 1, 2.
    for (int i = 0; i < width * height; ++i)
        frame.indices.push_back(uint8_t((i * 5 + i / width + seed) % 4));
    return frame;
}

} // namespace

// Patches of every disposal, with and without a transparent colour, one
// reaching past the screen: each frame's bytes as composed plainly.
TEST(GifAnimationTest, FramesMatchAPlainComposition)
{
    constexpr int kWidth = 7, kHeight = 5;
    const std::vector<TestGifFrame> frames = {
        gifAnimationPatch(0, 0, 7, 5, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR, 0),
        gifAnimationPatch(1, 1, 3, 2, DISPOSE_DO_NOT, 3, 1),
        gifAnimationPatch(3, 2, 4, 3, DISPOSE_BACKGROUND, 0, 2),
        gifAnimationPatch(0, 0, 2, 4, DISPOSE_PREVIOUS, NO_TRANSPARENT_COLOR, 3),
        gifAnimationPatch(4, 3, 5, 2, DISPOSE_PREVIOUS, 2, 4),
        gifAnimationPatch(5, 0, 2, 2, DISPOSE_BACKGROUND, NO_TRANSPARENT_COLOR, 5),
        gifAnimationPatch(0, 0, 7, 5, DISPOSE_DO_NOT, 1, 6),
        gifAnimationPatch(2, 1, 4, 4, DISPOSE_BACKGROUND, 3, 7),
        gifAnimationPatch(6, 4, 1, 1, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, 8),
    };
    const auto expected = gifAnimationReference(kWidth, kHeight, frames);
    GifAnimation animation;
    ASSERT_TRUE(animation.load(testGif(kWidth, kHeight, frames)));
    ASSERT_EQ(animation.frameCount(), int(frames.size()));
    for (int k = 0; k < animation.frameCount(); ++k) {
        SCOPED_TRACE(k);
        const zarn::raster::AggCanvas frame = animation.frameBitmap(k);
        ASSERT_EQ(frame.width(), kWidth);
        ASSERT_EQ(frame.height(), kHeight);
        ASSERT_EQ(frame.format(), zarn::raster::AggCanvas::Format::Bgr24);
        // Rows are compared one at a time through row(), over the 7 * 3 = 21 pixel bytes only, so
        // the canvas may lay out its rows as it likes.
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* want = &expected[size_t(k)][size_t(y * kWidth * 3)];
            EXPECT_TRUE(std::equal(frame.row(y), frame.row(y) + kWidth * 3, want)) << "row " << y;
        }
    }
}
