// The CAN page's records on a display with M800 support: 1,000 receive
// signals created on the first port, each one undo step, then one setter
// each (its own step); the port's M800 data set switched between Set 1 and
// Set 3 fifty times, each switch one step; then every step undone.
//
// The peer holds the same items in an SQLite database in memory (one table
// of items by kind and port) and does the same work: an insert per signal
// (its source, scalar and channel rows) and an update per setter, the rows
// of a data set deleted and inserted per switch, each step under a
// savepoint that is released; undoing rolls the steps back one by one from
// an undo log the triggers write. The sides keep their items differently
// (the document holds a signal's scalar and the data sets' rows inside other
// items, the peer one row each), so their counts are not compared with each
// other: each side is checked to be back at its own start after the undo,
// and the document reports the items it made as a counter.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <sqlite3.h>

#include <can/import/MotecM800.h>
#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>
#include <channels/model/ChannelPartsFactory.h>

#include <opalite/Session.h>
#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "zarn/command/CommandHistory.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace canrecords {

const int kSignals = vantic::bench::scaled(1000, 40);
const int kSwitches = vantic::bench::scaled(50, 4);
// The rows of the two data sets, as the manager makes them.
constexpr int kSet1Rows = 70;
constexpr int kSet3Rows = 84;

// A setup for a display with M800 support and its two CAN ports (the
// external equipment items the signals' sources sit under), written once.
zarn::String setupPath()
{
    static const zarn::String path = [] {
        const std::filesystem::path folder = vantic::bench::scratchFolder("can-records-bench");
        std::filesystem::create_directories(folder);
        const zarn::String p = zarn::fromUtf8((folder / "can.vx24.zvs").string());
        Opalite5::LegacySession session;
        OP5_appendItems(session.root(), 23, 1);
        const uint16_t displayType = 8;
        OP5_setValue(OP5_getItem(session.root(), 23, 0), VID_DISPLAY_TYPE, &displayType, sizeof displayType);
        OP5_appendItems(session.root(), EQUIP_QL97, 2);
        session.saveToFile(p);
        return p;
    }();
    return path;
}

// Items of the setup that the work makes or removes.
int itemsOf(const SetupModel& setup)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    int count = 0;
    for (const uint16_t tid : {TID_SOURCE, TID_OUTPUT, TID_SCALAR})
        count += root->itemCount(tid);
    return count;
}

void DocumentSignalsAndDataSets(benchmark::State& state)
{
    channels::ChannelPartsFactory factory;
    setupparts::SetupPartsFactory::install(&factory);
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<SetupModel> setup = SetupModel::create(setupPath());
        zarn::CommandHistory history;
        setup->setUndoHandler(&history);
        const int before = itemsOf(*setup);
        can::CanPortSettings port(*setup, 0);
        state.ResumeTiming();

        for (int i = 0; i < kSignals; ++i) {
            can::CanSetupSignal signal = can::CanSetupSignal::create(*setup, can::CanSetupSignal(), 0);
            signal.setMultiplier(0.1 * (i % 10 + 1));
        }
        for (int i = 0; i < kSwitches; ++i)
            port.setM800DataSet(i % 2 == 0 ? 1 : 3, 1520);
        const int made = itemsOf(*setup) - before;
        while (history.canUndo())
            history.undo();

        state.PauseTiming();
        vantic::bench::require(itemsOf(*setup) == before, "undo left items behind");
        state.counters["items"] = made;
        setup->setUndoHandler(nullptr);
        setup.reset();
        state.ResumeTiming();
    }
    setupparts::SetupPartsFactory::install(nullptr);
}

void exec(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void SqliteSignalsAndDataSets(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        exec(db, "CREATE TABLE items(id INTEGER PRIMARY KEY, tid INTEGER, port INTEGER, name TEXT, value REAL);"
                 "CREATE INDEX items_port ON items(port, tid);"
                 "CREATE TABLE undo_step(current INTEGER); INSERT INTO undo_step VALUES(0);"
                 "CREATE TABLE undo(step INTEGER, statement TEXT);"
                 "CREATE TRIGGER items_added AFTER INSERT ON items BEGIN"
                 " INSERT INTO undo SELECT current, 'DELETE FROM items WHERE id = ' || NEW.id FROM undo_step; END;"
                 "CREATE TRIGGER items_removed AFTER DELETE ON items BEGIN"
                 " INSERT INTO undo SELECT current, 'INSERT INTO items VALUES(' || OLD.id || ',' || OLD.tid || ','"
                 " || OLD.port || ',' || quote(OLD.name) || ',' || quote(OLD.value) || ')' FROM undo_step; END;"
                 "CREATE TRIGGER items_changed AFTER UPDATE OF value ON items BEGIN"
                 " INSERT INTO undo SELECT current, 'UPDATE items SET value = ' || quote(OLD.value) ||"
                 " ' WHERE id = ' || OLD.id FROM undo_step; END;");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO items(tid, port, name, value) VALUES(?, 0, ?, 1)", -1, &insert, nullptr);
        sqlite3_stmt* setValue = nullptr;
        sqlite3_prepare_v2(db, "UPDATE items SET value = ? WHERE id = ?", -1, &setValue, nullptr);
        sqlite3_stmt* nextStep = nullptr;
        sqlite3_prepare_v2(db, "UPDATE undo_step SET current = current + 1", -1, &nextStep, nullptr);
        int steps = 0;
        const auto step = [&](const auto& work) {
            sqlite3_step(nextStep);
            sqlite3_reset(nextStep);
            exec(db, "SAVEPOINT step");
            work();
            exec(db, "RELEASE step");
            ++steps;
        };
        const auto add = [&](int tid, const std::string& name) {
            sqlite3_bind_int(insert, 1, tid);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            return sqlite3_last_insert_rowid(db);
        };
        state.ResumeTiming();

        for (int i = 0; i < kSignals; ++i) {
            sqlite3_int64 scalar = 0;
            step([&] {
                const std::string name = "CAN1." + std::to_string(i + 1);
                add(TID_SOURCE, name + ":Source");
                scalar = add(TID_SCALAR, name);
                add(TID_OUTPUT, name);
            });
            step([&] {
                sqlite3_bind_double(setValue, 1, 0.1 * (i % 10 + 1));
                sqlite3_bind_int64(setValue, 2, scalar);
                sqlite3_step(setValue);
                sqlite3_reset(setValue);
            });
        }
        for (int i = 0; i < kSwitches; ++i)
            step([&] {
                exec(db, "DELETE FROM items WHERE port = 0 AND name LIKE 'M800 %'");
                const int rows = i % 2 == 0 ? kSet1Rows : kSet3Rows;
                for (int r = 0; r < rows; ++r) {
                    add(TID_SOURCE, "M800 " + std::to_string(r) + ":Source");
                    add(TID_OUTPUT, "M800 " + std::to_string(r));
                }
            });
        // Undo: each step's log, newest first, run back.
        sqlite3_stmt* log = nullptr;
        sqlite3_prepare_v2(db, "SELECT statement FROM undo WHERE step = ? ORDER BY rowid DESC", -1, &log, nullptr);
        exec(db, "DROP TRIGGER items_added; DROP TRIGGER items_removed; DROP TRIGGER items_changed");
        for (int s = steps; s >= 1; --s) {
            exec(db, "SAVEPOINT undo");
            sqlite3_bind_int(log, 1, s);
            std::vector<std::string> statements;
            while (sqlite3_step(log) == SQLITE_ROW)
                statements.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(log, 0)));
            sqlite3_reset(log);
            for (const std::string& statement : statements)
                exec(db, statement.c_str());
            exec(db, "RELEASE undo");
        }

        state.PauseTiming();
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM items", -1, &count, nullptr);
        sqlite3_step(count);
        vantic::bench::require(sqlite3_column_int(count, 0) == 0, "SQLite's undo left rows behind");
        sqlite3_finalize(count);
        sqlite3_finalize(log);
        sqlite3_finalize(nextStep);
        sqlite3_finalize(setValue);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

} // namespace canrecords
} // namespace

BENCHMARK(canrecords::DocumentSignalsAndDataSets)
    ->Name("DocumentSignalsAndDataSets")
    ->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);
BENCHMARK(canrecords::SqliteSignalsAndDataSets)
    ->Name("SqliteSignalsAndDataSets")
    ->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO_REAL("DocumentSignalsAndDataSets", "SqliteSignalsAndDataSets", "document / SQLite: CAN records");
