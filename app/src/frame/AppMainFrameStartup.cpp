// The start-up splash the frame takes over and the start-up that chooses the
// setup the user begins with.

#include "frame/AppMainFrame.h"

#include "actions/ActionGroupModel.h"
#include "configure/ConfigureTab.h"
#include "files/FrameStartupHost.h"
#include "files/ISetupFileCommands.h"
#include "files/StartupChoices.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/SplashFrame.h"

namespace {

namespace gw = zarn::gui::wx;

} // namespace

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
        // A CAN database or screen file named on the command line goes into
        // the setup the start ended with, on the page it takes it to.
        choices.openPendingFile();
    }
}
