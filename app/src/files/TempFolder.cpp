#include "files/TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <mutex>
#include <system_error>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/os/DriveType.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace vantic::files {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kSubFolderName[] = u"ZVSTMP-CD9A7FEB-30B2-4506-9CF4-3CD5626BD0B6";
// Instance folders are named with this prefix and hold this lock file.
constexpr char kInstancePrefix[] = "instance-";
constexpr char kInstanceLock[] = ".instance.lock";
constexpr uint64_t kRecommendedFreeBytes = 2'000'000'000ULL;

fs::path nativePath(const zarn::String& path) { return fs::path(zarn::toUtf8(path)); }

std::mutex& accessMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct BaseAccess {
    std::function<zarn::String()> get;
    std::function<void(const zarn::String&)> set;
};

BaseAccess& baseAccess()
{
    static BaseAccess access;
    return access;
}

std::shared_ptr<TempFolderEnvironment>& installedEnvironment()
{
    static std::shared_ptr<TempFolderEnvironment> environment;
    return environment;
}

// The lock file of every instance folder this process made, held open (and
// locked) until the process ends; keyed by the folder.
std::map<zarn::String, int>& heldFolders()
{
    static std::map<zarn::String, int> folders;
    return folders;
}

// Takes the instance lock in folder; -1 when another process holds it or the
// file cannot be opened.
int lockInstanceFolder(const fs::path& folder)
{
    const fs::path lock = folder / kInstanceLock;
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folder's lock file is still the one this process locked.
bool stillHeld(const fs::path& folder, int fd)
{
    struct stat held {};
    struct stat current {};
    return ::fstat(fd, &held) == 0 && ::stat((folder / kInstanceLock).c_str(), &current) == 0 &&
           held.st_dev == current.st_dev && held.st_ino == current.st_ino;
}

bool isInstanceFolderName(const std::string& name) { return name.rfind(kInstancePrefix, 0) == 0; }

// Where the sub-folder is or would be; empty without a base.
zarn::String wantedSubFolder()
{
    const zarn::String base = tempBaseFolder();
    return base.empty() ? zarn::String() : zarn::joinPath(base, tempSubFolderName());
}

// The paragraph of the check that says why the sub-folder cannot be used;
// empty when it can.
zarn::String subFolderProblem(const zarn::String& sub)
{
    using Privacy = TempFolderEnvironment::Privacy;
    TempFolderEnvironment& environment = tempFolderEnvironment();
    const Privacy privacy = sub.empty() ? Privacy::Missing : environment.folderPrivacy(sub);
    const char16_t* refusal = nullptr;
    switch (privacy) {
    case Privacy::Private:
        if (environment.isDirectory(sub))
            return {};
        [[fallthrough]];
    case Privacy::Missing:
        return zarn::translate(u"Could not create temporary sub folder.\n\n").str();
    case Privacy::NotAFolder:
        refusal = u"Temporary sub folder is a link or a file, so it is not used:\n%0\n\n";
        break;
    case Privacy::OtherOwner:
        refusal = u"Temporary sub folder belongs to another user, so it is not used:\n%0\n\n";
        break;
    case Privacy::OpenToOthers:
        refusal = u"Temporary sub folder is open to other users, so it is not used:\n%0\n\n";
        break;
    }
    return zarn::translate(refusal).arg(sub).str();
}

} // namespace

TempFolderEnvironment::~TempFolderEnvironment() = default;

zarn::String TempFolderEnvironment::configuredBase() const
{
    std::lock_guard lock(accessMutex());
    return baseAccess().get ? baseAccess().get() : zarn::String();
}

void TempFolderEnvironment::setConfiguredBase(const zarn::String& folder)
{
    std::function<void(const zarn::String&)> set;
    {
        std::lock_guard lock(accessMutex());
        set = baseAccess().set;
    }
    if (set)
        set(folder);
}

zarn::String TempFolderEnvironment::systemTempPath() const
{
    try {
        return zarn::getTempPath();
    } catch (const std::exception&) {
        return {};
    }
}

bool TempFolderEnvironment::isDirectory(const zarn::String& path) const
{
    std::error_code error;
    return !path.empty() && fs::is_directory(nativePath(path), error);
}

bool TempFolderEnvironment::createDirectories(const zarn::String& path) const
{
    return !path.empty() && zarn::createDirectories(path);
}

bool TempFolderEnvironment::makePrivateFolder(const zarn::String& path) const
{
    return !path.empty() && (::mkdir(zarn::toUtf8(path).c_str(), 0700) == 0 || errno == EEXIST);
}

TempFolderEnvironment::Privacy TempFolderEnvironment::folderPrivacy(const zarn::String& path) const
{
    struct stat info {};
    if (path.empty() || ::lstat(zarn::toUtf8(path).c_str(), &info) != 0)
        return Privacy::Missing;
    if (!S_ISDIR(info.st_mode))
        return Privacy::NotAFolder;
    if (info.st_uid != ::geteuid())
        return Privacy::OtherOwner;
    return (info.st_mode & 0077) != 0 ? Privacy::OpenToOthers : Privacy::Private;
}

bool TempFolderEnvironment::canWriteToFolder(const zarn::String& folder) const
{
    // A folder that holds no probe file (missing, or on a file system that
    // takes none) is one the check reports, not a reason to stop the program.
    try {
        return zarn::canWriteToFolder(folder);
    } catch (const zarn::Exception& e) {
        zarn::logging::warning("TempFolderEnvironment::canWriteToFolder: \"", folder, "\": ", e.message());
        return false;
    }
}

std::optional<uint64_t> TempFolderEnvironment::freeSpace(const zarn::String& folder) const
{
    uint64_t count = 0;
    if (!zarn::getFreeSpaceForCaller(folder, &count))
        return std::nullopt;
    return count;
}

int TempFolderEnvironment::driveType(const zarn::String& folder) const { return zarn::driveType(folder); }

void setConfiguredTempBaseAccess(std::function<zarn::String()> get, std::function<void(const zarn::String&)> set)
{
    std::lock_guard lock(accessMutex());
    baseAccess() = {std::move(get), std::move(set)};
}

void setTempFolderEnvironment(std::shared_ptr<TempFolderEnvironment> environment)
{
    std::lock_guard lock(accessMutex());
    installedEnvironment() = std::move(environment);
}

TempFolderEnvironment& tempFolderEnvironment()
{
    static TempFolderEnvironment fallback;
    std::lock_guard lock(accessMutex());
    // Callers keep the reference only for one call; tests install and remove
    // environments between calls, not during them.
    return installedEnvironment() ? *installedEnvironment() : fallback;
}

zarn::String configuredTempBaseFolder()
{
    TempFolderEnvironment& environment = tempFolderEnvironment();
    const zarn::String base = environment.configuredBase();
    if (base.empty())
        return {};
    if (!environment.isDirectory(base))
        environment.createDirectories(base);
    return environment.isDirectory(base) ? base : zarn::String();
}

zarn::String tempBaseFolder()
{
    zarn::String base = configuredTempBaseFolder();
    if (!base.empty())
        return base;
    TempFolderEnvironment& environment = tempFolderEnvironment();
    base = environment.systemTempPath();
    if (!base.empty())
        environment.createDirectories(base);
    return base;
}

zarn::String tempSubFolderName()
{
    return zarn::String(kSubFolderName) + u"-" + zarn::fromUtf8(std::to_string(::geteuid()));
}

zarn::String tempSubFolderPath()
{
    const zarn::String sub = wantedSubFolder();
    if (sub.empty())
        return {};
    TempFolderEnvironment& environment = tempFolderEnvironment();
    if (environment.folderPrivacy(sub) == TempFolderEnvironment::Privacy::Missing)
        environment.makePrivateFolder(sub);
    // Another user's folder, or one others may enter, would hand them our files.
    if (!environment.isDirectory(sub) || environment.folderPrivacy(sub) != TempFolderEnvironment::Privacy::Private)
        return {};
    return sub;
}

zarn::String checkTempFolder()
{
    TempFolderEnvironment& environment = tempFolderEnvironment();
    const zarn::String base = configuredTempBaseFolder();
    tempSubFolderPath();
    // The checks look at the folder itself, also when it is refused.
    const zarn::String sub = wantedSubFolder();
    zarn::String text;
    if (base.empty()) {
        const zarn::String raw = environment.configuredBase();
        if (!raw.empty()) {
            text += zarn::translate(u"Base temporary folder path is invalid or inaccessible:\n").str();
            text += raw;
            text += u"\n\n";
        }
    }
    text += subFolderProblem(sub);
    // The write probe stays out of a refused folder: through a link it would
    // create a file wherever the link points, in another user's it would
    // leave ours there.
    const TempFolderEnvironment::Privacy privacy =
        sub.empty() ? TempFolderEnvironment::Privacy::Missing : environment.folderPrivacy(sub);
    const bool refused = privacy != TempFolderEnvironment::Privacy::Private &&
                         privacy != TempFolderEnvironment::Privacy::Missing;
    if (!refused && !environment.canWriteToFolder(sub))
        text += zarn::translate(u"Temporary folder is not writable.\n\n").str();
    const std::optional<uint64_t> free = environment.freeSpace(sub);
    if (!free)
        text += zarn::translate(u"Could not query free space in folder.\n\n").str();
    if (free.value_or(0) < kRecommendedFreeBytes)
        text += zarn::translate(u"Temporary folder has less than the recommended 2GB of free space.\n\n").str();
    // A RAM disk (tmpfs) is local and fast: only removable, remote, optical and
    // unknown drives are warned about.
    const int drive = environment.driveType(sub);
    if (drive != zarn::kDriveFixed && drive != zarn::kDriveRamDisk)
        text += zarn::translate(u"Temporary folder does not appear to be on a fixed disk.\n"
                                u"It is recommended that you use a fast, fixed local disk.\n\n")
                    .str();
    while (!text.empty() && text.back() == u'\n')
        text.pop_back();
    return text;
}

zarn::String tempFolderPath()
{
    const zarn::String sub = tempSubFolderPath();
    if (sub.empty())
        return {};
    std::lock_guard lock(accessMutex());
    auto& held = heldFolders();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (zarn::parentPath(it->first) != sub)
            continue;
        if (stillHeld(nativePath(it->first), it->second))
            return it->first;
        // Removed behind our back (a cleaner, a user): make a new one.
        ::close(it->second);
        held.erase(it);
        break;
    }
    // Another instance's clean-up may remove a folder between its making and
    // its locking: try again with a new name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        zarn::Uuid uuid;
        if (!zarn::uuidCreate(uuid))
            return {};
        const std::string name =
            kInstancePrefix + std::to_string(::getpid()) + "-" + zarn::uuidToStdString(uuid).substr(0, 8);
        const zarn::String folder = zarn::joinPath(sub, zarn::fromUtf8(name));
        std::error_code error;
        fs::create_directories(nativePath(folder), error);
        if (error)
            continue;
        const int fd = lockInstanceFolder(nativePath(folder));
        if (fd < 0)
            continue;
        held.emplace(folder, fd);
        return folder;
    }
    return {};
}

void deleteTempFiles()
{
    try {
        zarn::logging::info("APP_DeleteTempFiles");
        const zarn::String sub = tempSubFolderPath();
        // Never a path that is not our own sub-folder: an empty or odd path must
        // not turn into the deletion of its parent.
        if (sub.empty() || zarn::fileName(sub) != tempSubFolderName())
            return;
        std::error_code error;
        for (fs::directory_iterator entry(nativePath(sub), error), end; !error && entry != end;
             entry.increment(error)) {
            const fs::path path = entry->path();
            std::error_code ignored;
            if (entry->is_directory(ignored) && isInstanceFolderName(path.filename().string())) {
                const int fd = lockInstanceFolder(path);
                if (fd < 0)
                    continue; // a live instance holds it (or this one)
                fs::remove_all(path, ignored);
                ::close(fd);
            } else {
                fs::remove_all(path, ignored);
            }
        }
    } catch (...) {
        // Clean-up at start must never stop the program.
    }
}

zarn::String makeTempFileName(const zarn::String& prefix)
{
    const zarn::String folder = tempFolderPath();
    if (folder.empty()) {
        zarn::String text = zarn::translate(u"Failed to generate temporary file name").str();
        zarn::String why = subFolderProblem(wantedSubFolder());
        while (!why.empty() && why.back() == u'\n')
            why.pop_back();
        if (!why.empty())
            text += zarn::String(u"\n\n") + why;
        throw zarn::Exception(text);
    }
    tempFolderEnvironment().createDirectories(folder);
    zarn::Uuid uuid;
    if (!zarn::uuidCreate(uuid))
        throw zarn::Exception(zarn::translate(u"Failed to generate temporary file name").str());
    return zarn::joinPath(folder, prefix + u"-" + zarn::uuidToString(uuid) + u".tmp");
}

} // namespace vantic::files
