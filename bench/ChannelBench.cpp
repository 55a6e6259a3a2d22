// A setup of 2,000 channels: 1,000 inputs, 1,000 outputs, each output fed by
// an input or by the output before it, 200 of them by one shared input. The
// job: add 500 uniquely named channels, one undo step each, then rename the
// shared input (one undo step) and let the document re-link and run the
// update cascade.
//
// The peer holds the same channels in SQLite (one table, indexed by name and
// by source): the same name searches and inserts in one transaction, then
// the rename and a walk over the users of the shared input. Goal: the
// document within a small factor of SQLite; compare the medians.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <setup/channels/MasterChannelModel.h>
#include <setup/document/SetupModel.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kInputs = 1000;
constexpr int kOutputs = 1000;
constexpr int kSharedUsers = 200;
constexpr int kAdded = 500;

fs::path folder()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("channel-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string inputName(int i)
{
    return "input " + std::to_string(i);
}
std::string outputName(int i)
{
    return "output " + std::to_string(i);
}
// Output i's source: the shared input for the first ones, else every third
// output chains on the one before it, the rest take their own input.
int sourceOf(int i)
{
    if (i < kSharedUsers)
        return -1;
    return i % 3 == 0 ? -2 : i;
}

zarn::String setupPath()
{
    static const zarn::String path = [] {
        const zarn::String p = zarn::fromUtf8((folder() / "channels.vx24.zvs").string());
        Opalite5::LegacySession session;
        OP5_appendItems(session.root(), 23, 1);
        OP5_ITEM setup = OP5_getItem(session.root(), 23, 0);
        OP5_appendItems(setup, TID_SOURCE, kInputs);
        for (int i = 0; i < kInputs; ++i)
            OP5_setUtf8(OP5_getItem(setup, TID_SOURCE, i), VID_NAME, inputName(i).c_str());
        OP5_appendItems(setup, TID_OUTPUT, kOutputs);
        for (int i = 0; i < kOutputs; ++i) {
            OP5_ITEM out = OP5_getItem(setup, TID_OUTPUT, i);
            OP5_setUtf8(out, VID_NAME, outputName(i).c_str());
            const int source = sourceOf(i);
            OP5_ITEM target = source == -1   ? OP5_getItem(setup, TID_SOURCE, 0)
                              : source == -2 ? OP5_getItem(setup, TID_OUTPUT, i - 1)
                                             : OP5_getItem(setup, TID_SOURCE, source);
            OP5_createReference(out, 1, VID_NAME, target);
        }
        session.saveToFile(p);
        return p;
    }();
    return path;
}

void BM_DocumentAddAndCascade(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<SetupModel> model = SetupModel::create(setupPath());
        zarn::CommandHistory history;
        model->setUndoHandler(&history);
        auto& channels = dynamic_cast<MasterChannelModel&>(model->channelModel());
        state.ResumeTiming();

        for (int i = 0; i < kAdded; ++i) {
            const zarn::String name =
                channels.uniqueName(zarn::fromUtf8("added " + std::to_string(i)), zarn::String(u"added %0"));
            benchmark::DoNotOptimize(model->addChannelWithTID(TID_SCALAR, name));
        }
        SetupChannel* shared = channels.findByName(zarn::fromUtf8(inputName(0)));
        {
            SetupUndoScope scope = SetupModel::UndoScope(*model, "Rename");
            shared->setName(zarn::String(u"shared input"), 0);
        }
        model->flushNodeNotifications();
        channels.refresh();
        benchmark::DoNotOptimize(shared->outputs().size());

        state.PauseTiming();
        if (history.position() != kAdded + 1 || shared->outputs().size() != kSharedUsers)
            state.SkipWithError("unexpected document state");
        model->setUndoHandler(nullptr);
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentAddAndCascade)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void exec(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void BM_SqliteAddAndCascade(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = (folder() / "channels.db").string();
        fs::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        exec(db, "CREATE TABLE items(id INTEGER PRIMARY KEY, tid INTEGER, name TEXT, source INTEGER);"
                 "CREATE UNIQUE INDEX items_name ON items(name); CREATE INDEX items_source ON items(source);");
        exec(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO items(id, tid, name, source) VALUES(?, ?, ?, ?)", -1, &insert, nullptr);
        const auto add = [&](int id, int tid, const std::string& name, int source) {
            sqlite3_bind_int(insert, 1, id);
            sqlite3_bind_int(insert, 2, tid);
            sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            if (source >= 0)
                sqlite3_bind_int(insert, 4, source);
            else
                sqlite3_bind_null(insert, 4);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        };
        for (int i = 0; i < kInputs; ++i)
            add(i, TID_SOURCE, inputName(i), -1);
        for (int i = 0; i < kOutputs; ++i) {
            const int source = sourceOf(i);
            add(kInputs + i, TID_OUTPUT, outputName(i), source == -1 ? 0 : source == -2 ? kInputs + i - 1 : source);
        }
        exec(db, "COMMIT");
        sqlite3_stmt* find = nullptr;
        sqlite3_prepare_v2(db, "SELECT id FROM items WHERE name = ?", -1, &find, nullptr);
        state.ResumeTiming();

        exec(db, "BEGIN");
        int next = kInputs + kOutputs;
        for (int i = 0; i < kAdded; ++i) {
            const std::string name = "added " + std::to_string(i);
            sqlite3_bind_text(find, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            const bool taken = sqlite3_step(find) == SQLITE_ROW;
            sqlite3_reset(find);
            if (!taken)
                add(next++, TID_OUTPUT, name, -1);
        }
        exec(db, "UPDATE items SET name = 'shared input' WHERE id = 0");
        // The cascade: every user of the shared input and, through chains, theirs.
        sqlite3_stmt* users = nullptr;
        sqlite3_prepare_v2(db, "SELECT id FROM items WHERE source = ?", -1, &users, nullptr);
        std::vector<int> pending{0};
        size_t reached = 0;
        while (!pending.empty()) {
            const int id = pending.back();
            pending.pop_back();
            sqlite3_bind_int(users, 1, id);
            while (sqlite3_step(users) == SQLITE_ROW) {
                pending.push_back(sqlite3_column_int(users, 0));
                ++reached;
            }
            sqlite3_reset(users);
        }
        exec(db, "COMMIT");
        benchmark::DoNotOptimize(reached);

        state.PauseTiming();
        sqlite3_finalize(users);
        sqlite3_finalize(find);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteAddAndCascade)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
