// The names of the CAN grids' small enumerations and their choice orders.

#include <can/records/CanEnumTexts.h>

#include "zarn/base/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zarn::toUtf8;

TEST(CanEnumTextsTest, EachValueReadsAsItsName)
{
    using Text = zarn::String (*)(int32_t);
    struct Case {
        const char* what;
        Text text;
        int32_t value;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"value type", &can::canValueTypeText, 0, "Signed Integer"},
        {"value type", &can::canValueTypeText, 1, "Unsigned Integer"},
        {"value type", &can::canValueTypeText, 2, "IEEE Float"},
        {"value type", &can::canValueTypeText, 3, "IEEE Double"},
        {"value type", &can::canValueTypeText, 4, ""},
        {"value type", &can::canValueTypeText, -1, ""},
        {"byte order", &can::canByteOrderText, 1, "BE/Motorola"},
        {"byte order", &can::canByteOrderText, 0, "LE/Intel"},
        {"byte order", &can::canByteOrderText, 2, "LE/Intel"},
        {"byte order", &can::canByteOrderText, 255, "LE/Intel"},
        {"request rate", &can::obdiiRequestRateText, 0, "Fast"},
        {"request rate", &can::obdiiRequestRateText, 1, "Medium"},
        {"request rate", &can::obdiiRequestRateText, 2, "Slow"},
        {"request rate", &can::obdiiRequestRateText, 3, "Very Slow"},
        {"request rate", &can::obdiiRequestRateText, 4, ""},
        {"when", &can::canRequestWhenText, -1, "Respond To..."},
        {"when", &can::canRequestWhenText, -500, "Respond To..."},
        {"when", &can::canRequestWhenText, 0, "Startup Only"},
        {"when", &can::canRequestWhenText, 100, "Every 100ms"},
        {"when", &can::canRequestWhenText, 1, "Every 1ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toUtf8(c.text(c.value)), c.expected) << c.what << " " << c.value;
}

TEST(CanEnumTextsTest, ChoicesCarryTheTextAndValueInTheColumnsOrder)
{
    using Choice = zarn::Choice<int32_t> (*)(int32_t);
    struct Case {
        Choice choice;
        std::vector<int32_t> order;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {&can::canValueTypeChoice,
         {can::kCanValueTypeOrder.begin(), can::kCanValueTypeOrder.end()},
         {"Unsigned Integer", "Signed Integer", "IEEE Float", "IEEE Double"}},
        {&can::canByteOrderChoice,
         {can::kCanByteOrderOrder.begin(), can::kCanByteOrderOrder.end()},
         {"BE/Motorola", "LE/Intel"}},
        {&can::obdiiRequestRateChoice,
         {can::kObdiiRequestRateOrder.begin(), can::kObdiiRequestRateOrder.end()},
         {"Fast", "Medium", "Slow", "Very Slow"}},
        {&can::canRequestWhenChoice,
         {can::kCanRequestWhenOrder.begin(), can::kCanRequestWhenOrder.end()},
         {"Startup Only", "Every 20ms", "Every 50ms", "Every 100ms", "Every 500ms", "Every 1000ms",
          "Respond To..."}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.order.size(), c.texts.size());
        for (size_t i = 0; i < c.order.size(); ++i) {
            const zarn::Choice<int32_t> entry = c.choice(c.order[i]);
            EXPECT_EQ(toUtf8(entry.text), c.texts[i]);
            EXPECT_EQ(entry.value, c.order[i]);
        }
    }
}

} // namespace
