#pragma once
// Held by a window test that moves the pointer or types through
// wxUIActionSimulator, or that depends on where the pointer is. Tests run in
// parallel on one X display share its pointer and keyboard; the lock lets
// one of them at a time drive input on a display.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zarn::test {

class UiInputLock {
public:
    UiInputLock()
    {
        std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
        for (char& c : display)
            if (c == '/' || c == ':')
                c = '_';
        const std::string path = "/tmp/zarn-ui-input" + display + ".lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Only a signal ends the wait early; any other failure leaves the test unguarded
        // rather than spinning.
        int rc = -1;
        while (fd_ >= 0 && (rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (fd_ >= 0 && rc != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~UiInputLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    UiInputLock(const UiInputLock&) = delete;
    UiInputLock& operator=(const UiInputLock&) = delete;

    // False when the lock could not be taken; the test then runs unguarded.
    bool held() const noexcept { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace zarn::test
