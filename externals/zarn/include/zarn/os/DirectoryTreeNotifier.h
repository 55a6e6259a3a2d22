#pragma once
// Change notification over whole folder trees with one inotify instance: one
// watch per folder of a tree, sub-folders that appear later added as they are
// seen. Owners (numbers chosen by the caller) each watch one tree; trees may
// overlap and share the kernel's watches. Not thread-safe: the caller locks.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zarn {

// The kernel calls the notifier makes; tests put failures in between. Each
// behaves as the system call of the same name (-1 and errno on failure).
class InotifyCalls {
public:
    virtual ~InotifyCalls();
    virtual int init();  // inotify_init1(IN_NONBLOCK | IN_CLOEXEC)
    virtual int addWatch(int fd, const char* path, uint32_t mask);
    virtual int removeWatch(int fd, int wd);
    virtual ssize_t read(int fd, void* buffer, std::size_t size);
};

// What one read of the kernel's queue found.
struct DirectoryChanges {
    // Owners with a change in their tree, each once, in the order seen.
    std::vector<uint64_t> changed;
    // Owners whose folder is gone (deleted, moved away, unmounted); they are
    // also in changed, and their watches are removed already.
    std::vector<uint64_t> gone;
    // The kernel's queue overflowed: every owner is in changed.
    bool overflowed = false;

    void clear()
    {
        changed.clear();
        gone.clear();
        overflowed = false;
    }
};

class DirectoryTreeNotifier {
public:
    enum class AddResult {
        Watching,
        // Missing, not a folder, no access, or no inotify instance.
        CannotWatch,
        // The system's limit of watches (fs.inotify.max_user_watches) is reached.
        LimitReached,
    };

    // The events that count as a change: names, sizes, attributes, writes.
    static const uint32_t kChangeMask;
    // Bytes asked for by one read.
    static constexpr std::size_t kReadSize = 64 * 1024;

    explicit DirectoryTreeNotifier(std::shared_ptr<InotifyCalls> calls = {});
    DirectoryTreeNotifier(const DirectoryTreeNotifier&) = delete;
    DirectoryTreeNotifier& operator=(const DirectoryTreeNotifier&) = delete;
    ~DirectoryTreeNotifier();

    // The descriptor to poll for reading; -1 when no instance could be made
    // (every add then gives CannotWatch).
    int fd() const noexcept { return fd_; }
    // errno of a failed instance creation, else 0.
    int initError() const noexcept { return initError_; }

    // Watches path (a symbolic link to a folder is taken as that folder) and
    // every folder below it, links not followed. On failure nothing of the
    // owner is left. An owner watches one tree: a second add for it fails.
    AddResult addTree(uint64_t owner, const std::string& path);
    // Drops the owner's tree; watches no other owner uses are removed.
    void removeOwner(uint64_t owner);
    bool hasOwner(uint64_t owner) const { return owners_.count(owner) != 0; }

    // Reads once what the kernel has queued (without waiting) and adds to
    // changes what it means; returns false when nothing was there to read.
    bool readChanges(DirectoryChanges& changes);

    // Kernel watches held, for all owners.
    std::size_t watchCount() const noexcept { return folders_.size(); }
    // Folders of one owner's tree; 0 for an unknown owner.
    std::size_t folderCount(uint64_t owner) const;

private:
    struct Folder {
        std::string path;  // where the folder was last seen
        std::vector<uint64_t> owners;
    };
    struct Owner {
        std::string root;
        int rootWd = -1;
        std::unordered_set<int> wds;
        bool limitLogged = false;
    };

    // Records for owners the folder start (already watched as startWd) and
    // watches every folder below it, noting each in visited; false when the
    // watch limit stopped the walk.
    bool walkFrom(const std::vector<uint64_t>& owners, const std::string& start, int startWd, bool followStart,
                  std::unordered_set<int>& visited);
    void attach(int wd, const std::string& path, const std::vector<uint64_t>& owners);
    void detach(int wd, uint64_t owner);
    // Drops for owners the folder at path and every folder recorded below it.
    void detachSubtree(const std::string& path, const std::vector<uint64_t>& owners);
    void handleEvent(int wd, uint32_t mask, const std::string& name, DirectoryChanges& changes);
    void handleOverflow(DirectoryChanges& changes);
    void addSubtree(const std::vector<uint64_t>& owners, const std::string& path);
    void markChanged(uint64_t owner, DirectoryChanges& changes);
    void markGone(uint64_t owner, DirectoryChanges& changes);
    void logLimit(uint64_t owner, const std::string& path);

    std::shared_ptr<InotifyCalls> calls_;
    int fd_ = -1;
    int initError_ = 0;
    std::unordered_map<int, Folder> folders_;
    std::unordered_map<uint64_t, Owner> owners_;
    std::vector<char> buffer_;
};

} // namespace zarn
