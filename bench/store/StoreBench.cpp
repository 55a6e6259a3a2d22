// The store against SQLite on the same data: 100,000 items in two levels, 10
// values each, and four 1 MB data blocks.
//
// Each side is timed on the whole job:
// - build + save: from nothing to a durable file (the store builds its tree
//   and saves it; SQLite inserts the rows in one transaction and commits);
// - open + walk: from the file to every value copied out once.
// SQLite runs in two layouts: one row per value (items and values tables), and
// one row per item with the item's values packed into one blob, as the store
// packs them. Both use a 64 MiB page cache (the whole database) and WAL with
// synchronous=NORMAL and a TRUNCATE checkpoint before the database is closed:
// the checkpoint syncs the WAL and then the database file, so when the job
// ends the data is on disk in the database file, as it is in the store's file
// after its save (which syncs the file and its folder). FULL would add syncs of
// the WAL at each commit that the store's single save does not pay for.
//
// Every benchmark runs five repetitions, interleaved in random order so that
// a change of machine load falls on all of them alike; the ratios are taken
// from the medians (goal: the store at least twice as fast as the fastest
// SQLite layout on both jobs, a ratio of 0.5 or less).

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <sqlite3.h>

#include <algorithm>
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

const int kGroups = vantic::bench::scaled(1000, 20);
constexpr int kPerGroup = 99; // with the group items: 100,000 items
// Block d is attached to row d * 1000 + 1, so this count is tied to kGroups. Four blocks need row
// 3001 to exist; 20 groups make 2000 rows, which leaves room for rows 1 and 1001 only.
const int kDataBlocks = vantic::bench::scaled(4, 1);
const size_t kDataSize = vantic::bench::scaled<size_t>(1 << 20, 4 << 10);

// The bytes are the value's raw memory in the machine's own byte order. Both sides are given the
// same bytes, so neither pays for a conversion the other skips.
struct Value {
    uint16_t vid;
    std::vector<uint8_t> bytes;
};

// A parent must stand before its children in the list: buildStore looks the parent up among the
// items it has already made.
struct Row {
    int64_t parent; // index into the rows, -1 for the root
    uint16_t tid;
    std::vector<Value> values;
};

std::vector<uint8_t> asBytes(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// Derives ten values from n alone, so the same n gives the same bytes on each run and for each
// side. For n = 0 they come to 99 bytes: a 10-byte name with its null, 33, 4, 2, 1, three times 8,
// 1 and 24.
std::vector<Value> valuesFor(int n)
{
    const std::string name = "Channel " + std::to_string(n);
    char uuid[33];
    // Four groups of eight hex digits and the null fill the 33 bytes exactly. The largest product,
    // 99,999 * 31, still fits an int and eight digits.
    std::snprintf(uuid, sizeof uuid, "%08X%08X%08X%08X", n, n * 7, n * 13, n * 31);
    const uint32_t u32 = static_cast<uint32_t>(n) * 2654435761u;
    // The narrow values wrap: item 65,536 gets 0 here, and the 8-bit one below starts again at
    // 256.
    const uint16_t u16 = static_cast<uint16_t>(n);
    const uint8_t u8 = static_cast<uint8_t>(n);
    const double low = n * 0.5;
    const double high = n * 1.5;
    // The cast has to come before the shift, because from n = 4096 on the result no longer fits 32
    // bits.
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

// Built on the first call and kept until exit, so later calls cost nothing and references into the
// list stay valid. The build benchmarks call it before their loops to keep this work out of the
// timing.
const std::vector<Row>& rows()
{
    static const std::vector<Row> all = [] {
        std::vector<Row> out;
        out.reserve(kGroups * (kPerGroup + 1));
        int n = 0;
        for (int g = 0; g < kGroups; ++g) {
            // Taken before the push, so it is the index the group's own row is about to get: 200
            // for g = 2 with 100 rows to a group. The children store it as their parent.
            const int64_t group = static_cast<int64_t>(out.size());
            out.push_back({-1, 100, valuesFor(n++)});
            for (int c = 0; c < kPerGroup; ++c)
                out.push_back({group, 107, valuesFor(n++)});
        }
        for (int d = 0; d < kDataBlocks; ++d) {
            // With 100 rows to a group, the indexes 1, 1001, 2001 and 3001 are the first children
            // of groups 0, 10, 20 and 30. Those rows end up with twelve values instead of ten.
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
    // The scratch root is made inside this initializer, so it is finished before the path and
    // destroyed after it. At exit this subfolder therefore goes first and the root second.
    static const fs::path folder = [] {
        fs::path p = vantic::bench::scratchFolder("op5bench");
        fs::create_directories(p);
        return p;
    }();
    // Removed at exit, before the path itself goes.
    struct Cleanup {
        ~Cleanup()
        {
            // The overload with an error code is used because an exception leaving a destructor at
            // exit would end the program.
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    };
    static const Cleanup cleanup;
    return folder;
}

// The store

OP5_SESSION buildStore()
{
    // The reference taken here passes to the caller, who gives it up with OP5_remRefCount once the
    // session is no longer needed.
    OP5_SESSION session = OP5_newSession();
    OP5_addRefCount(session);
    OP5_ITEM root = OP5_getRoot(session);
    // Runs parallel to rows(): made[i] is the item built from row i, which is what turns a row's
    // parent index into an item.
    std::vector<OP5_ITEM> made;
    made.reserve(rows().size());
    for (const Row& row : rows()) {
        OP5_ITEM parent = row.parent < 0 ? root : made[static_cast<size_t>(row.parent)];
        OP5_appendItems(parent, row.tid, 1);
        // The appended item is the last of its type under the parent, so its index is the new
        // count minus one: 0 for the first child, 98 for the last of 99.
        OP5_ITEM item = OP5_getItem(parent, row.tid, static_cast<int32_t>(OP5_getItemCount(parent, row.tid)) - 1);
        for (const Value& value : row.values)
            OP5_setValue(item, value.vid, value.bytes.data(), static_cast<uint32_t>(value.bytes.size()));
        made.push_back(item);
    }
    return session;
}

// Visits the root and everything below it with an explicit stack instead of recursion, and returns
// the sum of what OP5_getValue reports. The last child pushed is visited first, which doesn't
// matter for a sum. The caller owns the buffer, so its memory is reused from one walk to the next.
uint64_t walkStore(OP5_ITEM root, std::vector<uint8_t>& buffer)
{
    uint64_t total = 0;
    std::vector<OP5_ITEM> pending{root};
    uint16_t ids[64];
    while (!pending.empty()) {
        OP5_ITEM item = pending.back();
        pending.pop_back();
        // The cap keeps the loop inside the array even if the reported count is larger than 64.
        // The items built here have at most twelve values.
        const uint32_t values = std::min<uint32_t>(OP5_getValueList(item, ids, 64), 64);
        for (uint32_t v = 0; v < values; ++v) {
            const uint32_t size = OP5_getValueSize(item, ids[v]);
            // The buffer only grows. After the first 1 MB block has passed through, no later value
            // causes an allocation.
            if (buffer.size() < size)
                buffer.resize(size);
            total += OP5_getValue(item, ids[v], buffer.data(), size);
        }
        uint16_t tids[16];
        // The same cap for the child types; the data uses one type under the root and one under
        // each group.
        const uint32_t groups = std::min<uint32_t>(OP5_getTypeList(item, tids, 16), 16);
        for (uint32_t g = 0; g < groups; ++g)
            for (uint32_t i = 0, n = OP5_getItemCount(item, tids[g]); i < n; ++i)
                pending.push_back(OP5_getItem(item, tids[g], static_cast<int32_t>(i)));
    }
    return total;
}

// Static because storeParams hands out the bare address of these characters, which has to stay
// valid for as long as the parameters are in use.
const std::u16string& storePath()
{
    static const std::u16string path = [] {
        const std::string narrow = (workFolder() / "store.op5").string();
        return std::u16string(narrow.begin(), narrow.end());
    }();
    return path;
}

OP5_PARAMS storeParams()
{
    return OP5_PARAMS{OP5_KIND_PATH, 0, 0, reinterpret_cast<uintptr_t>(storePath().c_str())};
}

void BM_StoreBuildSave(benchmark::State& state)
{
    // Makes the test data now; otherwise the first timed iteration would pay for it.
    rows();
    const OP5_PARAMS params = storeParams();
    for (auto _ : state) {
        OP5_SESSION session = buildStore();
        if (OP5_save(session, &params) != OP5_OK)
            state.SkipWithError(OP5_lastErrorString(session));
        // Releasing the session is not part of the job, so the clock stands still while it
        // happens.
        state.PauseTiming();
        OP5_remRefCount(session);
        state.ResumeTiming();
    }
    // Reports the size of the file the last save left, to be compared with the same counter of the
    // SQLite cases.
    state.counters["bytes"] = static_cast<double>(fs::file_size(workFolder() / "store.op5"));
}

void BM_StoreOpenWalk(benchmark::State& state)
{
    std::vector<uint8_t> buffer;
    const OP5_PARAMS params = storeParams();
    // With random interleaving or a filter this case can run before any build case has left a
    // file, so it makes its own, outside the timed loop.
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
        // The total is handed to DoNotOptimize so that the compiler can't drop the walk as unused
        // work.
        benchmark::DoNotOptimize(walkStore(OP5_getRoot(session), buffer));
        state.PauseTiming();
        OP5_remRefCount(session);
        state.ResumeTiming();
    }
}

// SQLite

enum class Layout { ValueRows, PackedItems };

// Step answers SQLITE_ROW or SQLITE_DONE on success, so these pass as well as SQLITE_OK. Anything
// else marks the benchmark as failed, but control returns to the caller, which carries on to its
// finalize and close calls.
void check(int rc, sqlite3* db, benchmark::State& state)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        state.SkipWithError(sqlite3_errmsg(db));
}

// Each layout has its own file, so interleaved cases of the two never overwrite each other.
std::string sqlitePath(Layout layout)
{
    return (workFolder() / (layout == Layout::ValueRows ? "values.sqlite" : "packed.sqlite")).string();
}

void removeSqlite(Layout layout)
{
    // A write-ahead log left beside a deleted database could be taken for the new one's, so the
    // side files go too. Removing a file that doesn't exist is not an error.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(sqlitePath(layout) + suffix);
}

void configure(sqlite3* db, benchmark::State& state)
{
    // A negative cache size counts KiB: 65,536 KiB are 64 MiB. The journal mode is stored in the
    // database file, while the other two settings last only as long as this connection.
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536;", nullptr,
                       nullptr, nullptr),
          db, state);
}

// The item's values as the store packs them: u16 VID, u32 size, bytes.
void pack(const Row& row, std::vector<uint8_t>& out)
{
    // Clearing keeps the capacity, so one vector serves all rows with few allocations.
    out.clear();
    for (const Value& value : row.values) {
        const uint32_t size = static_cast<uint32_t>(value.bytes.size());
        const size_t at = out.size();
        // Each value takes 6 bytes of header plus its own: a 4-byte value takes 10, and the ten
        // values of item 0 take 99 + 60 = 159. The fields are copied with memcpy because they may
        // fall on unaligned addresses. The decoding loop in sqliteOpenWalk depends on this exact
        // layout.
        out.resize(at + 6 + size);
        std::memcpy(out.data() + at, &value.vid, 2);
        std::memcpy(out.data() + at + 2, &size, 4);
        std::memcpy(out.data() + at + 6, value.bytes.data(), size);
    }
}

// Creates the tables, so the file must not hold them already: sqliteBuildSave deletes it first,
// and sqliteOpenWalk calls this only when there is none.
void writeSqlite(Layout layout, benchmark::State& state)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(sqlitePath(layout).c_str(), &db), db, state);
    configure(db, state);
    // WITHOUT ROWID stores the values in the order of their key (item, ord), so the reader's ORDER
    // BY needs no sort.
    const char* schema =
        layout == Layout::ValueRows
            ? "CREATE TABLE items(id INTEGER PRIMARY KEY, parent INTEGER, tid INTEGER);"
              "CREATE TABLE vals(item INTEGER, ord INTEGER, vid INTEGER, data BLOB,"
              " PRIMARY KEY(item, ord)) WITHOUT ROWID;"
            : "CREATE TABLE items(id INTEGER PRIMARY KEY, parent INTEGER, tid INTEGER, vals BLOB);";
    check(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), db, state);
    // Without an explicit transaction each insert would commit on its own.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, state);
    sqlite3_stmt* addItem = nullptr;
    // Stays null in the packed layout; finalizing a null statement does nothing.
    sqlite3_stmt* addValue = nullptr;
    if (layout == Layout::ValueRows) {
        sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?,?,?)", -1, &addItem, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO vals VALUES(?,?,?,?)", -1, &addValue, nullptr);
    } else {
        sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?,?,?,?)", -1, &addItem, nullptr);
    }
    std::vector<uint8_t> packed;
    // Counts along with rows(), so an item's id is its row index and the parent column refers to
    // ids directly, with -1 for the top level.
    int64_t id = 0;
    for (const Row& row : rows()) {
        sqlite3_bind_int64(addItem, 1, id);
        sqlite3_bind_int64(addItem, 2, row.parent);
        sqlite3_bind_int(addItem, 3, row.tid);
        if (layout == Layout::PackedItems) {
            pack(row, packed);
            // SQLITE_STATIC makes SQLite read the bytes in place instead of copying them. The
            // vector must therefore stay unchanged until the step is done; the next pack comes
            // only after the reset.
            sqlite3_bind_blob(addItem, 4, packed.data(), static_cast<int>(packed.size()), SQLITE_STATIC);
        }
        check(sqlite3_step(addItem), db, state);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(addItem);
        int ord = 0;
        if (layout == Layout::ValueRows) {
            for (const Value& value : row.values) {
                sqlite3_bind_int64(addValue, 1, id);
                sqlite3_bind_int(addValue, 2, ord++);
                sqlite3_bind_int(addValue, 3, value.vid);
                sqlite3_bind_blob(addValue, 4, value.bytes.data(), static_cast<int>(value.bytes.size()),
                                  SQLITE_STATIC);
                check(sqlite3_step(addValue), db, state);
                sqlite3_reset(addValue);
            }
        }
        ++id;
    }
    // Statements have to be finalized before the close, since sqlite3_close refuses a connection
    // that still has some.
    sqlite3_finalize(addItem);
    sqlite3_finalize(addValue);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, state);
    // Has to follow the COMMIT, because a checkpoint is refused while its own connection has a
    // write transaction open.
    check(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), db, state);
    sqlite3_close(db);
}

void sqliteBuildSave(benchmark::State& state, Layout layout)
{
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts without a file, and the deletion is kept out of the timing.
        removeSqlite(layout);
        state.ResumeTiming();
        writeSqlite(layout, state);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(sqlitePath(layout)));
}

void sqliteOpenWalk(benchmark::State& state, Layout layout)
{
    std::vector<uint8_t> buffer;
    if (!fs::exists(sqlitePath(layout)))
        writeSqlite(layout, state);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(sqlitePath(layout).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, state);
        // The cache size isn't stored in the file, so each new connection has to set it again.
        check(sqlite3_exec(db, "PRAGMA cache_size=-65536;", nullptr, nullptr, nullptr), db, state);
        sqlite3_stmt* items = nullptr;
        sqlite3_stmt* values = nullptr;
        // Adding up the ids, parents and types makes the loop read these columns as well, not only
        // the blobs.
        int64_t sum = 0;
        uint64_t total = 0;
        // Does for SQLite what walkStore does with its buffer: each value is really copied out,
        // and the buffer grows only when a larger one comes.
        auto copy = [&](const void* bytes, size_t size) {
            if (buffer.size() < size)
                buffer.resize(size);
            std::memcpy(buffer.data(), bytes, size);
            total += size;
        };
        if (layout == Layout::ValueRows) {
            // Two separate scans in key order, rather than one lookup of values per item.
            sqlite3_prepare_v2(db, "SELECT id, parent, tid FROM items ORDER BY id", -1, &items, nullptr);
            sqlite3_prepare_v2(db, "SELECT item, vid, data FROM vals ORDER BY item, ord", -1, &values, nullptr);
            while (sqlite3_step(items) == SQLITE_ROW)
                sum += sqlite3_column_int64(items, 0) + sqlite3_column_int64(items, 1) +
                       sqlite3_column_int(items, 2);
            while (sqlite3_step(values) == SQLITE_ROW) {
                sum += sqlite3_column_int(values, 1);
                copy(sqlite3_column_blob(values, 2), static_cast<size_t>(sqlite3_column_bytes(values, 2)));
            }
        } else {
            sqlite3_prepare_v2(db, "SELECT id, parent, tid, vals FROM items ORDER BY id", -1, &items, nullptr);
            while (sqlite3_step(items) == SQLITE_ROW) {
                sum += sqlite3_column_int64(items, 0) + sqlite3_column_int64(items, 1) +
                       sqlite3_column_int(items, 2);
                const auto* packed = static_cast<const uint8_t*>(sqlite3_column_blob(items, 3));
                const size_t size = static_cast<size_t>(sqlite3_column_bytes(items, 3));
                // Undoes pack. The condition makes sure a whole header is left before it is read.
                // Once at has moved past the header it is at most size, so size - at can't wrap,
                // and a length beyond the end stops the loop. A 10-byte blob with one 4-byte value
                // goes from 0 to 6 to 10 and ends.
                for (size_t at = 0; at + 6 <= size;) {
                    uint16_t vid;
                    uint32_t length;
                    std::memcpy(&vid, packed + at, 2);
                    std::memcpy(&length, packed + at + 2, 4);
                    at += 6;
                    if (length > size - at)
                        break;
                    sum += vid;
                    copy(packed + at, length);
                    at += length;
                }
            }
        }
        sqlite3_finalize(items);
        sqlite3_finalize(values);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(total);
    }
}

void BM_SqliteValueRowsBuildSave(benchmark::State& state) { sqliteBuildSave(state, Layout::ValueRows); }
void BM_SqlitePackedBuildSave(benchmark::State& state) { sqliteBuildSave(state, Layout::PackedItems); }
void BM_SqliteValueRowsOpenWalk(benchmark::State& state) { sqliteOpenWalk(state, Layout::ValueRows); }
void BM_SqlitePackedOpenWalk(benchmark::State& state) { sqliteOpenWalk(state, Layout::PackedItems); }

// A fixed iteration count stops the library from choosing its own for these long jobs. With five
// repetitions, a count of 3 means 15 runs of the job.
void setUp(benchmark::internal::Benchmark* b, int iterations)
{
    b->Unit(benchmark::kMillisecond)->Iterations(vantic::bench::smoke() ? 1 : iterations)->Apply(vantic::bench::fair);
}

// Apply passes only the benchmark, so a small lambda supplies the iteration count.
BENCHMARK(BM_StoreBuildSave)->Apply([](auto* b) { setUp(b, 3); });
BENCHMARK(BM_SqliteValueRowsBuildSave)->Apply([](auto* b) { setUp(b, 2); });
BENCHMARK(BM_SqlitePackedBuildSave)->Apply([](auto* b) { setUp(b, 2); });
BENCHMARK(BM_StoreOpenWalk)->Apply([](auto* b) { setUp(b, 5); });
BENCHMARK(BM_SqliteValueRowsOpenWalk)->Apply([](auto* b) { setUp(b, 3); });
BENCHMARK(BM_SqlitePackedOpenWalk)->Apply([](auto* b) { setUp(b, 3); });

} // namespace

// The first two strings must match the benchmark function names exactly: figures are looked up by
// them, and a pair with a missing side is left out of the report without a message.
VANTIC_BENCH_RATIO("BM_StoreBuildSave", "BM_SqliteValueRowsBuildSave", "store: build + save / SQLite row per value");
VANTIC_BENCH_RATIO("BM_StoreBuildSave", "BM_SqlitePackedBuildSave", "store: build + save / SQLite row per item");
VANTIC_BENCH_RATIO("BM_StoreOpenWalk", "BM_SqliteValueRowsOpenWalk", "store: open + walk / SQLite row per value");
VANTIC_BENCH_RATIO("BM_StoreOpenWalk", "BM_SqlitePackedOpenWalk", "store: open + walk / SQLite row per item");
