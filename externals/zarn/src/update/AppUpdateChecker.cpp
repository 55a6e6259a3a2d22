#include "zarn/update/AppUpdateChecker.h"

#include <cstdlib>
#include <utility>

#include "zarn/os/FileHash.h"
#include "zarn/os/Files.h"
#include "zarn/base/Format.h"
#include "zarn/settings/ISettings.h"
#include "zarn/update/InstallerTrust.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/os/Path.h"

namespace zarn {

namespace {

constexpr uint32_t kReadSize = 16384;

// Queues an emission for the GUI thread; nothing happens once the signal is gone.
template <typename SignalT, typename Value>
void postEmit(const SignalT& signal, Value value)
{
    MessageDelegateServer::instance().postCall(
        [proxy = signal.proxy(), value = std::move(value)] { proxy(value); });
}

String lowerHex(const Sha256Digest& digest)
{
    static const char16_t digits[] = u"0123456789abcdef";
    String text;
    for (uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

bool fileHasDigest(const String& path, const String& sha256)
{
    try {
        return lowerHex(FileHash::sha256(path)) == toLower(sha256);
    } catch (...) {
        return false;
    }
}

// The server's name where the failure is one of reaching it, so that the
// reader sees which name or server the network could not reach.
String requestErrorText(const winhttp::Error& error, const String& address)
{
    if (error.httpStatus != 0)
        return translate(u"Request error: HTTP Status %0").arg(error.httpStatus);
    String host;
    try {
        host = fromUtf8(winhttp::Url(address).host());
    } catch (const Exception&) {
        // Not an address: the code's text alone.
    }
    if (!host.empty() && error.code == winhttp::code::kNameNotResolved)
        return translate(u"Request error: No network connection: could not resolve \"%0\"").arg(host);
    if (!host.empty() && error.code == winhttp::code::kCannotConnect)
        return translate(u"Request error: Could not connect to \"%0\"").arg(host);
    return translate(u"Request error: %0").arg(trim(formatWinApiError(error.code)));
}

// The signature lies beside the installer: its address with ".sig" added to
// the path, before any query.
String signatureAddress(const String& installer)
{
    size_t end = installer.find_first_of(u"?#");
    if (end == String::npos)
        end = installer.size();
    return installer.substr(0, end) + u".sig" + installer.substr(end);
}

} // namespace

String updatesTestingAddress()
{
    const char* value = std::getenv(toUtf8(String(kUpdatesTestingUrlVariable)).c_str());
    return value ? fromUtf8(value) : String();
}

String updateDescriptionAddress(const ISettings* settings)
{
    const String testing = updatesTestingAddress();
    if (!testing.empty())
        return testing;
    bool beta = false;
    String server = kDefaultUpdateServer;
    if (settings != nullptr) {
        beta = settings->value(kUpdateUseBetaChannelSetting, Variant(false)).toBool();
        const String configured = trim(settings->value(kUpdateServerSetting, Variant(server)).toString());
        if (!configured.empty())
            server = configured;
    }
    return u"https://" + server + (beta ? u"/check/beta/zvs.xml" : u"/check/zvs.xml");
}

AppUpdateAlreadyInProgressException::AppUpdateAlreadyInProgressException(const AppUpdateItem& item)
    : Exception(translate(u"An update for version %0 is already in progress.").arg(item.version)), item_(item)
{
}

AppUpdateProgressSnapshot AppUpdateProgressShared::snapshot() const
{
    AppUpdateProgressSnapshot result{done, total, complete, failed, alreadyDownloaded};
    if (request) {
        const winhttp::Request::Progress progress = request->progress();
        result.done = progress.bytesReceived;
        result.total = progress.contentLength;
        result.complete = progress.done;
    }
    return result;
}

void closeProgressRequest(AppUpdateProgressShared& progress)
{
    if (progress.request)
        progress.request->close();
    if (progress.signatureRequest)
        progress.signatureRequest->close();
}

bool checkDownloadedInstaller(const AppUpdateItem& item, String& message)
{
    if (item.file_path.empty() || !fileHasDigest(item.file_path, item.sha256)) {
        message = translate(u"Installer could not be verified");
        return false;
    }
    return verifyInstallerTrust(item.file_path, message);
}

AppUpdateCheckerPrivate::AppUpdateCheckerPrivate() = default;

AppUpdateCheckerPrivate::~AppUpdateCheckerPrivate()
{
    // The progress records may outlive the checker; their downloads stop here.
    for (auto& [key, progress] : downloads_)
        closeProgressRequest(*progress);
}

void AppUpdateCheckerPrivate::checkForUpdates(const String& address, bool manual)
{
    if (check_)
        return;
    const winhttp::Url url(address);
    address_ = address;
    manual_ = manual;
    check_ = std::make_unique<winhttp::MemoryDownloadRequest>();
    check_->finished().connect(this, &AppUpdateCheckerPrivate::onCheckFinished);

    winhttp::RequestOptions options;
    options.acceptTypes = {u"application/xml", u"text/*"};
    options.bufferSize = kReadSize;
    winhttp::Error error = check_->connect(url);
    if (error.ok())
        error = check_->open(*check_->connection(), url, options);
    if (error.ok())
        error = check_->start();
    if (!error.ok())
        onCheckFinished(error, check_.get());
}

void AppUpdateCheckerPrivate::onCheckFinished(winhttp::Error error, winhttp::Request* request)
{
    if (!check_ || request != check_.get())
        return;
    AppUpdateItem item;
    item.source = address_;
    auto recordFailure = [&item](auto&& step) {
        try {
            step();
        } catch (const Exception& e) {
            item.error = e.message();
        } catch (const std::exception& e) {
            item.error = fromUtf8(e.what());
        } catch (...) {
            item.error = translate(u"Unexpected exception type");
        }
    };
    recordFailure([&] {
        if (!error.ok())
            item.error = requestErrorText(error, address_);
        else
            parseUpdateDocument(check_->resultAsString(), item, address_);
    });
    // The request is being emitted from: it is deleted, the emission ends cleanly.
    std::unique_ptr<winhttp::MemoryDownloadRequest> done = std::move(check_);
    recordFailure([&] {
        done->close();
        done.reset();
    });
    checkFinished_.emit(AppUpdateInfo{{item}, manual_});
}

std::shared_ptr<AppUpdateProgressShared> AppUpdateCheckerPrivate::downloadAndCheckUpdate(const AppUpdateItem& item)
{
    if (downloads_.count(item.sha256) != 0)
        throw AppUpdateAlreadyInProgressException(item);
    if (item.file_path.empty())
        throw std::logic_error("downloadAndCheckUpdate: must set file_path");
    if (item.sha256.size() < 32)
        throw Exception(u"Update did not have sha256 field set");

    auto progress = std::make_shared<AppUpdateProgressShared>(item);
    downloads_[item.sha256] = progress;
    const String& path = item.file_path;

    if (isRegularFile(path) && fileHasDigest(path, item.sha256)) {
        String refusal;
        if (verifyInstallerTrust(path, refusal)) {
            progress->done = progress->total = fileSizeOrZero(path);
            progress->complete = true;
            progress->alreadyDownloaded = true;
            postEmit(progress->status, translate(u"File already downloaded.").str());
            postEmit(progress->finished, progress->item);
            downloads_.erase(item.sha256);
            return progress;
        }
        progress->item.error = refusal;
    }
    // A refusal of the old file says nothing about the new download.
    progress->item.error.clear();

    // A download that cannot start must not stay listed, or the item could
    // never be downloaded again.
    try {
        progress->request = std::make_unique<winhttp::FileDownloadRequest>(path);
        progress->request->finished().connect(this, &AppUpdateCheckerPrivate::onDownloadFinished);
        winhttp::RequestOptions options;
        options.acceptTypes = {u"*"};
        options.bufferSize = kReadSize;
        const winhttp::Url url(item.installer);
        winhttp::Error error = progress->request->connect(url);
        if (error.ok())
            error = progress->request->open(*progress->request->connection(), url, options);
        if (error.ok()) {
            postEmit(progress->status, translate(u"Downloading update...").str());
            error = progress->request->start();
        }
        if (!error.ok())
            throw WinApiException(u"Failed to open HTTP request to download update.", error.code);
    } catch (...) {
        downloads_.erase(item.sha256);
        if (progress->request) {
            progress->request.reset();
            deleteFile(path);
        }
        throw;
    }
    return progress;
}

std::shared_ptr<AppUpdateProgressShared> AppUpdateCheckerPrivate::downloadOf(const winhttp::Request* request,
                                                                             bool signature) const
{
    for (const auto& [key, progress] : downloads_) {
        const winhttp::Request* own = signature ? progress->signatureRequest.get() : progress->request.get();
        if (own != nullptr && own == request)
            return progress;
    }
    return nullptr;
}

void AppUpdateCheckerPrivate::onDownloadFinished(winhttp::Error error, winhttp::Request* request)
{
    const auto progress = downloadOf(request, false);
    if (!progress)
        return;
    if (!error.ok()) {
        progress->item.error = requestErrorText(error, progress->item.installer);
        endDownload(progress, error.code);
        return;
    }
    if (!fileHasDigest(progress->item.file_path, progress->item.sha256)) {
        progress->item.error = translate(u"Installer could not be verified");
        endDownload(progress, kNotVerified);
        return;
    }
    const String signaturePath = installerSignaturePath(progress->item.file_path);
    try {
        deleteFile(signaturePath);
        auto signature = std::make_unique<winhttp::FileDownloadRequest>(signaturePath);
        signature->finished().connect(this, &AppUpdateCheckerPrivate::onSignatureFinished);
        winhttp::RequestOptions options;
        options.acceptTypes = {u"*"};
        options.bufferSize = kReadSize;
        const winhttp::Url url(signatureAddress(progress->item.installer));
        winhttp::Error step = signature->connect(url);
        if (step.ok())
            step = signature->open(*signature->connection(), url, options);
        if (step.ok()) {
            progress->signatureRequest = std::move(signature);
            step = progress->signatureRequest->start();
        }
        if (step.ok())
            return;
    } catch (...) {
        // No signature to be had: the check below refuses the installer.
    }
    progress->signatureRequest.reset();
    deleteFile(signaturePath);
    verifySignature(progress);
}

void AppUpdateCheckerPrivate::onSignatureFinished(winhttp::Error error, winhttp::Request* request)
{
    const auto progress = downloadOf(request, true);
    if (!progress)
        return;
    if (error.code == winhttp::code::kOperationCancelled) {
        progress->item.error = requestErrorText(error, signatureAddress(progress->item.installer));
        endDownload(progress, error.code);
        return;
    }
    if (!error.ok())
        deleteFile(installerSignaturePath(progress->item.file_path));
    verifySignature(progress);
}

void AppUpdateCheckerPrivate::verifySignature(const std::shared_ptr<AppUpdateProgressShared>& progress)
{
    String refusal;
    if (verifyInstallerTrust(progress->item.file_path, refusal)) {
        endDownload(progress, 0);
        return;
    }
    progress->item.error = refusal;
    endDownload(progress, kNotVerified);
}

void AppUpdateCheckerPrivate::endDownload(const std::shared_ptr<AppUpdateProgressShared>& progress, uint32_t outcome)
{
    if (outcome == kNotVerified)
        postEmit(progress->status, translate(u"Installer could not be verified").str());
    else if (outcome == 0)
        postEmit(progress->status, translate(u"Download completed").str());
    else
        postEmit(progress->status, progress->item.error);
    if (outcome != 0) {
        // What failed its checks is not kept where it could be started.
        progress->failed = true;
        deleteFile(progress->item.file_path);
        deleteFile(installerSignaturePath(progress->item.file_path));
    }
    postEmit(downloadFinished_, progress->item);
    postEmit(progress->finished, progress->item);
    closeProgressRequest(*progress);
    for (auto it = downloads_.begin(); it != downloads_.end(); ++it) {
        if (it->second == progress) {
            downloads_.erase(it);
            break;
        }
    }
}

} // namespace zarn
