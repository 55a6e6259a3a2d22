/*
 * Drives DiskCache over a temporary folder and checks what it leaves there: the kv table in
 * index.db, files named by their SHA-1 under objects, prepared files under temp, and the version
 * file. Tests work through the cache and then look at the table through a second SQLite
 * connection, which sees only committed data, so a flush() or the end of the cache's scope usually
 * comes first. The numbers beside many calls trace the clock, which starts at 2 and orders rows by
 * last use. Later tests damage files, rows or the whole database, or let a process die, and check
 * that the cache serves nothing but what was stored.
 */
#include "zarn/store/DiskCache.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zarn/crypto/Digest.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

using namespace zarn;
namespace fs = std::filesystem;

namespace {

// The table as a second connection sees it: key -> (value, size, clock).
struct Row {
    std::string value;
    int64_t size = 0;
    int64_t clock = 0;
};

// A database that cannot be opened, or one without the table, gives an empty map. Tests that need
// a row therefore ask for it with count() or at(), and at() throws when it is absent.
std::map<std::string, Row> readRows(const std::string& dbPath)
{
    std::map<std::string, Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value, size, clock FROM kv", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            // A NULL value column is read as "", because a std::string cannot be built from a null
            // pointer.
            rows[key] = Row{value ? value : "", sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 3)};
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// Rows without SQL text are skipped: SQLite lists the automatic index behind the TEXT primary key
// with a NULL there. Sorting by name makes the order independent of the order of creation.
std::vector<std::string> schemaTexts(const std::string& dbPath)
{
    std::vector<std::string> texts;
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return texts;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Holds no cache of its own. Each test builds one where it needs it, since many run several
// sessions over the same folder, prepare the folder before the first one, or pass in a clock.
class DiskCacheTest : public zarn::test::TempDirTest {
protected:
    DiskCacheTest() : TempDirTest("zarn-diskcache") {}

    String folder() const { return at("cache"); }
    std::string dbPath() const { return file("cache/index.db"); }

    // A prepared file in the cache's "temp" folder.
    String prepare(DiskCache& cache, std::string_view content)
    {
        // The cache only hands out the path here; the content is written by the test, as a caller
        // would do before storeFile().
        const String path = cache.newTempFilePath();
        zarn::test::writeFile(toUtf8(path), content);
        return path;
    }

    zarn::test::ScopedMemoryLogger log_;
};

TEST_F(DiskCacheTest, FreshProfileGetsTheWholeLayout)
{
    {
        // The inner scope ends the session, so that the closing step is in the log before the
        // steps are gathered.
        DiskCache cache(folder());
        EXPECT_TRUE(cache.isOpen());
    }
    EXPECT_TRUE(fs::is_regular_file(dir() / "cache/index.db"));
    EXPECT_TRUE(fs::is_directory(dir() / "cache/objects"));
    EXPECT_TRUE(fs::is_directory(dir() / "cache/temp"));
    EXPECT_EQ(get("cache/version"), "2");
    EXPECT_EQ(schemaTexts(dbPath()),
              (std::vector<std::string>{
                  "CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT, size INTEGER, clock INTEGER DEFAULT 0)",
                  "CREATE INDEX kv_clock ON kv(clock)",
                  "CREATE INDEX kv_index ON kv(value)",
              }));

    // Start-up and close, in this order.
    std::vector<std::string> steps;
    // Gathers the known steps in the order they were logged. deleteCacheFolder is looked for
    // although it is not expected: if a fresh profile were wiped first, it would appear as an
    // extra step and the comparison would fail.
    for (const std::string& line : log_.lines())
        for (const char* step : {"initDatabase", "openDatabase", "ensureSchema", "writeCacheVersion",
                                 "close disk cache DB", "deleteCacheFolder"})
            if (line.find(std::string("<Info> :") + step) != std::string::npos)
                steps.push_back(step);
    EXPECT_EQ(steps, (std::vector<std::string>{"initDatabase", "openDatabase", "ensureSchema", "writeCacheVersion",
                                               "close disk cache DB"}));
}

TEST_F(DiskCacheTest, TheDefaultPlaceIsTheCacheFolderOfTheUsersCacheHome)
{
    // Must be set before getAppFolder() is asked, so that the folder resolves inside the test's
    // directory and not in the real cache of whoever runs the test.
    zarn::test::ScopedEnv cacheHome("XDG_CACHE_HOME", dir().c_str());
    const String where = joinPath(getAppFolder(systemfolder::kCommonAppData, true), u"cache");
    DiskCache cache(where);
    EXPECT_TRUE(fs::is_regular_file(dir() / "ZARN/VanticStudio/cache/index.db"));
}

TEST_F(DiskCacheTest, StartUpKeepsOnlyItsOwnVersion)
{
    struct Case {
        std::optional<std::string> version;  // nullopt: no version file
        bool kept;
    };
    const Case cases[] = {
        {"2", true}, {"1", false}, {std::nullopt, false}, {"", false}, {"3", false}, {"two", false},
    };
    // Each round makes a valid cache with one row, plants an object file, then changes or deletes
    // the version file and opens the folder again. Older, newer, empty, unreadable and absent
    // versions are all treated alike: the old content goes and "2" is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? "version \"" + *c.version + "\"" : "no version file");
        fs::remove_all(dir() / "cache");
        {
            DiskCache cache(folder());
            cache.setValue("k", "v");
        }
        // This file has no row in the table. It only serves to show whether the folder survived
        // the start.
        put("cache/objects/ab/cdef", "object");
        if (c.version)
            put("cache/version", *c.version);
        else
            fs::remove(dir() / "cache/version");

        DiskCache cache(folder());
        EXPECT_EQ(cache.value("k"), c.kept ? "v" : "");
        EXPECT_EQ(fs::exists(dir() / "cache/objects/ab/cdef"), c.kept);
        EXPECT_EQ(get("cache/version"), "2");
        // log_ lives through all rounds. The one case that must find no deletion line stands first
        // in the table, where no earlier round can have logged one; a further kept case placed
        // later could meet such a line.
        EXPECT_EQ(hasLine(log_.lines(), "deleteCacheFolder: " + file("cache")), !c.kept);
    }
}

TEST_F(DiskCacheTest, StoredFilesAreAddressedByTheirSha1)
{
    DiskCache cache(folder());
    const String prepared = prepare(cache, "abc");
    // The first two hex digits of the key name a subfolder and the other 38 the file, so a9993e...
    // becomes a9/993e....
    const std::string key = cache.storeFile(prepared);

    // SHA-1("abc"), FIPS 180 test vector.
    EXPECT_EQ(key, "a9993e364706816aba3e25717850c26c9cd0d89d");
    // storeFile() takes the prepared file over; nothing is left under its temporary name.
    EXPECT_FALSE(fs::exists(toUtf8(prepared)));
    EXPECT_EQ(get("cache/objects/a9/993e364706816aba3e25717850c26c9cd0d89d"), "abc");
    EXPECT_EQ(cache.objectPath(key), at("cache/objects/a9/993e364706816aba3e25717850c26c9cd0d89d"));

    cache.flush();  // other connections see what is committed
    const auto rows = readRows(dbPath());
    ASSERT_EQ(rows.count(key), 1u);
    // An object's row has an empty value, and its size is that of the file, here 3 bytes.
    EXPECT_EQ(rows.at(key).value, "");
    EXPECT_EQ(rows.at(key).size, 3);
}

TEST_F(DiskCacheTest, StoringTheSameContentAgainKeepsOneRowAndMakesItTheNewest)
{
    DiskCache cache(folder());
    const std::string png(2048, '\x89');
    const std::string first = cache.storeFile(prepare(cache, png));
    cache.setValue("other", "value");
    cache.storeFile(prepare(cache, "something else"));
    // By now the first content is the oldest of three rows. Storing it again must add neither a
    // row nor a file, but lift its clock above both others.
    const std::string second = cache.storeFile(prepare(cache, png));

    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), 40u);
    cache.flush();
    const auto rows = readRows(dbPath());
    EXPECT_EQ(rows.size(), 3u);
    for (const auto& [key, row] : rows) {
        if (key != first) {
            EXPECT_GT(rows.at(first).clock, row.clock) << key;
        }
    }
    // One file per distinct content.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir() / "cache/objects"), fs::directory_iterator()), 2);
}

// A new clock is the largest one so far plus one. Reading a and touching b lifts them to 5 and 6,
// past c, which was written last and stays at 4; c is then the row unused for longest.
TEST_F(DiskCacheTest, EveryWriteAndReadGivesTheRowTheNextClock)
{
    DiskCache cache(folder());
    cache.setValue("a", "1");                       // 2: the first clock of an empty table
    cache.setValue("b", "22");                      // 3
    cache.setValue("c", "333");                     // 4
    EXPECT_EQ(cache.value("a"), "1");               // 5
    cache.touch("b");                               // 6
    EXPECT_EQ(cache.objectPath("missing"), u"");    // no row: nothing changes
    EXPECT_EQ(cache.value("missing"), "");

    cache.flush();  // the clocks of reads wait in memory until then
    const auto rows = readRows(dbPath());
    ASSERT_EQ(rows.size(), 3u);  // reading an absent key adds no row
    EXPECT_EQ(rows.at("c").clock, 4);
    EXPECT_EQ(rows.at("a").clock, 5);
    EXPECT_EQ(rows.at("b").clock, 6);
    EXPECT_EQ(rows.at("c").size, 3);  // a value's size is its length in bytes
}

TEST_F(DiskCacheTest, ValueRowsAreNoObjects)
{
    DiskCache cache(folder());
    // The key has the 40 hex digits of an object key and the row has the empty value of an object,
    // yet no file belongs to it, so there is no path to give.
    cache.setValue("0123456789abcdef0123456789abcdef01234567", "");
    EXPECT_EQ(cache.objectPath("0123456789abcdef0123456789abcdef01234567"), u"");
    // Keys that are no object keys never become paths.
    cache.setValue("../../etc/passwd", "x");
    EXPECT_EQ(cache.objectPath("../../etc/passwd"), u"");
    // Two digits would name a subfolder and leave nothing for the file name.
    EXPECT_EQ(cache.objectPathForKey("ab"), u"");
}

TEST_F(DiskCacheTest, RemoveByKeyAndByValue)
{
    DiskCache cache(folder());
    cache.setValue("a", "shared");
    cache.setValue("b", "shared");
    cache.setValue("c", "own");
    cache.setValue("d", "own2");

    // Both rows that hold the value go with one call, while the two others keep theirs.
    cache.removeByValue("shared");
    cache.remove("c");
    // Removing a key that has no row is accepted without an exception.
    cache.remove("never there");

    EXPECT_EQ(cache.value("a"), "");
    EXPECT_EQ(cache.value("b"), "");
    EXPECT_EQ(cache.value("c"), "");
    EXPECT_EQ(cache.value("d"), "own2");
}

TEST_F(DiskCacheTest, TextsAreStoredAsUtf8)
{
    DiskCache cache(folder());
    const std::string key = toUtf8(String(u"Schl\u00FCssel"));
    const std::string value = toUtf8(String(u"Gr\u00F6\u00DFe \u20AC"));
    cache.setValue(key, value);
    EXPECT_EQ(cache.value(key), value);
    cache.flush();
    // The size counts bytes, not characters: the value has 7 characters but takes 11 bytes in
    // UTF-8, as the two German letters need 2 each and the euro sign 3.
    EXPECT_EQ(readRows(dbPath()).at(key).size, static_cast<int64_t>(value.size()));
}

TEST_F(DiskCacheTest, TempFilesHaveFreshUuidNamesAndAreEmptiedOnRequest)
{
    DiskCache cache(folder());
    const String a = cache.newTempFilePath();
    const String b = cache.newTempFilePath();
    EXPECT_NE(a, b);
    EXPECT_EQ(parentPath(a), at("cache/temp"));
    const std::string name = toUtf8(fileName(a));
    // 32 uppercase hex digits are the 128 bits of a UUID written without hyphens.
    EXPECT_EQ(name.size(), 32u);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }))
        << name;

    zarn::test::writeFile(toUtf8(a), "a");
    zarn::test::writeFile(toUtf8(b), "b");
    // A name with a leading dot must go as well, although directory listings often hide it.
    put("cache/temp/.hidden", "h");
    cache.emptyTempFolder();
    EXPECT_TRUE(fs::is_empty(dir() / "cache/temp"));
}

TEST_F(DiskCacheTest, GarbageInTheDatabaseMakesAFreshCache)
{
    {
        DiskCache cache(folder());
        cache.setValue("k", "v");
        cache.storeFile(prepare(cache, "object"));
    }
    // Without the SQLite file header the file is no database at all. It must not be empty for this
    // test, since SQLite takes an empty file for a new database.
    put("cache/index.db", std::string(8192, '\x5A'));

    DiskCache cache(folder());
    EXPECT_TRUE(hasLine(log_.lines(), "<Error> :Disk cache corrupted.  Erasing entire cache and recreating database: " +
                                          file("cache")));
    EXPECT_EQ(cache.value("k"), "");
    // The object files go together with the rows, as a file without a row could not be found
    // through the new table.
    EXPECT_TRUE(fs::is_empty(dir() / "cache/objects"));
    cache.setValue("k", "again");
    EXPECT_EQ(cache.value("k"), "again");
    EXPECT_EQ(get("cache/version"), "2");
}

TEST_F(DiskCacheTest, DamagedSchemaPageMakesAFreshCache)
{
    {
        DiskCache cache(folder());
        cache.setValue("k", "v");
    }
    {
        // Page 1 holds the schema after the 100-byte file header: scribble over
        // its b-tree header, the file header stays valid.
        std::fstream db(dbPath(), std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites bytes 100 to 111 in place. Opening for both reading and writing does not
        // truncate the file, and the stream is closed at the end of this scope, so the bytes are
        // written before the cache opens the database. SQLite then still recognises the file but
        // finds its schema page malformed, a different error from the one for a file that is no
        // database.
        db.seekp(100);
        db << std::string(12, '\xEE');
    }
    DiskCache cache(folder());
    EXPECT_TRUE(hasLine(log_.lines(), "Disk cache corrupted."));
    EXPECT_EQ(cache.value("k"), "");
    cache.setValue("k", "again");
    EXPECT_EQ(cache.value("k"), "again");
}

// Runs f in a child process and gives its exit code. A root test process runs
// it as "nobody", for whom permissions still count.
int runUnprivileged(const std::function<int()>& f)
{
    // The child must leave through _exit() on every path. If it returned or let an exception out,
    // it would go on as a second copy of the test runner and its fixture would clean up the
    // parent's folder. The group is changed before the user, because after giving up root the
    // process may no longer change its group.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 90;
        try {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(91);
            code = f();
        } catch (...) {
            code = 92;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which no check takes for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DiskCacheTest, ReadOnlyDatabaseMakesAFreshCache)
{
    {
        DiskCache cache(folder());
        cache.setValue("k", "v");
    }
    // The folders stay writable for everyone, the database for nobody.
    for (const fs::path& p : {dir(), dir() / "cache", dir() / "cache/objects", dir() / "cache/temp"})
        fs::permissions(p, fs::perms::all);
    fs::permissions(dir() / "cache/version", fs::perms::all);
    // Everyone may read the file and nobody may write it. It can still be deleted, because on
    // POSIX systems that takes write permission on the folder and not on the file; this is what
    // lets the cache replace it.
    fs::permissions(dir() / "cache/index.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const int code = runUnprivileged([&] {
        // The child logs into its own memory, which the parent cannot see. It therefore needs its
        // own logger, and its findings travel back in the exit code.
        zarn::test::ScopedMemoryLogger childLog;
        DiskCache cache(folder());
        // Each failed check sets one bit, so the code tells which ones failed: 5, for example, is
        // 1 + 4, the missing error line and the old value still being there.
        int result = 0;
        if (!hasLine(childLog.lines(), "<Error> :Disk cache corrupted.  Erasing entire cache and recreating "
                                       "database: " + file("cache")))
            result |= 1;
        if (!hasLine(childLog.lines(), "<Info> :deleteCacheFolder: " + file("cache")))
            result |= 2;
        if (!cache.value("k").empty())
            result |= 4;
        cache.setValue("k", "fresh");
        if (cache.value("k") != "fresh")
            result |= 8;
        return result;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(DiskCacheTest, OtherOpenFailuresReachTheCaller)
{
    // A folder where the database should be cannot be opened at all (code 14).
    fs::create_directories(dir() / "cache/index.db");
    // With the current version in place, start-up has no reason to delete the folder and gets as
    // far as opening the database.
    put("cache/version", "2");
    try {
        DiskCache cache(folder());
        ADD_FAILURE() << "no exception";
    } catch (const SQLite::Exception& e) {
        EXPECT_EQ(e.code(), SQLITE_CANTOPEN);
    }
    // Only a damaged or read-only database is replaced. Here nothing may be erased, so the folder
    // in the database's place must still be there afterwards.
    EXPECT_FALSE(hasLine(log_.lines(), "Disk cache corrupted."));
    EXPECT_TRUE(fs::is_directory(dir() / "cache/index.db"));
}

TEST_F(DiskCacheTest, AClosedStoreRefusesWork)
{
    DiskCache cache(folder());
    cache.close();
    EXPECT_FALSE(cache.isOpen());
    EXPECT_THROW(cache.setValue("k", "v"), SQLite::Exception);
    cache.close();  // twice is harmless
    // The same object can be opened again after close() and works as before.
    cache.initDatabase();
    cache.setValue("k", "v");
    EXPECT_EQ(cache.value("k"), "v");
}

// ---- speed settings and crash safety ----

// Runs SQL on a second connection, as another program (or damage) would.
void execSql(const std::string& dbPath, const std::string& sql)
{
    // The cache must have no write of its own pending, since SQLite allows one writer at a time
    // and the statement would fail as busy; callers flush or close first. A failed ASSERT ends
    // only this helper, not the test that called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // Accepts the null pointer that remains when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string journalMode(const std::string& dbPath)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Write-ahead logging is recorded in the database file itself, so a new connection reports the
    // mode that the cache has set.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    std::string mode;
    if (st && sqlite3_step(st) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return mode;
}

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(DiskCacheTest, TheDatabaseKeepsAWriteAheadLog)
{
    {
        DiskCache cache(folder());
        cache.setValue("k", "v");
        EXPECT_EQ(journalMode(dbPath()), "wal");
    }
    // The last connection folds the log back into the database and removes it.
    EXPECT_FALSE(fs::exists(dir() / "cache/index.db-wal"));
    EXPECT_EQ(readRows(dbPath()).at("k").value, "v");
}

TEST_F(DiskCacheTest, ClocksOfReadsWaitInMemoryUntilFlushOrClose)
{
    {
        DiskCache cache(folder());
        cache.setValue("a", "1");           // 2
        cache.setValue("b", "2");           // 3
        // Commits the rows with clocks 2 and 3, so that the second connection has something to
        // compare with while the later clocks are still in memory.
        cache.flush();
        EXPECT_EQ(cache.value("a"), "1");   // 4, in memory
        cache.touch("b");                   // 5, in memory
        cache.touch("never stored");        // no row, no clock
        EXPECT_EQ(cache.pendingClockCount(), 2u);
        // The cache already counts a at 4 and b at 5, but the file still shows the old clocks.
        // Leaving the scope without a flush must write them.
        const auto rows = readRows(dbPath());
        EXPECT_EQ(rows.at("a").clock, 2);
        EXPECT_EQ(rows.at("b").clock, 3);
    }
    const auto rows = readRows(dbPath());
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at("a").clock, 4);
    EXPECT_EQ(rows.at("b").clock, 5);
}

TEST_F(DiskCacheTest, WritingWhatARowHoldsOnlyGivesItTheNextClock)
{
    DiskCache cache(folder());
    cache.setValue("a", "1");   // 2
    cache.setValue("b", "2");   // 3
    const std::string object = cache.storeFile(prepare(cache, "object"));  // 4
    cache.flush();

    // The row already holds this value, so it is not written again. Only its new clock is noted,
    // and the file keeps showing 2 until the flush.
    cache.setValue("a", "1");                          // 5, in memory
    EXPECT_EQ(cache.storeFile(prepare(cache, "object")), object);  // 6, in memory
    EXPECT_EQ(cache.pendingClockCount(), 2u);
    EXPECT_EQ(readRows(dbPath()).at("a").clock, 2);
    cache.setValue("b", "22");                         // 7, written
    cache.setValue("a", "");                           // 8, written: another value
    // Writing a with clock 8 dropped its waiting clock 5. What still waits is the object's 6.
    EXPECT_EQ(cache.pendingClockCount(), 1u);
    cache.flush();

    const auto rows = readRows(dbPath());
    ASSERT_EQ(rows.size(), 3u);
    // Setting an empty value keeps the row, with size 0; it is not a removal.
    EXPECT_EQ(rows.at("a").value, "");
    EXPECT_EQ(rows.at("a").size, 0);
    EXPECT_EQ(rows.at("a").clock, 8);
    EXPECT_EQ(rows.at("b").value, "22");
    EXPECT_EQ(rows.at("b").clock, 7);
    EXPECT_EQ(rows.at(object).clock, 6);
    EXPECT_EQ(rows.at(object).size, 6);
}

TEST_F(DiskCacheTest, AnotherConnectionsWritesAreReadOnceTheBatchHasEnded)
{
    auto now = std::chrono::steady_clock::now();
    // The clock reads the test's variable by reference, so moving now forward makes time pass for
    // the cache without any waiting.
    DiskCache cache(folder(), [&now] { return now; });
    const std::string large(DiskCache::kMaxKnownBytes / 32, 'L');
    cache.setValue("changed", "mine");
    cache.setValue("removed", "mine");
    cache.setValue("written again", "mine");
    cache.setValue("large", large);
    const std::string object = cache.storeFile(prepare(cache, "object bytes"));
    cache.flush();
    // These reads begin a batch and with it a fixed view of the database. They also give the cache
    // the chance to remember the values that are changed behind its back below.
    for (const char* key : {"changed", "removed", "written again"})
        EXPECT_EQ(cache.value(key), "mine") << key;
    EXPECT_EQ(cache.value("large"), large);
    EXPECT_FALSE(cache.objectPath(object).empty());

    // With a write-ahead log another connection can write while the cache is reading. The sizes
    // are changed along with the values, 6 for theirs and 5 for short, since a row whose size does
    // not match its value would be taken for damaged.
    execSql(dbPath(), "UPDATE kv SET value = 'theirs', size = 6 WHERE key IN ('changed', 'written again');"
                      "UPDATE kv SET value = 'short', size = 5 WHERE key = 'large';"
                      "DELETE FROM kv WHERE key IN ('removed', '" + object + "')");
    // Reads share one view of the database until their batch ends ...
    EXPECT_EQ(cache.value("changed"), "mine");
    // ... which ends as a batch of writes does.
    now += DiskCache::kCommitDelay;
    // Commits only when the delay has passed on the clock given to the cache, which the line above
    // has just moved.
    cache.flushIfDue();
    EXPECT_EQ(cache.value("changed"), "theirs");
    EXPECT_EQ(cache.value("removed"), "");
    EXPECT_EQ(cache.value("large"), "short");
    EXPECT_EQ(cache.objectPath(object), u"");

    // What this connection wrote last is written again, not taken as there.
    execSql(dbPath(), "UPDATE kv SET value = 'mine', size = 4 WHERE key = 'changed'");
    // Ends the batch, so that the cache's next call meets what the other connection wrote.
    cache.flush();
    // The cache last read "theirs" for this key, but the row now holds "mine". Skipping the write
    // because of the remembered value would leave the wrong one in place. The next call is the
    // same case with a value the cache wrote itself.
    cache.setValue("changed", "theirs");
    cache.setValue("written again", "mine");
    cache.flush();
    const auto rows = readRows(dbPath());
    EXPECT_EQ(rows.at("changed").value, "theirs");
    EXPECT_EQ(rows.at("written again").value, "mine");
    EXPECT_EQ(rows.count("removed"), 0u);
}

// The next clock is the largest among the rows and the waiting reads, plus one. It can fall back
// when the newest row is removed, so numbers are used again, but the order of the remaining rows
// still follows the calls.
TEST_F(DiskCacheTest, ClocksFollowTheOrderOfCallsAcrossWritesAndRemovals)
{
    DiskCache cache(folder());
    cache.setValue("a", "1");   // 2
    cache.value("a");           // 3, in memory
    cache.setValue("b", "2");   // 4
    cache.value("a");           // 5, in memory
    cache.setValue("a", "11");  // 6: the write outdates the waiting read
    cache.touch("b");           // 7, in memory
    cache.remove("absent");     // removes nothing; the largest clock is 7
    cache.setValue("c", "3");   // 8
    cache.touch("c");           // 9, in memory
    // The waiting clock 9 goes together with the row, which leaves b's 7 as the largest.
    cache.remove("c");          // the largest clock left is 7 ...
    cache.setValue("d", "4");   // ... so the next one is 8
    cache.setValue("e", "x");   // 9
    cache.setValue("f", "x");   // 10
    cache.value("d");           // 11, in memory
    // Removes e and f with clocks 9 and 10. The waiting 11 of d has to count although it is not in
    // the table yet; otherwise g would get a number that is too low.
    cache.removeByValue("x");   // the largest clock left is 11 (d's)
    cache.setValue("g", "5");   // 12
    cache.flush();
    EXPECT_EQ(cache.pendingClockCount(), 0u);

    std::map<std::string, int64_t> clocks;
    for (const auto& [key, row] : readRows(dbPath()))
        clocks[key] = row.clock;
    EXPECT_EQ(clocks, (std::map<std::string, int64_t>{{"a", 6}, {"b", 7}, {"d", 11}, {"g", 12}}));
}

TEST_F(DiskCacheTest, ManyWaitingClocksAreWrittenWithoutBeingAskedTo)
{
    const int count = static_cast<int>(DiskCache::kMaxPendingClocks);
    // Creates the folder, the table and the version file, then closes, so that the second
    // connection can fill the table.
    DiskCache(folder()).close();
    // Adds the rows k1, k2 and so on up to the limit, each with clock 1 and with size 1 to match
    // its one-byte value, so that reading them finds no damage.
    execSql(dbPath(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                          std::to_string(count) +
                          ") INSERT INTO kv(key, value, size, clock) SELECT 'k' || i, 'v', 1, 1 FROM n");

    // Time stands still, so only the count rule can write the clocks.
    const auto frozen = std::chrono::steady_clock::now();
    DiskCache cache(folder(), [frozen] { return frozen; });
    // Stops one read short of the limit, with every clock still in memory. The read after the loop
    // reaches the limit and empties the list.
    for (int i = 1; i < count; ++i)
        ASSERT_EQ(cache.value("k" + std::to_string(i)), "v");
    EXPECT_EQ(cache.pendingClockCount(), static_cast<size_t>(count - 1));
    EXPECT_EQ(cache.value("k" + std::to_string(count)), "v");
    EXPECT_EQ(cache.pendingClockCount(), 0u);
    const auto rows = readRows(dbPath());
    // The rows start at clock 1, so the first read gives 2 and the last one count + 1. No flush
    // was called, so the second connection sees them only because the limit forced a commit.
    EXPECT_EQ(rows.at("k1").clock, 2);
    EXPECT_EQ(rows.at("k" + std::to_string(count)).clock, count + 1);
}

TEST_F(DiskCacheTest, WholeObjectsComeBackByPathAndByBytes)
{
    DiskCache cache(folder());
    const std::string content(70000, '\x42');
    const std::string key = cache.storeFile(prepare(cache, content));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(cache.readObject(key, bytes));
    EXPECT_EQ(asText(bytes), content);
    EXPECT_EQ(cache.objectPath(key), at("cache/objects/" + key.substr(0, 2) + "/" + key.substr(2)));
    EXPECT_EQ(cache.readObjectFile(key, bytes), DiskCache::FileState::Whole);
    EXPECT_EQ(asText(bytes), content);

    // Neither absent keys nor value rows are objects.
    cache.setValue("value", "x");
    // The first key is well formed but was never stored, the second belongs to a value row.
    for (const std::string& other : {std::string(40, 'a'), std::string("value")}) {
        EXPECT_FALSE(cache.readObject(other, bytes)) << other;
        // The vector still held the whole object from the read above. A failed read must empty it,
        // so that a caller cannot take old bytes for the new result.
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(cache.readObjectFile(other, bytes), DiskCache::FileState::Missing) << other;
    }
    // Asking for a value row as an object does not remove it as damaged.
    EXPECT_EQ(cache.value("value"), "x");
}

TEST_F(DiskCacheTest, DamagedObjectsReadAsAbsentAndAreRemoved)
{
    // What a crash or a failing disk can leave of an object file.
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    const Damage damages[] = {
        {"emptied", [](const fs::path& p) { fs::resize_file(p, 0); }},
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"zeros at the end", [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // Replaces bytes 4096 to 8191 of 12000. The size stays right, so only the hash can
             // reveal it.
             f.seekp(4096);
             f << std::string(4096, '\0');
         }},
        {"one byte changed", [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // Byte 10 of the content is 'k' and becomes '!'. Again the size does not change.
             f.seekp(10);
             f.put('!');
         }},
        {"longer", [](const fs::path& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "tail"; }},
        {"gone", [](const fs::path& p) { fs::remove(p); }},
    };
    // Both ways to an object must notice each damage by themselves, so each runs on a cache of its
    // own; a first reader would already have removed the entry for a second one.
    struct Reader {
        const char* name;
        std::function<bool(DiskCache&, const std::string&)> found;
    };
    const Reader readers[] = {
        {"objectPath", [](DiskCache& c, const std::string& key) { return !c.objectPath(key).empty(); }},
        {"readObject",
         [](DiskCache& c, const std::string& key) {
             std::vector<uint8_t> bytes;
             const bool found = c.readObject(key, bytes);
             EXPECT_EQ(found, !bytes.empty());
             return found;
         }},
    };
    // Repeats the alphabet over 12000 bytes. It contains neither a zero nor '!', so the damages
    // that overwrite bytes are sure to change something.
    std::string content(12000, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('a' + i % 26);

    for (const Damage& damage : damages) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(damage.name) + ", " + reader.name);
            // Every one of the 12 combinations starts without the rows and files of the one
            // before.
            fs::remove_all(dir() / "cache");
            std::string key;
            {
                DiskCache before(folder());
                key = before.storeFile(prepare(before, content));
            }
            const fs::path object = dir() / "cache/objects" / key.substr(0, 2) / key.substr(2);
            damage.apply(object);

            // The next session.
            DiskCache cache(folder());
            // A new cache object is essential: the session that stored the object takes it as
            // checked and would not hash it again.
            EXPECT_FALSE(reader.found(cache, key));
            cache.flush();
            EXPECT_EQ(readRows(dbPath()).count(key), 0u);
            EXPECT_FALSE(fs::exists(object));
            EXPECT_TRUE(hasLine(log_.lines(), "Disk cache: damaged object removed: " + key));

            // Storing the content again brings the entry back.
            EXPECT_EQ(cache.storeFile(prepare(cache, content)), key);
            // The entry removed as damaged leaves nothing behind that would keep the same content
            // from being stored and found under the same key.
            EXPECT_TRUE(reader.found(cache, key));
        }
    }
}

TEST_F(DiskCacheTest, WithinASessionAWholeObjectIsHashedOnceAndItsSizeAlwaysChecked)
{
    DiskCache cache(folder());
    const std::string content(5000, 'p');
    const std::string key = cache.storeFile(prepare(cache, content));
    const fs::path object = dir() / "cache/objects" / key.substr(0, 2) / key.substr(2);
    std::vector<uint8_t> bytes;

    // Same size, other bytes (no crash can do this while the session lasts):
    // not hashed again.
    zarn::test::writeFile(object, std::string(5000, 'q'));
    // The object was stored in this session and still has 5000 bytes, so the path is given
    // although the bytes differ.
    EXPECT_FALSE(cache.objectPath(key).empty());
    // The reader without the database always hashes.
    EXPECT_EQ(cache.readObjectFile(key, bytes), DiskCache::FileState::Damaged);
    // Hashes the file again instead of relying on the earlier check, and so removes it.
    cache.removeDamagedObject(key);
    EXPECT_EQ(cache.objectPath(key), u"");

    // Another size, or no file: found at once.
    for (const auto& damage : std::vector<std::function<void()>>{
             [&] { fs::resize_file(object, 10); }, [&] { fs::remove(object); }}) {
        // Each round needs a whole object first, as the damage of the previous one has removed it.
        // The read that follows proves it whole before the damage is done.
        EXPECT_EQ(cache.storeFile(prepare(cache, content)), key);
        ASSERT_TRUE(cache.readObject(key, bytes));
        damage();
        EXPECT_FALSE(cache.readObject(key, bytes));
        EXPECT_EQ(cache.objectPath(key), u"");
    }
}

TEST_F(DiskCacheTest, StoringContentThatIsThereWholeKeepsTheFileOnDisk)
{
    DiskCache cache(folder());
    const std::string content = "the same picture";
    const std::string key = cache.storeFile(prepare(cache, content));
    const fs::path object = dir() / "cache/objects" / key.substr(0, 2) / key.substr(2);
    // The inode number identifies the file itself. A file moved over the old one would bring its
    // own number even with equal content.
    const auto inodeOf = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_ino;
    };
    const auto first = inodeOf(object);

    EXPECT_EQ(cache.storeFile(prepare(cache, content)), key);
    EXPECT_EQ(inodeOf(object), first);  // the file that may be on disk already stays
    // The prepared copy was not needed, but it must still be gone; otherwise each repeated store
    // would leave a file behind.
    EXPECT_TRUE(fs::is_empty(dir() / "cache/temp"));

    // A damaged file is replaced by the fresh copy.
    zarn::test::writeFile(object, "the same pictur\xE9");
    // The damaged file has the same 16 bytes in length, only the last one differs. storeFile() has
    // to look at the content here, since neither the size nor having stored it earlier in this
    // session tells.
    EXPECT_EQ(cache.storeFile(prepare(cache, content)), key);
    EXPECT_EQ(get("cache/objects/" + key.substr(0, 2) + "/" + key.substr(2)), content);
    EXPECT_TRUE(fs::is_empty(dir() / "cache/temp"));
    EXPECT_FALSE(cache.objectPath(key).empty());
}

TEST_F(DiskCacheTest, ReadersWithoutTheDatabaseLeaveTheRemovalToTheStore)
{
    DiskCache cache(folder());
    const std::string content = "picture bytes";
    const std::string key = cache.storeFile(prepare(cache, content));
    const fs::path object = dir() / "cache/objects" / key.substr(0, 2) / key.substr(2);
    std::vector<uint8_t> bytes;

    zarn::test::writeFile(object, "picture bytez");
    // The changed last letter keeps the length at 13 bytes, so the damage shows only in the hash.
    EXPECT_EQ(cache.readObjectFile(key, bytes), DiskCache::FileState::Damaged);
    EXPECT_TRUE(bytes.empty());
    cache.flush();
    // readObjectFile() reports the damage but leaves the row alone. The removal is a separate
    // call, and between the two the state of the file can change.
    EXPECT_EQ(readRows(dbPath()).count(key), 1u);

    // Whole again by the time the store looks: it stays.
    cache.storeFile(prepare(cache, content));
    // Looks at the file again before removing anything. Without that, a late report of damage
    // would delete the copy that was just stored.
    cache.removeDamagedObject(key);
    EXPECT_EQ(cache.readObjectFile(key, bytes), DiskCache::FileState::Whole);
    cache.flush();
    EXPECT_EQ(readRows(dbPath()).count(key), 1u);

    // Still damaged: row and file go.
    zarn::test::writeFile(object, "");
    cache.removeDamagedObject(key);
    cache.flush();
    EXPECT_EQ(readRows(dbPath()).count(key), 0u);
    EXPECT_EQ(cache.readObjectFile(key, bytes), DiskCache::FileState::Missing);
}

TEST_F(DiskCacheTest, DamagedValueRowsReadAsAbsentAndAreRemoved)
{
    DiskCache cache(folder());
    cache.setValue("k", "value");
    cache.setValue("other", "kept");
    const std::string object = cache.storeFile(prepare(cache, "object"));
    // Ends the cache's own write, so that the second connection can change the row and the cache
    // reads it afresh afterwards.
    cache.flush();
    // The value has 5 bytes. A size of 99 does not fit, which is how a value row is recognised as
    // damaged.
    execSql(dbPath(), "UPDATE kv SET size = 99 WHERE key = 'k'");

    EXPECT_EQ(cache.value("k"), "");
    EXPECT_TRUE(hasLine(log_.lines(), "Disk cache: damaged value removed: k"));
    cache.flush();
    const auto rows = readRows(dbPath());
    EXPECT_EQ(rows.count("k"), 0u);
    // An object row has an empty value and the file's size: no damage.
    EXPECT_EQ(cache.value(object), "");
    EXPECT_EQ(rows.count(object), 1u);
    EXPECT_EQ(cache.value("other"), "kept");
}

TEST_F(DiskCacheTest, WhatAnInterruptedStoreLeavesServesNothing)
{
    const std::string content = "half stored";
    // The key the content gets.
    std::string key;
    {
        DiskCache cache(folder());
        key = cache.storeFile(prepare(cache, content));
        // The test needs only the key. With the entry removed, the stages below start from a cache
        // that does not know the content.
        cache.remove(key);
    }
    const std::string objectName = "cache/objects/" + key.substr(0, 2) + "/" + key.substr(2);

    // Stopped before the move: only the prepared file; it goes with the
    // leftovers of the temporary folder.
    put("cache/temp/0123456789ABCDEF0123456789ABCDEF", content);
    {
        DiskCache cache(folder());
        // A prepared file is not searched for by content, so it gives no entry before storeFile()
        // has finished with it.
        EXPECT_EQ(cache.objectPath(key), u"");
        cache.emptyTempFolder();
        EXPECT_TRUE(fs::is_empty(dir() / "cache/temp"));
    }
    // Stopped after the move, before the row: the file is no entry.
    put(objectName, content);
    {
        DiskCache cache(folder());
        // The file is whole and lies at the right place, but without a row it does not count as
        // stored.
        EXPECT_EQ(cache.objectPath(key), u"");
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(cache.readObject(key, bytes));
        EXPECT_EQ(readRows(dbPath()).count(key), 0u);
    }
    // The row written, the file's bytes never reached the disk.
    {
        DiskCache cache(folder());
        cache.storeFile(prepare(cache, content));
    }
    // Keeps the size recorded in the row and sets every byte to zero. The size check passes, so
    // the hash has to reject the object.
    put(objectName, std::string(content.size(), '\0'));
    {
        DiskCache cache(folder());
        EXPECT_EQ(cache.objectPath(key), u"");
        cache.flush();
        EXPECT_EQ(readRows(dbPath()).count(key), 0u);
    }
}

TEST_F(DiskCacheTest, AfterAProcessDiesTheStoreServesWhatItKeptUnchanged)
{
    constexpr int kFlushed = 50;
    constexpr int kAll = 80;
    // Length and letter both depend on the index, so a value that was cut short or mixed up with a
    // neighbour's is noticed: index 27 gives 127 times 'b'.
    const auto valueFor = [](int i) { return std::string(100 + i, static_cast<char>('a' + i % 26)); };
    const auto objectFor = [](int i) { return "object " + std::to_string(i); };

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Never closed: no last commit, no checkpoint, no destructor.
        try {
            // Created with new and not deleted, so that no destructor can close the database and
            // commit what waits.
            auto* cache = new DiskCache(folder());
            for (int i = 0; i < kAll; ++i) {
                // Runs before entry 50 is written, so entries 0 to 49 are sure to be committed;
                // the 30 after them may or may not be.
                if (i == kFlushed)
                    cache->flush();
                cache->setValue("value/" + std::to_string(i), valueFor(i));
                const String prepared = cache->newTempFilePath();
                zarn::test::writeFile(toUtf8(prepared), objectFor(i));
                cache->storeFile(prepared);
            }
            // Leaves the clock of a read waiting in memory when the process ends. Losing it must
            // not harm the row.
            cache->value("value/0");
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The log is folded back and removed when the last connection closes, which the child did not
    // do. The next cache therefore has to recover the committed rows from it.
    EXPECT_TRUE(fs::exists(dir() / "cache/index.db-wal"));  // nothing was folded back

    DiskCache cache(folder());
    for (int i = 0; i < kAll; ++i) {
        SCOPED_TRACE(i);
        // What was committed is there; what came after may be lost, but
        // whatever is there is what was stored.
        const std::string value = cache.value("value/" + std::to_string(i));
        // An empty answer is accepted only from entry 50 on. For an earlier one it would mean that
        // a committed value was lost.
        if (i < kFlushed || !value.empty()) {
            EXPECT_EQ(value, valueFor(i));
        }
        const std::string content = objectFor(i);
        // The keys that storeFile() returned were lost with the child's memory, so each is
        // computed again from the content.
        const Sha1Digest digest = sha1Digest(content.data(), content.size());
        std::vector<uint8_t> bytes;
        const bool found = cache.readObject(zarn::test::hexOf(digest.data(), digest.size()), bytes);
        if (i < kFlushed || found) {
            EXPECT_EQ(asText(bytes), content);
        }
    }
}

} // namespace
