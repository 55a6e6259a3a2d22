#include "zarn/store/DiskCache.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
            rows[key] = Row{value ? value : "", sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 3)};
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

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

class DiskCacheTest : public zarn::test::TempDirTest {
protected:
    DiskCacheTest() : TempDirTest("zarn-diskcache") {}

    String folder() const { return at("cache"); }
    std::string dbPath() const { return file("cache/index.db"); }

    // A prepared file in the cache's "temp" folder.
    String prepare(DiskCache& cache, std::string_view content)
    {
        const String path = cache.newTempFilePath();
        zarn::test::writeFile(toUtf8(path), content);
        return path;
    }

    zarn::test::ScopedMemoryLogger log_;
};

TEST_F(DiskCacheTest, FreshProfileGetsTheWholeLayout)
{
    {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? "version \"" + *c.version + "\"" : "no version file");
        fs::remove_all(dir() / "cache");
        {
            DiskCache cache(folder());
            cache.setValue("k", "v");
        }
        put("cache/objects/ab/cdef", "object");
        if (c.version)
            put("cache/version", *c.version);
        else
            fs::remove(dir() / "cache/version");

        DiskCache cache(folder());
        EXPECT_EQ(cache.value("k"), c.kept ? "v" : "");
        EXPECT_EQ(fs::exists(dir() / "cache/objects/ab/cdef"), c.kept);
        EXPECT_EQ(get("cache/version"), "2");
        EXPECT_EQ(hasLine(log_.lines(), "deleteCacheFolder: " + file("cache")), !c.kept);
    }
}

TEST_F(DiskCacheTest, StoredFilesAreAddressedByTheirSha1)
{
    DiskCache cache(folder());
    const String prepared = prepare(cache, "abc");
    const std::string key = cache.storeFile(prepared);

    // SHA-1("abc"), FIPS 180 test vector.
    EXPECT_EQ(key, "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_FALSE(fs::exists(toUtf8(prepared)));
    EXPECT_EQ(get("cache/objects/a9/993e364706816aba3e25717850c26c9cd0d89d"), "abc");
    EXPECT_EQ(cache.objectPath(key), at("cache/objects/a9/993e364706816aba3e25717850c26c9cd0d89d"));

    const auto rows = readRows(dbPath());
    ASSERT_EQ(rows.count(key), 1u);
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
    const std::string second = cache.storeFile(prepare(cache, png));

    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), 40u);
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
    cache.setValue("0123456789abcdef0123456789abcdef01234567", "");
    EXPECT_EQ(cache.objectPath("0123456789abcdef0123456789abcdef01234567"), u"");
    // Keys that are no object keys never become paths.
    cache.setValue("../../etc/passwd", "x");
    EXPECT_EQ(cache.objectPath("../../etc/passwd"), u"");
    EXPECT_EQ(cache.objectPathForKey("ab"), u"");
}

TEST_F(DiskCacheTest, RemoveByKeyAndByValue)
{
    DiskCache cache(folder());
    cache.setValue("a", "shared");
    cache.setValue("b", "shared");
    cache.setValue("c", "own");
    cache.setValue("d", "own2");

    cache.removeByValue("shared");
    cache.remove("c");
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
    EXPECT_EQ(name.size(), 32u);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }))
        << name;

    zarn::test::writeFile(toUtf8(a), "a");
    zarn::test::writeFile(toUtf8(b), "b");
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
    put("cache/index.db", std::string(8192, '\x5A'));

    DiskCache cache(folder());
    EXPECT_TRUE(hasLine(log_.lines(), "<Error> :Disk cache corrupted.  Erasing entire cache and recreating database: " +
                                          file("cache")));
    EXPECT_EQ(cache.value("k"), "");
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
    fs::permissions(dir() / "cache/index.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const int code = runUnprivileged([&] {
        zarn::test::ScopedMemoryLogger childLog;
        DiskCache cache(folder());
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
    put("cache/version", "2");
    try {
        DiskCache cache(folder());
        ADD_FAILURE() << "no exception";
    } catch (const SQLite::Exception& e) {
        EXPECT_EQ(e.code(), SQLITE_CANTOPEN);
    }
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
    cache.initDatabase();
    cache.setValue("k", "v");
    EXPECT_EQ(cache.value("k"), "v");
}

} // namespace
