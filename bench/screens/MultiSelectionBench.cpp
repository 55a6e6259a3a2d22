// 200 gauges of five kinds (bar, needle, warning, shape, menu) selected on
// one page. The jobs: build the rows they share, and write one colour to all
// of them through the shared row.
//
// The peer holds the same property rows in an in-memory SQLite database,
// one row per gauge and property (gauge, order, category, key, kind, value):
//   ours: MultiProperties::showSelection over the 200 gauges (each key under
//         the same category and of the same kind in all of them becomes one
//         combined row, in order of first appearance); then a colour text set
//         on the combined colour row, which writes every gauge not holding it
//         as one edit
//   SQLite: the shared rows by one grouped query (same category, key and
//         kind in every gauge, ordered by first appearance); the colour by
//         one UPDATE of the gauges not holding it, in a transaction
// Both sides are checked first for the same shared rows and, after a write,
// for the same stored colour in every gauge.
// Goal: combining 200 gauges fits one frame (well under 16 ms).

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "SqliteStatement.h"
#include <sqlite3.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/MultiProperties.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPartsFactory.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace multiselection {

const int kGauges = vantic::bench::scaled(200, 10);
// Bar, needle, warning, shape and menu: all of them have a line colour.
constexpr std::array<uint16_t, 5> kKinds{1, 28, 12, 14, 31};
const std::array<std::string, 2> kColours{"#FF102030", "#FF405060"};

struct Parts {
    Parts() { setupparts::SetupPartsFactory::install(&factory); }
    ~Parts() { setupparts::SetupPartsFactory::install(nullptr); }
    screens::ScreenPartsFactory factory;
};

struct SharedRow {
    std::string category;
    std::string key;
    bool operator==(const SharedRow&) const = default;
};

// One new setup whose first page holds the gauges, all of them selected.
struct Fixture {
    Fixture()
    {
        static Parts parts;
        setup = SetupModel::createNew(2);
        Screen& screen = dynamic_cast<Screen&>(setup->screen());
        page = screen.page(screen.pageIds().front());
        vantic::bench::require(page != nullptr, "the new setup has a page");
        {
            SetupUndoSuspension quiet(*setup);
            for (int g = 0; g < kGauges; ++g) {
                const uint16_t kind = kKinds[size_t(g) % kKinds.size()];
                std::shared_ptr<Gauge> gauge =
                    page->gaugeModel().addGauge(kind, {int16_t(g % 20 * 15), int16_t(g / 20 * 20), 40, 30});
                vantic::bench::require(gauge != nullptr, "gauge kind " + std::to_string(kind) + " is made");
                held.push_back(gauge);
                gauges.push_back(gauge.get());
            }
        }
        view = std::make_unique<MultiProperties>(setup.get());
    }

    void combine()
    {
        view->disconnectAll();
        view->clearProperties();
        view->showSelection(*view, gauges);
    }
    std::vector<SharedRow> rows() const
    {
        std::vector<SharedRow> out;
        for (const auto& row : view->flatList().rows())
            out.push_back({zarn::toUtf8(row->description->categoryKey), zarn::toUtf8(row->description->key)});
        return out;
    }
    // The combined row of the first colour every kind has.
    zarn::Property* colourRow() const
    {
        for (const auto& row : view->flatList().rows()) {
            const std::string key = zarn::toUtf8(row->description->key);
            if (key.size() > 6 && key.compare(key.size() - 6, 6, "Colour") == 0 && row->property->isMulti())
                return row->property.get();
        }
        return nullptr;
    }

    std::shared_ptr<SetupModel> setup;
    ScreenPage* page = nullptr;
    std::vector<std::shared_ptr<Gauge>> held;
    std::vector<Gauge*> gauges;
    std::unique_ptr<MultiProperties> view;
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

using vantic::bench::execSql;
using vantic::bench::SqliteStatement;

sqlite3* openMemory()
{
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        throw vantic::bench::Mismatch("SQLite: no database in memory");
    execSql(db, "CREATE TABLE props(gauge INTEGER, ord INTEGER, category TEXT, key TEXT, kind INTEGER, value TEXT, "
                "PRIMARY KEY(gauge, category, key)) WITHOUT ROWID");
    return db;
}

// The gauges' property rows as the peer holds them, in memory.
struct Peer {
    Peer() : db(openMemory())
    {
        Fixture& f = fixture();
        execSql(db, "BEGIN");
        SqliteStatement insert(db, "INSERT INTO props VALUES(?, ?, ?, ?, ?, ?)");
        int order = 0;
        // A property's kind: the first one met with which it combines, so the
        // peer's kind is what a combined row asks of its sources.
        std::vector<zarn::Property*> kinds;
        auto kindOf = [&kinds](zarn::Property* property) {
            for (size_t k = 0; k < kinds.size(); ++k) {
                zarn::Property* pair[] = {kinds[k], property};
                if (kinds[k]->key() == property->key() && kinds[k]->makeMulti(pair, 2))
                    return int(k);
            }
            kinds.push_back(property);
            return int(kinds.size() - 1);
        };
        for (size_t g = 0; g < f.gauges.size(); ++g) {
            for (const auto& row : f.gauges[g]->properties().flatList().rows()) {
                if (!row->description || !row->property ||
                    (row->description->flags & zarn::PropertyDescription::kNoMulti) != 0)
                    continue;
                insert.bind(1, int(g))
                    .bind(2, order++)
                    .bind(3, zarn::toUtf8(row->description->categoryKey))
                    .bind(4, zarn::toUtf8(row->property->key()))
                    .bind(5, kindOf(row->property.get()))
                    .bind(6, zarn::toUtf8(row->property->valueText()))
                    .run();
            }
        }
        execSql(db, "COMMIT");
        // A key is shared when every gauge has it under the same category and
        // of one kind: one kind in the group and as many rows as gauges.
        shared = std::make_unique<SqliteStatement>(db, "SELECT category, key FROM props GROUP BY category, key "
                                                       "HAVING COUNT(*) = ?1 AND COUNT(DISTINCT kind) = 1 "
                                                       "ORDER BY MIN(ord)");
        update = std::make_unique<SqliteStatement>(db, "UPDATE props SET value = ?1 WHERE key = ?2 AND value <> ?1");
        holding = std::make_unique<SqliteStatement>(db, "SELECT COUNT(*) FROM props WHERE key = ?1 AND value = ?2");
    }
    ~Peer()
    {
        shared.reset();
        update.reset();
        holding.reset();
        sqlite3_close(db);
    }
    std::vector<SharedRow> rows()
    {
        std::vector<SharedRow> out;
        shared->bind(1, kGauges);
        while (shared->step())
            out.push_back({shared->text(0), shared->text(1)});
        shared->reset();
        return out;
    }
    void write(const std::string& key, const std::string& colour)
    {
        execSql(db, "BEGIN");
        update->bind(1, colour).bind(2, key).run();
        execSql(db, "COMMIT");
    }
    int holdingCount(const std::string& key, const std::string& colour)
    {
        holding->bind(1, key).bind(2, colour);
        holding->step();
        const int count = int(holding->column(0));
        holding->reset();
        return count;
    }

    sqlite3* db = nullptr;
    std::unique_ptr<SqliteStatement> shared;
    std::unique_ptr<SqliteStatement> update;
    std::unique_ptr<SqliteStatement> holding;
};

Peer& peer()
{
    static Peer made;
    return made;
}

// Both sides agree on the shared rows, and on the colour every gauge holds
// after one write.
void checkOnce()
{
    static const bool checked = [] {
        Fixture& f = fixture();
        f.combine();
        const std::vector<SharedRow> ours = f.rows();
        vantic::bench::require(!ours.empty(), "the five kinds share rows");
        vantic::bench::require(ours == peer().rows(), "the same shared rows on both sides");
        zarn::Property* row = f.colourRow();
        vantic::bench::require(row != nullptr, "the five kinds share a colour");
        const std::string key = zarn::toUtf8(row->key());
        row->setStringValue(zarn::fromUtf8(kColours[0]));
        peer().write(key, kColours[0]);
        const std::string stored = zarn::toUtf8(row->valueText());
        vantic::bench::require(row->hasSingleValue(), "one colour in every gauge");
        peer().write(key, stored);  // the text as our side shows it
        vantic::bench::require(peer().holdingCount(key, stored) == kGauges, "the peer holds it in every gauge");
        int holding = 0;
        for (Gauge* gauge : f.gauges)
            for (const auto& own : gauge->properties().flatList().rows())
                if (own->property && own->property->key() == row->key() &&
                    zarn::toUtf8(own->property->valueText()) == stored)
                    ++holding;
        vantic::bench::require(holding == kGauges, "every gauge holds the colour");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void BM_MultiSelectionCombine(benchmark::State& state)
{
    checkOnce();
    Fixture& f = fixture();
    for (auto _ : state) {
        f.combine();
        benchmark::DoNotOptimize(f.view->flatList().rows().size());
    }
    state.SetItemsProcessed(state.iterations() * kGauges);
}
BENCHMARK(BM_MultiSelectionCombine)->Apply(vantic::bench::fair);

void BM_SQLiteSharedRows(benchmark::State& state)
{
    checkOnce();
    Peer& p = peer();
    for (auto _ : state)
        benchmark::DoNotOptimize(p.rows().size());
    state.SetItemsProcessed(state.iterations() * kGauges);
}
BENCHMARK(BM_SQLiteSharedRows)->Apply(vantic::bench::fair);

void BM_MultiSelectionWriteColour(benchmark::State& state)
{
    checkOnce();
    Fixture& f = fixture();
    f.combine();
    zarn::Property* row = f.colourRow();
    size_t next = 1;
    for (auto _ : state) {
        // Alternating colours: every write changes all gauges.
        row->setStringValue(zarn::fromUtf8(kColours[next++ % 2]));
    }
    state.SetItemsProcessed(state.iterations() * kGauges);
}
BENCHMARK(BM_MultiSelectionWriteColour)->Apply(vantic::bench::fair);

void BM_SQLiteWriteColour(benchmark::State& state)
{
    checkOnce();
    Fixture& f = fixture();
    f.combine();
    const std::string key = zarn::toUtf8(f.colourRow()->key());
    Peer& p = peer();
    size_t next = 1;
    for (auto _ : state)
        p.write(key, kColours[next++ % 2]);
    state.SetItemsProcessed(state.iterations() * kGauges);
}
BENCHMARK(BM_SQLiteWriteColour)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("BM_MultiSelectionCombine", "BM_SQLiteSharedRows", "shared rows of 200 gauges: ours / SQLite");
VANTIC_BENCH_RATIO("BM_MultiSelectionWriteColour", "BM_SQLiteWriteColour", "one colour to 200 gauges: ours / SQLite");

} // namespace multiselection
} // namespace
