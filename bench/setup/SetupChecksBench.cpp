// The setup checker on a generated setup of 5,000 channels, 500 logic
// channels, 200 CAN sources and 40 pages of 30 gauges: the startup checks
// then the standard checks of a freshly opened setup, and the standard checks
// alone as they run after every edit, against SQLite answering the same four
// questions (unit mismatches, unread CAN sources, missing monitor gauges,
// limits no input value reaches) over the same rows in an in-memory
// database. Both first give the same findings.

#include <export/checks/SetupCheckRegistry.h>
#include <screens/pages/ScreenPartsFactory.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>

#include <opalite/Session.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "BenchSupport.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using vantic::bench::require;
using vantic::bench::scaled;

// Stored by address and size, so its 16-bit type is also the width of the stored value.
constexpr uint16_t kChecksBenchDisplay = 1;
// Every so many conditions one whose limit no input reaches; every other
// filter lacks its monitor gauge.
constexpr int kUnreachableEvery = 10;

struct Sizes {
    int channels;
    int logic;
    int sources;
    int pages;
    int gauges;
};

Sizes checksBenchSizes()
{
    // Even the small size has to yield at least one finding for each of the four questions,
    // because agreedFindings() rejects an empty list. Its 10 logic channels make 15 conditions,
    // just enough to include the one unreachable condition, number 9.
    return scaled(Sizes{5000, 500, 200, 40, 30}, Sizes{60, 10, 8, 2, 3});
}

// What the generator made, as the peer's rows hold it.
struct Plan {
    struct Channel {
        std::string name;
        std::string displayQuantity;
        std::string outputQuantity;
        int source = -1; // the CAN source it reads, or -1
    };
    struct Condition {
        std::string logic;
        int row;
        int comparator;
        double limit;
        int input; // a channel reading a CAN source: 0 to 127.5
    };
    std::vector<Channel> channels;
    std::vector<std::string> sources;
    std::vector<bool> sourceRead;
    std::vector<std::string> filters;
    std::vector<bool> filterWatched;
    std::vector<Condition> conditions;
};

// Holds the session together with the helpers that fill it. Items belong to the session, so the
// handles returned here are of use only while the writer exists.
class ChecksBenchWriter {
public:
    ChecksBenchWriter()
    {
        OP5_appendItems(session.root(), 23, 1);
        setup = OP5_getItem(session.root(), 23, 0);
        OP5_setValue(setup, VID_DISPLAY_TYPE, &kChecksBenchDisplay, sizeof kChecksBenchDisplay);
    }
    OP5_ITEM append(OP5_ITEM parent, uint16_t tid, const std::string& name = {})
    {
        OP5_appendItems(parent, tid, 1);
        // The new item is the last of its type under the parent, hence the index count - 1.
        OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
        if (!name.empty())
            OP5_setUtf8(item, VID_NAME, name.c_str());
        return item;
    }
    template <class T>
    void set(OP5_ITEM item, uint16_t vid, T value)
    {
        // The template type sets the stored width, which is why callers name it explicitly, as in
        // set<uint8_t>.
        OP5_setValue(item, vid, &value, sizeof value);
    }
    OP5_ITEM output(const std::string& name, uint16_t sensorTid, OP5_ITEM source)
    {
        // Creates a pair: a sensor that holds the settings and an output that refers to it. The
        // sensor is appended as the last item of its type, which the logic channels below use to
        // find theirs again.
        OP5_ITEM sensor = append(setup, sensorTid, name + " sensor");
        if (sensorTid == TID_SCALAR) {
            // An 8-bit source gives 0 to 255, which becomes 0 to 127.5 with this multiplier. The
            // ranges table of the database and the limits of the conditions are built on the same
            // numbers and have to change with it.
            set<double>(sensor, VID_MULTIPLIER, 0.5);
            set<double>(sensor, VID_OFFSET, 0.0);
        }
        OP5_ITEM item = append(setup, TID_OUTPUT, name);
        set<uint16_t>(item, VID_OUTPUT_TYPE, 1);
        OP5_createReference(item, 65, VID_NAME, sensor);
        if (source)
            OP5_createReference(item, 1, VID_NAME, source);
        return item;
    }

    Opalite5::LegacySession session;
    OP5_ITEM setup = nullptr;
};

// The generated setup, written once to a file every case opens, and its plan.
struct ChecksBenchSetup {
    ChecksBenchSetup()
    {
        const Sizes sizes = checksBenchSizes();
        // One channel in a hundred shown in forced units of another quantity,
        // one source in ten that nothing reads.
        const int mismatchEvery = std::max(2, sizes.channels / 100);
        const int unreadEvery = std::max(2, sizes.sources / 10);
        ChecksBenchWriter w;
        OP5_ITEM equipment = w.append(w.session.root(), EQUIP_EXTERNAL);
        w.append(w.setup, TID_CONNECTION);
        OP5_ITEM global = w.append(w.setup, TID_SCREEN_PAGES);
        w.set<uint16_t>(global, VID_IDNUM, 0);

        std::vector<OP5_ITEM> sourceItems;
        for (int s = 0; s < sizes.sources; ++s) {
            const std::string name = "CAN Source " + std::to_string(s);
            OP5_ITEM source = w.append(equipment, TID_SOURCE, name);
            // The shift leaves the low five bits zero. The largest value for 200 sources is 455 <<
            // 5 = 14,560, well within 16 bits.
            w.set<uint16_t>(source, VID_CAN_OUTPUT, static_cast<uint16_t>((0x100 + s) << 5));
            w.set<uint8_t>(source, VID_CAN_DBC_LENGTH, 8);
            w.set<uint8_t>(source, VID_CAN_DBC_DATA_TYPE, 1);
            sourceItems.push_back(source);
            plan.sources.push_back(name);
            plan.sourceRead.push_back(s % unreadEvery != unreadEvery - 1);
        }
        std::vector<OP5_ITEM> channelItems;
        int nextSource = 0;
        for (int c = 0; c < sizes.channels; ++c) {
            Plan::Channel channel{"Channel " + std::to_string(c), "", "", -1};
            // Skips the sources that are meant to stay unread. At full size channels 0 to 189 take
            // one source each; from then on the sources are used up and a channel reads an earlier
            // channel instead.
            while (nextSource < sizes.sources && !plan.sourceRead[static_cast<size_t>(nextSource)])
                ++nextSource;
            OP5_ITEM source = nullptr;
            if (nextSource < sizes.sources) {
                channel.source = nextSource;
                source = sourceItems[static_cast<size_t>(nextSource++)];
            } else if (!channelItems.empty()) {
                source = channelItems[static_cast<size_t>(c) % channelItems.size()];
            }
            OP5_ITEM item = w.output(channel.name, TID_SCALAR, source);
            // Channels that read a source are left out, so at full size the mismatches are
            // channels 199, 249 and so on up to 4999, 97 in all. The output is a distance while
            // the forced display unit is a speed, and the plan records the same two quantities.
            if (c % mismatchEvery == mismatchEvery - 1 && channel.source < 0) {
                OP5_setUtf8(item, VID_UNITS, "distance:km");
                w.set<uint8_t>(item, VID_IS_UNITS_OVERRIDE, 1);
                OP5_setUtf8(item, VID_UNITS_OVERRIDE, "speed:km/h");
                channel.displayQuantity = "speed";
                channel.outputQuantity = "distance";
            }
            channelItems.push_back(item);
            plan.channels.push_back(channel);
        }
        // A rate filter over every hundredth channel; every other one watched.
        for (int c = 0; c < sizes.channels; c += std::max(1, sizes.channels / 50)) {
            const std::string name = "Rate " + std::to_string(c);
            OP5_ITEM filter = w.output(name, TID_RATE_FILTER, channelItems[static_cast<size_t>(c)]);
            const bool watched = plan.filters.size() % 2 == 0;
            if (watched) {
                OP5_ITEM gauge = w.append(global, TID_GAUGE, name);
                w.set<uint16_t>(gauge, VID_GAUGE, 10);
                OP5_createReference(gauge, 66, VID_NAME, filter);
            }
            plan.filters.push_back(name);
            plan.filterWatched.push_back(watched);
        }
        // Logic channels over the channels that read a source (0 to 127.5).
        std::vector<int> inputs;
        for (size_t c = 0; c < plan.channels.size(); ++c)
            if (plan.channels[c].source >= 0)
                inputs.push_back(static_cast<int>(c));
        int condition = 0;
        for (int l = 0; l < sizes.logic && !inputs.empty(); ++l) {
            const std::string name = "Logic " + std::to_string(l);
            OP5_ITEM logic = w.output(name, TID_ALARM, nullptr);
            // The output just created appended its sensor last, so the last alarm item is this
            // logic channel's. It has to be fetched before the next one is added.
            OP5_ITEM sensor = OP5_getItem(w.setup, TID_ALARM, static_cast<int32_t>(OP5_getItemCount(w.setup, TID_ALARM)) - 1);
            // Channels with an odd number get two rows, so 500 logic channels hold 750 conditions.
            // The condition counter runs on across channels, which spreads inputs and unreachable
            // limits over both kinds.
            const int rows = 1 + l % 2;
            for (int r = 0; r < rows; ++r, ++condition) {
                const int input = inputs[static_cast<size_t>(condition) % inputs.size()];
                // Conditions 9, 19, 29 and so on get the limit 200, which no input up to 127.5
                // exceeds; the others compare with 50, which an input can pass or miss. Condition
                // 9 is row 1 of Logic 6 and is reported as "Logic 6/1".
                const bool unreachable = condition % kUnreachableEvery == kUnreachableEvery - 1;
                const int comparator = unreachable ? (condition % 2 == 0 ? 1 : 2) : 2;
                const double limit = unreachable ? (comparator == 1 ? 0.0 : 200.0) : 50.0;
                OP5_ITEM row = w.append(sensor, TID_GROUP);
                w.set<uint8_t>(row, VID_COMPARATOR, static_cast<uint8_t>(comparator));
                w.set<double>(row, VID_DOUBLE, limit);
                // A row is joined to the next one, so the last row has 0. Its input is the
                // reference whose id equals the row number, counted from 1.
                w.set<uint8_t>(row, VID_LOGIC, r + 1 < rows ? 1 : 0);
                OP5_createReference(logic, static_cast<uint16_t>(r + 1), VID_NAME,
                                    channelItems[static_cast<size_t>(input)]);
                plan.conditions.push_back({name, r + 1, comparator, limit, input});
            }
        }
        // Numbering starts at 1 because page 0 is the global page made above. These gauges only
        // add bulk for the checker to walk through; the plan has no rows for them.
        for (int p = 1; p <= sizes.pages; ++p) {
            OP5_ITEM page = w.append(w.setup, TID_SCREEN_PAGES);
            w.set<uint16_t>(page, VID_IDNUM, static_cast<uint16_t>(p));
            for (int g = 0; g < sizes.gauges; ++g) {
                OP5_ITEM gauge = w.append(page, TID_GAUGE, "Gauge " + std::to_string(p) + "." + std::to_string(g));
                w.set<uint16_t>(gauge, VID_GAUGE, 5);
                OP5_createReference(gauge, 66, VID_NAME,
                                    channelItems[static_cast<size_t>(p * sizes.gauges + g) % channelItems.size()]);
            }
        }
        file = (vantic::bench::scratchFolder("setup-checks") / "checks.vx24.zvs").string();
        require(w.session.saveToFile(zarn::fromUtf8(file)) == 0, "the generated setup could not be saved");
    }

    Plan plan;
    std::string file;
};

const ChecksBenchSetup& checksBenchSetup()
{
    // Shared by all cases and kept until the program ends, so the file is generated once and
    // references to the plan stay valid.
    static const ChecksBenchSetup shared;
    return shared;
}

void registerEveryCheck()
{
    vantic::checks::registerSetupChecks();
}

void unregisterEveryCheck()
{
    // Relies on the enumerators being numbered without gaps from 0 with Logging as the last; a
    // check added after it would stay registered.
    for (int check = 0; check <= static_cast<int>(SetupCheck::Logging); ++check)
        SetupCheckModel::unregisterCheck(static_cast<SetupCheck>(check));
}

// The setup opened with the program's parts and no check run yet.
std::shared_ptr<SetupModel> openUnchecked()
{
    // Static because install() is given its address and the factory has to outlive this call.
    static screens::ScreenPartsFactory factory;
    setupparts::SetupPartsFactory::install(&factory);
    // The order matters: checks are removed before the model is created, so opening cannot run
    // one, and registered again afterwards for the caller to start. Registration is global, so it
    // stays in place after the return.
    unregisterEveryCheck();
    std::shared_ptr<SetupModel> model = SetupModel::create(zarn::fromUtf8(checksBenchSetup().file));
    registerEveryCheck();
    require(model != nullptr, "the generated setup did not open");
    return model;
}

// The four answers, each a sorted list of names (a condition as "name/row").
struct Findings {
    std::vector<std::string> mismatches;
    std::vector<std::string> unread;
    std::vector<std::string> unwatched;
    std::vector<std::string> unreachable;
    // The vectors are compared element by element, so lists with the same names in another order
    // count as different. Both sides therefore sort before they compare.
    bool operator==(const Findings&) const = default;
};

// The text between the first pair of the quote after the prefix.
std::string quotedAfter(const std::string& text, const std::string& prefix, char quote)
{
    // Searching backwards from position 0 tests only the start of the text. The prefix includes
    // the opening quote, so the result begins right after it and ends at the next quote. An empty
    // result means that the prefix or the closing quote is missing.
    if (text.rfind(prefix, 0) != 0)
        return {};
    const size_t end = text.find(quote, prefix.size());
    return end == std::string::npos ? std::string() : text.substr(prefix.size(), end - prefix.size());
}

Findings findingsOf(const SetupCheckModel& checks)
{
    Findings found;
    // Findings are recognised by the wording of their messages, so a changed text leaves its list
    // short and fails the comparison. Two kinds need a second phrase, since the start alone does
    // not say what is wrong with the source or logic channel. Rows that match nothing are ignored.
    for (const auto& item : checks.rows()) {
        const std::string text = zarn::toUtf8(item->text());
        if (std::string n = quotedAfter(text, "Display unit type mismatch on channel \"", '"'); !n.empty())
            found.mismatches.push_back(n);
        else if (std::string s = quotedAfter(text, "CAN Source '", '\''); !s.empty() && text.find("has no outputs") != std::string::npos)
            found.unread.push_back(s);
        else if (std::string g = quotedAfter(text, "Added missing monitor gauge for \"", '"'); !g.empty())
            found.unwatched.push_back(g);
        else if (std::string l = quotedAfter(text, "Logic Channel '", '\'');
                 !l.empty() && text.find("will not fire for any possible input value") != std::string::npos)
            found.unreachable.push_back(l + "/" + text.substr(text.rfind(' ') + 1));
    }
    for (auto* list : {&found.mismatches, &found.unread, &found.unwatched, &found.unreachable})
        std::sort(list->begin(), list->end());
    return found;
}

// The same rows in an in-memory database, and its four queries.
class ChecksBenchDatabase {
public:
    explicit ChecksBenchDatabase(const Plan& plan)
    {
        require(sqlite3_open(":memory:", &db_) == SQLITE_OK, "sqlite3_open");
        exec("CREATE TABLE channels(id INTEGER PRIMARY KEY, name TEXT, display_q TEXT, output_q TEXT, source INTEGER);"
             "CREATE TABLE sources(id INTEGER PRIMARY KEY, name TEXT);"
             "CREATE TABLE readers(source INTEGER, channel INTEGER);"
             "CREATE INDEX readers_source ON readers(source);"
             "CREATE TABLE filters(id INTEGER PRIMARY KEY, name TEXT, kind INTEGER);"
             "CREATE TABLE monitors(channel INTEGER);"
             "CREATE INDEX monitors_channel ON monitors(channel);"
             "CREATE TABLE conditions(logic TEXT, row INTEGER, comparator INTEGER, lim REAL, input INTEGER);"
             "CREATE TABLE ranges(channel INTEGER PRIMARY KEY, lo REAL, hi REAL);");
        exec("BEGIN");
        sqlite3_stmt* insert = prepare("INSERT INTO channels VALUES(?,?,?,?,?)");
        for (size_t i = 0; i < plan.channels.size(); ++i) {
            const Plan::Channel& c = plan.channels[i];
            sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i));
            // SQLITE_STATIC makes SQLite use the plan's text without a copy. That holds because
            // the plan outlives the statement, which is finalized within this constructor.
            sqlite3_bind_text(insert, 2, c.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, c.displayQuantity.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, c.outputQuantity.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 5, c.source);
            step(insert);
        }
        sqlite3_finalize(insert);
        insert = prepare("INSERT INTO sources VALUES(?,?)");
        for (size_t i = 0; i < plan.sources.size(); ++i) {
            sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i));
            sqlite3_bind_text(insert, 2, plan.sources[i].c_str(), -1, SQLITE_STATIC);
            step(insert);
        }
        sqlite3_finalize(insert);
        // Only channels with a source of their own become readers; -1 stands for none and would
        // otherwise appear as a source id.
        exec("INSERT INTO readers SELECT source, id FROM channels WHERE source >= 0");
        insert = prepare("INSERT INTO filters VALUES(?,?,118)");
        sqlite3_stmt* watch = prepare("INSERT INTO monitors VALUES(?)");
        for (size_t i = 0; i < plan.filters.size(); ++i) {
            sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i));
            sqlite3_bind_text(insert, 2, plan.filters[i].c_str(), -1, SQLITE_STATIC);
            step(insert);
            if (plan.filterWatched[i]) {
                // A filter is identified by its position in the plan, here and in the filters
                // table, so the query can join the two on that number.
                sqlite3_bind_int64(watch, 1, static_cast<sqlite3_int64>(i));
                step(watch);
            }
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(watch);
        insert = prepare("INSERT INTO conditions VALUES(?,?,?,?,?)");
        for (const Plan::Condition& c : plan.conditions) {
            sqlite3_bind_text(insert, 1, c.logic.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, c.row);
            sqlite3_bind_int(insert, 3, c.comparator);
            sqlite3_bind_double(insert, 4, c.limit);
            sqlite3_bind_int(insert, 5, c.input);
            step(insert);
        }
        sqlite3_finalize(insert);
        // An 8-bit source times 0.5.
        exec("INSERT INTO ranges SELECT id, 0.0, 127.5 FROM channels WHERE source >= 0");
        exec("COMMIT");
        // The four queries are prepared once and kept, so answer() times their execution and not
        // their parsing.
        mismatches_ = prepare("SELECT name FROM channels WHERE display_q <> output_q ORDER BY name");
        unread_ = prepare("SELECT s.name FROM sources s WHERE NOT EXISTS (SELECT 1 FROM readers r WHERE r.source = s.id) "
                          "ORDER BY s.name");
        unwatched_ = prepare("SELECT f.name FROM filters f WHERE f.kind IN (114,115,116,117,118,197,227,292,195,260,262) "
                             "AND NOT EXISTS (SELECT 1 FROM monitors m WHERE m.channel = f.id) ORDER BY f.name");
        // The first CASE asks whether some value of the input's range meets the condition, the
        // second whether every value does; a row is reported when neither holds. For comparator 2
        // with limit 200 and the range 0 to 127.5, both 200 < 127.5 and 200 < 0 are false, so it
        // is reported. With limit 50 the first test holds and the row is left out.
        unreachable_ = prepare(
            "SELECT c.logic || '/' || c.row FROM conditions c JOIN ranges r ON r.channel = c.input WHERE "
            "NOT (CASE c.comparator WHEN 1 THEN r.lo < c.lim WHEN 2 THEN c.lim < r.hi WHEN 5 THEN r.lo <= c.lim "
            "WHEN 6 THEN c.lim <= r.hi ELSE 0 END) AND NOT (CASE c.comparator WHEN 1 THEN r.hi < c.lim WHEN 2 "
            "THEN c.lim < r.lo WHEN 5 THEN r.hi <= c.lim WHEN 6 THEN c.lim <= r.lo ELSE 0 END) "
            "ORDER BY 1");
    }
    ChecksBenchDatabase(const ChecksBenchDatabase&) = delete;
    ChecksBenchDatabase& operator=(const ChecksBenchDatabase&) = delete;
    ~ChecksBenchDatabase()
    {
        // Statements are finalized before the connection is closed, since sqlite3_close refuses to
        // close while any are left.
        for (sqlite3_stmt* s : {mismatches_, unread_, unwatched_, unreachable_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    Findings answer()
    {
        Findings found;
        found.mismatches = column(mismatches_);
        found.unread = column(unread_);
        found.unwatched = column(unwatched_);
        found.unreachable = column(unreachable_);
        // The store's text order is by bytes, as std::sort orders.
        for (auto* list : {&found.mismatches, &found.unread, &found.unwatched, &found.unreachable})
            std::sort(list->begin(), list->end());
        return found;
    }

private:
    void exec(const char* sql)
    {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
        // The message is copied before SQLite's buffer is freed. On success the pointer is null,
        // which sqlite3_free accepts.
        const std::string text = error ? error : "";
        sqlite3_free(error);
        require(rc == SQLITE_OK, "sqlite3_exec: " + text);
    }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        require(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK,
                std::string("sqlite3_prepare_v2: ") + sqlite3_errmsg(db_));
        return statement;
    }
    static void step(sqlite3_stmt* statement)
    {
        // Meant for inserts, which finish in one step and return no row. The reset makes the
        // statement ready for the next set of values.
        require(sqlite3_step(statement) == SQLITE_DONE, "sqlite3_step");
        sqlite3_reset(statement);
    }
    static std::vector<std::string> column(sqlite3_stmt* statement)
    {
        std::vector<std::string> out;
        while (sqlite3_step(statement) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        // Without the reset the next answer() would not start from a freshly rewound statement.
        sqlite3_reset(statement);
        return out;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* mismatches_ = nullptr;
    sqlite3_stmt* unread_ = nullptr;
    sqlite3_stmt* unwatched_ = nullptr;
    sqlite3_stmt* unreachable_ = nullptr;
};

ChecksBenchDatabase& checksBenchDatabase()
{
    // The setup is built first, as the argument, and is therefore destroyed after the database.
    static ChecksBenchDatabase shared(checksBenchSetup().plan);
    return shared;
}

// Both sides' answers, compared once before anything is timed.
const Findings& agreedFindings()
{
    static const Findings agreed = [] {
        const std::shared_ptr<SetupModel> model = openUnchecked();
        SetupCheckModel& checks = model->setupCheckModel();
        checks.runStartupChecks();
        checks.runStandardChecks();
        const Findings ours = findingsOf(checks);
        const Findings peer = checksBenchDatabase().answer();
        require(ours == peer, "the checks and SQLite give different findings");
        // Two empty lists would also be equal, so each question must have at least one finding for
        // the comparison to mean something.
        require(!ours.mismatches.empty() && !ours.unread.empty() && !ours.unwatched.empty() &&
                    !ours.unreachable.empty(),
                "the generated setup gives a question no finding");
        return ours;
    }();
    return agreed;
}

void BM_StartupThenStandardChecks(benchmark::State& state)
{
    agreedFindings();
    for (auto _ : state) {
        state.PauseTiming();
        // The checks change the model, as the message about an added gauge shows, so each
        // iteration needs a newly opened one. Opening it is left out of the timing.
        std::shared_ptr<SetupModel> model = openUnchecked();
        state.ResumeTiming();
        SetupCheckModel& checks = model->setupCheckModel();
        checks.runStartupChecks();
        checks.runStandardChecks();
        benchmark::DoNotOptimize(checks.rowCount());
        state.PauseTiming();
        // Released by hand while the timer is paused; otherwise the model would be destroyed at
        // the end of the loop body, inside the timed span.
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupThenStandardChecks)->Apply(vantic::bench::fair)->Iterations(1)->Unit(benchmark::kMillisecond);

// After every edit: the standard checks over a setup their first run repaired.
void BM_StandardChecksAfterAnEdit(benchmark::State& state)
{
    agreedFindings();
    const std::shared_ptr<SetupModel> model = openUnchecked();
    SetupCheckModel& checks = model->setupCheckModel();
    // Both runs come before the loop, so the timed runs find a setup that is already repaired and
    // add no gauges of their own.
    checks.runStartupChecks();
    checks.runStandardChecks();
    for (auto _ : state) {
        checks.runStandardChecks();
        benchmark::DoNotOptimize(checks.rowCount());
    }
}
BENCHMARK(BM_StandardChecksAfterAnEdit)->Apply(vantic::bench::fair)->Unit(benchmark::kMillisecond);

void BM_SqliteSameQuestions(benchmark::State& state)
{
    agreedFindings();
    ChecksBenchDatabase& db = checksBenchDatabase();
    Findings found;
    for (auto _ : state) {
        found = db.answer();
        benchmark::DoNotOptimize(found.unread.data());
    }
    // The last timed answer is compared once more after the loop, so the check costs no measured
    // time.
    require(found == agreedFindings(), "SQLite's answers changed between runs");
}
BENCHMARK(BM_SqliteSameQuestions)->Apply(vantic::bench::fair)->Unit(benchmark::kMillisecond);

// The names repeat those of the benchmark functions as text, so renaming a function means changing
// them here too.
VANTIC_BENCH_RATIO("BM_StartupThenStandardChecks", "BM_SqliteSameQuestions", "startup and standard checks / SQLite");
VANTIC_BENCH_RATIO("BM_StandardChecksAfterAnEdit", "BM_SqliteSameQuestions", "standard checks / SQLite");

} // namespace
