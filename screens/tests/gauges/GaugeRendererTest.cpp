#include <screens/gauges/GaugeRenderer.h>

#include <gtest/gtest.h>

namespace {

const zarn::Rgba kBlack{0, 0, 0, 255};
const zarn::Rgba kRed{255, 0, 0, 255};
const zarn::Rgba kBlue{0, 0, 255, 255};

} // namespace

TEST(GaugeRendererTest, PixelsAreBlueGreenRed)
{
    GaugeRenderer renderer(4, 2);
    ASSERT_EQ(renderer.pixels().size(), 24u);
    renderer.setFill(kRed);
    renderer.fillRectangle({1, 1, 1, 1});
    const size_t at = (1 * 4 + 1) * 3;
    EXPECT_EQ(renderer.pixels()[at], 0);
    EXPECT_EQ(renderer.pixels()[at + 2], 255);
    EXPECT_EQ(renderer.pixel(1, 1), kRed);
    EXPECT_EQ(renderer.pixel(0, 0), kBlack);
}

TEST(GaugeRendererTest, OutlinesAtTheOriginInsideTheClip)
{
    GaugeRenderer renderer(20, 20);
    renderer.setOrigin({5, 5});
    renderer.setClip({0, 0, 8, 20});
    renderer.setOutline(kBlue, 1);
    renderer.drawRectangle({0, 0, 6, 4});
    EXPECT_EQ(renderer.pixel(5, 5), kBlue);
    EXPECT_EQ(renderer.pixel(7, 5), kBlue);
    EXPECT_EQ(renderer.pixel(8, 5), kBlack); // clipped
    EXPECT_EQ(renderer.pixel(5, 8), kBlue);
    EXPECT_EQ(renderer.pixel(6, 6), kBlack); // inside the frame
}

TEST(GaugeRendererTest, FarOutsideDrawsNothing)
{
    GaugeRenderer renderer(10, 10);
    renderer.setOrigin({2147483000, -2147483000});
    renderer.setFill(kRed);
    renderer.fillRectangle({0, 0, 2000, 2000});
    renderer.setClip({-5, -5, 100, 100});
    EXPECT_EQ(renderer.clip(), GaugeRect(0, 0, 10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(renderer.pixel(x, y), kBlack);
    EXPECT_EQ(renderer.pixel(-1, 0).alpha, 0);
}
