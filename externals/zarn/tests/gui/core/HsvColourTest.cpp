// Colours to hue, saturation and value and back, and the darkened separator
// colour of the task dialogs.
#include <gtest/gtest.h>

#include <cmath>

#include "zarn/gui/wx/core/HsvColour.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

TEST(HsvColour, RgbToHsvTable)
{
    const struct {
        Rgba rgb;
        float hue, saturation, value;
    } cases[] = {
        {{0, 0, 0, 255}, 0, 0, 0},
        {{255, 0, 0, 255}, 0, 1, 1},
        {{0, 255, 0, 255}, 120, 1, 1},
        {{0, 0, 255, 255}, 240, 1, 1},
        {{255, 0, 255, 255}, 300, 1, 1},   // a negative hue is turned round
        {{255, 255, 0, 255}, 60, 1, 1},
        {{128, 128, 128, 255}, 0, 0, 128 / 255.0f},  // grey: saturation 0, no NaN hue
        {{255, 255, 255, 255}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const HsvColour hsv = rgbToHsv(c.rgb.red, c.rgb.green, c.rgb.blue);
        EXPECT_FLOAT_EQ(hsv.hue, c.hue) << int(c.rgb.red) << "," << int(c.rgb.green) << "," << int(c.rgb.blue);
        EXPECT_FLOAT_EQ(hsv.saturation, c.saturation);
        EXPECT_FLOAT_EQ(hsv.value, c.value);
    }
}

TEST(HsvColour, HsvToRgbBySector)
{
    const struct {
        HsvColour hsv;
        Rgba rgb;
    } cases[] = {
        {{0, 1, 1}, {255, 0, 0, 255}},
        {{120, 1, 1}, {0, 255, 0, 255}},
        {{240, 1, 1}, {0, 0, 255, 255}},
        {{30, 1, 1}, {255, 127, 0, 255}},
        {{90, 1, 1}, {127, 255, 0, 255}},
        {{300, 1, 1}, {255, 0, 255, 255}},
        // Hue 360 is red as 0 is, not a sector of its own (magenta).
        {{360, 1, 1}, {255, 0, 0, 255}},
        {{360, 0.5f, 1}, {255, 127, 127, 255}},
        {{-120, 1, 1}, {0, 0, 255, 255}},
        {{200, 0, 0.5f}, {127, 127, 127, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hsvToRgb(c.hsv), c.rgb) << c.hsv.hue << " " << c.hsv.saturation << " " << c.hsv.value;
}

TEST(HsvColour, GreysGoThereAndBackAsTheirValueTimes255Truncated)
{
    for (int grey = 0; grey < 256; ++grey) {
        const HsvColour hsv = rgbToHsv(uint8_t(grey), uint8_t(grey), uint8_t(grey));
        EXPECT_EQ(hsv.saturation, 0.0f);
        const Rgba back = hsvToRgb(hsv);
        const auto expected = static_cast<uint8_t>(std::trunc(hsv.value * 255.0f));
        EXPECT_EQ(back, (Rgba{expected, expected, expected, 255})) << grey;
    }
}

TEST(HsvColour, DarkeningScalesTheValueAndKeepsAlpha)
{
    EXPECT_EQ(scaleHsvValue(Rgba{240, 240, 240, 255}, 0.8f), (Rgba{192, 192, 192, 255}));
    EXPECT_EQ(scaleHsvValue(Rgba{255, 0, 0, 100}, 0.5f), (Rgba{127, 0, 0, 100}));
    EXPECT_EQ(scaleHsvValue(Rgba{100, 100, 100, 255}, 5.0f), (Rgba{255, 255, 255, 255})) << "at most white";
}

} // namespace
