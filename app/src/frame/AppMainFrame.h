#pragma once
// The program's one top-level window: action table, menus, tool bar, work
// area and status bar, the file drop target and the commands that work today.

#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

#include "frame/ActionTable.h"
#include "frame/MainMenus.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

class AppDropTarget;
class SetupModel;
class wxAuiToolBar;
class wxEvent;
class wxGenericHyperlinkCtrl;
class wxPanel;

namespace tracks {
class TrackDbDialog;
}

namespace zarn::gui::wx {
class CacheContextDefault;
class SplashFrame;
} // namespace zarn::gui::wx

namespace vantic::frame {
class StatusBar;
}

namespace vantic::files {
class SetupFileCommands;
class SetupFileDialogs;
} // namespace vantic::files

class AppMainFrame : public wxFrame, public zarn::GuardedObject {
public:
    struct Options {
        // Help generation: the File menu leaves out the store editor.
        bool helpGenerationMode = false;
        // The Help menu offers the test update check.
        bool updateTestingAddressSet = false;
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

    // Runs once the window is shown: tells the user about an unclean last exit.
    void startup();

    // The start-up splash becomes the frame's until destroySplash.
    void handOverSplash(zarn::gui::wx::SplashFrame* splash);
    void onSplashDestroyed();
    // Fades the splash out and destroys it, when it is still there.
    void destroySplash();

    // Tools > Track Database...: the one track database dialog, made or shown again.
    tracks::TrackDbDialog* showTrackDatabase();

    vantic::frame::ActionTable& actions() noexcept { return actions_; }
    vantic::frame::StatusBar* statusBar() const;
    wxAuiToolBar* toolBar() const noexcept { return toolBar_; }
    wxGenericHyperlinkCtrl* webLink() const noexcept { return webLink_; }
    wxPanel* workArea() const noexcept { return docking_; }
    const vantic::frame::MainMenus& menus() const noexcept { return menus_; }

    // The text of the status bar's first field.
    void setStatusText(const zarn::String& text);

    // Files dropped on the frame (or named on the command line): the first one only.
    void onDropFiles(int x, int y, const std::vector<zarn::String>& files);
    // How deep the frame is in its own event handling.
    int windowProcDepth() const noexcept { return windowProcDepth_; }

    // The user's recent files, for the recent-file actions; not owned.
    void setRecentFileList(const vantic::frame::IRecentFileList* list);
    void updateRecentFilesMenu(bool refreshTools);
    // Enables the actions as the open setup and the active tab allow.
    void refreshActionStates();

    // Commands.
    void onAbout();
    void onHelp();
    void onQuit();
    void toggleDarkTheme();

    // The setup file commands; the open setup is theirs.
    vantic::files::SetupFileCommands& fileCommands() noexcept { return *fileCommands_; }
    std::shared_ptr<SetupModel> setup() const;
    bool openSetupFile(const zarn::String& path);
    // Another display model's copy of a chosen setup replaces the open one
    // after the save prompt.
    void convertSetup();
    // The open setup's name, its modified mark and the program's name.
    void refreshTitle();

    bool ProcessEvent(wxEvent& event) override;

private:
    void onSetupInstalled();
    void buildActionTable();
    void buildToolBar();
    void createWebLink();
    void applyInitialGeometry();
    // A failure the user is told of, or the automation's last error while
    // message boxes are suppressed.
    void reportProblem(const zarn::String& text);

    Options options_;
    vantic::frame::ActionTable actions_;
    vantic::frame::MainMenus menus_;
    wxAuiToolBar* toolBar_ = nullptr;
    wxGenericHyperlinkCtrl* webLink_ = nullptr;
    // The plain work area the docking panel will fill.
    wxPanel* docking_ = nullptr;
    zarn::GuardedPtr<vantic::frame::StatusBar> statusBar_;
    int windowProcDepth_ = 0;
    zarn::GuardedPtr<zarn::gui::wx::SplashFrame> splash_;
    zarn::SignalConnection splashClosed_;
    wxWeakRef<tracks::TrackDbDialog> trackDbDialog_;
    // The one cache context of the process, published while the frame lives.
    std::unique_ptr<zarn::gui::wx::CacheContextDefault> cacheContext_;
    std::unique_ptr<vantic::files::SetupFileDialogs> fileUi_;
    std::unique_ptr<vantic::files::SetupFileCommands> fileCommands_;
    // The modified state the title shows.
    bool titleModified_ = false;
};

// The one main frame, from its construction on; null before and after.
AppMainFrame* theMainFrame() noexcept;
