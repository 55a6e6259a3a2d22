// The objects of an ECU definition found by address: 100,000 parameters at
// random ranges in two address extensions, then 100,000 range queries.
//
//   ours: Zin::objectsAt over the definition's address index
//   peer: SQLite's rtree_i32 over the same intervals (extension and address
//         as two dimensions), one prepared query stepped per range
// Every query's objects, sorted, are the same on both sides (checked) before
// timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "SqliteStatement.h"

#include <zarncom/definition/Zin.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

size_t objectsBenchCount() { return vantic::bench::scaled<size_t>(100'000, 200); }

// Two extensions of 16 MiB each (16 KiB for the smoke run, so that ranges still meet).
uint32_t objectsBenchSpace() { return vantic::bench::scaled<uint32_t>(1u << 24, 1u << 14); }

struct ObjectsBenchRange {
    uint32_t address;
    uint32_t size;
    uint16_t extension;
};

std::vector<ObjectsBenchRange> objectsBenchRanges(uint32_t seed, uint32_t maxSize)
{
    std::vector<ObjectsBenchRange> out;
    out.reserve(objectsBenchCount());
    uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    while (out.size() < objectsBenchCount()) {
        const uint32_t address = (next() >> 4) % objectsBenchSpace();
        const uint32_t size = 1 + (next() >> 8) % maxSize;
        const auto extension = static_cast<uint16_t>((next() >> 16) & 1);
        out.push_back({address, size, extension});
    }
    return out;
}

const std::vector<ObjectsBenchRange>& objectsBenchObjects()
{
    static const std::vector<ObjectsBenchRange> objects = objectsBenchRanges(12345, 256);
    return objects;
}

const std::vector<ObjectsBenchRange>& objectsBenchQueries()
{
    static const std::vector<ObjectsBenchRange> queries = objectsBenchRanges(777, 64);
    return queries;
}

struct ObjectsBenchOurs {
    ObjectsBenchOurs()
    {
        for (const ObjectsBenchRange& r : objectsBenchObjects())
            zin.parameters.append(std::make_unique<zarncom::Parameter>(
                &zin, u"p", zarncom::DataRef(r.address, r.size, r.extension)));
        // The index is built on the first query, not in the timed loop.
        benchmark::DoNotOptimize(zin.objectsAt(zarncom::DataRef(0, 1, 0)));
    }
    std::vector<int64_t> ids(const ObjectsBenchRange& q) const
    {
        std::vector<int64_t> out;
        for (zarncom::EcuObject* object : zin.objectsAt(zarncom::DataRef(q.address, q.size, q.extension)))
            out.push_back(object->listIndex());
        std::sort(out.begin(), out.end());
        return out;
    }
    zarncom::Zin zin;
};

class ObjectsBenchSqlite {
public:
    ObjectsBenchSqlite()
    {
        vantic::bench::require(sqlite3_open(":memory:", &db_) == SQLITE_OK, "SQLite could not open a database");
        exec("CREATE VIRTUAL TABLE ranges USING rtree_i32(id, ext0, ext1, lo, hi)");
        exec("BEGIN");
        {
            vantic::bench::SqliteStatement insert(db_, "INSERT INTO ranges VALUES (?, ?, ?, ?, ?)");
            int64_t id = 0;
            for (const ObjectsBenchRange& r : objectsBenchObjects()) {
                insert.bind(1, id++).bind(2, int(r.extension)).bind(3, int(r.extension));
                insert.bind(4, int64_t(r.address)).bind(5, int64_t(r.address) + r.size - 1).run();
            }
        }
        exec("COMMIT");
        query_ = std::make_unique<vantic::bench::SqliteStatement>(
            db_, "SELECT id FROM ranges WHERE ext0 <= ?1 AND ext1 >= ?1 AND lo <= ?3 AND hi >= ?2");
    }
    ~ObjectsBenchSqlite()
    {
        query_.reset();
        sqlite3_close(db_);
    }
    ObjectsBenchSqlite(const ObjectsBenchSqlite&) = delete;
    ObjectsBenchSqlite& operator=(const ObjectsBenchSqlite&) = delete;

    // The ids of the overlapping ranges, in the order SQLite gives them.
    void ids(const ObjectsBenchRange& q, std::vector<int64_t>& out)
    {
        out.clear();
        query_->bind(1, int(q.extension)).bind(2, int64_t(q.address)).bind(3, int64_t(q.address) + q.size - 1);
        while (query_->step())
            out.push_back(query_->column(0));
        query_->reset();
    }

private:
    void exec(const char* sql)
    {
        vantic::bench::require(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK,
                               std::string("SQLite refused ") + sql + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    std::unique_ptr<vantic::bench::SqliteStatement> query_;
};

void objectsBenchRequireSameObjects()
{
    static const bool checked = [] {
        const ObjectsBenchOurs ours;
        ObjectsBenchSqlite peer;
        std::vector<int64_t> theirs;
        size_t found = 0;
        for (const ObjectsBenchRange& q : objectsBenchQueries()) {
            const std::vector<int64_t> mine = ours.ids(q);
            peer.ids(q, theirs);
            std::sort(theirs.begin(), theirs.end());
            vantic::bench::require(mine == theirs, "the range at " + std::to_string(q.address) + " finds " +
                                                       std::to_string(mine.size()) + " objects here, " +
                                                       std::to_string(theirs.size()) + " through SQLite");
            found += mine.size();
        }
        vantic::bench::require(found > 0, "no query found an object");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void ObjectsAt(benchmark::State& state)
{
    objectsBenchRequireSameObjects();
    const ObjectsBenchOurs ours;
    const std::vector<ObjectsBenchRange>& queries = objectsBenchQueries();
    for (auto _ : state) {
        size_t found = 0;
        for (const ObjectsBenchRange& q : queries)
            found += ours.zin.objectsAt(zarncom::DataRef(q.address, q.size, q.extension)).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(queries.size()));
}
BENCHMARK(ObjectsAt)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void SqliteRtreeObjectsAt(benchmark::State& state)
{
    objectsBenchRequireSameObjects();
    ObjectsBenchSqlite peer;
    const std::vector<ObjectsBenchRange>& queries = objectsBenchQueries();
    std::vector<int64_t> ids;
    for (auto _ : state) {
        size_t found = 0;
        for (const ObjectsBenchRange& q : queries) {
            peer.ids(q, ids);
            found += ids.size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(queries.size()));
}
BENCHMARK(SqliteRtreeObjectsAt)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("ObjectsAt", "SqliteRtreeObjectsAt", "ECU objects at 100,000 address ranges");
