// The frame's own commands: help, audit, the CAN-identifier choice, and the
// preference, unit and font dialogs, each made once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "AppMainFrameTestSupport.h"
#include "fonts/UniqueFontsDialog.h"
#include "frame/HexCanIdsSetting.h"
#include "settings/UserSettings.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/os/Shell.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/TestSupport.h"
#include <setup/document/SetupModel.h>

namespace {

namespace gw = zarn::gui::wx;
using frame_test::AppMainFrameTest;
using frame_test::MainFrameSuppressedBoxes;
using frame_test::MainFrameFakeCommands;

// The frame looks for the help beside the application directory, not inside it: with `bin` under
// the empty temporary folder as that directory, the path it reports is `share/...` under the same
// folder.
TEST_F(AppMainFrameTest, HelpWithoutItsFileSaysSo)
{
    const MainFrameSuppressedBoxes suppressed;
    const zarn::test::TempDir program("frame-help");
    const zarn::String before = zarn::getAppDirectory();
    zarn::setAppDirectory(program.at("bin"));
    gw::ActionEventArgs args(&action("actions/help"));
    action("actions/help").trigger(args);
    // The directory is shared by the whole process, so it goes back before the checks. The
    // expected path is built from `program` and does not depend on it.
    zarn::setAppDirectory(before);
    EXPECT_TRUE(args.handled);
    // Which file was looked for: help/index.html among the program's run-time files.
    EXPECT_EQ(gw::msgbox::automationLastError(),
              u"Help file not found.\n\n" + program.at("share/vantic-studio/help/index.html"));
}

TEST_F(AppMainFrameTest, HexCanIdsToggleStoresTheChoiceAndTellsEveryPage)
{
    // The program's store, in memory for the case and taken away after it.
    ASSERT_FALSE(gw::App::instance()->hasUserSettings());
    // The application takes ownership of the store. The `settings` pointer fetched below refers to
    // it, so it is good only until `Unset` clears the store.
    gw::App::instance()->setUserSettings(std::make_unique<zarn::MemorySettings>());
    // A destructor does the clearing because a failed ASSERT returns from the test at once, and
    // the next case would then find a store already set.
    struct Unset {
        ~Unset() { gw::App::instance()->setUserSettings(nullptr); }
    } unset;
    zarn::ISettings* settings = zarn::appUserSettings();
    ASSERT_NE(settings, nullptr);
    frame_->applySettings(*settings);
    std::vector<bool> told;
    const auto connection = vantic::frame::hexCanIdsChanged().connect([&told](bool on) { told.push_back(on); });
    // A missing key reads as true here, so it is the steps ending in false that prove a value was
    // really written.
    const auto stored = [&] { return settings->valueForKey(u"app/hex_can_ids", zarn::Variant(true)).toBool(); };

    // `shown` is the state expected after the step has run, not the value passed to it.
    struct Step {
        const char* what;
        std::function<void()> run;
        bool shown;
    };
    // The steps build on each other and their order matters. From the default of true they give
    // false, true, false, true and true again. The last one changes nothing, so `expected` ends as
    // false, true, false, true: four notifications for five steps.
    const std::vector<Step> steps{
        {"the frame's toggle", [&] { frame_->toggleHexCanIds(); }, false},
        {"the frame's toggle again", [&] { frame_->toggleHexCanIds(); }, true},
        {"the menu entry",
         [&] {
             gw::ActionEventArgs args(&action("actions/hexCanIDs"));
             action("actions/hexCanIDs").trigger(args);
         },
         false},
        {"a page's switch", [] { vantic::frame::setHexCanIdsShown(true); }, true},
        {"settings read back", [&] { frame_->applySettings(*settings); }, true},
    };
    std::vector<bool> expected;
    for (const Step& step : steps) {
        const size_t before = told.size();
        step.run();
        // A step that leaves the state as it was adds no entry. The first step always adds one, as
        // there is nothing yet to compare it with.
        if (expected.empty() || expected.back() != step.shown)
            expected.push_back(step.shown);
        // The stored value, the shared state and the menu's check mark must agree after each step,
        // whichever way the change came in.
        EXPECT_EQ(stored(), step.shown) << step.what;
        EXPECT_EQ(vantic::frame::hexCanIdsShown(), step.shown) << step.what;
        EXPECT_EQ(action("actions/hexCanIDs").isChecked(), step.shown) << step.what;
        EXPECT_LE(told.size(), before + 1) << step.what << ": told once at most";
    }
    EXPECT_EQ(told, expected);
    // The slot writes to the local `told` through a reference, so it has to be disconnected before
    // the test returns.
    vantic::frame::hexCanIdsChanged().disconnect(connection);
}

TEST_F(AppMainFrameTest, PreferencesWindowIsMadeOnceAndShownAgain)
{
    // The dialog edits the program's user settings.
    vantic::settings::UserSettings settings;
    settings.setFilePath(zarn::fromUtf8((std::filesystem::temp_directory_path() / "frame-preferences-settings.xml").string()));
    // The source hands out a pointer to the local `settings`. `Restore` is declared after that
    // object and therefore runs before its destruction, taking down the dialog and then the source
    // while the settings still exist.
    zarn::setAppUserSettingsSource([&settings] { return &settings; });
    struct Restore {
        ~Restore()
        {
            if (wxWindow* dialog = wxWindow::FindWindowByName("PreferencesDialog"))
                dialog->Destroy();
            zarn::setAppUserSettingsSource(nullptr);
        }
    } restore;
    gw::ActionEventArgs args(&action("actions/preferences"));
    action("actions/preferences").trigger(args);
    EXPECT_TRUE(args.handled);
    wxWindow* first = wxWindow::FindWindowByName("PreferencesDialog");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(first->GetLabel(), "Preferences");
    // Hiding leaves the window alive, so the second request has to find this one and show it again
    // instead of making another.
    first->Hide();
    frame_->displayPreferences();
    EXPECT_EQ(wxWindow::FindWindowByName("PreferencesDialog"), first);
    EXPECT_TRUE(first->IsShown());
}

// Tools > "Unique Fonts...": nothing without a setup, then one dialog over
// the open setup, re-pointed when another opens.
TEST_F(AppMainFrameTest, UniqueFontsOpensOnceOverTheOpenSetup)
{
    EXPECT_EQ(frame_->showUniqueFonts(), nullptr);
    zarn::test::TempDir dir("frame-unique-fonts");
    const zarn::String path = dir.at("race.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    const auto& bar = *frame_->GetMenuBar();
    const int id = action("actions/uniqueFonts").id();
    EXPECT_EQ(bar.GetLabel(id), "Unique Fonts...");
    // The command is sent to the frame as a menu event with the action's id, so the route from
    // menu entry to action is tested as well.
    wxCommandEvent choose(wxEVT_MENU, id);
    frame_->ProcessWindowEvent(choose);
    auto* dialog = dynamic_cast<vantic::fonts::UniqueFontsDialog*>(frame_->uniqueFontsDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->setup(), frame_->currentSetup());
    EXPECT_EQ(frame_->showUniqueFonts(), dialog);
    const zarn::String other = dir.at("other.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(other));
    // The dialog stays open while the current setup changes under it. It has to follow to the new
    // setup.
    ASSERT_TRUE(frame_->openSetupFile(other));
    EXPECT_EQ(dialog->setup(), frame_->currentSetup());
    dialog->Close();
    // A closed dialog may be deleted as late as the next idle time. After that the frame must
    // report null, not a pointer to the deleted window.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(frame_->uniqueFontsDialog(), nullptr);
}

TEST_F(AppMainFrameTest, UnitPreferencesNeedASetup)
{
    frame_->showUnitPreferences();
    EXPECT_EQ(frame_->unitPreferencesDialog(), nullptr);
    auto commands = std::make_shared<MainFrameFakeCommands>();
    // The fake counts as having unsaved edits unless told otherwise, and closing the frame would
    // then ask or write a backup.
    commands->modified = false;
    frame_->setSetupFileCommands(commands);
    // A setup without unit preferences opens nothing.
    frame_->showUnitPreferences();
    EXPECT_EQ(frame_->unitPreferencesDialog(), nullptr);
}

// The launcher's argument vectors, instead of starting it.
class RecordedLaunches {
public:
    // `result` is what each launch reports back; the default 0 is the usual exit status for
    // success.
    explicit RecordedLaunches(int result = 0)
    {
        // The runner captures `this`, so the object has to stay where it is for as long as the
        // runner is installed.
        previous_ = zarn::setProcessRunner([this, result](const std::vector<std::string>& argv, bool) {
            calls.push_back(argv);
            return result;
        });
    }
    // Putting the previous runner back lets recorders follow one another, provided that they end
    // in the reverse order of their making.
    ~RecordedLaunches() { zarn::setProcessRunner(std::move(previous_)); }
    // One entry per launch, the program first. Arguments stay separate strings, so a path with
    // spaces or quotes is compared whole.
    std::vector<std::vector<std::string>> calls;

private:
    zarn::ProcessRunner previous_;
};

// Help > Help... of the program run from the build tree opens the help the
// build made from the user guide, with the desktop's program for it.
TEST_F(AppMainFrameTest, HelpOpensTheGuideTheBuildMade)
{
    const MainFrameSuppressedBoxes suppressed;
    // The case passes only if no error was reported, so it starts from an empty text.
    gw::msgbox::setAutomationLastError(zarn::String());
    const zarn::String before = zarn::getAppDirectory();
    zarn::setAppDirectory(zarn::fromUtf8(VANTIC_BUILD_TREE "/app"));
    const std::string index = VANTIC_BUILD_TREE "/share/vantic-studio/help/index.html";
    RecordedLaunches launches;
    gw::ActionEventArgs args(&action("actions/help"));
    action("actions/help").trigger(args);
    zarn::setAppDirectory(before);
    EXPECT_TRUE(args.handled);
    EXPECT_TRUE(gw::msgbox::automationLastError().empty()) << zarn::toUtf8(gw::msgbox::automationLastError());
    // Comparing the whole list also proves that there was exactly one launch.
    EXPECT_EQ(launches.calls, (std::vector<std::vector<std::string>>{{"xdg-open", index}}));
    std::ifstream in(index, std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    // A missing file reads as an empty page, which fails here because the heading is not found.
    EXPECT_NE(page.find("<h2 id=\"the-main-window\">The main window</h2>"), std::string::npos);
}

TEST_F(AppMainFrameTest, AuditWritesThePageOfTheOpenSetupAndOpensIt)
{
    zarn::test::TempDir dir("frame-audit");
    const zarn::String before = zarn::documentsOverride();
    zarn::documentsOverride() = dir.at("docs");
    // Spaces, quotes and angle brackets mean something to a shell or to HTML, and have to survive
    // into the page's file name. Only the last extension is replaced: `Race "<one>".ovkvx7.zvs`
    // gives `Race "<one>".ovkvx7.htm`.
    const zarn::String path = dir.at("Race \"<one>\".ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    frame_->refreshActionStates();
    EXPECT_TRUE(action("actions/audit").isEnabled());
    // An audit only reads the setup, so this flag must be the same afterwards.
    const bool modified = frame_->setup()->isModified();
    {
        // The block ends this recording, so the failing run below starts with an empty list.
        const RecordedLaunches launches;
        const MainFrameSuppressedBoxes suppressed;
        gw::ActionEventArgs args(&action("actions/audit"));
        action("actions/audit").trigger(args);
        EXPECT_TRUE(args.handled);
        EXPECT_EQ(gw::msgbox::automationLastError(), u"");
        const std::string page = zarn::toUtf8(zarn::joinPath(zarn::documentsFolder(false), u"Audit/Race \"<one>\".ovkvx7.htm"));
        EXPECT_TRUE(std::filesystem::exists(page)) << page;
        // ASSERT rather than EXPECT, as the next line indexes the list.
        ASSERT_EQ(launches.calls.size(), 1u);
        EXPECT_EQ(launches.calls[0], (std::vector<std::string>{"xdg-open", page}));
    }
    EXPECT_EQ(frame_->setup()->isModified(), modified);
    {
        // A page that cannot be written is told, and nothing is opened.
        std::filesystem::remove_all(zarn::toUtf8(zarn::joinPath(zarn::documentsFolder(false), u"Audit")));
        // A plain file now has the name of the page's folder, so no page can be created beneath it
        // and the system answers "Not a directory".
        zarn::test::writeFile(zarn::toUtf8(zarn::joinPath(zarn::documentsFolder(false), u"Audit")), "in the way");
        const RecordedLaunches launches;
        const MainFrameSuppressedBoxes suppressed;
        gw::ActionEventArgs args(&action("actions/audit"));
        action("actions/audit").trigger(args);
        EXPECT_TRUE(launches.calls.empty());
        EXPECT_NE(gw::msgbox::automationLastError().find(u"Not a directory"), zarn::String::npos)
            << zarn::toUtf8(gw::msgbox::automationLastError());
    }
    zarn::documentsOverride() = before;
}

} // namespace
