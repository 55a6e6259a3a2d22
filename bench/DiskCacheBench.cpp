// The disk cache against plain SQLite doing the same work on the same data:
// 10,000 small values (keys "screen/<n>/preview", values of 20 to 60 bytes)
// and 200 blobs of about 50 KB of random bytes, keyed by their SHA-1 as the
// cache keys its objects. Every operation goes through the cache's API one
// call at a time; plain SQLite does the same one statement at a time (each its
// own transaction) in WAL mode with synchronous=NORMAL, with its prepared
// statements reused.
//
// Pairs, cache | plain SQLite:
//   PutValues     setValue each, then flush         | INSERT OR REPLACE INTO kv
//   GetValues     value                             | SELECT value FROM kv
//   PutBlobs      write the prepared file, storeFile | INSERT OR REPLACE INTO blobs
//                 each, then flush
//   GetBlobs      readObject                        | SELECT data FROM blobs
//   GetBlobsCold  GetBlobs on a store opened just before (not timed): the
//                 first read of each object in a session
// The cache commits its writes in batches and keeps the clocks of reads in
// memory for a while. Where that matters, these show the cost without it:
//   PutValuesCommitEach  setValue and flush for each value | PutValues
//   GetValuesThenFlush   value each, then flush (every read's clock
//                        written)                          | GetValues
//   GetBlobPaths         objectPath, read the file         | GetBlobs
// Unless the command line says otherwise, each runs 5 repetitions, randomly
// interleaved so that both sides of a pair see the same machine load; the
// program ends with the ratio of the medians (cache / SQLite) for each pair.
//
// The folders live under $TMPDIR (or /tmp); the figures depend on that file
// system's fsync.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

constexpr int kValueCount = 10000;
constexpr int kBlobCount = 200;
// The smallest blob. Up to 4095 bytes are added to it, so sizes run from 51,200 to 55,295 bytes.
constexpr size_t kBlobSize = 50 * 1024;

// The input shared by both sides. blobs and blobKeys run in parallel: the key at an index belongs
// to the blob at that index.
struct Data {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> blobs;
    std::vector<std::string> blobKeys;  // lower-case hexadecimal SHA-1
};

// Builds the data on the first call and returns the same object from then on. main() makes that
// first call, so no benchmark pays for it.
const Data& data()
{
    static const Data d = [] {
        Data d;
        // A fixed start value repeats the same sequence in each run. The generator relies on
        // unsigned arithmetic wrapping at 32 bits.
        uint32_t state = 20240601u;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state;
        };
        for (int i = 0; i < kValueCount; ++i) {
            // The fixed text, the number and a filler of 0 to 23 equal letters make up the value.
            // Screen 7 has 20 + 1 + 6 = 27 bytes before the filler; the longest possible value has
            // 53.
            std::string value = "thumbnail-of-screen-" + std::to_string(i) + "-page-";
            value.append(next() % 24, static_cast<char>('a' + next() % 26));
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
            // Two digits for each of the 20 digest bytes and one place for the terminating zero,
            // by which emplace_back finds the end of the text.
            char hex[2 * zarn::Sha1::kDigestSize + 1];
            zarn::hexBytesLower(digest, sizeof digest, hex);
            d.blobKeys.emplace_back(hex);
            // Moved only after it has been hashed, because the move gives its bytes away.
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
        // An unset TMPDIR and an empty one both lead to /tmp.
        std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "zarn-diskcache-bench-XXXXXX").native();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern then holds the real name of the folder it made.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~BenchFolder()
    {
        // Uses the overload that reports through an error code, so that a failed removal does not
        // throw out of the destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// Created on the first call and removed when statics are destroyed at normal exit. The Scratch
// folders lie inside it and are gone by then, being locals of the benchmark functions.
BenchFolder& folder()
{
    static BenchFolder f;
    return f;
}

// A folder of its own for one repetition of one benchmark, removed after it.
class Scratch {
public:
    // Starts from an empty folder each time. The library may call a benchmark function several
    // times, to find the iteration count and for each repetition, and what an earlier call stored
    // must not carry over. Names must differ between benchmarks.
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
    // Only names the subfolder; it is not created here.
    zarn::String cacheFolder() const { return zarn::fromUtf8((path_ / "cache").native()); }
    std::string file(const char* name) const { return (path_ / name).native(); }

private:
    fs::path path_;
};

void writeFile(const zarn::String& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns and can be handed to storeFile.
    std::ofstream(zarn::toUtf8(path), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path)
{
    // Opened at its end, so that tellg gives the size. For a file that cannot be opened tellg
    // gives -1, which the next line turns into an empty result.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string content(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    return content;
}

// ---- the disk cache ----

void putValues(zarn::DiskCache& cache)
{
    for (const auto& [key, value] : data().values)
        cache.setValue(key, value);
}

// Adds to bytes and does not reset it, so a caller that fills the cache before timing must set it
// to zero again. Writing the prepared file is part of the measured work.
void putBlobs(zarn::DiskCache& cache, int64_t& bytes)
{
    for (const std::string& blob : data().blobs) {
        const zarn::String prepared = cache.newTempFilePath();
        writeFile(prepared, blob);
        benchmark::DoNotOptimize(cache.storeFile(prepared));
        bytes += static_cast<int64_t>(blob.size());
    }
}

// Gets every blob's bytes, through readObject or through objectPath and the file.
void getBlobs(zarn::DiskCache& cache, int64_t& bytes, bool byPath = false)
{
    std::vector<uint8_t> content;
    for (const std::string& key : data().blobKeys) {
        if (byPath) {
            const std::string file = readFile(zarn::toUtf8(cache.objectPath(key)));
            // This way pays for an extra copy, from the string into the vector.
            content.assign(file.begin(), file.end());
        } else {
            cache.readObject(key, content);
        }
        // The smallest blob has 51,200 bytes, so an empty result is taken as a missing one. The
        // throw keeps failed reads from passing as very fast ones.
        if (content.empty())
            throw std::runtime_error("blob missing from the cache");
        bytes += static_cast<int64_t>(content.size());
        // Makes the compiler treat the result as used, so that it cannot drop the work behind it.
        benchmark::DoNotOptimize(content.data());
    }
}

void BM_DiskCachePutValues(benchmark::State& state)
{
    // Declared before the cache, so it is destroyed after it: the folder is removed once the cache
    // is closed. The other benchmarks keep the same order.
    Scratch scratch("cache-put-values");
    zarn::DiskCache cache(scratch.cacheFolder());
    for (auto _ : state) {
        // The cache lives through all passes, so the first one inserts the keys and later ones set
        // them again. The SQLite side behaves alike.
        putValues(cache);
        // Inside the timed loop, so that writes still held back in a batch are paid for in the
        // pass that made them.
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
            // One flush for each value makes 10,000 flushes in a pass, against one in
            // BM_DiskCachePutValues.
            cache.flush();
        }
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

// Fills the cache outside the timed loop, then reads all keys in each pass.
void getValues(benchmark::State& state, const char* name, bool flushEach)
{
    Scratch scratch(name);
    zarn::DiskCache cache(scratch.cacheFolder());
    putValues(cache);
    // Without this flush, writes left from the filling could fall into the first timed pass.
    cache.flush();
    for (auto _ : state) {
        for (const auto& [key, value] : data().values)
            benchmark::DoNotOptimize(cache.value(key));
        // Despite the parameter's name this runs once after a pass of 10,000 reads, not after each
        // value.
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
    // The total over all passes, from which the library works out a rate.
    state.SetBytesProcessed(bytes);
}

// Reads through the same cache object that stored the blobs, unlike the cold benchmark, which
// opens a new one for each pass.
void getBlobsWarm(benchmark::State& state, const char* name, bool byPath)
{
    Scratch scratch(name);
    zarn::DiskCache cache(scratch.cacheFolder());
    int64_t bytes = 0;
    putBlobs(cache, bytes);
    cache.flush();
    // Drops the bytes counted during the filling, which were not timed.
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
        // The block closes the writing cache before the first pass opens the folder again. There
        // is no flush, so the passes depend on what is on disk once the destructor has run.
        zarn::DiskCache cache(scratch.cacheFolder());
        putBlobs(cache, bytes);
    }
    bytes = 0;
    for (auto _ : state) {
        // Opening the store is kept out of the measurement; the reads that follow it are not.
        state.PauseTiming();
        auto cache = std::make_unique<zarn::DiskCache>(scratch.cacheFolder());
        state.ResumeTiming();
        getBlobs(*cache, bytes);
        state.PauseTiming();
        // Closed explicitly while the clock stands. Left to the end of the loop body, the
        // destructor would run with timing on.
        cache.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

// ---- plain SQLite ----

class PlainDb {
public:
    // Opens or creates the file and gets every statement ready, so the timed calls only bind, step
    // and reset.
    explicit PlainDb(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        exec("PRAGMA journal_mode=WAL");
        // WAL mode is stored in the database file, but this setting belongs to the connection and
        // has to be made at each opening.
        exec("PRAGMA synchronous=NORMAL");
        // The cold benchmark opens a file that already has its tables, hence IF NOT EXISTS. The
        // tables must exist before the statements below are prepared, as SQLite looks up their
        // names at that point.
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT)");
        exec("CREATE TABLE IF NOT EXISTS blobs (key TEXT PRIMARY KEY, data BLOB)");
        putValue_ = prepare("INSERT OR REPLACE INTO kv(key, value) VALUES (?1, ?2)");
        getValue_ = prepare("SELECT value FROM kv WHERE key=?1");
        putBlob_ = prepare("INSERT OR REPLACE INTO blobs(key, data) VALUES (?1, ?2)");
        getBlob_ = prepare("SELECT data FROM blobs WHERE key=?1");
    }
    ~PlainDb()
    {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones. Finalizing a null pointer does nothing.
        for (sqlite3_stmt* statement : {putValue_, getValue_, putBlob_, getBlob_})
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same connection a second time.
    PlainDb(const PlainDb&) = delete;
    PlainDb& operator=(const PlainDb&) = delete;

    void putValues()
    {
        for (const auto& [key, value] : data().values) {
            // SQLITE_STATIC means that SQLite makes no copy and the bytes must stay in place while
            // the statement uses them. They do, as data() lives until the program ends.
            sqlite3_bind_text(putValue_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(putValue_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
            step(putValue_, SQLITE_DONE);
            // Needed before the next round, because SQLite rejects binding to a statement that has
            // been stepped and not reset.
            sqlite3_reset(putValue_);
        }
    }
    // Returns an empty string when the key has no row, where getBlobs() throws.
    std::string getValue(const std::string& key)
    {
        sqlite3_bind_text(getValue_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::string value;
        // The text is copied out before the reset, after which SQLite's pointer is no longer
        // valid.
        if (sqlite3_step(getValue_) == SQLITE_ROW)
            value.assign(reinterpret_cast<const char*>(sqlite3_column_text(getValue_, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(getValue_, 0)));
        sqlite3_reset(getValue_);
        return value;
    }
    void putBlobs(int64_t& bytes)
    {
        for (int i = 0; i < kBlobCount; ++i) {
            const std::string& key = data().blobKeys[i];
            const std::string& blob = data().blobs[i];
            sqlite3_bind_text(putBlob_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_blob(putBlob_, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
            step(putBlob_, SQLITE_DONE);
            sqlite3_reset(putBlob_);
            bytes += static_cast<int64_t>(blob.size());
        }
    }
    void getBlobs(int64_t& bytes)
    {
        for (const std::string& key : data().blobKeys) {
            sqlite3_bind_text(getBlob_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            // Expects a row, so a missing blob ends in an exception.
            step(getBlob_, SQLITE_ROW);
            const auto* p = static_cast<const char*>(sqlite3_column_blob(getBlob_, 0));
            // Copies the whole blob, so that this side too ends up owning the bytes, as the
            // cache's side does with its vector.
            const std::string content(p, static_cast<size_t>(sqlite3_column_bytes(getBlob_, 0)));
            sqlite3_reset(getBlob_);
            bytes += static_cast<int64_t>(content.size());
            benchmark::DoNotOptimize(content.data());
        }
    }

private:
    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // The caller owns the statement; the destructor finalizes the four made in the constructor.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return statement;
    }
    // Writes expect SQLITE_DONE and blob reads SQLITE_ROW; any other result throws with SQLite's
    // message.
    void step(sqlite3_stmt* statement, int expected)
    {
        if (sqlite3_step(statement) != expected)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* putValue_ = nullptr;
    sqlite3_stmt* getValue_ = nullptr;
    sqlite3_stmt* putBlob_ = nullptr;
    sqlite3_stmt* getBlob_ = nullptr;
};

void BM_SQLitePutValues(benchmark::State& state)
{
    Scratch scratch("sqlite-put-values");
    PlainDb db(scratch.file("plain.db"));
    for (auto _ : state)
        db.putValues();
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_SQLiteGetValues(benchmark::State& state)
{
    Scratch scratch("sqlite-get-values");
    PlainDb db(scratch.file("plain.db"));
    // Filled before the loop, so only the reads are timed.
    db.putValues();
    for (auto _ : state)
        for (const auto& [key, value] : data().values)
            benchmark::DoNotOptimize(db.getValue(key));
    state.SetItemsProcessed(state.iterations() * kValueCount);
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
    // The temporary is destroyed at the end of this statement. Closing the last connection
    // normally moves the WAL's content into the database file, so the passes below start from a
    // closed database.
    PlainDb(scratch.file("plain.db")).putBlobs(bytes);
    bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<PlainDb>(scratch.file("plain.db"));
        state.ResumeTiming();
        db->getBlobs(bytes);
        state.PauseTiming();
        // Closed while timing is paused, so that the destructor does not count.
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlobCount);
    state.SetBytesProcessed(bytes);
}

// Prints the ratio of the medians (cache / plain SQLite) per pair at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // Passes the runs on to the console table, then notes one time for each benchmark function.
    // With several repetitions that is the median aggregate; with a single one there are no
    // aggregates and the plain run is taken instead.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The bare function name without arguments or suffixes, which is what Finalize() looks
            // up.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                medians_.emplace(name, run.GetAdjustedRealTime());
        }
    }
    // Runs after the last report, when the times of both sides are known.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << "\nmedian time, disk cache / plain SQLite (WAL, synchronous=NORMAL):\n";
        // Cache side first. The last three set a costlier variant of the cache against a SQLite
        // benchmark that already appears above.
        const std::pair<const char*, const char*> pairs[] = {
            {"PutValues", "PutValues"},
            {"GetValues", "GetValues"},
            {"PutBlobs", "PutBlobs"},
            {"GetBlobs", "GetBlobs"},
            {"GetBlobsCold", "GetBlobsCold"},
            {"PutValuesCommitEach", "PutValues"},
            {"GetValuesThenFlush", "GetValues"},
            {"GetBlobPaths", "GetBlobs"},
        };
        for (const auto& [cacheSide, plainSide] : pairs) {
            const auto cache = medians_.find(std::string("BM_DiskCache") + cacheSide);
            const auto plain = medians_.find(std::string("BM_SQLite") + plainSide);
            // A side is absent when a filter on the command line left it out; the pair is then
            // skipped without a message. The check on zero guards the division below.
            if (cache == medians_.end() || plain == medians_.end() || plain->second <= 0)
                continue;
            // Times of 12 ms and 8 ms print as 1.50; a figure below 1 means that the cache was
            // faster. The width applies to the name alone.
            out << "  " << std::left << std::setw(20) << cacheSide << std::right << std::fixed
                << std::setprecision(2) << cache->second / plain->second << "\n";
        }
    }

private:
    // Keyed by function name, with times in the unit of the run.
    std::map<std::string, double> medians_;
};

} // namespace

// All registrations use the same unit, which the ratios need because the stored times are in each
// run's own unit. The prefixes BM_DiskCache and BM_SQLite are also used to find the pairs, so a
// renamed function would drop out of the ratios.
BENCHMARK(BM_DiskCachePutValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLitePutValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCacheGetValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteGetValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCachePutBlobs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLitePutBlobs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCacheGetBlobs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteGetBlobs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCacheGetBlobsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteGetBlobsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCachePutValuesCommitEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCacheGetValuesThenFlush)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCacheGetBlobPaths)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Defaults first: flags given on the command line come later and win.
    std::vector<char*> args{argv[0]};
    // Arrays and not literals, because the argument list consists of pointers to writable
    // characters.
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_display_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleave, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    // Removes the flags it recognises and lowers count to match, so whatever remains after the
    // program name is unknown to the library and ends the program with 1.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    // Both are made before the first benchmark, so that neither is built inside a measured
    // function. A wrong flag has already ended the program by now, without leaving a folder.
    data();
    folder();
    RatioReporter reporter;
    // The reporter replaces the default console output and stays owned by main().
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
