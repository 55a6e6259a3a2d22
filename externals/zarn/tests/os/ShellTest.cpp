#include "zarn/os/Shell.h"

#include "zarn/os/Path.h"

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
namespace fs = std::filesystem;

namespace {

struct LaunchedRun {
    std::vector<std::string> argv;
    bool wait;
};

// Records the commands instead of starting them; answers with scripted results.
class ShellTest : public zarn::test::TempDirTest {
protected:
    ShellTest() : TempDirTest("zarn-shell") {}

    void SetUp() override
    {
        previous_ = setProcessRunner([this](const std::vector<std::string>& argv, bool wait) {
            runs_.push_back({argv, wait});
            if (results_.empty())
                return 0;
            const int result = results_.front();
            results_.erase(results_.begin());
            return result;
        });
    }
    void TearDown() override { setProcessRunner(previous_); }

    bool exists(const std::string& name) const { return fs::exists(dir() / name); }

    zarn::test::ScopedEnv dataHome_{"XDG_DATA_HOME", (dir() / "data").c_str()};
    ProcessRunner previous_;
    std::vector<LaunchedRun> runs_;
    std::vector<int> results_;
};

} // namespace

TEST_F(ShellTest, OpenAndExploreRunTheDesktopLauncher)
{
    EXPECT_TRUE(openWithShell(u"/a folder/file; rm -rf ~"));
    EXPECT_TRUE(exploreFolder(u"-dir"));
    ASSERT_EQ(runs_.size(), 2u);
    EXPECT_EQ(runs_[0].argv, (std::vector<std::string>{"xdg-open", "/a folder/file; rm -rf ~"}));
    EXPECT_FALSE(runs_[0].wait);
    EXPECT_EQ(runs_[1].argv, (std::vector<std::string>{"xdg-open", "./-dir"}));

    results_ = {-1};
    EXPECT_FALSE(openWithShell(u"/x"));
}

TEST_F(ShellTest, ShowInExplorerAsksTheFileManagerFirst)
{
    EXPECT_TRUE(showInExplorer(u"/tmp/a b,c.txt"));
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_TRUE(runs_[0].wait);
    const std::vector<std::string> expected = {
        "dbus-send", "--session", "--print-reply", "--reply-timeout=5000", "--dest=org.freedesktop.FileManager1",
        "--type=method_call", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
        "array:string:file:///tmp/a%20b%2Cc.txt", "string:",
    };
    EXPECT_EQ(runs_[0].argv, expected);

    runs_.clear();
    results_ = {1, 0};
    EXPECT_TRUE(showInExplorer(u"/tmp/a b,c.txt"));
    ASSERT_EQ(runs_.size(), 2u);
    EXPECT_EQ(runs_[1].argv, (std::vector<std::string>{"xdg-open", "/tmp"}));
    EXPECT_FALSE(runs_[1].wait);

    results_ = {1, -1};
    EXPECT_FALSE(showInExplorer(u"/tmp/x"));
}

// Why the launcher did not open a path: its exit status's meaning and the
// last line it wrote, kept to one line.
TEST(LauncherFailureReasonTest, SaysWhatTheStatusMeansAndWhatTheLauncherWrote)
{
    const struct {
        const char* launcher;
        int status;
        std::string_view written;
        const char* reason;
    } cases[] = {
        {"xdg-open", 3, "xdg-open: no method available for opening 'b_1.kml'\n",
         "the desktop has no program for it (xdg-open: no method available for opening 'b_1.kml')"},
        {"xdg-open", 3, "", "the desktop has no program for it"},
        {"xdg-open", 4, "gio: file:///t/x.kml: No application is registered\r\n\n",
         "the program the desktop has for it could not open it (gio: file:///t/x.kml: No application is registered)"},
        {"xdg-open", 2, "first\nxdg-open: file '/t/gone' does not exist\n",
         "it does not exist (xdg-open: file '/t/gone' does not exist)"},
        {"xdg-open", 1, "", "the desktop's launcher (xdg-open) did not take it as given"},
        {"xdg-open", 7, "a\tb\x01", "the desktop's launcher (xdg-open) ended with status 7 (a b )"},
        {"xdg-open", -9, "", "xdg-open was ended by signal 9 (Killed)"},
        {"/opt/setup.run", 1, "", "/opt/setup.run ended with status 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toUtf8(launcherFailureReason(c.launcher, c.status, c.written)), c.reason) << c.status;
    const std::string longLine(400, 'x');
    const String reason = launcherFailureReason("xdg-open", 3, longLine);
    EXPECT_EQ(reason.size(), String(u"the desktop has no program for it (").size() + 300 + 2);
}

namespace {

// A launcher first on PATH that writes a line on its standard error and ends
// with the status it is given, after a while.
class ShellLaunchTest : public zarn::test::TempDirTest {
protected:
    ShellLaunchTest() : TempDirTest("zarn-shell-launch") {}

    // It ends once the test lets it (or after 20 s), and notes that it ended.
    void launcher(int status, const std::string& said)
    {
        const fs::path stub = dir() / "xdg-open";
        std::ofstream(stub) << "#!/bin/sh\ni=0\nwhile [ ! -e '" << go_.native() << "' ] && [ $i -lt 200 ]; do sleep 0.1; "
                            << "i=$((i+1)); done\nrm -f '" << go_.native() << "'\ntouch '" << ended_.native()
                            << "'\nprintf '%s\\n' \"" << said << "\" >&2\nexit " << status << "\n";
        fs::permissions(stub, fs::perms::owner_all);
    }
    void letItEnd() { zarn::test::writeFile(go_, ""); }
    bool ended() const { return fs::exists(ended_); }

    fs::path go_ = dir() / "go";
    fs::path ended_ = dir() / "ended";

    // What reached the GUI thread within the limit.
    std::vector<std::pair<std::string, std::string>> told(std::chrono::milliseconds limit)
    {
        auto& server = MessageDelegateServer::instance();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (failures_.empty() && std::chrono::steady_clock::now() < end) {
            const uint64_t seen = server.postGeneration();
            server.manualDispatcher().pump();
            if (failures_.empty())
                server.waitForPost(seen, std::chrono::milliseconds(50));
        }
        server.manualDispatcher().pump();
        return failures_;
    }

    ShellFailureHandler handler()
    {
        return [this](const String& path, const String& reason) { failures_.emplace_back(toUtf8(path), toUtf8(reason)); };
    }

    std::vector<std::pair<std::string, std::string>> failures_;
    std::string path_ = dir().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    zarn::test::ScopedEnv pathEnv_{"PATH", path_.c_str()};
};

} // namespace

// The launcher is not waited for where it is started: its failing end reaches
// the handler later, on the thread that pumps the delegates, with the path
// and the reason; a launch that ends well tells nothing.
TEST_F(ShellLaunchTest, AFailingLauncherIsToldLaterWithThePathAndWhy)
{
    launcher(3, "xdg-open: no method available for opening 'bom oval_1.kml'");
    ASSERT_TRUE(openWithShell(u"/tracks/bom oval_1.kml", handler()));
    EXPECT_FALSE(ended()) << "waited for the launcher";
    EXPECT_TRUE(told(std::chrono::milliseconds(300)).empty());
    letItEnd();
    const auto got = told(std::chrono::seconds(30));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, "/tracks/bom oval_1.kml");
    EXPECT_EQ(got[0].second, "the desktop has no program for it (xdg-open: no method available for opening 'bom "
                             "oval_1.kml')");

    failures_.clear();
    ASSERT_TRUE(exploreFolder(u"/tracks", handler()));
    letItEnd();
    EXPECT_EQ(told(std::chrono::seconds(30)).size(), 1u);

    // The installed handler takes launches that bring none.
    failures_.clear();
    const ShellFailureHandler previous = setShellFailureHandler(handler());
    ASSERT_TRUE(openWithShell(u"/tracks/b.kml"));
    letItEnd();
    const auto byDefault = told(std::chrono::seconds(30));
    setShellFailureHandler(previous);
    ASSERT_EQ(byDefault.size(), 1u);
    EXPECT_EQ(byDefault[0].first, "/tracks/b.kml");

    failures_.clear();
    launcher(0, "");
    fs::remove(ended_);
    ASSERT_TRUE(openWithShell(u"/tracks/c.kml", handler()));
    letItEnd();
    for (int i = 0; i < 300 && !ended(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(ended());
    EXPECT_TRUE(told(std::chrono::milliseconds(500)).empty());
}

TEST_F(ShellTest, DeleteRemovesFilesAndFolders)
{
    put("tree/a/b.txt");
    put("single.txt");
    EXPECT_TRUE(deletePath(at("tree"), false));
    EXPECT_FALSE(exists("tree"));
    EXPECT_TRUE(deletePath(at("single.txt"), false));
    EXPECT_FALSE(deletePath(at("single.txt"), false));
    EXPECT_FALSE(deletePath(u"", false));
}

TEST_F(ShellTest, DeleteToTheTrashKeepsWhatCameFrom)
{
    put("work/report 1.txt", "first");
    EXPECT_TRUE(deletePath(at("work/report 1.txt"), true));
    EXPECT_FALSE(exists("work/report 1.txt"));
    EXPECT_EQ(get("data/Trash/files/report 1.txt"), "first");
    const std::string info = get("data/Trash/info/report 1.txt.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    EXPECT_NE(info.find("Path=" + (dir() / "work").native() + "/report%201.txt\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);

    // A second item of the same name gets a name of its own.
    put("work/report 1.txt", "second");
    EXPECT_TRUE(deletePath(at("work/report 1.txt"), true));
    EXPECT_EQ(get("data/Trash/files/report 1.txt.2"), "second");
    EXPECT_TRUE(exists("data/Trash/info/report 1.txt.2.trashinfo"));

    put("work/folder/x.txt");
    EXPECT_TRUE(deletePath(at("work/folder/"), true));
    EXPECT_TRUE(exists("data/Trash/files/folder/x.txt"));
    EXPECT_FALSE(deletePath(at("work/missing"), true));
}

TEST_F(ShellTest, TransfersCopyMoveAndRename)
{
    EXPECT_TRUE(shellTransfer(shellop::kCopy, {}, {}));

    put("src/a.txt", "a");
    put("src/b.txt", "b");
    // Several sources, one destination: a folder, made when missing.
    EXPECT_TRUE(shellTransfer(shellop::kCopy, {at("src/a.txt"), at("src/b.txt")}, {at("out")}));
    EXPECT_EQ(get("out/a.txt"), "a");
    EXPECT_EQ(get("out/b.txt"), "b");
    EXPECT_TRUE(exists("src/a.txt"));

    // One destination per source: the full new names.
    EXPECT_TRUE(shellTransfer(shellop::kMove, {at("src/a.txt"), at("src/b.txt")}, {at("m/one.txt"), at("m/two.txt")}));
    EXPECT_EQ(get("m/one.txt"), "a");
    EXPECT_FALSE(exists("src/a.txt"));

    // A single source into an existing folder keeps its name.
    EXPECT_TRUE(shellMove(at("m/one.txt"), at("out")));
    EXPECT_EQ(get("out/one.txt"), "a");

    // Nobody can be asked, so an existing target is never overwritten.
    put("x.txt", "new");
    EXPECT_FALSE(shellTransfer(shellop::kCopy, {at("x.txt")}, {at("out/a.txt")}));
    EXPECT_EQ(get("out/a.txt"), "a");

    // Rename: a bare name stays in the source's folder.
    EXPECT_TRUE(shellTransfer(shellop::kRename, {at("m/two.txt")}, {u"renamed.txt"}));
    EXPECT_EQ(get("m/renamed.txt"), "b");

    // Folders are copied whole, but never into themselves.
    EXPECT_TRUE(shellTransfer(shellop::kCopy, {at("out")}, {at("copy")}));
    EXPECT_EQ(get("copy/one.txt"), "a");
    EXPECT_FALSE(shellTransfer(shellop::kCopy, {at("out")}, {at("out/inner")}));
    EXPECT_FALSE(exists("out/inner"));

    // Destination lists must fit the sources.
    EXPECT_FALSE(shellTransfer(shellop::kCopy, {at("x.txt"), at("out/a.txt"), at("out/b.txt")},
                               {at("d1"), at("d2")}));
    EXPECT_FALSE(shellTransfer(shellop::kMove, {at("x.txt")}, {}));
    EXPECT_FALSE(shellTransfer(shellop::kCopy, {at("missing")}, {at("d3")}));

    // Delete goes to the trash.
    EXPECT_TRUE(shellTransfer(shellop::kDelete, {at("x.txt")}, {}));
    EXPECT_EQ(get("data/Trash/files/x.txt"), "new");
    EXPECT_TRUE(runs_.empty());
}

// Each item that was not done comes back with a reason naming it; the others
// are done, and nothing in the way is replaced.
TEST_F(ShellTest, RefusedItemsAreToldWithTheirReason)
{
    put("src/a.txt", "a");
    put("src/b.txt", "b");
    put("src/sub/c.txt", "c");
    put("dest/b.txt", "kept");
    struct Case {
        const char* source;
        const char* reason;
    };
    const std::vector<ShellTransferRefusal> refused =
        shellTransferItems(shellop::kMove, {at("src/a.txt"), at("src/b.txt"), at("src/gone.txt"), at("src")},
                           {at("dest"), at("dest"), at("dest"), at("src/sub")});
    const std::vector<Case> expected = {
        {"src/b.txt", "\"b.txt\" already exists in \"dest\"."},
        {"src/gone.txt", "\"gone.txt\" no longer exists."},
        {"src", "\"src\" cannot go into itself."},
    };
    ASSERT_EQ(refused.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(refused[i].source, at(expected[i].source));
        EXPECT_EQ(toUtf8(refused[i].reason), expected[i].reason);
    }
    EXPECT_EQ(get("dest/a.txt"), "a") << "the free item went";
    EXPECT_EQ(get("dest/b.txt"), "kept");
    EXPECT_EQ(get("src/b.txt"), "b");
    EXPECT_TRUE(exists("src/sub/c.txt"));

    // A rename onto a name in use is refused the same way.
    const auto renamed = shellTransferItems(shellop::kRename, {at("src/b.txt")}, {u"sub"});
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(toUtf8(renamed[0].reason), "\"sub\" already exists in \"src\".");
    EXPECT_TRUE(shellTransferItems(shellop::kCopy, {}, {}).empty());
    EXPECT_EQ(shellTransferItems(shellop::kCopy, {at("src/b.txt")}, {}).size(), 1u);
}

// A program that cannot be started says why.
TEST(ShellRunnerTest, ProgramThatCannotStartGivesTheReason)
{
    errno = 0;
    EXPECT_EQ(runProcess({"/nonexistent/vantic-no-such-program"}, false), -1);
    EXPECT_EQ(errno, ENOENT);
}

// The real runner: a started program gets the three standard streams and
// nothing else this program opened.
TEST(ShellRunnerTest, StartedProgramsInheritOnlyTheStandardStreams)
{
    const int leaked = ::open("/dev/null", O_RDONLY); // no O_CLOEXEC on purpose
    ASSERT_GE(leaked, 3);
    const std::string check = "test ! -e /proc/$$/fd/" + std::to_string(leaked);
    EXPECT_EQ(runProcess({"sh", "-c", check}, true), 0);
    EXPECT_EQ(runProcess({"sh", "-c", "test -e /proc/$$/fd/2"}, true), 0);
    ::close(leaked);
}
