// The program's way through the Logger page: from the configure strip to
// the page, rates set through the rate menu, the log setup saved to its own
// file, cleared, loaded back, the load undone through the frame's action, and
// the rates kept in the setup file across closing and reopening it.

#include "LoggerPageTest.h"

#include <channels/model/UnifiedChannelModel.h>
#include <export/kinds/SetupExportKinds.h>
#include <export/pipeline/SetupBinaryExporter.h>

#include <opalite/Session.h>
#include <opalite/SetupItemAdaptor.h>
#include <opalite5/Identifiers.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "FileDialogTestSupport.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/os/Files.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

namespace logger_test {
namespace {

class LoggerProgramTest : public LoggerPageTest {
protected:
    int rowNamed(const std::string& name) const
    {
        for (int row = 0; row < model().rowCount(); ++row)
            if (zarn::toUtf8(model().item(row).name()) == name)
                return row;
        return -1;
    }
    // The rate text the page shows in the row.
    std::string shownRate(int row) const
    {
        return zarn::toUtf8(model().text(model().index(row, 1, zarn::ModelIndex::invalid()), zarn::kDisplayRole));
    }
};

// The schedule the export writes into the "LOGGER" gauge of the log setup it
// makes beside the device binary: each record with the period it is sampled at.
std::map<uint16_t, uint32_t> exportedSchedule(const zarn::String& setupPath, const zarn::test::TempDir& dir)
{
    SetupExportOptions options = setupExportCommandOptions(setupPath, false);
    int temps = 0;
    options.tempFileName = [&dir, &temps] { return dir.at("export-" + std::to_string(++temps) + ".tmp"); };
    const SetupExportRun run = exportSetupBinary(options);
    EXPECT_EQ(run.code, 0) << zarn::toUtf8(run.message);
    Opalite5::Session logSetup;
    const std::u16string wide(run.result.logSetupPath);
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    EXPECT_EQ(logSetup.open(&params), OP5_OK) << zarn::toUtf8(run.result.logSetupPath);
    const SetupItemAdaptor display = SetupItemAdaptor(logSetup.root()).child(EQUIP_VX24, 0);
    SetupItemAdaptor logger;
    for (SetupItemAdaptor page : display.children(TID_SCREEN_PAGES)) {
        int16_t id = -1;
        if (page.getValueTP(VID_IDNUM, &id) && id == 0)
            logger = page.findGaugeByName("LOGGER");
    }
    EXPECT_TRUE(logger.isValid()) << "the log setup keeps the logger item";
    uint16_t base = 0;
    logger.getValueTP(VID_MILLISECS, &base);
    const std::vector<uint8_t> bytes = logger.isValid() ? Opalite5::getData(logger.item(), OP5_VID_DATA) : std::vector<uint8_t>();
    std::map<uint16_t, uint32_t> seen;
    uint32_t slots = 0;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto word = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        if (word == 0xFFFF)
            break;
        if (word == 0x00FF)
            ++slots;
        else
            ++seen[word];
    }
    std::map<uint16_t, uint32_t> periods;
    for (const auto& [record, count] : seen)
        periods[record] = slots * base / count;
    zarn::deleteFile(run.result.binaryPath);
    zarn::deleteFile(run.result.logSetupPath);
    return periods;
}

TEST_F(LoggerProgramTest, ALogSetupSavedAndLoaded)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(mainFrame_->configureTab()->isItemVisible(vantic::configure::kLoggerItem));
    const zarn::String file = dir_.at("race");

    press(*tab_->clearButton());
    settle();
    choose_ = "20Hz";
    clickCell(at(0), 1);
    choose_ = "2Hz";
    clickCell(at(1), 1);
    const std::vector<uint8_t> chosen = rates();
    ASSERT_EQ(chosen[at(0)], 5);
    ASSERT_EQ(chosen[at(1)], 8);

    // "race" typed into the real save dialog.
    auto seen = std::make_shared<filedialogtest::SeenDialog>();
    filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{gw::toWx(file)}});
    press(*tab_->saveButton());
    ASSERT_TRUE(seen->answered);
    const zarn::String saved = file + u".vanticlogsetup";
    ASSERT_TRUE(std::filesystem::exists(zarn::toUtf8(saved))) << "the file takes the log-setup extension";

    press(*tab_->clearButton());
    settle();
    EXPECT_EQ(rate(at(0)), 255);
    tab_->setFileChooser([&saved](gw::FileDialogOptions& options) {
        options.path = saved;
        return true;
    });
    const int steps = history().position();
    press(*tab_->loadButton());
    settle();
    EXPECT_EQ(rates(), chosen);
    EXPECT_EQ(history().position(), steps + 1);
    EXPECT_EQ(lastStep(), "Load log setup");

    mainFrame_->refreshActionStates();
    EXPECT_TRUE(trigger("actions/undo"));
    settle();
    EXPECT_EQ(rate(at(0)), 255) << "undo takes the load back whole";
    EXPECT_EQ(rate(at(1)), 255);
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(trigger("actions/redo"));
    settle();
    EXPECT_EQ(rates(), chosen);

    // The rates live in the setup: saved and opened again, they stay.
    ASSERT_TRUE(setup().saveAs(path_));
    ASSERT_TRUE(mainFrame_->openSetupFile(path_));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"logger"));
    settle();
    EXPECT_EQ(rates(), chosen);
}

// A rate the page shows is a rate the display logs: the export's schedule
// and the page's estimate hold it. A channel whose input the logger cannot
// record (a button numbered past the analogue range, a source of the display
// itself) is offered no rate, and the page says why.
TEST_F(LoggerProgramTest, EveryRateThePageShowsIsInTheExportedScheduleAndTheEstimate)
{
    ASSERT_NO_FATAL_FAILURE(open());
    press(*tab_->clearButton());
    settle();
    // The schedule lives in the logger item, which Log Always makes.
    if (!tab_->logAlwaysBox()->GetValue())
        clickBox(*tab_->logAlwaysBox());
    settle();
    const struct {
        const char* name;
        bool logs;
    } cases[] = {
        {"Battery Volts (Internal)", true},  // analogue input 0
        {"Reset Button Status", false},      // an input numbered 1000
        {"Fuel Pressure", false},            // a source of the display, not of a device
    };
    choose_ = "200Hz";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = rowNamed(c.name);
        ASSERT_GE(row, 0);
        menus_.clear();
        clickCell(row, 1);
        ASSERT_EQ(menus_.size(), 1u) << "a click on the rate opens the menu";
        const std::vector<std::string>& labels = menus_.front().labels;
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "200Hz"), c.logs ? 1 : 0);
        EXPECT_EQ(shownRate(row), c.logs ? "200Hz" : "-");
        EXPECT_EQ(tab_->notLoggedNote()->IsShown(), !c.logs);
        if (!c.logs) {
            const std::string note = zarn::toUtf8(gw::fromWx(tab_->notLoggedNote()->label()->GetLabel()));
            EXPECT_EQ(note.rfind("\"" + std::string(c.name) + "\" cannot be logged. ", 0), 0u) << note;
            EXPECT_EQ(labels.size(), 1u) << "the menu only says why";
            for (const bool dark : {false, true}) {
                const zarn::test::ScopedTheme theme(dark);
                tab_->Refresh();
                settle();
                EXPECT_TRUE(zarn::test::saveControlPng(*tab_, wxString::Format("logger-not-logged-%d-%s", row,
                                                                               dark ? "dark" : "light")));
            }
        }
    }
    std::vector<std::string> shown;
    for (int row = 0; row < model().rowCount(); ++row)
        if (shownRate(row) != "-")
            shown.push_back(zarn::toUtf8(model().item(row).name()) + " " + shownRate(row));
    EXPECT_EQ(shown, (std::vector<std::string>{"Battery Volts (Internal) 200Hz"}));
    // 200 two-byte samples a second.
    EXPECT_NE(gw::fromWx(tab_->runTimeLabel()->GetLabel()).find(u"Log Rate: 0.39kBytes/s"), zarn::String::npos)
        << zarn::toUtf8(gw::fromWx(tab_->runTimeLabel()->GetLabel()));

    ASSERT_TRUE(setup().saveAs(path_));
    EXPECT_EQ(exportedSchedule(path_, dir_), (std::map<uint16_t, uint32_t>{{256, 5}})) << "analogue input 0 every 5 ms";
}

// Rows that record one source share its rate: one set on the row is the
// rate of the others. The page names them, on the row's tip and on the line
// under the grid while the row is current, before the rate is set and after.
TEST_F(LoggerProgramTest, RowsThatRecordOneSourceSayTheyShareItsRate)
{
    ASSERT_NO_FATAL_FAILURE(open());
    press(*tab_->clearButton());
    settle();
    // Two channels of the user's own over the GPS speed, each made as the
    // Channels page's "+" makes it and given its input as the editor's picker does.
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup().channelModel());
    const zarn::GuardedPtr<Channel> gps(unified.findByName(zarn::String(u"GPSi_Speed")));
    ASSERT_TRUE(gps);
    for (const char16_t* name : {u"Speed Shown", u"Speed Avg"}) {
        const zarn::GuardedPtr<Channel> made(unified.createChannel(6, zarn::String(name)));
        ASSERT_TRUE(made);
        unified.setPrimarySource(made, gps);
    }
    settle();
    const auto tip = [this](const char* name) {
        const int row = rowNamed(name);
        EXPECT_GE(row, 0) << name;
        return zarn::toUtf8(model().text(model().index(row, 1, zarn::ModelIndex::invalid()), zarn::kToolTipRole));
    };
    const auto note = [this] {
        return tab_->sharedRateNote()->IsShown() ? zarn::toUtf8(gw::fromWx(tab_->sharedRateNote()->label()->GetLabel()))
                                                 : std::string();
    };
    const std::string shared =
        "\"GPSi_Speed\" shares its log rate with \"Speed Shown\", \"Speed Avg\": they record one source.";
    EXPECT_EQ(tip("GPSi_Speed"), shared);
    EXPECT_EQ(tip("Speed Shown"),
              "\"Speed Shown\" shares its log rate with \"GPSi_Speed\", \"Speed Avg\": they record one source.");
    EXPECT_EQ(tip("GPSi_Course"), "-") << "a source of its own: its tip is its text";

    // The row made current with a click on its name: the line names the others.
    clickCell(rowNamed("GPSi_Course"), 0);
    EXPECT_EQ(note(), "");
    clickCell(rowNamed("GPSi_Speed"), 0);
    EXPECT_EQ(note(), shared) << "before the edit";
    EXPECT_TRUE(zarn::test::saveControlPng(*tab_, "logger-shared-rate"));

    choose_ = "5Hz";
    clickCell(rowNamed("GPSi_Speed"), 1);
    for (const char* name : {"GPSi_Speed", "Speed Shown", "Speed Avg"})
        EXPECT_EQ(shownRate(rowNamed(name)), "5Hz") << name;
    EXPECT_EQ(shownRate(rowNamed("GPSi_Course")), "-");
    EXPECT_EQ(note(), shared) << "after the edit";
    EXPECT_EQ(tip("GPSi_Speed"), shared);
}

} // namespace
} // namespace logger_test
