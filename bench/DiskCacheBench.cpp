// The disk cache against plain SQLite on the same data: 10,000 small values
// and 200 PNG-sized blobs (about 50 KB of random bytes each), put and then got
// back. Both sides run one statement per operation in SQLite's default
// journal and sync modes, as the cache does. The cache's get also gives the row
// a fresh clock (a write) and its blobs are files: a put writes the prepared
// file, hashes it and moves it into the store; a get asks for the path and
// reads the file. Plain SQLite keeps the blobs in the table.
//
// For reference, plain SQLite's value puts run a second time with a
// write-ahead log and no sync per commit (wal:1).
//
// The folders live under $TMPDIR (or /tmp); the figures depend on that file
// system's fsync.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zarn/store/DiskCache.h"
#include "zarn/base/String.h"

namespace {

namespace fs = std::filesystem;

constexpr int kValueCount = 10000;
constexpr int kBlobCount = 200;
constexpr size_t kBlobSize = 50 * 1024;

struct Data {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> blobs;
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
            d.values.emplace_back("screen/" + std::to_string(i) + "/preview", std::move(value));
        }
        for (int i = 0; i < kBlobCount; ++i) {
            std::string blob(kBlobSize + next() % 4096, '\0');
            for (char& c : blob)
                c = static_cast<char>(next() >> 24);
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
    fs::path operator/(const char* name) const { return root_ / name; }

private:
    fs::path root_;
};

BenchFolder& folder()
{
    static BenchFolder f;
    return f;
}

zarn::String cacheFolder()
{
    return zarn::fromUtf8((folder() / "cache").native());
}

void writeFile(const zarn::String& path, const std::string& bytes)
{
    std::ofstream(zarn::toUtf8(path), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- the disk cache ----

void BM_DiskCachePutValues(benchmark::State& state)
{
    zarn::DiskCache cache(cacheFolder());
    for (auto _ : state)
        for (const auto& [key, value] : data().values)
            cache.setValue(key, value);
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_DiskCacheGetValues(benchmark::State& state)
{
    zarn::DiskCache cache(cacheFolder());
    for (const auto& [key, value] : data().values)
        cache.setValue(key, value);
    for (auto _ : state)
        for (const auto& [key, value] : data().values)
            benchmark::DoNotOptimize(cache.value(key));
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_DiskCachePutBlobs(benchmark::State& state)
{
    zarn::DiskCache cache(cacheFolder());
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& blob : data().blobs) {
            const zarn::String prepared = cache.newTempFilePath();
            writeFile(prepared, blob);
            benchmark::DoNotOptimize(cache.storeFile(prepared));
            bytes += static_cast<int64_t>(blob.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

void BM_DiskCacheGetBlobs(benchmark::State& state)
{
    zarn::DiskCache cache(cacheFolder());
    std::vector<std::string> keys;
    for (const std::string& blob : data().blobs) {
        const zarn::String prepared = cache.newTempFilePath();
        writeFile(prepared, blob);
        keys.push_back(cache.storeFile(prepared));
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& key : keys) {
            const std::string content = readFile(zarn::toUtf8(cache.objectPath(key)));
            bytes += static_cast<int64_t>(content.size());
            benchmark::DoNotOptimize(content.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

// ---- plain SQLite ----

class PlainDb {
public:
    // wal: write-ahead log without a sync per commit, for reference only.
    explicit PlainDb(bool wal = false)
    {
        const std::string path = (folder() / (wal ? "plain-wal.db" : "plain.db")).native();
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open plain.db");
        if (wal) {
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA synchronous=NORMAL");
        }
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT)");
        exec("CREATE TABLE IF NOT EXISTS blobs (key INTEGER PRIMARY KEY, data BLOB)");
    }
    ~PlainDb() { sqlite3_close(db_); }

    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return statement;
    }

    void putValues(sqlite3_stmt* insert)
    {
        for (const auto& [key, value] : data().values) {
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db_));
            sqlite3_reset(insert);
        }
    }
    void putBlobs(sqlite3_stmt* insert, int64_t& bytes)
    {
        for (size_t i = 0; i < data().blobs.size(); ++i) {
            const std::string& blob = data().blobs[i];
            sqlite3_bind_int64(insert, 1, static_cast<int64_t>(i));
            sqlite3_bind_blob(insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db_));
            sqlite3_reset(insert);
            bytes += static_cast<int64_t>(blob.size());
        }
    }

private:
    sqlite3* db_ = nullptr;
};

void BM_SQLitePutValues(benchmark::State& state)
{
    PlainDb db(state.range(0) != 0);
    sqlite3_stmt* insert = db.prepare("INSERT OR REPLACE INTO kv(key, value) VALUES (?1, ?2)");
    for (auto _ : state)
        db.putValues(insert);
    sqlite3_finalize(insert);
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_SQLiteGetValues(benchmark::State& state)
{
    PlainDb db;
    sqlite3_stmt* insert = db.prepare("INSERT OR REPLACE INTO kv(key, value) VALUES (?1, ?2)");
    db.putValues(insert);
    sqlite3_finalize(insert);
    sqlite3_stmt* select = db.prepare("SELECT value FROM kv WHERE key=?1");
    for (auto _ : state) {
        for (const auto& [key, value] : data().values) {
            sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(select) == SQLITE_ROW)
                benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                                     static_cast<size_t>(sqlite3_column_bytes(select, 0))));
            sqlite3_reset(select);
        }
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_SQLitePutBlobs(benchmark::State& state)
{
    PlainDb db;
    sqlite3_stmt* insert = db.prepare("INSERT OR REPLACE INTO blobs(key, data) VALUES (?1, ?2)");
    int64_t bytes = 0;
    for (auto _ : state)
        db.putBlobs(insert, bytes);
    sqlite3_finalize(insert);
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

void BM_SQLiteGetBlobs(benchmark::State& state)
{
    PlainDb db;
    sqlite3_stmt* insert = db.prepare("INSERT OR REPLACE INTO blobs(key, data) VALUES (?1, ?2)");
    int64_t ignored = 0;
    db.putBlobs(insert, ignored);
    sqlite3_finalize(insert);
    sqlite3_stmt* select = db.prepare("SELECT data FROM blobs WHERE key=?1");
    int64_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBlobCount; ++i) {
            sqlite3_bind_int64(select, 1, i);
            if (sqlite3_step(select) == SQLITE_ROW) {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(select, 0));
                const std::string content(p, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
                bytes += static_cast<int64_t>(content.size());
                benchmark::DoNotOptimize(content.data());
            }
            sqlite3_reset(select);
        }
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(BM_DiskCachePutValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLitePutValues)->ArgName("wal")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCacheGetValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteGetValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCachePutBlobs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLitePutBlobs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCacheGetBlobs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteGetBlobs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    data();
    folder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
