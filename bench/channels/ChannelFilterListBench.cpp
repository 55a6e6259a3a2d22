// Filter chains at the size of a busy setup: 500 channels, each reading its
// raw channel through four filters (average, maximum, minimum, a timeout
// fallback), each chain shown by its own filter list. One job, done by the
// document and by SQLite:
//   edits: 1,000 filter edits, each one undo step that gives a filter
//          another kind; after each, every list rebuilds from the document
//          and the text of every row is read, as open lists repaint
// The peer holds the same items (kind, filter flag, timeout values) and
// references in two in-memory tables; after each edit (one UPDATE in a
// transaction) it walks each chain with one recursive query that returns the
// rows' texts. Before timing, both sides are checked for equal rows after
// every edit.
// Goal: one edit's rebuild of all lists within a frame (16 ms); compare the
// medians.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "SqliteStatement.h"

#include <channels/filters/ChannelFilterListModel.h>
#include <channels/filters/ChannelFilterParams.h>
#include <channels/filters/ChannelFilterTypeModel.h>
#include <channels/model/ChannelPartsFactory.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/model/ModelIndex.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {
namespace filterlists {

namespace fs = std::filesystem;

const int kChannels = vantic::bench::scaled(500, 12);
const int kEdits = vantic::bench::scaled(1000, 30);
constexpr int kFilters = 4;
// The chain's kinds from the source side.
constexpr std::array<uint16_t, kFilters> kChainKinds{TID_AVERAGE, TID_MAX, TID_MIN, TID_TIMEOUT_SSR};
// The kinds the edits give, in turn.
constexpr std::array<uint16_t, 3> kEditKinds{TID_RATE_FILTER, TID_MAX, TID_AVERAGE};
// Item ids of the peer's rows: the channels, their filters, their raw inputs.
constexpr int kFilterId = 100000;
constexpr int kRawId = 200000;

std::string channelName(int c)
{
    return "Channel " + std::to_string(c);
}
std::string rawName(int c)
{
    return "Raw " + std::to_string(c);
}

// Which filter (from the source side) edit k changes, and to which kind.
struct Edit {
    int channel;
    int filter;
    uint16_t kind;
};
// Every edit changes its filter's kind, so that each is a step of its own.
Edit editAt(int k)
{
    static const std::vector<Edit> plan = [] {
        std::vector<std::array<uint16_t, kFilters>> kinds(static_cast<size_t>(kChannels), kChainKinds);
        std::vector<Edit> edits;
        for (int e = 0; e < kEdits; ++e) {
            const int channel = (e * 7) % kChannels;
            const int filter = e % kFilters;
            uint16_t& now = kinds[static_cast<size_t>(channel)][static_cast<size_t>(filter)];
            size_t turn = static_cast<size_t>(e / kFilters) % kEditKinds.size();
            if (kEditKinds[turn] == now)
                turn = (turn + 1) % kEditKinds.size();
            now = kEditKinds[turn];
            edits.push_back({channel, filter, now});
        }
        return edits;
    }();
    return plan[static_cast<size_t>(k)];
}

fs::path folder()
{
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("filter-list-bench");
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

OP5_ITEM appendNamed(OP5_ITEM parent, uint16_t tid, const std::string& name)
{
    OP5_appendItems(parent, tid, 1);
    OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    OP5_setUtf8(item, VID_NAME, name.c_str());
    return item;
}

// An output whose sensor is the scalar x1 + 0.
OP5_ITEM identityChannel(OP5_ITEM setup, const std::string& name)
{
    OP5_ITEM scalar = appendNamed(setup, TID_SCALAR, name + " x1");
    const double one = 1.0;
    const double zero = 0.0;
    OP5_setValue(scalar, VID_MULTIPLIER, &one, sizeof one);
    OP5_setValue(scalar, VID_OFFSET, &zero, sizeof zero);
    OP5_ITEM output = appendNamed(setup, TID_OUTPUT, name);
    OP5_createReference(output, 65, VID_NAME, scalar);
    return output;
}

class Parts : public channels::ChannelPartsFactory {};

// The channels and raw inputs written by the store, the filters added by the
// filter lists (as a user adds them) and saved once.
zarn::String setupPath()
{
    static const zarn::String path = [] {
        const zarn::String raw = zarn::fromUtf8((folder() / "raw.vx24.zvs").string());
        {
            Opalite5::LegacySession session;
            OP5_appendItems(session.root(), 23, 1);
            OP5_ITEM setup = OP5_getItem(session.root(), 23, 0);
            // The timeout fallback's one sensor instance, which its filters share.
            appendNamed(setup, TID_TIMEOUT_SSR, "Timeout");
            for (int c = 0; c < kChannels; ++c) {
                OP5_ITEM source = identityChannel(setup, rawName(c));
                OP5_ITEM channel = identityChannel(setup, channelName(c));
                OP5_createReference(channel, 1, VID_NAME, source);
            }
            session.saveToFile(raw);
        }
        const zarn::String p = zarn::fromUtf8((folder() / "filters.vx24.zvs").string());
        Parts parts;
        setupparts::SetupPartsFactory::install(&parts);
        {
            std::shared_ptr<SetupModel> model = SetupModel::create(raw);
            vantic::bench::require(model != nullptr, "the raw setup does not open");
            const zarn::RCPtr<SetupItem> root = model->rootItem();
            for (int c = 0; c < kChannels; ++c) {
                ChannelFilter::ListModel list({root->findShallowUtf8(TID_OUTPUT, VID_NAME, channelName(c).c_str()), 1});
                for (const uint16_t kind : kChainKinds)
                    vantic::bench::require(list.addFilter(kind).isValid(), "a filter was not added");
            }
            vantic::bench::require(model->saveAs(p), "the setup was not saved");
        }
        setupparts::SetupPartsFactory::install(nullptr);
        return p;
    }();
    return path;
}

// Each list's rows' texts, list by list.
using Rows = std::vector<std::vector<std::string>>;

// The document with one filter list per channel, as open lists follow it.
struct Document {
    Document()
    {
        setupparts::SetupPartsFactory::install(&parts);
        model = SetupModel::create(setupPath());
        vantic::bench::require(model != nullptr, "the setup does not open");
        model->setUndoHandler(&history);
        ChannelFilter::TypeModel& types = ChannelFilter::TypeModel::instance();
        types.updateForDisplay(*model);
        for (const uint16_t kind : kEditKinds) {
            const ChannelFilter::Type* found = nullptr;
            for (int row = 0; row < types.rowCount(zarn::ModelIndex::invalid()); ++row)
                if (types.typeAt(row)->kind == kind)
                    found = types.typeAt(row);
            vantic::bench::require(found != nullptr, "the display lacks a kind the edits give");
            editTypes.push_back(found);
        }
        const zarn::RCPtr<SetupItem> root = model->rootItem();
        for (int c = 0; c < kChannels; ++c) {
            const zarn::RCPtr<SetupItem> channel = root->findShallowUtf8(TID_OUTPUT, VID_NAME, channelName(c).c_str());
            filters.push_back(InputModifierChain(channel, 1).filtersFromSource());
            vantic::bench::require(filters.back().size() == kFilters, "a chain does not hold four filters");
            lists.push_back(std::make_unique<ChannelFilter::ListModel>(ChannelFilter::Chain{channel, 1}));
        }
    }
    ~Document()
    {
        lists.clear();
        model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    // One undo step; the lists rebuild when it ends.
    void edit(int k)
    {
        const Edit e = editAt(k);
        ChannelFilter::Params params =
            ChannelFilter::Params::of(filters[static_cast<size_t>(e.channel)][static_cast<size_t>(e.filter)]);
        for (const ChannelFilter::Type* type : editTypes)
            if (type->kind == e.kind)
                type->configure(params);
    }
    Rows rows() const
    {
        Rows out;
        out.reserve(lists.size());
        for (const auto& list : lists) {
            std::vector<std::string>& texts = out.emplace_back();
            const int count = list->rowCount(zarn::ModelIndex::invalid());
            for (int row = 0; row < count; ++row)
                texts.push_back(zarn::toUtf8(list->text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)));
        }
        return out;
    }

    Parts parts;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    std::vector<const ChannelFilter::Type*> editTypes;
    std::vector<std::vector<zarn::RCPtr<SetupItem>>> filters;
    std::vector<std::unique_ptr<ChannelFilter::ListModel>> lists;
};

// The texts of every row, read once per edit (the texts only count, as a
// repaint reads them).
size_t readRows(const Document& doc)
{
    size_t chars = 0;
    for (const auto& list : doc.lists) {
        const int count = list->rowCount(zarn::ModelIndex::invalid());
        for (int row = 0; row < count; ++row)
            chars += list->text(zarn::ModelIndex(row, 0), zarn::kDisplayRole).size();
    }
    return chars;
}

// --- the peer ---

using Statement = vantic::bench::SqliteStatement;
using vantic::bench::execSql;

// The document's items and references as rows: a filter's kind and timeout
// values on its item, each input reference (rid 1) as a row, the kinds'
// names in a table of their own.
struct Peer {
    explicit Peer(const Document& doc)
    {
        sqlite3_open(":memory:", &db);
        execSql(db, "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, kind INTEGER, filter INTEGER,"
                    " ms INTEGER, value REAL);"
                    "CREATE TABLE refs(owner INTEGER, rid INTEGER, target INTEGER, PRIMARY KEY(owner, rid))"
                    " WITHOUT ROWID;"
                    "CREATE TABLE kinds(kind INTEGER PRIMARY KEY, name TEXT);");
        execSql(db, "BEGIN");
        {
            Statement kind(db, "INSERT INTO kinds VALUES(?, ?)");
            const ChannelFilter::TypeModel& types = ChannelFilter::TypeModel::instance();
            for (int row = 0; row < types.rowCount(zarn::ModelIndex::invalid()); ++row)
                kind.bind(1, int64_t{types.typeAt(row)->kind}).bind(2, zarn::toUtf8(types.typeAt(row)->name)).run();
            Statement item(db, "INSERT INTO items VALUES(?, ?, ?, ?, ?, ?)");
            Statement ref(db, "INSERT INTO refs VALUES(?, 1, ?)");
            for (int c = 0; c < kChannels; ++c) {
                item.bind(1, int64_t{c}).bind(2, channelName(c)).bind(3, int64_t{0}).bind(4, int64_t{0}).run();
                item.bind(1, int64_t{kRawId + c}).bind(2, rawName(c)).bind(3, int64_t{0}).bind(4, int64_t{0}).run();
                const auto& chain = doc.filters[static_cast<size_t>(c)];
                for (int f = 0; f < kFilters; ++f) {
                    const ChannelFilter::Params params = ChannelFilter::Params::of(chain[static_cast<size_t>(f)]);
                    item.bind(1, int64_t{filterId(c, f)})
                        .bind(2, std::string())
                        .bind(3, int64_t{chain[static_cast<size_t>(f)]->referenceVidRef(65)})
                        .bind(4, int64_t{1})
                        .bind(5, int64_t{params.timeoutMillisec.value})
                        .bind(6, double{params.timeoutValue.value})
                        .run();
                    // Each filter reads the one nearer the source; the first reads the raw channel.
                    ref.bind(1, int64_t{filterId(c, f)}).bind(2, int64_t{f == 0 ? kRawId + c : filterId(c, f - 1)}).run();
                }
                ref.bind(1, int64_t{c}).bind(2, int64_t{filterId(c, kFilters - 1)}).run();
            }
        }
        execSql(db, "COMMIT");
        execSql(db, "CREATE TEMP TABLE saved AS SELECT * FROM items");
        update = std::make_unique<Statement>(db, "UPDATE items SET kind = ? WHERE id = ?");
        // The chain from the reader towards the source while it passes filters,
        // its rows from the source side, then the channel's own row.
        walk = std::make_unique<Statement>(
            db, "WITH RECURSIVE chain(id, depth) AS ("
                " SELECT target, 1 FROM refs WHERE owner = ?1 AND rid = 1"
                " UNION ALL SELECT r.target, c.depth + 1 FROM chain c"
                " JOIN items i ON i.id = c.id AND i.filter = 1 JOIN refs r ON r.owner = c.id AND r.rid = 1)"
                " SELECT text FROM (SELECT CASE WHEN i.kind = 227 THEN printf('Timeout: %dms => %g', i.ms, i.value)"
                " ELSE k.name END AS text, c.depth AS depth FROM chain c JOIN items i ON i.id = c.id AND i.filter = 1"
                " LEFT JOIN kinds k ON k.kind = i.kind"
                " UNION ALL SELECT name, 0 FROM items WHERE id = ?1) ORDER BY depth DESC");
    }
    ~Peer()
    {
        update.reset();
        walk.reset();
        sqlite3_close(db);
    }
    static int64_t filterId(int c, int f) { return kFilterId + int64_t{c} * kFilters + f; }
    void restore() { execSql(db, "DELETE FROM items; INSERT INTO items SELECT * FROM saved;"); }
    void edit(int k)
    {
        const Edit e = editAt(k);
        execSql(db, "BEGIN");
        update->bind(1, int64_t{e.kind}).bind(2, filterId(e.channel, e.filter)).run();
        execSql(db, "COMMIT");
    }
    Rows rows()
    {
        Rows out;
        out.reserve(static_cast<size_t>(kChannels));
        for (int c = 0; c < kChannels; ++c) {
            std::vector<std::string>& texts = out.emplace_back();
            walk->bind(1, int64_t{c});
            while (walk->step())
                texts.emplace_back(walk->chars(0));
            walk->reset();
        }
        return out;
    }
    size_t readRows()
    {
        size_t chars = 0;
        for (int c = 0; c < kChannels; ++c) {
            walk->bind(1, int64_t{c});
            while (walk->step())
                chars += std::string_view(walk->chars(0)).size();
            walk->reset();
        }
        return chars;
    }

    sqlite3* db = nullptr;
    std::unique_ptr<Statement> update;
    std::unique_ptr<Statement> walk;
};

// Both sides show the same rows at the start and after every edit, and
// each edit is one undo step.
void checkEqual()
{
    static const bool checked = [] {
        Document doc;
        Peer peer(doc);
        Rows ours = doc.rows();
        vantic::bench::require(ours == peer.rows(), "the rows differ before the edits");
        vantic::bench::require(ours.front().size() == kFilters + 1 && ours.front().back() == channelName(0),
                               "a list does not show four filters and its channel");
        for (int k = 0; k < kEdits; ++k) {
            doc.edit(k);
            peer.edit(k);
            ours = doc.rows();
            vantic::bench::require(ours == peer.rows(), "the rows differ after edit " + std::to_string(k) + ": " +
                                                            ours[static_cast<size_t>(editAt(k).channel)].front());
        }
        vantic::bench::require(doc.history.position() == kEdits, "an edit is not one undo step");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void BM_FilterListsAfterEdits(benchmark::State& state)
{
    checkEqual();
    Document doc;
    for (auto _ : state) {
        for (int k = 0; k < kEdits; ++k) {
            doc.edit(k);
            benchmark::DoNotOptimize(readRows(doc));
        }
        state.PauseTiming();
        while (doc.history.canUndo())
            doc.history.undo();
        doc.history.clear();
        state.ResumeTiming();
    }
    // The time of one edit with its rebuilds, against the frame.
    state.counters["per_edit"] = benchmark::Counter(
        static_cast<double>(kEdits), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterListsAfterEdits)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_SqliteFilterListsAfterEdits(benchmark::State& state)
{
    checkEqual();
    const Document doc;
    Peer peer(doc);
    for (auto _ : state) {
        for (int k = 0; k < kEdits; ++k) {
            peer.edit(k);
            benchmark::DoNotOptimize(peer.readRows());
        }
        state.PauseTiming();
        peer.restore();
        state.ResumeTiming();
    }
    // The time of one edit with its rebuilds, against the frame.
    state.counters["per_edit"] = benchmark::Counter(
        static_cast<double>(kEdits), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SqliteFilterListsAfterEdits)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("BM_FilterListsAfterEdits", "BM_SqliteFilterListsAfterEdits",
                   "filter lists: 500 chains after each edit");

} // namespace filterlists
} // namespace
