#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include <memory>

#include "frame/AppMainFrame.h"
#include "document/DocumentParts.h"
#include "startup/InstanceLock.h"
#include "startup/ModalDialogs.h"
#include "startup/StartupSwitches.h"
#include "startup/TerminationSignals.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SplashFrame.h"

namespace zarn {
class Settings;
}
namespace vantic::settings {
class UserSettings;
}
namespace helpgen {
class HelpScreenshots;
}
namespace zarn::gui::wx {
class AppUpdater;
class SplashFrame;
class WxMessageDispatcher;
}

// The application object: keeps the program to one instance (a second start
// hands its file to the running one), installs the crash reporter, creates
// the process log, the splash and the main frame, and ends the program
// through the main frame's close when a termination signal arrives.
class App : public zarn::gui::wx::App {
public:
    App();
    ~App() override;

    // Starts the toolkit without its OpenGL probe (see the definition).
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    int OnExit() override;
    // Buffered log lines reach the file whenever the program goes idle.
    bool ProcessIdle() override;

    // The product's name as the user sees it.
    static zarn::String productName();

    // Fades the splash out and destroys it; for a start-up that fails.
    void abortSplash();
    // Asks the splash to close (it stays its minimum time).
    void closeSplash();
    bool showsUserInterface() const noexcept { return showsUserInterface_; }

private:
    // The arguments after the program's name.
    std::vector<zarn::String> arguments() const;
    // The steps before the log exists; false ends start-up (already reported).
    bool prepareProcess(const StartupSwitches& switches);
    // Logs the switches; "embedding" and "automated" keep the frame hidden.
    // ("regserver" and "unregister" end the program in Initialize.)
    bool handleSwitches(const StartupSwitches& switches);
    // Reads the theme store; a file that cannot be read leaves the dark theme.
    void loadTheme();
    // The discovery port of VANTIC_DISCOVERY_PORT, when given, for the
    // process-wide discovery service; a value that is no port is told of.
    void chooseDiscoveryPort();
    void createMainWindow();
    // A start-up failure that ends the program, told to the user.
    void showStartupError(const zarn::String& message);

    void watchTerminationSignals();
    void onTerminationSignal(int signal);
    // Answers the running modal dialogs and closes the open pop-up menus, one
    // loop at a time, then closes the main frame.
    void closeOnSignal();
    // Files the table of embedded pictures and texts in the resource index.
    void registerResources();
    // The built-in help table, then "help.xml" beside the program when present.
    void loadHelpTables();
    // Makes the user settings store from "user_settings.xml" and installs it
    // as the application's one store. A file that cannot be read is reported
    // once the main window shows; the program then starts with defaults.
    void loadSettings();
    void onSettingsSaveFailed(const zarn::String& message);
    // Saves what the last changes left unsaved; failures are logged.
    void flushSettings();

    // Declared first so that it goes last: a signal during the final
    // clean-up waits in the pipe instead of ending the process half-way.
    std::unique_ptr<TerminationSignals> signals_;
    // The signal that asked the program to end; 0 while none has.
    int closeSignal_ = 0;
    // Held for the life of the process by the one instance with a window.
    std::unique_ptr<InstanceLock> instanceLock_;
    // Why a second start could not hand its file to the running instance.
    zarn::String secondStartError_;
    bool showsUserInterface_ = true;
    // In help-generation mode, from the main frame's start on.
    std::unique_ptr<helpgen::HelpScreenshots> helpScreenshots_;
    // Started by the session bus for a client ("embedding" or "automated").
    bool startedByBus_ = false;
    // Set once the main frame has started up: freed start-up memory goes back at an idle pass after the splash.
    bool releaseHeapWhenIdle_ = false;
    zarn::GuardedPtr<zarn::gui::wx::SplashFrame> splash_;
    ModalDialogs modalDialogs_;
    wxWeakRef<AppMainFrame> mainFrame_;
    // Made before the main frame, whose Help menu checks through it.
    std::unique_ptr<zarn::gui::wx::AppUpdater> updater_;
    // Runs calls that worker threads hand to the GUI thread.
    std::unique_ptr<zarn::gui::wx::WxMessageDispatcher> dispatcher_;
    // What documents are built with; installed before the first window.
    std::unique_ptr<DocumentParts> documentParts_;
    // The user settings store; owned by the application object.
    vantic::settings::UserSettings* settings_ = nullptr;
    class RecentFileList;
    std::unique_ptr<RecentFileList> recentFileList_;
    zarn::String settingsLoadError_;
    zarn::String themeLoadError_;
    zarn::String discoveryPortError_;
    // Why this run has no log file; empty when it has one.
    zarn::String logFileError_;
    // A failing save is shown once, not after every change.
    zarn::String lastSettingsFailure_;
};

wxDECLARE_APP(App);

// Gives the program the UDP port its discovery asks displays on, so that
// programs and tests run side by side on one machine each meet only their own
// displays; unset, the displays' own port (37372).
inline constexpr char kDiscoveryPortVariable[] = "VANTIC_DISCOVERY_PORT";

// The one application object; null before it is made and after it is gone.
extern App* theApp;
