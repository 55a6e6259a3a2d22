// The port list of the port pickers, and the list-model rules it shows: one
// read-only column of names, removals from the highest row down, moves that
// refuse at the edges, and lookups by name.
#include "zarn/domain/CanPortIDModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "zarn/value/ArchiveXmlDoc.h"

namespace {

using zarn::CanPortID;
using zarn::CanPortIDModel;
using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::String;
using zarn::Variant;

// Copies the names in row order, so that one comparison checks both which rows are left and how
// they are arranged.
std::vector<String> names(const CanPortIDModel& model)
{
    std::vector<String> out;
    for (const CanPortID& port : model.rows())
        out.push_back(port.name);
    return out;
}

// Appends to the row container itself and not through a model operation. Names run p0, p1 and so
// on, and the number is also the device, which lets a test follow a row after it has moved.
CanPortIDModel& fill(CanPortIDModel& model, int count)
{
    for (int i = 0; i < count; ++i)
        model.rows().emplace_back(String(u"p") + String::number(i), 2, i);
    return model;
}

ModelSelection rowsOf(std::initializer_list<int> rows)
{
    ModelSelection selection;
    for (int row : rows)
        selection.add(ModelIndex(row, 0));
    return selection;
}

// Keeps the model's signals in one list in the order they arrive, so a test can check the sequence
// as well as the ranges. The connected lambdas hold the recorder's own address, so it must not be
// copied or moved and has to exist as long as the model emits.
struct PortRecorder {
    std::vector<std::tuple<char, int, int>> events; // 'i' inserted, 'r' removed, 'a' all changed
    explicit PortRecorder(zarn::Model& model)
    {
        model.rowsInserted.connect([this](const ModelIndex&, int a, int b) { events.emplace_back('i', a, b); });
        model.rowsRemoved.connect([this](const ModelIndex&, int a, int b) { events.emplace_back('r', a, b); });
        model.selectionChanged.connect([this](const ModelSelection& s, const zarn::Model*) {
            // An empty selection stands for a change of everything; signals that name particular
            // rows are not recorded.
            if (s.isEmpty())
                events.emplace_back('a', 0, 0);
        });
    }
};

TEST(CanPortIDTest, PortFromItsPartsCarriesItselfAsXml)
{
    // Kind 6 is written into the XML by its name, PCAN, and not as a number. The description is
    // filled by this constructor, whereas a default-built port has none and holds -1 as kind and
    // device.
    const CanPortID port(u"PCAN 1", 6, 0);
    EXPECT_TRUE(port.detail.empty());
    EXPECT_NE(port.description.find("<port>"), std::string::npos) << port.description;
    EXPECT_NE(port.description.find("<type>PCAN</type>"), std::string::npos) << port.description;
    EXPECT_NE(port.description.find("<name>PCAN 1</name>"), std::string::npos) << port.description;

    const CanPortID none;
    EXPECT_EQ(none.type, -1);
    EXPECT_EQ(none.dev, -1);
    EXPECT_TRUE(none.description.empty());
}

TEST(CanPortIDTest, KindsReadByNameIgnoringCase)
{
    const struct {
        const char* text;
        int type;
    } cases[] = {{"ethernet", 7}, {"XCPUDP", 14}, {"zcan_udp", 12}, {"Serial", -1}, {"", -1}};
    // An unknown or empty kind reads as -1 without spoiling the rest: name and device are still
    // taken from the element.
    for (const auto& c : cases) {
        const std::string text = std::string("<port><name>x</name><type>") + c.text + "</type><dev>3</dev></port>";
        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
        reader.parse(text);
        CanPortID port;
        ASSERT_TRUE(zarn::serializeElement(reader, L"port", port));
        EXPECT_EQ(port.type, c.type) << c.text;
        EXPECT_EQ(port.dev, 3);
        EXPECT_EQ(port.name, u"x");
    }
}

TEST(CanPortIDTest, EveryKindRoundTripsThroughTheDescription)
{
    // The range starts at -1, the kind without a name. It survives the round trip because a kind
    // text that matches nothing reads back as -1, while 0 to 14 must each have a name.
    for (int type = -1; type <= 14; ++type) {
        const CanPortID port(u"n", type, 2);
        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
        reader.parse(port.description);
        CanPortID back;
        ASSERT_TRUE(zarn::serializeElement(reader, L"port", back));
        EXPECT_EQ(back.type, type);
        EXPECT_EQ(zarn::canPortTypeNames().nameOf(static_cast<zarn::CanPortType>(type)).empty(), type == -1);
    }
}

TEST(CanPortIDModelTest, OneReadOnlyColumnOfNames)
{
    CanPortIDModel model;
    EXPECT_EQ(model.rowCount(ModelIndex::invalid()), 0);
    // An index into an empty model yields empty results and no flags instead of failing, so a view
    // may ask before the first refresh.
    EXPECT_EQ(model.text(ModelIndex(0, 0), 5), String());
    EXPECT_TRUE(model.value(ModelIndex(0, 0), 13).isEmpty());
    EXPECT_EQ(model.flags(ModelIndex(0, 0)), 0u);

    fill(model, 2);
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(model.text(ModelIndex(1, 0), 5), u"p1");
    EXPECT_EQ(model.flags(ModelIndex(1, 0)), 7u);
    // The flags depend on the row alone: column 1 does not exist, yet row 1 gives 7 there, while
    // its text is empty.
    EXPECT_EQ(model.flags(ModelIndex(1, 1)), 7u) << "a missing column keeps the default flags";
    EXPECT_EQ(model.text(ModelIndex(1, 1), 5), String());
    EXPECT_EQ(model.value(ModelIndex(-1, 0), 12).toInt(), -1);
    EXPECT_EQ(model.columnHeaderValue(ModelIndex(0, 0), 5).toString(), u"CAN Port");
    EXPECT_EQ(model.columnHeaderValue(ModelIndex(0, 0), 6).toString(), String());
    EXPECT_EQ(model.columnHeaderText(0, ModelIndex::invalid()), u"CAN Port");
    EXPECT_EQ(model.columnHeaderText(1, ModelIndex::invalid()), String());
    // The refused edit must also leave the stored name alone, which the next check confirms.
    EXPECT_FALSE(model.setValue(ModelIndex(0, 0), 5, Variant(String(u"x"))));
    EXPECT_EQ(model.rows()[0].name, u"p0");
}

TEST(CanPortIDModelTest, SwitchesStartOffAndKeepWhatIsSet)
{
    CanPortIDModel model;
    EXPECT_FALSE(model.excludePcanIsa());
    EXPECT_FALSE(model.excludeKvaserVirtual());
    // The two switches are set and cleared in turn, so that one of them writing into the other's
    // state would be noticed.
    model.setExcludePcanIsa(true);
    EXPECT_TRUE(model.excludePcanIsa());
    EXPECT_FALSE(model.excludeKvaserVirtual());
    model.setExcludeKvaserVirtual(true);
    model.setExcludePcanIsa(false);
    EXPECT_FALSE(model.excludePcanIsa());
    EXPECT_TRUE(model.excludeKvaserVirtual());
    // Plain flags: the rows wait for the next refresh.
    EXPECT_EQ(model.rowCount(ModelIndex::invalid()), 0);
}

TEST(CanPortIDModelTest, SameNamesOfDifferentKindsShowAsTheyAre)
{
    CanPortIDModel model;
    // The rows differ in kind and device but share a name. The model neither merges them nor adds
    // anything to tell them apart, so a name does not identify a port.
    model.rows().emplace_back(String(u"Channel 1"), 6, 0x51);
    model.rows().emplace_back(String(u"Channel 1"), 11, 0);
    EXPECT_EQ(model.text(ModelIndex(0, 0), 5), u"Channel 1");
    EXPECT_EQ(model.text(ModelIndex(1, 0), 5), u"Channel 1");
}

TEST(CanPortIDModelTest, RemovalsAndMoves)
{
    {
        CanPortIDModel model;
        fill(model, 5);
        PortRecorder recorder(model);
        EXPECT_TRUE(model.removeRows(rowsOf({1, 3})));
        EXPECT_EQ(names(model), (std::vector<String>{u"p0", u"p2", u"p4"}));
        // Row 3 goes before row 1, so the smaller index still points at p1 when its turn comes;
        // the other way round, index 3 would by then mean p4. Each removal is reported on its own,
        // followed by a single notice that everything changed.
        const std::vector<std::tuple<char, int, int>> expected{{'r', 3, 3}, {'r', 1, 1}, {'a', 0, 0}};
        EXPECT_EQ(recorder.events, expected);
        // Nothing to remove counts as success.
        EXPECT_TRUE(model.removeRows(ModelSelection()));
    }
    {
        CanPortIDModel model;
        fill(model, 4);
        EXPECT_TRUE(model.moveRows(rowsOf({1}), 1)) << "one selected row moves too";
        EXPECT_FALSE(model.moveRows(rowsOf({3}), 1));
        // Row 0 cannot go up, so the whole move is refused and row 2 stays put as well. The names
        // checked below show just the effect of the first, accepted move.
        EXPECT_FALSE(model.moveRows(rowsOf({0, 2}), -1));
        EXPECT_EQ(names(model), (std::vector<String>{u"p0", u"p2", u"p1", u"p3"}));
        // The two selected rows move as a block: p2 and p1 go down one place and keep their order,
        // and p3 passes above them.
        EXPECT_TRUE(model.moveRows(rowsOf({1, 2}), 1));
        EXPECT_EQ(names(model), (std::vector<String>{u"p0", u"p3", u"p2", u"p1"}));
    }
    {
        CanPortIDModel model;
        fill(model, 5);
        // The dropped rows are gathered at the target in their old order, even though they were
        // not adjacent. The result is the row where the block now begins.
        EXPECT_EQ(model.dropRows(rowsOf({1, 3}), 0), 0);
        EXPECT_EQ(names(model), (std::vector<String>{u"p1", u"p3", u"p0", u"p2", u"p4"}));
    }
    {
        CanPortIDModel model;
        fill(model, 5);
        // A target of -1 appends at the end. The three rows that stay move up, so the block begins
        // at row 3, which is the value returned.
        EXPECT_EQ(model.dropRows(rowsOf({0, 1}), -1), 3);
        EXPECT_EQ(names(model), (std::vector<String>{u"p2", u"p3", u"p4", u"p0", u"p1"}));
    }
    {
        CanPortIDModel model;
        PortRecorder recorder(model);
        // Clearing a model that has no rows must not announce a removal, because there is no valid
        // range to report. Other signals are allowed.
        model.clear();
        EXPECT_TRUE(std::none_of(recorder.events.begin(), recorder.events.end(),
                                 [](const auto& e) { return std::get<0>(e) == 'r'; }));
    }
}

TEST(CanPortIDModelTest, FindsAPortByNameWithOrWithoutCase)
{
    CanPortIDModel model;
    model.rows().emplace_back(u"USB 1", 2, 0);
    model.rows().emplace_back(u"Kvaser A", 11, 0);
    // The last argument asks for an exact match of case. Either way the whole name has to match,
    // so the search for Kvaser alone finds nothing.
    EXPECT_EQ(model.findRow(u"kvaser a", 5, false), ModelIndex(1, 0));
    EXPECT_FALSE(model.findRow(u"kvaser a", 5, true).isValid());
    EXPECT_EQ(model.findRow(u"Kvaser A", 5, true), ModelIndex(1, 0));
    EXPECT_FALSE(model.findRow(u"Kvaser", 5, false).isValid());
}

} // namespace

namespace {

// Installs a lister for one test and removes it again.
struct CanPortListerScope {
    explicit CanPortListerScope(zarn::CanPortListing listing)
    {
        // The lambda holds its own copy of the listing, so changes to the caller's object after
        // this point have no effect on what a refresh sees.
        zarn::setCanPortLister([listing] { return listing; });
    }
    // Puts back an empty lister, not the one installed before, so these scopes must not be nested.
    // The test without adapters relies on this clean-up.
    ~CanPortListerScope() { zarn::setCanPortLister({}); }
};

// Gives one line per row with name, kind and device in decimal, so the PCAN channel 0x51 appears
// as 81 in the expected lists.
std::vector<std::string> canPortRows(const CanPortIDModel& model)
{
    std::vector<std::string> out;
    for (const CanPortID& port : model.rows())
        out.push_back(zarn::toUtf8(port.name) + " " + std::to_string(port.type) + " " + std::to_string(port.dev));
    return out;
}

} // namespace

TEST(CanPortIDModelTest, RefreshListsTheAdaptersPresent)
{
    zarn::CanPortListing listing;
    listing.pcan = {{0x21, u"PCAN-ISA interface, channel 1"}, {0x31, u"PCAN-Dongle/LPT interface, channel 1"},
                    {0x51, u"PCAN-USB FD"}};
    // The third member marks a virtual channel. The filter goes by this mark, and entries that
    // leave it out are kept.
    listing.kvaser = {{0, u"Kvaser Leaf Light v2"}, {1, u"Kvaser Virtual CAN Driver", true}};
    listing.shiftec = {{4, u"Shiftec USB-CAN"}};
    const CanPortListerScope scope(listing);
    struct Case {
        bool skipIsa;
        bool skipVirtual;
        std::vector<std::string> expected;
    };
    // Rows come in a fixed order: PCAN as kind 6, Kvaser as 11, Shiftec as 8, and CAN over UDP as
    // 12 at the end. Skipping ISA drops the Dongle/LPT channel 0x31 together with the ISA channel
    // 0x21, and leaves the USB channel 0x51.
    const Case cases[] = {
        {false, false,
         {"PCAN-ISA interface, channel 1 6 33", "PCAN-Dongle/LPT interface, channel 1 6 49", "PCAN-USB FD 6 81",
          "Kvaser Leaf Light v2 11 0", "Kvaser Virtual CAN Driver 11 1", "Shiftec USB-CAN 8 4", "CAN over UDP 12 0"}},
        {true, false,
         {"PCAN-USB FD 6 81", "Kvaser Leaf Light v2 11 0", "Kvaser Virtual CAN Driver 11 1", "Shiftec USB-CAN 8 4",
          "CAN over UDP 12 0"}},
        {false, true,
         {"PCAN-ISA interface, channel 1 6 33", "PCAN-Dongle/LPT interface, channel 1 6 49", "PCAN-USB FD 6 81",
          "Kvaser Leaf Light v2 11 0", "Shiftec USB-CAN 8 4", "CAN over UDP 12 0"}},
    };
    for (const Case& c : cases) {
        CanPortIDModel model;
        model.setExcludePcanIsa(c.skipIsa);
        model.setExcludeKvaserVirtual(c.skipVirtual);
        model.refresh();
        EXPECT_EQ(canPortRows(model), c.expected) << c.skipIsa << c.skipVirtual;
        // A listed port must carry its XML description too, not just the fields compared above.
        for (const CanPortID& port : model.rows())
            for (const char* key : {"<name>", "<type>", "<dev>"})
                EXPECT_NE(port.description.find(key), std::string::npos) << port.description;
    }
}

TEST(CanPortIDModelTest, WithoutAdaptersOnlyCanOverUdp)
{
    CanPortIDModel model;
    // With no lister installed a refresh still succeeds and offers the UDP entry, which needs no
    // adapter.
    model.refresh();
    EXPECT_EQ(canPortRows(model), std::vector<std::string>{"CAN over UDP 12 0"});
}

TEST(CanPortIDModelTest, ASecondRefreshReplacesTheRows)
{
    zarn::CanPortListing listing;
    listing.pcan = {{0x51, u"PCAN-USB FD"}};
    const CanPortListerScope scope(listing);
    CanPortIDModel model;
    // Three unrelated rows are put in before the signals are connected, so their arrival is not
    // recorded and the first event is their removal.
    fill(model, 3);
    std::vector<std::tuple<char, int, int>> events;
    model.rowsInserted.connect([&](const ModelIndex&, int a, int b) { events.emplace_back('i', a, b); });
    model.rowsRemoved.connect([&](const ModelIndex&, int a, int b) { events.emplace_back('r', a, b); });
    model.refresh();
    model.refresh();
    EXPECT_EQ(canPortRows(model), (std::vector<std::string>{"PCAN-USB FD 6 81", "CAN over UDP 12 0"}));
    // Each refresh takes out the old rows as one range and inserts the new ones as another. The
    // first removes rows 0 to 2 left by fill, the second the two rows of the refresh before it.
    EXPECT_EQ(events, (std::vector<std::tuple<char, int, int>>{{'r', 0, 2}, {'i', 0, 1}, {'r', 0, 1}, {'i', 0, 1}}));
}

TEST(CanPortIDTest, FromXmlTextReadsThePortElementAndClearsOnAnythingElse)
{
    struct Case {
        const char* text;
        const char16_t* name;
        int type;
        int dev;
    };
    // Two sorts of failure are kept apart. A wrong root element or broken XML gives a default port
    // with an empty name and -1 for both numbers, even if a name could be read before the error.
    // Inside a well-formed port element a bad kind or device falls back to -1 on its own, and the
    // other fields remain.
    const Case cases[] = {
        {"<port><name>PCAN 1</name><type>PCAN</type><dev>81</dev></port>", u"PCAN 1", 6, 81},
        {"<port><name>UDP</name><type>zCAN_UDP</type><dev>0</dev></port>", u"UDP", 12, 0},
        {"<port><name>K</name><type>kvasercan</type><dev>3</dev></port>", u"K", 11, 3},
        {"<port><name>X</name><type>NoSuchKind</type><dev>3</dev></port>", u"X", -1, 3},
        {"<other><name>PCAN 1</name></other>", u"", -1, -1},
        {"<port><name>PCAN 1</name>", u"", -1, -1},
        {"not xml at all", u"", -1, -1},
        {"", u"", -1, -1},
        {"<port><name>P</name><type>PCAN</type><dev>many</dev></port>", u"P", 6, -1},
    };
    for (const Case& c : cases) {
        const CanPortID port = CanPortID::fromXmlText(c.text);
        EXPECT_EQ(port.name, String(c.name)) << c.text;
        EXPECT_EQ(port.type, c.type) << c.text;
        EXPECT_EQ(port.dev, c.dev) << c.text;
        EXPECT_TRUE(port.detail.empty()) << c.text;
    }
}
