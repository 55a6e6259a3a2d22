#pragma once
// The kind of drive a path lies on, in the numbers the system's Windows-born
// callers store and compare (GetDriveTypeW's). On Linux it comes from the
// filesystem type and, for a block device, its removable flag under /sys.

#include <cstdint>
#include <optional>
#include <string>

#include "zarn/base/String.h"

namespace zarn {

enum DriveType : int {
    kDriveUnknown = 0,
    kDriveNoRootDir = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

// What driveType asks the system; tests give a fake.
class DriveProbe {
public:
    struct FileSystem {
        int64_t magic = 0; // statfs f_type
        uint64_t device = 0; // st_dev of the path
    };

    virtual ~DriveProbe();
    // The filesystem holding an existing path; empty when it does not exist.
    virtual std::optional<FileSystem> fileSystem(const std::string& path) const;
    // Where sysfs is mounted.
    virtual std::string sysRoot() const { return "/sys"; }
};

// The drive type of the path's drive. A relative path is taken from the
// current folder; a path not yet there lies on its nearest existing folder's
// drive. A drive-letter path ("C:\...") names no root here; a UNC path
// ("\\server\share") is remote.
int driveType(const String& path);
int driveType(const String& path, const DriveProbe& probe);

} // namespace zarn
