// The library sources over setup files and folders: the cache data made,
// reused, checked and rebuilt, thumbnails from the disk cache, and folders
// listed and followed.
#include "ScreenLibrarySourcesTestSupport.h"

#include <screens/library/ScreenLibraryCacheData.h>
#include <screens/library/ScreenLibraryFiles.h>
#include <screens/library/ScreenLibrarySourceDir.h>
#include <screens/library/ScreenLibrarySourceFile.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "zarn/base/Exception.h"
#include "zarn/os/Path.h"

using namespace librarytest;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are, so what rewrite puts back is byte for byte the same. A
// file that can't be opened gives an empty string.
std::string readBytes(const zarn::String& path)
{
    std::ifstream in(zarn::toUtf8(path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Written again: the same bytes with a newer time.
void rewrite(const zarn::String& path, const std::string& bytes)
{
    const fs::path native(zarn::toUtf8(path));
    // Taken before the write, because writing sets a time of its own.
    const auto before = fs::last_write_time(native);
    {
        // The inner block closes the stream before the time is set. A flush on a later close would
        // put the current time over it.
        std::ofstream out(native, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Counted from the old time, so the new time is later than it however soon the rewrite follows
    // and however coarse the file system's clock is.
    fs::last_write_time(native, before + std::chrono::seconds(5));
}

// Fixture for a source over one setup file. Its helpers load a source and wait for the work to
// end, then read the row names and the log. The folder fixtures below derive from it to use the
// same helpers; its own tests aren't run again for them.
class ScreenLibrarySourceFileTest : public LibrarySourcesTest {
protected:
    // The reset handler keeps a plain pointer to this object, so it is made on the heap and must
    // stay at its address while the source can still signal.
    struct Watched {
        std::shared_ptr<ScreenLibrarySourceFile> source;
        int resets = 0;
    };
    // Connects the counter before load(), so the load's own reset is counted: a freshly loaded
    // source shows resets == 1.
    std::unique_ptr<Watched> loaded(const zarn::String& path)
    {
        auto watched = std::make_unique<Watched>();
        watched->source = std::make_shared<ScreenLibrarySourceFile>(&cache(), path);
        watched->source->reset.connect([w = watched.get()] { ++w->resets; });
        watched->source->load();
        // An ASSERT would need a function returning void, so a timeout here is reported and the
        // test goes on with what has arrived.
        EXPECT_TRUE(settle());
        return watched;
    }
    // Each row below count() must give an item, as the result is used without a check.
    std::vector<std::string> names(const ScreenLibrarySource& source)
    {
        std::vector<std::string> out;
        for (size_t row = 0; row < source.count(); ++row)
            out.push_back(zarn::toUtf8(source.getItem(int(row))->name()));
        return out;
    }
    // Counts lines, not occurrences. The log is read from the start, so a count takes in all
    // earlier loads in the same test; callers add the path to the text to count for one file.
    size_t linesWith(const std::string& text)
    {
        size_t n = 0;
        for (const std::string& line : log.lines())
            n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(ScreenLibrarySourceFileTest, AFileSeenFirstIsPreviewedAndKeyedByContentAndPath)
{
    const zarn::String path = makeSetup("a", {1, 2, 5});
    auto first = loaded(path);
    EXPECT_EQ(first->resets, 1);
    ASSERT_EQ(first->source->count(), 3u);
    EXPECT_EQ(names(*first->source), (std::vector<std::string>{"Screen 1", "Screen 2", "Screen 5"}));
    // The content key and the path key must hold the same 40-character value, so a lookup by
    // either ends at the same data.
    const std::string byContent = cache().value(screenLibraryContentKey(path));
    EXPECT_EQ(byContent.size(), 40u);
    EXPECT_EQ(cache().value(screenLibraryPathKey(path)), byContent);
    // One preview leaves one line of each kind: begun, done, and its temporary setup closed.
    EXPECT_EQ(linesWith("Screen Library: preview setup: " + zarn::toUtf8(path)), 1u);
    EXPECT_EQ(linesWith("Screen Library: done preview: " + zarn::toUtf8(path)), 1u);
    EXPECT_EQ(linesWith("ScreenLibrarySourceSetupBase: close temporary: " + zarn::toUtf8(path)), 1u);
    const auto& data = first->source->data();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->path, path);
    EXPECT_EQ(data->hash, screenLibraryContentKey(path));
    EXPECT_EQ(first->source->screenSize(), wxSize(data->screen_size.width, data->screen_size.height));
    // The pictures must be in the disk cache once the load has settled, before any thumbnail was
    // asked for.
    for (const ScreenLibraryPageEntry& entry : data->pages)
        EXPECT_FALSE(cache().objectPath(entry.image_hash).empty()) << entry.page;
}

// What one more source over the file delivers after the file was treated so.
TEST_F(ScreenLibrarySourceFileTest, TheCacheIsReusedCheckedAndRebuiltAsTheFileChanges)
{
    // expectedPreviews counts both loads of the file. The first load always previews, so 1 means
    // that the second was served from the cache and 2 that it built the data again.
    struct Case {
        const char* what;
        std::function<void(const zarn::String&, LibrarySourcesTest&)> change;
        std::vector<std::string> expectedNames;
        size_t expectedPreviews;
    };
    // The last two cases both give the file a newer time. Only the edit changes its content, so a
    // newer time alone must lead to a check of the content and not to a new preview.
    const std::vector<Case> cases = {
        {"unchanged", [](const zarn::String&, LibrarySourcesTest&) {}, {"Screen 1", "Screen 2"}, 1},
        {"edited",
         [](const zarn::String& path, LibrarySourcesTest&) {
             auto model = SetupModel::create(path);
             dynamic_cast<Screen&>(model->screen()).page(2)->setName(u"Edited");
             ASSERT_TRUE(model->save());
             model->close();
             // The save can fall close to the time the file was made. Five seconds ahead of now
             // makes the file's time differ for certain.
             fs::last_write_time(fs::path(zarn::toUtf8(path)), fs::file_time_type::clock::now() + std::chrono::seconds(5));
         },
         {"Screen 1", "2: Edited"},
         2},
        {"saved again unchanged", [](const zarn::String& path, LibrarySourcesTest&) { rewrite(path, readBytes(path)); },
         {"Screen 1", "Screen 2"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index in the vector names the file: file-0, file-1, file-2. With a file of
        // its own, no case counts another's log lines.
        const zarn::String path = makeSetup(std::string("file-") + std::to_string(&c - cases.data()), {1, 2});
        auto first = loaded(path);
        ASSERT_EQ(first->source->count(), 2u);
        c.change(path, *this);
        auto second = loaded(path);
        // The second source resets once whether its data came from the cache or from a new
        // preview.
        EXPECT_EQ(second->resets, 1);
        // Opening to edit put the display's other screens back; the first two tell.
        std::vector<std::string> shown = names(*second->source);
        // The minimum keeps resize from padding a short list with empty names, which would hide
        // how many rows there were.
        shown.resize(std::min<size_t>(shown.size(), 2));
        EXPECT_EQ(shown, c.expectedNames);
        EXPECT_EQ(linesWith("Screen Library: preview setup: " + zarn::toUtf8(path)), c.expectedPreviews);
    }
}

TEST_F(ScreenLibrarySourceFileTest, ThumbnailsComeFromTheDiskCacheAndAGonePictureRebuilds)
{
    const zarn::String path = makeSetup("a", {1, 2});
    auto watched = loaded(path);
    ASSERT_EQ(watched->source->count(), 2u);
    std::vector<int> changedRows;
    watched->source->rowChanged.connect([&](int row) { changedRows.push_back(row); });
    wxBitmap bitmap;
    auto item = watched->source->getItem(1);
    // The first request finds no picture at hand and starts fetching it. The second comes while
    // that is under way and must also answer false. The picture's arrival is told by rowChanged,
    // after which the same call succeeds.
    EXPECT_FALSE(item->getThumbnail(bitmap, wxSize(80, -1)));
    EXPECT_FALSE(item->getThumbnail(bitmap, wxSize(80, -1)));
    ASSERT_TRUE(pumpUntil([&] { return !changedRows.empty(); }));
    // The signal names the row that was asked for, not the first row of the file.
    EXPECT_EQ(changedRows.front(), 1);
    ASSERT_TRUE(item->getThumbnail(bitmap, wxSize(80, -1)));
    EXPECT_EQ(bitmap.GetWidth(), 80);

    // The picture leaves the disk cache: the next request fails and the
    // source rebuilds, which stores the picture again.
    const std::string hash = watched->source->data()->pages[0].image_hash;
    ASSERT_TRUE(fs::remove(fs::path(zarn::toUtf8(cache().objectPath(hash)))));
    auto first = watched->source->getItem(0);
    EXPECT_FALSE(first->getThumbnail(bitmap, wxSize(60, -1)));
    // One reset came from the load and the second comes from the rebuild.
    ASSERT_TRUE(pumpUntil([&] { return watched->resets == 2; }));
    EXPECT_EQ(linesWith("Screen Library: preview setup: " + zarn::toUtf8(path)), 2u);
    // The file didn't change, so the rebuild stores its picture under the same hash as before.
    EXPECT_FALSE(cache().objectPath(hash).empty());
    // The item is fetched anew on each turn, since the rebuild replaced the source's data. Asking
    // again also starts the request whose answer ends the wait.
    ASSERT_TRUE(pumpUntil([&] {
        auto now = watched->source->getItem(0);
        return now && now->getThumbnail(bitmap, wxSize(60, -1));
    }));
    EXPECT_EQ(bitmap.GetWidth(), 60);
}

// Checks the answers of a source without data twice: before load(), and after a load of a file
// that doesn't exist. The second must settle without rows and without an exception.
TEST_F(ScreenLibrarySourceFileTest, WithoutDataTheSourceIsEmptyAtTheDefaultSize)
{
    auto source = std::make_shared<ScreenLibrarySourceFile>(&cache(), at("none.zvs"));
    EXPECT_EQ(source->screenSize(), wxSize(640, 480));
    EXPECT_EQ(source->count(), 0u);
    EXPECT_FALSE(source->getItem(0));
    // 0 stands for no page here, as it does for a row past the end of a loaded file.
    EXPECT_EQ(source->pageIdFromRow(0), 0);
    source->load();
    ASSERT_TRUE(settle());
    EXPECT_EQ(source->count(), 0u);
}

TEST_F(ScreenLibrarySourceFileTest, PageLookupsAnswerZeroForAPresentPage)
{
    // The pages have gaps, so that page numbers and rows can't be mistaken for each other: page 5
    // is in row 2.
    auto watched = loaded(makeSetup("a", {1, 2, 5}));
    // The answer tells whether the page is there, not where: page 5 gives 0 although it is in row
    // 2. The row of an item comes from rowOf.
    for (const uint16_t present : {1, 2, 5})
        EXPECT_EQ(watched->source->rowFromPageId(present), 0) << present;
    for (const uint16_t absent : {0, 3, 4})
        EXPECT_EQ(watched->source->rowFromPageId(absent), -1) << absent;
    // The other direction does tell pages apart: row 2 gives page 5, and row 3, one past the end,
    // gives 0.
    EXPECT_EQ(watched->source->pageIdFromRow(2), 5);
    EXPECT_EQ(watched->source->pageIdFromRow(3), 0);
    auto item = watched->source->getItem(2);
    EXPECT_EQ(watched->source->rowOf(item.get()), 2);
    EXPECT_EQ(item->filePath(), watched->source->path());
    EXPECT_EQ(item->modifiedTime(), watched->source->data()->modified);
    EXPECT_NE(zarn::toUtf8(item->toolTip()).find("Tags: none"), std::string::npos);
}

TEST_F(ScreenLibrarySourceFileTest, AssigningAPageTheFileLacksChangesNothing)
{
    auto watched = loaded(makeSetup("a", {1, 2}));
    auto target = openSetup(makeSetup("target", {1, 2, 3}));
    ScreenPage& page = *dynamic_cast<Screen&>(target->screen()).page(3);
    // The revision is compared as well as the modified flag, so that a write to the page shows
    // even if the document isn't marked.
    const uint32_t revision = page.revision();
    // Opened as a document, the file gets its display's pages back: take a number none has.
    EXPECT_NO_THROW(assignFromFile(*watched->source, 250, page));
    EXPECT_EQ(page.revision(), revision);
    EXPECT_FALSE(target->isModified());
}

// The load's jobs are queued when the test lets go of its source, and they run during settle().
// There is nothing left to look at, so the test passes if the jobs end without touching the
// source.
TEST_F(ScreenLibrarySourceFileTest, ASourceGoneBeforeItsJobsRanGetsNothing)
{
    const zarn::String path = makeSetup("a", {1, 2});
    {
        // The block ends the test's hold on the source right after load(), before the event loop
        // has run.
        auto source = std::make_shared<ScreenLibrarySourceFile>(&cache(), path);
        source->load();
    }
    ASSERT_TRUE(settle());
}

// Fixture for a source over a folder, which makes one source for each listed file and shows their
// rows as one list.
class ScreenLibrarySourceDirTest : public ScreenLibrarySourceFileTest {
protected:
    struct WatchedDir {
        std::shared_ptr<ScreenLibrarySourceDir> source;
        int resets = 0;
    };
    // The folder is named relative to the test's own. Settling covers the listing and also the
    // loads of the files it found, so the rows are complete on return.
    std::unique_ptr<WatchedDir> listed(const std::string& folder, bool recursive = false)
    {
        auto watched = std::make_unique<WatchedDir>();
        watched->source = std::make_shared<ScreenLibrarySourceDir>(&cache(), at(folder), recursive);
        watched->source->reset.connect([w = watched.get()] { ++w->resets; });
        watched->source->load();
        EXPECT_TRUE(settle());
        return watched;
    }
};

TEST_F(ScreenLibrarySourceDirTest, TheFilesRowsFollowOneAnother)
{
    // Three pages and then two: a has rows 0 to 2 and b starts at row 3.
    const zarn::String a = makeSetup("a", {1, 2, 3}, "lib");
    const zarn::String b = makeSetup("b", {4, 5}, "lib");
    auto watched = listed("lib");
    ASSERT_EQ(watched->source->count(), 5u);
    ASSERT_EQ(watched->source->placeholders().size(), 2u);
    EXPECT_EQ(watched->source->placeholders()[0].path, a);
    EXPECT_EQ(watched->source->placeholders()[1].path, b);
    struct RowCase {
        int row;
        const zarn::String* file;
        uint16_t page;
    };
    // The cases are the first and last row of each file, where a wrong offset shows. Row 4 less
    // a's three rows is row 1 of b, which is page 5.
    for (const RowCase c : {RowCase{0, &a, 1}, RowCase{2, &a, 3}, RowCase{3, &b, 4}, RowCase{4, &b, 5}}) {
        auto item = watched->source->getItem(c.row);
        ASSERT_TRUE(item) << c.row;
        EXPECT_EQ(item->filePath(), *c.file) << c.row;
        EXPECT_EQ(item->pageNumber(), c.page) << c.row;
        EXPECT_EQ(watched->source->rowOf(item.get()), c.row) << c.row;
    }
    // Row 5 is one past the end. Rows outside the list give no item, and no item gives row -1.
    EXPECT_FALSE(watched->source->getItem(5));
    EXPECT_FALSE(watched->source->getItem(-1));
    EXPECT_EQ(watched->source->rowOf(nullptr), -1);

    // A picture arriving for b's second page changes the folder's row 4.
    std::vector<int> changed;
    watched->source->rowChanged.connect([&](int row) { changed.push_back(row); });
    wxBitmap bitmap;
    EXPECT_FALSE(watched->source->getItem(4)->getThumbnail(bitmap, wxSize(50, -1)));
    ASSERT_TRUE(pumpUntil([&] { return !changed.empty(); }));
    // Exactly one signal, with b's row 1 moved on by a's three rows.
    EXPECT_EQ(changed, std::vector<int>{4});
    EXPECT_TRUE(watched->source->getItem(4)->getThumbnail(bitmap, wxSize(50, -1)));
}

// Nothing calls load() after the file is removed: the source must notice the change in the folder
// by itself while events are pumped.
TEST_F(ScreenLibrarySourceDirTest, DeletingAFileDropsItsRows)
{
    makeSetup("a", {1, 2, 3}, "lib");
    const zarn::String b = makeSetup("b", {4, 5}, "lib");
    auto watched = listed("lib");
    ASSERT_EQ(watched->source->count(), 5u);
    ASSERT_TRUE(fs::remove(fs::path(zarn::toUtf8(b))));
    ASSERT_TRUE(pumpUntil([&] { return watched->source->count() == 3u; }));
    // Work still under way is let finish and the count is read again, so a late answer can't bring
    // the rows back unseen.
    ASSERT_TRUE(settle());
    EXPECT_EQ(watched->source->count(), 3u);
    EXPECT_EQ(watched->source->placeholders().size(), 1u);
}

// Calls listFolder directly, without a source or events. The files needn't hold a setup, as a
// listing goes by their names.
TEST_F(ScreenLibrarySourceDirTest, SingleScreenFilesListFirst)
{
    fs::create_directories(dir() / "mixed/sub");
    put("mixed/a.zvs");
    put("mixed/z.zvsscreen");
    put("mixed/B.ZVSSCREEN");
    put("mixed/notes.txt");
    put("mixed/sub/c.zvsp");
    // The caller's way to stop a listing: it is shared and atomic, so it can be cleared from
    // another thread while the listing runs.
    auto alive = std::make_shared<std::atomic<bool>>(true);
    const auto flat = ScreenLibrarySourceDir::listFolder(at("mixed"), false, alive);
    ASSERT_TRUE(flat);
    std::vector<std::string> got;
    for (const zarn::String& path : *flat)
        got.push_back(zarn::toUtf8(zarn::fileName(path)));
    // Both single screen files come before a.zvs, although a sorts before z. The extension is
    // matched without regard to case, notes.txt is left out, and sub is not entered.
    EXPECT_EQ(got, (std::vector<std::string>{"B.ZVSSCREEN", "z.zvsscreen", "a.zvs"}));
    const auto deep = ScreenLibrarySourceDir::listFolder(at("mixed"), true, alive);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->back(), at("mixed/sub/c.zvsp"));
    // A cleared flag gives no result at all, which callers can tell from the empty list of an
    // empty folder.
    alive->store(false);
    EXPECT_FALSE(ScreenLibrarySourceDir::listFolder(at("mixed"), true, alive));
}

// The reset must come even when there are no rows, since it is what tells a listener that the
// listing has ended.
TEST_F(ScreenLibrarySourceDirTest, AnEmptyFolderResetsOnceWithoutRows)
{
    fs::create_directories(dir() / "empty");
    auto watched = listed("empty");
    EXPECT_EQ(watched->source->count(), 0u);
    EXPECT_EQ(watched->resets, 1);
    EXPECT_FALSE(watched->source->getItem(0));
}

// The first listing has finished but waits for delivery when the second
// starts: only the second reaches the source.
TEST_F(ScreenLibrarySourceDirTest, AListingOvertakenBeforeDeliveryIsDropped)
{
    fs::create_directories(dir() / "empty");
    // Built by hand, because listed() would settle and so deliver the first listing.
    auto watched = std::make_unique<WatchedDir>();
    watched->source = std::make_shared<ScreenLibrarySourceDir>(&cache(), at("empty"), false);
    watched->source->reset.connect([w = watched.get()] { ++w->resets; });
    watched->source->load();
    // Waiting without the event loop, which would deliver the answer.
    for (int i = 0; i < 5000 && !cache().secondaryService()->isIdle(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Idle means that the first listing has run, so the second load really overtakes a finished
    // answer and not one still being made.
    ASSERT_TRUE(cache().secondaryService()->isIdle());
    watched->source->load();
    EXPECT_TRUE(settle());
    EXPECT_EQ(watched->resets, 1);
}

// A page number doesn't name one row in a folder, where several files can have a page 1, so both
// lookups throw.
TEST_F(ScreenLibrarySourceDirTest, PageLookupsAreRefused)
{
    fs::create_directories(dir() / "empty");
    auto watched = listed("empty");
    // Caught by hand and not with EXPECT_THROW, so that the message can be compared too. The
    // failure line is reached only if the call returns.
    try {
        watched->source->rowFromPageId(1);
        ADD_FAILURE() << "answered";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "Unexpected: ScreenLibrarySourceDir::rowFromPageId");
    }
    try {
        watched->source->pageIdFromRow(0);
        ADD_FAILURE() << "answered";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "Unexpected: ScreenLibrarySourceDir::pageIdFromRow");
    }
}

TEST_F(ScreenLibrarySourceDirTest, AnUnchangedFileKeepsItsSourceWhenListedAgain)
{
    const zarn::String a = makeSetup("a", {1, 2}, "lib");
    auto watched = listed("lib");
    ASSERT_EQ(watched->source->placeholders().size(), 1u);
    // The source of the first listing, kept to tell by identity whether a later listing took it
    // over or made another.
    const auto kept = watched->source->placeholders()[0].source;
    watched->source->load();
    ASSERT_TRUE(settle());
    // A file whose time is unchanged keeps its source across listings, and with it the data
    // already loaded.
    EXPECT_EQ(watched->source->placeholders()[0].source, kept);
    // A touched file gets a new source.
    fs::last_write_time(fs::path(zarn::toUtf8(a)), fs::file_time_type::clock::now() + std::chrono::seconds(5));
    watched->source->load();
    ASSERT_TRUE(settle());
    EXPECT_NE(watched->source->placeholders()[0].source, kept);
    // The new source has loaded the file again, so both rows are back.
    EXPECT_EQ(watched->source->count(), 2u);
}


// A folder of many setups: the progress counts every file once up to the
// listing's total, and a source closed part way (the dialog closed) leaves
// the files not yet begun unread.
class ScreenLibraryManySetupsTest : public ScreenLibrarySourceDirTest {
protected:
    // count copies of one setup in the folder, each a file of its own.
    std::vector<zarn::String> manySetups(const std::string& folder, int count)
    {
        // The seed is made outside the listed folder, so it adds nothing to the count.
        const zarn::String seed = makeSetup("seed", {1});
        fs::create_directories(dir() / folder);
        std::vector<zarn::String> paths;
        for (int i = 0; i < count; ++i) {
            // Counting from 1000 keeps the numbers at four digits, so the order by name is also
            // the order of creation.
            const fs::path copy = dir() / folder / ("setup-" + std::to_string(1000 + i) + ".zvs");
            fs::copy_file(fs::path(zarn::toUtf8(seed)), copy);
            paths.push_back(zarn::fromUtf8(copy.string()));
        }
        return paths;
    }
};

TEST_F(ScreenLibraryManySetupsTest, TheProgressCountsEachFileUpToTheTotal)
{
    constexpr int kFiles = 40;
    manySetups("many", kFiles);
    auto source = std::make_shared<ScreenLibrarySourceDir>(&cache(), at("many"), false);
    std::vector<ScreenLibrarySource::Progress> seen;
    // Takes source by reference. A copy held in the source's own handler would keep the source
    // alive for ever.
    source->progressChanged.connect([&] { seen.push_back(source->progress()); });
    EXPECT_FALSE(source->progress().loading()) << "nothing to load before the listing";
    source->load();
    // Both conditions are needed: before the listing arrives nothing counts as loading either, and
    // the wait would end at once.
    ASSERT_TRUE(pumpUntil([&] { return source->progress().total == kFiles && !source->progress().loading(); }));
    ASSERT_TRUE(settle());
    ASSERT_FALSE(seen.empty());
    // The first signal comes with the listing, before any file is done.
    EXPECT_EQ(seen.front().done, 0u);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].total, size_t(kFiles));
        // With steps of one from 0 to 40, the 40 files give 41 signals: a file counted twice or
        // left out breaks the chain.
        EXPECT_EQ(seen[i].done, seen[i - 1].done + 1) << "one step per file";
    }
    EXPECT_EQ(seen.back().done, size_t(kFiles));
    EXPECT_EQ(source->count(), size_t(kFiles)) << "one page from each file";
}

TEST_F(ScreenLibraryManySetupsTest, ClosedPartWayTheFilesNotBegunAreNotRead)
{
    constexpr int kFiles = 60;
    const std::vector<zarn::String> paths = manySetups("many", kFiles);
    auto source = std::make_shared<ScreenLibrarySourceDir>(&cache(), at("many"), false);
    source->load();
    // The listing runs; its answer waits for the GUI thread.
    for (int wait = 0; wait < 20000 && !cache().secondaryService()->isIdle(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(cache().secondaryService()->isIdle());
    // Each service's one worker is held, so that the files' loads queue behind it.
    std::promise<void> release;
    // One promise opens the gate for both services: a shared_future can be copied into each job
    // and waited on from several threads.
    const std::shared_future<void> gate = release.get_future().share();
    cache().secondaryService()->post([gate] { gate.wait(); });
    cache().primaryService()->post([gate] { gate.wait(); });
    // Hands the listing to the source, which queues the files' loads behind the held workers.
    deliver();
    EXPECT_EQ(source->progress().total, size_t(kFiles));
    // The total is known and no file is done, which shows that the close below comes before the
    // first load.
    EXPECT_EQ(source->progress().done, 0u);
    // Closed, as the dialog is: then the workers go on.
    source.reset();
    // Must come before settle(), as the held workers never become idle otherwise.
    release.set_value();
    ASSERT_TRUE(settle());
    int previewed = 0;
    // A file that was previewed has a value under its content key, so an empty value means that it
    // was not.
    for (const zarn::String& path : paths)
        previewed += cache().value(screenLibraryContentKey(path)).empty() ? 0 : 1;
    EXPECT_EQ(previewed, 0) << "no file was read after the close";
}

// The program's cache context bounds its workers: a long load leaves
// processors to the rest of the program.
TEST_F(ScreenLibraryManySetupsTest, TheProgramsWorkersAreBounded)
{
    zarn::gui::wx::CacheContextDefault context(at("bounded-cache"));
    const unsigned bound = zarn::gui::wx::CacheContextDefault::boundedWorkerCount();
    // The limit is a quarter of the processors, at least 1 and at most 4. With 2 processors, 2 / 4
    // is 0 and the maximum makes it 1; with 32 the quarter is 8 and the bound of 4 holds. An
    // unknown processor count, reported as 0, also gives 1.
    EXPECT_GE(bound, 1u);
    EXPECT_LE(bound, 4u);
    EXPECT_LE(bound, std::max(1u, std::thread::hardware_concurrency() / 4));
    // The bound holds for each service by itself, so the two together can run twice as many
    // threads.
    EXPECT_EQ(context.primaryService()->threadCount(), bound);
    EXPECT_EQ(context.secondaryService()->threadCount(), bound);
}

} // namespace
