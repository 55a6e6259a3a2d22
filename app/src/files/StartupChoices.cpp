/*
 * Settles the start-up setup in three steps that run calls in order: chooseSetup opens or asks for
 * one, finish fills the gap with a default, and openPendingFile opens the command-line file that
 * had to wait in pendingFile_. A dialog can end with the frame destroyed or a quit requested, so
 * the steps ask the host again before they go on. The open methods return false on failure, which
 * lets their callers fall through to the next choice.
 */
#include "files/StartupChoices.h"

#include <utility>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace vantic::files {

std::vector<StartupChoiceButton> startupChoiceButtons(const zarn::String& lastSetup, std::size_t offeredTypes,
                                                      const zarn::String& productName)
{
    std::vector<StartupChoiceButton> buttons;
    // The caller passes a path already checked for existence, so the button is also missing when
    // the last file has gone.
    if (!lastSetup.empty())
        buttons.push_back({kStartupChoiceLoadLastSetup, zarn::translate(u"Load Last Setup"), u"undo.png", lastSetup});
    buttons.push_back({kStartupChoiceOpenSetup, zarn::translate(u"Open Setup..."), u"folder-open.png",
                       zarn::translate(u"Select a setup from disk.")});
    // The dots announce a further question: one offered type gives "New Setup", two give "New
    // Setup...".
    buttons.push_back({kStartupChoiceNewSetup,
                       offeredTypes < 2 ? zarn::translate(u"New Setup") : zarn::translate(u"New Setup..."),
                       u"new.png", zarn::translate(u"Start a new setup.")});
    buttons.push_back({kStartupChoiceExit, zarn::translate(u"Exit %0").arg(productName), u"close.png",
                       zarn::translate(u"The application will be closed.")});
    return buttons;
}

zarn::String readDemoSetupPath(const zarn::String& demoFile, const zarn::String& setupsFolder)
{
    if (demoFile.empty() || !zarn::pathExists(demoFile))
        return {};
    const std::vector<zarn::String> lines = zarn::readLines(demoFile);
    if (lines.empty())
        return {};
    zarn::String path = lines.front();
    // A file written on Windows keeps its carriage return on the line.
    while (!path.empty() && (path.back() == u'\r' || path.back() == u' ' || path.back() == u'\t'))
        path.pop_back();
    // A line of blanks has been trimmed to nothing; front() below needs at least one character.
    if (path.empty())
        return {};
    // With setupsFolder "/opt/setups", the line "demo/a" becomes "/opt/setups/demo/a", while
    // "/srv/a" stays as it is.
    if (path.front() != u'/')
        path = zarn::joinPath(setupsFolder, path);
    return path;
}

// Host and commands are held by reference and must outlive this object.
StartupChoices::StartupChoices(IStartupHost& host, ISetupFileCommands& commands, zarn::String productName)
    : host_(host), commands_(commands), productName_(std::move(productName))
{
}

bool StartupChoices::run(const std::vector<zarn::String>& arguments)
{
    if (!chooseSetup(arguments))
        return false;
    // finish comes first because the waiting file goes into the setup that is open by then.
    finish();
    openPendingFile();
    return true;
}

bool StartupChoices::chooseSetup(const std::vector<zarn::String>& arguments)
{
    // Clears what an earlier call may have left. Only the first argument is looked at: a setup
    // opens at once, any other file waits.
    pendingFile_.clear();
    if (!arguments.empty()) {
        if (host_.opensSetup(arguments.front()))
            host_.openDroppedFile(arguments.front());
        else
            pendingFile_ = arguments.front();
    }
    // Under automation no choices are offered and finish adds no default setup; true still lets
    // run reach the waiting file.
    if (host_.startedAsComServer())
        return true;
    // Tested before hasSetup, so after an unclean exit the choices appear even if the command line
    // has already opened a setup.
    if (!host_.previousRunClean()) {
        showCrashStartupChoices();
        return host_.frameAlive();
    }
    // A file from the command line is not replaced by the choices below.
    if (commands_.hasSetup())
        return true;
    bool opened = false;
    if (host_.recentFilesEmpty())
        opened = openDemoSetup();
    if (!opened && !commands_.hasSetup()) {
        // The result of openLastSetup is not needed here: if it fails, no setup is open and finish
        // creates the default one.
        if (host_.openLastFileAtStartup())
            openLastSetup();
        else
            showDefaultStartupChoices();
    }
    return host_.frameAlive();
}

void StartupChoices::finish()
{
    // A quit can be requested while the frame still exists, so both are checked.
    if (host_.quitRequested() || !host_.frameAlive())
        return;
    if (!commands_.hasSetup() && !host_.startedAsComServer())
        commands_.newDefaultSetup();
}

void StartupChoices::openPendingFile()
{
    // The member is emptied before the file opens, so a second call finds nothing to open.
    const zarn::String file = std::exchange(pendingFile_, zarn::String());
    if (!file.empty() && !host_.quitRequested() && host_.frameAlive())
        host_.openDroppedFile(file);
}

zarn::String StartupChoices::existingLastSetup() const
{
    zarn::String path = host_.lastSetupPath();
    if (path.empty() || !host_.fileExists(path))
        return {};
    return path;
}

bool StartupChoices::openLastSetup()
{
    zarn::logging::info("AppMainFrame::openLastSetup");
    const zarn::String path = existingLastSetup();
    if (path.empty() || !commands_.openSetupFile(path))
        return false;
    // Reached only after a successful open; a failed one leaves the remembered path alone.
    host_.rememberLastSetup(path);
    return true;
}

bool StartupChoices::openDemoSetup()
{
    const zarn::String path = host_.demoSetupPath();
    if (path.empty() || !host_.fileExists(path))
        return false;
    // Unlike openLastSetup, this does not make the path the last setup.
    return commands_.openSetupFile(path);
}

void StartupChoices::showDefaultStartupChoices()
{
    showStartupChoices(zarn::translate(u"Select Display Setup"),
                       zarn::translate(u"Select from the following options"));
}

void StartupChoices::showCrashStartupChoices()
{
    showStartupChoices(
        zarn::translate(u"Select Display Setup"),
        zarn::translate(u"It looks like %0 did not shut down correctly last time it was used").arg(productName_));
}

void StartupChoices::showStartupChoices(const zarn::String& instruction, const zarn::String& content)
{
    zarn::logging::info("AppMainFrame::startup: choices offered: ", content);
    host_.destroySplash();
    // Without a dialog the last setup is tried, then a new one of the first offered type.
    if (host_.messageBoxesSuppressed()) {
        if (!openLastSetup())
            commands_.newFirstOfferedSetup();
        return;
    }
    const auto buttons = startupChoiceButtons(existingLastSetup(), commands_.offeredDisplayTypeCount(), productName_);
    // Cancelling the dialog behind a choice yields false and brings the choices back. The loop
    // ends with a setup, with Exit or when the frame is gone.
    for (;;) {
        bool done = false;
        switch (host_.askStartupChoice(instruction, content, buttons)) {
        case kStartupChoiceLoadLastSetup:
            done = openLastSetup();
            break;
        case kStartupChoiceOpenSetup:
            done = commands_.openSetup();
            break;
        case kStartupChoiceExit:
            host_.quit();
            return;
        // Covers the New Setup button as well as Escape and the close box, so dismissing the
        // choices leads to the new-setup dialog, not out of the program.
        default:
            done = commands_.newSetupDialog();
            break;
        }
        // The frame may have gone while a dialog ran.
        if (done || !host_.frameAlive())
            return;
    }
}

} // namespace vantic::files
