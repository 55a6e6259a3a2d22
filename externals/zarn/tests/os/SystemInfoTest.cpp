#include "zarn/os/SystemInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace zarn {
namespace {

TEST(SystemInfoTest, ElevatedOnlyAsRoot)
{
    EXPECT_EQ(isProcessElevated(), ::geteuid() == 0);
}

TEST(SystemInfoTest, VersionTestsAnswerTrue)
{
    EXPECT_TRUE(isWindowsVistaOrGreater());
    EXPECT_TRUE(isWindows81OrGreater());
}

} // namespace
} // namespace zarn
