#pragma once
// Which setup a session starts with: a file named on the command line, the
// choices after an unclean exit, the demo setup of a fresh installation, the
// last setup or the start-up choices; a new default setup when none was
// chosen. Headless: the frame, the settings and the dialog sit behind
// IStartupHost, the setup commands behind ISetupFileCommands.

#include <cstddef>
#include <vector>

#include "files/ISetupFileCommands.h"
#include "zarn/base/String.h"

namespace vantic::files {

// Command ids of the start-up choices dialog.
inline constexpr int kStartupChoiceOpenSetup = 5000;
inline constexpr int kStartupChoiceNewSetup = 5002;
inline constexpr int kStartupChoiceLoadLastSetup = 5005;
inline constexpr int kStartupChoiceExit = 5006;

struct StartupChoiceButton {
    int id = 0;
    zarn::String label;
    zarn::String icon;
    // For "Load Last Setup" the full path; the dialog shortens it to fit.
    zarn::String note;

    friend bool operator==(const StartupChoiceButton&, const StartupChoiceButton&) = default;
};

// The buttons in their order; "Load Last Setup" only with a last setup.
std::vector<StartupChoiceButton> startupChoiceButtons(const zarn::String& lastSetup, std::size_t offeredTypes,
                                                      const zarn::String& productName);

// The first line of the demo file (UTF-8); a relative path is taken below
// setupsFolder. Empty when the file is missing, unreadable or blank.
zarn::String readDemoSetupPath(const zarn::String& demoFile, const zarn::String& setupsFolder);

class IStartupHost {
public:
    virtual ~IStartupHost() = default;

    virtual bool startedAsComServer() const = 0;
    // False after a run that did not end cleanly.
    virtual bool previousRunClean() = 0;
    virtual bool messageBoxesSuppressed() const = 0;

    virtual bool recentFilesEmpty() const = 0;
    virtual zarn::String lastSetupPath() const = 0;
    // Makes the path the last setup and saves the recent files.
    virtual void rememberLastSetup(const zarn::String& path) = 0;
    // "open_last_file_at_startup", true when absent.
    virtual bool openLastFileAtStartup() const = 0;
    virtual zarn::String demoSetupPath() const = 0;
    virtual bool fileExists(const zarn::String& path) const = 0;

    // Opens a command-line file as if it had been dropped on the frame.
    virtual void openDroppedFile(const zarn::String& path) = 0;
    // Whether the file (a shortcut by its target) opens as a setup; any
    // other file goes into the setup the start ends with.
    virtual bool opensSetup(const zarn::String& path) const = 0;
    // Runs the choices dialog modally: the id chosen, anything else for
    // Escape or the close box.
    virtual int askStartupChoice(const zarn::String& instruction, const zarn::String& content,
                                 const std::vector<StartupChoiceButton>& buttons) = 0;
    // False once the frame has been destroyed (while a dialog ran) or the
    // program was asked to end.
    virtual bool frameAlive() const = 0;
    virtual void destroySplash() = 0;
    // The exit command: sets quit requested and closes the frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
};

class StartupChoices {
public:
    StartupChoices(IStartupHost& host, ISetupFileCommands& commands, zarn::String productName);

    // Opens the command-line file or makes the choices; then, unless a quit
    // was requested or automation started the program, a new default setup
    // when none is open, and the command-line file that goes into a setup.
    // False when the frame went meanwhile.
    bool run(const std::vector<zarn::String>& arguments);

    // The setup named on the command line, then the choices; false when the
    // frame went meanwhile. A command-line file that is no setup (a CAN
    // database, a screen file) waits for openPendingFile.
    bool chooseSetup(const std::vector<zarn::String>& arguments);
    // A new default setup when none is open and none was refused.
    void finish();
    // The command-line file that waited for the setup the start ended with.
    void openPendingFile();

    bool openLastSetup();
    bool openDemoSetup();
    void showStartupChoices(const zarn::String& instruction, const zarn::String& content);
    void showDefaultStartupChoices();
    void showCrashStartupChoices();

private:
    // The last setup when its file is still there; empty otherwise.
    zarn::String existingLastSetup() const;

    IStartupHost& host_;
    ISetupFileCommands& commands_;
    zarn::String productName_;
    zarn::String pendingFile_;
};

} // namespace vantic::files
