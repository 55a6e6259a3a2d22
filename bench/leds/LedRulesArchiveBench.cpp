// The LED rule set's "led_rules" form, written from a setup and read into a
// fresh one, for 64 groups of 32 rules with 4 conditions each, against
// pugixml building, writing and parsing the same elements from plain records.
// Both sides' read-backs are checked equal to the rule set first.

#include "BenchSupport.h"
#include "PugiStringWriter.h"

#include <leds/rules/LEDRulesModel.h>

#include <channels/model/ChannelPartsFactory.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite/Session.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/String.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using vantic::bench::require;

// Times LED rules written to XML and read back, against pugixml doing the same from plain records.
// One list of groups, built from indices, feeds both sides. It is stored as a setup file, opened
// as the source model, serialized to text and read into a second setup that starts with just the
// predefined group; the peer goes from list to text and back with no setup. Each result is turned
// into the same record types and compared with the list while the timer is paused. The parts
// factory is installed before the first setup opens and stays until the last is gone.
int groupCount()
{
    return vantic::bench::scaled(64, 2);
}
int rulesPerGroup()
{
    return vantic::bench::scaled(32, 3);
}
// ruleSet gives the interpolation fields to the condition with index 3 alone, so fewer than 4 per
// rule would leave that part of the format unmeasured. At 64 groups of 32 rules this makes 8,192
// conditions.
constexpr int kConditionsPerRule = 4;
// The count 4 is repeated as a literal in ruleSet's modulo and in setupFile's lookup, so a change
// to this list has to reach both. "Rpm" must stay, since ruleSet names it directly as the
// interpolation source.
const char* const kChannels[] = {"Speed", "Gear", "Rpm", "Throttle"};

// One condition as both sides hold it.
struct Condition {
    // An empty channelB means a single comparison, and setupFile then stores neither logic nor the
    // B fields. source is filled only together with a nonzero mode.
    std::string channelA, channelB, source;
    uint8_t comparatorA = 0, comparatorB = 0, logic = 0, mode = 0;
    bool rightToLeft = false;
    double valueA = 0, valueB = 0, from = 0, to = 0;
    // Ties references to all twelve fields, so comparing copies no strings; the tuple is valid
    // only while its condition lives. A new field has to be added here too, or the read-back
    // checks will not see it.
    auto key() const
    {
        return std::tie(channelA, channelB, source, comparatorA, comparatorB, logic, mode, rightToLeft, valueA,
                        valueB, from, to);
    }
    bool operator==(const Condition& other) const { return key() == other.key(); }
};

struct Rule {
    std::string name;
    uint16_t priority = 0;
    uint64_t bitmask = 0;
    std::vector<Condition> conditions;
    bool operator==(const Rule&) const = default;
};

struct Group {
    std::string name, pages;
    bool predefined = false;
    std::vector<Rule> rules;
    bool operator==(const Group&) const = default;
};

std::vector<Group> ruleSet()
{
    // Uses no random input, so each call gives equal groups and repeated runs measure the same
    // data. The predefined group comes first, which setupFile relies on.
    std::vector<Group> groups;
    for (int g = 0; g < groupCount(); ++g) {
        Group group;
        group.predefined = g == 0;
        group.name = g == 0 ? "All Screens" : "Group " + std::to_string(g);
        group.pages = g == 0 ? "{\"pages\":[0]}" : "{\"pages\":[" + std::to_string(g % 20 + 1) + "]}";
        for (int r = 0; r < rulesPerGroup(); ++r) {
            Rule rule;
            rule.name = "Rule " + std::to_string(g) + "." + std::to_string(r);
            rule.priority = uint16_t(r * 7 % 100);
            // The 64-bit one keeps the shift defined up to bit 39, the most r % 40 can give. Bits
            // 0 and 2 are set in each mask: r = 3 gives 8 | 5 = 13.
            rule.bitmask = (uint64_t{1} << (r % 40)) | 0x5;
            for (int c = 0; c < kConditionsPerRule; ++c) {
                Condition condition;
                // One running number drives most fields, so neighbouring conditions differ. For g
                // = 1, r = 2, c = 3 it is 6, which gives channel "Rpm", comparator 1 and value
                // 101.5.
                const int n = g + r + c;
                condition.channelA = kChannels[n % 4];
                condition.comparatorA = uint8_t(n % 6 + 1);
                // Quarters, and the halves used for valueB, are exact in binary, so the read-back
                // can be compared with == and no tolerance.
                condition.valueA = 100.0 + n * 0.25;
                // Even conditions keep the empty and zero defaults, so both shapes are covered.
                // With n = 6 this branch gives logic 3, "Throttle", comparator 3 and value 9.
                if (c % 2 == 1) {
                    condition.logic = uint8_t(n % 4 + 1);
                    condition.channelB = kChannels[(n + 1) % 4];
                    condition.comparatorB = uint8_t((n + 2) % 6 + 1);
                    condition.valueB = n * 1.5;
                }
                if (c == 3) {
                    condition.mode = 1;
                    condition.source = "Rpm";
                    condition.from = 4000;
                    condition.to = 7000 + r;
                    condition.rightToLeft = r % 2 == 0;
                }
                rule.conditions.push_back(condition);
            }
            group.rules.push_back(std::move(rule));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// The document side: the rule set stored in a setup file the way the program
// keeps it, and read back out of a setup.
template <class T>
void put(OP5_ITEM item, uint16_t vid, T value)
{
    // The stored size is that of T, so the caller's argument type picks the width: uint8_t{1}
    // stores one byte where a bare 1 would store an int. stored has to read with the same type.
    OP5_setValue(item, vid, &value, sizeof value);
}

OP5_ITEM append(OP5_ITEM parent, uint16_t tid, const char* name)
{
    OP5_appendItems(parent, tid, 1);
    // The new item is fetched as the last of its type: with three already there the count becomes
    // 4 and the index is 3.
    OP5_ITEM item = OP5_getItem(parent, tid, int32_t(OP5_getItemCount(parent, tid)) - 1);
    if (name)
        OP5_setUtf8(item, VID_NAME, name);
    return item;
}

// The whole rule set, or only its predefined group without rules (the setup
// the rules are read into).
std::string setupFile(const std::vector<Group>& groups, const char* name, bool predefinedOnly)
{
    const std::filesystem::path path = vantic::bench::scratchFolder("led_rules") / name;
    Opalite5::LegacySession session;
    OP5_ITEM setup = append(session.root(), 23, nullptr);
    // The channels go in before any group because the conditions refer to their items. They are
    // written to both files, so the target setup already holds the channels that the rules use.
    std::vector<OP5_ITEM> channels;
    for (const char* channel : kChannels)
        channels.push_back(append(setup, TID_OUTPUT, channel));
    const auto channelItem = [&](const std::string& channel) {
        for (size_t n = 0; n < 4; ++n)
            if (channel == kChannels[n])
                return channels[n];
        return OP5_ITEM{};
    };
    for (const Group& group : groups) {
        OP5_ITEM g = append(setup, TID_LED_GROUP, group.name.c_str());
        OP5_setUtf8(g, VID_CONNECTOR_JSON, group.pages.c_str());
        if (group.predefined)
            put(g, VID_PREDEFINED, uint8_t{1});
        // The group and its flag are kept, its rules are not. Stopping in the first pass is enough
        // because ruleSet puts the predefined group at index 0.
        if (predefinedOnly)
            break;
        for (const Rule& rule : group.rules) {
            OP5_ITEM r = append(g, TID_LED_RULE, rule.name.c_str());
            put(r, VID_PRIORITY, rule.priority);
            put(r, VID_BITMASK_64, rule.bitmask);
            for (const Condition& c : rule.conditions) {
                OP5_ITEM item = append(r, TID_CONDITION, nullptr);
                // References 1, 2 and 3 are the first channel, the second channel and the
                // interpolation source; ruleSetOf reads them back under the same numbers.
                OP5_createReference(item, 1, VID_NAME, channelItem(c.channelA));
                put(item, VID_COMPARATOR, c.comparatorA);
                put(item, VID_DOUBLE, c.valueA);
                // Unused parts are left out of the file, not stored as zeros. ruleSetOf turns them
                // back into the defaults, so the records still compare equal.
                if (!c.channelB.empty()) {
                    put(item, VID_LOGIC, c.logic);
                    OP5_createReference(item, 2, VID_NAME, channelItem(c.channelB));
                    put(item, VID_COMPARATOR2, c.comparatorB);
                    put(item, VID_DOUBLE2, c.valueB);
                }
                if (c.mode != 0) {
                    put(item, VID_INTERPOLATE, c.mode);
                    put(item, VID_DIRECTION, uint8_t(c.rightToLeft ? 1 : 0));
                    OP5_createReference(item, 3, VID_NAME, channelItem(c.source));
                    put(item, VID_MIN, c.from);
                    put(item, VID_MAX, c.to);
                }
            }
        }
    }
    if (session.saveToFile(zarn::String(path.u16string())) != 0)
        throw vantic::bench::Mismatch("the setup file could not be saved");
    return path.string();
}

template <class T>
T stored(const SetupItem& item, uint16_t vid)
{
    // Starts at zero so that an attribute getValue does not fill reads as 0, the default the
    // records use.
    T value{};
    item.getValue(vid, &value, sizeof value);
    return value;
}

std::string nameOf(const zarn::RCPtr<SetupItem>& item)
{
    std::string name;
    // A null item leaves the name empty, which matches a condition without a second channel or a
    // source.
    if (item)
        item->getUtf8(VID_NAME, name);
    return name;
}

std::vector<Group> ruleSetOf(const SetupModel& setup)
{
    // Items are taken in the order the setup gives them and compared by position, so a reader that
    // reordered groups, rules or conditions would fail the check even with all values right.
    std::vector<Group> groups;
    for (const zarn::RCPtr<SetupItem>& g : setup.rootItem()->group(TID_LED_GROUP, 1)->items()) {
        Group group;
        group.name = nameOf(g);
        g->getUtf8(VID_CONNECTOR_JSON, group.pages);
        group.predefined = stored<uint8_t>(*g, VID_PREDEFINED) != 0;
        for (const zarn::RCPtr<SetupItem>& r : g->group(TID_LED_RULE, 1)->items()) {
            Rule rule;
            rule.name = nameOf(r);
            rule.priority = stored<uint16_t>(*r, VID_PRIORITY);
            rule.bitmask = stored<uint64_t>(*r, VID_BITMASK_64);
            for (const zarn::RCPtr<SetupItem>& item : r->group(TID_CONDITION, 1)->items()) {
                Condition c;
                // Channels are compared by name, since source and target setups hold different
                // items for the same channel.
                c.channelA = nameOf(item->getReference(1));
                c.channelB = nameOf(item->getReference(2));
                c.source = nameOf(item->getReference(3));
                c.comparatorA = stored<uint8_t>(*item, VID_COMPARATOR);
                c.comparatorB = stored<uint8_t>(*item, VID_COMPARATOR2);
                c.logic = stored<uint8_t>(*item, VID_LOGIC);
                c.mode = stored<uint8_t>(*item, VID_INTERPOLATE);
                c.rightToLeft = stored<uint8_t>(*item, VID_DIRECTION) != 0;
                c.valueA = stored<double>(*item, VID_DOUBLE);
                c.valueB = stored<double>(*item, VID_DOUBLE2);
                c.from = stored<double>(*item, VID_MIN);
                c.to = stored<double>(*item, VID_MAX);
                rule.conditions.push_back(c);
            }
            group.rules.push_back(std::move(rule));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Keeps the factory installed while the object lives. The member is built before the constructor
// body installs it, and the destructor body uninstalls it before the member is destroyed.
struct Parts {
    Parts() { setupparts::SetupPartsFactory::install(&factory); }
    ~Parts() { setupparts::SetupPartsFactory::install(nullptr); }
    channels::ChannelPartsFactory factory;
};

std::string writeRules(leds::LEDRulesModel& rules)
{
    zarn::ArchiveXmlDoc out(0);
    {
        // The inner block ends before toString, so the element is closed by the time the text is
        // taken. The same serialize call reads in readRules; the archive's flags decide the
        // direction.
        zarn::ArchiveElementScope element(out, L"led_rules");
        rules.serialize(out);
    }
    std::string text;
    out.toString(text);
    return text;
}

// Read as the exchange reads it: one undo step.
void readRules(leds::LEDRulesModel& rules, const std::string& text)
{
    // Declared first and so destroyed last: the changes serialize makes all fall inside this step,
    // which LedRulesArchive checks through the entry count.
    SetupUndoScope step(*rules.setup(), zarn::String(u"Import LED Rules"));
    zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
    in.parse(text);
    zarn::ArchiveElementScope element(in, L"led_rules");
    require(bool(element), "no led_rules element");
    rules.serialize(in);
}

void LedRulesArchive(benchmark::State& state)
{
    // Declared first so that the factory outlives each setup opened below, including source, which
    // lives until the function returns.
    Parts parts;
    const std::vector<Group> expected = ruleSet();
    const std::string full = setupFile(expected, "rules.vx24.zvs", false);
    const std::string empty = setupFile(expected, "empty.vx24.zvs", true);
    const std::shared_ptr<SetupModel> source = SetupModel::create(zarn::String(std::filesystem::path(full).u16string()));
    require(bool(source), "the rule setup did not open");
    // Checks the stored file before the archive is used, so a mistake in setupFile is not taken
    // for one in serialize.
    require(ruleSetOf(*source) == expected, "the rule setup does not hold the rule set");
    leds::LEDRulesModel sourceRules(source);
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs a fresh target, because the previous one already holds the imported
        // rules. Opening it and attaching the history are kept out of the measured time.
        std::shared_ptr<SetupModel> target = SetupModel::create(zarn::String(std::filesystem::path(empty).u16string()));
        require(bool(target), "the empty setup did not open");
        zarn::CommandHistory history;
        target->setUndoHandler(&history);
        auto targetRules = std::make_unique<leds::LEDRulesModel>(target);
        state.ResumeTiming();

        const std::string text = writeRules(sourceRules);
        readRules(*targetRules, text);
        bytes = text.size();

        state.PauseTiming();
        require(ruleSetOf(*target) == expected, "the rules read back differ");
        require(history.entryCount() == 1, "the rules were not read as one step");
        // The model goes first, then the handler is cleared, then the setup is released, all while
        // history still exists. history is declared after target, so at scope end it would be
        // destroyed first, with the setup still pointing at it.
        targetRules.reset();
        target->setUndoHandler(nullptr);
        target.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytes);
}

// The peer: the same elements and attributes built with pugixml from the
// records, written to text, parsed and read back into records.
void appendNumber(pugi::xml_node parent, const char* name, double value)
{
    // 17 significant digits bring a finite double back exactly. The longest result, a negative
    // number with a three-digit exponent, takes 24 characters and fits with its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    parent.append_child(name).text().set(text);
}

void appendChannel(pugi::xml_node parent, const char* name, const std::string& channel)
{
    parent.append_child(name).text().set(channel.c_str());
}

std::string writePeer(const std::vector<Group>& groups)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("led_rules");
    for (const Group& group : groups) {
        pugi::xml_node g = root.append_child("group");
        g.append_attribute("name").set_value(group.name.c_str());
        // Left out when false; as_bool in readPeer gives false for a missing attribute.
        if (group.predefined)
            g.append_attribute("predefined").set_value(1);
        g.append_child("pages").text().set(group.pages.c_str());
        for (const Rule& rule : group.rules) {
            pugi::xml_node r = g.append_child("rule");
            r.append_attribute("name").set_value(rule.name.c_str());
            r.append_attribute("priority").set_value(unsigned(rule.priority));
            r.append_attribute("bitmask").set_value(static_cast<unsigned long long>(rule.bitmask));
            pugi::xml_node conditions = r.append_child("conditions");
            for (const Condition& c : rule.conditions) {
                pugi::xml_node e = conditions.append_child("condition");
                // Every field is written even when the condition has no second comparison or
                // interpolation, so each condition costs the peer the same number of elements.
                appendChannel(e, "channel_a", c.channelA);
                e.append_child("comparator_a").text().set(unsigned(c.comparatorA));
                appendNumber(e, "value_a", c.valueA);
                e.append_child("logic").text().set(unsigned(c.logic));
                appendChannel(e, "channel_b", c.channelB);
                e.append_child("comparator_b").text().set(unsigned(c.comparatorB));
                appendNumber(e, "value_b", c.valueB);
                e.append_child("pattern_mode").text().set(unsigned(c.mode));
                e.append_child("right_to_left").text().set(c.rightToLeft ? 1 : 0);
                appendChannel(e, "interpolation_channel", c.source);
                appendNumber(e, "from", c.from);
                appendNumber(e, "to", c.to);
            }
        }
    }
    vantic::bench::PugiStringWriter writer;
    doc.save(writer, "  ");
    return writer.text;
}

std::vector<Group> readPeer(const std::string& text)
{
    pugi::xml_document doc;
    require(bool(doc.load_buffer(text.data(), text.size())), "pugixml did not parse its text");
    std::vector<Group> groups;
    for (pugi::xml_node g : doc.child("led_rules").children("group")) {
        Group group;
        // Strings are copied into the records because pugixml's pointers end with doc when the
        // function returns.
        group.name = g.attribute("name").as_string();
        group.predefined = g.attribute("predefined").as_bool();
        group.pages = g.child("pages").text().as_string();
        for (pugi::xml_node r : g.children("rule")) {
            Rule rule;
            rule.name = r.attribute("name").as_string();
            rule.priority = uint16_t(r.attribute("priority").as_uint());
            rule.bitmask = r.attribute("bitmask").as_ullong();
            for (pugi::xml_node e : r.child("conditions").children("condition")) {
                Condition c;
                c.channelA = e.child("channel_a").text().as_string();
                c.comparatorA = uint8_t(e.child("comparator_a").text().as_uint());
                c.valueA = e.child("value_a").text().as_double();
                c.logic = uint8_t(e.child("logic").text().as_uint());
                c.channelB = e.child("channel_b").text().as_string();
                c.comparatorB = uint8_t(e.child("comparator_b").text().as_uint());
                c.valueB = e.child("value_b").text().as_double();
                c.mode = uint8_t(e.child("pattern_mode").text().as_uint());
                c.rightToLeft = e.child("right_to_left").text().as_bool();
                c.source = e.child("interpolation_channel").text().as_string();
                c.from = e.child("from").text().as_double();
                c.to = e.child("to").text().as_double();
                rule.conditions.push_back(c);
            }
            group.rules.push_back(std::move(rule));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

void PugixmlLedRules(benchmark::State& state)
{
    // Built outside the loop, so the timed part is writing the text, parsing it and filling new
    // records.
    const std::vector<Group> expected = ruleSet();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = writePeer(expected);
        const std::vector<Group> read = readPeer(text);
        bytes = text.size();
        state.PauseTiming();
        require(read == expected, "pugixml's rules read back differ");
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytes);
}

} // namespace

// Both runs share the same settings and unit. The ratio line repeats the function names as
// strings, so a renamed function has to be renamed there too.
BENCHMARK(LedRulesArchive)->Apply(vantic::bench::fair)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlLedRules)->Apply(vantic::bench::fair)->Unit(benchmark::kMillisecond);
VANTIC_BENCH_RATIO("LedRulesArchive", "PugixmlLedRules", "led_rules written and read, ours / pugixml");
