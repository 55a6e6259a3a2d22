#pragma once
// The program's one top-level window: action table, menus, tool bar, work
// area and status bar, the file drop target and the commands that work today.

#include <wx/frame.h>
#include <wx/weakref.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frame/ActionTable.h"
#include "frame/MainMenus.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

class ActionConfigDialog;
class AppDropTarget;
class Setup;
class SetupLocation;
class SetupModel;
class wxCloseEvent;
class wxDialog;
class wxAuiToolBar;
class wxEvent;
class wxGenericHyperlinkCtrl;
class wxPanel;
class wxTimer;

namespace tracks {
class TrackDbDialog;
}

namespace zarn::gui::wx {
class AppUpdater;
class CacheContextDefault;
class SimpleToaster;
class SplashFrame;
} // namespace zarn::gui::wx

namespace Display {
class DriverController;
}

namespace vantic::frame {
class ControllerUserDelegate;
class StatusBar;
}
namespace vantic::checks {
class SetupCheckFrame;
}

namespace vantic::panels {
class MainDockPanelDocking;
class UndoHistoryPanel;
}

namespace vantic::configure {
class ConfigureTab;
}

namespace vantic::files {
class ISetupFileCommands;
class SetupFileCommands;
class SetupFileDialogs;
class DefaultUserTaskDelegate;
} // namespace vantic::files

namespace zarn {
class ArchiveXmlDoc;
class ISettings;
}

class AppMainFrame : public wxFrame, public zarn::GuardedObject {
public:
    struct Options {
        // Help generation: the File menu leaves out the store editor.
        bool helpGenerationMode = false;
        // The Help menu offers the test update check.
        bool updateTestingAddressSet = false;
        // The application's updater (not owned); without one the update checks stay disabled.
        zarn::gui::wx::AppUpdater* updater = nullptr;
    };

    AppMainFrame();
    explicit AppMainFrame(const Options& options);
    ~AppMainFrame() override;

    // The title the window and the program's messages show.
    static zarn::String productTitle();
    // The window name the frame is found by.
    static constexpr const char* kWindowName = "ZarnVanticStudio";
    // The first placement within the primary display's client area: a tenth
    // of its height off every side, 1.414 times as wide as high and centred;
    // the whole area when that is narrower than 1024 or wider than the area.
    static wxRect initialGeometry(const wxRect& clientArea);

    // Runs once the window is shown: the command-line file (the arguments
    // after the program's name), the start-up choices, a new default setup.
    void startup(const std::vector<zarn::String>& arguments = {});
    bool startupFinished() const noexcept { return startupFinished_; }
    bool quitRequested() const noexcept { return quitRequested_; }
    // The program is asked to end (a termination signal): start-up stops
    // offering choices.
    void requestEnd() noexcept { endRequested_ = true; }
    bool endRequested() const noexcept { return endRequested_; }

    // The setup commands the frame's start-up, title and close use.
    void setSetupFileCommands(std::shared_ptr<vantic::files::ISetupFileCommands> commands);
    vantic::files::ISetupFileCommands* setupFileCommands() const noexcept { return setupCommands_.get(); }

    // The frame's own user settings: geometry, display and option states.
    void loadSettings();
    void saveSettings();
    void applySettings(const zarn::ISettings& settings);
    void storeSettings(zarn::ISettings& settings) const;
    // "Open Last Setup at Startup".
    void setOpenLastSetupAtStartup(bool on);
    // "update_use_beta_channel", written when it changes.
    void setUpdateUseBetaChannel(bool on);

    static zarn::String titleText(bool hasSetup, const zarn::String& path, bool modified);
    // "Untitled" or the file name, marked when modified, then the display name.
    void refreshTitle();
    void displayPreferences();
    void showUnitPreferences();
    // It shows one setup's preferences: it goes when that setup closes.
    void destroyUnitPreferences();
    // Configure > Keyboard Shortcuts: the one open dialog, else a new one.
    ActionConfigDialog* showActionConfig();
    ActionConfigDialog* actionConfigDialog() const { return actionConfigDialog_.get(); }
    wxDialog* unitPreferencesDialog() const { return unitPreferencesDialog_.get(); }
    // Tools > "Unique Fonts...": one dialog over the open setup, none without one.
    wxDialog* showUniqueFonts();
    wxDialog* uniqueFontsDialog() const { return uniqueFontsDialog_.get(); }

    // The start-up splash becomes the frame's until destroySplash.
    void handOverSplash(zarn::gui::wx::SplashFrame* splash);
    void onSplashDestroyed();
    // Fades the splash out and destroys it, when it is still there.
    void destroySplash();

    // Tools > Track Database...: the one track database dialog, made or shown again.
    tracks::TrackDbDialog* showTrackDatabase();
    // Tools > Program Clock... and Upload Firmware..., File > Download From
    // Display: one dialog each, made or shown again.
    wxDialog* showProgramClock();
    wxDialog* showUploadFirmware();
    wxDialog* showDownloadSetup();
    // File > Upload To Display (F7): the same, with a display setup or a
    // locked setup open; none otherwise.
    wxDialog* showUploadSetup();

    vantic::frame::ActionTable& actions() noexcept { return actions_; }
    vantic::frame::StatusBar* statusBar() const;
    wxAuiToolBar* toolBar() const noexcept { return toolBar_; }
    wxGenericHyperlinkCtrl* webLink() const noexcept { return webLink_; }
    // The client area: the docking surface that holds the configure tab.
    wxPanel* workArea() const noexcept;
    vantic::panels::MainDockPanelDocking* mainDockPanel() const noexcept { return docking_; }
    // The work area's one document: the pages of the open setup.
    vantic::configure::ConfigureTab* configureTab() const noexcept { return configureTab_; }
    const vantic::frame::MainMenus& menus() const noexcept { return menus_; }

    // The text of the status bar's first field.
    void setStatusText(const zarn::String& text);

    // Files dropped on the frame: the first one only.
    void onDropFiles(int x, int y, const std::vector<zarn::String>& files);
    // A file named on the command line or handed over by a second start of
    // the program: taken as a dropped one, but a file of a type the program
    // does not open is told with the types it opens.
    void openHandedFile(const zarn::String& path);
    // A file handed over by a second start: it waits until nothing in this
    // program waits for the user (no dialog or pop-up menu open, no close
    // under way), then openHandedFile takes it: a setup after the question
    // whether to save the open one, as File > Open asks. taken runs just
    // before. Files wait in the order they came; a frame that closes first
    // drops them.
    void takeHandedFile(const zarn::String& path, std::function<void()> taken);
    // Shows the window and brings it forward, or the dialog that waits for an
    // answer over it; nothing while a menu or pop-up is open.
    void bringForward();
    // Whether a menu or another pop-up of the program holds the pointer and keys.
    bool popupHoldsInput() const;
    // The CAN database goes into the open setup's CAN Receive page, whose
    // import window then asks what to take; true once that window shows.
    // What stops it is told.
    bool importDbcFile(const zarn::String& path);
    // How deep the frame is in its own event handling.
    int windowProcDepth() const noexcept { return windowProcDepth_; }

    // The user's recent files, for the recent-file actions; not owned.
    void setRecentFileList(const vantic::frame::IRecentFileList* list);
    void updateRecentFilesMenu(bool refreshTools);
    // Enables the actions as the open setup and the active tab allow.
    void refreshActionStates();

    // Commands.
    // Steps the one command history back or forth.
    void undoOrRedo(bool undo);
    // Undo and Redo as the history allows.
    void refreshUndoStates();
    void applyUndoStates();
    void onAbout();
    void onHelp();
    // Writes the open setup's audit page and opens it in the browser.
    void onAudit();
    void onQuit();
    void toggleDarkTheme();
    // What the theme's restart starts the program with: this run's arguments
    // but the files, then the open setup's file when it has one.
    std::vector<zarn::String> restartArguments() const;
    // View > "Show CAN IDs in Hexadecimal": stores the other choice and tells
    // every CAN page (vantic::frame::hexCanIdsChanged).
    void toggleHexCanIds();

    // The setup file commands; the open setup is theirs.
    vantic::files::SetupFileCommands& fileCommands() noexcept { return *fileCommands_; }
    std::shared_ptr<SetupModel> setup() const;
    // The one way to the displays; lives as long as the frame.
    Display::DriverController& driverController() const noexcept { return *driverController_; }
    // The setup most recently installed, or none.
    std::shared_ptr<Setup> currentSetup() const;
    // Tells which setup is open now, after each installation (none on close).
    zarn::Signal<std::shared_ptr<Setup>> setupChanged;
    bool openSetupFile(const zarn::String& path);
    // Lets the user save the screen package as a file; true when written.
    bool saveScreenPackage(const std::shared_ptr<SetupModel>& package);
    // View > Setup Check and the check field's double click: the check list,
    // made when there is none and docked below the configure tab, else
    // brought forward where it is.
    vantic::checks::SetupCheckFrame* showSetupCheck();
    // Hands the check list the open setup.
    void initSetupCheckPanel();
    // Brings a docked tool window forward where it is; false when the window
    // is not docked (or null).
    bool showDocked(wxWindow* window);
    // Edit > History: the undo history list, made once and docked at the
    // left, else brought forward where it is.
    vantic::panels::UndoHistoryPanel* onUndoHistory();
    // The check list in a docked window of its own below the configure tab.
    void dockSetupCheck(wxWindow& frame);
    // The layout of the tool windows, "workspace2.xml" in the program's
    // settings folder: read at start-up, written at the close.
    static zarn::String workspacePath();
    // Both directions: element "workspace" holding the dock panel's "layout".
    void serializeWorkspace(zarn::ArchiveXmlDoc& archive);
    // Written through a temporary file: a failure keeps the previous file
    // and the live layout, and is reported. False then.
    bool saveWorkspace();
    void loadWorkspace();
    // The configure tab alone fills the docking area.
    void clearWorkspace();
    void doResetWorkspace();
    // View > Reset Workspace Layout, after the question.
    void resetWorkspace();
    void setupDefaultWorkspace();
    void onArchiveWarning(const zarn::String& text);
    // The user's shortcuts into "user_actions.zarnvsact"; a failure is told.
    // False, the file left as it is, while that file cannot be read.
    bool saveUserActionScheme();
    // View > Full Screen: no tool bar, status bar, border or caption; the
    // menu bar stays and a notification tells the way back.
    void setFullScreen(bool on);
    zarn::gui::wx::SimpleToaster* fullScreenNotification() const { return fullScreenNotice_.get(); }
    // Layout lock: the label tells what the command does next.
    void toggleLockLayout(bool locked);
    // Takes the user to a place of the open setup; nothing without a setup
    // or when the place is gone.
    void showLocation(const SetupLocation& location);
    // Another display model's copy of a chosen setup replaces the open one
    // after the save prompt.
    void convertSetup();
    bool ProcessEvent(wxEvent& event) override;
    // GTK works a frame's default look out afresh for every question, and
    // each painting of any window inside asks three times: it is kept until
    // the system colours change.
    wxVisualAttributes GetDefaultAttributes() const override;

private:
    // A screen file dropped on the window goes into the selected tile's page
    // on the Screens page, elsewhere into the page shown on the Design page.
    void importDroppedScreenFile(const zarn::String& path);
    // A dropped or handed file by its type; the first one alone is told it
    // cannot be dropped.
    void takeFile(const zarn::String& path, bool dropped);
    // Whether a handed file may open now.
    bool freeForHandedFile() const;
    // Opens the first handed file that waits when the frame is free, else
    // shows that it waits and looks again a moment later.
    void takeWaitingHandedFile();
    // The status bar's notice of the handed files that wait (none: cleared).
    void showHandedFileNotice();
    void onSetupInstalled();
    void buildActionTable();
    void buildToolBar();
    void createWebLink();
    void applyInitialGeometry();
    void onClose(wxCloseEvent& event);
    // Whether the close may go on while display tasks run: they are asked
    // about (or, when nobody can answer, cancelled) first, and a cancelled
    // task ends at its next block before the frame closes again by itself.
    bool displayTasksLetClose(wxCloseEvent& event, bool canAsk);
    // The close that waited for the cancelled tasks, made again.
    void closeAfterDisplayTasks();
    // A close nobody can stop (a signal, the session's end) on unsaved edits:
    // keeps them in a backup and logs where.
    void backupOnForcedClose();
    // A failure the user is told of, or the automation's last error while
    // message boxes are suppressed.
    void reportProblem(const zarn::String& text);

    Options options_;
    vantic::frame::ActionTable actions_;
    vantic::frame::MainMenus menus_;
    wxAuiToolBar* toolBar_ = nullptr;
    wxGenericHyperlinkCtrl* webLink_ = nullptr;
    vantic::panels::MainDockPanelDocking* docking_ = nullptr;
    vantic::configure::ConfigureTab* configureTab_ = nullptr;
    zarn::GuardedPtr<vantic::frame::StatusBar> statusBar_;
    int windowProcDepth_ = 0;
    struct HandedFile {
        zarn::String path;
        std::function<void()> taken;
    };
    std::deque<HandedFile> handedFiles_;
    std::unique_ptr<wxTimer> handedFileTimer_;
    zarn::GuardedPtr<zarn::gui::wx::SplashFrame> splash_;
    zarn::SignalConnection splashClosed_;
    zarn::SignalConnection historyChanged_;
    zarn::SignalConnection hexCanIdsChanged_;
    wxWeakRef<tracks::TrackDbDialog> trackDbDialog_;
    wxWeakRef<wxDialog> unitPreferencesDialog_;
    wxWeakRef<wxDialog> uniqueFontsDialog_;
    wxWeakRef<ActionConfigDialog> actionConfigDialog_;
    wxWeakRef<wxDialog> programClockDialog_;
    wxWeakRef<wxDialog> uploadFirmwareDialog_;
    wxWeakRef<wxDialog> downloadSetupDialog_;
    wxWeakRef<wxDialog> uploadSetupDialog_;
    zarn::GuardedPtr<zarn::gui::wx::SimpleToaster> fullScreenNotice_;
    std::shared_ptr<vantic::files::ISetupFileCommands> setupCommands_;
    bool quitRequested_ = false;
    // Set while the exit command closes the frame: a cancelled save prompt
    // then keeps the program running.
    bool userQuitting_ = false;
    bool startupFinished_ = false;
    bool endRequested_ = false;
    // A close that waits for cancelled display tasks to end: whether it came
    // from the exit command, and whether nobody can answer a prompt then.
    struct TaskWaitingClose {
        bool userQuit = false;
        bool forced = false;
    };
    std::optional<TaskWaitingClose> closeAfterTasks_;
    // The theme changed: the program starts again once its window has closed,
    // also when the close first waited for display tasks.
    bool relaunchWhenClosed_ = false;
    // The one cache context of the process, published while the frame lives.
    std::unique_ptr<zarn::gui::wx::CacheContextDefault> cacheContext_;
    std::unique_ptr<vantic::files::SetupFileDialogs> fileUi_;
    std::shared_ptr<vantic::files::SetupFileCommands> fileCommands_;
    std::unique_ptr<vantic::files::DefaultUserTaskDelegate> userTaskDelegate_;
    std::unique_ptr<vantic::frame::ControllerUserDelegate> controllerDelegate_;
    std::unique_ptr<Display::DriverController> driverController_;
    mutable std::optional<wxVisualAttributes> defaultAttributes_;
};

// The one main frame, from its construction on; null before and after.
AppMainFrame* theMainFrame() noexcept;
