#pragma once
// Whole-file helpers: times and sizes, reading and writing whole files, copy,
// move and delete, unique and temporary names, disk space.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

class Exception;
class TStream;

// --- file times: 100 ns ticks since 1601-01-01 UTC ---
inline constexpr uint64_t kFileTimeTicksPerDay = 864000000000ull;
inline constexpr uint64_t kFileTimeTicksPerHour = 36000000000ull;
// Ticks from 1601-01-01 to 1970-01-01.
inline constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

uint64_t fileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
uint64_t currentFileTime();
// Last-write time; throws zarn::Exception when the path is not found.
uint64_t readFileTime(const String& path);
uint64_t fileTimeOrZero(const String& path);
uint64_t fileSizeOrZero(const String& path);
// Now minus the last-write time, 0 for a file from the future; throws as readFileTime.
uint64_t fileAge(const String& path);
uint64_t fileAgeDays(const String& path);
inline uint64_t ticksToDays(uint64_t ticks) { return ticks / kFileTimeTicksPerDay; }
inline uint64_t ticksToHours(uint64_t ticks) { return ticks / kFileTimeTicksPerHour; }
inline uint64_t makeUint64(uint32_t high, uint32_t low) { return (static_cast<uint64_t>(high) << 32) | low; }
// Local short date and time without seconds: "%0 %1".
String formatFileTime(uint64_t fileTime);
void touchFile(const String& path);
bool setReadOnly(const String& path, bool on);

// --- whole files ---
// Throws the stream's exceptions when the file cannot be opened or read.
void readFileBytes(const String& path, std::vector<uint8_t>& bytes);
bool writeFileBytes(const String& path, const void* bytes, size_t count);
// The whole file with "\r\n" turned into "\n"; empty when it cannot be read.
std::string readFileText(const String& path);
String readFileTextUtf8(const String& path);
// One String per line (UTF-8); empty when the file cannot be opened.
std::vector<String> readLines(const String& path);
bool filesEqual(const String& a, const String& b);

// Where writeFileAtomically failed: making the temporary file, or writing and moving it.
enum class AtomicWriteStep { CreateTemporary, Write };
// Writes through a temporary file beside the target (a link's target when path is a
// link), flushed to disk, given the replaced file's permissions, then moved over it;
// on failure the temporary file goes and the old file is left as it was. A zarn::Exception
// from any step is handed to fail, which throws the caller's own error; when fail
// returns, the original exception is rethrown.
void writeFileAtomically(const String& path, const std::function<void(TStream&)>& writer,
                         const std::function<void(AtomicWriteStep, const Exception&)>& fail);

// --- file operations ---
// moveFile option: give the moved file the default permissions of its new place.
inline constexpr uint32_t kMoveResetPermissions = 0x01;
// moveFile option: the moved file replaces the target as FileReplace.h
// replaces a file: through a link to the file it names, refused when that
// file may not be written, taking its owner and mode (kMoveResetPermissions
// then applies only to a new file).
inline constexpr uint32_t kMoveReplacing = 0x02;

bool deleteFile(const String& path);
// Deletes the file when the scope ends, whatever happened; an empty path
// deletes nothing. For temporary files that must not outlive their use.
struct ScopedFileRemoval {
    String path;
    ~ScopedFileRemoval()
    {
        if (!path.empty())
            deleteFile(path);
    }
};
bool copyFile(const String& from, const String& to, bool overwrite);
// Replaces an existing target, copies across file systems and is durable on
// return. False with errno set when it could not.
bool moveFile(const String& from, const String& to, uint32_t options = 0);
// 0666 (files) or 0777 (folders) less the umask.
bool resetPermissions(const String& path);
bool createDirectories(const String& path);

// --- unique names and temporary files ---
// The temporary folder with a trailing "/".
String getTempPath();
// Creates a new empty file in folder (the temporary folder when empty) named
// from the prefix's first three characters; throws WinApiException.
String GenerateTemporaryFileName(const String& prefix, const String& folder);
// The same file for a save beside its target; a failure throws
// FileReplaceError "Cannot create a file in '<folder>'" with the system's
// reason, as a failed replacement does.
String createTemporaryFile(const String& prefix, const String& folder);
bool canWriteToFolder(const String& folder);
// Gives names to temporary files that are made later (the file is not made):
// the application installs its own folder's service; an empty function
// restores the default, getTempPath() joined with prefix, "-", a new UUID
// and ".tmp".
using TempFileNameService = std::function<String(const String& prefix)>;
void setTempFileNameService(TempFileNameService service);
// The installed service's name; its exceptions propagate.
String makeTempFileName(const String& prefix);
// "a.tar.gz" and 2 -> "a (2).tar.gz".
String numberedPath(const String& path, uint64_t n);
// "a.tar.gz" -> "a (1).tar.gz", "a (2).tar.gz", ... the first that does not exist.
String uniqueNumberedPath(const String& path);
// "shot7.png" -> "shot008.png", "shot.png" -> "shot000.png", ...
String uniqueSequencePath(const String& path);
// The name the task prompts save a new version or an untitled setup under:
// the same search as uniqueSequencePath.
inline String nextFreeFileName(const String& path) { return uniqueSequencePath(path); }

// --- disk space ---
struct DiskSpace {
    uint64_t freeBytesForCaller = 0;
    uint64_t totalBytes = 0;
    uint64_t totalFreeBytes = 0;
};
bool getDiskFreeSpace(const String& folder, DiskSpace& space);
bool getFreeSpaceForCaller(const String& folder, uint64_t* count);
// "%1 MB" or, from 1000 MB, "%1 GB", with two decimals.
String formatByteSize(uint64_t bytes);
// Byte counts for messages: "%0 B" below 1 KiB, else KiB, MiB, GiB or TiB
// with two decimals (units of 1024).
String formatBinarySize(uint64_t bytes);

} // namespace zarn
