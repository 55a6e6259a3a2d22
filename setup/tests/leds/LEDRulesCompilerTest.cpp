#include "LedRulesFile.h"

#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace ledrulestest;
using Lines = std::vector<std::string>;

namespace {

class LEDRulesCompilerTest : public LedRulesFileTest {
protected:
    // The message of a compile that must fail.
    std::string failure()
    {
        SetupUndoScope scope(*model, zarn::String(u"Compile"));
        LEDRulesCompiler compiler(*model);
        try {
            compiler.run();
        } catch (const zarn::Exception& error) {
            return zarn::toUtf8(error.message());
        }
        return "compiled";
    }
};

// Two groups: rules by priority, ties in group then rule order; only enabled
// rules with conditions; one state record per appearance; one table entry per
// channel; the plain form of a condition with channel B.
TEST_F(LEDRulesCompilerTest, PlainRulesGiveGoldenRecordsInAStableOrder)
{
    open([](FileBuilder& f) {
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        OP5_ITEM shift = group(f, "Shift", "{\"pages\":[3,1]}");
        // Equal priority: "Tie" (group 0) before "Late" (group 1).
        condition(f, rule(f, shift, "Late", 2), "Gear", 3, 2.0, {{4, 7}});
        OP5_ITEM fast = rule(f, all, "Fast", 5, 0x0C);
        // Two LEDs alike, one flashing, one with a flash colour but no period.
        condition(f, fast, "Speed", 2, 100.0, {{2, 1}, {3, 1}, {5, 1, 4, 250}, {6, 2, 4, 0}, {7, 0}});
        OP5_ITEM tie = rule(f, all, "Tie", 2);
        OP5_ITEM both = condition(f, tie, "Speed", 0, 9.0, {{1, 3}});
        f.set(both, VID_LOGIC, uint8_t{1});
        f.link(both, 2, "Rpm");
        f.set(both, VID_COMPARATOR2, uint8_t{6});
        f.set(both, VID_DOUBLE2, 4000.0);
        // Left out: disabled, and without conditions.
        OP5_ITEM off = rule(f, all, "Off", 9);
        f.set(off, VID_ENABLED, uint8_t{0});
        condition(f, off, "Speed", 1, 1.0, {{1, 1}});
        rule(f, shift, "Empty", 9);
        // No channel A: the record keeps its number only.
        condition(f, rule(f, shift, "Always", 1), nullptr, 0, 0.0, {{0, 5}});
    });
    compile();
    EXPECT_EQ(records(gaugeItem()), (Lines{
                                        "R0 Fast g0 p5 mc",
                                        "C0 #1 2 100",
                                        "S0 mc c1",
                                        "S1 m20 c1 f4/250",
                                        "S2 m40 c2",
                                        "R1 Tie g0 p2 mf",
                                        "C1 #1 4 0",
                                        "C2 #2 6 4000",
                                        "S3 m2 c3",
                                        "R2 Late g1 p2 mf",
                                        "C3 #3 3 2",
                                        "S4 m10 c7",
                                        "R3 Always g1 p1 mf",
                                        "C4",
                                        "S5 m1 c5",
                                        "T1 107 Speed",
                                        "T2 107 Rpm",
                                        "T3 107 Gear",
                                    }));
    EXPECT_EQ(counts(gaugeItem()), "4/5/6");
    EXPECT_TRUE(warnings.empty());
}

// Interpolate over 4 LEDs: a bar graph step per LED, the last without an
// upper bound; reversed ranges use the other comparators; without a pattern
// channel nothing is written.
TEST_F(LEDRulesCompilerTest, InterpolateIsABarGraphOverTheRange)
{
    struct Case {
        double from, to;
        bool reversed;
        Lines expected;
    };
    const Case cases[] = {
        {0, 8000, false,
         {"R0 Bar g0 p0 mf", "C0 #1 6 2000 &", "C1 #1 1 4000", "S0 m2 c1", "C2 #1 6 4000 &", "C3 #1 1 6000",
          "S1 m6 c1", "C4 #1 6 6000 &", "C5 #1 1 8000", "S2 m6 c1", "S3 m8 c2", "C6 #1 6 8000", "S4 m108 c2",
          "S5 m6 c1", "T1 107 Rpm"}},
        {8000, 0, false,
         {"R0 Bar g0 p0 mf", "C0 #1 5 6000 &", "C1 #1 2 4000", "S0 m2 c1", "C2 #1 5 4000 &", "C3 #1 2 2000",
          "S1 m6 c1", "C4 #1 5 2000 &", "C5 #1 2 0", "S2 m6 c1", "S3 m8 c2", "C6 #1 5 0", "S4 m108 c2", "S5 m6 c1",
          "T1 107 Rpm"}},
        // Reversed LED order: LED 8 lights first.
        {0, 8000, true,
         {"R0 Bar g0 p0 mf", "C0 #1 6 2000 &", "C1 #1 1 4000", "S0 m100 c2", "C2 #1 6 4000 &", "C3 #1 1 6000",
          "S1 m108 c2", "C4 #1 6 6000 &", "C5 #1 1 8000", "S2 m108 c2", "S3 m4 c1", "C6 #1 6 8000", "S4 m108 c2",
          "S5 m6 c1", "T1 107 Rpm"}},
    };
    for (const Case& c : cases) {
        open([&](FileBuilder& f) {
            OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
            // LED 0 has no colour and takes no step.
            pattern(f, rule(f, all, "Bar", 0), 1, "Rpm", c.from, c.to, c.reversed,
                    {{8, 2}, {1, 1}, {3, 2}, {2, 1}, {0, 0}});
        });
        compile();
        EXPECT_EQ(records(gaugeItem()), c.expected) << c.from << ".." << c.to << (c.reversed ? " RTL" : "");
    }

    open([](FileBuilder& f) {
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        pattern(f, rule(f, all, "Bar", 0), 1, nullptr, 0, 8000, false, {{1, 1}});
    });
    compile();
    EXPECT_EQ(records(gaugeItem()), (Lines{"R0 Bar g0 p0 mf"}));
}

// Bit pattern over LEDs {5, 2, 9}: bit k of the pattern channel lights the
// k-th LED in pattern order through a hidden bit channel of its own; channel
// A chains in front of each bit.
TEST_F(LEDRulesCompilerTest, BitPatternMakesOneHiddenChannelPerLed)
{
    struct Case {
        bool reversed;
        std::array<uint8_t, 3> ledOfBit;
    };
    for (const Case& c : {Case{false, {2, 5, 9}}, Case{true, {9, 5, 2}}}) {
        open([&](FileBuilder& f) {
            OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
            OP5_ITEM bits = pattern(f, rule(f, all, "Bits", 0), 2, "Pattern", 0, 0, c.reversed,
                                    {{5, 1}, {2, 1}, {9, 1}});
            f.link(bits, 1, "Gear");
            f.set(bits, VID_COMPARATOR, uint8_t{3});
            f.set(bits, VID_DOUBLE, 1.0);
        });
        compile();
        Lines expected = {"R0 Bits g0 p0 mf"};
        for (int k = 0; k < 3; ++k) {
            // The bit channel enters the table before channel A.
            expected.push_back("C" + std::to_string(2 * k) + " #2 3 1 &");
            expected.push_back("C" + std::to_string(2 * k + 1) + " #" + std::to_string(k == 0 ? 1 : k + 2) + " 4 0");
            char mask[32];
            std::snprintf(mask, sizeof mask, "S%d m%llx c1", k, 1ull << c.ledOfBit[k]);
            expected.push_back(mask);
        }
        expected.insert(expected.end(), {"T1 107 __led_bitmask_1_0", "T2 107 Gear", "T3 107 __led_bitmask_1_1",
                                         "T4 107 __led_bitmask_1_2"});
        EXPECT_EQ(records(gaugeItem()), expected) << c.reversed;
        ASSERT_EQ(bitChannels(), (std::vector<std::string>{"__led_bitmask_1_0", "__led_bitmask_1_1", "__led_bitmask_1_2"}));
        for (uint32_t k = 0; k < 3; ++k) {
            const zarn::RCPtr<SetupItem> channel =
                model->findItemNamed(TID_OUTPUT, "__led_bitmask_1_" + std::to_string(k));
            ASSERT_TRUE(channel);
            uint8_t flag = 0;
            EXPECT_TRUE(channel->getValueTP<uint8_t>(VID_AUTO, &flag) && flag == 1);
            EXPECT_TRUE(channel->getValueTP<uint8_t>(VID_HIDDEN, &flag) && flag == 1);
            EXPECT_EQ(channel->referencedName(1), zarn::String(u"Pattern"));
            const zarn::RCPtr<SetupItem> conversion = channel->getReference(65);
            ASSERT_TRUE(conversion);
            EXPECT_EQ(conversion->tid(), TID_BITMASK);
            uint32_t mask = 0;
            EXPECT_TRUE(conversion->getValueTP<uint32_t>(VID_LONG_BITMASK, &mask));
            EXPECT_EQ(mask, 1u << k);
            EXPECT_FALSE(conversion->hasValue(VID_BITMASK));
        }
    }
}

// Saving twice leaves one set of bit channels and equal records; two bit
// patterns of one rule number their channels on; no pattern channel falls
// back to the plain form.
TEST_F(LEDRulesCompilerTest, CompilingAgainGivesTheSameRecordsAndOneSetOfBitChannels)
{
    open([](FileBuilder& f) {
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        OP5_ITEM twice = rule(f, all, "Twice", 0);
        pattern(f, twice, 2, "Pattern", 0, 0, false, {{1, 1}, {2, 1}});
        pattern(f, twice, 2, "Rpm", 0, 0, false, {{3, 2}});
        pattern(f, twice, 2, nullptr, 0, 0, false, {{4, 3}});
    });
    compile();
    const Lines first = records(gaugeItem());
    EXPECT_EQ(first, (Lines{"R0 Twice g0 p0 mf", "C0 #1 4 0", "S0 m2 c1", "C1 #2 4 0", "S1 m4 c1", "C2 #3 4 0",
                            "S2 m8 c2", "C3", "S3 m10 c3", "T1 107 __led_bitmask_1_0", "T2 107 __led_bitmask_1_1",
                            "T3 107 __led_bitmask_1_2"}));
    const std::vector<std::string> channels = bitChannels();
    EXPECT_EQ(channels, (std::vector<std::string>{"__led_bitmask_1_0", "__led_bitmask_1_1", "__led_bitmask_1_2"}));
    const zarn::RCPtr<SetupItem> third = model->findItemNamed(TID_OUTPUT, std::string("__led_bitmask_1_2"));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->referencedName(1), zarn::String(u"Rpm"));
    const int bitmasks = model->rootItem()->itemCount(TID_BITMASK);

    compile();
    EXPECT_EQ(records(gaugeItem()), first);
    EXPECT_EQ(bitChannels(), channels);
    EXPECT_EQ(model->rootItem()->itemCount(TID_BITMASK), bitmasks);
}

// A save writes only what changed: unchanged rules make no step, an edit
// rewrites the records from the first one it changed (those before keep their
// items), the bit channels still needed stay, and undo brings back the
// previous records whole.
TEST_F(LEDRulesCompilerTest, ASaveRewritesOnlyFromTheFirstChangedRecord)
{
    open([](FileBuilder& f) {
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        condition(f, rule(f, all, "First", 5), "Speed", 2, 100.0, {{1, 1}});
        condition(f, rule(f, all, "Second", 3), "Gear", 3, 2.0, {{2, 2}});
        pattern(f, rule(f, all, "Bits", 1), 2, "Pattern", 0, 0, false, {{3, 1}, {4, 1}});
    });
    compile();
    const Lines before = records(gaugeItem());
    const auto items = [&] {
        std::vector<OP5_ITEM> out;
        for (uint32_t i = 0; i < OP5_getItemCount(gaugeItem(), TID_GROUP); ++i)
            out.push_back(OP5_getItem(gaugeItem(), TID_GROUP, static_cast<int32_t>(i)));
        return out;
    };
    const std::vector<OP5_ITEM> first = items();
    const zarn::RCPtr<SetupItem> bit = model->findItemNamed(TID_OUTPUT, std::string("__led_bitmask_3_0"));
    ASSERT_TRUE(bit);

    // Unchanged: nothing written, no step.
    const size_t steps = history.entryCount();
    compile();
    EXPECT_EQ(history.entryCount(), steps);
    EXPECT_EQ(items(), first);

    // The second rule's value changes: its records and all after it are new.
    const zarn::RCPtr<SetupItem> second = model->rootItem()->group(TID_LED_GROUP, 0)->item(0)->group(TID_LED_RULE, 0)->item(1);
    {
        SetupUndoScope scope(*model, zarn::String(u"Edit"));
        second->group(TID_CONDITION, 0)->item(0)->insertValueT<double>(VID_DOUBLE, 4.0);
    }
    compile();
    Lines edited = before;
    ASSERT_EQ(edited[4], "C1 #2 3 2");
    edited[4] = "C1 #2 3 4";
    EXPECT_EQ(records(gaugeItem()), edited);
    const std::vector<OP5_ITEM> after = items();
    ASSERT_EQ(after.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 3, after.begin()));
    EXPECT_NE(after[4], first[4]);
    EXPECT_EQ(model->findItemNamed(TID_OUTPUT, std::string("__led_bitmask_3_0")), bit);

    history.undo();
    EXPECT_EQ(records(gaugeItem()), before);
    history.redo();
    EXPECT_EQ(records(gaugeItem()), edited);

    // The pattern rule switched off: its bit channels go with the save.
    {
        SetupUndoScope scope(*model, zarn::String(u"Edit"));
        model->rootItem()->group(TID_LED_GROUP, 0)->item(0)->group(TID_LED_RULE, 0)->item(2)->insertValueT<uint8_t>(
            VID_ENABLED, 0);
    }
    compile();
    EXPECT_TRUE(bitChannels().empty());
    Lines plain(edited.begin(), edited.begin() + 6);
    plain.insert(plain.end(), {"T1 107 Speed", "T2 107 Gear"});
    EXPECT_EQ(records(gaugeItem()), plain);
    history.undo();
    EXPECT_EQ(bitChannels(), (std::vector<std::string>{"__led_bitmask_3_0", "__led_bitmask_3_1"}));
    EXPECT_EQ(records(gaugeItem()), edited);
}

// More than 32 pattern LEDs: bit channels hold 32 bits, so the rest are
// left out with a warning, never made with mask 0.
TEST_F(LEDRulesCompilerTest, BitPatternStopsAtThirtyTwoLedsWithAWarning)
{
    open([](FileBuilder& f) {
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        std::vector<Led> leds;
        for (uint16_t n = 0; n < 40; ++n)
            leds.push_back({n, 1});
        pattern(f, rule(f, all, "Wide", 0), 2, "Pattern", 0, 0, false, leds);
    });
    compile();
    EXPECT_EQ(bitChannels().size(), 32u);
    EXPECT_EQ(counts(gaugeItem()), "1/32/32");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(zarn::toUtf8(warnings[0]).find("'Wide'"), std::string::npos) << zarn::toUtf8(warnings[0]);
}

// Page masks: bit g of a page's words for each group that names the page;
// past 256 groups a position would alias, so those groups are left out with a
// warning.
TEST_F(LEDRulesCompilerTest, PagesGetTheMasksOfTheirGroupsUpToTwoHundredFiftySixGroups)
{
    open([](FileBuilder& f) {
        group(f, "All Screens", "{pages:[0]}");
        group(f, "Shift", "{\"pages\":[3,1]}");
        for (int g = 2; g < 258; ++g) {
            const std::string name = "G" + std::to_string(g);
            OP5_ITEM item = group(f, name.c_str(), g == 65 || g == 255 || g == 257 ? "{pages:[3]}" : "{pages:[]}");
            if (g == 256)
                condition(f, rule(f, item, "Aliased", 0), "Speed", 2, 1.0, {{1, 1}});
        }
    });
    compile();
    auto masks = [&](uint16_t id) {
        const zarn::RCPtr<SetupItem> item = model->rootItem()->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, id);
        std::array<uint64_t, 4> words{};
        const uint16_t vids[] = {VID_LED_GROUP_MASK_0, VID_LED_GROUP_MASK_1, VID_LED_GROUP_MASK_2,
                                 VID_LED_GROUP_MASK_3};
        for (size_t w = 0; w < 4; ++w)
            EXPECT_TRUE(item->getValueTP<uint64_t>(vids[w], &words[w])) << id;
        return words;
    };
    EXPECT_EQ(masks(0), (std::array<uint64_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(masks(1), (std::array<uint64_t, 4>{2, 0, 0, 0}));
    EXPECT_EQ(masks(3), (std::array<uint64_t, 4>{2, 2, 0, uint64_t{1} << 63}));
    EXPECT_EQ(counts(gaugeItem()), "0/0/0");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(zarn::toUtf8(warnings[0]).find("'G256'"), std::string::npos);
}

// Without the rule-based setup nothing is compiled or removed.
TEST_F(LEDRulesCompilerTest, ADisabledOrMissingRulesGaugeCompilesNothing)
{
    open([](FileBuilder& f) {
        f.set("rules", VID_ENABLED, uint8_t{0});
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        condition(f, rule(f, all, "Fast", 5), "Speed", 2, 100.0, {{2, 1}});
        f.output("__led_bitmask_1_0");
    });
    LEDRulesCompiler compiler(*model);
    EXPECT_FALSE(compiler.isEnabled());
    EXPECT_FALSE(compiler.run());
    EXPECT_EQ(OP5_getItemCount(gaugeItem(), TID_GROUP), 0u);
    EXPECT_EQ(bitChannels().size(), 1u);

    open([](FileBuilder& f) { group(f, "All Screens", "{pages:[0]}"); }, "doc.vx24.zvs");
    EXPECT_FALSE(LEDRulesCompiler::isEnabled(*model));
    EXPECT_FALSE(LEDRulesCompiler::rulesGauge(*model));
}

// An LED number above 255 in a pattern cannot be compiled: the error names
// the rule.
TEST_F(LEDRulesCompilerTest, APatternLedAboveTwoHundredFiftyFiveNamesTheRule)
{
    open([](FileBuilder& f) {
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        pattern(f, rule(f, all, "Too far", 0), 1, "Rpm", 0, 100, false, {{256, 1}});
    });
    EXPECT_EQ(failure(), "The LED rule 'Too far' could not be compiled: "
                         "zarn::narrow_cast<uint8, uint16> of 256, outside 0 to 255, failed");
}

// Numbers and the gauge's records are 16-bit: a rule set that needs more
// records fails with a message rather than wrapping.
TEST_F(LEDRulesCompilerTest, RulesPastTheRecordLimitFailInsteadOfWrapping)
{
    open([](FileBuilder& f) {
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        // 255 LEDs of distinct colours: step i writes i state records.
        std::vector<Led> leds;
        for (uint16_t n = 1; n <= 255; ++n)
            leds.push_back({n, n});
        for (const char* name : {"One", "Two"})
            pattern(f, rule(f, all, name, 0), 1, "Rpm", 0, 255, false, leds);
    });
    EXPECT_EQ(failure(), "The LED rule 'Two' could not be compiled: The LED rules need more than 65535 records, "
                         "more than a display takes.");
    EXPECT_EQ(OP5_getItemCount(gaugeItem(), TID_GROUP), 0u);
}

// Rule names are stored as the display reads texts, in Windows-1252,
// whatever the process's locale.
TEST_F(LEDRulesCompilerTest, RuleNamesAreWrittenInWindows1252)
{
    open([](FileBuilder& f) {
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        condition(f, rule(f, all, "Caf\xc3\xa9 \xe2\x82\xac", 0), "Speed", 2, 1.0, {{1, 1}});
    });
    compile();
    std::string name;
    ASSERT_TRUE(Opalite5::getRawString(OP5_getItem(gaugeItem(), TID_GROUP, 0), VID_NAME, name));
    EXPECT_EQ(name, "Caf\xe9 \x80");
}

// Group pages: numbers, numbers in text and booleans; anything else skipped.
TEST_F(LEDRulesCompilerTest, GroupPagesSkipWhatIsNoSixteenBitPage)
{
    open([](FileBuilder& f) {
        group(f, "A", "{\"pages\":[3, \"5\", true, 70000, -1, \"x\", 12]}");
        group(f, "B", "not json");
    });
    const zarn::RCPtr<SetupGroup> groups = model->rootItem()->group(TID_LED_GROUP, 0);
    EXPECT_EQ(LEDRulesCompiler::groupPages(groups->item(0)), (std::set<uint16_t>{1, 3, 5, 12}));
    EXPECT_TRUE(LEDRulesCompiler::groupPages(groups->item(1)).empty());
    EXPECT_TRUE(LEDRulesCompiler::groupPages(nullptr).empty());
}

} // namespace
