/*
 * Saves a file by writing a temporary beside the target and renaming it into place at commit. The
 * constructor resolves the target, creates the temporary and clears out those left by dead
 * writers; write gathers bytes in a buffer that is flushed before anything bypasses it, and commit
 * syncs, closes and then replaces. Destruction without a successful commit deletes the temporary.
 * Temporary names carry the writer's host tag, PID and start time, which the cleanup parses to
 * tell a live save from an abandoned one, so building and parsing must agree on the format.
 */
#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"
#include "zarn/os/FileReplace.h"
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

namespace op5 {

namespace {

// The constructor reserves this much and write never lets the buffer pass it, so the vector does
// not reallocate during a save.
constexpr size_t kBufferSize = 256 * 1024;
// Shared by the saves of this process, so two at once to the same target get different names;
// atomic because they may run on different threads.
std::atomic<uint64_t> temporaryCounter{0};

[[noreturn]] void writeFailure(const std::string& what, int error)
{
    fail(OP5_E_WRITE, systemErrorText(what, error));
}

// The folder is used to create the temporary, so it is never empty: "a.txt" gives ".", "/a.txt"
// gives "/" and "/x/a.txt" gives "/x".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kTemporaryMark = ".~op5-";
// Temporaries of another boot or PID namespace (or of older versions, which
// named no host) cannot be matched to a process; a save does not sit this
// long without writing.
constexpr time_t kForeignAge = 7 * 24 * 3600;

// Reads to the end instead of asking for a size, which /proc files report as 0. A file that cannot
// be opened gives an empty string, which the callers take as unknown.
std::string readSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The start time (field 22 of /proc/<pid>/stat), or 0 when the process is gone.
uint64_t processStart(long pid)
{
    const std::string stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
    // Field 2 is the command name in parentheses and may itself hold spaces or ')', so counting
    // starts after the last ')'. The first field read there is number 3.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && (fields >> field); ++i)
        if (i == 22)
            return std::strtoull(field.c_str(), nullptr, 10);
    return 0;
}

// This boot and PID namespace, as 8 hex digits.
const std::string& hostTag()
{
    // Computed once, on first use. If the namespace link cannot be read, the tag comes from the
    // boot id alone.
    static const std::string tag = [] {
        std::string identity = readSmallFile("/proc/sys/kernel/random/boot_id");
        char ns[64] = {};
        const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
        // readlink writes no terminator, so the length comes from its result.
        if (n > 0)
            identity.append(ns, static_cast<size_t>(n));
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(XXH64(identity.data(), identity.size(), 0)));
        return std::string(hex);
    }();
    return tag;
}

// Accepts plain decimal digits and nothing after them: "12x", "-1" and a value beyond 64 bits are
// refused. No uint64_t needs more than 20 digits.
bool parseNumber(std::string_view text, uint64_t& out)
{
    if (text.empty() || text.size() > 20)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// What a name after the mark says: "<host>-<pid>-<start>-<n>", or the older
// "<pid>-<n>" (host empty).
struct TemporaryId {
    std::string host;
    uint64_t pid = 0;
    uint64_t start = 0;
};

// ".a.txt.~op5-0123abcd-42-900-7" gives host 0123abcd, pid 42 and start 900; ".a.txt.~op5-42-7"
// gives pid 42 and an empty host, which equals no host tag and so is judged by age. The id may be
// partly filled when this returns false.
bool parseTemporary(std::string_view name, TemporaryId& id)
{
    // The last mark counts, since the target's own name may contain the same text. It must stand
    // at 2 or later, after the leading dot and at least one character of the name.
    const size_t mark = name.rfind(kTemporaryMark);
    if (name.empty() || name[0] != '.' || mark == std::string_view::npos || mark < 2 || name[mark - 1] == '/')
        return false;
    std::string_view rest = name.substr(mark + std::strlen(kTemporaryMark));
    std::vector<std::string_view> parts;
    for (size_t dash; (dash = rest.find('-')) != std::string_view::npos; rest.remove_prefix(dash + 1))
        parts.push_back(rest.substr(0, dash));
    parts.push_back(rest);
    uint64_t counter = 0;
    if (parts.size() == 2)
        return parseNumber(parts[0], id.pid) && parseNumber(parts[1], counter);
    if (parts.size() != 4 || parts[0].size() != 8 ||
        parts[0].find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return false;
    id.host = std::string(parts[0]);
    return parseNumber(parts[1], id.pid) && parseNumber(parts[2], id.start) && parseNumber(parts[3], counter);
}

} // namespace

std::string AtomicFile::temporaryName(const std::string& target, long pid, uint64_t counter)
{
    const uint64_t start = processStart(pid);
    if (start == 0)
        return {};
    return folderOf(target) + "/." + baseOf(target) + kTemporaryMark + hostTag() + "-" + std::to_string(pid) + "-" +
           std::to_string(start) + "-" + std::to_string(counter);
}

void AtomicFile::removeStaleTemporaries(const std::string& folder) noexcept
{
    try {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        const int dirFd = ::dirfd(dir);
        const time_t now = ::time(nullptr);
        while (const dirent* entry = ::readdir(dir)) {
            TemporaryId id;
            if (!parseTemporary(entry->d_name, id))
                continue;
            struct stat info {};
            // Links are not followed, so a link or folder with a matching name is left alone.
            if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
                continue;
            bool stale;
            if (id.host == hostTag()) {
                // Gone, or its PID now belongs to a process started later.
                // A process we may not look into counts as its writer.
                const long pid = static_cast<long>(std::min<uint64_t>(id.pid, INT32_MAX));
                // If the name says start 900 and /proc now says 1500, the PID was reused and the
                // file is stale. When no start can be read, signal 0 tests for the process without
                // disturbing it, and any error but ESRCH keeps the file.
                const uint64_t start = processStart(pid);
                stale = start != 0 ? start != id.start
                                   : ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
            } else {
                // A modification time in the future gives a negative age, so the file stays.
                stale = now - info.st_mtime > kForeignAge;
            }
            if (stale)
                (void)::unlinkat(dirFd, entry->d_name, 0);
        }
        ::closedir(dir);
    } catch (...) {
    }
}

AtomicFile::AtomicFile(const std::string& target) : target_(target)
{
    if (target.empty())
        fail(OP5_E_WRITE, "No file name to save to");
    // A link is replaced at the file it points to, not turned into a file;
    // a file that may not be written is refused before anything is written.
    target_ = zarn::replacementTarget(target);
    try {
        zarn::checkReplaceable(target_);
    } catch (const zarn::FileReplaceError& error) {
        fail(OP5_E_WRITE, error.what());
    }
    folder_ = folderOf(target_);
    const std::string base = baseOf(target_);
    const long pid = ::getpid();
    const uint64_t start = processStart(pid);
    // O_EXCL makes open fail rather than share an existing file. A taken name is tried again with
    // the next counter value, about a hundred times; any other error ends the save at once.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = folder_ + "/." + base + kTemporaryMark + hostTag() + "-" + std::to_string(pid) + "-" +
                     std::to_string(start) + "-" + std::to_string(temporaryCounter.fetch_add(1));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt > 100))
            writeFailure("Cannot create a file in '" + folder_ + "'", errno);
    }
    // Closed from the start as the file it replaces is.
    struct stat info {};
    // A target that does not exist yet keeps the mode that open gave, 0666 less the umask.
    if (::stat(target_.c_str(), &info) == 0)
        (void)::fchmod(fd_, info.st_mode & 07777);
    // Saves killed before their rename leave their temporaries; ours is live.
    removeStaleTemporaries(folder_);
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile()
{
    // The result of close is ignored because an uncommitted file is thrown away; commit closes the
    // file itself and checks.
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_)
        ::unlink(temporary_.c_str());
}

void AtomicFile::writeAll(const uint8_t* bytes, size_t length)
{
    while (length > 0) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped. One
        // call asks for 1 GiB at most.
        const ssize_t done = ::write(fd_, bytes, std::min<size_t>(length, 1u << 30));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            writeFailure("Cannot write '" + target_ + "'", errno);
        }
        bytes += done;
        length -= static_cast<size_t>(done);
    }
}

void AtomicFile::flushBuffer()
{
    if (buffer_.empty())
        return;
    writeAll(buffer_.data(), buffer_.size());
    // clear keeps the reserved room for the next bytes.
    buffer_.clear();
}

void AtomicFile::write(const void* bytes, size_t length)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    // With 200 KiB buffered, another 100 KiB would pass 256 KiB: the 200 are flushed and the 100
    // buffered. A piece of 256 KiB or more goes straight to the file after the flush, which keeps
    // the bytes in order.
    if (buffer_.size() + length <= kBufferSize) {
        buffer_.insert(buffer_.end(), data, data + length);
        return;
    }
    flushBuffer();
    if (length >= kBufferSize)
        writeAll(data, length);
    else
        buffer_.insert(buffer_.end(), data, data + length);
}

// Overwrites the beginning of the file, for bytes known only after the rest is written. The flush
// comes first because bytes still buffered would otherwise land later on top of these. pwrite
// leaves the file position alone, so a following write still appends.
void AtomicFile::writeStart(const void* bytes, size_t length)
{
    flushBuffer();
    const auto* data = static_cast<const uint8_t*>(bytes);
    for (off_t at = 0; length > 0;) {
        const ssize_t done = ::pwrite(fd_, data, length, at);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            writeFailure("Cannot write '" + target_ + "'", errno);
        }
        data += done;
        at += done;
        length -= static_cast<size_t>(done);
    }
}

void AtomicFile::sync()
{
    flushBuffer();
    if (::fsync(fd_) != 0)
        writeFailure("Cannot write '" + target_ + "' to disk", errno);
}

void AtomicFile::commit()
{
    // The contents must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    sync();
    if (::close(fd_) != 0) {
        // The descriptor is given up even when close fails; closing it again in the destructor
        // could hit a file another thread has just opened.
        fd_ = -1;
        writeFailure("Cannot write '" + target_ + "'", errno);
    }
    fd_ = -1;
    // Owner and mode of the old file, the rename and the folder on disk.
    try {
        zarn::replaceFile(temporary_, target_);
    } catch (const zarn::FileReplaceError& error) {
        fail(OP5_E_WRITE, error.what());
    }
    // Set last, so a failure in any step above leaves the temporary for the destructor to remove.
    committed_ = true;
}

} // namespace op5
