#include "zarn/os/DirectoryWatcherThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "zarn/base/Logger.h"
#include "zarn/base/SystemPath.h"
#include "zarn/os/Path.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn {

void DirectoryWatcherThread::Entry::deliver()
{
    if (cancelled.load())
        return;
    // Cleared before the emission: a change seen from here on queues anew.
    pending.exchange(0);
    changed.emit(path);
}

DirectoryWatcherThread::DirectoryWatcherThread(std::shared_ptr<InotifyCalls> calls)
    : calls_(calls ? std::move(calls) : std::make_shared<InotifyCalls>()), notifier_(calls_)
{
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0)
        logging::error("Directory watcher: no wake event (", std::strerror(errno), "); folders cannot be watched");
}

DirectoryWatcherThread::~DirectoryWatcherThread()
{
    stop();
    if (levelFd_ >= 0)
        ::close(levelFd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

DirectoryWatcherThread& DirectoryWatcherThread::started(std::unique_ptr<DirectoryWatcherThread>& holder)
{
    if (!holder)
        holder = std::make_unique<DirectoryWatcherThread>();
    if (!holder->hasThread() && holder->wakeFd_ >= 0)
        holder->start();
    return *holder;
}

SignalConnection DirectoryWatcherThread::watch(std::unique_ptr<DirectoryWatcherThread>& holder,
                                               const std::wstring& path, Callback callback,
                                               const GuardedObject* guard)
{
    return started(holder).subscribe(path, std::move(callback), guard, false);
}

SignalConnection DirectoryWatcherThread::watchOneLevel(std::unique_ptr<DirectoryWatcherThread>& holder,
                                                       const std::wstring& path, Callback callback,
                                                       const GuardedObject* guard)
{
    return started(holder).subscribe(path, std::move(callback), guard, true);
}

SignalConnection DirectoryWatcherThread::watchOneLevel(std::unique_ptr<DirectoryWatcherThread>& holder,
                                                       const String& path, Callback callback,
                                                       const GuardedObject* guard)
{
    return watchOneLevel(holder, toStdWString(path), std::move(callback), guard);
}

SignalConnection DirectoryWatcherThread::watch(std::unique_ptr<DirectoryWatcherThread>& holder, const String& path,
                                               Callback callback, const GuardedObject* guard)
{
    return watch(holder, toStdWString(path), std::move(callback), guard);
}

void DirectoryWatcherThread::destroy(std::unique_ptr<DirectoryWatcherThread>& holder)
{
    if (!holder)
        return;
    holder->stop();
    holder.reset();
}

void DirectoryWatcherThread::stop()
{
    Thread::stop();
    std::vector<std::shared_ptr<Entry>> dropped;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            entry->cancelled.store(true);
            if (entry->oneLevel)
                removeLevelWatch(*entry);
            else
                notifier_.removeOwner(entry->id);
        }
        for (const auto& entry : retired_)
            entry->cancelled.store(true);
        dropped.swap(entries_);
        dropped.insert(dropped.end(), retired_.begin(), retired_.end());
        retired_.clear();
    }
}

std::size_t DirectoryWatcherThread::entryCount() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

SignalConnection DirectoryWatcherThread::subscribe(const std::wstring& path, Callback callback,
                                                   const GuardedObject* guard, bool oneLevel)
{
    auto slot = [callback = std::move(callback)](const std::wstring& changedPath) {
        callback(fromStdWString(changedPath));
    };
    std::vector<std::shared_ptr<Entry>> dropped;
    SignalConnection connection;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const std::shared_ptr<Entry>& entry) {
            return entry->path == path && entry->oneLevel == oneLevel;
        });
        if (found != entries_.end()) {
            connection = (*found)->changed.impl()->connectCallable(guard, std::move(slot));
        } else if (wakeFd_ >= 0 && !path.empty()) {
            auto entry = std::make_shared<Entry>(path, nextId_++, oneLevel);
            // Connected first: a receiver being destroyed throws here, before
            // anything is watched.
            const SignalConnectionTemporary linked = entry->changed.impl()->connectCallable(guard, std::move(slot));
            const bool watching =
                oneLevel ? addLevelWatch(*entry)
                         : notifier_.addTree(entry->id, systemPath(fromStdWString(path)).value_or(std::string())) ==
                               DirectoryTreeNotifier::AddResult::Watching;
            if (watching) {
                connection = linked;
                entries_.push_back(std::move(entry));
            } else {
                dropped.push_back(std::move(entry));
            }
        }
        purge(dropped);
    }
    return connection;
}

void DirectoryWatcherThread::purge(std::vector<std::shared_ptr<Entry>>& dropped)
{
    const auto unused = std::stable_partition(entries_.begin(), entries_.end(), [](const std::shared_ptr<Entry>& entry) {
        return entry->changed.impl()->liveSlotCount() != 0;
    });
    for (auto it = unused; it != entries_.end(); ++it) {
        if ((*it)->oneLevel)
            removeLevelWatch(**it);
        else
            notifier_.removeOwner((*it)->id);
        dropped.push_back(std::move(*it));
    }
    entries_.erase(unused, entries_.end());
    dropped.insert(dropped.end(), retired_.begin(), retired_.end());
    retired_.clear();
}

void DirectoryWatcherThread::requestStop()
{
    wake();
}

void DirectoryWatcherThread::wake()
{
    if (wakeFd_ < 0)
        return;
    const uint64_t one = 1;
    // A full counter already wakes the loop; nothing else can fail here.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void DirectoryWatcherThread::run()
{
    setThreadName(u"DirWatcher");
    pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {notifier_.fd(), POLLIN, 0}, {-1, POLLIN, 0}};
    int loggedError = 0;
    bool levelFailed = false;
    while (isRunning()) {
        {
            // The one-level instance is made by the first such watch.
            std::lock_guard lock(mutex_);
            fds[2].fd = levelFailed ? -1 : levelFd_;
        }
        const int ready = ::poll(fds, 3, -1);
        if (ready < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            // Waiting again at once would spin; the failure is said once.
            if (error != loggedError) {
                loggedError = error;
                logging::warning("Directory watcher: waiting for changes failed: ", std::strerror(error));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
        }
        if (!isRunning())
            break;
        if ((fds[1].revents & POLLIN) != 0) {
            processChanges();
        } else if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            logging::error("Directory watcher: the inotify instance failed; changes are no longer seen");
            fds[1].fd = -1;
        }
        if ((fds[2].revents & POLLIN) != 0) {
            processLevelChanges();
        } else if ((fds[2].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            logging::error("Directory watcher: the inotify instance of single folders failed; their changes are no "
                           "longer seen");
            levelFailed = true;
        }
    }
}

void DirectoryWatcherThread::processChanges()
{
    DirectoryChanges changes;
    std::lock_guard lock(mutex_);
    if (!notifier_.readChanges(changes))
        return;
    std::vector<std::shared_ptr<Entry>> notify;
    for (const uint64_t id : changes.changed) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const std::shared_ptr<Entry>& entry) { return entry->id == id; });
        if (found != entries_.end())
            notify.push_back(*found);
    }
    retire(changes.gone);
    for (const auto& entry : notify) {
        if (entry->pending.exchange(1) == 0)
            post(entry);
    }
}

void DirectoryWatcherThread::retire(const std::vector<uint64_t>& gone)
{
    // Gone entries leave the list before their last notification is posted, so
    // that whoever receives it finds the watch already ended.
    for (const uint64_t id : gone) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const std::shared_ptr<Entry>& entry) { return entry->id == id; });
        if (found != entries_.end()) {
            if ((*found)->oneLevel)
                removeLevelWatch(**found);
            retired_.push_back(std::move(*found));
            entries_.erase(found);
        }
    }
}

bool DirectoryWatcherThread::addLevelWatch(Entry& entry)
{
    if (levelFd_ < 0 && !levelInitFailed_) {
        levelFd_ = calls_->init();
        if (levelFd_ < 0) {
            levelInitFailed_ = true;
            logging::error("Directory watcher: no inotify instance for single folders (", std::strerror(errno),
                           "); such folders cannot be watched");
        } else {
            wake();  // the loop waits on it from now on
        }
    }
    if (levelFd_ < 0)
        return false;
    const std::optional<std::string> bytes = systemPath(fromStdWString(entry.path));
    if (!bytes)
        return false;
    const std::string& path = *bytes;
    // A link to a folder is taken as that folder.
    const int wd = calls_->addWatch(levelFd_, path.c_str(), DirectoryTreeNotifier::kChangeMask | IN_ONLYDIR);
    if (wd < 0) {
        if (errno == ENOSPC)
            logging::warning("Directory watcher: the limit of watched folders (fs.inotify.max_user_watches) "
                             "is reached; not watching ", path);
        return false;
    }
    entry.levelWd = wd;
    levelOwners_[wd].push_back(entry.id);
    return true;
}

void DirectoryWatcherThread::removeLevelWatch(Entry& entry)
{
    const int wd = entry.levelWd;
    entry.levelWd = -1;
    const auto it = levelOwners_.find(wd);
    if (wd < 0 || it == levelOwners_.end())
        return;
    auto& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), entry.id), ids.end());
    if (ids.empty()) {
        calls_->removeWatch(levelFd_, wd);
        levelOwners_.erase(it);
    }
}

void DirectoryWatcherThread::processLevelChanges()
{
    std::lock_guard lock(mutex_);
    if (levelBuffer_.empty())
        levelBuffer_.resize(DirectoryTreeNotifier::kReadSize);
    const ssize_t got = calls_->read(levelFd_, levelBuffer_.data(), levelBuffer_.size());
    if (got <= 0) {
        const int error = errno;
        if (got < 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR)
            logging::warning("Directory watcher: reading inotify events failed: ", std::strerror(error));
        return;
    }
    std::vector<uint64_t> changed;
    std::vector<uint64_t> gone;
    const auto mark = [](std::vector<uint64_t>& ids, uint64_t id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    const std::size_t total = std::min(static_cast<std::size_t>(got), levelBuffer_.size());
    std::size_t offset = 0;
    while (total - offset >= sizeof(inotify_event)) {
        inotify_event header;
        std::memcpy(&header, levelBuffer_.data() + offset, sizeof header);
        // The name's length is checked against what arrived before it is skipped.
        if (header.len > total - offset - sizeof header)
            break;
        offset += sizeof header + header.len;
        if ((header.mask & IN_Q_OVERFLOW) != 0) {
            // Events were lost: every folder may have changed.
            for (const auto& entry : entries_)
                if (entry->oneLevel)
                    mark(changed, entry->id);
            continue;
        }
        const auto it = levelOwners_.find(header.wd);
        if (it == levelOwners_.end())
            continue;  // a watch removed here before its last events were read
        for (const uint64_t id : it->second) {
            mark(changed, id);
            if ((header.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0)
                mark(gone, id);
        }
    }
    std::vector<std::shared_ptr<Entry>> notify;
    for (const uint64_t id : changed) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const std::shared_ptr<Entry>& entry) { return entry->id == id; });
        if (found == entries_.end())
            continue;
        notify.push_back(*found);
        // A folder can vanish without an event of its own (a parent renamed).
        if (!directoryExists(fromStdWString((*found)->path)))
            mark(gone, id);
    }
    retire(gone);
    for (const auto& entry : notify) {
        if (entry->pending.exchange(1) == 0)
            post(entry);
    }
}

void DirectoryWatcherThread::post(const std::shared_ptr<Entry>& entry)
{
    try {
        MessageDelegateServer::instance().post(makeMessageDelegate([entry] { entry->deliver(); }));
    } catch (const std::exception& e) {
        // Nothing is queued, so the next change may try again.
        entry->pending.store(0);
        logging::error("Directory watcher: a change notification could not be queued: ", e.what());
    }
}

} // namespace zarn
