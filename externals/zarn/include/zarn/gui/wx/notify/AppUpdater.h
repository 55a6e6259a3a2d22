#pragma once
// The user's side of the update check: when a check starts, what the user is
// told about its result, and how an accepted update reaches the download
// dialog. The application owns one; everything runs on the GUI thread.

#include <array>
#include <functional>
#include <memory>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/update/AppUpdateChecker.h"

class wxWindow;

namespace zarn::gui::wx {

class Notification;
class SimpleToaster;

class AppUpdater : public GuardedObject {
public:
    static constexpr int kUpdateLinkId = 5103;
    static constexpr int kCancelId = 5101;

    // The running program's name and version text (four dotted numbers).
    AppUpdater(String appName, String runningVersion);
    ~AppUpdater() override;
    AppUpdater(const AppUpdater&) = delete;
    AppUpdater& operator=(const AppUpdater&) = delete;

    // The automatic check: only when "updates/enabled".
    void checkForUpdates(const String& address);
    // The Help menu's check: always.
    void checkForUpdatesNow(const String& address);
    void onCheckFinished(const AppUpdateInfo& info);

    bool isNewerVersion(const String& offered) const;
    void showUpdateDialog(const AppUpdateItem& item);
    void showUpdateNotification(const AppUpdateItem& item);
    void showNoUpdates();
    void showCheckError(const String& message);
    void downloadAndInstall(const AppUpdateItem& item);
    void closeNotification();

    // "updates/enabled", true when absent; InternalException "App pointer
    // invalid" without an application object.
    static bool updatesEnabled();
    static void setUpdatesEnabled(bool enabled);

    // "Setup <name> <version> Update.deb", each part kept to letters, digits,
    // dots and single spaces.
    static String installerFileName(const AppUpdateItem& item);
    // The four numbers of a version text; missing or unreadable parts are 0.
    static std::array<unsigned, 4> versionParts(const String& text);

    AppUpdateCheckerPrivate& checker() noexcept { return *checker_; }
    SimpleToaster* toast() const noexcept { return toast_.get(); }
    const std::shared_ptr<Notification>& notification() const noexcept { return notification_; }
    // Where prompts are parented; the application's top window by default.
    void setTopWindowSource(std::function<wxWindow*()> source) { topWindow_ = std::move(source); }

private:
    wxWindow* topWindow() const;
    // A toast as every message of the updater shows it.
    void showToast(const String& title, const String& message, const char16_t* icon, const AppUpdateItem* link);
    // Reports a download that failed to start from a toast or a notification.
    void downloadFromPrompt(const AppUpdateItem& item);

    std::shared_ptr<AppUpdateCheckerPrivate> checker_;
    GuardedPtr<SimpleToaster> toast_;
    std::shared_ptr<Notification> notification_;
    String appName_;
    String runningVersion_;
    std::function<wxWindow*()> topWindow_;
};

} // namespace zarn::gui::wx
