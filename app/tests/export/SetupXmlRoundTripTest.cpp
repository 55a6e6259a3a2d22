// File > Export Setup to XML..., File > Import Setup from XML... and the
// export once more, as a user runs them on the real main frame with the
// program's own services and checks: the guide's demos, an older setup and
// a new setup come back whole, held to what the export library's round trip
// holds every kept setup to (RoundTripExpectations.h): the setup item by
// item and value by value, the same document, no message of the import. A
// setup of a display the exchange has no name for is refused with a box. An
// odometer fed by a speed in km/h reads it divided by 3600, its own km/s,
// both ways.

#include "ExchangeProgramTest.h"
#include "RoundTripExpectations.h"
#include "SetupComparison.h"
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
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace exporttest;
namespace fs = std::filesystem;

namespace {

// The file questions answered with fixed paths; a report is counted and
// answered with OK, its messages are in the log beside the XML file.
class AnsweringExchangeUi : public vantic::exporting::SetupExchangeUi {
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

std::vector<std::string> logLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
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
    std::string exportOpen(const fs::path& xml, std::vector<std::string>& log)
    {
        ui_.exportAnswer = zarn::fromUtf8(xml.string());
        // A log is written only when there are messages: none may be left from before.
        fs::remove(xml.string() + ".log");
        // A failed export is a box; none may come.
        const zarn::test::MessageBoxAnswers boxes({});
        EXPECT_TRUE(trigger("actions/exportXml"));
        log = logLines(readAll(xml.string() + ".log"));
        return withoutFileNames(readAll(xml.string()));
    }
    // File > Import Setup from XML... of the file, the open setup let go.
    void importFile(const fs::path& xml, std::vector<std::string>& log)
    {
        mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        ui_.importAnswer = zarn::fromUtf8(xml.string());
        fs::remove(xml.string() + ".log");
        const zarn::test::MessageBoxAnswers boxes({});
        EXPECT_TRUE(trigger("actions/importXml"));
        log = logLines(readAll(xml.string() + ".log"));
    }
    // Export, import of that document, export again, all through the File menu.
    void roundTrip(const std::string& setup)
    {
        SCOPED_TRACE(setup);
        const std::shared_ptr<SetupModel> before = mainFrame_->setup();
        ASSERT_TRUE(before);
        const std::optional<double> opened = exchangetest::inputFactor(*before, "Odometer", kKmPerHour);
        exchangetest::RoundTrip trip;
        const fs::path first = scratch_ / "first.xml";
        trip.first = exportOpen(first, trip.exportLog);
        ASSERT_FALSE(trip.first.empty());
        const fs::path read = scratch_ / "read.xml";
        fs::copy_file(first, read, fs::copy_options::overwrite_existing);
        importFile(read, trip.importLog);
        const std::shared_ptr<SetupModel> after = mainFrame_->setup();
        ASSERT_TRUE(after);
        ASSERT_NE(after, before);
        trip.imported = true;
        const std::optional<double> imported = exchangetest::inputFactor(*after, "Odometer", kKmPerHour);
        EXPECT_EQ(opened.has_value(), imported.has_value()) << "the odometer reads a speed in km/h one way only";
        if (opened && imported) {
            EXPECT_NEAR(*opened, 1.0 / 3600.0, 1e-15) << "the odometer of the setup opened";
            EXPECT_NEAR(*imported, 1.0 / 3600.0, 1e-15) << "the odometer of the setup imported";
            odometersInKmPerHour_.insert(setup);
        }
        trip.again = exportOpen(scratch_ / "again.xml", trip.againLog);
        // The same allowance for the documents the export library's trip gives.
        const exchangetest::DocumentLines allowed = exchangetest::documentAllowance(setup);
        const exchangetest::LineDifference lines = trip.documentLines();
        const bool sameDocuments =
            trip.first == trip.again ||
            (allowed && std::all_of(lines.lost.begin(), lines.lost.end(), allowed) &&
             std::all_of(lines.gained.begin(), lines.gained.end(), allowed));
        const std::string fileName = setup.starts_with("new ")
                                         ? "new." + zarn::toUtf8(setupExtensionFor(before->displayTypeInfo().type))
                                         : setup;
        trip.store = exchangetest::compareSavedStores(*before, *after, scratch_ / "saved", fileName, sameDocuments);
        exchangetest::expectWhole(trip, setup);
    }

    static constexpr const char* kKmPerHour = "speed:km/h";
    // The setups whose odometer read a speed in km/h, both ways.
    std::set<std::string> odometersInKmPerHour_;
};

} // namespace

TEST_F(SetupXmlRoundTripTest, TheGuidesDemosAndAnOlderSetupComeBackWholeThroughTheFileMenu)
{
    for (const fs::path& setup : {fs::path(VANTIC_APP_TEST_DATA) / "channels-demo.ovkvx7.zvs",
                                  fs::path(VANTIC_APP_TEST_DATA) / "gauges-demo.vx6-43.zvs",
                                  fs::path(VANTIC_CHECK_FIXTURES_DIR) / "old-setup.vx24.zvs"}) {
        openCopy(setup);
        ASSERT_FALSE(HasFatalFailure());
        roundTrip(setup.filename().string());
    }
    // A GPS receiver's speed, which the odometer's scaling step divides, and
    // the older odometer's wheel speed, which the checks' upgrade shows in km/s.
    for (const char* setup : {"channels-demo.ovkvx7.zvs", "old-setup.vx24.zvs"})
        EXPECT_TRUE(odometersInKmPerHour_.contains(setup)) << setup << ": no odometer fed by a speed in km/h";
}

TEST_F(SetupXmlRoundTripTest, ANewSetupComesBackWholeThroughTheFileMenu)
{
    mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
    ASSERT_TRUE(mainFrame_->fileCommands().newSetup(8));
    zarn::test::drainEvents();
    roundTrip("new OVK VX7");
    EXPECT_TRUE(odometersInKmPerHour_.contains("new OVK VX7")) << "the new setup's odometer reads no GPS speed";
}

// The display-type table has no row for these models: nothing is written.
TEST_F(SetupXmlRoundTripTest, SetupOfADisplayWithoutANameIsRefused)
{
    for (const fs::path& setup : {fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                                  fs::path(VANTIC_CHECK_FIXTURES_DIR) / "can-ids-twb8d.zvs"}) {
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
