#pragma once
// The locks of the ECU definition installations: one recursive lock per
// process over the manifest in memory (installs call lookups that take it
// again), and the manifest file's lock that other processes honour while one
// of them reads or rewrites it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "zarn/base/String.h"

namespace zarncom {

class EcuInstallLock {
public:
    static EcuInstallLock& instance();

    // The owning thread takes it again; any other waits.
    void lock();
    void unlock();
    bool heldByCaller() const noexcept;
    uint32_t depth() const noexcept { return depth_; }

    class Guard {
    public:
        Guard() { EcuInstallLock::instance().lock(); }
        ~Guard() { EcuInstallLock::instance().unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    uint32_t depth_ = 0;
};

// An exclusive flock on "<manifest>.lock", the named mutex of every process
// sharing the manifest. Taken again by its holder it only counts; callers hold
// the installation lock, which serialises the threads of one process.
class ManifestFileLock {
public:
    explicit ManifestFileLock(zarn::String path) : path_(std::move(path)) {}
    ~ManifestFileLock();
    ManifestFileLock(const ManifestFileLock&) = delete;
    ManifestFileLock& operator=(const ManifestFileLock&) = delete;

    // Throws SetupFailure naming the lock file and the system's reason.
    void acquire();
    void release() noexcept;
    bool held() const noexcept { return depth_ > 0; }
    const zarn::String& path() const noexcept { return path_; }

    class Guard {
    public:
        explicit Guard(ManifestFileLock& lock) : lock_(lock) { lock_.acquire(); }
        ~Guard() { lock_.release(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        ManifestFileLock& lock_;
    };

private:
    zarn::String path_;
    int fd_ = -1;
    int depth_ = 0;
};

} // namespace zarncom
