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
#include <channels/model/UnifiedChannelModel.h>
#include <channels/model/UnitPreferences.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/view/UnitPreferencesDialog.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>

#include "can/CanReceivePortSection.h"
#include "can/CanReceiveTab.h"
#include "channels/ChannelsTab.h"
#include "qmr/units/UnitSelector.h"
#include "settings/UserSettings.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MessageBoxAnswers.h"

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
// The unit a signal's channel is shown in: the text the lists, pickers and
// gauges give after its name, and the receive grid's Base Units.
struct ShownUnits {
    std::string name;
    std::string grid;
    bool operator==(const ShownUnits&) const = default;
};

void PrintTo(const ShownUnits& shown, std::ostream* out)
{
    *out << "{" << shown.name << ", " << shown.grid << "}";
}

class CanImportUnitsProgramTest : public CanImportProgramTest {
protected:
    ShownUnits shown(const char* signal)
    {
        zarn::test::drainEvents();
        ShownUnits result;
        auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(mainFrame_->setup()->channelModel());
        if (channels::UnifiedChannel* channel = unified.findByName(zarn::fromUtf8(signal)))
            result.name = zarn::toUtf8(channel->getDisplayName());
        zarn::gui::wx::AbstractModelGrid* grid = receive_->signalsGrid();
        int units = -1;
        for (int column = 0; column < grid->model()->columnCount(zarn::ModelIndex::invalid()); ++column)
            if (grid->model()->columnHeaderText(column, zarn::ModelIndex::invalid()) == zarn::String(u"Base Units"))
                units = column;
        for (int row = 0; row < grid->model()->rowCount() && units >= 0; ++row)
            if (zarn::toUtf8(grid->cellText(row, 0)) == signal)
                result.grid = zarn::toUtf8(grid->cellText(row, units));
        return result;
    }
    // The unit typed into the quantity's row of Configure > Unit Preferences.
    void prefer(const char16_t* quantity, const std::string& typed)
    {
        ASSERT_TRUE(trigger("actions/unitPreferences"));
        auto* dialog = dynamic_cast<channels::UnitPreferencesDialog*>(mainFrame_->unitPreferencesDialog());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(zarn::test::activate(*dialog));
        const channels::UnitPreferencesModel& rows = *dialog->preferences()->model();
        int row = 0;
        while (row < rows.rowCount() && rows.item(row)->units().prefix != zarn::String(quantity))
            ++row;
        ASSERT_LT(row, rows.rowCount());
        zarn::test::clickCell(*dialog->grid(), row, channels::UnitPreferenceTraits::unitColumn);
        zarn::test::pressKey(WXK_F2);
        auto* selector = dynamic_cast<qmr::UnitSelector*>(dialog->grid()->editor());
        ASSERT_NE(selector, nullptr);
        typeInto(*selector, typed);
        dialog->Close();
        zarn::test::drainEvents();
    }
    void typeInto(qmr::UnitSelector& selector, const std::string& typed)
    {
        ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == &selector.edit(); }));
        zarn::test::pressKey('a', wxMOD_CONTROL);
        zarn::test::typeKeys(typed);
        zarn::test::pressKey(WXK_RETURN);
    }
    // The CAN page of the setup opened last.
    void openSavedCanPage()
    {
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"can"));
        tab_ = dynamic_cast<vantic::cantab::CanTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        receive_ = tab_->receiveTab();
        ASSERT_NE(receive_, nullptr);
    }
    // The check's Info rows: the repairs it made.
    std::vector<std::string> repairs() const
    {
        std::vector<std::string> rows;
        for (const auto& row : mainFrame_->setup()->setupCheckModel().rows())
            if (row->level() == 3)
                rows.push_back(zarn::toUtf8(row->text()));
        return rows;
    }
};

// A public database imported as the program imports it: its "kph", "Kph",
// "mph", "bar" and "degC" name units of the program and are taken with their
// quantities, so the speed, pressure and temperature preferences typed into
// Unit Preferences reach those channels in the lists and the receive grid;
// a bar changed to a gauge bar on the Channels page follows the gauge
// pressure's preference instead. Saved and opened again, the setup shows
// the same and lists no repair.
TEST_F(CanImportUnitsProgramTest, ImportedChannelsFollowTheUnitPreferencesAndKeepThemAfterAReopen)
{
    open();
    mainFrame_->setup()->unitPreferences()->setAutoApply(true);
    const std::vector<std::string> repairsBefore = repairs();
    {
        zarn::test::MessageBoxAnswers note({wxID_OK});
        chosen_ = zarn::fromUtf8(VANTIC_CAN_TEST_DATA "/opendbc/dbc__rivian_primary_actuator.dbc");
        runImport(0);
        ASSERT_NE(receive_->importDialog(), nullptr);
        press(*receive_->importDialog()->okButton());
        ASSERT_TRUE(zarn::test::waitUntil([&] { return note.shown() == 1u; }));
        for (const char* known : {"\"kph\"", "\"Kph\"", "\"mph\"", "\"bar\"", "\"degC\""})
            EXPECT_EQ(note.texts[0].find(known), std::string::npos) << known << " in " << note.texts[0];
    }
    EXPECT_EQ(shown("ESP_Vehicle_Speed"), (ShownUnits{"ESP_Vehicle_Speed [km/h]", "km/h"}));
    EXPECT_EQ(shown("ESP_BrakePressure_LF"), (ShownUnits{"ESP_BrakePressure_LF [kPa]", "kPa"}));

    prefer(u"speed", "mph");
    prefer(u"pressure", "bar");
    prefer(u"temperature", "F");
    EXPECT_EQ(shown("ESP_Vehicle_Speed"), (ShownUnits{"ESP_Vehicle_Speed [mph]", "mph"}));
    EXPECT_EQ(shown("VDM_VehicleSpeed"), (ShownUnits{"VDM_VehicleSpeed [mph]", "mph"}));
    EXPECT_EQ(shown("Cluster_VehicleSpeed"), (ShownUnits{"Cluster_VehicleSpeed [mph]", "mph"}));
    EXPECT_EQ(shown("ESP_BrakePressure_LF"), (ShownUnits{"ESP_BrakePressure_LF [bar]", "bar"}));
    EXPECT_EQ(shown("BCM_AmbientAirTemperature"), (ShownUnits{"BCM_AmbientAirTemperature [\u00b0F]", "\u00b0F"}));
    // The guide's demo: "psi" typed in the gauge pressure's row is its psi.
    prefer(u"pressure_gauge", "psi");
    EXPECT_EQ(zarn::toUtf8(mainFrame_->setup()->unitPreferences()->preferredUnits(
                               zarn::units::UnitID(zarn::String(u"pressure_gauge:kPa(g)"))).toString()),
              "pressure_gauge:psi(g)");
    prefer(u"speed", "knots");
    EXPECT_EQ(shown("ESP_Vehicle_Speed"), (ShownUnits{"ESP_Vehicle_Speed [kt]", "kt"}));
    EXPECT_EQ(shown("Cluster_VehicleSpeed"), (ShownUnits{"Cluster_VehicleSpeed [kt]", "kt"}));

    // The Channels page: the master cylinder's pressure (its scaling its own)
    // made a gauge bar in its Output Units.
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"channels"));
    auto* channelsTab = dynamic_cast<vantic::channeltab::ChannelsTab*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(channelsTab, nullptr);
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(mainFrame_->setup()->channelModel());
    channels::UnifiedChannel* brake = unified.findByName(zarn::String(u"ESP_MasterCyl_Pressure"));
    ASSERT_NE(brake, nullptr);
    channelsTab->channelList()->selectChannels({zarn::GuardedPtr<Channel>(brake)});
    zarn::test::drainEvents();
    qmr::UnitSelector* output = channelsTab->channelEditor()->outputUnits();
    ASSERT_TRUE(output->IsShownOnScreen() && output->IsEnabled());
    zarn::test::clickWindow(output->edit());
    typeInto(*output, "bar(g)");
    EXPECT_EQ(zarn::toUtf8(brake->units().toString()), "pressure_gauge:bar(g)");
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"can"));
    EXPECT_EQ(shown("ESP_MasterCyl_Pressure"), (ShownUnits{"ESP_MasterCyl_Pressure [psi(g)]", "psi(g)"}));
    EXPECT_EQ(shown("ESP_BrakePressure_LF"), (ShownUnits{"ESP_BrakePressure_LF [bar]", "bar"}));

    const std::vector<std::string> names{"ESP_Vehicle_Speed", "VDM_VehicleSpeed", "ESP_BrakePressure_LF",
                                         "ESP_MasterCyl_Pressure", "BCM_AmbientAirTemperature"};
    std::vector<ShownUnits> before;
    for (const std::string& name : names)
        before.push_back(shown(name.c_str()));
    const zarn::String saved = dir_.at("imported.ovkvx7.zvs");
    ASSERT_TRUE(mainFrame_->setup()->saveAs(saved));
    ASSERT_TRUE(mainFrame_->openSetupFile(saved));
    ASSERT_NO_FATAL_FAILURE(openSavedCanPage());
    EXPECT_EQ(repairs(), repairsBefore);
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    std::vector<ShownUnits> after;
    for (const std::string& name : names)
        after.push_back(shown(name.c_str()));
    EXPECT_EQ(after, before);
}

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
