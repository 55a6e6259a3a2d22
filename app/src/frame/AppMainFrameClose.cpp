// The frame's end: the exit command, the save prompt, running display tasks
// and a close nobody can stop.

#include "frame/AppMainFrame.h"

#include "devices/gui/DeviceTaskDialog.h"
#include "files/ISetupFileCommands.h"
#include "startup/LogFiles.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/App.h"

namespace {

namespace gw = zarn::gui::wx;

} // namespace

void AppMainFrame::onQuit()
{
    zarn::logging::info("AppMainFrame::onQuit");
    quitRequested_ = true;
    userQuitting_ = true;
    Close(true);
    userQuitting_ = false;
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
