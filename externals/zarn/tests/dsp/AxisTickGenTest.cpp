/*
 * Drives the axis tick generator with fixed ranges and lengths and checks steps, positions and
 * labels against worked numbers. setup() takes the range, the axis length and an optional metrics
 * object and works out the step fields. A walk then starts with resetIteration(), and nextTick()
 * hands out ticks until it returns false, while value(), pixel() and label() answer by tick index.
 * Some tests write fields directly to reach a single calculation. FakeMetrics gives text a
 * predictable size and checks that measuring stays inside a begin/end session.
 */
#include "zarn/dsp/AxisTickGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using zarn::AxisTick;
using zarn::AxisTickGen;
using zarn::String;

namespace {

// Every character is charWidth wide and 14 high; counts the measuring sessions.
class FakeMetrics : public zarn::AxisTickGenMetrics {
public:
    explicit FakeMetrics(int width) : charWidth(width) {}
    void begin() override
    {
        // A second begin() before end() fails here, so a caller has to close its session first.
        EXPECT_FALSE(open) << "sessions do not nest";
        open = true;
        ++begins;
    }
    void end() override
    {
        open = false;
        ++ends;
    }
    zarn::AxisTextExtent textExtent(const String& text) override
    {
        EXPECT_TRUE(open) << "measuring happens between begin and end";
        // Width depends on the character count alone: at charWidth 7, "100" measures 21 by 14.
        return {static_cast<int>(text.size()) * charWidth, 14};
    }
    int charWidth;
    bool open = false;
    int begins = 0;
    int ends = 0;
};

std::vector<AxisTick> ticksOf(AxisTickGen& gen)
{
    std::vector<AxisTick> ticks;
    // A finished walk stays finished, so without this reset a second call on the same generator
    // would return nothing.
    gen.resetIteration();
    AxisTick tick;
    while (gen.nextTick(tick))
        ticks.push_back(tick);
    return ticks;
}

std::vector<String> labelsOf(AxisTickGen& gen)
{
    std::vector<String> labels;
    // The walk ends one tick past the axis; the chart drops what lies beyond.
    for (const AxisTick& tick : ticksOf(gen))
        if (tick.isLabelled && tick.pixel <= gen.pixelLength)
            labels.push_back(gen.label(tick.index));
    return labels;
}

std::vector<String> strings(std::initializer_list<const char16_t*> texts)
{
    return std::vector<String>(texts.begin(), texts.end());
}

} // namespace

TEST(AxisTickGenTest, LinearAxisTakesANiceStepFromTheMeasuredSpacing)
{
    // "00" is 14 pixels wide: a spacing of 56, 7 slots, a raw step of 14.3.
    auto metrics = std::make_shared<FakeMetrics>(7);
    AxisTickGen gen;
    gen.setup(0.0, 100.0, 400, metrics, false, true, false);

    EXPECT_DOUBLE_EQ(gen.majorStep, 20.0);
    EXPECT_EQ(gen.minorPerMajor, 2);
    EXPECT_DOUBLE_EQ(gen.minorStep, 10.0);
    EXPECT_EQ(gen.majorCount, 5);
    EXPECT_EQ(gen.firstMajorIndex, 0);
    EXPECT_EQ(gen.tickCount, 11);
    EXPECT_EQ(gen.labelEvery, 1);
    EXPECT_EQ(gen.decimals, 0);

    const std::vector<AxisTick> ticks = ticksOf(gen);
    // tickCount is 11 for the values 0 to 100 in steps of 10; the walk adds index 11, value 110 at
    // pixel 440, which lies past the 400-pixel axis.
    ASSERT_EQ(ticks.size(), 12u) << "0 to 100 and one beyond";
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(ticks[i].index, i);
        EXPECT_DOUBLE_EQ(gen.value(i), 10.0 * i);
        EXPECT_EQ(ticks[i].pixel, 40 * i);
        EXPECT_EQ(ticks[i].isMinor, i % 2 != 0);
        EXPECT_EQ(ticks[i].isLabelled, i % 2 == 0);
    }
    EXPECT_EQ(labelsOf(gen), strings({u"0", u"20", u"40", u"60", u"80", u"100"}));
    EXPECT_EQ(gen.longestLabel(), u"100");
    EXPECT_EQ(gen.zeroPixel(), 0);
    EXPECT_EQ(metrics->begins, metrics->ends);
    AxisTick after;
    EXPECT_FALSE(gen.nextTick(after)) << "the walk stays ended until reset";
}

TEST(AxisTickGenTest, FirstMajorTickIsTheFirstMultipleOfTheStepAtOrAboveTheMinimum)
{
    // The spacing of 40 replaces measuring, so -7 to 13 over 160 pixels has 4 slots and a raw step
    // of 5. With minors of 1 the first tick is -7 and the first major is -5, two ticks later,
    // hence index 2.
    struct Case {
        double minimum, maximum;
        int length;
        double majorStep, minorStep;
        int firstMajorIndex;
        double firstValue;
    } const cases[] = {
        {0.0, 10.0, 400, 1.0, 1.0, 0, 0.0},
        {-7.0, 13.0, 160, 5.0, 1.0, 2, -7.0},
        {3.33, 8.33, 400, 0.5, 0.1, 1, 3.4},
        {-3.33, 1.67, 400, 0.5, 0.1, 3, -3.3},
        {-5.0, 5.0, 400, 1.0, 1.0, 0, -5.0},
        {1000.0, 1001.0, 400, 0.1, 0.1, 0, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        AxisTickGen gen;
        gen.spacingOverride = 40;
        gen.setup(c.minimum, c.maximum, c.length, nullptr, false, true, false);
        EXPECT_NEAR(gen.majorStep, c.majorStep, 1e-12);
        EXPECT_NEAR(gen.minorStep, c.minorStep, 1e-12);
        EXPECT_EQ(gen.firstMajorIndex, c.firstMajorIndex);
        EXPECT_NEAR(gen.firstValue, c.firstValue, 1e-9);
        // The 1e-9 taken off before rounding up keeps a quotient such as 1000 / 0.1 from gaining a
        // whole step through rounding noise.
        EXPECT_NEAR(gen.value(gen.firstMajorIndex), std::ceil(c.minimum / c.majorStep - 1e-9) * c.majorStep, 1e-9);
    }
}

TEST(AxisTickGenTest, NegativeMinimumPlacesZeroAndLabelsBothSides)
{
    AxisTickGen gen;
    gen.spacingOverride = 40;
    gen.setup(-7.0, 13.0, 160, nullptr, false, true, false);
    // Zero lies 7 of 20 units along 160 pixels: 7 / 20 * 160 = 56.
    EXPECT_EQ(gen.zeroPixel(), 56);
    EXPECT_EQ(gen.pixel(7), 56) << "tick 7 is the value 0";
    EXPECT_EQ(labelsOf(gen), strings({u"-5", u"0", u"5", u"10"}));
    EXPECT_TRUE(gen.isMinor(0));
    EXPECT_TRUE(gen.isMinor(1));
    EXPECT_FALSE(gen.isMinor(2));
}

TEST(AxisTickGenTest, NiceStepsForNumbersAndTimes)
{
    // The expected steps are 1, 2, 5 or 10 times a power of ten, rounded up in size from the raw
    // step. 14.29 is 1.429 tens, so it becomes 20 with 2 minors; 5.1 becomes 10 with 10. A
    // negative step keeps its sign, and 0 gives 1.
    struct Case {
        double raw;
        double step;
        int minors;
    } const numbers[] = {
        {0.0, 1.0, 1},   {1.0, 1.0, 1},   {1.3, 2.0, 2},      {2.0, 2.0, 2},     {2.5, 5.0, 5},
        {5.0, 5.0, 5},   {5.1, 10.0, 10}, {14.29, 20.0, 2},   {0.03, 0.05, 5},   {-14.29, -20.0, 2},
        {700.0, 1000.0, 10}, {1e-5, 1e-5, 1},
    };
    for (const Case& c : numbers) {
        int minors = 0;
        EXPECT_NEAR(AxisTickGen::niceStep(c.raw, minors), c.step, 1e-12) << c.raw;
        EXPECT_EQ(minors, c.minors) << c.raw;
    }

    AxisTickGen gen;
    // niceTimeStep reads span to choose its table, so the field is set by hand without setup(). At
    // 7200 the steps are 1.5, 3, 6, 9 or 10 times a power of ten: 700 goes to 900 with 3 minors,
    // 120 to 150 with 1.
    gen.span = 7200.0;
    gen.minimum = 0.0;
    const Case times[] = {
        {900.0, 900.0, 3},  {1000.0, 1000.0, 10}, {700.0, 900.0, 3},  {400.0, 600.0, 6},
        {200.0, 300.0, 3},  {120.0, 150.0, 1},    {15.0, 15.0, 1},
    };
    for (const Case& c : times) {
        int minors = 0;
        EXPECT_NEAR(gen.niceTimeStep(c.raw, minors), c.step, 1e-9) << c.raw;
        EXPECT_EQ(minors, c.minors) << c.raw;
    }
    // Short time ranges step as numbers do.
    gen.span = 300.0;
    int minors = 0;
    EXPECT_DOUBLE_EQ(gen.niceTimeStep(40.0, minors), 50.0);
    EXPECT_EQ(minors, 5);
}

TEST(AxisTickGenTest, TimeAxisStepsInMinutesAndWritesClockLabels)
{
    auto metrics = std::make_shared<FakeMetrics>(7);
    AxisTickGen gen;
    gen.setup(0.0, 3600.0, 400, metrics, true, true, false);
    EXPECT_DOUBLE_EQ(gen.majorStep, 900.0);
    EXPECT_EQ(gen.minorPerMajor, 3);
    EXPECT_EQ(gen.decimals, 0);
    EXPECT_EQ(labelsOf(gen), strings({u"0:00", u"15:00", u"30:00", u"45:00", u"60:00"}));

    // 3600 is still written in minutes, as 60:00, while 3725 and 7200 take the hour form. The
    // minus sign stands before the minutes, and the decimals apply to the seconds.
    struct Case {
        double seconds;
        int decimals;
        const char16_t* text;
    } const cases[] = {
        {3725.0, 0, u"1h02:05"}, {125.0, 0, u"2:05"},  {3907.0, 0, u"1h05:07"}, {307.0, 0, u"5:07"},
        {59.5, 1, u"0:59.5"},    {3600.0, 0, u"60:00"}, {7200.0, 0, u"2h00:00"}, {-30.0, 0, u"-0:30"},
    };
    gen.firstValue = 0.0;
    gen.minorStep = 1.0;
    for (const Case& c : cases) {
        gen.decimals = c.decimals;
        // label(0) writes value(0), which is firstValue, so changing that field feeds a time to
        // the formatter without a new setup().
        gen.firstValue = c.seconds;
        EXPECT_EQ(gen.label(0), c.text) << c.seconds;
    }
}

TEST(AxisTickGenTest, LongTimeAxisUsesTimeSteps)
{
    AxisTickGen gen;
    // 400 pixels at 100 for each label give 4 slots, and 7200 / 4 is the raw step of 1800.
    gen.timeSpacingOverride = 100;
    gen.setup(0.0, 7200.0, 400, nullptr, true, true, false);
    // A raw step of 1800 s normalises to 1.8: 3 with 3 minors.
    EXPECT_DOUBLE_EQ(gen.majorStep, 3000.0);
    EXPECT_EQ(gen.minorPerMajor, 3);
}

TEST(AxisTickGenTest, LogarithmicAxisCutsEveryDecadeIntoTenSteps)
{
    AxisTickGen gen;
    gen.setup(1.0, 1000.0, 300, nullptr, false, true, true);
    ASSERT_TRUE(gen.logScale);
    EXPECT_EQ(gen.minorPerMajor, 10);
    // Indices 0 to 9 come before the axis, so index 10 is the minimum, 1, and each further decade
    // starts ten indices later.
    EXPECT_EQ(gen.firstMajorIndex, 10);
    EXPECT_EQ(gen.majorCount, 3);
    EXPECT_EQ(gen.tickCount, 51);
    EXPECT_DOUBLE_EQ(gen.logLow, 0.0);
    EXPECT_DOUBLE_EQ(gen.logSpan, 3.0);
    // Zero has no logarithm, so it has no place on this axis.
    EXPECT_EQ(gen.zeroPixel(), -1);

    // Ticks inside a decade are even in value: ten parts, each 0.9 times the decade's start. Index
    // 11 is 1 + 0.9 = 1.9, and index 25 is 10 + 5 * 9 = 55.
    EXPECT_DOUBLE_EQ(gen.value(10), 1.0);
    EXPECT_DOUBLE_EQ(gen.value(11), 1.9);
    EXPECT_DOUBLE_EQ(gen.value(20), 10.0);
    EXPECT_DOUBLE_EQ(gen.value(25), 55.0);
    EXPECT_NEAR(gen.value(40), 1000.0, 1e-9);
    EXPECT_EQ(gen.pixel(10), 0);
    // Pixels follow the logarithm: the value 10 is one of 3 decades along 300 pixels, so it lands
    // on 100.
    EXPECT_EQ(gen.pixel(20), 100);
    EXPECT_EQ(gen.pixel(30), 200);

    const std::vector<AxisTick> ticks = ticksOf(gen);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().index, 10) << "ticks before the first decade have no value and are skipped";
    EXPECT_EQ(ticks.back().index, 51);
    for (const AxisTick& tick : ticks) {
        EXPECT_TRUE(std::isfinite(gen.value(tick.index)));
        EXPECT_GE(tick.pixel, 0);
        EXPECT_EQ(tick.isMinor, tick.index % 10 != 0);
    }
}

// A logarithmic axis whose range reaches 0 or below used to take log10 of
// it and convert -inf pixels to int.
TEST(AxisTickGenTest, LogarithmicAxisWithoutPositiveRangeFallsBackToLinear)
{
    // The third minimum is positive but so near 100 that both logarithms come out as 2. The
    // logarithmic span would be 0, with nothing to divide by.
    for (const double minimum : {0.0, -10.0, std::nextafter(100.0, 0.0)}) {
        SCOPED_TRACE(minimum);
        AxisTickGen gen;
        gen.spacingOverride = 40;
        gen.setup(minimum, 100.0, 400, nullptr, false, true, true);
        EXPECT_FALSE(gen.logScale);
        EXPECT_EQ(gen.logarithmic, 1) << "the setting stays";
        const std::vector<AxisTick> ticks = ticksOf(gen);
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.front().index, 0);
        for (const AxisTick& tick : ticks) {
            EXPECT_GE(tick.pixel, 0);
            // 440 is the axis length plus one spacing of 40, room for the one tick past the end.
            EXPECT_LE(tick.pixel, 440);
        }
        // The minimum next to 100 leaves 0 outside the range, so its zero position is not checked.
        if (minimum <= 0.0) {
            EXPECT_GE(gen.zeroPixel(), 0);
        }
    }
}

TEST(AxisTickGenTest, AutomaticDecimalsFollowTheMajorTicks)
{
    struct Case {
        double minimum, maximum;
        int length;
        int decimals;
    } const cases[] = {
        {0.5, 2.0, 120, 1},   // 0.5, 1, 1.5, 2: the lowest need (0) has only two ticks
        {0.0, 100.0, 240, 0}, // whole numbers
        {0.0, 0.03, 240, 2},  // 0.005 steps: the ticks with two places keep labels
        {10.0, 20.0, 240, 0},
    };
    // For 0 to 0.03 the majors 0.01, 0.02 and 0.03 get by with two places, while 0.005, 0.015 and
    // 0.025 need three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        AxisTickGen gen;
        gen.autoPrecision = true;
        gen.spacingOverride = 40;
        gen.setup(c.minimum, c.maximum, c.length, nullptr, false, true, false);
        EXPECT_EQ(gen.decimals, c.decimals);
    }

    AxisTickGen gen;
    gen.autoPrecision = true;
    gen.spacingOverride = 40;
    gen.setup(0.5, 2.0, 120, nullptr, false, true, false);
    ASSERT_DOUBLE_EQ(gen.majorStep, 0.5);
    EXPECT_EQ(labelsOf(gen), strings({u"0.5", u"1.0", u"1.5", u"2.0"}));

    // A major tick that needs more decimals than chosen stays unlabelled.
    gen.decimals = 1;
    // 0.25 needs two places and decimals allows one, so the label is empty instead of showing a
    // rounded value.
    gen.firstValue = 0.25;
    EXPECT_EQ(gen.label(0), u"");
    gen.firstValue = 0.5;
    EXPECT_EQ(gen.label(0), u"0.5");
}

TEST(AxisTickGenTest, DecimalPlacesOfValues)
{
    // Zero gives 9999, not 0, so code that compares places has to treat it apart from whole
    // numbers such as 3.
    EXPECT_EQ(AxisTickGen::decimalPlaces(0.0), 9999);
    EXPECT_EQ(AxisTickGen::decimalPlaces(3.0), 0);
    EXPECT_EQ(AxisTickGen::decimalPlaces(0.5), 1);
    EXPECT_EQ(AxisTickGen::decimalPlaces(-0.25), 2);
    // The sum is stored as 0.30000000000000004, and the noise in its last digits does not count.
    // 1/3 has no finite decimal form and gives 15.
    EXPECT_EQ(AxisTickGen::decimalPlaces(0.1 + 0.2), 1);
    EXPECT_EQ(AxisTickGen::decimalPlaces(1.0 / 3.0), 15);
}

TEST(AxisTickGenTest, FixedDecimalsComeFromTheMajorStep)
{
    AxisTickGen gen;
    gen.spacingOverride = 40;
    gen.setup(0.0, 2.0, 160, nullptr, false, true, false);
    EXPECT_DOUBLE_EQ(gen.majorStep, 0.5);
    EXPECT_EQ(gen.decimals, 1);
    EXPECT_EQ(gen.label(0), u"0") << "general notation without automatic precision";

    gen.setup(0.001, 1000.0, 300, nullptr, false, true, true);
    EXPECT_EQ(gen.decimals, 3);
}

TEST(AxisTickGenTest, LabelsAreThinnedUntilTheyKeepFivePixelsApart)
{
    // Labels such as "100000" are 60 pixels wide; majors come every 40 pixels.
    auto metrics = std::make_shared<FakeMetrics>(10);
    AxisTickGen gen;
    gen.spacingOverride = 40;
    gen.setup(0.0, 1000000.0, 400, metrics, false, true, false);
    ASSERT_DOUBLE_EQ(gen.majorStep, 100000.0);
    // 60 pixels of text plus a gap of 5 make 65: more than one major spacing of 40, less than two,
    // so every second major is labelled.
    EXPECT_EQ(gen.labelEvery, 2);
    EXPECT_EQ(metrics->begins, metrics->ends);

    int previousEnd = -1000;
    // labelExtentAlongAxis() measures through the metrics passed to it, and FakeMetrics accepts
    // that only in an open session, so the test opens one itself.
    metrics->begin();
    for (const AxisTick& tick : ticksOf(gen)) {
        // Indices from tickCount on lie past the axis and are left out.
        if (!tick.isLabelled || tick.index >= gen.tickCount)
            continue;
        EXPECT_GE(tick.pixel, previousEnd + 5);
        previousEnd = tick.pixel + gen.labelExtentAlongAxis(tick.index, *metrics);
    }
    metrics->end();

    // A vertical axis measures heights (14): no thinning is needed.
    gen.setup(0.0, 1000000.0, 400, metrics, false, false, false);
    EXPECT_EQ(gen.labelEvery, 1);
    // Rotated labels on a vertical axis lie along it: widths again.
    gen.rotatedLabels = true;
    // The flag affects the thinning, which was settled during setup(), so the derived fields have
    // to be worked out again.
    gen.recompute();
    EXPECT_EQ(gen.labelEvery, 2);

    // Without metrics nothing is measured and every major is labelled.
    gen.setup(0.0, 1000000.0, 400, nullptr, false, true, false);
    EXPECT_EQ(gen.labelEvery, 1);
}

TEST(AxisTickGenTest, LabelsTooWideForTheAxisKeepOnlyTheFirst)
{
    auto metrics = std::make_shared<FakeMetrics>(500);
    AxisTickGen gen;
    gen.spacingOverride = 40;
    gen.setup(0.0, 10.0, 400, metrics, false, true, false);
    // Even one character is 500 pixels wide on a 400-pixel axis, so no second label can keep its
    // distance.
    EXPECT_EQ(labelsOf(gen).size(), 1u);
}

TEST(AxisTickGenTest, BadRangesGiveNoTicksAndNeverHang)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The ranges are empty, reversed, not a number or infinite. -1e308 to 1e308 has finite ends,
    // but their difference, 2e308, overflows to infinity.
    struct Case {
        double minimum, maximum;
        bool logarithmic;
    } const cases[] = {
        {5.0, 5.0, false},    {10.0, 0.0, false},  {nan, 1.0, false},   {0.0, nan, false},
        {0.0, inf, false},    {-inf, 0.0, false},  {-1e308, 1e308, false}, {1.0, 1.0, true},
        {1e300, inf, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum);
        AxisTickGen gen;
        gen.setup(c.minimum, c.maximum, 400, std::make_shared<FakeMetrics>(7), false, true, c.logarithmic);
        // -1 is the state without ticks: the walk ends at once and the longest label is empty.
        EXPECT_EQ(gen.tickCount, -1);
        EXPECT_TRUE(ticksOf(gen).empty());
        EXPECT_EQ(gen.longestLabel(), u"");
    }
}

TEST(AxisTickGenTest, ExtremeButValidRangesStayBounded)
{
    // Doubles near 1e17 lie 16 apart, so a range of 64 holds just five distinct values and a finer
    // step may not move a tick at all. 5e-324 is the smallest positive double, and 2000000000
    // pixels is close to the largest 32-bit int.
    struct Case {
        double minimum, maximum;
        int length;
        bool logarithmic;
    } const cases[] = {
        {1e17, 1e17 + 64.0, 400, false}, {0.0, 5e-324, 400, false}, {-1e300, 1e300, 400, false},
        {1e-300, 1e300, 400, true},       {0.0, 1.0, -50, false},     {0.0, 1.0, 2000000000, false},
        {1e-320, 1.0, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum);
        AxisTickGen gen;
        gen.autoPrecision = true;
        gen.setup(c.minimum, c.maximum, c.length, std::make_shared<FakeMetrics>(7), false, true, c.logarithmic);
        const std::vector<AxisTick> ticks = ticksOf(gen);
        // The limit includes the extra tick past the axis, which makes a linear walk one longer
        // than tickCount.
        EXPECT_LE(ticks.size(), 100002u);
        (void)gen.longestLabel();
        (void)gen.zeroPixel();
    }
}

TEST(AxisTickGenTest, SetupWithoutLengthOnlyStores)
{
    AxisTickGen gen;
    gen.setup(0.0, 50.0, 0, nullptr, true, false, false);
    // With length 0 setup() keeps its arguments but works out no ticks, so tickCount stays at -1.
    EXPECT_EQ(gen.tickCount, -1);
    EXPECT_DOUBLE_EQ(gen.maximum, 50.0);
    EXPECT_TRUE(gen.timeFormat);
    EXPECT_FALSE(gen.horizontal);
    EXPECT_EQ(gen.zeroPixel(), 0);
}
