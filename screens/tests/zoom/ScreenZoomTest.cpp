/*
 * Checks the arithmetic behind the screen zoom: button steps, the slider scale, wheel notches,
 * centring, reading typed text and reading a stored setting. The functions are called directly
 * with plain values, so no window is needed and no state passes between tests. Steps and stored
 * settings run from tables of cases, one test per row. Percentages are whole numbers held between
 * 10 and 1600, while the slider covers only 10 to 1000.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screens/zoom/ScreenZoom.h"

namespace {

using namespace vantic::design;

struct ZoomStepCase {
    int from;
    int out;
    int in;
};

class ScreenZoomStepTest : public ::testing::TestWithParam<ZoomStepCase> {};

TEST_P(ScreenZoomStepTest, StepsAreFinerBelowTheActualSize)
{
    EXPECT_EQ(zoomOutStep(GetParam().from), GetParam().out);
    EXPECT_EQ(zoomInStep(GetParam().from), GetParam().in);
}

// Zooming in adds 50 from 100 upwards and 10 below it. Zooming out from 150 takes 50 and lands on
// 100, but from 140 it takes 10, as 50 would jump past 100 to 90. The last two rows hold at the
// limits 1600 and 10.
INSTANTIATE_TEST_SUITE_P(Steps, ScreenZoomStepTest,
                         ::testing::Values(ZoomStepCase{150, 100, 200}, ZoomStepCase{140, 130, 190},
                                           ZoomStepCase{90, 80, 100}, ZoomStepCase{100, 90, 150},
                                           ZoomStepCase{1600, 1550, 1600}, ZoomStepCase{10, 10, 20}));

TEST(ScreenZoomTest, SliderIsLogarithmicOverTenToAThousand)
{
    // The position is log10(percent / 10) / 2, so 100 sits in the middle: log10(10) / 2 = 0.5.
    EXPECT_DOUBLE_EQ(sliderPositionOfZoom(10), 0.0);
    EXPECT_DOUBLE_EQ(sliderPositionOfZoom(100), 0.5);
    EXPECT_DOUBLE_EQ(sliderPositionOfZoom(1000), 1.0);
    // Above the slider's range it stays at its end.
    EXPECT_DOUBLE_EQ(sliderPositionOfZoom(1600), 1.0);
    EXPECT_EQ(zoomOfSliderPosition(0.0), 10);
    EXPECT_EQ(zoomOfSliderPosition(0.5), 100);
    EXPECT_EQ(zoomOfSliderPosition(1.0), 1000);
    // The way back gives a whole percent, so rounding may cost up to one.
    for (int percent : {10, 25, 100, 250, 999})
        EXPECT_NEAR(zoomOfSliderPosition(sliderPositionOfZoom(percent)), percent, 1) << percent;
}

TEST(ScreenZoomTest, WheelStepsChangeByATenthAndStayInRange)
{
    // One notch changes 300 by 30; a result past either limit stays at the limit.
    EXPECT_EQ(wheelZoomPercent(300, 1), 330);
    EXPECT_EQ(wheelZoomPercent(300, -1), 270);
    EXPECT_EQ(wheelZoomPercent(1600, 3), 1600);
    EXPECT_EQ(wheelZoomPercent(10, -5), 10);

    // Parts of a notch are kept until they make a whole one: 60 + 60 gives one notch of 120. From
    // a rest of 0, -300 gives -2 notches and leaves -60, cutting towards zero. A notch size of 0
    // answers 0 rather than being divided by.
    WheelAccumulator wheel;
    EXPECT_EQ(wheel.add(60, 120), 0);
    EXPECT_EQ(wheel.add(60, 120), 1);
    EXPECT_EQ(wheel.rest(), 0);
    EXPECT_EQ(wheel.add(-300, 120), -2);
    EXPECT_EQ(wheel.rest(), -60);
    EXPECT_EQ(wheel.add(10, 0), 0);
}

TEST(ScreenZoomTest, ThePageIsCentredOnlyWhenItFits)
{
    // The page is 800 * 1.5 = 1200 wide, leaving (1300 - 1200) / 2 = 50. In 1000 the same sum
    // would be -100, and 0 is answered instead.
    EXPECT_DOUBLE_EQ(centreOffset(800, 1.5, 1300), 50.0);
    EXPECT_DOUBLE_EQ(centreOffset(800, 1.5, 1000), 0.0);
    EXPECT_DOUBLE_EQ(centreOffset(480, 1.0, 480), 0.0);
}

TEST(ScreenZoomTest, ZoomTextReadsItsLeadingNumber)
{
    EXPECT_EQ(leadingNumber(u"250%"), 250.0);
    EXPECT_EQ(leadingNumber(u" 75.5 %"), 75.5);
    EXPECT_EQ(leadingNumber(u"abc"), std::nullopt);
    EXPECT_EQ(leadingNumber(u""), std::nullopt);
    // Words and overflowing numbers that a parser may turn into NaN or infinity count as no
    // number.
    EXPECT_EQ(leadingNumber(u"nan"), std::nullopt);
    EXPECT_EQ(leadingNumber(u"inf%"), std::nullopt);
    EXPECT_EQ(leadingNumber(u"1e999"), std::nullopt);
}

TEST(ScreenZoomTest, SnapSizeTextFallsBackToFive)
{
    EXPECT_EQ(snapSizeOfText(u"20"), 20u);
    // Zero parses as a number but is no usable snap size, so it falls back like unreadable text.
    EXPECT_EQ(snapSizeOfText(u"0"), 5u);
    EXPECT_EQ(snapSizeOfText(u"abc"), 5u);
    EXPECT_EQ(snapSizeOfText(u""), 5u);
}

struct ZoomSettingCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    zarn::Variant value;
    std::optional<int> percent;
};

class ScreenZoomSettingTest : public ::testing::TestWithParam<ZoomSettingCase> {};

// Limits apply to values of any size: 1234567890123 does not fit an int, yet gives 1600. Fractions
// are cut, 150.7 to 150, and true counts as 1 and is raised to 10.
TEST_P(ScreenZoomSettingTest, StoredZoomIsReadAndLimited)
{
    EXPECT_EQ(zoomPercentOfSetting(GetParam().value), GetParam().percent);
}

// A stored NaN or infinity is no zoom: it would leave the canvas without a scale.
INSTANTIATE_TEST_SUITE_P(
    Values, ScreenZoomSettingTest,
    ::testing::Values(ZoomSettingCase{"int", zarn::Variant(250), 250}, ZoomSettingCase{"low", zarn::Variant(5), 10},
                      ZoomSettingCase{"high", zarn::Variant(5000), 1600},
                      ZoomSettingCase{"unsigned", zarn::Variant(300u), 300},
                      ZoomSettingCase{"int64", zarn::Variant(1234567890123LL), 1600},
                      ZoomSettingCase{"double", zarn::Variant(150.7), 150},
                      ZoomSettingCase{"float", zarn::Variant(75.0f), 75},
                      ZoomSettingCase{"bool", zarn::Variant(true), 10},
                      ZoomSettingCase{"text", zarn::Variant(u"200"), 200},
                      ZoomSettingCase{"emptyText", zarn::Variant(u""), std::nullopt},
                      ZoomSettingCase{"notANumber", zarn::Variant(u"zoom"), std::nullopt},
                      ZoomSettingCase{"empty", zarn::Variant(), std::nullopt},
                      ZoomSettingCase{"nan", zarn::Variant(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
                      ZoomSettingCase{"infinity", zarn::Variant(std::numeric_limits<double>::infinity()), std::nullopt},
                      ZoomSettingCase{"nanText", zarn::Variant(u"nan"), std::nullopt}),
    [](const ::testing::TestParamInfo<ZoomSettingCase>& info) { return std::string(info.param.name); });

TEST(ScreenZoomTest, ZoomKeyNamesTheDisplaySize)
{
    // Width comes before height in the key, so displays of different sizes keep separate zooms.
    EXPECT_EQ(zoomSettingKey(800, 480), zarn::String(u"ScreenEditor/zoom/scale/800x480"));
}

} // namespace
