/*
 * Checks that a shortcut can be read from and written to two kinds of file: a symbolic link and a
 * desktop entry of type Link. The tests build the files in the fixture's temporary directory, load
 * them, and compare target and description with paths made by at(). The save tests load or resolve
 * what was written, so reading and writing are held to the same format.
 */
#include "zarn/os/ShellLink.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "zarn/testing/TestSupport.h"
#include "zarn/os/Path.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

class ShellLinkTest : public test::TempDirTest {
protected:
    ShellLinkTest() : TempDirTest("shelllink") { put("setups/a.zvs"); }
};

TEST_F(ShellLinkTest, SymbolicLinksLoadWithTheirTarget)
{
    fs::create_directory_symlink(dir() / "setups", dir() / "abs");
    // This link holds the bare text "setups", which counts from the link's own directory and not
    // from the working directory, so both links must give the same absolute target.
    fs::create_directory_symlink("setups", dir() / "rel");
    for (const char* name : {"abs", "rel"}) {
        ShellLink link;
        ASSERT_TRUE(link.load(at(name))) << name;
        EXPECT_EQ(link.target().fileSystemPath(), at("setups"));
        EXPECT_TRUE(link.description().empty());
        EXPECT_EQ(link.linkFile(), at(name));
        EXPECT_EQ(resolveShellLink(at(name)), at("setups"));
    }
}

TEST_F(ShellLinkTest, DesktopEntriesOfTypeLinkLoad)
{
    // In a desktop entry \s stands for a space and \n for a line break, so the comment reads back
    // as two lines. The second group has a URL key too, and only the one under [Desktop Entry] may
    // count.
    put("a.desktop", "# note\n[Desktop Entry]\nType=Link\nName=Setup\nComment=Race\\sday\\nsetup\nURL=" +
                         toUtf8(fileUrlFromPath(at("setups/a.zvs"))) + "\n[Other]\nURL=file:///\n");
    ShellLink link;
    ASSERT_TRUE(link.load(at("a.desktop")));
    EXPECT_EQ(link.target().fileSystemPath(), at("setups/a.zvs"));
    EXPECT_EQ(link.description(), u"Race day\nsetup");
    EXPECT_EQ(resolveShellLink(at("a.desktop")), at("setups/a.zvs"));
}

TEST_F(ShellLinkTest, WhatIsNoShortcutLeavesTheLinkUnchanged)
{
    put("app.desktop", "[Desktop Entry]\nType=Application\nExec=true\nURL=file:///\n");
    put("web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.invalid/\n");
    put("gone.desktop", "[Desktop Entry]\nType=Link\nURL=" + toUtf8(fileUrlFromPath(at("gone"))) + "\n");
    fs::create_symlink(dir() / "nowhere", dir() / "dangling");
    ShellLink link;
    link.setDescription(u"kept");
    // One link object goes through all the failing loads, so a load that clears or half fills its
    // fields before it fails shows up in the checks after the loop.
    for (const char* name : {"setups/a.zvs", "setups", "app.desktop", "web.desktop", "gone.desktop", "dangling", "missing"}) {
        EXPECT_FALSE(link.load(at(name))) << name;
        EXPECT_EQ(resolveShellLink(at(name)), at(name)) << name;
    }
    EXPECT_EQ(link.description(), u"kept");
    EXPECT_TRUE(link.target().isEmpty());
    EXPECT_TRUE(link.linkFile().empty());
}

TEST_F(ShellLinkTest, SavedDesktopEntryReadsBackAndKeepsItsDescriptionOnOneLine)
{
    ShellLink link;
    link.setTarget(ShellPath(at("setups/a.zvs")));
    // Written raw, the line break before URL= would start a second URL key. The trailing backslash
    // checks that the escape character itself survives the round trip.
    link.setDescription(u"two\nlines\r\nURL=file:///etc\\");
    ASSERT_TRUE(link.save(at("saved.desktop")));
    EXPECT_EQ(link.linkFile(), at("saved.desktop"));

    ShellLink back;
    ASSERT_TRUE(back.load(at("saved.desktop")));
    EXPECT_EQ(back.target(), link.target());
    EXPECT_EQ(back.description(), link.description());
    EXPECT_EQ(get("saved.desktop").find("\nURL=file:///etc"), std::string::npos);
}

TEST_F(ShellLinkTest, OtherNamesAreSavedAsSymbolicLinksReplacingTheOldFile)
{
    put("shortcut", "old");
    ShellLink link;
    link.setTarget(ShellPath(at("setups")));
    ASSERT_TRUE(link.save(at("shortcut")));
    // is_symlink looks at the entry itself without following it, so this shows that the regular
    // file was replaced and not written into.
    EXPECT_TRUE(fs::is_symlink(dir() / "shortcut"));
    EXPECT_EQ(resolveShellLink(at("shortcut")), at("setups"));
}

TEST_F(ShellLinkTest, SavingWithoutFileSystemTargetFails)
{
    ShellLink link;
    EXPECT_FALSE(link.save(at("empty.desktop")));
    // The desktop is a target that is not empty but has no file system path, so it fails for
    // another reason than the fresh link above.
    link.setTarget(ShellPath::desktop());
    EXPECT_FALSE(link.save(at("desktop.desktop")));
    EXPECT_FALSE(fs::exists(dir() / "empty.desktop"));
    EXPECT_TRUE(link.linkFile().empty());
}

TEST_F(ShellLinkTest, CopiesAreDeep)
{
    ShellLink a;
    a.setDescription(u"a");
    ShellLink b = a;
    b.setDescription(u"b");
    EXPECT_EQ(a.description(), u"a");
}

} // namespace
} // namespace zarn
