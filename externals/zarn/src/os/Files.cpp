/*
 * Does file work on UTF-16 String paths: times, whole-file reads and writes, copies and moves,
 * temporary and numbered names, free space and size texts. Where systemPath() yields no path, the
 * functions using it give up quietly with false, an empty result or no action. The durable
 * operations share one pattern: a complete file is synced, renamed over the target, and the folder
 * synced after it. Replacement goes through replaceFile(), whose FileReplaceError becomes a
 * WinApiException in writeFileAtomically() and an errno value in moveFile(). The temporary-name
 * service is kept between calls, guarded by a mutex.
 */
#include "zarn/os/Files.h"
#include "zarn/base/SystemPath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Flags.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/os/FileHandle.h"
#include "zarn/os/FileReplace.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"

namespace fs = std::filesystem;

namespace zarn {

namespace {

fs::path checkedFsPath(const String& s)
{
    return fs::path(checkedSystemPath(s));
}

// Deletes a file when the scope ends, whatever happened in between.
class RemoveOnExit {
public:
    // From here on the destructor unlinks the path, unless release() has emptied it.
    explicit RemoveOnExit(std::string path) : path_(std::move(path)) {}
    ~RemoveOnExit()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    void release() { path_.clear(); }
    // Two copies would both unlink the path, the second perhaps after a new file had been made
    // there.
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
    std::string path_;
};

// A refused or failed replacement as the library's own error, its cause in
// the system's words.
WinApiException replaceFailure(const FileReplaceError& error)
{
    return WinApiException::fileError(fromUtf8(std::string_view(error.action())), error.code().value());
}

// A rename changes the folder's entries, which syncing the file alone does not bring to disk;
// hence the directory form. The callers here ignore the result, so a failed sync does not undo
// their work.
bool fsyncPath(const std::string& path, bool directory)
{
    const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A bare "a.txt" has no parent and gives ".", so that a "/" appended to the result does not lead
// to the root.
std::string folderOf(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.native();
}

mode_t currentUmask()
{
    // Read rather than set: setting the umask is not thread-safe.
    std::ifstream status("/proc/self/status");
    std::string line;
    // strtoul() skips the blanks after the label and reads octal, so "Umask: 0022" gives 022.
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    // Reached only when that line cannot be read. The mask belongs to the whole process, so it is
    // put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Strips extensions from the end and gathers them in their old order. When fileExtension() returns
// ".gz" and then ".tar", "a.tar.gz" ends as "a" and ".tar.gz". Each round shortens base, so the
// loop ends.
void splitExtensions(const String& path, String& base, String& extensions)
{
    base = path;
    extensions.clear();
    for (;;) {
        const String ext = fileExtension(base);
        if (ext.empty())
            return;
        extensions = ext + extensions;
        base.resize(base.size() - ext.size());
    }
}

// Copies content, permissions and modification time into a new file beside
// target, makes it durable and renames it over the target, or replaces the
// target with it as FileReplace.h does. False with errno set on failure.
bool copyDurablyOver(const std::string& from, const std::string& to, bool replacing)
{
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The temporary file lies in the target's folder because rename() works only within one file
    // system. mkstemp() writes the chosen name into tmp, so cleanup has to be built after that
    // call.
    std::string tmp = folderOf(to) + "/.zarn-moveXXXXXX";
    const int out = ::mkstemp(tmp.data());
    if (out < 0)
        return false;
    RemoveOnExit cleanup(tmp);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write() may take fewer bytes than offered: with n = 65536 and a first write of 40000,
        // the next offers 25536 from buffer + 40000.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    if (in >= 0)
        ::close(in);
    if (ok) {
        ::fchmod(out, st.st_mode & 07777);
        // The times are set after the last write, which would change them again, and before the
        // sync, so that they reach the disk too.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        ok = ::fsync(out) == 0;
    }
    // close() stands first so that it runs even when ok is already false.
    ok = (::close(out) == 0) && ok;
    if (!ok)
        return false;
    if (replacing) {
        try {
            replaceFile(tmp, to);
        } catch (const FileReplaceError& e) {
            errno = e.code().value();
            return false;
        }
    } else if (::rename(tmp.c_str(), to.c_str()) != 0) {
        return false;
    }
    // The temporary name is gone after the rename; cleanup must not unlink a file that has since
    // taken it.
    cleanup.release();
    fsyncPath(folderOf(to), true);
    return true;
}

} // namespace

// --- file times -------------------------------------------------------------------

uint64_t fileTimeFromUnix(int64_t seconds, int64_t nanoseconds)
{
    // Shifts Unix seconds to the file-time epoch and counts in units of 100 nanoseconds: 1 second
    // and 250 nanoseconds give 116444736010000002, the last 50 nanoseconds being dropped.
    const int64_t ticks = (seconds + 11644473600ll) * 10000000ll + nanoseconds / 100;
    // A negative count would become a huge unsigned value, so times before the epoch give 0.
    return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

uint64_t currentFileTime()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return fileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

uint64_t readFileTime(const String& path)
{
    FileFindInfo info;
    if (!findFileInfo(path, info))
        throw Exception(translate(u"Cannot read file time of '%1'.").arg(path));
    return info.lastWriteTime;
}

// 0 means that nothing was found; readFileTime() throws in that case.
uint64_t fileTimeOrZero(const String& path)
{
    FileFindInfo info;
    return findFileInfo(path, info) ? info.lastWriteTime : 0;
}

// A missing file and an empty one both give 0.
uint64_t fileSizeOrZero(const String& path)
{
    FileFindInfo info;
    return findFileInfo(path, info) ? info.size : 0;
}

// The age is in units of 100 nanoseconds. A file stamped later than the present clock has age 0,
// where the unsigned subtraction would wrap round. Throws, through readFileTime(), when the file
// is not found.
uint64_t fileAge(const String& path)
{
    const uint64_t written = readFileTime(path);
    const uint64_t now = currentFileTime();
    return now > written ? now - written : 0;
}

uint64_t fileAgeDays(const String& path)
{
    return ticksToDays(fileAge(path));
}

String formatFileTime(uint64_t fileTime)
{
    const int64_t ticks = static_cast<int64_t>(fileTime) - static_cast<int64_t>(kFileTimeUnixEpoch);
    time_t seconds = static_cast<time_t>(ticks / 10000000);
    // Division rounds towards zero, but a time before 1970 has to round down: -15000000 ticks give
    // -1, corrected to -2 seconds.
    if (ticks < 0 && ticks % 10000000 != 0)
        --seconds;
    struct tm local {};
    ::localtime_r(&seconds, &local);
    char date[255] = {};
    char time[255] = {};
    // %x writes the date in the current locale's form; the time is in 24-hour form without
    // seconds.
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(time, sizeof time, "%H:%M", &local);
    return format(u"%0 %1").arg(fromUtf8(date)).arg(fromUtf8(time));
}

void touchFile(const String& path)
{
    // The access time stays and the modification time becomes now. A missing file is not created,
    // and failure is not reported.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    if (const auto p = systemPath(path))
        ::utimensat(AT_FDCWD, p->c_str(), times, 0);
}

bool setReadOnly(const String& path, bool on)
{
    const std::optional<std::string> utf8 = systemPath(path);
    if (!utf8)
        return false;
    const std::string& p = *utf8;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return false;
    // Setting takes the write bit from owner, group and others; clearing gives it back to the
    // owner alone. So 0664 becomes 0444 and then 0644.
    const mode_t mode = on ? (st.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    return ::chmod(p.c_str(), mode & 07777) == 0;
}

// --- whole files ----------------------------------------------------------------------

void readFileBytes(const String& path, std::vector<uint8_t>& bytes)
{
    TFileStream stream(path, openmode::kReadShared);
    bytes.resize(static_cast<size_t>(stream.size()));
    if (!bytes.empty())
        stream.read(bytes.data(), bytes.size());
}

bool writeFileBytes(const String& path, const void* bytes, size_t count)
{
    const std::optional<std::string> p = systemPath(path);
    if (!p)
        return false;
    // The file is emptied as it opens and written in place; writeFileAtomically() keeps the old
    // content until the new is complete.
    std::ofstream out(*p, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    // Buffered bytes may reach the file only at close(), so the stream's state is checked after
    // it.
    out.close();
    return !out.fail();
}

// A file that cannot be opened and an empty one both give an empty string.
std::string readFileText(const String& path)
{
    const std::optional<std::string> p = systemPath(path);
    if (!p)
        return {};
    std::ifstream in(*p, std::ios::binary);
    if (!in)
        return {};
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // There is no text mode here: line ends "\r\n" become "\n" by hand.
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Only the '\r' directly before a '\n' goes: "a\r\r\nb" becomes "a\r\nb", and a '\r' at
        // the very end stays.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    return text;
}

String readFileTextUtf8(const String& path)
{
    return fromUtf8(readFileText(path));
}

// A final line end adds no empty line, while empty lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<String> readLines(const String& path)
{
    std::vector<String> lines;
    const std::string text = readFileText(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Cutting before decoding works because a '\n' byte never occurs inside a multi-byte UTF-8
        // character.
        lines.push_back(fromUtf8(std::string_view(text).substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// Different sizes settle the matter without reading. Otherwise blocks of up to 512 bytes are
// compared, 1000 bytes as 512 and then 488. A file that cannot be opened or ends early throws, so
// false means a real difference.
bool filesEqual(const String& a, const String& b)
{
    FileHandle first(a, openmode::kRead);
    FileHandle second(b, openmode::kRead);
    int64_t remaining = first.size();
    if (remaining != second.size())
        return false;
    first.seek(0, 0);
    second.seek(0, 0);
    uint8_t blockA[512];
    uint8_t blockB[512];
    while (remaining > 0) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(remaining, sizeof blockA));
        first.read(blockA, n);
        second.read(blockB, n);
        if (std::memcmp(blockA, blockB, n) != 0)
            return false;
        remaining -= static_cast<int64_t>(n);
    }
    return true;
}

// The target keeps its old content until replaceFile() renames the finished temporary file over
// it. In the write step, fail hears of an Exception before it goes on to the caller; anything
// else, such as std::bad_alloc from writer, passes without that call, but the temporary file is
// removed all the same.
void writeFileAtomically(const String& path, const std::function<void(TStream&)>& writer,
                         const std::function<void(AtomicWriteStep, const Exception&)>& fail)
{
    // Replace the file a link points to, not the link; a file that may not
    // be written is refused before anything is written.
    String target;
    try {
        const std::string real = replacementTarget(checkedSystemPath(path));
        checkReplaceable(real);
        target = fromUtf8(std::string_view(real));
    } catch (const FileReplaceError& e) {
        const WinApiException error = replaceFailure(e);
        fail(AtomicWriteStep::CreateTemporary, error);
        throw error;
    }
    // A bare name has an empty parent, which createTemporaryFile() would take as the temporary
    // folder, perhaps on another file system; "." keeps the file beside the target.
    const String parent = parentPath(target);
    const String folder = parent.empty() ? String(u".") : parent;

    String temp;
    try {
        temp = createTemporaryFile(fileName(target), folder);
    } catch (const FileReplaceError& e) {
        const WinApiException error = replaceFailure(e);
        fail(AtomicWriteStep::CreateTemporary, error);
        throw error;
    } catch (const Exception& e) {
        fail(AtomicWriteStep::CreateTemporary, e);
        throw;
    }
    try {
        {
            TFileStream stream(temp, openmode::kCreateWrite);
            writer(stream);
            // A failed flush throws here, before the target has been touched.
            if (!stream.handle().flush())
                throw WinApiException(translate(u"Could not flush file: %0").arg(temp), lastWinError());
            stream.close();
        }
        // A new file gets the usual permissions; a replaced one's are kept.
        if (!pathExists(target))
            resetPermissions(temp);
        // The error is converted inside the outer try, so that the handler for Exception below
        // removes the file and calls fail.
        try {
            replaceFile(checkedSystemPath(temp), checkedSystemPath(target));
        } catch (const FileReplaceError& e) {
            throw replaceFailure(e);
        }
    } catch (const Exception& e) {
        // The file goes before fail is called, so it is gone even if fail itself throws.
        deleteFile(temp);
        fail(AtomicWriteStep::Write, e);
        throw;
    } catch (...) {
        deleteFile(temp);
        throw;
    }
}

// --- file operations --------------------------------------------------------------------

bool deleteFile(const String& path)
{
    // unlink() removes a link itself, not the file it points to, and refuses a folder.
    const std::optional<std::string> p = systemPath(path);
    return p && ::unlink(p->c_str()) == 0;
}

bool copyFile(const String& from, const String& to, bool overwrite)
{
    std::error_code ec;
    const fs::copy_options options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    const std::optional<std::string> source = systemPath(from), target = systemPath(to);
    if (!source || !target)
        return false;
    // Without overwrite an existing target is an error: the result is false and the target stays
    // as it was.
    if (!fs::copy_file(fs::path(*source), fs::path(*target), options, ec) || ec)
        return false;
    // The copy keeps the original's last-write time.
    struct stat st {};
    if (::stat(source->c_str(), &st) == 0) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ::utimensat(AT_FDCWD, target->c_str(), times, 0);
    }
    return true;
}

// A regular file with kMoveReplacing goes through replaceFile(), the rest through rename(). When
// either reports EXDEV, a regular file is copied and the source removed; a folder or link cannot
// cross file systems and gives false.
bool moveFile(const String& from, const String& to, uint32_t options)
{
    const std::optional<std::string> sourcePath = systemPath(from), targetPath = systemPath(to);
    if (!sourcePath || !targetPath)
        return false;
    const std::string& source = *sourcePath;
    struct stat st {};
    // lstat() makes a link move as a link. It is then no regular file, so kMoveReplacing has no
    // effect on it.
    if (::lstat(source.c_str(), &st) != 0)
        return false;
    const bool replacing = hasAllFlags(options, kMoveReplacing) && S_ISREG(st.st_mode);
    const std::string target = replacing ? replacementTarget(*targetPath) : *targetPath;
    // An existing folder is never replaced.
    struct stat targetStat {};
    // Noted before the move, because afterwards the target exists in either case and a new file
    // could not be told from a replaced one.
    const bool targetExists = ::stat(target.c_str(), &targetStat) == 0;
    // Equal device and inode mean that source and target are the same folder; that case goes on to
    // rename().
    if (targetExists && S_ISDIR(targetStat.st_mode) &&
        !(targetStat.st_dev == st.st_dev && targetStat.st_ino == st.st_ino)) {
        errno = EISDIR;
        return false;
    }

    bool moved = false;
    if (replacing) {
        try {
            replaceFile(source, target);
            moved = true;
        } catch (const FileReplaceError& e) {
            errno = e.code().value();
            // EXDEV is the one failure with another way left: moved stays false and the copy below
            // runs.
            if (errno != EXDEV)
                return false;
        }
    } else if (::rename(source.c_str(), target.c_str()) == 0) {
        // Write through: the moved file and both folder entries reach the disk.
        fsyncPath(target, S_ISDIR(st.st_mode));
        fsyncPath(folderOf(target), true);
        moved = true;
    } else if (errno != EXDEV || !S_ISREG(st.st_mode)) {
        return false;
    }
    if (moved) {
        // The target's folder has been synced by now, above or in replaceFile(), so only a
        // different source folder still needs it.
        if (folderOf(source) != folderOf(target))
            fsyncPath(folderOf(source), true);
    } else {
        // Across file systems: a durable copy first, then the original goes.
        if (!copyDurablyOver(source, target, replacing))
            return false;
        if (::unlink(source.c_str()) != 0)
            return false;
        fsyncPath(folderOf(source), true);
    }
    // A replaced file's permissions stay.
    if (hasAllFlags(options, kMoveResetPermissions) && !(replacing && targetExists))
        resetPermissions(fromUtf8(std::string_view(target)));
    return true;
}

bool resetPermissions(const String& path)
{
    const std::optional<std::string> utf8 = systemPath(path);
    if (!utf8)
        return false;
    const std::string& p = *utf8;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return false;
    // With a umask of 022 a folder gets 0755 and a file 0644.
    const mode_t base = S_ISDIR(st.st_mode) ? 0777 : 0666;
    return ::chmod(p.c_str(), base & ~currentUmask()) == 0;
}

bool createDirectories(const String& path)
{
    const std::optional<std::string> p = systemPath(path);
    if (path.empty() || !p)
        return false;
    std::error_code ec;
    fs::create_directories(fs::path(*p), ec);
    // create_directories() also returns false when the folder was there already, so its result is
    // not used; what counts is that a folder stands at the path afterwards.
    return !ec && fs::is_directory(fs::path(*p), ec);
}

// --- unique names and temporary files -------------------------------------------------

String getTempPath()
{
    String folder = u"/tmp";
    // TMPDIR counts only when it is an absolute path to an existing folder; otherwise "/tmp"
    // stays. The result ends in '/' either way.
    if (const char* env = std::getenv("TMPDIR"); env && env[0] == '/') {
        std::error_code ec;
        if (fs::is_directory(env, ec))
            folder = fromUtf8(env);
    }
    if (folder.back() != u'/')
        folder += u'/';
    return folder;
}

// Creates an empty file and returns its path; deleting it is up to the caller. Only the first
// three UTF-16 units of prefix go into the name, and an empty folder means getTempPath().
String createTemporaryFile(const String& prefix, const String& folder)
{
    String head = prefix.mid(0, 3);
    if (head.size() == 3 && head[2] >= 0xD800 && head[2] <= 0xDBFF)
        head.resize(2); // never split a surrogate pair
    // A '/' in the prefix would otherwise point into a subfolder.
    std::replace(head.begin(), head.end(), u'/', u'_');
    const String dir = folder.empty() ? getTempPath() : folder;
    std::string name = checkedSystemPath(joinPath(dir, head)) + "XXXXXX.tmp";
    // 4 is the length of ".tmp", which mkstemps() leaves alone while it fills in the X's before
    // it. The prefix "report" may thus give "repa1B2c3.tmp".
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        throw FileReplaceError(errno, "Cannot create a file in '" + toUtf8(dir) + "'");
    ::close(fd);
    return fromUtf8(name);
}

String GenerateTemporaryFileName(const String& prefix, const String& folder)
{
    try {
        return createTemporaryFile(prefix, folder);
    } catch (const FileReplaceError& e) {
        throw WinApiException::fileError(
            translate(u"Could not make a temporary file in \"%0\"").arg(folder.empty() ? getTempPath() : folder),
            e.code().value());
    }
}

namespace {

// A local static is built on first use, and C++ makes that thread-safe, so this works even while
// other static objects are being constructed.
std::mutex& tempFileNameMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Use the reference only while tempFileNameMutex() is held.
TempFileNameService& tempFileNameService()
{
    static TempFileNameService service;
    return service;
}

} // namespace

// An empty service brings back the built-in names of makeTempFileName().
void setTempFileNameService(TempFileNameService service)
{
    std::lock_guard lock(tempFileNameMutex());
    tempFileNameService() = std::move(service);
}

String makeTempFileName(const String& prefix)
{
    TempFileNameService service;
    {
        // A copy, so the service runs unlocked and may be replaced meanwhile.
        std::lock_guard lock(tempFileNameMutex());
        service = tempFileNameService();
    }
    if (service)
        return service(prefix);
    // This gives a name only; unlike createTemporaryFile(), it creates no file.
    return joinPath(getTempPath(), prefix + u"-" + uuidToString(uuidNew(1)) + u".tmp");
}

bool canWriteToFolder(const String& folder)
{
    const String probe = GenerateTemporaryFileName(translate(u"hxv4_test_"), folder);
    // The probe goes whatever happens below.
    RemoveOnExit cleanup(toUtf8(probe));
    // Opening the file for writing is the test; no bytes are written. The stream is declared after
    // cleanup, so it is closed before the file is unlinked.
    std::ofstream out(checkedFsPath(probe), std::ios::binary);
    if (!out.is_open())
        return false;
    out.close();
    return true;
}

// The number goes before all extensions: base "a" with extensions ".tar.gz" and n = 2 gives "a
// (2).tar.gz".
String numberedPath(const String& path, uint64_t n)
{
    String base, extensions;
    splitExtensions(path, base, extensions);
    return base + u" (" + String::number(static_cast<long long>(n)) + u")" + extensions;
}

// Numbering starts at 1 even when path itself is free, and nothing is created.
String uniqueNumberedPath(const String& path)
{
    for (uint64_t n = 1;; ++n) {
        String candidate = numberedPath(path, n);
        if (!pathExists(candidate))
            return candidate;
    }
}

namespace {

// stem + the first number from first on (three digits at least) + extension
// that names no existing file.
String firstFreeNumberedPath(const String& stem, unsigned long long first, const String& extension)
{
    for (unsigned long long n = first;; ++n) {
        String number = String::number(static_cast<long long>(n));
        // Padding sets a minimum width only: 7 becomes "007", while 1000 stays as it is.
        if (number.size() < 3)
            number.insert(0, 3 - number.size(), u'0');
        const String candidate = stem + number + extension;
        if (!pathExists(candidate))
            return candidate;
    }
}

} // namespace

// Counts on from the digits at the end of the base: "img007" starts at 8 and tries "img008", then
// "img009". A base without digits starts at 000, so "img" tries "img000" first.
String uniqueSequencePath(const String& path)
{
    String base, extensions;
    splitExtensions(path, base, extensions);
    size_t digits = 0;
    while (digits < base.size() && base[base.size() - 1 - digits] >= u'0' && base[base.size() - 1 - digits] <= u'9')
        ++digits;
    unsigned long long n = 0;
    // When the whole base consists of digits they stay part of the stem: "123" leads to "123000".
    if (digits > 0 && digits < base.size()) {
        bool ok = false;
        const unsigned long long value = base.mid(base.size() - digits).toUInt64(&ok);
        base.resize(base.size() - digits);
        // The digits are already cut off here, so a number that cannot be converted starts the
        // count again at 0.
        n = ok ? value + 1 : 0;
    }
    return firstFreeNumberedPath(base, n, extensions);
}

// --- disk space ---------------------------------------------------------------------------

bool getDiskFreeSpace(const String& folder, DiskSpace& space)
{
    struct statvfs sv {};
    const std::optional<std::string> p = systemPath(folder);
    if (!p || ::statvfs(p->c_str(), &sv) != 0)
        return false;
    // The block counts are in units of f_frsize, and the cast makes the product 64 bits wide.
    // f_bavail leaves out blocks reserved for the super-user, which f_bfree below includes.
    space.freeBytesForCaller = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
    space.totalBytes = static_cast<uint64_t>(sv.f_blocks) * sv.f_frsize;
    space.totalFreeBytes = static_cast<uint64_t>(sv.f_bfree) * sv.f_frsize;
    return true;
}

bool getFreeSpaceForCaller(const String& folder, uint64_t* count)
{
    DiskSpace space;
    if (!getDiskFreeSpace(folder, space))
        return false;
    // count may be null when the caller only wants to know whether the query works.
    if (count)
        *count = space.freeBytesForCaller;
    return true;
}

String formatByteSize(uint64_t bytes)
{
    // The integer division drops a started KiB, so sizes under 1024 bytes show as 0.00 MB. An MB
    // here is 1024 * 1024 bytes, but a GB is 1000 of those: 1073741824 bytes are 1024 MB and show
    // as 1.02 GB.
    const double mb = static_cast<double>(bytes / 1024) / 1024.0;
    if (mb >= 1000.0)
        return format(u"%1 GB").arg(doubleArg(mb / 1000.0, 'f', 2));
    return format(u"%1 MB").arg(doubleArg(mb, 'f', 2));
}

// Units go up in steps of 1024, with two decimals from KiB on: 1023 gives "1023 B" and 1536 gives
// "1.50 KiB". The unit is chosen before rounding, so 1048575 bytes still show as 1024.00 KiB.
String formatBinarySize(uint64_t bytes)
{
    constexpr uint64_t kKiB = 1024;
    constexpr uint64_t kMiB = kKiB * 1024;
    constexpr uint64_t kGiB = kMiB * 1024;
    constexpr uint64_t kTiB = kGiB * 1024;
    if (bytes < kKiB)
        return translate(u"%0 B").arg(bytes).str();
    const auto scaled = [bytes](const char16_t* pattern, uint64_t unit) {
        return translate(pattern).arg(doubleArg(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 2)).str();
    };
    if (bytes < kMiB)
        return scaled(u"%0 KiB", kKiB);
    if (bytes < kGiB)
        return scaled(u"%0 MiB", kMiB);
    if (bytes < kTiB)
        return scaled(u"%0 GiB", kGiB);
    // TiB is the largest unit, so bigger sizes just get a larger number.
    return scaled(u"%0 TiB", kTiB);
}

} // namespace zarn
