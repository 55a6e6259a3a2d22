// Rescaled copies of graphics: fit, aspect, scale, offset and fill, the
// stored record, and records that cannot make a picture.
#include <screens/graphics/GraphicResizeSettings.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using zarn::image::RgbaImage;

namespace {

RgbaImage resizeTestRed(int width, int height)
{
    RgbaImage image(width, height, false);
    image.fill(255, 0, 0, 255);
    return image;
}

std::array<int, 4> resizeTestPixel(const RgbaImage& image, int x, int y)
{
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

constexpr std::array<int, 4> kResizeRed{255, 0, 0, 255};
constexpr std::array<int, 4> kResizeFill{0, 0, 255, 200};

GraphicResizeSettings resizeTestSettings(int width, int height)
{
    GraphicResizeSettings settings;
    settings.targetWidth = width;
    settings.targetHeight = height;
    settings.backgroundColour = {0, 0, 255, 200};
    settings.transparent = false;
    return settings;
}

} // namespace

TEST(GraphicResizeSettingsTest, PlacementCases)
{
    struct Probe {
        int x;
        int y;
        std::array<int, 4> colour;
    };
    struct Case {
        const char* name;
        GraphicResizeSettings settings;
        RgbaImage source;
        std::vector<Probe> probes;
    };
    GraphicResizeSettings stretch = resizeTestSettings(100, 100);
    stretch.maintainAspectRatio = false;
    GraphicResizeSettings byHand = resizeTestSettings(40, 40);
    byHand.autoFit = false;
    byHand.scaleX = 2.0;
    byHand.scaleY = 5.0;
    GraphicResizeSettings shifted = resizeTestSettings(40, 40);
    shifted.autoFit = false;
    shifted.offsetX = 10;
    shifted.offsetY = -5;
    const std::vector<Case> cases = {
        {"fit keeping the aspect: top half", resizeTestSettings(100, 100), resizeTestRed(200, 100),
         {{50, 10, kResizeRed}, {50, 45, kResizeRed}, {50, 55, kResizeFill}, {50, 90, kResizeFill}}},
        {"fit stretched: all of it", stretch, resizeTestRed(200, 100),
         {{50, 10, kResizeRed}, {50, 90, kResizeRed}, {3, 97, kResizeRed}}},
        {"by hand with aspect: scale Y follows X", byHand, resizeTestRed(10, 10),
         {{10, 10, kResizeRed}, {10, 30, kResizeFill}, {30, 10, kResizeFill}}},
        {"shifted right and up", shifted, resizeTestRed(20, 20),
         {{5, 5, kResizeFill}, {20, 5, kResizeRed}, {20, 25, kResizeFill}, {35, 5, kResizeFill}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbaImage result = c.settings.apply(c.source);
        ASSERT_EQ(result.width(), c.settings.targetWidth);
        ASSERT_EQ(result.height(), c.settings.targetHeight);
        EXPECT_TRUE(result.hasAlpha());
        for (const Probe& probe : c.probes)
            EXPECT_EQ(resizeTestPixel(result, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    }
}

TEST(GraphicResizeSettingsTest, TransparentFillHasNoAlpha)
{
    GraphicResizeSettings settings = resizeTestSettings(20, 20);
    settings.transparent = true;
    const RgbaImage result = settings.apply(resizeTestRed(20, 10));
    EXPECT_EQ(resizeTestPixel(result, 10, 5), kResizeRed);
    EXPECT_EQ(resizeTestPixel(result, 10, 15)[3], 0);
    settings.transparent = false;
    EXPECT_EQ(settings.apply(resizeTestRed(20, 10)).pixel(10, 15)[3], 200);
}

// A record with an empty target or a zero scale has no picture to make: the
// resampler would divide by zero. It is refused with a message.
TEST(GraphicResizeSettingsTest, EmptyTargetOrZeroScaleIsRefused)
{
    struct Case {
        const char* name;
        int width;
        int height;
        bool autoFit;
        double scaleX;
        double scaleY;
        bool aspect;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"zero width", 0, 10, true, 1, 1, true},
        {"zero height", 10, 0, true, 1, 1, true},
        {"zero scale with aspect", 10, 10, false, 0, 1, true},
        {"zero scale Y", 10, 10, false, 1, 0, false},
        {"negative scale", 10, 10, false, -1, -1, false},
        {"scale not a number", 10, 10, false, nan, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicResizeSettings settings = resizeTestSettings(c.width, c.height);
        settings.autoFit = c.autoFit;
        settings.scaleX = c.scaleX;
        settings.scaleY = c.scaleY;
        settings.maintainAspectRatio = c.aspect;
        EXPECT_THROW(settings.apply(resizeTestRed(4, 4)), zarn::Exception);
    }
    EXPECT_THROW(resizeTestSettings(4, 4).apply(RgbaImage()), zarn::Exception);
}

TEST(GraphicResizeSettingsTest, StoredRecord)
{
    const std::shared_ptr<SetupModel> model = SetupModel::createNew(1);
    const zarn::RCPtr<SetupItem> item = model->rootItem()->appendChild(TID_TEMPLATE_FILE);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->setValueT<uint8_t>(VID_AUTO, 0));

    GraphicResizeSettings read;
    read.load(*item);
    EXPECT_FALSE(read.autoFit);
    EXPECT_TRUE(read.maintainAspectRatio);
    EXPECT_EQ(read.scaleX, 1.0);
    EXPECT_EQ(read.scaleY, 1.0);
    EXPECT_EQ(read.offsetX, 0.0);
    EXPECT_EQ(read.offsetY, 0.0);
    EXPECT_EQ(read.targetWidth, 0);
    EXPECT_EQ(read.targetHeight, 0);
    EXPECT_EQ(read.backgroundColour, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(read.transparent);

    GraphicResizeSettings written;
    written.autoFit = false;
    written.maintainAspectRatio = false;
    written.scaleX = 1.5;
    written.scaleY = 0.25;
    written.offsetX = -3;
    written.offsetY = 7.5;
    written.backgroundColour = {1, 2, 3, 4};
    written.transparent = false;
    written.targetWidth = 320;
    written.targetHeight = 240;
    written.save(*item);
    std::array<uint8_t, 4> raw{};
    ASSERT_TRUE(item->getValue(VID_BK_RGB, raw.data(), 4));
    EXPECT_EQ(raw, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    GraphicResizeSettings back;
    back.load(*item);
    EXPECT_EQ(back.autoFit, written.autoFit);
    EXPECT_EQ(back.maintainAspectRatio, written.maintainAspectRatio);
    EXPECT_EQ(back.scaleX, written.scaleX);
    EXPECT_EQ(back.scaleY, written.scaleY);
    EXPECT_EQ(back.offsetX, written.offsetX);
    EXPECT_EQ(back.offsetY, written.offsetY);
    EXPECT_EQ(back.backgroundColour, written.backgroundColour);
    EXPECT_EQ(back.transparent, written.transparent);
    EXPECT_EQ(back.targetWidth, 320);
    EXPECT_EQ(back.targetHeight, 240);
}
