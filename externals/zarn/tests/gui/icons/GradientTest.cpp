/*
 * Checks the colours a gradient yields, the order and sharing of its stops, and what it paints.
 * Most tests run from pure red to pure blue, because the two channels then move in opposite
 * directions and must add up to 254 or 255 at every position. RawGradient goes around the clamping
 * of addStop() to give normalize() and the comparison positions out of range. The drawing tests
 * paint into a memory bitmap, read its pixels back and hold them against colourAt().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "zarn/gui/wx/icons/Gradient.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class GradientTest : public zarn::test::WxAppTest<> {};

const Rgba kGradientRed{255, 0, 0, 255};
const Rgba kGradientBlue{0, 0, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

// Stops placed as given, unsorted and unclamped, as stored data may hold them.
struct RawGradient : Gradient {
    explicit RawGradient(std::initializer_list<std::pair<Rgba, double>> stops)
    {
        // Filled directly and then put in place of the gradient's own data, since addStop() would
        // move a position such as 1.4 to 1.0.
        auto* data = new Data;
        for (const auto& [colour, position] : stops)
            data->append(Entry(SmartColour(colour)), position);
        setData(data);
    }
};

TEST_F(GradientTest, ColourAtBlendsWithTheLowerStopsBias)
{
    const Gradient linear = Gradient::twoColours(kGradientRed, kGradientBlue, 0.5);
    // Half of 255 is 127.5, and both channels are cut to 127 instead of being rounded.
    EXPECT_EQ(linear.colourAt(0.5), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(linear.colourAt(0.0), kGradientRed);
    EXPECT_EQ(linear.colourAt(-3.0), kGradientRed);
    EXPECT_EQ(linear.colourAt(1.0), kGradientBlue);
    EXPECT_EQ(linear.colourAt(7.0), kGradientBlue);
    // NaN fails every comparison with a stop's position, so it needs an answer of its own: opaque
    // black, which is neither stop's colour.
    EXPECT_EQ(linear.colourAt(std::numeric_limits<double>::quiet_NaN()), kBlack);

    const Rgba low = Gradient::twoColours(kGradientRed, kGradientBlue, 0.25).colourAt(0.5);
    EXPECT_GT(low.red, 127);
    EXPECT_LT(low.blue, 127);

    // Bias 1 gives 0 / 0 at the first stop: that stop's colour.
    const Gradient flat = Gradient::twoColours(kGradientRed, kGradientBlue, 1.0);
    EXPECT_EQ(flat.colourAt(0.0), kGradientRed);
    EXPECT_EQ(flat.colourAt(1.0), kGradientBlue);
}

// Every bias, the meaningless ones too, gives the stops' colours at the ends
// and bytes between them: never a division by zero, never a NaN made a byte.
TEST_F(GradientTest, BiasTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double bias;
        // The bias the stop keeps. numeric_limits<double>::min() is the smallest positive normal
        // number, not a negative one, so zero, negative and NaN input all end just above zero,
        // while input above 1 ends at 1.
        double stored;
        // The red byte at 0.25, 0.5 and 0.75; -1 where only bounds are checked.
        int red[3];
    } cases[] = {
        {0.5, 0.5, {191, 127, 63}},
        {0.25, 0.25, {-1, -1, -1}},
        {0.75, 0.75, {-1, -1, -1}},
        {1.0, 1.0, {0, 0, 0}},
        {0.0, std::numeric_limits<double>::min(), {255, 255, 255}},
        {-2.0, std::numeric_limits<double>::min(), {255, 255, 255}},
        {nan, std::numeric_limits<double>::min(), {255, 255, 255}},
        {3.0, 1.0, {0, 0, 0}},
        {inf, 1.0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // All cases share the same lines, so the trace names the bias that failed.
        SCOPED_TRACE(c.bias);
        const Gradient g = Gradient::twoColours(kGradientRed, kGradientBlue, c.bias);
        EXPECT_EQ(g.entryAt(0).bias, c.stored);
        EXPECT_TRUE(std::isfinite(g.entryAt(0).curve));
        EXPECT_EQ(g.colourAt(0.0), kGradientRed);
        EXPECT_EQ(g.colourAt(1.0), kGradientBlue);
        const double at[] = {0.25, 0.5, 0.75};
        // Above any byte, so the first position passes the comparison whatever its colour.
        int previous = 256;
        for (int i = 0; i < 3; ++i) {
            const Rgba colour = g.colourAt(at[i]);
            // Red and blue share the blend; each is truncated on its own.
            EXPECT_GE(int(colour.red) + int(colour.blue), 254);
            // Two cut fractions lose one unit together: at 0.25 the channels are 191.25 and 63.75,
            // giving 191 + 63 = 254. Where both are whole, the sum is 255.
            EXPECT_LE(int(colour.red) + int(colour.blue), 255);
            EXPECT_LE(colour.red, previous) << "the blend runs one way";
            previous = colour.red;
            if (c.red[i] >= 0) {
                EXPECT_EQ(colour.red, c.red[i]) << at[i];
            }
        }
    }
    // Below 0.5 the blend reaches the second colour later, above it earlier.
    EXPECT_GT(Gradient::twoColours(kGradientRed, kGradientBlue, 0.25).colourAt(0.5).red, 127);
    EXPECT_LT(Gradient::twoColours(kGradientRed, kGradientBlue, 0.75).colourAt(0.5).red, 127);
}

TEST_F(GradientTest, ACurveSetByHandNeverMakesABadByte)
{
    for (const double curve : {std::nan(""), 0.0, 42.0, -1e308, std::numeric_limits<double>::infinity()}) {
        Gradient g = Gradient::twoColours(kGradientRed, kGradientBlue);
        // stopAt() hands out the stop itself, so a curve can be set that no bias would lead to,
        // and colourAt() has to cope with it.
        g.stopAt(0).curve = curve;
        for (const double x : {0.0, 0.1, 0.5, 0.9, 1.0}) {
            const Rgba colour = g.colourAt(x);
            // A sum of 254 or more means that the blend weight was a number usable for both
            // channels. Turning a NaN or an out-of-range value into a byte is undefined in C++.
            EXPECT_GE(int(colour.red) + int(colour.blue), 254) << curve << " at " << x;
            EXPECT_EQ(colour.alpha, 255) << curve << " at " << x;
        }
    }
}

TEST_F(GradientTest, AddStopClampsAndKeepsEqualPositionsInOrder)
{
    Gradient g = Gradient::twoColours(kGradientRed, kGradientBlue);
    // The position 1.5 becomes 1.0, where the blue stop already lies. The new stop goes behind it,
    // hence index 2.
    EXPECT_EQ(g.addStop(Gradient::Entry(SmartColour(Rgba{0, 255, 0, 255})), 1.5), 2);
    EXPECT_EQ(g.positionAt(2), 1.0);

    Gradient h = Gradient::twoColours(kGradientRed, kGradientBlue);
    const int first = h.addStop(Gradient::Entry(SmartColour(Rgba{1, 1, 1, 255})), 0.5);
    const int second = h.addStop(Gradient::Entry(SmartColour(Rgba{2, 2, 2, 255})), 0.5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(h.entryAt(1).colour.rgba().red, 1);
    EXPECT_EQ(h.entryAt(2).colour.rgba().red, 2);
    // The lookup goes by the address of the stop, so an equal stop elsewhere would not be found.
    EXPECT_EQ(h.indexOfEntry(&h.entryAt(2)), 2);
    EXPECT_EQ(h.indexOfEntry(nullptr), -1);
}

TEST_F(GradientTest, CopiesShareUntilChangedAndAStopHandedOutUnshares)
{
    Gradient a = Gradient::twoColours(kGradientRed, kGradientBlue);
    Gradient b = a;
    EXPECT_TRUE(b.sharesDataWith(a));
    EXPECT_EQ(a.dataReferenceCount(), 2);
    // Writing gives b data of its own first; a keeps its two stops.
    b.addStop(Gradient::Entry(SmartColour(kBlack)), 0.5);
    EXPECT_FALSE(b.sharesDataWith(a));
    EXPECT_EQ(a.stopCount(), 2u);
    EXPECT_EQ(b.stopCount(), 3u);

    // From here on the caller can change the stop without the gradient noticing. A copy made later
    // must therefore get its own data at once, or the write through this reference would change
    // the copy too.
    Gradient::Entry& stop = a.stopAt(0);
    const Gradient copy = a;
    EXPECT_FALSE(copy.sharesDataWith(a));
    stop.colour = SmartColour(kBlack);
    EXPECT_EQ(a.colourAt(0.0), kBlack);
    EXPECT_EQ(copy.colourAt(0.0), kGradientRed);
}

TEST_F(GradientTest, StopIndexGrowth)
{
    Gradient::StopIndex index;
    index.append({});
    EXPECT_EQ(index.capacity(), 1u);
    // Capacity goes from 1 to 4 here. Three more entries fill it to size 4, and the fifth append
    // doubles it to 8.
    index.reserve(4);
    for (int i = 0; i < 3; ++i)
        index.append({nullptr, double(i)});
    EXPECT_EQ(index.capacity(), 4u);
    index.append({});
    EXPECT_EQ(index.capacity(), 8u);
    EXPECT_EQ(index.size(), 5u);
    // Entry 0 is the empty one appended first, so entry 3 holds the loop's i = 2.
    EXPECT_EQ(index[3].position, 2.0);
    // Reserving less than is there does not shrink the index.
    index.reserve(2);
    EXPECT_EQ(index.capacity(), 8u);
}

TEST_F(GradientTest, NormalizeMakesTwoEndsAndClampsInPlace)
{
    RawGradient none({});
    none.normalize();
    ASSERT_EQ(none.stopCount(), 2u);
    EXPECT_EQ(none.positionAt(0), 0.0);
    EXPECT_EQ(none.positionAt(1), 1.0);
    EXPECT_EQ(none.entryAt(0).colour.rgba(), kBlack);
    EXPECT_EQ(none.entryAt(1).bias, 0.5);
    // The curve that belongs to bias 0.5; both are set on a stop that normalize() makes itself.
    EXPECT_EQ(none.entryAt(1).curve, -1.0);

    // The only stop moves from 0.3 to 0.0 and keeps its colour, and a black one is added at 1.0.
    RawGradient one({{kGradientRed, 0.3}});
    one.normalize();
    ASSERT_EQ(one.stopCount(), 2u);
    EXPECT_EQ(one.positionAt(0), 0.0);
    EXPECT_EQ(one.entryAt(0).colour.rgba(), kGradientRed);
    EXPECT_EQ(one.positionAt(1), 1.0);
    EXPECT_EQ(one.entryAt(1).colour.rgba(), kBlack);

    // The first stop is pulled to 0.0 and the last to 1.0; those between are only clamped, -0.2 to
    // 0.0 and 1.4 to 1.0. Nothing is sorted: by position the -0.2 stop would have come first, but
    // it stays at index 1.
    RawGradient wild({{kGradientRed, 0.2}, {Rgba{1, 0, 0, 255}, -0.2}, {Rgba{2, 0, 0, 255}, 1.4}, {kGradientBlue, 0.9}});
    wild.normalize();
    ASSERT_EQ(wild.stopCount(), 4u);
    const double expected[] = {0.0, 0.0, 1.0, 1.0};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(wild.positionAt(i), expected[i]) << i;
    EXPECT_EQ(wild.entryAt(1).colour.rgba().red, 1);
    EXPECT_EQ(wild.entryAt(2).colour.rgba().red, 2);
}

TEST_F(GradientTest, EqualityComparesPositionsColoursAndBiasOnly)
{
    const Gradient a = Gradient::twoColours(kGradientRed, kGradientBlue, 0.3);
    Gradient b = Gradient::twoColours(kGradientRed, kGradientBlue, 0.3);
    EXPECT_TRUE(a == b);
    // The curve takes no part in the comparison, so even a curve that doesn't match its bias
    // leaves the gradients equal.
    b.stopAt(0).curve = 42.0;
    EXPECT_TRUE(a == b);
    b.stopAt(0).bias = 0.4;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == Gradient::twoColours(kGradientRed, kBlack, 0.3));

    RawGradient nan1({{kGradientRed, std::nan("")}, {kGradientBlue, 1.0}});
    RawGradient nan2({{kGradientRed, std::nan("")}, {kGradientBlue, 1.0}});
    // NaN is not equal to itself, so two gradients built alike differ here. Compared with itself
    // the same gradient is equal, so that case is settled without looking at positions.
    EXPECT_FALSE(nan1 == nan2);
    EXPECT_TRUE(nan1 == nan1);
}

TEST_F(GradientTest, DrawStripPaintsEachColumnAndTheSwatchIsOutlined)
{
    wxBitmap bitmap(12, 4, 24);
    {
        // The inner block ends the DC before the bitmap is read: a bitmap still selected into a
        // memory DC should not be converted.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The outline takes one pixel on each side, which leaves columns 1 to 10 and rows 1 and 2
        // to the strip.
        Gradient::drawGradientSwatch(dc, wxRect(0, 0, 12, 4), Gradient::twoColours(kGradientRed, kGradientBlue),
                                     wxColour(0, 255, 0));
    }
    const wxImage image = bitmap.ConvertToImage();
    // Outline.
    EXPECT_EQ(image.GetGreen(0, 0), 255);
    EXPECT_EQ(image.GetGreen(11, 3), 255);
    // Strip inside (lines may be smoothed across neighbouring columns): red at
    // its left, mostly blue at its right.
    EXPECT_GT(image.GetRed(1, 1), 200);
    EXPECT_LT(image.GetBlue(1, 1), 64);
    EXPECT_GT(image.GetBlue(10, 2), 200);
    EXPECT_LT(image.GetRed(10, 2), 60);
}

// Each column of the strip is exactly the colour at its position, down the
// whole height, wherever the strip stands in the bitmap.
TEST_F(GradientTest, DrawStripColumnsAreTheColoursAtTheirPositions)
{
    Gradient g = Gradient::twoColours(kGradientRed, kGradientBlue, 0.3);
    // A third stop with another bias, so that the columns run through two differently bent
    // sections.
    g.addStop(Gradient::Entry(SmartColour(Rgba{10, 200, 30, 255}), 0.7), 0.4);
    std::vector<Rgba> columns;
    Gradient::stripColours(g, 57, columns);
    ASSERT_EQ(columns.size(), 57u);
    wxBitmap bitmap(70, 9, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The strip starts at 5,2 and so covers columns 5 to 61 and rows 2 to 7. The offset shows
        // that positions count from the rectangle, not from the bitmap.
        Gradient::drawStrip(dc, wxRect(5, 2, 57, 6), g);
    }
    const wxImage image = bitmap.ConvertToImage();
    for (int x = 0; x < 57; ++x) {
        // The position is x / 57, so the last column stands at 56/57 and the end colour itself is
        // not reached.
        const Rgba expected = g.colourAt(double(x) / 57);
        EXPECT_EQ(columns[size_t(x)], expected) << x;
        for (int y = 2; y < 8; ++y) {
            // ASSERT stops at the first wrong pixel; with 342 pixels of three channels each,
            // EXPECT could print a thousand failures.
            ASSERT_EQ(image.GetRed(5 + x, y), expected.red) << x << "," << y;
            ASSERT_EQ(image.GetGreen(5 + x, y), expected.green) << x << "," << y;
            ASSERT_EQ(image.GetBlue(5 + x, y), expected.blue) << x << "," << y;
        }
    }
    // Nothing outside the rectangle.
    EXPECT_EQ(image.GetRed(4, 4), 255);
    EXPECT_EQ(image.GetGreen(4, 4), 255);
    // Rows 1 and 8 and column 62 are the first ones past the strip. No stop has more than 200
    // green, so 255 can only be the white background.
    EXPECT_EQ(image.GetGreen(30, 1), 255);
    EXPECT_EQ(image.GetGreen(30, 8), 255);
    EXPECT_EQ(image.GetGreen(62, 4), 255);
}

} // namespace
