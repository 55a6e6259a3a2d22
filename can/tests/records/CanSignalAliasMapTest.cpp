// Which receive signals read each other's bits: the bits a layout covers in
// both byte orders, the overlap by identifier, the multiplex pages, the tip
// that names the aliases, and the signals that take no part. Also the tip of
// the multiplex role.

#include "SetupFileBuilder.h"

#include <can/records/CanMultiplexIndexes.h>
#include <can/records/CanMultiplexTooltip.h>
#include <can/records/CanSetupSignal.h>
#include <can/records/CanSignalAliasMap.h>

#include <channels/model/ChannelPartsFactory.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace aliastest {

using can::CanSetupSignal;
using can::CanSignalAliasMap;
using zarn::CanEndian;
using zarn::String;

std::string utf8(const String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

// Positions come out in ascending order, so a failed comparison prints as readable bit lists and
// expected lists have to be sorted too.
std::vector<int> setBits(const CanSignalAliasMap::Bits& bits)
{
    std::vector<int> positions;
    for (int i = 0; i < CanSignalAliasMap::kFrameBits; ++i)
        if (bits.test(static_cast<std::size_t>(i)))
            positions.push_back(i);
    return positions;
}

// Both ends are included: range(4, 11) gives the eight positions of a signal of length 8 that
// starts at 4. A last below first gives an empty list.
std::vector<int> range(int first, int last)
{
    std::vector<int> positions;
    for (int i = first; i <= last; ++i)
        positions.push_back(i);
    return positions;
}

// Takes a by value, so sorting works on a copy. The sort matters because setBits returns ascending
// positions while Motorola parts are written in signal order, 12 to 15 before 0 to 7. Duplicates
// would stay, so the two parts must not overlap.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// Pins down how a start and a length become positions in the frame. Intel simply counts upward
// from the start. Motorola counts up to the end of the start's byte and goes on at the lowest bit
// of the byte before it.
TEST(CanSignalAliasMapBits, EachByteOrderCoversItsBits)
{
    struct Case {
        const char* what;
        uint16_t start;
        uint16_t length;
        CanEndian order;
        std::vector<int> bits;
    };
    // Worked through: Motorola 20/12 takes bits 20 to 23 of byte 2, which is four, and the other
    // eight are 8 to 15 in byte 1. Motorola 4/8 takes 4 to 7 and then has no byte before byte 0,
    // so the remaining four bits are dropped. Intel 508/8 would reach 515 and is cut at 511.
    // Lengths and starts far outside the frame must yield a cut or empty set, never an index past
    // the bit set.
    const std::vector<Case> cases{
        {"Intel byte 0", 0, 8, CanEndian::Intel, range(0, 7)},
        {"Intel across a byte", 4, 8, CanEndian::Intel, range(4, 11)},
        {"Motorola 8/16: byte 1 then byte 0", 8, 16, CanEndian::Motorola, range(0, 15)},
        {"Motorola 12/12: the top of byte 1, all of byte 0", 12, 12, CanEndian::Motorola,
         join(range(12, 15), range(0, 7))},
        {"Motorola 20/12: into the byte before", 20, 12, CanEndian::Motorola, join(range(20, 23), range(8, 15))},
        {"Motorola past byte 0 ends there", 4, 8, CanEndian::Motorola, range(4, 7)},
        {"CAN FD beyond the 64th bit", 100, 8, CanEndian::Intel, range(100, 107)},
        {"past the frame's last bit ends there", 508, 8, CanEndian::Intel, range(508, 511)},
        {"a length from a file beyond the frame", 0, 60000, CanEndian::Intel, range(0, 511)},
        {"no length", 9, 0, CanEndian::Intel, {}},
        {"a start beyond the frame", 600, 4, CanEndian::Intel, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setBits(CanSignalAliasMap::occupancy(c.start, c.length, c.order)), c.bits) << c.what;
}

// Mode 1 is the multiplexor and ignores the index, mode 2 shows it, and 0 or an unknown mode such
// as 9 reads as not multiplexed whatever the index is.
TEST(CanMultiplexTooltip, NamesTheRoleAndTheIndexInBothBases)
{
    struct Case {
        uint8_t mode;
        uint32_t index;
        const char* tip;
    };
    // The hexadecimal part is padded to two, four or eight digits, whichever is the first to hold
    // the value. The rows sit on both sides of each change: 255 gives 0xFF and 256 gives 0x0100,
    // 65535 gives 0xFFFF and 65536 gives 0x00010000.
    const std::vector<Case> cases{
        {0, 0, "Not Multiplexed"},
        {0, 7, "Not Multiplexed"},
        {1, 0, "This signal is the multiplexor for this CAN frame"},
        {2, 0, "Multiplex Index: 0 (0x00)"},
        {2, 255, "Multiplex Index: 255 (0xFF)"},
        {2, 256, "Multiplex Index: 256 (0x0100)"},
        {2, 300, "Multiplex Index: 300 (0x012C)"},
        {2, 65535, "Multiplex Index: 65535 (0xFFFF)"},
        {2, 65536, "Multiplex Index: 65536 (0x00010000)"},
        {2, 4294967295u, "Multiplex Index: 4294967295 (0xFFFFFFFF)"},
        {9, 3, "Not Multiplexed"},
    };
    // The mode is a uint8_t and would print as a character, so the failure text converts it to
    // int.
    for (const Case& c : cases)
        EXPECT_EQ(utf8(can::canMultiplexTooltip(c.mode, c.index)), c.tip) << int(c.mode) << " " << c.index;
}

// Opens a real document with a channel factory and an undo history, because a CanSetupSignal is a
// handle on an item of a document and cannot be made without a model.
class CanSignalAliasMapTest : public zarn::test::TempDirTest {
public:
    CanSignalAliasMapTest() : TempDirTest("can-aliases") {}

    void SetUp() override
    {
        // Installed before the model is created, so the document is opened with the factory
        // already in place. TearDown takes it out again only after the model is gone, because the
        // installed pointer refers to a member of this fixture.
        setupparts::SetupPartsFactory::install(&factory);
        {
            // The inner scope ends the builder and its session before the model opens the same
            // file below.
            setuptest::FileBuilder f;
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            ASSERT_EQ(f.session.saveToFile(at("aliases.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("aliases.vx24.zvs"));
        // A fatal failure here skips the test body, but GoogleTest still runs TearDown, which is
        // why TearDown tests the model for null.
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
    }
    void TearDown() override
    {
        // The history is detached first, so nothing done while the model is released can be
        // recorded in it.
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // A signal named name on port 0 with its identifier and layout.
    CanSetupSignal signal(const char* name, zarn::CanId id, uint16_t start, uint16_t length,
                          CanEndian order = CanEndian::Intel)
    {
        // Each call adds another signal to the document, even under a name already used. The
        // result refers to that item, so later setters on the returned object change the document
        // and not a private copy.
        CanSetupSignal made = CanSetupSignal::createNamed(*model, 0, String(name));
        made.setCanId(id);
        made.setByteOrder(order);
        made.setBitLength(length);
        made.setBitOffset(start);
        return made;
    }

    // Members are destroyed in reverse order of declaration. The model goes first, then the
    // history it may point to, then the factory, so keep this order.
    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
};

// Both answers of the map are checked from the side of each signal, since being an alias has to be
// mutual.
TEST_F(CanSignalAliasMapTest, SignalsOfOneMessageOverlappingEachOtherAreAliases)
{
    struct Case {
        const char* what;
        // A function rather than a list of signals, so a case's signals enter the document when
        // its turn comes and not while the table is being built. The fixture is passed in because
        // the lambdas capture nothing.
        std::function<std::vector<CanSetupSignal>(CanSignalAliasMapTest&)> make;
        // Per signal: its aliases' names, one a line after "Aliases:".
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {"one shared bit",
         [](CanSignalAliasMapTest& t) {
             // A covers 0 to 7 and B covers 7 to 10, so bit 7 alone makes them aliases.
             return std::vector{t.signal("A", 0x100, 0, 8), t.signal("B", 0x100, 7, 4)};
         },
         {"Aliases:\nB", "Aliases:\nA"}},
        {"side by side",
         [](CanSignalAliasMapTest& t) {
             // A ends at 7 and B begins at 8. Touching is not overlapping.
             return std::vector{t.signal("A", 0x100, 0, 8), t.signal("B", 0x100, 8, 8)};
         },
         {"", ""}},
        {"the same bits of other messages",
         [](CanSignalAliasMapTest& t) {
             return std::vector{t.signal("A", 0x100, 0, 8), t.signal("B", 0x101, 0, 8)};
         },
         {"", ""}},
        {"Motorola over Intel",
         [](CanSignalAliasMapTest& t) {
             // Motorola 12/12 covers byte 0; Intel 4/4 lies in it.
             return std::vector{t.signal("M", 0x200, 12, 12, CanEndian::Motorola), t.signal("I", 0x200, 4, 4)};
         },
         {"Aliases:\nI", "Aliases:\nM"}},
        {"Motorola beside Intel",
         [](CanSignalAliasMapTest& t) {
             // The Motorola signal covers 12 to 15 and the Intel one 0 to 11. Reading the Motorola
             // start as the top bit and counting down would give 9 to 12 and a false alias.
             return std::vector{t.signal("M", 0x200, 12, 4, CanEndian::Motorola), t.signal("I", 0x200, 0, 12)};
         },
         {"", ""}},
        {"one overlapping two, in list order",
         [](CanSignalAliasMapTest& t) {
             // Low covers 0 to 7 and High 24 to 31, both inside Wide's 0 to 31 but apart from each
             // other. Having a common alias therefore does not make two signals aliases.
             return std::vector{t.signal("Wide", 0x300, 0, 32), t.signal("Low", 0x300, 0, 8),
                                t.signal("High", 0x300, 24, 8)};
         },
         {"Aliases:\nLow\nHigh", "Aliases:\nWide", "Aliases:\nWide"}},
        {"extended and standard identifiers differ",
         [](CanSignalAliasMapTest& t) {
             // The extended flag is part of the stored identifier, so 0x100 with and without it
             // are two messages although the number is the same.
             return std::vector{t.signal("S", 0x100, 0, 8), t.signal("E", 0x100 | zarn::kCanIdExtended, 0, 8)};
         },
         {"", ""}},
    };
    for (const Case& c : cases) {
        const std::vector<CanSetupSignal> signals = c.make(*this);
        const CanSignalAliasMap map(signals);
        // Fatal, because the loop below indexes texts by the signal's position.
        ASSERT_EQ(signals.size(), c.texts.size()) << c.what;
        for (std::size_t i = 0; i < signals.size(); ++i) {
            EXPECT_EQ(utf8(map.aliasesText(signals[i])), c.texts[i]) << c.what << " " << i;
            // The flag and the text must agree: no aliases means an empty text, without even the
            // "Aliases:" heading.
            EXPECT_EQ(map.hasAliases(signals[i]), !c.texts[i].empty()) << c.what << " " << i;
        }
        // Removes the case's signals from the document before the next case makes its own. The
        // loop variable is a copy because the vector is const, and the copy still refers to the
        // same item.
        for (CanSetupSignal s : signals)
            s.erase();
    }
}

// Two multiplexed signals can be aliases only when their indexes are equal, since one frame
// carries one page. A signal outside the pages, be it plain or the multiplexor, is present with
// every page and is compared with all of them.
TEST_F(CanSignalAliasMapTest, MultiplexPagesKeepTheirSignalsApart)
{
    CanSetupSignal mux = signal("Mux", 0x400, 0, 8);
    mux.setMultiplexMode(can::CanMultiplexor::Multiplexor, 0);
    CanSetupSignal page1 = signal("Page1", 0x400, 8, 16);
    page1.setMultiplexMode(can::CanMultiplexor::Multiplexed, 1);
    CanSetupSignal page2 = signal("Page2", 0x400, 8, 16);
    page2.setMultiplexMode(can::CanMultiplexor::Multiplexed, 2);
    CanSetupSignal alsoPage1 = signal("AlsoPage1", 0x400, 16, 8);
    alsoPage1.setMultiplexMode(can::CanMultiplexor::Multiplexed, 1);
    // Every page reads this one.
    CanSetupSignal plain = signal("Plain", 0x400, 20, 2);
    // The multiplexor's own bits are no page's.
    CanSetupSignal overMux = signal("OverMux", 0x400, 4, 2);
    overMux.setMultiplexMode(can::CanMultiplexor::Multiplexed, 1);

    // The order of this list is the order in which aliases are named, so the expected lists below
    // follow it and not the alphabet.
    const std::vector<CanSetupSignal> signals{mux, page1, page2, alsoPage1, plain, overMux};
    const CanSignalAliasMap map(signals);
    const auto names = [&](const CanSetupSignal& s) {
        std::vector<std::string> out;
        for (const String& name : map.aliasNames(s))
            out.push_back(utf8(name));
        return out;
    };
    // Mux covers 0 to 7 and OverMux 4 to 5. Index 1 does not keep OverMux apart, because the
    // multiplexor is read whatever page is sent.
    EXPECT_EQ(names(mux), (std::vector<std::string>{"OverMux"}));
    EXPECT_EQ(names(page1), (std::vector<std::string>{"AlsoPage1", "Plain"}));
    // Page2 covers the same bits 8 to 23 as Page1, yet with index 2 against 1 it meets only Plain
    // at 20 and 21.
    EXPECT_EQ(names(page2), (std::vector<std::string>{"Plain"}));
    EXPECT_EQ(names(alsoPage1), (std::vector<std::string>{"Page1", "Plain"}));
    // Plain names signals of both pages, although those pages do not name each other.
    EXPECT_EQ(names(plain), (std::vector<std::string>{"Page1", "Page2", "AlsoPage1"}));
    EXPECT_EQ(names(overMux), (std::vector<std::string>{"Mux"}));
}

// A covers 300 to 315 and B 310 to 317, so they share 310 to 315. Low stays at 0 to 7 and shares
// nothing, which shows that high positions are not folded back into the first 64 bits.
TEST_F(CanSignalAliasMapTest, CanFdBitsBeyondTheClassicFrameCount)
{
    CanSetupSignal low = signal("Low", 0x500, 0, 8);
    low.setCanFdMode(true);
    CanSetupSignal a = signal("A", 0x500, 0, 8);
    a.setCanFdMode(true);
    a.setBitOffset(300);
    a.setBitLength(16);
    CanSetupSignal b = signal("B", 0x500, 0, 8);
    b.setCanFdMode(true);
    b.setBitOffset(310);
    b.setBitLength(8);
    // Fatal checks that the setters kept the high positions. Had both been cut to one limit, the
    // signals would overlap for the wrong reason and the test would still pass.
    ASSERT_EQ(a.bitOffset(), 300);
    ASSERT_EQ(b.bitOffset(), 310);

    const CanSignalAliasMap map(std::vector{low, a, b});
    EXPECT_FALSE(map.hasAliases(low));
    EXPECT_EQ(utf8(map.aliasesText(a)), "Aliases:\nB");
    EXPECT_EQ(utf8(map.aliasesText(b)), "Aliases:\nA");
}

TEST_F(CanSignalAliasMapTest, ProtectedAndEmptySignalsTakeNoPart)
{
    CanSetupSignal shown = signal("Shown", 0x600, 0, 8);
    CanSetupSignal hidden = signal("Hidden", 0x600, 0, 8);
    // Storing a protected length on the item itself is enough to make the signal count as
    // protected. Its plain layout still equals Shown's, so protection alone has to keep the two
    // apart.
    hidden.sourceItem()->setValueT<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 8);
    ASSERT_TRUE(hidden.isProtected());

    // An empty signal may stand in the list and may be asked about. It is passed over and answers
    // that it has no aliases.
    CanSignalAliasMap map(std::vector{shown, hidden, CanSetupSignal()});
    EXPECT_FALSE(map.hasAliases(shown));
    EXPECT_FALSE(map.hasAliases(hidden));
    EXPECT_FALSE(map.hasAliases(CanSetupSignal()));
    EXPECT_TRUE(map.aliasesText(CanSetupSignal()).empty());

    // Built again from the signals as they are now.
    CanSetupSignal second = signal("Second", 0x600, 4, 8);
    // Second covers 4 to 11 and shares 4 to 7 with Shown. It was made after the map, which knows
    // nothing of it until rebuild. Hidden shares bits with both and still goes unnamed.
    map.rebuild(std::vector{shown, hidden, second});
    EXPECT_EQ(utf8(map.aliasesText(shown)), "Aliases:\nSecond");
    map.clear();
    EXPECT_FALSE(map.hasAliases(shown));
}

// Collects the page numbers used under one identifier, sorted and without repeats, from signals
// given in any order.
TEST_F(CanSignalAliasMapTest, TheIndexesOfAMessageEachOnceAscending)
{
    std::vector<CanSetupSignal> signals;
    for (const uint32_t index : {5u, 2u, 5u, 9u}) {
        // Kept in a variable so the pointer from c_str stays valid during the call. The size so
        // far numbers the names from Paged0 to Paged3.
        const std::string name = "Paged" + std::to_string(signals.size());
        CanSetupSignal paged = signal(name.c_str(), 0x700, 8, 8);
        paged.setMultiplexMode(can::CanMultiplexor::Multiplexed, index);
        signals.push_back(paged);
    }
    CanSetupSignal mux = signal("Mux", 0x700, 0, 8);
    // The multiplexor carries index 0 here, yet 0 is missing from the expected result: only the
    // pages count, not the signal that selects them.
    mux.setMultiplexMode(can::CanMultiplexor::Multiplexor, 0);
    signals.push_back(mux);
    CanSetupSignal elsewhere = signal("Elsewhere", 0x701, 8, 8);
    elsewhere.setMultiplexMode(can::CanMultiplexor::Multiplexed, 1);
    signals.push_back(elsewhere);
    // A partner's index counts in its protected form.
    CanSetupSignal partner = signal("Partner", 0x700, 8, 8);
    // No multiplex mode is set on this signal; the protected index alone brings 3 into the result.
    partner.sourceItem()->setValueT<uint32_t>(VID_PROTECTED_CAN_DBC_MULTIPLEX_INDEX, 3);
    signals.push_back(partner);
    signals.push_back(CanSetupSignal());

    // From 5, 2, 5, 9 and the protected 3 come 2, 3, 5, 9. Index 1 belongs to 0x701 and must not
    // show up here.
    EXPECT_EQ(can::multiplexIndexesInUse(signals, 0x700), (std::vector<uint32_t>{2, 3, 5, 9}));
    EXPECT_EQ(can::multiplexIndexesInUse(signals, 0x701), (std::vector<uint32_t>{1}));
    EXPECT_TRUE(can::multiplexIndexesInUse(signals, 0x702).empty());
    EXPECT_TRUE(can::multiplexIndexesInUse({}, 0x700).empty());
}

} // namespace aliastest
