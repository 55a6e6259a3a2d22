#pragma once
// Tells the GUI thread when something changes inside a folder or below it, or
// (the one-level form) inside the folder itself only. One
// worker thread serves any number of folders, each with any number of
// subscribers; changes reach the subscribers through the message-delegate
// queue, once per burst: changes made while a notification is still queued are
// merged into it. There is no timer.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/os/DirectoryTreeNotifier.h"
#include "zarn/thread/Thread.h"

namespace zarn {

class DirectoryWatcherThread : public Thread {
public:
    // One watched folder. Kept by shared ownership: a notification already
    // queued keeps its entry alive, so its delivery never meets a freed one.
    class Entry : public GuardedObject {
    public:
        Entry(std::wstring path, uint64_t id, bool oneLevel = false)
            : path(std::move(path)), id(id), oneLevel(oneLevel)
        {
        }

        // The folder, spelled as at its first registration.
        const std::wstring path;
        // The entry's tree in the watcher's notifier.
        const uint64_t id;
        // Only the folder itself is watched, not its sub-folders.
        const bool oneLevel;
        // The kernel's watch of a one-level entry; -1 when none.
        int levelWd = -1;
        // 1 while a notification for this entry is queued and not yet delivered.
        std::atomic<int32_t> pending{0};
        // Set when the watcher stops: a notification still queued does nothing.
        std::atomic<bool> cancelled{false};
        // Emitted on the GUI thread with the path when the folder changed.
        Signal<std::wstring> changed;

        // The queued notification's work, on the GUI thread.
        void deliver();
    };

    using Callback = std::function<void(const String&)>;

    // calls: the kernel calls, for tests; the system's by default.
    explicit DirectoryWatcherThread(std::shared_ptr<InotifyCalls> calls = {});
    // Stops the thread when it still runs.
    ~DirectoryWatcherThread() override;

    // Calls callback with the folder's path, on the GUI thread, after changes
    // in the folder or anywhere below it (names, sizes, attributes, writes),
    // until the returned connection is disconnected or the receiver behind
    // guard (optional) is destroyed. The first watch of an empty holder makes
    // and starts the watcher. Paths compare exactly (letter case counts); all
    // subscribers of a folder receive the path its first subscriber passed.
    // Gives an empty connection when the folder cannot be watched (missing, not
    // a folder, no access, the system's watch limit reached: that one is
    // logged). Called on the GUI thread.
    static SignalConnection watch(std::unique_ptr<DirectoryWatcherThread>& holder, const std::wstring& path,
                                  Callback callback, const GuardedObject* guard = nullptr);
    static SignalConnection watch(std::unique_ptr<DirectoryWatcherThread>& holder, const String& path,
                                  Callback callback, const GuardedObject* guard = nullptr);
    // The same for changes of the folder's own entries only (made, removed,
    // renamed, written, attributes): one kernel watch however large the tree
    // below, so that folders such as "/" or the home folder can be followed.
    // A folder watched both ways has an entry for each.
    static SignalConnection watchOneLevel(std::unique_ptr<DirectoryWatcherThread>& holder,
                                          const std::wstring& path, Callback callback,
                                          const GuardedObject* guard = nullptr);
    static SignalConnection watchOneLevel(std::unique_ptr<DirectoryWatcherThread>& holder, const String& path,
                                          Callback callback, const GuardedObject* guard = nullptr);
    // Stops and deletes the holder's watcher, if any, and empties the holder.
    static void destroy(std::unique_ptr<DirectoryWatcherThread>& holder);

    // Stops the thread and drops every folder; notifications still queued do
    // nothing. Called by the owning thread.
    void stop();

    // Folders being watched.
    std::size_t entryCount() const;

protected:
    void run() override;
    void requestStop() override;

private:
    static DirectoryWatcherThread& started(std::unique_ptr<DirectoryWatcherThread>& holder);
    SignalConnection subscribe(const std::wstring& path, Callback callback, const GuardedObject* guard,
                               bool oneLevel);
    // The one-level watches, apart from the notifier's trees. Under the lock.
    bool addLevelWatch(Entry& entry);
    void removeLevelWatch(Entry& entry);
    void processLevelChanges();
    void retire(const std::vector<uint64_t>& gone);
    // Ends the loop's wait.
    void wake();
    // Takes out the entries nobody listens to any more; the caller destroys
    // them once the lock is released (their slots may run arbitrary code).
    void purge(std::vector<std::shared_ptr<Entry>>& dropped);
    void processChanges();
    void post(const std::shared_ptr<Entry>& entry);

    mutable std::mutex mutex_;
    int wakeFd_ = -1;
    std::shared_ptr<InotifyCalls> calls_;
    DirectoryTreeNotifier notifier_;
    // The instance of the one-level watches (made by the first of them), and
    // the entries of each watch (two spellings of one folder share the
    // kernel's watch).
    int levelFd_ = -1;
    bool levelInitFailed_ = false;
    std::unordered_map<int, std::vector<uint64_t>> levelOwners_;
    std::vector<char> levelBuffer_;
    // In registration order.
    std::vector<std::shared_ptr<Entry>> entries_;
    // Entries whose folder went; released on the GUI thread, which alone may
    // touch their signals.
    std::vector<std::shared_ptr<Entry>> retired_;
    uint64_t nextId_ = 1;
};

} // namespace zarn
