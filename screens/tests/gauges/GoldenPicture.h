/*
 * Turns a canvas into an opaque image, encodes it as PNG and compares its colours with the stored
 * picture, or replaces that picture when asked to. The outcome is an assertion result that names
 * the size mismatch or the first differing pixel.
 */
#pragma once
// Pictures of the drawn kinds checked pixel for pixel against the stored ones
// in gauges/data/golden/<name>.png; each drawing is also left in
// <build>/control-png for a reviewer. VANTIC_REWRITE_FIXTURES=1 writes the
// stored pictures again from what the renderer draws now; a missing one fails.

#include <zarn/image/ImageReaders.h>
#include <zarn/testing/SaveControlPng.h>

#include "platform/raster/AggCanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace goldenpicture {

// Alpha is fixed at 255, so whatever alpha the canvas holds plays no part in the comparison.
inline zarn::image::RgbaImage goldenImageOf(const zarn::raster::AggCanvas& canvas)
{
    zarn::image::RgbaImage image(canvas.width(), canvas.height(), false);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const zarn::Rgba c = canvas.pixel(x, y);
            image.setPixel(x, y, c.red, c.green, c.blue, 255);
        }
    return image;
}

// If the file cannot be opened the stream is already in a failed state, the write does nothing and
// the result is false.
inline bool goldenWrite(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

inline ::testing::AssertionResult matchesGolden(const zarn::raster::AggCanvas& canvas, const std::string& name)
{
    const zarn::image::RgbaImage drawn = goldenImageOf(canvas);
    const std::vector<uint8_t> png = zarn::image::writePng(drawn);
    // Done before any comparison, so the drawing is there to look at even when the stored picture
    // is missing or differs. A failure to write this copy is ignored and does not fail the test.
    if (zarn::test::ensureFolder(wxString::FromUTF8(VANTIC_GOLDEN_CONTROL_DIR)))
        goldenWrite(std::string(VANTIC_GOLDEN_CONTROL_DIR) + "/" + name + ".png", png);
    const std::string golden = std::string(VANTIC_GOLDEN_PNG_DIR) + "/" + name + ".png";
    // Looks at the first character only: "1" and "10" both rewrite, "0" and an empty value do not.
    if (const char* rewrite = std::getenv("VANTIC_REWRITE_FIXTURES"); rewrite != nullptr && *rewrite == '1') {
        if (!goldenWrite(golden, png))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(golden, std::ios::binary);
    if (!in.good())
        return ::testing::AssertionFailure() << "no golden picture " << golden;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const zarn::image::RgbaImage expected = zarn::image::readPng(bytes).opaqueCopy();
    // Must come before the pixel loop, which uses the drawn image's size to index both images.
    if (expected.width() != drawn.width() || expected.height() != drawn.height())
        return ::testing::AssertionFailure() << name << ": " << drawn.width() << " x " << drawn.height()
                                             << " drawn, " << expected.width() << " x " << expected.height()
                                             << " stored";
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const uint8_t* a = expected.pixel(x, y);
            const uint8_t* b = drawn.pixel(x, y);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
                // The old count is zero only at the first difference, so the position kept is the
                // topmost one, and the leftmost in that row.
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    if (differing != 0)
        return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ from " << golden
                                             << ", the first at " << firstX << ", " << firstY;
    return ::testing::AssertionSuccess();
}

// A mismatch is not fatal: the test carries on and can check further pictures.
inline void expectGolden(const zarn::raster::AggCanvas& canvas, const std::string& name)
{
    EXPECT_TRUE(matchesGolden(canvas, name));
}

} // namespace goldenpicture
