// The store against SQLite on the same data: 100,000 items in two levels, 10
// values each, and a few 1 MB data blocks. Create, save, open and walk every
// item and value; SQLite keeps one table of items and one of values, written
// with prepared statements in one transaction and read back by two scans.
// The ratios are printed at the end (goal: the store at least twice as fast on
// save and on open + walk).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "opalite5/op5.h"

namespace {

namespace fs = std::filesystem;

// The group count and kPerGroup give 1000 * (99 + 1) = 100,000 rows. The indices of the data block
// rows in rows() rely on groups of 100 rows.
constexpr int kGroups = 1000;
constexpr int kPerGroup = 99; // with the group items: 100,000 items
constexpr int kDataBlocks = 4;
constexpr size_t kDataSize = 1 << 20;

struct Value {
    // Number under which the value is set on its item. It is written to the vid column in SQLite,
    // so both sides store the same triple of item, number and bytes.
    uint16_t vid;
    std::vector<uint8_t> bytes;
};

struct Row {
    // A parent's row stands before its children, which lets buildStore() resolve the index in a
    // single pass. SQLite stores the same number, and the row's own index as its id.
    int64_t parent; // index into the rows, -1 for the root
    uint16_t tid;
    std::vector<Value> values;
};

// Copies the raw memory of an object, so numbers keep the byte order of the machine. The source
// may be a local variable, as it is in valuesFor().
std::vector<uint8_t> asBytes(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// Derives every value from n alone, so each run and both storage engines see identical data. The
// sizes differ on purpose of coverage: 1, 2, 4, 8, 24 and 33 bytes plus a name of varying length.
std::vector<Value> valuesFor(int n)
{
    const std::string name = "Channel " + std::to_string(n);
    // Four groups of eight hex digits make 32 characters, and the terminator makes 33. The largest
    // product, 99,999 * 31 = 3,099,969, still fits an int and eight digits.
    char uuid[33];
    std::snprintf(uuid, sizeof uuid, "%08X%08X%08X%08X", n, n * 7, n * 13, n * 31);
    // Unsigned arithmetic wraps on overflow, which is well defined, so consecutive rows get widely
    // spread numbers.
    const uint32_t u32 = static_cast<uint32_t>(n) * 2654435761u;
    // Keeps the low 16 bits, so values repeat after 65,536 rows: n = 65,537 gives 1. The byte
    // below repeats after 256 rows in the same way.
    const uint16_t u16 = static_cast<uint16_t>(n);
    const uint8_t u8 = static_cast<uint8_t>(n);
    const double low = n * 0.5;
    const double high = n * 1.5;
    const uint64_t u64 = static_cast<uint64_t>(n) << 20;
    const uint8_t flag = n & 1;
    std::vector<uint8_t> blob(24);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<uint8_t>(n + i);
    return {
        {1002, asBytes(name.c_str(), name.size() + 1)},
        {2005, asBytes(uuid, 33)},
        {10000, asBytes(&u32, 4)},
        {8000, asBytes(&u16, 2)},
        {6000, asBytes(&u8, 1)},
        {12000, asBytes(&low, 8)},
        {12001, asBytes(&high, 8)},
        {13500, asBytes(&u64, 8)},
        {1113, asBytes(&flag, 1)},
        {20000, blob},
    };
}

// Built once on the first call and kept until the program ends. Benchmarks that time the use of
// the rows call this before their loop, so that building them is not measured. Pointers into the
// values stay valid, which the SQLite binding relies on.
const std::vector<Row>& rows()
{
    static const std::vector<Row> all = [] {
        std::vector<Row> out;
        out.reserve(kGroups * (kPerGroup + 1));
        int n = 0;
        for (int g = 0; g < kGroups; ++g) {
            // The size before the push is the index the group row is about to get; its children
            // store it as their parent. Group 2, for example, lands at index 200.
            const int64_t group = static_cast<int64_t>(out.size());
            out.push_back({-1, 100, valuesFor(n++)});
            for (int c = 0; c < kPerGroup; ++c)
                out.push_back({group, 107, valuesFor(n++)});
        }
        for (int d = 0; d < kDataBlocks; ++d) {
            // Index d * 1000 + 1 is the first child of group d * 10, because a group takes 100
            // rows. The blocks go to rows 1, 1001, 2001 and 3001, which therefore have 12 values
            // instead of 10.
            Row& row = out[static_cast<size_t>(d) * 1000 + 1];
            std::vector<uint8_t> data(kDataSize);
            for (size_t i = 0; i < data.size(); ++i)
                data[i] = static_cast<uint8_t>(i * 31 + d);
            const uint32_t size = kDataSize;
            row.values.push_back({1063, std::move(data)});
            row.values.push_back({1066, asBytes(&size, 4)});
        }
        return out;
    }();
    return all;
}

fs::path workFolder()
{
    // The process id keeps two runs at the same time out of each other's files. The folder is
    // created on the first call only, and main() removes it at the end.
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("op5bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// The store

OP5_SESSION buildStore()
{
    // The session is returned with the one reference taken here; the caller gives it back with
    // OP5_remRefCount().
    OP5_SESSION session = OP5_newSession();
    OP5_addRefCount(session);
    OP5_ITEM root = OP5_getRoot(session);
    std::vector<OP5_ITEM> made;
    made.reserve(rows().size());
    for (const Row& row : rows()) {
        // A negative parent means the root. Otherwise the parent's handle is already in made,
        // since rows are appended in order and a parent comes first.
        OP5_ITEM parent = row.parent < 0 ? root : made[static_cast<size_t>(row.parent)];
        OP5_appendItems(parent, row.tid, 1);
        // The item just appended is the last of its type under this parent, so its index is the
        // count minus one: after the third append it is 2.
        OP5_ITEM item = OP5_getItem(parent, row.tid, static_cast<int32_t>(OP5_getItemCount(parent, row.tid)) - 1);
        for (const Value& value : row.values)
            OP5_setValue(item, value.vid, value.bytes.data(), static_cast<uint32_t>(value.bytes.size()));
        made.push_back(item);
    }
    return session;
}

// Visits the tree with an explicit stack instead of recursion, fetching each value into the
// caller's buffer. The returned total gives the benchmark a result that depends on every read.
uint64_t walkStore(OP5_ITEM root, std::vector<uint8_t>& buffer)
{
    uint64_t total = 0;
    std::vector<OP5_ITEM> pending{root};
    uint16_t ids[64];
    while (!pending.empty()) {
        OP5_ITEM item = pending.back();
        pending.pop_back();
        // The count is capped to the array, so the loop stays within ids even if the list call
        // reports more than 64. The rows here carry at most 12 values; data with more than 64 per
        // item would be walked only in part.
        const uint32_t values = std::min<uint32_t>(OP5_getValueList(item, ids, 64), 64);
        for (uint32_t v = 0; v < values; ++v) {
            const uint32_t size = OP5_getValueSize(item, ids[v]);
            // The buffer only grows, so after the first 1 MB block no further allocation is
            // needed, and the caller can reuse it between iterations.
            if (buffer.size() < size)
                buffer.resize(size);
            total += OP5_getValue(item, ids[v], buffer.data(), size);
        }
        uint16_t tids[16];
        // Same cap for the types of child items. This data has one type under the root and one
        // under each group.
        const uint32_t groups = std::min<uint32_t>(OP5_getTypeList(item, tids, 16), 16);
        for (uint32_t g = 0; g < groups; ++g)
            for (uint32_t i = 0, n = OP5_getItemCount(item, tids[g]); i < n; ++i)
                pending.push_back(OP5_getItem(item, tids[g], static_cast<int32_t>(i)));
    }
    return total;
}

// The string is static because the OP5_PARAMS of the benchmarks hold only the address of its
// characters. It must outlive each save and open that uses them.
const std::u16string& storePath()
{
    static const std::u16string path = [] {
        const std::string narrow = (workFolder() / "store.op5").string();
        return std::u16string(narrow.begin(), narrow.end());
    }();
    return path;
}

void BM_StoreCreate(benchmark::State& state)
{
    // Builds the shared rows before timing starts; otherwise the first iteration would pay for
    // them.
    rows();
    for (auto _ : state) {
        OP5_SESSION session = buildStore();
        // Releasing the session is left out of the time, so only its creation counts.
        state.PauseTiming();
        OP5_remRefCount(session);
        state.ResumeTiming();
    }
}

void BM_StoreSave(benchmark::State& state)
{
    // One session is built outside the loop and saved repeatedly to the same path, so the time
    // covers saving alone. The last file stays behind for BM_StoreOpenWalk.
    OP5_SESSION session = buildStore();
    const OP5_PARAMS params{OP5_KIND_PATH, 0, 0, reinterpret_cast<uintptr_t>(storePath().c_str())};
    for (auto _ : state)
        if (OP5_save(session, &params) != OP5_OK)
            state.SkipWithError(OP5_lastErrorString(session));
    state.counters["bytes"] = static_cast<double>(fs::file_size(workFolder() / "store.op5"));
    OP5_remRefCount(session);
}

void BM_StoreOpenWalk(benchmark::State& state)
{
    std::vector<uint8_t> buffer;
    const OP5_PARAMS params{OP5_KIND_PATH, 0, 0, reinterpret_cast<uintptr_t>(storePath().c_str())};
    // A benchmark filter can leave out BM_StoreSave, so the file is written here when it does not
    // exist yet.
    if (!fs::exists(workFolder() / "store.op5")) {
        OP5_SESSION session = buildStore();
        OP5_save(session, &params);
        OP5_remRefCount(session);
    }
    for (auto _ : state) {
        OP5_SESSION session = OP5_newSession();
        OP5_addRefCount(session);
        if (OP5_open(session, &params) != OP5_OK)
            state.SkipWithError(OP5_lastErrorString(session));
        benchmark::DoNotOptimize(walkStore(OP5_getRoot(session), buffer));
        // The release of the opened session is not part of open and walk, so the clock stops for
        // it.
        state.PauseTiming();
        OP5_remRefCount(session);
        state.ResumeTiming();
    }
}

// SQLite

void check(int rc, sqlite3* db, benchmark::State& state)
{
    // Three codes count as success: SQLITE_OK from open and exec, SQLITE_DONE from a finished
    // insert and SQLITE_ROW from a step that yields a row. Anything else marks the benchmark as
    // failed with the message of the connection.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        state.SkipWithError(sqlite3_errmsg(db));
}

std::string sqlitePath()
{
    return (workFolder() / "store.sqlite").string();
}

// Writes the whole database from nothing. The tables are created without IF NOT EXISTS, so the
// file must not hold them already; callers delete it or check that it is missing first.
void writeSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(sqlitePath().c_str(), &db), db, state);
    check(sqlite3_exec(db,
                       "CREATE TABLE items(id INTEGER PRIMARY KEY, parent INTEGER, tid INTEGER);"
                       "CREATE TABLE vals(item INTEGER, ord INTEGER, vid INTEGER, data BLOB,"
                       " PRIMARY KEY(item, ord)) WITHOUT ROWID;",
                       nullptr, nullptr, nullptr),
          db, state);
    // One transaction around all inserts. Without it each insert would commit by itself, and the
    // commits would dominate the time.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, state);
    sqlite3_stmt* addItem = nullptr;
    sqlite3_stmt* addValue = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?,?,?)", -1, &addItem, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO vals VALUES(?,?,?,?)", -1, &addValue, nullptr);
    int64_t id = 0;
    for (const Row& row : rows()) {
        // Ids count up from 0 in row order, so they equal the row indices that the parent column
        // refers to.
        sqlite3_bind_int64(addItem, 1, id);
        sqlite3_bind_int64(addItem, 2, row.parent);
        sqlite3_bind_int(addItem, 3, row.tid);
        check(sqlite3_step(addItem), db, state);
        // A statement must be reset after its step before new values can be bound to it.
        sqlite3_reset(addItem);
        int ord = 0;
        for (const Value& value : row.values) {
            sqlite3_bind_int64(addValue, 1, id);
            // The position within the item completes the primary key (item, ord) and preserves the
            // order of the values for reading back.
            sqlite3_bind_int(addValue, 2, ord++);
            sqlite3_bind_int(addValue, 3, value.vid);
            // SQLITE_STATIC makes SQLite use the bytes in place without copying. That holds
            // because they belong to the static rows and outlive the statement.
            sqlite3_bind_blob(addValue, 4, value.bytes.data(), static_cast<int>(value.bytes.size()),
                              SQLITE_STATIC);
            check(sqlite3_step(addValue), db, state);
            sqlite3_reset(addValue);
        }
        ++id;
    }
    // Both statements are finalized before the close, since sqlite3_close() refuses to close a
    // connection with open statements.
    sqlite3_finalize(addItem);
    sqlite3_finalize(addValue);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, state);
    sqlite3_close(db);
}

void BM_SqliteSave(benchmark::State& state)
{
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        // The old database and its journal go away outside the timed part, so each iteration
        // creates the tables in a new file.
        fs::remove(sqlitePath());
        fs::remove(sqlitePath() + "-journal");
        state.ResumeTiming();
        writeSqlite(state);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(sqlitePath()));
}

void BM_SqliteOpenWalk(benchmark::State& state)
{
    std::vector<uint8_t> buffer;
    if (!fs::exists(sqlitePath()))
        writeSqlite(state);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(sqlitePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, state);
        sqlite3_stmt* items = nullptr;
        sqlite3_stmt* values = nullptr;
        sqlite3_prepare_v2(db, "SELECT id, parent, tid FROM items ORDER BY id", -1, &items, nullptr);
        // The order matches the primary key of the table, so SQLite can read the values in key
        // order without a separate sort.
        sqlite3_prepare_v2(db, "SELECT item, vid, data FROM vals ORDER BY item, ord", -1, &values, nullptr);
        int64_t sum = 0;
        while (sqlite3_step(items) == SQLITE_ROW)
            sum += sqlite3_column_int64(items, 0) + sqlite3_column_int64(items, 1) + sqlite3_column_int(items, 2);
        uint64_t total = 0;
        while (sqlite3_step(values) == SQLITE_ROW) {
            sum += sqlite3_column_int(values, 1);
            const int size = sqlite3_column_bytes(values, 2);
            if (buffer.size() < static_cast<size_t>(size))
                buffer.resize(static_cast<size_t>(size));
            // The blob pointer is valid only until the next step of the statement, and the copy
            // matches the store's walk, which also fetches each value into a buffer.
            std::memcpy(buffer.data(), sqlite3_column_blob(values, 2), static_cast<size_t>(size));
            total += static_cast<uint64_t>(size);
        }
        sqlite3_finalize(items);
        sqlite3_finalize(values);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(total);
    }
}

// Fixed iteration counts bound the run time of these slow benchmarks. They also add a suffix such
// as "/iterations:5" to the reported names.
BENCHMARK(BM_StoreCreate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreOpenWalk)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SqliteSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteOpenWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

// Keeps the times of the run to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Passes the runs on to the console output first, then records the time per iteration. A later
    // run of the same name replaces the earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto ratio = [&](const std::string& sqlite, const std::string& store) {
            const double a = find(sqlite);
            const double b = find(store);
            // A missing store time is 0 and yields a ratio of 0 instead of a division by zero.
            // With 300 ms for SQLite and 100 ms for the store, the ratio is 3.
            return b > 0 ? a / b : 0.0;
        };
        std::cout << "\nSQLite time / store time (goal >= 2):\n"
                  << "  save:        " << ratio("BM_SqliteSave", "BM_StoreSave") << "\n"
                  << "  open + walk: " << ratio("BM_SqliteOpenWalk", "BM_StoreOpenWalk") << "\n";
    }

private:
    double find(const std::string& prefix) const
    {
        // Matches by prefix because the recorded names carry suffixes: "BM_StoreSave" finds
        // "BM_StoreSave/iterations:5". The first match in name order wins, and 0 means the
        // benchmark did not run.
        for (const auto& [name, time] : times_)
            if (name.rfind(prefix, 0) == 0)
                return time;
        return 0;
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    // Runs after all benchmarks, as they share files in this folder. The error_code overload does
    // not throw for file system errors, so a failed removal does not change the exit code.
    fs::remove_all(workFolder(), ignored);
    return 0;
}
