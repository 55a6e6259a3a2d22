// The frame's action table and tool bar, the actions' enabled states as the
// open setup and the active page allow, the recent files and undo and redo.

#include "frame/AppMainFrame.h"

#include "export/ExportSetupDialog.h"
#include "export/SetupExchangeCommands.h"
#include "files/SetupFileCommands.h"
#include "frame/ActionStates.h"
#include "frame/CommandGuard.h"
#include "frame/HexCanIdsSetting.h"
#include "help/HelpIdentifiers.h"
#include "panels/ActiveAppPanel.h"
#include "panels/AppPanelActions.h"
#include "settings/UserSettings.h"
#include "zarn/base/Logger.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/gui/wx/notify/AppUpdater.h"
#include "zarn/gui/wx/text/FocusedTextField.h"

#include <setup/document/SetupModel.h>

#include <wx/aui/auibar.h>
#include <wx/dcclient.h>
#include <wx/hyperlink.h>

namespace {

namespace gw = zarn::gui::wx;

// The maker's site, shown at the tool bar's right end.
constexpr char kMainFrameWebDomain[] = "www.zarn.example";
constexpr char kMainFrameWebSite[] = "https://www.zarn.example/";

const char* const kMainToolBarKeys[] = {
    "actions/fileNew",  "actions/fileOpen", "actions/fileSave", "-",           "actions/uploadToDisplay",
    "-",                "actions/editCut",  "actions/editCopy", "actions/editPaste", "-",
    "actions/undo",     "actions/redo",     "-",                "actions/unitPreferences"};

} // namespace

void AppMainFrame::buildActionTable()
{
    using Handler = vantic::frame::ActionTable::Handler;
    const auto command = [](auto run) -> Handler {
        return [run](bool, gw::ActionEventArgs&) {
            run();
            return true;
        };
    };
    // An entry with a check mark: run is given the new state.
    const auto toggle = [](auto run) -> Handler {
        return [run](bool checked, gw::ActionEventArgs&) {
            run(checked);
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
        {"actions/lockLayout", toggle([this](bool checked) { toggleLockLayout(checked); })},
        {"actions/preferences", command([this] { displayPreferences(); })},
        {"actions/unitPreferences", command([this] { showUnitPreferences(); })},
        {"actions/uniqueFonts", command([this] { showUniqueFonts(); })},
        {"actions/keyboardShortcuts", command([this] { showActionConfig(); })},
        {"actions/updateUseBetaChannel", toggle([this](bool checked) { setUpdateUseBetaChannel(checked); })},
        // The entry already shows the new choice; a page's change sets it too, which then stores nothing.
        {"actions/hexCanIDs", toggle([](bool checked) { vantic::frame::setHexCanIdsShown(checked); })},
        {"actions/openLastSetupAtStartup", toggle([this](bool checked) { setOpenLastSetupAtStartup(checked); })},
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
