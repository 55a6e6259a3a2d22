// The DBC tree: row texts and order, the check cascade and the database
// selection behind it, expansion, loading text and protected files with
// their failures, the protected text rule, and the OBD-II name parser.

#include "ProtectedCanFile.h"

#include <can/import/ImportDbcModel.h>
#include <can/import/ObdiiChannelName.h>

#include "zarn/base/Exception.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using can::ImportDbcModel;
using can::ImportDbcNode;
using Node = ImportDbcModel::Node;

namespace {

std::string u8(const zarn::String& text) { return zarn::toUtf8(std::u16string_view(text)); }

sdb::frame* frameOf(sdb::network& network, const std::string& name, uint32_t id, const std::string& sender)
{
    sdb::frame* frame = network.add_frame();
    frame->set_name(name);
    frame->set_id(id);
    frame->set_transmitter(sender);
    return frame;
}

sdb::signal* signalOf(sdb::frame& frame, const std::string& name, const std::string& comment = {})
{
    sdb::signal* signal = frame.add_signal();
    sdb::signal_info info;
    info.name = name;
    info.length = 8;
    info.comment = comment;
    signal->set_info(info);
    return signal;
}

// Rows as "text" lines indented by depth, in tree order.
void dump(const Node* node, int depth, std::vector<std::string>& lines)
{
    for (const auto& child : node->children()) {
        lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + u8(child->value.text()));
        dump(child.get(), depth + 1, lines);
    }
}
std::vector<std::string> rows(const ImportDbcModel& model)
{
    std::vector<std::string> lines;
    dump(model.root(), 0, lines);
    return lines;
}
std::vector<int> states(const Node* node)
{
    std::vector<int> found;
    for (const Node* at = node; at != nullptr; at = at->parentNode())
        found.push_back(at->value.checkState);
    return found;
}

class ImportDbcModelTest : public zarn::test::TempDirTest {
protected:
    ImportDbcModelTest() : TempDirTest("dbc-model") {}

    // Powertrain: ECU sends Engine (0x064, signals b B a ab) and Alpha (0x020,
    // signal Speed); Vector__XXX sends Eec1 (extended 0x18FEF100, Torque); a
    // frame without sender, Zeta (0x010, Door).
    void fill(ImportDbcModel& model)
    {
        sdb::network& network = *model.database().add_network();
        network.set_name("Powertrain");
        sdb::frame* engine = frameOf(network, "Engine", 0x64, "ECU");
        engine->set_comment("engine frame");
        for (const char* name : {"b", "B", "a", "ab"})
            signalOf(*engine, name, std::string("about ") + name);
        signalOf(*frameOf(network, "Eec1", 0x80000000u | 0x18FEF100u, "Vector__XXX"), "Torque");
        signalOf(*frameOf(network, "Zeta", 0x10, ""), "Door");
        signalOf(*frameOf(network, "Alpha", 0x20, "ECU"), "Speed");
        model.buildTree();
    }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(zarn::toUtf8(at(name)), std::ios::binary) << text;
    }
    static Node* find(const ImportDbcModel& model, const std::string& text)
    {
        std::vector<Node*> pending{model.root()};
        while (!pending.empty()) {
            Node* at = pending.back();
            pending.pop_back();
            if (u8(at->value.text()) == text)
                return at;
            for (const auto& child : at->children())
                pending.push_back(child.get());
        }
        return nullptr;
    }
};

const char* kDbc = R"(VERSION ""

NS_ :

BS_:

BU_: ECU Body

BO_ 100 Engine: 8 ECU
 SG_ RPM : 0|16@1+ (1,0) [0|8000] "rpm" Body
 SG_ Mode : 16|2@1+ (1,0) [0|3] "" Body

BO_ 2566844672 Eec1: 8 Vector__XXX
 SG_ Torque : 0|8@1+ (0.5,0) [0|100] "%" Body

CM_ BO_ 100 "engine frame";
CM_ SG_ 100 RPM "engine speed";
VAL_ 100 Mode 0 "Off" 1 "On" ;
)";

TEST_F(ImportDbcModelTest, RowsShowNetworksNodesMessagesAndSignalsSorted)
{
    ImportDbcModel model;
    fill(model);
    EXPECT_EQ(rows(model), (std::vector<std::string>{
                               "Powertrain",
                               "  Default Node",
                               "    Eec1 (0x18FEF100)",
                               "      Torque",
                               "  ECU",
                               "    Alpha (0x020)",
                               "      Speed",
                               "    Engine (0x064)",
                               "      B",
                               "      a",
                               "      ab",
                               "      b",
                               "  No Tx Node Assigned",
                               "    Zeta (0x010)",
                               "      Door",
                           }));
    EXPECT_EQ(model.messageCount(), 4);
    EXPECT_EQ(model.signalCount(), 7);
    EXPECT_TRUE(model.hasNetworks());

    // Text, comment, check state and icon name through the model's roles.
    const Node* engine = find(model, "Engine (0x064)");
    ASSERT_TRUE(engine);
    const zarn::ModelIndex index = model.indexOfNode(engine);
    EXPECT_EQ(u8(model.text(index, zarn::kDisplayRole)), "Engine (0x064)");
    EXPECT_EQ(u8(model.value(index, zarn::kToolTipRole).toString()), "engine frame");
    EXPECT_EQ(model.value(index, zarn::kCheckStateRole).toInt(), 1);
    EXPECT_EQ(u8(model.value(index, zarn::kIconRole).toString()), "can-message.png");
    EXPECT_TRUE(model.flags(index).testFlag(zarn::ModelFlag::Checkable));
    const std::pair<const char*, const char*> icons[] = {
        {"Powertrain", "can-bus.png"}, {"ECU", "can-node.png"}, {"Speed", "can-signal.png"}};
    for (const auto& [row, icon] : icons)
        EXPECT_EQ(u8(model.value(model.indexOfNode(find(model, row)), zarn::kIconRole).toString()), icon) << row;
    EXPECT_EQ(u8(model.value(model.indexOfNode(find(model, "a")), zarn::kToolTipRole).toString()), "about a");
}

TEST_F(ImportDbcModelTest, TicksCascadeAndSelectTheDatabase)
{
    ImportDbcModel model;
    fill(model);
    sdb::network& network = *model.database().network_at(0);
    Node* a = find(model, "a");
    const auto* signalA = std::get<sdb::signal*>(a->value.object);

    // Unticking one signal leaves its message, node, network and root partly checked.
    model.setChecked(a->value, 0);
    EXPECT_EQ(states(a), (std::vector<int>{0, 2, 2, 2, 2}));
    EXPECT_FALSE(signalA->selected());
    EXPECT_TRUE(signalA->get_frame()->selected());
    model.setChecked(a->value, 1);
    EXPECT_EQ(states(a), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(signalA->selected());

    // A node's frames and their signals follow it; through the model's role too.
    Node* ecu = find(model, "ECU");
    ASSERT_TRUE(model.setValue(model.indexOfNode(ecu), zarn::kCheckStateRole, zarn::Variant(0)));
    EXPECT_EQ(find(model, "Alpha (0x020)")->value.checkState, 0);
    EXPECT_FALSE(std::get<sdb::frame*>(find(model, "Alpha (0x020)")->value.object)->selected());
    EXPECT_FALSE(signalA->selected());
    EXPECT_TRUE(std::get<sdb::frame*>(find(model, "Zeta (0x010)")->value.object)->selected());

    // The network unticked, one signal ticked: exactly that signal and its frame.
    model.setChecked(find(model, "Powertrain")->value, 0);
    EXPECT_FALSE(network.selected());
    model.setChecked(find(model, "Torque")->value, 1);
    std::set<std::string> selected;
    for (size_t f = 0; f < network.frame_count(); ++f)
        for (size_t s = 0; s < network.frame_at(f)->signal_count(); ++s)
            if (network.frame_at(f)->selected() && network.frame_at(f)->signal_at(s)->selected())
                selected.insert(network.frame_at(f)->signal_at(s)->info().name);
    EXPECT_EQ(selected, std::set<std::string>{"Torque"});
    EXPECT_TRUE(network.selected());
    EXPECT_EQ(model.root()->value.checkState, 2);
}

TEST_F(ImportDbcModelTest, MessageRowsCollapseInALargeDatabase)
{
    struct Case {
        int messages;
        int signalsEach;
        bool expanded;
    };
    for (const Case c : {Case{4, 5, true}, Case{4, 6, false}, Case{5, 1, false}, Case{1, 23, true}}) {
        SCOPED_TRACE(c.messages * 100 + c.signalsEach);
        ImportDbcModel model;
        sdb::network& network = *model.database().add_network();
        for (int m = 0; m < c.messages; ++m) {
            sdb::frame* frame = frameOf(network, "M" + std::to_string(m), static_cast<uint32_t>(m), "ECU");
            for (int s = 0; s < c.signalsEach; ++s)
                signalOf(*frame, "S" + std::to_string(s));
        }
        model.buildTree();
        EXPECT_EQ(model.isExpanded(model.indexOfNode(find(model, "M0 (0x000)"))), c.expanded);
        EXPECT_TRUE(model.isExpanded(model.indexOfNode(find(model, "ECU"))));
        EXPECT_TRUE(model.isExpanded(model.indexOfNode(find(model, "S0"))));
    }
}

TEST_F(ImportDbcModelTest, NodeSearchAndSubtreeState)
{
    // kind:id rows; the search tries a row's children before going into them.
    int ids[4] = {};
    auto make = [](int kind, const void* id) {
        ImportDbcNode value;
        value.kind = kind;
        value.object = static_cast<sdb::signal*>(const_cast<void*>(id));
        return zarn::RCPtr<Node>(new Node(value));
    };
    zarn::RCPtr<Node> top(new Node());
    ImportDbcModel model;
    Node* first = model.insertNode(top.get(), -1, make(3, &ids[0]));
    Node* deepAny = model.insertNode(first, -1, make(0xFF, &ids[1]));
    Node* laterAny = model.insertNode(top.get(), -1, make(0xFF, &ids[2]));
    Node* deepSignal = model.insertNode(deepAny, -1, make(5, &ids[3]));
    EXPECT_EQ(ImportDbcModel::findNode(top.get(), 0xFF, &ids[1]), laterAny);
    EXPECT_EQ(ImportDbcModel::findNode(top.get(), 0xFF, nullptr), laterAny);
    EXPECT_EQ(ImportDbcModel::findNode(top.get(), 5, &ids[3]), deepSignal);
    EXPECT_EQ(ImportDbcModel::findNode(top.get(), 5, &ids[2]), nullptr);
    EXPECT_EQ(ImportDbcModel::findNode(first, 3, &ids[0]), nullptr);

    ImportDbcModel::setSubtreeState(first, 0);
    EXPECT_EQ(first->value.checkState, 1);
    EXPECT_EQ(deepAny->value.checkState, 0);
    EXPECT_EQ(deepSignal->value.checkState, 0);
    EXPECT_EQ(laterAny->value.checkState, 1);
}

TEST_F(ImportDbcModelTest, ATextFileAndItsProtectedContainerGiveTheSameTree)
{
    write("plain.dbc", kDbc);
    ASSERT_TRUE(importtest::writeProtectedCanFile(at("locked.dbc"), kDbc));
    ImportDbcModel plain;
    plain.load(at("plain.dbc"));
    ImportDbcModel locked;
    locked.load(at("locked.dbc"));
    EXPECT_FALSE(plain.isProtected());
    EXPECT_TRUE(locked.isProtected());
    EXPECT_EQ(u8(plain.path()), u8(at("plain.dbc")));

    // The same rows, except that protected messages show no identifier; the
    // network has no name, so the row shows the file's.
    std::vector<std::string> expected = rows(plain);
    EXPECT_EQ(expected.front(), "plain.dbc");
    expected.front() = "locked.dbc";
    for (std::string& line : expected)
        if (const size_t at = line.find(" (0x"); at != std::string::npos)
            line.erase(at);
    EXPECT_EQ(rows(locked), expected);
    EXPECT_EQ(locked.signalCount(), 3);
    EXPECT_EQ(locked.messageCount(), 2);
    EXPECT_EQ(u8(find(locked, "RPM")->value.comment()), "engine speed");
}

// A row a view still holds when another file is opened reads its comment
// from no database: the old file's objects are gone with it.
TEST_F(ImportDbcModelTest, ARowHeldPastAReloadReadsNoComment)
{
    write("first.dbc", kDbc);
    write("second.dbc", "VERSION \"\"\n\nBU_: ECU\n\nBO_ 512 Other: 8 ECU\n SG_ Gear : 0|8@1+ (1,0) [0|255] \"\" ECU\n");
    ImportDbcModel model;
    model.load(at("first.dbc"));
    const zarn::RCPtr<Node> held(find(model, "RPM"));
    ASSERT_TRUE(held);
    EXPECT_EQ(u8(held->value.comment()), "engine speed");
    model.load(at("second.dbc"));
    ASSERT_TRUE(find(model, "Gear"));
    EXPECT_EQ(find(model, "RPM"), nullptr);
    EXPECT_EQ(held->value.identifier(), nullptr);
    EXPECT_EQ(u8(held->value.comment()), "");
}

// A socket in the folder: a file that open refuses whoever runs the test.
void makeSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

TEST_F(ImportDbcModelTest, LoadFailuresNameTheFileAndLeaveTheTree)
{
    write("version.dbc", "VERSION \"\"\n");
    write("wide.dbc", "BO_ 100 Wide: 8 ECU\n SG_ Far : 70000|8@1+ (1,0) [0|1] \"\" ECU\n");
    write("plain.dbc", kDbc);
    write("empty.dbc", "");
    write("blank.dbc", "\n  \r\n\t\n");
    write("garbage.dbc", "\n\x01\x02 not a database \xff\n\x89PNG");
    std::filesystem::create_directory(file("folder.dbc"));
    makeSocket(file("socket.dbc"));
    const auto path = [this](const char* name) { return u8(at(name)); };
    struct Case {
        const char* file;
        std::string message;
    };
    const Case cases[] = {
        {"missing.dbc", "Error opening file\n" + path("missing.dbc") + ": No such file or directory"},
        {"folder.dbc", "Error opening file\n" + path("folder.dbc") + ": Is a directory"},
        {"socket.dbc", "Error opening file\n" + path("socket.dbc") + ": No such device or address"},
        {"empty.dbc", "No CAN networks present in this file.\n" + path("empty.dbc") + " is empty."},
        {"blank.dbc", "No CAN networks present in this file.\n" + path("blank.dbc") + " holds only blank lines."},
        {"garbage.dbc", "No CAN networks present in this file.\n" + path("garbage.dbc") +
                            ", line 2: not a DBC text; a line that starts with a DBC keyword (VERSION, BU_:, BO_ ...) "
                            "was expected."},
        {"version.dbc", "No CAN networks present in this file.\n" + path("version.dbc") + " has no BU_: or BO_ line."},
        {"wide.dbc", "wide.dbc, line 2: start bit 70000 does not fit in 16 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImportDbcModel model;
        model.load(at("plain.dbc"));
        const std::vector<std::string> before = rows(model);
        try {
            model.load(at(c.file));
            ADD_FAILURE() << "no exception";
        } catch (const zarn::Exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(rows(model), before);
    }
    // A number past its field is refused with the file and its line.
    ImportDbcModel refused;
    try {
        refused.load(zarn::fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/reader/identifier-past-32-bits.dbc"));
        ADD_FAILURE() << "no exception";
    } catch (const zarn::Exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "identifier-past-32-bits.dbc, line 8: frame identifier 4294967396 does not fit in 32 bits");
    }
    EXPECT_FALSE(refused.hasNetworks());
    // A damaged container is no protected file.
    write("damaged.dbc", "OPALITE garbage");
    ImportDbcModel model;
    EXPECT_THROW(model.load(at("damaged.dbc")), zarn::Exception);
}

// A real file of 26 messages with a comment left open after the twelfth:
// every message stays on offer, and the warning names the comment's line.
TEST_F(ImportDbcModelTest, ACommentLeftOpenInARealFileKeepsEveryMessage)
{
    std::ifstream in(std::string(VANTIC_TEST_DATA_DIR) + "/opendbc/dbc__toyota_prius_2010_pt.dbc", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("BO_ "); }), 26);
    size_t frames = 0;
    size_t at = 0;
    while (at < lines.size() && !(lines[at].starts_with("BO_ ") && ++frames == 13))
        ++at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "CM_ BO_ 100 \"never closed");
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    write("prius.dbc", text);

    ImportDbcModel model;
    model.load(this->at("prius.dbc"));
    EXPECT_EQ(model.messageCount(), 26);
    const std::string line = std::to_string(at + 1);
    EXPECT_EQ(model.warnings().size(), 1u);
    ASSERT_FALSE(model.warnings().empty());
    EXPECT_EQ(u8(model.warnings().front()), "prius.dbc, line " + line +
                                                 ": the comment has no closing quote; it ends before line " +
                                                 std::to_string(at + 2));
}

// Long names that writers keep in attributes are the rows' texts.
TEST_F(ImportDbcModelTest, LongNamesAreTheRowsTexts)
{
    ImportDbcModel model;
    model.load(zarn::fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/cantools/mod_name_len_src.dbc"));
    EXPECT_EQ(rows(model), (std::vector<std::string>{"mod_name_len_src.dbc", "  Node_will_be_shortened_456789_12ZZZZ",
                                                     "    Msg_will_be_shortened_3456789_12YYYY (0x001)",
                                                     "      Sig_will_be_shortened_3456789_12XXXX"}));
    EXPECT_TRUE(model.warnings().empty());
}

// Rows are sorted from the database's UTF-8 names, yet in the order of the
// UTF-16 texts they show: a character past U+FFFF before U+E000 to U+FFFF,
// names alike in their first bytes and names that begin another, where the
// identifier's " (0x" decides.
TEST_F(ImportDbcModelTest, RowsSortAsTheirTextsWhateverTheirBytes)
{
    const std::vector<std::string> names = {
        "\xEE\x80\x80 private", "\xF0\x9F\x98\x80 face", "\xEF\xBF\xBD mark", "\xE2\x82\xAC euro", "Zed",
        "LongMessageNameAlike_Beta", "LongMessageNameAlike_Alpha", "LongMessageNameAlike", "AB", "AB\x01", "AB!",
        "ABC", "A", "\xC3\xA9t\xC3\xA9", "e",
    };
    ImportDbcModel model;
    sdb::network& network = *model.database().add_network();
    network.set_name("Bus");
    uint32_t id = 0x100;
    sdb::frame* holder = frameOf(network, "Holder", 0x7FF, "ECU");
    for (const std::string& name : names) {
        signalOf(*frameOf(network, name, id, "ECU"), "S");
        signalOf(*holder, name);
        id += 0x10;
    }
    model.buildTree();

    const auto sortedTexts = [](std::vector<zarn::String> texts) {
        std::stable_sort(texts.begin(), texts.end(), [](const zarn::String& a, const zarn::String& b) {
            return std::u16string_view(a) < std::u16string_view(b);
        });
        std::vector<std::string> shown;
        for (const zarn::String& text : texts)
            shown.push_back(u8(text));
        return shown;
    };
    const auto childTexts = [](const Node* node) {
        std::vector<std::string> shown;
        for (const auto& child : node->children())
            shown.push_back(u8(child->value.text()));
        return shown;
    };
    const Node* ecu = find(model, "ECU");
    ASSERT_TRUE(ecu);
    std::vector<zarn::String> messages;
    for (const auto& child : ecu->children())
        messages.push_back(child->value.text());
    EXPECT_EQ(childTexts(ecu), sortedTexts(messages));
    EXPECT_EQ(childTexts(ecu).front(), "A (0x1C0)");

    const Node* holderRow = find(model, "Holder (0x7FF)");
    ASSERT_TRUE(holderRow);
    std::vector<zarn::String> signals;
    for (const std::string& name : names)
        signals.push_back(zarn::fromUtf8(name));
    const std::vector<std::string> shown = childTexts(holderRow);
    EXPECT_EQ(shown, sortedTexts(signals));
    const std::vector<std::string> last(shown.end() - 4, shown.end());
    EXPECT_EQ(last, (std::vector<std::string>{"\xE2\x82\xAC euro", "\xF0\x9F\x98\x80 face", "\xEE\x80\x80 private",
                                              "\xEF\xBF\xBD mark"}));
}

TEST(ObdiiChannelName, SuffixTokensAndThePid)
{
    struct Case {
        const char* name;
        uint32_t number;
        std::string base;
        int mode, length;
        bool high;
        uint32_t pid;
    };
    const Case cases[] = {
        {"RPM_OBDXX_M1_L2_H", 0x1000C, "RPM", 1, 2, true, 0x1000C},
        {"RPM_OBDXX_M22__L4", 0x1234567, "RPM", 0x22, 4, false, 0x234567},
        {"Coolant Temp", 0x405, "Coolant Temp", 1, 0, true, 0x005},
        {"Speed", 0x00D, "Speed", 1, 0, false, 0x00D},
        {"Load_OBDXX_", 4, "Load", 1, 0, false, 4},
        {"X_OBDXX_Q9_M", 1, "X", 0, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const can::ObdiiChannelName parsed = can::parseObdiiChannelName(c.name, c.number);
        EXPECT_EQ(parsed.baseName, c.base);
        EXPECT_EQ(parsed.mode, c.mode);
        EXPECT_EQ(parsed.length, c.length);
        EXPECT_EQ(parsed.highByte, c.high);
        EXPECT_EQ(parsed.pid, c.pid);
        EXPECT_EQ(parsed.leading, 0);
    }
}

} // namespace
