/*
 * Runs a DiskCacheFlusher beside a DiskCache and checks that a waiting write is committed with no
 * further call, and that destroying the flusher does not wait for a commit that is still seconds
 * away. Cache and flusher share one mutex, and a test holds it whenever it touches the cache while
 * the flusher is alive. Commits are observed through a second SQLite connection, which cannot see
 * an open transaction.
 */
#include "zarn/store/DiskCacheFlusher.h"

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

using namespace zarn;

namespace {

// The value of a key as a second connection sees it; "" when absent.
std::string committedValue(const std::string& dbPath, const std::string& key)
{
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key=?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (st && sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// Asks done() before looking at the deadline, so it runs at least once; after about five seconds
// without success the answer is false.
bool eventually(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class DiskCacheFlusherTest : public zarn::test::TempDirTest {
protected:
    DiskCacheFlusherTest() : TempDirTest("zarn-diskcache-flusher") {}

    zarn::test::ScopedMemoryLogger log_;
    DiskCache cache_{at("cache")};
    std::mutex mutex_;
};

TEST_F(DiskCacheFlusherTest, CommitsWhatWaitsWithoutAnotherCall)
{
    DiskCacheFlusher flusher(cache_, mutex_);
    {
        std::lock_guard lock(mutex_);
        cache_.setValue("k", "v");
        EXPECT_TRUE(cache_.nextFlushTime().has_value());
        flusher.poke();  // with the store's mutex held
    }
    EXPECT_TRUE(eventually([&] { return committedValue(file("cache/index.db"), "k") == "v"; }));
    // The commit can be visible to others before the flusher's thread has let go of the cache, so
    // the lock comes before the question.
    std::lock_guard lock(mutex_);
    EXPECT_FALSE(cache_.nextFlushTime().has_value());
}

TEST_F(DiskCacheFlusherTest, StopsAtOnceAndLeavesTheRestToTheStore)
{
    {
        DiskCacheFlusher flusher(cache_, mutex_);
        // Declared after the flusher, so it is released before the flusher's destructor runs.
        std::lock_guard lock(mutex_);
        cache_.setValue("k", "v");
        cache_.flush();
        cache_.value("k");  // a clock that waits seconds
        flusher.poke();
    }
    // The read's clock still waits: the flusher ended without writing it, and close() does that.
    EXPECT_EQ(cache_.pendingClockCount(), 1u);
    cache_.close();
    EXPECT_EQ(cache_.pendingClockCount(), 0u);
}

} // namespace
