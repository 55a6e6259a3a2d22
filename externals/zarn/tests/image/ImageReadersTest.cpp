// The image readers on files made here with libpng, libjpeg-turbo and giflib,
// BMPs laid out by hand, and on the PNG test images in data/pngsuite; cut and
// oversized files are refused with a message before anything large is
// allocated.
#include "zarn/image/ImageReaders.h"
#include "zarn/image/GifFrames.h"

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"
#include "zarn/io/Crc32.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using namespace zarn::image;

namespace {

RgbaImage imageTestPattern(int width, int height, bool alpha)
{
    RgbaImage image(width, height, alpha);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint8_t(x * 40), uint8_t(y * 60), uint8_t(200 - x * 10),
                           alpha ? uint8_t(255 - x * 30) : 255);
    return image;
}

std::vector<uint8_t> imageTestJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 3] = r;
        row[size_t(x) * 3 + 1] = g;
        row[size_t(x) * 3 + 2] = b;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

int imageTestGifOutput(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// Indices row by row over a four-colour table; index 3 transparent when asked.
std::vector<uint8_t> imageTestGif(int width, int height, const std::vector<uint8_t>& indices, bool transparent,
                                  int screenWidth = 0, int screenHeight = 0)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, imageTestGifOutput, &error);
    EXPECT_TRUE(gif);
    const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenWidth ? screenWidth : width, screenHeight ? screenHeight : height, 2, 0, map);
    if (transparent) {
        GraphicsControlBlock control{};
        control.TransparentColor = 3;
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
    }
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> line(static_cast<size_t>(width), 0);
    for (int y = 0; y < height; ++y) {
        std::copy_n(indices.begin() + y * width, width, line.begin());
        EGifPutLine(gif, line.data(), width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

void imageTestPut16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void imageTestPut32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    imageTestPut16(b, at, v & 0xFFFF);
    imageTestPut16(b, at + 2, v >> 16);
}

// A BMP with an info header of headerSize, the table (palette or masks) and rows as given.
std::vector<uint8_t> imageTestBmp(int32_t width, int32_t height, int bits, uint32_t compression,
                                  const std::vector<uint8_t>& table, const std::vector<uint8_t>& rows,
                                  uint32_t headerSize = 40)
{
    std::vector<uint8_t> b(14 + headerSize, 0);
    b[0] = 'B';
    b[1] = 'M';
    b.insert(b.end(), table.begin(), table.end());
    imageTestPut32(b, 10, uint32_t(b.size()));
    b.insert(b.end(), rows.begin(), rows.end());
    imageTestPut32(b, 2, uint32_t(b.size()));
    imageTestPut32(b, 14, headerSize);
    imageTestPut32(b, 18, uint32_t(width));
    imageTestPut32(b, 22, uint32_t(height));
    imageTestPut16(b, 26, 1);
    imageTestPut16(b, 28, uint32_t(bits));
    imageTestPut32(b, 30, compression);
    if (bits <= 8)
        imageTestPut32(b, 46, uint32_t(table.size() / 4));
    return b;
}

std::array<uint8_t, 4> px(const RgbaImage& image, int x, int y)
{
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

const std::filesystem::path kPngSuite = std::filesystem::path(VANTIC_TEST_DATA_DIR) / "pngsuite";

std::vector<uint8_t> imageTestFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The samples of a non-interlaced 16-bit file as stored, each big-endian pair
// made one value, through libpng's reader without transformations.
bool imageTestRawSamples(png_structp png, png_infop info, std::vector<uint16_t>* samples, int* channels)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    *channels = png_get_channels(png, info);
    const png_bytepp rows = png_get_rows(png, info);
    const size_t perRow = size_t(png_get_image_width(png, info)) * size_t(*channels);
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
        for (size_t i = 0; i < perRow; ++i)
            samples->push_back(uint16_t(rows[y][i * 2] << 8 | rows[y][i * 2 + 1]));
    return true;
}

std::vector<uint16_t> imageTestSamples16(const std::filesystem::path& path, int* channels)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_TRUE(file) << path;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    std::vector<uint16_t> samples;
    EXPECT_TRUE(imageTestRawSamples(png, info, &samples, channels)) << path;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return samples;
}

std::string imageTestMessage(const std::function<void()>& read)
{
    try {
        read();
    } catch (const zarn::Exception& e) {
        return zarn::toUtf8(e.message());
    }
    return "no exception";
}

} // namespace

TEST(ImageReadersTest, PngRoundTripKeepsPixelsAndAlpha)
{
    for (const bool alpha : {false, true}) {
        const RgbaImage image = imageTestPattern(5, 3, alpha);
        const auto png = writePng(image);
        EXPECT_EQ(detectImageType(png), ImageType::Png);
        const RgbaImage back = readImage(png);
        EXPECT_EQ(back.hasAlpha(), alpha);
        EXPECT_EQ(back, image);
    }
}

// The file without its chunks of the given type, the rest byte for byte.
std::vector<uint8_t> imageTestWithoutChunk(const std::vector<uint8_t>& file, const std::string& drop)
{
    std::vector<uint8_t> out(file.begin(), file.begin() + 8);
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length =
            uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
        if (std::string(reinterpret_cast<const char*>(&file[at + 4]), 4) != drop)
            out.insert(out.end(), file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + 12 + length));
        at += 12 + length;
    }
    return out;
}

TEST(ImageReadersTest, InterlacedPngsMatchTheirTwinsSampleForSample)
{
    // Each interlaced file of the suite beside the same picture stored plainly.
    // The plain files carry a gAMA of 1.0 that the interlaced ones lack: the
    // twin is read without it.
    for (const auto& entry : std::filesystem::directory_iterator(kPngSuite)) {
        const std::string name = entry.path().filename().string();
        if (name[0] != 'i' || entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(name);
        const RgbaImage interlaced = readImage(imageTestFile(entry.path()));
        const RgbaImage plain = readImage(imageTestWithoutChunk(imageTestFile(kPngSuite / name.substr(1)), "gAMA"));
        ASSERT_EQ(interlaced.width(), 32);
        ASSERT_EQ(interlaced.height(), 32);
        EXPECT_EQ(interlaced.hasAlpha(), plain.hasAlpha());
        size_t differing = 0;
        for (size_t i = 0; i < plain.bytes().size(); ++i)
            differing += interlaced.bytes()[i] != plain.bytes()[i];
        EXPECT_EQ(differing, 0u);
    }
}

// What the program's earlier releases made of a PNG file: libpng's simplified
// reader, asked for 8-bit RGBA, which converts every sample to sRGB.
RgbaImage imageTestSimplifiedPng(const std::vector<uint8_t>& bytes)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) << png.message;
    RgbaImage image(int(png.width), int(png.height), (png.format & PNG_FORMAT_FLAG_ALPHA) != 0);
    png.format = PNG_FORMAT_RGBA;
    EXPECT_TRUE(png_image_finish_read(&png, nullptr, image.bytes().data(), png_int_32(image.stride()), nullptr))
        << png.message;
    png_image_free(&png);
    return image;
}

// A re-import gives the pixels the earlier releases gave: gAMA and sRGB
// chunks are honoured, samples of 16-bit files without them taken as linear.
// The simplified reader scrambles interlaced 16-bit files, so those are held
// against the plain twin it reads whole.
TEST(ImageReadersTest, PngPixelsAreThoseTheEarlierReleasesGave)
{
    size_t files = 0;
    size_t corrected = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kPngSuite)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(name);
        ++files;
        const std::vector<uint8_t> bytes = imageTestFile(entry.path());
        const bool interlaced16 = name[0] == 'i' && name.find("16") != std::string::npos;
        const RgbaImage earlier =
            imageTestSimplifiedPng(interlaced16 ? imageTestFile(kPngSuite / name.substr(1)) : bytes);
        const RgbaImage image = readImage(bytes);
        EXPECT_EQ(image.hasAlpha(), earlier.hasAlpha());
        ASSERT_EQ(image.width(), earlier.width());
        ASSERT_EQ(image.height(), earlier.height());
        size_t differing = 0;
        for (size_t i = 0; i < image.bytes().size(); ++i)
            differing += image.bytes()[i] != earlier.bytes()[i];
        EXPECT_EQ(differing, 0u);
        int channels = 0;
        if (name.find("16") != std::string::npos && name[0] != 'i') {
            // As stored, the samples would differ: the conversion is no no-op.
            const std::vector<uint16_t> stored = imageTestSamples16(entry.path(), &channels);
            corrected += std::lround(stored[size_t(channels) * 5] / 257.0) != image.pixel(5, 0)[0];
        }
    }
    EXPECT_EQ(files, 60u);
    EXPECT_GT(corrected, 0u);
}

// gAMA 1.0 (linear light) on an 8-bit grey file: mid grey 128 becomes 186
// (255 x (128 / 255)^(1 / 2.2), libpng's sRGB);
// a file marked sRGB, or without either chunk, keeps its samples.
TEST(ImageReadersTest, PngGammaChunksBrightenLinearSamples)
{
    for (const char* chunk : {"gAMA", "sRGB", ""}) {
        SCOPED_TRACE(chunk);
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = 2;
        png.height = 1;
        png.format = PNG_FORMAT_GRAY;
        const uint8_t grey[2] = {128, 255};
        png_alloc_size_t size = 0;
        ASSERT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, grey, 0, nullptr));
        std::vector<uint8_t> file(size);
        ASSERT_TRUE(png_image_write_to_memory(&png, file.data(), &size, 0, grey, 0, nullptr));
        file.resize(size);
        // The simplified writer marks its output sRGB with a gAMA of 1/2.2 and
        // an sRGB chunk; each is replaced by the chunk of the case.
        std::vector<uint8_t> out(file.begin(), file.begin() + 33);
        const auto append = [&out](const char* type, std::vector<uint8_t> data) {
            const uint32_t length = uint32_t(data.size());
            const uint8_t head[8] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length),
                                     uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3])};
            std::vector<uint8_t> body(head + 4, head + 8);
            body.insert(body.end(), data.begin(), data.end());
            zarn::Crc32 crc;
            crc.update(body.data(), body.size());
            const uint32_t sum = crc.value();
            out.insert(out.end(), head, head + 4);
            out.insert(out.end(), body.begin(), body.end());
            out.insert(out.end(), {uint8_t(sum >> 24), uint8_t(sum >> 16), uint8_t(sum >> 8), uint8_t(sum)});
        };
        if (std::string(chunk) == "gAMA")
            append("gAMA", {0, 1, 0x86, 0xA0});
        else if (std::string(chunk) == "sRGB")
            append("sRGB", {0});
        for (size_t at = 33; at + 12 <= file.size();) {
            const uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 |
                                    file[at + 3];
            const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
            if (type != "gAMA" && type != "sRGB")
                out.insert(out.end(), file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + 12 + length));
            at += 12 + length;
        }
        const RgbaImage image = readImage(out);
        const uint8_t expected = std::string(chunk) == "gAMA" ? 186 : 128;
        EXPECT_EQ(px(image, 0, 0), (std::array<uint8_t, 4>{expected, expected, expected, 255}));
        EXPECT_EQ(px(image, 1, 0), (std::array<uint8_t, 4>{255, 255, 255, 255}));
        EXPECT_EQ(image, imageTestSimplifiedPng(out));
    }
}

TEST(ImageReadersTest, BrokenPngsAreRefusedWithTheirReason)
{
    const std::string prefix = "PNG image could not be read: ";
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"bad_iCCP.png", "IHDR: CRC error"},
        {"badadler.png", "IDAT: incorrect data check"},
        {"badcrc.png", "IDAT: CRC error"},
    };
    for (const auto& [name, reason] : cases)
        EXPECT_EQ(imageTestMessage([&] { readImage(imageTestFile(kPngSuite / "broken" / name)); }), prefix + reason)
            << name;
    // Each of the others declares a chunk longer than the file.
    size_t cut = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kPngSuite / "broken")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("huge_", 0) != 0)
            continue;
        ++cut;
        EXPECT_EQ(imageTestMessage([&] { readImage(imageTestFile(entry.path())); }),
                  prefix + "read beyond end of data")
            << name;
    }
    EXPECT_EQ(cut, 19u);
    // Empty ancillary chunks are passed over; the picture itself is whole.
    EXPECT_TRUE(readImage(imageTestFile(kPngSuite / "broken" / "empty_ancillary_chunks.png")).isValid());
}

TEST(ImageReadersTest, JpegDecodesToItsColour)
{
    const auto jpeg = imageTestJpeg(16, 8, 200, 100, 50);
    const RgbaImage image = readImage(jpeg);
    ASSERT_EQ(image.width(), 16);
    ASSERT_EQ(image.height(), 8);
    EXPECT_FALSE(image.hasAlpha());
    const auto p = px(image, 7, 3);
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 100, 3);
    EXPECT_NEAR(p[2], 50, 3);
    EXPECT_EQ(p[3], 255);
}

// A flat CMYK JPEG as print tools write it: libjpeg's own marker for CMYK is
// Adobe's, whose samples are stored inverted; without the marker they are
// stored as they are.
std::vector<uint8_t> imageTestCmykJpeg(int width, int height, std::array<uint8_t, 4> cmyk, J_COLOR_SPACE stored,
                                       bool adobe)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, stored);
    info.write_Adobe_marker = adobe;
    jpeg_set_quality(&info, 98, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 4);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = adobe ? uint8_t(255 - cmyk[i % 4]) : cmyk[i % 4];
    while (info.next_scanline < info.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

TEST(ImageReadersTest, CmykJpegsAreReadInTheirColours)
{
    struct Case {
        const char* name;
        J_COLOR_SPACE stored;
        bool adobe;
    };
    const Case cases[] = {{"plain CMYK", JCS_CMYK, false}, {"Adobe CMYK", JCS_CMYK, true}, {"Adobe YCCK", JCS_YCCK, true}};
    // Full magenta and yellow give red; 60 % cyan, 20 % yellow and 10 % black
    // a sea green; half black a mid grey.
    const std::array<uint8_t, 4> inks[] = {{0, 255, 255, 0}, {153, 0, 51, 26}, {0, 0, 0, 128}};
    for (const Case& c : cases)
        for (const auto& ink : inks) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(ink[0]) + "," + std::to_string(ink[1]));
            const RgbaImage image = readImage(imageTestCmykJpeg(16, 16, ink, c.stored, c.adobe));
            ASSERT_EQ(image.width(), 16);
            EXPECT_FALSE(image.hasAlpha());
            const auto p = px(image, 8, 8);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(p[ch], (255 - ink[ch]) * (255 - ink[3]) / 255.0, 3) << ch;
            EXPECT_EQ(p[3], 255);
        }
}

// ImageMagick's CMYK file (YCCK under Adobe's marker), and the colours that
// Pillow reads from it at the middle of each of its four bands.
TEST(ImageReadersTest, ACmykJpegOfAnotherProgramReadsAsPillowReadsIt)
{
    const RgbaImage image = readImage(imageTestFile(std::filesystem::path(VANTIC_TEST_DATA_DIR) / "jpeg" /
                                                    "cmyk-ycck-adobe.jpg"));
    ASSERT_EQ(image.width(), 32);
    ASSERT_EQ(image.height(), 8);
    const std::array<std::array<uint8_t, 3>, 4> pillow = {{{255, 0, 0}, {92, 228, 182}, {127, 127, 127}, {142, 106, 71}}};
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        const auto p = px(image, band * 8 + 4, 4);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(p[ch], pillow[size_t(band)][size_t(ch)], 1) << ch;
    }
}

TEST(ImageReadersTest, JpegWriterRoundTripKeepsSizeAndColour)
{
    struct Case {
        int width, height;
        uint8_t r, g, b;
    };
    for (const Case& c : {Case{1, 1, 0, 0, 0}, Case{33, 17, 200, 100, 50}, Case{320, 120, 255, 255, 255}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RgbaImage image(c.width, c.height, true);
        image.fill(c.r, c.g, c.b, 10);
        const auto jpeg = writeJpeg(image);
        EXPECT_EQ(detectImageType(jpeg), ImageType::Jpeg);
        const RgbaImage back = readJpeg(jpeg);
        ASSERT_EQ(back.width(), c.width);
        ASSERT_EQ(back.height(), c.height);
        const auto p = px(back, c.width / 2, c.height / 2);
        EXPECT_NEAR(p[0], c.r, 3);
        EXPECT_NEAR(p[1], c.g, 3);
        EXPECT_NEAR(p[2], c.b, 3);
        // Alpha is not kept.
        EXPECT_EQ(p[3], 255);
    }
    EXPECT_THROW(writeJpeg(RgbaImage()), zarn::Exception);
}

TEST(ImageReadersTest, GifFirstFrameWithTransparency)
{
    const auto gif = imageTestGif(3, 2, {0, 1, 2, 3, 0, 1}, true);
    const RgbaImage image = readImage(gif);
    ASSERT_EQ(image.width(), 3);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(px(image, 0, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(px(image, 2, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(px(image, 0, 1)[3], 0);
    EXPECT_EQ(px(image, 2, 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));

    const RgbaImage opaque = readGif(imageTestGif(2, 1, {3, 1}, false));
    EXPECT_FALSE(opaque.hasAlpha());
    EXPECT_EQ(px(opaque, 0, 0), (std::array<uint8_t, 4>{9, 9, 9, 255}));
}

// giflib reads no LZW code size above 8 and calls it a failed read; the
// refusal names the size, for a still picture and for an animation alike.
TEST(ImageReadersTest, AGifWithAnLzwCodeSizeAbove8IsRefusedForThatReason)
{
    std::vector<uint8_t> gif = imageTestGif(4, 2, std::vector<uint8_t>(8, 1), false);
    // Header 6, screen 7, four-colour table 12, then the image separator.
    ASSERT_EQ(gif[25], ',');
    ASSERT_EQ(gif[35], 2) << "the code size after the nine bytes of the description";
    gif[35] = 11;
    const std::string expected = "GIF image could not be read: its picture data declares an LZW code size of 11 bits, "
                                 "more than the 8 that GIF allows for its 256 colours";
    EXPECT_EQ(imageTestMessage([&] { readImage(gif); }), expected);
    EXPECT_EQ(imageTestMessage([&] { readGifTimeline(gif); }), expected);
    // A file cut before its data is still a failed read.
    const std::vector<uint8_t> cut(gif.begin(), gif.begin() + 30);
    EXPECT_EQ(imageTestMessage([&] { readImage(cut); }), "GIF image could not be read: Failed to read from given file");
}

TEST(ImageReadersTest, BmpLayouts)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::array<uint8_t, 4> topLeft;
        std::array<uint8_t, 4> bottomRight;
        bool alpha;
    };
    std::vector<Case> cases = {
        // 2 x 2, 24 bits, bottom-up: rows padded to 8 bytes.
        {"24-bit bottom-up",
         imageTestBmp(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 10, 20, 30, 40, 50, 60, 0, 0}),
         {30, 20, 10, 255}, {6, 5, 4, 255}, false},
        // 2 x 1, 8 bits, two palette entries (blue, green, red, 0).
        {"8-bit palette", imageTestBmp(2, 1, 8, 0, {0, 0, 255, 0, 255, 0, 0, 0}, {1, 0, 0, 0}),
         {0, 0, 255, 255}, {255, 0, 0, 255}, false},
        // 9 x 1, 1 bit: bit 7 first; the ninth pixel is in the second byte.
        {"1-bit", imageTestBmp(9, 1, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {0x80, 0x80, 0, 0}),
         {255, 255, 255, 255}, {255, 255, 255, 255}, false},
        // 2 x 1, 4 bits: high nibble first.
        {"4-bit", imageTestBmp(2, 1, 4, 0, {0, 0, 0, 0, 0, 0, 255, 0}, {0x01, 0, 0, 0}),
         {0, 0, 0, 255}, {255, 0, 0, 255}, false},
        // 1 x 2, 16 bits RGB565 bit fields, top-down.
        {"16-bit 565 top-down",
         imageTestBmp(1, -2, 16, 3, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, {0x00, 0xF8, 0, 0, 0x1F, 0, 0, 0}),
         {255, 0, 0, 255}, {0, 0, 255, 255}, false},
        // 1 x 1, 32 bits with its alpha byte in use.
        {"32-bit alpha", imageTestBmp(1, 1, 32, 0, {}, {10, 20, 30, 128}), {30, 20, 10, 128}, {30, 20, 10, 128}, true},
        // 1 x 1, 32 bits with the fourth byte unused: opaque.
        {"32-bit no alpha", imageTestBmp(1, 1, 32, 0, {}, {10, 20, 30, 0}), {30, 20, 10, 255}, {30, 20, 10, 255}, false},
    };
    // Version 5 header: bit-field masks, alpha among them, inside the header.
    auto v5 = imageTestBmp(1, 1, 32, 3, {}, {0x11, 0x22, 0x33, 0x44}, 124);
    imageTestPut32(v5, 54, 0x000000FF);
    imageTestPut32(v5, 58, 0x0000FF00);
    imageTestPut32(v5, 62, 0x00FF0000);
    imageTestPut32(v5, 66, 0xFF000000);
    cases.push_back({"32-bit version 5 masks", v5, {0x11, 0x22, 0x33, 0x44}, {0x11, 0x22, 0x33, 0x44}, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbaImage image = readImage(c.file);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.hasAlpha(), c.alpha);
        EXPECT_EQ(px(image, 0, 0), c.topLeft);
        EXPECT_EQ(px(image, image.width() - 1, image.height() - 1), c.bottomRight);
    }
}

// Run-length encoded bitmaps as ImageMagick writes them (RLE8) and as laid
// out by hand with every code (runs, absolute runs of odd length, ends of
// line, deltas that skip within a row and across one, end of bitmap, RLE4
// and RLE8), held against ImageMagick's and Pillow's readings of the same
// files. Pixels a delta skips are left undefined by the format: the other
// readers paint them in the first colour, this one leaves them transparent.
TEST(ImageReadersTest, RunLengthEncodedBmpsReadAsOtherReadersReadThem)
{
    const std::filesystem::path folder = std::filesystem::path(VANTIC_TEST_DATA_DIR) / "bmp";
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> skipped;
        bool pillow;
    };
    const Case cases[] = {
        {"rle8-magick", {}, true},
        {"rle4-delta", {{3, 0}, {4, 0}, {0, 1}, {1, 1}, {2, 1}}, false},
        {"rle8-delta", {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbaImage image = readImage(imageTestFile(folder / (std::string(c.name) + ".bmp")));
        std::vector<std::string> references = {".magick.png"};
        if (c.pillow)
            references.push_back(".pillow.png");
        for (const std::string& reference : references) {
            SCOPED_TRACE(reference);
            const RgbaImage expected = readImage(imageTestFile(folder / (c.name + reference)));
            ASSERT_EQ(image.width(), expected.width());
            ASSERT_EQ(image.height(), expected.height());
            EXPECT_EQ(image.hasAlpha(), !c.skipped.empty());
            size_t differing = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool skipped =
                        std::find(c.skipped.begin(), c.skipped.end(), std::pair<int, int>(x, y)) != c.skipped.end();
                    if (skipped)
                        differing += px(image, x, y)[3] != 0;
                    else
                        differing += px(image, x, y) != px(expected, x, y);
                }
            EXPECT_EQ(differing, 0u);
        }
    }
}

TEST(ImageReadersTest, DamagedRunLengthEncodedBmpsAreRefused)
{
    const std::vector<uint8_t> palette(16 * 4, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;
    };
    auto rle4In8 = imageTestBmp(2, 1, 8, 2, std::vector<uint8_t>(8, 0), {2, 0x11, 0, 1});
    auto topDown = imageTestBmp(2, -1, 8, 1, std::vector<uint8_t>(8, 0), {2, 1, 0, 1});
    // A colour count far past what four bits name: refused before the loader
    // would size a table of four billion entries from it.
    auto colours = imageTestBmp(2, 1, 4, 2, std::vector<uint8_t>(64, 0), {2, 0x11, 0, 1});
    imageTestPut32(colours, 46, 0xFF000010u);
    const Case cases[] = {
        {"RLE4 of 8 bits", rle4In8, "BMP image could not be read: run-length encoding does not fit the number of bits per pixel"},
        {"top-down", topDown, "BMP image could not be read: run-length encoded rows cannot run top-down"},
        {"colour count", colours, "BMP image could not be read: the colour table is too large"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageTestMessage([&] { readBmp(c.file); }), c.reason) << c.name;
    // Rows cut short: the loader's reason, under the format's name.
    const auto file = imageTestFile(std::filesystem::path(VANTIC_TEST_DATA_DIR) / "bmp" / "rle8-magick.bmp");
    for (const size_t keep : {file.size() / 2, size_t(60)}) {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(keep));
        const std::string message = imageTestMessage([&] { readImage(cut); });
        EXPECT_EQ(message.rfind("BMP image could not be read: ", 0), 0u) << keep << ": " << message;
    }
}

TEST(ImageReadersTest, TruncatedFilesAreRefusedWithTheirFormat)
{
    struct Case {
        std::vector<uint8_t> file;
        const char* prefix;
    };
    const std::vector<Case> cases = {
        {writePng(imageTestPattern(40, 30, true)), "PNG image could not be read: "},
        {imageTestJpeg(64, 64, 1, 2, 3), "JPEG image could not be read: "},
        {imageTestGif(20, 20, std::vector<uint8_t>(400, 1), false), "GIF image could not be read: "},
        {imageTestBmp(4, 4, 24, 0, {}, std::vector<uint8_t>(48, 7)), "BMP image could not be read: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        ASSERT_NO_THROW(readImage(c.file));
        for (const size_t keep : {c.file.size() * 3 / 4, c.file.size() / 2, size_t(20)}) {
            const std::vector<uint8_t> cut(c.file.begin(), c.file.begin() + std::ptrdiff_t(keep));
            const std::string message = imageTestMessage([&] { readImage(cut); });
            EXPECT_EQ(message.rfind(c.prefix, 0), 0u) << keep << ": " << message;
        }
    }
}

TEST(ImageReadersTest, OversizedImagesAreRefusedBeforeDecoding)
{
    // PNG: a 1 x 1 file whose header claims 60000 x 60000 (CRC made good).
    auto png = writePng(imageTestPattern(1, 1, false));
    const uint8_t side[4] = {0, 0, 0xEA, 0x60};
    std::memcpy(&png[16], side, 4);
    std::memcpy(&png[20], side, 4);
    zarn::Crc32 crc;
    crc.update(&png[12], 17);
    const uint32_t sum = crc.value();
    const uint8_t sumBytes[4] = {uint8_t(sum >> 24), uint8_t(sum >> 16), uint8_t(sum >> 8), uint8_t(sum)};
    std::memcpy(&png[29], sumBytes, 4);

    // JPEG: the frame header of an 8 x 8 file patched to 60000 x 60000.
    auto jpeg = imageTestJpeg(8, 8, 0, 0, 0);
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 0xEA;
            jpeg[i + 6] = 0x60;
            jpeg[i + 7] = 0xEA;
            jpeg[i + 8] = 0x60;
            break;
        }

    const std::vector<std::vector<uint8_t>> files = {
        png,
        jpeg,
        imageTestGif(1, 1, {0}, false, 60000, 60000),
        imageTestBmp(60000, 60000, 24, 0, {}, {}),
        imageTestBmp(70000, 1, 24, 0, {}, {}),
    };
    for (const auto& file : files) {
        const std::string message = imageTestMessage([&] { readImage(file); });
        EXPECT_NE(message.find("is too large"), std::string::npos) << message;
    }
}

TEST(ImageReadersTest, UnknownAndBrokenHeadersAreRefused)
{
    const std::vector<uint8_t> none = {1, 2, 3};
    EXPECT_EQ(imageTestMessage([&] { readImage(none); }), "Unknown image format");
    EXPECT_EQ(detectImageType({}), ImageType::Unknown);
    // JPEG or PNG inside a bitmap is not read.
    const auto embedded = imageTestBmp(1, 1, 24, 4, {}, {0, 1, 0, 1});
    EXPECT_NE(imageTestMessage([&] { readBmp(embedded); }).find("compressed"), std::string::npos);
    // A palette larger than the bit count allows.
    auto palette = imageTestBmp(1, 1, 1, 0, std::vector<uint8_t>(12, 0), {0, 0, 0, 0});
    imageTestPut32(palette, 46, 3);
    EXPECT_NE(imageTestMessage([&] { readBmp(palette); }).find("colour table"), std::string::npos);
    EXPECT_EQ(imageTestMessage([] { readJpeg({}); }), "JPEG image could not be read: no data");
    EXPECT_THROW(writePng(RgbaImage()), zarn::Exception);
}
