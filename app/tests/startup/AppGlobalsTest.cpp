/*
 * Pins the folder choice: ZARN/Vantic Studio is the answer until ZARN/VanticStudio2 exists on
 * disk, and from then on the latter wins.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "startup/AppGlobals.h"
#include "zarn/testing/TestSupport.h"

TEST(AppGlobalsTest, InstallFolderPrefersTheCurrentLayout)
{
    zarn::test::TempDir programs{"install-folder"};
    EXPECT_EQ(installFolder(programs.root()), programs.at("ZARN/Vantic Studio"));
    std::filesystem::create_directories(programs.dir() / "ZARN" / "VanticStudio2");
    EXPECT_EQ(installFolder(programs.root()), programs.at("ZARN/VanticStudio2"));
}
