// The screen library over a folder of 50 setup files of 5 pages of gauges:
// every tile's picture at 100 x 60, the folder source loaded through the
// cache context until each row's item gives its thumbnail.
//   Cold: an empty cache folder; each file is opened, its pages drawn and
//   stored. The counter ms_per_page is the wall-clock time per page.
//   Warm: a new cache context over the filled cache folder (its memory cache
//   empty, its disk cache full): the cache data and the stored pictures are
//   read and decoded.
// The peer does the warm case's reading: SQLite opening the cache's own
// database read-only and looking up the files' path keys in its key-value
// table, as the file source does, and libpng decoding the same stored page
// pictures. Before timing, one page picture decoded by libpng must equal the
// cache context's own decoding of it.
//
// The work runs on the cache context's workers and comes back on the GUI
// thread at the animation timer's tick, so the ratio compares wall-clock time.
//   bench_screen_library --benchmark_filter=Warm

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"
#include "LibpngPeer.h"
#include <sqlite3.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include <opalite5/Identifiers.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/library/ScreenLibraryCacheData.h>
#include <screens/library/ScreenLibraryFiles.h>
#include <screens/library/ScreenLibrarySourceDir.h>
#include <screens/library/ScreenLibrarySourceFile.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPartsFactory.h>
#include <screens/pages/ScreenPictureDecoderWx.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/gui/wx/cache/CacheContextDefault.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/os/Files.h"
#include "zarn/thread/MessageDelegateServer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zarn::gui::wx::CacheContextDefault;

const int kLibraryFiles = vantic::bench::scaled(50, 3);
const int kLibraryPages = vantic::bench::scaled(5, 2);
const int kLibraryGauges = 4;
const wxSize kTileSize(100, 60);
// Not a timing: a run that delivers nothing for this long is broken.
constexpr auto kLibraryTimeout = std::chrono::seconds(300);

fs::path libraryFolder()
{
    return vantic::bench::scratchFolder("screen_library");
}

zarn::String libraryString(const fs::path& path)
{
    return zarn::fromUtf8(path.string());
}

std::vector<uint8_t> readLibraryBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The gauge kinds the palette offers.
std::vector<uint16_t> libraryGaugeKinds()
{
    std::vector<uint16_t> kinds;
    for (uint16_t code = 1; code < 256; ++code)
        if (code != GaugeFactory::kGroupCode && GaugeFactory::findRow(code) != nullptr)
            kinds.push_back(code);
    return kinds;
}

// The document parts, the page pictures' decoder and the setup files, made once.
struct LibraryFixture {
    screens::ScreenPartsFactory factory;
    fs::path setups;
    std::vector<zarn::String> paths;

    LibraryFixture()
    {
        setupparts::SetupPartsFactory::install(&factory);
        screens::installScreenPictureDecoder();
        setups = libraryFolder() / "setups";
        fs::create_directories(setups);
        const std::vector<uint16_t> kinds = libraryGaugeKinds();
        vantic::bench::require(!kinds.empty(), "gauge kinds");
        for (int f = 0; f < kLibraryFiles; ++f)
            paths.push_back(makeSetup(f, kinds));
    }

    // Display 2's setup with its first pages kept, each with gauges of kinds
    // and places that differ from file to file and page to page.
    zarn::String makeSetup(int f, const std::vector<uint16_t>& kinds)
    {
        zarn::String path = libraryString(setups / ("setup-" + std::to_string(100 + f)));
        {
            const std::shared_ptr<SetupModel> made = SetupModel::createNew(2);
            made->ensureFileExtension(path);
            vantic::bench::require(made->saveAs(path), "setup file written");
        }
        const std::shared_ptr<SetupModel> model = SetupModel::create(path);
        vantic::bench::require(model != nullptr, "setup file opened");
        Screen* screen = dynamic_cast<Screen*>(&model->screen());
        vantic::bench::require(screen != nullptr, "setup has screens");
        const Screen::Size size = screen->screenSize();
        // Page 0 stays as it is; the pages after it are the library's.
        std::vector<uint16_t> ids = screen->pageIds();
        std::erase(ids, uint16_t(0));
        {
            SetupUndoScope scope(*model, zarn::String(u"Library"));
            for (size_t p = 0; p < ids.size(); ++p) {
                ScreenPage& page = *screen->page(ids[p]);
                if (int(p) >= kLibraryPages) {
                    page.item()->remove();
                    continue;
                }
                const int cellWidth = int(size.width) / kLibraryGauges;
                for (int g = 0; g < kLibraryGauges; ++g) {
                    const uint16_t kind = kinds[size_t(f * 7 + int(p) * 3 + g) % kinds.size()];
                    const zarn::RCPtr<SetupItem> item = page.item()->insertItem(TID_GAUGE, -1);
                    std::shared_ptr<Gauge> gauge = GaugeFactory::createGauge(&page.gaugeModel(), item, kind);
                    // Moved by the file and the page: no two pictures alike.
                    gauge->create(GaugeRect(g * cellWidth + 2 + f, 4 + int(p) * 8 + g * 3, cellWidth / 2,
                                            int(size.height) / 2));
                    page.gaugeModel().appendAndRenumber(gauge, *page.gaugeModel().root());
                }
            }
            scope.close();
        }
        vantic::bench::require(model->save(), "setup file saved");
        model->close();
        return path;
    }
};

LibraryFixture& libraryFixture()
{
    static LibraryFixture* fixture = new LibraryFixture;
    return *fixture;
}

// One round of the GUI thread's share: what the workers posted, the cache
// context's results at the animation timer's tick, the toolkit's events.
// Without a program's event loop the tick is given here, as the loop would.
bool pumpLibrary()
{
    zarn::MessageDelegateServer& server = zarn::MessageDelegateServer::instance();
    const std::size_t ran = server.manualDispatcher().pump();
    zarn::gui::wx::AnimTimer::instance()->onTick();
    const std::size_t after = server.manualDispatcher().pump();
    if (wxTheApp != nullptr) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
    return ran + after != 0;
}

// A folder source over the setups with its own cache context.
struct LibraryRun {
    std::unique_ptr<CacheContextDefault> context;
    std::shared_ptr<ScreenLibrarySourceDir> source;
    std::vector<bool> ready;

    explicit LibraryRun(const fs::path& cacheFolder)
        : context(std::make_unique<CacheContextDefault>(libraryString(cacheFolder))),
          source(std::make_shared<ScreenLibrarySourceDir>(context.get(), libraryString(libraryFixture().setups),
                                                          false))
    {
        source->load();
    }
    ~LibraryRun()
    {
        source.reset();
        context.reset();
        zarn::MessageDelegateServer::instance().clearPending();
    }

    // Every file has its source with data and the pages add up.
    bool listed() const
    {
        const auto& placeholders = source->placeholders();
        if (placeholders.size() != size_t(kLibraryFiles))
            return false;
        for (const auto& placeholder : placeholders)
            if (!placeholder.source || !placeholder.source->data())
                return false;
        return source->count() == size_t(kLibraryFiles * kLibraryPages);
    }

    // Asks every row not ready for its tile; true when each has its picture.
    bool allTiles()
    {
        if (!listed())
            return false;
        ready.resize(source->count(), false);
        bool all = true;
        wxBitmap bitmap;
        for (size_t row = 0; row < ready.size(); ++row) {
            if (ready[row])
                continue;
            const auto item = source->getItem(int(row));
            ready[row] = item && item->getThumbnail(bitmap, kTileSize) && bitmap.IsOk();
            all = all && ready[row];
        }
        return all;
    }

    // Pumps the GUI thread's share until every tile has its picture; waits
    // briefly for the workers only when nothing came back.
    void untilAllTiles()
    {
        zarn::MessageDelegateServer& server = zarn::MessageDelegateServer::instance();
        const auto end = std::chrono::steady_clock::now() + kLibraryTimeout;
        while (!allTiles()) {
            const uint64_t seen = server.postGeneration();
            if (pumpLibrary())
                continue;
            vantic::bench::require(std::chrono::steady_clock::now() < end,
                                   "the screen library gave not every tile its picture within five minutes");
            server.waitForPost(seen, std::chrono::milliseconds(1));
        }
    }
};

// The warm cache folder, filled once by a cold run, and what the peer reads
// of it: the files' path keys, their cache-data keys and the page pictures.
struct WarmCache {
    fs::path folder;
    std::vector<std::string> pathKeys;
    std::vector<std::string> dataKeys;
    std::vector<std::string> pictures;
    std::vector<std::string> pictureKeys;

    WarmCache() : folder(libraryFolder() / "warm-cache")
    {
        LibraryFixture& fixture = libraryFixture();
        {
            LibraryRun fill(folder);
            fill.untilAllTiles();
        }
        CacheContextDefault context(libraryString(folder));
        for (const zarn::String& path : fixture.paths) {
            pathKeys.push_back(screenLibraryPathKey(path));
            dataKeys.push_back(context.value(pathKeys.back()));
            vantic::bench::require(dataKeys.back().size() == 40, "cache data keyed by the file's path");
            const auto data = readScreenLibraryCacheData(context.objectPath(dataKeys.back()));
            vantic::bench::require(data->pages.size() == size_t(kLibraryPages), "cache data holds every page");
            for (const ScreenLibraryPageEntry& entry : data->pages) {
                const zarn::String picture = context.objectPath(entry.image_hash);
                vantic::bench::require(!picture.empty(), "page picture stored");
                pictures.push_back(zarn::toUtf8(picture));
                pictureKeys.push_back(entry.image_hash);
            }
        }
        std::vector<std::string> distinct = pictureKeys;
        std::sort(distinct.begin(), distinct.end());
        vantic::bench::require(std::unique(distinct.begin(), distinct.end()) == distinct.end(),
                               "every page has a picture of its own");
    }
};

WarmCache& warmCache()
{
    static WarmCache* cache = new WarmCache;
    return *cache;
}

// The peer's database: the cache's own, read-only, with its path lookup.
struct LibraryDatabase {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;

    explicit LibraryDatabase(const fs::path& cacheFolder)
    {
        const std::string file = (cacheFolder / "index.db").string();
        vantic::bench::require(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
                               "cache database opened read-only: " + file);
        vantic::bench::require(
            sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK,
            std::string("cache table read: ") + sqlite3_errmsg(db));
    }
    ~LibraryDatabase()
    {
        sqlite3_finalize(select);
        sqlite3_close(db);
    }

    std::string value(const std::string& key)
    {
        sqlite3_reset(select);
        sqlite3_bind_text(select, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (sqlite3_step(select) != SQLITE_ROW)
            return {};
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        return text != nullptr ? std::string(text) : std::string();
    }
};

// libpng's picture equals the cache context's decoding of it, in RGB.
bool samePixels(const std::string& picture)
{
    const std::vector<uint8_t> bytes = readLibraryBytes(picture);
    const wxImage ours = CacheContextDefault::decodePng(bytes);
    std::vector<uint8_t> rgba;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!ours.IsOk() || !vantic::bench::libpngDecode(bytes, rgba, width, height))
        return false;
    if (int(width) != ours.GetWidth() || int(height) != ours.GetHeight())
        return false;
    const unsigned char* rgb = ours.GetData();
    for (size_t i = 0; i < size_t(width) * height; ++i)
        if (rgb[i * 3] != rgba[i * 4] || rgb[i * 3 + 1] != rgba[i * 4 + 1] || rgb[i * 3 + 2] != rgba[i * 4 + 2])
            return false;
    return true;
}

double librarySeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ScreenLibrary_Cold(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    libraryFixture();
    double seconds = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path cache = libraryFolder() / ("cold-cache-" + std::to_string(round++));
        fs::remove_all(cache);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        {
            LibraryRun run(cache);
            run.untilAllTiles();
            seconds += librarySeconds(start);
            state.PauseTiming();
        }
        fs::remove_all(cache);
        state.ResumeTiming();
    }
    const double pages = double(kLibraryFiles * kLibraryPages);
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = seconds * 1000.0 / (pages * double(state.iterations()));
}

void BM_ScreenLibrary_Warm(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    const WarmCache& warm = warmCache();
    for (auto _ : state) {
        {
            LibraryRun run(warm.folder);
            run.untilAllTiles();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["pages"] = double(warm.pictures.size());
}

void BM_ScreenLibrary_SQLiteLibpng(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    const WarmCache& warm = warmCache();
    if (warm.pictures.empty() || !samePixels(warm.pictures.front())) {
        state.SkipWithError("libpng's page picture differs from the cache context's decoding of it");
        return;
    }
    std::vector<uint8_t> rgba;
    for (auto _ : state) {
        LibraryDatabase database(warm.folder);
        for (size_t f = 0; f < warm.pathKeys.size(); ++f)
            vantic::bench::require(database.value(warm.pathKeys[f]) == warm.dataKeys[f], "cache data key read");
        for (const std::string& picture : warm.pictures) {
            png_uint_32 width = 0;
            png_uint_32 height = 0;
            vantic::bench::require(vantic::bench::libpngDecode(readLibraryBytes(picture), rgba, width, height),
                                   "page picture decoded");
            benchmark::DoNotOptimize(rgba.data());
        }
    }
    state.counters["pages"] = double(warm.pictures.size());
}

} // namespace

static const bool screenLibraryBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("ScreenLibrary/Cold", BM_ScreenLibrary_Cold),
                        benchmark::RegisterBenchmark("ScreenLibrary/Warm", BM_ScreenLibrary_Warm),
                        benchmark::RegisterBenchmark("SQLiteLibpng/Warm", BM_ScreenLibrary_SQLiteLibpng)})
        bench->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
    return true;
}();

VANTIC_BENCH_RATIO_REAL("ScreenLibrary/Warm", "SQLiteLibpng/Warm", "screen library tiles from a warm disk cache");
