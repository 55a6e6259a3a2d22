#include "zarncom/install/EcuInstallLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "zarn/base/Format.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarncom/calibration/CalibrationException.h"

namespace zarncom {

EcuInstallLock& EcuInstallLock::instance()
{
    static EcuInstallLock lock;
    return lock;
}

void EcuInstallLock::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    if (owner_.load(std::memory_order_acquire) == self) {
        ++depth_;
        return;
    }
    mutex_.lock();
    owner_.store(self, std::memory_order_release);
    depth_ = 1;
}

void EcuInstallLock::unlock()
{
    if (--depth_ == 0) {
        owner_.store(std::thread::id(), std::memory_order_release);
        mutex_.unlock();
    }
}

bool EcuInstallLock::heldByCaller() const noexcept
{
    return owner_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

ManifestFileLock::~ManifestFileLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ManifestFileLock::acquire()
{
    if (depth_++ > 0)
        return;
    const std::string path = zarn::toUtf8(path_);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A folder removed while the program runs is made again.
    if (fd < 0 && errno == ENOENT && zarn::createDirectories(zarn::parentPath(path_)))
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    int result = fd < 0 ? -1 : 0;
    if (result == 0) {
        do
            result = ::flock(fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
    }
    if (result != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        depth_ = 0;
        throw SetupFailure(zarn::translate(u"Could not lock the ECU installations file %0: %1")
                               .arg(path_)
                               .arg(zarn::fromUtf8(std::strerror(error)))
                               .str());
    }
    fd_ = fd;
}

void ManifestFileLock::release() noexcept
{
    if (depth_ == 0 || --depth_ > 0)
        return;
    // Closing the descriptor drops the lock.
    ::close(fd_);
    fd_ = -1;
}

} // namespace zarncom
