#include "zarn/gui/wx/notify/AppUpdater.h"
#include "zarn/os/VersionNumber.h"

#include <array>
#include <cstdio>

#include <wx/app.h>
#include <wx/utils.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/dialog/AppUpdaterProgressDialog.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/notify/Toaster.h"
#include "zarn/gui/wx/popup/HtmlPage.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/resource/AppObject.h"
#include "zarn/settings/ISettings.h"

namespace zarn::gui::wx {

namespace {

constexpr const char16_t* kAppUpdaterEnabledKey = u"updates/enabled";

Icon appUpdaterIcon(const char16_t* name)
{
    return Icon(findThemedResource(String(name)).source());
}

// Letters, digits, dots and spaces that do not follow a space of the input.
String appUpdaterFilePart(const String& text)
{
    String kept;
    char16_t previous = 0;
    for (const char16_t c : text) {
        const bool letterOrDigit = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (letterOrDigit || c == u'.' || (c == u' ' && previous != u' '))
            kept += c;
        previous = c;
    }
    return kept;
}

// Installers come over HTTPS; plain HTTP only from this machine (the test server).
bool appUpdaterSecureAddress(const String& address)
{
    const std::string text = toUtf8(address);
    if (text.starts_with("https://"))
        return true;
    for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"})
        if (text.starts_with(local))
            return true;
    return false;
}

ISettings& appUpdaterSettings()
{
    AppObject* app = AppObject::instance();
    if (app == nullptr)
        throw InternalException(String(u"App pointer invalid"));
    return app->userSettings();
}

} // namespace

AppUpdater::AppUpdater(String appName, String runningVersion)
    : checker_(std::make_shared<AppUpdateCheckerPrivate>()), appName_(std::move(appName)),
      runningVersion_(std::move(runningVersion))
{
    checker_->checkFinished().connect(this, &AppUpdater::onCheckFinished);
}

AppUpdater::~AppUpdater()
{
    closeNotification();
}

wxWindow* AppUpdater::topWindow() const
{
    if (topWindow_)
        return topWindow_();
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

bool AppUpdater::updatesEnabled()
{
    return appUpdaterSettings().value(kAppUpdaterEnabledKey, Variant(true)).toBool();
}

void AppUpdater::setUpdatesEnabled(bool enabled)
{
    appUpdaterSettings().setValue(kAppUpdaterEnabledKey, Variant(enabled));
}

void AppUpdater::checkForUpdates(const String& address)
{
    if (!updatesEnabled()) {
        logging::info("Check for updates is disabled");
        return;
    }
    logging::info("Checking for updates (auto): ", address);
    try {
        checker_->checkForUpdates(address, false);
    } catch (const Exception& e) {
        logging::error("Update check exception: ", e.message());
    }
}

void AppUpdater::checkForUpdatesNow(const String& address)
{
    logging::info("Checking for updates: ", address);
    // A malformed address is told like any failed check, not thrown at the menu.
    try {
        checker_->checkForUpdates(address, true);
    } catch (const Exception& e) {
        logging::error("Update check exception: ", e.message());
        showCheckError(e.message());
    }
}

void AppUpdater::onCheckFinished(const AppUpdateInfo& info)
{
    if (info.items.empty())
        return;
    const AppUpdateItem& item = info.items.front();
    try {
        if (!item.error.empty()) {
            logging::error("Update check fail: ", item.error);
            if (info.manual)
                showCheckError(item.error);
            return;
        }
        if (isNewerVersion(item.version)) {
            if (info.manual)
                showUpdateDialog(item);
            else
                showUpdateNotification(item);
            return;
        }
        if (info.manual)
            showNoUpdates();
    } catch (const Exception& e) {
        logging::error("Update check exception: ", e.message());
        if (info.manual)
            showCheckError(e.message());
    }
}

std::array<unsigned, 4> AppUpdater::versionParts(const String& text)
{
    const VersionNumber version = parseVersionNumber(text);
    return {version.major, version.minor, version.release, version.build};
}

bool AppUpdater::isNewerVersion(const String& offered) const
{
    const auto mine = versionParts(runningVersion_);
    const auto theirs = versionParts(offered);
    for (size_t i = 0; i < 4; ++i)
        if (theirs[i] != mine[i])
            return theirs[i] > mine[i];
    return false;
}

String AppUpdater::installerFileName(const AppUpdateItem& item)
{
    // The package installer takes Debian packages.
    return u"Setup " + appUpdaterFilePart(item.name) + u" " + appUpdaterFilePart(item.version) + u" Update.deb";
}

void AppUpdater::showUpdateDialog(const AppUpdateItem& item)
{
    const auto running = versionParts(runningVersion_);
    const String shortVersion = format(u"%0.%1.%2")
                                    .argULong(running[0])
                                    .argULong(running[1])
                                    .argULong(running[2])
                                    .str();
    TaskDialogParams description;
    description.title = appName_;
    description.icon = appUpdaterIcon(u"app-update.48x48.png");
    description.instruction = translate(u"Update %0?").arg(appName_).str();
    description.content = translate(u"An newer version is available to download.").str();
    description.commandLinks.push_back({kUpdateLinkId, translate(u"Update to version %0").arg(item.version).str(),
                                        false, 0, appUpdaterIcon(u"go.png"),
                                        translate(u"You are currently running version %0").arg(shortVersion).str()});
    description.buttons.push_back({kCancelId, translate(u"Cancel").str(), false, 0x0900, Icon(), String()});
    description.checkBoxText = translate(u"Check for updates automatically").str();
    description.checkBoxValue = updatesEnabled();
    int answer = kCancelId;
    {
        TaskDialog dialog(topWindow(), description);
        answer = dialog.ShowModal();
        // The box counts whichever button closed the dialog.
        setUpdatesEnabled(dialog.isCheckBoxChecked());
    }
    if (answer == kUpdateLinkId)
        downloadAndInstall(item);
}

void AppUpdater::showToast(const String& title, const String& message, const char16_t* icon,
                           const AppUpdateItem* link)
{
    auto* toast = new SimpleToaster(topWindow());
    toast_ = toast;
    toast->setPlacement(wxPoint(1, 1), 0);
    toast->setDestroyOnHide();
    toast->setMaxAlpha();
    toast->setText(title, message);
    if (link != nullptr) {
        toast->setLink(translate(u"Download & Install Update...").str());
        GuardedPtr<AppUpdater> self(this);
        toast->linkClicked.connect(this, [self, item = *link] {
            if (AppUpdater* updater = self.get())
                updater->downloadFromPrompt(item);
        });
    }
    toast->setIcon(appUpdaterIcon(icon));
    toast->layout();
    toast->show(300, AbstractToaster::kFade);
}

void AppUpdater::downloadFromPrompt(const AppUpdateItem& item)
{
    // Nothing above a toast or a notification would tell the user.
    try {
        downloadAndInstall(item);
    } catch (const Exception& e) {
        logging::error("Update check exception: ", e.message());
        showCheckError(e.message());
    }
}

void AppUpdater::showUpdateNotification(const AppUpdateItem& item)
{
    closeNotification();
    GuardedPtr<AppUpdater> self(this);
    if (NotificationController::instance().hasMainWindow()) {
        std::vector<NotificationAction> actions;
        actions.emplace_back(translate(u"Download & Install Update...").str(), [self, item] {
            if (AppUpdater* updater = self.get())
                updater->downloadFromPrompt(item);
        });
        actions.emplace_back(translate(u"Remind Me Later").str(), [] {});
        notification_ = Notification::create(
            appUpdaterIcon(u"app-update.png"),
            translate(u"<b>Update Available</b><br/>%0 version %1 is available to download.")
                .arg(appName_)
                .arg(item.version)
                .str(),
            std::move(actions));
        return;
    }
    showToast(translate(u"Update Available").str(),
              translate(u"%0 version %1 is available to download.").arg(appName_).arg(item.version).str(),
              u"app-update.48x48.png", &item);
}

void AppUpdater::showNoUpdates()
{
    closeNotification();
    if (NotificationController::instance().hasMainWindow()) {
        notification_ = Notification::create(
            appUpdaterIcon(u"tick.48x48.png"),
            translate(u"<b>No Updates Available</b><br/>You are already up to date.<br/>%0 %1")
                .arg(appName_)
                .arg(runningVersion_)
                .str());
        notification_->level = static_cast<int32_t>(NotificationLevel::Info);
        return;
    }
    showToast(translate(u"No Updates Available").str(),
              translate(u"You are already up to date.\n\n%0 %1").arg(appName_).arg(runningVersion_).str(),
              u"tick.48x48.png", nullptr);
}

void AppUpdater::showCheckError(const String& message)
{
    closeNotification();
    if (NotificationController::instance().hasMainWindow()) {
        notification_ = Notification::create(
            NotificationLevel::Error,
            translate(u"<b>Update Check Error</b><br/>An error occurred whilst checking for updates:<br/>%0")
                .arg(escapeHtml(message))
                .str());
        return;
    }
    showToast(translate(u"Update Check Error").str(),
              translate(u"An error occurred whilst checking for updates:\n\n%0").arg(message).str(),
              u"error.48x48.png", nullptr);
}

void AppUpdater::downloadAndInstall(const AppUpdateItem& item)
{
    closeNotification();
    wxBusyCursor busy;
    if (!appUpdaterSecureAddress(item.installer))
        throw Exception(translate(u"The installer address is not a secure (HTTPS) address: %0").arg(item.installer).str());
    AppUpdateItem copy = item;
    // A fresh account may have no Downloads folder yet.
    const String folder = getDownloadsFolder();
    createDirectories(folder);
    copy.file_path = joinPath(folder, installerFileName(copy));
    std::shared_ptr<AppUpdateProgressShared> job = checker_->downloadAndCheckUpdate(copy);
    // Destroys itself when closed; it verifies the file before anything runs.
    auto* dialog = new AppUpdaterProgressDialog(topWindow(), copy, std::move(job));
    dialog->Show();
}

void AppUpdater::closeNotification()
{
    if (SimpleToaster* toast = toast_.get())
        toast->hide(0, AbstractToaster::kFade);
    toast_ = nullptr;
    if (notification_) {
        NotificationController::instance().remove(notification_);
        notification_.reset();
    }
}

} // namespace zarn::gui::wx
