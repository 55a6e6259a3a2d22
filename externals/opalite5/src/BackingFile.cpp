#include "BackingFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"

namespace op5 {

std::string systemErrorText(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

BackingFile::BackingFile(int fd, std::string name) : fd_(fd), name_(std::move(name))
{
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        fail(OP5_E_FILE, systemErrorText("Cannot read file '" + name_ + "'", error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        fail(OP5_E_FILE, "Not a regular file: '" + name_ + "'");
    }
    size_ = static_cast<uint64_t>(info.st_size);
}

BackingFile::~BackingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::shared_ptr<BackingFile> BackingFile::openPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(OP5_E_FILE, systemErrorText("Cannot open file '" + path + "'", errno));
    return std::shared_ptr<BackingFile>(new BackingFile(fd, path));
}

std::shared_ptr<BackingFile> BackingFile::fromDescriptor(int fd)
{
    if (fd < 0)
        fail(OP5_E_FILE, "Invalid file handle");
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        fail(OP5_E_FILE, systemErrorText("Cannot use file handle " + std::to_string(fd), errno));
    return std::shared_ptr<BackingFile>(new BackingFile(copy, "handle " + std::to_string(fd)));
}

void BackingFile::readAt(uint64_t offset, void* out, size_t length) const
{
    auto* cursor = static_cast<uint8_t*>(out);
    while (length > 0) {
        const ssize_t got = ::pread(fd_, cursor, length, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(OP5_E_FILE, systemErrorText("Cannot read file '" + name_ + "'", errno));
        }
        if (got == 0)
            fail(OP5_E_CORRUPT, "File '" + name_ + "' is shorter than its contents say");
        cursor += got;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<size_t>(got);
    }
}

} // namespace op5
