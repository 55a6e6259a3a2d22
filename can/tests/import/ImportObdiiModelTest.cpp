// The OBD-II import tree: definition names, the definitions file, database
// files walked into ports, ECUs and PIDs, the check cascade and the per-PID
// count, scan logs built byte by byte, and the definitions installed with
// the program.

#include <can/import/ImportObdiiModel.h>

#include "zarn/base/Exception.h"
#include "zarn/model/Model.h"
#include "zarn/os/Folders.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// Named, so that the unity batch it shares with the DBC tree test keeps the
// two files' helpers apart.
namespace obdii_model_test {

using can::ImportObdiiModel;
using can::ImportObdiiNode;
using can::ObdiiPidInfo;
using Node = ImportObdiiModel::Node;

namespace {

std::string u8(const zarn::String& text) { return zarn::toUtf8(std::u16string_view(text)); }

// Rows as "label [state]" lines indented by depth, in tree order.
void dump(const Node* node, int depth, std::vector<std::string>& lines)
{
    // The root itself gives no line; its children start at depth 0, and each level adds two
    // spaces. The number in brackets is the check state: 0 clear, 1 ticked, 2 partly ticked.
    for (const auto& child : node->children()) {
        lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + u8(child->value.label) + " [" +
                        std::to_string(child->value.checkState) + "]");
        dump(child.get(), depth + 1, lines);
    }
}
std::vector<std::string> rows(const ImportObdiiModel& model)
{
    std::vector<std::string> lines;
    dump(model.root(), 0, lines);
    return lines;
}

// The child of a node with the label, else the first whose label starts with it.
Node* child(Node* node, const std::string& label)
{
    // The exact match gets a full pass first, because one label can begin another: "ECM" must not
    // find "ECM2" when that row comes earlier.
    for (const auto& at : node->children())
        if (u8(at->value.label) == label)
            return at.get();
    for (const auto& at : node->children())
        if (u8(at->value.label).starts_with(label))
            return at.get();
    // This records a failure without stopping the test, so callers check the result for null
    // before they use it.
    ADD_FAILURE() << "no row " << label;
    return nullptr;
}

std::string messageOf(const std::function<void()>& body)
{
    // The "std: " prefix keeps a standard exception from passing as one of the program's own with
    // the same text, and the fixed text for no exception makes a missing throw show up in a plain
    // string comparison.
    try {
        body();
    } catch (const zarn::Exception& error) {
        return u8(error.message());
    } catch (const std::exception& error) {
        return std::string("std: ") + error.what();
    }
    return "no exception";
}

// Definitions: a hidden frame first (it must hide only itself), PIDs 0x01,
// 0x0C, 0x0D and 0x20, and a hidden frame in the marker form on 0x10.
constexpr const char* kDefinitions = R"(VERSION ""
BU_: ECM
BO_ 1029 HiddenFive: 8 ECM
 SG_ Hidden : 24|8@1+ (1,0) [0|255] "" ECM
BO_ 1 MonitorStatus: 8 ECM
 SG_ MilOn : 31|1@1+ (1,0) [0|1] "" ECM
BO_ 12 EngineSpeed: 8 ECM
 SG_ EngineSpeed : 31|16@0+ (0.25,0) [0|16383.75] "rpm" ECM
BO_ 13 VehicleSpeed: 8 ECM
 SG_ VehicleSpeed : 24|8@1+ (1,0) [0|255] "km/h" ECM
BO_ 32 PidsSupported21To40: 8 ECM
 SG_ Supported : 31|32@0+ (1,0) [0|0] "" ECM
BO_ 16 Boost_OBDXX_M22_L2_H: 8 ECM
 SG_ Boost : 24|8@1+ (1,0) [0|255] "" ECM
)";

// A database file: ECM (0x7E8) sends three PIDs, TCM (29-bit 0x7E8) a
// service-22 PID, a hidden one and 0x2F; the placeholder node (0x7E9) one.
std::string database(const std::string& busSpeed)
{
    // The bus speed lines go between the attribute definition and the address values, so a test
    // can add its own attribute without touching the rest. The TCM address -2147481624 has the bit
    // pattern 0x800007E8: bit 31 is the 29-bit mark and 0x7E8 the identifier. Frame 1071 is 0x42F,
    // whose bit 0x400 hides it although its name carries no marker.
    return std::string(R"(VERSION ""
BU_: ECM TCM
BO_ 12 EngineSpeed: 8 ECM
 SG_ EngineSpeed : 31|16@0+ (0.25,0) [0|16383.75] "rpm" ECM
BO_ 13 VehicleSpeed: 8 ECM
 SG_ VehicleSpeed : 24|8@1+ (1,0) [0|255] "km/h" ECM
BO_ 5 CoolantTemp: 8 ECM
 SG_ CoolantTemp : 24|8@1+ (1,-40) [-40|215] "C" ECM
BO_ 2060 Gear_OBDXX_M22_L1: 8 TCM
 SG_ Gear : 24|8@1+ (1,0) [0|15] "" TCM
BO_ 1071 Hidden: 8 TCM
 SG_ Hidden : 24|8@1+ (1,0) [0|255] "" TCM
BO_ 47 FuelLevel: 8 TCM
 SG_ FuelLevel : 24|8@1+ (0.392156862745098,0) [0|100] "%" TCM
BO_ 14 Timing: 8 Vector__XXX
 SG_ Timing : 24|8@1+ (0.5,-64) [-64|63.5] "deg" Vector__XXX
BA_DEF_ BU_ "ECU_ADDRESS" INT -2147483648 2147483647;
)") + busSpeed + R"(
BA_ "ECU_ADDRESS" BU_ ECM 2024;
BA_ "ECU_ADDRESS" BU_ TCM -2147481624;
BA_ "ECU_ADDRESS" BU_ Vector__XXX 2025;
)";
}

class ImportObdiiModelTest : public zarn::test::TempDirTest {
protected:
    ImportObdiiModelTest() : TempDirTest("obdii-model") {}

    // A model whose definitions file is the fixture's.
    std::unique_ptr<ImportObdiiModel> withDefinitions()
    {
        // Only the path is set here. The definitions are read later, by loadObdiiDefinitions() or
        // while a scan log is parsed, so hasDefinitions() is still false on return.
        auto model = std::make_unique<ImportObdiiModel>();
        model->setDefinitionsFile(put("defs.obdiidefs", kDefinitions));
        return model;
    }
};

// --- names ---

TEST(ObdiiPidName, FrameNamesAndIdentifiers)
{
    struct Case {
        const char* name;
        uint32_t id;
        std::string display;
        int hidden, mode, size, pid;
    };
    // Without the marker, bit 0x400 of the identifier hides the frame and the low 10 bits are the
    // PID: 0x42F gives hidden and 0x2F. With the marker the PID is the low 24 bits and bit 0x400
    // has no such meaning, so 0x1234567 gives 0x234567 and stays visible. The digits after M are
    // hexadecimal and those after L decimal, each cut to 8 bits: M1FF becomes 0xFF and L300
    // becomes 44. Unknown pieces such as Q, and empty ones, are passed over.
    const Case cases[] = {
        {"Boost_OBDXX_M22_L2_H", 0x1234, "Boost", 1, 0x22, 2, 0x1234},
        {"Speed", 0x2F, "Speed", 0, 1, 0, 0x2F},
        {"Speed", 0x42F, "Speed", 1, 1, 0, 0x2F},
        // The marker at the end: nothing behind it.
        {"Load_OBDXX_", 0x1234567, "Load", 0, 1, 0, 0x234567},
        // "M" without digits reads as mode 0; "H" followed by letters hides.
        {"X_OBDXX_M", 7, "X", 0, 0, 0, 7},
        {"X_OBDXX_Hidden", 7, "X", 1, 1, 0, 7},
        {"X_OBDXX_M1FF__L300_Q", 7, "X", 0, 0xFF, 300 & 0xFF, 7},
        {"Plain_name", 0xFFFFFFFF, "Plain_name", 1, 1, 0, 0x3FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const can::ObdiiPidName parsed = can::parseObdiiPidName(c.name, c.id);
        EXPECT_EQ(parsed.displayName, c.display);
        EXPECT_EQ(parsed.info.hidden, c.hidden);
        EXPECT_EQ(parsed.info.mode, c.mode);
        EXPECT_EQ(parsed.info.size, c.size);
        EXPECT_EQ(parsed.info.pid, c.pid);
    }
}

TEST(ObdiiPidName, NewNodesStartTickedWithNoPid)
{
    const ImportObdiiNode node(ImportObdiiNode::Port, u"Port 1");
    EXPECT_EQ(node.kind, 1);
    EXPECT_EQ(u8(node.label), "Port 1");
    EXPECT_TRUE(node.description.empty());
    EXPECT_EQ(node.checkState, 1);
    // The fields are hidden, mode, size and pid. A parsed PID is a masked identifier and so not
    // negative, which leaves -1 free to mean that the node has none.
    EXPECT_EQ(node.pidInfo, (ObdiiPidInfo{0, 1, 0, -1}));
    EXPECT_EQ(node.port, nullptr);
    EXPECT_EQ(node.ecu, nullptr);
}

// --- the definitions file ---

TEST_F(ImportObdiiModelTest, DefinitionsDefinePidsAndLabelThem)
{
    auto model = withDefinitions();
    // Giving the path loads nothing. Until the load, no PID is defined and a label is the bare
    // number.
    EXPECT_FALSE(model->hasDefinitions());
    EXPECT_TRUE(model->definitionsProtected());
    EXPECT_FALSE(model->isPidDefined(0x0C));
    EXPECT_EQ(u8(model->pidLabel(0x0C)), "0C");
    model->loadObdiiDefinitions();
    ASSERT_TRUE(model->hasDefinitions());
    EXPECT_FALSE(model->definitionsProtected());
    ASSERT_NE(model->definitionFrames(), nullptr);
    // The two hidden frames are counted too: they stay in the network and are left out only when
    // PIDs are defined.
    EXPECT_EQ(model->definitionFrames()->frame_count(), 6u);

    const struct {
        int pid;
        bool defined;
    } defined[] = {
        {0x01, true}, {0x0C, true}, {0x0D, true}, {0x20, true},
        // The hidden frames define nothing, and the one placed first hides
        // nothing after it.
        {0x05, false}, {0x405, false}, {0x10, false}, {0x0E, false},
    };
    for (const auto& c : defined)
        EXPECT_EQ(model->isPidDefined(c.pid), c.defined) << c.pid;

    // The label looks a frame up by its whole identifier, so 0x405 finds HiddenFive even though
    // that PID is not defined. The number is padded to 2, 4, 8 or 16 digits, whichever first holds
    // it: 0x123 gives 0123 and 0x12345 gives 00012345. The value -1 is widened to 64 bits and
    // prints as sixteen Fs.
    const struct {
        int pid;
        const char* label;
    } labels[] = {
        {0x0C, "0C EngineSpeed"}, {0x01, "01 MonitorStatus"}, {0x405, "0405 HiddenFive"},
        {0x0E, "0E"},             {0x123, "0123"},           {0x12345, "00012345"},
        {-1, "FFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : labels)
        EXPECT_EQ(u8(model->pidLabel(c.pid)), c.label) << c.pid;
}

TEST_F(ImportObdiiModelTest, DefinitionsThatCannotBeReadGiveOneMessage)
{
    const std::string expected = "OBDII definitions file not found. Please reinstall Vantic Studio";
    // A missing file, an empty one, one with no frames and a folder in place of a file all end in
    // the same message, so the user is not shown the parser's own reason.
    const zarn::String cases[] = {
        at("missing.obdiidefs"),
        put("empty.obdiidefs", ""),
        put("nothing.obdiidefs", "VERSION \"\"\n"),
        root(),
    };
    for (const zarn::String& path : cases) {
        SCOPED_TRACE(u8(path));
        // A new model for each path, so that hasDefinitions() below cannot be left over from an
        // earlier case.
        ImportObdiiModel model;
        model.setDefinitionsFile(path);
        EXPECT_EQ(messageOf([&] { model.loadObdiiDefinitions(); }), expected);
        EXPECT_FALSE(model.hasDefinitions());
    }
}

// --- database files ---

TEST_F(ImportObdiiModelTest, DatabaseGivesOnePortOfItsEcusAndPids)
{
    ImportObdiiModel model;
    model.loadCanDefinitionFile(put("car.obdbc", database("")));
    // A database serves as its own definitions; no definitions file is set or read here.
    EXPECT_TRUE(model.hasDefinitions());
    // PIDs are sorted by label and not by identifier or file order: CoolantTemp is last of ECM's
    // frames in the file but comes first. The hidden frame 1071 has no row.
    EXPECT_EQ(rows(model), (std::vector<std::string>{
                               "OBDII [1]",
                               // By their own labels: the placeholder node is
                               // named after its identifier.
                               "  ECM [1]",
                               "    CoolantTemp [1]",
                               "    EngineSpeed [1]",
                               "    VehicleSpeed [1]",
                               "  ECU 0x7E9 [1]",
                               "    Timing [1]",
                               "  TCM [1]",
                               "    FuelLevel [1]",
                               "    Gear [1]",
                           }));
    ASSERT_EQ(model.ports().size(), 1u);
    ASSERT_EQ(model.portNodes().size(), 1u);
    const can::ObdiiPortRecord& port = *model.ports()[0];
    // The file gives no bus speed, so this is the fallback of 500 kHz.
    EXPECT_EQ(port.busSpeedKhz, 500);
    EXPECT_EQ(port.hasEcus, 1);
    ASSERT_EQ(port.ecus.size(), 3u);
    // The row points at the record the model holds and not at a copy, so both show the same port.
    EXPECT_EQ(model.portNodes()[0]->value.port, &port);

    Node* portNode = model.portNodes()[0];
    // The canId field marks a 29-bit identifier with bit 29, where the file uses bit 31: TCM's
    // 0x800007E8 becomes 0x200007E8. The placeholder ECU takes its shown name from the identifier,
    // while nodeName keeps the name from the file.
    const struct {
        const char* ecu;
        std::string name, nodeName;
        uint32_t canId;
    } ecus[] = {
        {"ECU 0x7E9", "ECU 0x7E9", "Vector__XXX", 0x7E9},
        {"ECM", "ECM", "ECM", 0x7E8},
        {"TCM", "TCM", "TCM", 0x200007E8},
    };
    for (const auto& c : ecus) {
        SCOPED_TRACE(c.ecu);
        const Node* ecu = child(portNode, c.ecu);
        ASSERT_NE(ecu, nullptr);
        EXPECT_EQ(ecu->value.kind, ImportObdiiNode::Ecu);
        ASSERT_NE(ecu->value.ecu, nullptr);
        EXPECT_EQ(ecu->value.ecu->name, c.name);
        EXPECT_EQ(ecu->value.ecu->nodeName, c.nodeName);
        EXPECT_EQ(ecu->value.ecu->canId, c.canId);
        // PIDs of a database come from its frames, so the support mask, which a scan log fills,
        // stays zero.
        EXPECT_EQ(ecu->value.ecu->pidMask, (std::array<uint8_t, 32>{}));
    }
    const Node* gear = child(child(portNode, "TCM"), "Gear");
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->value.kind, ImportObdiiNode::Pid);
    // The marker in Gear_OBDXX_M22_L1 gives mode 0x22 and size 1, and keeps 2060 whole. Without a
    // marker, 2060 (0x80C) would be cut to its low 10 bits, 0x0C.
    EXPECT_EQ(gear->value.pidInfo, (ObdiiPidInfo{0, 0x22, 1, 2060}));
    const Node* fuel = child(child(portNode, "TCM"), "FuelLevel");
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(fuel->value.pidInfo, (ObdiiPidInfo{0, 1, 0, 0x2F}));
}

TEST_F(ImportObdiiModelTest, BusSpeedIsAnIntegerOrATruncatedFloat)
{
    // A value counts only if it is set: a definition alone leaves 500, even though its range
    // starts at 0. A float loses its fraction without rounding, so 125.9 gives 125.
    const struct {
        const char* name;
        std::string lines;
        int speed;
    } cases[] = {
        {"absent", "", 500},
        {"defined, no value", "BA_DEF_ \"BUS_SPEED_KHZ\" INT 0 1000;", 500},
        {"INT", "BA_DEF_ \"BUS_SPEED_KHZ\" INT 0 1000;\nBA_ \"BUS_SPEED_KHZ\" 250;", 250},
        {"FLOAT", "BA_DEF_ \"BUS_SPEED_KHZ\" FLOAT 0 1000;\nBA_ \"BUS_SPEED_KHZ\" 125.9;", 125},
        // The whole name, in its case.
        {"other case", "BA_DEF_ \"bus_speed_khz\" INT 0 1000;\nBA_ \"bus_speed_khz\" 250;", 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportObdiiModel model;
        model.loadCanDefinitionFile(put("speed.obdbc", database(c.lines)));
        ASSERT_EQ(model.ports().size(), 1u);
        EXPECT_EQ(model.ports()[0]->busSpeedKhz, c.speed);
    }
}

TEST_F(ImportObdiiModelTest, EcuAddressForms)
{
    // 6120 is 0x17E8, and its low 11 bits are 0x7E8. 2147485672 and -2147481624 are the same 32
    // bits, 0x800007E8, once read as unsigned. A label shows three digits for a standard
    // identifier and eight for a 29-bit one, without the mark bit. With no address the identifier
    // is 0, and the placeholder's label ends after "ECU ".
    const struct {
        const char* node;
        const char* value;
        uint32_t canId;
        const char* label;
    } cases[] = {
        {"ECM", "2024", 0x7E8, "ECM"},
        // Only the low 11 bits of a standard identifier.
        {"ECM", "6120", 0x7E8, "ECM"},
        // Bit 31 marks a 29-bit identifier, negative or not.
        {"ECM", "-2147481624", 0x200007E8, "ECM"},
        {"ECM", "2147485672", 0x200007E8, "ECM"},
        {"ECM", nullptr, 0, "ECM"},
        {"Vector__XXX", "2025", 0x7E9, "ECU 0x7E9"},
        {"Vector__XXX", "-2147481624", 0x200007E8, "ECU 0x000007E8"},
        {"Vector__XXX", nullptr, 0, "ECU "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + (c.value ? c.value : "absent"));
        // The text has no BU_ line, so the node is known only as the sender of the frame.
        std::string text = std::string("VERSION \"\"\nBO_ 12 EngineSpeed: 8 ") + c.node +
                           "\n SG_ EngineSpeed : 31|16@0+ (0.25,0) [0|16383.75] \"rpm\" " + c.node +
                           "\nBA_DEF_ BU_ \"ECU_ADDRESS\" INT -2147483648 2147483647;\n";
        // A null value leaves the attribute defined but unset, which is the "absent" case.
        if (c.value != nullptr)
            text += std::string("BA_ \"ECU_ADDRESS\" BU_ ") + c.node + " " + c.value + ";\n";
        ImportObdiiModel model;
        model.loadCanDefinitionFile(put("address.obdbc", text));
        ASSERT_EQ(model.ports().size(), 1u);
        ASSERT_EQ(model.ports()[0]->ecus.size(), 1u);
        const can::ObdiiEcuRecord& ecu = *model.ports()[0]->ecus[0];
        EXPECT_EQ(ecu.canId, c.canId);
        EXPECT_EQ(ecu.name, c.label);
        EXPECT_EQ(ecu.nodeName, c.node);
        // The placeholder's frames reach it.
        EXPECT_EQ(rows(model), (std::vector<std::string>{"OBDII [1]", std::string("  ") + c.label + " [1]",
                                                         "    EngineSpeed [1]"}));
    }
}

TEST_F(ImportObdiiModelTest, TwoNetworksFillOnePortAndNodesOfOneNameOneEcu)
{
    // The database is put together in code because the case needs two networks in one database,
    // with the speed set on the database itself and not on either network.
    auto definitions = std::make_unique<can::ImportDbcModel>();
    sdb::database& db = definitions->database();
    sdb::attribute_definition* speed = db.add_attribute_definition(std::make_unique<sdb::attribute_definition>(
        sdb::attribute_definition{"BUS_SPEED_KHZ", sdb::object_type::network, sdb::value::make_integer(0), {}, {}}));
    db.attributes().set(speed, sdb::value::make_integer(250));
    const auto addFrame = [](sdb::network& network, const std::string& name, uint32_t id, const std::string& node) {
        sdb::frame* frame = network.add_frame();
        frame->set_name(name);
        frame->set_id(id);
        frame->set_transmitter(node);
        frame->add_signal();
    };
    sdb::network& first = *db.add_network();
    first.set_name("First");
    addFrame(first, "EngineSpeed", 0x0C, "ECM");
    sdb::network& second = *db.add_network();
    second.set_name("Second");
    addFrame(second, "VehicleSpeed", 0x0D, "ECM");
    addFrame(second, "Gear", 0xA4, "TCM");
    // The load walks the tree and not the database, so the tree is built after the last frame has
    // been added.
    definitions->buildTree();

    ImportObdiiModel model;
    // Ownership moves into the model here; definitions is null from now on.
    model.loadCanDefinitions(std::move(definitions));
    // ECM sends one frame in each network, yet there is one ECM row with both PIDs: ECUs are
    // merged by node name across networks.
    EXPECT_EQ(rows(model), (std::vector<std::string>{
                               "OBDII [1]",
                               "  ECM [1]",
                               "    EngineSpeed [1]",
                               "    VehicleSpeed [1]",
                               "  TCM [1]",
                               "    Gear [1]",
                           }));
    ASSERT_EQ(model.ports().size(), 1u);
    EXPECT_EQ(model.ports()[0]->busSpeedKhz, 250);
    EXPECT_EQ(model.ports()[0]->ecus.size(), 2u);
    // The first network holds the definitions' frames.
    ASSERT_NE(model.definitionFrames(), nullptr);
    EXPECT_EQ(model.definitionFrames()->name(), "First");
}

TEST_F(ImportObdiiModelTest, AFrameEntryWithoutAFrameEndsTheWalkKeepingWhatCameBefore)
{
    auto definitions = std::make_unique<can::ImportDbcModel>();
    sdb::network& network = *definitions->database().add_network();
    // Both frames share a sender, so their rows end up under one node row, with room for the odd
    // row between them.
    for (const auto& [name, id] : {std::pair{"EngineSpeed", 0x0Cu}, std::pair{"VehicleSpeed", 0x0Du}}) {
        sdb::frame* frame = network.add_frame();
        frame->set_name(name);
        frame->set_id(id);
        frame->set_transmitter("ECM");
    }
    sdb::signal* signal = network.frame_at(0)->add_signal();
    definitions->buildTree();
    // A message row that stands for a signal, placed between the two frames.
    can::ImportDbcModel::Node* nodeRow = definitions->root()->child(0)->child(0);
    ASSERT_NE(nodeRow, nullptr);
    // The kind says message while the object is a signal, so a walk that trusts the kind alone
    // would treat the signal as a frame.
    can::ImportDbcNode odd;
    odd.kind = can::ImportDbcNode::Message;
    odd.object = signal;
    // Index 1 puts the row after EngineSpeed and before VehicleSpeed, so the result shows exactly
    // where the walk stopped.
    definitions->insertNode(nodeRow, 1, can::ImportDbcModel::NodePtr(new can::ImportDbcModel::Node(odd)));

    ImportObdiiModel direct;
    EXPECT_EQ(messageOf([&] { direct.addDatabaseEntry(*nodeRow->child(1)); }), "Expected SDBFrame object");
    // The entry is added a second time to check the type: messageOf reports just the text, and any
    // other exception type would escape this handler and fail the test.
    try {
        direct.addDatabaseEntry(*nodeRow->child(1));
        ADD_FAILURE() << "no exception";
    } catch (const zarn::InternalException&) {
    }

    // The walk ends there; the model is still used.
    ImportObdiiModel model;
    // The same exception that a direct call lets out is held back by the load. EngineSpeed,
    // handled before the odd row, stays; VehicleSpeed, which comes after it, is missing.
    model.loadCanDefinitions(std::move(definitions));
    EXPECT_TRUE(model.hasDefinitions());
    EXPECT_EQ(rows(model), (std::vector<std::string>{"OBDII [1]", "  ECM [1]", "    EngineSpeed [1]"}));
}

TEST_F(ImportObdiiModelTest, DatabasesThatCannotBeReadFailToLoad)
{
    // The reason is compared as the start of the second line. It is empty for the folder, so only
    // the first line with the path is checked there.
    const struct {
        const char* name;
        zarn::String path;
        std::string reason;
    } cases[] = {
        {"missing", at("missing.obdbc"), "Error opening file"},
        {"no network", put("nothing.obdbc", "VERSION \"\"\n"), "No CAN networks present in this file."},
        {"a folder", root(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportObdiiModel model;
        const std::string message = messageOf([&] { model.loadCanDefinitionFile(c.path); });
        EXPECT_TRUE(message.starts_with("Failed to load " + u8(c.path) + "\n" + c.reason)) << message;
        // A failed load leaves neither definitions nor rows behind.
        EXPECT_FALSE(model.hasDefinitions());
        EXPECT_TRUE(rows(model).empty());
    }
    ImportObdiiModel model;
    // A database handed over in memory has no path, so nothing follows "Failed to load ". This one
    // has no network and was never built into a tree.
    EXPECT_EQ(messageOf([&] { model.loadCanDefinitions(std::make_unique<can::ImportDbcModel>()); }),
              "Failed to load ");
}

TEST_F(ImportObdiiModelTest, ALoadReplacesTheTreeOfTheLoadBefore)
{
    ImportObdiiModel model;
    model.loadCanDefinitionFile(put("car.obdbc", database("")));
    model.loadCanDefinitionFile(put("car.obdbc", database("")));
    // One port, three ECUs and six PIDs make 10 rows; if the second load added to the first, there
    // would be 20.
    EXPECT_EQ(rows(model).size(), 10u);
    EXPECT_EQ(model.ports().size(), 1u);
    EXPECT_EQ(model.root()->childCount(), 1);
    // The row must point at the record of the second load, since the records of the first have
    // been replaced with their tree.
    EXPECT_EQ(model.root()->child(0)->value.port, model.ports()[0].get());
}

// --- check states ---

TEST_F(ImportObdiiModelTest, TicksCascadeDownAndUp)
{
    ImportObdiiModel model;
    model.loadCanDefinitionFile(put("car.obdbc", database("")));
    Node* port = model.portNodes()[0];
    Node* ecm = child(port, "ECM");
    ASSERT_NE(ecm, nullptr);
    // Three digits for the root, the port and ECM, then a colon and one digit for each ECM PID in
    // row order. So "222:101" reads as all three partly ticked and the middle PID clear.
    const auto states = [&] {
        std::string out;
        for (const Node* at : {static_cast<const Node*>(model.root()), static_cast<const Node*>(port),
                               static_cast<const Node*>(ecm)})
            out += std::to_string(at->value.checkState);
        out += ":";
        for (const auto& pid : ecm->children())
            out += std::to_string(pid->value.checkState);
        return out;
    };
    // Through the column, as the grid's check box writes it.
    const auto tick = [&](Node* node, int state) {
        EXPECT_TRUE(model.setValue(model.indexOfNode(node), zarn::kCheckStateRole, zarn::Variant(state)));
    };
    EXPECT_EQ(states(), "111:111");
    // One cleared PID makes every row above it partly ticked, up to the root, which has a state of
    // its own although it is not shown.
    tick(ecm->child(1), 0);
    EXPECT_EQ(states(), "222:101");
    tick(ecm->child(0), 0);
    EXPECT_EQ(states(), "222:001");
    // The last ticked PID cleared clears the ECU; the port still has others.
    tick(ecm->child(2), 0);
    EXPECT_EQ(states(), "220:000");
    // Ticking the ECU ticks its three PIDs. The other two ECUs were never cleared, so the port and
    // the root return from 2 to 1.
    tick(ecm, 1);
    EXPECT_EQ(states(), "111:111");
    tick(port, 0);
    EXPECT_EQ(states(), "000:000");
    // TCM was not touched directly, so its first PID being clear shows that the port's state
    // reaches two levels down.
    EXPECT_EQ(child(port, "TCM")->child(0)->value.checkState, 0);
    // Partly ticked is no state a user sets: it ticks.
    model.setCheckState(ecm->value, 2);
    EXPECT_EQ(states(), "221:111");
    // A value held by no row changes nothing.
    const ImportObdiiNode copy = ecm->value;
    model.setCheckState(copy, 0);
    EXPECT_EQ(states(), "221:111");
    EXPECT_EQ(model.value(model.indexOfNode(ecm), zarn::kCheckStateRole).toInt(), 1);
    EXPECT_EQ(u8(model.value(model.indexOfNode(ecm), zarn::kIconRole).toString()), "can-message.png");
    EXPECT_EQ(u8(model.text(model.indexOfNode(port), zarn::kDisplayRole)), "OBDII");
    EXPECT_TRUE(model.isExpanded(model.indexOfNode(ecm)));
}

TEST(ImportObdiiModelTraits, IconsByKind)
{
    // The index is the node kind. Port is 1, and the ends of the range, 0 and 5, have no icon and
    // give an empty name.
    const char* names[] = {"", "can-bus.png", "can-node.png", "can-message.png", "can-signal.png", ""};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(u8(can::ImportObdiiModelTraits::iconName(kind)), names[kind]) << kind;
}

TEST_F(ImportObdiiModelTest, PidCountsAreOfTickedEcusOnTickedPorts)
{
    // ECM and a second ECU both send EngineSpeed.
    const std::string text = R"(VERSION ""
BO_ 12 EngineSpeed: 8 ECM
 SG_ EngineSpeed : 31|16@0+ (0.25,0) [0|16383.75] "rpm" ECM
BO_ 13 VehicleSpeed: 8 ECM
 SG_ VehicleSpeed : 24|8@1+ (1,0) [0|255] "km/h" ECM
BO_ 2060 EngineSpeed2_OBDXX_: 8 ECM2
 SG_ EngineSpeed2 : 31|16@0+ (0.25,0) [0|16383.75] "rpm" ECM2
BO_ 16777228 EngineSpeedB_OBDXX_: 8 ECM2
 SG_ EngineSpeedB : 31|16@0+ (0.25,0) [0|16383.75] "rpm" ECM2
)";
    // The text gives no addresses, so the two ECUs are told apart by node name alone. Frame
    // 16777228 is 0x100000C; its marker makes the PID the low 24 bits, 0x0C, the same as ECM's
    // EngineSpeed. Frame 2060 also ends in 0x0C as a byte but stays a PID of its own.
    ImportObdiiModel model;
    model.loadCanDefinitionFile(put("two.obdbc", text));
    Node* port = model.portNodes()[0];
    Node* ecm = child(port, "ECM");
    Node* ecm2 = child(port, "ECM2");
    ASSERT_TRUE(ecm != nullptr && ecm2 != nullptr);
    // The digits are the counts for 0x0C, 0x0D, 2060 and 0x77, which no ECU sends. The count has
    // to be run again after each tick, since the counters are filled by countSelectedPids().
    const auto counts = [&] {
        model.countSelectedPids();
        return std::to_string(model.pidSelectionCount(0x0C)) + std::to_string(model.pidSelectionCount(0x0D)) +
               std::to_string(model.pidSelectionCount(2060)) + std::to_string(model.pidSelectionCount(0x77));
    };
    EXPECT_EQ(counts(), "2110");
    // Takes one of the two senders of 0x0C away, so its count drops from 2 to 1 while the others
    // stay.
    model.setCheckState(child(ecm2, "EngineSpeedB"), 0);
    EXPECT_EQ(counts(), "1110");
    // ECM was the last ticked sender of 0x0C and the only one of 0x0D, so both drop to 0; 2060
    // from the other ECU remains.
    model.setCheckState(ecm, 0);
    EXPECT_EQ(counts(), "0010");
    // Ticking the port first sets every row below it, so the 0000 that follows comes from clearing
    // the port and not from the earlier ticks.
    model.setCheckState(port, 1);
    model.setCheckState(port, 0);
    EXPECT_EQ(counts(), "0000");
    // Counting twice counts once.
    model.setCheckState(port, 1);
    // An extra count before the one inside counts(): if the counters were not reset at the start,
    // the result would be "4220".
    model.countSelectedPids();
    EXPECT_EQ(counts(), "2110");
}

// --- scan logs ---

struct ScanEcu {
    // The identifier as the log stores it, shifted left, and not the plain CAN identifier: 0x7E8
    // is written as 0x7E8 << 5.
    uint32_t id = 0;
    std::vector<int> pids;
};
struct ScanPort {
    uint16_t speed = 0;
    std::vector<ScanEcu> ecus;
};

std::array<uint8_t, 32> maskOf(const std::vector<int>& pids)
{
    // PID 1 is the top bit of byte 0. PID 0x0C is bit index 11, so it sets 0x80 >> 3 = 0x10 in
    // byte 1, and PID 0x20 sets 0x01 in byte 3. The PIDs must lie between 1 and 256, the range of
    // the 32 bytes.
    std::array<uint8_t, 32> mask{};
    for (int pid : pids)
        mask[static_cast<size_t>((pid - 1) / 8)] |= static_cast<uint8_t>(0x80u >> ((pid - 1) % 8));
    return mask;
}

void le(std::string& out, uint32_t value, int bytes)
{
    // The low byte goes first: 500 is 0x01F4 and becomes F4 01.
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The 44-byte header: the mark, the 32-bit value, 15 unread bytes, the
// version and 4 more unread bytes.
std::string header(const std::string& version = "01v02", uint32_t value = 1)
{
    // The mark fills bytes 0 to 15, the value 16 to 19 and the unread bytes 20 to 34, which puts
    // the version at 35 to 39.
    std::string out = "$APPLET_LOGGING$";
    le(out, value, 4);
    // The unread bytes are filled with something other than zero, so a reader that did look at
    // them would not find plain zeros.
    out += std::string(15, '\x5A');
    out += version.substr(0, 5);
    // A version shorter than five characters is padded with blanks, which keeps the last four
    // bytes at offset 40.
    out.resize(40, ' ');
    out += std::string(4, '\xA5');
    return out;
}

std::string portList(const std::vector<ScanPort>& ports, int idBytes = 4)
{
    // One byte holds the number of ports. Each port is a 2-byte speed and a 1-byte ECU count, and
    // each ECU an identifier and a 32-byte mask. So an ECU takes 36 bytes with a 4-byte identifier
    // and 34 with a 2-byte one. The one-byte counts limit both lists to 255 entries.
    std::string out;
    out += static_cast<char>(ports.size());
    for (const ScanPort& port : ports) {
        le(out, port.speed, 2);
        out += static_cast<char>(port.ecus.size());
        for (const ScanEcu& ecu : port.ecus) {
            le(out, ecu.id, idBytes);
            const auto mask = maskOf(ecu.pids);
            out.append(reinterpret_cast<const char*>(mask.data()), mask.size());
        }
    }
    return out;
}

// A block of 2048 bytes (or more, when the content runs past it).
std::string block(const std::string& content, char fill = '\0')
{
    // Longer content is returned as it is, without rounding up to the next multiple of 2048, so a
    // file made from it can end in a partial block.
    std::string out = content;
    if (out.size() < 2048)
        out.resize(2048, fill);
    return out;
}

std::string scan(const std::vector<ScanPort>& ports, const std::string& version = "01v02")
{
    // The width of the identifier depends on the version: 2 bytes for 01v01 and 4 for every other
    // text, unknown versions included.
    return block(header(version) + portList(ports, version == "01v01" ? 2 : 4));
}

// 0x7E8 << 5 is 0xFD00: a standard identifier takes the upper 11 bits of a 16-bit value.
const ScanPort kOnePort{500, {{0x7E8u << 5, {0x01, 0x0C, 0x0D}}}};

TEST(ObdiiLogVersion, KnownVersionsOnly)
{
    // The result is an index with -1 for an unknown version. Case and position matter: "01V01"
    // does not match, nor does "1v01" with its blank at the end.
    const struct {
        std::string version;
        int expected;
    } cases[] = {{"01v01", 0}, {"01v02", 1}, {"01v03", -1}, {"01V01", -1}, {"     ", -1}, {"1v01 ", -1}};
    for (const auto& c : cases) {
        const std::string bytes = header(c.version);
        EXPECT_EQ(can::obdiiLogVersion(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())),
                  c.expected)
            << c.version;
    }
    // With 39 bytes the data ends inside the version field, whose last byte is at offset 39.
    const uint8_t shortHeader[39] = {};
    EXPECT_EQ(can::obdiiLogVersion(shortHeader), -1);
}

TEST_F(ImportObdiiModelTest, ScanLogsThatFail)
{
    // Header, port count and one port with one ECU take 84 bytes, padded to exactly one block. One
    // byte less leaves no whole block to search.
    const std::string valid = scan({kOnePort});
    // The search looks at the start of each whole 2048-byte block and nowhere else, so a header
    // one byte into a block, or in a shorter tail, is not found. The mark and the value 1 must
    // both match before the version is looked at, which is why a wrong value is "not valid" and a
    // wrong version has its own message.
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"2,047 bytes", valid.substr(0, 2047), "OBDII log file is not valid."},
        {"empty", "", "OBDII log file is not valid."},
        {"header in the partial last block", block("") + valid.substr(0, 2047), "OBDII log file is not valid."},
        {"value 2 at offset 16", block(header("01v02", 2) + portList({kOnePort})), "OBDII log file is not valid."},
        {"no header", block("$APPLET_LOGGING!"), "OBDII log file is not valid."},
        {"header not at a block's start", block(std::string(1, 'x') + header()) + block(""),
         "OBDII log file is not valid."},
        {"version 01v03", scan({kOnePort}, "01v03"), "Unknown OBDII log version."},
        {"version 02v02", scan({kOnePort}, "02v02"), "Unknown OBDII log version."},
        {"blank version", scan({kOnePort}, "     "), "Unknown OBDII log version."},
        {"no ports", block(header() + portList({})), "No ECUs with PIDs found in log."},
        {"ports without ECUs", block(header() + portList({{500, {}}, {250, {}}})), "No ECUs with PIDs found in log."},
        // The list runs past the end of the file: 200 ports of 10 ECUs.
        {"truncated", (header() + std::string(1, char(200)) + std::string("\xF4\x01\x0A", 3)).append(2004, '\x0A'),
         "Failed to read from stream: End of stream"},
    };
    // In the truncated case the filler 0x0A keeps reading as ten ECUs for each further port. Each
    // such port takes 3 + 10 × 36 = 363 bytes, so 200 of them ask for 72,600 where about 2,000 are
    // left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The definitions can be loaded, so the message comes from the log itself.
        auto model = withDefinitions();
        const zarn::String path = put("scan.obdiilog", c.bytes);
        EXPECT_EQ(messageOf([&] { can::parseObdiiLog(*model, path); }), c.message);
        EXPECT_TRUE(rows(*model).empty());
    }
}

TEST_F(ImportObdiiModelTest, AListRunningPastTheFileEndIsTheStreamsError)
{
    // The header opens the last whole block; its one port lists 60 ECUs, more
    // than the 2,004 bytes left hold.
    ScanPort port{500, {}};
    // 60 ECUs of 36 bytes and the 4 bytes ahead of them make 2,164 bytes, 160 more than the block
    // has left after its header.
    for (uint32_t i = 0; i < 60; ++i)
        port.ecus.push_back({(0x700u + i) << 5, {0x0C}});
    const std::string list = portList({port});
    ASSERT_GT(list.size(), 2004u);
    // 2,048 bytes of empty block, 44 of header and 2,004 of list end exactly on a block boundary,
    // so the last block is whole and its header is accepted before the list runs out.
    const std::string file = block("") + header() + list.substr(0, 2004);
    ASSERT_EQ(file.size(), 4096u);
    auto model = withDefinitions();
    EXPECT_EQ(messageOf([&] { can::parseObdiiLog(*model, put("cut.obdiilog", file)); }),
              "Failed to read from stream: End of stream");
    // The ECUs that were read before the end are dropped as well; no half-filled port is left.
    EXPECT_TRUE(model->ports().empty());
    EXPECT_TRUE(rows(*model).empty());
    // With 55 ECUs the list fits in what is left.
    port.ecus.resize(55);
    can::parseObdiiLog(*model, put("whole.obdiilog", block("") + block(header() + portList({port}))));
    EXPECT_EQ(model->ports().at(0)->ecus.size(), 55u);
}

TEST_F(ImportObdiiModelTest, ScanLogGivesPortsEcusAndDefinedPids)
{
    auto model = withDefinitions();
    // The raw value 0x80000 does not fit in 16 bits, so it is a 29-bit identifier: shifted right
    // by 3 it gives 0x10000, and canId adds the mark bit 0x20000000.
    const zarn::String path = put("scan.obdiilog", scan({
                                                        {500, {{0x7E8u << 5, {0x01, 0x0C, 0x0D, 0x0E, 0x10, 0x20, 0x21}},
                                                               {0x80000, {0x0C}}}},
                                                        {250, {{0x7E9u << 5, {0x0D}}}},
                                                    }));
    can::parseObdiiLog(*model, path);
    EXPECT_EQ(rows(*model), (std::vector<std::string>{
                                "Port 1: 500 kHz [1]",
                                "  ECU ID 0x7E8 [1]",
                                // 0x0E and 0x21 have no definition, 0x10 a hidden one, 0x20 is skipped.
                                "    01 MonitorStatus [1]",
                                "    0C EngineSpeed [1]",
                                "    0D VehicleSpeed [1]",
                                "  ECU ID 0x00010000 [1]",
                                "    0C EngineSpeed [1]",
                                "Port 2: 250 kHz [0]",
                                "  ECU ID 0x7E9 [0]",
                                "    0D VehicleSpeed [0]",
                            }));
    // No port was asked for, so the first usable one is taken, counted from 0. The other usable
    // port starts cleared, with its ECU and PID.
    EXPECT_EQ(model->preferredPort(), 0);
    ASSERT_EQ(model->ports().size(), 2u);
    ASSERT_EQ(model->portNodes().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(model->portNodes()[i]->value.port, model->ports()[i].get());
        EXPECT_EQ(model->ports()[i]->hasEcus, 1);
    }
    const can::ObdiiEcuRecord& first = *model->ports()[0]->ecus[0];
    EXPECT_EQ(first.canId, 0x7E8u);
    // A scan knows no names. The row's label is made from the identifier, while the record's name
    // stays empty.
    EXPECT_TRUE(first.name.empty());
    EXPECT_TRUE(first.nodeName.empty());
    // The record keeps the mask as it was scanned: PID 0x20 is still reported as supported
    // although it has no row.
    EXPECT_TRUE(first.supportsPid(0x20));
    EXPECT_FALSE(first.supportsPid(0x02));
    EXPECT_EQ(model->ports()[0]->ecus[1]->canId, 0x20010000u);
    // The second PID row of the first ECU is 0x0C; 0x01 stands before it.
    const Node* pid = model->portNodes()[0]->child(0)->child(1);
    EXPECT_EQ(pid->value.kind, ImportObdiiNode::Pid);
    EXPECT_EQ(pid->value.pidInfo, (ObdiiPidInfo{0, 1, 0, 0x0C}));
    EXPECT_EQ(model->portNodes()[0]->child(0)->value.ecu, &first);
}

TEST_F(ImportObdiiModelTest, EcuIdentifiersByVersion)
{
    // A raw value up to 0xFFFF is a standard identifier in the upper 11 bits of 16: 0xFFFF >> 5 is
    // 0x7FF. A larger one is shifted by 3 and marked with bit 29: 0x10000 >> 3 is 0x2000, shown
    // with eight digits. Version 01v01 stores two bytes, so there the value cannot pass 0xFFFF.
    const struct {
        const char* version;
        uint32_t raw;
        uint32_t canId;
        const char* label;
    } cases[] = {
        {"01v02", 0xFD00, 0x7E8, "ECU ID 0x7E8"},
        {"01v02", 0xFFFF, 0x7FF, "ECU ID 0x7FF"},
        {"01v02", 0x80000, 0x20010000, "ECU ID 0x00010000"},
        {"01v02", 0x10000, 0x20002000, "ECU ID 0x00002000"},
        {"01v02", 0xFFFFFFFF, 0x3FFFFFFF, "ECU ID 0x1FFFFFFF"},
        {"01v01", 0xFD00, 0x7E8, "ECU ID 0x7E8"},
        {"01v01", 0xFFFF, 0x7FF, "ECU ID 0x7FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.raw));
        auto model = withDefinitions();
        can::parseObdiiLog(*model, put("id.obdiilog", scan({{500, {{c.raw, {0x0C}}}}}, c.version)));
        ASSERT_EQ(model->ports().size(), 1u);
        ASSERT_EQ(model->ports()[0]->ecus.size(), 1u);
        EXPECT_EQ(model->ports()[0]->ecus[0]->canId, c.canId);
        EXPECT_EQ(u8(model->portNodes()[0]->child(0)->value.label), c.label);
    }
}

TEST_F(ImportObdiiModelTest, PortsWithoutSpeedOrEcusAreShownNotImported)
{
    auto model = withDefinitions();
    // Port 1 has ECUs but speed 0, port 2 a speed but no ECUs, and port 3 both. The ECU 0x7E9
    // supports no PIDs and still gets a row.
    can::parseObdiiLog(*model, put("speed.obdiilog", scan({
                                                           {0, {{0x7E8u << 5, {0x0C}}, {0x7E9u << 5, {}}}},
                                                           {500, {}},
                                                           {250, {{0x7EAu << 5, {0x0D}}}},
                                                       })));
    EXPECT_EQ(rows(*model), (std::vector<std::string>{
                                "Port 1: No ECUs Found [1]",
                                "  ECU ID 0x7E8 [1]",
                                "    0C EngineSpeed [1]",
                                "  ECU ID 0x7E9 [1]",
                                "Port 2: No ECUs Found [1]",
                                "Port 3: 250 kHz [1]",
                                "  ECU ID 0x7EA [1]",
                                "    0D VehicleSpeed [1]",
                            }));
    // The first two ports are passed over, so the choice falls on index 2, the row labelled Port
    // 3. The unusable ports keep the tick they started with.
    EXPECT_EQ(model->preferredPort(), 2);
    EXPECT_EQ(model->ports()[0]->hasEcus, 0);
    EXPECT_EQ(model->ports()[1]->hasEcus, 0);
    EXPECT_EQ(model->ports()[2]->hasEcus, 1);
    // Ticked but not imported.
    model->countSelectedPids();
    // PID 0x0C is ticked on port 1, but hasEcus is 0 there, so the count leaves the whole port
    // out.
    EXPECT_EQ(model->pidSelectionCount(0x0C), 0u);
    EXPECT_EQ(model->pidSelectionCount(0x0D), 1u);
}

TEST_F(ImportObdiiModelTest, ThePreferredPortStartsTicked)
{
    const std::vector<ScanPort> ports{{500, {{0x7E8u << 5, {0x0C}}}}, {500, {{0x7E9u << 5, {0x0C}}}}};
    const struct {
        int preferred;
        int result;
        const char* states;
    } cases[] = {{-1, 0, "10"}, {0, 0, "10"}, {1, 1, "01"}, {5, 5, "00"}};
    // Asking for -1 leaves the choice to the model, which takes port 0. An index beyond the ports,
    // such as 5, is kept as given and matches none, so both ports start cleared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred);
        const zarn::String path = put("two.obdiilog", scan(ports));
        auto model = ImportObdiiModel::openScanLog(
            path, c.preferred, [](const zarn::String& text) { ADD_FAILURE() << u8(text); },
            [this] {
                // The callback makes the model that the log is read into, which lets the test put
                // its own definitions file in place of the default one.
                auto made = std::make_unique<ImportObdiiModel>();
                made->setDefinitionsFile(put("defs.obdiidefs", kDefinitions));
                return made;
            });
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->preferredPort(), c.result);
        std::string states;
        for (const Node* port : model->portNodes())
            states += std::to_string(port->value.checkState);
        EXPECT_EQ(states, c.states);
        // The ECUs and PIDs take their port's state.
        for (const Node* port : model->portNodes())
            EXPECT_EQ(port->child(0)->child(0)->value.checkState, port->value.checkState);
    }
}

TEST_F(ImportObdiiModelTest, MaskBitsAreThePidsAndSupportPidsAreSkipped)
{
    // The list is written with an empty mask and the two bytes are then set by hand, so the check
    // does not depend on maskOf having the same bit order as the parser.
    ScanPort port{500, {{0x7E8u << 5, {}}}};
    auto bytes = header() + portList({port});
    // Byte 0 0x80 and byte 3 0x01: PIDs 0x01 and 0x20.
    const size_t mask = 44 + 1 + 3 + 4;
    bytes[mask + 0] = '\x80';
    bytes[mask + 3] = '\x01';
    auto model = withDefinitions();
    can::parseObdiiLog(*model, put("mask.obdiilog", block(bytes)));
    // 0x20 has a visible definition in the fixture's file and its bit is set, so its missing row
    // is due to the skip and not to a missing definition.
    EXPECT_EQ(rows(*model), (std::vector<std::string>{"Port 1: 500 kHz [1]", "  ECU ID 0x7E8 [1]",
                                                      "    01 MonitorStatus [1]"}));
}

TEST_F(ImportObdiiModelTest, EveryPortOfALogHasItsRow)
{
    std::vector<ScanPort> ports;
    for (int i = 0; i < 4; ++i)
        ports.push_back({500, {{static_cast<uint32_t>(0x7E8 + i) << 5, {0x0C}}}});
    auto model = withDefinitions();
    can::parseObdiiLog(*model, put("four.obdiilog", scan(ports)));
    ASSERT_EQ(model->portNodes().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(model->portNodes()[static_cast<size_t>(i)], nullptr);
        EXPECT_EQ(u8(model->portNodes()[static_cast<size_t>(i)]->value.label),
                  "Port " + std::to_string(i + 1) + ": 500 kHz");
    }
    // As many as a log can list.
    ports.assign(255, {250, {{0x7E8u << 5, {0x0D}}}});
    // 255 ports of 39 bytes, with header and count, make 9,990 bytes: four whole blocks and a tail
    // of 1,798. The header must open a whole block, but the list may run on into the tail.
    can::parseObdiiLog(*model, put("many.obdiilog", scan(ports)));
    ASSERT_EQ(model->portNodes().size(), 255u);
    EXPECT_EQ(u8(model->portNodes()[254]->value.label), "Port 255: 250 kHz");
    // The same model held four ports before; 255 and not 259 rows show that the second log
    // replaced them.
    EXPECT_EQ(model->root()->childCount(), 255);
}

TEST_F(ImportObdiiModelTest, LaterHeaderBlockWins)
{
    const std::string first = scan({{500, {{0x7E8u << 5, {0x0C}}}}});
    const std::string second = scan({{250, {{0x7E9u << 5, {0x0D}}}}});
    auto model = withDefinitions();
    // Two valid scans with an empty block between them, then 100 bytes that fill no block. The
    // search does not stop at the first header nor at a block without one, and the last header
    // found is used.
    can::parseObdiiLog(*model, put("two.obdiilog", first + block("") + second + std::string(100, '\0')));
    EXPECT_EQ(rows(*model), (std::vector<std::string>{"Port 1: 250 kHz [1]", "  ECU ID 0x7E9 [1]",
                                                      "    0D VehicleSpeed [1]"}));
}

TEST_F(ImportObdiiModelTest, OpeningReportsFailuresAndGivesNoModel)
{
    std::vector<std::string> reported;
    // Every failure adds its text to one list, so the checks below also cover the order and number
    // of the reports.
    const auto report = [&](const zarn::String& text) { reported.push_back(u8(text)); };
    const zarn::String log = put("scan.obdiilog", scan({kOnePort}));
    // The scan log's definitions are missing where the model looks.
    {
        // The log is valid, so the missing definitions file is what fails, and it is reported in
        // the same way as a bad log.
        auto model = ImportObdiiModel::openScanLog(log, 1, report, [this] {
            auto made = std::make_unique<ImportObdiiModel>();
            made->setDefinitionsFile(at("nowhere.obdiidefs"));
            return made;
        });
        EXPECT_EQ(model, nullptr);
    }
    EXPECT_EQ(ImportObdiiModel::openScanLog(put("short.obdiilog", "abc"), -1, report), nullptr);
    EXPECT_EQ(ImportObdiiModel::openScanLog(at("missing.obdiilog"), -1, report), nullptr);
    EXPECT_EQ(ImportObdiiModel::openDatabase(at("missing.obdbc"), -1, report), nullptr);
    // Without a reporter a failure only gives no model.
    EXPECT_EQ(ImportObdiiModel::openDatabase(at("missing.obdbc"), -1, {}), nullptr);
    // Five calls failed after and including this model's, but the one without a reporter adds
    // nothing, which leaves four texts.
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_EQ(reported[0], "OBDII definitions file not found. Please reinstall Vantic Studio");
    EXPECT_EQ(reported[1], "OBDII log file is not valid.");
    // Only the file name is looked for, and the wording around it is left open.
    EXPECT_NE(reported[2].find("missing.obdiilog"), std::string::npos) << reported[2];
    EXPECT_TRUE(reported[3].starts_with("Failed to load " + u8(at("missing.obdbc")))) << reported[3];

    // Cleared so that the next check sees only what the successful open reports.
    reported.clear();
    auto model = ImportObdiiModel::openDatabase(put("car.obdbc", database("")), 0, report);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(model->preferredPort(), 0);
    EXPECT_EQ(model->portNodes().size(), 1u);
}

// --- the installed definitions ---

TEST(ObdiiDefinitionsFile, TheProgramFindsTheInstalledDefinitions)
{
    // The application directory holds for the whole process, so it is saved here and put back
    // before the first assertion that could leave the test early.
    const zarn::String saved = zarn::getAppDirectory();
    // The program runs from <build>/app, as an install runs it from <prefix>/bin.
    zarn::setAppDirectory(zarn::fromUtf8(std::string(VANTIC_BINARY_DIR) + "/app"));
    const zarn::String path = ImportObdiiModel::obdiiDefinitionsPath();
    // The model has to be made while the changed directory is in force, since it takes its default
    // definitions path from there.
    ImportObdiiModel model;
    EXPECT_EQ(model.definitionsFile(), path);
    zarn::setAppDirectory(saved);
    EXPECT_EQ(u8(path), std::string(VANTIC_BINARY_DIR) + "/share/vantic-studio/OBDII_PIDs.obdiidefs");
    // The build's copy is the source's.
    std::ifstream copy(u8(path), std::ios::binary);
    // Both files are opened in binary mode, so a changed line ending would count as a difference.
    std::ifstream source(VANTIC_OBDII_DEFINITIONS_SOURCE, std::ios::binary);
    ASSERT_TRUE(copy && source);
    std::stringstream copied, original;
    copied << copy.rdbuf();
    original << source.rdbuf();
    EXPECT_EQ(copied.str(), original.str());

    model.setDefinitionsFile(path);
    model.loadObdiiDefinitions();
    ASSERT_TRUE(model.hasDefinitions());
    EXPECT_FALSE(model.definitionsProtected());
    EXPECT_EQ(u8(model.pidLabel(0x0C)), "0C EngineSpeed");
    // Every standard PID up to 0x5F, each with its signals and a visible name.
    for (int pid = 0x01; pid <= 0x5F; ++pid)
        EXPECT_TRUE(model.isPidDefined(pid)) << pid;
    const sdb::network& frames = *model.definitionFrames();
    for (size_t i = 0; i < frames.frame_count(); ++i) {
        const sdb::frame& frame = *frames.frame_at(i);
        SCOPED_TRACE(frame.name());
        const can::ObdiiPidName parsed = can::parseObdiiPidName(frame.name(), frame.id());
        // The expected value allows no hidden frame, no mode but 1, no size and no identifier
        // changed by the mask, so every installed frame must have a plain name and an identifier
        // that is its PID.
        EXPECT_EQ(parsed.info, (ObdiiPidInfo{0, 1, 0, static_cast<int32_t>(frame.id())}));
        EXPECT_GT(frame.signal_count(), 0u);
        for (size_t s = 0; s < frame.signal_count(); ++s)
            EXPECT_GT(frame.signal_at(s)->info().length, 0u) << frame.signal_at(s)->info().name;
    }
    const sdb::signal_info& speed = frames.find_frame(0x0C)->signal_at(0)->info();
    EXPECT_EQ(speed.name, "EngineSpeed");
    EXPECT_DOUBLE_EQ(speed.factor, 0.25);
    EXPECT_EQ(speed.unit, "rpm");
    EXPECT_EQ(speed.length, 16u);
    const sdb::signal_info& coolant = frames.find_frame(0x05)->signal_at(0)->info();
    // A raw byte of 0 stands for -40, so a lost offset would shift every temperature by 40
    // degrees.
    EXPECT_DOUBLE_EQ(coolant.offset, -40);
    EXPECT_EQ(coolant.unit, "\u00b0C");
}

// The definitions a scan log is read with come from the installed file.
TEST_F(ImportObdiiModelTest, AScanLogReadWithTheInstalledDefinitions)
{
    ImportObdiiModel model;
    model.setDefinitionsFile(zarn::fromUtf8(VANTIC_OBDII_DEFINITIONS_SOURCE));
    // 0x40 is in the mask and has a definition, since the installed file covers every PID up to
    // 0x5F, yet it gets no row: it is skipped just like 0x20. 0x60 gets none either.
    can::parseObdiiLog(model, put("scan.obdiilog", scan({{500, {{0x7E8u << 5, {0x05, 0x0C, 0x40, 0x5F, 0x60}}}}})));
    EXPECT_EQ(rows(model), (std::vector<std::string>{
                               "Port 1: 500 kHz [1]",
                               "  ECU ID 0x7E8 [1]",
                               "    05 EngineCoolantTemp [1]",
                               "    0C EngineSpeed [1]",
                               "    5F EmissionRequirements [1]",
                           }));
}

} // namespace

} // namespace obdii_model_test
