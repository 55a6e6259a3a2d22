// A setup of 2,000 channels: 1,000 inputs, 1,000 outputs, each output fed by
// an input or by the output before it, 200 of them by one shared input. The
// job: add 500 uniquely named channels, one undo step each, then rename the
// shared input (one undo step) and let the document re-link and run the
// update cascade.
//
// The peer holds the same channels in an SQLite database in memory (one
// table, indexed by name and by source), as ours holds its document, so that
// neither side writes to disk, and does the same work:
//   ours: uniqueName + addChannelWithTID per channel, each an undo step; the
//         rename as one undo step; the re-link and update cascade
//   SQLite: a name search and an insert per channel, each an undo step that
//         triggers write to an undo log table; the rename, logged the same
//         way; the cascade as one recursive SQL statement over the users
//         of the shared input, marking each as updated
// Both sides are checked for the same undo steps and the same users.
// Goal: the document within a small factor of SQLite; compare the medians.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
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
// Its own names: the other channel benchmark uses the same short ones.
namespace documentchannels {

namespace fs = std::filesystem;

const int kInputs = vantic::bench::scaled(1000, 50);
const int kOutputs = vantic::bench::scaled(1000, 50);
const int kSharedUsers = vantic::bench::scaled(200, 10);
const int kAdded = vantic::bench::scaled(500, 20);

fs::path folder()
{
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("channel-bench");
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

// A setup of the given numbers of inputs and outputs, written once per size.
zarn::String writeSetup(int inputs, int outputs)
{
    const zarn::String p = zarn::fromUtf8(
        (folder() / ("channels-" + std::to_string(inputs) + "-" + std::to_string(outputs) + ".vx24.zvs")).string());
    Opalite5::LegacySession session;
    OP5_appendItems(session.root(), 23, 1);
    OP5_ITEM setup = OP5_getItem(session.root(), 23, 0);
    OP5_appendItems(setup, TID_SOURCE, inputs);
    for (int i = 0; i < inputs; ++i)
        OP5_setUtf8(OP5_getItem(setup, TID_SOURCE, i), VID_NAME, inputName(i).c_str());
    OP5_appendItems(setup, TID_OUTPUT, outputs);
    for (int i = 0; i < outputs; ++i) {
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
}

zarn::String setupPath()
{
    static const zarn::String path = writeSetup(kInputs, kOutputs);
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
        vantic::bench::require(history.position() == kAdded + 1 &&
                                   shared->outputs().size() == static_cast<size_t>(kSharedUsers),
                               "the document holds other undo steps or users than expected");
        model->setUndoHandler(nullptr);
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentAddAndCascade)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// One channel added to a setup of 100 or of 10,000 channels (an input and an
// output each), one undo step each: the cost of an add must not grow with
// the setup. Its own peer is the small setup: the ratio at the end is the
// large setup's time per add over the small one's.
const int kLargeSetup = vantic::bench::scaled(10000, 400);

void BM_DocumentAddOneChannel(benchmark::State& state)
{
    const int existing = static_cast<int>(state.range(0));
    std::shared_ptr<SetupModel> model = SetupModel::create(writeSetup(existing, existing));
    zarn::CommandHistory history;
    model->setUndoHandler(&history);
    int added = 0;
    // One add first: the document builds its name and reference indexes on
    // the first add, once, as it reads the file on open.
    benchmark::DoNotOptimize(model->addChannelWithTID(TID_SCALAR, zarn::fromUtf8("added " + std::to_string(added++))));
    for (auto _ : state)
        benchmark::DoNotOptimize(model->addChannelWithTID(TID_SCALAR, zarn::fromUtf8("added " + std::to_string(added++))));
    auto& channels = dynamic_cast<MasterChannelModel&>(model->channelModel());
    vantic::bench::require(history.position() == added &&
                               channels.findByName(zarn::fromUtf8("added " + std::to_string(added - 1))) != nullptr,
                           "an add made no undo step or no channel");
    model->setUndoHandler(nullptr);
}
BENCHMARK(BM_DocumentAddOneChannel)
    ->Arg(100)
    ->Arg(kLargeSetup)
    ->Iterations(vantic::bench::scaled(500, 5))
    ->Unit(benchmark::kMicrosecond)
    ->Apply(vantic::bench::fair);

void exec(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void BM_SqliteAddAndCascade(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        exec(db, "CREATE TABLE items(id INTEGER PRIMARY KEY, tid INTEGER, name TEXT, source INTEGER,"
                 " revision INTEGER DEFAULT 0);"
                 "CREATE UNIQUE INDEX items_name ON items(name); CREATE INDEX items_source ON items(source);");
        // The undo log: every change writes the statement that takes it back,
        // under the step that is open.
        exec(db, "CREATE TABLE undo_step(current INTEGER); INSERT INTO undo_step VALUES(0);"
                 "CREATE TABLE undo(step INTEGER, statement TEXT);"
                 "CREATE TRIGGER items_added AFTER INSERT ON items BEGIN"
                 " INSERT INTO undo SELECT current, 'DELETE FROM items WHERE id = ' || NEW.id FROM undo_step; END;"
                 "CREATE TRIGGER items_renamed AFTER UPDATE OF name ON items BEGIN"
                 " INSERT INTO undo SELECT current, 'UPDATE items SET name = ' || quote(OLD.name) ||"
                 " ' WHERE id = ' || OLD.id FROM undo_step; END;");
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
        exec(db, "DELETE FROM undo");
        sqlite3_stmt* find = nullptr;
        sqlite3_stmt* nextStep = nullptr;
        sqlite3_prepare_v2(db, "UPDATE undo_step SET current = current + 1", -1, &nextStep, nullptr);
        const auto openStep = [&] {
            sqlite3_step(nextStep);
            sqlite3_reset(nextStep);
        };
        sqlite3_prepare_v2(db, "SELECT id FROM items WHERE name = ?", -1, &find, nullptr);
        state.ResumeTiming();

        exec(db, "BEGIN");
        int next = kInputs + kOutputs;
        for (int i = 0; i < kAdded; ++i) {
            const std::string name = "added " + std::to_string(i);
            sqlite3_bind_text(find, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            const bool taken = sqlite3_step(find) == SQLITE_ROW;
            sqlite3_reset(find);
            if (!taken) {
                openStep();
                add(next++, TID_OUTPUT, name, -1);
            }
        }
        openStep();
        exec(db, "UPDATE items SET name = 'shared input' WHERE id = 0");
        // The cascade: every user of the shared input and, through chains, theirs.
        exec(db, "WITH RECURSIVE users(id) AS (SELECT id FROM items WHERE source = 0"
                 " UNION SELECT items.id FROM items JOIN users ON items.source = users.id)"
                 " UPDATE items SET revision = revision + 1 WHERE id IN users");
        exec(db, "COMMIT");

        state.PauseTiming();
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT COUNT(DISTINCT step) FROM undo),"
                           " (SELECT COUNT(*) FROM items WHERE source = 0 AND revision = 1)",
                           -1, &check, nullptr);
        sqlite3_step(check);
        vantic::bench::require(sqlite3_column_int(check, 0) == kAdded + 1 && sqlite3_column_int(check, 1) == kSharedUsers,
                               "SQLite holds other undo steps or users than expected");
        sqlite3_finalize(check);
        sqlite3_finalize(nextStep);
        sqlite3_finalize(find);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteAddAndCascade)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace documentchannels
} // namespace

VANTIC_BENCH_RATIO("BM_DocumentAddAndCascade", "BM_SqliteAddAndCascade", "channels: add 500 + rename + cascade");
VANTIC_BENCH_RATIO("BM_DocumentAddOneChannel/10000", "BM_DocumentAddOneChannel/100",
                   "one channel added: at 10,000 / at 100");
