#include "export/AutoSaveLockedSetupPrompt.h"

#include <memory>
#include <mutex>

#include <wx/app.h>
#include <wx/defs.h>

#include <export/kinds/SetupExportKinds.h>
#include <export/locked/AutoSaveLockedSetup.h>
#include <export/locked/LockedThumbnails.h>
#include <setup/document/SetupModel.h>

#include "files/TempFolder.h"
#include "frame/AppMainFrame.h"
#include "settings/UserSettings.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/popup/HtmlPage.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace vantic::exporting {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

AutoSaveSessionAnswers& autoSaveSessionAnswers()
{
    static AutoSaveSessionAnswers answers;
    return answers;
}

gw::Icon autoSaveIcon(const char16_t* name)
{
    return gw::Icon(zarn::findThemedResource(String(name)).source());
}


// The setup binary of a copy, as the export commands make it.
AutoSaveBinary autoSaveBinaryOf(const String& copy, AutoSaveLockedSetupService& service)
{
    const std::shared_ptr<SetupModel> opened = SetupModel::create(copy);
    AutoSaveBinary made;
    made.displayType = opened->displayTypeInfo().type;
    made.setupName = opened->setupName();
    SetupExportOptions options = setupExportCommandOptions(copy, opened->displayTypeInfo().may_support_vector_fonts);
    options.tempFileName = [] { return files::makeTempFileName(u"export"); };
    // Only the locked setup is the user's file: the binary it is built from
    // is never announced.
    made.binary = exportedSetupBinary(options, [&service](int level, const String& text) {
        service.onThreadMessage(level, text);
    });
    return made;
}

int askOverwrite(wxWindow* parent, const String& lockedPath, AutoSaveLockedSetup mode, bool& dontAskAgain)
{
    const String product = AppMainFrame::productTitle();
    gw::TaskDialogParams description;
    description.title = product;
    description.icon = autoSaveIcon(u"question.48x48.png");
    description.instruction = zarn::translate(u"Overwrite Locked Setup?").str();
    description.content =
        (mode == AutoSaveLockedSetup::WhenProgramming
             ? zarn::translate(u"%0 is configured to automatically save a compiled / locked version\nof the setup "
                               u"when programming the display.")
             : zarn::translate(u"%0 is configured to automatically save a compiled / locked version\nof the setup "
                               u"when saving."))
            .arg(product)
            .str() +
        u"\n\n" + zarn::translate(u"This feature can be configured in the application preferences.").str();
    const String name = zarn::fileName(lockedPath);
    description.commandLinks.push_back({wxID_YES, zarn::translate(u"Overwrite").str(), false, 0,
                                        autoSaveIcon(u"save.png"),
                                        zarn::translate(u"%0 will be overwritten").arg(name).str()});
    description.commandLinks.push_back({wxID_NO, zarn::translate(u"Don't Overwrite").str(), false, 0,
                                        autoSaveIcon(u"skip.png"),
                                        zarn::translate(u"%0 will not be overwritten").arg(name).str()});
    description.buttons.push_back({wxID_CANCEL, String(), false, 0, gw::Icon(), String()});
    description.checkBoxText = zarn::translate(u"Don't ask again this session").str();
    description.checkBoxValue = false;
    gw::TaskDialog dialog(parent, description);
    const int answer = dialog.ShowModal();
    dontAskAgain = dialog.isCheckBoxChecked();
    return answer;
}

} // namespace

namespace {

std::mutex& autoSaveServiceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<AutoSaveLockedSetupService>& autoSaveServiceSlot()
{
    static std::unique_ptr<AutoSaveLockedSetupService> service;
    return service;
}

} // namespace

std::shared_ptr<gw::Notification> showAutoSaveNotification(gw::NotificationController& controller, int level,
                                                          const String& text, int autoHideMs)
{
    // Posted once: the text is an HTML fragment, so a path's markup
    // characters are escaped and its line breaks kept.
    auto notification = std::make_shared<gw::Notification>();
    notification->level = level;
    notification->text = gw::escapeHtml(text);
    controller.post(notification);
    if (autoHideMs > 0)
        notification->updatePanel(autoHideMs);
    return notification;
}

AutoSaveLockedSetupService& autoSaveLockedSetupService()
{
    std::lock_guard lock(autoSaveServiceMutex());
    std::unique_ptr<AutoSaveLockedSetupService>& slot = autoSaveServiceSlot();
    if (!slot) {
        slot = std::make_unique<AutoSaveLockedSetupService>(
            autoSaveBinaryOf,
            [](const String& lockedPath) {
                showAutoSaveNotification(gw::NotificationController::instance(), 3,
                                         zarn::translate(u"Locked setup saved to %0").arg(lockedPath).str(), 0);
            },
            [](int level, const String& text) {
                // The service already runs this on the GUI thread.
                showAutoSaveNotification(gw::NotificationController::instance(), level, text,
                                         kAutoSaveMessageShownMs);
            });
        slot->setThumbnailRenderer(renderLockedThumbnailsOfFile);
    }
    return *slot;
}

void releaseAutoSaveLockedSetupService()
{
    std::unique_ptr<AutoSaveLockedSetupService> service;
    {
        // The reference goes first, so nothing reaches a service being torn down.
        std::lock_guard lock(autoSaveServiceMutex());
        service = std::move(autoSaveServiceSlot());
    }
    service.reset();
}

void resetAutoSaveLockedSetupAnswers()
{
    autoSaveSessionAnswers() = {};
}

int confirmAutoSaveLockedSetup(wxWindow* parent, const String& setupPath)
{
    if (setupPath.empty())
        return wxID_IGNORE;
    if (parent == nullptr && wxTheApp != nullptr)
        parent = wxTheApp->GetTopWindow();
    // Without the program's settings (a test, a tool) nothing is kept.
    auto* installed = dynamic_cast<settings::UserSettings*>(zarn::appUserSettings());
    if (installed == nullptr)
        return wxID_IGNORE;
    auto& settings = *installed;
    const auto mode = static_cast<AutoSaveLockedSetup>(static_cast<int>(settings.autoSaveLockedSetup()));
    const auto overwrite = static_cast<OverwriteAutoSave>(static_cast<int>(settings.autoSaveLockedSetupOverwrite()));
    const String lockedPath = lockedSetupPath(setupPath);
    AutoSaveStep step =
        autoSaveStep(setupPath, mode, overwrite, zarn::pathExists(lockedPath), autoSaveSessionAnswers());
    if (step == AutoSaveStep::Ask) {
        bool dontAskAgain = false;
        const int answer = askOverwrite(parent, lockedPath, mode, dontAskAgain);
        step = autoSaveAfterQuestion(answer == wxID_CANCEL ? AutoSaveQuestionAnswer::Cancel
                                     : answer == wxID_NO   ? AutoSaveQuestionAnswer::DontOverwrite
                                                           : AutoSaveQuestionAnswer::Overwrite,
                                     dontAskAgain, autoSaveSessionAnswers());
    }
    switch (step) {
    case AutoSaveStep::Cancel:
        return wxID_CANCEL;
    case AutoSaveStep::Queue:
        autoSaveLockedSetupService().enqueue(setupPath, settings.autoSaveLockedSetupEmbedFilename());
        return wxID_OK;
    default:
        return wxID_IGNORE;
    }
}

int autoSaveLockedSetupAfterSave(wxWindow* parent, const String& setupPath)
{
    const auto* settings = dynamic_cast<settings::UserSettings*>(zarn::appUserSettings());
    if (settings == nullptr || settings->autoSaveLockedSetup() == zarn::AutoSaveLockedSetup::WhenProgramming)
        return wxID_IGNORE;
    return confirmAutoSaveLockedSetup(parent, setupPath);
}

int autoSaveLockedSetupWhenProgramming(wxWindow* parent, const String& setupPath)
{
    const auto* settings = dynamic_cast<settings::UserSettings*>(zarn::appUserSettings());
    if (settings == nullptr || settings->autoSaveLockedSetup() != zarn::AutoSaveLockedSetup::WhenProgramming)
        return wxID_IGNORE;
    return confirmAutoSaveLockedSetup(parent, setupPath);
}

} // namespace vantic::exporting
