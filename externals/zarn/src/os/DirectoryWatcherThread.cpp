#include "zarn/os/DirectoryWatcherThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

#include "zarn/base/Logger.h"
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

DirectoryWatcherThread::DirectoryWatcherThread(std::shared_ptr<InotifyCalls> calls) : notifier_(std::move(calls))
{
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0)
        logging::error("Directory watcher: no wake event (", std::strerror(errno), "); folders cannot be watched");
}

DirectoryWatcherThread::~DirectoryWatcherThread()
{
    stop();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

SignalConnection DirectoryWatcherThread::watch(std::unique_ptr<DirectoryWatcherThread>& holder,
                                               const std::wstring& path, Callback callback,
                                               const GuardedObject* guard)
{
    if (!holder)
        holder = std::make_unique<DirectoryWatcherThread>();
    if (!holder->hasThread() && holder->wakeFd_ >= 0)
        holder->start();
    return holder->subscribe(path, std::move(callback), guard);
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
                                                   const GuardedObject* guard)
{
    auto slot = [callback = std::move(callback)](const std::wstring& changedPath) {
        callback(fromStdWString(changedPath));
    };
    std::vector<std::shared_ptr<Entry>> dropped;
    SignalConnection connection;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const std::shared_ptr<Entry>& entry) { return entry->path == path; });
        if (found != entries_.end()) {
            connection = (*found)->changed.impl()->connectCallable(guard, std::move(slot));
        } else if (wakeFd_ >= 0 && !path.empty()) {
            auto entry = std::make_shared<Entry>(path, nextId_++);
            // Connected first: a receiver being destroyed throws here, before
            // anything is watched.
            const SignalConnectionTemporary linked = entry->changed.impl()->connectCallable(guard, std::move(slot));
            if (notifier_.addTree(entry->id, toUtf8(fromStdWString(path))) ==
                DirectoryTreeNotifier::AddResult::Watching) {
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
        notifier_.removeOwner((*it)->id);
        dropped.push_back(std::move(*it));
    }
    entries_.erase(unused, entries_.end());
    dropped.insert(dropped.end(), retired_.begin(), retired_.end());
    retired_.clear();
}

void DirectoryWatcherThread::requestStop()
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
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {notifier_.fd(), POLLIN, 0}};
    int loggedError = 0;
    while (isRunning()) {
        const int ready = ::poll(fds, 2, -1);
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
    // Gone entries leave the list before their last notification is posted, so
    // that whoever receives it finds the watch already ended.
    for (const uint64_t id : changes.gone) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const std::shared_ptr<Entry>& entry) { return entry->id == id; });
        if (found != entries_.end()) {
            retired_.push_back(std::move(*found));
            entries_.erase(found);
        }
    }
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
