#include <screens/library/ScreenLibraryThumbnails.h>

#include <gtest/gtest.h>

namespace {

struct FitCase {
    int w, h, W, H, expected;
};

TEST(FitThumbnailHeight, FillsTheRequestKeepingTheShapeAndNeverEnlarges)
{
    const FitCase cases[] = {
        {200, -1, 800, 480, 120},   // width alone decides
        {200, 50, 800, 480, 50},    // the lower height wins
        {-1, -1, 800, 480, 480},    // nothing asked: the picture's own height
        {2000, 2000, 800, 480, 480},  // never enlarged
        {-1, 60, 800, 480, 60},     // height alone decides
        {0, 0, 800, 480, 480},      // the full picture
        {100, -1, 0, 480, 480},     // a picture without width
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitThumbnailHeight(c.w, c.h, c.W, c.H), c.expected) << c.w << "x" << c.h << " in " << c.W << "x" << c.H;
}

} // namespace
