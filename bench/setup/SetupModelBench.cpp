// A setup of 50 screens x 40 gauges and 2,000 channels with their sensors,
// each gauge referring to a channel, opened as a SetupModel with its node
// tree, walked node by node and value by value, and saved through the safe
// write (temporary file, read-back check, rename with fsync).
//
// The peer holds the same items in SQLite (an items table and a values table,
// prepared statements, one transaction). What each side does:
// - open: the document reads and checks its file, builds the node tree and
//   its models (channels, screens) and is closed again; SQLite opens the
//   database read-only, reads every item and value row with two prepared
//   statements into a tree of rows, and frees it again.
// - walk: both visit every node of the open document and touch every value's
//   bytes (the same rows and values: the sums are checked equal). The
//   document goes through its node tree and lists each node's values with one
//   store call; the peer goes through the rows it read at open, in memory.
//   SQLite/WalkQuery also reads the same rows again through its prepared
//   statements each time, for comparison.
// - save: the document's safe write fsyncs the file and its folder; SQLite
//   writes a temporary database in WAL mode with synchronous=NORMAL and a
//   truncating checkpoint (which syncs the database file), reads it back and
//   renames it.
// Goal: the document no slower than SQLite on each job; compare the medians.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <sqlite3.h>

#include <opalite/ValueAccessors.h>
#include <setup/document/SetupGroupImpl.h>
#include <setup/document/SetupItemImpl.h>
#include <setup/document/SetupModel.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const int kPages = vantic::bench::scaled(50, 5);
const int kGaugesPerPage = vantic::bench::scaled(40, 4);
const int kChannels = vantic::bench::scaled(2000, 100);
constexpr uint16_t kSetupTid = 23, kPageTid = 105, kGaugeTid = 109, kChannelTid = 107, kSensorTid = 100;
constexpr uint16_t kNameVid = 2100, kIdVid = 1029, kLongVid = 10100, kShortVid = 8100;

fs::path folder()
{
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("setup-bench");
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

zarn::String storePath()
{
    return zarn::fromUtf8((folder() / "bench.vx24.zvs").string());
}

void writeSetup()
{
    Opalite5::LegacySession session;
    OP5_ITEM root = session.root();
    OP5_appendItems(root, kSetupTid, 1);
    OP5_ITEM setup = OP5_getItem(root, kSetupTid, 0);
    const uint16_t type = 1;
    const uint32_t compatibility = 1;
    OP5_setValue(setup, 8017, &type, sizeof type);
    OP5_setValue(setup, 10057, &compatibility, sizeof compatibility);
    OP5_setUtf16(setup, 2008, u"1.0.0.0");
    OP5_appendItems(setup, kChannelTid, kChannels);
    for (int c = 0; c < kChannels; ++c) {
        OP5_ITEM channel = OP5_getItem(setup, kChannelTid, c);
        OP5_setUtf8(channel, kNameVid, ("channel " + std::to_string(c)).c_str());
        const int32_t scale = c * 3;
        OP5_setValue(channel, kLongVid, &scale, sizeof scale);
        OP5_appendItems(channel, kSensorTid, 1);
        OP5_ITEM sensor = OP5_getItem(channel, kSensorTid, 0);
        OP5_setUtf8(sensor, kNameVid, ("sensor " + std::to_string(c)).c_str());
        const uint16_t kind = static_cast<uint16_t>(c % 17);
        OP5_setValue(sensor, kShortVid, &kind, sizeof kind);
    }
    OP5_appendItems(setup, kPageTid, kPages);
    for (int p = 0; p < kPages; ++p) {
        OP5_ITEM page = OP5_getItem(setup, kPageTid, p);
        const uint16_t id = static_cast<uint16_t>(p);
        OP5_setValue(page, kIdVid, &id, sizeof id);
        OP5_appendItems(page, kGaugeTid, kGaugesPerPage);
        for (int g = 0; g < kGaugesPerPage; ++g) {
            OP5_ITEM gauge = OP5_getItem(page, kGaugeTid, g);
            OP5_setUtf8(gauge, kNameVid, ("gauge " + std::to_string(g)).c_str());
            const int32_t geometry[4] = {g, p, 40, 20};
            OP5_setValue(gauge, kLongVid, geometry, sizeof geometry[0]);
            OP5_setValue(gauge, kShortVid, &id, sizeof id);
            OP5_createReference(gauge, 1, kNameVid,
                                OP5_getItem(setup, kChannelTid, (p * kGaugesPerPage + g) % kChannels));
        }
    }
    session.saveToFile(storePath());
}

// --- the document ---

// What a value adds to a walk's sum; the peer adds the same for its bytes.
size_t touch(const uint8_t* bytes, uint32_t size)
{
    return size ? bytes[size - 1] + size : 0;
}

// A value still on disk, read into a copy.
[[gnu::noinline]] size_t touchOnDisk(OP5_ITEM item, const OP5_VALUE_INFO& value)
{
    std::vector<uint8_t> bytes(value.size);
    OP5_getValue(item, value.vid, bytes.data(), value.size);
    return touch(bytes.data(), value.size);
}

// Every node and value, depth first; children says how a node's children
// are reached. Every value's bytes are touched once, listed with their bytes
// by one store call per node.
template <class Children>
size_t walkWith(const SetupItemImpl& top, Children&& children)
{
    size_t sum = 0;
    std::vector<const SetupItemImpl*> pending{&top};
    while (!pending.empty()) {
        const SetupItemImpl* node = pending.back();
        pending.pop_back();
        uint32_t count = 0;
        const OP5_VALUE_INFO* values = OP5_viewValues(node->storeItem(), &count);
        for (uint32_t i = 0; i < count; ++i)
            sum += values[i].bytes ? touch(static_cast<const uint8_t*>(values[i].bytes), values[i].size)
                                   : touchOnDisk(node->storeItem(), values[i]);
        children(*node, pending);
    }
    return sum;
}

// As the document's own walks go: the model holds the tree, so children are
// borrowed from their groups, not counted. The loaded tree holds a group for
// every TID the store has. Children are stacked last first, so that nodes are
// visited in document order, the order in which they were loaded.
size_t walk(const SetupItemImpl& top)
{
    return walkWith(top, [](const SetupItemImpl& node, std::vector<const SetupItemImpl*>& pending) {
        const auto& groups = node.groups();
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            for (auto child = (*g)->items().rbegin(); child != (*g)->items().rend(); ++child)
                pending.push_back(child->get());
    });
}

// Through the SetupItem and SetupGroup interfaces, as a caller outside the
// document goes: a counted reference per group and per node.
size_t walkCounted(const SetupItemImpl& top)
{
    return walkWith(top, [](const SetupItemImpl& node, std::vector<const SetupItemImpl*>& pending) {
        for (int g = node.groupCount() - 1; g >= 0; --g) {
            const zarn::RCPtr<SetupGroup> group = node.groupAt(g);
            for (int i = group->size() - 1; i >= 0; --i)
                pending.push_back(static_cast<const SetupItemImpl*>(group->item(i).get()));
        }
    });
}

void prepare();
bool walksAgree(const SetupItemImpl& top);

void BM_Document_Open(benchmark::State& state)
{
    prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(SetupModel::create(storePath()));
}

void BM_Document_Walk(benchmark::State& state)
{
    prepare();
    auto model = SetupModel::create(storePath());
    const auto& top = static_cast<const SetupItemImpl&>(*model->storeRootItem());
    if (!walksAgree(top))
        state.SkipWithError("the walks read different values");
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(top));
}

void BM_Document_WalkCounted(benchmark::State& state)
{
    prepare();
    auto model = SetupModel::create(storePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(walkCounted(static_cast<const SetupItemImpl&>(*model->storeRootItem())));
}

void BM_Document_Save(benchmark::State& state)
{
    prepare();
    auto model = SetupModel::create(storePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(model->save());
}

// --- the SQLite peer ---

struct Node {
    int64_t parent;
    uint16_t tid;
    std::vector<std::pair<uint16_t, std::string>> values;
    std::vector<int64_t> children;
};

std::string sqlPath()
{
    return (folder() / "bench.sqlite").string();
}

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

void writeSql(const std::vector<Node>& nodes, const std::string& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db);
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    exec(db, "CREATE TABLE items(id INTEGER PRIMARY KEY, parent INTEGER, tid INTEGER);"
             "CREATE TABLE vals(item INTEGER, vid INTEGER, bytes BLOB);");
    exec(db, "BEGIN");
    sqlite3_stmt* item = nullptr;
    sqlite3_stmt* value = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?,?,?)", -1, &item, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO vals VALUES(?,?,?)", -1, &value, nullptr);
    for (size_t id = 0; id < nodes.size(); ++id) {
        sqlite3_bind_int64(item, 1, static_cast<int64_t>(id));
        sqlite3_bind_int64(item, 2, nodes[id].parent);
        sqlite3_bind_int(item, 3, nodes[id].tid);
        check(sqlite3_step(item), db);
        sqlite3_reset(item);
        for (const auto& [vid, bytes] : nodes[id].values) {
            sqlite3_bind_int64(value, 1, static_cast<int64_t>(id));
            sqlite3_bind_int(value, 2, vid);
            sqlite3_bind_blob(value, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
            check(sqlite3_step(value), db);
            sqlite3_reset(value);
        }
    }
    sqlite3_finalize(item);
    sqlite3_finalize(value);
    exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
    sqlite3_close(db);
}

std::vector<Node> loadSql(const std::string& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    std::vector<Node> nodes;
    sqlite3_stmt* items = nullptr;
    sqlite3_prepare_v2(db, "SELECT parent, tid FROM items ORDER BY id", -1, &items, nullptr);
    while (sqlite3_step(items) == SQLITE_ROW) {
        const int64_t parent = sqlite3_column_int64(items, 0);
        nodes.push_back({parent, static_cast<uint16_t>(sqlite3_column_int(items, 1)), {}, {}});
        if (parent >= 0)
            nodes[static_cast<size_t>(parent)].children.push_back(static_cast<int64_t>(nodes.size() - 1));
    }
    sqlite3_finalize(items);
    sqlite3_stmt* values = nullptr;
    sqlite3_prepare_v2(db, "SELECT item, vid, bytes FROM vals", -1, &values, nullptr);
    while (sqlite3_step(values) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(values, 2));
        nodes[static_cast<size_t>(sqlite3_column_int64(values, 0))].values.emplace_back(
            static_cast<uint16_t>(sqlite3_column_int(values, 1)),
            std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(values, 2))));
    }
    sqlite3_finalize(values);
    sqlite3_close(db);
    return nodes;
}

// The store's content as rows, so both sides hold the same data.
std::vector<Node> rowsOfStore()
{
    auto model = SetupModel::create(storePath());
    std::vector<Node> nodes;
    std::vector<std::pair<OP5_ITEM, int64_t>> pending{{model->storeRoot(), -1}};
    std::vector<uint16_t> ids;
    while (!pending.empty()) {
        auto [item, parent] = pending.back();
        pending.pop_back();
        Node node{parent, OP5_getTid(item, nullptr), {}, {}};
        Opalite5::getValueList(item, ids);
        for (const uint16_t vid : ids) {
            std::string bytes(OP5_getValueSize(item, vid), '\0');
            OP5_getValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
            node.values.emplace_back(vid, std::move(bytes));
        }
        nodes.push_back(std::move(node));
        const auto self = static_cast<int64_t>(nodes.size() - 1);
        Opalite5::getTypeList(item, ids);
        for (const uint16_t tid : ids)
            for (uint32_t i = 0; i < OP5_getItemCount(item, tid); ++i)
                pending.emplace_back(OP5_getItem(item, tid, static_cast<int32_t>(i)), self);
    }
    return nodes;
}

void BM_SQLite_Open(benchmark::State& state)
{
    prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSql(sqlPath()));
}

// The same sum over the rows in memory, in the same order of nodes.
size_t walkRows(const std::vector<Node>& nodes)
{
    size_t bytes = 0;
    std::vector<int64_t> pending{0};
    while (!pending.empty()) {
        const Node& node = nodes[static_cast<size_t>(pending.back())];
        pending.pop_back();
        for (const auto& value : node.values)
            bytes += touch(reinterpret_cast<const uint8_t*>(value.second.data()), static_cast<uint32_t>(value.second.size()));
        pending.insert(pending.end(), node.children.begin(), node.children.end());
    }
    return bytes;
}

// An open connection reading every item and value row again through its
// prepared statements (nodes in id order, which is the order they were
// written in).
class RowReader {
public:
    explicit RowReader(const std::string& path)
    {
        check(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), db_);
        check(sqlite3_prepare_v2(db_, "SELECT parent, tid FROM items ORDER BY id", -1, &items_, nullptr), db_);
        check(sqlite3_prepare_v2(db_, "SELECT item, vid, bytes FROM vals", -1, &values_, nullptr), db_);
    }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;
    ~RowReader()
    {
        sqlite3_finalize(items_);
        sqlite3_finalize(values_);
        sqlite3_close(db_);
    }

    size_t walk()
    {
        size_t bytes = 0;
        visited_ = 0;
        while (sqlite3_step(items_) == SQLITE_ROW)
            ++visited_;
        sqlite3_reset(items_);
        while (sqlite3_step(values_) == SQLITE_ROW) {
            const auto* value = static_cast<const uint8_t*>(sqlite3_column_blob(values_, 2));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(values_, 2));
            bytes += value ? touch(value, static_cast<uint32_t>(size)) : 0;
        }
        sqlite3_reset(values_);
        return bytes;
    }
    size_t visited() const { return visited_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* items_ = nullptr;
    sqlite3_stmt* values_ = nullptr;
    size_t visited_ = 0;
};

bool walksAgree(const SetupItemImpl& top)
{
    const size_t sum = walk(top);
    const std::vector<Node> rows = loadSql(sqlPath());
    RowReader reader(sqlPath());
    return sum == walkCounted(top) && sum == walkRows(rows) && sum == reader.walk() && reader.visited() == rows.size();
}

void BM_SQLite_Walk(benchmark::State& state)
{
    prepare();
    const std::vector<Node> nodes = loadSql(sqlPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(walkRows(nodes));
}

void BM_SQLite_WalkQuery(benchmark::State& state)
{
    prepare();
    RowReader reader(sqlPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.walk());
}

void BM_SQLite_Save(benchmark::State& state)
{
    prepare();
    const std::vector<Node> nodes = loadSql(sqlPath());
    const std::string target = (folder() / "saved.sqlite").string();
    for (auto _ : state) {
        const std::string temp = target + ".~tmp";
        std::remove(temp.c_str());
        writeSql(nodes, temp);
        if (loadSql(temp).size() != nodes.size())
            state.SkipWithError("the saved database does not read back");
        std::rename(temp.c_str(), target.c_str());
    }
}

// Both files, written once for the whole run; the folder goes at exit.
void prepare()
{
    static const bool written = [] {
        writeSetup();
        std::remove(sqlPath().c_str());
        const std::vector<Node> rows = rowsOfStore();
        writeSql(rows, sqlPath());
        vantic::bench::require(loadSql(sqlPath()).size() == rows.size(), "SQLite holds other items than the store");
        return true;
    }();
    struct Cleanup {
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(folder(), ignored);
        }
    };
    static const Cleanup cleanup;
    benchmark::DoNotOptimize(written);
}

} // namespace

static void registerSetupBenchmarks(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
}

// Registered by name, as "<side>/<job>".
static const bool setupBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("Document/Open", BM_Document_Open),
                        benchmark::RegisterBenchmark("SQLite/Open", BM_SQLite_Open),
                        benchmark::RegisterBenchmark("Document/Walk", BM_Document_Walk),
                        benchmark::RegisterBenchmark("Document/WalkCounted", BM_Document_WalkCounted),
                        benchmark::RegisterBenchmark("SQLite/Walk", BM_SQLite_Walk),
                        benchmark::RegisterBenchmark("SQLite/WalkQuery", BM_SQLite_WalkQuery),
                        benchmark::RegisterBenchmark("Document/Save", BM_Document_Save),
                        benchmark::RegisterBenchmark("SQLite/Save", BM_SQLite_Save)})
        registerSetupBenchmarks(bench);
    return true;
}();

VANTIC_BENCH_RATIO("Document/Open", "SQLite/Open", "setup: open");
VANTIC_BENCH_RATIO("Document/Walk", "SQLite/Walk", "setup: walk (peer: rows in memory)");
VANTIC_BENCH_RATIO("Document/Walk", "SQLite/WalkQuery", "setup: walk (peer: rows read again)");
VANTIC_BENCH_RATIO("Document/Save", "SQLite/Save", "setup: save");
