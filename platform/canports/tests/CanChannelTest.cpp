// The interface-source seam of platform/canbus: the channels of an installed
// source follow the system's and open through it; nothing else adds channels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "CanTestSupport.h"
#include "platform/can/CanChannel.h"
#include "platform/can/VirtualCanBus.h"

using namespace platform::can;

namespace {

bool anyFromSource(const std::vector<InterfaceInfo>& list)
{
    return std::any_of(list.begin(), list.end(), [](const InterfaceInfo& i) { return i.sourceIndex >= 0; });
}

} // namespace

TEST(CanChannelTest, TheEnvironmentAddsNoChannels)
{
    // Each test runs in a process of its own, so nothing was listed before this.
    ::setenv("VANTIC_VIRTUAL_CAN", "2", 1);
    auto list = listInterfaces();
    ::unsetenv("VANTIC_VIRTUAL_CAN");
    EXPECT_FALSE(anyFromSource(list));
}

TEST(CanChannelTest, SourceChannelsAreListedAndOpenedUntilRemoved)
{
    InterfaceInfo first;
    {
        ScopedVirtualCanBus bus(platform_test::virtualChannels({{"one"}, {"two", true}}));
        EXPECT_TRUE(interfacesAvailable());
        auto list = listInterfaces();
        ASSERT_EQ(list.size(), 2u);  // the system's are hidden
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(list[i].sourceIndex, i);
        EXPECT_EQ(list[1].description, "two");
        EXPECT_TRUE(list[1].virtualKind);
        first = list[0];
        OpenResult result = OpenResult::Failed;
        EXPECT_NE(openChannel(first, result), nullptr);
        EXPECT_EQ(result, OpenResult::Ok);
    }
    EXPECT_FALSE(anyFromSource(listInterfaces()));
    OpenResult result = OpenResult::Ok;
    EXPECT_EQ(openChannel(first, result), nullptr);
    EXPECT_EQ(result, OpenResult::NotFound);
}
