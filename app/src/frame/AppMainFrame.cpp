#include "frame/AppMainFrame.h"

#include <opalite/ErrorMessage.h>

#include "checks/SetupCheckStatusPanel.h"
#include "actions/ActionGroupModel.h"
#include "log/AppLogMessage.h"
#include "zarn/gui/wx/drag/SystemClipboard.h"
#include "checks/SetupCheckView.h"
#include "checks/SetupLocationNavigator.h"

#include <wx/aui/auibar.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <algorithm>

#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "drop/AppDropTarget.h"
#include "export/AutoSaveLockedSetupPrompt.h"
#include "export/ExportSetupDialog.h"
#include "export/SetupExchangeCommands.h"
#include "frame/AboutDialog.h"
#include "frame/CommandGuard.h"
#include "frame/ControllerUserDelegate.h"
#include "frame/DeviceExportInstall.h"
#include "devices/controller/DriverController.h"
#include "devices/gui/DeviceTaskDialog.h"
#include "devices/gui/DownloadSetupDialog.h"
#include "devices/gui/UploadSetupDialog.h"
#include "files/BrowseSetupDialog.h"
#include "files/TempFolder.h"
#include "audit/AuditPage.h"
#include "frame/ActionStates.h"
#include "frame/DarkThemeSetting.h"
#include "frame/DroppedFiles.h"
#include "frame/HexCanIdsSetting.h"
#include "files/PreferencesDialog.h"
#include "actions/ActionConfigDialog.h"
#include "files/FrameStartupHost.h"
#include "files/ISetupFileCommands.h"
#include "files/StartupChoices.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/settings/ISettings.h"
#include <channels/view/UnitPreferencesDialog.h>
#include "frame/ProgramServices.h"
#include "frame/StatusBar.h"
#include "startup/LogFiles.h"
#include "startup/StartupSwitches.h"
#include "panels/AppPanelActions.h"
#include "panels/PropertiesPanel.h"
#include "panels/docking/DockAutoHideStrip.h"
#include "panels/docking/DockDocument.h"
#include "panels/docked/DockedWindow.h"
#include "panels/UndoHistoryPanel.h"
#include "fonts/UniqueFontsDialog.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "configure/ConfigureTab.h"
#include "configure/ConfigureItem.h"
#include "design/ScreenLibraryDialog.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "screens/pages/ScreenPage.h"
#include "panels/ActiveAppPanel.h"
#include "files/SetupFileCommands.h"
#include "files/NewSetupDialog.h"
#include "files/SetupFileDialogs.h"
#include "settings/UserSettings.h"
#include "help/HelpIdentifiers.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/notify/AppUpdater.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/bars/CustomToolBarArt.h"
#include "zarn/gui/wx/cache/CacheContextDefault.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/SplashFrame.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MainStatusText.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/text/FocusedTextField.h"
#include "zarn/os/Files.h"
#include "zarn/gui/wx/notify/Toaster.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "panels/docking/DockWindowSerialization.h"
#include "zarn/settings/Settings.h"
#include "zarn/settings/ISettings.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/os/Shell.h"
#include "zarn/os/ShutdownChecker.h"

#include <setup/convert/SetupConverter.h>
#include <setup/document/SetupFileTypes.h>
#include <setup/document/SetupModel.h>
#include <tracks/view/TrackDbDialog.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "document/WxImageScaler.h"

namespace {

namespace gw = zarn::gui::wx;

AppMainFrame*& mainFrameInstance() noexcept
{
    static AppMainFrame* frame = nullptr;
    return frame;
}

// The maker's site, shown at the tool bar's right end.
constexpr char kMainFrameWebDomain[] = "www.zarn.example";
constexpr char kMainFrameWebSite[] = "https://www.zarn.example/";

const char* const kMainToolBarKeys[] = {
    "actions/fileNew",  "actions/fileOpen", "actions/fileSave", "-",           "actions/uploadToDisplay",
    "-",                "actions/editCut",  "actions/editCopy", "actions/editPaste", "-",
    "actions/undo",     "actions/redo",     "-",                "actions/unitPreferences"};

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

void AppMainFrame::buildActionTable()
{
    using Handler = vantic::frame::ActionTable::Handler;
    const auto command = [](auto run) -> Handler {
        return [run](bool, gw::ActionEventArgs&) {
            run();
            return true;
        };
    };
    const auto exportCommand = [this](vantic::exporting::ExportKind kind) {
        vantic::exporting::runExportCommand(*this, kind);
    };
    // The commands that exist today; the others stay disabled until theirs do.
    vantic::frame::ActionTable::Handlers handlers{
        {"actions/exit", command([this] { onQuit(); })},
        {"actions/setupCheck", command([this] { showSetupCheck(); })},
        {"actions/undoHistory", command([this] { onUndoHistory(); })},
        {"actions/resetWorkspaceLayout", command([this] { resetWorkspace(); })},
        {"actions/toggleFullscreen", command([this] { setFullScreen(!IsFullScreen()); })},
        {"actions/lockLayout",
         [this](bool checked, gw::ActionEventArgs&) {
             toggleLockLayout(checked);
             return true;
         }},
        {"actions/preferences", command([this] { displayPreferences(); })},
        {"actions/unitPreferences", command([this] { showUnitPreferences(); })},
        {"actions/uniqueFonts", command([this] { showUniqueFonts(); })},
        {"actions/keyboardShortcuts", command([this] { showActionConfig(); })},
        {"actions/updateUseBetaChannel",
         [this](bool checked, gw::ActionEventArgs&) {
             setUpdateUseBetaChannel(checked);
             return true;
         }},
        // The entry already shows the new choice; a page's change sets it too, which then stores nothing.
        {"actions/hexCanIDs",
         [](bool checked, gw::ActionEventArgs&) {
             vantic::frame::setHexCanIdsShown(checked);
             return true;
         }},
        {"actions/openLastSetupAtStartup",
         [this](bool checked, gw::ActionEventArgs&) {
             setOpenLastSetupAtStartup(checked);
             return true;
         }},
        {"actions/trackDB", command([this] { showTrackDatabase(); })},
        {"actions/programClock", command([this] { showProgramClock(); })},
        {"actions/uploadFirmware", command([this] { showUploadFirmware(); })},
        {"actions/downloadFromDisplay", command([this] { showDownloadSetup(); })},
        {"actions/uploadToDisplay", command([this] { showUploadSetup(); })},
        {"actions/darkTheme", command([this] { toggleDarkTheme(); })},
        {"actions/help", command([this] { onHelp(); })},
        {"actions/about", command([this] { onAbout(); })},
        {"actions/fileNew", command([this] {
             zarn::logging::info("AppMainFrame::onMenuNewSetup");
             fileCommands_->newSetupDialog();
         })},
        {"actions/fileOpen", command([this] { fileCommands_->openSetup(); })},
        {"actions/fileSave", command([this] { fileCommands_->saveSetup(); })},
        {"actions/fileSaveAs", command([this] { fileCommands_->saveSetupAs(); })},
        {"actions/fileSaveNewVersion", command([this] { fileCommands_->saveSetupNewVersion(); })},
        {"actions/fileConvertSetup", command([this] { convertSetup(); })},
        {"actions/closeSetup", command([this] { fileCommands_->closeSetup(); })},
        {"actions/exportSetupBinary", command([exportCommand] { exportCommand(vantic::exporting::ExportKind::SetupBinary); })},
        {"actions/exportRawSetup", command([exportCommand] { exportCommand(vantic::exporting::ExportKind::RawSetup); })},
        {"actions/exportLoggerSetup", command([exportCommand] { exportCommand(vantic::exporting::ExportKind::LoggerSetup); })},
        {"actions/exportLockedSetup", command([exportCommand] { exportCommand(vantic::exporting::ExportKind::LockedSetup); })},
        {"actions/importXml", command([this] { vantic::exporting::runImportXmlCommand(*this); })},
        {"actions/exportXml", command([this] { vantic::exporting::runExportXmlCommand(*this); })},
        {"actions/editOpalite", command([this] { vantic::exporting::runEditOpaliteCommand(*this); })},
        {"actions/audit", command([this] { onAudit(); })},
        {"actions/undo", command([this] { undoOrRedo(true); })},
        {"actions/redo", command([this] { undoOrRedo(false); })},
    };
    if (gw::AppUpdater* updater = options_.updater) {
        handlers.emplace("actions/checkForUpdate", command([updater] {
                             updater->checkForUpdatesNow(zarn::updateDescriptionAddress(zarn::appUserSettings()));
                         }));
        handlers.emplace("actions/checkForUpdateTest",
                         command([updater] { updater->checkForUpdatesNow(zarn::updatesTestingAddress()); }));
    }
    // Edit, arrange, screen and context commands go to the active panel.
    handlers.merge(vantic::panels::appPanelActionHandlers());
    vantic::help::registerHelpIdentifiers();
    actions_.build(this, gw::HelpIdRegistry::instance(), handlers,
                   [this](std::size_t n) { fileCommands_->onRecentFile(n); }, this);
}

void AppMainFrame::buildToolBar()
{
    gw::ActionHandler::lockWindowUpdate();
    const bool frozen = IsFrozen();
    if (!frozen)
        Freeze();
    toolBar_->ClearTools();
    for (const char* key : kMainToolBarKeys) {
        if (std::string_view(key) == "-") {
            toolBar_->AddSeparator();
        } else if (gw::Action* action = actions_.find(key)) {
            action->addToAuiToolBar(toolBar_);
        }
    }
    if (webLink_ == nullptr)
        createWebLink();
    toolBar_->AddStretchSpacer(1);
    toolBar_->AddControl(webLink_, wxString());
    toolBar_->Realize();
    if (!frozen)
        Thaw();
    gw::ActionHandler::unlockWindowUpdate();
}

void AppMainFrame::createWebLink()
{
    webLink_ = new wxGenericHyperlinkCtrl(toolBar_, wxID_ANY, kMainFrameWebDomain, kMainFrameWebSite,
                                          wxDefaultPosition, wxDefaultSize,
                                          wxHL_CONTEXTMENU | wxNO_BORDER | wxHL_ALIGN_LEFT, "hyperlink");
    const wxColour normal = gw::isDarkTheme() ? wxColour(255, 255, 255) : wxColour(44, 59, 62);
    webLink_->SetNormalColour(normal);
    webLink_->SetVisitedColour(normal);
    webLink_->SetHoverColour(wxColour(181, 131, 14));
    wxFont font = webLink_->GetFont();
    font.SetPointSize(10);
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetNumericWeight(700);
    webLink_->SetFont(font);
    webLink_->Bind(wxEVT_ERASE_BACKGROUND, [this](wxEraseEvent& event) {
        wxDC* dc = event.GetDC();
        if (dc == nullptr)
            return;
        // The tool bar is plain: its colour behind the link is all there is.
        dc->SetBrush(wxBrush(toolBar_->GetBackgroundColour()));
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->DrawRectangle(wxPoint(0, 0), webLink_->GetClientSize());
    });
    webLink_->SetMinSize(wxSize(webLink_->GetTextExtent(kMainFrameWebDomain).x + 8, -1));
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

void AppMainFrame::onDropFiles(int, int, const std::vector<zarn::String>& files)
{
    if (windowProcDepth_ > 1 || files.empty())
        return;
    Raise();
    SetFocus();
    // A shortcut stands for its target: the target's type decides.
    const zarn::String path = vantic::frame::resolveDroppedFile(files.front());
    switch (vantic::frame::classifyDroppedFile(path)) {
    case vantic::frame::DroppedFileAction::Refuse:
        reportProblem(vantic::frame::droppedFileRefusal(path, productTitle()));
        break;
    case vantic::frame::DroppedFileAction::Ignore:
        if (const zarn::String problem = vantic::frame::droppedFileProblem(path); !problem.empty())
            reportProblem(problem);
        break;
    case vantic::frame::DroppedFileAction::ImportScreenPackage:
        importDroppedScreenFile(path);
        break;
    case vantic::frame::DroppedFileAction::OpenSetup:
        if (setupCommands_) {
            setupCommands_->openSetupFile(path);
            refreshTitle();
            break;
        }
        [[fallthrough]];
    default:
        // Setups, screen packages and CAN databases are taken once the
        // setup commands exist; until then the file is only logged.
        zarn::logging::info("AppMainFrame::onDropFiles: ", zarn::toUtf8(path));
        break;
    }
}

void AppMainFrame::importDroppedScreenFile(const zarn::String& path)
{
    zarn::logging::info("AppMainFrame::importDroppedScreenFile: ", zarn::toUtf8(path));
    vantic::frame::CommandGuard(this).run([&] {
        auto* tab = configureTab_ ? configureTab_ : vantic::configure::ConfigureTab::instance();
        // On the Screens page the page of the selected tile takes it.
        vantic::design::ScreensTab* screens = tab ? tab->screensTab() : nullptr;
        if (screens != nullptr && tab->currentPage() == screens) {
            ScreenPage* page = screens->currentPage();
            if (page == nullptr)
                throw zarn::Exception(
                    zarn::translate(u"\"%0\" was not imported: no screen is selected on the Screens page.")
                        .arg(zarn::fileName(path)));
            vantic::design::ImportScreenFile(this, *page, path);
            return;
        }
        // Elsewhere the page shown on the Design page takes it.
        vantic::configure::ConfigureItem* item = tab ? tab->ensureItem(vantic::configure::kDesignItem) : nullptr;
        auto* design = item ? dynamic_cast<vantic::design::ScreensTabPanel*>(item->page) : nullptr;
        ScreenPage* page = design && design->screenPanel() ? design->screenPanel()->page() : nullptr;
        if (page == nullptr)
            throw zarn::Exception(zarn::translate(u"\"%0\" was not imported: no screen is open on the Design page.")
                                      .arg(zarn::fileName(path)));
        if (vantic::design::ImportScreenFile(this, *page, path))
            tab->showPageContaining(design);
    });
}

void AppMainFrame::reportProblem(const zarn::String& text)
{
    if (gw::messageBoxSuppressCount() != 0) {
        gw::msgbox::setAutomationLastError(text);
        return;
    }
    gw::AppMessageBox(text, wxOK | wxICON_EXCLAMATION, this);
}

void AppMainFrame::setRecentFileList(const vantic::frame::IRecentFileList* list)
{
    actions_.setRecentFileList(list);
    updateRecentFilesMenu(true);
}

void AppMainFrame::updateRecentFilesMenu(bool refreshTools)
{
    if (menus_.recentFiles != nullptr)
        vantic::frame::fillRecentFilesMenu(*menus_.recentFiles, actions_, refreshTools);
    else
        actions_.updateRecentFiles();
}

void AppMainFrame::refreshActionStates()
{
    if (actions_.allActions().empty())
        return;
    vantic::frame::ActionStateInput input;
    if (const auto open = setup()) {
        input.setupOpen = true;
        input.hasPath = !open->path().empty();
        input.lockedSetup = open->setupKind() == 2;
        input.screenPackage = open->setupKind() == 1;
        input.loggerSetupSupported = open->displayTypeInfo().hasLogging;
    }
    input.externalToolFound = !vantic::exporting::externalToolPath().empty();
    input.tab = vantic::panels::activeAppPanelAbilities();
    const vantic::frame::ActionStates states = vantic::frame::computeActionStates(input);
    for (const auto& [key, enabled] : states.actions)
        if (gw::Action* action = actions_.find(key))
            action->setEnabled(enabled && actions_.hasHandler(action));
    applyUndoStates();
    // Commands without a handler yet stay off; the recent files keep the
    // state their list gave them.
    for (const auto& action : actions_.allActions())
        if (!actions_.hasHandler(action.get()))
            action->setEnabled(false);
    if (menus_.bar != nullptr && !menus_.menus.empty()) {
        const int screen = menus_.bar->FindMenu("&Screen");
        if (screen != wxNOT_FOUND && menus_.bar->IsEnabledTop(screen) != states.screenMenu)
            menus_.bar->EnableTop(screen, states.screenMenu);
    }
    gw::ActionHandler::instance().refreshIfDirty();
}

void AppMainFrame::onAbout()
{
    zarn::logging::info("AppMainFrame::onAbout");
    showAboutDialog(this);
}

void AppMainFrame::onHelp()
{
    zarn::logging::info("AppMainFrame::onHelp");
    const zarn::String index = zarn::joinPath(zarn::joinPath(zarn::getAppDataDirectory(), u"help"), u"index.html");
    // The message names the file that was looked for.
    if (!zarn::pathExists(index))
        reportProblem(zarn::translate(u"Help file not found.").str() + u"\n\n" + index);
    else if (!zarn::openWithShell(index))
        reportProblem(zarn::translate(u"The help file \"%0\" could not be opened: xdg-open could not be started.")
                          .arg(index));
}

void AppMainFrame::onAudit()
{
    zarn::logging::info("AppMainFrame::onAudit");
    const std::shared_ptr<SetupModel> open = setup();
    if (!open)
        return;
    zarn::String page;
    try {
        page = vantic::audit::writeAuditPage(*open, zarn::documentsFolder(false),
                                             vantic::audit::AuditPageSources::fromSettings(zarn::appUserSettings()));
    } catch (const zarn::Exception& error) {
        // Nothing is opened for a page that is not there.
        reportProblem(error.message());
        return;
    }
    if (!zarn::openWithShell(page))
        reportProblem(zarn::translate(u"The audit page \"%0\" could not be opened: xdg-open could not be started.")
                          .arg(page));
}

void AppMainFrame::onQuit()
{
    zarn::logging::info("AppMainFrame::onQuit");
    quitRequested_ = true;
    userQuitting_ = true;
    Close(true);
    userQuitting_ = false;
}

void AppMainFrame::toggleDarkTheme()
{
    const int answer = gw::AppMessageBox(
        zarn::translate(u"Changing the theme will require restarting %0\n\nContinue?").arg(productTitle()),
        wxYES_NO | wxICON_QUESTION, nullptr);
    if (answer != wxID_YES)
        return;
    try {
        vantic::frame::applyDarkThemeSetting(!gw::isDarkTheme());
    } catch (const zarn::Exception& e) {
        reportProblem(e.message());
        return;
    } catch (const std::exception& e) {
        reportProblem(zarn::fromUtf8(e.what()));
        return;
    }
    relaunchWhenClosed_ = true;
    Close();
    // A close kept by a prompt drops the restart; one that waits for display
    // tasks restarts when it ends.
    if (!closeAfterTasks_)
        relaunchWhenClosed_ = false;
}

std::vector<zarn::String> AppMainFrame::restartArguments() const
{
    std::vector<zarn::String> given;
    if (wxTheApp != nullptr)
        for (int i = 1; i < wxTheApp->argc; ++i)
            given.push_back(gw::fromWx(wxTheApp->argv[i]));
    const std::vector<zarn::String> files = parseStartupSwitches(given).files;
    std::vector<zarn::String> kept;
    for (const zarn::String& argument : given)
        if (std::find(files.begin(), files.end(), argument) == files.end())
            kept.push_back(argument);
    if (setupCommands_ && setupCommands_->hasSetup() && !setupCommands_->setupPath().empty())
        kept.push_back(setupCommands_->setupPath());
    return kept;
}

tracks::TrackDbDialog* AppMainFrame::showTrackDatabase()
{
    if (!trackDbDialog_) {
        try {
            auto* dialog = new tracks::TrackDbDialog(this, driverController_.get());
            dialog->setDestroyOnClose(true);
            trackDbDialog_ = dialog;
        } catch (const std::exception& e) {
            gw::AppMessageBox(zarn::fromUtf8(e.what()), wxOK | wxICON_ERROR, this);
            return nullptr;
        }
    }
    trackDbDialog_->Show();
    trackDbDialog_->Raise();
    return trackDbDialog_.get();
}

namespace {

template <typename D>
wxDialog* showAppDeviceTaskDialog(wxWeakRef<wxDialog>& slot, std::function<D*()> make, wxWindow* parent)
{
    if (!slot) {
        try {
            slot = make();
        } catch (const std::exception& e) {
            gw::AppMessageBox(zarn::fromUtf8(e.what()), wxOK | wxICON_ERROR, parent);
            return nullptr;
        }
    }
    slot->Show();
    slot->Raise();
    return slot.get();
}

} // namespace

wxDialog* AppMainFrame::showProgramClock()
{
    return showAppDeviceTaskDialog<Display::ProgramClockDialog>(
        programClockDialog_, [this] { return new Display::ProgramClockDialog(this, *driverController_); }, this);
}

wxDialog* AppMainFrame::showUploadFirmware()
{
    return showAppDeviceTaskDialog<Display::UploadFirmwareDialog>(
        uploadFirmwareDialog_, [this] { return new Display::UploadFirmwareDialog(this, *driverController_); }, this);
}

wxDialog* AppMainFrame::showUploadSetup()
{
    // The entry is disabled otherwise; a shortcut may still arrive.
    if (!fileCommands_->isEditableDisplaySetup())
        return nullptr;
    return showAppDeviceTaskDialog<Display::UploadSetupDialog>(
        uploadSetupDialog_, [this] { return new Display::UploadSetupDialog(this, *driverController_); }, this);
}

wxDialog* AppMainFrame::showDownloadSetup()
{
    return showAppDeviceTaskDialog<Display::DownloadSetupDialog>(
        downloadSetupDialog_,
        [this] {
            Display::DownloadSetupHooks hooks;
            hooks.chooseTarget = [](wxWindow* parent, Display::DownloadSaveRequest& request) {
                vantic::files::BrowseSetupDialog dialog(
                    parent, zarn::translate(u"Save Downloaded Setup").str(),
                    vantic::files::BrowseSetupDialog::kSaveSetup, zarn::String(), request.displayType);
                dialog.navigateTo(request.folder);
                if (!request.fileName.empty())
                    dialog.fileNameBox()->SetValue(gw::toWx(request.fileName));
                dialog.notes()->SetValue(gw::toWx(request.notes));
                if (dialog.ShowModal() != wxID_OK)
                    return false;
                request.folder = dialog.currentPath();
                request.notes = gw::fromWx(dialog.notes()->GetValue());
                request.chosenPath = dialog.chosenPath();
                vantic::settings::UserSettings::instance().save();
                return true;
            };
            const zarn::GuardedPtr<AppMainFrame> self(this);
            hooks.openSaved = [self](const zarn::String& path) {
                if (AppMainFrame* frame = self.get())
                    if (frame->fileCommands_->doCloseSetup())
                        frame->fileCommands_->openSetup_i(path);
            };
            hooks.tempFileName = [](const zarn::String& prefix) { return vantic::files::makeTempFileName(prefix); };
            return new Display::DownloadSetupDialog(this, *driverController_, std::move(hooks));
        },
        this);
}

void AppMainFrame::handOverSplash(gw::SplashFrame* splash)
{
    splashClosed_.disconnect();
    if (splash != nullptr)
        splashClosed_ = splash->closed().connect([this] { onSplashDestroyed(); });
    splash_ = splash;
}

void AppMainFrame::onSplashDestroyed()
{
    zarn::logging::info("AppMainFrame::onSplashDestroyed");
}

void AppMainFrame::destroySplash()
{
    zarn::logging::info("AppMainFrame::destroySplash");
    if (theMainFrame() == nullptr)
        return;
    if (gw::SplashFrame* splash = splash_.get()) {
        splash->fade(false);
        splash->Destroy();
    }
}

void AppMainFrame::startup(const std::vector<zarn::String>& arguments)
{
    zarn::logging::info("AppMainFrame::startup");
    // Painted before any dialog shows. No yield here: a close request
    // handled inside it would destroy the frame under this call.
    Refresh();
    Update();
    zarn::logging::info("AppMainFrame::startup (2)");
    const zarn::GuardedPtr<AppMainFrame> alive(this);
    // The user's shortcuts, then the tool windows where the last run left
    // them. A broken shortcut file is told and the defaults stay.
    try {
        loadUserActionScheme(actions_);
    } catch (const zarn::Exception& e) {
        reportProblem(e.message());
    }
    loadWorkspace();
    vantic::files::FrameStartupHost host(*this);
    if (!setupCommands_) {
        // Without the setup commands only an unclean last exit is told.
        if (!host.startedAsComServer() && !host.previousRunClean())
            reportProblem(zarn::translate(u"It looks like %0 did not shut down correctly last time it was used")
                              .arg(productTitle()));
        if (alive) {
            startupFinished_ = true;
            configureTab_->showScreens();
        }
        return;
    }
    // The commands outlive a frame destroyed while a dialog runs.
    const auto commands = setupCommands_;
    vantic::files::StartupChoices choices(host, *commands, productTitle());
    wxBeginBusyCursor();
    bool chosen = false;
    try {
        chosen = choices.chooseSetup(arguments);
    } catch (const zarn::Exception& e) {
        chosen = static_cast<bool>(alive);
        reportProblem(zarn::translate(u"An error occured during startup:\n%1").arg(e.message()));
    }
    wxEndBusyCursor();
    if (!chosen || !alive)
        return;
    choices.finish();
    if (alive && !quitRequested_) {
        startupFinished_ = true;
        configureTab_->showScreens();
        refreshTitle();
    }
}

void AppMainFrame::setSetupFileCommands(std::shared_ptr<vantic::files::ISetupFileCommands> commands)
{
    setupCommands_ = std::move(commands);
    refreshTitle();
}

zarn::String AppMainFrame::titleText(bool hasSetup, const zarn::String& path, bool modified)
{
    if (!hasSetup)
        return productTitle();
    zarn::String name = path.empty() ? zarn::String(zarn::translate(u"Untitled")) : zarn::fileName(path);
    if (modified)
        name = zarn::String(u"*") + name + u" [Modified]";
    return name + u" - " + productTitle();
}

void AppMainFrame::refreshTitle()
{
    const auto* commands = setupCommands_.get();
    const zarn::String title = commands != nullptr
                                   ? titleText(commands->hasSetup(), commands->setupPath(), commands->isModified())
                                   : productTitle();
    if (gw::toWx(title) != GetTitle())
        SetTitle(gw::toWx(title));
}

void AppMainFrame::loadSettings()
{
    zarn::logging::info("AppMainFrame::loadSettings");
    // The program reads the settings file before the frame is made.
    if (const zarn::ISettings* settings = zarn::appUserSettings())
        applySettings(*settings);
}

void AppMainFrame::applySettings(const zarn::ISettings& settings)
{
    try {
        gw::applyGeometry(this, settings.valueForKey(u"geometry/main", zarn::Variant(zarn::String())).toString());
        const auto check = [this](const char* key, bool on) {
            if (gw::Action* action = actions_.find(key))
                action->setChecked(on);
        };
        check("actions/hexCanIDs", settings.valueForKey(u"app/hex_can_ids", zarn::Variant(true)).toBool());
        check("actions/openLastSetupAtStartup",
              settings.valueForKey(u"open_last_file_at_startup", zarn::Variant(true)).toBool());
        check("actions/updateUseBetaChannel",
              settings.valueForKey(u"update_use_beta_channel", zarn::Variant(false)).toBool());
    } catch (const zarn::Exception& e) {
        reportProblem(zarn::translate(u"Could not load settings file.").str() + u"\n\n" + e.message());
    }
}

void AppMainFrame::saveSettings()
{
    zarn::logging::info("AppMainFrame::saveSettings");
    zarn::ISettings* settings = zarn::appUserSettings();
    if (settings == nullptr)
        return;
    storeSettings(*settings);
    // The program saves the store itself as it ends.
}

void AppMainFrame::storeSettings(zarn::ISettings& settings) const
{
    try {
        settings.setValueForKey(u"geometry/main", zarn::Variant(gw::geometryToString(this)));
        settings.setValueForKey(u"display_index", zarn::Variant(std::max(0, gw::systemDisplays().displayOf(this))));
    } catch (const zarn::Exception& e) {
        zarn::logging::error("AppMainFrame::saveSettings: Could not save settings file. ", e.message());
    }
}

void AppMainFrame::toggleHexCanIds()
{
    vantic::frame::setHexCanIdsShown(!vantic::frame::hexCanIdsShown());
    // The menu shows the stored choice also when there was nowhere to store it.
    if (gw::Action* action = actions_.find("actions/hexCanIDs"))
        action->setChecked(vantic::frame::hexCanIdsShown());
}

void AppMainFrame::setOpenLastSetupAtStartup(bool on)
{
    if (zarn::ISettings* settings = zarn::appUserSettings())
        settings->setValueForKey(u"open_last_file_at_startup", zarn::Variant(on));
}

void AppMainFrame::setUpdateUseBetaChannel(bool on)
{
    zarn::ISettings* settings = zarn::appUserSettings();
    if (settings == nullptr || settings->valueForKey(u"update_use_beta_channel", zarn::Variant(false)).toBool() == on)
        return;
    settings->setValueForKey(u"update_use_beta_channel", zarn::Variant(on));
}

void AppMainFrame::displayPreferences()
{
    zarn::logging::info("AppMainFrame::displayPreferences");
    vantic::files::showPreferencesDialog(this);
}

ActionConfigDialog* AppMainFrame::showActionConfig()
{
    zarn::logging::info("AppMainFrame::onActionConfig");
    if (!actionConfigDialog_)
        actionConfigDialog_ = new ActionConfigDialog(this, actions_);
    actionConfigDialog_->Show();
    actionConfigDialog_->Raise();
    actionConfigDialog_->SetFocus();
    return actionConfigDialog_.get();
}

void AppMainFrame::showUnitPreferences()
{
    if (!setupCommands_ || !setupCommands_->hasSetup()) {
        if (unitPreferencesDialog_)
            unitPreferencesDialog_->Close(false);
        return;
    }
    if (!unitPreferencesDialog_) {
        auto preferences = std::dynamic_pointer_cast<channels::UnitPreferences>(setupCommands_->unitPreferences());
        if (!preferences)
            return;
        unitPreferencesDialog_ = new channels::UnitPreferencesDialog(this, std::move(preferences));
    }
    unitPreferencesDialog_->Show();
    unitPreferencesDialog_->Raise();
}

wxDialog* AppMainFrame::showUniqueFonts()
{
    std::shared_ptr<Setup> open = currentSetup();
    if (!open)
        return nullptr;
    if (!uniqueFontsDialog_) {
        auto* dialog = new vantic::fonts::UniqueFontsDialog(this, std::move(open));
        dialog->setDestroyOnClose(true);
        uniqueFontsDialog_ = dialog;
    }
    uniqueFontsDialog_->Show();
    uniqueFontsDialog_->Raise();
    return uniqueFontsDialog_.get();
}

void AppMainFrame::onClose(wxCloseEvent& event)
{
    zarn::logging::info("AppMainFrame::onClose");
    // Nobody is there to answer a prompt when the close cannot be stopped
    // (a signal, the session's end); the user's own exit still asks.
    const bool canAsk = event.CanVeto() || userQuitting_;
    if (!displayTasksLetClose(event, canAsk))
        return;
    if (setupCommands_ && canAsk && !setupCommands_->promptSaveIfModified()) {
        relaunchWhenClosed_ = false;
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
        // Exit, then Cancel: the program goes on.
        quitRequested_ = false;
        return;
    }
    if (!event.CanVeto() && !userQuitting_)
        backupOnForcedClose();
    // A forced close is the session's end, not the theme's restart. The
    // restart opens the setup open now (saved or not as the user answered),
    // not the one this run was started with.
    if (relaunchWhenClosed_ && canAsk) {
        gw::setRelaunchArguments(restartArguments());
        gw::setRelaunchOnExit(true);
    }
    saveWorkspace();
    saveUserActionScheme();
    saveSettings();
    // The logs' workers end before the windows they report to.
    vantic::startup::stopLogFiles();
    event.Skip();
}

bool AppMainFrame::displayTasksLetClose(wxCloseEvent& event, bool canAsk)
{
    const auto hold = [&] {
        if (event.CanVeto())
            event.Veto();
        // Exit, then a running task kept: the program goes on.
        if (!closeAfterTasks_)
            quitRequested_ = false;
        return false;
    };
    if (closeAfterTasks_) {
        // Already waiting: the close to come takes the strongest request.
        closeAfterTasks_->forced = closeAfterTasks_->forced || !canAsk;
        closeAfterTasks_->userQuit = closeAfterTasks_->userQuit || userQuitting_;
        return hold();
    }
    const zarn::GuardedPtr<AppMainFrame> self(this);
    const auto answer = Display::DeviceTaskDialog::closeForOwner(canAsk, [self] {
        if (AppMainFrame* frame = self.get())
            frame->closeAfterDisplayTasks();
    });
    if (!self)
        return false;
    switch (answer) {
    case Display::DeviceTaskDialog::OwnerClose::Free:
        return true;
    case Display::DeviceTaskDialog::OwnerClose::Stopping:
        zarn::logging::info("AppMainFrame::onClose: waiting for the display tasks to stop");
        closeAfterTasks_ = TaskWaitingClose{userQuitting_, !canAsk};
        break;
    case Display::DeviceTaskDialog::OwnerClose::Kept:
        break;
    }
    return hold();
}

void AppMainFrame::closeAfterDisplayTasks()
{
    if (!closeAfterTasks_)
        return;
    const TaskWaitingClose close = *closeAfterTasks_;
    closeAfterTasks_.reset();
    if (close.forced)
        Close(true);
    else if (close.userQuit)
        onQuit();
    else
        Close(false);
}

void AppMainFrame::backupOnForcedClose()
{
    if (!setupCommands_ || !setupCommands_->isModified())
        return;
    try {
        const zarn::String path = setupCommands_->saveBackup();
        zarn::logging::warning("AppMainFrame::onClose: unsaved changes kept in \"", path, "\"");
    } catch (const zarn::Exception& e) {
        zarn::logging::error("AppMainFrame::onClose: the backup of unsaved changes failed: ", e.message());
    } catch (const std::exception& e) {
        zarn::logging::error("AppMainFrame::onClose: the backup of unsaved changes failed: ", e.what());
    }
}

std::shared_ptr<SetupModel> AppMainFrame::setup() const
{
    return fileCommands_ ? fileCommands_->setup() : nullptr;
}

bool AppMainFrame::saveScreenPackage(const std::shared_ptr<SetupModel>& package)
{
    return fileCommands_ && fileCommands_->saveScreenPackage(package);
}

bool AppMainFrame::openSetupFile(const zarn::String& path)
{
    return fileCommands_->openSetupFile(path);
}

std::shared_ptr<Setup> AppMainFrame::currentSetup() const
{
    return setup();
}

wxPanel* AppMainFrame::workArea() const noexcept
{
    return docking_;
}

bool AppMainFrame::showDocked(wxWindow* window)
{
    namespace vp = vantic::panels;
    vp::DockComponent* holder = window != nullptr ? docking_->findComponentByWindow(window) : nullptr;
    if (holder == nullptr)
        return false;
    // Shown again where it is, never a second copy: pinned away, it slides
    // out of its strip.
    const vp::DockComponentPtr keep(holder);
    holder->activateWindow(window);
    for (vp::DockAutoHideStrip* strip : docking_->strips())
        if (strip->contains(holder)) {
            docking_->openAutoHidePopup(holder, strip->side(), true);
            return true;
        }
    docking_->layout();
    return true;
}

vantic::checks::SetupCheckFrame* AppMainFrame::showSetupCheck()
{
    namespace vp = vantic::panels;
    vantic::checks::SetupCheckFrame* frame = vantic::checks::SetupCheckFrame::live();
    if (showDocked(frame)) {
        initSetupCheckPanel();
        return frame;
    }
    const wxWindowUpdateLocker freeze(this);
    frame = vantic::checks::SetupCheckFrame::instance(this);
    initSetupCheckPanel();
    dockSetupCheck(*frame);
    return frame;
}

void AppMainFrame::dockSetupCheck(wxWindow& frame)
{
    namespace vp = vantic::panels;
    // Docked for good below the configure tab (there is no pop-up to pin it
    // into), the list takes at most a third of the docking area at first.
    const wxSize best = frame.GetBestSize();
    const int third = std::max(docking_->dockAreaRect().height / 3, gw::scaleByDpi(this, 120));
    const vp::DockComponentPtr docked(new vp::DockedWindow(vp::DockedWindowInfoPtr(new vp::DockedWindowInfo(
        &frame, zarn::translate(u"Setup Check"), zarn::findThemedResource(u"box-checked.png"),
        vp::kDockedWindowNonDestructiveClose, wxSize(best.x, std::min(best.y, third))))));
    vp::DockComponent* document = configureTab_ != nullptr ? docking_->findComponentByWindow(configureTab_) : nullptr;
    docking_->dockComponent(docked, vp::DockPosition::Bottom, document);
    docking_->layout();
    docking_->Refresh();
    Refresh();
}

vantic::panels::UndoHistoryPanel* AppMainFrame::onUndoHistory()
{
    namespace vp = vantic::panels;
    zarn::logging::info("AppMainFrame::onUndoHistory");
    vp::UndoHistoryPanel* panel = vp::UndoHistoryPanel::instance();
    if (showDocked(panel)) {
        panel->setSetup(currentSetup());
        return panel;
    }
    const wxWindowUpdateLocker freeze(this);
    panel = vp::createUndoHistoryPanel(this);
    panel->setSetup(currentSetup());
    const vp::DockComponentPtr docked(new vp::DockedWindow(vp::DockedWindowInfoPtr(
        new vp::DockedWindowInfo(panel, zarn::translate(u"Undo History"), zarn::findThemedResource(u"history.png"), 0,
                                 panel->GetBestSize()))));
    docking_->dockComponent(docked, vp::DockPosition::Left, nullptr);
    docking_->layout();
    docking_->Refresh();
    panel->SetFocus();
    return panel;
}

void AppMainFrame::initSetupCheckPanel()
{
    auto* frame = vantic::checks::SetupCheckFrame::live();
    if (frame == nullptr)
        return;
    frame->setSetup(currentSetup());
    frame->setLocationHandler([this](const SetupLocation& location) { showLocation(location); });
}

void AppMainFrame::showLocation(const SetupLocation& location)
{
    if (setup() && configureTab_ != nullptr)
        vantic::checks::showSetupLocation(*configureTab_, location);
}

void AppMainFrame::onSetupInstalled()
{
    // Edits of the new setup become the steps of the one history, which
    // starts empty with it.
    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    if (const auto open = setup())
        open->setUndoHandler(&history);
    history.clear();
    setupChanged.emit(currentSetup());
    refreshTitle();
    refreshActionStates();
    Refresh();
    Update();
}

void AppMainFrame::undoOrRedo(bool undo)
{
    // A text field with the focus takes back its own typing first; a step of
    // the document only when nothing typed is left in it.
    if (wxTextEntryBase* field = gw::focusedTextField(); field != nullptr && gw::textFieldHoldsTyping(*field)) {
        gw::runTextFieldCommand(*field, undo ? gw::TextFieldCommand::Undo : gw::TextFieldCommand::Redo);
        refreshUndoStates();
        return;
    }
    zarn::logging::info(undo ? "AppMainFrame::onUndo" : "AppMainFrame::onRedo");
    const bool frozen = IsFrozen();
    if (!frozen)
        Freeze();
    const vantic::frame::CommandGuard guard(this);
    guard.run([undo] {
        zarn::CommandHistory& history = zarn::CommandHistory::instance();
        if (undo)
            history.undo();
        else
            history.redo();
    });
    if (!frozen)
        Thaw();
    refreshTitle();
}

void AppMainFrame::refreshUndoStates()
{
    applyUndoStates();
    gw::ActionHandler::instance().refreshIfDirty();
    refreshTitle();
}

void AppMainFrame::applyUndoStates()
{
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    bool canUndo = history.canUndo();
    bool canRedo = history.canRedo();
    // While a text field holds typing, undo and redo are its own.
    if (const wxTextEntryBase* field = gw::focusedTextField(); field != nullptr && gw::textFieldHoldsTyping(*field)) {
        canUndo = gw::canRunTextFieldCommand(*field, gw::TextFieldCommand::Undo);
        canRedo = gw::canRunTextFieldCommand(*field, gw::TextFieldCommand::Redo);
    }
    if (gw::Action* undo = actions_.find("actions/undo"))
        undo->setEnabled(canUndo);
    if (gw::Action* redo = actions_.find("actions/redo"))
        redo->setEnabled(canRedo);
}

void AppMainFrame::convertSetup()
{
    zarn::logging::info("AppMainFrame::convertSetup");
    const vantic::frame::CommandGuard guard(this);
    std::shared_ptr<SetupModel> converted;
    guard.run([&] {
        const zarn::String path = fileUi_->askOpenPath(zarn::translate(u"Convert Setup"));
        if (path.empty())
            return;
        const std::shared_ptr<SetupModel> source = SetupModel::create(path);
        destroySplash();
        const DisplayTypeRow* row = findDisplayTypeExtension(source->displayTypeInfo().type);
        const std::optional<vantic::files::NewSetupChoice> choice = vantic::files::runNewSetupDialog(
            this, zarn::translate(u"Convert %0 Setup To").arg(row != nullptr ? row->name : zarn::String()),
            fileCommands_->currentOrDefaultDisplayModel(), true, path);
        if (!choice)
            return;
        const uint16_t model = choice->displayType;
        // The log stays open until the user closes it.
        auto* dialog = new wxDialog(this, wxID_ANY, gw::toWx(zarn::translate(u"Convert Setup").str()),
                                    wxDefaultPosition, FromDIP(wxSize(400, 500)),
                                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "convertLog");
        auto* log = new wxTextCtrl(dialog, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(log, 1, wxEXPAND | wxALL, 5);
        auto* ok = new wxButton(dialog, wxID_OK);
        ok->Bind(wxEVT_BUTTON, [dialog](wxCommandEvent&) { dialog->Destroy(); });
        sizer->Add(ok, 0, wxALIGN_CENTER | wxALL, 5);
        dialog->SetSizer(sizer);
        dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog](wxCloseEvent&) { dialog->Destroy(); });
        dialog->CentreOnScreen();
        dialog->Show();
        dialog->Update();
        const wxColour background = log->GetBackgroundColour();
        const auto mixed = [&](const wxColour& base) {
            const auto mix = [](int b, int g) { return static_cast<unsigned char>(b + (g - b) * 0.7); };
            return wxColour(mix(base.Red(), background.Red()), mix(base.Green(), background.Green()),
                            mix(base.Blue(), background.Blue()));
        };
        const auto append = [&](int level, const zarn::String& text) {
            wxTextAttr style;
            if (level == 1)
                style.SetTextColour(mixed(*wxRED));
            else if (level == 2)
                style.SetTextColour(mixed(*wxYELLOW));
            log->SetDefaultStyle(style);
            log->AppendText(gw::toWx(text) + "\r\n");
        };
        wxBusyCursor busy;
        const WxImageScaler scaler;
        converted = ::convertSetup(source, model, append, choice->resizeGaugesAndFonts, &scaler);
        append(3, converted ? zarn::translate(u"Successful") : zarn::translate(u"Failed"));
    });
    if (converted)
        fileCommands_->installConverted(std::move(converted));
}

zarn::String AppMainFrame::workspacePath()
{
    return zarn::joinPath(zarn::parentPath(zarn::Settings::defaultPath()), u"workspace2.xml");
}

void AppMainFrame::onArchiveWarning(const zarn::String& text)
{
    zarn::logging::warning("AppMainFrame::onArchiveWarning: ", text);
}

void AppMainFrame::serializeWorkspace(zarn::ArchiveXmlDoc& archive)
{
    zarn::logging::info("AppMainFrame::serializeWorkspace");
    const wxBusyCursor busy;
    const bool reading = archive.isReading();
    docking_->setLayoutEnabled(false);
    // Layout switched back on also when a window's archive throws.
    struct LayoutBackOn {
        vantic::panels::MainDockPanelDocking& panel;
        ~LayoutBackOn()
        {
            panel.setLayoutEnabled(true);
            if (panel.layoutPending())
                panel.layout();
        }
    } backOn{*docking_};
    const vantic::panels::ParentWindowScope parent(docking_->contentWindow());
    const bool hasWorkspace = archive.beginElement(L"workspace");
    {
        std::optional<wxWindowUpdateLocker> freeze;
        if (!docking_->contentWindow()->IsFrozen())
            freeze.emplace(docking_->contentWindow());
        if (reading)
            clearWorkspace();
        bool hasLayout = false;
        if (hasWorkspace) {
            hasLayout = !reading || archive.hasElement(L"layout");
            if (hasLayout) {
                zarn::ArchiveElementScope layout(archive, L"layout");
                docking_->serialize(archive);
            }
        }
        if (reading) {
            if (hasLayout) {
                docking_->setLayoutEnabled(true);
                docking_->pruneEmpty();
                docking_->layout();
            } else {
                doResetWorkspace();
            }
            Refresh();
        }
    }
    if (hasWorkspace)
        archive.endElement();
}

bool AppMainFrame::saveWorkspace()
{
    zarn::logging::info("AppMainFrame::saveWorkspace");
    const wxBusyCursor busy;
    docking_->pruneEmpty();
    const zarn::String path = workspacePath();
    try {
        // Built in memory and written through a temporary file: a window
        // whose archive fails leaves the previous file as it was.
        zarn::ArchiveXmlDoc archive(0);
        archive.warningSignal.connect([this](const zarn::String& text) { onArchiveWarning(text); });
        serializeWorkspace(archive);
        zarn::writeFileAtomically(
            path, [&archive](zarn::TStream& stream) { archive.writeTo(stream); },
            [&path](zarn::AtomicWriteStep, const zarn::Exception& e) {
                throw zarn::Exception(zarn::String(zarn::translate(u"Failed to write to \"%0\"").arg(path)) + u"\n" +
                                      e.message());
            });
        return true;
    } catch (const zarn::Exception& e) {
        const zarn::String text =
            zarn::translate(u"An error occurred whilst saving the workspace layout:\n\n%1").arg(e.message());
        if (gw::messageBoxSuppressCount() != 0)
            gw::msgbox::setAutomationLastError(text);
        else
            gw::AppMessageBox(text, wxOK | wxICON_ERROR, nullptr);
        return false;
    }
}

void AppMainFrame::loadWorkspace()
{
    setupDefaultWorkspace();
    zarn::logging::info("AppMainFrame::loadWorkspace");
    const wxBusyCursor busy;
    const zarn::String path = workspacePath();
    try {
        if (zarn::pathExists(path)) {
            zarn::ArchiveXmlDoc archive(path, 1);
            archive.warningSignal.connect([this](const zarn::String& text) { onArchiveWarning(text); });
            serializeWorkspace(archive);
            docking_->pruneEmpty();
            docking_->layout();
            refreshTitle();
        }
    } catch (const zarn::Exception& e) {
        const zarn::String text = zarn::translate(u"Could not load the workspace layout.\r\nSetting to default.");
        if (gw::messageBoxSuppressCount() != 0)
            gw::msgbox::setAutomationLastError(text + u"\n\n" + e.message());
        else
            gw::msgbox::AppMessageBoxWithDetails(text, e.message(), gw::msgbox::messageBoxButtons(wxOK));
        doResetWorkspace();
    }
    Refresh();
    Update();
}

void AppMainFrame::clearWorkspace()
{
    namespace vp = vantic::panels;
    zarn::logging::info("AppMainFrame::clearWorkspace");
    const zarn::GuardedPtr<vp::DockComponent> tab(configureTab_ != nullptr ? docking_->findComponentByWindow(configureTab_)
                                                                          : nullptr);
    const vp::DockComponentPtr keep(tab.get());
    docking_->clear();
    if (vp::DockComponent* component = tab.get()) {
        if (vp::DockComponent* holder = component->parent())
            holder->removeChild(component);
        docking_->dockComponent(keep, vp::DockPosition::Right);
    } else if (configureTab_ != nullptr) {
        // The tab's component went with the layout: it gets a new one.
        docking_->dockComponent(vp::DockComponentPtr(new vp::DockDocument(configureTab_)), vp::DockPosition::Right);
    }
    docking_->layout();
}

void AppMainFrame::doResetWorkspace()
{
    zarn::logging::info("AppMainFrame::doResetWorkspace");
    const wxBusyCursor busy;
    clearWorkspace();
    setupDefaultWorkspace();
}

void AppMainFrame::resetWorkspace()
{
    zarn::logging::info("AppMainFrame::resetWorkspace");
    if (gw::AppMessageBox(zarn::translate(u"Are you sure you wish to reset the workspace?"),
                          wxYES_NO | wxICON_QUESTION, nullptr) == wxID_YES)
        doResetWorkspace();
}

void AppMainFrame::setupDefaultWorkspace()
{
    zarn::logging::info("AppMainFrame::setupDefaultWorkspace");
}

void AppMainFrame::toggleLockLayout(bool locked)
{
    zarn::logging::info("AppMainFrame::toggleLockLayout");
    if (gw::Action* action = actions_.find("actions/lockLayout"))
        action->setLabel(locked ? zarn::translate(u"Unlock Layout") : zarn::translate(u"Lock Layout"));
}

void AppMainFrame::setFullScreen(bool on)
{
    zarn::logging::info("AppMainFrame::setFullScreen: ", on ? "true" : "false");
    ShowFullScreen(on, wxFULLSCREEN_NOTOOLBAR | wxFULLSCREEN_NOSTATUSBAR | wxFULLSCREEN_NOBORDER |
                           wxFULLSCREEN_NOCAPTION);
    if (toolBar_ != nullptr)
        toolBar_->Show(!on);
    if (vantic::frame::StatusBar* bar = statusBar())
        bar->Show(!on);
    Layout();
    if (on) {
        if (gw::messageBoxSuppressCount() != 0)
            return;
        zarn::String shortcut;
        if (gw::Action* action = actions_.find("actions/toggleFullscreen"))
            shortcut = gw::fromWx(action->accelerator().ToString());
        if (gw::SimpleToaster* old = fullScreenNotice_.get())
            old->hideNow();
        auto* notice = new gw::SimpleToaster(this);
        notice->setText(zarn::translate(u"Fullscreen Mode"),
                        zarn::translate(u"Press '%0' to exit full screen mode.").arg(shortcut));
        notice->layout();
        notice->setDestroyOnHide();
        notice->show(0, 0);
        fullScreenNotice_ = notice;
    } else if (gw::SimpleToaster* notice = fullScreenNotice_.get()) {
        fullScreenNotice_ = nullptr;
        // Hidden, it goes with its frame.
        notice->hideNow();
    }
}

bool AppMainFrame::saveUserActionScheme()
{
    ActionGroupModel model(actions_);
    const zarn::String path = userActionsPath();
    // Nothing to keep for a user who never changed a shortcut.
    if (model.isDefault() && !zarn::pathExists(path))
        return true;
    try {
        model.saveUserActions();
        return true;
    } catch (const zarn::Exception& e) {
        reportProblem(zarn::translate(u"The keyboard shortcuts were not saved:\n\n%1").arg(e.message()));
        return false;
    }
}

