// The OBD-II import over a real setup, from trees filled from scan logs and
// OBD-II databases: raw PID channels and their names across ECUs, the
// port's bit rate and single-ECU flag, defined PIDs with their signals and
// modes, the identifier question, the port conflict and removal texts, and
// the rollback of a cancelled or failed import.

#include "ImportFixture.h"
#include "ObdiiScanFixture.h"
#include "ProtectedCanFile.h"

#include <can/import/ImportObdii.h>
#include <can/import/ImportObdiiModel.h>

#include <opalite/CanSource.h>

#include "zarn/base/Exception.h"
#include "zarn/domain/CanIdText.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

using namespace importtest;
using can::ImportObdii;
using can::ImportObdiiModel;
using can::ImportObdiiNode;

namespace {

// Fixture for the import tests. A test opens a setup, fills a tree with scanModel or
// databaseModel, may tick or untick rows, then calls runImport and checks the items in the
// inherited model and the steps in the inherited history. Ports are counted from 0 in the code but
// from 1 in labels and messages, so port 0 here is "Port 1" in a text.
class ImportObdiiTest : public ImportFixture {
protected:
    // A model filled from a scan log, named through the test's definitions.
    std::unique_ptr<ImportObdiiModel> scanModel(const std::vector<obdiitest::ScanPort>& ports, const std::string& defs,
                                                int preferredPort = -1, const char* version = "01v02")
    {
        // The definitions and the preferred port are set before the log is parsed, so that both
        // are in place when the parser builds the rows.
        auto made = std::make_unique<ImportObdiiModel>();
        made->setDefinitionsFile(put("defs.obdiidefs", defs));
        made->setPreferredPort(preferredPort);
        can::parseObdiiLog(*made, put("scan.obdiilog", obdiitest::scanLog(ports, version)));
        return made;
    }
    std::unique_ptr<ImportObdiiModel> databaseModel(const std::string& dbc)
    {
        auto made = std::make_unique<ImportObdiiModel>();
        made->loadCanDefinitionFile(put("ecus.obdbc", dbc));
        return made;
    }

    // The row of that label, depth first.
    static ImportObdiiModel::Node* row(const ImportObdiiModel& model, const std::string& label)
    {
        // The vector serves as a stack: the last child pushed is looked at first. Should two rows
        // carry the same label, the one under the later sibling is returned. The root's own label
        // is compared too. No match gives nullptr, which callers assert on where a wrong label is
        // a likely failure.
        std::vector<ImportObdiiModel::Node*> pending{model.root()};
        while (!pending.empty()) {
            ImportObdiiModel::Node* at = pending.back();
            pending.pop_back();
            if (utf8(at->value.label) == label)
                return at;
            for (const auto& child : at->children())
                pending.push_back(child.get());
        }
        return nullptr;
    }

    using ImportCanConflict = can::ImportCan::ConflictHandler;
    // Runs the import on the port; the handler answers identifier questions.
    void runImport(ImportObdiiModel& model, int toPort = 0, ImportObdii::CanIdHandler handler = {},
                   ImportCanConflict conflict = {})
    {
        // The task title is also the name of the undo step and the title shown with a duplicate
        // question; the tests compare both with this text. The two handlers travel separately:
        // duplicates through the constructor, identifiers through the setter. An empty identifier
        // handler is a case of its own, which ends the import as a cancel does.
        ImportObdii import(model, toPort, task("Import OBDII"), std::move(conflict));
        import.setCanIdHandler(std::move(handler));
        import.run();
    }
    // For the next case of a table: the steps go with the setup.
    void closeSetup()
    {
        // The history belongs to the fixture and serves the next case as well, so it is emptied
        // here and entry counts start again from 0. The model lets go of the handler before it is
        // released, so that nothing done while it goes away is recorded.
        history.clear();
        model->setUndoHandler(nullptr);
        model.reset();
    }

    // The connection item holds a port's settings: its bit rate code, its OBD-II mode and the
    // single-ECU flag. The signals are children of the port item instead.
    RCPtr<SetupItem> connection(int index) const { return model->rootItem()->childItem(TID_CONNECTION, index); }
    std::vector<std::string> channelsReading(int index) const
    {
        // Collects the names of the output channels whose reference 1, the input, is a direct
        // child of the port. Channels without an input or with one on another port are left out.
        // The order is that of the outputs in the setup, which lets a test compare the whole list.
        std::vector<std::string> names;
        for (const RCPtr<SetupItem>& channel : children(model->rootItem(), TID_OUTPUT)) {
            const RCPtr<SetupItem> input = channel->getReference(1);
            if (input && input->parentItem().get() == port(index).get())
                names.push_back(nameOf(channel));
        }
        return names;
    }
    // What a cancelled or failed import must leave: the old signal on port
    // 0 in normal receive mode at 500k, and no new step.
    void expectUntouched(size_t steps) const
    {
        // Both halves of the old signal are checked, the source on the port and the channel that
        // displays it, since the import removes both. The entry count is passed in because an
        // undone step stays in the history for a redo and still counts.
        EXPECT_EQ(sources(0), (std::vector<std::string>{"Old"}));
        EXPECT_TRUE(displayChild(TID_OUTPUT, "Old"));
        EXPECT_FALSE(connection(0)->hasValue(VID_OBDII_PID)) << "still in normal mode";
        EXPECT_EQ(read<uint8_t>(connection(0), VID_CONNECTION), 4);
        EXPECT_EQ(history.entryCount(), steps);
    }
    void openWithOldSignal()
    {
        // Gives the import something to remove. Without an old signal, a rollback could not be
        // told from an import that did nothing to the port's existing channels.
        open("vx24", [](setuptest::FileBuilder& f) { existingSignal(f, "port0", "Old"); });
    }
};

// Three ECUs with PID 0x0C, which the definitions only give as a raw byte.
const std::vector<obdiitest::ScanPort> kThreeEcus{
    {500, {{obdiitest::scanId(0x7E8), {0x0C}}, {obdiitest::scanId(0x7E9), {0x0C}}, {obdiitest::scanId(0x7EA), {0x0C}}}}};

// The suffix comes from an ECU's place among all ECUs that have the PID, ticked or not, but is
// left out when a single ticked ECU has it. With only 0x7E9 and 0x7EA ticked the names are _E2 and
// _E3; with 0x7E9 alone the name is plain "PID 0C".
TEST_F(ImportObdiiTest, RawPidNamesTellTickedEcusApart)
{
    struct Case {
        std::vector<bool> ticked;
        std::vector<std::string> channels;
        std::vector<uint16_t> identifiers;
    };
    // The lists run in parallel: channels[i] must read the source whose identifier is
    // identifiers[i]. The ticked flags follow the order of the ECUs in kThreeEcus.
    const Case cases[] = {
        {{true, true, false}, {"PID 0C", "PID 0C_E2"}, {0x7E8, 0x7E9}},
        {{true, true, true}, {"PID 0C", "PID 0C_E2", "PID 0C_E3"}, {0x7E8, 0x7E9, 0x7EA}},
        // The first ECU unticked: the others keep their places.
        {{false, true, true}, {"PID 0C_E2", "PID 0C_E3"}, {0x7E9, 0x7EA}},
        // Only one ECU has it: no suffix.
        {{false, true, false}, {"PID 0C"}, {0x7E9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.channels));
        open();
        auto tree = scanModel(kThreeEcus, obdiitest::definitions());
        const char* ecus[] = {"ECU ID 0x7E8", "ECU ID 0x7E9", "ECU ID 0x7EA"};
        for (size_t e = 0; e < 3; ++e) {
            ImportObdiiModel::Node* ecu = row(*tree, ecus[e]);
            ASSERT_TRUE(ecu);
            ASSERT_EQ(ecu->childCount(), 1);
            // An undefined PID is labelled with its hex digits alone; a defined one has its name
            // after them, as in "0D VehicleSpeed".
            EXPECT_EQ(utf8(ecu->child(0)->value.label), "0C");
            tree->setCheckState(ecu, c.ticked[e] ? 1 : 0);
        }
        runImport(*tree);

        // Each raw PID gives a pair: a source on the port named with "_raw", and a channel without
        // that ending which reads it.
        std::vector<std::string> raw;
        for (const std::string& name : c.channels)
            raw.push_back(name + "_raw");
        EXPECT_EQ(sources(0), raw);
        EXPECT_EQ(channelsReading(0), c.channels);
        for (size_t i = 0; i < c.channels.size(); ++i) {
            const RCPtr<SetupItem> s = source(0, raw[i].c_str());
            // An 11-bit identifier is stored shifted left by 5, at the top of the 16-bit value:
            // 0x7E8 << 5 is 0xFD00. The cast brings the int result of the shift back to the stored
            // width.
            EXPECT_EQ(read<uint16_t>(s, VID_CAN_OUTPUT), static_cast<uint16_t>(c.identifiers[i] << 5));
            EXPECT_EQ(read<uint8_t>(s, VID_OBDII_PID), 0x0C);
            // A PID of the standard mode is written without a mode value; the database test below
            // shows the mode written for 0x22.
            EXPECT_FALSE(s->hasValue(VID_OBDII_MODE));
            // Bit 24 is the first bit of the fourth byte. In a single-frame OBD-II reply the
            // length, the mode and the PID come first, so the fourth byte is the first one with
            // data.
            EXPECT_EQ(read<uint8_t>(s, VID_CAN_DBC_START_BIT), 24);
            EXPECT_EQ(read<uint8_t>(s, VID_CAN_DBC_LENGTH), 8);
            EXPECT_EQ(read<uint8_t>(s, VID_CAN_DBC_DATA_TYPE), 1);
            EXPECT_TRUE(s->hasValue(VID_CANMASK));
            const RCPtr<SetupItem> channel = displayChild(TID_OUTPUT, c.channels[i].c_str());
            ASSERT_TRUE(channel);
            EXPECT_EQ(channel->getReference(1).get(), s.get());
            // Reference 65 is the channel's scaler. A raw byte has no known scale, so it gets the
            // neutral one and, below, an empty unit.
            EXPECT_EQ(nameOf(channel->getReference(65)), "x1 scalar");
            // Starts from a text that is no unit, so the check passes only if the call really
            // wrote an empty string over it.
            std::string units = "?";
            channel->getUtf8(VID_UNITS, units);
            EXPECT_EQ(units, "");
        }
        closeSetup();
    }
}

// Of the speeds tried, 500 kHz gives code 4 and the others give code 6, whether they are lower or
// higher. The code is therefore not a scale that can be turned back into the speed.
TEST_F(ImportObdiiTest, TheBusSpeedGivesTheBitRateAndThePortGoesToObdii)
{
    struct Case {
        uint16_t khz;
        uint8_t code;
    };
    for (const Case c : {Case{500, 4}, Case{250, 6}, Case{1000, 6}, Case{125, 6}}) {
        SCOPED_TRACE(c.khz);
        // The connection starts with values the import must change: loading enabled, and a rate
        // code that no case expects. If the import left either alone, the checks would show it.
        open("vx24", [](setuptest::FileBuilder& f) {
            f.set<uint8_t>("connection0", VID_CAN_LOAD_ENABLED, 1);
            f.set<uint8_t>("connection0", VID_CONNECTION, 2);
        });
        auto tree = scanModel({{c.khz, {{obdiitest::scanId(0x7E8), {0x0C}}}}}, obdiitest::definitions());
        runImport(*tree);
        EXPECT_EQ(read<uint8_t>(connection(0), VID_CONNECTION), c.code);
        // The mode is told by the presence of this value, not by its number: 0 still means OBD-II.
        // The read gives an optional, so the comparison with 0 fails when the value is absent.
        EXPECT_EQ(read<uint8_t>(connection(0), VID_OBDII_PID), 0) << "present: the port is in OBD-II mode";
        EXPECT_EQ(model->portMode(0), PortObdii);
        EXPECT_EQ(read<uint8_t>(connection(0), VID_CAN_LOAD_ENABLED), 0);
        EXPECT_EQ(model->portMode(1), PortCanReceive) << "the other port is left alone";
        closeSetup();
    }
}

// The flag depends on the ECUs that stay ticked over all imported ports, not on how many the log
// holds. When more than one is imported the value must be absent, which the table writes as
// nullopt; a stored 0 would fail.
TEST_F(ImportObdiiTest, TheSingleEcuFlagIsSetForExactlyOneTickedEcu)
{
    struct Case {
        const char* what;
        std::vector<obdiitest::ScanPort> ports;
        std::vector<const char*> untick;
        std::optional<uint8_t> flag;
    };
    const std::vector<obdiitest::ScanPort> twoPorts{{500, {{obdiitest::scanId(0x7E8), {0x0D}}}}, {250, {{obdiitest::scanId(0x7E9), {0x0D}}}}};
    const Case cases[] = {
        {"one ECU", {{500, {{obdiitest::scanId(0x7E8), {0x0D}}}}}, {}, 1},
        {"two ECUs", {{500, {{obdiitest::scanId(0x7E8), {0x0D}}, {obdiitest::scanId(0x7E9), {0x0D}}}}}, {}, std::nullopt},
        {"two ECUs, one unticked", {{500, {{obdiitest::scanId(0x7E8), {0x0D}}, {obdiitest::scanId(0x7E9), {0x0D}}}}}, {"ECU ID 0x7E8"}, 1},
        // The second port starts unticked; ticked, its ECU counts too.
        {"one ECU on each of two ports", twoPorts, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A flag left from before must go when it no longer holds.
        open("vx24", [](setuptest::FileBuilder& f) { f.set<uint8_t>("connection0", VID_SINGLE_OBDII_ECU, 1); });
        auto tree = scanModel(c.ports, obdiitest::definitions());
        // With two scanned ports and no preferred one, the first is ticked and the second is not.
        // Ticking the second makes both go to the same target port in one import.
        if (c.ports.size() == 2) {
            ImportObdiiModel::Node* second = row(*tree, "Port 2: 250 kHz");
            ASSERT_TRUE(second);
            EXPECT_EQ(second->value.checkState, 0);
            tree->setCheckState(second, 1);
        }
        for (const char* label : c.untick)
            tree->setCheckState(row(*tree, label), 0);
        // Answers each duplicate with a rename. It is needed for the two-port case, where PID 0x0D
        // gives a "Speed" from both ports; the other cases import it from two ECUs at most and are
        // judged by the flag alone.
        runImport(*tree, 0, {}, [](const can::ImportCan::Conflict&) {
            return can::ImportCan::ResolutionResult{can::ImportCan::Rename, true};
        });
        EXPECT_EQ(read<uint8_t>(connection(0), VID_SINGLE_OBDII_ECU), c.flag);
        if (c.ports.size() == 2) {
            // Both scanned ports write the bit rate of the same connection: 500 kHz first as code
            // 4, then 250 kHz as code 6, which stays.
            EXPECT_EQ(read<uint8_t>(connection(0), VID_CONNECTION), 6) << "the last imported port's speed";
            EXPECT_EQ(sources(0), (std::vector<std::string>{"Speed", "Speed (1)"}))
                << "the same signal from both ports meets itself as a duplicate, here renamed";
        }
        closeSetup();
    }
}

// One ECU with the three kinds of PID: 0x05 is defined without signals, 0x0D and 0x1C are defined
// with signals, and 0x0C is unknown to the definitions and falls back to a raw byte.
TEST_F(ImportObdiiTest, DefinedPidsGiveTheirSignalsAndAFrameWithoutSignalsNothing)
{
    open();
    const std::vector<obdiitest::ScanPort> ports{{500, {{obdiitest::scanId(0x7E8), {0x05, 0x0D, 0x1C, 0x0C}}}}};
    auto tree = scanModel(ports, obdiitest::definitions());
    ImportObdiiModel::Node* ecu = row(*tree, "ECU ID 0x7E8");
    ASSERT_TRUE(ecu);
    std::vector<std::string> labels;
    for (const auto& pid : ecu->children())
        labels.push_back(utf8(pid->value.label));
    // The scan lists the PIDs as 05, 0D, 1C, 0C; the rows come in ascending order, and the sources
    // made below follow the rows.
    EXPECT_EQ(labels, (std::vector<std::string>{"05 Coolant", "0C", "0D VehicleSpeed", "1C ObdStandard"}));
    runImport(*tree);

    // 0x05 has no signals: nothing for it.
    EXPECT_EQ(sources(0), (std::vector<std::string>{"PID 0C_raw", "Speed", "MultiFrameMultiplex1C", "Standard"}));
    const RCPtr<SetupItem> speed = source(0, "Speed");
    // 0x7E8 shifted left by 5, the same form as for a raw PID.
    EXPECT_EQ(read<uint16_t>(speed, VID_CAN_OUTPUT), 0xFD00);
    EXPECT_EQ(read<uint8_t>(speed, VID_OBDII_PID), 0x0D);
    EXPECT_EQ(read<uint8_t>(speed, VID_CAN_DBC_START_BIT), 24);
    EXPECT_EQ(read<uint8_t>(speed, VID_CAN_DBC_LENGTH), 8);
    EXPECT_EQ(read<uint8_t>(source(0, "Standard"), VID_OBDII_PID), 0x1C);
    std::string units;
    displayChild(TID_OUTPUT, "Speed")->getUtf8(VID_UNITS, units);
    // With its quantity, so that the speed preference reaches it.
    EXPECT_EQ(units, "speed:km/h");
}

// The factor goes into the definitions' text for the multiplexor. With factor 1 its channel is
// hidden; with factor 2 it stays visible and no hidden value is written at all, hence nullopt.
TEST_F(ImportObdiiTest, AFrameSequenceMultiplexorIsHiddenOnlyWhenUnscaled)
{
    struct Case {
        const char* factor;
        std::optional<uint8_t> hidden;
    };
    for (const Case c : {Case{"1", 1}, Case{"2", std::nullopt}}) {
        SCOPED_TRACE(c.factor);
        open();
        auto tree = scanModel({{500, {{obdiitest::scanId(0x7E8), {0x1C}}}}}, obdiitest::definitions(c.factor));
        runImport(*tree);
        const RCPtr<SetupItem> channel = displayChild(TID_OUTPUT, "MultiFrameMultiplex1C");
        ASSERT_TRUE(channel);
        EXPECT_EQ(read<uint8_t>(channel, VID_HIDDEN), c.hidden);
        // Hiding concerns the channel alone: the source is still made on the port, and the
        // multiplexed signal beside it stays visible.
        EXPECT_TRUE(source(0, "MultiFrameMultiplex1C"));
        EXPECT_FALSE(read<uint8_t>(displayChild(TID_OUTPUT, "Standard"), VID_HIDDEN));
        closeSetup();
    }
}

// An OBD-II database: Alpha has an address, Beta none; Gamma none and no PIDs.
constexpr const char* kDatabase = R"(VERSION ""

NS_ :

BS_:

BU_: Alpha Beta Gamma

BO_ 12 EngineSpeed: 8 Alpha
 SG_ Rpm : 31|16@0+ (0.25,0) [0|16383] "rpm" Vector__XXX

BO_ 4660 Boost_OBDXX_M22_L2: 8 Beta
 SG_ Boost : 31|16@0+ (1,0) [0|65535] "kPa" Vector__XXX

BO_ 2147484013 Extended_OBDXX_: 8 Beta
 SG_ Ext : 31|8@0+ (1,0) [0|255] "" Vector__XXX

BA_DEF_ BU_ "ECU_ADDRESS" INT 0 2147483647;
BA_DEF_ "BUS_SPEED_KHZ" INT 0 1000;
BA_ "BUS_SPEED_KHZ" 250;
BA_ "ECU_ADDRESS" BU_ Alpha 2024;
)";

// In the database the message number is the PID: 12 is 0x0C and 4660 is 0x1234. The name's ending
// adds the rest, M22 for mode 0x22 and L2 for a two-byte reply. 2147484013 is 0x8000016D, where
// the top bit is the DBC mark of an extended frame, so the PID is 0x16D.
TEST_F(ImportObdiiTest, AnEcuWithoutIdentifierIsAskedOnceBeforeItsPids)
{
    open();
    auto tree = databaseModel(kDatabase);
    std::vector<std::string> asked;
    std::vector<size_t> sourcesWhenAsked;
    // The handler notes how many sources exist at the moment of the question. This shows that the
    // import asks in the middle of its work, with changes already made, which is why a cancel has
    // to roll back.
    runImport(*tree, 0, [&](const String& name, uint32_t& canId) {
        asked.push_back(utf8(name));
        sourcesWhenAsked.push_back(sources(0).size());
        canId = 0x18DAF110u | zarn::kCanIdExtended;
        return true;
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"Beta"})) << "Gamma has no PIDs: not asked";
    EXPECT_EQ(sourcesWhenAsked, (std::vector<size_t>{1})) << "after Alpha's, before Beta's PIDs";
    EXPECT_EQ(sources(0), (std::vector<std::string>{"Rpm", "Boost", "Ext"}));
    // 2024 is 0x7E8, stored as 0xFD00. An ECU with an address is not asked about.
    EXPECT_EQ(read<uint16_t>(source(0, "Rpm"), VID_CAN_OUTPUT), 0xFD00) << "Alpha's ECU_ADDRESS";
    EXPECT_EQ(read<uint8_t>(source(0, "Rpm"), VID_OBDII_PID), 0x0C);

    // Mode 0x22 with a reply size: the extended PID values.
    const RCPtr<SetupItem> boost = source(0, "Boost");
    // A 29-bit identifier is stored shifted left by 3, at the top of the 32-bit value: 0x18DAF110
    // << 3 is 0xC6D78880. The extended flag that the handler added is not part of the stored
    // number.
    EXPECT_EQ(read<uint32_t>(boost, VID_EXT_CAN_OUTPUT), 0xC6D78880u) << "the entered 29-bit identifier";
    EXPECT_EQ(read<uint16_t>(boost, VID_EXTENDED_OBDII_PID), 0x1234);
    EXPECT_EQ(read<uint8_t>(boost, VID_EXTENDED_OBDII_SIZE), 2);
    EXPECT_EQ(read<uint8_t>(boost, VID_OBDII_MODE), 0x22);
    EXPECT_FALSE(boost->hasValue(VID_OBDII_PID));
    // Mode 1 keeps only a PID's low byte.
    EXPECT_EQ(read<uint8_t>(source(0, "Ext"), VID_OBDII_PID), 0x6D);
    EXPECT_EQ(read<uint8_t>(connection(0), VID_CONNECTION), 6) << "BUS_SPEED_KHZ 250";
    EXPECT_FALSE(connection(0)->hasValue(VID_SINGLE_OBDII_ECU)) << "three ECUs ticked";

    // The entered identifier stays with the ECU: a second import does not ask.
    asked.clear();
    // This handler would cancel if it were called, so a question would show up in the list as well
    // as stop the import.
    runImport(*tree, 0, [&](const String& name, uint32_t&) {
        asked.push_back(utf8(name));
        return false;
    });
    EXPECT_TRUE(asked.empty());
}

// Each case stops at Beta's identifier question, when the old signal is already removed and
// Alpha's Rpm already made. The three ways out differ for the caller: a cancel and an empty
// handler return quietly, an exception is passed on, but all must leave the setup as it was.
TEST_F(ImportObdiiTest, ACancelOrFailureTakesTheWholeImportBack)
{
    struct Case {
        const char* what;
        std::function<bool(const String&, uint32_t&)> handler;
        bool throws;
    };
    const Case cases[] = {
        {"identifier question cancelled", [](const String&, uint32_t&) { return false; }, false},
        {"no one to ask", {}, false},
        // Past Alpha's signals and the cleared port: a store error stands in here.
        {"failure after half the channels",
         [](const String&, uint32_t&) -> bool { throw zarn::Exception(String(u"the store refused a value")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openWithOldSignal();
        auto tree = databaseModel(kDatabase);
        // Taken after the setup is opened and before the import, so the later comparison counts
        // the import's own steps alone.
        const size_t steps = history.entryCount();
        if (c.throws) {
            try {
                runImport(*tree, 0, c.handler);
                ADD_FAILURE() << "no exception";
            } catch (const zarn::Exception& e) {
                // The message is compared to make sure the original exception gets through the
                // rollback and is not replaced by another one.
                EXPECT_EQ(utf8(e.message()), "the store refused a value");
            }
        } else {
            EXPECT_NO_THROW(runImport(*tree, 0, c.handler));
        }
        expectUntouched(steps);
        // Rpm existed when the question came, so its absence proves that finished work was taken
        // back too.
        EXPECT_FALSE(displayChild(TID_OUTPUT, "Rpm"));
        EXPECT_FALSE(history.canRedo()) << "nothing to redo either";
        closeSetup();
    }
}

// The duplicate sits on port 1 while the import goes to port 0: names are compared across the
// setup, not just on the target port. Port 1 keeps its signal, since the import clears the target
// alone.
TEST_F(ImportObdiiTest, CancelAtTheDuplicateQuestionLeavesTheSetupUntouched)
{
    open("vx24", [](setuptest::FileBuilder& f) {
        existingSignal(f, "port0", "Old");
        existingSignal(f, "port1", "Speed");
    });
    auto tree = scanModel({{500, {{obdiitest::scanId(0x7E8), {0x0C, 0x0D}}}}}, obdiitest::definitions());
    ScriptedHandler script;
    script.answers = {{can::ImportCan::Cancel, false}};
    runImport(*tree, 0, {}, script.handler());
    // Asserted rather than expected because the next checks read the first entry.
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(utf8(script.asked[0].existingName), "Speed");
    EXPECT_EQ(utf8(script.asked[0].title), "Import OBDII");
    expectUntouched(0);
    EXPECT_EQ(sources(1), (std::vector<std::string>{"Speed"}));
}

// Removing the old signal, adding the new ones and switching the port must form a single step.
// After the undo the count is still 1, because the step is kept for the redo.
TEST_F(ImportObdiiTest, OneStepThatUndoTakesBack)
{
    openWithOldSignal();
    auto tree = scanModel({{500, {{obdiitest::scanId(0x7E8), {0x0C, 0x0D}}}}}, obdiitest::definitions());
    runImport(*tree);
    EXPECT_EQ(sources(0), (std::vector<std::string>{"PID 0C_raw", "Speed"})) << "the old signal is gone";
    EXPECT_FALSE(displayChild(TID_OUTPUT, "Old"));
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(lastStep(), "Import OBDII");
    history.undo();
    expectUntouched(1);
    EXPECT_FALSE(displayChild(TID_OUTPUT, "PID 0C"));
    history.redo();
    EXPECT_EQ(sources(0), (std::vector<std::string>{"PID 0C_raw", "Speed"}));
    EXPECT_EQ(model->portMode(0), PortObdii);
}

TEST_F(ImportObdiiTest, AnUntickedPortOrOneWithoutEcusImportsNothingButStillSwitchesThePort)
{
    openWithOldSignal();
    // Port 1 was not scanned (speed 0); port 2 is, but its tree is cleared.
    auto tree = scanModel({{0, {{obdiitest::scanId(0x7E8), {0x0D}}}}, {500, {{obdiitest::scanId(0x7E9), {0x0D}}}}},
                          obdiitest::definitions());
    // A speed of 0 marks the port as not scanned, so the ECU given for it in the log is not shown.
    ASSERT_TRUE(row(*tree, "Port 1: No ECUs Found"));
    tree->setCheckState(row(*tree, "Port 2: 500 kHz"), 0);
    runImport(*tree);
    // The old signal is removed even though nothing replaces it.
    EXPECT_TRUE(sources(0).empty());
    EXPECT_EQ(model->portMode(0), PortObdii);
    EXPECT_FALSE(connection(0)->hasValue(VID_SINGLE_OBDII_ECU));
    EXPECT_EQ(read<uint8_t>(connection(0), VID_CONNECTION), 4) << "no port imported: 500k";
}

TEST_F(ImportObdiiTest, A29BitEcuOfAScanLogGetsTheExtendedRawIdentifier)
{
    open();
    // "01v02": 0x80000 is the 29-bit identifier 0x10000.
    auto tree = scanModel({{500, {{0x80000, {0x0C}}}}}, obdiitest::definitions());
    ASSERT_TRUE(row(*tree, "ECU ID 0x00010000"));
    runImport(*tree);
    const RCPtr<SetupItem> raw = source(0, "PID 0C_raw");
    // The log's number and the stored one have the same form, the identifier shifted left by 3:
    // 0x10000 << 3 is 0x80000. A 29-bit identifier goes into its own value, and the 11-bit one
    // must stay absent.
    EXPECT_EQ(read<uint32_t>(raw, VID_EXT_CAN_OUTPUT), 0x80000u);
    EXPECT_FALSE(raw->hasValue(VID_CAN_OUTPUT));
}

TEST_F(ImportObdiiTest, ProtectedDefinitionsTakeTheProtectedValuesForDefinedSignalsOnly)
{
    open();
    // The tree is built by hand here because scanModel writes its definitions as plain text.
    auto tree = std::make_unique<ImportObdiiModel>();
    const String defs = at("defs.obdiidefs");
    ASSERT_TRUE(writeProtectedCanFile(defs, obdiitest::definitions()));
    tree->setDefinitionsFile(defs);
    can::parseObdiiLog(*tree, put("scan.obdiilog", obdiitest::scanLog({{500, {{obdiitest::scanId(0x7E8), {0x0C, 0x0D}}}}})));
    // If the file were taken for a plain one, the checks below would compare the wrong set of
    // values, so the test stops here.
    ASSERT_TRUE(tree->definitionsProtected());
    runImport(*tree);
    const RCPtr<SetupItem> speed = source(0, "Speed");
    EXPECT_EQ(read<uint16_t>(speed, VID_PROTECTED_CANCODE), protectedCanCode16(0xFD00));
    // The identifier is first shifted as usual, 0x7E8 to 0xFD00, and then transformed. The start
    // bit keeps its number 24 and merely moves to the protected value, with the plain one left
    // out.
    EXPECT_EQ(read<uint8_t>(speed, VID_PROTECTED_CAN_DBC_START_BIT), 24);
    EXPECT_FALSE(speed->hasValue(VID_CAN_DBC_START_BIT));
    // The raw byte is written plain whatever the definitions are.
    const RCPtr<SetupItem> raw = source(0, "PID 0C_raw");
    EXPECT_EQ(read<uint16_t>(raw, VID_CAN_OUTPUT), 0xFD00);
    EXPECT_EQ(read<uint8_t>(raw, VID_CAN_DBC_START_BIT), 24);
}

TEST_F(ImportObdiiTest, ThePortConflictAndTheRemovalQuestion)
{
    open("vx24", [](setuptest::FileBuilder& f) {
        f.set<uint8_t>("connection0", VID_OBDII_PID, 0);
        existingSignal(f, "port1", "Old");
    });
    // The search skips the port that is asked for and returns the other port in OBD-II mode, or -1
    // if there is none. The conflict text follows the same rule and is empty when there is no
    // conflict.
    EXPECT_EQ(ImportObdii::findObdiiPort(1, *model), 0);
    EXPECT_EQ(ImportObdii::findObdiiPort(0, *model), -1) << "its own mode is no conflict";
    EXPECT_EQ(utf8(ImportObdii::obdiiPortConflict(1, *model)),
              "Only one CAN port can be set to OBDII mode.\n\nPort 1 is currently in OBDII mode and must be set to "
              "normal mode before Port 2 can be set to OBDII mode.");
    EXPECT_TRUE(ImportObdii::obdiiPortConflict(0, *model).empty());
    EXPECT_FALSE(ImportObdii::portHasChannels(0, *model));
    // Having channels and being in OBD-II mode are independent: port 0 has the mode but no
    // channels, port 1 the reverse.
    EXPECT_TRUE(ImportObdii::portHasChannels(1, *model));
    EXPECT_FALSE(ImportObdii::portHasChannels(5, *model)) << "no such port";
    EXPECT_EQ(utf8(ImportObdii::removeChannelsQuestion(1)), "Existing channels on Port 2 will be removed.\n\nContinue?");
}

TEST_F(ImportObdiiTest, RawPidNamesByWidth)
{
    struct Case {
        int32_t pid;
        const char* name;
    };
    // The PID is padded to the narrowest of 2, 4 or 8 digits that holds it: 0xFF gives two, 0x100
    // gives "0100" and 0x10000 gives eight. A negative number is printed as a 64-bit value, so -1
    // becomes sixteen F digits.
    const Case cases[] = {{0x0C, "PID 0C"},         {0xFF, "PID FF"},     {0x100, "PID 0100"},
                          {0x1234, "PID 1234"},     {0xFFFF, "PID FFFF"}, {0x10000, "PID 00010000"},
                          {-1, "PID FFFFFFFFFFFFFFFF"}};
    for (const Case& c : cases)
        EXPECT_EQ(utf8(ImportObdii::pidChannelName(c.pid)), c.name) << c.pid;
}

} // namespace
