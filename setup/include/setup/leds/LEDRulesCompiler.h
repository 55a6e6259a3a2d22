#pragma once
// Turns the LED rules that the user edits (groups, rules, conditions and
// their LED states) into the flat records the display reads: numbered rule,
// condition and state records and the table of channels they read, put on
// page 0's rules gauge at every save. Interpolate conditions become one step
// per LED, bit patterns one hidden bit channel per LED; every screen page
// gets the set of LED groups active on it.
//
// Records come out in a reproducible order: rules by priority, ties in group
// then rule order; a condition's state records in the order their
// appearances first occur. Equal rules give equal records.

#include <opalite/Session.h>
#include <opalite5/op5.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class Setup;
class SetupItem;
class SetupModel;
struct LEDLayout;

class LEDRulesCompiler {
public:
    // Names of the hidden bit channels start so.
    static constexpr const char* kBitmaskChannelPrefix = "__led_bitmask_";
    // A group's position is stored in a byte and the page masks hold 256 bits.
    static constexpr size_t kMaxGroups = 256;
    // A bit channel's mask holds 32 bits.
    static constexpr size_t kMaxPatternBits = 32;
    // Rule, condition and state records together, as a gauge holds them.
    static constexpr size_t kMaxRecords = 0xFFFF;

    explicit LEDRulesCompiler(SetupModel& setup);
    ~LEDRulesCompiler();
    LEDRulesCompiler(const LEDRulesCompiler&) = delete;
    LEDRulesCompiler& operator=(const LEDRulesCompiler&) = delete;

    // The screen pages of an LED group (0 stands for all screens). Elements
    // that are no 16-bit page number are skipped; text that is no JSON object
    // gives none.
    static std::set<uint16_t> groupPages(const zarn::RCPtr<SetupItem>& group);
    // Whether the setup uses the rule-based LED setup: its layout has a rules
    // gauge kind, page 0 holds that gauge and the gauge is enabled.
    static bool isEnabled(const SetupModel& setup);
    // Page 0's rules gauge; null without one.
    static zarn::RCPtr<SetupItem> rulesGauge(const SetupModel& setup);

    // isEnabled, then install; false, changing nothing, when not enabled.
    // A rule that cannot be compiled throws a zarn::Exception that names it.
    bool run();
    bool isEnabled() const { return isEnabled(setup_); }
    // compile, then the records replace the rules gauge's, the channels they
    // read are monitored and the pages get their group masks.
    void install();
    // Compiles into the scratch store. The previous compile's bit channels are
    // kept where a bit channel of that name is needed again, the rest removed.
    void compile();
    void writePageGroupMasks();

    // One compiled record: its values in the order they are written.
    struct Record {
        // Sizes that stand for the record's texts.
        static constexpr uint16_t kName = 0xFFFE;  // text8, stored bytes
        static constexpr uint16_t kText = 0xFFFF;  // text, UTF-16
        struct Value {
            uint16_t vid;
            uint16_t size;
            uint64_t bits;
        };
        std::array<Value, 8> values{};
        uint8_t count = 0;
        std::string text8;
        std::u16string text;

        template <class T>
        void set(uint16_t vid, T value)
        {
            static_assert(sizeof(T) <= sizeof(uint64_t));
            Value* at = std::find_if(values.begin(), values.begin() + count, [vid](const Value& v) { return v.vid == vid; });
            if (at == values.begin() + count) {
                if (count == values.size())
                    throw std::length_error("LEDRulesCompiler: a record with too many values");
                ++count;
            }
            *at = {vid, static_cast<uint16_t>(sizeof(T)), 0};
            std::memcpy(&at->bits, &value, sizeof(T));
        }
    };
    // The compiled rule, condition and state records and the reference table.
    const std::vector<Record>& records() const noexcept { return records_; }
    const std::vector<Record>& references() const noexcept { return references_; }
    uint16_t ruleCount() const noexcept { return rules_; }
    uint16_t conditionCount() const noexcept { return conditions_; }
    uint16_t stateCount() const noexcept { return states_; }
    // What was left out for the limits (groups past 256, pattern LEDs past 32),
    // for the user after the save.
    const std::vector<zarn::String>& warnings() const noexcept { return warnings_; }

private:
    struct Rule {
        OP5_ITEM item;
        uint8_t group;
        uint16_t priority;
    };
    // What a state record is made of, as the condition's state holds it.
    struct StateValues {
        uint8_t led;
        uint16_t fill;
        uint16_t flash;
        uint16_t period;
        OP5_ITEM channel;
    };

    void collectBitChannels();
    void removeUnusedBitChannels();
    void collectRules();
    void compileRule(const Rule& rule);
    void compileCondition(OP5_ITEM condition);
    void compilePlainCondition(OP5_ITEM condition);
    void compileInterpolateCondition(OP5_ITEM condition);
    void compileBitPatternCondition(OP5_ITEM condition);
    size_t writeConditionRecords(OP5_ITEM condition);
    void writeStateRecords(OP5_ITEM condition, uint64_t mask);
    const std::vector<StateValues>& statesOf(OP5_ITEM condition);
    size_t newConditionRecord();
    size_t newRecord();
    template <class T>
    void put(size_t record, uint16_t vid, T value)
    {
        records_[record].set<T>(vid, value);
    }
    uint16_t channelIndex(OP5_ITEM item, uint16_t rid);
    uint16_t tableIndex(OP5_ITEM channel);
    // The coloured states' LED numbers in pattern order.
    std::vector<uint8_t> patternLeds(OP5_ITEM condition) const;
    zarn::RCPtr<SetupItem> makeBitChannel(const zarn::String& name, OP5_ITEM input, uint32_t mask);

    SetupModel& setup_;
    std::shared_ptr<Setup> keep_;
    const LEDLayout* layout_ = nullptr;
    std::vector<Record> records_;
    std::vector<Record> references_;
    uint16_t rules_ = 0;
    uint16_t conditions_ = 0;
    uint16_t states_ = 0;
    // The rule's name, for the message when it cannot be compiled.
    zarn::String ruleName_;
    // The rule's bit channels so far: the next one's number.
    uint16_t ruleBits_ = 0;
    std::map<OP5_ITEM, uint16_t> tableIndex_;
    std::vector<OP5_ITEM> table_;
    std::vector<Rule> ruleList_;
    std::vector<zarn::String> warnings_;
    // The states of the condition last read.
    OP5_ITEM statesCondition_ = nullptr;
    std::vector<StateValues> stateValues_;
    // The previous compile's bit channels by name, until taken again.
    std::map<std::string, zarn::RCPtr<SetupItem>> bitChannels_;
    std::vector<zarn::RCPtr<SetupItem>> unusedBitChannels_;
};
