#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

InstanceLock::InstanceLock(const zarn::String& folder, const zarn::String& name)
    : path_(zarn::joinPath(folder, name + u".lock"))
{
    zarn::createDirectories(folder);
    const std::string file = zarn::toUtf8(path_);
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = zarn::fromUtf8(std::string("open: ") + std::strerror(errno));
        return;
    }
    // Never blocks for long: an instance going away holds the file exclusively
    // only while it removes it, and a stranger holding it must not stop the start.
    int result = -1;
    for (int attempt = 0; attempt < 50 && result != 0; ++attempt) {
        result = ::flock(fd_, LOCK_SH | LOCK_NB);
        if (result != 0 && errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (result != 0)
            ::usleep(10000);
    }
    if (result != 0) {
        error_ = zarn::fromUtf8(std::string("flock: ") + std::strerror(errno));
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock()
{
    if (fd_ < 0)
        return;
    // Only when no other instance shares it: the upgrade fails while one does.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        ::unlink(zarn::toUtf8(path_).c_str());
    ::close(fd_);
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
