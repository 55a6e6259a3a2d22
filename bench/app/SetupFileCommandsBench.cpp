// Opening a 2,000-channel setup as the open command does (the document with
// its channels, handed to the commands, the recent list updated and written),
// then saving it as Save does (temporary file, read-back check, rename).
//
// The peer reads the same rows from SQLite, then writes them to a new
// database in one transaction with synchronous FULL and renames it over the
// target. Both sides are checked to hold the same channels first.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <sqlite3.h>

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>

#include "document/DocumentParts.h"
#include "files/SetupFileCommands.h"
#include "settings/RecentFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Times one open and one save of the same channel names through two stores: the setup commands on
// a setup file, and SQLite on a database. Both inputs are written once into a scratch folder, then
// read back and compared before either loop starts. An iteration reads its file and puts a new one
// with the same channels in its place, so the next one finds equal input. The folder, the document
// parts and the results of the one-time steps are function-local statics, made on first use and
// shared by both benchmarks.
const int kFileCommandsChannels = vantic::bench::scaled(2000, 50);

fs::path fileCommandsFolder()
{
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("file-commands-bench");
        fs::create_directories(d);
        return d;
    }();
    // The inputs go when the program ends.
    struct Cleanup {
        ~Cleanup()
        {
            // The error code form is used because an exception leaving a destructor would end the
            // program. A folder that cannot be removed is left behind.
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    };
    // Constructed after dir and so destroyed before it, which means the destructor still has a
    // valid path to remove.
    static const Cleanup cleanup;
    return dir;
}

zarn::String fileCommandsSetupPath()
{
    return zarn::fromUtf8((fileCommandsFolder() / "bench.vx24.zvs").string());
}

std::string fileCommandsDbPath()
{
    return (fileCommandsFolder() / "bench.db").string();
}

// Both inputs take their names from here, "channel 0" up to "channel 1999" in the full size. The
// prefix matters: fileCommandsDocumentChannels picks the bench's channels by it.
std::string fileCommandsChannelName(int c)
{
    return "channel " + std::to_string(c);
}

// No dialog is ever needed: nothing is modified when a setup is replaced.
class BenchSetupFileUi : public vantic::files::SetupFileUi {
public:
    vantic::files::SavePromptAnswer askSaveChanges(unsigned) override { return vantic::files::SavePromptAnswer::Cancel; }
    zarn::String askOpenPath(const zarn::String&) override { return {}; }
    zarn::String askSavePath(const SetupModel&) override { return {}; }
    uint16_t askDisplayModel(uint16_t) override { return 0; }
    // Messages become exceptions, so an open or save that reports a problem is not timed as if it
    // had worked.
    void showError(const zarn::String& text) override { throw vantic::bench::Mismatch(zarn::toUtf8(text)); }
    void showWarning(const zarn::String& text) override { throw vantic::bench::Mismatch(zarn::toUtf8(text)); }
    void setupInstalled(const std::shared_ptr<SetupModel>&) override {}
};

void fileCommandsExec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite and is copied before it is freed. It can be null even on
        // failure, and then a fixed text stands in.
        const std::string text = error != nullptr ? error : "sqlite3_exec";
        sqlite3_free(error);
        throw vantic::bench::Mismatch(text);
    }
}

void fileCommandsSyncFolder(const fs::path& folder)
{
    // A rename lasts through a power loss only once the folder's own entry is flushed, which takes
    // an fsync on the folder. If the folder cannot be opened the step is passed over silently.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The setup file and the database, once.
void fileCommandsWriteInputs()
{
    // The static makes this run once per process. The timed saves later replace these files, and
    // they are not written afresh between the benchmarks.
    static const bool written = [] {
        Opalite5::Session session;
        OP5_ITEM setup = Opalite5::appendItem(session.root(), EQUIP_VX24);
        const uint16_t type = 1;
        const uint32_t compatibility = 1;
        OP5_setValue(setup, VID_DISPLAY_TYPE, &type, sizeof type);
        OP5_setValue(setup, VID_COMPATIBILITY_VERSION, &compatibility, sizeof compatibility);
        for (int c = 0; c < kFileCommandsChannels; ++c) {
            OP5_ITEM output = Opalite5::appendItem(setup, TID_OUTPUT);
            OP5_setUtf8(output, VID_NAME, fileCommandsChannelName(c).c_str());
        }
        vantic::bench::require(session.saveToFile(fileCommandsSetupPath()) == OP5_OK, "setup file written");

        sqlite3* db = nullptr;
        vantic::bench::require(sqlite3_open(fileCommandsDbPath().c_str(), &db) == SQLITE_OK, "database opened");
        // The closing BEGIN puts all the inserts into one transaction. Without it SQLite would
        // commit after each row, 2,000 times over.
        fileCommandsExec(db, "CREATE TABLE channels(id INTEGER PRIMARY KEY, name TEXT NOT NULL); BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO channels(id, name) VALUES(?, ?)", -1, &insert, nullptr);
        for (int c = 0; c < kFileCommandsChannels; ++c) {
            const std::string name = fileCommandsChannelName(c);
            sqlite3_bind_int(insert, 1, c);
            // SQLITE_TRANSIENT makes SQLite copy the text, because name is gone at the end of this
            // pass while the binding stays.
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // A stepped statement has to be reset before it takes new values.
            sqlite3_reset(insert);
        }
        // Finalized before the close, since sqlite3_close refuses a connection that still has a
        // statement open.
        sqlite3_finalize(insert);
        fileCommandsExec(db, "COMMIT");
        sqlite3_close(db);
        return true;
    }();
    benchmark::DoNotOptimize(written);
}

std::vector<std::string> fileCommandsDocumentChannels(const SetupModel& setup)
{
    std::vector<std::string> names;
    OP5_ITEM display = OP5_getItem(setup.storeRoot(), EQUIP_VX24, 0);
    // A file without the display item gives a count of zero and so an empty list, which the size
    // comparison in fileCommandsCheckEqual then rejects.
    const int count = display != nullptr ? OP5_getItemCount(display, TID_OUTPUT) : 0;
    for (int i = 0; i < count; ++i) {
        const auto name = Opalite5::getUtf8Value(OP5_getItem(display, TID_OUTPUT, i), VID_NAME);
        // Outputs with other names are left out, so the comparison covers just the channels the
        // bench wrote.
        if (name.starts_with("channel "))
            names.push_back(name);
    }
    return names;
}

std::vector<std::pair<int, std::string>> fileCommandsReadRows(sqlite3* db)
{
    std::vector<std::pair<int, std::string>> rows;
    sqlite3_stmt* select = nullptr;
    // Ordering by id returns the rows in the order they were written, so row i is channel i, as in
    // the document.
    sqlite3_prepare_v2(db, "SELECT id, name FROM channels ORDER BY id", -1, &select, nullptr);
    // The text SQLite returns is valid only until the next step, so it is copied into the pair at
    // once. The column is NOT NULL, so the pointer is not null for a stored row. An error ends the
    // loop just as the last row does.
    while (sqlite3_step(select) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int(select, 0),
                          reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
    sqlite3_finalize(select);
    return rows;
}

// Reads every row, writes them to a new file in one durable transaction and
// moves that over the database.
std::size_t fileCommandsSqliteOpenAndSave()
{
    sqlite3* db = nullptr;
    vantic::bench::require(sqlite3_open_v2(fileCommandsDbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                               SQLITE_OK,
                           "database opened");
    const auto rows = fileCommandsReadRows(db);
    // The rows are copies in memory, so the source can be closed before its file is replaced.
    sqlite3_close(db);

    // The temporary file sits next to the target, which keeps the rename within one file system,
    // where it replaces the target in a single step.
    const std::string temp = fileCommandsDbPath() + ".~tmp";
    // A file left by a broken run would make CREATE TABLE fail. Removing one that does not exist
    // is no error.
    fs::remove(temp);
    sqlite3* out = nullptr;
    vantic::bench::require(sqlite3_open(temp.c_str(), &out) == SQLITE_OK, "temporary database opened");
    fileCommandsExec(out, "PRAGMA synchronous=FULL; CREATE TABLE channels(id INTEGER PRIMARY KEY, name TEXT NOT NULL); "
                          "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(out, "INSERT INTO channels(id, name) VALUES(?, ?)", -1, &insert, nullptr);
    for (const auto& [id, name] : rows) {
        sqlite3_bind_int(insert, 1, id);
        // SQLITE_STATIC spares the copy: rows outlives the statement, so the text stays in place
        // while SQLite reads it.
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    fileCommandsExec(out, "COMMIT");
    // Closed before the move, so no connection still has the database open under its temporary
    // name.
    sqlite3_close(out);
    fs::rename(temp, fileCommandsDbPath());
    fileCommandsSyncFolder(fileCommandsFolder());
    return rows.size();
}

// The body does not use the parts. Asking for them makes the caller construct them before a setup
// is opened.
std::size_t fileCommandsDocumentOpenAndSave(const DocumentParts&)
{
    BenchSetupFileUi ui;
    // The recent list is kept in the scratch folder, away from the user's own, and is set up anew
    // in each call. Both it and ui are declared before commands, which uses them, and so outlive
    // it.
    vantic::settings::RecentFiles recents(zarn::fromUtf8((fileCommandsFolder() / "recent_files.xml").string()));
    vantic::files::SetupFileCommands commands(ui, &recents);
    vantic::bench::require(commands.openSetupFile(fileCommandsSetupPath()), "setup opened");
    // The channels are the document's, found by name.
    const auto last = commands.setup()->channelByName(zarn::fromUtf8(fileCommandsChannelName(kFileCommandsChannels - 1)));
    vantic::bench::require(!last.expired(), "channels loaded");
    vantic::bench::require(commands.saveSetup(), "setup saved");
    return static_cast<std::size_t>(kFileCommandsChannels);
}

void fileCommandsCheckEqual(const DocumentParts&)
{
    // Both benchmarks call this, so either can run first, or alone under a filter, and still find
    // its inputs written and compared.
    static const bool checked = [] {
        fileCommandsWriteInputs();
        auto setup = SetupModel::create(fileCommandsSetupPath());
        const auto names = fileCommandsDocumentChannels(*setup);
        sqlite3* db = nullptr;
        sqlite3_open_v2(fileCommandsDbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        const auto rows = fileCommandsReadRows(db);
        sqlite3_close(db);
        // The sizes are compared first, because the loop indexes names by the row count.
        vantic::bench::require(names.size() == rows.size(), "same number of channels");
        for (std::size_t i = 0; i < rows.size(); ++i)
            vantic::bench::require(names[i] == rows[i].second, "same channel names");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

const DocumentParts& fileCommandsParts()
{
    static const DocumentParts parts;
    return parts;
}

void BM_FileCommands_OpenAndSave(benchmark::State& state)
{
    // Called ahead of the loop, so writing and comparing the inputs is not timed.
    fileCommandsCheckEqual(fileCommandsParts());
    std::size_t channels = 0;
    for (auto _ : state)
        channels = fileCommandsDocumentOpenAndSave(fileCommandsParts());
    state.counters["channels"] = static_cast<double>(channels);
}

void BM_FileCommands_SQLite(benchmark::State& state)
{
    fileCommandsCheckEqual(fileCommandsParts());
    std::size_t rows = 0;
    for (auto _ : state)
        rows = fileCommandsSqliteOpenAndSave();
    // The number of rows the last iteration read, while the setup side reports its fixed channel
    // count.
    state.counters["channels"] = static_cast<double>(rows);
}

} // namespace

// Initializing this variable registers both benchmarks before main starts; its value is not used.
static const bool fileCommandsBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("FileCommands/OpenAndSave", BM_FileCommands_OpenAndSave),
                        benchmark::RegisterBenchmark("SQLite/OpenAndSave", BM_FileCommands_SQLite)})
        bench->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
    return true;
}();

// Both strings must match the names registered above.
VANTIC_BENCH_RATIO("FileCommands/OpenAndSave", "SQLite/OpenAndSave", "setup file commands: open and save");
