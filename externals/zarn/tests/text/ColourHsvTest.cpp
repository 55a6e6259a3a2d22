/*
 * Checks the conversion from RGB to hue, saturation and value, and the order hsvLess gives to
 * swatches. The first test compares single colours with worked values; the second compares pairs
 * and then sorts a mixed list, which must come out in one expected order.
 */
#include "zarn/text/ColourHsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using zarn::Rgba;

TEST(ColourHsvTest, HueSaturationAndValue)
{
    struct Case {
        Rgba colour;
        float hue;
        float saturation;
        float value;
    };
    // Hue is in degrees: for {255, 0, 128} red is largest, so 60 * (0 - 128) / 255 = -30.118, and
    // adding 360 gives 329.882. Black is a case of its own with hue -1.
    const Case cases[] = {
        {{255, 0, 0, 255}, 0.0f, 1.0f, 255.0f},
        {{0, 255, 0, 255}, 120.0f, 1.0f, 255.0f},
        {{0, 0, 255, 255}, 240.0f, 1.0f, 255.0f},
        {{255, 0, 128, 255}, 329.882f, 1.0f, 255.0f},
        {{0, 0, 0, 255}, -1.0f, 0.0f, 0.0f},
        {{128, 64, 0, 0}, 30.0f, 1.0f, 128.0f}, // alpha plays no part
        {{255, 255, 0, 255}, 60.0f, 1.0f, 255.0f}, // red and green tie: red's formula
    };
    for (const Case& c : cases) {
        const zarn::ColourHsv hsv = zarn::colourHsv(c.colour);
        EXPECT_NEAR(hsv.hue, c.hue, 0.01f) << int(c.colour.red) << ',' << int(c.colour.green) << ','
                                           << int(c.colour.blue);
        EXPECT_FLOAT_EQ(hsv.saturation, c.saturation);
        EXPECT_FLOAT_EQ(hsv.value, c.value);
    }
    // Equal non-zero channels give a hue of NaN, which compares equal to nothing and so needs
    // isnan instead of a table row.
    const zarn::ColourHsv grey = zarn::colourHsv({128, 128, 128, 255});
    EXPECT_TRUE(std::isnan(grey.hue));
    EXPECT_FLOAT_EQ(grey.saturation, 0.0f);
}

TEST(ColourHsvTest, SwatchOrderPutsGreysFirstDarkestFirstThenSaturationValueAndHue)
{
    const Rgba black{0, 0, 0, 255};
    const Rgba grey{128, 128, 128, 255};
    const Rgba white{255, 255, 255, 255};
    const Rgba red{255, 0, 0, 255};
    const Rgba green{0, 255, 0, 255};
    const Rgba blue{0, 0, 255, 255};
    const Rgba darkRed{128, 0, 0, 255};
    const Rgba pink{255, 128, 128, 255};

    EXPECT_TRUE(zarn::hsvLess(black, grey));
    EXPECT_TRUE(zarn::hsvLess(grey, white));
    EXPECT_TRUE(zarn::hsvLess(white, pink)) << "every grey before any colour";
    // The saturation of pink is (255 - 128) / 255, about 0.5, against 1 for darkRed.
    EXPECT_TRUE(zarn::hsvLess(pink, darkRed)) << "less saturated first";
    EXPECT_TRUE(zarn::hsvLess(darkRed, red)) << "equal saturation: darker first";
    EXPECT_TRUE(zarn::hsvLess(red, green));
    EXPECT_TRUE(zarn::hsvLess(green, blue));
    // std::sort needs a strict order, in which nothing comes before itself; grey tests this with a
    // hue of NaN.
    EXPECT_FALSE(zarn::hsvLess(grey, grey));
    EXPECT_FALSE(zarn::hsvLess(red, red));

    std::vector<Rgba> colours{blue, white, red, pink, grey, green, black, darkRed};
    std::sort(colours.begin(), colours.end(), [](const Rgba& a, const Rgba& b) { return zarn::hsvLess(a, b); });
    const std::vector<Rgba> expected{black, grey, white, pink, darkRed, red, green, blue};
    EXPECT_EQ(colours, expected);
}

} // namespace
