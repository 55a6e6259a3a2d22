/*
 * Checks on disk how a new file takes over the place of an old one. replacementTarget follows
 * links to the final path, while replaceFile acts on the very name it is given, so a caller who
 * wants the file behind a link has to resolve the name first. checkReplaceable gives the same
 * refusals without needing a new file. The tests set up files and links in a temporary folder,
 * make the call, then compare content, mode and owner.
 */
#include "zarn/os/FileReplace.h"

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarn;
namespace fs = std::filesystem;

namespace {

class FileReplaceTest : public zarn::test::TempDirTest {
protected:
    FileReplaceTest() : TempDirTest("zarn-replace") {}

    struct stat statOf(const char* name) const
    {
        // lstat describes a link itself rather than the file it leads to. If the call fails,
        // EXPECT records it and the zeroed struct is returned, so the test goes on.
        struct stat info {};
        EXPECT_EQ(::lstat(file(name).c_str(), &info), 0) << name;
        return info;
    }
};

// Nobody's ids, which only the super-user may give a file.
constexpr uid_t kNobody = 65534;

} // namespace

TEST_F(FileReplaceTest, TheTargetIsTheEndOfTheLinkChain)
{
    put("sub/real.txt", "old");
    fs::create_symlink("sub/real.txt", dir() / "first.txt");
    fs::create_symlink(dir() / "first.txt", dir() / "second.txt");
    fs::create_symlink("gone.txt", dir() / "sub" / "dangling.txt");
    // The chain is second.txt, first.txt, sub/real.txt. The relative text inside first.txt counts
    // from the folder that holds the link, not from the working folder.
    EXPECT_EQ(replacementTarget(file("second.txt")), file("") + "sub/real.txt");
    EXPECT_EQ(replacementTarget(file("sub/real.txt")), file("sub/real.txt"));
    EXPECT_EQ(replacementTarget(file("missing.txt")), file("missing.txt"));
    // A link to nothing names the file it would have: a save makes it there.
    EXPECT_EQ(replacementTarget(file("sub/dangling.txt")), file("sub/gone.txt"));
}

TEST_F(FileReplaceTest, TheNewFileTakesTheOldOnesPlaceOwnerAndMode)
{
    put("doc.txt", "old");
    ASSERT_EQ(::chmod(file("doc.txt").c_str(), 0640), 0);
    // Only the super-user may hand a file to another user; then the check has teeth.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file("doc.txt").c_str(), kNobody, kNobody), 0);
    }
    const struct stat before = statOf("doc.txt");
    put("doc.txt.new", "new");
    ASSERT_EQ(::chmod(file("doc.txt.new").c_str(), 0600), 0);
    replaceFile(file("doc.txt.new"), file("doc.txt"));
    EXPECT_EQ(get("doc.txt"), "new");
    EXPECT_FALSE(fs::exists(file("doc.txt.new")));
    const struct stat after = statOf("doc.txt");
    // The new file was made with 0600 and the old one had 0640, so finding 0640 here shows that
    // the mode came from the replaced file.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // A new name keeps the new file's own mode.
    replaceFile(file("doc.txt"), file("fresh.txt"));
    EXPECT_EQ(statOf("fresh.txt").st_mode & 07777, 0640u);
}

TEST_F(FileReplaceTest, WhatMayNotBeWrittenIsRefusedWithItsReason)
{
    put("locked.txt", "old");
    ASSERT_EQ(::chmod(file("locked.txt").c_str(), 0444), 0);
    fs::create_directory(dir() / "folder.txt");
    put("new.txt", "new");
    struct Case {
        const char* target;
        int error;
        const char* text;
    };
    const Case cases[] = {
        // No write bit binds the super-user too.
        {"locked.txt", EACCES, "' is read-only: Permission denied"},
        {"folder.txt", EISDIR, "Cannot replace '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        try {
            replaceFile(file("new.txt"), file(c.target));
            FAIL() << "replaced";
        } catch (const FileReplaceError& error) {
            EXPECT_EQ(error.code().value(), c.error);
            EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << error.what();
            EXPECT_NE(error.action().find(file(c.target)), std::string::npos) << error.action();
        }
        EXPECT_THROW(checkReplaceable(file(c.target)), FileReplaceError);
        EXPECT_EQ(get("new.txt"), "new") << "the new file stays for the caller";
    }
    EXPECT_EQ(get("locked.txt"), "old");
    // A target that does not exist yet is no obstacle, since nothing would be overwritten.
    EXPECT_NO_THROW(checkReplaceable(file("missing.txt")));
}

TEST_F(FileReplaceTest, ALinkGivenAsTheTargetIsReplacedItself)
{
    put("real.txt", "old");
    fs::create_symlink("real.txt", dir() / "link.txt");
    put("entry.txt", "entry");
    replaceFile(file("entry.txt"), file("link.txt"));
    // link.txt is now a regular file of its own. Writing through the link would have changed
    // real.txt instead.
    EXPECT_FALSE(fs::is_symlink(dir() / "link.txt"));
    EXPECT_EQ(get("link.txt"), "entry");
    EXPECT_EQ(get("real.txt"), "old");
    // A new link put in place of a file.
    fs::create_symlink("real.txt", dir() / "link.new");
    replaceFile(file("link.new"), file("link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir() / "link.txt"));
    // The link moved as a link: reading link.txt gives "old" because it leads to real.txt again.
    EXPECT_EQ(get("link.txt"), "old");
}
