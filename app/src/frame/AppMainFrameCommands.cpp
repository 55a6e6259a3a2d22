// The frame's own commands: help, about and audit, the theme and CAN-identifier
// choices, the preference, shortcut and font dialogs, and setup conversion.

#include "frame/AppMainFrame.h"

#include "actions/ActionConfigDialog.h"
#include "audit/AuditPage.h"
#include "document/WxImageScaler.h"
#include "files/ISetupFileCommands.h"
#include "files/NewSetupDialog.h"
#include "files/PreferencesDialog.h"
#include "files/SetupFileCommands.h"
#include "files/SetupFileDialogs.h"
#include "fonts/UniqueFontsDialog.h"
#include "frame/AboutDialog.h"
#include "frame/CommandGuard.h"
#include "frame/DarkThemeSetting.h"
#include "frame/HexCanIdsSetting.h"
#include "startup/StartupSwitches.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/os/Shell.h"

#include <channels/view/UnitPreferencesDialog.h>
#include <setup/convert/SetupConverter.h>
#include <setup/document/SetupFileTypes.h>
#include <setup/document/SetupModel.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

namespace gw = zarn::gui::wx;

// The desktop's launcher answers later: what it could not open is told over
// the frame.
zarn::ShellFailureHandler openFailureBox(wxWindow* frame, const char16_t* what, const zarn::String& path)
{
    // The path is put into the text now, because the handler returned here may run after the
    // caller's own strings are gone.
    return gw::shellFailureBox(frame, zarn::translate(what).arg(path).str());
}

} // namespace

void AppMainFrame::onAbout()
{
    zarn::logging::info("AppMainFrame::onAbout");
    showAboutDialog(this);
}

// Three failures are told in two ways. A missing file and a launcher that does not start are
// reported at once; a launcher that starts and fails later reports through the handler passed to
// it.
void AppMainFrame::onHelp()
{
    zarn::logging::info("AppMainFrame::onHelp");
    const zarn::String index = zarn::joinPath(zarn::joinPath(zarn::getAppDataDirectory(), u"help"), u"index.html");
    // The message names the file that was looked for.
    if (!zarn::pathExists(index))
        reportProblem(zarn::translate(u"Help file not found.").str() + u"\n\n" + index);
    else if (!zarn::openWithShell(index, openFailureBox(this, u"The help file \"%0\" could not be opened.", index)))
        reportProblem(zarn::translate(u"The help file \"%0\" could not be opened: xdg-open could not be started.")
                          .arg(index));
}

void AppMainFrame::onAudit()
{
    zarn::logging::info("AppMainFrame::onAudit");
    const std::shared_ptr<SetupModel> open = setup();
    if (!open)
        return;
    // Declared outside the try because the path is needed after it, by the launcher and by both
    // failure messages.
    zarn::String page;
    try {
        page = vantic::audit::writeAuditPage(*open, zarn::documentsFolder(false),
                                             vantic::audit::AuditPageSources::fromSettings(zarn::appUserSettings()));
    } catch (const zarn::Exception& error) {
        // Nothing is opened for a page that is not there.
        reportProblem(error.message());
        return;
    }
    if (!zarn::openWithShell(page, openFailureBox(this, u"The audit page \"%0\" could not be opened.", page)))
        reportProblem(zarn::translate(u"The audit page \"%0\" could not be opened: xdg-open could not be started.")
                          .arg(page));
}

// The setting is applied first, then the restart is asked for through an ordinary close, so the
// save prompt and the display tasks can still stop it. Nothing here takes the setting back when
// the close is refused.
void AppMainFrame::toggleDarkTheme()
{
    const int answer = gw::AppMessageBox(
        zarn::translate(u"Changing the theme will require restarting %0\n\nContinue?").arg(productTitle()),
        wxYES_NO | wxICON_QUESTION, nullptr);
    // The box answers with a dialog id, so the test is against wxID_YES and not the wxYES flag
    // given above. Closing the box any other way counts as no.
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
    // Set before Close(), which runs onClose before it returns; onClose reads the flag to decide
    // whether to register the relaunch. By the time the flag is cleared below, a close that went
    // through has already passed the request on.
    relaunchWhenClosed_ = true;
    Close();
    // A close kept by a prompt drops the restart; one that waits for display
    // tasks restarts when it ends.
    if (!closeAfterTasks_)
        relaunchWhenClosed_ = false;
}

// Builds the arguments for the restarted program: those of this run in their order, without the
// setup files, then the path of the setup open now. Started with one switch and a.set, and with
// b.set open at the close, it gives the switch and b.set. A setup that has no path yet adds
// nothing.
std::vector<zarn::String> AppMainFrame::restartArguments() const
{
    std::vector<zarn::String> given;
    // Counting starts at 1 because argument 0 is the program itself.
    if (wxTheApp != nullptr)
        for (int i = 1; i < wxTheApp->argc; ++i)
            given.push_back(gw::fromWx(wxTheApp->argv[i]));
    const std::vector<zarn::String> files = parseStartupSwitches(given).files;
    std::vector<zarn::String> kept;
    // Files are recognised by exact text, so the parser must hand them back as they were given. A
    // file named twice is dropped both times.
    for (const zarn::String& argument : given)
        if (std::find(files.begin(), files.end(), argument) == files.end())
            kept.push_back(argument);
    if (setupCommands_ && setupCommands_->hasSetup() && !setupCommands_->setupPath().empty())
        kept.push_back(setupCommands_->setupPath());
    return kept;
}

void AppMainFrame::toggleHexCanIds()
{
    vantic::frame::setHexCanIdsShown(!vantic::frame::hexCanIdsShown());
    // The menu shows the stored choice also when there was nowhere to store it.
    if (gw::Action* action = actions_.find("actions/hexCanIDs"))
        action->setChecked(vantic::frame::hexCanIdsShown());
}

void AppMainFrame::displayPreferences()
{
    zarn::logging::info("AppMainFrame::displayPreferences");
    vantic::files::showPreferencesDialog(this);
}

ActionConfigDialog* AppMainFrame::showActionConfig()
{
    zarn::logging::info("AppMainFrame::onActionConfig");
    // Made on the first call and shown again on later ones; Raise and SetFocus bring a dialog
    // hidden behind the frame back to the user.
    if (!actionConfigDialog_)
        actionConfigDialog_ = new ActionConfigDialog(this, actions_);
    actionConfigDialog_->Show();
    actionConfigDialog_->Raise();
    actionConfigDialog_->SetFocus();
    return actionConfigDialog_.get();
}

void AppMainFrame::showUnitPreferences()
{
    // Without a setup there are no units to edit, so a dialog still open is asked to close.
    // Close(false) leaves it the right to refuse.
    if (!setupCommands_ || !setupCommands_->hasSetup()) {
        if (unitPreferencesDialog_)
            unitPreferencesDialog_->Close(false);
        return;
    }
    if (!unitPreferencesDialog_) {
        // The setup commands hand out a more general type. If the object behind it is not a
        // channels::UnitPreferences, the cast gives null and no dialog is made.
        auto preferences = std::dynamic_pointer_cast<channels::UnitPreferences>(setupCommands_->unitPreferences());
        if (!preferences)
            return;
        auto* dialog = new channels::UnitPreferencesDialog(this, std::move(preferences));
        dialog->setDestroyOnClose(true);
        unitPreferencesDialog_ = dialog;
    }
    unitPreferencesDialog_->Show();
    unitPreferencesDialog_->Raise();
}

// Unlike the Close(false) in showUnitPreferences, this does not ask the dialog. Destroy() on a
// top-level window puts the deletion off until later, so the pointer is cleared at once and the
// next show makes a new dialog instead of raising the dying one.
void AppMainFrame::destroyUnitPreferences()
{
    if (unitPreferencesDialog_)
        unitPreferencesDialog_->Destroy();
    unitPreferencesDialog_ = nullptr;
}

wxDialog* AppMainFrame::showUniqueFonts()
{
    std::shared_ptr<Setup> open = currentSetup();
    if (!open)
        return nullptr;
    // The setup is handed over only when the dialog is made; one already open is raised without
    // being given the current setup again.
    if (!uniqueFontsDialog_) {
        auto* dialog = new vantic::fonts::UniqueFontsDialog(this, std::move(open));
        dialog->setDestroyOnClose(true);
        uniqueFontsDialog_ = dialog;
    }
    uniqueFontsDialog_->Show();
    uniqueFontsDialog_->Raise();
    return uniqueFontsDialog_.get();
}

// Asks for a file, loads it, lets the user choose the target display, converts with a visible log
// and installs the result. Each early return inside the guarded part leaves converted null, so a
// cancelled or failed conversion never reaches installConverted.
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
        // An unknown display type gives a null row; the title then carries an empty name and the
        // conversion goes on.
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
        // The dialog is shown without ShowModal and outlives this method, so its own handlers must
        // delete it. The default handling of OK and of the close box would only hide it and leave
        // it in memory until the frame goes.
        ok->Bind(wxEVT_BUTTON, [dialog](wxCommandEvent&) { dialog->Destroy(); });
        sizer->Add(ok, 0, wxALIGN_CENTER | wxALL, 5);
        dialog->SetSizer(sizer);
        dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog](wxCloseEvent&) { dialog->Destroy(); });
        dialog->CentreOnScreen();
        dialog->Show();
        // Paints the dialog now instead of at the next turn of the event loop, which does not come
        // before the conversion below has had its run.
        dialog->Update();
        const wxColour background = log->GetBackgroundColour();
        // Softens a log colour by moving it 70% of the way to the background. Pure red on white
        // becomes 255, 178, 178, since 0 + 255 * 0.7 is 178.5 and the cast cuts the fraction; on
        // black it becomes 76, 0, 0. The result lies between the two inputs, so it fits a byte.
        const auto mixed = [&](const wxColour& base) {
            const auto mix = [](int b, int g) { return static_cast<unsigned char>(b + (g - b) * 0.7); };
            return wxColour(mix(base.Red(), background.Red()), mix(base.Green(), background.Green()),
                            mix(base.Blue(), background.Blue()));
        };
        // Level 1 is written in red and level 2 in yellow; other levels, such as the 3 of the
        // closing line, get the plain style.
        const auto append = [&](int level, const zarn::String& text) {
            wxTextAttr style;
            if (level == 1)
                style.SetTextColour(mixed(*wxRED));
            else if (level == 2)
                style.SetTextColour(mixed(*wxYELLOW));
            // The default style applies to text appended after it, so it is set before each line.
            // An empty style resets the colour; without that, a plain line after a red one would
            // stay red.
            log->SetDefaultStyle(style);
            log->AppendText(gw::toWx(text) + "\r\n");
        };
        wxBusyCursor busy;
        const WxImageScaler scaler;
        // The leading :: is needed: inside this class the plain name finds the member, which hides
        // the free function. A null result means failure and is told in the log.
        converted = ::convertSetup(source, model, append, choice->resizeGaugesAndFonts, &scaler);
        append(3, converted ? zarn::translate(u"Successful") : zarn::translate(u"Failed"));
    });
    if (converted)
        fileCommands_->installConverted(std::move(converted));
}
