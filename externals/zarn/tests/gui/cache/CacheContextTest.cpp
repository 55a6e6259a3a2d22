/*
 * Drives a CacheContextDefault over a temporary folder and checks it from outside as well, through
 * the file system and a second SQLite connection. Work done on other threads comes back in two
 * ways: calls posted to the MessageDelegateServer run when pumpUntil pumps it, while service
 * results and listener calls run when tick() drives the AnimTimer. The tests therefore decide when
 * each kind arrives and can look at the state in between. Both the server and the timer are
 * reached through shared instances, so the fixture clears pending calls around each test and shuts
 * the timers down after the last.
 */
#include "zarn/gui/wx/cache/CacheContextDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/os/Path.h"
#include "zarn/gui/wx/core/AnimTimer.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
namespace fs = std::filesystem;

namespace {

// A picture whose pixels depend on the seed, so that different seeds give
// different PNG files.
wxImage testImage(int width, int height, int seed)
{
    wxImage image(width, height);
    // Red and blue keep the low eight bits: seed 40 gives blue 280 - 256 = 24, seed 41 gives 31.
    // As 7 is odd, two seeds below 256 never share a blue value.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 16 + seed), static_cast<unsigned char>(y * 16),
                         static_cast<unsigned char>(seed * 7));
    return image;
}

// Compares size and colour but not alpha. An invalid image equals nothing, not even another
// invalid one, and the size check keeps the reads from b within its bounds.
bool samePixels(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                return false;
    return true;
}

// Gives -1 when the key has no row, and also when the database cannot be opened or queried, so
// callers can poll before the first commit. Each call opens its own read-only connection and thus
// sees committed rows, not writes still pending in the context.
int64_t clockOf(const std::string& dbPath, const std::string& key)
{
    sqlite3* db = nullptr;
    int64_t clock = -1;
    sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT clock FROM kv WHERE key=?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (st && sqlite3_step(st) == SQLITE_ROW)
        clock = sqlite3_column_int64(st, 0);
    // Finalizing comes before closing, since sqlite3_close refuses a connection with live
    // statements. A null statement is a no-op here.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return clock;
}

// Polls until done() holds or five seconds have passed; pumps the GUI-thread
// deliveries in between.
bool pumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the first pump, so one that already holds returns without
    // running any posted call. It is also tested before the deadline, so success on the last round
    // still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Posted calls run right here, on the calling thread, which is why tests can fill plain
        // local containers from them.
        MessageDelegateServer::instance().manualDispatcher().pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Lets a test hold a worker inside a callback.
class Gate {
public:
    void enterAndWait()
    {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        // The wait gives up the mutex, so waitEntered() and open() can get in. The flag stays set
        // once opened: a later caller passes straight through.
        changed_.wait(lock, [this] { return open_; });
    }
    bool waitEntered()
    {
        std::unique_lock lock(mutex_);
        // Bounded, so a callback that never starts fails the test instead of hanging it.
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return entered_; });
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

class RecordingListener : public CacheContextListener {
public:
    // The log is held by reference: several listeners write into one vector, which makes their
    // order relative to each other visible. It has to outlive them.
    RecordingListener(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void beginCacheResults() override
    {
        log_.push_back(name_ + " begin");
        if (onBegin)
            onBegin();
    }
    void endCacheResults() override { log_.push_back(name_ + " end"); }

    // Runs after the begin entry is written, so a hook that changes the listener list does not
    // lose that entry.
    std::function<void()> onBegin;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class CacheContextTest : public zarn::test::WxAppTest<zarn::test::TempDirTest> {
protected:
    CacheContextTest() : WxAppTest("zarn-cachecontext") {}

    static void TearDownTestSuite()
    {
        // The timers go first, while what the base class tears down is still there.
        AnimTimer::shutdownAll();
        WxAppTest::TearDownTestSuite();
    }

    // A call left over from one test would otherwise run in the next one's pump and touch captured
    // locals that no longer exist.
    void SetUp() override { MessageDelegateServer::instance().clearPending(); }
    void TearDown() override { MessageDelegateServer::instance().clearPending(); }

    String folder() const { return at("cache"); }
    // A second context made after the first is gone opens the same folder, which the restart tests
    // rely on. Pass 1 to have requests served one at a time.
    std::unique_ptr<CacheContextDefault> makeContext(unsigned queueThreads = 2)
    {
        return std::make_unique<CacheContextDefault>(folder(), queueThreads, 2);
    }
    static void tick() { AnimTimer::instance()->onTick(); }

    zarn::test::ScopedMemoryLogger log_;
};

TEST_F(CacheContextTest, TheDefaultContextLivesInTheUsersCacheFolderAndIsPublished)
{
    // Has to be set before the context is built, as the default constructor takes its folder from
    // it.
    zarn::test::ScopedEnv cacheHome("XDG_CACHE_HOME", dir().c_str());
    {
        CacheContextDefault context;
        CacheContext::setInstance(&context);
        EXPECT_EQ(CacheContext::instance(), &context);
        EXPECT_EQ(context.folder(), at("ZARN/VanticStudio/cache"));
        EXPECT_FALSE(context.isBusy());
        EXPECT_EQ(context.generation(), 0u);
    }
    // The test never resets the instance itself: the context withdraws its own address when it is
    // destroyed.
    EXPECT_EQ(CacheContext::instance(), nullptr);
    for (const char* name : {"index.db", "objects", "temp", "version"})
        EXPECT_TRUE(fs::exists(dir() / "ZARN/VanticStudio/cache" / name)) << name;
}

TEST_F(CacheContextTest, StoredPicturesComeBackFromDisk)
{
    auto context = makeContext();
    const wxImage image = testImage(8, 6, 1);
    const std::string key = context->storeImage(image);
    ASSERT_EQ(key.size(), 40u);
    EXPECT_EQ(context->storeImage(image), key);  // same content, same key
    EXPECT_NE(context->storeBitmap(wxBitmap(testImage(8, 6, 2))), key);
    EXPECT_TRUE(fs::is_regular_file(toUtf8(context->objectPath(key))));
    EXPECT_TRUE(fs::is_empty(dir() / "cache/temp"));

    const wxBitmap loaded = context->loadBitmap(key);
    ASSERT_TRUE(loaded.IsOk());
    // Exact equality can be asked for because PNG is lossless.
    EXPECT_TRUE(samePixels(loaded.ConvertToImage(), image));

    // A key of the right length that was never stored is a plain miss: an invalid bitmap, no
    // exception.
    EXPECT_FALSE(context->loadBitmap("0123456789012345678901234567890123456789").IsOk());
    EXPECT_EQ(context->storeImage(wxImage()), "");
    EXPECT_EQ(context->storeBitmap(wxNullBitmap), "");
}

TEST_F(CacheContextTest, ValuesGoThroughToTheDiskStore)
{
    auto context = makeContext();
    context->setValue("thumb:a", "k1");
    context->setValue("thumb:b", "k1");
    context->setValue("thumb:c", "k2");
    EXPECT_EQ(context->value("thumb:a"), "k1");
    // Two keys hold k1, so one call has to drop both; thumb:c holds k2 and goes by its key.
    context->removeByValue("k1");
    context->remove("thumb:c");
    for (const char* key : {"thumb:a", "thumb:b", "thumb:c"})
        EXPECT_EQ(context->value(key), "") << key;
}

TEST_F(CacheContextTest, TheMemoryCacheHandsOutIndependentCopies)
{
    auto context = makeContext();
    const wxBitmap original(testImage(5, 4, 3));
    context->setMemoryBitmap("k", original);

    const wxBitmap copy = context->memoryBitmap("k");
    ASSERT_TRUE(copy.IsOk());
    // IsSameAs compares the shared data, not the pixels. It must be false although the pixels
    // match, both against the original and between two reads.
    EXPECT_FALSE(copy.IsSameAs(original));
    EXPECT_FALSE(copy.IsSameAs(context->memoryBitmap("k")));
    EXPECT_TRUE(samePixels(copy.ConvertToImage(), original.ConvertToImage()));
    // The cost is in bytes: 5 * 4 pixels at depth 24 make 60, at depth 32 they make 80. Handing
    // out copies adds nothing to it.
    EXPECT_EQ(context->bitmapCache()->totalCost(), 5u * 4u * static_cast<unsigned>(original.GetDepth() / 8));

    EXPECT_FALSE(context->memoryBitmap("other").IsOk());
    // Reading with an empty key is a quiet miss, while storing under one throws.
    EXPECT_FALSE(context->memoryBitmap("").IsOk());
    EXPECT_EQ(zarn::test::thrownText([&] { context->setMemoryBitmap("", original); }), "Invalid cache key");
}

TEST_F(CacheContextTest, BackgroundLoadsReachTheGuiThreadThroughTheDelegateServer)
{
    auto context = makeContext();
    const std::string first = context->storeImage(testImage(4, 4, 10));
    const std::string second = context->storeImage(testImage(6, 3, 11));
    const std::string missing(40, 'a');
    const std::string notRequested = context->storeImage(testImage(2, 2, 12));

    struct Delivery {
        std::string key;
        wxSize size;
        bool callbackOnWorker;
    };
    std::vector<Delivery> delivered;
    const auto guiThread = std::this_thread::get_id();
    for (const std::string& key : {first, second, missing}) {
        context->requestBitmap({key, "thumbs",
                                [&delivered, guiThread](const AsyncDiskCacheRequest& request, const wxImage& image) {
                                    // Taken here and not in the posted call, which runs on the GUI
                                    // thread and would give false each time.
                                    const bool onWorker = std::this_thread::get_id() != guiThread;
                                    const wxSize size = image.IsOk() ? image.GetSize() : wxSize(0, 0);
                                    // The worker only posts; the vector itself is changed during
                                    // the pump, so it needs no lock. Key and size are copied into
                                    // the call because request and image are references that may
                                    // end with the callback.
                                    MessageDelegateServer::instance().postCall(
                                        [&delivered, key = request.key, size, onWorker] {
                                            delivered.push_back({key, size, onWorker});
                                        });
                                },
                                false});
    }
    ASSERT_TRUE(pumpUntil([&] { return delivered.size() == 3; }));
    // Three deliveries do not yet mean that the context has finished, and the clocks are read from
    // disk below.
    ASSERT_TRUE(pumpUntil([&] { return !context->isBusy(); }));

    std::map<std::string, wxSize> sizes;
    for (const Delivery& d : delivered) {
        EXPECT_TRUE(d.callbackOnWorker) << d.key;
        // Filed by key, since with two queue threads the deliveries may come in any order.
        sizes[d.key] = d.size;
    }
    EXPECT_EQ(sizes[first], wxSize(4, 4));
    EXPECT_EQ(sizes[second], wxSize(6, 3));
    EXPECT_EQ(sizes[missing], wxSize(0, 0));

    // The touch queue gave the requested rows fresh clocks, above that of
    // the picture stored after them.
    const std::string db = file("cache/index.db");
    EXPECT_GT(clockOf(db, first), clockOf(db, notRequested));
    EXPECT_GT(clockOf(db, second), clockOf(db, notRequested));
}

TEST_F(CacheContextTest, PendingRequestsCanBeCancelledByGroup)
{
    // One queue thread: while the gate holds it, later requests stay queued and can be cancelled.
    auto context = makeContext(1);
    const std::string key = context->storeImage(testImage(2, 2, 20));
    Gate gate;
    std::atomic<int> calls{0};
    context->requestBitmap({key, "held", [&](const AsyncDiskCacheRequest&, const wxImage&) { gate.enterAndWait(); }});
    ASSERT_TRUE(gate.waitEntered());

    for (const char* group : {"page1", "page2", "page1", "page1"})
        context->requestBitmap({key, group, [&](const AsyncDiskCacheRequest&, const wxImage&) { ++calls; }});
    EXPECT_TRUE(context->isBusy());
    EXPECT_EQ(context->cancelRequests("nothing queued"), 0u);
    // Of the four queued requests three belong to page1; the second cancel finds none left.
    EXPECT_EQ(context->cancelRequests("page1"), 3u);
    EXPECT_EQ(context->cancelRequests("page1"), 0u);
    EXPECT_EQ(context->cancelRequests("held"), 0u);  // taken already

    // The held callback keeps the context busy, so the gate must open before the wait for idle.
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return !context->isBusy(); }));
    EXPECT_EQ(calls.load(), 1);  // page2 only
}

TEST_F(CacheContextTest, ServiceResultsRunAtTheTickBetweenListenerCalls)
{
    auto context = makeContext();
    std::vector<std::string> calls;
    RecordingListener a(calls, "a");
    RecordingListener b(calls, "b");
    context->addListener(&a);
    context->addListener(&b);

    tick();  // nothing waiting: no listener call
    EXPECT_TRUE(calls.empty());

    GuardedObject receiver;
    context->primaryService()->asyncPostHandler([] { return 42; },
                                                [&](int value) { calls.push_back("result " + std::to_string(value)); },
                                                &receiver);
    context->secondaryService()->asyncPostHandler([] { return 7; },
                                                  [&](int value) { calls.push_back("result " + std::to_string(value)); },
                                                  &receiver);
    // Both jobs done: their results wait for the GUI thread.
    ASSERT_TRUE(pumpUntil([&] { return !context->isBusy(); }));
    // An idle context and a pumped message server are not enough: the results still wait for the
    // tick.
    EXPECT_TRUE(calls.empty());

    tick();
    // All begins come before the first result and all ends after the last, both in the order of
    // registration, not nested.
    EXPECT_EQ(calls, (std::vector<std::string>{"a begin", "b begin", "result 42", "result 7", "a end", "b end"}));
    tick();
    EXPECT_EQ(calls.size(), 6u);
    // The context was given plain pointers and is declared before the listeners, so it outlives
    // them.
    context->removeListener(&a);
    context->removeListener(&b);
}

TEST_F(CacheContextTest, AListenerRemovedDuringTheWalkIsSkipped)
{
    auto context = makeContext();
    std::vector<std::string> calls;
    RecordingListener a(calls, "a");
    RecordingListener b(calls, "b");
    // Takes b out while the begin walk stands at a, so b is gone before its turn and gets no end
    // call either.
    a.onBegin = [&] { context->removeListener(&b); };
    context->addListener(&a);
    context->addListener(&b);

    GuardedObject receiver;
    bool done = false;
    context->primaryService()->asyncPostHandler([] { return 1; }, [&](int) { done = true; }, &receiver);
    // Ticks before the job is done find nothing waiting and call no listener, so repeated ticking
    // still leaves one begin and one end.
    ASSERT_TRUE(pumpUntil([&] {
        tick();
        return done;
    }));
    EXPECT_EQ(calls, (std::vector<std::string>{"a begin", "a end"}));
}

TEST_F(CacheContextTest, ClearingEmptiesTheStoreAndKeepsItsVersion)
{
    std::string key;
    {
        // The inner scope closes this context before the next one opens the same folder.
        auto context = makeContext();
        key = context->storeImage(testImage(3, 3, 30));
        context->setValue("k", "old");
        context->clear();
        EXPECT_EQ(context->generation(), 1u);
        EXPECT_EQ(context->objectPath(key), u"");
        EXPECT_EQ(context->value("k"), "");
        EXPECT_EQ(get("cache/version"), "2");
        context->setValue("k", "after clear");
    }
    const auto lines = log_.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("<Info> :Clearing cache: " + file("cache")) != std::string::npos;
    }));

    // The next start finds its own version and keeps what was stored after the clear.
    auto next = makeContext();
    EXPECT_EQ(next->value("k"), "after clear");
}

TEST_F(CacheContextTest, LeftoversOfAnEarlierRunGoAtTheFirstTemporaryPath)
{
    // Built and dropped at once to create the folders, so that the stray file can be put into
    // temp.
    makeContext().reset();
    put("cache/temp/0123456789ABCDEF0123456789ABCDEF", "left over");
    auto context = makeContext();
    // Opening the store leaves old files alone; the first newTempFilePath() call sweeps them.
    EXPECT_FALSE(fs::is_empty(dir() / "cache/temp"));
    const String path = context->newTempFilePath();
    // The new path is a name only: no file has been created for it.
    EXPECT_TRUE(fs::is_empty(dir() / "cache/temp"));
    EXPECT_EQ(parentPath(path), at("cache/temp"));
}

TEST_F(CacheContextTest, WritesReachOtherConnectionsWithoutFurtherCalls)
{
    auto context = makeContext();
    context->setValue("k", "v");
    const std::string key = context->storeImage(testImage(4, 4, 50));
    // Nothing else is asked of the store: its flusher commits.
    const std::string db = file("cache/index.db");
    // Pictures and values have their rows in the same table, so one query serves both.
    EXPECT_TRUE(pumpUntil([&] { return clockOf(db, "k") > 0 && clockOf(db, key) > 0; }));
}

TEST_F(CacheContextTest, DamagedPicturesLoadAsNothingAndLeaveTheStore)
{
    auto context = makeContext();
    const std::string direct = context->storeImage(testImage(8, 8, 40));
    const std::string queued = context->storeImage(testImage(8, 8, 41));
    const auto objectFile = [&](const std::string& key) {
        // The first two characters of the key name a subfolder and the rest the file: a key
        // starting "ab12" lies under objects/ab as "12" and so on.
        return dir() / "cache/objects" / key.substr(0, 2) / key.substr(2);
    };
    // What a crash can leave of a file whose row was written: a short file.
    for (const std::string& key : {direct, queued})
        fs::resize_file(objectFile(key), fs::file_size(objectFile(key)) / 2);

    EXPECT_FALSE(context->loadBitmap(direct).IsOk());
    // The failed load itself removes the file; the queued picture below must end the same way
    // through a worker.
    EXPECT_FALSE(fs::exists(objectFile(direct)));

    std::atomic<bool> delivered{false};
    // Starts as true, so the false expected below can come only from the callback.
    std::atomic<bool> gotImage{true};
    context->requestBitmap({queued, "thumbs", [&](const AsyncDiskCacheRequest&, const wxImage& image) {
                                gotImage = image.IsOk();
                                // Set last, so that a test seeing delivered also sees the final
                                // gotImage.
                                delivered = true;
                            }});
    ASSERT_TRUE(pumpUntil([&] { return delivered.load() && !context->isBusy(); }));
    EXPECT_FALSE(gotImage.load());
    EXPECT_FALSE(fs::exists(objectFile(queued)));

    // No rows left, once the store has committed in the background.
    const std::string db = file("cache/index.db");
    EXPECT_TRUE(pumpUntil([&] { return clockOf(db, direct) == -1 && clockOf(db, queued) == -1; }));
    EXPECT_EQ(context->objectPath(direct), u"");

    // Stored again, they come back.
    EXPECT_EQ(context->storeImage(testImage(8, 8, 40)), direct);
    EXPECT_TRUE(context->loadBitmap(direct).IsOk());
}

} // namespace
