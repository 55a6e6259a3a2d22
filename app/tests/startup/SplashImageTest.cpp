/*
 * Checks the splash picture by its pixels and the splash frame by its place on the screen. Instead
 * of comparing with a stored image, the tests measure the size, the corner colours and the amount
 * of white in horizontal bands. The base fixture supplies the running toolkit and the filed icons,
 * and sets the theme back after each case.
 */
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/image.h>

#include "startup/SplashImage.h"
#include "ProgramPicturesTest.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SplashFrame.h"
#include "zarn/testing/SaveControlPng.h"

namespace {

class SplashImageTest : public ProgramPicturesTest {
protected:
    static int whitePixels(const wxImage& image, const wxRect& area)
    {
        int count = 0;
        // GetBottom and GetRight name the last row and column inside the area, hence the + 1: y 5
        // with height 10 covers rows 5 to 14.
        for (int y = area.y; y < area.GetBottom() + 1; ++y)
            for (int x = area.x; x < area.GetRight() + 1; ++x)
                if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200)
                    ++count;
        return count;
    }
};

struct SplashDisplayCase {
    unsigned displays;
    long setting;
    unsigned expected;
};

} // namespace

TEST_F(SplashImageTest, DisplayIndexIsUsedOnlyWhenItNamesOneOfSeveral)
{
    // A setting counts only from 0 up to one below the number of displays. With two displays 1 is
    // taken, while 5 falls back to 0, as does -1 with three.
    const SplashDisplayCase cases[] = {
        {1, 0, 0}, {1, 5, 0}, {1, 1, 0}, {2, 1, 1}, {2, 5, 0}, {3, 2, 2}, {3, -1, 0}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displays << " displays, setting " << c.setting);
        EXPECT_EQ(splashDisplayIndex(c.displays, c.setting), c.expected);
    }
}

TEST_F(SplashImageTest, PictureHasTheLogoBandTitleAndVersionLine)
{
    // Set before the logo is fetched, since the light strokes and the dark background checked
    // below belong to the dark theme.
    zarn::gui::wx::App::instance()->setDarkTheme(1);
    const wxBitmap logo = splashLogo(1.0);
    ASSERT_TRUE(logo.IsOk()) << "zarn_logo_150.png is not among the program's pictures";
    const wxBitmap picture = composeSplashBitmap(1.0, logo);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_TRUE(zarn::test::saveBitmapPng(picture, wxS("splash")));

    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    EXPECT_GE(w, 320);
    EXPECT_GE(w, static_cast<int>(logo.GetWidth() * 1.1));
    // The product is cut, not rounded: a width of 320 gives 452.48 and so a height of 452.
    EXPECT_EQ(h, static_cast<int>(w * 1.414));

    const wxImage image = picture.ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    for (const wxPoint corner : {wxPoint(0, 0), wxPoint(w - 1, 0), wxPoint(0, h - 1), wxPoint(w - 1, h - 1)}) {
        EXPECT_EQ(wxColour(image.GetRed(corner.x, corner.y), image.GetGreen(corner.x, corner.y),
                           image.GetBlue(corner.x, corner.y)),
                  wxColour(22, 29, 31));
        EXPECT_EQ(image.GetAlpha(corner.x, corner.y), 255);
    }
    // The dark logo's light strokes in the top band, white text below it and
    // at the bottom; nothing drawn between the title and the version line.
    const int band = std::max(h / 4, static_cast<int>(logo.GetHeight() * 1.1));
    // The band grows with the logo: at a height of 452 a quarter is 113, but a logo 150 pixels
    // high would make it 165.
    EXPECT_GT(whitePixels(image, wxRect(0, 0, w, band)), 50);
    EXPECT_GT(whitePixels(image, wxRect(0, band, w, h / 4)), 20);
    EXPECT_GT(whitePixels(image, wxRect(0, h - h / 8, w, h / 8)), 5);
    EXPECT_EQ(whitePixels(image, wxRect(0, h / 2, w, h / 4)), 0);
}

TEST_F(SplashImageTest, WithoutALogoThePictureKeepsItsMinimumSize)
{
    const wxBitmap picture = composeSplashBitmap(1.0, wxNullBitmap);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_GE(picture.GetWidth(), 320);
    EXPECT_EQ(picture.GetHeight(), static_cast<int>(picture.GetWidth() * 1.414));
}

TEST_F(SplashImageTest, FrameIsCentredOnTheChosenDisplay)
{
    zarn::gui::wx::SplashFrame* splash = buildSplashFrame();
    ASSERT_NE(splash, nullptr);
    const wxRect area = splashDisplayArea();
    const wxRect frame = splash->GetScreenRect();
    EXPECT_EQ(area, wxDisplay(0u).GetClientArea());
    // Halving odd sizes drops half a pixel, so the centres may differ by one.
    EXPECT_NEAR(frame.x + frame.width / 2, area.x + area.width / 2, 1);
    EXPECT_NEAR(frame.y + frame.height / 2, area.y + area.height / 2, 1);
    EXPECT_EQ(splash->opacity(), 0);
    // The test owns the frame it was given.
    delete splash;
}
