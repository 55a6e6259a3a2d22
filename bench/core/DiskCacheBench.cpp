// The disk cache against plain SQLite doing the same work on the same data:
// 10,000 small values (keys "screen/<n>/preview", values of 20 to 60 bytes)
// and 200 blobs of about 50 KB of random bytes, keyed by their SHA-1 as the
// cache keys its objects. Every operation goes through the cache's API one
// call at a time.
//
// Plain SQLite keeps the values in the cache's own table, made by the same
// statements (key, value, size and clock, indexes on value and clock), gives
// every write the next clock, counted as the cache counts it, and commits as
// the cache does: a transaction per batch of 1,000 writes. Its reads share a
// transaction per 1,000 reads, as the cache's do. It runs in WAL mode with
// synchronous=NORMAL, a 64 MiB page cache and its prepared statements reused;
// its blobs go into a table of their own (key, data), with no clock.
//
// Pairs, cache | plain SQLite:
//   PutValues     setValue each, then flush         | INSERT OR REPLACE INTO kv,
//                 (the values the rows hold already)  COMMIT every 1,000
//   PutChangedValues  the same, each value other     | the same
//                     than the one its row holds
//   GetValues     value                             | SELECT value FROM kv
//   PutBlobs      write the prepared file, storeFile | INSERT OR REPLACE INTO blobs,
//                 each, then flush                     COMMIT every 1,000
//   GetBlobs      readObject                        | SELECT data FROM blobs
//   GetBlobsCold  GetBlobs on a store opened just before (not timed): the
//                 first read of each object in a session
//   PutValuesCommitEach  setValue and flush for each | each INSERT its own
//                        value                         transaction
// The cache keeps the clocks of reads in memory for a while; these show the
// cost without that:
//   GetValuesThenFlush   value each, then flush      | SELECT value, then
//                        (every read's clock written)  UPDATE its clock, COMMIT
//                                                      every 1,000
//   GetBlobPaths         objectPath, read the file   | GetBlobs
//                        with open, fstat and read
// Values and blobs read back are checked against what was written.
//
// The folders live under $TMPDIR (or /tmp); the figures depend on that file
// system's fsync.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/crypto/Digest.h"
#include "zarn/store/DiskCache.h"
#include "zarn/text/NumberText.h"

namespace {

namespace fs = std::filesystem;

const int kValueCount = vantic::bench::scaled(10000, 200);
const int kBlobCount = vantic::bench::scaled(200, 4);
constexpr int kBatch = 1000;  // writes per commit, as the cache batches them
constexpr size_t kBlobSize = 50 * 1024;

struct Data {
    std::vector<std::pair<std::string, std::string>> values;
    // Each value with a mark added: writing these and values in turn changes
    // every row.
    std::vector<std::string> changedValues;
    std::vector<std::string> blobs;
    std::vector<std::string> blobKeys;  // lower-case hexadecimal SHA-1
};

const Data& data()
{
    static const Data d = [] {
        Data d;
        uint32_t state = 20240601u;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state;
        };
        for (int i = 0; i < kValueCount; ++i) {
            std::string value = "thumbnail-of-screen-" + std::to_string(i) + "-page-";
            value.append(next() % 24, static_cast<char>('a' + next() % 26));
            d.changedValues.push_back(value + "-changed");
            d.values.emplace_back("screen/" + std::to_string(i) + "/preview", std::move(value));
        }
        for (int i = 0; i < kBlobCount; ++i) {
            std::string blob(kBlobSize + next() % 4096, '\0');
            for (char& c : blob)
                c = static_cast<char>(next() >> 24);
            zarn::Sha1 sha1;
            sha1.update(blob.data(), blob.size());
            uint8_t digest[zarn::Sha1::kDigestSize];
            sha1.finish(digest);
            char hex[2 * zarn::Sha1::kDigestSize + 1];
            zarn::hexBytesLower(digest, sizeof digest, hex);
            d.blobKeys.emplace_back(hex);
            d.blobs.push_back(std::move(blob));
        }
        return d;
    }();
    return d;
}

// A fresh folder for the whole run, removed at its end.
class BenchFolder {
public:
    BenchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "zarn-diskcache-bench-XXXXXX").native();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

BenchFolder& folder()
{
    static BenchFolder f;
    return f;
}

// A folder of its own for one repetition of one benchmark, removed after it.
class Scratch {
public:
    explicit Scratch(const char* name) : path_(folder().root() / name)
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    zarn::String cacheFolder() const { return zarn::fromUtf8((path_ / "cache").native()); }
    std::string file(const char* name) const { return (path_ / name).native(); }

private:
    fs::path path_;
};

void writeFile(const zarn::String& path, const std::string& bytes)
{
    std::ofstream(zarn::toUtf8(path), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// As readObject reads an object: open, fstat, one read.
void readFile(const std::string& path, std::vector<uint8_t>& content)
{
    content.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        content.resize(static_cast<size_t>(st.st_size));
        if (::read(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            content.clear();
    }
    ::close(fd);
}

// ---- the disk cache ----

void putValues(zarn::DiskCache& cache, bool changed = false)
{
    for (size_t i = 0; i < data().values.size(); ++i)
        cache.setValue(data().values[i].first, changed ? data().changedValues[i] : data().values[i].second);
}

void putBlobs(zarn::DiskCache& cache, int64_t& bytes)
{
    for (const std::string& blob : data().blobs) {
        const zarn::String prepared = cache.newTempFilePath();
        writeFile(prepared, blob);
        benchmark::DoNotOptimize(cache.storeFile(prepared));
        bytes += static_cast<int64_t>(blob.size());
    }
}

// Set while a side reads its blobs once before timing, to compare them.
bool checkingBlobs = false;

const std::string& blobOf(const std::string& key)
{
    const auto at = std::find(data().blobKeys.begin(), data().blobKeys.end(), key);
    return data().blobs[static_cast<size_t>(at - data().blobKeys.begin())];
}

// Gets every blob's bytes, through readObject or through objectPath and the file.
void getBlobs(zarn::DiskCache& cache, int64_t& bytes, bool byPath = false)
{
    std::vector<uint8_t> content;
    for (const std::string& key : data().blobKeys) {
        if (byPath) {
            readFile(zarn::toUtf8(cache.objectPath(key)), content);
        } else {
            cache.readObject(key, content);
        }
        vantic::bench::require(!checkingBlobs || (content.size() == blobOf(key).size() &&
                                                  std::memcmp(content.data(), blobOf(key).data(), content.size()) == 0),
                               "a blob read back from the cache differs");
        bytes += static_cast<int64_t>(content.size());
        benchmark::DoNotOptimize(content.data());
    }
}

void BM_DiskCachePutValues(benchmark::State& state)
{
    Scratch scratch("cache-put-values");
    zarn::DiskCache cache(scratch.cacheFolder());
    for (auto _ : state) {
        putValues(cache);
        cache.flush();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_DiskCachePutChangedValues(benchmark::State& state)
{
    Scratch scratch("cache-put-changed-values");
    zarn::DiskCache cache(scratch.cacheFolder());
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        putValues(cache, changed);
        cache.flush();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_DiskCachePutValuesCommitEach(benchmark::State& state)
{
    Scratch scratch("cache-put-values-commit-each");
    zarn::DiskCache cache(scratch.cacheFolder());
    for (auto _ : state) {
        for (const auto& [key, value] : data().values) {
            cache.setValue(key, value);
            cache.flush();
        }
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void getValues(benchmark::State& state, const char* name, bool flushEach)
{
    Scratch scratch(name);
    zarn::DiskCache cache(scratch.cacheFolder());
    putValues(cache);
    cache.flush();
    for (const auto& [key, value] : data().values)
        vantic::bench::require(cache.value(key) == value, "a value read back from the cache differs");
    for (auto _ : state) {
        for (const auto& [key, value] : data().values)
            benchmark::DoNotOptimize(cache.value(key));
        if (flushEach)
            cache.flush();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_DiskCacheGetValues(benchmark::State& state) { getValues(state, "cache-get-values", false); }

void BM_DiskCacheGetValuesThenFlush(benchmark::State& state) { getValues(state, "cache-get-values-flush", true); }

void BM_DiskCachePutBlobs(benchmark::State& state)
{
    Scratch scratch("cache-put-blobs");
    zarn::DiskCache cache(scratch.cacheFolder());
    int64_t bytes = 0;
    for (auto _ : state) {
        putBlobs(cache, bytes);
        cache.flush();
    }
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

void getBlobsWarm(benchmark::State& state, const char* name, bool byPath)
{
    Scratch scratch(name);
    zarn::DiskCache cache(scratch.cacheFolder());
    int64_t bytes = 0;
    putBlobs(cache, bytes);
    cache.flush();
    checkingBlobs = true;
    getBlobs(cache, bytes, byPath);
    checkingBlobs = false;
    bytes = 0;
    for (auto _ : state)
        getBlobs(cache, bytes, byPath);
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

void BM_DiskCacheGetBlobs(benchmark::State& state) { getBlobsWarm(state, "cache-get-blobs", false); }

void BM_DiskCacheGetBlobPaths(benchmark::State& state) { getBlobsWarm(state, "cache-get-blob-paths", true); }

void BM_DiskCacheGetBlobsCold(benchmark::State& state)
{
    Scratch scratch("cache-get-blobs-cold");
    int64_t bytes = 0;
    {
        zarn::DiskCache cache(scratch.cacheFolder());
        putBlobs(cache, bytes);
    }
    bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<zarn::DiskCache>(scratch.cacheFolder());
        state.ResumeTiming();
        getBlobs(*cache, bytes);
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

// ---- plain SQLite ----

class PlainDb {
public:
    explicit PlainDb(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA cache_size=-65536");
        // The cache's own table.
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT, size INTEGER, clock INTEGER DEFAULT 0)");
        exec("CREATE INDEX IF NOT EXISTS kv_index ON kv(value)");
        exec("CREATE INDEX IF NOT EXISTS kv_clock ON kv(clock)");
        exec("CREATE TABLE IF NOT EXISTS blobs (key TEXT PRIMARY KEY, data BLOB)");
        putValue_ = prepare("INSERT OR REPLACE INTO kv(key, value, size, clock) VALUES (?1, ?2, ?3, ?4)");
        getValue_ = prepare("SELECT value FROM kv WHERE key=?1");
        setClock_ = prepare("UPDATE kv SET clock=?2 WHERE key=?1");
        putBlob_ = prepare("INSERT OR REPLACE INTO blobs(key, data) VALUES (?1, ?2)");
        getBlob_ = prepare("SELECT data FROM blobs WHERE key=?1");
        sqlite3_stmt* largest = prepare("SELECT COALESCE(MAX(clock), 1) FROM kv");
        step(largest, SQLITE_ROW);
        clock_ = sqlite3_column_int64(largest, 0);
        sqlite3_finalize(largest);
    }
    ~PlainDb()
    {
        end();
        for (sqlite3_stmt* statement : {putValue_, getValue_, setClock_, putBlob_, getBlob_})
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    PlainDb(const PlainDb&) = delete;
    PlainDb& operator=(const PlainDb&) = delete;

    // batch: writes per transaction (1 commits each statement).
    void putValues(int batch = kBatch, bool changed = false)
    {
        for (size_t i = 0; i < data().values.size(); ++i) {
            const std::string& key = data().values[i].first;
            const std::string& value = changed ? data().changedValues[i] : data().values[i].second;
            if (batch > 1)
                transaction(Open::Write);
            sqlite3_bind_text(putValue_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(putValue_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
            sqlite3_bind_int64(putValue_, 3, static_cast<int64_t>(value.size()));
            sqlite3_bind_int64(putValue_, 4, ++clock_);
            step(putValue_, SQLITE_DONE);
            sqlite3_reset(putValue_);
        }
        end();
    }
    // clock: the read gives the row the next clock.
    std::string getValue(const std::string& key, bool clock = false)
    {
        if (clock)
            transaction(Open::Write);
        else
            transaction(Open::Read);
        sqlite3_bind_text(getValue_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::string value;
        if (sqlite3_step(getValue_) == SQLITE_ROW)
            value.assign(reinterpret_cast<const char*>(sqlite3_column_text(getValue_, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(getValue_, 0)));
        sqlite3_reset(getValue_);
        if (clock) {
            sqlite3_bind_text(setClock_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int64(setClock_, 2, ++clock_);
            step(setClock_, SQLITE_DONE);
            sqlite3_reset(setClock_);
        }
        return value;
    }
    void putBlobs(int64_t& bytes)
    {
        for (int i = 0; i < kBlobCount; ++i) {
            transaction(Open::Write);
            const std::string& key = data().blobKeys[i];
            const std::string& blob = data().blobs[i];
            sqlite3_bind_text(putBlob_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_blob(putBlob_, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
            step(putBlob_, SQLITE_DONE);
            sqlite3_reset(putBlob_);
            bytes += static_cast<int64_t>(blob.size());
        }
        end();
    }
    void getBlobs(int64_t& bytes)
    {
        for (const std::string& key : data().blobKeys) {
            transaction(Open::Read);
            sqlite3_bind_text(getBlob_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            step(getBlob_, SQLITE_ROW);
            const auto* p = static_cast<const char*>(sqlite3_column_blob(getBlob_, 0));
            const std::string content(p, static_cast<size_t>(sqlite3_column_bytes(getBlob_, 0)));
            vantic::bench::require(!checkingBlobs || content == blobOf(key), "a blob read back from SQLite differs");
            sqlite3_reset(getBlob_);
            bytes += static_cast<int64_t>(content.size());
            benchmark::DoNotOptimize(content.data());
        }
    }
    // Ends the open transaction, as the cache's flush does.
    void end()
    {
        if (open_ != Open::None)
            exec("COMMIT");
        open_ = Open::None;
        count_ = 0;
    }

private:
    enum class Open { None, Read, Write };

    // Writes share a write transaction, reads any open one, kBatch at a
    // time; an open read transaction ends before writing, as the cache's does.
    void transaction(Open kind)
    {
        if (open_ != Open::None && (open_ == kind || kind == Open::Read) && count_ < kBatch) {
            if (open_ == kind)
                ++count_;
            return;
        }
        end();
        exec(kind == Open::Write ? "BEGIN IMMEDIATE" : "BEGIN");
        open_ = kind;
        count_ = 1;
    }
    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return statement;
    }
    void step(sqlite3_stmt* statement, int expected)
    {
        if (sqlite3_step(statement) != expected)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* putValue_ = nullptr;
    sqlite3_stmt* getValue_ = nullptr;
    sqlite3_stmt* setClock_ = nullptr;
    sqlite3_stmt* putBlob_ = nullptr;
    sqlite3_stmt* getBlob_ = nullptr;
    int64_t clock_ = 1;
    Open open_ = Open::None;
    int count_ = 0;
};

void BM_SQLitePutValues(benchmark::State& state)
{
    Scratch scratch("sqlite-put-values");
    PlainDb db(scratch.file("plain.db"));
    for (auto _ : state)
        db.putValues();
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_SQLitePutChangedValues(benchmark::State& state)
{
    Scratch scratch("sqlite-put-changed-values");
    PlainDb db(scratch.file("plain.db"));
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        db.putValues(kBatch, changed);
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_SQLitePutValuesCommitEach(benchmark::State& state)
{
    Scratch scratch("sqlite-put-values-commit-each");
    PlainDb db(scratch.file("plain.db"));
    for (auto _ : state)
        db.putValues(1);
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void sqliteGetValues(benchmark::State& state, const char* name, bool clocks)
{
    Scratch scratch(name);
    PlainDb db(scratch.file("plain.db"));
    db.putValues();
    for (const auto& [key, value] : data().values)
        vantic::bench::require(db.getValue(key) == value, "a value read back from SQLite differs");
    for (auto _ : state) {
        for (const auto& [key, value] : data().values)
            benchmark::DoNotOptimize(db.getValue(key, clocks));
        if (clocks)
            db.end();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_SQLiteGetValues(benchmark::State& state) { sqliteGetValues(state, "sqlite-get-values", false); }

void BM_SQLiteGetValuesWithClocks(benchmark::State& state)
{
    sqliteGetValues(state, "sqlite-get-values-clocks", true);
}

void BM_SQLitePutBlobs(benchmark::State& state)
{
    Scratch scratch("sqlite-put-blobs");
    PlainDb db(scratch.file("plain.db"));
    int64_t bytes = 0;
    for (auto _ : state)
        db.putBlobs(bytes);
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

void BM_SQLiteGetBlobs(benchmark::State& state)
{
    Scratch scratch("sqlite-get-blobs");
    PlainDb db(scratch.file("plain.db"));
    int64_t bytes = 0;
    db.putBlobs(bytes);
    checkingBlobs = true;
    db.getBlobs(bytes);
    checkingBlobs = false;
    bytes = 0;
    for (auto _ : state)
        db.getBlobs(bytes);
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

void BM_SQLiteGetBlobsCold(benchmark::State& state)
{
    Scratch scratch("sqlite-get-blobs-cold");
    int64_t bytes = 0;
    PlainDb(scratch.file("plain.db")).putBlobs(bytes);
    bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<PlainDb>(scratch.file("plain.db"));
        state.ResumeTiming();
        db->getBlobs(bytes);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(BM_DiskCachePutValues)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SQLitePutValues)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DiskCachePutChangedValues)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SQLitePutChangedValues)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DiskCacheGetValues)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SQLiteGetValues)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DiskCachePutBlobs)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SQLitePutBlobs)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DiskCacheGetBlobs)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SQLiteGetBlobs)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DiskCacheGetBlobsCold)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SQLiteGetBlobsCold)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DiskCachePutValuesCommitEach)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SQLitePutValuesCommitEach)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DiskCacheGetValuesThenFlush)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SQLiteGetValuesWithClocks)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DiskCacheGetBlobPaths)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("BM_DiskCachePutValues", "BM_SQLitePutValues", "disk cache: put values (batches of 1,000)");
VANTIC_BENCH_RATIO("BM_DiskCachePutChangedValues", "BM_SQLitePutChangedValues", "disk cache: put changed values");
VANTIC_BENCH_RATIO("BM_DiskCacheGetValues", "BM_SQLiteGetValues", "disk cache: get values");
VANTIC_BENCH_RATIO("BM_DiskCachePutBlobs", "BM_SQLitePutBlobs", "disk cache: put blobs");
VANTIC_BENCH_RATIO("BM_DiskCacheGetBlobs", "BM_SQLiteGetBlobs", "disk cache: get blobs");
VANTIC_BENCH_RATIO("BM_DiskCacheGetBlobsCold", "BM_SQLiteGetBlobsCold", "disk cache: get blobs, cold");
VANTIC_BENCH_RATIO("BM_DiskCachePutValuesCommitEach", "BM_SQLitePutValuesCommitEach",
                   "disk cache: put values, commit each");
VANTIC_BENCH_RATIO("BM_DiskCacheGetValuesThenFlush", "BM_SQLiteGetValuesWithClocks", "disk cache: get values + clocks");
VANTIC_BENCH_RATIO("BM_DiskCacheGetBlobPaths", "BM_SQLiteGetBlobs", "disk cache: get blobs by path");

