// The DBC import over a real setup: what is ticked is imported, progress,
// the port leaving OBD-II mode, Replace mode (the port keeps only what the
// file brings; other ports are asked), and a protected container's values.

#include "../dbc/CorpusFiles.h"
#include "ImportFixture.h"
#include "ProtectedCanFile.h"

#include <can/import/ImportDbc.h>
#include <can/import/ImportDbcModel.h>

#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <opalite/CanSource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

using namespace importtest;
using can::ImportCan;
using can::ImportDbc;
using can::ImportDbcModel;

namespace {

class ImportDbcTest : public ImportFixture {
protected:
    // One network; each message one signal named as given, on 0x100 + n.
    void fill(const std::vector<std::string>& names)
    {
        sdb::network& network = *dbModel->database().add_network();
        uint32_t id = 0x100;
        for (const std::string& name : names)
            addSignal(*addFrame(network, name + "Frame", id++), name, 0, 8);
        dbModel->buildTree();
    }
    void runImport(int mode, ImportCan::ConflictHandler handler = {}, std::vector<double>* progress = nullptr)
    {
        ImportDbc import(*dbModel, 0, mode, task(mode == 0 ? "Import CAN" : "Replace CAN"), std::move(handler));
        if (progress)
            import.progress().connect([progress](double value) { progress->push_back(value); });
        import.run();
    }
    ImportDbcModel::Node* row(const std::string& text) const
    {
        std::vector<ImportDbcModel::Node*> pending{dbModel->root()};
        while (!pending.empty()) {
            ImportDbcModel::Node* at = pending.back();
            pending.pop_back();
            if (utf8(at->value.text()) == text)
                return at;
            for (const auto& child : at->children())
                pending.push_back(child.get());
        }
        return nullptr;
    }

    std::unique_ptr<ImportDbcModel> dbModel = std::make_unique<ImportDbcModel>();
};

TEST_F(ImportDbcTest, TickedSignalsAreImportedWithProgress)
{
    open();
    fill({"A", "B", "C"});
    std::vector<double> progress;
    runImport(ImportDbc::ImportMode, {}, &progress);
    EXPECT_EQ(sources(0), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(progress.size(), 3u);
    const double expected[] = {0.33, 0.66, 1.0};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(progress[i], expected[i], 1e-9);
    EXPECT_EQ(lastStep(), "Import CAN data");
    history.undo();
    EXPECT_TRUE(sources(0).empty());
    EXPECT_FALSE(displayChild(TID_OUTPUT, "A"));
}

TEST_F(ImportDbcTest, UntickedRowsAreLeftOut)
{
    open();
    sdb::network& network = *dbModel->database().add_network();
    sdb::frame* engine = addFrame(network, "Engine", 0x100, 8, "ECU");
    addSignal(*engine, "RPM", 0, 16);
    addSignal(*engine, "Oil", 16, 8);
    addSignal(*addFrame(network, "Body", 0x200, 8, "BCM"), "Door", 0, 1);
    dbModel->buildTree();
    // A node unticked: its frames stay out. The network unticked and one
    // signal ticked again: exactly that one comes in.
    dbModel->setChecked(row("BCM")->value, 0);
    runImport(ImportDbc::ImportMode);
    EXPECT_EQ(sources(0), (std::vector<std::string>{"RPM", "Oil"}));
    history.undo();
    dbModel->setChecked(dbModel->root()->value, 0);
    dbModel->setChecked(row("Oil")->value, 1);
    runImport(ImportDbc::ImportMode);
    EXPECT_EQ(sources(0), std::vector<std::string>{"Oil"});
}

TEST_F(ImportDbcTest, AnObdiiPortReturnsToNormalModeFirst)
{
    open("vx24", [](setuptest::FileBuilder& f) {
        existingSignal(f, "port0", "Obd Speed");
        f.set<uint8_t>("connection0", VID_OBDII_PID, 1);
    });
    ASSERT_EQ(model->portMode(0), PortObdii);
    ScriptedHandler script;
    fill({"Speed"});
    runImport(ImportDbc::ImportMode, script.handler());
    EXPECT_EQ(model->portMode(0), PortCanReceive);
    EXPECT_EQ(sources(0), std::vector<std::string>{"Speed"});
    EXPECT_FALSE(displayChild(TID_OUTPUT, "Obd Speed"));
    EXPECT_TRUE(script.asked.empty());
    EXPECT_EQ(lastStep(), "Import CAN data");
    history.undo();
    EXPECT_EQ(model->portMode(0), PortObdii);
    EXPECT_EQ(sources(0), std::vector<std::string>{"Obd Speed"});
}

TEST_F(ImportDbcTest, ReplaceModeKeepsOnlyWhatTheFileBrings)
{
    open("vx24", [](setuptest::FileBuilder& f) {
        for (const char* name : {"A", "B", "C"})
            existingSignal(f, "port0", name);
    });
    fill({"B", "D"});
    ScriptedHandler script;
    runImport(ImportDbc::ReplaceMode, script.handler());
    EXPECT_TRUE(script.asked.empty());
    EXPECT_EQ(sources(0), (std::vector<std::string>{"B", "D"}));
    for (const char* gone : {"A", "C"})
        EXPECT_FALSE(displayChild(TID_OUTPUT, gone)) << gone;
    for (const char* kept : {"B", "D"}) {
        const RCPtr<SetupItem> channel = displayChild(TID_OUTPUT, kept);
        ASSERT_TRUE(channel) << kept;
        EXPECT_EQ(channel->getReference(1).get(), source(0, kept).get()) << kept;
    }
    EXPECT_EQ(lastStep(), "Import CAN data");
    history.undo();
    EXPECT_EQ(sources(0), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ImportDbcTest, ReplaceModeAsksAboutSourcesOfOtherPorts)
{
    struct Case {
        ImportCan::ResolutionResult answer;
        std::vector<std::string> port0;
        std::vector<std::string> port1;
    };
    const Case cases[] = {
        {{ImportCan::Replace, false}, {"B", "Shared"}, {}},
        {{ImportCan::Skip, false}, {"B"}, {"Shared"}},
        {{ImportCan::Rename, false}, {"B", "Shared (1)"}, {"Shared"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.resolution);
        open("vx24", [](setuptest::FileBuilder& f) {
            existingSignal(f, "port0", "B");
            existingSignal(f, "port1", "Shared");
        });
        dbModel = std::make_unique<ImportDbcModel>();
        fill({"B", "Shared"});
        ScriptedHandler script;
        script.answers = {c.answer};
        runImport(ImportDbc::ReplaceMode, script.handler());
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(utf8(script.asked[0].existingName), "Shared");
        EXPECT_EQ(utf8(script.asked[0].title), "Replace CAN");
        EXPECT_EQ(sources(0), c.port0);
        EXPECT_EQ(sources(1), c.port1);
        model->setUndoHandler(nullptr);
        model.reset();
    }
}

TEST_F(ImportDbcTest, AProtectedContainerWritesTheProtectedValues)
{
    open();
    const char* text = "BU_: ECU\n\nBO_ 2024 Engine: 8 ECU\n SG_ RPM : 7|16@0- (1,0) [0|8000] \"rpm\" ECU\n";
    ASSERT_TRUE(writeProtectedCanFile(at("locked.dbc"), text));
    dbModel->load(at("locked.dbc"));
    ASSERT_TRUE(dbModel->isProtected());
    runImport(ImportDbc::ImportMode);
    const RCPtr<SetupItem> rpm = source(0, "RPM");
    ASSERT_TRUE(rpm);
    EXPECT_EQ(read<uint16_t>(rpm, VID_PROTECTED_CANCODE), protectedCanCode16(uint16_t(0x7E8 << 5)));
    EXPECT_FALSE(rpm->hasValue(VID_CAN_OUTPUT));
    EXPECT_EQ(read<uint8_t>(rpm, VID_PROTECTED_LITTLE_ENDIAN), 0);
    EXPECT_EQ(read<uint8_t>(rpm, VID_PROTECTED_CAN_DBC_LENGTH), 16);
    EXPECT_EQ(read<uint8_t>(rpm, VID_PROTECTED_CAN_DBC_DATA_TYPE), 0);
    EXPECT_TRUE(rpm->hasValue(VID_PROTECTED_CAN_DBC_START_BIT));
    for (const uint16_t plain : {VID_BOOL, VID_CAN_DBC_START_BIT, VID_CAN_DBC_LENGTH, VID_CAN_DBC_DATA_TYPE})
        EXPECT_FALSE(rpm->hasValue(plain)) << plain;
}

// An import of many signals hands its items to the channel list in batches
// as it goes: the list ends with every imported channel once, in the order
// the setup holds them, the scaled and enumerated ones with their
// conversions, and one undo takes them all away again.
TEST_F(ImportDbcTest, ALargeImportListsEveryChannelInTheSetupsOrder)
{
    open("vx6-43");
    sdb::network& network = *dbModel->database().add_network();
    constexpr int kMessages = 300;
    for (int i = 0; i < kMessages; ++i) {
        sdb::frame& frame = *addFrame(network, "Frame" + std::to_string(i), 0x80000000u | (0x1000u + i));
        addSignal(frame, "Value" + std::to_string(i), 0, 16, [](sdb::signal_info& info) {
            info.factor = 0.1;
            info.offset = -40;
            info.unit = "km/h";
        });
        addSignal(frame, "State" + std::to_string(i), 16, 4, [](sdb::signal_info& info) {
            info.value_descriptions = {{0, "Off"}, {1, "On"}};
        });
    }
    dbModel->buildTree();
    runImport(ImportDbc::ImportMode);
    ASSERT_EQ(sources(0).size(), 2u * kMessages);

    // The list shows each source's own channel ("Value0 - CAN") and each
    // channel reading it ("Value0").
    auto& list = dynamic_cast<channels::UnifiedChannelModel&>(model->channelModel());
    const auto imported = [](const std::string& name) {
        return name.starts_with("Value") || name.starts_with("State");
    };
    const auto listed = [&] {
        std::vector<std::string> names;
        for (size_t row = 0; row < list.size(); ++row)
            if (const std::string name = utf8(list.at(row)->name()); imported(name))
                names.push_back(name);
        return names;
    };
    std::vector<std::string> held;
    for (const std::string& name : sources(0))
        held.push_back(name + " - CAN");
    for (const std::string& name : displayNames(TID_OUTPUT))
        if (imported(name) && !name.ends_with(":Value"))
            held.push_back(name);
    ASSERT_EQ(held.size(), 4u * kMessages);
    EXPECT_EQ(listed(), held);
    for (int i = 0; i < kMessages; i += 97) {
        const channels::UnifiedChannel* value = list.findByName(zarn::fromUtf8("Value" + std::to_string(i)));
        ASSERT_TRUE(value);
        EXPECT_EQ(utf8(value->units().toString()), "speed:km/h");
        EXPECT_TRUE(list.findByName(zarn::fromUtf8("State" + std::to_string(i))));
    }

    history.undo();
    EXPECT_TRUE(sources(0).empty());
    EXPECT_TRUE(listed().empty());
    history.redo();
    EXPECT_EQ(listed(), held);
}

TEST_F(ImportDbcTest, AnUnknownModeIsRefused)
{
    open();
    EXPECT_THROW(ImportDbc(*dbModel, 0, 2, task(), {}), std::domain_error);
}

} // namespace

namespace {

std::string fixturePath(const char* name) { return std::string(VANTIC_TEST_DATA_DIR) + "/reader/" + name; }

// The texts of a text table's entries, in order.
std::vector<std::string> entryTexts(const std::vector<RCPtr<SetupItem>>& entries)
{
    std::vector<std::string> texts;
    for (const RCPtr<SetupItem>& entry : entries) {
        std::string text;
        entry->getUtf8(VID_VARSTR, text);
        texts.push_back(text);
    }
    return texts;
}

// Writers wrap long statements: a value table, an enumeration's labels, an
// attribute value and a comment continued on the next lines are read to
// their ';', so every value description arrives and the frame format's
// label at index 14 makes its message CAN FD.
TEST_F(ImportDbcTest, AStatementContinuedOnTheNextLinesIsReadToItsSemicolon)
{
    dbModel->load(zarn::fromUtf8(fixturePath("statements-over-lines.dbc")));
    EXPECT_TRUE(dbModel->warnings().empty()) << utf8(dbModel->warnings().front());
    const sdb::network& network = *dbModel->database().network_at(0);
    const sdb::frame* transmission = network.find_frame(100);
    ASSERT_NE(transmission, nullptr);
    EXPECT_EQ(transmission->comment(), "Gear selector\nand drive mode");
    EXPECT_EQ(transmission->find_signal("Gear")->info().comment, "Selected gear, as the driver chose it");
    ASSERT_NE(transmission->attributes().find("GenMsgCycleTime"), nullptr);
    EXPECT_EQ(transmission->attributes().find("GenMsgCycleTime")->number, 20);
    ASSERT_EQ(dbModel->database().find_attribute_definition("VFrameFormat")->labels.size(), 16u);
    EXPECT_TRUE(network.find_frame(200)->is_fd());

    open("vx6-43");
    runImport(ImportDbc::ImportMode);
    EXPECT_EQ(sources(0), (std::vector<std::string>{"Gear", "Mode", "Ratio", "Pressure"}));
    const RCPtr<SetupItem> gear = displayChild(TID_BIT_STRING, "Gear");
    const RCPtr<SetupItem> mode = displayChild(TID_BIT_STRING, "Mode");
    ASSERT_TRUE(gear && mode);
    EXPECT_EQ(entryTexts(children(gear, TID_GROUP)),
              (std::vector<std::string>{"Park", "Reverse", "Neutral", "Drive", "Sport"}));
    EXPECT_EQ(entryTexts(children(mode, TID_GROUP)), (std::vector<std::string>{"Eco", "Normal", "Sport", "Track"}));
    EXPECT_EQ(read<uint16_t>(source(0, "Pressure"), VID_PROTOCOL_TYPE), 2);
}

// A second message under one identifier, an identifier past 29 bits and a
// range limit past a double's are each told of by line; the second message
// is left out, so the identifier's comments go to the one message it names.
TEST_F(ImportDbcTest, NumbersPastTheirFieldAndASecondMessageOfAnIdentifierAreToldByLine)
{
    dbModel->load(zarn::fromUtf8(fixturePath("numbers-past-their-field.dbc")));
    std::vector<std::string> warnings;
    for (const zarn::String& warning : dbModel->warnings())
        warnings.push_back(utf8(warning));
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "numbers-past-their-field.dbc, line 7: signal Torque: minimum -1e309 is out of the range of a "
                  "number; -1.7976931348623157e+308 is taken",
                  "numbers-past-their-field.dbc, line 7: signal Torque: maximum 1e309 is out of the range of a "
                  "number; 1.7976931348623157e+308 is taken",
                  "numbers-past-their-field.dbc, line 9: message EngineCopy: identifier 100 is defined again (first "
                  "on line 5); this definition and its signals are skipped",
                  "numbers-past-their-field.dbc, line 12: message Wide: identifier 4294967295 does not fit in 29 bits "
                  "after its extended flag (bit 31); it is taken as the extended identifier 0x1FFFFFFF",
              }));
    const sdb::network& network = *dbModel->database().network_at(0);
    ASSERT_EQ(network.frame_count(), 2u);
    const sdb::frame& engine = *network.frame_at(0);
    EXPECT_EQ(engine.name(), "Engine");
    EXPECT_EQ(engine.comment(), "engine frame");
    EXPECT_EQ(engine.find_signal("RPM")->info().comment, "engine speed");
    EXPECT_EQ(engine.find_signal("Torque")->info().minimum, -DBL_MAX);
    EXPECT_EQ(engine.find_signal("Torque")->info().maximum, DBL_MAX);
    EXPECT_TRUE(row("Wide (0x1FFFFFFF)"));
    EXPECT_FALSE(row("EngineCopy (0x064)"));

    open();
    runImport(ImportDbc::ImportMode);
    EXPECT_EQ(sources(0), (std::vector<std::string>{"RPM", "Torque", "Flag"}));
}

// A J1939 database from the most used DBC editor: the message it keeps the
// signals of no message in is neither offered nor imported, and the real
// message of extended identifier 0 written after it keeps its signals,
// comment and cycle time.
TEST_F(ImportDbcTest, TheContainerOfUnusedSignalsIsNoMessage)
{
    dbModel->load(zarn::fromUtf8(fixturePath("independent-signals.dbc")));
    EXPECT_TRUE(dbModel->warnings().empty()) << utf8(dbModel->warnings().front());
    EXPECT_EQ(dbModel->messageCount(), 1);
    EXPECT_EQ(dbModel->signalCount(), 3);
    ImportDbcModel::Node* tsc1 = row("TSC1 (0x00000000)");
    ASSERT_TRUE(tsc1);
    EXPECT_EQ(utf8(tsc1->value.comment()), "Torque/Speed Control 1");
    EXPECT_EQ(tsc1->value.checkState, 1);
    EXPECT_EQ(utf8(tsc1->parentNode()->value.text()), "Equipment");
    EXPECT_FALSE(row("VECTOR__INDEPENDENT_SIG_MSG (0x00000000)"));
    EXPECT_FALSE(row("UnusedSignal"));
    EXPECT_FALSE(row("Default Node"));
    const sdb::frame& frame = *dbModel->database().network_at(0)->frame_at(0);
    ASSERT_NE(frame.attributes().find("GenMsgCycleTime"), nullptr);
    EXPECT_EQ(frame.attributes().find("GenMsgCycleTime")->number, 10);

    open();
    runImport(ImportDbc::ImportMode);
    EXPECT_EQ(sources(0), (std::vector<std::string>{"EngineOverrideControlMode", "EngineRequestedSpeed",
                                                    "EngineRequestedTorque"}));
    const RCPtr<SetupItem> speed = source(0, "EngineRequestedSpeed");
    // Extended identifier 0: the extended value, and no standard one.
    EXPECT_EQ(read<uint32_t>(speed, VID_EXT_CAN_OUTPUT), 0u);
    EXPECT_FALSE(read<uint16_t>(speed, VID_CAN_OUTPUT));
    std::string comment;
    speed->getUtf8(VID_COMMENT, comment);
    EXPECT_EQ(comment, "Engine speed the engine is asked to hold or not to exceed");
}

// Inside quotes no line is a keyword, an attribute runs to its ';' over a
// line that starts with one, and backslashes stay as written: the comments
// are whole and no message is made of their lines.
TEST_F(ImportDbcTest, LinesInsideAStatementMakeNoMessages)
{
    dbModel->load(zarn::fromUtf8(fixturePath("keywords-in-quotes.dbc")));
    EXPECT_TRUE(dbModel->warnings().empty()) << utf8(dbModel->warnings().front());
    EXPECT_EQ(dbModel->messageCount(), 2);
    ImportDbcModel::Node* transmission = row("Transmission (0x064)");
    ASSERT_TRUE(transmission);
    EXPECT_EQ(utf8(transmission->value.comment()), "Release notes:\nBO_ 300 was the old identifier of this frame\n"
                                                 "SG_ Gear moved from byte 1\nVAL_ table extended");
    ImportDbcModel::Node* brakes = row("Brakes (0x066)");
    ASSERT_TRUE(brakes);
    EXPECT_EQ(utf8(brakes->value.comment()), "exported from C:\\dbc\\");
    EXPECT_FALSE(row("was (0x12C)"));
    EXPECT_FALSE(row("250 (0x066)"));
    const sdb::frame* frame = dbModel->database().network_at(0)->find_frame(102);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->attributes().find("GenMsgCycleTime"), nullptr);
    EXPECT_EQ(frame->attributes().find("GenMsgCycleTime")->number, 250);

    open();
    runImport(ImportDbc::ImportMode);
    EXPECT_EQ(sources(0), (std::vector<std::string>{"Gear", "Pressure"}));
    std::string comment;
    source(0, "Gear")->getUtf8(VID_COMMENT, comment);
    EXPECT_EQ(comment, "the driver's \"selected\" gear");
    const RCPtr<SetupItem> gear = displayChild(TID_BIT_STRING, "Gear");
    ASSERT_TRUE(gear);
    EXPECT_EQ(entryTexts(children(gear, TID_GROUP)), (std::vector<std::string>{"Park", "Reverse", "Neutral", "Drive"}));
}

// A file a Windows editor wrote in Windows-1252: "°C" is the byte 0xB0, and
// the unit, the names, comments and value descriptions arrive as written.
TEST_F(ImportDbcTest, AWindows1252FileImportsItsTextsAndUnits)
{
    dbModel->load(zarn::fromUtf8(fixturePath("windows-1252.dbc")));
    EXPECT_TRUE(dbModel->warnings().empty()) << utf8(dbModel->warnings().front());
    ImportDbcModel::Node* motor = row("Motor (0x500)");
    ASSERT_TRUE(motor);
    EXPECT_EQ(utf8(motor->value.comment()), "K\u00fchlung und \u00d6l \u2013 Werte in \u00b0C");
    ImportDbcModel::Node* coolant = row("Kuehlmittel");
    ASSERT_TRUE(coolant);
    EXPECT_EQ(utf8(coolant->value.comment()), "K\u00fchlmitteltemperatur am Motoraustritt");
    EXPECT_TRUE(row("\u00d6ldruck"));

    open("vx6-43");
    ImportDbc import(*dbModel, 0, ImportDbc::ImportMode, task(), {});
    import.run();
    EXPECT_TRUE(import.unknownUnits().empty()) << utf8(import.unknownUnits().front().text);
    EXPECT_EQ(sources(0), (std::vector<std::string>{"Kuehlmittel", "\u00d6ldruck", "Zustand"}));
    std::string units;
    displayChild(TID_OUTPUT, "Kuehlmittel")->getUtf8(VID_UNITS, units);
    // The byte 0xB0 read as the degree sign names the unit: it is taken with its quantity.
    EXPECT_EQ(units, "temperature:C");
    const RCPtr<SetupItem> state = displayChild(TID_BIT_STRING, "Zustand");
    ASSERT_TRUE(state);
    EXPECT_EQ(entryTexts(children(state, TID_GROUP)),
              (std::vector<std::string>{"Aus", "Bereit", "\u00dcberhitzt", "St\u00f6rung"}));
}

// Every corpus file opens (or names its file and line, or has no message of
// its own), and on a display with
// CAN FD every signal of it becomes a source, duplicates kept under new names.
TEST_F(ImportDbcTest, EveryCorpusFileOpensAndImportsWhole)
{
    const std::vector<std::filesystem::path> files = cantest::corpusDbcFiles();
    ASSERT_GE(files.size(), 100u);
    size_t opened = 0;
    size_t withoutNetworks = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        dbModel = std::make_unique<ImportDbcModel>();
        try {
            dbModel->load(zarn::fromUtf8(file.string()));
        } catch (const zarn::Exception& error) {
            // A few files only import others and hold no message of their own.
            const std::string message = error.what();
            if (message == "No CAN networks present in this file.\n" + file.string() + " has no BU_: or BO_ line.")
                ++withoutNetworks;
            else
                EXPECT_EQ(message.rfind(file.filename().string() + ", line ", 0), 0u) << message;
            continue;
        }
        ++opened;
        open("vx6-43");
        ScriptedHandler script;
        script.answers = {{ImportCan::Rename, true}};
        runImport(ImportDbc::ImportMode, script.handler());
        EXPECT_EQ(sources(0).size(), static_cast<size_t>(dbModel->signalCount()));
        model->setUndoHandler(nullptr);
        model.reset();
    }
    EXPECT_LE(withoutNetworks, 8u);
    EXPECT_GE(opened, files.size() - 10);
}

} // namespace
