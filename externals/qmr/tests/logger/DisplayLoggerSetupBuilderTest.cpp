/*
 * Builds display logger setups from small base fragments and reads the result back item by item.
 * BuildFixture writes a fragment into a temporary data folder, the builder scans that folder and
 * fills a document from the base it selects, and helpers find items by name or page number and
 * read their values and references. Name parsing, the gear table, the log schedule and the rate
 * codes are tested without a document. Further tests save to files and compare bytes, paths and
 * messages, and the last one holds the stored fuzz seeds equal to what the fragment writer
 * produces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "opalite5/Identifiers.h"
#include "platform/fonts/FreeTypeFace.h"
#include "qmr/logger/DisplayLoggerSetupBuilder.h"
#include "qmr/logger/LoggerSetupStu.h"
#include "qmr/stf/StfValues.h"
#include "qmr/testing/DisplayFragmentWriter.h"
#include "zarn/base/Format.h"
#include "zarn/io/Zlib.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"

namespace {

using qmr::DisplayLoggerOutput;
using qmr::DisplayLoggerSettings;
using qmr::DisplayLoggerSetupBuilder;
using qmr::GearTableRow;
using qmr::LogSchedule;
using qmr::LogScheduleEntry;
using qmr::testing::DisplayFragmentWriter;

zarn::String textOf(OP5_ITEM item, uint16_t vid)
{
    return qmr::stf::readText(item, vid);
}

// Gives nullopt for a null item and for a value whose stored size is not that of T. The type named
// at a call is therefore part of the expectation: a number stored in two bytes does not read as
// uint8_t. An absent value also stays distinct from a stored 0.
template <typename T>
std::optional<T> valueOf(OP5_ITEM item, uint16_t vid)
{
    T value{};
    if (!item || OP5_getValueSize(item, vid) != sizeof(T) || OP5_getValue(item, vid, &value, sizeof(T)) != sizeof(T))
        return std::nullopt;
    return value;
}

// Keeps the store's index order, which the tests of gear rows and gear slots depend on.
std::vector<OP5_ITEM> childrenOf(OP5_ITEM parent, uint16_t tid)
{
    std::vector<OP5_ITEM> items;
    const uint32_t count = OP5_getItemCount(parent, tid);
    for (uint32_t i = 0; i < count; ++i)
        items.push_back(OP5_getItem(parent, tid, int32_t(i)));
    return items;
}

// The first match wins and no match gives null, so the same call serves to prove that an item is
// absent. Where several items share a name, as the LOG gauges do, count them through childrenOf
// instead.
OP5_ITEM childNamed(OP5_ITEM parent, uint16_t tid, const zarn::String& name)
{
    for (OP5_ITEM item : childrenOf(parent, tid))
        if (textOf(item, VID_NAME) == name)
            return item;
    return nullptr;
}

OP5_ITEM pageWithId(OP5_ITEM equipment, uint16_t id)
{
    // A page without a number reads as nullopt, which equals no id, and is passed over.
    for (OP5_ITEM page : childrenOf(equipment, TID_SCREEN_PAGES))
        if (valueOf<uint16_t>(page, VID_IDNUM) == id)
            return page;
    return nullptr;
}

// An empty slot gets a text of its own, so a table row can expect it like any other name.
zarn::String referenceName(OP5_ITEM owner, uint16_t slot)
{
    OP5_ITEM target = OP5_getReference(owner, slot);
    return target ? textOf(target, VID_NAME) : zarn::String(u"<none>");
}

// A builder over a data folder holding the fragment as its only base.
struct BuildFixture {
    explicit BuildFixture(DisplayFragmentWriter fragment = DisplayFragmentWriter::testFragment(),
                          DisplayLoggerSettings settings = {})
        : folder("display-logger"), builder(std::move(settings))
    {
        // The order matters: the fragment has to be on disk before the scan, and the slot is
        // connected first so that messages from the scan are collected too. The slot keeps the
        // fixture's address, so a fixture has to stay where it was constructed.
        qmr::testing::writeBaseFragment(fragment, folder.root(), u"QD10 Base");
        builder.message.connect([this](const zarn::String& text) { messages.push_back(text); });
        builder.loadFragmentsFrom(folder.root());
    }

    // Null means that the builder refused to build. Otherwise the item belongs to the fixture's
    // document and is valid only as long as the fixture lives.
    OP5_ITEM build()
    {
        if (!builder.build(document))
            return nullptr;
        return OP5_getItem(document.root(), EQUIP_VX24, 0);
    }

    zarn::test::TempDir folder;
    DisplayLoggerSetupBuilder builder;
    Opalite5::LegacySession document;
    std::vector<zarn::String> messages;
};

TEST(DisplayLoggerOutputTest, NamesAreParsedIntoDisplayNameLabelAndExtreme)
{
    struct Case {
        const char16_t* full;
        const char16_t* display;
        const char16_t* base;
        const char16_t* label;
        uint32_t minMax;
    };
    // The last column is 1 for a minimum, 2 for a maximum and 0 for neither. The prefix is matched
    // without regard to case and takes one blank with it, so two blanks after min leave one at the
    // front of the base name. With no name after it, as in "min (x)", it is no prefix at all. An
    // unclosed bracket gives no label.
    const Case cases[] = {
        {u"oil prs (ECU)", u"oil prs", u"oil prs", u"ECU", 0},
        {u"min oil prs (ECU)", u"min oil prs", u"oil prs", u"ECU", 1},
        {u"MAX oil prs ( CAN )", u"MAX oil prs", u"oil prs", u"CAN", 2},
        {u"water temp", u"water temp", u"water temp", u"", 0},
        {u"rpm(ECU)", u"rp", u"rp", u"ECU", 0},
        {u"(ECU)", u"(ECU)", u"(ECU)", u"ECU", 0},
        {u"speed (open", u"speed", u"speed", u"", 0},
        {u"min (x)", u"min", u"min", u"x", 0},
        {u"  min  a (b)", u"min  a", u" a", u"b", 1},
    };
    for (const Case& c : cases) {
        const DisplayLoggerOutput o = DisplayLoggerOutput::parse(c.full);
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.full)));
        EXPECT_EQ(o.fullName, c.full);
        EXPECT_EQ(o.displayName, c.display);
        EXPECT_EQ(o.baseName, c.base);
        EXPECT_EQ(o.label, c.label);
        EXPECT_EQ(o.minMaxKind, c.minMax);
        EXPECT_EQ(o.labelled, !zarn::String(c.label).empty());
    }
}

TEST(GearPositionTableTest, RowsSwitchHalfWayBetweenSortedSlots)
{
    struct Case {
        const char* name;
        std::array<uint32_t, 9> values;
        std::array<bool, 9> enabled;
        std::vector<GearTableRow> rows;
    };
    const std::array<bool, 9> first3{true, true, true, false, false, false, false, false, false};
    // The first case sorts to 100 (slot 1), 200 (slot 3) and 300 (slot 2). Half way between 100
    // and 200 is 150, which still gives slot 1, and 151 starts slot 3. The slots at the two ends,
    // 1 and 2, are neighbours, so the table goes round: 300 plus half the last gap is 350, where
    // slot 1 returns. Slots 1 and 5 are not neighbours, so in the second case the last slot holds
    // up to 0xFFFF.
    const Case cases[] = {
        {"adjacent ends", {100, 300, 200}, first3,
         {{0, 1}, {150, 1}, {151, 3}, {250, 3}, {251, 2}, {350, 1}, {0xFFFF, 1}}},
        {"slots 1, 3, 5", {100, 0, 200, 0, 300}, {true, false, true, false, true, false, false, false, false},
         {{0, 1}, {150, 1}, {151, 3}, {250, 3}, {251, 5}, {0xFFFF, 5}}},
        {"one slot", {0, 0, 0, 0, 700}, {false, false, false, false, true, false, false, false, false},
         {{0, 5}, {0xFFFF, 5}}},
        {"none enabled", {}, {}, {}},
        {"equal values keep slot order", {5, 5}, {true, true, false, false, false, false, false, false, false},
         {{0, 1}, {5, 1}, {6, 2}, {5, 1}, {0xFFFF, 1}}},
    };
    // The case name is streamed into the failure text, as the loop sets no trace of its own.
    for (const Case& c : cases)
        EXPECT_EQ(qmr::gearPositionTable(c.values, c.enabled), c.rows) << c.name;
}

std::vector<uint16_t> encoded(const LogSchedule& schedule)
{
    qmr::SampleBuffer<uint16_t> words;
    schedule.encode(words);
    return {words.begin(), words.end()};
}

TEST(LogScheduleTest, ListsAreSpreadOverTheTenSlotsByRate)
{
    struct Case {
        const char* name;
        std::array<size_t, 4> counts; // lists 3, 4, 5, 6
        std::array<size_t, 10> perSlot;
    };
    // An entry of list 3 is logged in all ten slots, one of list 4 in five, of list 5 in two and
    // of list 6 in one. Seven entries of list 5 are spread as 2, 2, 1, 1, 1 over five slots, and
    // the same five repeat: 14 words in all.
    const Case cases[] = {
        {"empty", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"every slot", {2, 0, 0, 0}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"every second, odd count", {0, 3, 0, 0}, {2, 1, 2, 1, 2, 1, 2, 1, 2, 1}},
        {"every second, one", {0, 1, 0, 0}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
        {"every fifth, 25", {0, 0, 25, 0}, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"every fifth, 7", {0, 0, 7, 0}, {2, 2, 1, 1, 1, 2, 2, 1, 1, 1}},
        {"every tenth, 12", {0, 0, 0, 12}, {2, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogSchedule schedule;
        for (size_t list = 0; list < 4; ++list)
            for (size_t n = 0; n < c.counts[list]; ++n)
                schedule.add(uint32_t(3 + list), {zarn::format(u"in %0 %1").arg(uint64_t(list)).arg(uint64_t(n)).str(),
                                                  uint8_t(list), uint8_t(n)});
        const std::vector<uint16_t> words = encoded(schedule);
        // Each count is multiplied by the number of slots its list is logged in. The 11 are ten
        // words that close a slot and the final 0xFFFF; seven entries of list 5 thus give 14 + 11
        // = 25 words.
        ASSERT_EQ(words.size(), 10 * c.counts[0] + 5 * c.counts[1] + 2 * c.counts[2] + c.counts[3] + 11);
        EXPECT_EQ(words.back(), 0xFFFF);
        std::array<size_t, 10> perSlot{};
        size_t slot = 0;
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            // 0x00FF would also be the word for type 0 with id 255. The ids here stay below 25, so
            // in this loop it can only close a slot.
            if (words[i] == 0x00FF)
                ++slot;
            else
                ++perSlot.at(slot);
        }
        // Empty slots are closed as well, so even a schedule without entries has ten closing
        // words.
        EXPECT_EQ(slot, 10u);
        EXPECT_EQ(perSlot, c.perSlot);
    }
}

TEST(LogScheduleTest, EntriesAreTypeAndIdWordsOnceByNameAndOnlyUpToCodeSix)
{
    LogSchedule schedule;
    // Of the four entries one reaches the words. The second has a name already in list 3, and its
    // other id does not help it; codes 7 and 2 lie outside the written lists 3 to 6. One entry in
    // each of ten slots plus 11 makes 21 words, and type 3 with id 7 gives 0x0307.
    schedule.add(3, {u"ECU RPM", 3, 7});
    schedule.add(3, {u"ECU RPM", 3, 9});
    schedule.add(7, {u"Too slow", 1, 1});
    schedule.add(2, {u"Unwritten", 1, 2});
    EXPECT_EQ(schedule.list(3).size(), 1u);
    const std::vector<uint16_t> words = encoded(schedule);
    ASSERT_EQ(words.size(), 21u);
    EXPECT_EQ(words[0], 0x0307);
    EXPECT_EQ(words[1], 0x00FF);
}

TEST(DisplayLoggerRateTest, DisplayNamesHaveTheirRateCodes)
{
    // Names are compared exactly, case included: "rpm" has code 4, while "RPM" falls to 5 like any
    // name not in the list. A higher code means slower logging: 4 is every second slot, 5 every
    // fifth and 6 every tenth.
    const std::pair<const char16_t*, uint8_t> cases[] = {
        {u"rpm", 4},      {u"throttle", 4}, {u"boost", 4},         {u"gear pos", 6},
        {u"water temp", 6}, {u"fl speed", 5}, {u"internal temp", 6}, {u"anything else", 5}, {u"RPM", 5},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(qmr::displayLoggerRateCode(name), code) << zarn::toUtf8(zarn::String(name));
}

TEST(DisplayLoggerBuilderTest, TheScanListsFragmentsOfEachFolderAndSkipsOthers)
{
    zarn::test::TempDir folder("display-fragments");
    DisplayFragmentWriter base = DisplayFragmentWriter::testFragment();
    // Two files must come through as bases: this one, listed as "first" without the rest of its
    // file name, and one whose extension is in capitals. The others are a file that is no store, a
    // store without a display and a file with a different extension.
    qmr::testing::writeBaseFragment(base, folder.root(), u"first.v2");
    base.saveTo(folder.at("setup/qd10frags/qd10/UPPER.QD10DF"));
    folder.put("setup/qd10frags/qd10/broken.qd10df", "not a store file");
    DisplayFragmentWriter commsAsBase(zarn::String(u"Bus"));
    commsAsBase.saveTo(folder.at("setup/qd10frags/qd10/nodisplay.qd10df"));
    base.saveTo(folder.at("setup/qd10frags/qd10/other.txt"));
    std::filesystem::create_directories(folder.file("setup/qd10frags/comms/can"));
    // A CAN fragment is listed under the name stored in it, "Engine CAN", and not under its file
    // name. The one with an empty stored name is left out.
    DisplayFragmentWriter can(zarn::String(u"Engine CAN"));
    can.output(u"boost (CAN)");
    can.saveTo(folder.at("setup/qd10frags/comms/can/engine.qd10cf"));
    DisplayFragmentWriter unnamed(zarn::String(u""));
    unnamed.saveTo(folder.at("setup/qd10frags/comms/can/unnamed.qd10cf"));

    DisplayLoggerSetupBuilder builder;
    builder.loadFragmentsFrom(folder.root());
    std::vector<zarn::String> bases;
    for (const qmr::FragmentFile& f : builder.baseFragments()) {
        bases.push_back(f.name);
        EXPECT_NE(f.lastWriteTime, 0u);
        EXPECT_EQ(f.flag, 0);
    }
    // The scan follows the folder's order, which is not fixed, so the names are sorted before the
    // comparison. Capitals sort before small letters here.
    std::sort(bases.begin(), bases.end());
    EXPECT_EQ(bases, (std::vector<zarn::String>{u"UPPER", u"first"}));
    ASSERT_EQ(builder.canFragments().size(), 1u);
    EXPECT_EQ(builder.canFragments()[0].name, u"Engine CAN");
    // No folder was made for these two kinds, and a missing folder simply gives an empty list.
    EXPECT_TRUE(builder.serialFragments().empty());
    EXPECT_TRUE(builder.auxiliaryCanFragments().empty());
    // The CAN fragment is listed, never selected: a build uses the base alone.
    for (const DisplayLoggerOutput& o : builder.outputs())
        EXPECT_EQ(o.kind, 1u);
}

TEST(DisplayLoggerBuilderTest, TheNewestBaseIsSelectedWhateverTheListingOrder)
{
    struct Case {
        const char* name;
        int64_t timeA;
        int64_t timeB;
        const char16_t* chosen;
    };
    // Both files hold the same fragment, so only the write time can decide. Equal times keep the
    // earlier entry: a later one has to be strictly newer to take its place.
    const Case cases[] = {
        {"later second", 1'600'000'000, 1'700'000'000, u"b"},
        {"later first", 1'700'000'000, 1'600'000'000, u"a"},
        {"equal: earliest entry", 1'700'000'000, 1'700'000'000, u"a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::TempDir folder("display-newest");
        DisplayFragmentWriter a = DisplayFragmentWriter::testFragment();
        DisplayFragmentWriter b = DisplayFragmentWriter::testFragment();
        qmr::testing::writeBaseFragment(a, folder.root(), u"a", c.timeA);
        qmr::testing::writeBaseFragment(b, folder.root(), u"b", c.timeB);
        DisplayLoggerSetupBuilder builder;
        builder.loadFragmentsFrom(folder.root());
        ASSERT_EQ(builder.baseFragments().size(), 2u);
        EXPECT_EQ(builder.baseSelection().name, c.chosen);
    }
}

TEST(DisplayLoggerBuilderTest, TheBaseListsItsAlarmsOptionalScreensAndOutputs)
{
    BuildFixture f;
    ASSERT_EQ(f.builder.baseSelection().name, u"QD10 Base");
    ASSERT_EQ(f.builder.alarms().size(), 2u);
    EXPECT_EQ(f.builder.alarms()[0].name, u"oil prs alarm");
    EXPECT_EQ(f.builder.alarms()[0].comparator, 2);
    EXPECT_EQ(f.builder.alarms()[1].name, u"water temp alarm");
    ASSERT_EQ(f.builder.optionalScreens().size(), 2u);
    EXPECT_EQ(f.builder.optionalScreens()[0].name, u"Lap times");
    EXPECT_EQ(f.builder.optionalScreens()[1].name, u"Screen 131");
    std::vector<zarn::String> names;
    for (const DisplayLoggerOutput& o : f.builder.outputs())
        names.push_back(o.fullName);
    // Sorted without regard to case; the type-2 output is no channel.
    EXPECT_EQ(names, (std::vector<zarn::String>{u"Battery (QD10)", u"gear pos (QD10)", u"lateral g",
                                                 u"max oil prs (ECU)", u"min max toggle", u"min oil prs (ECU)",
                                                 u"oil prs (ECU)", u"oil prs alarm", u"road speed (QD10)",
                                                 u"rpm (ECU)", u"throttle (QD10)", u"water temp (ECU)",
                                                 u"water temp alarm"}));
    // The indices follow the sorted names above: 6 is oil prs (ECU), 5 its minimum, which is not
    // primary, and 2 is lateral g, which has no label. An output added to the test fragment can
    // shift them.
    const auto& oil = f.builder.outputs()[6];
    EXPECT_TRUE(oil.primary);
    EXPECT_TRUE(oil.labelled);
    EXPECT_FALSE(f.builder.outputs()[5].primary);
    EXPECT_FALSE(f.builder.outputs()[2].labelled);
}

TEST(DisplayLoggerBuilderTest, GearSlotsBecomeTheGearFunctionTable)
{
    DisplayLoggerSettings settings;
    // These are the slots of the "adjacent ends" case of the gear table test. The table itself is
    // proved there; here it has to reach the document in the same order, with words as inputs and
    // doubles as outputs.
    settings.gearValues = {100, 300, 200};
    settings.gearEnabled = {true, true, true, false, false, false, false, false, false};
    BuildFixture f(DisplayFragmentWriter::testFragment(), settings);
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    OP5_ITEM function = childNamed(equipment, TID_FUNCTION, u"Gear Pos Function");
    std::vector<std::pair<uint16_t, double>> rows;
    for (OP5_ITEM pair : childrenOf(function, TID_FT_IOPAIR))
        rows.emplace_back(*valueOf<uint16_t>(pair, VID_FTI_WORD), *valueOf<double>(pair, VID_FTO_DOUBLE));
    EXPECT_EQ(rows, (std::vector<std::pair<uint16_t, double>>{
                        {0, 1}, {150, 1}, {151, 3}, {250, 3}, {251, 2}, {350, 1}, {0xFFFF, 1}}));
}

TEST(DisplayLoggerBuilderTest, GaugesLinkToTheirOutputsAndTheRpmGaugesTakeTheLimits)
{
    BuildFixture f;
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    OP5_ITEM main = pageWithId(equipment, 0);
    // Gear comes from the gear function, so its gauge goes.
    EXPECT_FALSE(childNamed(main, TID_GAUGE, u"Gear"));
    // The default limits appear in different values of the two RPM gauges: the one on page 0 takes
    // the maximum and the limiter start, the one on page 1 the limiter offset.
    OP5_ITEM rpm = childNamed(main, TID_GAUGE, u"RPM");
    EXPECT_EQ(valueOf<double>(rpm, VID_MAX), 8000.0);
    EXPECT_EQ(valueOf<double>(rpm, VID_LIMITER_START), 5000.0);
    OP5_ITEM race = pageWithId(equipment, 1);
    // Reference 66 ties a gauge to its output. The gauge's name differs from the output's by the
    // digit at its end and the missing label, and the link is still made.
    EXPECT_EQ(referenceName(childNamed(race, TID_GAUGE, u"oil prs1"), 66), u"oil prs (ECU)");
    OP5_ITEM lights = childNamed(race, TID_GAUGE, u"RPM");
    EXPECT_EQ(valueOf<double>(lights, VID_LIMITER_OFFSET), 300.0);
    // Optional screens are dropped with the default empty screen order.
    EXPECT_FALSE(pageWithId(equipment, 130));
    EXPECT_FALSE(pageWithId(equipment, 131));
}

TEST(DisplayLoggerBuilderTest, OutputsAndTheirSourcesGetRatesAndCanSourcesLogIndices)
{
    BuildFixture f;
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    // Gives nullopt both for a missing item and for an item without a rate, so each number
    // expected below also proves that the item is there.
    const auto rate = [&](uint16_t tid, const char16_t* name) {
        return valueOf<uint8_t>(childNamed(equipment, tid, name), VID_ABS_RATE);
    };
    EXPECT_EQ(rate(TID_OUTPUT, u"rpm (ECU)"), 4);
    // A source takes the rate of the output it feeds: this one gets 4 from rpm although its own
    // name has no code.
    EXPECT_EQ(rate(TID_SOURCE, u"ECU RPM"), 4);
    EXPECT_EQ(rate(TID_OUTPUT, u"water temp (ECU)"), 6);
    EXPECT_EQ(rate(TID_OUTPUT, u"lateral g"), 5);
    EXPECT_EQ(rate(TID_OUTPUT, u"road speed (QD10)"), 5);
    EXPECT_EQ(rate(TID_OUTPUT, u"Battery (QD10)"), 5);
    EXPECT_EQ(rate(TID_A2D, u"Battery In"), 5);
    EXPECT_EQ(rate(TID_OUTPUT, u"min oil prs (ECU)"), 5);
    // The toggle is an output that gets no rate at all, which differs from a rate of 0.
    EXPECT_EQ(rate(TID_OUTPUT, u"min max toggle"), std::nullopt);
    // Indices in the order the walk meets the sources; a stored one stays.
    EXPECT_EQ(valueOf<uint8_t>(childNamed(equipment, TID_SOURCE, u"ECU Oil Prs"), VID_LOG_INDEX), 0);
    EXPECT_EQ(valueOf<uint8_t>(childNamed(equipment, TID_SOURCE, u"ECU RPM"), VID_LOG_INDEX), 1);
    EXPECT_EQ(valueOf<uint8_t>(childNamed(equipment, TID_SOURCE, u"ECU Water"), VID_LOG_INDEX), 40);
    // An output repeats the index of its source, here the 1 of ECU RPM.
    EXPECT_EQ(valueOf<uint8_t>(childNamed(equipment, TID_OUTPUT, u"rpm (ECU)"), VID_LOG_INDEX), 1);
    size_t logGauges = 0;
    // Both gauges carry the same name, so they are counted; a lookup by name would stop at the
    // first.
    for (OP5_ITEM gauge : childrenOf(pageWithId(equipment, 0), TID_GAUGE))
        logGauges += textOf(gauge, VID_NAME) == u"LOG";
    EXPECT_EQ(logGauges, 2u);
    EXPECT_TRUE(f.messages.empty());
}

TEST(DisplayLoggerBuilderTest, TheLoggingModeDecidesHowTheLoggerGaugeStartsAndStops)
{
    struct Case {
        uint16_t mode;
        std::optional<uint8_t> flag;
        const char16_t* slot1;
        const char16_t* slot2;
        const char16_t* slot3;
        bool stopAlarm;
    };
    // Mode 0 sets the flag and links no channel, mode 1 puts its start channel in slot 1, and mode
    // 2 uses slot 2 to start and slot 3 to stop. Mode 7 stands for an unknown mode and leaves the
    // gauge without flag or links.
    const Case cases[] = {
        {0, 1, u"<none>", u"<none>", u"<none>", false},
        {1, std::nullopt, u"rpm (ECU)", u"<none>", u"<none>", false},
        {2, std::nullopt, u"<none>", u"rpm (ECU)", u"_LOG_STOP_OUTPUT", true},
        {7, std::nullopt, u"<none>", u"<none>", u"<none>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DisplayLoggerSettings settings;
        settings.logMode = c.mode;
        // All three channels are set in every case, so only the mode decides which are used. The
        // other spelling of the label shows that the channel is found without regard to case.
        settings.mode1StartChannel = u"RPM (ecu)";
        settings.mode2StartChannel = u"rpm (ECU)";
        settings.mode2StopChannel = u"oil prs (ECU)";
        BuildFixture f(DisplayFragmentWriter::testFragment(), settings);
        OP5_ITEM equipment = f.build();
        ASSERT_TRUE(equipment);
        OP5_ITEM logger = childNamed(pageWithId(equipment, 0), TID_GAUGE, u"LOGGER");
        EXPECT_EQ(valueOf<uint8_t>(logger, VID_BOOL), c.flag);
        EXPECT_EQ(referenceName(logger, 1), c.slot1);
        EXPECT_EQ(referenceName(logger, 2), c.slot2);
        EXPECT_EQ(referenceName(logger, 3), c.slot3);
        OP5_ITEM alarm = childNamed(equipment, TID_ALARM, u"_LOG_STOP_ALARM");
        EXPECT_EQ(alarm != nullptr, c.stopAlarm);
        // The stop channel is reached in steps: slot 3 of the gauge refers to an output made for
        // this purpose, whose reference 65 is the stop alarm and whose reference 1 is the chosen
        // channel. The other modes must not leave such an alarm behind.
        if (alarm) {
            OP5_ITEM group = OP5_getItem(alarm, TID_GROUP, 0);
            EXPECT_EQ(valueOf<uint8_t>(group, VID_COMPARATOR), 3);
            EXPECT_EQ(valueOf<double>(group, VID_DOUBLE), 0.0);
            OP5_ITEM output = childNamed(equipment, TID_OUTPUT, u"_LOG_STOP_OUTPUT");
            EXPECT_EQ(referenceName(output, 65), u"_LOG_STOP_ALARM");
            EXPECT_EQ(referenceName(output, 1), u"oil prs (ECU)");
        }
    }
}

TEST(DisplayLoggerBuilderTest, AlarmsTakeTheirThresholdsAndLinkTheirOutputs)
{
    DisplayLoggerSettings settings;
    // Thresholds are keyed by the alarm's name. Only one of the two alarms is set, so the other
    // shows where its value comes from.
    settings.thresholds[u"water temp alarm"] = 105.0;
    BuildFixture f(DisplayFragmentWriter::testFragment(), settings);
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    const auto threshold = [&](const char16_t* name) {
        return valueOf<double>(OP5_getItem(childNamed(equipment, TID_ALARM, name), TID_GROUP, 0), VID_DOUBLE);
    };
    // The fragment's threshold fills only what the settings lack.
    EXPECT_EQ(threshold(u"oil prs alarm"), 1.5);
    EXPECT_EQ(threshold(u"water temp alarm"), 105.0);
    OP5_ITEM oil = childNamed(equipment, TID_OUTPUT, u"oil prs alarm");
    // The channels of an alarm output take its references from 1 on, oil prs in the first and rpm
    // in the second.
    EXPECT_EQ(referenceName(oil, 1), u"oil prs (ECU)");
    EXPECT_EQ(referenceName(oil, 2), u"rpm (ECU)");
    EXPECT_EQ(referenceName(childNamed(equipment, TID_OUTPUT, u"water temp alarm"), 1), u"water temp (ECU)");
}

TEST(DisplayLoggerBuilderTest, CalibrationScalarsAreWritten)
{
    struct Case {
        const char* name;
        uint32_t throttleLow, throttleHigh, steerLow, steerHigh, pulses;
        double throttleK, throttleOffset, steerK, steerOffset;
        std::optional<double> rpm;
    };
    // The multiplier is 100 / (high - low): 100 / 4000 = 0.025 for the throttle and 100 / 2000 =
    // 0.05 for the steering. With the ends swapped the difference and so the multiplier turn
    // negative. For rpm it is 60 / pulses, 30 for two pulses; with 0 pulses there is nothing to
    // divide by and no value is expected.
    const Case cases[] = {
        {"defaults", 0, 4000, 2000, 4000, 2, 0.025, 0, 0.05, -100, 30.0},
        {"reversed", 4000, 0, 4000, 2000, 0, -0.025, -100, -0.05, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayLoggerSettings settings;
        settings.throttleLow = c.throttleLow;
        settings.throttleHigh = c.throttleHigh;
        settings.steerLow = c.steerLow;
        settings.steerHigh = c.steerHigh;
        settings.rpmPulses = c.pulses;
        BuildFixture f(DisplayFragmentWriter::testFragment(), settings);
        OP5_ITEM equipment = f.build();
        ASSERT_TRUE(equipment);
        const auto value = [&](const char16_t* name, uint16_t vid) {
            return valueOf<double>(childNamed(equipment, TID_SCALAR, name), vid);
        };
        EXPECT_DOUBLE_EQ(*value(u"Throttle Scalar (QD10)", VID_MULTIPLIER), c.throttleK);
        EXPECT_DOUBLE_EQ(*value(u"Throttle Scalar (QD10)", VID_OFFSET), c.throttleOffset);
        EXPECT_DOUBLE_EQ(*value(u"Steer Angle Scalar (QD10)", VID_MULTIPLIER), c.steerK);
        EXPECT_DOUBLE_EQ(*value(u"Steer Angle Scalar (QD10)", VID_OFFSET), c.steerOffset);
        // Compared as an optional and not dereferenced, because the second case expects the value
        // to be absent.
        EXPECT_EQ(value(u"RPM Scalar (QD10)", VID_MULTIPLIER), c.rpm);
        // The wheel settings keep their defaults in both cases, so these two numbers must not move
        // with the throttle and steering ends.
        EXPECT_DOUBLE_EQ(*value(u"Front WSpd Scalar (QD10)", VID_MULTIPLIER), 0.41625);
        EXPECT_DOUBLE_EQ(*value(u"Rear WSpd Scalar (QD10)", VID_MULTIPLIER), 0.41625);
    }
}

TEST(DisplayLoggerBuilderTest, TheLoggerGaugeCarriesTheScheduleWords)
{
    BuildFixture f;
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    OP5_ITEM logger = childNamed(pageWithId(equipment, 0), TID_GAUGE, u"LOGGER");
    EXPECT_EQ(valueOf<uint16_t>(logger, VID_GAUGE), 30);
    // The store counts in bytes and the schedule in 16-bit words, hence the division by two.
    const uint32_t size = OP5_getValueSize(logger, OP5_VID_DATA);
    std::vector<uint16_t> words(size / 2);
    ASSERT_EQ(OP5_getValue(logger, OP5_VID_DATA, words.data(), size), size);
    // Rate 4, every second slot: ECU RPM (CAN index 1), throttle (A2D 0);
    // rate 5, every fifth: oil (CAN 0), wheel (speed 0), battery (A2D 1);
    // rate 6, every tenth: water (CAN 40), gear (serial 3).
    const std::vector<uint16_t> expected = {
        0x0301, 0x0100, 0x0300, 0x0328, 0x00FF, 0x0200, 0x0503, 0x00FF, 0x0301, 0x0100,
        0x0101, 0x00FF, 0x00FF, 0x0301, 0x0100, 0x00FF, 0x0300, 0x00FF, 0x0301, 0x0100,
        0x0200, 0x00FF, 0x0101, 0x00FF, 0x0301, 0x0100, 0x00FF, 0x00FF, 0xFFFF};
    EXPECT_EQ(words, expected);
}

TEST(DisplayLoggerBuilderTest, OutputsAreShownWhenLabelledUnlessStoredHidden)
{
    DisplayFragmentWriter fragment = DisplayFragmentWriter::testFragment();
    // The changes have to come before the fragment is moved into the fixture, whose constructor
    // writes it to disk at once.
    DisplayFragmentWriter::set<uint8_t>(childNamed(fragment.equipment(), TID_OUTPUT, u"throttle (QD10)"),
                                        VID_VISIBLE, 0);
    // A stored 7 has to come out as 1: the value is read as shown or hidden and written back as 1
    // or 0. It also shows lateral g, which has no label.
    DisplayFragmentWriter::set<uint8_t>(childNamed(fragment.equipment(), TID_OUTPUT, u"lateral g"), VID_VISIBLE, 7);
    BuildFixture f(std::move(fragment));
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    struct Case {
        const char16_t* name;
        uint8_t visible;
    };
    const Case cases[] = {
        {u"rpm (ECU)", 1},      {u"throttle (QD10)", 0}, {u"lateral g", 1},           {u"min oil prs (ECU)", 0},
        {u"gear pos (QD10)", 0}, {u"min max toggle", 0}, {u"_no such output", 0},      {u"internal (QD10)", 0},
    };
    for (const Case& c : cases) {
        OP5_ITEM output = childNamed(equipment, TID_OUTPUT, c.name);
        if (!output)
            continue;
        EXPECT_EQ(valueOf<uint8_t>(output, VID_VISIBLE), c.visible) << zarn::toUtf8(zarn::String(c.name));
    }
}

TEST(DisplayLoggerBuilderTest, GeneratedPagesListTheOutputsWithKeysAndNavigation)
{
    BuildFixture f;
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    OP5_ITEM diagnostics = childNamed(equipment, TID_SCREEN_PAGES, u"Diagnostics");
    ASSERT_TRUE(diagnostics);
    EXPECT_EQ(valueOf<uint16_t>(diagnostics, VID_IDNUM), 3);
    std::vector<zarn::String> rows;
    // The loop ends at the first index without a text, so the rows have to be numbered from 0
    // without a gap to be found.
    for (size_t i = 0; OP5_ITEM text = childNamed(diagnostics, TID_GAUGE, zarn::format(u"Text%0").arg(uint64_t(i)).str());
         ++i)
        rows.push_back(textOf(text, VID_VARSTR));
    // Only primary outputs with a label are listed, without that label: lateral g has none, and
    // the minimum and maximum of oil prs go to the page of their own checked below.
    EXPECT_EQ(rows, (std::vector<zarn::String>{u"Battery", u"gear pos", u"oil prs", u"road speed", u"rpm",
                                                u"throttle", u"water temp"}));
    // Text and value gauges of a row share its number, so Value4 belongs to rpm, Value2 to oil prs
    // and Value6 to water temp. Their formats show that the number of decimals depends on the
    // channel.
    OP5_ITEM value = childNamed(diagnostics, TID_GAUGE, u"Value4");
    EXPECT_EQ(textOf(value, VID_FORMAT), u"#");
    EXPECT_EQ(referenceName(value, 1), u"rpm (ECU)");
    EXPECT_EQ(valueOf<uint16_t>(value, VID_POSX), 234);
    EXPECT_EQ(valueOf<uint16_t>(value, VID_POSY), 108);
    EXPECT_EQ(textOf(childNamed(diagnostics, TID_GAUGE, u"Value2"), VID_FORMAT), u"#.##");
    EXPECT_EQ(textOf(childNamed(diagnostics, TID_GAUGE, u"Value6"), VID_FORMAT), u"#.#");
    EXPECT_EQ(valueOf<uint32_t>(diagnostics, VID_BK_RGB), 0x808000u);
    EXPECT_EQ(valueOf<uint16_t>(childNamed(diagnostics, TID_GAUGE, u"rect2"), VID_POSX), 242);
    EXPECT_TRUE(childNamed(diagnostics, TID_GAUGE, u"KeyDown"));

    OP5_ITEM minMax = childNamed(equipment, TID_SCREEN_PAGES, u"Min / Max");
    ASSERT_TRUE(minMax);
    EXPECT_EQ(valueOf<uint16_t>(minMax, VID_IDNUM), 4);
    // Rows are sorted by display name, which puts max before min.
    EXPECT_EQ(textOf(childNamed(minMax, TID_GAUGE, u"Text0"), VID_VARSTR), u"max oil prs");
    EXPECT_EQ(textOf(childNamed(minMax, TID_GAUGE, u"Text1"), VID_VARSTR), u"min oil prs");
    EXPECT_TRUE(childNamed(minMax, TID_GAUGE, u"KeyReset"));
    // The expectations inside the loop do not run if no event has key 2, so the flag proves that
    // one was found.
    bool toggle = false;
    for (OP5_ITEM event : childrenOf(minMax, TID_KEYPAD_EVENT))
        if (valueOf<uint8_t>(event, VID_KEY_ID) == 2) {
            toggle = true;
            EXPECT_EQ(valueOf<uint8_t>(event, VID_EVENT_TYPE), 17);
            EXPECT_EQ(referenceName(event, 66), u"min max toggle");
        }
    EXPECT_TRUE(toggle);
    size_t bound = 0;
    // Each gauge of kind 10 on page 0 that has a target at reference 66 adds one; a gauge left
    // unlinked would lower the sum.
    for (OP5_ITEM gauge : childrenOf(pageWithId(equipment, 0), TID_GAUGE))
        bound += valueOf<uint16_t>(gauge, VID_GAUGE) == 10 && OP5_getReference(gauge, 66);
    EXPECT_EQ(bound, 2u);

    // Keys 5 and 4 step through screens 1 to 4 and round.
    struct Nav {
        uint16_t id;
        uint16_t next;
        uint16_t previous;
    };
    for (const Nav& n : {Nav{1, 2, 4}, Nav{2, 3, 1}, Nav{3, 4, 2}, Nav{4, 1, 3}}) {
        OP5_ITEM page = pageWithId(equipment, n.id);
        // An event that is missing leaves its optional empty, and the comparison with the expected
        // page then fails.
        std::optional<uint16_t> next;
        std::optional<uint16_t> previous;
        for (OP5_ITEM event : childrenOf(page, TID_KEYPAD_EVENT)) {
            if (valueOf<uint8_t>(event, VID_KEY_ID) == 5)
                next = valueOf<uint16_t>(event, VID_COUNT);
            if (valueOf<uint8_t>(event, VID_KEY_ID) == 4)
                previous = valueOf<uint16_t>(event, VID_COUNT);
        }
        EXPECT_EQ(next, n.next) << n.id;
        EXPECT_EQ(previous, n.previous) << n.id;
    }
    // Page 0 stays out of the ring: it gets no key event of its own, and none of the four pages
    // leads to it.
    EXPECT_FALSE(OP5_getItem(pageWithId(equipment, 0), TID_KEYPAD_EVENT, 0));
}

TEST(DisplayLoggerBuilderTest, TwentyFiveOutputsFillTwoPagesNumberedAfterScreenNine)
{
    struct Case {
        size_t outputs;
        std::vector<std::pair<const char16_t*, uint16_t>> pages;
        size_t lastRows;
    };
    // A page holds 24 rows, so the 25th output opens a second page. Only then do the titles get
    // numbers.
    const Case cases[] = {
        {24, {{u"Diagnostics", 20}}, 24},
        {25, {{u"Diagnostics 1", 20}, {u"Diagnostics 2", 21}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputs);
        DisplayFragmentWriter fragment;
        // With page 9 as the highest, the generated pages go on at 20 and not at 10, whereas in
        // the test fragment they follow directly as 3 and 4.
        fragment.page(9, u"Nine");
        // Counting from 100 gives every name three digits, so sorting by name keeps the order of
        // the numbers.
        for (size_t i = 0; i < c.outputs; ++i)
            fragment.output(zarn::format(u"channel %0 (QD10)").arg(uint64_t(100 + i)).str());
        BuildFixture f(std::move(fragment));
        OP5_ITEM equipment = f.build();
        ASSERT_TRUE(equipment);
        OP5_ITEM last = nullptr;
        for (const auto& [title, id] : c.pages) {
            last = childNamed(equipment, TID_SCREEN_PAGES, title);
            ASSERT_TRUE(last) << zarn::toUtf8(zarn::String(title));
            EXPECT_EQ(valueOf<uint16_t>(last, VID_IDNUM), id);
            // The title is itself a gauge that carries the page's name, so it has to change
            // together with the numbering.
            EXPECT_EQ(textOf(childNamed(last, TID_GAUGE, title), VID_VARSTR), title);
        }
        size_t rows = 0;
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        for (OP5_ITEM gauge : childrenOf(last, TID_GAUGE))
            rows += textOf(gauge, VID_NAME).rfind(u"Value", 0) == 0;
        EXPECT_EQ(rows, c.lastRows);
        // Row 13 is the second in the right column when 24 rows fill two columns of 12. Its 48 and
        // the 108 of row 4 in the test above both fit rows 20 apart from 28 on: 28 + 20 and 28 + 4
        // * 20.
        OP5_ITEM row13 = childNamed(childNamed(equipment, TID_SCREEN_PAGES, c.pages[0].first), TID_GAUGE, u"Text13");
        EXPECT_EQ(valueOf<uint16_t>(row13, VID_POSX), 246);
        EXPECT_EQ(valueOf<uint16_t>(row13, VID_POSY), 48);
        // None of these outputs is a minimum or maximum, and then no page is made for them.
        EXPECT_FALSE(childNamed(equipment, TID_SCREEN_PAGES, u"Min / Max"));
    }
}

TEST(DisplayLoggerBuilderTest, TheLegendStandsRightAlignedInArial)
{
    BuildFixture f;
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    OP5_ITEM legend = childNamed(childNamed(equipment, TID_SCREEN_PAGES, u"Diagnostics"), TID_GAUGE, u"LegendQD10");
    ASSERT_TRUE(legend);
    EXPECT_EQ(textOf(legend, VID_VARSTR), u"QD10");
    // The width is measured with the same font and size rather than written down, because it
    // depends on the font found on the machine. The text's right edge then lies at 460.
    zarn::FreeTypeTextMeasure measure(u"Arial", 12);
    EXPECT_EQ(valueOf<uint16_t>(legend, VID_POSX), 460 - measure.width(u"QD10"));
    EXPECT_EQ(valueOf<uint16_t>(legend, VID_POSY), 5);
    EXPECT_EQ(valueOf<uint32_t>(legend, VID_TEXT_RGB), 0x00FF00u);
    EXPECT_EQ(textOf(legend, VID_FONT), u"Arial");
}

TEST(DisplayLoggerBuilderTest, TheRecordRepeatsTheInputsAndEmbedsTheBase)
{
    BuildFixture f;
    // Notes have to be set before the build, which writes them into the document.
    f.builder.setNotes(u"Display notes");
    ASSERT_TRUE(f.build());
    OP5_ITEM record = OP5_getItem(f.document.root(), TID_QD10_SETUP, 0);
    ASSERT_TRUE(record);
    // The record holds an item of its own type for the base. Its data is the compressed image of a
    // whole store, which is inflated and opened here to prove that the base can be recovered from
    // a setup.
    OP5_ITEM base = OP5_getItem(record, TID_QD10_SETUP, 0);
    EXPECT_EQ(textOf(base, VID_NAME), u"QD10 Base");
    const uint32_t size = OP5_getValueSize(base, OP5_VID_DATA);
    std::vector<uint8_t> packed(size);
    ASSERT_EQ(OP5_getValue(base, OP5_VID_DATA, packed.data(), size), size);
    zarn::ByteBuffer image;
    ASSERT_TRUE(zarn::zlibInflate(packed.data(), packed.size(), image));
    Opalite5::LegacySession embedded;
    ASSERT_EQ(embedded.openFromMemory(image.data(), image.size()), OP5_OK);
    EXPECT_TRUE(OP5_getItem(embedded.root(), EQUIP_VX24, 0));
    // No serial or CAN fragment was selected, so the record must not hold an empty entry for
    // either.
    EXPECT_FALSE(OP5_getItem(record, TID_SERIAL, 0));
    EXPECT_FALSE(OP5_getItem(record, TID_CAN, 0));

    OP5_ITEM configuration = OP5_getItem(record, TID_CONFIGURATION, 0);
    OP5_ITEM rpm = childNamed(configuration, TID_GAUGE, u"rpm");
    // The record keeps the rpm limit in the limiter offset, while the gauge on the page keeps the
    // same 8000 in its maximum.
    EXPECT_EQ(valueOf<double>(rpm, VID_LIMITER_OFFSET), 8000.0);
    // The settings gave no threshold, so this is the fragment's own: the record shows the value
    // used and not only what was entered.
    EXPECT_EQ(valueOf<double>(childNamed(configuration, TID_ALARM, u"oil prs alarm"), VID_DOUBLE), 1.5);
    EXPECT_EQ(childrenOf(configuration, TID_RECORD).size(), 3u);
    EXPECT_EQ(valueOf<uint16_t>(childNamed(configuration, TID_SCALAR, u"steer"), VID_POSX), 2000);
    EXPECT_EQ(valueOf<double>(childNamed(configuration, TID_SCALAR, u"wheelr"), VID_DURATION), 1.85);
    OP5_ITEM gear = OP5_getItem(configuration, TID_QL37_GEAR, 0);
    const std::vector<OP5_ITEM> slots = childrenOf(gear, TID_QL37_GEAR);
    // All nine gear slots are stored whether enabled or not; by default the seventh is on and the
    // eighth is off.
    ASSERT_EQ(slots.size(), 9u);
    EXPECT_EQ(valueOf<uint8_t>(slots[6], VID_BOOL), 1);
    EXPECT_EQ(valueOf<uint8_t>(slots[7], VID_BOOL), 0);
    OP5_ITEM minOil = childNamed(configuration, TID_OUTPUT, u"min oil prs (ECU)");
    // Hidden and enabled are separate: the minimum is not shown but still takes part.
    EXPECT_EQ(valueOf<uint8_t>(minOil, VID_VISIBLE), 0);
    EXPECT_EQ(valueOf<uint8_t>(minOil, VID_ENABLED), 1);
    // One entry per output the builder lists, hidden ones included, so that none of the choices is
    // lost.
    EXPECT_EQ(childrenOf(configuration, TID_OUTPUT).size(), f.builder.outputs().size());
    EXPECT_EQ(textOf(OP5_getItem(f.document.root(), TID_NOTES, 0), VID_LONG_VARSTR), u"Display notes");
}

TEST(DisplayLoggerBuilderTest, TwoSavesWriteTheSameDocument)
{
    BuildFixture f;
    ASSERT_TRUE(f.builder.saveAs(f.folder.at("first.stu")));
    // saveAs makes the file the builder's own path, while saveCopy leaves that path as it was.
    EXPECT_EQ(f.builder.path(), f.folder.at("first.stu"));
    ASSERT_TRUE(f.builder.saveCopy(f.folder.at("second.stu")));
    EXPECT_EQ(f.builder.path(), f.folder.at("first.stu"));
    // Equal bytes mean that a save neither changes what the next one writes nor stores anything
    // that differs from one save to the next, such as a time.
    EXPECT_EQ(f.folder.get("first.stu"), f.folder.get("second.stu"));
    EXPECT_TRUE(f.messages.empty());
    // A save the store refuses keeps the path and writes nothing.
    EXPECT_FALSE(f.builder.saveAs(f.folder.at("missing/third.stu")));
    EXPECT_EQ(f.builder.path(), f.folder.at("first.stu"));
    // No message had come before, so this one belongs to the refused save, and it has to name the
    // target.
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_NE(f.messages[0].find(f.folder.at("missing/third.stu")), zarn::String::npos);
}

// The saved setup is in the current format whatever the base's: texts a base
// of an older format holds in 8-bit form are stored as the store writes them
// now, and the display carries the current compatibility version.
TEST(DisplayLoggerBuilderTest, TheSavedSetupIsInTheCurrentFormatWhateverTheBase)
{
    struct Case {
        const char* name;
        std::optional<uint32_t> baseVersion;
    };
    const Case cases[] = {{"no version", std::nullopt}, {"version 0", 0u}, {"version 1", 1u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayFragmentWriter fragment = DisplayFragmentWriter::testFragment();
        // The first case leaves the version out altogether, which has to be handled like version 0
        // and not like the current one.
        if (c.baseVersion)
            DisplayFragmentWriter::set(fragment.equipment(), VID_COMPATIBILITY_VERSION, *c.baseVersion);
        OP5_ITEM page = DisplayFragmentWriter::add(fragment.equipment(), TID_SCREEN_PAGES);
        // "Temp °C" in Windows-1252, as files before version 1 hold it.
        OP5_setValue(page, VID_NAME, "Temp \xB0"
                                     "C", 0);
        BuildFixture f(std::move(fragment));
        ASSERT_TRUE(f.builder.saveAs(f.folder.at("display.vx24.zvs")));
        // The file is read and opened from memory, so the checks see what was written to disk and
        // not the builder's own document.
        const std::string bytes = f.folder.get("display.vx24.zvs");
        Opalite5::LegacySession saved;
        ASSERT_EQ(saved.openFromMemory(bytes.data(), bytes.size()), OP5_OK);
        OP5_ITEM equipment = OP5_getItem(saved.root(), EQUIP_VX24, 0);
        EXPECT_EQ(valueOf<uint32_t>(equipment, VID_COMPATIBILITY_VERSION), 1u);
        // Found by its decoded name, the page shows that the degree sign survived, whichever form
        // the base held it in.
        OP5_ITEM copied = childNamed(equipment, TID_SCREEN_PAGES, u"Temp \u00B0C");
        ASSERT_TRUE(copied);
        // The stored form is compared only for the two cases older than version 1; for a version 1
        // base it is enough that the name reads correctly.
        if (c.baseVersion == 1u)
            continue;
        Opalite5::LegacySession expected;
        expected.create();
        // A second store gets the same text written the current way. Comparing the raw values
        // shows a difference in form that reading both as text would hide.
        OP5_ITEM current = DisplayFragmentWriter::add(expected.root(), TID_SCREEN_PAGES);
        // The literal is split because a hex escape takes in every hex digit that follows it, and
        // C is one.
        OP5_setUtf8(current, VID_NAME, "Temp \xC2\xB0"
                                       "C");
        EXPECT_TRUE(OP5_isValueEqual(VID_NAME, copied, current));
        EXPECT_TRUE(f.messages.empty());
    }
}

TEST(DisplayLoggerBuilderTest, WithoutABaseFragmentNothingIsWritten)
{
    zarn::test::TempDir folder("display-none");
    DisplayLoggerSetupBuilder builder;
    std::vector<zarn::String> messages;
    builder.message.connect([&](const zarn::String& text) { messages.push_back(text); });
    // An empty data folder is no failure for the scan. The single message expected below comes
    // from the save.
    builder.loadFragmentsFrom(folder.root());
    EXPECT_FALSE(builder.saveAs(folder.at("display.stu")));
    EXPECT_EQ(messages, std::vector<zarn::String>{u"No base QD10 fragment"});
    EXPECT_FALSE(std::filesystem::exists(folder.file("display.stu")));
    EXPECT_EQ(builder.path(), u"");
}

TEST(DisplayLoggerBuilderTest, ABaseFragmentThatDoesNotOpenFailsTheSaveWithItsReason)
{
    zarn::test::TempDir folder("display-unopened");
    DisplayFragmentWriter fragment = DisplayFragmentWriter::testFragment();
    const zarn::String path = qmr::testing::writeBaseFragment(fragment, folder.root(), u"gone");
    DisplayLoggerSetupBuilder builder;
    std::vector<zarn::String> messages;
    builder.message.connect([&](const zarn::String& text) { messages.push_back(text); });
    // Scanned, then damaged before the base is opened.
    qmr::FragmentFile entry{u"gone", path, 1, 0};
    folder.put("setup/qd10frags/qd10/gone.qd10df", "damaged");
    builder.selectBase(entry);
    EXPECT_FALSE(builder.saveAs(folder.at("display.stu")));
    EXPECT_FALSE(builder.saveCopy(folder.at("copy.stu")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("display.stu")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("copy.stu")));
    // One message for each of the two saves, so a failed save does not keep the next from trying
    // and reporting again.
    ASSERT_EQ(messages.size(), 2u);
    // The message names the fragment that did not open and not the target of the save.
    EXPECT_NE(messages[0].find(path), zarn::String::npos) << zarn::toUtf8(messages[0]);
    EXPECT_EQ(builder.path(), u"");
}

TEST(DisplayLoggerBuilderTest, CanSourcesBeyondTwoHundredFiftySixGetNoRepeatedIndex)
{
    DisplayFragmentWriter fragment;
    // The schedule is stored in the LOGGER gauge of page 0, so the fragment needs both for the
    // last check.
    fragment.gauge(fragment.page(0, u"Main"), u"LOGGER", 1);
    // An index is one byte, so 256 of the 258 sources can have one and two must go without.
    for (uint32_t i = 0; i < 258; ++i)
        fragment.output(zarn::format(u"can %0 (ECU)").arg(uint64_t(i)).str(),
                        fragment.canSource(zarn::format(u"CAN %0").arg(uint64_t(i)).str()));
    BuildFixture f(std::move(fragment));
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    std::vector<int> uses(256, 0);
    size_t without = 0;
    for (OP5_ITEM source : childrenOf(equipment, TID_SOURCE)) {
        const std::optional<uint8_t> index = valueOf<uint8_t>(source, VID_LOG_INDEX);
        if (index)
            ++uses[*index];
        else
            ++without;
    }
    // Every index from 0 to 255 is used exactly once. Numbering that wrapped round would give 0
    // and 1 twice instead.
    EXPECT_EQ(std::count(uses.begin(), uses.end(), 1), 256);
    EXPECT_EQ(without, 2u);
    // Each source left without an index gives two messages, one that names it and a general one.
    size_t reports = 0;
    for (const zarn::String& text : f.messages)
        reports += text.find(u"No CAN log index left for CAN ") == 0;
    EXPECT_EQ(reports, 2u);
    EXPECT_EQ(std::count(f.messages.begin(), f.messages.end(), zarn::String(u"Failed to get CAN log index")), 2);
    // The schedule logs each index in two of its ten slots, none for a source without one.
    OP5_ITEM logger = childNamed(pageWithId(equipment, 0), TID_GAUGE, u"LOGGER");
    const uint32_t size = OP5_getValueSize(logger, OP5_VID_DATA);
    std::vector<uint16_t> words(size / 2);
    ASSERT_EQ(OP5_getValue(logger, OP5_VID_DATA, words.data(), size), size);
    std::vector<int> logged(256, 0);
    // High byte 3 marks a CAN entry. The closing words 0x00FF and 0xFFFF have other high bytes and
    // are not counted. The names have no rate code of their own, so they get 5, which is every
    // fifth slot and thus two of ten.
    for (uint16_t word : words)
        if (word >> 8 == 3)
            ++logged[word & 0xFF];
    EXPECT_EQ(std::count(logged.begin(), logged.end(), 2), 256);
}

TEST(DisplayLoggerBuilderTest, OutputsReferringToEachOtherInALoopStillBuild)
{
    DisplayFragmentWriter fragment;
    fragment.gauge(fragment.page(0, u"Main"), u"LOGGER", 1);
    // The references make two loops: a and b refer to each other, and a also refers to itself. The
    // one real source hangs on b, so a walk that did not remember where it had been would never
    // return.
    OP5_ITEM a = fragment.output(u"a (ECU)");
    OP5_ITEM b = fragment.output(u"b (ECU)", a);
    DisplayFragmentWriter::refer(a, 1, b);
    DisplayFragmentWriter::refer(a, 2, a);
    DisplayFragmentWriter::refer(b, 2, fragment.canSource(u"CAN b"));
    BuildFixture f(std::move(fragment));
    OP5_ITEM equipment = f.build();
    ASSERT_TRUE(equipment);
    EXPECT_EQ(valueOf<uint8_t>(childNamed(equipment, TID_SOURCE, u"CAN b"), VID_LOG_INDEX), 0);
    // Output a reaches the source only through b and still gets its index, so breaking off at a
    // loop must not lose the branches beside it.
    EXPECT_EQ(valueOf<uint8_t>(childNamed(equipment, TID_OUTPUT, u"a (ECU)"), VID_LOG_INDEX), 0);
}

// A logger setup of a display logger writes its display setup when saved.
TEST(DisplayLoggerBuilderTest, ALoggerSetupSaveWritesTheDisplaySetupFromTheInstalledFragment)
{
    zarn::test::TempDir folder("display-program");
    qmr::LoggerSetupStu setup;
    qmr::testing::buildInstalledDisplayLogger(setup, folder.root());
    ASSERT_TRUE(setup.displayLoggerBuilder());
    ASSERT_TRUE(setup.saveAs(folder.at("display.stu")));
    EXPECT_EQ(setup.filePath(), folder.at("display.stu"));
    ASSERT_TRUE(setup.saveCopyAs(folder.at("copy.stu")));
    // Saving through the logger setup keeps the same promise as the builder: a copy equals the
    // first file byte for byte.
    EXPECT_EQ(folder.get("display.stu"), folder.get("copy.stu"));
    Opalite5::LegacySession written;
    // The parameters carry only the address of this text as a number, so it has to stay alive
    // until the store has been opened.
    const std::u16string wide(folder.at("display.stu"));
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    ASSERT_EQ(written.open(&params), OP5_OK);
    EXPECT_TRUE(childNamed(OP5_getItem(written.root(), EQUIP_VX24, 0), TID_SCREEN_PAGES, u"Diagnostics"));
}

} // namespace

namespace {

// The fuzz target's seeds are the writer's fragments; VANTIC_WRITE_FUZZ_SEEDS=1
// writes them anew after the writer changed.
TEST(DisplayLoggerFuzzSeedsTest, TheSeedsAreTheWritersFragmentsAndEachBuilds)
{
    const std::filesystem::path folder = std::filesystem::path(VANTIC_QMR_FUZZ_SEEDS_DIR) / "qd10_fragment";
    // The second seed is small but covers what the fuzz target should start from: a page number
    // above the usual ones, a minimum output and a source with a number of its own.
    DisplayFragmentWriter pages;
    pages.page(0, u"Main");
    pages.page(9, u"Nine");
    pages.output(u"min boost (ECU)");
    pages.output(u"boost (ECU)", pages.canSource(u"Boost", 2.5));
    struct Seed {
        const char* file;
        DisplayFragmentWriter fragment;
    };
    Seed seeds[] = {{"test_fragment.qd10df", DisplayFragmentWriter::testFragment()},
                    {"pages_and_boost.qd10df", std::move(pages)}};
    const char* write = std::getenv("VANTIC_WRITE_FUZZ_SEEDS");
    for (Seed& seed : seeds) {
        SCOPED_TRACE(seed.file);
        // The image is taken before the fragment is moved into the fixture further down.
        const zarn::ByteBuffer image = seed.fragment.image();
        const std::string bytes(reinterpret_cast<const char*>(image.data()), image.size());
        const std::filesystem::path path = folder / seed.file;
        // Only the exact value 1 writes the files; unset or anything else just compares. In a
        // writing run the comparison below reads back what was just written.
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            zarn::test::writeFile(path, bytes);
        }
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        // The comparison is by bytes, so the writer has to give the same image on every run. A
        // change to the writer shows up here until the seeds are written anew.
        EXPECT_EQ(zarn::test::readFile(path), bytes);
        BuildFixture f(std::move(seed.fragment));
        // Each seed also has to build without a message, so that it leads past the first checks
        // and into the builder.
        EXPECT_TRUE(f.build());
        EXPECT_TRUE(f.messages.empty());
    }
}

} // namespace
