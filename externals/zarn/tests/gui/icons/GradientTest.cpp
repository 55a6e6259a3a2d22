#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
        auto* data = new Data;
        for (const auto& [colour, position] : stops)
            data->append(Entry(SmartColour(colour)), position);
        setData(data);
    }
};

TEST_F(GradientTest, ColourAtBlendsWithTheLowerStopsBias)
{
    const Gradient linear = Gradient::twoColours(kGradientRed, kGradientBlue, 0.5);
    EXPECT_EQ(linear.colourAt(0.5), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(linear.colourAt(0.0), kGradientRed);
    EXPECT_EQ(linear.colourAt(-3.0), kGradientRed);
    EXPECT_EQ(linear.colourAt(1.0), kGradientBlue);
    EXPECT_EQ(linear.colourAt(7.0), kGradientBlue);
    EXPECT_EQ(linear.colourAt(std::numeric_limits<double>::quiet_NaN()), kBlack);

    const Rgba low = Gradient::twoColours(kGradientRed, kGradientBlue, 0.25).colourAt(0.5);
    EXPECT_GT(low.red, 127);
    EXPECT_LT(low.blue, 127);

    // Bias 1 gives 0 / 0 at the first stop: that stop's colour.
    const Gradient flat = Gradient::twoColours(kGradientRed, kGradientBlue, 1.0);
    EXPECT_EQ(flat.colourAt(0.0), kGradientRed);
    EXPECT_EQ(flat.colourAt(1.0), kGradientBlue);
    // A bias above 1 overshoots near the first stop; bytes never wrap.
    const Rgba over = Gradient::twoColours(kGradientRed, kGradientBlue, 3.0).colourAt(0.05);
    EXPECT_LE(over.blue, 255);
}

TEST_F(GradientTest, AddStopClampsAndKeepsEqualPositionsInOrder)
{
    Gradient g = Gradient::twoColours(kGradientRed, kGradientBlue);
    EXPECT_EQ(g.addStop(Gradient::Entry(SmartColour(Rgba{0, 255, 0, 255})), 1.5), 2);
    EXPECT_EQ(g.positionAt(2), 1.0);

    Gradient h = Gradient::twoColours(kGradientRed, kGradientBlue);
    const int first = h.addStop(Gradient::Entry(SmartColour(Rgba{1, 1, 1, 255})), 0.5);
    const int second = h.addStop(Gradient::Entry(SmartColour(Rgba{2, 2, 2, 255})), 0.5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(h.entryAt(1).colour.rgba().red, 1);
    EXPECT_EQ(h.entryAt(2).colour.rgba().red, 2);
    EXPECT_EQ(h.indexOfEntry(&h.entryAt(2)), 2);
    EXPECT_EQ(h.indexOfEntry(nullptr), -1);
}

TEST_F(GradientTest, CopiesShareUntilChangedAndAStopHandedOutUnshares)
{
    Gradient a = Gradient::twoColours(kGradientRed, kGradientBlue);
    Gradient b = a;
    EXPECT_TRUE(b.sharesDataWith(a));
    EXPECT_EQ(a.dataReferenceCount(), 2);
    b.addStop(Gradient::Entry(SmartColour(kBlack)), 0.5);
    EXPECT_FALSE(b.sharesDataWith(a));
    EXPECT_EQ(a.stopCount(), 2u);
    EXPECT_EQ(b.stopCount(), 3u);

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
    index.reserve(4);
    for (int i = 0; i < 3; ++i)
        index.append({nullptr, double(i)});
    EXPECT_EQ(index.capacity(), 4u);
    index.append({});
    EXPECT_EQ(index.capacity(), 8u);
    EXPECT_EQ(index.size(), 5u);
    EXPECT_EQ(index[3].position, 2.0);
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
    EXPECT_EQ(none.entryAt(1).curve, -1.0);

    RawGradient one({{kGradientRed, 0.3}});
    one.normalize();
    ASSERT_EQ(one.stopCount(), 2u);
    EXPECT_EQ(one.positionAt(0), 0.0);
    EXPECT_EQ(one.entryAt(0).colour.rgba(), kGradientRed);
    EXPECT_EQ(one.positionAt(1), 1.0);
    EXPECT_EQ(one.entryAt(1).colour.rgba(), kBlack);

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
    b.stopAt(0).curve = 42.0;
    EXPECT_TRUE(a == b);
    b.stopAt(0).bias = 0.4;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == Gradient::twoColours(kGradientRed, kBlack, 0.3));

    RawGradient nan1({{kGradientRed, std::nan("")}, {kGradientBlue, 1.0}});
    RawGradient nan2({{kGradientRed, std::nan("")}, {kGradientBlue, 1.0}});
    EXPECT_FALSE(nan1 == nan2);
    EXPECT_TRUE(nan1 == nan1);
}

TEST_F(GradientTest, DrawStripPaintsEachColumnAndTheSwatchIsOutlined)
{
    wxBitmap bitmap(12, 4, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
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

} // namespace
