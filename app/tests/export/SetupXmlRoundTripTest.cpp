// File > Export Setup to XML..., File > Import Setup from XML... and the
// export once more, as a user runs them on the real main frame with the
// program's own services and checks: a new setup of every display type and
// the project's setups listed here come back as the same document (but for
// the two file attributes), and no exchange files a message. A setup of a
// display the exchange has no name for is refused with a box.

#include "ExchangeProgramTest.h"
#include "SetupXmlTestText.h"

#include <setup/document/SetupFileTypes.h>

#include "../setuptab/MainFrameProgramTest.h"
#include "export/SetupExchangeCommands.h"
#include "files/SetupFileCommands.h"
#include "frame/ProgramServices.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/os/Folders.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace exporttest;
namespace fs = std::filesystem;
namespace ex = vantic::exporting;

namespace {

// The file questions answered with fixed paths; a report is counted and
// answered with OK, its messages are in the log beside the XML file.
class AnsweringExchangeUi : public ex::SetupExchangeUi {
public:
    zarn::String importAnswer;
    zarn::String exportAnswer;
    std::vector<std::string> reports;

    zarn::String askImportPath(wxWindow*, const zarn::String&, const zarn::String&) override { return importAnswer; }
    zarn::String askExportPath(wxWindow*, const zarn::String&, const zarn::String&, const zarn::String&) override
    {
        return exportAnswer;
    }
    int showReport(wxWindow*, const zarn::gui::wx::TaskDialogParams& description) override
    {
        reports.push_back(zarn::toUtf8(description.instruction));
        return wxID_OK;
    }
    void openLog(const zarn::String&) override {}
};

// Setups the project keeps for its tests and as samples.
fs::path projectSetup(const char* folder, const char* name)
{
    return fs::path(folder) / name;
}

class SetupXmlRoundTripTest : public ExchangeProgramTest<AnsweringExchangeUi> {
protected:
    void SetUp() override
    {
        vantic::frame::installProgramServices();
        ExchangeProgramTest::SetUp();
    }
    void TearDown() override
    {
        if (mainFrame_ != nullptr && mainFrame_->setup())
            mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        ExchangeProgramTest::TearDown();
    }

    // File > Open of a copy of the file; what the open itself asks (a
    // refused repair) is not this test's.
    void openCopy(const fs::path& setup)
    {
        const fs::path copy = scratch_ / setup.filename();
        fs::copy_file(setup, copy, fs::copy_options::overwrite_existing);
        mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        const int suppressed = std::exchange(zarn::gui::wx::messageBoxSuppressCount(), 1);
        ASSERT_TRUE(mainFrame_->openSetupFile(zarn::fromUtf8(copy.string())));
        zarn::gui::wx::messageBoxSuppressCount() = suppressed;
        zarn::test::drainEvents();
    }
    // What a File > Export Setup to XML... of the open setup writes, and its log.
    std::string exportOpen(const fs::path& xml, std::string& log)
    {
        ui_.exportAnswer = zarn::fromUtf8(xml.string());
        // A failed export is a box; none may come.
        const zarn::test::MessageBoxAnswers boxes({});
        EXPECT_TRUE(trigger("actions/exportXml"));
        log = readAll(xml.string() + ".log");
        return withoutFileNames(readAll(xml.string()));
    }
    // File > Import Setup from XML... of the file, the open setup let go.
    void importFile(const fs::path& xml, std::string& log)
    {
        mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        ui_.importAnswer = zarn::fromUtf8(xml.string());
        const zarn::test::MessageBoxAnswers boxes({});
        EXPECT_TRUE(trigger("actions/importXml"));
        log = readAll(xml.string() + ".log");
    }
    // Export, import of that document, export again: the same document, no messages.
    void roundTrip(const std::string& name)
    {
        const fs::path first = scratch_ / (name + ".xml");
        const fs::path again = scratch_ / (name + "-imported.xml");
        std::string exportLog;
        const std::string written = exportOpen(first, exportLog);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(exportLog, "");
        const fs::path read = scratch_ / (name + "-read.xml");
        fs::copy_file(first, read, fs::copy_options::overwrite_existing);
        std::string importLog;
        importFile(read, importLog);
        EXPECT_EQ(importLog, "");
        std::string againLog;
        const std::string rewritten = exportOpen(again, againLog);
        EXPECT_EQ(againLog, "");
        EXPECT_EQ(firstDifference(written, rewritten), "");
    }
};

} // namespace

TEST_F(SetupXmlRoundTripTest, ProjectSetupsComeBackTheSame)
{
    std::vector<fs::path> setups;
    for (const char* name : {"can-fd.vx6-43.zvs", "can-ids.vx24.zvs", "can-transmit.vx24.zvs", "events.ovkvx7.zvs",
                             "events.vx24.zvs", "gauges.vx34.zvs", "legacy.vx24.zvs", "legacy-ring.vx24.zvs",
                             "logic.vx24.zvs", "monitor.vx24.zvs"})
        setups.push_back(projectSetup(VANTIC_CHECK_FIXTURES_DIR, name));
    for (const fs::path& setup : setups) {
        SCOPED_TRACE(setup.filename().string());
        openCopy(setup);
        roundTrip(setup.stem().string());
    }
}

// The display-type table has no row for these models: nothing is written.
TEST_F(SetupXmlRoundTripTest, SetupOfADisplayWithoutANameIsRefused)
{
    for (const fs::path& setup : {projectSetup(VANTIC_APP_TEST_DATA, "design-demo.zvs"),
                                  projectSetup(VANTIC_CHECK_FIXTURES_DIR, "can-ids-twb8d.zvs")}) {
        SCOPED_TRACE(setup.filename().string());
        openCopy(setup);
        const fs::path xml = scratch_ / (setup.stem().string() + ".xml");
        ui_.exportAnswer = zarn::fromUtf8(xml.string());
        const zarn::test::MessageBoxAnswers boxes({wxID_OK});
        EXPECT_TRUE(trigger("actions/exportXml"));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"Unknown display type"});
        EXPECT_FALSE(fs::exists(xml));
    }
}

TEST_F(SetupXmlRoundTripTest, ANewSetupOfEveryDisplayTypeComesBackTheSame)
{
    std::set<uint16_t> types;
    for (const DisplayTypeRow& row : displayTypeTable())
        types.insert(row.typeId);
    for (const uint16_t type : types) {
        SCOPED_TRACE(type);
        mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        ASSERT_TRUE(mainFrame_->fileCommands().newSetup(type));
        zarn::test::drainEvents();
        roundTrip("new-" + std::to_string(type));
    }
}
