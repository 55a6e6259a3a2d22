// Thumbnails of stored graphics through the toolkit's resampling, and the
// cache context keyed by hash and size.
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicThumbnailWx.h>

#include <setup/document/SetupModel.h>

#include "zarn/gui/wx/cache/CacheContextDefault.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

using zarn::image::RgbaImage;

namespace {

// The body is empty because the tests share no state: each one builds its own model, image or
// cache.
class GraphicThumbnailWxTest : public zarn::test::WxAppTest<> {};

// One flat colour makes pixel (0, 0) predictable after any scaling, since averaging equal pixels
// gives the same pixel. The alpha of 128 is neither clear nor solid, so losing the channel would
// show.
RgbaImage thumbnailTestImage(int width, int height)
{
    RgbaImage image(width, height, true);
    image.fill(200, 10, 20, 128);
    return image;
}

} // namespace

TEST_F(GraphicThumbnailWxTest, ScalesDownAndNeverUp)
{
    const std::shared_ptr<SetupModel> model = SetupModel::createNew(1);
    struct Case {
        int width, height, thumbWidth, thumbHeight;
    };
    // 300x100 into a 64 square is limited by its width: 100 * 64 / 300 = 21.3, so 21 rows. 40x30
    // already fits and keeps its size. 1000x1 into a 10 square would come to a hundredth of a row,
    // so the last case requires at least one.
    for (const Case& c : std::vector<Case>{{300, 100, 64, 21}, {40, 30, 40, 30}, {1000, 1, 10, 1}}) {
        const auto graphic = Graphic::newFromBitmap(*model, zarn::String(u"t.png"), thumbnailTestImage(c.width, c.height));
        const int request = c.width == 1000 ? 10 : 64;
        const wxBitmap thumbnail = graphicThumbnail(*graphic, request, request);
        ASSERT_TRUE(thumbnail.IsOk());
        EXPECT_EQ(thumbnail.GetWidth(), c.thumbWidth);
        EXPECT_EQ(thumbnail.GetHeight(), c.thumbHeight);
        const wxImage pixels = thumbnail.ConvertToImage();
        // Asserted, not just expected, because the alpha read below needs an alpha channel.
        ASSERT_TRUE(pixels.HasAlpha());
        EXPECT_NEAR(pixels.GetRed(0, 0), 200, 2);
        EXPECT_NEAR(pixels.GetAlpha(0, 0), 128, 2);
    }
    const auto empty = Graphic::temporaryFromBitmap(zarn::String(u"e.png"), thumbnailTestImage(2, 2));
    // A graphic without content has to give an invalid bitmap, which callers detect with IsOk.
    empty->clear();
    EXPECT_FALSE(graphicThumbnail(*empty, 10, 10).IsOk());
}

TEST_F(GraphicThumbnailWxTest, ImageConversionKeepsAlphaOnlyWhenThere)
{
    RgbaImage opaque(2, 1, false);
    // Three different channel values, so a swapped channel order would make the blue check fail.
    opaque.setPixel(1, 0, 1, 2, 3);
    const wxImage image = graphicImageToWx(opaque);
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.GetBlue(1, 0), 3);
    EXPECT_TRUE(graphicImageToWx(thumbnailTestImage(1, 1)).HasAlpha());
    EXPECT_FALSE(graphicImageToWx(RgbaImage()).IsOk());
}

TEST_F(GraphicThumbnailWxTest, ThumbnailsAreKeptInTheCacheContext)
{
    zarn::test::TempDir folder("graphic-thumbnails");
    zarn::gui::wx::CacheContextDefault cache(folder.at("cache"));
    zarn::gui::wx::CacheContext::setInstance(&cache);
    const std::shared_ptr<SetupModel> model = SetupModel::createNew(1);
    const auto graphic = Graphic::newFromBitmap(*model, zarn::String(u"c.png"), thumbnailTestImage(300, 100));
    // The key carries the size of the result, 64x21, not the 64x64 box that is requested below.
    const std::string key = graphic->thumbnailKey(64, 21);
    // The miss before the first request shows that the later hit was stored by graphicThumbnail.
    EXPECT_FALSE(cache.memoryBitmap(key).IsOk());
    ASSERT_TRUE(graphicThumbnail(*graphic, 64, 64).IsOk());
    const wxBitmap cached = cache.memoryBitmap(key);
    ASSERT_TRUE(cached.IsOk());
    EXPECT_EQ(cached.GetWidth(), 64);
    EXPECT_EQ(cached.GetHeight(), 21);
    // A bitmap put there under the key is what the next request gets.
    wxBitmap marker(wxImage(64, 21));
    cache.setMemoryBitmap(key, marker);
    // The marker starts black and has no alpha, while a freshly scaled thumbnail would have red
    // near 200 and an alpha channel. Both checks together tell a cached result from a new one.
    const wxImage again = graphicThumbnail(*graphic, 64, 64).ConvertToImage();
    EXPECT_EQ(again.GetRed(0, 0), 0);
    EXPECT_FALSE(again.HasAlpha());
    // The cache is a local object, so the registered pointer to it is cleared before the scope
    // ends.
    zarn::gui::wx::CacheContext::setInstance(nullptr);
}
