#include <gtest/gtest.h>

#include <wx/defs.h>

#include <thread>

#include "zarn/gui/wx/widgets/MessageBox.h"
#include "zarn/gui/wx/core/StringWx.h"

using zarn::String;
namespace gw = zarn::gui::wx;

TEST(MessageBoxTest, SuppressedBoxesKeepTheirText)
{
    gw::messageBoxesSuppressed() = 1;
    EXPECT_EQ(gw::messageBoxOrQueue(String(u"first"), nullptr), wxID_CANCEL);
    EXPECT_EQ(gw::messageBoxOrQueue(String(u"second"), nullptr), wxID_CANCEL);
    EXPECT_EQ(gw::lastSuppressedMessage(), u"second");
    gw::messageBoxesSuppressed() = 0;
}

TEST(MessageBoxTest, SwitchIsPerThread)
{
    gw::messageBoxesSuppressed() = 1;
    int other = -1;
    std::thread([&] { other = gw::messageBoxesSuppressed(); }).join();
    EXPECT_EQ(other, 0);
    gw::messageBoxesSuppressed() = 0;
}

TEST(MessageBoxTest, WxStringConversion)
{
    const String s = u"a\u00E9\U0001F600";
    EXPECT_EQ(gw::fromWx(gw::toWx(s)), s);
    EXPECT_EQ(gw::toWx(s).length(), 3u);
}
