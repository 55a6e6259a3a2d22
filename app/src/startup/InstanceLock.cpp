#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

InstanceLock::InstanceLock(const zarn::String& folder, const zarn::String& name)
    : path_(zarn::joinPath(folder, name + u".lock"))
{
    zarn::createDirectories(folder);
    take();
}

InstanceLock::~InstanceLock()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a start that opened it meanwhile sees that
    // its lock is on a file that is gone, and takes a new one.
    ::unlink(zarn::toUtf8(path_).c_str());
    ::close(fd_);
}

bool InstanceLock::take()
{
    if (held())
        return true;
    const std::string file = zarn::toUtf8(path_);
    // Each round either ends or finds the file replaced by an ending holder.
    for (int round = 0; round < 16; ++round) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            error_ = zarn::fromUtf8(file + ": open: " + std::strerror(errno));
            busy_ = false;
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EINTR)
                continue;
            busy_ = code == EWOULDBLOCK;
            error_ = busy_ ? zarn::String() : zarn::fromUtf8(file + ": flock: " + std::strerror(code));
            return false;
        }
        struct stat locked{};
        struct stat named{};
        if (::fstat(fd, &locked) == 0 && ::stat(file.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            // A note left by a holder that crashed is not this one's.
            if (locked.st_size != 0 && ::ftruncate(fd, 0) != 0) {
                error_ = zarn::fromUtf8(file + ": ftruncate: " + std::strerror(errno));
                ::close(fd);
                busy_ = false;
                return false;
            }
            fd_ = fd;
            busy_ = false;
            error_.clear();
            return true;
        }
        ::close(fd);
    }
    busy_ = false;
    error_ = zarn::fromUtf8(file + ": the lock file was replaced again and again while it was taken");
    return false;
}

bool InstanceLock::setHolderNote(const zarn::String& text)
{
    if (fd_ < 0)
        return false;
    const std::string bytes = zarn::toUtf8(text.substr(0, kNoteLimit / 4));
    return ::ftruncate(fd_, 0) == 0 &&
           ::pwrite(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

zarn::String InstanceLock::holderNote() const
{
    const int fd = ::open(zarn::toUtf8(path_).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    char bytes[kNoteLimit];
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    if (got <= 0)
        return {};
    return zarn::fromUtf8(std::string(bytes, static_cast<size_t>(got)));
}

bool InstanceLock::heldElsewhere(const zarn::String& path)
{
    const int fd = ::open(zarn::toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}
