#pragma once
// The single-instance lock: a lock file held with an exclusive flock for the
// life of the process. The first instance holds it; a later start finds it
// taken by another and hands its work to that instance. A crash releases it
// with the process; the holder removes the file as it ends.

#include "zarn/base/String.h"

class InstanceLock {
public:
    static constexpr char16_t kMutexName[] = u"ZarnVanticStudioMutex";

    // "<name>.lock" in folder (created when missing), taken when free. A file
    // that cannot be opened or locked is noted in error().
    InstanceLock(const zarn::String& folder, const zarn::String& name = kMutexName);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries again (the holder may have ended meanwhile); true once held.
    bool take();
    bool held() const noexcept { return fd_ >= 0; }
    // The last try found another process holding it.
    bool heldByAnother() const noexcept { return busy_; }
    const zarn::String& path() const noexcept { return path_; }
    const zarn::String& error() const noexcept { return error_; }

    // The holder's word to later starts on why it takes no requests from them
    // (it has no session bus), kept in the lock file while held; false when it
    // could not be written.
    bool setHolderNote(const zarn::String& text);
    // What the holder keeps there; empty when nothing is noted.
    zarn::String holderNote() const;

    // True when some process holds a lock on the file at path (another
    // program's named mutex exists); false when the file is missing or free.
    static bool heldElsewhere(const zarn::String& path);

private:
    // Bytes of a note read or written.
    static constexpr size_t kNoteLimit = 4096;

    zarn::String path_;
    zarn::String error_;
    int fd_ = -1;
    bool busy_ = false;
};
