#include <gtest/gtest.h>

#include "platform/raster/RasterScale.h"

using namespace zarn;
using namespace zarn::raster;

namespace {

struct ScaleCase {
    const char* name;
    int width, height, to;
    int expectedWidth;
};

class RasterScaleSize : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RasterScaleSize, KeepsTheAspectRatio)
{
    const ScaleCase& c = GetParam();
    const AggCanvas scaled = scaledToHeight(AggCanvas(c.width, c.height, Rgba{1, 2, 3, 255}), c.to);
    EXPECT_EQ(scaled.width(), c.expectedWidth);
    EXPECT_EQ(scaled.height(), c.expectedWidth == 0 ? 0 : c.to);
    EXPECT_EQ(scaled.format(), AggCanvas::Format::Rgba32);
}

INSTANTIATE_TEST_SUITE_P(Cases, RasterScaleSize,
                         ::testing::Values(ScaleCase{"Display", 800, 480, 71, 118}, ScaleCase{"Square", 10, 10, 5, 5},
                                           ScaleCase{"Enlarged", 4, 2, 6, 12}, ScaleCase{"Thin", 1, 100, 10, 1},
                                           ScaleCase{"ZeroHeight", 10, 10, 0, 0}, ScaleCase{"Empty", 0, 0, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterScale, AveragesTheCoveredPixelsOfAPage)
{
    AggCanvas page(4, 2, Rgba{0, 0, 0, 255}, AggCanvas::Format::Bgr24);
    page.fillRect(0, 0, 1, 2, Rgba{200, 100, 40, 255});
    const AggCanvas half = scaledToHeight(page, 1);
    ASSERT_EQ(half.width(), 2);
    EXPECT_EQ(half.pixel(0, 0), (Rgba{100, 50, 20, 255}));
    EXPECT_EQ(half.pixel(1, 0), (Rgba{0, 0, 0, 255}));
}

} // namespace
