// The main frame's construction and end: the action table, the menus, tool
// bar, work area and status bar it is made of, and what it does for every
// event it handles.

#include "frame/AppMainFrame.h"

#include "checks/SetupCheckStatusPanel.h"
#include "checks/SetupCheckView.h"
#include "configure/ConfigureTab.h"
#include "devices/controller/DriverController.h"
#include "drop/AppDropTarget.h"
#include "export/AutoSaveLockedSetupPrompt.h"
#include "files/ISetupFileCommands.h"
#include "files/SetupFileCommands.h"
#include "files/SetupFileDialogs.h"
#include "fonts/UniqueFontsDialog.h"
#include "frame/ControllerUserDelegate.h"
#include "frame/DeviceExportInstall.h"
#include "frame/HexCanIdsSetting.h"
#include "frame/ProgramServices.h"
#include "frame/StatusBar.h"
#include "help/HelpIdentifiers.h"
#include "log/AppLogMessage.h"
#include "panels/AppPanelActions.h"
#include "panels/docking/DockDocument.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "settings/UserSettings.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/bars/CustomToolBarArt.h"
#include "zarn/gui/wx/cache/CacheContextDefault.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/drag/SystemClipboard.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/MainStatusText.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/os/ShutdownChecker.h"

#include <opalite/ErrorMessage.h>
#include <setup/document/SetupModel.h>
#include <tracks/view/TrackDbDialog.h>

#include <wx/aui/auibar.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

namespace gw = zarn::gui::wx;

AppMainFrame*& mainFrameInstance() noexcept
{
    static AppMainFrame* frame = nullptr;
    return frame;
}

// Raises a depth counter for a scope, also when the scope throws.
class MainFrameDepthRaiser {
public:
    explicit MainFrameDepthRaiser(int& depth) noexcept : depth_(depth) { ++depth_; }
    ~MainFrameDepthRaiser() { --depth_; }
    MainFrameDepthRaiser(const MainFrameDepthRaiser&) = delete;
    MainFrameDepthRaiser& operator=(const MainFrameDepthRaiser&) = delete;

private:
    int& depth_;
};

} // namespace

AppMainFrame* theMainFrame() noexcept
{
    return mainFrameInstance();
}

zarn::String AppMainFrame::productTitle()
{
    return zarn::String(u"ZARN Vantic Studio");
}

wxRect AppMainFrame::initialGeometry(const wxRect& clientArea)
{
    const int margin = clientArea.height / 10;
    const int height = clientArea.height - 2 * margin;
    const int width = static_cast<int>(height * 1.414);
    if (width < 1024 || width > clientArea.width)
        return clientArea;
    return wxRect(clientArea.x + (clientArea.width - width) / 2, clientArea.y + margin, width, height);
}

AppMainFrame::AppMainFrame() : AppMainFrame(Options{}) {}

AppMainFrame::AppMainFrame(const Options& options)
    : wxFrame(nullptr, wxID_ANY, gw::toWx(productTitle()), wxDefaultPosition, wxSize(500, 430),
              wxDEFAULT_FRAME_STYLE | wxWANTS_CHARS, kWindowName),
      options_(options)
{
    auto& notifications = gw::NotificationController::instance();
    if (!notifications.hasMainWindow())
        notifications.setMainWindow(this);
    // Copy and paste of setup items go through the system clipboard (unless
    // a test put its own in place), and what foreign data cannot give is
    // listed among the program's messages.
    zarn::gui::wx::installSystemClipboard();
    vantic::log::listCopyDataReports();
    SetDropTarget(new AppDropTarget(
        this, [this] { return windowProcDepth_; },
        [this](int x, int y, const std::vector<zarn::String>& files) { onDropFiles(x, y, files); }));
    SetBackgroundColour(gw::systemColour(gw::SystemColour::AppWorkspace));
    zarn::logging::info("AppMainFrame::AppMainFrame()");
    // The document's refusals (a taken or reserved channel name) reach the user.
    setErrorMessageReporter([this](const zarn::String& text) { gw::messageBoxOrQueue(text, this); });
    try {
        cacheContext_ = std::make_unique<gw::CacheContextDefault>();
        gw::CacheContext::setInstance(cacheContext_.get());
    } catch (const std::exception& e) {
        // Screens work without the cache, only slower.
        zarn::logging::error("AppMainFrame::AppMainFrame: cache not available: ", e.what());
    }
    {
        vantic::files::SetupFileDialogs::Hooks hooks;
        hooks.title = [this] { return gw::fromWx(GetTitle()); };
        hooks.closing = [this] { destroyUnitPreferences(); };
        hooks.installed = [this](const std::shared_ptr<SetupModel>&) { onSetupInstalled(); };
        hooks.saved = [this](const std::shared_ptr<SetupModel>& saved) {
            refreshTitle();
            Refresh();
            if (saved)
                vantic::exporting::autoSaveLockedSetupAfterSave(this, saved->path());
        };
        hooks.lastFolder = [](const zarn::String& folder) {
            if (auto* settings = dynamic_cast<vantic::settings::UserSettings*>(zarn::appUserSettings())) {
                settings->setLastFolder(u"last_setup", folder);
                settings->save();
            }
        };
        fileUi_ = std::make_unique<vantic::files::SetupFileDialogs>(this, std::move(hooks));
        auto* settings = dynamic_cast<vantic::settings::UserSettings*>(zarn::appUserSettings());
        fileCommands_ = std::make_shared<vantic::files::SetupFileCommands>(
            *fileUi_, settings != nullptr ? &settings->recentFiles() : nullptr);
        // Start-up and the close step ask the same commands; tests may set others.
        setupCommands_ = fileCommands_;
        // Saves are user tasks: the delegate asks where needed and hands every
        // saved setup back, so the recent files and the title follow.
        userTaskDelegate_ = std::make_unique<vantic::files::DefaultUserTaskDelegate>(
            [this](const Display::TaskInfo&) -> wxWindow* { return this; });
        userTaskDelegate_->setupSaved.connect(
            [this](std::shared_ptr<SetupModel> setup) { fileCommands_->onSetupSaved(setup); });
        fileCommands_->setTaskDelegate(userTaskDelegate_.get());
        controllerDelegate_ = std::make_unique<vantic::frame::ControllerUserDelegate>(*userTaskDelegate_);
        vantic::frame::installDeviceSetupExport();
        driverController_ = std::make_unique<Display::DriverController>(this, controllerDelegate_.get());
    }
    buildActionTable();
    // The title follows the open setup's name and modified state.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent&) {
            refreshActionStates();
            refreshTitle();
        },
        GetId());
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE | wxWS_EX_PROCESS_UI_UPDATES);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    if (gw::App::instance() != nullptr) {
        const gw::Icon logo(zarn::findThemedResource(u"zarn_logo_150.png").source());
        if (logo)
            SetIcon(logo.bitmapBundle().GetIcon(wxSize(32, 32)));
    }
    if (mainFrameInstance() == nullptr)
        mainFrameInstance() = this;

    // The workspace names its tool windows by class: the frame writes and
    // reads it, so they are known whenever a frame is.
    vantic::frame::registerToolWindowClasses();
    docking_ = new vantic::panels::MainDockPanelDocking(this);
    docking_->SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonFace));
    auto* toolBar = new gw::AuiToolBar(this);
    toolBar->SetArtProvider(new gw::CustomToolBarArt);
    toolBar->SetToolBitmapSize(wxSize(16, 16));
    toolBar->SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonFace));
    toolBar->SetForegroundColour(gw::systemColour(gw::SystemColour::ButtonText));
    toolBar_ = toolBar;

    menus_ = vantic::frame::buildMainMenus(
        *this, actions_,
        vantic::frame::mainMenuLayout(options_.helpGenerationMode, options_.updateTestingAddressSet));
    buildToolBar();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(toolBar_, 0, wxEXPAND);
    sizer->Add(docking_, 1, wxEXPAND);
    SetSizer(sizer);

    configureTab_ = new vantic::configure::ConfigureTab(docking_, docking_);
    // A layout that leaves out the configure tab or the check list gives
    // them back their places.
    docking_->addToolWindowHome([this]() -> wxWindow* { return configureTab_; },
                                [this](wxWindow& tab) {
                                    docking_->dockComponent(
                                        vantic::panels::DockComponentPtr(new vantic::panels::DockDocument(&tab)),
                                        vantic::panels::DockPosition::Right);
                                });
    docking_->addToolWindowHome([]() -> wxWindow* { return vantic::checks::SetupCheckFrame::live(); },
                                [this](wxWindow& list) { dockSetupCheck(list); });
    // Without a focused panel, commands go to the tab's current page.
    vantic::panels::setCurrentTabPageLookup([]() -> wxWindow* {
        const vantic::configure::ConfigureTab* tab = vantic::configure::ConfigureTab::instance();
        return tab != nullptr ? tab->currentPage() : nullptr;
    });

    auto* statusBar = new vantic::frame::StatusBar(this);
    statusBar_ = statusBar;
    SetStatusBar(statusBar);
    statusBar->setupCheckPanel()->showRequested = [this] { showSetupCheck(); };
    statusBar->setDeviceSource(&driverController_->deviceModel());
    // The check field and the check list follow the open setup.
    setupChanged.connect(this, [this](std::shared_ptr<Setup> open) {
        driverController_->setSetup(setup());
        if (auto* field = vantic::checks::SetupCheckStatusPanel::live())
            field->setSetup(open);
        if (auto* list = vantic::checks::SetupCheckFrame::live())
            list->setSetup(open);
        if (auto* fonts = dynamic_cast<vantic::fonts::UniqueFontsDialog*>(uniqueFontsDialog_.get()))
            fonts->setSetup(open);
    });
    // Only the process's main frame takes the status text of other windows.
    if (mainFrameInstance() == this)
        gw::setMainStatusTextHandler([this](const zarn::String& text) { setStatusText(text); });
    setStatusText(zarn::translate(u"Ready"));

    applyInitialGeometry();
    zarn::gui::wx::trackNormalRect(this);
    Bind(wxEVT_CLOSE_WINDOW, &AppMainFrame::onClose, this);
    zarn::logging::info("AppMainFrame::setupDefaultWorkspace");
    Layout();

    if (auto* undo = actions_.find("actions/undo"))
        undo->setEnabled(false);
    if (auto* redo = actions_.find("actions/redo"))
        redo->setEnabled(false);
    hexCanIdsChanged_ = vantic::frame::hexCanIdsChanged().connect(this, [this](bool on) {
        if (gw::Action* action = actions_.find("actions/hexCanIDs"))
            action->setChecked(on);
    });
    historyChanged_ = zarn::CommandHistory::instance().positionChanged.connect(
        this, [this](const zarn::ModelSelection&) { refreshUndoStates(); });
    Bind(gw::EVT_SETTINGS_CHANGED, [](gw::SettingsChangedEvent& event) {
        gw::ActionHandler::instance().refreshIfDirty();
        event.Skip();
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { onAbout(); }, wxID_ABOUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { onHelp(); }, wxID_HELP_CONTENTS);
    refreshActionStates();
    loadSettings();
    gw::ActionHandler::instance().refreshIfDirty();
    // The work area stands where the configure tab will.
    gw::setHelpId(vantic::help::registerHelpIdentifiers().appMainFrame.main_.name, docking_);
    zarn::logging::info("AppMainFrame ctor finished");
}

AppMainFrame::~AppMainFrame()
{
    zarn::logging::info("AppMainFrame::~AppMainFrame");
    destroySplash();
    splashClosed_.disconnect();
    // The device layer stops first, while the windows its tasks report to live.
    if (statusBar_)
        statusBar_->setDeviceSource(nullptr);
    // Its display windows show the controller's device list: they go first.
    delete trackDbDialog_.get();
    driverController_.reset();
    // The actions go before the frame's guard does: the history must not reach them.
    historyChanged_.disconnect();
    if (mainFrameInstance() == this) {
        gw::setMainStatusTextHandler({});
        setErrorMessageReporter({});
    }
    auto& handler = gw::ActionHandler::instance();
    if (toolBar_ != nullptr)
        handler.removeWindow(toolBar_);
    if (handler.isBound(this))
        handler.unbindWindow(this);
    zarn::logging::info("AppMainFrame::~AppMainFrame: DestroyChildren");
    // The actions go with the frame; its menus and tools must go first.
    if (wxMenuBar* bar = GetMenuBar()) {
        SetMenuBar(nullptr);
        delete bar;
    }
    SetStatusBar(nullptr);
    DestroyChildren();
    gw::CacheContext::setInstance(nullptr);
    cacheContext_.reset();
    if (mainFrameInstance() == this)
        mainFrameInstance() = nullptr;
    zarn::ShutdownChecker::markNoThrow(true);
    zarn::logging::info("AppMainFrame::~AppMainFrame: SetShutdownOK");
}

void AppMainFrame::applyInitialGeometry()
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect rect = initialGeometry(area);
    SetSize(rect.GetSize());
    SetPosition(rect.GetPosition());
    SetMinSize(wxSize(200, 200));
}

vantic::frame::StatusBar* AppMainFrame::statusBar() const
{
    return statusBar_.get();
}

void AppMainFrame::setStatusText(const zarn::String& text)
{
    if (auto* bar = statusBar_.get()) {
        bar->SetStatusText(gw::toWx(text), 0);
        bar->Refresh();
    }
}

bool AppMainFrame::ProcessEvent(wxEvent& event)
{
    const MainFrameDepthRaiser raised(windowProcDepth_);
    if (event.GetEventType() == wxEVT_SYS_COLOUR_CHANGED)
        defaultAttributes_.reset();
    return wxFrame::ProcessEvent(event);
}

wxVisualAttributes AppMainFrame::GetDefaultAttributes() const
{
    if (!defaultAttributes_)
        defaultAttributes_ = wxFrame::GetDefaultAttributes();
    return *defaultAttributes_;
}

void AppMainFrame::reportProblem(const zarn::String& text)
{
    if (gw::messageBoxSuppressCount() != 0) {
        gw::msgbox::setAutomationLastError(text);
        return;
    }
    gw::AppMessageBox(text, wxOK | wxICON_EXCLAMATION, this);
}
