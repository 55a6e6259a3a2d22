#include "zarn/os/FileReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zarn {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

[[noreturn]] void failWith(int error, const std::string& what)
{
    throw FileReplaceError(error, what);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string replacementTarget(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size())
            return current;
        const std::string next(link.data(), static_cast<size_t>(length));
        current = next.front() == '/' ? next : folderOf(current) + "/" + next;
    }
    return current;
}

void checkReplaceable(const std::string& target)
{
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return;
        failWith(errno, "Cannot look at '" + target + "'");
    }
    if (S_ISDIR(info.st_mode))
        failWith(EISDIR, "Cannot replace '" + target + "'");
    if ((info.st_mode & 0222) == 0)
        failWith(EACCES, "'" + target + "' is read-only");
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        failWith(errno, "'" + target + "' is read-only");
}

void replaceFile(const std::string& temporary, const std::string& target)
{
    // A link given as the target is replaced itself (the caller chose not to
    // follow it): it has no mode of its own, its folder decides.
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists || !S_ISLNK(old.st_mode))
        checkReplaceable(target);
    struct stat made {};
    if (::lstat(temporary.c_str(), &made) != 0)
        failWith(errno, "Cannot open '" + temporary + "'");
    if (!S_ISLNK(made.st_mode)) {
        const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            failWith(errno, "Cannot open '" + temporary + "'");
        int error = 0;
        std::string what;
        if (exists && S_ISREG(old.st_mode)) {
            // The owner first: changing it may clear the mode's set-id bits.
            // Only the super-user may give a file away; a group of ours is
            // kept all the same.
            if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
                ::fchown(fd, old.st_uid, old.st_gid) != 0)
                (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            if (::fchmod(fd, old.st_mode & 07777) != 0) {
                error = errno;
                what = "Cannot give '" + temporary + "' the mode of '" + target + "'";
            }
        }
        // The content is on disk before the name is.
        if (error == 0 && ::fsync(fd) != 0) {
            error = errno;
            what = "Cannot write '" + temporary + "' to disk";
        }
        if (::close(fd) != 0 && error == 0) {
            error = errno;
            what = "Cannot write '" + temporary + "'";
        }
        if (error != 0)
            failWith(error, what);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        failWith(errno, "Cannot replace '" + target + "'");
    // And the new name before we answer.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

} // namespace zarn
