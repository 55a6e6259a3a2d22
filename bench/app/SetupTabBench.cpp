// Naming a 2,000-channel setup from the Setup tab's name page: the committed
// name (its store write, the node notifications and the undo step), undo and
// redo, each followed by the page's one refresh at the idle pass.
//
// The peer is SQLite holding the same channels and the name in a table: it
// updates the name row inside a savepoint, rolls back to the savepoint,
// updates it again and reads the name back, all in memory as the document is.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"
#include <sqlite3.h>

#include <wx/frame.h>

#include <opalite/Session.h>
#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "document/DocumentParts.h"
#include "help/HelpIdentifiers.h"
#include "setuptab/SetupNameSetupPanel.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Both sides take their channel count from this one value, so document and database hold the same
// number of rows; it is also what the "channels" counter reports.
const int kSetupTabChannels = vantic::bench::scaled(2000, 50);
// Index 1 is the name both sides are created with. As next starts at 0, the first pass changes
// "Enduro" to "Sprint", and later passes alternate, so a commit is a real change and not the same
// name again.
const char* const kSetupTabNames[2] = {"Sprint", "Enduro"};

// The document with its history and the page over it, made once.
struct SetupTabBenchDocument {
    // Installed in the factory only while SetupModel::create runs in the constructor.
    ProgramDocumentParts parts;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    // Plain pointers, because wxWidgets owns its windows: the panel is a child of the frame and is
    // destroyed with it.
    wxFrame* frame = nullptr;
    vantic::setuptab::SetupNameSetupPanel* panel = nullptr;
    // Index of the name the coming pass will commit. The other name has to be the one the document
    // holds at that moment, since the pass expects undo to bring it back.
    int next = 0;

    // Writes a setup file through a session, loads it as the model, then puts the page over the
    // model and checks that the name is shown. The require calls stop the run early, before a
    // document without channels or name could be timed.
    SetupTabBenchDocument()
    {
        const fs::path file = vantic::bench::scratchFolder("setuptab") / "setuptab-bench.zvs";
        {
            // The session lives only in this block, so it is gone before the model is loaded from
            // the file it saved.
            Opalite5::Session session;
            OP5_ITEM item = Opalite5::appendItem(session.root(), EQUIP_VX24);
            // Values are handed over as an address and a byte count, so the integer type of each
            // local decides how many bytes are stored.
            const uint16_t type = 1;
            const uint32_t compatibility = 1;
            OP5_setValue(item, VID_DISPLAY_TYPE, &type, sizeof type);
            OP5_setValue(item, VID_COMPATIBILITY_VERSION, &compatibility, sizeof compatibility);
            OP5_ITEM page = Opalite5::appendItem(item, TID_SCREEN_PAGES);
            // The setup name sits on the screen page numbered 0, not on the equipment item itself.
            const uint16_t zero = 0;
            OP5_setValue(page, VID_IDNUM, &zero, sizeof zero);
            OP5_setUtf8(page, VID_SETUP_NAME, kSetupTabNames[1]);
            for (int c = 0; c < kSetupTabChannels; ++c) {
                OP5_ITEM output = Opalite5::appendItem(item, TID_OUTPUT);
                OP5_setUtf8(output, VID_NAME, ("channel " + std::to_string(c)).c_str());
            }
            vantic::bench::require(session.saveToFile(zarn::fromUtf8(file.string())) == OP5_OK, "setup written");
        }
        // The parts have to be in place before create runs and are taken out straight after it, so
        // a later model would not pick them up by accident.
        setupparts::SetupPartsFactory::install(&parts);
        setup = SetupModel::create(zarn::fromUtf8(file.string()));
        setupparts::SetupPartsFactory::install(nullptr);
        fs::remove(file);
        // Attached after loading, so nothing done while the model was created can appear as a step
        // in this history.
        setup->setUndoHandler(&history);
        vantic::bench::require(!setup->channelByName(u"channel 0").expired(), "channels loaded");
        vantic::help::registerHelpIdentifiers();
        frame = new wxFrame(nullptr, wxID_ANY, "Setup name");
        panel = new vantic::setuptab::SetupNameSetupPanel(frame);
        panel->setSetup(setup);
        frame->Show();
        // The windows get time to settle first; the check then proves that the page starts from
        // "Enduro", the text the first undo must restore.
        vantic::bench::settleWindows(4);
        vantic::bench::require(panel->nameEdit()->GetValue() == kSetupTabNames[1], "name shown");
    }

    // The user's commit, then undo and redo, each refreshed as the idle pass does.
    void nameUndoRedo()
    {
        // With next at 0 the pass commits "Sprint", expects "Enduro" after undo and leaves next at
        // 1. Redo ends the pass on "Sprint", which is what the next pass names as its earlier
        // text.
        const char* name = kSetupTabNames[next];
        const char* before = kSetupTabNames[1 - next];
        next = 1 - next;
        // Emitting the edit's signal stands in for typing. The checks below read the edit only
        // after a refresh, so they show that the page followed the model through undo and redo.
        panel->nameEdit()->valueChanged.emit(zarn::String(name));
        panel->refreshIfDirty();
        history.undo();
        panel->refreshIfDirty();
        vantic::bench::require(panel->nameEdit()->GetValue() == before, "undone");
        history.redo();
        panel->refreshIfDirty();
        vantic::bench::require(panel->nameEdit()->GetValue() == name, "redone");
        // The history keeps one step: the document does not grow with the run.
        if (history.entryCount() > 64)
            history.clear();
    }
};

// Built on the first call and never deleted, so no window or model is torn down during static
// destruction. The constructor creates a frame, so wxWidgets must have been started before the
// first call.
SetupTabBenchDocument& setupTabDocument()
{
    static SetupTabBenchDocument* document = new SetupTabBenchDocument;
    return *document;
}

// Runs one or more statements and turns a failure into a Mismatch. The message belongs to SQLite,
// so it is copied into a string before being freed; it may also be null, and then a fixed text is
// used.
void setupTabExec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error != nullptr ? error : "sqlite3_exec";
        sqlite3_free(error);
        throw vantic::bench::Mismatch(text);
    }
}

struct SetupTabBenchDatabase {
    sqlite3* db = nullptr;
    // Both statements are prepared once and reset for each use, so a pass does not pay for parsing
    // them again.
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* select = nullptr;
    int next = 0;

    SetupTabBenchDatabase()
    {
        vantic::bench::require(sqlite3_open(":memory:", &db) == SQLITE_OK, "database opened");
        // The trailing BEGIN opens one transaction for all the inserts; the COMMIT after the setup
        // row closes it.
        setupTabExec(db, "CREATE TABLE channels(id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
                         "CREATE TABLE setup(id INTEGER PRIMARY KEY, name TEXT NOT NULL); BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO channels(id, name) VALUES(?, ?)", -1, &insert, nullptr);
        for (int c = 0; c < kSetupTabChannels; ++c) {
            const std::string name = "channel " + std::to_string(c);
            sqlite3_bind_int(insert, 1, c);
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because name dies at
            // the end of each turn.
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // A stepped statement has to be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        setupTabExec(db, "INSERT INTO setup(id, name) VALUES(0, 'Enduro'); COMMIT");
        sqlite3_prepare_v2(db, "UPDATE setup SET name = ? WHERE id = 0", -1, &update, nullptr);
        sqlite3_prepare_v2(db, "SELECT name FROM setup WHERE id = 0", -1, &select, nullptr);
    }

    std::string readName()
    {
        // Resetting first ends the previous read, so the step starts again at the single row. The
        // text is returned as a copy, because SQLite's pointer is valid only until the statement
        // is stepped or reset again.
        sqlite3_reset(select);
        vantic::bench::require(sqlite3_step(select) == SQLITE_ROW, "name read");
        return reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    }
    void writeName(const char* name)
    {
        sqlite3_reset(update);
        // SQLITE_STATIC skips the copy, so the caller's text must stay valid while it is bound.
        // The callers pass entries of kSetupTabNames, which are literals.
        sqlite3_bind_text(update, 1, name, -1, SQLITE_STATIC);
        vantic::bench::require(sqlite3_step(update) == SQLITE_DONE, "name written");
    }

    // Update in a savepoint, roll back to it, update again; each read back.
    void nameUndoRedo()
    {
        const char* name = kSetupTabNames[next];
        const char* before = kSetupTabNames[1 - next];
        next = 1 - next;
        // Outside a transaction this opens one. ROLLBACK TO undoes the first update but leaves the
        // savepoint open, so the second update falls inside it too, and RELEASE then commits that
        // one.
        setupTabExec(db, "SAVEPOINT name");
        writeName(name);
        benchmark::DoNotOptimize(readName());
        setupTabExec(db, "ROLLBACK TO name");
        vantic::bench::require(readName() == before, "rolled back");
        writeName(name);
        vantic::bench::require(readName() == name, "written again");
        setupTabExec(db, "RELEASE name");
    }
};

SetupTabBenchDatabase& setupTabDatabase()
{
    static SetupTabBenchDatabase* database = new SetupTabBenchDatabase;
    return *database;
}

void BM_SetupTab_NameUndoRedo(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    // The first call builds the document, and it does so before the loop, so the building is not
    // timed.
    SetupTabBenchDocument& document = setupTabDocument();
    for (auto _ : state)
        document.nameUndoRedo();
    state.counters["channels"] = static_cast<double>(kSetupTabChannels);
}

void BM_SetupTab_SQLite(benchmark::State& state)
{
    SetupTabBenchDatabase& database = setupTabDatabase();
    for (auto _ : state)
        database.nameUndoRedo();
    state.counters["channels"] = static_cast<double>(kSetupTabChannels);
}

} // namespace

// The lambda runs during static initialisation, which registers both cases before main; the bool
// exists only to make that happen.
static const bool setupTabBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("SetupTab/NameUndoRedo", BM_SetupTab_NameUndoRedo),
                        benchmark::RegisterBenchmark("SQLite/NameUndoRedo", BM_SetupTab_SQLite)})
        bench->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
    return true;
}();

// These names must match the registered ones exactly, as they are how the two results are paired.
VANTIC_BENCH_RATIO("SetupTab/NameUndoRedo", "SQLite/NameUndoRedo", "setup name: commit, undo and redo");
