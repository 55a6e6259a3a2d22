/*
 * Exercises the file helpers against real files in a temporary folder: times, whole-file reads and
 * writes, copying, moving, atomic replacement, temporary names, numbered names and disk space,
 * plus the pure time and size formatting. Most tests put files in place, call a helper with a full
 * path and then look at the disk directly, often counting folder entries to prove that no helper
 * file stayed behind. Failures are reported in two styles, a false or zero result or an exception,
 * and the tests fix which helper uses which. Time zone, TMPDIR, umask and the temporary name
 * service are process-wide, so tests that change them must put them back.
 */
#include "zarn/os/Files.h"

#include "zarn/base/Exception.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/os/Path.h"
#include "zarn/io/Stream.h"

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

using namespace zarn;
namespace fs = std::filesystem;

namespace {

using zarn::test::ScopedEnv;

class FilesTest : public zarn::test::TempDirTest {
protected:
    FilesTest() : TempDirTest("zarn-files") {}

    // Sets access and modification time alike, to a whole second, so that later comparisons are
    // exact. A failed ASSERT leaves this helper but not the calling test.
    void setModified(const char* name, time_t seconds) const
    {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file(name).c_str(), times, 0), 0);
    }
    // Counts what lies directly in the test folder. Links and subfolders count as one each, and
    // their contents do not count.
    size_t entries() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()));
    }
};

mode_t currentUmask()
{
    // The umask can be read only by setting it, so a throwaway value goes in and the old one is
    // put back at once. In between, a file created by another thread would get the wrong mask.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

TEST(FileTimeTest, TicksAndConversions)
{
    EXPECT_EQ(fileTimeFromUnix(0, 0), kFileTimeUnixEpoch);
    // 11644473600 seconds lie between the start of 1601 and the start of 1970, so this input lands
    // exactly on tick 0.
    EXPECT_EQ(fileTimeFromUnix(-11644473600ll, 0), 0u);
    EXPECT_EQ(fileTimeFromUnix(-11644473601ll, 0), 0u); // before 1601 clamps
    EXPECT_GT(currentFileTime(), fileTimeFromUnix(1700000000, 0));
    // One tick short of four full days still gives 3: the division drops the remainder.
    EXPECT_EQ(ticksToDays(3 * kFileTimeTicksPerDay + kFileTimeTicksPerDay - 1), 3u);
    EXPECT_EQ(ticksToHours(kFileTimeTicksPerDay), 24u);
    // The high half comes first: 1 * 2^32 + 2 = 0x100000002.
    EXPECT_EQ(makeUint64(1, 2), 0x100000002ull);
    EXPECT_EQ(makeUint64(0, 0xFFFFFFFFu), 0xFFFFFFFFull);
}

TEST(FileTimeTest, FormatIsLocalShortDateAndTimeWithoutSeconds)
{
    {
        // The C library reads TZ again when tzset is called, so each change of the variable needs
        // one. The last call stands outside the blocks because ScopedEnv has restored TZ by then.
        ScopedEnv tz("TZ", "UTC");
        ::tzset();
        // 2001-09-09 01:46:40 UTC in the C locale.
        EXPECT_EQ(formatFileTime(fileTimeFromUnix(1000000000, 0)), u"09/09/01 01:46");
    }
    {
        ScopedEnv tz("TZ", "EST5");
        ::tzset();
        // EST5 is five hours behind UTC, so 01:46 on the 9th becomes 20:46 on the 8th and the date
        // has to change too.
        EXPECT_EQ(formatFileTime(fileTimeFromUnix(1000000000, 0)), u"09/08/01 20:46");
    }
    ::tzset();
}

TEST_F(FilesTest, FileTimesAndSizes)
{
    put("f.txt", "12345");
    setModified("f.txt", 1000000000);
    EXPECT_EQ(readFileTime(at("f.txt")), fileTimeFromUnix(1000000000, 0));
    EXPECT_EQ(fileTimeOrZero(at("f.txt")), fileTimeFromUnix(1000000000, 0));
    EXPECT_EQ(fileSizeOrZero(at("f.txt")), 5u);
    // Zero stands for "not readable" here, so a missing file and an empty one give the same size.
    // readFileTime and fileAge throw instead.
    EXPECT_EQ(fileTimeOrZero(at("missing")), 0u);
    EXPECT_EQ(fileSizeOrZero(at("missing")), 0u);
    try {
        readFileTime(at("missing"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Cannot read file time of '" + at("missing") + u"'.");
    }
    EXPECT_THROW(fileAge(at("missing")), Exception);
}

TEST_F(FilesTest, AgeInDaysRoundsDown)
{
    put("old.log");
    // Three and a half days. The half day keeps the result at 3 even if some seconds pass between
    // setting the time and reading it.
    setModified("old.log", std::time(nullptr) - (3 * 86400 + 43200));
    EXPECT_EQ(fileAgeDays(at("old.log")), 3u);
    put("future.log");
    setModified("future.log", std::time(nullptr) + 86400);
    // A time in the future gives age 0. A plain unsigned subtraction would wrap round to a huge
    // age.
    EXPECT_EQ(fileAge(at("future.log")), 0u);
}

TEST_F(FilesTest, TouchAndReadOnly)
{
    put("t.txt");
    setModified("t.txt", 1000000000);
    touchFile(at("t.txt"));
    EXPECT_GT(readFileTime(at("t.txt")), fileTimeFromUnix(1000000000, 0));
    touchFile(at("missing")); // ignored
    EXPECT_FALSE(fs::exists(file("missing")));

    EXPECT_TRUE(setReadOnly(at("t.txt"), true));
    EXPECT_TRUE(isReadOnlyFile(at("t.txt")));
    // Making a file read-only takes away writing but must leave the owner able to read it.
    EXPECT_EQ(fs::status(file("t.txt")).permissions() & fs::perms::owner_read, fs::perms::owner_read);
    EXPECT_TRUE(setReadOnly(at("t.txt"), false));
    EXPECT_FALSE(isReadOnlyFile(at("t.txt")));
    EXPECT_FALSE(setReadOnly(at("missing"), true));
}

TEST_F(FilesTest, WholeFileBytes)
{
    const uint8_t bytes[] = {0, 1, 2, 0xFF, '\r', '\n'};
    ASSERT_TRUE(writeFileBytes(at("b.bin"), bytes, sizeof bytes));
    // The vector starts with other content to show that reading replaces it rather than appending.
    // The bytes include a zero and a CR LF pair, which must come back unchanged.
    std::vector<uint8_t> back = {9, 9};
    readFileBytes(at("b.bin"), back);
    EXPECT_EQ(back, std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));

    ASSERT_TRUE(writeFileBytes(at("b.bin"), bytes, 2)); // truncates
    readFileBytes(at("b.bin"), back);
    EXPECT_EQ(back.size(), 2u);

    put("empty.bin", "");
    readFileBytes(at("empty.bin"), back);
    EXPECT_TRUE(back.empty());

    EXPECT_THROW(readFileBytes(at("missing"), back), WinApiException);
    EXPECT_FALSE(writeFileBytes(at("no/such/dir/x.bin"), bytes, 1));
}

TEST_F(FilesTest, TextIsReadWithUnixLineEnds)
{
    // A CR is dropped only when an LF follows it. In "two\r\n\rthree" the first CR goes and the
    // second stays.
    put("crlf.txt", "one\r\ntwo\r\n\rthree\n");
    EXPECT_EQ(readFileText(at("crlf.txt")), "one\ntwo\n\rthree\n");
    // A missing file reads as empty text, unlike readFileBytes, which throws. A caller who must
    // tell the two apart has to check for the file first.
    EXPECT_EQ(readFileText(at("missing")), "");

    put("utf8.txt", "caf\xC3\xA9\r\n");
    EXPECT_EQ(readFileTextUtf8(at("utf8.txt")), u"caf\u00e9\n");

    struct Case {
        const char* content;
        std::vector<String> lines;
    };
    // A line end closes a line and does not open another: "x\n" is one line, "x\n\ny\n" is three
    // with an empty one in the middle, and an empty file has none.
    const Case cases[] = {
        {"a\r\nb\nc", {u"a", u"b", u"c"}},
        {"x\n", {u"x"}},
        {"x\n\ny\n", {u"x", u"", u"y"}},
        {"", {}},
        {"caf\xC3\xA9", {u"caf\u00e9"}},
    };
    for (const Case& c : cases) {
        put("lines.txt", c.content);
        EXPECT_EQ(readLines(at("lines.txt")), c.lines) << c.content;
    }
    EXPECT_TRUE(readLines(at("missing")).empty());
}

TEST_F(FilesTest, FilesEqualComparesContent)
{
    std::string big(1500, 'a');
    put("a.bin", big);
    put("b.bin", big);
    std::string changed = big;
    // The sizes are equal and the only difference is at byte 1200, so neither the size nor the
    // start of the files can decide. short.bin is the opposite case, a pure prefix one byte
    // shorter.
    changed[1200] = 'b';
    put("c.bin", changed);
    put("short.bin", big.substr(0, 1499));
    put("e1.bin", "");
    put("e2.bin", "");
    EXPECT_TRUE(filesEqual(at("a.bin"), at("b.bin")));
    EXPECT_FALSE(filesEqual(at("a.bin"), at("c.bin")));
    EXPECT_FALSE(filesEqual(at("a.bin"), at("short.bin")));
    EXPECT_TRUE(filesEqual(at("e1.bin"), at("e2.bin")));
    EXPECT_THROW(filesEqual(at("a.bin"), at("missing")), WinApiException);
}

TEST_F(FilesTest, DeleteAndCopy)
{
    put("src.txt", "source");
    setModified("src.txt", 1000000000);
    put("dst.txt", "target");
    // With false as the last argument an existing target is kept and the copy fails; with true it
    // is overwritten.
    EXPECT_FALSE(copyFile(at("src.txt"), at("dst.txt"), false));
    EXPECT_EQ(get("dst.txt"), "target");
    EXPECT_TRUE(copyFile(at("src.txt"), at("dst.txt"), true));
    EXPECT_EQ(get("dst.txt"), "source");
    // The copy carries the source's modification time, not the time of copying.
    EXPECT_EQ(readFileTime(at("dst.txt")), fileTimeFromUnix(1000000000, 0));
    EXPECT_TRUE(copyFile(at("src.txt"), at("new.txt"), false));
    EXPECT_FALSE(copyFile(at("missing"), at("x.txt"), true));

    EXPECT_TRUE(deleteFile(at("new.txt")));
    EXPECT_FALSE(deleteFile(at("new.txt")));
    fs::create_directory(dir() / "folder");
    EXPECT_FALSE(deleteFile(at("folder")));
}

TEST_F(FilesTest, MoveReplacesTheTarget)
{
    put("from.txt", "moved");
    put("to.txt", "replaced");
    EXPECT_TRUE(moveFile(at("from.txt"), at("to.txt")));
    EXPECT_EQ(get("to.txt"), "moved");
    EXPECT_FALSE(fs::exists(file("from.txt")));
    // The first move took the source away, so repeating it fails.
    EXPECT_FALSE(moveFile(at("from.txt"), at("to.txt")));

    fs::create_directory(dir() / "folder");
    put("x.txt");
    // A file cannot take the place of a folder, and the failed move must leave the source where it
    // was.
    EXPECT_FALSE(moveFile(at("x.txt"), at("folder")));
    EXPECT_TRUE(fs::exists(file("x.txt")));

    ::chmod(file("x.txt").c_str(), 0600);
    EXPECT_TRUE(moveFile(at("x.txt"), at("y.txt"), kMoveResetPermissions));
    struct stat st {};
    ASSERT_EQ(::stat(file("y.txt").c_str(), &st), 0);
    // The flag gives the moved file the mode of a newly made one instead of its own 0600. With a
    // umask of 022 that is 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~currentUmask());
}

TEST_F(FilesTest, MoveAcrossFileSystemsCopiesDurably)
{
    struct stat here {}, shm {};
    // Different device numbers prove that a plain rename cannot do the job. On the same device the
    // copying path would go untested, so the test is skipped.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir().c_str(), &here) != 0 || shm.st_dev == here.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    const zarn::test::TempDir other("zarn-move", "/dev/shm");
    other.put("src.bin", "across");
    ::chmod(other.file("src.bin").c_str(), 0640);
    put("dst.bin", "old");
    EXPECT_TRUE(moveFile(other.at("src.bin"), at("dst.bin")));
    EXPECT_EQ(get("dst.bin"), "across");
    EXPECT_FALSE(fs::exists(other.file("src.bin")));
    // The mode is that of the source, which was set to 0640, and not that of the dst.bin it
    // replaced.
    EXPECT_EQ(fs::status(file("dst.bin")).permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(entries(), 1u); // no helper file left beside the target
}

TEST_F(FilesTest, AtomicWriteKeepsPermissionsAndLeavesTheOldFileOnFailure)
{
    put("target.txt", "old");
    ::chmod(file("target.txt").c_str(), 0640);
    std::error_code ec;
    fs::create_symlink("target.txt", dir() / "link.txt", ec);
    ASSERT_FALSE(ec);
    // Builds a writer callback for a given text. It keeps just the pointer, which is enough for
    // string literals.
    const auto writeText = [](const char* text) {
        return [text](TStream& s) { s.write(text, std::strlen(text)); };
    };
    std::vector<AtomicWriteStep> steps;
    // Notes the failed step and returns, so the steps vector stays empty as long as nothing fails.
    const auto record = [&steps](AtomicWriteStep step, const Exception&) { steps.push_back(step); };

    // Through the link: the file it points to is replaced, the link stays.
    writeFileAtomically(at("link.txt"), writeText("new"), record);
    EXPECT_EQ(get("target.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir() / "link.txt"));
    EXPECT_EQ(fs::status(file("target.txt")).permissions(), static_cast<fs::perms>(0640));
    EXPECT_TRUE(steps.empty());

    // The writer fails halfway: the caller's error wins, nothing else changes.
    const auto failing = [](TStream& s) {
        s.write("partial", 7);
        throw Exception(u"writer failed");
    };
    // A handler that throws replaces the original exception with its own, which lets a caller turn
    // file errors into its own error type.
    const auto throwOwn = [](AtomicWriteStep step, const Exception& e) {
        EXPECT_EQ(step, AtomicWriteStep::Write);
        throw std::runtime_error(toUtf8(e.message()));
    };
    EXPECT_THROW(writeFileAtomically(at("target.txt"), failing, throwOwn), std::runtime_error);
    // A failure handler that returns leaves the original exception to travel on.
    EXPECT_THROW(writeFileAtomically(at("target.txt"), failing, record), Exception);
    // One entry: the successful write reported nothing and throwOwn does not record, so this comes
    // from the last call alone.
    EXPECT_EQ(steps, std::vector<AtomicWriteStep>{AtomicWriteStep::Write});
    EXPECT_EQ(get("target.txt"), "new");
    // The two entries are target.txt and link.txt.
    EXPECT_EQ(entries(), 2u); // no temporary file left behind

    // No temporary file in a missing folder: nothing is created.
    steps.clear();
    EXPECT_THROW(writeFileAtomically(at("missing/x.txt"), writeText("x"), record), Exception);
    EXPECT_EQ(steps, std::vector<AtomicWriteStep>{AtomicWriteStep::CreateTemporary});
    EXPECT_EQ(entries(), 2u);
}

// A failed save names the place and gives this system's reason.
TEST_F(FilesTest, AtomicWriteFailuresNameTheFileAndWhy)
{
    put("locked.txt", "old");
    ::chmod(file("locked.txt").c_str(), 0444);
    struct Case {
        const char* target;
        std::string message;
    };
    const Case cases[] = {
        {"missing/x.txt", "Cannot create a file in '" + file("missing") + "': No such file or directory"},
        {"locked.txt", "'" + file("locked.txt") + "' is read-only: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        try {
            writeFileAtomically(at(c.target), [](TStream& s) { s.write("new", 3); },
                                [](AtomicWriteStep, const Exception&) {});
            FAIL() << "written";
        } catch (const Exception& e) {
            EXPECT_EQ(toUtf8(e.message()), c.message);
        }
    }
}

// Every writer of whole files replaces them as the data store does: a file
// that may not be written is refused before anything is written, with its
// reason, and the old file stays.
TEST_F(FilesTest, AtomicWriteRefusesAReadOnlyFile)
{
    put("locked.txt", "old");
    ::chmod(file("locked.txt").c_str(), 0444);
    std::error_code ec;
    fs::create_symlink("locked.txt", dir() / "link.txt", ec);
    ASSERT_FALSE(ec);
    bool wrote = false;
    for (const char* name : {"locked.txt", "link.txt"}) {
        SCOPED_TRACE(name);
        std::vector<AtomicWriteStep> steps;
        try {
            writeFileAtomically(
                at(name),
                [&wrote](TStream& s) {
                    wrote = true;
                    s.write("new", 3);
                },
                [&steps](AtomicWriteStep step, const Exception&) { steps.push_back(step); });
            FAIL() << "written";
        } catch (const WinApiException& e) {
            // Even when link.txt is given, the message names locked.txt, the file that is really
            // read-only.
            EXPECT_NE(toUtf8(e.message()).find(file("locked.txt") + "' is read-only"), std::string::npos)
                << toUtf8(e.message());
            EXPECT_EQ(e.errorCode(), winerror::kAccessDenied);
        }
        // The refusal is reported under the CreateTemporary step, although the cause is the
        // target. A handler must not take this step to mean that the folder is at fault.
        EXPECT_EQ(steps, std::vector<AtomicWriteStep>{AtomicWriteStep::CreateTemporary});
    }
    EXPECT_FALSE(wrote);
    EXPECT_EQ(get("locked.txt"), "old");
    EXPECT_EQ(entries(), 2u);
}

// A product moved over a user's file replaces it as a save does; a plain
// move keeps the move's own rules.
TEST_F(FilesTest, AReplacingMoveFollowsTheLinkAndKeepsTheMode)
{
    put("sub/real.bin", "old");
    ::chmod(file("sub/real.bin").c_str(), 0640);
    std::error_code ec;
    fs::create_symlink("sub/real.bin", dir() / "chosen.bin", ec);
    ASSERT_FALSE(ec);
    put("product.tmp", "new");
    ::chmod(file("product.tmp").c_str(), 0600);
    // The reset flag does not win over an existing target: the file behind the link keeps its
    // 0640, as checked below.
    EXPECT_TRUE(moveFile(at("product.tmp"), at("chosen.bin"), kMoveReplacing | kMoveResetPermissions));
    EXPECT_TRUE(fs::is_symlink(dir() / "chosen.bin"));
    EXPECT_EQ(get("sub/real.bin"), "new");
    EXPECT_EQ(fs::status(file("sub/real.bin")).permissions(), static_cast<fs::perms>(0640));
    EXPECT_FALSE(fs::exists(file("product.tmp")));

    ::chmod(file("sub/real.bin").c_str(), 0444);
    put("product.tmp", "again");
    // Cleared first so that an EACCES left over from an earlier call cannot make the check pass.
    errno = 0;
    EXPECT_FALSE(moveFile(at("product.tmp"), at("chosen.bin"), kMoveReplacing));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(get("sub/real.bin"), "new");
    EXPECT_EQ(get("product.tmp"), "again");
}

TEST_F(FilesTest, PermissionsAndFolders)
{
    put("f.txt");
    ::chmod(file("f.txt").c_str(), 0400);
    fs::create_directory(dir() / "d");
    ::chmod(file("d").c_str(), 0700);
    const mode_t mask = currentUmask();
    EXPECT_TRUE(resetPermissions(at("f.txt")));
    EXPECT_TRUE(resetPermissions(at("d")));
    struct stat st {};
    ::stat(file("f.txt").c_str(), &st);
    // Files start from 0666 and folders from 0777, each less the umask; 022 gives 0644 and 0755.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    ::stat(file("d").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0777 & ~mask);
    EXPECT_FALSE(resetPermissions(at("missing")));

    EXPECT_TRUE(createDirectories(at("a/b/c")));
    EXPECT_TRUE(fs::is_directory(file("a/b/c")));
    // A folder that already exists counts as success, so the call can be repeated. A regular file
    // at the path or on the way to it is a failure.
    EXPECT_TRUE(createDirectories(at("a/b/c")));
    EXPECT_FALSE(createDirectories(at("f.txt")));
    EXPECT_FALSE(createDirectories(at("f.txt/below")));
    EXPECT_FALSE(createDirectories(u""));
}

TEST_F(FilesTest, TemporaryFolderAndNames)
{
    {
        ScopedEnv tmp("TMPDIR", file("").c_str());
        EXPECT_EQ(getTempPath(), root() + u"/");
    }
    {
        ScopedEnv tmp("TMPDIR", "relative");
        // A TMPDIR that is not an absolute path is ignored in favour of /tmp/.
        EXPECT_EQ(getTempPath(), u"/tmp/");
    }

    const String name = GenerateTemporaryFileName(u"abcdef", root());
    EXPECT_TRUE(startsWith(name, root() + u"/abc"));
    EXPECT_TRUE(endsWith(name, u".tmp"));
    // One slash, the first three characters of the prefix, six that make the name unique, and four
    // for ".tmp".
    EXPECT_EQ(name.size(), root().size() + 1 + 3 + 6 + 4);
    EXPECT_TRUE(fs::is_regular_file(toUtf8(name)));
    EXPECT_EQ(fs::file_size(toUtf8(name)), 0u);
    // The empty file made by the first call holds its name, so the same prefix must give another
    // one.
    EXPECT_NE(GenerateTemporaryFileName(u"abcdef", root()), name);

    const String shortPrefix = GenerateTemporaryFileName(u"a/", root());
    // The slash in the prefix becomes an underscore; kept, it would point into a folder "a". A
    // prefix shorter than three characters is not padded.
    EXPECT_TRUE(startsWith(shortPrefix, root() + u"/a_"));

    {
        ScopedEnv tmp("TMPDIR", file("").c_str());
        // An empty folder argument means the temporary folder.
        EXPECT_TRUE(startsWith(GenerateTemporaryFileName(u"xyz", u""), root() + u"/xyz"));
    }
    try {
        GenerateTemporaryFileName(u"abc", at("missing"));
        FAIL();
    } catch (const WinApiException& e) {
        EXPECT_EQ(e.errorCode(), 2u);
        // The folder and the system's reason, not the name of the call.
        EXPECT_EQ(e.message(), u"Could not make a temporary file in \"" + at("missing") + u"\": No such file or directory");
    }
}

TEST_F(FilesTest, TempFileNamesByDefaultInTheTemporaryFolder)
{
    ScopedEnv tmp("TMPDIR", file("").c_str());
    const String name = makeTempFileName(u"SampleCache");
    const String head = root() + u"/SampleCache-";
    ASSERT_TRUE(startsWith(name, head)) << toUtf8(name);
    ASSERT_TRUE(endsWith(name, u".tmp"));
    // 36 characters of UUID text and four for ".tmp".
    ASSERT_EQ(name.size(), head.size() + 36 + 4);
    Uuid uuid;
    EXPECT_TRUE(uuidTryFromString(uuid, toUtf8(name.mid(head.size(), 36))));
    EXPECT_FALSE(uuidIsNil(uuid));
    EXPECT_NE(makeTempFileName(u"SampleCache"), name);
    // Only a name: nothing is made.
    EXPECT_EQ(entries(), 0u);
}

TEST_F(FilesTest, TempFileNamesFromTheInstalledService)
{
    std::vector<String> asked;
    // The service is shared by the whole process and the callback refers to the local vector, so
    // it must be removed before that vector goes out of scope.
    setTempFileNameService([&asked](const String& prefix) {
        asked.push_back(prefix);
        return String(u"/elsewhere/") + prefix + u".tmp";
    });
    const String name = makeTempFileName(u"SampleCache");
    setTempFileNameService({});
    EXPECT_EQ(name, u"/elsewhere/SampleCache.tmp");
    EXPECT_EQ(asked, std::vector<String>{u"SampleCache"});

    // Removed again: the default form returns.
    ScopedEnv tmp("TMPDIR", file("").c_str());
    EXPECT_TRUE(startsWith(makeTempFileName(u"p"), root() + u"/p-"));
}

TEST_F(FilesTest, TempFileNameServiceFailuresReachTheCaller)
{
    setTempFileNameService([](const String&) -> String { throw Exception(String(u"no temporary folder")); });
    try {
        makeTempFileName(u"SampleCache");
        // FAIL leaves the function at once, so the service has to be removed before it. The catch
        // block does the same for the expected path.
        setTempFileNameService({});
        FAIL() << "no exception";
    } catch (const Exception& e) {
        setTempFileNameService({});
        EXPECT_EQ(e.message(), u"no temporary folder");
    }
}

TEST_F(FilesTest, WriteProbeLeavesNothingBehind)
{
    EXPECT_TRUE(canWriteToFolder(root()));
    EXPECT_EQ(entries(), 0u);
    EXPECT_THROW(canWriteToFolder(at("missing")), WinApiException);
    EXPECT_EQ(entries(), 0u);
    // Permission bits do not stop the super-user from writing, so this part runs for other users
    // only. The folder is made writable again afterwards, whether or not the call threw as
    // expected.
    if (::geteuid() != 0) {
        ::chmod(dir().c_str(), 0555);
        EXPECT_THROW(canWriteToFolder(root()), WinApiException);
        ::chmod(dir().c_str(), 0755);
        EXPECT_EQ(entries(), 0u);
    }
}

TEST_F(FilesTest, UniqueNumberedPaths)
{
    put("log.txt");
    put("log (1).txt");
    EXPECT_EQ(uniqueNumberedPath(at("log.txt")), at("log (2).txt"));
    // A number is added even when the plain name is free. It goes before the first dot of the file
    // name, so "a.tar.gz" keeps its whole ending.
    EXPECT_EQ(uniqueNumberedPath(at("fresh.txt")), at("fresh (1).txt"));
    EXPECT_EQ(uniqueNumberedPath(at("a.tar.gz")), at("a (1).tar.gz"));
    EXPECT_EQ(uniqueNumberedPath(at("folder")), at("folder (1)"));
}

TEST_F(FilesTest, UniqueSequencePaths)
{
    struct Case {
        const char* path;
        const char* result;
    };
    // Digits at the end of the base name are raised by one and padded to at least three places: 7
    // gives 008 and 999 gives 1000. Without digits the count starts at 000.
    const Case cases[] = {
        {"shot7.png", "shot008.png"},
        {"shot.png", "shot000.png"},
        {"shot120.png", "shot121.png"},
        {"shot999.png", "shot1000.png"},
        {"pic007.tar.gz", "pic008.tar.gz"},
        {"1234.png", "1235.png"}, // the folder part keeps the base from being all digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(uniqueSequencePath(at(c.path)), at(c.result)) << c.path;

    put("run008.csv");
    put("run009.csv");
    // 7 leads to 008, but 008 and 009 are taken, so the search goes on to 010.
    EXPECT_EQ(uniqueSequencePath(at("run7.csv")), at("run010.csv"));
    // Here the path has no folder part and the base is all digits. They are kept as the name, and
    // 000 is added instead of counting on to 124.
    EXPECT_EQ(uniqueSequencePath(u"123.zarn-test-unlikely"), u"123000.zarn-test-unlikely");
}

TEST_F(FilesTest, DiskSpace)
{
    DiskSpace space;
    ASSERT_TRUE(getDiskFreeSpace(root(), space));
    EXPECT_GT(space.totalBytes, 0u);
    // Space free for the caller can be less than the total free space, since a file system may
    // hold some back for the super-user.
    EXPECT_LE(space.totalFreeBytes, space.totalBytes);
    EXPECT_LE(space.freeBytesForCaller, space.totalFreeBytes);

    DiskSpace untouched;
    untouched.totalBytes = 42;
    EXPECT_FALSE(getDiskFreeSpace(at("missing"), untouched));
    // A failed query must leave the caller's struct as it was.
    EXPECT_EQ(untouched.totalBytes, 42u);

    uint64_t count = 0;
    EXPECT_TRUE(getFreeSpaceForCaller(root(), &count));
    // A null pointer is allowed when just success or failure matters.
    EXPECT_TRUE(getFreeSpaceForCaller(root(), nullptr));
    EXPECT_FALSE(getFreeSpaceForCaller(at("missing"), &count));
}

TEST(FormatByteSizeTest, MegabytesUntilAThousand)
{
    struct Case {
        uint64_t bytes;
        const char16_t* text;
    };
    // A megabyte is 1048576 bytes here, but a gigabyte is 1000 of those: 1048576000 bytes are 1.00
    // GB, and 1073741824 bytes are 1024 MB, shown as 1.02 GB.
    const Case cases[] = {
        {0, u"0.00 MB"},
        {1023, u"0.00 MB"},
        {1048576, u"1.00 MB"},
        {1572864, u"1.50 MB"},
        {1048576000, u"1.00 GB"},
        {1073741824, u"1.02 GB"},
        {1047527424, u"999.00 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(FormatByteSizeTest, BinarySizesChangeUnitAtEachPowerOf1024)
{
    // The unit is chosen from the exact size before rounding, so 1048575 bytes stay in KiB and
    // 1023.999 is shown as 1024.00. TiB is the largest unit: 2^64 / 2^40 = 16777216. Plain bytes
    // have no decimals.
    const struct {
        uint64_t bytes;
        const char16_t* text;
    } cases[] = {
        {0, u"0 B"},
        {1023, u"1023 B"},
        {1024, u"1.00 KiB"},
        {1536, u"1.50 KiB"},
        {1048575, u"1024.00 KiB"},
        {1048576, u"1.00 MiB"},
        {1073741823, u"1024.00 MiB"},
        {1073741824, u"1.00 GiB"},
        {1099511627775ULL, u"1024.00 GiB"},
        {1099511627776ULL, u"1.00 TiB"},
        {UINT64_MAX, u"16777216.00 TiB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatBinarySize(c.bytes), String(c.text)) << c.bytes;
}
