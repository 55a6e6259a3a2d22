#pragma once
// A drawing compared pixel for pixel with its golden picture in
// tests/gauges/data. VANTIC_UPDATE_GOLDEN=1 in the environment writes the
// picture as the new golden instead; a missing golden fails.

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

inline void goldenWrite(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Also leaves the drawing in <build>/control-png for a reviewer.
inline void expectGolden(const zarn::raster::AggCanvas& canvas, const std::string& name)
{
    const zarn::image::RgbaImage drawn = goldenImageOf(canvas);
    const std::vector<uint8_t> png = zarn::image::writePng(drawn);
    if (zarn::test::ensureFolder(wxString::FromUTF8(VANTIC_GOLDEN_CONTROL_DIR)))
        goldenWrite(std::string(VANTIC_GOLDEN_CONTROL_DIR) + "/" + name + ".png", png);
    const std::string golden = std::string(VANTIC_GOLDEN_DIR) + "/" + name + ".png";
    if (const char* update = std::getenv("VANTIC_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        goldenWrite(golden, png);
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden picture " << golden;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const zarn::image::RgbaImage expected = zarn::image::readPng(bytes).opaqueCopy();
    ASSERT_EQ(expected.width(), drawn.width()) << name;
    ASSERT_EQ(expected.height(), drawn.height()) << name;
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const uint8_t* a = expected.pixel(x, y);
            const uint8_t* b = drawn.pixel(x, y);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
                ++differing;
        }
    EXPECT_EQ(differing, 0) << name << ": pixels differ from " << golden;
}

} // namespace goldenpicture
