// The icon source kinds: scales, caches, rendering, equality and refusals,
// the ICO reader and the lightness conversions. No window is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/image.h>

#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"
#include "zarn/resource/AppObject.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSourceAutoTheme.h"
#include "zarn/gui/wx/icons/IconSourceBitmaps.h"
#include "zarn/gui/wx/icons/IconSourceColourized.h"
#include "zarn/gui/wx/icons/IconSourceIco.h"
#include "zarn/gui/wx/icons/IconSourceInvertLightness.h"
#include "zarn/gui/wx/icons/IconSourceInverted.h"
#include "zarn/gui/wx/icons/IconSourceResource.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/gui/wx/icons/IconSourceSvg.h"
#include "zarn/gui/wx/icons/IconSourceText.h"

#include "zarn/testing/WxTestApp.h"

#include "IconTestSupport.h"

using namespace zarn;
using namespace zarn::gui::wx;
namespace fs = std::filesystem;

namespace {

const fs::path kIcons = fs::path(VANTIC_TEST_DATA_DIR) / "icons";

std::vector<uint8_t> readData(const char* name)
{
    std::ifstream in(kIcons / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Rows holding a pixel more than half covered.
int inkRows(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    int rows = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetAlpha(x, y) > 128) {
                ++rows;
                break;
            }
    return rows;
}

// The first and last columns with ink, -1 without any.
std::pair<int, int> inkColumns(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    int first = -1, last = -1;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetAlpha(x, y) > 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

std::string exceptionText(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

const char kSvg24[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="12" viewBox="0 0 24 12">)"
                      R"(<rect x="0" y="0" width="24" height="12" fill="#ff0000"/></svg>)";

class IconSourceKindsTest : public zarn::test::WxAppTest<> {};

} // namespace

TEST_F(IconSourceKindsTest, ScaledSourceGivesItsPixelsAtItsScaleAndResamplesOthers)
{
    const wxBitmap original = test::solidBitmap(16, 8, *wxGREEN);
    const IconSourceScaled source(original, 100);
    EXPECT_TRUE(source.bitmap(100).IsSameAs(original)) << "its own pixels, unchanged";
    const wxBitmap larger = source.bitmap(150);
    EXPECT_EQ(larger.GetSize(), wxSize(24, 12));
    EXPECT_DOUBLE_EQ(larger.GetScaleFactor(), 1.5);
    EXPECT_TRUE(source.bitmap(150).IsSameAs(larger)) << "kept for its scale";
    EXPECT_EQ(source.bitmap(125).GetSize(), wxSize(20, 10));
    EXPECT_EQ(source.maxScale(), 100);

    // Fitted uniformly, not padded.
    EXPECT_EQ(source.scaledInside(wxSize(40, 40)).GetSize(), wxSize(40, 20));
    EXPECT_EQ(source.scaledInside(wxSize(8, 40)).GetSize(), wxSize(8, 4));
    EXPECT_FALSE(IconSourceScaled(wxBitmap(), 100).scaledInside(wxSize(8, 8)).IsOk());

    EXPECT_TRUE(source.equals(IconSourceScaled(test::solidBitmap(16, 8, *wxGREEN), 100))) << "same pixels";
    EXPECT_FALSE(source.equals(IconSourceScaled(test::solidBitmap(16, 8, *wxGREEN), 200))) << "another base scale";
    EXPECT_FALSE(source.equals(IconSourceScaled(test::solidBitmap(16, 8, *wxRED), 100)));
    EXPECT_TRUE(IconSourceScaled::create(wxBitmap()).isEmpty());
    EXPECT_FALSE(IconSourceScaled::refFromBitmap(original).isEmpty());
}

TEST_F(IconSourceKindsTest, BitmapsSourcePicksItsEntriesAndResamplesTheLargest)
{
    IconSourceBitmaps source;
    EXPECT_FALSE(source.bitmap(100).IsOk()) << "no entries";
    source.addEntry(200, test::solidBitmap(32, 32, *wxBLUE));
    source.addEntry(100, test::solidBitmap(16, 16, *wxRED));
    ASSERT_EQ(source.entries().size(), 2u);
    EXPECT_EQ(source.entries().front().scale, 100) << "kept in scale order";
    EXPECT_EQ(test::pixelAt(source.bitmap(100), 8, 8), wxColour(255, 0, 0));
    EXPECT_EQ(test::pixelAt(source.bitmap(200), 8, 8), wxColour(0, 0, 255));
    const wxBitmap between = source.bitmap(150);
    EXPECT_EQ(between.GetSize(), wxSize(24, 24));
    EXPECT_EQ(test::pixelAt(between, 12, 12).Blue(), 255) << "resampled from the largest";
    EXPECT_EQ(source.maxScale(), 200);
    EXPECT_EQ(exceptionText([&] { source.scaledInside(wxSize(8, 8)); }),
              "IconSourceBitmaps::scaledInside not implemented");

    IconSourceBitmaps single;
    single.addEntry(100, test::solidBitmap(16, 16, *wxRED));
    EXPECT_EQ(single.maxScale(), 100);
    EXPECT_FALSE(single.equals(source));
    single.addEntry(200, test::solidBitmap(32, 32, *wxBLUE));
    EXPECT_TRUE(single.equals(source));
    single.addEntry(200, test::solidBitmap(32, 32, *wxGREEN));
    EXPECT_EQ(single.entries().size(), 2u) << "an entry of a held scale is replaced";
    EXPECT_FALSE(single.equals(source));

    std::vector<wxBitmap> bitmaps{test::solidBitmap(48, 4, *wxRED), test::solidBitmap(16, 40, *wxRED), wxBitmap(), test::solidBitmap(32, 2, *wxRED)};
    IconSourceBitmaps::sortByWidth(bitmaps.begin(), bitmaps.end());
    EXPECT_FALSE(bitmaps[0].IsOk()) << "an invalid bitmap counts as width 0";
    EXPECT_EQ(bitmaps[1].GetWidth(), 16);
    EXPECT_EQ(bitmaps[2].GetWidth(), 32);
    EXPECT_EQ(bitmaps[3].GetWidth(), 48);
}

TEST_F(IconSourceKindsTest, IcoFilesGiveOneEntryPerImageAtTheScaleOfItsWidth)
{
    const std::vector<uint8_t> bytes = readData("three-sizes.ico");
    ASSERT_FALSE(bytes.empty());

    std::vector<wxBitmap> bitmaps;
    TConstMemRefStream stream(bytes.data(), bytes.size());
    IconSourceIco::loadIcoFile(stream, bitmaps);
    ASSERT_EQ(bitmaps.size(), 3u) << "a nonzero reserved field is accepted";
    EXPECT_EQ(bitmaps[0].GetSize(), wxSize(48, 48)) << "in directory order; a PNG entry as stored";
    EXPECT_EQ(bitmaps[2].GetSize(), wxSize(32, 32)) << "the mask half of the stored height is left out";
    EXPECT_EQ(test::pixelAt(bitmaps[0], 20, 20), wxColour(0, 0, 255));
    EXPECT_EQ(test::pixelAt(bitmaps[1], 3, 3), wxColour(255, 0, 0));
    EXPECT_EQ(test::pixelAt(bitmaps[2], 30, 1), wxColour(0, 255, 0));

    // Offsets count from where the icon file starts in the stream.
    std::vector<uint8_t> prefixed(5, 0xEE);
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
    TConstMemRefStream inside(prefixed.data(), prefixed.size());
    inside.seek(5, 0);
    IconSourceIco::loadIcoFile(inside, bitmaps);
    EXPECT_EQ(bitmaps.size(), 3u);

    const struct {
        int baseSize;
        int expectedBase;
        std::vector<int> scales;
    } cases[] = {{-1, 16, {100, 200, 300}}, {0, 16, {100, 200, 300}}, {32, 32, {50, 100, 150}}, {16, 16, {100, 200, 300}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseSize);
        const IconSourceIco source(bytes.data(), bytes.size(), c.baseSize);
        EXPECT_EQ(source.baseSize(), c.expectedBase);
        std::vector<int> scales;
        for (const auto& entry : source.entries())
            scales.push_back(entry.scale);
        EXPECT_EQ(scales, c.scales);
        EXPECT_DOUBLE_EQ(source.entries().back().bitmap.GetScaleFactor(), c.scales.back() / 100.0);
        EXPECT_EQ(source.maxScale(), std::max(100, c.scales.back()));
    }

    const IconSourceIco a(bytes.data(), bytes.size(), -1);
    EXPECT_EQ(a.bitmap(200).GetSize(), wxSize(32, 32));
    EXPECT_TRUE(a.equals(IconSourceIco(bytes.data(), bytes.size(), 16)));
    EXPECT_FALSE(a.equals(IconSourceIco(bytes.data(), bytes.size(), 32)));
}

TEST_F(IconSourceKindsTest, DamagedIcoFilesAreRefusedWithTheirEntry)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"cursor.cur", "File is not a recognised ICO format"},
        {"offset-past-end.ico", "Could not load Icon entry 1"},
        {"size-overflow.ico", "Could not load Icon entry 1"},
        {"short-dib.ico", "Could not load Icon entry 1"},
        {"huge-dib.ico", "Could not load Icon entry 1"},
        {"empty-then-bad.ico", "Could not load Icon entry 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = readData(c.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(exceptionText([&] { IconSourceIco(bytes.data(), bytes.size(), -1); }), c.message);
    }
    const uint8_t truncated[] = {0, 0, 1, 0, 2, 0, 0};
    EXPECT_THROW(IconSourceIco(truncated, sizeof truncated, -1), EReadError);
}

TEST_F(IconSourceKindsTest, TheIcoDirectoryMustEndWithinTheFirst65535Bytes)
{
    for (const int count : {4095, 4096}) {
        std::vector<uint8_t> bytes(6 + 16 * size_t(count), 0);
        bytes[2] = 1;
        bytes[4] = uint8_t(count);
        bytes[5] = uint8_t(count >> 8);
        std::vector<wxBitmap> bitmaps;
        TConstMemRefStream stream(bytes.data(), bytes.size());
        if (count == 4095) {
            EXPECT_NO_THROW(IconSourceIco::loadIcoFile(stream, bitmaps)) << "entries of size 0 are skipped";
            EXPECT_TRUE(bitmaps.empty());
        } else {
            EXPECT_THROW(IconSourceIco::loadIcoFile(stream, bitmaps), Exception);
        }
    }
}

TEST_F(IconSourceKindsTest, HslConversions)
{
    uint8_t rgb[3];
    hslToRgb(0, 0, 0.5f, rgb);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{127, 127, 127})) << "truncated";
    hslToRgb(0, 1, 0.5f, rgb);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{255, 0, 0}));
    hslToRgb(1.0f / 3, 1, 0.25f, rgb);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{0, 128, 0})) << "rounded half away from zero";

    const struct {
        wxColour in;
        wxColour out;
    } cases[] = {{*wxWHITE, *wxBLACK}, {*wxBLACK, *wxWHITE}, {wxColour(255, 0, 0), wxColour(255, 0, 0)},
                 {wxColour(0x20, 0x20, 0x20), wxColour(0xdf, 0xdf, 0xdf)}};
    for (const auto& c : cases) {
        const wxBitmap inverted = invertLightness(test::solidBitmap(2, 2, c.in));
        EXPECT_EQ(test::pixelAt(inverted, 1, 1), c.out) << c.in.GetAsString().ToStdString();
    }
    // A saturated colour keeps its hue.
    const uint8_t teal[3] = {20, 160, 140};
    float h0, s0, l0, h1, s1, l1;
    rgbToHsl(teal, h0, s0, l0);
    const wxColour darkTeal = test::pixelAt(invertLightness(test::solidBitmap(1, 1, wxColour(20, 160, 140))), 0, 0);
    const uint8_t back[3] = {darkTeal.Red(), darkTeal.Green(), darkTeal.Blue()};
    rgbToHsl(back, h1, s1, l1);
    EXPECT_NEAR(h1, h0, 0.01);
    EXPECT_NEAR(l1, 1 - l0, 0.01);
}

TEST_F(IconSourceKindsTest, SvgSourcesDrawAtTheirBaseSizeAndRefuseNothingToDraw)
{
    const auto natural = IconSourceSvg::fromText(kSvg24, -1);
    EXPECT_EQ(natural->bitmap(100).GetSize(), wxSize(24, 12));
    const auto based = IconSourceSvg::fromText(kSvg24, 16);
    const wxBitmap at100 = based->bitmap(100);
    EXPECT_EQ(at100.GetSize(), wxSize(16, 8));
    EXPECT_EQ(test::pixelAt(at100, 8, 4), wxColour(255, 0, 0));
    const wxBitmap at200 = based->bitmap(200);
    EXPECT_EQ(at200.GetSize(), wxSize(32, 16)) << "drawn afresh, sharp";
    EXPECT_DOUBLE_EQ(at200.GetScaleFactor(), 2.0);
    EXPECT_TRUE(based->bitmap(200).IsSameAs(at200));
    EXPECT_EQ(IconSourceSvg::fromText(kSvg24, 0)->bitmap(100).GetSize(), wxSize(24, 12))
        << "a base size of 0 counts as none";

    const wxBitmap boxed = natural->scaledInside(wxSize(40, 40));
    EXPECT_EQ(boxed.GetSize(), wxSize(40, 40));
    EXPECT_EQ(test::pixelAt(boxed, 20, 20), wxColour(255, 0, 0));
    EXPECT_EQ(test::pixelAt(boxed, 20, 2).Alpha(), 0);

    // Nothing to draw: a drawing without size gives the null bitmap.
    EXPECT_FALSE(IconSourceSvg(SvgDrawing::create(), -1).bitmap(100).IsOk());
    EXPECT_FALSE(IconSourceSvg::fromText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="16"/>)", 16)
                     ->bitmap(100)
                     .IsOk());
    EXPECT_THROW(IconSourceSvg::fromText("not svg", -1), Exception);

    EXPECT_TRUE(natural->equals(*IconSourceSvg::fromText(kSvg24, -1)));
    EXPECT_FALSE(natural->equals(*based));

    const Icon triangle = svgIcon("m 5,7 3,3 3,-3 z", Rgba{0, 0, 0, 255});
    ASSERT_FALSE(triangle.isEmpty());
    const wxBitmap small = triangle.source()->bitmap(100);
    EXPECT_EQ(small.GetSize(), wxSize(16, 16));
    EXPECT_EQ(test::pixelAt(small, 8, 8).Alpha(), 255);
    EXPECT_EQ(test::pixelAt(small, 2, 2).Alpha(), 0);
    EXPECT_FALSE(triangle.source()->equals(*svgIcon("m 5,7 3,3 3,-3 z").source()))
        << "drawings made in code carry no text to compare";
    EXPECT_THROW(svgIcon("m 5,7 q"), Exception);
}

TEST_F(IconSourceKindsTest, TextSourcesGrowWithTheScale)
{
    const IconSourceText source(wxSize(16, 16), u"A", 0, SmartColour(*wxBLACK));
    EXPECT_EQ(source.fontSize(), 8) << "0 means half the base height";
    const wxBitmap at100 = source.bitmap(100);
    const wxBitmap at200 = source.bitmap(200);
    EXPECT_EQ(at100.GetSize(), wxSize(16, 16));
    EXPECT_EQ(at200.GetSize(), wxSize(32, 32));
    EXPECT_DOUBLE_EQ(at200.GetScaleFactor(), 2.0);
    const int small = inkRows(at100), large = inkRows(at200);
    EXPECT_GT(small, 2);
    EXPECT_LE(small, 9);
    EXPECT_GT(large, small) << small << " then " << large;
    EXPECT_EQ(test::pixelAt(at100, 0, 0).Alpha(), 0) << "transparent around the text";
    const auto [left, right] = inkColumns(at200);
    ASSERT_GE(left, 0);
    EXPECT_NEAR((left + right + 1) / 2.0, 16.0, 1.5) << "centred across: " << left << " to " << right;
    const wxImage inked = at200.ConvertToImage();
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (inked.GetAlpha(x, y) == 255) {
                ++opaque;
                EXPECT_EQ(inked.GetRed(x, y) + inked.GetGreen(x, y) + inked.GetBlue(x, y), 0) << x << "," << y;
            }
    EXPECT_GT(opaque, 0) << "drawn in the text colour, opaque";
    EXPECT_FALSE(IconSourceText(wxSize(16, 0), u"A").bitmap(100).IsOk());

    EXPECT_TRUE(source.equals(IconSourceText(wxSize(16, 16), u"A", 8, SmartColour(*wxBLACK))));
    EXPECT_FALSE(source.equals(IconSourceText(wxSize(16, 16), u"B", 8, SmartColour(*wxBLACK))));
    EXPECT_FALSE(source.equals(IconSourceText(wxSize(16, 16), u"A", 8, SmartColour(*wxBLACK), SmartColour(*wxRED))))
        << "the second colour tells sources apart";
}

TEST_F(IconSourceKindsTest, WrappersRecolourInvertAndName)
{
    auto inner = std::make_shared<IconSourceScaled>(test::solidBitmap(4, 4, wxColour(10, 20, 30)), 100);

    const IconSourceColourized colourized(inner, wxColour(200, 100, 50));
    const wxBitmap tinted = colourized.bitmap(100);
    EXPECT_EQ(test::pixelAt(tinted, 1, 1), wxColour(200, 100, 50, 255));
    EXPECT_TRUE(colourized.bitmap(100).IsSameAs(tinted));
    const wxBitmap opaque = test::solidBitmap(4, 4, *wxBLUE, false);
    EXPECT_TRUE(colourizeBitmap(opaque, *wxRED).IsSameAs(opaque)) << "24-bit without a mask: unchanged";
    EXPECT_EQ(exceptionText([&] { colourized.scaledInside(wxSize(4, 4)); }),
              "IconSourceColourized::scaledInside not implemented");
    EXPECT_TRUE(colourized.equals(IconSourceColourized(inner, wxColour(200, 100, 50))));
    EXPECT_FALSE(colourized.equals(IconSourceColourized(inner, wxColour(200, 100, 51))));
    EXPECT_TRUE(Icon().disabled().isEmpty());
    EXPECT_NE(dynamic_cast<IconSourceColourized*>(Icon(inner).disabled().source().get()), nullptr);

    const IconSourceInverted inverted(inner, u"dark-x.png");
    EXPECT_EQ(test::pixelAt(inverted.bitmap(100), 0, 0), wxColour(245, 235, 225));
    EXPECT_EQ(inverted.name(), u"dark-x.png");
    EXPECT_EQ(exceptionText([&] { inverted.scaledInside(wxSize(4, 4)); }),
              "IconSourceInverted::scaledInside not implemented");
    EXPECT_EQ(exceptionText([&] { IconSourceInvertLightness(inner).scaledInside(wxSize(4, 4)); }),
              "IconSourceInvertLightness::scaledInside not implemented");

    const IconSourceResource named(inner, u"x.png");
    EXPECT_EQ(named.name(), u"x.png");
    EXPECT_TRUE(named.bitmap(100).IsSameAs(inner->bitmap(100)));
    EXPECT_EQ(named.scaledInside(wxSize(8, 8)).GetSize(), wxSize(8, 8));
    EXPECT_TRUE(named.equals(IconSourceResource(inner, u"x.png")));
    EXPECT_FALSE(named.equals(IconSourceResource(inner, u"y.png")));

    const Icon framed = Icon::withBackground(Icon(inner), *wxWHITE);
    EXPECT_EQ(framed.source()->bitmap(100).GetSize(), wxSize(4, 4));
    const wxBitmapBundle bundle = Icon(inner).bitmapBundle();
    EXPECT_TRUE(bundle.IsOk());
    EXPECT_EQ(bundle.GetBitmap(wxSize(8, 8)).GetSize(), wxSize(8, 8));
    EXPECT_FALSE(Icon().bitmapBundle().IsOk());
    EXPECT_EQ(scaleBitmapToHeight(test::solidBitmap(30, 20, *wxRED), 15).GetSize(), wxSize(23, 15));
}

TEST_F(IconSourceKindsTest, AutoThemeSourceFollowsTheDarkThemeFlag)
{
    AppObject app;
    auto inner = std::make_shared<IconSourceScaled>(test::solidBitmap(4, 4, wxColour(0x20, 0x20, 0x20)), 100);
    const IconSourceAutoTheme source(inner);
    EXPECT_EQ(test::pixelAt(source.bitmap(100), 1, 1).Red(), 0x20);
    app.setDarkTheme(1);
    EXPECT_EQ(test::pixelAt(source.bitmap(100), 1, 1).Red(), 0xdf);
    EXPECT_THROW(source.scaledInside(wxSize(4, 4)), Exception) << "the dark variant does not fit boxes";
    app.setDarkTheme(0);
    EXPECT_EQ(test::pixelAt(source.bitmap(100), 1, 1).Red(), 0x20);
    EXPECT_TRUE(source.equals(IconSourceAutoTheme(inner)));
    EXPECT_FALSE(source.equals(*inner));
}
