/*
 * Tests the temporary folder check, the making of file names and the clean-up, first against
 * folders held in memory and then on the real disk. The fake environment keeps sets of existing
 * and creatable paths; the code under test asks it, and a folder it makes moves into the existing
 * set, so state builds up within a test. The disk tests point the configured base at a scratch
 * folder and look at modes, locks and files left behind. Both fixtures set process-wide hooks and
 * must clear them in TearDown, or later tests would work on the wrong folders.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>
#include <string>

#include "files/TempFolder.h"
#include "zarn/base/Exception.h"
#include "zarn/os/DriveType.h"
#include "zarn/os/Path.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace fs = std::filesystem;
using zarn::String;
using namespace vantic::files;

namespace {

// Folders by path: what exists, what can be made, what can be written, free
// bytes and the drive type.
class FakeTempEnvironment : public TempFolderEnvironment {
public:
    String configured;
    String system = u"/sys-tmp/";
    // Existing folders, stored without a trailing slash because lookups go through trim().
    std::set<String> folders;
    // Paths that may be made. Parents are not implied: each level that has to be made needs its
    // own entry.
    std::set<String> creatable;
    bool writable = true;
    std::optional<uint64_t> free = 50'000'000'000ULL;
    int drive = zarn::kDriveFixed;
    // Overrides for single folders, keyed by trimmed path; without an entry the answer follows
    // from whether the folder exists.
    std::map<String, Privacy> privacy;
    // Mutable because the probing method is const in the interface.
    mutable std::vector<String> probed; // folders a file was written to

    String configuredBase() const override { return configured; }
    void setConfiguredBase(const String& folder) override { configured = folder; }
    String systemTempPath() const override { return system; }
    bool isDirectory(const String& path) const override { return folders.count(trim(path)) != 0; }
    bool createDirectories(const String& path) const override
    {
        // The creatable set alone decides: a folder that exists but is not listed there still
        // gives false.
        if (!creatable.count(trim(path)))
            return false;
        // The interface method is const, yet making a folder must show in later lookups. The cast
        // is well defined because the fixtures create the object non-const.
        const_cast<FakeTempEnvironment*>(this)->folders.insert(trim(path));
        return true;
    }
    bool makePrivateFolder(const String& path) const override { return createDirectories(path); }
    Privacy folderPrivacy(const String& path) const override
    {
        // An override wins even when the path is not among the existing folders.
        if (const auto it = privacy.find(trim(path)); it != privacy.end())
            return it->second;
        return isDirectory(path) ? Privacy::Private : Privacy::Missing;
    }
    bool canWriteToFolder(const String& folder) const override
    {
        // Recorded before the answer is worked out, so a probe that fails counts too; a test can
        // then prove that no probe was tried.
        probed.push_back(folder);
        return writable && isDirectory(folder);
    }
    std::optional<uint64_t> freeSpace(const String&) const override { return free; }
    int driveType(const String&) const override { return drive; }

    static String trim(String path)
    {
        // Keeps one character, so "/" stays "/", while "/sys-tmp/" and "/sys-tmp//" both become
        // "/sys-tmp".
        while (path.size() > 1 && path.back() == u'/')
            path.pop_back();
        return path;
    }
};

// One folder per user below a shared base.
const String kSub = u"ZVSTMP-CD9A7FEB-30B2-4506-9CF4-3CD5626BD0B6-" + zarn::fromUtf8(std::to_string(::geteuid()));

class TempFolderCheckTest : public ::testing::Test {
protected:
    // The table tests also call this directly, to begin a case with a fresh fake.
    void SetUp() override
    {
        fake_ = std::make_shared<FakeTempEnvironment>();
        fake_->folders = {u"/sys-tmp"};
        // The sub-folder can be made but does not exist yet, so the healthy case also covers its
        // creation.
        fake_->creatable = {u"/sys-tmp/" + kSub};
        setTempFolderEnvironment(fake_);
    }
    void TearDown() override { setTempFolderEnvironment(nullptr); }

    std::shared_ptr<FakeTempEnvironment> fake_;
};

TEST_F(TempFolderCheckTest, AHealthySystemFolderHasNoProblem)
{
    EXPECT_EQ(tempSubFolderName(), kSub);
    EXPECT_EQ(tempBaseFolder(), u"/sys-tmp/");
    // The base already ends in a slash, and joining must not double it.
    EXPECT_EQ(tempSubFolderPath(), u"/sys-tmp/" + kSub);
    EXPECT_EQ(checkTempFolder(), u"");
}

// The texts are compared whole, which pins their order and the blank line between them:
// sub-folder, writing, free space, kind of disk.
TEST_F(TempFolderCheckTest, ProblemTexts)
{
    const String base = u"Base temporary folder path is invalid or inaccessible:\n/gone/drive";
    const String noSub = u"Could not create temporary sub folder.";
    const String notWritable = u"Temporary folder is not writable.";
    const String noQuery = u"Could not query free space in folder.";
    // The limit is decimal: 1'999'999'999 bytes is too little and 2'000'000'000 is enough. An
    // unknown amount counts as too little as well, so that case gets two texts.
    const String lowSpace = u"Temporary folder has less than the recommended 2GB of free space.";
    const String notFixed =
        u"Temporary folder does not appear to be on a fixed disk.\nIt is recommended that you use a fast, fixed local disk.";
    struct Case {
        const char* name;
        std::function<void(FakeTempEnvironment&)> set;
        String expected;
    };
    const Case cases[] = {
        {"configured folder on a removed drive", [](auto& f) { f.configured = u"/gone/drive"; }, base},
        {"removable drive", [](auto& f) { f.drive = zarn::kDriveRemovable; }, notFixed},
        {"network drive", [](auto& f) { f.drive = zarn::kDriveRemote; }, notFixed},
        {"tmpfs counts as fixed", [](auto& f) { f.drive = zarn::kDriveRamDisk; }, u""},
        {"just below 2 GB", [](auto& f) { f.free = 1'999'999'999ULL; }, lowSpace},
        {"exactly 2 GB", [](auto& f) { f.free = 2'000'000'000ULL; }, u""},
        {"free space unknown", [](auto& f) { f.free.reset(); }, noQuery + u"\n\n" + lowSpace},
        {"not writable", [](auto& f) { f.writable = false; }, notWritable},
        {"sub-folder cannot be made",
         [](auto& f) {
             // Without the sub-folder the write probe fails too, although writable is still true.
             // Together with no free space and an unknown drive this yields four texts at once and
             // fixes their order.
             f.creatable.clear();
             f.free = 0;
             f.drive = zarn::kDriveUnknown;
         },
         noSub + u"\n\n" + notWritable + u"\n\n" + lowSpace + u"\n\n" + notFixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake per case: changes from the case before, and the sub-folder its check made,
        // would otherwise carry over.
        SetUp();
        c.set(*fake_);
        EXPECT_EQ(checkTempFolder(), c.expected);
    }
}

// A sub-folder that is not this user's alone is refused, says why, and
// receives nothing.
TEST_F(TempFolderCheckTest, AFolderOthersCanReachIsRefused)
{
    using Privacy = TempFolderEnvironment::Privacy;
    const String sub = u"/sys-tmp/" + kSub;
    struct Case {
        const char* name;
        Privacy privacy;
        String expected;
    };
    const Case cases[] = {
        {"another user's", Privacy::OtherOwner,
         u"Temporary sub folder belongs to another user, so it is not used:\n" + sub},
        {"open to others", Privacy::OpenToOthers,
         u"Temporary sub folder is open to other users, so it is not used:\n" + sub},
        {"a link", Privacy::NotAFolder, u"Temporary sub folder is a link or a file, so it is not used:\n" + sub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The folder exists here, so the refusal can come from its privacy and not from its
        // absence.
        fake_->folders.insert(sub);
        fake_->privacy[sub] = c.privacy;
        // The refusal stands alone: no text about writing or free space follows it.
        EXPECT_EQ(checkTempFolder(), c.expected);
        EXPECT_TRUE(fake_->probed.empty()) << "no probe file goes into a refused folder";
        // A refused folder gives an empty path; callers must take that as "no folder".
        EXPECT_EQ(tempSubFolderPath(), u"");
        EXPECT_EQ(tempFolderPath(), u"");
        try {
            makeTempFileName(u"x");
            FAIL() << "a name in a refused folder";
        } catch (const zarn::Exception& error) {
            // The exception repeats the reason from the check after a blank line, so whoever sees
            // it learns why no name was given.
            EXPECT_EQ(error.message(), u"Failed to generate temporary file name\n\n" + c.expected);
        }
    }
}

TEST_F(TempFolderCheckTest, AnUnusableConfiguredFolderFallsBackToTheSystemOne)
{
    fake_->configured = u"/gone/drive";
    // "/gone/drive" neither exists nor can be made, so it yields no base and the path below comes
    // from the system folder.
    EXPECT_EQ(configuredTempBaseFolder(), u"");
    EXPECT_EQ(tempSubFolderPath(), u"/sys-tmp/" + kSub);
    // A configured folder that can be made is made and used.
    fake_->configured = u"/data/tmp";
    fake_->creatable.insert(u"/data/tmp");
    // Both levels are listed because the fake makes exactly the path it is asked for.
    fake_->creatable.insert(u"/data/tmp/" + kSub);
    EXPECT_EQ(configuredTempBaseFolder(), u"/data/tmp");
    // This base has no trailing slash, so here the join has to add one.
    EXPECT_EQ(tempSubFolderPath(), u"/data/tmp/" + kSub);
    EXPECT_EQ(checkTempFolder(), u"");
}

TEST_F(TempFolderCheckTest, NoFolderMeansNoFileName)
{
    // The base "/sys-tmp" still exists; what fails is making the sub-folder in it.
    fake_->creatable.clear();
    EXPECT_EQ(tempFolderPath(), u"");
    try {
        makeTempFileName(u"x");
        FAIL() << "no exception";
    } catch (const zarn::Exception& error) {
        // The message holds the sub-folder text alone, although the full check in this state would
        // also report the folder as not writable.
        EXPECT_STREQ(error.what(), "Failed to generate temporary file name\n\nCould not create temporary sub folder.");
    }
}

// Real folders below a private base.
class TempFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        base_ = fs::temp_directory_path() / ("temp-files-test-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left its folder behind.
        fs::remove_all(base_);
        fs::create_directories(base_);
        const String base = zarn::fromUtf8(base_.string());
        // The path is captured by value, because the accessor is called long after SetUp has
        // returned.
        setConfiguredTempBaseAccess([base] { return base; }, nullptr);
    }
    void TearDown() override
    {
        // The hook goes before the folder, so nothing can look up a base that is being removed.
        setConfiguredTempBaseAccess(nullptr, nullptr);
        fs::remove_all(base_);
    }
    fs::path sub() const { return base_ / zarn::toUtf8(kSub); }

    fs::path base_;
};

TEST_F(TempFilesTest, NamesAreNewEachTimeInThisInstancesFolder)
{
    const String first = makeTempFileName(u"save");
    const String second = makeTempFileName(u"save");
    EXPECT_NE(first, second);
    EXPECT_EQ(zarn::parentPath(first), zarn::parentPath(second));
    EXPECT_EQ(zarn::parentPath(first), tempFolderPath());
    // The layout is base, then the user's sub-folder, then this instance's folder, then the file.
    EXPECT_EQ(zarn::parentPath(zarn::parentPath(first)), zarn::fromUtf8(sub().string()));
    const String name = zarn::fileName(first);
    // Four for "save", one for the dash, 36 for the unique part and four for ".tmp" make 45.
    ASSERT_EQ(name.size(), 4 + 1 + 36 + 4);
    EXPECT_EQ(name.substr(0, 5), u"save-");
    EXPECT_EQ(name.substr(name.size() - 4), u".tmp");
    // Index 13 is the first dash inside the unique part, after its first eight characters.
    EXPECT_EQ(name[5 + 8], u'-');
    EXPECT_FALSE(fs::exists(zarn::toUtf8(first))) << "the file itself is not made";
    // An empty prefix still leaves the separating dash at the front.
    EXPECT_EQ(zarn::fileName(makeTempFileName(u"")).substr(0, 1), u"-");
}

TEST_F(TempFilesTest, CleanUpSparesLiveInstances)
{
    zarn::test::ScopedMemoryLogger log;
    // Asking for the path also makes this instance's folder, which the next lines write into.
    const String own = tempFolderPath();
    ASSERT_FALSE(own.empty());
    std::ofstream(zarn::toUtf8(own) + "/mine.tmp") << "x";

    // Another instance still running: its lock is held.
    const fs::path live = sub() / "instance-1-aaaaaaaa";
    fs::create_directories(live);
    std::ofstream(live / "theirs.tmp") << "x";
    // A flock lock belongs to the opened file description, so a second open of this file cannot
    // take it, even within one process. That lets the test play another running instance.
    const int liveLock = ::open((live / ".instance.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(liveLock, 0);
    // Without LOCK_NB a lock held elsewhere would hang the test instead of failing it.
    ASSERT_EQ(::flock(liveLock, LOCK_EX | LOCK_NB), 0);
    // One that ended, and loose files of older runs.
    const fs::path ended = sub() / "instance-2-bbbbbbbb";
    fs::create_directories(ended);
    // The lock file exists but nobody holds it: the lock protects a folder, not the file's
    // presence.
    std::ofstream(ended / ".instance.lock") << "";
    std::ofstream(ended / "old.tmp") << "x";
    std::ofstream(sub() / "loose.tmp") << "x";
    // A folder that is not an instance folder goes too, as the clean-up covers the whole
    // sub-folder.
    fs::create_directories(sub() / "other-folder");

    deleteTempFiles();

    EXPECT_TRUE(fs::exists(zarn::toUtf8(own) + "/mine.tmp"));
    EXPECT_TRUE(fs::exists(live / "theirs.tmp"));
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_FALSE(fs::exists(sub() / "loose.tmp"));
    EXPECT_FALSE(fs::exists(sub() / "other-folder"));
    EXPECT_TRUE(fs::exists(base_)) << "the base folder itself stays";
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("APP_DeleteTempFiles") != std::string::npos; }));
    ::close(liveLock);
}

// The folder is made for this user alone; one left open to others is
// refused, and no name is given in it.
TEST_F(TempFilesTest, TheFolderIsThisUsersAlone)
{
    ASSERT_FALSE(tempFolderPath().empty());
    struct stat info {};
    // lstat does not follow links, so a link to a private folder would not pass for one.
    ASSERT_EQ(::lstat(sub().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    // Searched rather than compared whole, because the real disk may add texts of its own, such as
    // low free space.
    EXPECT_EQ(checkTempFolder().find(u"so it is not used"), String::npos);

    fs::remove_all(sub());
    // The umask trims the mode given at creation, so the open mode has to be set in a separate
    // step.
    fs::create_directory(sub());
    ::chmod(sub().c_str(), 0777);
    EXPECT_EQ(tempSubFolderPath(), u"");
    EXPECT_THROW(makeTempFileName(u"x"), zarn::Exception);
    // Counts the entries of the folder; zero shows that neither the check nor the name maker left
    // a file.
    EXPECT_EQ(std::distance(fs::directory_iterator(sub()), fs::directory_iterator()), 0) << "nothing goes there";
    const String text = checkTempFolder();
    EXPECT_NE(text.find(u"Temporary sub folder is open to other users, so it is not used:\n" +
                        zarn::fromUtf8(sub().string())),
              String::npos)
        << zarn::toUtf8(text);
}

// A folder no probe can be written to is told as not writable; the check
// itself never fails.
TEST_F(TempFilesTest, AFolderThatTakesNoFileIsNotWritable)
{
    zarn::test::ScopedMemoryLogger log;
    // The base class itself works on the real system, so it is used here without a fake.
    const TempFolderEnvironment system;
    EXPECT_TRUE(system.canWriteToFolder(zarn::fromUtf8(base_.string())));
    EXPECT_FALSE(system.canWriteToFolder(zarn::fromUtf8((base_ / "missing").string())));
    // The kernel accepts no new files in /proc, even from root, so this holds whoever runs the
    // test.
    EXPECT_FALSE(system.canWriteToFolder(u"/proc"));
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("TempFolderEnvironment::canWriteToFolder: \"/proc\"") != std::string::npos;
    }));
}

TEST_F(TempFilesTest, CleanUpWithoutAFolderDeletesNothing)
{
    // No configured base and no system folder: nothing may be taken for the folder.
    auto fake = std::make_shared<FakeTempEnvironment>();
    // With no base from either source, a careless join could end up at some other folder and
    // delete there.
    fake->system.clear();
    setTempFolderEnvironment(fake);
    // Bait in the real base, which the hook set by SetUp still names while the fake is installed.
    std::ofstream(base_ / "keep.txt") << "x";
    deleteTempFiles();
    setTempFolderEnvironment(nullptr);
    EXPECT_TRUE(fs::exists(base_ / "keep.txt"));
}

} // namespace
