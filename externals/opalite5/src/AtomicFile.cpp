#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"

namespace op5 {

namespace {

constexpr size_t kBufferSize = 1 << 20;
std::atomic<uint64_t> temporaryCounter{0};

[[noreturn]] void writeFailure(const std::string& what, int error)
{
    fail(OP5_E_WRITE, systemErrorText(what, error));
}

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

} // namespace

AtomicFile::AtomicFile(const std::string& target) : target_(target)
{
    if (target.empty())
        fail(OP5_E_WRITE, "No file name to save to");
    // A link is replaced at the file it points to, not turned into a file.
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(target.c_str(), resolved))
            target_ = resolved;
    }
    folder_ = folderOf(target_);
    const std::string base = baseOf(target_);
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = folder_ + "/." + base + ".~op5-" + std::to_string(::getpid()) + "-" +
                     std::to_string(temporaryCounter.fetch_add(1));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt > 100))
            writeFailure("Cannot create a file in '" + folder_ + "'", errno);
    }
    if (::stat(target_.c_str(), &info) == 0)
        (void)::fchmod(fd_, info.st_mode & 07777);
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_)
        ::unlink(temporary_.c_str());
}

void AtomicFile::writeAll(const uint8_t* bytes, size_t length)
{
    while (length > 0) {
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
    buffer_.clear();
}

void AtomicFile::write(const void* bytes, size_t length)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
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

void AtomicFile::sync()
{
    flushBuffer();
    if (::fsync(fd_) != 0)
        writeFailure("Cannot write '" + target_ + "' to disk", errno);
}

void AtomicFile::commit()
{
    sync();
    if (::close(fd_) != 0) {
        fd_ = -1;
        writeFailure("Cannot write '" + target_ + "'", errno);
    }
    fd_ = -1;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        writeFailure("Cannot replace '" + target_ + "'", errno);
    committed_ = true;
    // The rename itself must reach the disk too.
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

} // namespace op5
