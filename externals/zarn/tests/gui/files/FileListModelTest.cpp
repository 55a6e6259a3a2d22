/*
 * Runs a file list model against real files in a temporary folder and checks its rows, texts, sort
 * values, notices and renames. A request made on the model is worked off by its listing thread,
 * whose results wait as posts on the process-wide message server. The rows change when the test
 * thread pumps that server, so a test creates its files, sets up the model, sets the folder,
 * settles, and then looks at the rows. Where a change on disk must start the listing by itself, a
 * test pumps until the rows show it. The server is shared by the tests of the process, so the
 * fixture empties it before and after each one.
 */
#include "zarn/gui/wx/files/FileListModel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "zarn/base/SystemPath.h"

#include "zarn/gui/wx/files/FileListThread.h"
#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// Bounds the waits so that a stuck listing fails the test instead of hanging it; a wait whose
// condition holds earlier returns earlier.
constexpr auto kLimit = std::chrono::seconds(20);

class FileListModelTest : public test::TempDirTest {
protected:
    FileListModelTest() : TempDirTest("zarn-filelist")
    {
        // Without a dispatcher, posts stay queued until the test pumps the manual one, so the test
        // decides when a result reaches the model.
        server().setDispatcher(nullptr);
        // Posts left over from an earlier test would otherwise be delivered, and counted, in this
        // one.
        server().clearPending();
    }
    ~FileListModelTest() override { server().clearPending(); }

    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }

    // Runs what reaches the GUI thread until done() holds, sleeping on the
    // server between posts (up to a generous limit).
    static bool pumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        while (true) {
            // Read before pumping: a post that arrives between the pump and the wait makes the
            // generation differ from this value, so the wait does not sleep through it.
            const uint64_t seen = server().postGeneration();
            server().manualDispatcher().pump();
            // Checked before the time limit, so a condition that the last pump made true still
            // counts as success.
            if (done())
                return true;
            const auto now = std::chrono::steady_clock::now();
            if (now >= limit)
                return false;
            server().waitForPost(seen, std::chrono::duration_cast<std::chrono::milliseconds>(limit - now));
        }
    }

    // Waits for the listing thread to finish what it was asked, then delivers
    // what it announced, until nothing more comes (a change notice delivered
    // meanwhile asks for another listing).
    static void settle(FileListModel& model)
    {
        // Both halves are needed. An idle thread may still have posts undelivered, and delivering
        // a post may give the thread new work, so the loop ends only when a pump right after an
        // idle wait delivers nothing.
        do {
            // A failed assertion returns from this helper alone; the calling test goes on with the
            // failure recorded.
            ASSERT_TRUE(model.listingThread().waitUntilIdle(kLimit));
        } while (server().manualDispatcher().pump() != 0);
    }

    // Gives the names in row order. Tests with several rows compare them unordered, because they
    // do not rely on the order in which a folder is read.
    static std::vector<std::string> names(const FileListModel& model)
    {
        std::vector<std::string> out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.push_back(toUtf8(model.text(ModelIndex(row, 0), kDisplayRole)));
        return out;
    }

    // Finds the first row whose display text equals the name, or gives -1, which callers check
    // before they use the row where a missing item would mislead.
    static int rowNamed(const FileListModel& model, const std::string& name)
    {
        for (int row = 0; row < model.rowCount(); ++row)
            if (toUtf8(model.text(ModelIndex(row, 0), kDisplayRole)) == name)
                return row;
        return -1;
    }

    // An empty name stands for the temporary folder itself, otherwise for the item of that name
    // below it.
    ShellPath folder(const std::string& name = "") const
    {
        return ShellPath(name.empty() ? root() : at(name));
    }
    void makeDirs(const std::string& name) const { fs::create_directories(dir() / name); }
    void writeBytes(const std::string& name, std::size_t count) const { put(name, std::string(count, 'x')); }
};

// Counts the model's notices.
struct Notices {
    // The handlers keep a pointer to this object, so it must stay at its address for as long as
    // the model can send notices.
    explicit Notices(Model& model)
    {
        model.reset.connect([this] { ++resets; });
        // A selection notice counts here when it carries an empty selection, which is how the loss
        // of the old selection shows; other selections are ignored.
        model.selectionChanged.connect([this](const ModelSelection& selection, const Model*) {
            if (selection.isEmpty())
                ++selectionResets;
        });
        // Removals and insertions go as text into one list, so a test can compare range, level and
        // order at once: replacing one column by three gives "removed 0..0", then "inserted 0..2".
        model.columnsRemoved.connect([this](const ModelIndex& parent, int first, int last) {
            columns.push_back("removed " + std::to_string(first) + ".." + std::to_string(last) +
                              (parent.isValid() ? " in a row" : ""));
        });
        model.columnsInserted.connect([this](const ModelIndex& parent, int first, int last) {
            columns.push_back("inserted " + std::to_string(first) + ".." + std::to_string(last) +
                              (parent.isValid() ? " in a row" : ""));
        });
    }
    int resets = 0;
    int selectionResets = 0;
    std::vector<std::string> columns;
};

// Holds the listing of one request at its first item until released.
class ListingGate {
public:
    // Makes the function the listing thread calls with the request's id. The first call for heldId
    // blocks; used_ lets that request's later items pass, and other ids are not held. The function
    // points to this gate, so the gate must outlive the thread that calls it.
    FileListThread::ItemHook hook(int heldId)
    {
        return [this, heldId](int id) {
            std::unique_lock lock(mutex_);
            if (id != heldId || used_)
                return;
            used_ = true;
            entered_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, which release() needs. The predicate is tested first, so
            // a release that came earlier lets the listing straight through.
            changed_.wait(lock, [this] { return released_; });
        };
    }
    // Returns false if the held listing has not come to an item within the limit. The flag
    // remembers an entry that happened before this call, so the notification cannot be missed.
    bool waitEntered()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kLimit, [this] { return entered_; });
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool used_ = false;
    bool entered_ = false;
    bool released_ = false;
};

// The first listing is caught in the middle of its folder when the second request arrives. It must
// then give up without an announcement, and the rows must go straight from empty to the second
// folder's.
TEST_F(FileListModelTest, NewestRequestStopsABlockedListingAndAloneReachesTheRows)
{
    for (int i = 0; i < 50; ++i)
        writeBytes("first/a" + std::to_string(i), 1);
    writeBytes("second/b1", 1);
    writeBytes("second/b2", 1);
    // Declared before the model, hence destroyed after it, because the hook on the listing thread
    // points to the gate.
    ListingGate gate;
    std::vector<int> announced;
    {
        FileListModel model;
        Notices notices(model);
        model.listingThread().done.connect([&](int id) { announced.push_back(id); });
        // Ids count requests from 0, so this holds the listing of "first" and the one of "second"
        // has id 1. The hook goes in before the first request, or that listing could pass its
        // items unheld.
        model.listingThread().setItemHook(gate.hook(0));

        model.setFolder(folder("first"));
        // Makes sure the first listing is really under way; otherwise the second request might
        // replace one that had not begun.
        ASSERT_TRUE(gate.waitEntered());
        model.setFolder(folder("second"));
        gate.release();
        settle(model);

        EXPECT_THAT(names(model), UnorderedElementsAre("b1", "b2"));
        EXPECT_THAT(announced, ElementsAre(1));
        // A second reset would mean that the abandoned listing had reached the rows too.
        EXPECT_EQ(notices.resets, 1);
        EXPECT_EQ(model.folder(), folder("second"));
    }
}

TEST_F(FileListModelTest, ModeListsFilesFoldersOrBothAndNeverHiddenItems)
{
    writeBytes("file.txt", 1);
    writeBytes("other", 1);
    makeDirs("sub");
    makeDirs(".hiddenfolder");
    writeBytes(".hidden", 1);
    writeBytes("sub/inner", 1);
    struct Case {
        int mode;
        std::vector<std::string> names;
    };
    // "sub/inner" appears in no case, since a listing does not go below its folder. The raw value
    // 7 lists the same as kFoldersAndFiles, and mode() still gives 7 back.
    const std::vector<Case> cases = {
        {FileListModel::kFiles, {"file.txt", "other"}},
        {FileListModel::kFolders, {"sub"}},
        {FileListModel::kFoldersAndFiles, {"file.txt", "other", "sub"}},
        {7, {"file.txt", "other", "sub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new model for each case, so no row can be left from the mode before.
        FileListModel model;
        model.setMode(c.mode);
        model.setFolder(folder());
        settle(model);
        EXPECT_EQ(model.mode(), c.mode);
        EXPECT_THAT(names(model), UnorderedElementsAreArray(c.names));
    }
}

TEST_F(FileListModelTest, FilterMatchesFileNamesInAnyLetterCaseAndNeverFolders)
{
    for (const char* name : {"a.txt", "B.TXT", "c.Log", "d.doc", "e.txt.bak", "txt"})
        writeBytes(name, 1);
    makeDirs("folder.doc");
    struct Case {
        const char16_t* filter;
        std::vector<std::string> names;
    };
    // A pattern must fit the whole name: "*.txt" takes neither "e.txt.bak" nor "txt". Empty parts,
    // as in ";;" or after a last ";", add no match, while a wholly empty filter lets everything
    // through. The folder stays in each case, whatever the pattern.
    const std::vector<Case> cases = {
        {u"*.txt;*.log", {"a.txt", "B.TXT", "c.Log", "folder.doc"}},
        {u"*.TXT;;*.LOG;", {"a.txt", "B.TXT", "c.Log", "folder.doc"}},
        {u"?.doc", {"d.doc", "folder.doc"}},
        {u"", {"a.txt", "B.TXT", "c.Log", "d.doc", "e.txt.bak", "txt", "folder.doc"}},
    };
    FileListModel model;
    model.setMode(FileListModel::kFoldersAndFiles);
    model.setFolder(folder());
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(String(c.filter)));
        // No setFolder follows, so changing the filter must by itself bring the rows up to date.
        model.setFilter(c.filter);
        settle(model);
        EXPECT_THAT(names(model), UnorderedElementsAreArray(c.names));
    }
}

TEST_F(FileListModelTest, SizeIsInWholeKilobytesAndEmptyForFolders)
{
    struct Case {
        std::string name;
        std::size_t bytes;
        std::string text;
    };
    // The text is the byte count divided by 1024 and rounded down: 1023 gives 0, 2047 gives 1.
    const std::vector<Case> cases = {
        {"empty", 0, "0 KB"},
        {"under", 1023, "0 KB"},
        {"one", 1024, "1 KB"},
        {"almost-two", 2047, "1 KB"},
    };
    for (const Case& c : cases)
        writeBytes(c.name, c.bytes);
    makeDirs("folder");
    FileListModel model;
    model.setColumns({FileListColumn::Name, FileListColumn::Size});
    model.setMode(FileListModel::kFoldersAndFiles);
    model.setFolder(folder());
    settle(model);
    // One more than the files, for the folder.
    ASSERT_EQ(model.rowCount(), static_cast<int>(cases.size()) + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = rowNamed(model, c.name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(toUtf8(model.text(ModelIndex(row, 1), kDisplayRole)), c.text);
        // The sort value keeps the exact bytes, so "empty" and "under" sort apart although both
        // show "0 KB".
        EXPECT_EQ(model.value(ModelIndex(row, 1), kSortRole).toUInt64(), c.bytes);
    }
    EXPECT_EQ(model.text(ModelIndex(rowNamed(model, "folder"), 1), kDisplayRole), u"");
}

TEST_F(FileListModelTest, TypeIsTheDesktopsTypeName)
{
    writeBytes("noextension", 1);
    makeDirs("folder");
    FileListModel model;
    model.setColumns({FileListColumn::Name, FileListColumn::Type});
    model.setMode(FileListModel::kFoldersAndFiles);
    model.setFolder(folder());
    settle(model);
    const int file = rowNamed(model, "noextension");
    const int sub = rowNamed(model, "folder");
    ASSERT_GE(file, 0);
    ASSERT_GE(sub, 0);
    // A file without an extension still gets a type name.
    EXPECT_EQ(model.text(ModelIndex(file, 1), kDisplayRole), u"File");
    EXPECT_EQ(model.text(ModelIndex(sub, 1), kDisplayRole), u"Folder");
    EXPECT_EQ(model.value(ModelIndex(sub, 1), kSortRole).toString(), u"Folder");
    EXPECT_EQ(model.entry(sub)->typeName, u"Folder");
    // The name column's texts by role.
    EXPECT_EQ(model.text(ModelIndex(sub, 0), kToolTipRole), at("folder"));
    EXPECT_EQ(model.text(ModelIndex(sub, 0), kEditRole), u"folder");
    EXPECT_EQ(model.text(ModelIndex(sub, 0), kDescriptionRole), u"");
    // One row past the last, and below it one column past the last, give empty text instead of
    // failing.
    EXPECT_EQ(model.text(ModelIndex(model.rowCount(), 0), kDisplayRole), u"");
    EXPECT_EQ(model.text(ModelIndex(sub, 2), kDisplayRole), u"");
    EXPECT_EQ(model.flags(ModelIndex(file, 0)), ModelFlag::Enabled | ModelFlag::Editable);
}

// A folder's sort value is its lower-cased name behind a tab, and a file's is the lower-cased name
// alone. A tab sorts before letters, so "\tzeta" comes before "alpha"; lower case puts "yankee"
// before "zeta", where the raw "Zeta" would come before "yankee".
TEST_F(FileListModelTest, NameSortValuesPutFoldersFirst)
{
    writeBytes("Alpha", 1);
    writeBytes("beta", 1);
    makeDirs("Zeta");
    makeDirs("yankee");
    FileListModel model;
    model.setMode(FileListModel::kFoldersAndFiles);
    model.setFolder(folder());
    settle(model);
    std::vector<std::pair<String, std::string>> keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.emplace_back(model.value(ModelIndex(row, 0), kSortRole).toString(),
                          toUtf8(model.text(ModelIndex(row, 0), kDisplayRole)));
    // Plain comparison of the sort values alone must give the wanted order, with no special
    // treatment of folders.
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> order;
    for (const auto& key : keys)
        order.push_back(toUtf8(key.first));
    EXPECT_THAT(order, ElementsAre("\tyankee", "\tzeta", "alpha", "beta"));
}

TEST_F(FileListModelTest, DatesAreTheFileTimesAndCreatedOnlyWhereKept)
{
    writeBytes("file", 3);
    struct statx stx {};
    // The expected times come straight from the kernel, independent of the model.
    ASSERT_EQ(::statx(AT_FDCWD, file("file").c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &stx), 0);
    const uint64_t written = fileTimeFromUnix(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    // Not every file system keeps a creation time. The kernel reports it by the mask bit, and
    // without that bit the model is expected to hold 0 and show an empty text.
    const uint64_t created =
        (stx.stx_mask & STATX_BTIME) != 0 ? fileTimeFromUnix(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec) : 0;
    FileListModel model;
    model.setColumns({FileListColumn::Name, FileListColumn::DateModified, FileListColumn::DateCreated});
    model.setFolder(folder());
    settle(model);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.text(ModelIndex(0, 1), kDisplayRole), formatFileTime(written));
    EXPECT_EQ(model.value(ModelIndex(0, 1), kSortRole).toUInt64(), written);
    EXPECT_EQ(model.value(ModelIndex(0, 2), kSortRole).toUInt64(), created);
    EXPECT_EQ(model.text(ModelIndex(0, 2), kDisplayRole), created == 0 ? String() : formatFileTime(created));
}

TEST_F(FileListModelTest, UnreadableFolderLeavesTheRows)
{
    // Root reads a folder whatever its permission bits say, so the listing would succeed and the
    // test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: folder permissions are not enforced, so no folder is unreadable";
    writeBytes("readable/kept", 1);
    writeBytes("locked/hidden-by-mode", 1);
    fs::permissions(dir() / "locked", fs::perms::none);
    FileListModel model;
    Notices notices(model);
    // A readable folder comes first, so that there are rows which the failed listing could wrongly
    // clear.
    model.setFolder(folder("readable"));
    settle(model);
    ASSERT_THAT(names(model), ElementsAre("kept"));
    ASSERT_EQ(notices.resets, 1);

    model.setFolder(folder("locked"));
    settle(model);
    EXPECT_THAT(names(model), ElementsAre("kept"));
    EXPECT_EQ(notices.resets, 1);
    // The folder moves on though the rows do not: after a failed listing, folder() names the
    // requested place while the rows still belong to the one before.
    EXPECT_EQ(model.folder(), folder("locked"));
}

TEST_F(FileListModelTest, FolderGoneBeforeItsListingLeavesTheRows)
{
    writeBytes("readable/kept", 1);
    makeDirs("gone");
    // Built while the folder exists, then used after it is gone; the path itself must stay
    // non-empty for the request to mean anything.
    const ShellPath gone = folder("gone");
    ASSERT_FALSE(gone.isEmpty());
    fs::remove(dir() / "gone");
    FileListModel model;
    Notices notices(model);
    model.setFolder(folder("readable"));
    settle(model);
    ASSERT_THAT(names(model), ElementsAre("kept"));

    model.setFolder(gone);
    settle(model);
    EXPECT_THAT(names(model), ElementsAre("kept"));
    EXPECT_EQ(notices.resets, 1);
}

TEST_F(FileListModelTest, ChangesInTheFolderListItAgain)
{
    writeBytes("folder/first", 1);
    FileListModel model;
    model.setFolder(folder("folder"));
    settle(model);
    ASSERT_THAT(names(model), ElementsAre("first"));

    writeBytes("folder/second", 1);
    // settle() would not do here: the change notice comes in its own time, and an idle thread with
    // no posts could end the wait before the notice arrives.
    EXPECT_TRUE(pumpUntil([&] { return model.rowCount() == 2; }));
    EXPECT_THAT(names(model), UnorderedElementsAre("first", "second"));
    fs::remove(dir() / "folder" / "first");
    EXPECT_TRUE(pumpUntil([&] { return model.rowCount() == 1; }));
    EXPECT_THAT(names(model), ElementsAre("second"));
}

// A change in the number of columns is told as the removal of the whole old range and the
// insertion of the whole new one. With an equal number there is no column notice, though the kinds
// may all differ; the selection is reset in both cases.
TEST_F(FileListModelTest, SetColumnsNotifiesColumnsOnlyWhenTheirNumberChanges)
{
    FileListModel model;
    Notices notices(model);
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(model.columnName(0), u"Name");

    model.setColumns({FileListColumn::Name, FileListColumn::Size, FileListColumn::Type});
    EXPECT_THAT(notices.columns, ElementsAre("removed 0..0", "inserted 0..2"));
    EXPECT_EQ(notices.selectionResets, 1);

    notices.columns.clear();
    // Three columns replace three, so the list of column notices stays empty while the second
    // selection reset is counted.
    model.setColumns({FileListColumn::DateModified, FileListColumn::DateCreated, FileListColumn::LastAccess});
    EXPECT_TRUE(notices.columns.empty());
    EXPECT_EQ(notices.selectionResets, 2);
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 3);
    EXPECT_EQ(model.columnName(0), u"Date Modified");
    EXPECT_EQ(model.columnName(1), u"Date Created");
    // LastAccess is a real column without a header text; indexes 3 and -1 are outside the columns
    // and give the same empty text.
    EXPECT_EQ(model.columnName(2), u"");
    EXPECT_EQ(model.columnName(3), u"");
    EXPECT_EQ(model.columnName(-1), u"");

    model.setColumns({FileListColumn::Size, FileListColumn::Type});
    EXPECT_THAT(notices.columns, ElementsAre("removed 0..2", "inserted 0..1"));
    EXPECT_EQ(model.columnHeaderText(0, ModelIndex::invalid()), u"Size");
    EXPECT_EQ(model.columnHeaderText(1, ModelIndex::invalid()), u"Type");
}

TEST_F(FileListModelTest, ColumnKindsCarryTheirTagAndFirstSortOrder)
{
    struct Case {
        FileListColumn kind;
        int tag;
        int order;
    };
    // Size is the one kind here with a tag other than 0, and Size and the two dates start with
    // order 2. The value 9 matches none of the kinds listed here and gets tag 0 and order 1.
    const std::vector<Case> cases = {
        {FileListColumn::Name, 0, 1},         {FileListColumn::Size, 2, 2},
        {FileListColumn::Type, 0, 1},         {FileListColumn::DateModified, 0, 2},
        {FileListColumn::DateCreated, 0, 2},  {FileListColumn::LastAccess, 0, 1},
        {static_cast<FileListColumn>(9), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(fileListColumnTag(c.kind), c.tag);
        EXPECT_EQ(fileListInitialSortOrder(c.kind), c.order);
    }
}

TEST_F(FileListModelTest, RenameRefusesBadAndTakenNamesAndListsAgain)
{
    // The two files differ in content, so a rename that replaced one by the other would show.
    test::writeFile(dir() / "a.txt", "mine");
    test::writeFile(dir() / "b.txt", "theirs");
    makeDirs("sub");
    FileListModel model;
    model.setMode(FileListModel::kFoldersAndFiles);
    model.setFolder(folder());
    settle(model);
    const ShellPath item = model.pathOf(rowNamed(model, "a.txt"));
    ASSERT_FALSE(item.isEmpty());
    struct Case {
        const char16_t* name;
        const char* reason;
    };
    // Each refusal must name the item and its own reason. A folder in the way counts as a taken
    // name just as a file does.
    const std::vector<Case> cases = {
        {u"b.txt", "already exists"},
        {u"sub", "already exists"},
        {u"x/y", "'/'"},
        {u"/", "'/'"},
        {u".", "'.' and '..'"},
        {u"..", "'.' and '..'"},
        {u"", "empty"},
    };
    // The length is given because a string taken up to its terminator would end at the NUL and
    // become plain "a".
    const String withNul(u"a\0b", 3);
    Notices notices(model);
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(String(c.name)));
        // Taken anew for each case, since every refused rename adds one reset.
        const int resets = notices.resets;
        const String result = model.rename(item, c.name);
        EXPECT_THAT(toUtf8(result), HasSubstr("a.txt"));
        EXPECT_THAT(toUtf8(result), HasSubstr(c.reason));
        settle(model);
        // Listed again all the same.
        EXPECT_EQ(notices.resets, resets + 1);
        EXPECT_THAT(names(model), UnorderedElementsAre("a.txt", "b.txt", "sub"));
        EXPECT_EQ(get("a.txt"), "mine");
        EXPECT_EQ(get("b.txt"), "theirs");
    }
    EXPECT_THAT(toUtf8(model.rename(item, withNul)), HasSubstr("NUL"));

    // An empty result means success; otherwise the result is the message for the user.
    EXPECT_EQ(model.rename(item, u"c.txt"), u"");
    settle(model);
    EXPECT_THAT(names(model), UnorderedElementsAre("b.txt", "c.txt", "sub"));
    EXPECT_EQ(get("c.txt"), "mine");
    EXPECT_FALSE(fs::exists(dir() / "a.txt"));

    // Role 13 of the name renames the row's item the same way.
    const int row = rowNamed(model, "c.txt");
    EXPECT_EQ(model.text(ModelIndex(row, 0), kEditRole), u"c.txt");
    model.setText(ModelIndex(row, 0), kEditRole, u"d.txt");
    settle(model);
    EXPECT_THAT(names(model), UnorderedElementsAre("b.txt", "d.txt", "sub"));
    // Text set under the display role is no rename, so the file keeps its name.
    model.setText(ModelIndex(rowNamed(model, "d.txt"), 0), kDisplayRole, u"e.txt");
    EXPECT_TRUE(fs::exists(dir() / "d.txt"));
}

TEST_F(FileListModelTest, RowOfAndSelectionOfFindRowsByPath)
{
    for (const char* name : {"one", "two", "three"})
        writeBytes(name, 1);
    FileListModel model;
    model.setFolder(folder());
    settle(model);
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // rowOf answers for the row as a whole: the index equals one built with column -1, and its
        // column reads back as 0x7FFFFFFF, so it must not be used as a cell's column.
        EXPECT_EQ(model.rowOf(model.pathOf(row)), ModelIndex(row, -1));
        EXPECT_EQ(model.rowOf(model.pathOf(row)).column(), 0x7FFFFFFF);
        EXPECT_EQ(model.fileSystemPath(row), at(toUtf8(model.text(ModelIndex(row, 0), kDisplayRole))));
    }
    // The listed folder is not one of its own rows, so it serves as a valid path that has no row.
    const ShellPath elsewhere(root());
    EXPECT_FALSE(model.rowOf(elsewhere).isValid());
    EXPECT_FALSE(model.rowOf(ShellPath()).isValid());
    EXPECT_TRUE(model.pathOf(3).isEmpty());
    EXPECT_EQ(model.entry(3), nullptr);
    EXPECT_EQ(model.fileSystemPath(-1), u"");

    // The selection keeps the order of the given paths and drops those without a row: rows 2,
    // none, 0 become 2, 0.
    const ModelSelection selection = model.selectionOf({model.pathOf(2), elsewhere, model.pathOf(0)});
    EXPECT_THAT(selection.rows(), ElementsAre(2, 0));
}

TEST_F(FileListModelTest, NamesThatAreNoUtf8ListAndRename)
{
    // The byte E9 followed by a dot is not valid UTF-8, so this name has no exact text form, yet
    // listing, paths and renaming must still reach the file.
    const std::string raw = "caf\xE9.txt";
    test::writeFile(dir() / raw, "12345");
    test::writeFile(dir() / "taken.txt", "other");
    FileListModel model;
    model.setColumns({FileListColumn::Name, FileListColumn::Size});
    model.setFolder(folder());
    settle(model);
    ASSERT_EQ(model.rowCount(), 2);
    // The row is found by exclusion, as the test does not assume how such a name is displayed.
    const int row = rowNamed(model, "taken.txt") == 0 ? 1 : 0;
    const FileListEntry* item = model.entry(row);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->absolute.items().back(), raw);
    EXPECT_EQ(systemPath(model.fileSystemPath(row)).value_or(""), (dir() / raw).native())
        << "the path as text still reaches the file";
    EXPECT_EQ(model.text(ModelIndex(row, 1), kDisplayRole), u"0 KB");
    EXPECT_EQ(model.value(ModelIndex(row, 1), kSortRole).toUInt64(), 5u);
    EXPECT_EQ(model.rowOf(model.pathOf(row)), ModelIndex(row, -1));

    // Kept by value across the listings that follow, since row numbers may change with each of
    // them.
    const ShellPath path = model.pathOf(row);
    EXPECT_THAT(toUtf8(model.rename(path, u"taken.txt")), HasSubstr("already exists"));
    settle(model);
    EXPECT_EQ(get(raw), "12345");

    EXPECT_EQ(model.rename(path, u"cafe.txt"), u"");
    settle(model);
    EXPECT_FALSE(fs::exists(dir() / raw));
    EXPECT_EQ(get("cafe.txt"), "12345");
    EXPECT_THAT(names(model), UnorderedElementsAre("cafe.txt", "taken.txt"));
}

TEST_F(FileListModelTest, RootListsThePlaces)
{
    FileListModel model;
    model.setMode(FileListModel::kFoldersAndFiles);
    // The other places depend on the machine, so the test asks for "/" alone and leaves the rest
    // open.
    model.setFolder(ShellPath::desktop());
    settle(model);
    std::vector<String> paths;
    for (int row = 0; row < model.rowCount(); ++row)
        paths.push_back(model.fileSystemPath(row));
    EXPECT_THAT(paths, ::testing::Contains(String(u"/")));

    // Files only: the places are folders.
    model.setMode(FileListModel::kFiles);
    settle(model);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(FileListModelTest, ListingAnnouncedAfterTheModelWentDoesNothing)
{
    writeBytes("file", 1);
    {
        FileListModel model;
        model.setFolder(folder());
        // Waits for the thread but does not pump, so the announcement stays queued while the model
        // is destroyed at the end of the block.
        ASSERT_TRUE(model.listingThread().waitUntilIdle(kLimit));
        EXPECT_EQ(server().manualDispatcher().scheduledCount(), 1u);
    }
    // The post is still delivered and counted, but must find no model to act on.
    EXPECT_EQ(server().manualDispatcher().pump(), 1u);
}

} // namespace
} // namespace zarn::gui::wx
