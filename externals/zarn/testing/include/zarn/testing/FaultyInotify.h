#pragma once
// The system's inotify calls with faults put in on demand: the watch limit, a
// read replaced by events of the test's making (an overflow, a cut-short
// event), and a gate that holds reads until a burst of changes is complete.

#include <sys/inotify.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "zarn/os/DirectoryTreeNotifier.h"

namespace zarn::test {

class FaultyInotify : public InotifyCalls {
public:
    int addWatch(int fd, const char* path, uint32_t mask) override
    {
        std::lock_guard lock(mutex_);
        if (watchesLeft == 0) {
            errno = ENOSPC;
            return -1;
        }
        const int wd = InotifyCalls::addWatch(fd, path, mask);
        if (wd >= 0) {
            if (watchesLeft > 0)
                --watchesLeft;
            added.push_back(wd);
        }
        return wd;
    }
    int removeWatch(int fd, int wd) override
    {
        std::lock_guard lock(mutex_);
        removed.push_back(wd);
        return InotifyCalls::removeWatch(fd, wd);
    }
    ssize_t read(int fd, void* buffer, std::size_t size) override
    {
        std::unique_lock lock(mutex_);
        gateChanged_.wait(lock, [this] { return gateOpen_; });
        if (!replacement_.empty()) {
            // What the kernel queued is read and thrown away, as if lost.
            std::vector<char> lost(size);
            InotifyCalls::read(fd, lost.data(), lost.size());
            const std::size_t count = std::min(size, replacement_.size());
            std::memcpy(buffer, replacement_.data(), count);
            replacement_.clear();
            return static_cast<ssize_t>(count);
        }
        lock.unlock();
        return InotifyCalls::read(fd, buffer, size);
    }

    // Adds an event to what the next read returns instead of the kernel's.
    void replaceNextRead(int wd, uint32_t mask, uint32_t claimedLength = 0, std::size_t nameBytes = 0)
    {
        std::lock_guard lock(mutex_);
        inotify_event event{};
        event.wd = wd;
        event.mask = mask;
        event.len = claimedLength;
        const auto* bytes = reinterpret_cast<const char*>(&event);
        replacement_.insert(replacement_.end(), bytes, bytes + sizeof event);
        replacement_.insert(replacement_.end(), nameBytes, 'n');
    }

    // Reads wait while the gate is closed.
    void closeGate()
    {
        std::lock_guard lock(mutex_);
        gateOpen_ = false;
    }
    void openGate()
    {
        {
            std::lock_guard lock(mutex_);
            gateOpen_ = true;
        }
        gateChanged_.notify_all();
    }

    // Set before use or under no other thread: successful adds still allowed
    // (-1: no limit), and the watches added and removed.
    int watchesLeft = -1;
    std::vector<int> added;
    std::vector<int> removed;

private:
    std::mutex mutex_;
    std::condition_variable gateChanged_;
    bool gateOpen_ = true;
    std::vector<char> replacement_;
};

} // namespace zarn::test
