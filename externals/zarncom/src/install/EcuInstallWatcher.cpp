#include "zarncom/install/EcuInstallWatcher.h"

#include <atomic>
#include <stdexcept>
#include <vector>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/DirectoryWatcherThread.h"
#include "zarn/os/Files.h"
#include "zarn/os/FindFiles.h"
#include "zarn/os/Path.h"
#include "zarn/thread/Thread.h"
#include "zarncom/install/EcuInstallHandler.h"

namespace zarncom {

class EcuInstallWatcher::Worker : public zarn::Thread {
public:
    explicit Worker(EcuInstallWatcher& watcher) : watcher_(watcher) {}
    ~Worker() override { stop(); }

protected:
    void run() override
    {
        setThreadName(u"ecu-install");
        watcher_.run();
    }
    void requestStop() override { watcher_.stop(); }

private:
    EcuInstallWatcher& watcher_;
};

namespace {

bool watcherIsRegularFile(const zarn::String& path)
{
    try {
        return zarn::isRegularFile(path);
    } catch (const std::exception&) {
        return false;
    }
}

void watcherLogLine(const zarn::String& text)
{
    if (zarn::logging::Logger* logger = zarn::logging::getLogger())
        logger->writeLevel(int(zarn::logging::Level::Info), text);
}

} // namespace

EcuInstallWatcher::EcuInstallWatcher(EcuInstallHandler& handler, zarn::String folder)
    : handler_(handler), folder_(zarn::absolutePath(folder))
{
}

EcuInstallWatcher::~EcuInstallWatcher()
{
    stop();
    thread_.reset();
    changeNotification_.disconnect();
    zarn::DirectoryWatcherThread::destroy(notifications_);
}

void EcuInstallWatcher::start()
{
    {
        const std::lock_guard lock(mutex_);
        running_ = true;
        stopEvent_ = false;
        changed_ = false;
        ended_ = false;
    }
    changeNotification_ =
        zarn::DirectoryWatcherThread::watchOneLevel(notifications_, folder_, [this](const zarn::String&) { onFolderChanged(); });
    validNotification_ = changeNotification_.isConnected();
    thread_ = std::make_unique<Worker>(*this);
    thread_->start();
}

void EcuInstallWatcher::stop()
{
    const std::lock_guard lock(mutex_);
    running_ = false;
    stopEvent_ = true;
    wake_.notify_all();
}

void EcuInstallWatcher::onFolderChanged()
{
    const std::lock_guard lock(mutex_);
    changed_ = true;
    wake_.notify_all();
}

bool EcuInstallWatcher::keepRunning() const
{
    const std::lock_guard lock(mutex_);
    return running_;
}

bool EcuInstallWatcher::isRunning() const
{
    return keepRunning();
}

bool EcuInstallWatcher::hasEnded() const
{
    const std::lock_guard lock(mutex_);
    return ended_;
}

void EcuInstallWatcher::run()
{
    const auto ended = [this] {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        wake_.notify_all();
    };
    try {
        handler_.removeMissingInstallations();
        scan();
        if (!validNotification_)
            throw std::runtime_error("Invalid find handle");
        for (;;) {
            std::unique_lock lock(mutex_);
            if (!running_) {
                watcherLogLine(u"Auto install exited normally");
                break;
            }
            wake_.wait(lock, [this] { return stopEvent_ || changed_; });
            if (stopEvent_) {
                stopEvent_ = false;
                if (!running_) {
                    watcherLogLine(u"Auto install exited normally");
                    break;
                }
            }
            changed_ = false;
            lock.unlock();
            scan();
        }
    } catch (const std::exception& e) {
        handler_.postInfo(
            zarn::translate(u"ECU definition installer exited due to exception: %0").arg(zarn::fromUtf8(e.what())));
    } catch (...) {
        handler_.postInfo(u"ECU definition installer exited due to exception");
    }
    ended();
}

bool EcuInstallWatcher::walkFolder()
{
    std::vector<zarn::String> listed;
    std::atomic<bool> going{keepRunning()};
    zarn::findFiles(folder_, u"*", listed, false, &going);
    for (const zarn::String& path : listed) {
        if (watcherIsRegularFile(path) && seenFiles_.insert(path).second) {
            const uint64_t time = zarn::fileTimeOrZero(path);
            const auto known = knownFiles_.find(path);
            if (known == knownFiles_.end()) {
                watcherLogLine(u"Auto install checking: " + path);
                knownFiles_[path] = time;
                installFile(path, false);
            } else if (known->second != time) {
                handler_.postInfo(zarn::translate(u"ECU definition file modified: %0").arg(path));
                known->second = time;
                installFile(path, true);
            }
        }
        if (!keepRunning())
            return false;
    }
    return true;
}

void EcuInstallWatcher::scan()
{
    seenFiles_.clear();
    if (!walkFolder())
        return;
    std::vector<zarn::String> known;
    known.reserve(knownFiles_.size());
    for (const auto& [path, time] : knownFiles_)
        if (seenFiles_.count(path) == 0)
            known.push_back(path);
    // A listing made while a file is renamed may hold neither name: the
    // folder is listed once more, so that the new name is there to take
    // over the old one's installation.
    if (!known.empty() && !walkFolder())
        return;
    for (const zarn::String& path : known) {
        if (seenFiles_.count(path) != 0)
            continue;
        keys_.erase(path);
        if (followRename(path)) {
            knownFiles_.erase(path);
            continue;
        }
        handler_.postInfo(zarn::translate(u"Uninstalling deleted ECU definition: %0").arg(path));
        EcuInstallEntry request;
        request.sourcePath = path;
        try {
            handler_.uninstall(request);
        } catch (const std::exception&) {
            // Reported by the handler.
        }
        knownFiles_.erase(path);
        if (!keepRunning())
            return;
    }
}

bool EcuInstallWatcher::followRename(const zarn::String& path)
{
    const std::vector<EcuInstallEntry> from = handler_.entriesFrom(path);
    size_t moved = 0;
    for (const EcuInstallEntry& entry : from) {
        const EcuInstallKey key = EcuInstallHandler::entryFromIdentity(entry.identity);
        for (const auto& [other, otherKey] : keys_)
            if (otherKey == key && seenFiles_.count(other) != 0) {
                handler_.moveSource(entry, other);
                ++moved;
                break;
            }
    }
    return !from.empty() && moved == from.size();
}

void EcuInstallWatcher::installFile(const zarn::String& path, bool modified)
{
    try {
        // A changed file is installed again when it is installed in place or
        // was installed from here; the entries it leaves behind (another
        // version, an earlier copy keyed by its file) go with the old content.
        const std::vector<EcuInstallEntry> before = modified ? handler_.entriesFrom(path) : std::vector<EcuInstallEntry>{};
        EcuInstallEntry request;
        request.sourcePath = path;
        handler_.install(request, {}, !(modified && (!before.empty() || handler_.isInstalledPath(path))));
        if (!request.identity.empty())
            keys_[path] = EcuInstallHandler::entryFromIdentity(request.identity);
        if (!modified)
            return;
        const EcuInstallKey key = EcuInstallHandler::entryFromIdentity(request.identity);
        for (const EcuInstallEntry& old : before)
            if (!(EcuInstallHandler::entryFromIdentity(old.identity) == key))
                handler_.uninstallStored(old);
    } catch (const std::exception&) {
        // Already posted by the handler.
    }
}

} // namespace zarncom
