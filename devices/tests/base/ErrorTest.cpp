#include <gtest/gtest.h>

#include "devices/base/Error.h"

namespace {

using Display::Error;

TEST(ErrorTest, DefaultTextOfEveryCode)
{
    const struct {
        int32_t code;
        const char16_t* text;
    } cases[] = {
        {0, u"Succeeded"},
        {1, u"Aborted"},
        {2, u"Failed"},
        {3, u"Error reading from device"},
        {4, u"Error writing to device"},
        {5, u"Error reading from file"},
        {6, u"Error writing to file"},
        {7, u"Driver is not open"},
        {8, u"No data to download"},
        {9, u"Not supported"},
        {10, u"Unknown error"},
        {-1, u"Unknown error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Error::defaultText(c.code), zarn::String(c.text)) << c.code;
        EXPECT_EQ(Error(c.code).displayText(), zarn::String(c.text)) << c.code;
    }
}

TEST(ErrorTest, OwnTextWins)
{
    EXPECT_EQ(Error(2, u"Bad reply").displayText(), zarn::String(u"Bad reply"));
    EXPECT_TRUE(Error().ok());
    EXPECT_FALSE(Error(1).ok());
}

} // namespace
