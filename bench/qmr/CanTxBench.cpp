// The CAN transmit section of a logger setup: 2 buses × 1,000 messages × 8
// signals × 4 sub-signals (82,000 items):
//   ours: the section built over the rows, saved into a new stf file,
//         fsynced, the file reopened and the section loaded
//   peer: SQLite writing the same rows into four tables in one transaction
//         (synchronous=FULL), closing, reopening and reading them back
// Before timing, both read-backs must equal the rows.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <qmr/stf/CanTxSetup.h>
#include <qmr/stf/File.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using vantic::bench::require;

namespace {

// Saves and reloads a CAN transmit setup through the stf file classes and does the same through
// SQLite, timing each. One set of plain rows, built once, is the input to both sides. Each side
// removes its old file, writes a new one, closes it, reopens it and returns what it read as the
// same row types. Those types compare member by member, so a single == shows whether anything was
// lost, changed or reordered. That check covers both sides and runs before the first timed pass.
struct CanTxBenchSub {
    std::u16string name;
    uint64_t mask = 0;
    bool operator==(const CanTxBenchSub&) const = default;
};

// canTxBenchRowsOf and canTxPeer fill this by position from brace lists. startBit, length and
// dataType share a type, so changing their order here would swap values in those lists without a
// compile error.
struct CanTxBenchSignal {
    std::u16string name;
    uint16_t id = 0;
    uint8_t startBit = 0;
    uint8_t length = 0;
    uint8_t dataType = 0;
    bool littleEndian = false;
    std::vector<CanTxBenchSub> subs;
    bool operator==(const CanTxBenchSignal&) const = default;
};

struct CanTxBenchMessage {
    uint32_t canId = 0;
    uint8_t dlc = 0;
    uint16_t periodMs = 0;
    std::vector<CanTxBenchSignal> signals;
    bool operator==(const CanTxBenchMessage&) const = default;
};

// The channel's place in the list counts in the comparison as well as its bus, so both readers
// have to return bus 0 before bus 1.
struct CanTxBenchChannel {
    uint8_t bus = 0;
    std::vector<CanTxBenchMessage> messages;
    bool operator==(const CanTxBenchChannel&) const = default;
};

using CanTxBenchRows = std::vector<CanTxBenchChannel>;

CanTxBenchRows canTxBenchRows()
{
    const size_t messages = vantic::bench::scaled<size_t>(1000, 10);
    CanTxBenchRows rows(2);
    for (uint8_t bus = 0; bus < 2; ++bus) {
        rows[bus].bus = bus;
        for (size_t m = 0; m < messages; ++m) {
            // Identifiers on bus 0 stay between 0x100 and 0x6FF, inside the 11-bit range: m = 999
            // gives 0x4E7. On bus 1, bit 29 is set as well, just above the 29 identifier bits: m =
            // 5 gives 0x38F00005.
            CanTxBenchMessage message;
            // Standard identifiers on the first bus, extended ones on the second.
            message.canId = bus == 0 ? uint32_t(0x100 + m % 0x600) : uint32_t(0x20000000u | (0x18F00000u + m));
            message.dlc = 8;
            message.periodMs = uint16_t(10 + m % 990);
            for (uint16_t s = 0; s < 8; ++s) {
                CanTxBenchSignal signal;
                signal.name = u"Signal " + zarn::String(std::to_string(m * 8 + s));
                // Runs on across the messages of one bus, from 0 to 7999 at 1,000 messages, and
                // starts again on the other. More than 8,192 messages would wrap the 16-bit id.
                signal.id = uint16_t(m * 8 + s);
                // Eight 8-bit signals at 0, 8 and so on to 56 fill the 8-byte message without
                // overlap.
                signal.startBit = uint8_t(s * 8);
                signal.length = 8;
                signal.dataType = uint8_t(1 + s % 3);
                signal.littleEndian = (s & 1) != 0;
                // The mask moves with the signal: s = 7, b = 3 sets bit 10, value 1024.
                for (uint8_t b = 0; b < 4; ++b)
                    signal.subs.push_back({u"Bit " + zarn::String(std::to_string(b)), uint64_t(1) << (b + s)});
                message.signals.push_back(std::move(signal));
            }
            rows[bus].messages.push_back(std::move(message));
        }
    }
    return rows;
}

struct CanTxBenchFixture {
    CanTxBenchFixture() : rows(canTxBenchRows())
    {
        const auto& folder = vantic::bench::scratchFolder("qmr_cantx");
        stfPath = folder / "setup.stu";
        dbPath = folder / "setup.sqlite";
    }
    CanTxBenchRows rows;
    std::filesystem::path stfPath;
    std::filesystem::path dbPath;
};

CanTxBenchFixture& canTxBenchFixture()
{
    // Built on the first call and kept until the program ends, so both sides use the same rows and
    // no timed pass builds them.
    static CanTxBenchFixture made;
    return made;
}

void canTxBenchSync(const std::filesystem::path& path)
{
    // A new descriptor is enough, because fsync flushes the file's pending data whichever
    // descriptor wrote it.
    const int fd = ::open(path.c_str(), O_RDONLY);
    require(fd >= 0, "the saved file opens");
    require(::fsync(fd) == 0, "the saved file syncs");
    ::close(fd);
}

CanTxBenchRows canTxBenchRowsOf(const qmr::CanTxSetup& section)
{
    CanTxBenchRows rows;
    // Copies everything into plain rows, so the result outlives the file object that owns the
    // section.
    for (const auto& [bus, channel] : section.channels) {
        CanTxBenchChannel out{channel->bus, {}};
        for (const auto& message : channel->messages.rows()) {
            CanTxBenchMessage m{message->canId, message->dlc, message->periodMs, {}};
            for (const auto& signal : message->signals.rows()) {
                CanTxBenchSignal s{signal->name, signal->id, signal->startBit, signal->length, signal->dataType,
                                   signal->littleEndian, {}};
                for (const auto& sub : signal->subSignals.rows())
                    s.subs.push_back({sub->name, sub->mask});
                m.signals.push_back(std::move(s));
            }
            out.messages.push_back(std::move(m));
        }
        rows.push_back(std::move(out));
    }
    return rows;
}

// Ours: the section over the rows into a new file, synced, reopened and loaded.
CanTxBenchRows canTxOurs()
{
    CanTxBenchFixture& f = canTxBenchFixture();
    // Makes each pass create the file anew. Removing a file that is not there is no error, so the
    // first pass needs no special case.
    std::filesystem::remove(f.stfPath);
    {
        // The inner block destroys this object before the sync and the reopening, so the reload
        // works through a separate object from the saved file.
        qmr::stf::File file;
        file.setRunTime(1000);
        qmr::CanTxSetup& section = file.canTxSetup();
        section.enabled = true;
        for (const CanTxBenchChannel& channel : f.rows) {
            auto& list = section.channel(channel.bus)->messages;
            for (const CanTxBenchMessage& m : channel.messages) {
                auto message = std::make_shared<qmr::CanTxMessage>();
                message->canId = m.canId;
                message->dlc = m.dlc;
                message->periodMs = m.periodMs;
                for (const CanTxBenchSignal& s : m.signals) {
                    auto signal = std::make_shared<qmr::CanTxSignal>();
                    signal->name = s.name;
                    signal->id = s.id;
                    signal->startBit = s.startBit;
                    signal->length = s.length;
                    signal->dataType = s.dataType;
                    signal->littleEndian = s.littleEndian;
                    for (const CanTxBenchSub& b : s.subs) {
                        auto sub = std::make_shared<qmr::CanTxSubSignal>();
                        sub->name = b.name;
                        sub->mask = b.mask;
                        signal->subSignals.rows().push_back(std::move(sub));
                    }
                    message->signals.rows().push_back(std::move(signal));
                }
                list.rows().push_back(std::move(message));
            }
        }
        require(file.saveAs(zarn::String(f.stfPath.u16string())), "the setup saves");
    }
    canTxBenchSync(f.stfPath);
    qmr::stf::File reread;
    reread.open(zarn::String(f.stfPath.u16string()));
    // The main item shows whether the open worked, so it is checked before the section is read.
    require(reread.mainItem() != nullptr, "the saved setup opens");
    return canTxBenchRowsOf(reread.canTxSetup());
}

void canTxSqlExec(sqlite3* db, const char* sql)
{
    // The SQL text doubles as the message, so a failed check names the statement behind it.
    require(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

sqlite3_stmt* canTxSqlPrepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    require(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK, sql);
    return statement;
}

void canTxSqlStep(sqlite3_stmt* statement)
{
    require(sqlite3_step(statement) == SQLITE_DONE, "a row is written");
    // Makes the statement ready for the next row. Reset keeps the old bindings, so callers bind
    // each parameter again before stepping.
    sqlite3_reset(statement);
}

std::u16string canTxSqlText(sqlite3_stmt* statement, int column)
{
    // The pointer belongs to SQLite and may end with the next step, hence the copy. A NULL column
    // gives a null pointer and becomes an empty string.
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
    return text ? std::u16string(text) : std::u16string();
}

// The peer: four tables in one synced transaction, closed, reopened and read back.
CanTxBenchRows canTxPeer()
{
    CanTxBenchFixture& f = canTxBenchFixture();
    std::filesystem::remove(f.dbPath);
    // A rollback journal left by an interrupted pass could be applied to the new database, so it
    // goes too. The old database has to go because CREATE TABLE fails on an existing table.
    std::filesystem::remove(f.dbPath.string() + "-journal");
    sqlite3* db = nullptr;
    require(sqlite3_open(f.dbPath.c_str(), &db) == SQLITE_OK, "the peer opens its database");
    // Makes SQLite wait for the disk at commit, the counterpart of canTxBenchSync on the other
    // side.
    canTxSqlExec(db, "PRAGMA synchronous=FULL");
    canTxSqlExec(db, "CREATE TABLE channels(id INTEGER PRIMARY KEY, bus INTEGER)");
    canTxSqlExec(db, "CREATE TABLE messages(id INTEGER PRIMARY KEY, channel INTEGER, can_id INTEGER, dlc INTEGER, "
                     "period INTEGER)");
    canTxSqlExec(db, "CREATE TABLE signals(id INTEGER PRIMARY KEY, message INTEGER, name TEXT, idnum INTEGER, "
                     "start INTEGER, length INTEGER, type INTEGER, little INTEGER)");
    canTxSqlExec(db, "CREATE TABLE subsignals(id INTEGER PRIMARY KEY, signal INTEGER, name TEXT, mask INTEGER)");
    // The inserts share one transaction and so one synced commit; without it each of the 82,002
    // rows would be committed on its own.
    canTxSqlExec(db, "BEGIN");
    sqlite3_stmt* channelRow = canTxSqlPrepare(db, "INSERT INTO channels(bus) VALUES(?)");
    sqlite3_stmt* messageRow =
        canTxSqlPrepare(db, "INSERT INTO messages(channel, can_id, dlc, period) VALUES(?, ?, ?, ?)");
    sqlite3_stmt* signalRow = canTxSqlPrepare(
        db, "INSERT INTO signals(message, name, idnum, start, length, type, little) VALUES(?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* subRow = canTxSqlPrepare(db, "INSERT INTO subsignals(signal, name, mask) VALUES(?, ?, ?)");
    for (const CanTxBenchChannel& channel : f.rows) {
        sqlite3_bind_int(channelRow, 1, channel.bus);
        canTxSqlStep(channelRow);
        // An INTEGER PRIMARY KEY is the rowid itself, so this is the key the messages refer to. It
        // has to be read before the next insert replaces it.
        const sqlite3_int64 channelId = sqlite3_last_insert_rowid(db);
        for (const CanTxBenchMessage& m : channel.messages) {
            sqlite3_bind_int64(messageRow, 1, channelId);
            sqlite3_bind_int64(messageRow, 2, m.canId);
            sqlite3_bind_int(messageRow, 3, m.dlc);
            sqlite3_bind_int(messageRow, 4, m.periodMs);
            canTxSqlStep(messageRow);
            const sqlite3_int64 messageId = sqlite3_last_insert_rowid(db);
            for (const CanTxBenchSignal& s : m.signals) {
                sqlite3_bind_int64(signalRow, 1, messageId);
                // The length is in bytes, two per UTF-16 unit: "Signal 12" has 9 units and gives
                // 18. SQLITE_STATIC makes no copy, so the text must stay in place through the
                // step, as the fixture's rows do.
                sqlite3_bind_text16(signalRow, 2, s.name.data(), int(s.name.size() * 2), SQLITE_STATIC);
                sqlite3_bind_int(signalRow, 3, s.id);
                sqlite3_bind_int(signalRow, 4, s.startBit);
                sqlite3_bind_int(signalRow, 5, s.length);
                sqlite3_bind_int(signalRow, 6, s.dataType);
                sqlite3_bind_int(signalRow, 7, s.littleEndian ? 1 : 0);
                canTxSqlStep(signalRow);
                const sqlite3_int64 signalId = sqlite3_last_insert_rowid(db);
                for (const CanTxBenchSub& b : s.subs) {
                    sqlite3_bind_int64(subRow, 1, signalId);
                    sqlite3_bind_text16(subRow, 2, b.name.data(), int(b.name.size() * 2), SQLITE_STATIC);
                    // SQLite integers are signed. The cast keeps all 64 bits, and the cast back
                    // when reading restores even a mask with bit 63 set.
                    sqlite3_bind_int64(subRow, 3, sqlite3_int64(b.mask));
                    canTxSqlStep(subRow);
                }
            }
        }
    }
    // sqlite3_close refuses to close a connection that still has prepared statements, so they are
    // finalized first.
    for (sqlite3_stmt* statement : {channelRow, messageRow, signalRow, subRow})
        sqlite3_finalize(statement);
    canTxSqlExec(db, "COMMIT");
    sqlite3_close(db);

    require(sqlite3_open_v2(f.dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
            "the peer reopens its database");
    CanTxBenchRows rows;
    // The joins give one row per sub-signal, 64,000 in all, and would drop a message or signal
    // without children; canTxBenchRows makes none. Ordering by the keys restores insertion order
    // and keeps each parent's rows together, which the loop needs.
    sqlite3_stmt* read = canTxSqlPrepare(
        db, "SELECT c.bus, m.id, m.can_id, m.dlc, m.period, s.id, s.name, s.idnum, s.start, s.length, s.type, "
            "s.little, b.name, b.mask FROM channels c JOIN messages m ON m.channel = c.id JOIN signals s ON "
            "s.message = m.id JOIN subsignals b ON b.signal = s.id ORDER BY c.id, m.id, s.id, b.id");
    // Generated keys start at 1, so -1 matches none and the first row opens a message and a
    // signal.
    sqlite3_int64 lastMessage = -1;
    sqlite3_int64 lastSignal = -1;
    while (sqlite3_step(read) == SQLITE_ROW) {
        const uint8_t bus = uint8_t(sqlite3_column_int(read, 0));
        if (rows.empty() || rows.back().bus != bus)
            rows.push_back({bus, {}});
        if (sqlite3_column_int64(read, 1) != lastMessage) {
            lastMessage = sqlite3_column_int64(read, 1);
            rows.back().messages.push_back({uint32_t(sqlite3_column_int64(read, 2)),
                                            uint8_t(sqlite3_column_int(read, 3)),
                                            uint16_t(sqlite3_column_int(read, 4)), {}});
        }
        // There is a message to take here even on a new bus, because the row that opens a bus also
        // brings a new message id and has just added one.
        auto& message = rows.back().messages.back();
        if (sqlite3_column_int64(read, 5) != lastSignal) {
            lastSignal = sqlite3_column_int64(read, 5);
            message.signals.push_back({canTxSqlText(read, 6), uint16_t(sqlite3_column_int(read, 7)),
                                       uint8_t(sqlite3_column_int(read, 8)), uint8_t(sqlite3_column_int(read, 9)),
                                       uint8_t(sqlite3_column_int(read, 10)), sqlite3_column_int(read, 11) != 0,
                                       {}});
        }
        message.signals.back().subs.push_back({canTxSqlText(read, 12), uint64_t(sqlite3_column_int64(read, 13))});
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    return rows;
}

void canTxCheckEqual()
{
    // The static runs the lambda once, whichever benchmark comes first, so both sides are checked
    // even when just one is selected.
    static const bool checked = [] {
        const CanTxBenchRows& rows = canTxBenchFixture().rows;
        require(canTxOurs() == rows, "the reloaded section equals the rows");
        require(canTxPeer() == rows, "the peer's read-back equals the rows");
        return true;
    }();
    (void)checked;
}

int64_t canTxItems()
{
    // A signal counts as 5, itself and its four sub-signals, so a message is 1 + 8 * 5 = 41 and
    // the total is 2 + 2,000 * 41 = 82,002. Changing the number of sub-signals in canTxBenchRows
    // means changing the 5.
    int64_t items = 0;
    for (const CanTxBenchChannel& channel : canTxBenchFixture().rows) {
        ++items;
        for (const CanTxBenchMessage& m : channel.messages)
            items += 1 + int64_t(m.signals.size()) * 5;
    }
    return items;
}

void CanTxSaveLoad(benchmark::State& state)
{
    canTxCheckEqual();
    for (auto _ : state)
        benchmark::DoNotOptimize(canTxOurs());
    state.SetItemsProcessed(int64_t(state.iterations()) * canTxItems());
}

void CanTxSqlitePeer(benchmark::State& state)
{
    canTxCheckEqual();
    for (auto _ : state)
        benchmark::DoNotOptimize(canTxPeer());
    state.SetItemsProcessed(int64_t(state.iterations()) * canTxItems());
}

} // namespace

// Wall time is measured because waiting for the disk uses little CPU time and would hardly show in
// a CPU figure. Both runs and the ratio have to use the same clock.
BENCHMARK(CanTxSaveLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(CanTxSqlitePeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
VANTIC_BENCH_RATIO_REAL("CanTxSaveLoad", "CanTxSqlitePeer", "CAN transmit section save and reload vs SQLite");
