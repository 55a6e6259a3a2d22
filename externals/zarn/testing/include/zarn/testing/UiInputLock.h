#pragma once
// Held by a window test that moves the pointer or types through
// wxUIActionSimulator, or that depends on where the pointer is. Tests run in
// parallel on one X display share its pointer and keyboard; the lock lets
// one of them at a time drive input on a display. It nests within a process:
// an inner lock (such as the one `activate` takes) holds nothing more.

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
        if (depth_++ > 0) {
            nested_ = true;
            return;
        }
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
        --depth_;
        if (fd_ >= 0)
            ::close(fd_);
    }
    UiInputLock(const UiInputLock&) = delete;
    UiInputLock& operator=(const UiInputLock&) = delete;

    // False when the lock could not be taken; the test then runs unguarded.
    bool held() const noexcept { return nested_ || fd_ >= 0; }

private:
    // Window tests drive the toolkit from the main thread only.
    static inline int depth_ = 0;
    bool nested_ = false;
    int fd_ = -1;
};

} // namespace zarn::test
