#pragma once
// The named mutex that marks a running instance: a lock file held with a
// shared flock for the life of the process. Nothing waits on it, so a second
// instance starts and runs independently; a crash releases it with the
// process. The last instance to go removes the file.

#include "zarn/base/String.h"

class InstanceLock {
public:
    static constexpr char16_t kMutexName[] = u"ZarnVanticStudioMutex";

    // "<name>.lock" in folder (created when missing). A file that cannot be
    // opened or locked is noted in error(); the program runs on without it.
    InstanceLock(const zarn::String& folder, const zarn::String& name = kMutexName);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool held() const noexcept { return fd_ >= 0; }
    const zarn::String& path() const noexcept { return path_; }
    const zarn::String& error() const noexcept { return error_; }

    // True when some process holds a lock on the file at path (another
    // program's named mutex exists); false when the file is missing or free.
    static bool heldElsewhere(const zarn::String& path);

private:
    zarn::String path_;
    zarn::String error_;
    int fd_ = -1;
};
