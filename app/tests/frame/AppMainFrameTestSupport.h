#pragma once
// The main frame's window tests: one real frame per test, the program's
// pictures and help texts filed once per suite, and the stand-ins the tests
// of each of the frame's concerns share.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "files/ISetupFileCommands.h"
#include "frame/AppMainFrame.h"
#include "panels/AppPanel.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/menu/Action.h"
#include "settings/UserSettings.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

namespace vantic::checks {
class SetupCheckFrame;
}

namespace frame_test {

// One frame per test, the program's pictures and help texts filed once.
class AppMainFrameTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    zarn::gui::wx::Action& action(const char* key);

    // The check list shown by its command, in the frame activated where
    // tests drive input; null when the frame never became active.
    vantic::checks::SetupCheckFrame* showCheckListForInput();

    AppMainFrame* frame_ = nullptr;
    zarn::gui::wx::Action spare_;
};

// Message boxes held back; what they would say becomes the last error.
class MainFrameSuppressedBoxes {
public:
    MainFrameSuppressedBoxes();
    ~MainFrameSuppressedBoxes();
    MainFrameSuppressedBoxes(const MainFrameSuppressedBoxes&) = delete;
    MainFrameSuppressedBoxes& operator=(const MainFrameSuppressedBoxes&) = delete;
};

// Setup commands with a fixed open setup and a scripted save prompt.
class MainFrameFakeCommands : public vantic::files::ISetupFileCommands {
public:
    bool hasSetup() const override { return setup; }
    bool isModified() const override { return modified; }
    zarn::String setupPath() const override { return path; }
    bool openSetupFile(const zarn::String&) override { return false; }
    bool openSetup() override { return false; }
    bool newSetupDialog() override { return false; }
    bool newFirstOfferedSetup() override { return false; }
    void newDefaultSetup() override {}
    std::size_t offeredDisplayTypeCount() const override { return 1; }
    std::shared_ptr<setupparts::UnitPreferencesModel> unitPreferences() const override { return nullptr; }
    bool promptSaveIfModified() override
    {
        ++prompts;
        return !modified || promptAnswer;
    }
    zarn::String saveBackup() override
    {
        ++backups;
        return u"/tmp/setup.backup.vsx";
    }

    bool setup = true;
    bool modified = true;
    zarn::String path = u"/setups/Race Car.vsx";
    bool promptAnswer = false;
    int prompts = 0;
    int backups = 0;
};

// Records what start-up asked of the setup commands.
class MainFrameStartupCommands : public MainFrameFakeCommands {
public:
    MainFrameStartupCommands()
    {
        setup = false;
        modified = false;
        path.clear();
    }
    bool openSetupFile(const zarn::String& file) override
    {
        opened.push_back(file);
        setup = true;
        path = file;
        return true;
    }
    void newDefaultSetup() override
    {
        ++defaults;
        setup = true;
    }

    std::vector<zarn::String> opened;
    int defaults = 0;
};

// A tab that can cut, counting the cuts the frame sends it.
class MainFramePanel : public vantic::panels::AppPanel {
public:
    explicit MainFramePanel(wxWindow* parent) : AppPanel(parent, 0, "MainFramePanel") {}
    bool canCut() override { return true; }
    void cut() override { ++cuts; }
    int cuts = 0;
};

// True once the process's main frame is gone, idle time given to it.
bool mainFrameGone();

// User settings of the test's own in a folder of its own, installed as the
// program's, and the test's frame made again with them (the frame takes the
// recent files of the settings it is made with); as it goes, that frame goes
// first, then the settings.
class FrameUserSettings {
public:
    FrameUserSettings(AppMainFrame*& frame, std::string_view folderName);
    ~FrameUserSettings();
    FrameUserSettings(const FrameUserSettings&) = delete;
    FrameUserSettings& operator=(const FrameUserSettings&) = delete;

    const zarn::test::TempDir& dir() const noexcept { return dir_; }
    vantic::settings::UserSettings& settings() noexcept { return *settings_; }

private:
    AppMainFrame*& frame_;
    zarn::test::TempDir dir_;
    zarn::String before_;
    std::unique_ptr<vantic::settings::UserSettings> settings_;
};

} // namespace frame_test
