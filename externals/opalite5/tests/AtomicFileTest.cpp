/*
 * Saves sample trees into real folders through OP5_save and checks what is on disk afterwards: the
 * target's bytes, permissions, owner and links, and the names left beside it. A test that saves
 * with success compares the file with image() of the same session, or reopens it and reads its
 * values back. The failing saves are provoked with means of the system, such as a file-size limit,
 * a missing folder or withdrawn permissions. Two of those change state that outlives the save, the
 * process limits and a folder's mode, so they put it back before the test ends.
 */
#include "opalite5/op5.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AtomicFile.h"
#include "SampleDocument.h"
#include "StoreTestSupport.h"

namespace {

using namespace op5test;
namespace fs = std::filesystem;

// directory_iterator gives entries in no fixed order, so the names are sorted to compare with a
// written-out list. Folders and links in the folder count as names too; their contents do not.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The widened path has a name of its own so that it is still alive while OP5_save runs with the
// params built from it.
uint32_t saveTo(OP5_SESSION session, const fs::path& path)
{
    const std::u16string wide = widen(path.string());
    const OP5_PARAMS params = pathParams(wide);
    return OP5_save(session, &params);
}

TEST(Op5AtomicFileTest, SaveReplacesTheTargetAndLeavesNothingElse)
{
    TempDir dir;
    writeFile(dir / "doc.zvs", bytesOf("old content"));
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, and from
    // 0600, so the check at the end can tell kept permissions from those of a newly made file.
    fs::permissions(dir / "doc.zvs", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Session s;
    buildSample(s.root());
    ASSERT_EQ(saveTo(s.handle(), dir / "doc.zvs"), OP5_OK) << s.error();
    EXPECT_EQ(readFile(dir / "doc.zvs"), image(s.handle()));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"doc.zvs"});
    // The replaced file keeps its permissions.
    EXPECT_EQ(fs::status(dir / "doc.zvs").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Puts temporaries of several kinds beside the target, saves once and expects exactly the kept
// names plus the document. Names of a dead child and of a reused PID must go whatever their age;
// names that cannot be matched to a process here go by age alone.
TEST(Op5AtomicFileTest, ASaveRemovesOnlyTheTemporariesOfGoneWriters)
{
    TempDir dir;
    const std::string target = (dir / "doc.zvs").string();
    // Start times count in clock ticks: a child forked in the tick this test
    // program started in would share our start time, and the "reused" name
    // below would be our own live one. Fork again until the ticks differ.
    const auto startOf = [&](long pid) {
        const std::string name = fs::path(op5::AtomicFile::temporaryName(target, pid, 0)).filename().string();
        // The counter passed above is 0, one digit, so a name ends like "-4711-0". size() - 3 is
        // then the last digit of the start time, the search finds the dash before 4711, and the
        // result is "-4711-0". A counter of two digits would make the search stop at the wrong
        // dash.
        return name.substr(name.rfind('-', name.size() - 3));
    };
    pid_t child = -1;
    std::string childName;
    for (int attempt = 0; attempt < 50; ++attempt) {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must not return into the test body, or a second process would run the rest
            // of the tests. pause() comes back after a handled signal, hence the loop.
            for (;;)
                ::pause();
        }
        // Taken while the child runs: once it is reaped, no process has this PID and its start
        // time can no longer be looked up.
        childName = fs::path(op5::AtomicFile::temporaryName(target, child, 3)).filename().string();
        const bool sameTick = startOf(child) == startOf(::getpid());
        if (sameTick || childName.empty()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            // Our own start time is fixed, so waiting lets the next child start in a later tick.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        break;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_FALSE(childName.empty());
    const std::string own = std::to_string(::getpid());
    // This name and the next carry our own PID and start time, those of a writer still running, so
    // both must stay.
    const std::string live = fs::path(op5::AtomicFile::temporaryName(target, ::getpid(), 999)).filename().string();
    const std::string liveOther =
        fs::path(op5::AtomicFile::temporaryName((dir / "other.zvs").string(), ::getpid(), 5)).filename().string();
    // Our PID with the dead child's start time: a writer whose PID was reused.
    std::string reused = childName;
    // Looking for the dashes on both sides keeps a short PID from matching digits inside another
    // field. The + 2 removes those two dashes, and the new text brings them back.
    reused.replace(reused.find("-" + std::to_string(child) + "-"), std::to_string(child).size() + 2, "-" + own + "-");

    // Another boot or PID namespace, or the older naming: only by age.
    const std::vector<std::string> oldUnmatched{".doc.zvs.~op5-0badf00d-2-2-2", ".doc.zvs.~op5-77-0"};
    // The "-zz" name is made old below and still has to stay, because age counts for names of the
    // pattern alone. "doc.zvs.~op5-1-1" lacks the leading dot of the temporaries.
    const std::vector<std::string> kept{live,
                                        liveOther,
                                        ".doc.zvs.~op5-0badf00d-1-1-1", // recent
                                        ".doc.zvs.~op5-77-1",          // recent
                                        ".doc.zvs.~op5-zz",             // not the pattern, old
                                        "doc.zvs.~op5-1-1",
                                        "notes.txt"};
    for (const auto& names : {std::vector<std::string>{childName, reused}, oldUnmatched, kept})
        for (const std::string& name : names)
            writeFile(dir / name, bytesOf("partial"));
    // Eight days must be past the age limit of the save, while files written a moment ago must be
    // within it.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 8);
    for (const std::string& name : {oldUnmatched[0], oldUnmatched[1], std::string(".doc.zvs.~op5-zz")})
        fs::last_write_time(dir / name, old);

    Session s;
    buildSample(s.root());
    ASSERT_EQ(saveTo(s.handle(), dir / "doc.zvs"), OP5_OK) << s.error();
    // The target did not exist before the save, so its name is added here; the sort matches the
    // order of namesIn.
    std::vector<std::string> expected = kept;
    expected.push_back("doc.zvs");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
}

TEST(Op5AtomicFileTest, FailedWriteLeavesTheTargetUntouched)
{
    TempDir dir;
    const std::vector<uint8_t> old = bytesOf("the old document");
    writeFile(dir / "doc.zvs", old);
    Session s;
    buildSample(s.root());

    // A full disk, simulated by a file-size limit.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // save can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // The sample holds a value of 70000 bytes, so 20000 is reached in the middle of writing. Just
    // the soft limit is lowered; the hard one stays, which lets an ordinary user raise it again.
    limited.rlim_cur = 20000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked after the limit and the signal are restored, so that a
    // failing check can still write its own output.
    const uint32_t result = saveTo(s.handle(), dir / "doc.zvs");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, OP5_E_WRITE);
    EXPECT_NE(s.error().find("doc.zvs"), std::string::npos) << s.error();
    EXPECT_EQ(readFile(dir / "doc.zvs"), old);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"doc.zvs"});
}

TEST(Op5AtomicFileTest, MissingFolderFails)
{
    TempDir dir;
    Session s;
    buildSample(s.root());
    EXPECT_EQ(saveTo(s.handle(), dir / "missing" / "doc.zvs"), OP5_E_WRITE);
    EXPECT_NE(s.error().find("missing"), std::string::npos);
    // A folder where the file should be.
    std::filesystem::create_directory(dir / "taken.zvs");
    EXPECT_EQ(saveTo(s.handle(), dir / "taken.zvs"), OP5_E_WRITE);
    // One name proves two things: the save did not create the "missing" folder, and the attempt on
    // "taken.zvs" left no temporary beside it.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"taken.zvs"});
}

TEST(Op5AtomicFileTest, ReadOnlyFolderFails)
{
    TempDir dir;
    Session s;
    buildSample(s.root());
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    fs::create_directory(dir / "locked");
    writeFile(dir / "locked" / "doc.zvs", bytesOf("old"));
    // The folder can be listed and entered, but no file can be made in it. The document itself
    // stays writable, so the error shows that the save does not fall back to writing in place.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(saveTo(s.handle(), dir / "locked" / "doc.zvs"), OP5_E_WRITE);
    // Removing the file inside needs write permission on the folder, so it is given back for the
    // cleanup.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(readFile(dir / "locked" / "doc.zvs"), bytesOf("old"));
}

TEST(Op5AtomicFileTest, SavingOverTheFileASessionStreamsFrom)
{
    TempDir dir;
    Session original;
    buildSample(original.root());
    ASSERT_EQ(saveTo(original.handle(), dir / "log.stf"), OP5_OK);

    Session streamed;
    const std::u16string path = widen((dir / "log.stf").string());
    const OP5_PARAMS open = pathParams(path);
    ASSERT_EQ(OP5_open(streamed.handle(), &open), OP5_OK);
    ASSERT_TRUE(OP5_isStreamed(streamed.handle()));
    OP5_ITEM bitmaps = OP5_getItem(OP5_getItem(streamed.root(), 23, 0), 136, 0);
    OP5_ITEM big = OP5_getItem(bitmaps, 137, 4);
    const std::vector<uint8_t> expected = pattern(70000, 5);
    // A null pointer for a value that exists means that its bytes are still on disk. Without this
    // the test would not exercise saving from the file being replaced.
    ASSERT_EQ(OP5_getValuePtr(big, OP5_VID_DATA), nullptr);

    // Edit and save over the very file the values are read from, twice.
    setNumber<uint32_t>(streamed.root(), 10000, 42);
    ASSERT_EQ(saveTo(streamed.handle(), dir / "log.stf"), OP5_OK) << streamed.error();
    // The second save has to find the 70000 bytes after the first one has replaced the file they
    // came from.
    ASSERT_EQ(saveTo(streamed.handle(), dir / "log.stf"), OP5_OK) << streamed.error();
    EXPECT_EQ(bytes(big, OP5_VID_DATA), expected);

    Session reopened;
    ASSERT_EQ(OP5_open(reopened.handle(), &open), OP5_OK) << reopened.error();
    EXPECT_EQ(number<uint32_t>(reopened.root(), 10000), 42u);
    OP5_ITEM again = OP5_getItem(OP5_getItem(OP5_getItem(reopened.root(), 23, 0), 136, 0), 137, 4);
    EXPECT_EQ(bytes(again, OP5_VID_DATA), expected);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"log.stf"});
}

TEST(Op5AtomicFileTest, SavingThroughALinkKeepsTheLink)
{
    TempDir dir;
    writeFile(dir / "real.zvs", bytesOf("old"));
    fs::create_symlink(dir / "real.zvs", dir / "link.zvs");
    Session s;
    buildSample(s.root());
    ASSERT_EQ(saveTo(s.handle(), dir / "link.zvs"), OP5_OK) << s.error();
    // A rename onto the path as given would have put a regular file in place of the link; the new
    // bytes must land in real.zvs.
    EXPECT_TRUE(fs::is_symlink(dir / "link.zvs"));
    EXPECT_EQ(readFile(dir / "real.zvs"), image(s.handle()));
}

// A file without write permission is refused before anything is written,
// also for the super-user, and the reason is the session's error.
TEST(Op5AtomicFileTest, AReadOnlyTargetIsRefusedWithItsReason)
{
    TempDir dir;
    writeFile(dir / "doc.zvs", bytesOf("old"));
    fs::permissions(dir / "doc.zvs", fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink(dir / "doc.zvs", dir / "link.zvs");
    Session s;
    buildSample(s.root());
    for (const char* name : {"doc.zvs", "link.zvs"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(saveTo(s.handle(), dir / name), OP5_E_WRITE);
        // Both rounds look for doc.zvs, so a save through link.zvs has to name the file that the
        // link leads to.
        EXPECT_NE(s.error().find((dir / "doc.zvs").string() + "' is read-only: Permission denied"), std::string::npos)
            << s.error();
    }
    EXPECT_EQ(readFile(dir / "doc.zvs"), bytesOf("old"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"doc.zvs", "link.zvs"}));
}

// The replaced file keeps its owner: only the super-user can give a file to
// another user, so only it can make the check bite; others keep their own.
TEST(Op5AtomicFileTest, TheReplacedFileKeepsItsOwner)
{
    TempDir dir;
    writeFile(dir / "doc.zvs", bytesOf("old"));
    if (::geteuid() == 0) {
        // With an owner other than root, a file newly made by root and not given back would show
        // in the comparison below.
        ASSERT_EQ(::chown((dir / "doc.zvs").c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat((dir / "doc.zvs").c_str(), &before), 0);
    Session s;
    buildSample(s.root());
    ASSERT_EQ(saveTo(s.handle(), dir / "doc.zvs"), OP5_OK) << s.error();
    struct stat after {};
    ASSERT_EQ(::stat((dir / "doc.zvs").c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(readFile(dir / "doc.zvs"), image(s.handle()));
}

TEST(Op5AtomicFileTest, UnsupportedSaveKinds)
{
    Session s;
    const OP5_PARAMS handle{OP5_KIND_HANDLE, 0, 0, 1};
    EXPECT_EQ(OP5_save(s.handle(), &handle), OP5_E_GENERAL);
    EXPECT_EQ(OP5_save(s.handle(), nullptr), OP5_E_GENERAL);
    const std::u16string empty;
    // The kind is valid here and the name is empty, which gives OP5_E_FILE, unlike the
    // OP5_E_GENERAL of an unsupported kind or missing params.
    const OP5_PARAMS noName = pathParams(empty);
    EXPECT_EQ(OP5_save(s.handle(), &noName), OP5_E_FILE);
}

} // namespace
