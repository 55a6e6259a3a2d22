#pragma once
// The update checker: fetches the update description, and on request
// downloads the installer with its detached signature, checks the SHA-256
// value and the signature, and reports progress and the outcome. Everything
// here runs on the GUI thread; every signal is emitted there.

#include <cstdint>
#include <map>
#include <memory>

#include "zarn/update/AppUpdateItem.h"
#include "zarn/base/Exception.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/net/WinHttpDownload.h"

namespace zarn {

class ISettings;

// Settings and environment that choose the update description.
inline constexpr const char16_t* kUpdateUseBetaChannelSetting = u"update_use_beta_channel";
inline constexpr const char16_t* kUpdateServerSetting = u"update_server";
inline constexpr const char16_t* kUpdatesTestingUrlVariable = u"ZVS_UPDATES_TESTING_URL";
// No real host: the maker's server is configured, never guessed.
inline constexpr const char16_t* kDefaultUpdateServer = u"updates.zarn.invalid";

// The value of ZVS_UPDATES_TESTING_URL, or "" when it is not set.
String updatesTestingAddress();
// The testing address when set, else the release or beta description
// ("/check/zvs.xml" or "/check/beta/zvs.xml") on the configured server, by
// "update_use_beta_channel". A null store reads as the defaults.
String updateDescriptionAddress(const ISettings* settings);

class AppUpdateAlreadyInProgressException : public Exception {
public:
    explicit AppUpdateAlreadyInProgressException(const AppUpdateItem& item);
    const AppUpdateItem& item() const noexcept { return item_; }

private:
    AppUpdateItem item_;
};

struct AppUpdateProgressSnapshot {
    uint64_t done = 0;
    uint64_t total = 0;
    bool complete = false;
    bool failed = false;
    bool alreadyDownloaded = false;
};

// Shared by the checker, the progress dialog and the download.
class AppUpdateProgressShared {
public:
    explicit AppUpdateProgressShared(const AppUpdateItem& item) : item(item) {}

    Signal<const AppUpdateItem&> finished;
    Signal<const String&> status;
    std::unique_ptr<winhttp::FileDownloadRequest> request;
    // The detached signature, fetched once the installer's hash is right.
    std::unique_ptr<winhttp::FileDownloadRequest> signatureRequest;
    AppUpdateItem item;
    uint64_t done = 0;
    uint64_t total = 0;
    bool complete = false;
    bool failed = false;
    bool alreadyDownloaded = false;

    // While a request exists its counters, else the stored values.
    AppUpdateProgressSnapshot snapshot() const;
};

// Stops the record's download; the request objects stay.
void closeProgressRequest(AppUpdateProgressShared& progress);

// True when the file at the item's file_path has the item's SHA-256 value and
// a trusted signature; otherwise false with the reason in message.
bool checkDownloadedInstaller(const AppUpdateItem& item, String& message);

class AppUpdateCheckerPrivate : public GuardedObject {
public:
    // The installer failed its hash or signature check.
    static constexpr uint32_t kNotVerified = 1790;

    AppUpdateCheckerPrivate();
    ~AppUpdateCheckerPrivate() override;
    AppUpdateCheckerPrivate(const AppUpdateCheckerPrivate&) = delete;
    AppUpdateCheckerPrivate& operator=(const AppUpdateCheckerPrivate&) = delete;

    // Starts a check unless one runs. A malformed address throws "URL parse error".
    void checkForUpdates(const String& address, bool manual);
    // Starts or reuses the installer download of the item.
    std::shared_ptr<AppUpdateProgressShared> downloadAndCheckUpdate(const AppUpdateItem& item);

    const Signal<const AppUpdateInfo&>& checkFinished() const noexcept { return checkFinished_; }
    const Signal<const AppUpdateItem&>& downloadFinished() const noexcept { return downloadFinished_; }

    bool isChecking() const noexcept { return check_ != nullptr; }
    size_t downloadCount() const noexcept { return downloads_.size(); }

private:
    void onCheckFinished(winhttp::Error error, winhttp::Request* request);
    void onDownloadFinished(winhttp::Error error, winhttp::Request* request);
    void onSignatureFinished(winhttp::Error error, winhttp::Request* request);
    void verifySignature(const std::shared_ptr<AppUpdateProgressShared>& progress);
    void endDownload(const std::shared_ptr<AppUpdateProgressShared>& progress, uint32_t outcome);
    std::shared_ptr<AppUpdateProgressShared> downloadOf(const winhttp::Request* request, bool signature) const;

    Signal<const AppUpdateInfo&> checkFinished_;
    Signal<const AppUpdateItem&> downloadFinished_;
    std::map<String, std::shared_ptr<AppUpdateProgressShared>> downloads_;
    std::unique_ptr<winhttp::MemoryDownloadRequest> check_;
    bool manual_ = false;
    String address_;
};

// The public checker over a shared private part.
class AppUpdateChecker {
public:
    AppUpdateChecker() : d_(std::make_shared<AppUpdateCheckerPrivate>()) {}

    void checkForUpdates(const String& address) { d_->checkForUpdates(address, false); }
    void checkForUpdatesManual(const String& address) { d_->checkForUpdates(address, true); }
    std::shared_ptr<AppUpdateProgressShared> downloadAndCheckUpdate(const AppUpdateItem& item)
    {
        return d_->downloadAndCheckUpdate(item);
    }
    const Signal<const AppUpdateInfo&>& checkFinished() const noexcept { return d_->checkFinished(); }
    const Signal<const AppUpdateItem&>& downloadFinished() const noexcept { return d_->downloadFinished(); }

private:
    std::shared_ptr<AppUpdateCheckerPrivate> d_;
};

} // namespace zarn
