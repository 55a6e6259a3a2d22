// Log setups of 2,000 and 20,000 logged channels saved and loaded back: the
// list written to a file (synced to disk), the file opened again, checked and
// applied onto the open setup by name, one rate per channel in one undo step.
//
// The peer keeps the same (name, rate) table in SQLite and does the same
// work on the same channels:
//   ours: writeLogSetupFile of the logger list (the store's atomic save:
//         written, verified, fsynced, renamed); then, with every rate
//         cleared, loadLogSetupFile: opened, checked, the rates set on the
//         channels found by name, in one undo step of the document
//   SQLite: a fresh database file with a (name, rate) table filled in one
//         transaction, synchronous=FULL; then, with every rate cleared in
//         the document's own table (name primary key, in memory), the file
//         opened again, its table checked, and each row applied with one
//         UPDATE by name, in one transaction
// Both sides' applied rates are checked equal to the saved ones before any
// time counts. The 20,000 case shows that applying stays linear: about ten
// times the 2,000 case. Goal: within a small factor of SQLite.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "SqliteStatement.h"
#include <sqlite3.h>

#include <channels/logger/LogRates.h>
#include <channels/logger/LogSetupFile.h>
#include <channels/logger/LoggerChannel.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace logsetupbench {

namespace fs = std::filesystem;

const int kSmall = vantic::bench::scaled(2000, 20);
const int kLarge = vantic::bench::scaled(20000, 200);

fs::path folder()
{
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("log-setup-bench");
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string channelName(int i)
{
    return "input " + std::to_string(i);
}

// Every channel logs, at one of the ten offered frequencies.
uint8_t savedRate(int i)
{
    return static_cast<uint8_t>(i % 10);
}

// A logging display's setup of `count` sources, open with its channel layer.
struct OurSide {
    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    std::vector<channels::LoggerChannel> list;

    explicit OurSide(int count)
    {
        setupparts::SetupPartsFactory::install(&factory);
        const zarn::String path =
            zarn::fromUtf8((folder() / ("logged-" + std::to_string(count) + ".vx34.zvs")).string());
        {
            Opalite5::Session session;
            OP5_appendItems(session.root(), 23, 1);
            OP5_ITEM setup = OP5_getItem(session.root(), 23, 0);
            OP5_appendItems(setup, TID_SOURCE, static_cast<uint32_t>(count));
            for (int i = 0; i < count; ++i) {
                OP5_ITEM source = OP5_getItem(setup, TID_SOURCE, i);
                OP5_setUtf8(source, VID_NAME, channelName(i).c_str());
                const uint8_t rate = savedRate(i);
                OP5_setValue(source, VID_ABS_RATE, &rate, sizeof rate);
            }
            vantic::bench::require(session.saveToFile(path) == 0, "the benchmark's setup could not be saved");
        }
        model = SetupModel::create(path);
        model->setUndoHandler(&history);
        auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(model->channelModel());
        for (size_t i = 0; i < unified.size(); ++i) {
            channels::LoggerChannel entry = channels::LoggerChannel::fromChannel(zarn::GuardedPtr<Channel>(unified.at(i)));
            if (!entry.isEmpty())
                list.push_back(entry);
        }
        vantic::bench::require(list.size() == static_cast<size_t>(count), "the setup lists another number of channels");
    }
    ~OurSide()
    {
        list.clear();
        model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    bool ratesAsSaved() const
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].rate() != savedRate(static_cast<int>(i)))
                return false;
        return true;
    }
};

void runOurs(benchmark::State& state, int count)
{
    OurSide side(count);
    const zarn::String file = zarn::fromUtf8((folder() / ("ours-" + std::to_string(count) + ".vanticlogsetup")).string());
    for (auto _ : state) {
        channels::writeLogSetupFile(file, side.list);
        state.PauseTiming();
        SetupUndoStep::run(*side.model, zarn::String(u"Clear log setup"),
                           [&](SetupUndoScope&) { channels::clearLogRates(side.list); });
        side.history.clear();
        state.ResumeTiming();
        const int applied = channels::loadLogSetupFile(*side.model, file, side.list, channels::LogSetupMode::Merge);
        state.PauseTiming();
        vantic::bench::require(applied == count && side.ratesAsSaved() && side.history.position() == 1,
                               "the setup's rates differ from the saved ones after loading");
        side.history.clear();
        state.ResumeTiming();
    }
}

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown";
        sqlite3_free(error);
        throw vantic::bench::Mismatch("the peer's statement failed: " + text);
    }
}

// The document's rates in SQLite: the same channels under the same names.
struct PeerSide {
    sqlite3* document = nullptr;
    int count;

    explicit PeerSide(int n) : count(n)
    {
        sqlite3_open(":memory:", &document);
        exec(document, "CREATE TABLE channels(name TEXT PRIMARY KEY, rate INTEGER)");
        exec(document, "BEGIN");
        vantic::bench::SqliteStatement add(document, "INSERT INTO channels VALUES(?, ?)");
        for (int i = 0; i < count; ++i)
            add.bind(1, channelName(i)).bind(2, int{savedRate(i)}).run();
        exec(document, "COMMIT");
    }
    ~PeerSide() { sqlite3_close(document); }
    PeerSide(const PeerSide&) = delete;
    PeerSide& operator=(const PeerSide&) = delete;

    bool ratesAsSaved() const
    {
        vantic::bench::SqliteStatement read(document, "SELECT name, rate FROM channels");
        int seen = 0;
        while (read.step()) {
            const std::string name = read.text(0);
            const int i = std::stoi(name.substr(6));
            if (read.column(1) != savedRate(i))
                return false;
            ++seen;
        }
        return seen == count;
    }
};

void runSqlite(benchmark::State& state, int count)
{
    PeerSide side(count);
    const std::string file = (folder() / ("peer-" + std::to_string(count) + ".db")).string();
    for (auto _ : state) {
        {
            fs::remove(file);
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            exec(db, "PRAGMA synchronous=FULL");
            exec(db, "CREATE TABLE logsetup(name TEXT, rate INTEGER)");
            exec(db, "BEGIN");
            {
                vantic::bench::SqliteStatement read(side.document, "SELECT name, rate FROM channels WHERE rate <> 255 "
                                                                   "ORDER BY rowid");
                vantic::bench::SqliteStatement add(db, "INSERT INTO logsetup VALUES(?, ?)");
                while (read.step())
                    add.bind(1, read.text(0)).bind(2, read.column(1)).run();
            }
            exec(db, "COMMIT");
            sqlite3_close(db);
        }
        state.PauseTiming();
        exec(side.document, "UPDATE channels SET rate = 255");
        state.ResumeTiming();
        int applied = 0;
        {
            sqlite3* db = nullptr;
            vantic::bench::require(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
                                   "SQLite could not open its log setup");
            {
                vantic::bench::SqliteStatement check(db, "SELECT COUNT(*) FROM logsetup");
                vantic::bench::require(check.step() && check.column(0) > 0, "SQLite's log setup holds no channels");
                vantic::bench::SqliteStatement read(db, "SELECT name, rate FROM logsetup ORDER BY rowid");
                vantic::bench::SqliteStatement set(side.document, "UPDATE channels SET rate = ? WHERE name = ?");
                exec(side.document, "BEGIN");
                while (read.step()) {
                    set.bind(1, read.column(1)).bind(2, read.text(0)).run();
                    applied += sqlite3_changes(side.document);
                }
                exec(side.document, "COMMIT");
            }
            sqlite3_close(db);
        }
        state.PauseTiming();
        vantic::bench::require(applied == count && side.ratesAsSaved(),
                               "SQLite's rates differ from the saved ones after loading");
        state.ResumeTiming();
    }
}

void BM_LogSetupStore2k(benchmark::State& state)
{
    runOurs(state, kSmall);
}
void BM_LogSetupSqlite2k(benchmark::State& state)
{
    runSqlite(state, kSmall);
}
void BM_LogSetupStore20k(benchmark::State& state)
{
    runOurs(state, kLarge);
}
void BM_LogSetupSqlite20k(benchmark::State& state)
{
    runSqlite(state, kLarge);
}
BENCHMARK(BM_LogSetupStore2k)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(BM_LogSetupSqlite2k)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(BM_LogSetupStore20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(BM_LogSetupSqlite20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);

} // namespace logsetupbench
} // namespace

VANTIC_BENCH_RATIO_REAL("BM_LogSetupStore2k", "BM_LogSetupSqlite2k", "log setup, 2,000 channels: save + load");
VANTIC_BENCH_RATIO_REAL("BM_LogSetupStore20k", "BM_LogSetupSqlite20k", "log setup, 20,000 channels: save + load");
VANTIC_BENCH_RATIO_REAL("BM_LogSetupStore20k", "BM_LogSetupStore2k", "log setup: 20,000 / 2,000 channels (ours)");
