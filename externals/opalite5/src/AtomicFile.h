#pragma once
// A file written beside its target and put in place by rename only once it is
// complete and on disk: a failed save leaves the target as it was, and a
// session that still reads the old file keeps reading the old inode.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Codec.h"

namespace op5 {

class AtomicFile : public Codec::Sink {
public:
    // Creates the temporary file in the target's folder. Throws Error(OP5_E_WRITE).
    explicit AtomicFile(const std::string& target);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~AtomicFile() override;

    void write(const void* bytes, size_t length) override;
    void writeStart(const void* bytes, size_t length) override;
    // Flushes and syncs the temporary file; it can then be read back.
    void sync();
    // Renames it over the target and syncs the folder.
    void commit();

    const std::string& temporaryPath() const noexcept { return temporary_; }

    // The temporary a save to target by the process pid would use:
    //   .<name>.~op5-<host>-<pid>-<start>-<n>
    // host: this boot and PID namespace (8 hex digits); start: the process's
    // start time, so a reused PID does not pass for the writer. Empty when
    // the process cannot be seen.
    static std::string temporaryName(const std::string& target, long pid, uint64_t counter);
    // Removes the temporaries in the folder whose writer is gone. Best effort.
    static void removeStaleTemporaries(const std::string& folder) noexcept;
    const std::string& target() const noexcept { return target_; }

private:
    void flushBuffer();
    void writeAll(const uint8_t* bytes, size_t length);

    std::string target_;
    std::string folder_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
    std::vector<uint8_t> buffer_;
};

} // namespace op5
