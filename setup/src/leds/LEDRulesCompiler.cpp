/*
 * Turns the enabled rules of a setup's LED groups into flat, numbered records on one gauge. A run
 * sorts the rules by priority, then walks their conditions and states, appending to records_ and
 * gathering the channels they read in table_. The result is compared with what the gauge holds,
 * and only the differing tail is replaced; then come the counts, the monitored channels and the
 * group masks of the pages. Compiling also edits the setup itself: bit patterns need helper
 * channels, which are taken over by name from the last run, and those that no rule claims are
 * removed.
 */
#include <setup/leds/LEDRulesCompiler.h>

#include <setup/channels/SetupChannel.h>
#include <setup/displays/LEDLayout.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/markup/JsonValue.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {

// The page with this number gets no LED group masks; writePageGroupMasks passes over it.
constexpr uint16_t kFontPageId = 0x7FFF;
// Also the comparator that a condition gets when its own is 0, then with a threshold of 0.0: the
// condition holds while the channel is not zero.
constexpr uint8_t kNotEqual = 4;
// kAtLeast pairs with kBelow for rising ranges and kAtMost with kAbove for falling ones. Each pair
// is complementary, so a value on the border of two steps belongs to exactly one of them.
constexpr uint8_t kAtLeast = 6;
constexpr uint8_t kBelow = 1;
constexpr uint8_t kAtMost = 5;
constexpr uint8_t kAbove = 2;
constexpr uint8_t kAnd = 1;
// Reference ids on a condition item. kStateChannel has the same number as kConditionChannelA but
// is looked up on a state item, so the two never meet.
constexpr uint16_t kConditionChannelA = 1;
constexpr uint16_t kConditionChannelB = 2;
constexpr uint16_t kPatternChannel = 3;
constexpr uint16_t kStateChannel = 1;

// Reads a fixed-size value and falls back to absent when the item is null, the value is missing or
// its stored size differs from T. A value stored as 32 bits but read as uint16_t therefore counts
// as absent; it is not truncated.
template <class T>
T read(OP5_ITEM item, uint16_t vid, T absent = T{})
{
    T value{};
    if (!item || OP5_getValueSize(item, vid) != sizeof value || OP5_getValue(item, vid, &value, sizeof value) != sizeof value)
        return absent;
    return value;
}

// Whether a store item holds exactly the record: the same values, no children.
bool holdsRecord(OP5_ITEM item, const LEDRulesCompiler::Record& record, std::vector<char16_t>& text,
                 std::string& bytes)
{
    // The count has to match first: the loop below only proves that the record's own values are
    // there, and an extra stored value would go unnoticed.
    if (!item || OP5_getTypeList(item, nullptr, 0) != 0 || OP5_getValueList(item, nullptr, 0) != record.count)
        return false;
    for (uint8_t v = 0; v < record.count; ++v) {
        const LEDRulesCompiler::Record::Value& value = record.values[v];
        if (value.size == LEDRulesCompiler::Record::kText) {
            const uint32_t needed = OP5_getUtf16(item, value.vid, nullptr, 0);
            if (needed == 0)
                return false;
            // One unit more than needed, all zero, so that the view built from data() below always
            // finds a terminator.
            text.assign(needed + 1, u'\0');
            OP5_getUtf16(item, value.vid, text.data(), needed);
            if (std::u16string_view(text.data()) != record.text)
                return false;
        } else if (value.size == LEDRulesCompiler::Record::kName) {
            const auto size = static_cast<uint32_t>(record.text8.size());
            if (OP5_getValueSize(item, value.vid) != size)
                return false;
            bytes.resize(size);
            if (OP5_getValue(item, value.vid, bytes.data(), size) != size || bytes != record.text8)
                return false;
        } else {
            uint64_t stored = 0;
            // The size is checked before the read, so at most value.size bytes land in the 64-bit
            // buffer, and only those bytes are compared.
            if (OP5_getValueSize(item, value.vid) != value.size ||
                OP5_getValue(item, value.vid, &stored, value.size) != value.size ||
                std::memcmp(&stored, &value.bits, value.size) != 0)
                return false;
        }
    }
    return true;
}

// Writes the records into a store item as children of the TID.
void writeRecords(OP5_ITEM parent, uint16_t tid, const std::vector<LEDRulesCompiler::Record>& records, size_t first)
{
    // Records before first are skipped, because the gauge keeps its own copies of them. The order
    // of appending is the order of the record numbers and must not change.
    for (size_t r = first; r < records.size(); ++r) {
        const LEDRulesCompiler::Record& record = records[r];
        OP5_ITEM item = Opalite5::appendItem(parent, tid);
        if (!item)
            throw zarn::InternalException(zarn::String(u"LEDRulesCompiler: the scratch store refused a record"));
        for (uint8_t v = 0; v < record.count; ++v) {
            const LEDRulesCompiler::Record::Value& value = record.values[v];
            uint32_t status = 0;
            if (value.size == LEDRulesCompiler::Record::kText)
                status = OP5_setUtf16(item, value.vid, record.text.c_str());
            else if (value.size == LEDRulesCompiler::Record::kName)
                status = OP5_setValue(item, value.vid, record.text8.data(), static_cast<uint32_t>(record.text8.size()));
            else
                status = OP5_setValue(item, value.vid, &value.bits, value.size);
            if (status != 0)
                throw zarn::InternalException(zarn::String(u"LEDRulesCompiler: the scratch store refused a value"));
        }
    }
}

// The number of leading children of the TID that hold the records already.
size_t equalLeadingRecords(OP5_ITEM parent, uint16_t tid, const std::vector<LEDRulesCompiler::Record>& records)
{
    // A null parent counts as having no children, so every record is then new.
    const size_t have = parent ? OP5_getItemCount(parent, tid) : 0;
    std::vector<char16_t> text;
    std::string bytes;
    size_t same = 0;
    // Stops at the first difference even if later records match again: with stored A B C D and new
    // A X C D the result is 1, and B, C and D are all rewritten.
    while (same < have && same < records.size() &&
           holdsRecord(OP5_getItem(parent, tid, static_cast<int32_t>(same)), records[same], text, bytes))
        ++same;
    return same;
}

// Copies the handles of the children of one TID, in group order. A null parent or a missing group
// gives an empty list, so callers can loop without checks.
std::vector<OP5_ITEM> children(OP5_ITEM parent, uint16_t tid)
{
    std::vector<OP5_ITEM> items;
    const OP5_GROUP group = parent ? OP5_getGroup(parent, tid) : nullptr;
    const uint32_t count = group ? OP5_groupItemCount(group) : 0;
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        items.push_back(OP5_groupItem(group, static_cast<int32_t>(i)));
    return items;
}

bool hasColour(OP5_ITEM state)
{
    // Either colour is enough here, whatever the flash period, unlike writeStateRecords, which
    // ignores the flash colour when the period is 0.
    return read<uint16_t>(state, VID_FILL_COLOUR) != 0 || read<uint16_t>(state, VID_FLASH_COLOUR) != 0;
}

// One page number from an element of "pages"; nothing for an element that is
// no 16-bit number.
std::optional<uint16_t> pageNumber(const zarn::JsonValue& element)
{
    switch (element.kind()) {
    case zarn::JsonValue::Bool:
        // A boolean is taken as a number, so true is page 1 and false is page 0.
        return element.asBool() ? 1 : 0;
    case zarn::JsonValue::Number:
        try {
            uint16_t page = 0;
            element.asNumber().get(page);
            return page;
        } catch (const std::exception&) {
            // A page above 16 bits would stop every save: it is not a page.
            return std::nullopt;
        }
    case zarn::JsonValue::String: {
        zarn::JsonValue number;
        // Text is parsed as JSON and accepted only if it is a number, so "12" gives page 12 while
        // "abc" or a quoted string within the string gives nothing. That check also limits the
        // recursion to one level.
        if (!zarn::JsonValue::parse(element.asString(), number).ok() || number.kind() != zarn::JsonValue::Number)
            return std::nullopt;
        return pageNumber(number);
    }
    default:
        return std::nullopt;
    }
}

// The rule name as the display stores texts: Windows-1252, whatever the
// process's locale.
std::string storedName(OP5_ITEM rule)
{
    std::u16string name;
    Opalite5::getUtf16(rule, VID_NAME, name);
    return zarn::wideToMultiByte(zarn::kCodePageWindows1252, name.c_str(), name.size());
}

} // namespace

// keep_ shares ownership of the setup while the compiler lives, if the setup is held by a shared
// pointer; otherwise it is empty and the caller must keep the setup alive. layout_ is a plain
// pointer into the display type info and may be null.
LEDRulesCompiler::LEDRulesCompiler(SetupModel& setup) : setup_(setup), keep_(setup.weak_from_this().lock())
{
    layout_ = setup.displayTypeInfo().leds.get();
}

LEDRulesCompiler::~LEDRulesCompiler() = default;

// Reads the "pages" array from the group's JSON text. Missing or malformed JSON, or a "pages" that
// is no array, gives an empty set, and single elements that are no page number are skipped.
// Duplicates collapse, so [1, "1", true] is just page 1.
std::set<uint16_t> LEDRulesCompiler::groupPages(const zarn::RCPtr<SetupItem>& group)
{
    std::set<uint16_t> pages;
    std::string text;
    if (!group || !group->getUtf8(VID_CONNECTOR_JSON, text))
        return pages;
    zarn::JsonObject object;
    if (!zarn::JsonValue::parseObject(text, object).ok())
        return pages;
    const zarn::JsonValue* list = object.findMember("pages");
    if (!list || list->kind() != zarn::JsonValue::Array)
        return pages;
    for (const zarn::JsonValue& element : list->asArray())
        if (const std::optional<uint16_t> page = pageNumber(element))
            pages.insert(*page);
    return pages;
}

// The gauge sits on the screen page numbered 0 and is recognised by the gauge type that the LED
// layout names. A type of 0 means that the display has no such gauge. Null is an ordinary answer
// here, which isEnabled treats as disabled.
zarn::RCPtr<SetupItem> LEDRulesCompiler::rulesGauge(const SetupModel& setup)
{
    const std::shared_ptr<const LEDLayout>& layout = setup.displayTypeInfo().leds;
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!layout || layout->rulesGaugeType == 0 || !root)
        return nullptr;
    const zarn::RCPtr<SetupItem> page = root->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, 0);
    return page ? page->findLocalUInt16(TID_GAUGE, VID_GAUGE, layout->rulesGaugeType) : nullptr;
}

// A gauge without the enabled value counts as enabled; only a stored 0 switches the rules off.
bool LEDRulesCompiler::isEnabled(const SetupModel& setup)
{
    const zarn::RCPtr<SetupItem> gauge = rulesGauge(setup);
    return gauge && read<uint8_t>(gauge->storeItem(), VID_ENABLED, 1) != 0;
}

// Returns false without touching the setup when there is no gauge or it is disabled. Failures
// while installing are thrown, not returned.
bool LEDRulesCompiler::run()
{
    if (!isEnabled())
        return false;
    install();
    return true;
}

// Replaces the compiled rules on the gauge. The gauge is looked up before compile, so a setup
// without one fails before any bit channel is made or removed.
void LEDRulesCompiler::install()
{
    const zarn::RCPtr<SetupItem> gauge = rulesGauge(setup_);
    if (!gauge)
        throw zarn::InternalException(zarn::String(u"LEDRulesCompiler: the setup has no rules gauge"));
    // Has to come first: it fills both record lists and the counters, and it makes the channels
    // that the steps below flush and monitor.
    compile();
    // The records that are there already stay: a save of unchanged rules
    // writes nothing, and one after an edit only what follows the first
    // changed record.
    for (const auto& [tid, records] : {std::pair{TID_GROUP, &records_}, std::pair{TID_REFERENCE, &references_}}) {
        const size_t same = equalLeadingRecords(gauge->storeItem(), tid, *records);
        // Both counts matter. If 5 new records match the first 5 of 8 stored ones, same equals the
        // new size, but the stored count of 8 shows that a tail is left over, so the replacement
        // still runs, with an empty scratch store.
        if (same == records->size() && same == OP5_getItemCount(gauge->storeItem(), tid))
            continue;
        // The tail is built completely in a store of its own, so a refused record or value throws
        // before the gauge's children of this TID are touched.
        Opalite5::Session scratch;
        scratch.create();
        writeRecords(scratch.root(), tid, *records, same);
        gauge->replaceChildrenFrom(scratch.root(), tid, static_cast<int>(same));
    }
    gauge->insertValueT<uint16_t>(VID_RULE_COUNT, rules_);
    gauge->insertValueT<uint16_t>(VID_CONDITION_COUNT, conditions_);
    gauge->insertValueT<uint16_t>(VID_STATE_COUNT, states_);
    // Bit channels were created as bare outputs during the compile, so the channel layer is
    // brought up to date here, before channels are registered for monitoring.
    setup_.flushChannelChanges();
    // Every channel that the rules read is monitored: the table holds them.
    for (OP5_ITEM channel : table_) {
        // Table entries that are no outputs stay in the reference records but are not monitored.
        const zarn::RCPtr<SetupItem> target = setup_.itemForHandle(channel);
        if (target && target->tid() == TID_OUTPUT)
            setup_.addMonitorChannel(target);
    }
    writePageGroupMasks();
}

// Gathers the helper channels of earlier runs by their name prefix, so that makeBitChannel can
// claim them. The first channel of a name wins; a second one of the same name goes straight to the
// list for removal.
void LEDRulesCompiler::collectBitChannels()
{
    bitChannels_.clear();
    unusedBitChannels_.clear();
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    const zarn::RCPtr<SetupGroup> outputs = root ? root->group(TID_OUTPUT, 0) : nullptr;
    const int count = outputs ? outputs->size() : 0;
    const size_t prefix = std::strlen(kBitmaskChannelPrefix);
    for (int i = 0; i < count; ++i) {
        const zarn::RCPtr<SetupItem> channel = outputs->item(i);
        std::string name;
        if (!channel || !channel->getUtf8(VID_NAME, name) || name.compare(0, prefix, kBitmaskChannelPrefix) != 0)
            continue;
        if (!bitChannels_.emplace(std::move(name), channel).second)
            unusedBitChannels_.push_back(channel);
    }
}

// Whatever is still in bitChannels_ after the rules were compiled was claimed by none of them.
// Running this before the rules are compiled would delete every channel that could be reused.
void LEDRulesCompiler::removeUnusedBitChannels()
{
    for (auto& [name, channel] : bitChannels_)
        unusedBitChannels_.push_back(std::move(channel));
    bitChannels_.clear();
    for (const zarn::RCPtr<SetupItem>& channel : unusedBitChannels_) {
        // The conversion is reached through the channel's reference, so it is removed before the
        // channel itself.
        if (const zarn::RCPtr<SetupItem> conversion = channel->getReference(ChannelRid::Sensor))
            conversion->remove();
        channel->remove();
    }
    unusedBitChannels_.clear();
}

// Collects rules that are enabled and have at least one condition. The group number stored with a
// rule is its position in the setup, counting groups that are empty or skipped, because
// writePageGroupMasks uses the same position as the bit number.
void LEDRulesCompiler::collectRules()
{
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    const zarn::RCPtr<SetupGroup> groups = root ? root->group(TID_LED_GROUP, 1) : nullptr;
    const int count = groups ? groups->size() : 0;
    for (int g = 0; g < count; ++g) {
        const zarn::RCPtr<SetupItem> group = groups->item(g);
        if (!group)
            continue;
        if (static_cast<size_t>(g) >= kMaxGroups) {
            // The group's position would alias an earlier group's.
            std::u16string name;
            group->getUtf16(VID_NAME, name);
            warnings_.push_back(
                zarn::translate(u"The LED group '%0' was not compiled: a setup takes at most %1 LED groups.")
                    .arg(zarn::String(name))
                    .arg(zarn::String::number(static_cast<int>(kMaxGroups))));
            continue;
        }
        for (OP5_ITEM rule : children(group->storeItem(), TID_LED_RULE)) {
            if (read<uint8_t>(rule, VID_ENABLED, 1) == 0 || OP5_getItemCount(rule, TID_CONDITION) == 0)
                continue;
            ruleList_.push_back({rule, static_cast<uint8_t>(g), read<uint16_t>(rule, VID_PRIORITY)});
        }
    }
    // Highest priority first; ties keep group then rule order, so equal rules give equal files.
    std::stable_sort(ruleList_.begin(), ruleList_.end(),
                     [](const Rule& a, const Rule& b) { return a.priority > b.priority; });
}

// Rebuilds all record lists from the rules. All state of an earlier run is reset first, so the
// compiler can run again on the same object.
void LEDRulesCompiler::compile()
{
    collectBitChannels();
    records_.clear();
    references_.clear();
    rules_ = conditions_ = states_ = 0;
    tableIndex_.clear();
    table_.clear();
    ruleList_.clear();
    warnings_.clear();
    // The cache is keyed by the condition's handle alone. Kept across runs, it could return the
    // old states of a condition that was edited in between.
    statesCondition_ = nullptr;
    stateValues_.clear();
    collectRules();
    for (const Rule& rule : ruleList_)
        compileRule(rule);
    removeUnusedBitChannels();
    // The references are written last, when table_ is complete. Entry m gets the number m + 1, the
    // same 1-based index that tableIndex gave to the condition and state records.
    references_.resize(table_.size());
    for (size_t m = 0; m < table_.size(); ++m) {
        Record& entry = references_[m];
        entry.set<uint16_t>(VID_RID, static_cast<uint16_t>(m + 1));
        entry.set<uint16_t>(VID_REF, OP5_getTid(table_[m], nullptr));
        Opalite5::getUtf16(table_[m], VID_NAME, entry.text);
        entry.values[entry.count++] = {VID_NAME, Record::kText, 0};
    }
}

// Appends an empty record and returns its index, not a reference, because the next append may move
// the whole vector. Each caller raises one of the three counters right after it, so their sum
// stays equal to the number of records.
size_t LEDRulesCompiler::newRecord()
{
    // A gauge holds at most 65535 records and the numbers are 16-bit: more
    // would wrap and alias record 0, so the save fails instead.
    if (size_t(rules_) + conditions_ + states_ >= kMaxRecords)
        throw zarn::Exception(zarn::translate(u"The LED rules need more than %0 records, more than a display takes.")
                                  .arg(zarn::String::number(static_cast<long long>(kMaxRecords))));
    // Reached only while there is room, so the 16-bit counters cannot wrap.
    records_.emplace_back();
    return records_.size() - 1;
}

// Writes the rule's own record and then those of its conditions, so a rule is followed by
// everything that belongs to it. An error in a condition is thrown again with the rule's name, so
// that the user can find it.
void LEDRulesCompiler::compileRule(const Rule& rule)
{
    std::u16string name;
    Opalite5::getUtf16(rule.item, VID_NAME, name);
    ruleName_ = zarn::String(name);
    ruleBits_ = 0;
    const size_t record = newRecord();
    // From here on rules_ is the rule's number counted from 1, which compileBitPatternCondition
    // uses in channel names: the first rule gets names ending in 1_0, 1_1 and so on.
    put<uint16_t>(record, VID_RULE_INDEX, rules_++);
    // Good only until the next newRecord, so the name is complete before any condition is
    // compiled.
    Record& named = records_[record];
    // The stored text ends with its NUL, as the display reads it.
    named.text8 = storedName(rule.item);
    named.text8.push_back('\0');
    named.values[named.count++] = {VID_NAME, Record::kName, 0};
    put<uint8_t>(record, VID_LED_GROUP, rule.group);
    put<uint16_t>(record, VID_PRIORITY, rule.priority);
    put<uint64_t>(record, VID_BITMASK_64, read<uint64_t>(rule.item, VID_BITMASK_64));
    try {
        for (OP5_ITEM condition : children(rule.item, TID_CONDITION))
            compileCondition(condition);
    } catch (const zarn::Exception& error) {
        throw zarn::Exception(zarn::translate(u"The LED rule '%0' could not be compiled: %1")
                                  .arg(ruleName_)
                                  .arg(error.message()));
    } catch (const std::exception& error) {
        throw zarn::Exception(zarn::translate(u"The LED rule '%0' could not be compiled: %1")
                                  .arg(ruleName_)
                                  .arg(zarn::fromUtf8(error.what())));
    }
}

void LEDRulesCompiler::compileCondition(OP5_ITEM condition)
{
    // A missing or unknown mode is compiled as a plain condition.
    switch (read<uint8_t>(condition, VID_INTERPOLATE)) {
    case 2: compileBitPatternCondition(condition); break;
    case 1: compileInterpolateCondition(condition); break;
    default: compilePlainCondition(condition); break;
    }
}

// Gives a channel its 1-based place in the table and adds it on first use. Channels A, B, A get 1,
// 2, 1. The numbers start at 1 because 0 stands for "no channel" in channelIndex and in the state
// records.
uint16_t LEDRulesCompiler::tableIndex(OP5_ITEM channel)
{
    const auto [at, added] = tableIndex_.try_emplace(channel, static_cast<uint16_t>(table_.size() + 1));
    if (added) {
        if (table_.size() >= 0xFFFF)
            throw zarn::Exception(zarn::translate(u"Too many channels in the LED rules."));
        table_.push_back(channel);
    }
    return at->second;
}

uint16_t LEDRulesCompiler::channelIndex(OP5_ITEM item, uint16_t rid)
{
    OP5_ITEM channel = item ? OP5_getReference(item, rid) : nullptr;
    return channel ? tableIndex(channel) : 0;
}

// Condition records are numbered on their own, across all rules, independently of their position
// in records_.
size_t LEDRulesCompiler::newConditionRecord()
{
    const size_t record = newRecord();
    put<uint16_t>(record, VID_CONDITION_INDEX, conditions_++);
    return record;
}

// Writes one record for channel A and, if the condition has a logic value and a channel B, a
// second one. Returns the last record written, so that the caller can put a joining operator on it
// when further records follow.
size_t LEDRulesCompiler::writeConditionRecords(OP5_ITEM condition)
{
    const size_t first = newConditionRecord();
    const uint16_t a = channelIndex(condition, kConditionChannelA);
    // Without channel A the record keeps only its index: no reference, comparator or threshold.
    if (a == 0)
        return first;
    const uint8_t comparator = read<uint8_t>(condition, VID_COMPARATOR);
    put<uint16_t>(first, VID_REF_INDEX, a);
    put<uint8_t>(first, VID_COMPARATOR, comparator != 0 ? comparator : kNotEqual);
    // The stored threshold is ignored when the comparator is 0: comparator 0 with threshold 5
    // becomes "not equal to 0", not "not equal to 5".
    put<double>(first, VID_DOUBLE, comparator != 0 ? read<double>(condition, VID_DOUBLE) : 0.0);
    // The first record carries no operator: the display combines the two.
    if (read<uint8_t>(condition, VID_LOGIC) == 0)
        return first;
    const uint16_t b = channelIndex(condition, kConditionChannelB);
    if (b == 0)
        return first;
    const size_t second = newConditionRecord();
    const uint8_t comparator2 = read<uint8_t>(condition, VID_COMPARATOR2);
    put<uint16_t>(second, VID_REF_INDEX, b);
    put<uint8_t>(second, VID_COMPARATOR, comparator2 != 0 ? comparator2 : kNotEqual);
    put<double>(second, VID_DOUBLE, comparator2 != 0 ? read<double>(condition, VID_DOUBLE2) : 0.0);
    return second;
}

void LEDRulesCompiler::compilePlainCondition(OP5_ITEM condition)
{
    writeConditionRecords(condition);
    // All bits are set, so no state is filtered out by its LED.
    writeStateRecords(condition, ~uint64_t{0});
}

// The returned reference points at the member cache and is valid until a call with another
// condition refills it.
const std::vector<LEDRulesCompiler::StateValues>& LEDRulesCompiler::statesOf(OP5_ITEM condition)
{
    // Interpolate and bit patterns write a condition's states once per step:
    // they are read once.
    if (condition == statesCondition_)
        return stateValues_;
    statesCondition_ = condition;
    stateValues_.clear();
    // Only the low byte of the LED number is kept, so 258 is read as LED 2.
    for (OP5_ITEM state : children(condition, TID_STATE))
        stateValues_.push_back({static_cast<uint8_t>(read<uint16_t>(state, VID_IDNUM) & 0xFF),
                                  read<uint16_t>(state, VID_FILL_COLOUR), read<uint16_t>(state, VID_FLASH_COLOUR),
                                  read<uint16_t>(state, VID_MILLISECS), OP5_getReference(state, kStateChannel)});
    return stateValues_;
}

// Writes one state record for each distinct appearance, not for each LED. If LEDs 0, 1 and 2 share
// a colour and LED 3 has another, two records result, with masks 0b0111 and 0b1000. States whose
// bit is not in mask are left out, which is how a step lights part of a condition's LEDs.
void LEDRulesCompiler::writeStateRecords(OP5_ITEM condition, uint64_t mask)
{
    struct Appearance {
        uint16_t ref;
        uint16_t fill;
        uint16_t flash;
        uint16_t period;
        uint64_t leds;
    };
    std::vector<Appearance> appearances;
    const bool channelColours = layout_ && layout_->hasChannelColour;
    const uint32_t channelColour = layout_ ? layout_->channelColourPosition : 0;
    for (const StateValues& state : statesOf(condition)) {
        const uint64_t bit = uint64_t{1} << (state.led % 64);
        if ((mask & bit) == 0)
            continue;
        const uint16_t fill = state.fill;
        const uint16_t period = state.period;
        // A flash colour without a period has no effect. Dropping it lets such a state share a
        // record with steady LEDs of the same fill.
        const uint16_t flash = period != 0 ? state.flash : 0;
        uint16_t ref = 0;
        // The channel is part of the appearance only if a colour is taken from it. Otherwise ref
        // stays 0, and LEDs with different channels but equal colours can still share a record.
        if (channelColours && (fill == channelColour || flash == channelColour))
            ref = state.channel ? tableIndex(state.channel) : 0;
        if (fill == 0 && flash == 0)
            continue;
        // The state's channel is read by the display even when no colour comes from it.
        if (state.channel)
            tableIndex(state.channel);
        // The linear search keeps appearances in the order in which they first occur, so the same
        // states give the same records on each run.
        const auto same = std::find_if(appearances.begin(), appearances.end(), [&](const Appearance& a) {
            return a.ref == ref && a.fill == fill && a.flash == flash && a.period == period;
        });
        if (same != appearances.end())
            same->leds |= bit;
        else
            appearances.push_back({ref, fill, flash, period, bit});
    }
    for (const Appearance& a : appearances) {
        const size_t record = newRecord();
        put<uint16_t>(record, VID_STATE_INDEX, states_++);
        put<uint64_t>(record, VID_BITMASK_64, a.leds);
        put<uint16_t>(record, VID_FILL_COLOUR, a.fill);
        // Steady states carry no flash values at all, so their records have fewer values than
        // flashing ones.
        if (a.period != 0) {
            put<uint16_t>(record, VID_FLASH_COLOUR, a.flash);
            put<uint16_t>(record, VID_MILLISECS, a.period);
        }
        if (a.ref != 0)
            put<uint16_t>(record, VID_REF_INDEX, a.ref);
    }
}

// Lists the coloured LEDs in the order in which they take part: ascending, or descending if the
// direction is set. LEDs 3, 1 and 2 give 1, 2, 3 or 3, 2, 1. An LED number above 255 throws, which
// compileRule reports with the rule's name.
std::vector<uint8_t> LEDRulesCompiler::patternLeds(OP5_ITEM condition) const
{
    std::vector<uint8_t> leds;
    for (OP5_ITEM state : children(condition, TID_STATE)) {
        if (!hasColour(state))
            continue;
        const uint16_t led = read<uint16_t>(state, VID_IDNUM);
        if (led > 0xFF)
            zarn::throwNarrowCastError<unsigned char>(led);
        leds.push_back(static_cast<uint8_t>(led));
    }
    std::sort(leds.begin(), leds.end());
    if (read<uint8_t>(condition, VID_DIRECTION) != 0)
        std::reverse(leds.begin(), leds.end());
    return leds;
}

// Splits the range from VID_MIN to VID_MAX into one step per coloured LED, each lighting one LED
// more. With 0 to 100 and four LEDs, the first lights from 25 to below 50, two light from 50 to
// below 75, and all four from 100 up. Below 25 no step matches. Without a pattern channel nothing
// is written, and without coloured LEDs there are no steps.
void LEDRulesCompiler::compileInterpolateCondition(OP5_ITEM condition)
{
    const uint16_t e = channelIndex(condition, kPatternChannel);
    if (e == 0)
        return;
    const std::vector<uint8_t> leds = patternLeds(condition);
    const size_t n = leds.size();
    const double from = read<double>(condition, VID_MIN);
    const double to = read<double>(condition, VID_MAX);
    const double span = to - from;
    // A falling range turns both comparisons round: 100 to 0 with four LEDs makes the first step
    // "at most 75 and above 50". A span of 0 counts as rising, and then only the last step can
    // ever match.
    const uint8_t lower = span >= 0 ? kAtLeast : kAtMost;
    const uint8_t upper = span >= 0 ? kBelow : kAbove;
    const bool hasChannelA = OP5_getReference(condition, kConditionChannelA) != nullptr;
    uint64_t bits = 0;
    for (size_t i = 1; i <= n; ++i) {
        // The condition on channels A and B is repeated in front of each step, because each step
        // has its own states. The operator goes on the record before the one that it joins.
        if (hasChannelA)
            put<uint8_t>(writeConditionRecords(condition), VID_LOGIC, kAnd);
        const size_t low = newConditionRecord();
        put<uint16_t>(low, VID_REF_INDEX, e);
        put<uint8_t>(low, VID_COMPARATOR, lower);
        put<double>(low, VID_DOUBLE, from + (double(i) / double(n)) * span);
        // The last step has no upper bound, so all LEDs stay lit beyond the end of the range. For
        // the others the bound is computed exactly like the next step's lower one, which leaves
        // neither a gap nor an overlap.
        if (i < n) {
            put<uint8_t>(low, VID_LOGIC, kAnd);
            const size_t high = newConditionRecord();
            put<uint16_t>(high, VID_REF_INDEX, e);
            put<uint8_t>(high, VID_COMPARATOR, upper);
            put<double>(high, VID_DOUBLE, from + (double(i + 1) / double(n)) * span);
        }
        // Bits add up from step to step: with LEDs 0, 1 and 2 the masks are 0b1, 0b11 and 0b111.
        bits |= uint64_t{1} << (leds[i - 1] % 64);
        writeStateRecords(condition, bits);
    }
}

// Returns a hidden output channel that refers to the input channel by name and to a bitmask
// conversion with the given mask. It is reused or newly made, and then all its values are set
// again, since the mask or input may have changed since the last run.
zarn::RCPtr<SetupItem> LEDRulesCompiler::makeBitChannel(const zarn::String& name, OP5_ITEM input, uint32_t mask)
{
    std::string inputName;
    // The source is referenced by name, so an input without one is refused before anything is
    // created.
    if (!Opalite5::getUtf8(input, VID_NAME, inputName))
        throw zarn::Exception(zarn::translate(u"Could not create reference"));
    // The last save's channel of that name is taken again: a save of unchanged
    // rules leaves the channels as they are, and writes that change nothing
    // make no step.
    zarn::RCPtr<SetupItem> channel;
    if (const auto found = bitChannels_.find(zarn::toUtf8(name)); found != bitChannels_.end()) {
        // Taking the channel out of the map is what claims it; left in, removeUnusedBitChannels
        // would delete it at the end of the compile.
        channel = std::move(found->second);
        bitChannels_.erase(found);
    } else {
        // The output alone, as a new channel of kind 4 is made: the channel
        // layer catches up once after the compile, not once per bit channel.
        channel = setup_.createOutput(name, 1);
        if (!channel)
            throw zarn::InternalException(zarn::String(u"LEDRulesCompiler: the bit channel was not made"));
    }
    channel->insertValueT<uint8_t>(VID_AUTO, 1);
    zarn::RCPtr<SetupItem> conversion = channel->getReference(ChannelRid::Sensor);
    // A conversion of the right kind is kept. Otherwise a new one is inserted, and it must have
    // its name before the channel can refer to it by VID_NAME.
    if (!conversion || conversion->tid() != TID_BITMASK) {
        conversion = setup_.rootItem()->insertItem(TID_BITMASK, -1);
        if (conversion && conversion->setUtf16(VID_NAME, name.c_str()))
            channel->setReference(ChannelRid::Sensor, VID_NAME, conversion);
        else
            channel->removeReference(ChannelRid::Sensor);
    }
    channel->insertValueT<uint8_t>(VID_HIDDEN, 1);
    channel->setNamedReferenceRecord(ChannelRid::Source, OP5_getTid(input, nullptr), inputName);
    if (conversion) {
        conversion->insertValueT<uint32_t>(VID_LONG_BITMASK, mask);
        // The mask is held in the long value alone; an older short one is deleted.
        if (conversion->hasValue(VID_BITMASK))
            conversion->deleteValue(VID_BITMASK);
    }
    return channel;
}

// Gives each coloured LED one bit of the pattern channel: the k-th LED in patternLeds order lights
// while bit k is set. For LEDs 4 and 7 the masks are 1 and 2, so a pattern value of 2 lights only
// LED 7. Without a pattern channel the condition is compiled as a plain one.
void LEDRulesCompiler::compileBitPatternCondition(OP5_ITEM condition)
{
    OP5_ITEM pattern = OP5_getReference(condition, kPatternChannel);
    if (!pattern) {
        compilePlainCondition(condition);
        return;
    }
    const std::vector<uint8_t> leds = patternLeds(condition);
    if (leds.size() > kMaxPatternBits)
        warnings_.push_back(zarn::translate(u"The LED rule '%0' lights only %1 LEDs of its bit pattern: a bit "
                                            u"channel holds %1 bits.")
                                .arg(ruleName_)
                                .arg(zarn::String::number(static_cast<int>(kMaxPatternBits))));
    const bool hasChannelA = OP5_getReference(condition, kConditionChannelA) != nullptr;
    // LEDs beyond the limit get no bit and stay dark; the rule is still compiled, with the warning
    // above. The cap also bounds the shift of the 32-bit mask below.
    const size_t bits = std::min(leds.size(), kMaxPatternBits);
    for (size_t k = 0; k < bits; ++k) {
        // The rule's bit channels are numbered on across its conditions, so
        // that two patterns of one rule never ask for the same name.
        const std::string name = std::string(kBitmaskChannelPrefix) + std::to_string(rules_) + "_" +
                                 std::to_string(ruleBits_++);
        const zarn::RCPtr<SetupItem> channel =
            makeBitChannel(zarn::fromUtf8(name), pattern, uint32_t{1} << k);
        const uint16_t x = tableIndex(channel->storeItem());
        if (hasChannelA)
            put<uint8_t>(writeConditionRecords(condition), VID_LOGIC, kAnd);
        const size_t record = newConditionRecord();
        put<uint16_t>(record, VID_REF_INDEX, x);
        put<uint8_t>(record, VID_COMPARATOR, kNotEqual);
        put<double>(record, VID_DOUBLE, 0.0);
        // Each bit has its own condition and lights a single LED, unlike interpolation, where the
        // masks grow.
        writeStateRecords(condition, uint64_t{1} << (leds[k] % 64));
    }
}

// Stores on each page which LED groups are active there, as a 256-bit set in four words. It works
// from the groups and not from the compiled rules, so a group counts even if none of its rules
// were compiled.
void LEDRulesCompiler::writePageGroupMasks()
{
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        return;
    std::map<uint16_t, std::array<uint64_t, 4>> masks;
    const zarn::RCPtr<SetupGroup> groups = root->group(TID_LED_GROUP, 1);
    const int count = groups ? std::min(groups->size(), static_cast<int>(kMaxGroups)) : 0;
    for (int g = 0; g < count; ++g)
        for (const uint16_t page : groupPages(groups->item(g)))
            masks[page][static_cast<size_t>(g) / 64] |= uint64_t{1} << (g % 64);
    const zarn::RCPtr<SetupGroup> pages = root->group(TID_SCREEN_PAGES, 0);
    for (const zarn::RCPtr<SetupItem>& page : pages ? pages->items() : std::vector<zarn::RCPtr<SetupItem>>()) {
        uint16_t id = 0;
        if (!page || !page->getValueTP<uint16_t>(VID_IDNUM, &id) || id == kFontPageId)
            continue;
        const auto found = masks.find(id);
        // Pages without a group are written too, with zeros, so that masks from an earlier save do
        // not linger.
        const std::array<uint64_t, 4> words = found != masks.end() ? found->second : std::array<uint64_t, 4>{};
        const uint16_t vids[] = {VID_LED_GROUP_MASK_0, VID_LED_GROUP_MASK_1, VID_LED_GROUP_MASK_2,
                                 VID_LED_GROUP_MASK_3};
        for (size_t w = 0; w < 4; ++w)
            page->insertValueT<uint64_t>(vids[w], words[w]);
    }
}
