// File > Export Setup to XML..., File > Import Setup from XML... and the
// export once more, as a user runs them on the real main frame with the
// program's own services and checks: a new setup of every display type and
// every setup the tree keeps as test data come back as the same setup, item
// by item and value by value, and as the same document (but for the two file
// attributes), and no exchange files a message, but for what the table of
// SetupXmlRoundTripDifferences.h pins with its reason. A setup of a display
// the exchange has no name for is refused with a box. An odometer fed by a
// speed in km/h reads it divided by 3600, its own km/s, both ways.

#include "ExchangeProgramTest.h"
#include "SetupComparison.h"
#include "SetupXmlRoundTripDifferences.h"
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

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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

class SetupXmlRoundTripTest : public ExchangeServicesTest<AnsweringExchangeUi> {
protected:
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
        // A log is written only when there are messages: none may be left from before.
        fs::remove(xml.string() + ".log");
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
        fs::remove(xml.string() + ".log");
        const zarn::test::MessageBoxAnswers boxes({});
        EXPECT_TRUE(trigger("actions/importXml"));
        log = readAll(xml.string() + ".log");
    }
    // Export, import of that document, export again: the setup and the
    // document as they were, no messages, but for what the table pins.
    void roundTrip(const std::string& setup)
    {
        SCOPED_TRACE(setup);
        const fs::path first = scratch_ / "first.xml";
        const fs::path again = scratch_ / "again.xml";
        const std::vector<std::string> before = exchangetest::setupLines(*mainFrame_->setup());
        ASSERT_FALSE(before.empty());
        const std::optional<double> opened = exchangetest::inputFactor(*mainFrame_->setup(), "Odometer", kKmPerHour);
        std::string exportLog;
        const std::string written = exportOpen(first, exportLog);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(exportLog, "");
        const fs::path read = scratch_ / "read.xml";
        fs::copy_file(first, read, fs::copy_options::overwrite_existing);
        std::string importLog;
        importFile(read, importLog);
        ASSERT_TRUE(mainFrame_->setup());
        const std::vector<std::string> after = exchangetest::setupLines(*mainFrame_->setup());
        const std::optional<double> imported = exchangetest::inputFactor(*mainFrame_->setup(), "Odometer", kKmPerHour);
        EXPECT_EQ(opened.has_value(), imported.has_value()) << "the odometer reads a speed in km/h one way only";
        if (opened && imported) {
            EXPECT_NEAR(*opened, 1.0 / 3600.0, 1e-15) << "the odometer of the setup opened";
            EXPECT_NEAR(*imported, 1.0 / 3600.0, 1e-15) << "the odometer of the setup imported";
            odometersInKmPerHour_.insert(setup);
        }
        std::string againLog;
        const std::string rewritten = exportOpen(again, againLog);
        EXPECT_EQ(againLog, "");

        using exchangetest::Compared;
        const std::vector<exchangetest::ExpectedDifference>& table = roundTripDifferences();
        std::vector<const exchangetest::ExpectedDifference*> used;
        const auto expectExplained = [&](Compared in, const exchangetest::LineDifference& difference,
                                         const char* what) {
            const exchangetest::LineDifference rest = unexplained(difference, setup, in, table, used);
            EXPECT_TRUE(rest.empty()) << what << " of " << setup << " differs where nothing pins it:\n"
                                      << exchangetest::describe(rest);
        };
        expectExplained(Compared::Setup, exchangetest::compareLines(before, after), "The setup");
        expectExplained(Compared::ImportLog, exchangetest::compareLines({}, exchangetest::sortedLines(importLog)),
                        "The import's log");
        const bool documentPinned = std::any_of(table.begin(), table.end(), [&](const auto& entry) {
            return entry.in == Compared::Document && setup == entry.setup;
        });
        if (documentPinned) {
            expectExplained(Compared::Document,
                            exchangetest::compareLines(exchangetest::sortedLines(written),
                                                       exchangetest::sortedLines(rewritten)),
                            "The document");
        } else {
            EXPECT_EQ(firstDifference(written, rewritten), "");
        }
        // A pin this setup no longer needs is taken out of the table.
        for (const exchangetest::ExpectedDifference& entry : table)
            if (setup == entry.setup && std::find(used.begin(), used.end(), &entry) == used.end())
                ADD_FAILURE() << setup << " no longer shows what the table pins: " << entry.line;
    }

    static constexpr const char* kKmPerHour = "speed:km/h";
    // The setups whose odometer read a speed in km/h, both ways.
    std::set<std::string> odometersInKmPerHour_;
};

// The setups the tree keeps as test data, wherever they are.
std::vector<fs::path> testDataSetups()
{
    std::vector<fs::path> setups;
    for (const auto& top : fs::directory_iterator(VANTIC_SOURCE_DIR)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || name.starts_with(".") || name.starts_with("build"))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path()))
            if (entry.is_regular_file() && entry.path().extension() == ".zvs" &&
                entry.path().parent_path().string().find("/tests/data") != std::string::npos)
                setups.push_back(entry.path());
    }
    std::sort(setups.begin(), setups.end());
    return setups;
}

} // namespace

TEST_F(SetupXmlRoundTripTest, ProjectSetupsComeBackTheSame)
{
    const std::vector<fs::path> setups = testDataSetups();
    for (const char* folder : {VANTIC_CHECK_FIXTURES_DIR, VANTIC_APP_TEST_DATA})
        ASSERT_TRUE(std::any_of(setups.begin(), setups.end(),
                                [&](const fs::path& setup) { return setup.parent_path() == fs::path(folder); }))
            << "the walk found none of the setups in " << folder;
    for (const fs::path& setup : setups) {
        SCOPED_TRACE(setup.string());
        openCopy(setup);
        const std::string name = setup.filename().string();
        if (const char* reason = refusedSetup(name)) {
            SCOPED_TRACE(reason);
            const zarn::test::MessageBoxAnswers boxes({wxID_OK});
            ui_.exportAnswer = zarn::fromUtf8((scratch_ / "refused.xml").string());
            EXPECT_TRUE(trigger("actions/exportXml"));
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"Unknown display type"});
            EXPECT_FALSE(fs::exists(scratch_ / "refused.xml"));
            continue;
        }
        roundTrip(name);
    }
    // A GPS receiver's speed, which the odometer's scaling step divides, and
    // the older odometer's wheel speed, which the checks' upgrade shows in km/s.
    for (const char* setup : {"channels-demo.ovkvx7.zvs", "old-setup.vx24.zvs"})
        EXPECT_TRUE(odometersInKmPerHour_.contains(setup)) << setup << ": no odometer fed by a speed in km/h";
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
        mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        ASSERT_TRUE(mainFrame_->fileCommands().newSetup(type));
        zarn::test::drainEvents();
        roundTrip("new " + zarn::toUtf8(findDisplayTypeExtension(type)->name));
    }
    EXPECT_TRUE(odometersInKmPerHour_.contains("new OVK VX7")) << "no new setup's odometer reads the GPS speed";
}
