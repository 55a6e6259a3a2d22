#include "files/SetupFileCommands.h"

#include <setup/document/SetupFileTypes.h>
#include <setup/document/SetupModel.h>

#include "frame/CommandGuard.h"
#include "settings/RecentFiles.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace vantic::files {

namespace {

// Display setup and locked setup; a screen package is not edited as a setup.
bool setupFileCommandsEditableKind(int kind)
{
    return kind == 0 || kind == 2;
}

} // namespace

SetupFileUi::~SetupFileUi() = default;

zarn::String setupTitleText(const SetupModel* setup, const zarn::String& appName)
{
    zarn::String text;
    if (setup != nullptr) {
        zarn::String name = setup->path().empty() ? zarn::String(zarn::translate(u"Untitled").str())
                                                  : zarn::fileName(setup->path());
        if (setup->isModified())
            name = zarn::String(u"*") + name + u" [Modified]";
        text = name + u" - ";
    }
    return text + appName;
}

zarn::String notEditableSetupText(const zarn::String& path)
{
    return zarn::translate(u"\"%0\" is not an editable display setup.").arg(zarn::fileName(path));
}

zarn::String setupNotSavedText(const SetupModel& setup, const zarn::String& path)
{
    zarn::String text = zarn::translate(u"The setup could not be saved to \"%0\".").arg(path);
    if (!setup.lastWriteError().empty())
        text += zarn::String(u"\n\n") + setup.lastWriteError();
    return text;
}

SetupFileCommands::SetupFileCommands(SetupFileUi& ui, vantic::settings::RecentFiles* recents)
    : ui_(ui), recents_(recents)
{
}

uint16_t SetupFileCommands::currentDisplayModel() const
{
    return setup_ ? setup_->displayTypeInfo().type : 0;
}

uint16_t SetupFileCommands::currentOrDefaultDisplayModel() const
{
    if (const uint16_t model = currentDisplayModel())
        return model;
    const auto& offered = offeredDisplayTypes();
    return offered.empty() ? 0 : offered.front();
}

bool SetupFileCommands::isEditableDisplaySetup() const
{
    return setup_ && setupFileCommandsEditableKind(setup_->setupKind());
}

bool SetupFileCommands::guarded(const std::function<void()>& body)
{
    const vantic::frame::CommandGuard guard(
        nullptr, [this](const zarn::String& text, wxWindow*) { ui_.showError(text); });
    return !guard.run(body);
}

bool SetupFileCommands::newSetupDialog()
{
    zarn::logging::info("AppMainFrame::newSetupDialog");
    const auto& offered = offeredDisplayTypes();
    if (offered.size() == 1)
        return newSetup(offered.front());
    const uint16_t model = ui_.askDisplayModel(currentOrDefaultDisplayModel());
    return model != 0 && newSetup(model);
}

bool SetupFileCommands::newSetup(uint16_t displayModel)
{
    zarn::logging::info("AppMainFrame::newSetup");
    if (!doCloseSetup())
        return false;
    bool made = false;
    guarded([&] {
        setSetup(SetupModel::createNew(displayModel));
        made = true;
    });
    return made;
}

bool SetupFileCommands::openSetup()
{
    zarn::logging::info("AppMainFrame::openSetup");
    const zarn::String path = ui_.askOpenPath(zarn::translate(u"Open Setup"));
    return !path.empty() && openSetupFile(path);
}

bool SetupFileCommands::openSetupFile(const zarn::String& given)
{
    if (given.empty())
        return false;
    // Known by its full name from here on: the recent files, the last setup
    // and the next save must name this file from any folder.
    const zarn::String path = zarn::absolutePath(given);
    // Said before the close step: nothing is prompted for a file that cannot open.
    if (!zarn::pathExists(path)) {
        ui_.showWarning(zarn::translate(u"Selected file does not exist"));
        return false;
    }
    return doCloseSetup() && openSetup_i(path);
}

bool SetupFileCommands::openSetup_i(const zarn::String& path)
{
    zarn::logging::info("AppMainFrame::openSetup_i: ", zarn::toUtf8(path));
    return guarded([&] {
        std::shared_ptr<SetupModel> opened = SetupModel::create(path);
        if (!setupFileCommandsEditableKind(opened->setupKind()))
            throw zarn::Exception(notEditableSetupText(path));
        setSetup(std::move(opened));
        addRecentFile(path);
    });
}

bool SetupFileCommands::onRecentFile(std::size_t n)
{
    zarn::logging::info("AppMainFrame::onRecentFile");
    if (recents_ == nullptr || n >= vantic::settings::RecentFiles::kMaxFiles)
        return false;
    const zarn::String path = recents_->file(n);
    return !path.empty() && openSetupFile(path);
}

bool SetupFileCommands::saveTo(const zarn::String& target)
{
    zarn::String path = zarn::absolutePath(target);
    setup_->ensureFileExtension(path);
    // A false from the store has no text of its own: the user must not read
    // silence as a saved file.
    if (!setup_->saveAs(path))
        throw zarn::Exception(setupNotSavedText(*setup_, path));
    saved();
    return true;
}

void SetupFileCommands::saved()
{
    onSetupSaved(setup_);
}

bool SetupFileCommands::askDelegate(
    const char16_t* label,
    const std::function<UserTaskDelegate::Result(UserTaskDelegate&, const Display::TaskInfo&)>& request,
    const std::shared_ptr<SetupModel>& document)
{
    bool done = false;
    guarded([&] {
        Display::TaskInfo info;
        info.title = zarn::translate(label);
        info.setup = document ? document : setup_;
        done = request(*delegate_, info) == UserTaskDelegate::Result::Continue;
    });
    return done;
}

void SetupFileCommands::onSetupSaved(const std::shared_ptr<SetupModel>& setup)
{
    if (!setup)
        return;
    addRecentFile(setup->path());
    ui_.setupSaved(setup);
    // What the save had to leave out of the LED rules.
    for (const zarn::String& text : setup->ledSetup().derivedDataWarnings())
        ui_.showWarning(text);
}

bool SetupFileCommands::saveSetup()
{
    zarn::logging::info("AppMainFrame::saveSetup");
    if (!setup_)
        return false;
    if (!setup_->canSaveInPlace() || setup_->extensionMismatch(setup_->path()))
        return saveSetupAs();
    zarn::logging::info("UserTask: ", zarn::toUtf8(zarn::translate(u"Save Setup").str()));
    if (delegate_)
        return askDelegate(u"Save Setup", [](UserTaskDelegate& d, const Display::TaskInfo& i) { return d.saveSetup(i); });
    bool done = false;
    guarded([&] {
        if (!setup_->save())
            throw zarn::Exception(setupNotSavedText(*setup_, setup_->path()));
        saved();
        done = true;
    });
    return done;
}

bool SetupFileCommands::saveSetup(const zarn::String& given)
{
    const zarn::String path = zarn::absolutePath(given);
    zarn::logging::info("AppMainFrame::saveSetup: ", zarn::toUtf8(path));
    if (!setup_)
        return false;
    zarn::logging::info("UserTask: ", zarn::toUtf8(zarn::translate(u"Save Setup").str()));
    if (delegate_)
        return askDelegate(u"Save Setup",
                           [&path](UserTaskDelegate& d, const Display::TaskInfo& i) { return d.saveSetupTo(i, path); });
    bool done = false;
    guarded([&] { done = saveTo(path); });
    return done;
}

bool SetupFileCommands::saveSetupAs()
{
    zarn::logging::info("AppMainFrame::saveSetupAs");
    if (!setup_)
        return false;
    zarn::logging::info("UserTask: ", zarn::toUtf8(zarn::translate(u"Save Setup As").str()));
    if ((fileOptions_ & PromptSaveModified) == 0)
        return false;
    if (delegate_)
        return askDelegate(u"Save Setup As",
                           [](UserTaskDelegate& d, const Display::TaskInfo& i) { return d.saveSetupAs(i); });
    bool done = false;
    guarded([&] {
        const zarn::String path = ui_.askSavePath(*setup_);
        if (!path.empty())
            done = saveTo(path);
    });
    return done;
}

bool SetupFileCommands::saveSetupNewVersion()
{
    zarn::logging::info("AppMainFrame::saveSetupNewVersion");
    if (!setup_)
        return false;
    if (setup_->path().empty())
        return saveSetupAs();
    zarn::logging::info("UserTask: ", zarn::toUtf8(zarn::translate(u"Save Setup As New Version").str()));
    if (delegate_)
        return askDelegate(u"Save Setup As New Version",
                           [](UserTaskDelegate& d, const Display::TaskInfo& i) { return d.saveSetupNewVersion(i); });
    bool done = false;
    guarded([&] {
        // The first free numbered name: an earlier version is never overwritten.
        done = saveTo(zarn::nextFreeFileName(setup_->path()));
    });
    return done;
}

bool SetupFileCommands::saveScreenPackage(const std::shared_ptr<SetupModel>& package)
{
    zarn::logging::info("AppMainFrame::saveScreenPackage");
    if (!package)
        return false;
    zarn::logging::info("UserTask: ", zarn::toUtf8(zarn::translate(u"Save Screen Package").str()));
    if (delegate_)
        return askDelegate(
            u"Save Screen Package",
            [](UserTaskDelegate& d, const Display::TaskInfo& i) { return d.saveScreenPackage(i); }, package);
    bool done = false;
    guarded([&] {
        const zarn::String path = ui_.askSavePath(*package);
        if (path.empty())
            return;
        // The package stays where it was made; the user's file is a copy.
        if (!package->saveCopy(path))
            throw zarn::Exception(setupNotSavedText(*package, path));
        done = true;
    });
    return done;
}

bool SetupFileCommands::installConverted(std::shared_ptr<SetupModel> converted)
{
    if (!converted)
        return false;
    // The open setup's unsaved edits get the save prompt like any replacement.
    if (!doCloseSetup())
        return false;
    setSetup(std::move(converted));
    return true;
}

bool SetupFileCommands::closeSetup()
{
    zarn::logging::info("AppMainFrame::closeSetup");
    return newSetup(currentOrDefaultDisplayModel());
}

bool SetupFileCommands::doCloseSetup()
{
    zarn::logging::info("AppMainFrame::doCloseSetup");
    if (!setup_)
        return true;
    if (!checkAndPromptSaveSetup())
        return false;
    zarn::logging::info("AppMainFrame::doCloseSetup (1)");
    ui_.closingSetup();
    return true;
}

bool SetupFileCommands::checkAndPromptSaveSetup()
{
    zarn::logging::info("AppMainFrame::checkAndPromptSaveSetup");
    if (setup_ && setup_->isModified())
        return promptSaveSetup(SavePromptDiscard);
    return true;
}

bool SetupFileCommands::promptSaveSetup(unsigned choices)
{
    zarn::logging::info("AppMainFrame::promptSaveSetup");
    if ((fileOptions_ & PromptSaveModified) == 0)
        return (fileOptions_ & DiscardModifiedFiles) != 0;
    for (;;) {
        switch (ui_.askSaveChanges(choices)) {
        case SavePromptAnswer::SaveAs:
            if (saveSetupAs())
                return true;
            break;
        case SavePromptAnswer::Discard:
            return (choices & SavePromptDiscard) != 0;
        case SavePromptAnswer::Skip:
            return (choices & SavePromptSkip) != 0;
        case SavePromptAnswer::Cancel:
        default:
            return false;
        }
    }
}

void SetupFileCommands::setSetup(std::shared_ptr<SetupModel> setup)
{
    // The old one lives until the new one is in place.
    const std::shared_ptr<SetupModel> previous = std::move(setup_);
    setup_ = std::move(setup);
    ui_.setupInstalled(setup_);
}

void SetupFileCommands::addRecentFile(const zarn::String& path)
{
    if ((fileOptions_ & UpdateRecentFiles) == 0 || recents_ == nullptr || path.empty())
        return;
    // The file is open or saved either way: a list that cannot be written
    // must not turn that into a failure.
    try {
        recents_->add(path);
    } catch (const std::exception& e) {
        zarn::logging::warning("AppMainFrame::addRecentFile: ", e.what());
    }
}

bool SetupFileCommands::isModified() const { return setup_ != nullptr && setup_->isModified(); }

zarn::String SetupFileCommands::setupPath() const { return setup_ != nullptr ? setup_->path() : zarn::String(); }

bool SetupFileCommands::newFirstOfferedSetup()
{
    const std::vector<uint16_t>& offered = offeredDisplayTypes();
    return !offered.empty() && newSetup(offered.front());
}

void SetupFileCommands::newDefaultSetup() { newSetup(currentOrDefaultDisplayModel()); }

std::size_t SetupFileCommands::offeredDisplayTypeCount() const { return offeredDisplayTypes().size(); }

std::shared_ptr<setupparts::UnitPreferencesModel> SetupFileCommands::unitPreferences() const
{
    return setup_ != nullptr ? setup_->unitPreferences() : nullptr;
}

zarn::String SetupFileCommands::saveBackup() { return setup_ != nullptr ? setup_->saveBackup() : zarn::String(); }

} // namespace vantic::files
