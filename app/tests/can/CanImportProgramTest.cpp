// The program's way to import a DBC file into a CAN port: the channels demo
// opened in the main frame, Configure → CAN, "Import CAN/DBC..." (the
// action the import menu offers) with the file dialog answered, the import
// window's OK; the signals grid shows the signals,
// the frame's undo takes the import away and redo brings it back. A file
// that is no database is reported and leaves no window.

#include "CanPageProgramTest.h"

#include <can/import/ImportDbcModel.h>
#include <can/view/CanPortPanel.h>
#include <can/view/ImportDbcDialog.h>
#include <setup/document/SetupModel.h>

#include "can/CanReceivePortSection.h"
#include "can/CanReceiveTab.h"
#include "settings/UserSettings.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/testing/DarkTheme.h"

#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/SaveControlPng.h"

#include <utility>

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cantab_program_test {
namespace {

// A corpus file: 17 signals in 7 messages, none of them CAN FD.
const zarn::String kCorpusFile = zarn::fromUtf8(VANTIC_CAN_TEST_DATA "/opendbc/dbc__mazda_rx8.dbc");

class CanImportProgramTest : public CanPageProgramTest {
protected:
    // The program's user settings, in the case's folder, with its documents folder there too.
    CanImportProgramTest()
    {
        documentsBefore_ = zarn::documentsOverride();
        zarn::documentsOverride() = dir_.at("documents");
        userSettings_.setFilePath(dir_.at("user_settings.xml"));
        zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return &userSettings_; });
    }
    ~CanImportProgramTest() override
    {
        zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return &settings_.settings; });
        zarn::documentsOverride() = documentsBefore_;
    }

    void open()
    {
        openCanPage();
        ASSERT_FALSE(HasFatalFailure());
        receive_ = tab_->receiveTab();
        ASSERT_NE(receive_, nullptr);
        ASSERT_EQ(tab_->portPanel(), receive_->portPanel()) << "the page's port panel is the receive side's";
        receive_->setFileChooser([this](zarn::gui::wx::FileDialogOptions& options) {
            seen_.push_back(options);
            if (chosen_.empty())
                return false;
            options.path = chosen_;
            options.directory = zarn::parentPath(chosen_);
            return true;
        });
    }
    // The names the signals grid shows, after the idle refresh.
    std::vector<std::string> listed() const
    {
        zarn::test::drainEvents();
        std::vector<std::string> names;
        zarn::gui::wx::AbstractModelGrid* grid = receive_->signalsGrid();
        for (int row = 0; grid->model() != nullptr && row < grid->model()->rowCount(); ++row)
            names.push_back(zarn::toUtf8(grid->cellText(row, 0)));
        return names;
    }
    // Import (0) or Replace (1) as the import menu runs it.
    void runImport(int which)
    {
        zarn::gui::wx::Action* action = receive_->importAction(which);
        zarn::gui::wx::ActionEventArgs args(action);
        action->trigger(args);
        zarn::test::drainEvents();
    }

    vantic::settings::UserSettings userSettings_;
    zarn::String documentsBefore_;
    zarn::String chosen_;
    std::vector<zarn::gui::wx::FileDialogOptions> seen_;
    vantic::cantab::CanReceiveTab* receive_ = nullptr;
};

TEST_F(CanImportProgramTest, ImportAFileUndoAndRedo)
{
    open();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    ASSERT_EQ(history.entryCount(), 0u);
    const std::vector<std::string> before = listed();
    EXPECT_EQ(zarn::toUtf8(receive_->importAction(0)->label()), "Import CAN/DBC...");
    EXPECT_EQ(zarn::toUtf8(receive_->importAction(1)->label()), "Replace CAN/DBC...");
    EXPECT_EQ(mainFrame_->actions().find("CanReceiveTab/menuImportDBC"), receive_->importAction(0))
        << "in the action table while the page lives";

    // The file dialog: its title, the patterns in both cases, the remembered folder.
    chosen_ = kCorpusFile;
    runImport(0);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(zarn::toUtf8(seen_[0].message), "Import CAN");
    EXPECT_EQ(zarn::toUtf8(seen_[0].wildcard), "Signal Database Files (*.dbc;*.DBC)|*.dbc;*.DBC");
    EXPECT_EQ(zarn::toUtf8(vantic::settings::UserSettings::instance().dbcFolder()),
              zarn::toUtf8(zarn::parentPath(kCorpusFile)))
        << "the folder is remembered";

    can::ImportDbcDialog* dialog = receive_->importDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    ASSERT_NE(dialog->model(), nullptr);
    EXPECT_EQ(dialog->model()->signalCount(), 17);
    EXPECT_EQ(history.entryCount(), 0u) << "opening the file writes nothing";
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "CanImportProgram-dialog"));

    press(*dialog->okButton());
    EXPECT_EQ(receive_->importDialog(), nullptr) << "closed after the import";
    ASSERT_EQ(history.entryCount(), 1u);
    const std::vector<std::string> after = listed();
    ASSERT_EQ(after.size(), before.size() + 17) << testing::PrintToString(after);
    for (const char* name : {"EngineRPM", "SteeringAngle", "WheelSpeedRR", "CoolantTemperature"})
        EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name;
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanImportProgram-signals"));

    ASSERT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(listed(), before);
    ASSERT_TRUE(trigger("actions/redo"));
    zarn::test::drainEvents();
    EXPECT_EQ(listed(), after);
}

// The port section's Address Mask row as the user sees it before and after
// an import: every control of the row keeps its height and its place down
// the page, and the field is as tall as GTK draws an entry.
TEST_F(CanImportProgramTest, TheAddressMaskRowKeepsItsHeightThroughAnImport)
{
    open();
    vantic::cantab::CanReceivePortSection& section = *receive_->portModes();
    ASSERT_TRUE(section.mask()->IsShownOnScreen()) << "the demo's display has an address mask";
    const std::vector<wxWindow*> row{section.maskBox(), section.maskLabel(), section.mask(),
                                     &section.mask()->edit()};
    // Top and height of each, in the section.
    const auto spans = [&] {
        zarn::test::drainEvents();
        std::vector<std::pair<int, int>> placed;
        for (wxWindow* window : row)
            placed.emplace_back(section.ScreenToClient(window->GetScreenPosition()).y, window->GetSize().y);
        return placed;
    };
    const std::vector<std::pair<int, int>> before = spans();
    int least = 0;
    gtk_widget_get_preferred_height(section.mask()->edit().GetHandle(), &least, nullptr);
    EXPECT_GE(before[3].second, least) << "GTK draws the field at least that tall";
    chosen_ = kCorpusFile;
    runImport(0);
    can::ImportDbcDialog* dialog = receive_->importDialog();
    ASSERT_NE(dialog, nullptr);
    press(*dialog->okButton());
    ASSERT_EQ(receive_->importDialog(), nullptr);
    const std::vector<std::pair<int, int>> after = spans();
    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << zarn::test::describeWindow(*row[i]) << " (top, height)";
    EXPECT_TRUE(zarn::test::saveControlPng(*receive_->portSectionPanel(), "CanImportProgram-port-section"));
}

TEST_F(CanImportProgramTest, AFileThatCannotBeReadIsReported)
{
    open();
    struct Case {
        zarn::String path;
        std::string message;
    };
    const Case cases[] = {
        {dir_.at("gone.dbc"), "Error opening file\n" + dir_.file("gone.dbc") + ": No such file or directory"},
        {dir_.put("notes.dbc", std::string("\x01\x02\x03 no database \xfe", 18)),
         "No CAN networks present in this file.\n" + dir_.file("notes.dbc") +
             ", line 1: not a DBC text; a line that starts with a DBC keyword (VERSION, BU_:, BO_ ...) was expected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ++zarn::gui::wx::messageBoxSuppressCount();
        zarn::gui::wx::msgbox::clearAutomationLastError();
        chosen_ = c.path;
        runImport(1);
        const std::string error = zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError());
        --zarn::gui::wx::messageBoxSuppressCount();
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(receive_->importDialog(), nullptr) << "the window is destroyed";
    }
    EXPECT_EQ(zarn::CommandHistory::instance().entryCount(), 0u);

    // Cancelling the file dialog opens nothing.
    chosen_.clear();
    runImport(0);
    EXPECT_EQ(receive_->importDialog(), nullptr);
}

TEST_F(CanImportProgramTest, AnotherSetupClosesTheImportWindow)
{
    open();
    chosen_ = kCorpusFile;
    runImport(0);
    ASSERT_NE(receive_->importDialog(), nullptr);
    ASSERT_TRUE(mainFrame_->openSetupFile(path_));
    zarn::test::drainEvents();
    EXPECT_EQ(receive_->importDialog(), nullptr) << "it worked on the setup that was closed";
}

// The theme is set before the frame is made, as at a start in the dark theme.
class CanImportProgramDarkTest : public CanImportProgramTest {
protected:
    zarn::test::ScopedTheme dark_{true};
};

TEST_F(CanImportProgramDarkTest, PicturesInTheDarkTheme)
{
    open();
    chosen_ = kCorpusFile;
    runImport(0);
    ASSERT_NE(receive_->importDialog(), nullptr);
    EXPECT_TRUE(zarn::test::saveControlPng(*receive_->importDialog(), "CanImportProgram-dialog-dark"));
    press(*receive_->importDialog()->okButton());
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanImportProgram-signals-dark"));
}

} // namespace
} // namespace cantab_program_test
