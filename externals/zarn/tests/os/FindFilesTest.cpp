/*
 * Runs findFiles on small folder trees made on disk below a temporary folder, and checks which
 * paths it finds, in what order, and what it does when it fails or is stopped. Most tests create
 * files with put, search from root(), and compare the outcome after relative has cut the root off
 * each path. Whatever the search reports reaches the messages list through onError, so a test can
 * tell a reported failure from a silent one.
 */
#include "zarn/os/FindFiles.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "zarn/testing/TestSupport.h"

using namespace zarn;
namespace fs = std::filesystem;

namespace {

class FindFilesTest : public zarn::test::TempDirTest {
protected:
    FindFilesTest() : TempDirTest("zarn-findfiles") {}

    // Paths below the folder, as found.
    std::vector<std::string> relative(const std::vector<String>& paths) const
    {
        // The prefix ends in a slash, so a sibling folder whose name merely starts like dir() does
        // not count as inside. A path that lies elsewhere is marked "outside:" and fails the
        // comparison with its full text shown.
        std::vector<std::string> out;
        const std::string prefix = dir().native() + "/";
        for (const String& p : paths) {
            std::string s = toUtf8(p);
            out.push_back(s.rfind(prefix, 0) == 0 ? s.substr(prefix.size()) : "outside:" + s);
        }
        return out;
    }

    std::vector<String> messages;
    // The callback captures this, so it may only be used while the fixture lives. The list is not
    // emptied between searches within one test.
    FindFilesError onError = [this](const String& m) { messages.push_back(m); };
};

using Names = std::vector<std::string>;

TEST_F(FindFilesTest, PatternsMatchWithoutRegardToCaseAndSkipEmptyParts)
{
    for (const char* name : {"a.png", "b.jpg", "c.txt", "D.PNG"})
        put(name);
    // The name of this folder fits *.png, yet it must not turn up, because only files are results.
    fs::create_directory(dir() / "folder.png");
    struct Case {
        const char16_t* patterns;
        Names found;
    };
    // Matching ignores case but the order does not: "D.PNG" comes before "a.png" because 'D' is
    // 0x44 and 'a' is 0x61. The empty parts in "*.txt;;" add no matches, and an empty pattern list
    // finds nothing yet still counts as success.
    for (const Case& c : {Case{u"*.png;*.JPG", {"D.PNG", "a.png", "b.jpg"}},
                          Case{u"*.txt;;", {"c.txt"}},
                          Case{u"?.*", {"D.PNG", "a.png", "b.jpg", "c.txt"}},
                          Case{u"", {}}}) {
        std::vector<String> out;
        EXPECT_TRUE(findFiles(root(), c.patterns, out, false, nullptr, onError));
        EXPECT_EQ(relative(out), c.found) << toUtf8(String(c.patterns));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FindFilesTest, SubFolderFilesFollowAllFilesOfTheFolderDepthFirst)
{
    for (const char* name : {"z.log", "a.log", "sub2/d.log", "sub1/deep/c.log", "sub1/b.log", "sub1/x.txt"})
        put(name);
    // Results are appended, so the entry that is already there must stay in front of the five
    // found paths. The slash added to the root must not be doubled in the results: a path with
    // "//" would come out of relative as "/a.log" and not match.
    std::vector<String> out{u"kept"};
    EXPECT_TRUE(findFiles(root() + u"/", u"*.log", out, true, nullptr, onError));
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out.front(), String(u"kept"));
    out.erase(out.begin());
    // The two files of the root come first, although "sub1" sorts before "z.log". Then sub1 is
    // finished, including sub1/deep, before sub2 begins.
    EXPECT_EQ(relative(out), (Names{"a.log", "z.log", "sub1/b.log", "sub1/deep/c.log", "sub2/d.log"}));

    out.clear();
    EXPECT_TRUE(findFiles(root(), u"*.log", out, false));
    EXPECT_EQ(relative(out), (Names{"a.log", "z.log"}));
}

TEST_F(FindFilesTest, MissingFolderFailsWithOneMessage)
{
    // A plain file given as the folder has to fail in the same way as a folder that does not
    // exist.
    put("file");
    struct Case {
        std::string folder;
        bool recurse;
    };
    for (const Case& c : {Case{file("missing"), false}, Case{file("file"), false}, Case{file("missing") + "/", true}}) {
        // The list belongs to the fixture, so without this the second case would see two messages.
        messages.clear();
        std::vector<String> out{u"kept"};
        EXPECT_FALSE(findFiles(fromUtf8(c.folder), u"*", out, c.recurse, nullptr, onError));
        EXPECT_EQ(out, std::vector<String>{u"kept"});
        // The message shows the folder with exactly one slash before the pattern, whether or not
        // the caller gave one.
        std::string folder = c.folder.back() == '/' ? c.folder : c.folder + "/";
        EXPECT_EQ(messages, std::vector<String>{fromUtf8("Folder not found \"" + folder + "*\".\n")});
    }
    std::vector<String> out;
    // An empty folder name fails silently. The one message counted below is left over from the
    // last round of the loop.
    EXPECT_FALSE(findFiles(u"", u"*", out, false, nullptr, onError));
    EXPECT_EQ(messages.size(), 1u); // no new message
}

TEST_F(FindFilesTest, ClearingKeepGoingStopsAndLeavesTheListUntouched)
{
    for (const char* name : {"a", "b", "sub/c", "sub/d"})
        put(name);
    // Stopping at the third or fifth call comes after the search has begun, so it must hold its
    // results back until it ends. The last case also needs at least five calls: with fewer, the
    // flag would stay true and findFiles would succeed.
    for (int stopAfter : {1, 3, 5}) {
        std::atomic<bool> keepGoing{true};
        int calls = 0;
        std::vector<String> out{u"kept"};
        EXPECT_FALSE(findFiles(root(), u"*", out, true, &keepGoing, onError, [&] {
            if (++calls == stopAfter)
                keepGoing = false;
        }));
        EXPECT_EQ(out, std::vector<String>{u"kept"}) << stopAfter;
    }
    std::atomic<bool> keepGoing{true};
    std::vector<String> out;
    EXPECT_TRUE(findFiles(root(), u"*", out, true, &keepGoing));
    EXPECT_EQ(out.size(), 4u);
}

TEST_F(FindFilesTest, LinkedFoldersAreNeitherListedNorEntered)
{
    put("sub/a");
    // This link points back to the root, so a search that entered it would go round in circles. A
    // link to a file, in contrast, is listed like a file.
    fs::create_directory_symlink(dir(), dir() / "sub" / "loop");
    fs::create_symlink(dir() / "sub" / "a", dir() / "link-to-file");
    std::vector<String> out;
    EXPECT_TRUE(findFiles(root(), u"*", out, true, nullptr, onError));
    EXPECT_EQ(relative(out), (Names{"link-to-file", "sub/a"}));
}

TEST_F(FindFilesTest, UnreadableSubFolderIsReportedAndTheScanGoesOn)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    put("a.txt");
    put("locked/b.txt");
    put("open/c.txt");
    fs::permissions(dir() / "locked", fs::perms::none);
    std::vector<String> out;
    // An unreadable subfolder costs only its own files and one message, while the result stays
    // true. Failure is kept for a starting folder that cannot be searched.
    EXPECT_TRUE(findFiles(root(), u"*.txt", out, true, nullptr, onError));
    EXPECT_EQ(relative(out), (Names{"a.txt", "open/c.txt"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], fromUtf8("An error occurred whilst attempting to scan \"" + file("locked") +
                                    "/*\".\nSystem error (13): Permission denied"));
}

} // namespace
