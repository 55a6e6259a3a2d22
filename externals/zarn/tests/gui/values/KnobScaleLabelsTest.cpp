/*
 * Checks the number work behind a knob's scale labels: how many decimals they show, and the step
 * between labelled ticks that keeps neighbours apart. The first three tests feed in plain numbers.
 * The last one measures real text with a memory DC and passes the widths to the same step
 * function.
 */
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/font.h>

#include "zarn/gui/wx/values/KnobScaleLabels.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;

namespace {

TEST(KnobScaleLabels, DecimalsFollowTheMajorValues)
{
    struct Case {
        std::vector<double> values;
        int decimals;
    };
    // The value needing the most decimals decides: 0.25, 0.5 and 0.75 give 2. An empty list and
    // one of zeros alone give -1, which sets them apart from other whole numbers with 0.
    const Case cases[] = {
        {{0, 0.5, 1.0, 1.5}, 1},  {{0, 0, 0}, -1},        {{}, -1},
        {{1, 2, 3}, 0},           {{0.25, 0.5, 0.75}, 2}, {{0.1, 0.2, 0.3, 0.4}, 1},
        {{0, 10, 20, 30, 40}, 0}, {{5}, 0},               {{0.125}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values));
        EXPECT_EQ(knobLabelDecimals(c.values), c.decimals);
    }
}

TEST(KnobScaleLabels, DecimalsNeededStopsAtFifteen)
{
    EXPECT_EQ(decimalsNeeded(3.0), 0);
    EXPECT_EQ(decimalsNeeded(2.99999999), 0);
    EXPECT_EQ(decimalsNeeded(0.5), 1);
    EXPECT_EQ(decimalsNeeded(-0.05), 2);
    // One third is accepted at 7 decimals, where rounding is off by about 3e-8; at 6 it is off by
    // 3e-7.
    EXPECT_EQ(decimalsNeeded(1.0 / 3.0), 7);
    EXPECT_EQ(decimalsNeeded(1e-9 + 0.5e-10), 0);
    EXPECT_EQ(decimalsNeeded(0.123456789), 7);
}

TEST(KnobScaleLabels, StepGrowsUntilLabelsAreFivePixelsApart)
{
    struct Case {
        double spacing;
        double size;
        int count;
        int step;
    };
    // The gap is step times spacing minus size: for 20 and 16 a step of 1 leaves 4 px, too little,
    // and a step of 2 leaves 24.
    const Case cases[] = {
        {20, 10, 6, 1}, // 10 px apart
        {20, 15, 6, 1}, // exactly the gap
        {20, 16, 6, 2}, {20, 36, 6, 3}, {20, 100, 6, 6}, {20, 100, 1, 1}, {20, 10, 0, 1},
    };
    for (const Case& c : cases) {
        std::vector<KnobLabelTick> ticks;
        for (int i = 0; i < c.count; ++i)
            ticks.push_back({i * c.spacing, c.size});
        EXPECT_EQ(knobLabelStep(ticks), c.step) << c.spacing << " " << c.size << " " << c.count;
    }
}

class KnobScaleLabelsFontTest : public zarn::test::WxAppTest<> {};

// Labels measured in the knob's font: a doubled font needs a larger step.
TEST_F(KnobScaleLabelsFontTest, ALargerFontRaisesTheStep)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    const auto stepFor = [&dc](int points) {
        dc.SetFont(wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        std::vector<KnobLabelTick> ticks;
        for (int i = 0; i <= 10; ++i) {
            const wxSize extent = dc.GetTextExtent(wxString::Format("%d.5", 1000 + i));
            ticks.push_back({i * 40.0, static_cast<double>(extent.x)});
        }
        return knobLabelStep(ticks);
    };
    const int small = stepFor(6);
    const int large = stepFor(12);
    EXPECT_GE(small, 1);
    EXPECT_GT(large, small);
}

} // namespace
