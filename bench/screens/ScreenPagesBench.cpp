// A setup of 50 screen pages with 40 value gauges each. The job: load every
// page (its colours, its font and its gauges) and format each gauge's sample
// value with the gauge's format text.
//
// The peer holds the same pages and gauge rows in SQLite and does the same
// work:
//   ours: Screen::loadPages over the open document (every page and its gauge
//         model built again), then each gauge's format text parsed and a
//         sample formatted; and the same from opening the file
//   SQLite: in one read transaction, each page's row and then its gauge rows
//         read page by page into plain records, then the same formatting;
//         and the same from opening the database file
// Both sides are checked for the same number of gauges and formatted text.
// Goal: within a small factor of SQLite; a 50-page setup opens in well under
// a second.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <sqlite3.h>

#include <screens/format/NumberFormat.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPartsFactory.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <array>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace screenpages {

namespace fs = std::filesystem;

// Both sizes go through scaled, so the loops and the check below work from kPages and kGauges and
// must not assume 50 and 40.
const int kPages = vantic::bench::scaled(50, 3);
const int kGauges = vantic::bench::scaled(40, 4);
// Gauge g takes entry g % 6: gauge 0 gets "999.9", gauge 7 gets "x". Keep empty texts out of this
// list, because readPages skips an empty format while formatPages goes by the result of getUtf8.
constexpr std::array<const char*, 6> kFormats{"999.9", "x", "0000", "+99.99", "Hms", "9999"};
constexpr double kSample = 1234.5678;

fs::path folder()
{
    // The folder is made at the first call and kept, so the setup file and the database file end
    // up side by side.
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("screen-pages-bench");
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Ties the installed factory to this object's life. The member is built before the constructor
// body hands out its address, and the destructor body uninstalls it before the member goes, so no
// pointer to a dead factory stays installed.
struct Parts {
    Parts() { setupparts::SetupPartsFactory::install(&factory); }
    ~Parts() { setupparts::SetupPartsFactory::install(nullptr); }
    screens::ScreenPartsFactory factory;
};

Parts& parts()
{
    // Installed at the first call and kept until the program ends; later calls only return it.
    // Each function here that creates a SetupModel calls parts() first.
    static Parts installed;
    return installed;
}

// One gauge row as the peer reads it. Only the format is used afterwards; the other fields are
// filled so that the peer also pays for reading and copying a whole row.
struct GaugeRecord {
    int64_t kind = 0;
    std::string name;
    int64_t x = 0, y = 0, width = 0, height = 0;
    std::string format;
};

struct PageRecord {
    int64_t id = 0;
    std::string name;
    int64_t colour = 0;
    std::vector<GaugeRecord> gauges;
};

// Page 0, the display's pages and new ones up to kPages, each with kGauges gauges.
const std::string& setupFile()
{
    // The lambda runs once, at the first call. If it throws, the static stays unset and the next
    // call builds the file again.
    static const std::string path = [] {
        parts();
        std::shared_ptr<SetupModel> made = SetupModel::createNew(2);
        zarn::String file = zarn::fromUtf8((folder() / "pages").string());
        made->ensureFileExtension(file);
        // Lives until the lambda returns, so it spans every page and gauge inserted below as well
        // as the save.
        SetupUndoSuspension quiet(*made);
        Screen& screen = dynamic_cast<Screen&>(made->screen());
        // Page 0 is put in front by hand, followed by the ids the screen reports, so the cut to
        // kPages further down cannot drop it.
        std::vector<uint16_t> ids{0};
        ids.insert(ids.end(), screen.pageIds().begin(), screen.pageIds().end());
        // New ids count up from 20, and an id that already has a page is passed over. With 12 ids
        // in the list and kPages at 50, the loop creates 38 pages.
        for (uint16_t next = 20; int(ids.size()) < kPages; ++next)
            if (!screen.page(next)) {
                screen.createPage(next);
                ids.push_back(next);
            }
        // The list can start out longer than kPages. With kPages at 3 it keeps page 0 and the next
        // two ids; the other pages stay in the document without added gauges, and both sides still
        // read them.
        ids.resize(size_t(kPages));
        for (const uint16_t id : ids) {
            const zarn::RCPtr<SetupItem> page = screen.page(id)->item();
            // Gauges already on the page count towards the total. A page holding 3 gets "Value 3"
            // up to "Value 39" when kGauges is 40, and a page with 40 or more gets none.
            for (int g = page->itemCount(TID_GAUGE); g < kGauges; ++g) {
                const zarn::RCPtr<SetupItem> gauge = page->insertItem(TID_GAUGE, -1);
                gauge->setUtf8(VID_NAME, ("Value " + std::to_string(g)).c_str());
                gauge->insertValueT<uint16_t>(VID_GAUGE, 6);
                // The remainders keep positions within 0 to 299 and 0 to 199 for any kGauges, well
                // inside int16_t. Gauge 39 lands at 273, 195; x first wraps at gauge 43 and y at
                // gauge 40.
                gauge->insertValueT<int16_t>(VID_POSX, int16_t(g * 7 % 300));
                gauge->insertValueT<int16_t>(VID_POSY, int16_t(g * 5 % 200));
                gauge->insertValueT<int16_t>(VID_SIZEX, 20);
                gauge->insertValueT<int16_t>(VID_SIZEY, 12);
                gauge->setUtf8(VID_FORMAT, kFormats[size_t(g) % kFormats.size()]);
            }
        }
        if (!made->saveAs(file))
            throw vantic::bench::Mismatch("the benchmark setup could not be saved");
        return zarn::toUtf8(file);
    }();
    return path;
}

void exec(sqlite3* db, const char* sql)
{
    // SQLite allocates the message, so it is copied into a string before sqlite3_free. It can also
    // stay null after a failure, hence the "unknown" text.
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown";
        sqlite3_free(error);
        throw vantic::bench::Mismatch("SQLite: " + text);
    }
}

// The same pages and gauges as rows, read from the setup file once.
const std::string& databaseFile()
{
    static const std::string path = [] {
        parts();
        // The rows come from the saved file, not from the model that wrote it, so both sides start
        // from the same stored data. The call to setupFile() also builds that file if nothing has
        // asked for it yet.
        const std::shared_ptr<SetupModel> source = SetupModel::create(zarn::fromUtf8(setupFile()));
        const Screen& screen = dynamic_cast<const Screen&>(source->screen());
        const std::string file = (folder() / "pages.db").string();
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // Plain CREATE TABLE fails when the table exists, and exec then throws, so the database
        // file must not hold these tables yet.
        exec(db, "CREATE TABLE pages(id INTEGER PRIMARY KEY, name TEXT, colour INTEGER)");
        // Without a rowid the rows are stored in the order of the key (page, idx). Reading one
        // page's gauges in idx order is then a single range scan with no sort and no second
        // lookup.
        exec(db, "CREATE TABLE gauges(page INTEGER, idx INTEGER, kind INTEGER, name TEXT, x INTEGER, y INTEGER, "
                 "w INTEGER, h INTEGER, format TEXT, PRIMARY KEY(page, idx)) WITHOUT ROWID");
        // One transaction around all inserts; otherwise each row would be its own commit with its
        // own write to disk.
        exec(db, "BEGIN");
        sqlite3_stmt* page = nullptr;
        sqlite3_stmt* gauge = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO pages VALUES(?, ?, ?)", -1, &page, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO gauges VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &gauge, nullptr);
        for (const auto& [id, held] : screen.pages()) {
            sqlite3_bind_int(page, 1, id);
            const std::string name = zarn::toUtf8(held->name());
            // SQLITE_TRANSIENT makes SQLite copy the text. The binding outlives the reset below,
            // while the string is gone at the end of this pass.
            sqlite3_bind_text(page, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            // The column carries the red part of the page's colour. The check compares gauges and
            // characters, not colours.
            sqlite3_bind_int(page, 3, held->screenColour().red);
            sqlite3_step(page);
            sqlite3_reset(page);
            const zarn::RCPtr<SetupItem> item = held->item();
            for (int g = 0, count = item->itemCount(TID_GAUGE); g < count; ++g) {
                const zarn::RCPtr<SetupItem> row = item->item(TID_GAUGE, g);
                std::string text, format;
                row->getUtf8(VID_NAME, text);
                row->getUtf8(VID_FORMAT, format);
                uint16_t kind = 0;
                int16_t x = 0, y = 0, w = 0, h = 0;
                row->getValueTP(VID_GAUGE, &kind);
                row->getValueTP(VID_POSX, &x);
                row->getValueTP(VID_POSY, &y);
                row->getValueTP(VID_SIZEX, &w);
                row->getValueTP(VID_SIZEY, &h);
                sqlite3_bind_int(gauge, 1, id);
                sqlite3_bind_int(gauge, 2, g);
                sqlite3_bind_int(gauge, 3, kind);
                sqlite3_bind_text(gauge, 4, text.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(gauge, 5, x);
                sqlite3_bind_int(gauge, 6, y);
                sqlite3_bind_int(gauge, 7, w);
                sqlite3_bind_int(gauge, 8, h);
                sqlite3_bind_text(gauge, 9, format.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(gauge);
                sqlite3_reset(gauge);
            }
        }
        // Statements are finalized before sqlite3_close, which refuses to close a connection that
        // still has some.
        sqlite3_finalize(page);
        sqlite3_finalize(gauge);
        exec(db, "COMMIT");
        sqlite3_close(db);
        return file;
    }();
    return path;
}

// Two totals stand for the whole output. The character total notices a text of another length even
// when the number of gauges agrees.
struct Formatted {
    size_t gauges = 0;
    size_t characters = 0;
};

// One parse and one sample per format text, on both sides.
void formatSample(const std::string& text, Formatted& result, std::string& scratch)
{
    // A new NumberFormat for each gauge, so the parse is paid every time and nothing is reused
    // between gauges with the same text.
    NumberFormat format;
    format.parse(text);
    // Emptied so that the size added below counts this sample alone; the string keeps its
    // capacity, which spares an allocation per gauge.
    scratch.clear();
    format.toNarrowText(scratch, kSample);
    ++result.gauges;
    result.characters += scratch.size();
}

Formatted formatPages(const Screen& screen)
{
    Formatted result;
    std::string text, scratch;
    for (const auto& [id, page] : screen.pages())
        for (const std::shared_ptr<Gauge>& gauge : page->gaugeModel()) {
            // A gauge that yields no format text is left out of both totals, just as readPages
            // leaves out an empty format.
            text.clear();
            if (gauge->item()->getUtf8(VID_FORMAT, text))
                formatSample(text, result, scratch);
        }
    return result;
}

// Reads all rows into records first and formats afterwards, so the formatting runs outside the
// transaction. Both statements are prepared here and not by the caller, which makes their
// preparation part of each timed pass.
Formatted readPages(sqlite3* db)
{
    sqlite3_stmt* pages = nullptr;
    sqlite3_stmt* gauges = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, name, colour FROM pages ORDER BY id", -1, &pages, nullptr);
    sqlite3_prepare_v2(db, "SELECT kind, name, x, y, w, h, format FROM gauges WHERE page = ? ORDER BY idx", -1,
                       &gauges, nullptr);
    // One read transaction lets the page query and the many gauge queries see the same state and
    // take the file lock once.
    exec(db, "BEGIN");
    std::vector<PageRecord> records;
    while (sqlite3_step(pages) == SQLITE_ROW) {
        PageRecord page;
        page.id = sqlite3_column_int64(pages, 0);
        // A NULL column gives a null pointer, which must not reach std::string. The text belongs
        // to the statement and is valid only until its next step or reset, so it is copied at
        // once.
        if (const unsigned char* name = sqlite3_column_text(pages, 1))
            page.name = reinterpret_cast<const char*>(name);
        page.colour = sqlite3_column_int64(pages, 2);
        sqlite3_bind_int64(gauges, 1, page.id);
        while (sqlite3_step(gauges) == SQLITE_ROW) {
            GaugeRecord gauge;
            gauge.kind = sqlite3_column_int64(gauges, 0);
            if (const unsigned char* name = sqlite3_column_text(gauges, 1))
                gauge.name = reinterpret_cast<const char*>(name);
            gauge.x = sqlite3_column_int64(gauges, 2);
            gauge.y = sqlite3_column_int64(gauges, 3);
            gauge.width = sqlite3_column_int64(gauges, 4);
            gauge.height = sqlite3_column_int64(gauges, 5);
            if (const unsigned char* format = sqlite3_column_text(gauges, 6))
                gauge.format = reinterpret_cast<const char*>(format);
            page.gauges.push_back(std::move(gauge));
        }
        // The gauge statement is used again for the next page, and SQLite accepts a new binding
        // only after a reset.
        sqlite3_reset(gauges);
        records.push_back(std::move(page));
    }
    exec(db, "COMMIT");
    sqlite3_finalize(pages);
    sqlite3_finalize(gauges);
    Formatted result;
    std::string scratch;
    for (const PageRecord& page : records)
        for (const GaugeRecord& gauge : page.gauges)
            if (!gauge.format.empty())
                formatSample(gauge.format, result, scratch);
    return result;
}

// What SQLite formats, to check our side against.
const Formatted& expected()
{
    // The first call sets off the whole chain: databaseFile() builds the database from
    // setupFile(), which builds the setup.
    static const Formatted counted = [] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(databaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        const Formatted result = readPages(db);
        sqlite3_close(db);
        return result;
    }();
    return counted;
}

void check(const Formatted& result, const char* side)
{
    // The lower limit stops two empty results from passing as equal. With 50 pages of 40 gauges at
    // least 1000 must have been formatted, with 3 of 4 at least 6.
    vantic::bench::require(result.gauges == expected().gauges && result.characters == expected().characters &&
                               result.gauges >= size_t(kPages) * size_t(kGauges) / 2,
                           std::string(side) + " formatted other gauges than expected");
}

void BM_ScreenLoadPages(benchmark::State& state)
{
    parts();
    // The shared pointer is held for the whole loop because screen is only a reference into this
    // model.
    const std::shared_ptr<SetupModel> model = SetupModel::create(zarn::fromUtf8(setupFile()));
    Screen& screen = dynamic_cast<Screen&>(model->screen());
    // Called for its effect: the files and totals are ready before the first pass starts.
    expected();
    for (auto _ : state) {
        screen.loadPages();
        const Formatted result = formatPages(screen);
        benchmark::DoNotOptimize(result.characters);
        // The comparison is kept out of the measured time, here and in the other three benchmarks.
        state.PauseTiming();
        check(result, "Screen::loadPages");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenLoadPages)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_SqliteReadPages(benchmark::State& state)
{
    sqlite3* db = nullptr;
    // The connection stays open over all passes, as the document does in BM_ScreenLoadPages, so
    // neither of the two measures opening.
    sqlite3_open_v2(databaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    expected();
    for (auto _ : state) {
        const Formatted result = readPages(db);
        benchmark::DoNotOptimize(result.characters);
        state.PauseTiming();
        check(result, "SQLite");
        state.ResumeTiming();
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteReadPages)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_ScreenOpenSetup(benchmark::State& state)
{
    parts();
    const zarn::String path = zarn::fromUtf8(setupFile());
    expected();
    for (auto _ : state) {
        // The model is created and destroyed in each pass. It goes out of scope after
        // ResumeTiming, so tearing it down is measured too.
        const std::shared_ptr<SetupModel> model = SetupModel::create(path);
        const Formatted result = formatPages(dynamic_cast<Screen&>(model->screen()));
        benchmark::DoNotOptimize(result.characters);
        state.PauseTiming();
        check(result, "the opened setup");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenOpenSetup)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_SqliteOpenPages(benchmark::State& state)
{
    const std::string path = databaseFile();
    expected();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        const Formatted result = readPages(db);
        // Closed before the timer pauses, so the cost of closing counts here as the model's
        // destruction does in BM_ScreenOpenSetup.
        sqlite3_close(db);
        benchmark::DoNotOptimize(result.characters);
        state.PauseTiming();
        check(result, "the opened database");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteOpenPages)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace screenpages
} // namespace

// The first two strings repeat the benchmark function names, so renaming a function means changing
// them here as well.
VANTIC_BENCH_RATIO("BM_ScreenLoadPages", "BM_SqliteReadPages", "screen pages: load 50 x 40 + format");
VANTIC_BENCH_RATIO("BM_ScreenOpenSetup", "BM_SqliteOpenPages", "screen pages: open file + format");
