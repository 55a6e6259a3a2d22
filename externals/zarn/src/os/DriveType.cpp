#include "zarn/os/DriveType.h"
#include "zarn/base/SystemPath.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <filesystem>
#include <fstream>

namespace zarn {

namespace fs = std::filesystem;

namespace {

// Filesystem magic numbers (linux/magic.h and the network filesystems' own).
constexpr int64_t kNfs = 0x6969;
constexpr int64_t kSmb = 0x517B;
constexpr int64_t kCifs = 0xFF534D42;
constexpr int64_t kSmb2 = 0xFE534D42;
constexpr int64_t kCoda = 0x73757245;
constexpr int64_t kAfs = 0x5346414F;
constexpr int64_t kCeph = 0x00C36400;
constexpr int64_t kNinePee = 0x01021997;
constexpr int64_t kFuse = 0x65735546;
constexpr int64_t kTmpfs = 0x01021994;
constexpr int64_t kRamfs = 0x858458F6;
constexpr int64_t kIso9660 = 0x9660;
constexpr int64_t kUdf = 0x15013346;

bool isPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// "1" or "0" from a sysfs flag file; empty when there is none. Reads a few
// bytes only: sysfs attributes are short.
std::optional<bool> readFlag(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char c = 0;
    if (!in || !in.get(c))
        return std::nullopt;
    if (c != '0' && c != '1')
        return std::nullopt;
    return c == '1';
}

int blockDeviceType(const DriveProbe& probe, uint64_t device)
{
    const auto dev = static_cast<dev_t>(device);
    const fs::path node = fs::path(probe.sysRoot()) / "dev" / "block" /
                          (std::to_string(major(dev)) + ":" + std::to_string(minor(dev)));
    // A partition carries no flag of its own: the whole disk above it does.
    std::optional<bool> removable = readFlag(node / "removable");
    if (!removable)
        removable = readFlag(node / ".." / "removable");
    return removable.value_or(false) ? kDriveRemovable : kDriveFixed;
}

} // namespace

DriveProbe::~DriveProbe() = default;

std::optional<DriveProbe::FileSystem> DriveProbe::fileSystem(const std::string& path) const
{
    struct statfs info {};
    struct stat status {};
    if (::statfs(path.c_str(), &info) != 0 || ::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileSystem{static_cast<int64_t>(info.f_type), static_cast<uint64_t>(status.st_dev)};
}

int driveType(const String& path) { return driveType(path, DriveProbe()); }

int driveType(const String& path, const DriveProbe& probe)
{
    if (path.size() > 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]) && !isPathSeparator(path[2]))
        return kDriveRemote;
    if (path.size() >= 2 && path[1] == u':' && path[0] < 0x80 && std::isalpha(static_cast<int>(path[0])) != 0)
        return kDriveNoRootDir;

    const std::optional<std::string> utf8 = systemPath(path);
    if (!utf8)
        return kDriveUnknown;
    std::error_code ec;
    fs::path where = fs::absolute(fs::path(*utf8), ec);
    if (ec)
        return kDriveUnknown;
    where = where.lexically_normal();
    std::optional<DriveProbe::FileSystem> found;
    // The walk ends at the root, whose parent is itself.
    for (;;) {
        found = probe.fileSystem(where.native());
        if (found || where == where.parent_path())
            break;
        where = where.parent_path();
    }
    if (!found)
        return kDriveNoRootDir;

    switch (found->magic) {
    case kNfs:
    case kSmb:
    case kCifs:
    case kSmb2:
    case kCoda:
    case kAfs:
    case kCeph:
    case kNinePee:
    // A user-space file system may sit on anything, a network share or an
    // archive: never taken for a fixed disk.
    case kFuse:
        return kDriveRemote;
    case kTmpfs:
    case kRamfs:
        return kDriveRamDisk;
    case kIso9660:
    case kUdf:
        return kDriveCdRom;
    default:
        return blockDeviceType(probe, found->device);
    }
}

} // namespace zarn
