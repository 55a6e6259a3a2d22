// The open setup as the frame shows it: the setup commands, the title and
// what follows each installed setup.

#include "frame/AppMainFrame.h"

#include "checks/SetupLocationNavigator.h"
#include "configure/ConfigureTab.h"
#include "files/ISetupFileCommands.h"
#include "files/SetupFileCommands.h"
#include "zarn/base/Format.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/os/Path.h"

#include <setup/document/SetupModel.h>

namespace {

namespace gw = zarn::gui::wx;

} // namespace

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

void AppMainFrame::showLocation(const SetupLocation& location)
{
    if (setup() && configureTab_ != nullptr)
        vantic::checks::showSetupLocation(*configureTab_, location);
}

void AppMainFrame::onSetupInstalled()
{
    // A setup replaced without the close step (a conversion) takes it along.
    destroyUnitPreferences();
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
