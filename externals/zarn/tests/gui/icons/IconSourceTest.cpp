#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "zarn/base/Exception.h"
#include "zarn/resource/ResourceIndex.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSourceBackground.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/gui/wx/icons/IconSourcePngResource.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/gui/wx/icons/TintedIconCache.h"

#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

#include "IconTestSupport.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class IconSourceTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
    }
};

} // namespace

TEST_F(IconSourceTest, PngResourcesUseTheNearestScaleAndResizeToTheAskedOne)
{
    const std::string small = test::pngBytesOf(test::solidBitmap(16, 16, *wxRED));
    const std::string large = test::pngBytesOf(test::solidBitmap(32, 32, *wxBLUE));
    ResourceIndex index;
    index.add(ResourceEntry{"png", "box.png", 100, reinterpret_cast<const uint8_t*>(small.data()), small.size()});
    index.add(ResourceEntry{"png", "box.png", 200, reinterpret_cast<const uint8_t*>(large.data()), large.size()});
    const auto source = IconSourcePngResource::create("box.png", index);

    const struct {
        int scale;
        int side;
        unsigned char blue;
    } cases[] = {{100, 16, 0}, {125, 20, 255}, {150, 24, 255}, {200, 32, 255}, {300, 48, 255}};
    for (const auto& c : cases) {
        const wxBitmap bitmap = source->bitmap(c.scale);
        ASSERT_TRUE(bitmap.IsOk()) << c.scale;
        EXPECT_EQ(bitmap.GetSize(), wxSize(c.side, c.side)) << c.scale;
        EXPECT_EQ(test::pixelAt(bitmap, c.side / 2, c.side / 2).Blue(), c.blue) << c.scale;
    }
    EXPECT_EQ(source->maxScale(), 200) << "the largest scale drawn";
    EXPECT_EQ(source->scaledInside(wxSize(40, 20)).GetSize(), wxSize(20, 20));
    EXPECT_TRUE(source->equals(*IconSourcePngResource::create("box.png", index)));
    EXPECT_FALSE(source->equals(*IconSourcePngResource::create("other.png", index)));
}

TEST_F(IconSourceTest, IconLoadsPicturesFromFilesAndRefusesOtherFiles)
{
    zarn::test::TempDir dir("icon");
    const String picture = dir.put("pic.png", test::pngBytesOf(test::solidBitmap(20, 10, *wxGREEN)));
    const String text = dir.put("notes.png", "this is no picture");

    Icon icon;
    ASSERT_TRUE(icon.loadFile(picture));
    EXPECT_EQ(icon.filePath(), picture);
    ASSERT_TRUE(icon.source());
    EXPECT_EQ(icon.source()->maxScale(), 100);
    EXPECT_EQ(icon.source()->bitmap(100).GetSize(), wxSize(20, 10));
    EXPECT_EQ(icon.source()->bitmap(200).GetSize(), wxSize(40, 20));
    const int scale = scaleForWindow(nullptr);
    EXPECT_EQ(icon.bitmapSize(nullptr), wxSize(20 * scale / 100, 10 * scale / 100));

    EXPECT_FALSE(icon.loadFile(text));
    EXPECT_TRUE(icon.isEmpty());
    EXPECT_TRUE(icon.filePath().empty());
    EXPECT_EQ(icon.bitmapSize(nullptr), wxSize(0, 0));
    EXPECT_FALSE(icon.loadFile(dir.at("absent.png")));

    const char bytes[] = {'i', 'V', 'B', 'O', 'R', 'w', '0'};
    EXPECT_EQ(narrowToString(bytes, 5), u"iVBOR");
}

TEST_F(IconSourceTest, TintedIconCacheRebuildsOnlyForANewScaleOrColour)
{
    auto source = std::make_shared<IconSourceScaled>(test::solidBitmap(16, 16, *wxBLACK), 100);
    TintedIconCache cache(source);
    cache.setColour(wxColour(10, 20, 30));
    const wxBitmap first = cache.bitmapAtScale(100);
    EXPECT_EQ(test::pixelAt(first, 4, 4), wxColour(10, 20, 30));
    EXPECT_TRUE(cache.bitmapAtScale(100).IsSameAs(first));

    cache.setColour(wxColour(10, 20, 30));
    EXPECT_EQ(cache.cachedScale(), 100) << "the same colour again keeps the cache";
    EXPECT_TRUE(cache.bitmapAtScale(100).IsSameAs(first));

    // Another monitor, another scale.
    const wxBitmap larger = cache.bitmapAtScale(150);
    EXPECT_EQ(larger.GetSize(), wxSize(24, 24));
    EXPECT_EQ(cache.cachedScale(), 150);

    cache.setColour(wxColour(10, 20, 30, 128));
    EXPECT_EQ(cache.cachedScale(), 0) << "alpha counts";
    EXPECT_EQ(test::pixelAt(cache.bitmapAtScale(150), 4, 4).Alpha(), 128);
    EXPECT_EQ(cache.bitmap(nullptr).GetWidth(), (16 * scaleForWindow(nullptr) + 50) / 100);
}

TEST_F(IconSourceTest, BackgroundSourceFillsOutlinesAndKeepsItsBitmapPerScale)
{
    wxImage hole(10, 10);
    hole.InitAlpha();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            hole.SetAlpha(x, y, 0);
    auto inner = std::make_shared<IconSourceScaled>(wxBitmap(hole), 100);
    const IconSourceBackground source(inner, SmartColour(*wxWHITE), SmartColour(*wxRED), 1);

    const wxBitmap at100 = source.bitmap(100);
    EXPECT_EQ(test::pixelAt(at100, 0, 0), wxColour(255, 0, 0)) << "outline on the edge";
    EXPECT_EQ(test::pixelAt(at100, 9, 5), wxColour(255, 0, 0));
    EXPECT_EQ(test::pixelAt(at100, 5, 5), wxColour(255, 255, 255)) << "fill through the transparent picture";
    EXPECT_TRUE(source.bitmap(100).IsSameAs(at100));

    // Border width 1 at 150 %: e = 1, a one-pixel outline, no inset.
    const wxBitmap at150 = source.bitmap(150);
    EXPECT_EQ(at150.GetSize(), wxSize(15, 15));
    EXPECT_EQ(test::pixelAt(at150, 0, 7), wxColour(255, 0, 0));
    EXPECT_EQ(test::pixelAt(at150, 1, 7), wxColour(255, 255, 255));
    EXPECT_EQ(source.cachedScale(), 150);

    // Border width 4 at 100 %: the filled rectangle is inset by 2 pixels.
    const IconSourceBackground wide(inner, SmartColour(*wxWHITE), SmartColour(*wxRED), 4);
    const wxBitmap inset = wide.bitmap(100);
    EXPECT_EQ(test::pixelAt(inset, 1, 5).Alpha(), 0) << "outside the inset rectangle";
    EXPECT_EQ(test::pixelAt(inset, 2, 5), wxColour(255, 0, 0));
    EXPECT_EQ(test::pixelAt(inset, 3, 5), wxColour(255, 255, 255));

    // A border wider than the picture leaves nothing to fill or outline.
    const wxBitmap none = IconSourceBackground(inner, SmartColour(*wxWHITE), SmartColour(*wxRED), 30).bitmap(100);
    ASSERT_EQ(none.GetSize(), wxSize(10, 10));
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(5, 5), wxPoint(9, 9)})
        EXPECT_EQ(test::pixelAt(none, p.x, p.y).Alpha(), 0) << p.x << "," << p.y;

    EXPECT_THROW(source.scaledInside(wxSize(8, 8)), Exception);
    EXPECT_EQ(source.maxScale(), 100);
    EXPECT_TRUE(source.equals(IconSourceBackground(inner, SmartColour(*wxWHITE), SmartColour(*wxRED), 1)));
    EXPECT_FALSE(source.equals(IconSourceBackground(inner, SmartColour(*wxWHITE), SmartColour(*wxRED), 2)));
    EXPECT_FALSE(source.equals(IconSourceBackground(inner, SmartColour(*wxBLACK), SmartColour(*wxRED), 1)));
}

TEST_F(IconSourceTest, FixedSourceGivesItsBitmapEverywhere)
{
    const wxBitmap bitmap = test::solidBitmap(12, 12, *wxBLUE);
    const auto fixed = IconSourceFixed::create(bitmap);
    for (int scale : kDisplayScales)
        EXPECT_TRUE(fixed->bitmap(scale).IsSameAs(bitmap)) << scale;
    EXPECT_TRUE(fixed->scaledInside(wxSize(100, 100)).IsSameAs(bitmap));
    EXPECT_EQ(fixed->maxScale(), 100);
    EXPECT_TRUE(fixed->equals(*IconSourceFixed::create(bitmap)));
    EXPECT_TRUE(fixed->equals(*IconSourceFixed::create(test::solidBitmap(12, 12, *wxBLUE)))) << "same pixels";
    EXPECT_FALSE(fixed->equals(*IconSourceFixed::create(test::solidBitmap(12, 12, *wxRED))))
        << "two unnamed pictures are different icons";
}

TEST_F(IconSourceTest, TintKeepsCoverage)
{
    wxImage image(2, 1);
    image.InitAlpha();
    image.SetAlpha(0, 0, 255);
    image.SetAlpha(1, 0, 0);
    const wxBitmap tinted = tintBitmap(wxBitmap(image), wxColour(200, 100, 50));
    EXPECT_EQ(test::pixelAt(tinted, 0, 0), wxColour(200, 100, 50, 255));
    EXPECT_EQ(test::pixelAt(tinted, 1, 0).Alpha(), 0);
}
