#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include <memory>

#include "AppMainFrame.h"
#include "DocumentParts.h"
#include "ModalDialogs.h"
#include "TerminationSignals.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/base/String.h"

namespace zarn {
class Settings;
}
namespace zarn::gui::wx {
class WxMessageDispatcher;
}

// The application object: creates the process log and the main frame, and
// ends the program through the main frame's close when a termination signal
// arrives.
class App : public zarn::gui::wx::App {
public:
    App();
    ~App() override;

    bool OnInit() override;
    int OnExit() override;

    // The product's name as the user sees it.
    static zarn::String productName();

private:
    void watchTerminationSignals();
    void onTerminationSignal(int signal);
    // Answers the running modal dialogs, then closes the main frame.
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
    ModalDialogs modalDialogs_;
    wxWeakRef<AppMainFrame> mainFrame_;
    // Runs calls that worker threads hand to the GUI thread.
    std::unique_ptr<zarn::gui::wx::WxMessageDispatcher> dispatcher_;
    // What documents are built with; installed before the first window.
    std::unique_ptr<DocumentParts> documentParts_;
    // The user settings store; owned by the application object.
    zarn::Settings* settings_ = nullptr;
    zarn::String settingsLoadError_;
    // Why this run has no log file; empty when it has one.
    zarn::String logFileError_;
    // A failing save is shown once, not after every change.
    zarn::String lastSettingsFailure_;
};

wxDECLARE_APP(App);
