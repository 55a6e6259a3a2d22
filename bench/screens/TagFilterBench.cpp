// The screen library's tag filter over 20,000 entries carrying 1 to 5 of 200
// tags each (every seventh a favourite). The jobs:
//   count: TagFilterModel::countEntry for every entry (the pop-up's counts);
//   merge: the shown model takes the counts (TagFilterModel::mergeCounts);
//   match: TagFilter::matches for every entry, with three tags ticked, in
//          mode Any and in mode All.
// The peer keeps the same entries in an in-memory SQLite database, one row
// per entry (id, favourite) and one per entry and tag, indexed by tag:
//   count: one grouped query per tag, with the favourites and the untagged;
//   merge: the shown tags' counts updated from the counted ones in one UPDATE;
//   match: the entries holding any of the three tags (EXISTS over the index),
//          or all three (grouped by entry, three distinct tags).
// Both sides are checked first for the same counts and the same matching
// entries in both modes.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "SqliteStatement.h"
#include <sqlite3.h>

#include <screens/tags/TagFilter.h>
#include <screens/tags/TagFilterModel.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace tagfilter {

const int kEntries = vantic::bench::scaled(20000, 200);
constexpr int kTags = 200;
// These are the names of tags 7, 42 and 123, which entries() deals out more often than the rest.
// The two places must change together.
const char* const kTicked[] = {"tag007", "tag042", "tag123"};

// Pads to three digits: 7 becomes "tag007" and 123 "tag123". The tag must lie within 0 to 999,
// since a fourth digit would make the unsigned padding length wrap around.
std::string tagName(int tag)
{
    std::string name = std::to_string(tag);
    return "tag" + std::string(3 - name.size(), '0') + name;
}

// Holds the tags twice: as the joined text our filter reads and as numbers for the peer's rows.
struct Entry {
    zarn::String text;
    std::vector<int> tags;
    bool favourite = false;
};

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> made = [] {
        std::vector<Entry> list;
        // A fixed seed gives the same entries in every run, so timings stay comparable. The
        // unsigned arithmetic wraps by definition.
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            // Drops the low 8 bits, which repeat with short periods in such a generator. The first
            // call yields 13884438, and 13884438 % 5 is 3, so entry 0 draws 4 tags.
            return (seed >> 8) & 0xFFFFFF;
        };
        for (int e = 0; e < kEntries; ++e) {
            Entry entry;
            // Entries 0, 7, 14 and so on: 2858 favourites among 20000.
            entry.favourite = e % 7 == 0;
            const int count = 1 + int(next() % 5);
            std::string text;
            for (int t = 0; t < count; ++t) {
                // The three ticked tags are met often enough that mode All finds some.
                const int tag = next() % 4 == 0 ? (t == 0 ? 7 : t == 1 ? 42 : 123) : int(next() % kTags);
                // A repeated tag is dropped, not drawn again, so an entry may carry fewer tags
                // than count. The first draw cannot repeat, so each entry has at least one tag and
                // the untagged count is 0.
                if (std::find(entry.tags.begin(), entry.tags.end(), tag) != entry.tags.end())
                    continue;
                entry.tags.push_back(tag);
                // The names are joined with semicolons, as in "tag007;tag042", with none in front
                // of the first.
                text += (text.empty() ? "" : ";") + tagName(tag);
            }
            entry.text = zarn::fromUtf8(text);
            list.push_back(std::move(entry));
        }
        return list;
    }();
    return made;
}

// Untagged and favourites are switched off so that only the three tags decide, because the peer's
// match queries look at tags alone.
TagFilter tickedFilter(TagFilterMode mode)
{
    TagFilterState state;
    state.enabled = true;
    state.untagged = false;
    state.favourites = false;
    state.mode = mode;
    for (const char* tag : kTicked)
        state.tags.insert(zarn::fromUtf8(tag));
    return TagFilter(state);
}

// Returns entry positions in rising order. The peer uses the same positions as ids and sorts by
// them, so the two lists can be compared directly.
std::vector<int> ourMatches(const TagFilter& filter)
{
    std::vector<int> ids;
    const auto& list = entries();
    for (size_t e = 0; e < list.size(); ++e)
        if (filter.matches(list[e].text, list[e].favourite))
            ids.push_back(int(e));
    return ids;
}

void countAll(TagFilterModel& model)
{
    for (const Entry& entry : entries())
        model.countEntry(entry.text, entry.favourite);
}

// Keyed by name, so the order of the model's rows does not matter in the comparison. The rows for
// favourites and untagged entries are in it under their own names.
std::map<std::string, int> ourCounts(const TagFilterModel& model)
{
    std::map<std::string, int> counts;
    for (const TagFilterItemPtr& item : model.rows())
        counts[zarn::toUtf8(std::u16string_view(item->name))] = item->count;
    return counts;
}

using vantic::bench::execSql;
using vantic::bench::SqliteStatement;

struct Peer {
    Peer()
    {
        vantic::bench::require(sqlite3_open(":memory:", &db) == SQLITE_OK, "the peer's database opens");
        execSql(db, "CREATE TABLE entry (id INTEGER PRIMARY KEY, favourite INTEGER NOT NULL)");
        execSql(db, "CREATE TABLE entry_tag (entry INTEGER NOT NULL, tag TEXT NOT NULL)");
        execSql(db, "CREATE TABLE shown (tag TEXT PRIMARY KEY, count INTEGER NOT NULL)");
        execSql(db, "CREATE TABLE counted (tag TEXT PRIMARY KEY, count INTEGER NOT NULL)");
        // The inner block ends the insert statements before the indexes are built and the
        // transaction is committed.
        execSql(db, "BEGIN");
        {
            SqliteStatement entry(db, "INSERT INTO entry VALUES (?1, ?2)");
            SqliteStatement tag(db, "INSERT INTO entry_tag VALUES (?1, ?2)");
            const auto& list = entries();
            for (size_t e = 0; e < list.size(); ++e) {
                entry.bind(1, int(e)).bind(2, list[e].favourite ? 1 : 0).run();
                for (const int t : list[e].tags)
                    tag.bind(1, int(e)).bind(2, tagName(t)).run();
            }
            // Each tag gets a row with count 0 at the start, so the merge has only to update rows
            // and never to insert any.
            SqliteStatement shownTag(db, "INSERT INTO shown VALUES (?1, 0)");
            for (int t = 0; t < kTags; ++t)
                shownTag.bind(1, tagName(t)).run();
        }
        // Built after the rows are in, which is cheaper than keeping them up to date on each
        // insert. This one serves grouping and lookup by tag, the next one the lookups by entry.
        execSql(db, "CREATE INDEX entry_tag_by_tag ON entry_tag (tag, entry)");
        execSql(db, "CREATE INDEX entry_tag_by_entry ON entry_tag (entry, tag)");
        execSql(db, "COMMIT");
        count = std::make_unique<SqliteStatement>(db, "SELECT tag, COUNT(*) FROM entry_tag GROUP BY tag");
        specials = std::make_unique<SqliteStatement>(
            db, "SELECT (SELECT COUNT(*) FROM entry WHERE favourite <> 0), "
                "(SELECT COUNT(*) FROM entry e WHERE NOT EXISTS (SELECT 1 FROM entry_tag t WHERE t.entry = e.id))");
        any = std::make_unique<SqliteStatement>(
            db, "SELECT id FROM entry e WHERE EXISTS (SELECT 1 FROM entry_tag t WHERE t.entry = e.id AND "
                "t.tag IN (?1, ?2, ?3)) ORDER BY id");
        // An entry qualifies when the rows left by the IN list cover three different tags. The 3
        // has to follow the number of ticked tags.
        all = std::make_unique<SqliteStatement>(
            db, "SELECT entry FROM entry_tag WHERE tag IN (?1, ?2, ?3) GROUP BY entry "
                "HAVING COUNT(DISTINCT tag) = 3 ORDER BY entry");
        // A shown tag without a counted row would get NULL from the subquery; coalesce turns that
        // into 0, which the NOT NULL column needs.
        merge = std::make_unique<SqliteStatement>(
            db, "UPDATE shown SET count = coalesce((SELECT c.count FROM counted c WHERE c.tag = shown.tag), 0)");
        fillCounted = std::make_unique<SqliteStatement>(
            db, "INSERT OR REPLACE INTO counted SELECT tag, COUNT(*) FROM entry_tag GROUP BY tag");
        fillCounted->run();
    }
    ~Peer()
    {
        // This frees the statements, unlike count->reset() below, which only rewinds one. Members
        // are destroyed after the destructor body, so without these lines the statements would
        // outlive the connection.
        count.reset();
        specials.reset();
        any.reset();
        all.reset();
        merge.reset();
        fillCounted.reset();
        sqlite3_close(db);
    }
    std::map<std::string, int> counts()
    {
        std::map<std::string, int> out;
        while (count->step())
            out[count->text(0)] = int(count->column(1));
        count->reset();
        specials->step();
        // The two keys must be spelled like the names of the model's own special rows, or the
        // comparison in checkOnce fails.
        out["Favourites"] = int(specials->column(0));
        out["Untagged"] = int(specials->column(1));
        specials->reset();
        return out;
    }
    std::vector<int> matches(SqliteStatement& query)
    {
        std::vector<int> ids;
        // SQLite numbers parameters from 1, so kTicked[0] goes to ?1.
        for (int i = 0; i < 3; ++i)
            query.bind(i + 1, std::string(kTicked[i]));
        while (query.step())
            ids.push_back(int(query.column(0)));
        query.reset();
        return ids;
    }
    int mergeCounts()
    {
        execSql(db, "BEGIN");
        merge->run();
        execSql(db, "COMMIT");
        // COMMIT does not alter this number: it is still the count of rows the UPDATE touched,
        // 200, whether or not their values changed.
        return sqlite3_changes(db);
    }

    sqlite3* db = nullptr;
    std::unique_ptr<SqliteStatement> count, specials, any, all, merge, fillCounted;
};

Peer& peer()
{
    static Peer made;
    return made;
}

const TagFilterModel& counted()
{
    static const std::unique_ptr<TagFilterModel> model = [] {
        auto made = std::make_unique<TagFilterModel>();
        countAll(*made);
        return made;
    }();
    return *model;
}

void checkOnce()
{
    // Runs once however many benchmarks call it. It also builds the entries, the peer and the
    // counted model, so none of that falls into a timed loop.
    static const bool checked = [] {
        vantic::bench::require(ourCounts(counted()) == peer().counts(), "both sides count the same tags");
        const auto anyOurs = ourMatches(tickedFilter(TagFilterMode::Any));
        const auto allOurs = ourMatches(tickedFilter(TagFilterMode::All));
        vantic::bench::require(anyOurs == peer().matches(*peer().any), "both sides match the same entries (Any)");
        vantic::bench::require(allOurs == peer().matches(*peer().all), "both sides match the same entries (All)");
        // Guards the data itself: with no entry holding all three tags, or with both modes finding
        // equally many, the mode All comparison would prove little.
        vantic::bench::require(!allOurs.empty() && allOurs.size() < anyOurs.size(), "mode All finds fewer, not none");
        TagFilterModel shown;
        shown.mergeCounts(counted());
        vantic::bench::require(ourCounts(shown) == ourCounts(counted()), "the merged counts are the counted ones");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void BM_TagFilterCountEntry(benchmark::State& state)
{
    checkOnce();
    for (auto _ : state) {
        // A new model each time, so every pass counts from nothing.
        TagFilterModel model;
        countAll(model);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_TagFilterCountEntry)->Apply(vantic::bench::fair);

void BM_SQLiteTagCounts(benchmark::State& state)
{
    checkOnce();
    for (auto _ : state)
        benchmark::DoNotOptimize(peer().counts());
}
BENCHMARK(BM_SQLiteTagCounts)->Apply(vantic::bench::fair);

void BM_TagFilterMergeCounts(benchmark::State& state)
{
    checkOnce();
    // Kept over all passes: only the first merge meets an empty model, later ones find the rows
    // already there, as the peer's shown table does.
    TagFilterModel shown;
    for (auto _ : state) {
        shown.mergeCounts(counted());
        benchmark::DoNotOptimize(shown.rowCount());
    }
}
BENCHMARK(BM_TagFilterMergeCounts)->Apply(vantic::bench::fair);

void BM_SQLiteMergeCounts(benchmark::State& state)
{
    checkOnce();
    for (auto _ : state)
        benchmark::DoNotOptimize(peer().mergeCounts());
}
BENCHMARK(BM_SQLiteMergeCounts)->Apply(vantic::bench::fair);

void BM_TagFilterMatches(benchmark::State& state)
{
    checkOnce();
    // Argument 0 is mode Any and 1 is mode All; BM_SQLiteMatches reads its argument the same way.
    const TagFilter filter = tickedFilter(state.range(0) == 0 ? TagFilterMode::Any : TagFilterMode::All);
    for (auto _ : state)
        benchmark::DoNotOptimize(ourMatches(filter));
}
BENCHMARK(BM_TagFilterMatches)->Arg(0)->Arg(1)->ArgName("all")->Apply(vantic::bench::fair);

void BM_SQLiteMatches(benchmark::State& state)
{
    checkOnce();
    // The statement is chosen once, outside the loop; matches() rewinds it after each pass so that
    // it can run again.
    SqliteStatement& query = state.range(0) == 0 ? *peer().any : *peer().all;
    for (auto _ : state)
        benchmark::DoNotOptimize(peer().matches(query));
}
BENCHMARK(BM_SQLiteMatches)->Arg(0)->Arg(1)->ArgName("all")->Apply(vantic::bench::fair);

} // namespace tagfilter
} // namespace
