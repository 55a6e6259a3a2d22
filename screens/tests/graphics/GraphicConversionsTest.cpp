// The 16-bit device forms: dithering, raw pixels back to images, and the
// helpers the stored forms and the export share.
#include <screens/graphics/GraphicConversions.h>

#include "zarn/base/Exception.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using zarn::image::RgbaImage;

namespace {

RgbaImage conversionsFilled(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    RgbaImage image(width, height, false);
    image.fill(r, g, b, 255);
    return image;
}

// The colour that a word's channels reduce to without any error left over.
void conversionsSetExact(RgbaImage& image, int x, uint16_t word)
{
    // Widens 5, 6 and 5 bits to 8. The word 0x5089 has channels 10, 5 and 9, which become 82, 20
    // and 74.
    image.setPixel(x, 0, uint8_t((word >> 11) * 255 / 31), uint8_t(((word >> 5) & 63) * 255 / 63),
                   uint8_t((word & 31) * 255 / 31));
}

} // namespace

TEST(GraphicConversionsTest, DitherKnownImages)
{
    struct Case {
        const char* name;
        RgbaImage image;
        std::vector<uint16_t> words;
    };
    // 0x8410 has channels 16, 32 and 16, which is slightly brighter than grey 128. The excess
    // passes to the right neighbour, which drops to 15, 32 and 15, or 0x7C0F. An image without
    // pixels gives no words.
    const std::vector<Case> cases = {
        {"white", conversionsFilled(3, 2, 255, 255, 255), std::vector<uint16_t>(6, 0xFFFF)},
        {"grey row", conversionsFilled(2, 1, 128, 128, 128), {0x8410, 0x7C0F}},
        {"grey square", conversionsFilled(2, 2, 128, 128, 128), {0x8410, 0x7C0F, 0x8410, 0x8410}},
        {"invalid", RgbaImage(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ditherToRgb565(c.image), c.words);
    }
}

TEST(GraphicConversionsTest, DitheredPixelsNeverReadAsPng)
{
    // Words whose little-endian bytes are 89 50 4E 47 0D 0A 1A 0A.
    const uint16_t signature[4] = {0x5089, 0x474E, 0x0A0D, 0x0A1A};
    // The four signature words are followed by four black ones, which makes the row long enough
    // for the adjustment.
    RgbaImage image(8, 1, false);
    image.fill(0, 0, 0, 255);
    for (int x = 0; x < 4; ++x)
        conversionsSetExact(image, x, signature[x]);
    const std::vector<uint16_t> words = ditherToRgb565(image);
    ASSERT_EQ(words.size(), 8u);
    // One step more blue turns 0x5089 into 0x508A. That changes the first byte from 89 to 8A,
    // enough to break the signature, and the other words stay as they were.
    EXPECT_EQ(words[0], 0x508A);
    EXPECT_EQ(words[1], 0x474E);
    EXPECT_FALSE(isPngData(rgb565Bytes(words)));

    // Fewer than 8 words are left alone.
    RgbaImage shortImage(4, 1, false);
    for (int x = 0; x < 4; ++x)
        conversionsSetExact(shortImage, x, signature[x]);
    // These 8 bytes are the full signature and are still left unchanged.
    EXPECT_EQ(ditherToRgb565(shortImage)[0], 0x5089);
}

TEST(GraphicConversionsTest, RawPixelsToImage)
{
    const RgbaImage white = rgb565ToImage(std::vector<uint16_t>{0xFFFF}, 1, 1);
    ASSERT_TRUE(white.isValid());
    // Channels are shifted up and the low bits stay zero: 31 * 8 = 248 and 63 * 4 = 252, so white
    // does not return as 255.
    EXPECT_EQ(white.pixel(0, 0)[0], 248);
    EXPECT_EQ(white.pixel(0, 0)[1], 252);
    EXPECT_EQ(white.pixel(0, 0)[2], 248);
    EXPECT_EQ(white.pixel(0, 0)[3], 255);

    // 2 x 3 pixels at two bytes each need 12 bytes; one byte less must be refused.
    const std::vector<uint8_t> bytes(2 * 3 * 2, 0);
    EXPECT_TRUE(rgb565ToImage(bytes, 2, 3).isValid());
    EXPECT_FALSE(rgb565ToImage(std::span<const uint8_t>(bytes).first(bytes.size() - 1), 2, 3).isValid());
    EXPECT_FALSE(rgb565ToImage(bytes, 0, 3).isValid());
    // The product of the two negative sides is a fitting 6, so the sides have to be checked one by
    // one.
    EXPECT_FALSE(rgb565ToImage(bytes, -2, -3).isValid());

    // Dithering then expanding again keeps exact colours.
    const RgbaImage grey = conversionsFilled(2, 1, 132, 130, 132);
    // Red 132 reduces to 16 of 31, and 16 * 8 = 128.
    EXPECT_EQ(rgb565ToImage(ditherToRgb565(grey), 2, 1).pixel(0, 0)[0], 128);
}

TEST(GraphicConversionsTest, Helpers)
{
    const std::vector<uint8_t> png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_TRUE(isPngData(png));
    // Seven matching bytes are too few for the signature of eight.
    EXPECT_FALSE(isPngData(std::span<const uint8_t>(png).first(7)));
    EXPECT_EQ(clampToByte(-5), 0);
    EXPECT_EQ(clampToByte(77), 77);
    EXPECT_EQ(clampToByte(300), 255);
}

// The path, then what is wrong with the file.
TEST(GraphicConversionsTest, ReadImageFileNamesThePathAndTheReason)
{
    zarn::test::TempDir dir("graphic-conversions");
    dir.put("empty.png", "");
    dir.put("text.png", "not an image");
    // A folder with an image's name, to tell a path that exists from one that can be read.
    std::filesystem::create_directories(dir.file("folder.png"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.png", "No such file or directory."},
        {"empty.png", "The file is empty."},
        {"text.png", "Unknown image format"},
        {"folder.png", "Is a directory."},
    };
    for (const auto& c : cases) {
        const zarn::String path = dir.at(c.name);
        try {
            readImageFile(path);
            // Reached only if nothing was thrown. The failure is recorded and the remaining cases
            // still run.
            ADD_FAILURE() << c.name;
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()),
                      "Failed to load image from file: " + zarn::toUtf8(path) + "\n" + c.reason);
        }
    }
}
