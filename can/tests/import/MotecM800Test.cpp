/*
 * Applies M800 data sets to a fresh setup and checks the items that come out: raw CAN sources, a
 * channel for each row, bit channels that read a row channel through a mask, and the scalers and
 * masks they share. The tests choose a port, apply a set inside an undo step, then look the items
 * up by the port's name suffix. They also cover replacing and removing a set, changing the base
 * identifier, and refusals that must leave the earlier set intact. The last tests check how scaler
 * names are formed, also under a locale with a decimal comma.
 */
#include <can/import/MotecM800.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using can::MotecM800;

class MotecM800Test : public ::testing::Test {
protected:
    // The history is attached once the setup exists, so creating it is not recorded and the first
    // applied set is step 1. The assertions end SetUp early if there is no setup or root.
    void SetUp() override
    {
        setup = SetupModel::createNew(8);
        ASSERT_TRUE(setup);
        setup->setUndoHandler(&history);
        root = setup->rootItem();
        ASSERT_TRUE(root);
    }
    void TearDown() override
    {
        // The setup can be null here if SetUp failed. Otherwise the handler is detached so that
        // nothing done during the teardown reaches the history.
        if (setup)
            setup->setUndoHandler(nullptr);
    }

    void apply(MotecM800& m800, int port, int set, int base)
    {
        // The port is chosen outside the undo step, which covers the changes made by setDataSet
        // alone. An exception from setDataSet passes through the step to the caller, as the
        // refusal tests rely on. Set 0 removes what the port has.
        m800.setPort(port);
        SetupUndoStep::run(*setup, zarn::String(u"M800"), [&](SetupUndoScope&) { m800.setDataSet(set, base); });
    }
    zarn::RCPtr<SetupItem> named(uint16_t tid, const std::string& name) const
    {
        // Gives null when there is no item of that type and name; several tests use this to show
        // that a channel is absent.
        return root->findShallowUtf8(tid, VID_NAME, name.c_str());
    }
    static std::string nameOf(const zarn::RCPtr<SetupItem>& item)
    {
        std::string text;
        if (item)
            item->getUtf8(VID_NAME, text);
        // A null item gives a readable text instead of a crash, so a broken reference shows up as
        // a failed name comparison.
        return item ? text : "(none)";
    }
    template <class T>
    static T value(const zarn::RCPtr<SetupItem>& item, uint16_t vid)
    {
        // A failed read is reported with the item's name and the value's number, and the zero set
        // here is returned, so the test goes on to its other checks.
        T v{};
        EXPECT_TRUE(item && item->getValue(vid, &v, sizeof v)) << nameOf(item) << " vid " << vid;
        return v;
    }
    // Items of the TID whose name ends with the text.
    std::vector<zarn::RCPtr<SetupItem>> ending(uint16_t tid, const std::string& end) const
    {
        std::vector<zarn::RCPtr<SetupItem>> found;
        for (int i = 0; i < root->itemCount(tid); ++i) {
            const std::string name = nameOf(root->item(tid, i));
            // The length is checked first because the subtraction is unsigned and would wrap for a
            // shorter name. "_M800_P1" does not match a name ending in "_M800_P1_Raw", so channels
            // and raw sources have separate endings.
            if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
                found.push_back(root->item(tid, i));
        }
        return found;
    }
    size_t startsWith(const std::vector<zarn::RCPtr<SetupItem>>& items, const std::string& prefix) const
    {
        size_t n = 0;
        for (const auto& item : items)
            n += nameOf(item).rfind(prefix, 0) == 0;
        return n;
    }

    // Members are destroyed in reverse order: the root reference, the setup, then the history,
    // which therefore outlives the setup that reported to it.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    zarn::RCPtr<SetupItem> root;
};

// One applied set with its expected result. The port counts from 0, while the names use port + 1.
// The code is the stored form of the base identifier, and the last three counts are the channels
// made in addition to one for each row.
struct SetCase {
    int port;
    int set;
    int base;
    size_t rows;
    uint16_t code;
    size_t diag;
    size_t stat;
    size_t duty;
};

// The stored code is the identifier shifted left by 5 with its two bytes swapped: 232 << 5 is
// 0x1D00, stored as 0x001D, and 1520 << 5 is 0xBE00, stored as 0x00BE.
TEST_F(MotecM800Test, AppliesSetsWithTheirRowsAndChannels)
{
    // Diag/Stat counts: the named bits of the listed groups.
    const SetCase cases[] = {
        {0, 3, 232, 84, 0x001D, 93, 42, 0},
        {1, 1, 1520, 70, 0x00BE, 111, 49, 8},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set));
        MotecM800 m800(*setup);
        apply(m800, c.port, c.set, c.base);
        const std::string suffix = "_M800_P" + std::to_string(c.port + 1);
        const auto sources = ending(TID_MOTEC_CAN_SOURCE, suffix + "_Raw");
        ASSERT_EQ(sources.size(), c.rows);
        for (size_t i = 0; i < sources.size(); ++i) {
            // The rows are numbered from 0 in the order of their sources, and all rows of a set
            // carry the same code, set number and port.
            EXPECT_EQ(value<uint16_t>(sources[i], VID_IDNUM), i);
            EXPECT_EQ(value<uint16_t>(sources[i], VID_CANCODE), c.code);
            EXPECT_EQ(value<uint8_t>(sources[i], VID_DATA_TYPE), c.set);
            EXPECT_EQ(value<uint8_t>(sources[i], VID_CAN_PORT), c.port);
        }
        EXPECT_EQ(nameOf(sources.front()), "RPM" + suffix + "_Raw");
        EXPECT_EQ(nameOf(sources.back()), "Status Flags Group 8" + suffix + "_Raw");
        const auto channels = ending(TID_OUTPUT, suffix);
        EXPECT_EQ(startsWith(channels, "Diag_"), c.diag);
        EXPECT_EQ(startsWith(channels, "Stat_"), c.stat);
        // The sum leaves no room for unexpected channels: 84 + 93 + 42 is 219 for set 3, and 70 +
        // 111 + 49 + 8 is 238 for set 1.
        EXPECT_EQ(channels.size(), c.rows + c.diag + c.stat + c.duty);
        // Each row channel reads its raw source.
        EXPECT_EQ(nameOf(named(TID_OUTPUT, "RPM" + suffix)->getReference(1)), "RPM" + suffix + "_Raw");
        EXPECT_EQ(nameOf(named(TID_OUTPUT, "RPM" + suffix)->getReference(65)), "Motec x1.000000");
        EXPECT_EQ(nameOf(named(TID_OUTPUT, "Lambda 1" + suffix)->getReference(65)), "Motec x0.001000");
        EXPECT_EQ(m800.dataSet(), c.set);
        EXPECT_EQ(m800.baseId(), c.base);
        EXPECT_EQ(history.position(), 1) << "one undo step";
        // The undo empties the setup for the next case, and clearing the history brings its
        // position back to 0, so that case can expect 1 again.
        history.undo();
        EXPECT_TRUE(ending(TID_MOTEC_CAN_SOURCE, suffix + "_Raw").empty());
        history.clear();
    }
}

TEST_F(MotecM800Test, SetOneDutyChannelsAndScalersOfTheSets)
{
    MotecM800 m800(*setup);
    apply(m800, 1, 1, 1520);
    for (int n = 1; n <= 8; ++n) {
        const auto duty = named(TID_OUTPUT, "Auxiliary O/P " + std::to_string(n) + " Duty Cycle_M800_P2");
        ASSERT_TRUE(duty) << n;
        // Set 1 packs two duty cycles into one word. The odd number reads the upper byte and the
        // even one the lower: 3 and 4 both read "Auxiliary O/P 3-4", with first = 3.
        const int first = n % 2 ? n : n - 1;
        EXPECT_EQ(nameOf(duty->getReference(1)), "Auxiliary O/P " + std::to_string(first) + "-" +
                                                     std::to_string(first + 1) + " Duty Cycle_M800_P2_Raw");
        EXPECT_EQ(nameOf(duty->getReference(65)), n % 2 ? "Motec x1.0 Upper Byte" : "Motec x1.0 Lower Byte");
    }
    const auto upper = named(TID_SCALAR, "Motec x1.0 Upper Byte");
    EXPECT_EQ(value<uint8_t>(upper, VID_GAIN), 9);
    EXPECT_EQ(value<uint8_t>(upper, VID_SIGNED), 1);
    EXPECT_EQ(nameOf(named(TID_OUTPUT, "Fuel Used_M800_P2")->getReference(65)), "Motec x0.010000");
    EXPECT_EQ(nameOf(named(TID_OUTPUT, "Gear_M800_P2")->getReference(65)), "Motec x1.000000");
    // An exact comparison works here because 0.390625 is 25/64, which a double holds without
    // rounding.
    EXPECT_EQ(value<double>(named(TID_SCALAR, "Motec x0.390625"), VID_MULTIPLIER), 0.390625);

    // The same channel name can have another scale in another set: Fuel Used goes from 0.01 to 1
    // and Gear from 1 to 0.1. In set 3 the duty cycle is a row of its own, so it needs no byte
    // scaler.
    apply(m800, 0, 3, 232);
    EXPECT_EQ(nameOf(named(TID_OUTPUT, "Fuel Used_M800_P1")->getReference(65)), "Motec x1.000000");
    EXPECT_EQ(nameOf(named(TID_OUTPUT, "Gear_M800_P1")->getReference(65)), "Motec x0.100000");
    EXPECT_EQ(nameOf(named(TID_OUTPUT, "Auxiliary O/P 1 Duty Cycle_M800_P1")->getReference(65)), "Motec x1.000000");
}

// A null word means that the set has no such channel, and the mask is then unused.
struct BitCase {
    int set;
    const char* bit;
    const char* word;
    uint32_t mask;
};

// In set 1 a word joins two groups, so bits of the upper byte have masks from 256 up: Digital
// Input 1 has 256 in group 2-3, Overrun Fuel Cut has 4 in the lower byte. In the set 3 cases a
// word is a single group and the masks stay within 128.
TEST_F(MotecM800Test, BitChannelsReadTheirWordThroughTheirMask)
{
    const BitCase cases[] = {
        {1, "Stat_Overrun Fuel Cut", "Status Flags Group 2-3", 4},
        {1, "Stat_Digital Input 1", "Status Flags Group 2-3", 256},
        {1, "Stat_RPM Limit Exceeded", "Diagnostic Error Group 19-Status Flags 1", 256},
        {1, "Diag_EGT3_ERR", "Diagnostic Error Group 19-Status Flags 1", 64},
        {1, "Diag_BARO_ERR", "Diagnostic Error Group 1-2", 256},
        {3, "Stat_SW Input 6", "Status Flags Group 7", 32},
        {3, "Diag_INJ8_PEAK", "Diagnostic Error Group 13", 128},
        {3, "Stat_MDD Warn", nullptr, 0},
        {3, "Diag_TP2_ERR", nullptr, 0},
        {1, "Diag_RESET_EXT", "Diagnostic Error Group 9-10", 128},
        {1, "Stat_Shift Down", "Status Flags Group 4-5", 256},
        {1, "Stat_SW Input 1", "Status Flags Group 6-7", 256},
        {1, "Stat_Digital Input 5", nullptr, 0},
    };
    MotecM800 m800(*setup);
    for (const BitCase& c : cases) {
        SCOPED_TRACE(c.bit);
        // The set on the port is replaced in each round, so a channel left behind by an earlier
        // set would be found where none is expected.
        apply(m800, 0, c.set, 232);
        const auto bit = named(TID_OUTPUT, std::string(c.bit) + "_M800_P1");
        if (!c.word) {
            EXPECT_FALSE(bit);
            continue;
        }
        ASSERT_TRUE(bit);
        // A bit channel reads the row's channel and not its raw source, hence the name without
        // "_Raw".
        EXPECT_EQ(nameOf(bit->getReference(1)), std::string(c.word) + "_M800_P1");
        EXPECT_EQ(value<uint32_t>(bit->getReference(65), VID_LONG_BITMASK), c.mask);
        EXPECT_EQ(nameOf(bit->getReference(65)), "Motec Bitmask " + std::to_string(c.mask));
    }
}

// Sources and channels belong to a port, but scalers and masks are shared by all of them. The
// counts taken after set 3 are the baseline for what later sets may add.
TEST_F(MotecM800Test, ReplacingAndSharingKeepOneSetPerPortAndOneScalerEach)
{
    MotecM800 m800(*setup);
    apply(m800, 0, 3, 232);
    const int scalers = root->itemCount(TID_SCALAR);
    const int masks = root->itemCount(TID_BITMASK);
    EXPECT_EQ(masks, 16);
    apply(m800, 0, 1, 1520);
    EXPECT_EQ(ending(TID_MOTEC_CAN_SOURCE, "_M800_P1_Raw").size(), 70u);
    EXPECT_FALSE(named(TID_OUTPUT, "Digital Input 1 Speed_M800_P1"));
    // The same bit exists in both sets, so its channel must now point to the word of the new one.
    EXPECT_EQ(nameOf(named(TID_OUTPUT, "Diag_TP_ERR_M800_P1")->getReference(1)), "Diagnostic Error Group 1-2_M800_P1");
    // Set 1 adds the byte scalers only.
    EXPECT_EQ(root->itemCount(TID_SCALAR), scalers + 2);

    // A second object works on the same setup for the other port. It has to find the scalers and
    // masks already there and must not touch port 0.
    MotecM800 other(*setup);
    apply(other, 1, 1, 1520);
    EXPECT_EQ(root->itemCount(TID_SCALAR), scalers + 2);
    EXPECT_EQ(root->itemCount(TID_BITMASK), 16);
    EXPECT_EQ(ending(TID_MOTEC_CAN_SOURCE, "_M800_P1_Raw").size(), 70u);
    EXPECT_EQ(ending(TID_MOTEC_CAN_SOURCE, "_M800_P2_Raw").size(), 70u);

    // Set 0 clears the port. The shared scalers and masks stay, since port 1 still uses them.
    apply(m800, 0, 0, 0);
    EXPECT_TRUE(ending(TID_MOTEC_CAN_SOURCE, "_M800_P1_Raw").empty());
    EXPECT_TRUE(ending(TID_OUTPUT, "_M800_P1").empty());
    EXPECT_EQ(ending(TID_OUTPUT, "_M800_P2").size(), 70u + 111u + 49u + 8u);
    EXPECT_EQ(root->itemCount(TID_SCALAR), scalers + 2);
    EXPECT_EQ(root->itemCount(TID_BITMASK), 16);
}

TEST_F(MotecM800Test, BaseIdentifierIsRewrittenAndReadBack)
{
    MotecM800 m800(*setup);
    EXPECT_EQ(m800.dataSet(), 0);
    // Without a set the base identifier reads as 256.
    EXPECT_EQ(m800.baseId(), 256);
    apply(m800, 0, 3, 232);
    const size_t channels = ending(TID_OUTPUT, "_M800_P1").size();
    // Changing the base rewrites the code in each source and leaves the channels as they are.
    SetupUndoStep::run(*setup, zarn::String(u"base"), [&](SetupUndoScope&) { m800.setBaseId(1520); });
    for (const auto& source : ending(TID_MOTEC_CAN_SOURCE, "_M800_P1_Raw"))
        EXPECT_EQ(value<uint16_t>(source, VID_CANCODE), 0x00BE);
    EXPECT_EQ(m800.baseId(), 1520);
    EXPECT_EQ(ending(TID_OUTPUT, "_M800_P1").size(), channels);
    // An absent code reads as 1.
    ending(TID_MOTEC_CAN_SOURCE, "_M800_P1_Raw").front()->deleteValue(VID_CANCODE);
    // The code is read from the first source. A code of 1 swaps to 0x0100, and 256 >> 5 is 8.
    EXPECT_EQ(m800.baseId(), 8);
    m800.setPort(1);
    EXPECT_EQ(m800.dataSet(), 0);
    EXPECT_EQ(m800.baseId(), 256);
    struct Code {
        int id;
        uint16_t code;
    };
    // The two ends of the 11-bit range are included: 2047 << 5 is 0xFFE0, stored as 0xE0FF.
    for (const Code& c : {Code{232, 0x001D}, Code{1520, 0x00BE}, Code{0, 0}, Code{2047, 0xE0FF}})
        EXPECT_EQ(MotecM800::baseIdCode(c.id), c.code) << c.id;
}

TEST_F(MotecM800Test, RefusalsChangeNothing)
{
    MotecM800 m800(*setup);
    apply(m800, 0, 3, 232);
    const size_t before = ending(TID_OUTPUT, "_M800_P1").size();
    struct Refusal {
        int set;
        int base;
        bool internal;
    };
    // An unknown set number is an internal error, a base outside 0 to 2047 an ordinary one. 2048
    // is the first value too large. 0x2000000 | 0x123 would look valid if it were cut to its low
    // bits, so the whole number has to be checked.
    for (const Refusal& r : {Refusal{2, 232, true}, Refusal{4, 232, true}, Refusal{1, 0x2000000 | 0x123, false},
                             Refusal{1, 2048, false}, Refusal{3, -1, false}}) {
        SCOPED_TRACE(r.set);
        if (r.internal)
            EXPECT_THROW(apply(m800, 0, r.set, r.base), zarn::InternalException);
        else
            EXPECT_THROW(apply(m800, 0, r.set, r.base), zarn::Exception);
        EXPECT_EQ(ending(TID_OUTPUT, "_M800_P1").size(), before);
        EXPECT_EQ(m800.dataSet(), 3);
    }
    EXPECT_THROW(m800.setBaseId(1 << 29 | 0x100), zarn::Exception);
    EXPECT_EQ(m800.baseId(), 232);
}

// Both names are ones that set 1 needs and set 3 does not use, given to items the import did not
// make. The clash must be found before set 3 is removed, or the port would be left with neither
// set.
TEST_F(MotecM800Test, NamesakesOfOtherOwnersAreRefusedBeforeAnyChange)
{
    MotecM800 m800(*setup);
    apply(m800, 0, 3, 232);
    const size_t before = ending(TID_OUTPUT, "_M800_P1").size();
    struct Namesake {
        uint16_t tid;
        const char* name;
    };
    for (const Namesake& n : {Namesake{TID_OUTPUT, "Status Flags Group 2-3_M800_P1"},
                              Namesake{TID_MOTEC_CAN_SOURCE, "Auxiliary O/P 1-2 Duty Cycle_M800_P1_Raw"}}) {
        SCOPED_TRACE(n.name);
        zarn::RCPtr<SetupItem> user = root->appendChild(n.tid);
        user->setUtf8(VID_NAME, n.name);
        EXPECT_THROW(apply(m800, 0, 1, 1520), zarn::Exception);
        EXPECT_EQ(m800.dataSet(), 3);
        // The added channel ends in the port's suffix and is counted itself, hence one more. The
        // added source is of another type and does not count.
        EXPECT_EQ(ending(TID_OUTPUT, "_M800_P1").size(), before + (n.tid == TID_OUTPUT ? 1 : 0));
        user->remove();
    }
    // The port's own items of those names are replaced.
    apply(m800, 0, 1, 1520);
    // The second run meets all the names it is about to use, but they are the port's own and are
    // replaced, so 70 sources remain and not 140.
    apply(m800, 0, 1, 1520);
    EXPECT_EQ(ending(TID_MOTEC_CAN_SOURCE, "_M800_P1_Raw").size(), 70u);
}

// The scale 1 stands in the table three times, with selectors 0, 9 and 1, so scale and selector
// together tell the entries apart. No entry has its item yet, because building the table creates
// nothing in the setup.
TEST_F(MotecM800Test, TheFormatTableHoldsTheNineScalersInOrder)
{
    struct Case {
        double scale;
        uint8_t selector;
        const char* name;
    };
    const std::vector<Case> cases{
        {1, 0, "Motec x1.000000"},        {0.1, 0, "Motec x0.100000"},
        {0.01, 0, "Motec x0.010000"},     {0.001, 0, "Motec x0.001000"},
        {0.390625, 0, "Motec x0.390625"}, {0.5, 0, "Motec x0.500000"},
        {2, 0, "Motec x2.000000"},        {1, 9, "Motec x1.0 Upper Byte"},
        {1, 1, "Motec x1.0 Lower Byte"},
    };
    const can::MotecDataSets sets(*setup);
    EXPECT_EQ(sets.device.get(), root.get());
    ASSERT_EQ(sets.formats.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(sets.formats[i].scale, cases[i].scale);
        EXPECT_EQ(sets.formats[i].selector, cases[i].selector);
        EXPECT_EQ(sets.formats[i].name, cases[i].name);
        EXPECT_FALSE(sets.formats[i].item);
    }
}

// An empty name is made from the scale with six decimals and no grouping, so 1234.5 gives
// "1234.500000". A given name is kept as it is.
TEST(MotecValueFormatTest, UnnamedFormatsAreNamedByTheirScale)
{
    struct Case {
        double scale;
        uint8_t selector;
        const char* name;
        const char* expected;
    };
    const std::vector<Case> cases{
        {0.25, 0, "", "Motec x0.250000"},        {1, 0, "", "Motec x1.000000"},
        {0.390625, 0, "", "Motec x0.390625"},    {0.001, 0, "", "Motec x0.001000"},
        {1234.5, 0, "", "Motec x1234.500000"},   {-2, 0, "", "Motec x-2.000000"},
        {1, 9, "Motec x1.0 Upper Byte", "Motec x1.0 Upper Byte"},
    };
    for (const Case& c : cases) {
        const can::MotecValueFormat format(c.scale, c.selector, c.name);
        EXPECT_EQ(format.name, c.expected);
        EXPECT_EQ(format.scale, c.scale);
        EXPECT_EQ(format.selector, c.selector);
        EXPECT_FALSE(format.item);
    }
}

// A locale whose decimal mark is a comma, made for the test since the
// machine may have none installed.
bool useCommaLocale(const std::filesystem::path& folder)
{
    // Writes a small numeric locale and compiles it into the folder; LOCPATH then makes the C
    // library look there.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "comma.def") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                           "grouping 3;3\nEND LC_NUMERIC\n";
    const std::string command = "localedef -c -i '" + (folder / "comma.def").string() +
                                "' -f ANSI_X3.4-1968 '" + (folder / "comma").string() + "' >/dev/null 2>&1";
    // Only a failure to start the command is caught here. The exit status of localedef is not
    // looked at; whether the locale can be used is decided by setlocale below.
    if (std::system(command.c_str()) == -1)
        return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

TEST(MotecValueFormatTest, NamesAreTheSameUnderADecimalCommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const auto folder = std::filesystem::temp_directory_path() / ("can-motec-locale-" + std::to_string(::getpid()));
    const bool made = useCommaLocale(folder);
    char printed[32];
    // A control: plain printf must show the comma, otherwise the two names would prove nothing
    // about the locale.
    std::snprintf(printed, sizeof printed, "%f", 0.25);
    const can::MotecValueFormat quarter(0.25, 0);
    const can::MotecValueFormat percent(0.390625, 0);
    // The locale, the variable and the folder are put back before the assertions, since a failed
    // ASSERT returns at once and would leave the comma in effect for later tests.
    std::setlocale(LC_NUMERIC, before.c_str());
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);

    ASSERT_TRUE(made) << "no locale with a decimal comma could be made";
    // The locale was in effect: printf followed it.
    EXPECT_STREQ(printed, "0,250000");
    EXPECT_EQ(quarter.name, "Motec x0.250000");
    EXPECT_EQ(percent.name, "Motec x0.390625");
}

} // namespace
