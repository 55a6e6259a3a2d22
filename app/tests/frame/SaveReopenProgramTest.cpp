// A save writes nothing that the next open must repair: the demos, looked at
// page by page as a user does, then File > Save As and File > Open through
// their dialogs, report the findings they reported before (the repairs of the
// first open were saved with it and are not made again), and open
// unmodified. A new setup of every display kind takes the same way in
// PagesShowProgramTest.cpp, after its walk through the pages.

#include "DocumentProgramTest.h"

#include <channels/model/UnifiedChannelModel.h>
#include <channels/model/UnitPreferences.h>
#include <channels/view/UnitPreferencesDialog.h>

#include <setup/checks/SetupCheckLegacy.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>

#include "export/exchange/SetupXmlDocument.h"
#include "files/BrowseSetupDialog.h"
#include "files/SetupFileCommands.h"

#include "qmr/logger/DisplayLoggerSetupBuilder.h"
#include "qmr/logger/LoggerSetupStu.h"
#include "qmr/testing/DisplayFragmentWriter.h"
#include "qmr/units/UnitSelector.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/testing/GridInput.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include "zarn/os/Path.h"
#include "zarn/testing/UiWait.h"

namespace document_test {
namespace {

class SaveReopenProgramTest : public DocumentProgramTest {
protected:
    // Looked at, saved under another name and opened again: the check says
    // what it said and nothing was repaired.
    void lookSaveAndReopen(const zarn::String& path)
    {
        const std::vector<std::string> messages = checkMessages();
        showEveryPage([](const std::string&) {});
        saveSetupAs(path);
        openSetup(path);
        EXPECT_EQ(checkMessages(), messages);
        EXPECT_FALSE(mainFrame_->setup()->isModified());
    }

    // Every row of the setup check, as "Level: text".
    std::vector<std::string> checkRows() const
    {
        std::vector<std::string> rows;
        for (const auto& row : mainFrame_->setup()->setupCheckModel().rows())
            rows.push_back(zarn::toUtf8(SetupCheckModel::levelName(row->level())) + ": " + zarn::toUtf8(row->text()));
        return rows;
    }
};

class DemoSaveReopenTest : public SaveReopenProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoSaveReopenTest, TheDemoSavedAsAndOpenedReportsWhatItDidBefore)
{
    openSetup(copyOfTestSetup(GetParam()));
    lookSaveAndReopen(dir_.at(std::string("saved-") + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoSaveReopenTest, ::testing::ValuesIn(kDemoSetups), demoCaseName);

// The demo opens unchanged, with what its gauges lack (inputs, graphics, kinds
// the display cannot show) listed, and says the same after a save as.
TEST_F(SaveReopenProgramTest, TheDesignDemoOpensUnchangedAndSaysTheSameAfterASaveAs)
{
    openSetup(copyOfTestSetup("design-demo.zvs"));
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    const std::vector<std::string> messages = checkMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "1: Demo: Needle: Missing input"), messages.end());
    const zarn::String reported = setupCheckText();
    lookSaveAndReopen(dir_.at("again.zvs"));
    EXPECT_EQ(setupCheckText(), reported);
}

// File > New of every display kind, with the checks the program registers:
// the setup opens unmodified, and the check list says nothing about what
// the program made itself. The one row left is the Speed Input the user has
// yet to choose for the odometer, which the units check asks for.
class NewSetupOpensCleanTest : public SaveReopenProgramTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(NewSetupOpensCleanTest, FileNewOpensUnmodifiedWithNoRepairListed)
{
    newSetup(GetParam());
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    std::vector<std::string> rows = checkRows();
    std::erase(rows, "Warning: Odometer input 'Speed Input' does not have an input");
    EXPECT_EQ(rows, std::vector<std::string>{});
}

// A unit preference changed on a new setup, through Configure > Unit
// Preferences with the unit typed into its row: the predefined channel
// "Temperature (Internal)" is then shown in that unit by a channel that
// takes its name, and the setup saved and opened again lists no repair of
// that chain, nor of a sensor left behind, and opens unmodified in the unit
// chosen; so after a second change on the opened setup. The window goes
// with the setup it showed.
TEST_F(SaveReopenProgramTest, UnitChangesLeaveNothingForTheNextOpenToRepair)
{
    newSetup(20);
    const std::vector<std::string> before = checkRows();
    struct Step {
        const char* typed;
        const char* unit;
    };
    int round = 0;
    for (const Step step : {Step{"F", "temperature:F"}, Step{"K", "temperature:K"}}) {
        SCOPED_TRACE(step.typed);
        trigger("actions/unitPreferences");
        auto* dialog = dynamic_cast<channels::UnitPreferencesDialog*>(mainFrame_->unitPreferencesDialog());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(zarn::test::activate(*dialog));
        const channels::UnitPreferencesModel& rows = *dialog->preferences()->model();
        int row = 0;
        while (row < rows.rowCount() && rows.item(row)->units().prefix != zarn::String(u"temperature"))
            ++row;
        ASSERT_LT(row, rows.rowCount());
        zarn::test::clickCell(*dialog->grid(), row, channels::UnitPreferenceTraits::unitColumn);
        zarn::test::pressKey(WXK_F2);
        auto* selector = dynamic_cast<qmr::UnitSelector*>(dialog->grid()->editor());
        ASSERT_NE(selector, nullptr);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == &selector->edit(); }));
        zarn::test::pressKey('a', wxMOD_CONTROL);
        zarn::test::typeKeys(step.typed);
        zarn::test::pressKey(WXK_RETURN);
        ASSERT_EQ(zarn::toUtf8(rows.item(row)->units().toString()), step.unit);

        auto* channels = dynamic_cast<channels::UnifiedChannelModel*>(&mainFrame_->setup()->channelModel());
        ASSERT_NE(channels, nullptr);
        const channels::UnifiedChannel* shown = channels->findByName(zarn::String(u"Temperature (Internal)"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(zarn::toUtf8(shown->effectiveUnits().toString()), step.unit);

        const zarn::String path = dir_.at("units-" + std::to_string(++round) + ".zcw43.zvs");
        saveSetupAs(path);
        openSetup(path);
        EXPECT_EQ(mainFrame_->unitPreferencesDialog(), nullptr) << "the window of the setup closed went with it";
        EXPECT_EQ(checkRows(), before);
        EXPECT_FALSE(mainFrame_->setup()->isModified());
        channels = dynamic_cast<channels::UnifiedChannelModel*>(&mainFrame_->setup()->channelModel());
        ASSERT_NE(channels, nullptr);
        shown = channels->findByName(zarn::String(u"Temperature (Internal)"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(zarn::toUtf8(shown->effectiveUnits().toString()), step.unit);
    }
}

// A display logger's logger setup, saved, writes a display setup built from
// the installed base fragment; File > Open opens it as it was written.
TEST_F(SaveReopenProgramTest, ABuiltDisplayLoggerSetupOpensUnmodifiedWithNoRepairListed)
{
    qmr::LoggerSetupStu logger;
    qmr::testing::buildInstalledDisplayLogger(logger, dir_.at("install"));
    ASSERT_TRUE(logger.displayLoggerBuilder());
    std::vector<zarn::String> builderMessages;
    logger.displayLoggerBuilder()->message.connect(
        [&](const zarn::String& text) { builderMessages.push_back(text); });
    const zarn::String path = dir_.at("display.vx24.zvs");
    ASSERT_TRUE(logger.saveAs(path));
    EXPECT_EQ(builderMessages, std::vector<zarn::String>{});

    openSetup(path);
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    EXPECT_EQ(mainFrame_->GetTitle().Find("[Modified]"), wxNOT_FOUND) << mainFrame_->GetTitle();
    // File > Save writes it where it is, without asking for a new name.
    EXPECT_TRUE(mainFrame_->setup()->canSaveInPlace());
    const std::vector<std::string> rows = checkRows();
    for (const char* repair : {"Converted strings to UTF-8", "Setup compatibility version changed from 0 to 1."})
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const std::string& row) { return row.find(repair) != std::string::npos; }),
                  0)
            << repair << "\n" << ::testing::PrintToString(rows);
}

INSTANTIATE_TEST_SUITE_P(EveryDisplay, NewSetupOpensCleanTest, ::testing::ValuesIn(offeredTypes()), displayCaseName);

// A display with a thermocouple keeps a maths channel of its own, which the
// program makes in the legacy form and brings to the current one. Made by
// File > New, that says nothing; in a file an older program saved, File >
// Open repairs it and lists the repair.
TEST_F(SaveReopenProgramTest, ThePredefinedMathsRepairIsListedForTheUsersFileAlone)
{
    uint16_t display = 0;
    for (const uint16_t type : offeredTypes()) {
        DisplayTypeInfo info;
        info.setType(type);
        if (info.thermocoupleAnalogue >= 0 && info.internalTempAnalogue >= 0) {
            display = type;
            break;
        }
    }
    ASSERT_NE(display, 0) << "no display with a thermocouple";
    const auto repairsOf = [](const SetupModel& setup) {
        std::vector<std::string> found;
        for (const auto& row : setup.setupCheckModel().rows())
            if (const std::string text = zarn::toUtf8(row->text());
                text.find("updated for interoperability with log analysis software") != std::string::npos)
                found.push_back(zarn::toUtf8(SetupCheckModel::levelName(row->level())) + ": " + text);
        return found;
    };
    const auto repairs = [&] { return repairsOf(*mainFrame_->setup()); };

    newSetup(display);
    EXPECT_EQ(repairs(), std::vector<std::string>{}) << "the program made it";
    // Nor does the same setup read back from its exchange document.
    std::string xml;
    exportDisplaySetupXmlText(*mainFrame_->setup(), u"exchange.xml", xml);
    const auto [imported, log] = importDisplaySetupXml(xml.data(), xml.size(), u"exchange.xml");
    ASSERT_TRUE(imported);
    EXPECT_EQ(repairsOf(*imported), std::vector<std::string>{}) << "imported";

    // As an older program saved it: the maths channel without its text.
    SetupCheckModel::unregisterCheck(SetupCheck::Legacy);
    const std::shared_ptr<SetupModel> old = SetupModel::createNew(display);
    SetupCheckLegacy::registerCheck();
    const zarn::String path = dir_.at("older." + zarn::toUtf8(old->displayExtension()));
    ASSERT_TRUE(old->saveAs(path));
    mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
    openSetup(path);
    const std::vector<std::string> listed = repairs();
    ASSERT_EQ(listed.size(), 1u) << ::testing::PrintToString(checkRows());
    EXPECT_EQ(listed.front().rfind("Info: Math Output 'Thermocouple Raw (", 0), 0u) << listed.front();
}

// A user's file from before the program's text form, named on the command
// line against the current folder and repaired as it opens (Automatic Fixes
// Applied), reads modified; Ctrl+S asks for a name, since such a file may not
// be written over unasked, and the Save Setup dialog shows the file's own
// folder with its name, so that Save writes the repaired setup to it. Opened
// again, nothing is left to repair.
TEST_F(SaveReopenProgramTest, ARepairedFileReadsModifiedAndCtrlSSavesItToItsOwnFile)
{
    const zarn::String path = dir_.at("gauges.vx34.zvs");
    std::filesystem::copy_file(std::filesystem::path(VANTIC_CHECK_FIXTURES_DIR) / "gauges.vx34.zvs",
                               zarn::toUtf8(path));
    {
        struct InFolder {
            explicit InFolder(const std::filesystem::path& folder) : was(std::filesystem::current_path())
            {
                std::filesystem::current_path(folder);
            }
            ~InFolder() { std::filesystem::current_path(was); }
            const std::filesystem::path was;
        } here(zarn::toUtf8(zarn::parentPath(path)));
        mainFrame_->startup({u"gauges.vx34.zvs"});
        zarn::test::drainEvents();
    }
    ASSERT_NE(mainFrame_->setup(), nullptr);
    ASSERT_EQ(mainFrame_->setup()->fileName(), u"gauges.vx34.zvs");
    ASSERT_TRUE(mainFrame_->setup()->isModified()) << "the repairs made at open are changes";
    EXPECT_NE(mainFrame_->GetTitle().Find("[Modified]"), wxNOT_FOUND) << mainFrame_->GetTitle();
    const auto repairs = [&] {
        std::vector<std::string> found;
        for (const std::string& row : checkRows())
            if (row.rfind("Info: ", 0) == 0)
                found.push_back(row);
        return found;
    };
    ASSERT_NE(repairs(), std::vector<std::string>{});

    // What the Save Setup dialog shows, and Save pressed on it.
    struct SaveDialog final : wxModalDialogHook {
        SaveDialog() { Register(); }
        ~SaveDialog() override { Unregister(); }
        int Enter(wxDialog* dialog) override
        {
            auto* browser = dynamic_cast<vantic::files::BrowseSetupDialog*>(dialog);
            if (browser == nullptr)
                return wxID_NONE;
            titles.push_back(browser->GetTitle().utf8_string());
            folder = zarn::toUtf8(browser->currentPath());
            name = browser->fileNameBox()->GetValue().utf8_string();
            chosen = zarn::toUtf8(browser->chosenPath());
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        std::vector<std::string> titles;
        std::string folder, name, chosen;
    };
    auto dialog = std::make_unique<SaveDialog>();
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    typeCtrlShortcut("actions/fileSave", 'S');
    ASSERT_EQ(dialog->titles, std::vector<std::string>{"Save Setup"});
    EXPECT_EQ(dialog->folder, zarn::toUtf8(zarn::parentPath(path))) << "the file's own folder";
    EXPECT_EQ(dialog->name, "gauges.vx34.zvs") << "the file's own name";
    EXPECT_EQ(dialog->chosen, zarn::toUtf8(path));
    dialog.reset();
    EXPECT_EQ(answers_.unexpected, std::vector<std::string>{});
    EXPECT_EQ(mainFrame_->setup()->path(), path);
    EXPECT_FALSE(mainFrame_->setup()->isModified());

    // The file on disk holds the repaired setup.
    mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
    const SetupModel* saved = mainFrame_->setup().get();
    openSetup(path);
    ASSERT_NE(mainFrame_->setup().get(), saved) << "opened again";
    EXPECT_EQ(repairs(), std::vector<std::string>{});
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    EXPECT_TRUE(mainFrame_->setup()->canSaveInPlace());
}

} // namespace
} // namespace document_test
