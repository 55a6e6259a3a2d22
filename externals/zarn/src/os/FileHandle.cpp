/*
 * Puts a Linux file descriptor behind Windows-style open modes, sharing refusals and error codes.
 * The path and copy constructors and both open() overloads go through openUtf8(), which opens,
 * checks, locks and, where the mode asks, empties the file before it stores fd_, so a throw leaves
 * no descriptor behind. Reads and writes loop until the whole count has passed, or throw.
 * releaseDescriptor() ends the handle's hold and deletes a delete-on-close file while the open
 * descriptor can still show that the path names it.
 */
#include "zarn/os/FileHandle.h"
#include "zarn/base/SystemPath.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Stream.h"

namespace zarn {

namespace {

// One of these bits is enough for openUtf8() to take a shared lock instead of an exclusive one.
constexpr uint32_t kShareBits = openmode::kShare | openmode::kShareNoDelete | openmode::kShareReadOnly;

// Inode numbers repeat across file systems, so only device and inode together identify a file.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

String openFailure(const String& shownPath) { return translate(u"Failed to open file '%0'").arg(shownPath); }

[[noreturn]] void throwOpenError(const String& shownPath, uint32_t code)
{
    throw WinApiException(openFailure(shownPath), code);
}

// The system's own reason: several errno values share one Windows code.
[[noreturn]] void throwOpenErrno(const String& shownPath, int err)
{
    throw WinApiException::fromErrno(openFailure(shownPath), err);
}

} // namespace

// Neither path member is set here, so a copy of this handle has to find its name through
// nameFromHandle().
FileHandle::FileHandle(const String& path, uint32_t mode) : owning_(true), mode_(mode)
{
    openUtf8(toUtf8(path), path, mode, false);
}

// The copy is a fresh open with its own lock and its own position, starting at 0, not a dup(). Its
// name comes from the stored wide path, else the narrow one, else the kernel; without a name it
// gets no descriptor.
FileHandle::FileHandle(const FileHandle& other)
{
    if (!other.isOpen())
        return;
    // A copy reopens the file for use alongside the original: it must not empty
    // the file (create-always) nor delete it later; those belong to the opener.
    const uint32_t reopenMode = other.mode_ & ~openmode::kDeleteOnClose;

    String name;
    if (!other.widePath_.empty()) {
        openUtf8(toUtf8(other.widePath_), other.widePath_, reopenMode, true);
        widePath_ = other.widePath_;
    } else if (!other.narrowPath_.empty()) {
        openUtf8(other.narrowPath_, fromUtf8(other.narrowPath_), reopenMode, true);
        narrowPath_ = other.narrowPath_;
    } else if (!(name = other.nameFromHandle()).empty()) {
        openUtf8(toUtf8(name), name, reopenMode, true);
        widePath_ = name;
    } else {
        return;
    }
    // mode_ keeps the delete-on-close bit, but deleteOnClosePath_ stays empty, and that path alone
    // decides deletion.
    mode_ = other.mode_;
    owning_ = true;
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(other.fd_), owning_(other.owning_), mode_(other.mode_), narrowPath_(std::move(other.narrowPath_)),
      widePath_(std::move(other.widePath_)), deleteOnClosePath_(std::move(other.deleteOnClosePath_))
{
    // A moved-from string has unspecified content, so the deletion path is cleared by hand; the
    // source must not delete a file it no longer holds.
    other.fd_ = -1;
    other.owning_ = false;
    other.deleteOnClosePath_.clear();
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        // The current file is let go first, which may delete it. A descriptor that is not owned is
        // overwritten and stays open.
        if (owning_)
            releaseDescriptor();
        fd_ = other.fd_;
        owning_ = other.owning_;
        mode_ = other.mode_;
        narrowPath_ = std::move(other.narrowPath_);
        widePath_ = std::move(other.widePath_);
        deleteOnClosePath_ = std::move(other.deleteOnClosePath_);
        other.fd_ = -1;
        other.owning_ = false;
        other.deleteOnClosePath_.clear();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (owning_)
        releaseDescriptor();
}

void FileHandle::open(const String& path, uint32_t mode)
{
    close();
    mode_ = mode;
    // Path and ownership are recorded only after this returns. After a throw the handle is closed
    // and has no path, though mode_ already holds the new mode.
    openUtf8(toUtf8(path), path, mode, false);
    owning_ = true;
    widePath_ = path;
}

void FileHandle::open(const std::string& narrowPath, uint32_t mode)
{
    close();
    mode_ = mode;
    openUtf8(narrowPath, fromUtf8(narrowPath), mode, false);
    owning_ = true;
    narrowPath_ = narrowPath;
}

void FileHandle::openUtf8(const std::string& utf8Path, const String& shownPath, uint32_t mode, bool reopen)
{
    const bool read = (mode & (openmode::kRead | openmode::kReadToo)) != 0;
    // A mode without a read bit counts as writing, so mode 0 opens with O_WRONLY.
    const bool write = !read || (mode & (openmode::kWrite | openmode::kCreate)) != 0;
    const bool createAlways = (mode & openmode::kCreate) != 0;
    if (!isSystemPath(utf8Path))
        throwOpenError(shownPath, winerror::kInvalidName);
    // A reopened file is someone else's: it is neither emptied nor deleted here.
    const bool deleteOnClose = (mode & openmode::kDeleteOnClose) != 0 && !reopen;

    int flags = O_CLOEXEC | (read && write ? O_RDWR : read ? O_RDONLY : O_WRONLY);
    bool truncateAfterLock = false;
    if (createAlways) {
        flags |= O_CREAT;
        truncateAfterLock = true;
    } else if (read) {
        // Reading with kWrite creates a missing file and keeps an existing one's content. Write
        // only, below, adds no O_CREAT, so a missing file fails to open.
        if (mode & openmode::kWrite)
            flags |= O_CREAT;
    } else {
        truncateAfterLock = true; // write only: an existing file is emptied
    }
    // A temporary file is ours alone: never follow a link planted on its path.
    if (deleteOnClose)
        flags |= O_NOFOLLOW;

    int fd;
    do {
        fd = ::open(utf8Path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwOpenErrno(shownPath, errno);

    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A folder opens for reading; it is no file to read.
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throwOpenErrno(shownPath, err);
    }

    // Sharing: exclusive openers take an exclusive lock, sharing openers a
    // shared one. The lock comes before any truncation so that a refused open
    // leaves the other holder's content alone.
    const int lockKind = (mode & kShareBits) ? LOCK_SH : LOCK_EX;
    // flock() locks the open file description, so two handles in one process conflict just as two
    // processes do. LOCK_NB refuses at once instead of waiting. Only a conflict stops the open;
    // where locking is not supported it goes on unlocked.
    if (::flock(fd, lockKind | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        throwOpenError(shownPath, winerror::kSharingViolation);
    }

    // ftruncate() works on regular files, so a device or pipe opened for writing skips it instead
    // of failing.
    if (truncateAfterLock && !reopen && S_ISREG(st.st_mode) && st.st_size > 0 && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        throwOpenErrno(shownPath, err);
    }

    ::posix_fadvise(fd, 0, 0, (mode & openmode::kSequential) ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM);

    fd_ = fd;
    if (deleteOnClose)
        deleteOnClosePath_ = utf8Path;
}

// isFileAt() needs the open descriptor, so the unlink comes before the close. A different file
// that has since taken the path is left alone. A second call finds fd_ at -1 and does nothing.
void FileHandle::releaseDescriptor() noexcept
{
    if (fd_ < 0)
        return;
    if (!deleteOnClosePath_.empty()) {
        if (isFileAt(deleteOnClosePath_))
            ::unlink(deleteOnClosePath_.c_str());
        deleteOnClosePath_.clear();
    }
    ::close(fd_);
    fd_ = -1;
}

// Closes the descriptor even when owning_ is false; the destructor and the move assignment are the
// places that heed it.
void FileHandle::close()
{
    narrowPath_.clear();
    widePath_.clear();
    releaseDescriptor();
}

namespace {

// Exactly count bytes through transfer (read or pread from where the bytes
// done so far end), or EReadError.
template <typename Transfer>
size_t readFully(void* buffer, size_t count, Transfer transfer)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    // A regular file delivers everything up to its end; keep asking until the
    // count is met or the end is reached.
    do {
        // POSIX leaves requests above SSIZE_MAX to the implementation, hence the cap. With count
        // 10 and a first transfer of 6 bytes, the next round asks for 4 at out + 6.
        const size_t chunk = std::min<size_t>(count - done, SSIZE_MAX);
        const ssize_t n = transfer(out + done, chunk, done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            throw EReadError(String(u"Failed to read from stream: ") + errnoLine(err), winErrorFromErrno(err));
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    } while (done < count);
    // A count of 0 passes here and returns 0. A shortfall throws, with the buffer perhaps already
    // partly filled.
    if (done < count)
        throw EReadError(String(u"Failed to read from stream: End of stream"), winerror::kReadFault);
    return done;
}

} // namespace

size_t FileHandle::read(void* buffer, size_t count)
{
    // read() moves the file position itself, so the count of bytes done is not needed.
    return readFully(buffer, count, [this](uint8_t* to, size_t n, size_t) { return ::read(fd_, to, n); });
}

size_t FileHandle::readAt(int64_t offset, void* buffer, size_t count) const
{
    return readFully(buffer, count, [this, offset](uint8_t* to, size_t n, size_t done) {
        // pread() leaves the file position alone, so the offset has to advance by the bytes
        // already done.
        return ::pread(fd_, to, n, static_cast<off_t>(offset + int64_t(done)));
    });
}

// A partial write goes on from in + done. Bytes written before a failure stay in the file.
size_t FileHandle::write(const void* buffer, size_t count)
{
    const auto* in = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    do {
        const size_t chunk = std::min<size_t>(count - done, SSIZE_MAX);
        const ssize_t n = ::write(fd_, in + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            throw EWriteError(String(u"Failed to write to stream: ") + errnoLine(err), winErrorFromErrno(err));
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    } while (done < count);
    if (done < count)
        throw EWriteError(String(u"Failed to write to stream: Did not complete write."), winerror::kWriteFault);
    return done;
}

int64_t FileHandle::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int err = errno;
        throw EReadError(translate(u"Failed to get file size: ").str() + errnoLine(err), winErrorFromErrno(err));
    }
    return static_cast<int64_t>(st.st_size);
}

int64_t FileHandle::position() const
{
    // A pipe or socket cannot seek; its position is given as 0.
    const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    return pos < 0 ? 0 : static_cast<int64_t>(pos);
}

// method is 0 from the start, 1 from the current position, 2 from the end. Seeking past the end
// succeeds and does not change the size.
bool FileHandle::seek(int64_t offset, int method)
{
    int whence;
    switch (method) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return false;
    }
    return ::lseek(fd_, static_cast<off_t>(offset), whence) >= 0;
}

// Leaves the position at offset, the new end of the file. An offset beyond the present size
// extends the file with zeros. The result tells of ftruncate() only, not of the sync.
bool FileHandle::truncate(int64_t offset)
{
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        return false;
    const bool ended = ::ftruncate(fd_, static_cast<off_t>(offset)) == 0;
    ::fsync(fd_);
    return ended;
}

bool FileHandle::clear()
{
    if (!isOpen())
        return false;
    // Without the move to the start, the next write would leave a gap of zeros before its data.
    return ::lseek(fd_, 0, SEEK_SET) == 0 && ::ftruncate(fd_, 0) == 0;
}

bool FileHandle::flush()
{
    return ::fsync(fd_) == 0;
}

String FileHandle::nameFromHandle() const
{
    if (fd_ < 0)
        return {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    // readlink() cuts a long name without an error, so a result that fills the buffer counts as
    // cut.
    if (n <= 0 || static_cast<size_t>(n) >= target.size())
        return {};
    target.resize(static_cast<size_t>(n));
    // Pipes and sockets have no path; an unlinked file's name is no longer valid.
    if (target.front() != '/' || !isFileAt(target))
        return {};
    return fromUtf8(target);
}

// lstat() looks at the path itself, so a symbolic link to the open file does not count as that
// file. A failed lookup also gives false.
bool FileHandle::isFileAt(const std::string& utf8Path) const
{
    struct stat mine {}, there {};
    return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::lstat(utf8Path.c_str(), &there) == 0 && sameFile(mine, there);
}

} // namespace zarn
