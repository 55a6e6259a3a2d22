// A setup of 2,000 channels: 500 inputs, 1,000 numeric outputs and 250 text
// outputs, each text output with its raw twin (linked both ways), all fed by
// the inputs. The job: open the document with the channel layer (every
// unified channel loaded and its companions joined), keep ten filtered views
// alive, then rename one text channel (one undo step, its twin renamed too)
// and let every view rebuild.
//
// The peer holds the same channels in SQLite and does the same work; both
// read their file into memory and work there, writing nothing to disk:
//   ours: open, the channel layer loaded, ten filtered views; the rename
//         of a text channel and its twin as one undo step; the views rebuilt
//   SQLite: the database file read into an in-memory database, a channel
//         table and a reference table read in store order with the companion
//         joins into one list per filter word; the rename of the channel and
//         its twin in one transaction, logged as one undo step by triggers
//         into an undo table; the lists read again
// Both sides are checked for the same channels and the undo step.
// Goal: within a small factor of SQLite; compare the medians.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <sqlite3.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/document/SetupModel.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Its own names: the other channel benchmark uses the same short ones.
namespace unifiedchannels {

namespace fs = std::filesystem;

const int kInputs = vantic::bench::scaled(500, 20);
const int kNumeric = vantic::bench::scaled(1000, 40);
const int kText = vantic::bench::scaled(250, 10);
constexpr std::array<uint32_t, 10> kFilters{0x400, 0x800, 0x1, 0x2, 0x3, 0x404, 0x408, 0x1400, 0x10000, 0x500};

fs::path folder()
{
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("unified-channel-bench");
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string inputName(int i)
{
    return "input " + std::to_string(i);
}
std::string numericName(int i)
{
    return "value " + std::to_string(i);
}
std::string textName(int i)
{
    return "text " + std::to_string(i);
}

zarn::String setupPath()
{
    static const zarn::String path = [] {
        const zarn::String p = zarn::fromUtf8((folder() / "unified.vx24.zvs").string());
        Opalite5::LegacySession session;
        OP5_appendItems(session.root(), 23, 1);
        OP5_ITEM setup = OP5_getItem(session.root(), 23, 0);
        OP5_appendItems(setup, TID_SOURCE, kInputs);
        for (int i = 0; i < kInputs; ++i)
            OP5_setUtf8(OP5_getItem(setup, TID_SOURCE, i), VID_NAME, inputName(i).c_str());
        OP5_appendItems(setup, TID_BIT_STRING, 1);
        OP5_ITEM textSensor = OP5_getItem(setup, TID_BIT_STRING, 0);
        OP5_setUtf8(textSensor, VID_NAME, "text sensor");
        OP5_appendItems(setup, TID_OUTPUT, kNumeric + 2 * kText);
        int next = 0;
        for (int i = 0; i < kNumeric; ++i) {
            OP5_ITEM out = OP5_getItem(setup, TID_OUTPUT, next++);
            OP5_setUtf8(out, VID_NAME, numericName(i).c_str());
            OP5_createReference(out, 1, VID_NAME, OP5_getItem(setup, TID_SOURCE, i % kInputs));
        }
        const uint16_t textType = 2;
        const uint8_t automatic = 1;
        for (int i = 0; i < kText; ++i) {
            OP5_ITEM text = OP5_getItem(setup, TID_OUTPUT, next++);
            OP5_ITEM raw = OP5_getItem(setup, TID_OUTPUT, next++);
            OP5_ITEM input = OP5_getItem(setup, TID_SOURCE, i % kInputs);
            OP5_setUtf8(text, VID_NAME, textName(i).c_str());
            OP5_setValue(text, VID_OUTPUT_TYPE, &textType, sizeof textType);
            OP5_createReference(text, 65, VID_NAME, textSensor);
            OP5_createReference(text, 1, VID_NAME, input);
            OP5_setUtf8(raw, VID_NAME, (textName(i) + ":Value").c_str());
            OP5_setValue(raw, VID_AUTO, &automatic, sizeof automatic);
            OP5_createReference(raw, 1, VID_NAME, input);
            OP5_createReference(text, 98, VID_NAME, raw);
            OP5_createReference(raw, 100, VID_NAME, text);
        }
        session.saveToFile(p);
        return p;
    }();
    return path;
}

void BM_UnifiedLoadAndRename(benchmark::State& state)
{
    channels::ChannelPartsFactory factory;
    setupparts::SetupPartsFactory::install(&factory);
    const zarn::String path = setupPath();
    for (auto _ : state) {
        zarn::CommandHistory history;
        std::shared_ptr<SetupModel> model = SetupModel::create(path);
        model->setUndoHandler(&history);
        auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(model->channelModel());
        std::vector<zarn::RefCountedGuardedPtr<channels::ChannelFilterModel>> views;
        for (const uint32_t filter : kFilters)
            views.push_back(unified.getFilterModel(filter));
        channels::UnifiedChannel* target = unified.findByName(zarn::String(u"text 7"));
        unified.renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(target), zarn::String(u"renamed"));
        benchmark::DoNotOptimize(views.front()->rowCount());

        state.PauseTiming();
        vantic::bench::require(unified.size() == static_cast<size_t>(kInputs + kNumeric + kText) &&
                                   history.position() == 1 &&
                                   unified.master().findByName(zarn::String(u"renamed:Value")) != nullptr,
                               "the document holds other channels or undo steps than expected");
        views.clear();
        model->setUndoHandler(nullptr);
        model.reset();
        state.ResumeTiming();
    }
    setupparts::SetupPartsFactory::install(nullptr);
}
BENCHMARK(BM_UnifiedLoadAndRename)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// The same open with the document's plain channel list: what the channel
// layer adds is the difference.
void BM_PlainDocumentOpen(benchmark::State& state)
{
    const zarn::String path = setupPath();
    for (auto _ : state) {
        std::shared_ptr<SetupModel> model = SetupModel::create(path);
        benchmark::DoNotOptimize(model.get());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainDocumentOpen)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void exec(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

struct Row {
    int id;
    uint32_t flags;
    std::string name;
    int raw;
};

void BM_SqliteLoadAndRename(benchmark::State& state)
{
    const std::string file = (folder() / "unified.db").string();
    {
        fs::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        exec(db, "CREATE TABLE channels(id INTEGER PRIMARY KEY, tid INTEGER, name TEXT, flags INTEGER);"
                 "CREATE UNIQUE INDEX channels_name ON channels(name);"
                 "CREATE TABLE refs(owner INTEGER, rid INTEGER, target INTEGER, PRIMARY KEY(owner, rid));"
                 "CREATE INDEX refs_target ON refs(target, rid);"
                 "CREATE TABLE undo_step(current INTEGER); INSERT INTO undo_step VALUES(0);"
                 "CREATE TABLE undo(step INTEGER, statement TEXT);"
                 "CREATE TRIGGER channels_renamed AFTER UPDATE OF name ON channels BEGIN"
                 " INSERT INTO undo SELECT current, 'UPDATE channels SET name = ' || quote(OLD.name) ||"
                 " ' WHERE id = ' || OLD.id FROM undo_step; END;");
        exec(db, "BEGIN");
        sqlite3_stmt* channel = nullptr;
        sqlite3_stmt* ref = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO channels VALUES(?, ?, ?, ?)", -1, &channel, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO refs VALUES(?, ?, ?)", -1, &ref, nullptr);
        const auto add = [&](int id, int tid, const std::string& name, uint32_t flags) {
            sqlite3_bind_int(channel, 1, id);
            sqlite3_bind_int(channel, 2, tid);
            sqlite3_bind_text(channel, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(channel, 4, flags);
            sqlite3_step(channel);
            sqlite3_reset(channel);
        };
        const auto link = [&](int owner, int rid, int target) {
            sqlite3_bind_int(ref, 1, owner);
            sqlite3_bind_int(ref, 2, rid);
            sqlite3_bind_int(ref, 3, target);
            sqlite3_step(ref);
            sqlite3_reset(ref);
        };
        int id = 0;
        for (int i = 0; i < kInputs; ++i)
            add(id++, TID_SOURCE, inputName(i), 0x2);
        for (int i = 0; i < kNumeric; ++i) {
            link(id, 1, i % kInputs);
            add(id++, TID_OUTPUT, numericName(i), 0x601);
        }
        for (int i = 0; i < kText; ++i) {
            const int text = id++;
            const int raw = id++;
            add(text, TID_OUTPUT, textName(i), 0xA01);
            add(raw, TID_OUTPUT, textName(i) + ":Value", 0x401);
            link(text, 1, i % kInputs);
            link(raw, 1, i % kInputs);
            link(text, 98, raw);
            link(raw, 100, text);
        }
        exec(db, "COMMIT");
        sqlite3_finalize(channel);
        sqlite3_finalize(ref);
        sqlite3_close(db);
    }
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        {
            // The file's image, handed to the in-memory database to own.
            const auto size = static_cast<sqlite3_int64>(fs::file_size(file));
            auto* image = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
            std::FILE* in = std::fopen(file.c_str(), "rb");
            const bool read = image && in && std::fread(image, 1, static_cast<size_t>(size), in) == size_t(size);
            if (in)
                std::fclose(in);
            if (!read)
                sqlite3_free(image);
            constexpr unsigned owned = SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE;
            vantic::bench::require(read && sqlite3_deserialize(db, "main", image, size, size, owned) == SQLITE_OK,
                                   "SQLite read its file into memory");
        }
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT c.id, c.flags | IFNULL(r.flags, 0), c.name, IFNULL(x.target, -1) FROM channels c "
                           "LEFT JOIN refs x ON x.owner = c.id AND x.rid = 98 "
                           "LEFT JOIN channels r ON r.id = x.target "
                           "WHERE NOT EXISTS (SELECT 1 FROM refs s WHERE s.owner = c.id AND s.rid = 100) "
                           "ORDER BY c.id",
                           -1, &read, nullptr);
        const auto load = [&] {
            std::vector<Row> rows;
            while (sqlite3_step(read) == SQLITE_ROW)
                rows.push_back({sqlite3_column_int(read, 0), static_cast<uint32_t>(sqlite3_column_int64(read, 1)),
                                reinterpret_cast<const char*>(sqlite3_column_text(read, 2)),
                                sqlite3_column_int(read, 3)});
            sqlite3_reset(read);
            std::vector<std::vector<const Row*>> views;
            for (const uint32_t filter : kFilters) {
                std::vector<const Row*>& view = views.emplace_back();
                for (const Row& row : rows)
                    if (!channels::channelFilterRejects(filter, row.flags))
                        view.push_back(&row);
            }
            return std::make_pair(std::move(rows), std::move(views));
        };
        auto loaded = load();
        exec(db, "BEGIN");
        exec(db, "UPDATE undo_step SET current = current + 1");
        exec(db, "UPDATE channels SET name = 'renamed' || substr(name, 7) WHERE name = 'text 7' OR name = 'text 7:Value'");
        exec(db, "COMMIT");
        auto reloaded = load();
        benchmark::DoNotOptimize(reloaded.second.front().size());

        state.PauseTiming();
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*), COUNT(DISTINCT step) FROM undo", -1, &check, nullptr);
        sqlite3_step(check);
        vantic::bench::require(loaded.first.size() == static_cast<size_t>(kInputs + kNumeric + kText) &&
                                   sqlite3_column_int(check, 0) == 2 && sqlite3_column_int(check, 1) == 1,
                               "SQLite holds other channels or undo steps than expected");
        sqlite3_finalize(check);
        sqlite3_finalize(read);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteLoadAndRename)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace unifiedchannels
} // namespace

VANTIC_BENCH_RATIO("BM_UnifiedLoadAndRename", "BM_SqliteLoadAndRename", "unified channels: open + views + rename");
