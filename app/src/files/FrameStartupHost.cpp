/*
 * Answers the start-up logic's questions and carries out its requests by passing them to the main
 * frame, the user settings and a task dialog. The frame is held by a guarded pointer and looked up
 * again in each call that needs it, because it can go away while start-up is still under way.
 * Without a frame or a settings store, each method falls back to a plain default instead of
 * failing.
 */
#include "files/FrameStartupHost.h"

#include <wx/control.h>
#include <wx/app.h>
#include <wx/dcclient.h>

#include "frame/AppMainFrame.h"
#include "frame/DroppedFiles.h"
#include "settings/UserSettings.h"
#include "startup/AppGlobals.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/text/TextElide.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/os/ShutdownChecker.h"
#include "zarn/settings/ISettings.h"

namespace vantic::files {

namespace {

namespace gw = zarn::gui::wx;

// The store the program installed; null in a process without one.
vantic::settings::UserSettings* frameStartupSettings()
{
    // The cast also gives null when the installed store is of another type, so callers test the
    // result.
    return dynamic_cast<vantic::settings::UserSettings*>(zarn::appUserSettings());
}

} // namespace

FrameStartupHost::FrameStartupHost(AppMainFrame& frame) : frame_(&frame) {}

bool FrameStartupHost::startedAsComServer() const
{
    // The leading :: reaches the global flag; without it the name would mean this method itself.
    return ::startedAsComServer;
}

bool FrameStartupHost::previousRunClean()
{
    try {
        return zarn::ShutdownChecker::check();
    } catch (const std::exception& e) {
        zarn::logging::error("AppMainFrame::startup: ", e.what());
        // A check that throws counts as a clean run: the error is logged and start-up goes on as
        // usual.
        return true;
    }
}

bool FrameStartupHost::messageBoxesSuppressed() const
{
    return gw::messageBoxSuppressCount() != 0;
}

bool FrameStartupHost::recentFilesEmpty() const
{
    auto* settings = frameStartupSettings();
    // No settings store counts as an empty list.
    return settings == nullptr || settings->recentFiles().files().empty();
}

zarn::String FrameStartupHost::lastSetupPath() const
{
    auto* settings = frameStartupSettings();
    return settings != nullptr ? settings->recentFiles().lastFile() : zarn::String();
}

void FrameStartupHost::rememberLastSetup(const zarn::String& path)
{
    auto* settings = frameStartupSettings();
    if (settings == nullptr)
        return;
    // The entry is added in memory first, so it stays in the list for this run even when saving
    // fails.
    settings->recentFiles().add(path);
    try {
        settings->recentFiles().save();
    } catch (const std::exception& e) {
        zarn::logging::error("AppMainFrame::openLastSetup: the recent files could not be saved: ", e.what());
    }
}

bool FrameStartupHost::openLastFileAtStartup() const
{
    // Uses the plain settings interface, so any kind of store will do. The answer is true both
    // without a store and when the key was never written.
    const zarn::ISettings* settings = zarn::appUserSettings();
    if (settings == nullptr)
        return true;
    return settings->valueForKey(u"open_last_file_at_startup", zarn::Variant(true)).toBool();
}

zarn::String FrameStartupHost::demoSetupPath() const
{
    return readDemoSetupPath(zarn::joinPath(zarn::roamingFolder(), u"demosetup.txt"),
                             zarn::documentsSubfolder(u"setups", false));
}

bool FrameStartupHost::fileExists(const zarn::String& path) const
{
    return zarn::pathExists(path);
}

void FrameStartupHost::openDroppedFile(const zarn::String& path)
{
    if (AppMainFrame* frame = frame_.get())
        frame->openHandedFile(path);
}

bool FrameStartupHost::opensSetup(const zarn::String& path) const
{
    // The path is resolved before it is classified, so the answer is about the file it leads to.
    // Nothing is opened here.
    return vantic::frame::classifyDroppedFile(vantic::frame::resolveDroppedFile(path)) ==
           vantic::frame::DroppedFileAction::OpenSetup;
}

int FrameStartupHost::askStartupChoice(const zarn::String& instruction, const zarn::String& content,
                                       const std::vector<StartupChoiceButton>& buttons)
{
    AppMainFrame* frame = frame_.get();
    if (frame == nullptr)
        return 5101;  // Cancel, as Escape gives
    gw::TaskDialogParams description;
    description.title = gw::fromWx(frame->GetTitle());
    description.instruction = instruction;
    description.content = content;
    description.showFooter = false;
    for (const StartupChoiceButton& button : buttons) {
        gw::ButtonDescription link;
        link.id = button.id;
        link.label = button.label;
        link.icon = gw::Icon(zarn::findThemedResource(button.icon).source());
        link.note = button.note;
        if (button.id == kStartupChoiceLoadLastSetup) {
            // A long path keeps its start and its file name.
            wxClientDC dc(frame);
            // The width is measured in the frame's font and scaled to its display: 450 becomes 675
            // pixels at 150%. Only the last-setup button is treated this way; other notes are
            // passed on whole.
            link.note = gw::elidedPath(button.note, frame->FromDIP(450), dc);
        }
        description.commandLinks.push_back(std::move(link));
    }
    gw::TaskDialog dialog(frame, description);
    // The result is the id of the button chosen. The modal dialog runs its own event loop, in
    // which the frame can be closed, so frameAlive is worth asking again afterwards.
    return dialog.ShowModal();
}

bool FrameStartupHost::frameAlive() const
{
    AppMainFrame* frame = frame_.get();
    // A closed top-level window waits for idle time to be deleted.
    return frame != nullptr && !frame->IsBeingDeleted() && !wxPendingDelete.Member(frame) && !frame->endRequested();
}

void FrameStartupHost::destroySplash()
{
    if (AppMainFrame* frame = frame_.get())
        frame->destroySplash();
}

void FrameStartupHost::quit()
{
    if (AppMainFrame* frame = frame_.get())
        frame->onQuit();
}

bool FrameStartupHost::quitRequested() const
{
    AppMainFrame* frame = frame_.get();
    // A frame that is gone counts as a requested quit, so a caller that asks does not carry on
    // without it.
    return frame == nullptr || frame->quitRequested();
}

} // namespace vantic::files
