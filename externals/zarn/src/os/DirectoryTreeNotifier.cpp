#include "zarn/os/DirectoryTreeNotifier.h"
#include "zarn/base/SystemPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "zarn/base/Logger.h"

namespace zarn {

namespace {

std::string joinName(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// Absolute, without trailing slashes: sub-folder paths are built from it and
// must not depend on the current folder.
std::string rootPathOf(const std::string& path)
{
    std::string root = path;
    if (!root.empty() && root.front() != '/') {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(root, ec);
        if (!ec)
            root = absolute.native();
    }
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

bool isDirectoryPath(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

template <typename T>
bool pushUnique(std::vector<T>& items, const T& item)
{
    if (std::find(items.begin(), items.end(), item) != items.end())
        return false;
    items.push_back(item);
    return true;
}

// A folder handle that closes itself.
class DirStream {
public:
    DirStream(const std::string& path, bool followLink)
    {
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0)
            return;
        dir_ = ::fdopendir(fd);
        if (dir_ == nullptr)
            ::close(fd);
    }
    ~DirStream()
    {
        if (dir_ != nullptr)
            ::closedir(dir_);
    }
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;

    // The next sub-folder's name (links are not folders here); false at the end.
    bool nextFolder(std::string& name)
    {
        if (dir_ == nullptr)
            return false;
        while (const dirent* entry = ::readdir(dir_)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            bool folder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat info {};
                folder = ::fstatat(::dirfd(dir_), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISDIR(info.st_mode);
            }
            if (folder) {
                name = entry->d_name;
                return true;
            }
        }
        return false;
    }

private:
    DIR* dir_ = nullptr;
};

constexpr uint32_t kSubFolderFlags = IN_ONLYDIR | IN_DONT_FOLLOW;

} // namespace

InotifyCalls::~InotifyCalls() = default;

int InotifyCalls::init()
{
    return ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

int InotifyCalls::addWatch(int fd, const char* path, uint32_t mask)
{
    return ::inotify_add_watch(fd, path, mask);
}

int InotifyCalls::removeWatch(int fd, int wd)
{
    return ::inotify_rm_watch(fd, wd);
}

ssize_t InotifyCalls::read(int fd, void* buffer, std::size_t size)
{
    return ::read(fd, buffer, size);
}

const uint32_t DirectoryTreeNotifier::kChangeMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                                    IN_ATTRIB | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF;

DirectoryTreeNotifier::DirectoryTreeNotifier(std::shared_ptr<InotifyCalls> calls)
    : calls_(calls ? std::move(calls) : std::make_shared<InotifyCalls>()), buffer_(kReadSize)
{
    fd_ = calls_->init();
    if (fd_ < 0) {
        initError_ = errno;
        logging::error("Directory watcher: no inotify instance (", std::strerror(initError_),
                       "); folders cannot be watched");
    }
}

DirectoryTreeNotifier::~DirectoryTreeNotifier()
{
    // Closing the instance drops every watch at once.
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t DirectoryTreeNotifier::folderCount(uint64_t owner) const
{
    const auto it = owners_.find(owner);
    return it == owners_.end() ? 0 : it->second.wds.size();
}

DirectoryTreeNotifier::AddResult DirectoryTreeNotifier::addTree(uint64_t owner, const std::string& path)
{
    if (fd_ < 0 || path.empty() || !isSystemPath(path) || owners_.count(owner) != 0)
        return AddResult::CannotWatch;
    const std::string root = rootPathOf(path);
    // The root may be a link to a folder: that folder is what the caller named.
    const int wd = calls_->addWatch(fd_, root.c_str(), kChangeMask | IN_ONLYDIR);
    if (wd < 0) {
        if (errno != ENOSPC)
            return AddResult::CannotWatch;
        logging::warning("Directory watcher: the limit of watched folders (fs.inotify.max_user_watches) "
                         "is reached; not watching ", root);
        return AddResult::LimitReached;
    }
    Owner& record = owners_[owner];
    record.root = root;
    record.rootWd = wd;
    std::unordered_set<int> visited;
    if (!walkFrom({owner}, root, wd, true, visited)) {
        removeOwner(owner);
        logging::warning("Directory watcher: the limit of watched folders (fs.inotify.max_user_watches) "
                         "is reached; not watching ", root);
        return AddResult::LimitReached;
    }
    return AddResult::Watching;
}

bool DirectoryTreeNotifier::walkFrom(const std::vector<uint64_t>& owners, const std::string& start, int startWd,
                                     bool followStart, std::unordered_set<int>& visited)
{
    struct Pending {
        std::string path;
        bool followLink;
    };
    attach(startWd, start, owners);
    // A folder reached twice (a bind mount inside its own tree) is walked once.
    if (!visited.insert(startWd).second)
        return true;
    // Depth first without recursion: trees can be as deep as paths allow.
    std::vector<Pending> stack;
    stack.push_back({start, followStart});
    std::string name;
    while (!stack.empty()) {
        const Pending folder = std::move(stack.back());
        stack.pop_back();
        // The watch is made before the listing: whatever appears meanwhile is
        // reported by it, so no sub-folder slips between the two.
        DirStream listing(folder.path, folder.followLink);
        while (listing.nextFolder(name)) {
            std::string child = joinName(folder.path, name);
            const int wd = calls_->addWatch(fd_, child.c_str(), kChangeMask | kSubFolderFlags);
            if (wd < 0) {
                if (errno == ENOSPC)
                    return false;
                continue;  // gone meanwhile, a link, or no access
            }
            attach(wd, child, owners);
            if (visited.insert(wd).second)
                stack.push_back({std::move(child), false});
        }
    }
    return true;
}

void DirectoryTreeNotifier::attach(int wd, const std::string& path, const std::vector<uint64_t>& owners)
{
    Folder& folder = folders_[wd];
    // The newest walk knows where the folder is now.
    folder.path = path;
    for (const uint64_t owner : owners) {
        const auto it = owners_.find(owner);
        if (it == owners_.end())
            continue;
        pushUnique(folder.owners, owner);
        it->second.wds.insert(wd);
    }
}

void DirectoryTreeNotifier::detach(int wd, uint64_t owner)
{
    if (const auto record = owners_.find(owner); record != owners_.end())
        record->second.wds.erase(wd);
    const auto it = folders_.find(wd);
    if (it == folders_.end())
        return;
    auto& owners = it->second.owners;
    owners.erase(std::remove(owners.begin(), owners.end(), owner), owners.end());
    if (owners.empty()) {
        calls_->removeWatch(fd_, wd);
        folders_.erase(it);
    }
}

void DirectoryTreeNotifier::removeOwner(uint64_t owner)
{
    const auto it = owners_.find(owner);
    if (it == owners_.end())
        return;
    const std::vector<int> wds(it->second.wds.begin(), it->second.wds.end());
    for (const int wd : wds)
        detach(wd, owner);
    owners_.erase(owner);
}

void DirectoryTreeNotifier::detachSubtree(const std::string& path, const std::vector<uint64_t>& owners)
{
    const std::string prefix = path + '/';
    std::vector<int> below;
    for (const auto& [wd, folder] : folders_) {
        if (folder.path == path || folder.path.compare(0, prefix.size(), prefix) == 0)
            below.push_back(wd);
    }
    for (const int wd : below) {
        for (const uint64_t owner : owners) {
            const auto record = owners_.find(owner);
            // An owner's own root leaving is reported by the root's own events.
            if (record != owners_.end() && record->second.rootWd != wd)
                detach(wd, owner);
        }
    }
}

void DirectoryTreeNotifier::addSubtree(const std::vector<uint64_t>& owners, const std::string& path)
{
    if (owners.empty())
        return;
    const int wd = calls_->addWatch(fd_, path.c_str(), kChangeMask | kSubFolderFlags);
    bool complete = true;
    if (wd < 0) {
        complete = errno != ENOSPC;
    } else {
        std::unordered_set<int> visited;
        complete = walkFrom(owners, path, wd, false, visited);
    }
    if (!complete) {
        for (const uint64_t owner : owners)
            logLimit(owner, path);
    }
}

void DirectoryTreeNotifier::logLimit(uint64_t owner, const std::string& path)
{
    const auto it = owners_.find(owner);
    if (it == owners_.end() || it->second.limitLogged)
        return;
    it->second.limitLogged = true;
    logging::warning("Directory watcher: the limit of watched folders (fs.inotify.max_user_watches) "
                     "is reached; changes below ", path, " in ", it->second.root, " are not seen");
}

void DirectoryTreeNotifier::markChanged(uint64_t owner, DirectoryChanges& changes)
{
    pushUnique(changes.changed, owner);
}

void DirectoryTreeNotifier::markGone(uint64_t owner, DirectoryChanges& changes)
{
    markChanged(owner, changes);
    if (pushUnique(changes.gone, owner))
        removeOwner(owner);
}

void DirectoryTreeNotifier::handleEvent(int wd, uint32_t mask, const std::string& name, DirectoryChanges& changes)
{
    if ((mask & IN_Q_OVERFLOW) != 0) {
        handleOverflow(changes);
        return;
    }
    const auto it = folders_.find(wd);
    if (it == folders_.end())
        return;  // a watch removed here before its last events were read
    const std::vector<uint64_t> owners = it->second.owners;
    const std::string folderPath = it->second.path;

    if ((mask & IN_IGNORED) != 0) {
        // The kernel dropped the watch: the folder was deleted or unmounted.
        folders_.erase(it);
        for (const uint64_t owner : owners) {
            const auto record = owners_.find(owner);
            if (record == owners_.end())
                continue;
            record->second.wds.erase(wd);
            if (record->second.rootWd == wd)
                markGone(owner, changes);
        }
        return;
    }

    std::vector<uint64_t> staying;
    for (const uint64_t owner : owners) {
        markChanged(owner, changes);
        const auto record = owners_.find(owner);
        if (record == owners_.end())
            continue;
        // A root moved away is gone too, even if another folder takes its name.
        if (record->second.rootWd == wd && (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0)
            markGone(owner, changes);
        else
            staying.push_back(owner);
    }
    if ((mask & IN_ISDIR) == 0 || name.empty())
        return;
    const std::string child = joinName(folderPath, name);
    if ((mask & IN_MOVED_FROM) != 0)
        detachSubtree(child, staying);
    if ((mask & (IN_CREATE | IN_MOVED_TO)) != 0)
        addSubtree(staying, child);
}

void DirectoryTreeNotifier::handleOverflow(DirectoryChanges& changes)
{
    changes.overflowed = true;
    std::vector<uint64_t> ids;
    ids.reserve(owners_.size());
    for (const auto& entry : owners_)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    logging::warning("Directory watcher: the kernel's event queue overflowed; rescanning ", ids.size(),
                     " watched folders");
    // Events were lost: every tree may have changed, and sub-folders made
    // meanwhile are found only by walking the trees again.
    for (const uint64_t owner : ids) {
        markChanged(owner, changes);
        const auto record = owners_.find(owner);
        if (record == owners_.end())
            continue;
        const std::string root = record->second.root;
        const int rootWd = record->second.rootWd;
        const int wd = calls_->addWatch(fd_, root.c_str(), kChangeMask | IN_ONLYDIR);
        if (wd != rootWd) {
            // Another folder now has the root's name: the watched one is gone.
            if (wd >= 0 && folders_.count(wd) == 0)
                calls_->removeWatch(fd_, wd);
            markGone(owner, changes);
            continue;
        }
        std::unordered_set<int> visited;
        if (!walkFrom({owner}, root, wd, true, visited))
            logLimit(owner, root);
        // Folders not met again have gone while the events were lost.
        std::vector<int> stale;
        for (const int known : owners_.at(owner).wds) {
            if (visited.count(known) == 0)
                stale.push_back(known);
        }
        for (const int known : stale)
            detach(known, owner);
    }
}

bool DirectoryTreeNotifier::readChanges(DirectoryChanges& changes)
{
    if (fd_ < 0)
        return false;
    const ssize_t got = calls_->read(fd_, buffer_.data(), buffer_.size());
    if (got <= 0) {
        const int error = errno;
        if (got < 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR)
            logging::warning("Directory watcher: reading inotify events failed: ", std::strerror(error));
        return false;
    }
    const std::size_t total = std::min(static_cast<std::size_t>(got), buffer_.size());
    const std::size_t before = changes.changed.size();
    std::size_t offset = 0;
    std::string name;
    while (total - offset >= sizeof(inotify_event)) {
        inotify_event header;
        std::memcpy(&header, buffer_.data() + offset, sizeof header);
        const std::size_t room = total - offset - sizeof header;
        // The name's length is checked against what arrived before it is used.
        if (header.len > room)
            break;
        const char* text = buffer_.data() + offset + sizeof header;
        name.assign(text, ::strnlen(text, header.len));
        handleEvent(header.wd, header.mask, name, changes);
        offset += sizeof header + header.len;
    }
    // A root can vanish without an event of its own (a parent renamed).
    const std::vector<uint64_t> seen(changes.changed.begin() + static_cast<std::ptrdiff_t>(before),
                                     changes.changed.end());
    for (const uint64_t owner : seen) {
        const auto record = owners_.find(owner);
        if (record != owners_.end() && !isDirectoryPath(record->second.root))
            markGone(owner, changes);
    }
    return true;
}

} // namespace zarn
