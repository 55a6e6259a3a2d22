// Property edits on a setup of 2,000 channels: 10,000 edits, each one undo
// step, through the store-bound property (a VidProperty member written
// through at once) and the member-function property of a test owner per
// channel, half each, then every step undone.
//
// The peer holds the same values in an SQLite database in memory, as ours
// holds its document, so that neither side writes to disk: each edit is one
// transaction with one undo-log INSERT (old and new bytes, so the step can be
// redone) and one UPDATE; each undo is one transaction that puts the old bytes
// back. Both sides start each run from the same values, and before any timing
// one run of each is checked to leave equal values after the edits and after
// the undo.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <sqlite3.h>

#include <opalite/Session.h>
#include <opalite/StoreBoundProperty.h>
#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/property/PropertyPolicies.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// With 2,000 channels and 10,000 edits there are 5,000 pairs, so channels 0 to 999 are edited
// three times over and the others twice. Undo therefore has to go back through several values of
// one channel.
const int kEditChannels = vantic::bench::scaled(2000, 100);
const int kEdits = vantic::bench::scaled(10000, 40);
constexpr uint16_t kEditSetupTid = 23, kEditChannelTid = 107, kEditNameVid = 2100;
// The store-bound value and the member's value of every channel.
constexpr uint16_t kBoundVid = VID_MIN, kMemberVid = VID_UPDATE_PERIOD;

// Channel 3 starts at 0.75. Quarters are exact in a double, so the values can be compared byte by
// byte.
double initialBound(int channel)
{
    return channel * 0.25;
}
// Starting periods run from 10 to 1009, below the 2000 at which the edited ones begin, so a first
// edit cannot meet an equal value.
uint16_t initialPeriod(int channel)
{
    return static_cast<uint16_t>(10 + channel % 1000);
}
// Edits go in pairs to channel after channel, the first of a pair through
// the store-bound property and the second through the member property;
// every value differs from the one it replaces.
int editedChannel(int edit)
{
    // Edits 0 and 1 go to channel 0, edits 2 and 3 to channel 1, and edit 4000 starts over at
    // channel 0.
    return (edit / 2) % kEditChannels;
}
bool editsBound(int edit)
{
    return edit % 2 == 0;
}
double editedBound(int edit)
{
    return edit + 0.5;
}
// The largest possible result is 61999, which fits a uint16_t and lies within the property's
// range. Edit 9999 gives 11999.
uint16_t editedPeriod(int edit)
{
    return static_cast<uint16_t>(2000 + edit % 60000);
}

fs::path editFolder()
{
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("property-edit-bench");
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Copies the value as it lies in memory, so T must be trivially copyable. Both sides store these
// bytes, and comparing them demands exact equality rather than nearness.
template <typename T>
std::string bytesOf(T value)
{
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Each channel's two edited values as bytes, in channel order.
using EditValues = std::vector<std::pair<std::string, std::string>>;

// The common starting point: the peer is filled from it, and both sides are compared with it
// before the edits and after the undo.
EditValues initialValues()
{
    EditValues values;
    for (int c = 0; c < kEditChannels; ++c)
        values.emplace_back(bytesOf(initialBound(c)), bytesOf(initialPeriod(c)));
    return values;
}

// --- ours: a SetupModel, its history and one test owner per channel ---

zarn::String editSetupPath()
{
    return zarn::fromUtf8((editFolder() / "edits.zvs").string());
}

// Has to run before an Ours is built, as that opens the saved file.
void writeEditSetup()
{
    Opalite5::LegacySession session;
    OP5_appendItems(session.root(), kEditSetupTid, 1);
    OP5_ITEM setup = OP5_getItem(session.root(), kEditSetupTid, 0);
    const uint16_t type = 1;
    const uint32_t compatibility = 1;
    OP5_setValue(setup, 8017, &type, sizeof type);
    OP5_setValue(setup, 10057, &compatibility, sizeof compatibility);
    OP5_appendItems(setup, kEditChannelTid, kEditChannels);
    for (int c = 0; c < kEditChannels; ++c) {
        OP5_ITEM channel = OP5_getItem(setup, kEditChannelTid, c);
        OP5_setUtf8(channel, kEditNameVid, ("channel " + std::to_string(c)).c_str());
        const double bound = initialBound(c);
        const uint16_t period = initialPeriod(c);
        // The sizes passed here must agree with the types read back later, a double for the bound
        // value and a uint16_t for the period.
        OP5_setValue(channel, kBoundVid, &bound, sizeof bound);
        OP5_setValue(channel, kMemberVid, &period, sizeof period);
    }
    session.saveToFile(editSetupPath());
}

// Stands in for a gauge: one store-bound member and one value behind member
// functions, both written to its item in its own undo scope, and its own
// property set.
class EditOwner : public zarn::GuardedObject, public VidPropertyOwner {
public:
    // The body runs once the members are initialised, so load replaces the zero defaults of bound
    // and period_ with the item's values.
    EditOwner(zarn::RCPtr<SetupItem> item, SetupModel* model) : properties(model), item_(std::move(item)) { load(); }

    void writeVidValue(const std::function<void(ValueInterface&)>& write) override
    {
        // The scope lives until the method returns, so the write happens inside it and belongs to
        // its undo step.
        SetupUndoScope scope = SetupModel::UndoScope(item_, "Gauge Property Change");
        write(*item_);
    }
    void vidValueChanged() override { ++changes; }

    uint16_t period() const { return period_; }
    void setPeriod(uint16_t period)
    {
        // An equal value returns before a scope is opened, so it leaves no undo step. This is why
        // the edits must differ from what they replace: the check in sides counts exactly one step
        // per edit.
        if (period == period_)
            return;
        SetupUndoScope scope = SetupModel::UndoScope(item_, "Gauge Property Change");
        // The cached period follows only when the item took the value, so the two do not drift
        // apart on a refused write.
        if (item_->insertValueT<uint16_t>(kMemberVid, period)) {
            period_ = period;
            ++changes;
        }
    }

    // As a gauge reads its item again after undo.
    void load()
    {
        // Undo changes the item but not period_. Without this reload, a channel edited once per
        // run would still hold that run's value, and setPeriod would skip the same edit in the
        // next run.
        bound.load(*item_);
        item_->getValueTP<uint16_t>(kMemberVid, &period_);
    }

    zarn::Properties properties;
    VidProperty<kBoundVid, double> bound{0.0};
    int changes = 0;

private:
    zarn::RCPtr<SetupItem> item_;
    uint16_t period_ = 0;
};

// Owners and the two property lists are parallel, with the channel number as index. The model
// keeps a plain pointer to history, so the two must be parted before history is destroyed.
struct Ours {
    std::shared_ptr<SetupModel> model;
    zarn::CommandHistory history;
    std::vector<std::unique_ptr<EditOwner>> owners;
    std::vector<zarn::PropertyPtr> boundProperties;
    std::vector<zarn::PropertyPtr> memberProperties;

    Ours()
    {
        model = SetupModel::create(editSetupPath());
        // Set before the first edit, so that the undo scopes opened on this model end up in
        // history.
        model->setUndoHandler(&history);
        // Both descriptions are made once and shared by the properties of all the channels.
        const auto boundInfo = std::make_shared<zarn::PropInfo>("min", zarn::String(u"Min"), zarn::String(),
                                                                zarn::String(u"Parameters"), zarn::String(u"parameters"));
        const auto memberInfo = std::make_shared<zarn::PropInfo>(
            "update_period", zarn::String(u"Update Period"), zarn::String(), zarn::String(u"Parameters"),
            zarn::String(u"parameters"));
        // The range is that of uint16_t, so an accepted int is not changed when it is narrowed for
        // setPeriod.
        zarn::BoundedIntPolicy periods;
        periods.minimum = 0;
        periods.maximum = 65535;
        using MemberBase = zarn::PropertyBase2<zarn::IntToType<1>, uint16_t,
                                               zarn::UndoPropertyPolicy<zarn::BoundedIntPolicy>>;
        using MemberAccessor =
            zarn::PropertyAccessorMfn<EditOwner, uint16_t (EditOwner::*)() const, void (EditOwner::*)(uint16_t)>;
        const zarn::RCPtr<SetupItem> setup = model->rootItem();
        for (int c = 0; c < kEditChannels; ++c) {
            // Each owner has its own allocation, so growth of the vector does not move it. The
            // properties made below keep references and pointers to the owner and depend on that.
            owners.push_back(std::make_unique<EditOwner>(setup->item(kEditChannelTid, c), model.get()));
            EditOwner& owner = *owners.back();
            boundProperties.push_back(
                addVidProperty(owner.properties, owner, owner.bound, zarn::RealPropertyPolicy{}, boundInfo));
            zarn::PropertyPtr member(new zarn::Property2<MemberBase, MemberAccessor>(
                memberInfo, zarn::UndoPropertyPolicy<zarn::BoundedIntPolicy>(periods, model.get()),
                MemberAccessor{zarn::GuardedPtr<EditOwner>(&owner), &EditOwner::period, &EditOwner::setPeriod}));
            memberProperties.push_back(owner.properties.addProperty(member, memberInfo));
        }
    }
    ~Ours()
    {
        // The owners go while the model they were given still exists. The handler is then taken
        // off, because history is declared after model and is destroyed before it.
        owners.clear();
        model->setUndoHandler(nullptr);
    }

    // Back to the file's values with an empty history, outside the timing.
    void reset()
    {
        // The order matters: the steps are undone first so the items hold the file's values, clear
        // then drops the redo steps as well, and the owners read the restored items last.
        while (history.canUndo())
            history.undo();
        history.clear();
        for (auto& owner : owners)
            owner->load();
    }
    void edit()
    {
        for (int e = 0; e < kEdits; ++e) {
            // Edit 5 goes to channel 2 and is odd, so it sets the period, to 2005. Edit 4 set the
            // same channel's bound value to 4.5.
            const auto c = static_cast<size_t>(editedChannel(e));
            if (editsBound(e))
                boundProperties[c]->setVariantValue(zarn::Variant(editedBound(e)));
            else
                memberProperties[c]->setVariantValue(zarn::Variant(static_cast<int>(editedPeriod(e))));
        }
    }
    void undoAll()
    {
        // Restores the items only. The owners' cached periods stay at the edited values until
        // reset loads them.
        while (history.canUndo())
            history.undo();
    }
    EditValues values() const
    {
        // Reads the items rather than the owners' members, so an edit that reached only a cached
        // value would show up as a difference.
        EditValues out;
        const zarn::RCPtr<SetupItem> setup = model->rootItem();
        for (int c = 0; c < kEditChannels; ++c) {
            const zarn::RCPtr<SetupItem> channel = setup->item(kEditChannelTid, c);
            double bound = 0;
            uint16_t period = 0;
            channel->getValueTP<double>(kBoundVid, &bound);
            channel->getValueTP<uint16_t>(kMemberVid, &period);
            out.emplace_back(bytesOf(bound), bytesOf(period));
        }
        return out;
    }
};

// --- the SQLite peer ---

void editCheck(int rc, sqlite3* db)
{
    // The three codes are SQLite's successful outcomes. The exception copies the message, which
    // otherwise belongs to the connection and can change with the next call.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Owns one prepared statement. Copying is ruled out because two owners would finalize the same
// handle.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) { editCheck(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr), db); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    // Runs to the end and resets for the next binding.
    void run()
    {
        // Starting from SQLITE_ROW enters the loop, which discards rows until the statement is
        // done or fails. The reset keeps the old bindings, so callers bind each parameter anew
        // before a run.
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt_);
        editCheck(rc, db_);
        sqlite3_reset(stmt_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// One row of vals stands for one value of one channel. An edit logs the old bytes and then
// overwrites them, and steps_ ties the log to the undo: it is the number of edits still in force
// and also the key of the newest one.
class Peer {
public:
    Peer()
    {
        editCheck(sqlite3_open(":memory:", &db_), db_);
        // Without a rowid the bytes sit in the primary key's own tree, so finding a value takes
        // one search instead of two.
        exec("CREATE TABLE vals(item INTEGER, vid INTEGER, bytes BLOB, PRIMARY KEY(item, vid)) WITHOUT ROWID;"
             "CREATE TABLE undo(step INTEGER PRIMARY KEY, item INTEGER, vid INTEGER, old BLOB, new BLOB);");
        // One transaction for the whole fill, 4,000 rows at full size.
        exec("BEGIN");
        {
            Statement insert(db_, "INSERT INTO vals VALUES(?, ?, ?)");
            const EditValues values = initialValues();
            for (int c = 0; c < kEditChannels; ++c) {
                bindValue(insert, c, kBoundVid, values[static_cast<size_t>(c)].first);
                bindValue(insert, c, kMemberVid, values[static_cast<size_t>(c)].second);
            }
        }
        exec("COMMIT");
        // The old bytes are taken from vals by the SELECT itself, so this has to run before the
        // UPDATE. Parameter 1 is the step and parameter 4 the new bytes.
        log_ = std::make_unique<Statement>(
            db_, "INSERT INTO undo SELECT ?1, item, vid, bytes, ?4 FROM vals WHERE item = ?2 AND vid = ?3");
        update_ = std::make_unique<Statement>(db_, "UPDATE vals SET bytes = ?3 WHERE item = ?1 AND vid = ?2");
        // Both subqueries look up the same step: one yields the old bytes, the other the row to
        // put them in.
        undo_ = std::make_unique<Statement>(
            db_, "UPDATE vals SET bytes = (SELECT old FROM undo WHERE step = ?1) "
                 "WHERE (item, vid) = (SELECT item, vid FROM undo WHERE step = ?1)");
    }
    ~Peer()
    {
        // The statements must be finalized first, since sqlite3_close refuses to close a
        // connection that still has some. Left to the members' own destruction, they would go too
        // late.
        log_.reset();
        update_.reset();
        undo_.reset();
        sqlite3_close(db_);
    }

    void reset()
    {
        // Undo reads the log, so the rows can be deleted only afterwards. They must go before the
        // next run, because steps_ counts from 1 again and would collide with the old primary
        // keys.
        undoAll();
        exec("DELETE FROM undo");
        steps_ = 0;
    }
    void edit()
    {
        for (int e = 0; e < kEdits; ++e) {
            const int c = editedChannel(e);
            const uint16_t vid = editsBound(e) ? kBoundVid : kMemberVid;
            // Lives to the end of the iteration, past both runs, which is what SQLITE_STATIC
            // requires as SQLite keeps only the pointer.
            const std::string bytes = editsBound(e) ? bytesOf(editedBound(e)) : bytesOf(editedPeriod(e));
            exec("BEGIN");
            sqlite3_bind_int64(log_->get(), 1, ++steps_);
            sqlite3_bind_int(log_->get(), 2, c);
            sqlite3_bind_int(log_->get(), 3, vid);
            sqlite3_bind_blob(log_->get(), 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
            log_->run();
            sqlite3_bind_int(update_->get(), 1, c);
            sqlite3_bind_int(update_->get(), 2, vid);
            sqlite3_bind_blob(update_->get(), 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
            update_->run();
            exec("COMMIT");
        }
    }
    // The log keeps its rows, as the history keeps its steps for redo.
    void undoAll()
    {
        // Newest first, because a channel may have several steps. The bound value of channel 0
        // goes 0, 0.5, 4000.5, 8000.5 in steps 1, 4001 and 8001, and only undoing 8001, 4001, 1
        // ends at 0.
        for (; steps_ > 0; --steps_) {
            exec("BEGIN");
            sqlite3_bind_int64(undo_->get(), 1, steps_);
            undo_->run();
            exec("COMMIT");
        }
    }
    EditValues values() const
    {
        // The SELECT promises no order, so the rows are gathered by key and then read out in
        // channel order.
        std::map<std::pair<int, int>, std::string> rows;
        Statement select(db_, "SELECT item, vid, bytes FROM vals");
        while (sqlite3_step(select.get()) == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select.get(), 2));
            rows[{sqlite3_column_int(select.get(), 0), sqlite3_column_int(select.get(), 1)}] =
                std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(select.get(), 2)));
        }
        EditValues out;
        // A missing row comes out as an empty string, which equals no stored value, so the
        // comparison fails as it should.
        for (int c = 0; c < kEditChannels; ++c)
            out.emplace_back(rows[{c, kBoundVid}], rows[{c, kMemberVid}]);
        return out;
    }

private:
    void exec(const char* sql) { editCheck(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), db_); }
    void bindValue(Statement& insert, int item, int vid, const std::string& bytes)
    {
        sqlite3_bind_int(insert.get(), 1, item);
        sqlite3_bind_int(insert.get(), 2, vid);
        sqlite3_bind_blob(insert.get(), 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        insert.run();
    }

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> log_, update_, undo_;
    int64_t steps_ = 0;
};

// Both sides built once; one run of each checked against the other.
struct EditSides {
    std::unique_ptr<Ours> ours;
    std::unique_ptr<Peer> peer;
};

// The first caller builds both sides and runs the checks; both benchmarks then share them. A
// benchmark must therefore begin with reset, as it finds the sides as the last run left them.
EditSides& sides()
{
    static EditSides built = [] {
        writeEditSetup();
        EditSides s{std::make_unique<Ours>(), std::make_unique<Peer>()};
        const EditValues start = initialValues();
        vantic::bench::require(s.ours->values() == start, "the setup does not hold the starting values");
        vantic::bench::require(s.peer->values() == start, "SQLite does not hold the starting values");
        s.ours->edit();
        s.peer->edit();
        const EditValues edited = s.ours->values();
        vantic::bench::require(edited != start, "the edits changed nothing");
        vantic::bench::require(edited == s.peer->values(), "the edits leave other values than SQLite's");
        // Guards the comparison itself: edits merged into fewer steps would give the same values
        // for less work.
        vantic::bench::require(s.ours->history.entryCount() == static_cast<size_t>(kEdits),
                               "the edits are not one undo step each");
        s.ours->undoAll();
        s.peer->undoAll();
        vantic::bench::require(s.ours->values() == start, "undo does not restore the starting values");
        vantic::bench::require(s.peer->values() == start, "SQLite's undo does not restore the starting values");
        // Undoing alone leaves redo steps, log rows and cached periods behind, and these resets
        // remove them.
        s.ours->reset();
        s.peer->reset();
        return s;
    }();
    struct Cleanup {
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(editFolder(), ignored);
        }
    };
    // Made after the path inside editFolder and so destroyed before it, which keeps that path
    // valid in the destructor. The error code overload keeps a failed removal from throwing there.
    static const Cleanup cleanup;
    return built;
}

void BM_PropertyEdits_Document(benchmark::State& state)
{
    Ours& ours = *sides().ours;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed on both sides, so the measured work is the edits and their undo alone.
        ours.reset();
        state.ResumeTiming();
        ours.edit();
        ours.undoAll();
    }
    // One item is an edit together with its undo.
    state.SetItemsProcessed(state.iterations() * kEdits);
}

void BM_PropertyEdits_SQLite(benchmark::State& state)
{
    Peer& peer = *sides().peer;
    for (auto _ : state) {
        state.PauseTiming();
        peer.reset();
        state.ResumeTiming();
        peer.edit();
        peer.undoAll();
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}

} // namespace

BENCHMARK(BM_PropertyEdits_Document)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_PropertyEdits_SQLite)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("BM_PropertyEdits_Document", "BM_PropertyEdits_SQLite",
                   "property edits: 10,000 steps, then undo all");
