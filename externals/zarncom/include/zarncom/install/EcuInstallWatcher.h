#pragma once
// zarncom::EcuInstallWatcher: keeps the installations in step with one
// folder. Its thread scans the folder at start and after every change the
// folder watcher reports: new files are installed, changed ones installed
// again, vanished ones uninstalled.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarncom/install/EcuInstallEntry.h"

namespace zarn {
class DirectoryWatcherThread;
}

namespace zarncom {

class EcuInstallHandler;

class EcuInstallWatcher {
public:
    EcuInstallWatcher(EcuInstallHandler& handler, zarn::String folder);
    // stop(), then joins the thread and drops the folder watch.
    ~EcuInstallWatcher();
    EcuInstallWatcher(const EcuInstallWatcher&) = delete;
    EcuInstallWatcher& operator=(const EcuInstallWatcher&) = delete;

    // Watches the folder (GUI thread) and starts the thread.
    void start();
    void stop();

    // The thread body, and its steps.
    void run();
    void scan();
    void installFile(const zarn::String& path, bool modified);

    const zarn::String& folder() const noexcept { return folder_; }
    bool isRunning() const;
    // Whether the thread has ended (stopped, or left by an error).
    bool hasEnded() const;

private:
    class Worker;
    bool keepRunning() const;
    // Lists the folder, installing what is new or changed; false when the
    // watcher was stopped meanwhile.
    bool walkFolder();
    // Moves what was installed from a vanished path to a file still in the
    // folder with the same identity (the same file renamed, or a copy);
    // false when something would stay installed from the vanished path.
    bool followRename(const zarn::String& path);
    bool waitForChange();
    void onFolderChanged();

    EcuInstallHandler& handler_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopEvent_ = false;
    bool changed_ = false;
    bool ended_ = false;
    std::unique_ptr<zarn::DirectoryWatcherThread> notifications_;
    zarn::SignalConnection changeNotification_;
    bool validNotification_ = false;
    std::unique_ptr<Worker> thread_;
    bool running_ = false;
    zarn::String folder_;
    std::map<zarn::String, uint64_t> knownFiles_;
    std::set<zarn::String> seenFiles_;
    // The key of each known file's identity, as its last install found it.
    std::map<zarn::String, EcuInstallKey> keys_;
};

} // namespace zarncom
