/*
 * Checks the size a drop-down grid asks for and the lines a wheel turn scrolls. The size depends
 * on the arguments alone, while the wheel remainder is state kept between calls.
 */
#include <gtest/gtest.h>

#include "zarn/gui/wx/combo/ModelGridComboPopupSupport.h"

using namespace zarn::gui::wx;

namespace {

TEST(ModelGridComboPopupSupportTest, SizeFitsTheGridWithinTheRoomOffered)
{
    struct Case {
        const char* name;
        int minWidth, prefHeight, maxHeight;
        wxSize best;
        wxSize expected;
    };
    // For a best size of 120 by 100 the first row adds 2 to the width and 16 to the height, giving
    // 122 by 116.
    const Case cases[] = {
        {"grid fits", 50, 300, 400, {120, 100}, {122, 116}},
        {"combo wider than the grid", 200, 300, 400, {120, 100}, {200, 116}},
        {"preferred height limits", 50, 80, 400, {120, 100}, {122, 80}},
        {"preferred height below 16: the maximum limits", 50, 10, 90, {120, 100}, {122, 90}},
        {"preferred height at the maximum: the maximum limits", 50, 90, 90, {120, 200}, {122, 90}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modelGridPopupSize(c.minWidth, c.prefHeight, c.maxHeight, c.best, 16), c.expected) << c.name;
}

TEST(ModelGridComboPopupSupportTest, DropDownsShareOneWheelRemainder)
{
    // The remainder outlives a single call, so the test has to start it from zero.
    modelGridPopupWheelRemainder() = 0;
    // Half a notch in one drop-down and half in another scroll one line.
    EXPECT_EQ(modelGridPopupWheelLines(60, 120), 0);
    EXPECT_EQ(modelGridPopupWheelLines(60, 120), -1) << "away from the user: up";
    EXPECT_EQ(modelGridPopupWheelLines(-360, 120), 3);
    EXPECT_EQ(modelGridPopupWheelRemainder(), 0);
}

} // namespace
