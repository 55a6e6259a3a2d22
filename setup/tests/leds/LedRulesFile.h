/*
 * Builds a setup document in a file, loads it as a model and turns the compiled LED records into
 * text that a test can compare. A test gives open() a callback that adds groups, rules, conditions
 * and patterns through the free helpers; the builder saves them, and only then is the model read
 * from that file. compile() then runs the compiler on the model, after which records() and
 * counts() read the result from the gauge's store item. The helpers need a FileBuilder, so they
 * belong in that callback and not after the load.
 */
#pragma once
// A display with the rule-based LED setup ("doc.vx6-43.zvs"): page 0 holds
// the rules gauge (kind 41), pages 1 and 3 are screens; channels Speed, Gear,
// Rpm and Pattern feed the conditions. Rules, conditions and LED states are
// added by the test; the compiled records read back as one line each.

#include "SetupFileBuilder.h"

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/leds/LEDRulesCompiler.h>

#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ledrulestest {

using setuptest::FileBuilder;

constexpr uint16_t kRulesGauge = 41;

// condition() writes the zero defaults out too, so an LED that does not flash still carries an
// explicit flash colour and period of 0. Only a null channel leaves something out: the state's
// link.
struct Led {
    uint16_t number;
    uint16_t fill;
    uint16_t flash = 0;
    uint16_t period = 0;
    const char* channel = nullptr;
};

inline OP5_ITEM page(FileBuilder& f, uint16_t id)
{
    OP5_ITEM item = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
    f.set(item, VID_IDNUM, id);
    return item;
}

// The page list goes in as the text given, without a check of its form. A failed write marks the
// test as failed, but the item is still returned.
inline OP5_ITEM group(FileBuilder& f, const char* name, const char* pages)
{
    OP5_ITEM item = f.append(f.setupItem, TID_LED_GROUP, name);
    EXPECT_EQ(OP5_setUtf8(item, VID_CONNECTOR_JSON, pages), 0u);
    return item;
}

// The default mask 0x0F has the four lowest bits set; records() prints such a mask in hex, as
// "mf".
inline OP5_ITEM rule(FileBuilder& f, OP5_ITEM owner, const char* name, uint16_t priority, uint64_t leds = 0x0F)
{
    OP5_ITEM item = f.append(owner, TID_LED_RULE, name);
    f.set(item, VID_PRIORITY, priority);
    f.set(item, VID_BITMASK_64, leds);
    return item;
}

// A condition "a <comparator> value" over the channel (none: no channel A).
inline OP5_ITEM condition(FileBuilder& f, OP5_ITEM owner, const char* a, uint8_t comparator, double value,
                          const std::vector<Led>& leds)
{
    OP5_ITEM item = f.append(owner, TID_CONDITION, nullptr);
    if (a)
        f.link(item, 1, a);
    f.set(item, VID_COMPARATOR, comparator);
    f.set(item, VID_DOUBLE, value);
    for (const Led& led : leds) {
        // Each LED gets a state item of its own with its number, whereas a compiled state record
        // is read back with a bit mask.
        OP5_ITEM state = f.append(item, TID_STATE, nullptr);
        f.set(state, VID_IDNUM, led.number);
        f.set(state, VID_FILL_COLOUR, led.fill);
        f.set(state, VID_FLASH_COLOUR, led.flash);
        f.set(state, VID_MILLISECS, led.period);
        if (led.channel)
            f.link(state, 1, led.channel);
    }
    return item;
}

// A pattern condition: mode 1 Interpolate from..to, 2 Bit Pattern, over the channel.
inline OP5_ITEM pattern(FileBuilder& f, OP5_ITEM owner, uint8_t mode, const char* channel, double from, double to,
                        bool reversed, const std::vector<Led>& leds)
{
    // Passing no channel keeps reference 1 unset, since a pattern links its channel as reference
    // 3. Comparator 0 and value 0 are still written.
    OP5_ITEM item = condition(f, owner, nullptr, 0, 0.0, leds);
    f.set(item, VID_INTERPOLATE, mode);
    f.set(item, VID_MIN, from);
    f.set(item, VID_MAX, to);
    f.set(item, VID_DIRECTION, static_cast<uint8_t>(reversed ? 1 : 0));
    if (channel)
        f.link(item, 3, channel);
    return item;
}

// One line per record of the gauge, in order; "T m tid name" for the table.
inline std::vector<std::string> records(OP5_ITEM gauge)
{
    std::vector<std::string> lines;
    // The last argument only supplies the type to read; its content is overwritten. A missing
    // value gives empty text, so a rule without a priority shows a bare "p".
    auto number = [&](OP5_ITEM item, uint16_t vid, auto value) -> std::string {
        if (!OP5_hasValue(item, vid))
            return "";
        OP5_getValue(item, vid, &value, sizeof value);
        // Doubles must be sorted out first: they are eight bytes wide too and would otherwise not
        // be told from the masks printed in hex. %g drops trailing zeros, so 3000.0 prints as
        // 3000.
        if constexpr (std::is_same_v<decltype(value), double>) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", value);
            return text;
        } else if constexpr (sizeof value == 8) {
            char text[32];
            std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
            return text;
        } else {
            return std::to_string(+value);
        }
    };
    const uint32_t count = OP5_getItemCount(gauge, TID_GROUP);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM r = OP5_getItem(gauge, TID_GROUP, static_cast<int32_t>(i));
        std::string line;
        // The index value a record carries tells its kind, and whatever has neither a rule nor a
        // condition index is read as a state. Rule 0 "A" of group 1 with priority 5 and mask 0x0F
        // reads "R0 A g1 p5 mf".
        if (OP5_hasValue(r, VID_RULE_INDEX)) {
            std::string name;
            Opalite5::getRawString(r, VID_NAME, name);
            line = "R" + number(r, VID_RULE_INDEX, uint16_t{}) + " " + name + " g" + number(r, VID_LED_GROUP, uint8_t{}) +
                   " p" + number(r, VID_PRIORITY, uint16_t{}) + " m" + number(r, VID_BITMASK_64, uint64_t{});
        } else if (OP5_hasValue(r, VID_CONDITION_INDEX)) {
            // Condition 0 on table entry 2 with comparator 3 and value 100 reads "C0 #2 3 100".
            // The closing "&" shows that a logic value is present, not what it is.
            line = "C" + number(r, VID_CONDITION_INDEX, uint16_t{});
            if (OP5_hasValue(r, VID_REF_INDEX))
                line += " #" + number(r, VID_REF_INDEX, uint16_t{}) + " " + number(r, VID_COMPARATOR, uint8_t{}) + " " +
                        number(r, VID_DOUBLE, double{});
            if (OP5_hasValue(r, VID_LOGIC))
                line += " &";
        } else {
            // State 1 with mask 3, colour 5, flash colour 6, period 200 and table entry 0 reads
            // "S1 m3 c5 f6/200 #0". The period is printed only beside a flash colour.
            line = "S" + number(r, VID_STATE_INDEX, uint16_t{}) + " m" + number(r, VID_BITMASK_64, uint64_t{}) + " c" +
                   number(r, VID_FILL_COLOUR, uint16_t{});
            if (OP5_hasValue(r, VID_FLASH_COLOUR))
                line += " f" + number(r, VID_FLASH_COLOUR, uint16_t{}) + "/" + number(r, VID_MILLISECS, uint16_t{});
            if (OP5_hasValue(r, VID_REF_INDEX))
                line += " #" + number(r, VID_REF_INDEX, uint16_t{});
        }
        lines.push_back(line);
    }
    const uint32_t entries = OP5_getItemCount(gauge, TID_REFERENCE);
    for (uint32_t i = 0; i < entries; ++i) {
        OP5_ITEM e = OP5_getItem(gauge, TID_REFERENCE, static_cast<int32_t>(i));
        lines.push_back("T" + number(e, VID_RID, uint16_t{}) + " " + number(e, VID_REF, uint16_t{}) + " " +
                        Opalite5::getUtf8Value(e, VID_NAME));
    }
    return lines;
}

// Reads the totals stored on the gauge, not the number of its records. A total that does not read
// as exactly two bytes shows as a dash, as in "2/3/-".
inline std::string counts(OP5_ITEM gauge)
{
    auto get = [&](uint16_t vid) {
        uint16_t value = 0;
        return OP5_getValue(gauge, vid, &value, sizeof value) == sizeof value ? std::to_string(value) : "-";
    };
    return get(VID_RULE_COUNT) + "/" + get(VID_CONDITION_COUNT) + "/" + get(VID_STATE_COUNT);
}

class LedRulesFileTest : public zarn::test::TempDirTest {
protected:
    LedRulesFileTest() : TempDirTest("ledrules") {}

    // The model must let go of the history before it is released. It is null when open() was not
    // called or failed to load.
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
    }

    // The pages, the gauge under the key "rules" and the four channels exist before build runs, so
    // it can refer to them. A failed ASSERT leaves only this method; the calling test goes on.
    void open(const std::function<void(FileBuilder&)>& build, const char* file = "doc.vx6-43.zvs")
    {
        {
            // The block ends the builder's life before the model opens the same file.
            FileBuilder f;
            OP5_ITEM first = page(f, 0);
            f.items["rules"] = f.append(first, TID_GAUGE, "LED Rules");
            f.set("rules", VID_GAUGE, kRulesGauge);
            page(f, 1);
            page(f, 3);
            for (const char* name : {"Speed", "Gear", "Rpm", "Pattern"})
                f.output(name);
            build(f);
            ASSERT_EQ(f.session.saveToFile(at(file)), 0u);
        }
        model = SetupModel::create(at(file));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
    }
    zarn::RCPtr<SetupItem> gauge() const { return LEDRulesCompiler::rulesGauge(*model); }
    OP5_ITEM gaugeItem() const { return gauge() ? gauge()->storeItem() : nullptr; }
    // Compiles as a save does: one step.
    void compile()
    {
        // The scope lasts to the end of the method, so the whole run falls into one step. If the
        // run fails, warnings keeps its earlier content.
        SetupUndoScope scope(*model, zarn::String(u"Compile"));
        LEDRulesCompiler compiler(*model);
        ASSERT_TRUE(compiler.run());
        warnings = compiler.warnings();
    }
    std::vector<std::string> bitChannels() const
    {
        std::vector<std::string> names;
        const zarn::RCPtr<SetupGroup> outputs = model->rootItem()->group(TID_OUTPUT, 0);
        for (const zarn::RCPtr<SetupItem>& channel : outputs ? outputs->items() : std::vector<zarn::RCPtr<SetupItem>>()) {
            std::string name;
            channel->getUtf8(VID_NAME, name);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the name begins with the prefix.
            if (name.rfind(LEDRulesCompiler::kBitmaskChannelPrefix, 0) == 0)
                names.push_back(name);
        }
        return names;
    }

    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    std::vector<zarn::String> warnings;
};

} // namespace ledrulestest
