// The source file of a graphic: full path while its folder exists, the bare
// name once the folder has gone.

#include <setup/document/SourceFileInfo.h>

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SourceFileInfoTest, DisplayPathFollowsTheFolder)
{
    zarn::test::TempDir dir("source-file");
    const zarn::String present = dir.put("pictures/logo.png");
    const zarn::String missingFile = dir.at("pictures/gone.png");
    const zarn::String missingFolder = dir.at("removed/logo.png");

    EXPECT_EQ(sourceFileDisplayPath(present), present);
    // The folder is there, so the path still helps the user find the file.
    EXPECT_EQ(sourceFileDisplayPath(missingFile), missingFile);
    EXPECT_EQ(sourceFileDisplayPath(missingFolder), zarn::String(u"logo.png"));
}

TEST(SourceFileInfoTest, SetPathRefreshesEveryField)
{
    zarn::test::TempDir dir("source-file-info");
    const zarn::String path = dir.put("art/needle.bmp");
    SourceFileInfo info;
    info.setPath(path);
    EXPECT_EQ(info.path, path);
    EXPECT_EQ(info.fileName, zarn::String(u"needle.bmp"));
    EXPECT_EQ(info.displayPath, path);
    EXPECT_TRUE(info.exists);

    std::filesystem::remove_all(dir.dir() / "art");
    info.refresh();
    EXPECT_FALSE(info.exists);
    EXPECT_EQ(info.displayPath, zarn::String(u"needle.bmp"));
}

} // namespace
