// The track drawing: where the outline and a timing line land, their colours,
// "No Preview" for outlines that cannot be drawn, the cache and equality.
// Each picture is saved as a PNG in the build folder.

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "tracks/view/TrackOutlineIconSource.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using tracks::TrackOutline;
using tracks::TrackOutlineIconSource;
using tracks::TrackOutlinePath;
using tracks::TrackPathKind;

std::shared_ptr<TrackOutline> squareOutline()
{
    auto outline = std::make_shared<TrackOutline>();
    TrackOutlinePath track;
    track.kind = TrackPathKind::Outline;
    track.points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    outline->addPath(track);
    TrackOutlinePath start;
    start.kind = TrackPathKind::StartFinish;
    start.points = {{40, 50}, {60, 50}};
    start.normal = {0, -1};  // crossed southwards
    outline->addPath(start);
    outline->minEast = 0;
    outline->minNorth = 0;
    outline->maxEast = 100;
    outline->maxNorth = 100;
    return outline;
}

struct PixelCount {
    int opaque = 0;
    int orange = 0;
    int other = 0;
};

PixelCount countPixels(const wxImage& image)
{
    PixelCount count;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int alpha = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
            if (alpha > 200)
                ++count.opaque;
            // Straight alpha: partly covered pixels keep the full colour.
            if (alpha > 100 && image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 90 &&
                image.GetGreen(x, y) < 160 && image.GetBlue(x, y) < 60)
                ++count.orange;
        }
    }
    return count;
}

class TrackOutlineIconSourceTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        wxInitAllImageHandlers();
    }
};

TEST_F(TrackOutlineIconSourceTest, DrawsTheOutlineAndTheStartLine)
{
    const TrackOutlineIconSource source(squareOutline());
    const wxBitmap bitmap = source.bitmap(100);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 64);
    EXPECT_TRUE(bitmap.HasAlpha());
    zarn::test::saveBitmapPng(bitmap, "TrackOutlineIconSource-square");
    const wxImage image = bitmap.ConvertToImage();
    // m = 2: the square's corners are at 2 and 62, the inside and the corner
    // of the picture stay transparent.
    EXPECT_GT(image.GetAlpha(2, 32), 200);
    EXPECT_GT(image.GetAlpha(32, 62), 200);
    EXPECT_EQ(image.GetAlpha(0, 0), 0);
    EXPECT_EQ(image.GetAlpha(20, 20), 0);
    // The start line: 8 px along the middle (y = 32), the arrow below it.
    EXPECT_GT(image.GetAlpha(32, 32), 100);
    EXPECT_GT(image.GetRed(32, 32), 200);
    EXPECT_EQ(image.GetAlpha(32, 26), 0);
    EXPECT_GT(image.GetAlpha(36, 36), 100);
    EXPECT_GT(countPixels(image).orange, 8);
}

TEST_F(TrackOutlineIconSourceTest, NoPreviewWhenNothingCanBeDrawn)
{
    struct Case {
        const char* name;
        std::function<void(TrackOutline&)> change;
    };
    const Case cases[] = {
        {"flat", [](TrackOutline& o) { o.maxNorth = o.minNorth; }},
        {"narrow", [](TrackOutline& o) { o.maxEast = o.minEast; }},
        {"no-outline", [](TrackOutline& o) { o.paths.pop_front(); }},
    };
    for (const Case& c : cases) {
        auto outline = squareOutline();
        c.change(*outline);
        const TrackOutlineIconSource source(outline);
        const wxBitmap bitmap = source.scaledInside(wxSize(64, 64));
        zarn::test::saveBitmapPng(bitmap, wxString("TrackOutlineIconSource-") + c.name);
        const wxImage image = bitmap.ConvertToImage();
        // Opaque everywhere, window-coloured with some text in it.
        EXPECT_EQ(countPixels(image).opaque, 64 * 64) << c.name;
        EXPECT_EQ(countPixels(image).orange, 0) << c.name;
        int differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                differing += image.GetRed(x, y) != image.GetRed(0, 0) ? 1 : 0;
        EXPECT_GT(differing, 20) << c.name;
    }
    const TrackOutlineIconSource none(nullptr);
    EXPECT_TRUE(none.bitmap(100).IsOk());
}

TEST_F(TrackOutlineIconSourceTest, CacheAndEquality)
{
    const auto outline = squareOutline();
    const TrackOutlineIconSource source(outline);
    const wxBitmap large = source.scaledInside(wxSize(128, 128));
    EXPECT_EQ(large.GetWidth(), 128);
    EXPECT_DOUBLE_EQ(large.GetScaleFactor(), 2.0);
    // The cached scale is 200: that bitmap comes back; any other scale draws at 64.
    EXPECT_EQ(source.bitmap(200).GetWidth(), 128);
    EXPECT_EQ(source.bitmap(150).GetWidth(), 64);
    EXPECT_EQ(source.bitmap(100).GetWidth(), 64);

    EXPECT_TRUE(source.equals(TrackOutlineIconSource(outline)));
    EXPECT_FALSE(source.equals(TrackOutlineIconSource(outline, 32)));
    EXPECT_FALSE(source.equals(TrackOutlineIconSource(squareOutline())));

    const zarn::gui::wx::Icon icon = zarn::gui::wx::toIconSourceRef(tracks::makeTrackOutlineIcon(outline));
    ASSERT_FALSE(icon.isEmpty());
    EXPECT_TRUE(icon.source()->equals(source));
}

TEST_F(TrackOutlineIconSourceTest, TwentyFourBitBitmaps)
{
    wxBitmap bitmap(64, 64, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    TrackOutlineIconSource::draw(squareOutline().get(), bitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_FALSE(image.HasAlpha());
    // Blended over white: the start line's pixels lose blue first.
    int marked = 0;
    for (int y = 30; y < 40; ++y)
        for (int x = 26; x < 40; ++x)
            marked += image.GetRed(x, y) > 200 && image.GetBlue(x, y) < 200 ? 1 : 0;
    EXPECT_GT(marked, 4);
    EXPECT_EQ(image.GetRed(20, 20), 255);
    EXPECT_EQ(image.GetBlue(20, 20), 255);
}

} // namespace
