/*
 * Checks the path library from two sides: pure text work on names, URLs and roots, and questions
 * put to the real file system. The text tests run tables of inputs through the functions and touch
 * no files, apart from asking for the current folder. The PathTest tests first build files in the
 * fixture's temporary folder with put() and std::filesystem, then compare what the library reports
 * with what was built. Several change modes or times between two reads of the same file, so the
 * order of the steps inside a test matters.
 */
#include "zarn/os/Path.h"

#include "zarn/base/Exception.h"
#include "zarn/base/SystemPath.h"
#include "zarn/os/FileStream.h"
#include "zarn/os/Files.h"

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace zarn;
namespace fs = std::filesystem;

namespace {

// Tests that need real files use this fixture. They name the same file in two ways: dir() is a
// std::filesystem path for setting things up, and at() is the String spelling handed to the
// functions under test.
class PathTest : public zarn::test::TempDirTest {
protected:
    PathTest() : TempDirTest("zarn-path") {}
};

} // namespace

TEST(PathTextTest, NameStemAndExtension)
{
    struct Case {
        const char* path;
        const char* name;
        const char* stem;
        const char* stemAll;
        const char* extension;
        const char* noDot;
    };
    // The stem drops only the last extension, while stemAll cuts at the first dot: "report.tar.gz"
    // gives "report.tar" and "report". A leading dot starts no extension, so ".bashrc" is all
    // stem. A trailing dot is an extension of its own, "." with the dot and empty without it. Dots
    // in folder names do not count, and a path ending in a separator has an empty file name.
    const Case cases[] = {
        {"/a/report.tar.gz", "report.tar.gz", "report.tar", "report", ".gz", "gz"},
        {"photo.JPG", "photo.JPG", "photo", "photo", ".JPG", "JPG"},
        {"dir.d/file", "file", "file", "file", "", ""},
        {".bashrc", ".bashrc", ".bashrc", ".bashrc", "", ""},
        {"/a/b/", "", "", "", "", ""},
        {"", "", "", "", "", ""},
        {"name.", "name.", "name", "name", ".", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const String path = fromUtf8(c.path);
        EXPECT_EQ(toUtf8(fileName(path)), c.name);
        EXPECT_EQ(toUtf8(fileStem(path)), c.stem);
        EXPECT_EQ(toUtf8(fileStemAll(path)), c.stemAll);
        EXPECT_EQ(toUtf8(fileExtension(path)), c.extension);
        EXPECT_EQ(toUtf8(extensionNoDot(path)), c.noDot);
    }
    // The wanted extension is given without its dot and must match the whole extension in either
    // case: "jpg" fits ".JPG" but not ".jpeg".
    EXPECT_TRUE(hasExtensionNoCase(u"photo.JPG", u"jpg"));
    EXPECT_TRUE(hasExtensionNoCase(u"/x/photo.jpg", u"JPG"));
    EXPECT_FALSE(hasExtensionNoCase(u"photo.jpeg", u"jpg"));
    EXPECT_FALSE(hasExtensionNoCase(u"photo", u"jpg"));
}

TEST(PathTextTest, ParentStemPathAndJoin)
{
    // A bare name has an empty parent, not ".". stemPath keeps the folder and drops one extension
    // only, so "/a/b.tar.gz" becomes "/a/b.tar".
    EXPECT_EQ(parentPath(u"/a/b.txt"), u"/a");
    EXPECT_EQ(parentPath(u"b.txt"), u"");
    EXPECT_EQ(stemPath(u"/a/b.tar.gz"), u"/a/b.tar");
    EXPECT_EQ(stemPath(u"b.txt"), u"b");

    struct Case {
        const char16_t* path;
        const char16_t* part;
        const char16_t* joined;
    };
    // Exactly one separator ends up between the parts, whether neither side brings one or either
    // does. An absolute second part does not replace the first, unlike with the / operator of
    // std::filesystem: "a" and "/b" give "a/b". An empty part adds no separator.
    const Case cases[] = {
        {u"a", u"b", u"a/b"},   {u"a/", u"b", u"a/b"}, {u"a", u"/b", u"a/b"},
        {u"", u"b", u"b"},      {u"a", u"", u"a"},     {u"/", u"x", u"/x"},
        {u"/a", u"b/c", u"/a/b/c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinPath(c.path, c.part), c.joined) << toUtf8(String(c.path)) << " + " << toUtf8(String(c.part));
}

TEST(PathTextTest, PreferredAndAbsolute)
{
    // Only the separators change here; the drive letter stays as text.
    EXPECT_EQ(makePreferred(u"C:\\a\\b/c"), u"C:/a/b/c");
    // An empty path stays empty and does not turn into the current folder.
    EXPECT_EQ(absolutePath(u""), u"");
    const String cwd = fromUtf8(fs::current_path().native());
    // Here x need not exist, because ".." is resolved in the text: "x/../y" becomes y under the
    // current folder.
    EXPECT_EQ(absolutePath(u"x/../y"), joinPath(cwd, u"y"));
    EXPECT_EQ(absolutePath(u"/a/./b/../c"), u"/a/c");
}

TEST(PathTextTest, FileUrls)
{
    // The scheme is compared without regard to case and has to stand at the start, so "/tmp/file:"
    // is a plain path.
    EXPECT_TRUE(isFileUrl(u"file:///tmp/x"));
    EXPECT_TRUE(isFileUrl(u"FILE:///tmp/x"));
    EXPECT_FALSE(isFileUrl(u"http://example/x"));
    EXPECT_FALSE(isFileUrl(u"/tmp/file:"));

    struct Case {
        const char* url;
        const char* path;
    };
    // An empty result means the URL names no local file. The host may be absent or "localhost";
    // another host, a relative path or a different scheme is refused. Query and fragment are cut
    // off. An encoded NUL is refused as well, since the decoded path would end early once the
    // system read it.
    const Case cases[] = {
        {"file:///tmp/a%20b.txt", "/tmp/a b.txt"},
        {"file://localhost/etc/x", "/etc/x"},
        {"file:/tmp/x", "/tmp/x"},
        {"file:///caf%C3%A9", "/caf\xC3\xA9"},
        {"file:///tmp/x?query#part", "/tmp/x"},
        {"file://server/share/x", ""},
        {"file://", ""},
        {"file:relative", ""},
        {"file:///a%00b", ""},
        {"http://example/x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toUtf8(pathFromFileUrl(fromUtf8(c.url))), c.path) << c.url;

    // The encoding works on UTF-8 bytes, so the one character U+00E9 becomes %C3%A9. The comma is
    // encoded too, but the slashes stay.
    EXPECT_EQ(fileUrlFromPath(u"/tmp/a b,c\u00e9"), u"file:///tmp/a%20b%2Cc%C3%A9");
    // The characters "#" and "%" have a meaning in URLs. They must be encoded on the way out, or
    // the way back would cut the path at "#" or misread the "%".
    EXPECT_EQ(pathFromFileUrl(fileUrlFromPath(u"/x/#100%")), u"/x/#100%");
}

TEST(PathTextTest, NormalisedPathTexts)
{
    // Surrounding blanks, tabs and line ends go first; then a file URL is decoded, while other
    // text only gets its backslashes turned. A URL with a foreign host gives an empty text instead
    // of being passed through.
    EXPECT_EQ(normalisePathText(u"  file:///tmp/a%20b \n"), u"/tmp/a b");
    EXPECT_EQ(normalisePathText(u"\tC:\\x\\y "), u"C:/x/y");
    EXPECT_EQ(normalisePathText(u"file://server/x"), u"");
}

TEST(PathTextTest, RootsAndUncPaths)
{
    struct Case {
        const char16_t* path;
        const char16_t* root;
        bool isRoot;
    };
    // A server root counts only with its closing slash: "//server/" is a root, "//server" has
    // none. The root of "//server/share/x" stops after the server and leaves out the share. Drive
    // letters form no root here.
    const Case cases[] = {
        {u"/a/b", u"/", false},
        {u"/", u"/", true},
        {u"a/b", u"", false},
        {u"", u"", false},
        {u"//server/share/x", u"//server/", false},
        {u"//server/", u"//server/", true},
        {u"//server", u"", false},
        {u"C:\\dir", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(String(c.path)));
        EXPECT_EQ(rootPath(c.path), c.root);
        // hasRootPath must agree with rootPath, so its expected value is derived from the root
        // column instead of having one of its own.
        EXPECT_EQ(hasRootPath(c.path), !String(c.root).empty());
        EXPECT_EQ(isRootPath(c.path), c.isRoot);
    }

    struct Unc {
        const char16_t* path;
        bool unc;
        bool server;
    };
    // Two leading separators of either kind make a UNC path, one does not. It is a server path
    // while no share follows, and the prefixed form "\\?\UNC" counts as one despite its inner
    // backslash.
    const Unc uncs[] = {
        {u"\\\\server", true, true},         {u"\\\\server\\share", true, false},
        {u"//server", true, true},           {u"//server/share", true, false},
        {u"\\\\?\\UNC", true, true},         {u"/server", false, false},
        {u"\\server", false, false},         {u"", false, false},
    };
    for (const Unc& c : uncs) {
        SCOPED_TRACE(toUtf8(String(c.path)));
        EXPECT_EQ(isUncPath(c.path), c.unc);
        EXPECT_EQ(isUncServerPath(c.path), c.server);
    }
}

TEST_F(PathTest, FindFileInfoDescribesFilesAndFolders)
{
    put("five.bin", "12345");
    // A known modification time: 2001-09-09 01:46:40 UTC.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir() / "five.bin").c_str(), times, 0), 0);

    // The same info object serves all the calls below, so each successful call has to overwrite
    // what the last one left; the folder's size of 0 would otherwise still read 5.
    FileFindInfo info;
    ASSERT_TRUE(findFileInfo(at("five.bin"), info));
    EXPECT_EQ(info.attributes, 0u);
    EXPECT_EQ(info.size, 5u);
    // File times count 100 ns steps from 1601. The seconds give (1000000000 + 11644473600) *
    // 10000000 = 126444736000000000, and the 500 ns of the modification time add 5. The access
    // time, first in the array, has no such remainder, so swapped fields would show up.
    EXPECT_EQ(info.lastWriteTime, 126444736000000005ull);
    EXPECT_EQ(info.lastAccessTime, 126444736000000000ull);

    fs::create_directory(dir() / "sub");
    ASSERT_TRUE(findFileInfo(at("sub") + u"/", info)); // one trailing separator is dropped
    EXPECT_EQ(info.attributes, fileattr::kDirectory);
    EXPECT_EQ(info.size, 0u);

    ::chmod((dir() / "five.bin").c_str(), 0444);
    // Mode 0444 has no write bit left, which is what the read-only attribute reports.
    ASSERT_TRUE(findFileInfo(at("five.bin"), info));
    EXPECT_EQ(info.attributes, fileattr::kReadOnly);

    EXPECT_FALSE(findFileInfo(u"", info));
    EXPECT_FALSE(findFileInfo(at("absent"), info));
}

TEST_F(PathTest, FileInfoTakesWildcardCharactersLiterally)
{
    // "*" and "?" are ordinary name characters here: each read answers for the
    // named file only, never for a sibling the name would match as a pattern.
    put("a?.log", "abc");
    // This sibling differs from the real file in size, time and mode, so an answer taken from it
    // would fail each check below.
    put("a1.log", "1234567"); // sorts before "a?.log" and matches it as a pattern
    put("ab.log", "12345");
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const char* sibling : {"a1.log", "ab.log"}) {
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir() / sibling).c_str(), old, 0), 0);
        ::chmod((dir() / sibling).c_str(), 0444);
    }
    const String real = at("a?.log");

    FileFindInfo info;
    ASSERT_TRUE(findFileInfo(real, info));
    EXPECT_EQ(info.size, 3u);
    EXPECT_EQ(info.attributes, 0u);
    EXPECT_EQ(fileSizeOrZero(real), 3u);
    // The real file was just written, so its time has to lie after the 2001 time given to the
    // siblings.
    EXPECT_GT(readFileTime(real), fileTimeFromUnix(1000000000, 0));
    EXPECT_EQ(fileTimeOrZero(real), readFileTime(real));
    EXPECT_EQ(fileAgeDays(real), 0u); // the siblings are years old
    EXPECT_FALSE(isReadOnlyFile(real));

    // Names that exist only as patterns of their siblings.
    put("bx.log");
    fs::create_directory(dir() / "dx");
    // Each of these would match something as a pattern: "a*.log" the log files starting with a,
    // "b?.log" the file bx.log, "d?" the folder dx. Taken literally, none exists.
    for (const char* name : {"a*.log", "b?.log", "*", "d?"}) {
        SCOPED_TRACE(name);
        const String absent = at(name);
        EXPECT_FALSE(findFileInfo(absent, info));
        EXPECT_FALSE(pathExists(absent));
        EXPECT_FALSE(directoryExists(absent));
        // The OrZero functions report absence as 0, whereas readFileTime throws; a caller of the
        // first kind cannot tell a missing file from an empty one.
        EXPECT_EQ(fileSizeOrZero(absent), 0u);
        EXPECT_EQ(fileTimeOrZero(absent), 0u);
        EXPECT_THROW(readFileTime(absent), Exception);
    }
}

TEST_F(PathTest, ExistenceQuestions)
{
    put("file.txt");
    fs::create_directory(dir() / "folder");
    EXPECT_TRUE(pathExists(at("file.txt")));
    // A trailing separator is accepted on a folder.
    EXPECT_TRUE(pathExists(at("folder/")));
    EXPECT_TRUE(pathExists(u"/"));
    EXPECT_FALSE(pathExists(at("missing")));
    EXPECT_FALSE(pathExists(u""));

    EXPECT_TRUE(directoryExists(at("folder")));
    EXPECT_TRUE(directoryExists(u"/"));
    EXPECT_FALSE(directoryExists(at("file.txt")));
    EXPECT_FALSE(directoryExists(at("missing")));

    EXPECT_TRUE(isRegularFile(at("file.txt")));
    EXPECT_FALSE(isRegularFile(at("folder")));
    EXPECT_FALSE(isRegularFile(at("missing")));
    EXPECT_TRUE(isDirectory(at("folder")));
    // The system reports a path below a plain file with an error of its own, "not a directory",
    // apart from the one for a missing name. Both have to come out as false.
    EXPECT_FALSE(isDirectory(at("file.txt/below"))); // absence, not an error
    EXPECT_TRUE(parentIsDirectory(at("file.txt")));
    // A folder answers with itself, a file with the folder that holds it.
    EXPECT_EQ(directoryOf(at("folder")), at("folder"));
    EXPECT_EQ(directoryOf(at("file.txt")), root());

    EXPECT_FALSE(isReadOnlyFile(at("file.txt")));
    ::chmod((dir() / "file.txt").c_str(), 0444);
    EXPECT_TRUE(isReadOnlyFile(at("file.txt")));
    ::chmod((dir() / "folder").c_str(), 0555);
    // The folder has lost its write bits too, yet the question is about files, so folders answer
    // false, and so do missing names.
    EXPECT_FALSE(isReadOnlyFile(at("folder")));
    EXPECT_FALSE(isReadOnlyFile(at("missing")));
}

TEST_F(PathTest, DriveTypes)
{
    EXPECT_EQ(getDriveType(u""), drivetype::kUnknown);
    EXPECT_EQ(getDriveType(u"relative/path"), drivetype::kUnknown);
    // An absolute path that does not exist has a different answer from an empty or relative one,
    // which stays unknown.
    EXPECT_EQ(getDriveType(at("missing/below")), drivetype::kNoRootDir);
    const uint32_t here = getDriveType(root());
    // The temporary folder may lie on different kinds of storage depending on the machine, so
    // several answers are accepted.
    EXPECT_TRUE(here == drivetype::kFixed || here == drivetype::kRamDisk || here == drivetype::kRemote) << here;
    struct statfs sf {};
    // The RAM disk answer is checked only where the system itself reports this file system type
    // for /dev/shm; elsewhere the check is skipped.
    if (::statfs("/dev/shm", &sf) == 0 && sf.f_type == 0x01021994) {
        EXPECT_EQ(getDriveType(u"/dev/shm"), drivetype::kRamDisk);
    }
}

TEST_F(PathTest, SameFileThroughAnotherSpelling)
{
    put("one.txt");
    put("two.txt");
    fs::create_directory(dir() / "sub");
    fs::create_symlink(dir() / "one.txt", dir() / "link.txt");
    // Both spellings, through ".." and through a symbolic link, lead to one file, so comparing the
    // texts would not be enough.
    EXPECT_TRUE(isSameFile(at("one.txt"), at("sub/../one.txt")));
    EXPECT_TRUE(isSameFile(at("one.txt"), at("link.txt")));
    EXPECT_FALSE(isSameFile(at("one.txt"), at("two.txt")));
    EXPECT_FALSE(isSameFile(at("one.txt"), at("missing")));

    EXPECT_TRUE(equivalentPaths(at("one.txt"), at("./one.txt")));
    EXPECT_FALSE(equivalentPaths(at("one.txt"), at("missing")));
    // One missing path means "not equivalent", but two missing paths throw, as
    // std::filesystem::equivalent does. isSameFile above answers false for a missing path without
    // throwing.
    EXPECT_THROW(equivalentPaths(at("missing"), at("missing2")), fs::filesystem_error);

    fs::create_directories(dir() / "sub" / "deeper");
    put("sub/deeper/f.txt");
    EXPECT_TRUE(isSameOrParentOf(at("sub"), at("sub/deeper/f.txt")));
    EXPECT_TRUE(isSameOrParentOf(at("sub"), at("sub")));
    // The lower path need not exist yet, which lets a target be checked before it is created.
    EXPECT_TRUE(isSameOrParentOf(at("sub"), at("sub/deeper/not-yet")));
    EXPECT_FALSE(isSameOrParentOf(at("sub/deeper"), at("sub")));
    EXPECT_FALSE(isSameOrParentOf(at("one.txt"), at("two.txt")));
}

// A NUL would end the name the system sees: "keep\0junk" must never reach "keep".
TEST_F(PathTest, APathHoldingANulNamesNoFile)
{
    put("keep", "kept");
    fs::create_directory(dir() / "folder");
    // The length 5 covers the NUL and the four letters. Without it the literal would end at the
    // NUL, and the path would simply name the existing file "keep".
    const String cut = at("keep") + String(u"\0junk", 5);
    const String cutFolder = at("folder") + String(u"\0junk", 5);
    FileFindInfo info;
    EXPECT_FALSE(findFileInfo(cut, info));
    EXPECT_FALSE(pathExists(cut));
    EXPECT_FALSE(isRegularFile(cut));
    EXPECT_FALSE(directoryExists(cutFolder));
    EXPECT_FALSE(isDirectory(cutFolder));
    EXPECT_FALSE(isSameFile(cut, at("keep")));
    // From here on the calls would change the disk if the name were cut short: "keep" would be
    // made read-only, overwritten, moved or deleted. The checks after the stream test show that
    // none of this happened.
    EXPECT_FALSE(setReadOnly(cut, true));
    EXPECT_FALSE(copyFile(at("keep"), cut, true));
    EXPECT_FALSE(moveFile(cut, at("moved")));
    EXPECT_FALSE(deleteFile(cut));
    EXPECT_FALSE(writeFileBytes(cut, "x", 1));
    try {
        TFileStream stream(cut, openmode::kReadShared);
        ADD_FAILURE() << "opened";
    } catch (const WinApiException& e) {
        EXPECT_EQ(e.errorCode(), winerror::kInvalidName);
    }
    EXPECT_EQ(get("keep"), "kept");
    EXPECT_TRUE(fs::is_directory(dir() / "folder"));
    EXPECT_FALSE(fs::exists(dir() / "moved"));
    try {
        checkedSystemPath(cut);
        ADD_FAILURE() << "accepted";
    } catch (const WinApiException& e) {
        EXPECT_EQ(e.errorCode(), winerror::kInvalidName);
        const std::string message = toUtf8(e.message());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The message spells the NUL as a visible backslash and 0, which keeps the rest of
        // the name readable.
        EXPECT_EQ(message.rfind(toUtf8(u"The path '" + at("keep") + u"\\0junk' holds a NUL character"), 0), 0u)
            << message;
    }
}
