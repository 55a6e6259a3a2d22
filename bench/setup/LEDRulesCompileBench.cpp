// The LED rules compiled at a save: 64 groups of 16 rules, each with 4
// conditions (a comparison, two channels joined, Interpolate over 16 LEDs and
// a Bit Pattern over 3), compiled onto the rules gauge with the hidden bit
// channels and the page masks: 60,416 records, near the 65,535 a gauge holds.
// Two cases: a save of unchanged rules, and a save after one rule's value
// changed (of priority 5, so about half of the records follow it).
//
// The peer holds the same rules in SQLite in memory (rules, conditions and
// LED states with their indexes) and does the same work: the rules read by one
// indexed select in compile order, expanded the same way, and the same
// records (rule, condition and state records, the reference table, the three
// counts, the bit channels and the page masks) inserted in one transaction
// after the previous ones were deleted. The document keeps what is equal
// already. Both record lists are checked equal first, also after an edit.
// Goal: such a save stays under a quarter second.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <sqlite3.h>

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/leds/LEDRulesCompiler.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ledrulesbench {
namespace {

// The full size is 64 groups of 16 rules, 1,024 rules; the small one is 2 by 2. The constants for
// the edited rule derive from these two and must stay below them, because variables of one file
// are initialised in the order of their declaration.
const int kGroups = vantic::bench::scaled(64, 2);
const int kRulesPerGroup = vantic::bench::scaled(16, 2);
constexpr int kPages = 8;
constexpr uint16_t kRulesGauge = 41;
// A channel number in a Condition is an index into this array. The peer stores that index plus one
// as the channel's id, which leaves 0 free to mean no channel.
const char* const kChannels[] = {"Speed", "Gear", "Rpm", "Pattern"};
// The rule that an edit changes between saves: of priority 5 with the full
// sizes, so that about half of the records come after it.
const int kEditedGroup = kGroups / 2;
// At full size the edit hits rule 9 of group 32, whose priority is (9 * 7 + 32) % 10 = 5. The
// minimum keeps the index valid when a group holds fewer than ten rules: with two rules it is 1.
const int kEditedRule = std::min(9, kRulesPerGroup - 1);

// --- the rules, as both sides hold them ---

struct State {
    // A period of 0 switches flashing off, so the expansion then treats flash as 0. A state left
    // with neither fill nor flash gets no record.
    uint16_t led, fill, flash, period;
};
struct Condition {
    // Mode 1 spreads the LEDs over the range from..to of the pattern channel, mode 2 gives each
    // LED one bit of the pattern channel, and the rest is a plain comparison of channel a, joined
    // with b on demand.
    uint8_t mode = 0;
    int a = -1, b = -1, pattern = -1; // channel numbers, -1 none
    // A comparator of 0 is compiled as comparator 4 against 0.0, whatever the value beside it
    // holds. The second comparison counts only when logic is not 0 and b names a channel.
    uint8_t comparator = 0, comparator2 = 0, logic = 0, direction = 0;
    // Only mode 1 reads from and to. The range may run downwards (to below from); the peer then
    // picks the opposite pair of comparators.
    double value = 0, value2 = 0, from = 0, to = 0;
    std::vector<State> states;
};
struct Rule {
    int group;
    std::string name;
    uint16_t priority;
    uint64_t mask;
    std::vector<Condition> conditions;
};

// Rules come out group by group, and both sides rely on that order: the rule at index g *
// kRulesPerGroup + r is rule r of group g. One rule expands to 59 records: 1 for the rule, 37 for
// conditions (1 + 2 + 31 + 3) and 21 for states (1 + 1 + 16 + 3). With 1,024 rules that makes
// 60,416.
std::vector<Rule> makeRules()
{
    std::vector<Rule> rules;
    for (int g = 0; g < kGroups; ++g) {
        for (int r = 0; r < kRulesPerGroup; ++r) {
            // As 7 and 10 share no factor, ten successive rules of a group take all ten
            // priorities, so compile order mixes the groups and differs from creation order. The
            // mask 0xFFFF admits LEDs 0 to 15, which covers every LED used below, so the mask
            // drops no state.
            Rule rule{g, "Rule " + std::to_string(g) + "." + std::to_string(r),
                      static_cast<uint16_t>((r * 7 + g) % 10), 0xFFFF, {}};
            Condition plain;
            plain.a = 0;
            plain.comparator = 2;
            plain.value = r;
            // The fill runs from 1 to 3 and is never 0, so no state is dropped. All four LEDs look
            // the same and therefore share one state record with the LED mask 0xf.
            for (uint16_t led = 0; led < 4; ++led)
                plain.states.push_back({led, static_cast<uint16_t>(r % 3 + 1), 0, 0});
            // Two comparisons give two condition records. LEDs 4 and 5 have equal fill, flash and
            // period, so they end in one state record with the mask 0x30.
            Condition joined;
            joined.a = 1;
            joined.comparator = 3;
            joined.value = 2;
            joined.logic = 1;
            joined.b = 2;
            joined.comparator2 = 6;
            joined.value2 = 1000;
            joined.states = {{4, 4, 5, 250}, {5, 4, 5, 250}};
            // No channel a is set, so the steps of the bar carry only their own limits. With 16
            // LEDs over 0 to 8000 one step is 500 wide.
            Condition bar;
            bar.mode = 1;
            bar.pattern = 2;
            bar.to = 8000;
            for (uint16_t led = 0; led < 16; ++led)
                bar.states.push_back({led, 2, 0, 0});
            // The LEDs are listed out of order on purpose of the expansion, which sorts them: 2, 5
            // and 9 get the pattern's bits 0, 1 and 2. Each has its own fill, so each needs its
            // own state record.
            Condition bits;
            bits.mode = 2;
            bits.pattern = 3;
            bits.states = {{5, 1, 0, 0}, {2, 2, 0, 0}, {9, 3, 0, 0}};
            rule.conditions = {plain, joined, bar, bits};
            rules.push_back(std::move(rule));
        }
    }
    return rules;
}

std::string groupPages(int g)
{
    // Group 0 is put on page 0; the others go round pages 1 to 8, so group 7 is on page 8, group 8
    // on page 1 and group 9 on page 2. The peer reads only the first number after the bracket,
    // which is enough as long as a group lists a single page.
    return g == 0 ? "{\"pages\":[0]}" : "{\"pages\":[" + std::to_string(g % kPages + 1) + "]}";
}

// One line per record, as both sides compare them.
std::string ruleLine(uint16_t index, const std::string& name, int group, uint16_t priority, uint64_t mask)
{
    char text[160];
    // Both sides format through the same three functions, so two lines differ only when the values
    // differ. The text is cut at the buffer's size, far beyond the short names generated here.
    std::snprintf(text, sizeof text, "R%u %s %d %u %llx", index, name.c_str(), group, priority,
                  static_cast<unsigned long long>(mask));
    return text;
}
std::string conditionLine(uint16_t index, uint16_t ref, int comparator, double value, bool logic)
{
    char text[96];
    // Reference 0 means the condition has no channel; such a record carries nothing but its index.
    // Otherwise %.17g prints enough digits to tell any two different doubles apart, so a limit
    // computed by a slightly different formula shows up as a mismatch.
    if (ref == 0)
        std::snprintf(text, sizeof text, "C%u", index);
    else
        std::snprintf(text, sizeof text, "C%u #%u %d %.17g%s", index, ref, comparator, value, logic ? " &" : "");
    return text;
}
std::string stateLine(uint16_t index, uint64_t leds, uint16_t fill, uint16_t flash, uint16_t period, uint16_t ref)
{
    char text[96];
    std::snprintf(text, sizeof text, "S%u %llx %u %u %u #%u", index, static_cast<unsigned long long>(leds), fill,
                  flash, period, ref);
    return text;
}

// --- the document ---

struct Document {
    Document()
    {
        {
            // The session lives in its own block so that it is gone before the model opens the
            // file it wrote.
            Opalite5::LegacySession session;
            OP5_appendItems(session.root(), 23, 1);
            OP5_ITEM setup = OP5_getItem(session.root(), 23, 0);
            auto append = [](OP5_ITEM parent, uint16_t tid) {
                // Appending adds the new item at the end, so the item wanted is the one at count -
                // 1.
                OP5_appendItems(parent, tid, 1);
                return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
            };
            // The argument's type decides how many bytes are stored. Passing a plain int where a
            // uint8_t or uint16_t is meant would write a value of another size, which is why the
            // fields of State and Condition have exact widths.
            auto put = [](OP5_ITEM item, uint16_t vid, auto value) { OP5_setValue(item, vid, &value, sizeof value); };
            for (uint16_t id = 0; id <= kPages; ++id) {
                OP5_ITEM page = append(setup, TID_SCREEN_PAGES);
                put(page, VID_IDNUM, id);
                // Page 0 alone gets the rules gauge, the target the compiler writes its records
                // to; compile() fails when it is not found.
                if (id == 0) {
                    OP5_ITEM gauge = append(page, TID_GAUGE);
                    OP5_setUtf8(gauge, VID_NAME, "LED Rules");
                    put(gauge, VID_GAUGE, kRulesGauge);
                }
            }
            std::vector<OP5_ITEM> channels;
            for (const char* name : kChannels) {
                OP5_ITEM output = append(setup, TID_OUTPUT);
                OP5_setUtf8(output, VID_NAME, name);
                channels.push_back(output);
            }
            std::vector<OP5_ITEM> groups;
            for (int g = 0; g < kGroups; ++g) {
                OP5_ITEM group = append(setup, TID_LED_GROUP);
                OP5_setUtf8(group, VID_NAME, ("Group " + std::to_string(g)).c_str());
                OP5_setUtf8(group, VID_CONNECTOR_JSON, groupPages(g).c_str());
                groups.push_back(group);
            }
            for (const Rule& r : rules) {
                OP5_ITEM rule = append(groups[static_cast<size_t>(r.group)], TID_LED_RULE);
                OP5_setUtf8(rule, VID_NAME, r.name.c_str());
                put(rule, VID_PRIORITY, r.priority);
                put(rule, VID_BITMASK_64, r.mask);
                for (const Condition& c : r.conditions) {
                    OP5_ITEM condition = append(rule, TID_CONDITION);
                    put(condition, VID_INTERPOLATE, c.mode);
                    put(condition, VID_COMPARATOR, c.comparator);
                    put(condition, VID_DOUBLE, c.value);
                    put(condition, VID_LOGIC, c.logic);
                    put(condition, VID_COMPARATOR2, c.comparator2);
                    put(condition, VID_DOUBLE2, c.value2);
                    put(condition, VID_MIN, c.from);
                    put(condition, VID_MAX, c.to);
                    put(condition, VID_DIRECTION, c.direction);
                    // The reference id tells the role of the channel: 1 for the first comparison,
                    // 2 for the second, 3 for the pattern. A missing channel gets no reference at
                    // all, so the bar condition has only reference 3.
                    const std::pair<int, uint16_t> links[] = {{c.a, 1}, {c.b, 2}, {c.pattern, 3}};
                    for (const auto& [channel, rid] : links)
                        if (channel >= 0)
                            OP5_createReference(condition, rid, VID_NAME, channels[static_cast<size_t>(channel)]);
                    for (const State& s : c.states) {
                        OP5_ITEM state = append(condition, TID_STATE);
                        put(state, VID_IDNUM, s.led);
                        put(state, VID_FILL_COLOUR, s.fill);
                        put(state, VID_FLASH_COLOUR, s.flash);
                        put(state, VID_MILLISECS, s.period);
                    }
                }
            }
            session.saveToFile(dir.at("bench.vx6-43.zvs"));
        }
        model = SetupModel::create(dir.at("bench.vx6-43.zvs"));
        model->setUndoHandler(&history);
    }
    // The history is a member and is destroyed after this body has run, so the model is detached
    // from it first, while both still exist.
    ~Document() { model->setUndoHandler(nullptr); }

    // The user changes the edited rule's first comparison value, as one step.
    void edit(double value)
    {
        SetupUndoScope scope(*model, zarn::String(u"Set value"));
        // Items are found by position, which works because the constructor appended groups, rules
        // and conditions in the order of makeRules(). Item 0 of the conditions is the plain
        // comparison, the same row the peer's edit() updates with pos = 0.
        const zarn::RCPtr<SetupGroup> groups = model->rootItem()->group(TID_LED_GROUP, 0);
        const zarn::RCPtr<SetupItem> rule = groups->item(kEditedGroup)->group(TID_LED_RULE, 0)->item(kEditedRule);
        rule->group(TID_CONDITION, 0)->item(0)->insertValueT<double>(VID_DOUBLE, value);
    }

    // Compiles as a save does, inside one step.
    void compile()
    {
        SetupUndoScope scope(*model, zarn::String(u"Save Setup"));
        LEDRulesCompiler compiler(*model);
        // A failed run must stop the benchmark: without this check the timing would be that of a
        // compile that wrote nothing.
        if (!compiler.run())
            throw vantic::bench::Mismatch("the document's rules gauge was not found");
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        OP5_ITEM gauge = LEDRulesCompiler::rulesGauge(*model)->storeItem();
        // The third argument supplies both the type to read and the buffer for it, so its width
        // has to match the one the value is stored with.
        auto get = [](OP5_ITEM item, uint16_t vid, auto value) {
            OP5_getValue(item, vid, &value, sizeof value);
            return value;
        };
        for (uint32_t i = 0; i < OP5_getItemCount(gauge, TID_GROUP); ++i) {
            OP5_ITEM r = OP5_getItem(gauge, TID_GROUP, static_cast<int32_t>(i));
            // All three kinds of record are children of the gauge under one type id and are told
            // apart by the index value they carry. What has neither a rule index nor a condition
            // index is read as a state record.
            if (OP5_hasValue(r, VID_RULE_INDEX)) {
                std::string name;
                Opalite5::getRawString(r, VID_NAME, name);
                out.push_back(ruleLine(get(r, VID_RULE_INDEX, uint16_t{}), name, get(r, VID_LED_GROUP, uint8_t{}),
                                       get(r, VID_PRIORITY, uint16_t{}), get(r, VID_BITMASK_64, uint64_t{})));
            } else if (OP5_hasValue(r, VID_CONDITION_INDEX)) {
                // The chaining mark follows from the presence of the logic value, not from its
                // content.
                out.push_back(conditionLine(get(r, VID_CONDITION_INDEX, uint16_t{}), get(r, VID_REF_INDEX, uint16_t{}),
                                            get(r, VID_COMPARATOR, uint8_t{}), get(r, VID_DOUBLE, double{}),
                                            OP5_hasValue(r, VID_LOGIC)));
            } else {
                out.push_back(stateLine(get(r, VID_STATE_INDEX, uint16_t{}), get(r, VID_BITMASK_64, uint64_t{}),
                                        get(r, VID_FILL_COLOUR, uint16_t{}), get(r, VID_FLASH_COLOUR, uint16_t{}),
                                        get(r, VID_MILLISECS, uint16_t{}), get(r, VID_REF_INDEX, uint16_t{})));
            }
        }
        for (uint32_t i = 0; i < OP5_getItemCount(gauge, TID_REFERENCE); ++i) {
            OP5_ITEM e = OP5_getItem(gauge, TID_REFERENCE, static_cast<int32_t>(i));
            out.push_back("T" + std::to_string(get(e, VID_RID, uint16_t{})) + " " + Opalite5::getUtf8Value(e, VID_NAME));
        }
        // The counts come from the gauge's own values rather than from counting the items above,
        // so a compiler that stored wrong counts would fail the comparison as well.
        out.push_back("N" + std::to_string(get(gauge, VID_RULE_COUNT, uint16_t{})) + "/" +
                      std::to_string(get(gauge, VID_CONDITION_COUNT, uint16_t{})) + "/" +
                      std::to_string(get(gauge, VID_STATE_COUNT, uint16_t{})));
        return out;
    }

    // Default member initialisers run before the constructor's body, so the rules, the folder and
    // the history are ready when it starts. Destruction goes the other way round: the model is
    // released before the history and the folder its file lies in.
    std::vector<Rule> rules = makeRules();
    zarn::test::TempDir dir{"led-rules-bench"};
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
};

// --- the peer ---

void check(int rc, sqlite3* db)
{
    // One helper serves prepare, exec and step, so it accepts all three codes those return on
    // success.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw vantic::bench::Mismatch(std::string("SQLite: ") + sqlite3_errmsg(db));
}

// Owns one prepared statement and finalizes it at the end of its scope. Copying is deleted because
// two owners would finalize the same handle twice.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) { check(sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr), db); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }
    // Binds the values in order, steps once and resets.
    template <class... Values>
    void run(Values... values)
    {
        // SQLite numbers parameters from 1. The fold over the comma operator evaluates from left
        // to right, so the first value is bound to parameter 1, the second to 2 and so on.
        int at = 0;
        (bind(++at, values), ...);
        check(sqlite3_step(statement_), db_);
        sqlite3_reset(statement_);
    }

private:
    // An argument of type int would convert equally well to int64_t and to double and be
    // ambiguous, so callers wrap their integers in int64_t.
    void bind(int at, int64_t value) { sqlite3_bind_int64(statement_, at, value); }
    void bind(int at, double value) { sqlite3_bind_double(statement_, at, value); }
    void bind(int at, const std::string& text)
    {
        // Bindings outlive sqlite3_reset, while the string is a parameter of run() that dies on
        // return. SQLITE_TRANSIENT makes SQLite keep its own copy.
        sqlite3_bind_text(statement_, at, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class Peer {
public:
    explicit Peer(const std::vector<Rule>& rules)
    {
        check(sqlite3_open(":memory:", &db_), db_);
        // The three indexes serve the compile select: rules_order matches its filter and the
        // leading sort keys, including the descending priority, and the other two find the
        // conditions of a rule and the states of a condition in order.
        exec("CREATE TABLE channels(id INTEGER PRIMARY KEY, name TEXT UNIQUE, input INTEGER, mask INTEGER);"
             "CREATE TABLE groups(pos INTEGER PRIMARY KEY, pages TEXT);"
             "CREATE TABLE rules(id INTEGER PRIMARY KEY, grp INTEGER, pos INTEGER, name TEXT, priority INTEGER,"
             " mask INTEGER, enabled INTEGER);"
             "CREATE TABLE conditions(id INTEGER PRIMARY KEY, rule INTEGER, pos INTEGER, mode INTEGER, a INTEGER,"
             " cmp INTEGER, val REAL, logic INTEGER, b INTEGER, cmp2 INTEGER, val2 REAL, pattern INTEGER,"
             " minv REAL, maxv REAL, dir INTEGER);"
             "CREATE TABLE states(cond INTEGER, pos INTEGER, led INTEGER, fill INTEGER, flash INTEGER, ms INTEGER);"
             "CREATE INDEX rules_order ON rules(enabled, priority DESC, grp, pos);"
             "CREATE INDEX conditions_of ON conditions(rule, pos);"
             "CREATE INDEX states_of ON states(cond, pos);"
             "CREATE TABLE records(seq INTEGER PRIMARY KEY, line TEXT);"
             "CREATE TABLE refs(rid INTEGER PRIMARY KEY, tid INTEGER, name TEXT);"
             "CREATE TABLE counts(rules INTEGER, conditions INTEGER, states INTEGER);"
             "CREATE TABLE masks(page INTEGER PRIMARY KEY, w0 INTEGER, w1 INTEGER, w2 INTEGER, w3 INTEGER);");
        exec("BEGIN");
        {
            Statement channel(db_, "INSERT INTO channels(id, name) VALUES(?, ?)");
            for (int64_t i = 0; i < 4; ++i)
                channel.run(i + 1, std::string(kChannels[i]));
            Statement group(db_, "INSERT INTO groups VALUES(?, ?)");
            for (int g = 0; g < kGroups; ++g)
                group.run(int64_t{g}, groupPages(g));
            Statement rule(db_, "INSERT INTO rules VALUES(?, ?, ?, ?, ?, ?, 1)");
            Statement condition(db_, "INSERT INTO conditions VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            Statement state(db_, "INSERT INTO states VALUES(?, ?, ?, ?, ?, ?)");
            // Counts the rules seen so far in each group, which yields each rule's position within
            // its group even if the rules of different groups were interleaved.
            std::vector<int> positions(static_cast<size_t>(kGroups));
            int64_t conditionId = 0;
            for (size_t r = 0; r < rules.size(); ++r) {
                const Rule& x = rules[r];
                rule.run(int64_t(r + 1), int64_t{x.group}, int64_t{positions[static_cast<size_t>(x.group)]++}, x.name,
                         int64_t{x.priority}, static_cast<int64_t>(x.mask));
                for (size_t c = 0; c < x.conditions.size(); ++c) {
                    const Condition& y = x.conditions[c];
                    ++conditionId;
                    // Channel numbers are stored plus one, so -1 becomes 0; compile() subtracts
                    // one again when it reads them. Condition ids run on across all rules and are
                    // thus unique, which the grouping in compile() depends on.
                    condition.run(conditionId, int64_t(r + 1), int64_t(c), int64_t{y.mode}, int64_t{y.a + 1},
                                  int64_t{y.comparator}, y.value, int64_t{y.logic}, int64_t{y.b + 1},
                                  int64_t{y.comparator2}, y.value2, int64_t{y.pattern + 1}, y.from, y.to,
                                  int64_t{y.direction});
                    for (size_t s = 0; s < y.states.size(); ++s) {
                        const State& z = y.states[s];
                        state.run(conditionId, int64_t(s), int64_t{z.led}, int64_t{z.fill}, int64_t{z.flash},
                                  int64_t{z.period});
                    }
                }
            }
        }
        exec("COMMIT");
    }
    ~Peer() { sqlite3_close(db_); }

    void edit(double value)
    {
        Statement update(db_, "UPDATE conditions SET val = ? WHERE rule = ? AND pos = 0");
        // Rule ids are the index in makeRules() plus one: 32 * 16 + 9 + 1 = 522 at full size.
        update.run(value, int64_t{kEditedGroup * kRulesPerGroup + kEditedRule + 1});
    }

    void compile()
    {
        // The rules in compile order, each row a condition or one of its states.
        Statement select(db_,
                         "SELECT r.id, r.grp, r.name, r.priority, r.mask, c.id, c.mode, c.a, c.cmp, c.val, c.logic,"
                         " c.b, c.cmp2, c.val2, c.pattern, c.minv, c.maxv, c.dir, s.led, s.fill, s.flash, s.ms"
                         " FROM rules r INDEXED BY rules_order JOIN conditions c ON c.rule = r.id"
                         " LEFT JOIN states s ON s.cond = c.id"
                         " WHERE r.enabled = 1 ORDER BY r.priority DESC, r.grp, r.pos, c.pos, s.pos");
        exec("BEGIN");
        // The underscores are escaped because LIKE takes a bare one as any single character. The
        // old bit channels have to go first: channel names are unique, and the same names are
        // inserted again below.
        exec("DELETE FROM records; DELETE FROM refs; DELETE FROM counts; DELETE FROM masks;"
             "DELETE FROM channels WHERE name LIKE '\\_\\_led\\_bitmask\\_%' ESCAPE '\\'");
        Statement record(db_, "INSERT INTO records(line) VALUES(?)");
        Statement bitChannel(db_, "INSERT INTO channels(name, input, mask) VALUES(?, ?, ?)");
        Statement channelName(db_, "SELECT name FROM channels WHERE id = ?");
        rules_ = conditions_ = states_ = 0;
        // The list and its index describe the same table and must be cleared together, or names
        // would be given positions the new list does not have.
        table_.clear();
        index_.clear();
        int64_t rule = -1, condition = -1;
        Condition current;
        uint16_t ruleNumber = 0;
        uint16_t ruleBits = 0;
        // A condition can be compiled only once all its rows have been collected, so this runs
        // when the next condition begins and once more after the loop. Before the first row the id
        // is -1 and only the reset happens.
        auto flush = [&] {
            if (condition >= 0)
                compileCondition(current, record, bitChannel, ruleNumber, ruleBits);
            current = Condition();
        };
        sqlite3_stmt* row = select.get();
        while (sqlite3_step(row) == SQLITE_ROW) {
            const int64_t ruleId = sqlite3_column_int64(row, 0);
            const int64_t conditionId = sqlite3_column_int64(row, 5);
            // This has to come before the rule changes: the pending condition still belongs to the
            // previous rule, uses its number and bit counter, and its records must precede the
            // next rule's record. A new rule always brings a new condition id, so nothing is left
            // pending.
            if (conditionId != condition)
                flush();
            if (ruleId != rule) {
                rule = ruleId;
                ruleNumber = rules_++;
                ruleBits = 0;
                record.run(ruleLine(ruleNumber, reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                                    sqlite3_column_int(row, 1), static_cast<uint16_t>(sqlite3_column_int(row, 3)),
                                    static_cast<uint64_t>(sqlite3_column_int64(row, 4))));
            }
            if (conditionId != condition) {
                condition = conditionId;
                current.mode = static_cast<uint8_t>(sqlite3_column_int(row, 6));
                current.a = sqlite3_column_int(row, 7) - 1;
                current.comparator = static_cast<uint8_t>(sqlite3_column_int(row, 8));
                current.value = sqlite3_column_double(row, 9);
                current.logic = static_cast<uint8_t>(sqlite3_column_int(row, 10));
                current.b = sqlite3_column_int(row, 11) - 1;
                current.comparator2 = static_cast<uint8_t>(sqlite3_column_int(row, 12));
                current.value2 = sqlite3_column_double(row, 13);
                current.pattern = sqlite3_column_int(row, 14) - 1;
                current.from = sqlite3_column_double(row, 15);
                current.to = sqlite3_column_double(row, 16);
                current.direction = static_cast<uint8_t>(sqlite3_column_int(row, 17));
            }
            // A null LED marks the single row of a condition without states; reading it as a
            // number would add a state for LED 0.
            if (sqlite3_column_type(row, 18) != SQLITE_NULL)
                current.states.push_back({static_cast<uint16_t>(sqlite3_column_int(row, 18)),
                                          static_cast<uint16_t>(sqlite3_column_int(row, 19)),
                                          static_cast<uint16_t>(sqlite3_column_int(row, 20)),
                                          static_cast<uint16_t>(sqlite3_column_int(row, 21))});
        }
        // No further row follows the last condition, so it is compiled here.
        flush();
        {
            Statement ref(db_, "INSERT INTO refs VALUES(?, 107, ?)");
            for (size_t m = 0; m < table_.size(); ++m)
                ref.run(int64_t(m + 1), table_[m]);
            Statement counts(db_, "INSERT INTO counts VALUES(?, ?, ?)");
            counts.run(int64_t{rules_}, int64_t{conditions_}, int64_t{states_});
            std::map<int64_t, std::array<uint64_t, 4>> masks;
            Statement groups(db_, "SELECT pos, pages FROM groups ORDER BY pos");
            while (sqlite3_step(groups.get()) == SQLITE_ROW) {
                const int g = sqlite3_column_int(groups.get(), 0);
                const std::string pages = reinterpret_cast<const char*>(sqlite3_column_text(groups.get(), 1));
                const size_t open = pages.find('[');
                // Each page has four 64-bit words, one bit per group, so a group number must stay
                // below 256. Group 9 sets bit 9 of word 0 of page 2. The number conversion stops
                // at the closing bracket.
                masks[std::stoll(pages.substr(open + 1))][static_cast<size_t>(g) / 64] |= uint64_t{1} << (g % 64);
            }
            Statement mask(db_, "INSERT INTO masks VALUES(?, ?, ?, ?, ?)");
            for (int64_t page = 0; page <= kPages; ++page) {
                // Looking up a page that no group uses creates it with four zero words, so every
                // page from 0 to kPages gets a row.
                const std::array<uint64_t, 4> w = masks[page];
                mask.run(page, int64_t(w[0]), int64_t(w[1]), int64_t(w[2]), int64_t(w[3]));
            }
        }
        exec("COMMIT");
    }

    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        Statement records(db_, "SELECT line FROM records ORDER BY seq");
        while (sqlite3_step(records.get()) == SQLITE_ROW)
            out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(records.get(), 0)));
        Statement refs(db_, "SELECT rid, name FROM refs ORDER BY rid");
        while (sqlite3_step(refs.get()) == SQLITE_ROW)
            out.push_back("T" + std::to_string(sqlite3_column_int(refs.get(), 0)) + " " +
                          reinterpret_cast<const char*>(sqlite3_column_text(refs.get(), 1)));
        out.push_back("N" + std::to_string(rules_) + "/" + std::to_string(conditions_) + "/" + std::to_string(states_));
        return out;
    }

private:
    void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), db_); }

    uint16_t tableIndex(const std::string& name)
    {
        // Names are numbered from 1 in the order of their first use, and 0 means no reference.
        // Since records carry these numbers, the order of the calls is part of the result: the
        // first rule compiled gives Speed 1, Gear 2 and Rpm 3, and its first bit channel gets 4.
        const auto [at, added] = index_.try_emplace(name, static_cast<uint16_t>(table_.size() + 1));
        if (added)
            table_.push_back(name);
        return at->second;
    }
    uint16_t channel(int number) { return number < 0 ? 0 : tableIndex(kChannels[number]); }
    uint16_t conditionRecords(const Condition& c, Statement& record, bool chained)
    {
        const uint16_t a = channel(c.a);
        // Only a plain condition gets here without a channel, since the other modes ask for
        // channel a first. It still takes an index, so the numbering of later records stays the
        // same as the document's.
        if (a == 0) {
            record.run(conditionLine(conditions_++, 0, 0, 0, false));
            return 0;
        }
        // With chained set, the mark goes on the last record written here, to link it to the one
        // the caller adds next. A joined pair on its own carries no mark on either record.
        const bool second = c.logic != 0 && c.b >= 0;
        record.run(conditionLine(conditions_++, a, c.comparator != 0 ? c.comparator : 4,
                                 c.comparator != 0 ? c.value : 0.0, chained && !second));
        if (second) {
            const uint16_t b = channel(c.b);
            record.run(conditionLine(conditions_++, b, c.comparator2 != 0 ? c.comparator2 : 4,
                                     c.comparator2 != 0 ? c.value2 : 0.0, chained));
        }
        return a;
    }
    void stateRecords(const Condition& c, uint64_t mask, Statement& record)
    {
        struct Appearance {
            uint16_t fill, flash, period;
            uint64_t leds;
        };
        std::vector<Appearance> appearances;
        for (const State& s : c.states) {
            // The LED's low byte, modulo 64, selects its bit. Modes 1 and 2 pass a mask that picks
            // the LEDs of one step or one bit; a plain condition passes all ones.
            const uint64_t bit = uint64_t{1} << ((s.led & 0xFF) % 64);
            if ((mask & bit) == 0)
                continue;
            const uint16_t flash = s.period != 0 ? s.flash : 0;
            if (s.fill == 0 && flash == 0)
                continue;
            // States of equal look are merged into one record, in the order in which each look
            // first appears. A linear search is enough for the few looks one condition has.
            const auto same = std::find_if(appearances.begin(), appearances.end(), [&](const Appearance& a) {
                return a.fill == s.fill && a.flash == flash && a.period == s.period;
            });
            if (same != appearances.end())
                same->leds |= bit;
            else
                appearances.push_back({s.fill, flash, s.period, bit});
        }
        for (const Appearance& a : appearances)
            record.run(stateLine(states_++, a.leds, a.fill, a.period != 0 ? a.flash : 0, a.period, 0));
    }
    std::vector<uint8_t> patternLeds(const Condition& c) const
    {
        std::vector<uint8_t> leds;
        // An LED without any colour takes no part, so it uses up neither a step of a bar nor a bit
        // of a pattern.
        for (const State& s : c.states)
            if (s.fill != 0 || s.flash != 0)
                leds.push_back(static_cast<uint8_t>(s.led));
        std::sort(leds.begin(), leds.end());
        if (c.direction != 0)
            std::reverse(leds.begin(), leds.end());
        return leds;
    }
    void compileCondition(const Condition& c, Statement& record, Statement& bitChannel, uint16_t ruleNumber,
                          uint16_t& ruleBits)
    {
        if (c.mode == 1) {
            // Looked up before channel a, so that on first use the pattern channel gets the lower
            // number in the reference table.
            const uint16_t e = channel(c.pattern);
            if (e == 0)
                return;
            const std::vector<uint8_t> leds = patternLeds(c);
            const size_t n = leds.size();
            const double span = c.to - c.from;
            // A rising range bounds each step with comparators 6 and 1, a falling one with 5 and
            // 2.
            const int lower = span >= 0 ? 6 : 5, upper = span >= 0 ? 1 : 2;
            uint64_t bits = 0;
            for (size_t i = 1; i <= n; ++i) {
                if (c.a >= 0)
                    conditionRecords(c, record, true);
                // Step i covers one slice of the range and lights the first i LEDs. For 0 to 8000
                // over 16 LEDs, step 3 writes the limits 1500 (chained) and 2000 with the LED mask
                // 0x7. The last step has no upper limit, so 8000 stands alone and the bar stays
                // full beyond it. That makes 31 condition records for 16 steps. Without LEDs the
                // loop does not run and nothing is divided by zero.
                record.run(conditionLine(conditions_++, e, lower, c.from + (double(i) / double(n)) * span, i < n));
                if (i < n)
                    record.run(conditionLine(conditions_++, e, upper, c.from + (double(i + 1) / double(n)) * span, false));
                bits |= uint64_t{1} << (leds[i - 1] % 64);
                stateRecords(c, bits, record);
            }
        } else if (c.mode == 2 && c.pattern >= 0) {
            const std::vector<uint8_t> leds = patternLeds(c);
            // At most 32 LEDs get a bit. The name is built from the rule's number plus one and a
            // counter that runs on through all conditions of the rule, so two patterns in one rule
            // do not collide. For the first rule, LEDs 2, 5 and 9 use __led_bitmask_1_0 to _2 with
            // the masks 1, 2 and 4.
            for (size_t k = 0; k < std::min<size_t>(leds.size(), 32); ++k) {
                const std::string name =
                    "__led_bitmask_" + std::to_string(ruleNumber + 1) + "_" + std::to_string(ruleBits++);
                bitChannel.run(name, int64_t{c.pattern + 1}, int64_t{1} << k);
                const uint16_t x = tableIndex(name);
                if (c.a >= 0)
                    conditionRecords(c, record, true);
                record.run(conditionLine(conditions_++, x, 4, 0.0, false));
                stateRecords(c, uint64_t{1} << (leds[k] % 64), record);
            }
        } else {
            conditionRecords(c, record, false);
            stateRecords(c, ~uint64_t{0}, record);
        }
    }

    sqlite3* db_ = nullptr;
    // Each counter is both the next index and, after compile(), the total that lines() reports.
    // They are 16 bits wide; at full size they reach 1,024, 37,888 and 21,504.
    uint16_t rules_ = 0, conditions_ = 0, states_ = 0;
    std::map<std::string, uint16_t> index_;
    std::vector<std::string> table_;
};

Document& document()
{
    // Built on first use, so a run that filters out these benchmarks does not pay for the setup.
    static Document shared;
    return shared;
}

Peer& peer()
{
    // The document is completed first because its rules are the argument here, and is therefore
    // destroyed after the peer.
    static Peer shared(document().rules);
    return shared;
}

// Both sides' records, line by line.
void requireEqualRecords()
{
    const std::vector<std::string> ours = document().lines();
    const std::vector<std::string> theirs = peer().lines();
    // Guards against two empty or nearly empty lists passing as equal: there must be more lines
    // than rules.
    vantic::bench::require(ours.size() > static_cast<size_t>(kGroups * kRulesPerGroup),
                           "the document compiled too few records");
    for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        vantic::bench::require(ours[i] == theirs[i], "record " + std::to_string(i) + ": " + ours[i] + " | " + theirs[i]);
    vantic::bench::require(ours.size() == theirs.size(), "the record lists differ in length");
}

// Both sides compile once, and again after an edit and back, and must agree
// each time before anything is timed.
void checkEqual()
{
    static const bool checked = [] {
        // A negative value means compile without an edit. The passes thus cover the first compile,
        // one after the value became 0.5, and one of unchanged rules on top of existing records.
        for (const double value : {-1.0, 0.5, -1.0}) {
            if (value >= 0) {
                document().edit(value);
                peer().edit(value);
            }
            document().compile();
            peer().compile();
            requireEqualRecords();
        }
        // Puts back the value makeRules() gave the rule, its own number within the group, so the
        // timed cases start from the original rules.
        document().edit(static_cast<double>(kEditedRule));
        peer().edit(static_cast<double>(kEditedRule));
        document().compile();
        peer().compile();
        requireEqualRecords();
        document().history.clear();
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void BM_Document_CompileLedRules(benchmark::State& state)
{
    checkEqual();
    Document& doc = document();
    for (auto _ : state) {
        doc.compile();
        state.PauseTiming();
        // Every compile adds an undo step. Clearing them outside the timed span keeps the history
        // from growing with the number of iterations.
        doc.history.clear();
        state.ResumeTiming();
    }
}

void BM_SQLite_CompileLedRules(benchmark::State& state)
{
    checkEqual();
    Peer& db = peer();
    for (auto _ : state)
        db.compile();
}

// A save after one rule changed: the records from that rule on are new.
void BM_Document_CompileLedRulesAfterAnEdit(benchmark::State& state)
{
    checkEqual();
    Document& doc = document();
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Alternating between 0.5 and the original value makes each iteration differ from the one
        // before it; setting the same value again would time the unchanged case.
        doc.edit((flip = !flip) ? 0.5 : static_cast<double>(kEditedRule));
        state.ResumeTiming();
        doc.compile();
        state.PauseTiming();
        doc.history.clear();
        state.ResumeTiming();
    }
}

void BM_SQLite_CompileLedRulesAfterAnEdit(benchmark::State& state)
{
    checkEqual();
    Peer& db = peer();
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        // The update itself is not timed, as on the document's side; only the compile that follows
        // it is.
        db.edit((flip = !flip) ? 0.5 : static_cast<double>(kEditedRule));
        state.ResumeTiming();
        db.compile();
    }
}

} // namespace
} // namespace ledrulesbench

// Runs during static initialisation, before main() starts the benchmarks. The names are given by
// hand and are repeated in the ratio lines below, so a renamed case has to be changed in both
// places.
static const bool ledRulesBenchmarksRegistered = [] {
    for (auto* bench :
         {benchmark::RegisterBenchmark("Document/CompileLedRules", ledrulesbench::BM_Document_CompileLedRules),
          benchmark::RegisterBenchmark("SQLite/CompileLedRules", ledrulesbench::BM_SQLite_CompileLedRules),
          benchmark::RegisterBenchmark("Document/CompileLedRulesAfterAnEdit",
                                       ledrulesbench::BM_Document_CompileLedRulesAfterAnEdit),
          benchmark::RegisterBenchmark("SQLite/CompileLedRulesAfterAnEdit",
                                       ledrulesbench::BM_SQLite_CompileLedRulesAfterAnEdit)})
        bench->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
    return true;
}();

VANTIC_BENCH_RATIO("Document/CompileLedRules", "SQLite/CompileLedRules", "setup: LED rules compiled at a save");
VANTIC_BENCH_RATIO("Document/CompileLedRulesAfterAnEdit", "SQLite/CompileLedRulesAfterAnEdit",
                   "setup: LED rules compiled, one rule edited");
