#include "zarn/gui/wx/files/FileListThread.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <exception>

#include "zarn/base/Logger.h"
#include "zarn/base/SystemPath.h"
#include "zarn/os/Path.h"
#include "zarn/gui/wx/files/ShownFolders.h"
#include "zarn/os/ShellNode.h"
#include "zarn/text/WildcardList.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

namespace {

// A folder listing that closes itself.
class FolderStream {
public:
    explicit FolderStream(const std::string& path) : dir_(::opendir(path.c_str())) {}
    ~FolderStream()
    {
        if (dir_ != nullptr)
            ::closedir(dir_);
    }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;

    bool isOpen() const noexcept { return dir_ != nullptr; }
    const dirent* next() { return ::readdir(dir_); }
    int fd() const { return ::dirfd(dir_); }

private:
    DIR* dir_;
};

enum class ItemKind { Unreadable, Folder, File };

// Links count as what they point to; a dangling one is a file.
ItemKind kindOf(int folderFd, const dirent& item)
{
    if (item.d_type == DT_DIR)
        return ItemKind::Folder;
    if (item.d_type != DT_LNK && item.d_type != DT_UNKNOWN)
        return ItemKind::File;
    struct stat info {};
    if (::fstatat(folderFd, item.d_name, &info, 0) == 0)
        return S_ISDIR(info.st_mode) ? ItemKind::Folder : ItemKind::File;
    if (::fstatat(folderFd, item.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISLNK(info.st_mode) ? ItemKind::File : ItemKind::Unreadable;
    return ItemKind::Unreadable;
}

} // namespace

FileListThread::~FileListThread()
{
    stop();
}

int FileListThread::submit(FileListRequest request)
{
    std::lock_guard lock(mutex_);
    idCounter_ = idCounter_ == INT_MAX ? 0 : idCounter_ + 1;
    request.id = idCounter_;
    pending_ = std::move(request);
    wake_.notify_all();
    return idCounter_;
}

bool FileListThread::takeResults(int id, Entries& target)
{
    std::lock_guard lock(mutex_);
    if (id != runningId_)
        return false;
    Entries copy;
    copy.reserve(results_.size());
    for (const auto& entry : results_)
        copy.push_back(std::make_unique<FileListEntry>(*entry));
    target.swap(copy);
    return true;
}

bool FileListThread::waitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return !busy_ && pending_.id == -1; });
}

void FileListThread::setItemHook(ItemHook hook)
{
    std::lock_guard lock(mutex_);
    itemHook_ = std::move(hook);
}

void FileListThread::requestStop()
{
    std::lock_guard lock(mutex_);
    pending_ = FileListRequest();
    wake_.notify_all();
}

void FileListThread::run()
{
    setThreadName(u"FileList");
    while (isRunning()) {
        FileListRequest request;
        {
            std::unique_lock lock(mutex_);
            if (pending_.id == -1) {
                busy_ = false;
                idle_.notify_all();
                wake_.wait(lock, [this] { return pending_.id != -1 || !isRunning(); });
                if (pending_.id == -1)
                    continue;
            }
            request = std::move(pending_);
            pending_ = FileListRequest();
            results_.clear();
            busy_ = true;
            runningId_ = request.id;
        }
        try {
            listFolder(request);
        } catch (const std::exception& e) {
            // Out of memory or a broken posting: the rows stay as they were.
            logging::error("FileListThread::run: listing failed: ", e.what());
        }
    }
    std::lock_guard lock(mutex_);
    busy_ = false;
    idle_.notify_all();
}

bool FileListThread::superseded()
{
    if (!isRunning())
        return true;
    std::lock_guard lock(mutex_);
    return pending_.id != -1;
}

void FileListThread::append(std::unique_ptr<FileListEntry> entry)
{
    std::lock_guard lock(mutex_);
    results_.push_back(std::move(entry));
}

void FileListThread::postDone(int id)
{
    // The proxy holds the signal weakly: a model gone meanwhile hears nothing.
    MessageDelegateServer::instance().postCall([signal = done.proxy(), id] { signal(id); });
}

void FileListThread::listFolder(const FileListRequest& request)
{
    const bool wantFolders = request.includeFolders || request.excludeFiles;
    const bool wantFiles = !request.excludeFiles;
    ItemHook hook;
    {
        std::lock_guard lock(mutex_);
        hook = itemHook_;
    }

    if (pidl::itemCount(request.folder.get()) == 0) {
        // The root holds the places, which are folders.
        for (const ShellNode& place : shownPlaces()) {
            if (hook)
                hook(request.id);
            if (superseded())
                return;
            if (!wantFolders || !place.isBound())
                continue;
            auto entry = std::make_unique<FileListEntry>();
            entry->name = place.nameInFolder();
            entry->absolute = place.absolute();
            entry->path = place.fileSystemPath();
            entry->systemPath = place.systemPath();
            append(std::move(entry));
        }
        postDone(request.id);
        return;
    }

    const std::string folder = fileListSystemPath(request.folder);
    if (folder.empty())
        return;
    FolderStream listing(folder);
    if (!listing.isOpen())
        return;
    const WildcardList patterns(request.filter);
    const bool filtered = !patterns.patterns().empty();
    const std::string prefix = folder.back() == '/' ? folder : folder + '/';

    while (true) {
        if (hook)
            hook(request.id);
        const dirent* item = listing.next();
        if (item == nullptr) {
            postDone(request.id);
            return;
        }
        if (superseded())
            return;
        // Hidden items are never listed.
        if (item->d_name[0] == '.')
            continue;
        const ItemKind kind = kindOf(listing.fd(), *item);
        if (kind == ItemKind::Unreadable)
            continue;
        if (kind == ItemKind::Folder ? !wantFolders : !wantFiles)
            continue;
        const std::string_view raw(item->d_name);
        String name = fromUtf8(raw);
        // Folders are never filtered.
        if (kind == ItemKind::File && filtered && !patterns.matches(name))
            continue;
        auto entry = std::make_unique<FileListEntry>();
        entry->absolute = request.folder.withItem(raw);
        entry->systemPath = prefix;
        entry->systemPath += raw;
        // The path keeps the name's bytes; the name shown replaces them.
        entry->path = fromSystemPath(entry->systemPath);
        entry->name = std::move(name);
        append(std::move(entry));
    }
}

} // namespace zarn::gui::wx
