#pragma once
// The kernel's table of mounted file systems (/proc/self/mountinfo) and what
// changed between two readings of it. A medium appears as a new mount point,
// where the system's volume notification would give a drive letter.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

struct MountEntry {
    long mountId = 0;
    long parentId = 0;
    // The folder of the file system that is mounted: "/" unless a bind mount
    // shows only part of it.
    std::string root;
    std::string mountPoint;
    std::string fsType;
    std::string source;

    bool isPartialBind() const { return root != "/"; }
    // A file system reached over the network (NFS, SMB, sshfs ...): the
    // counterpart of the system's network volume, never a display's medium.
    bool isNetwork() const;
    friend bool operator==(const MountEntry&, const MountEntry&) = default;
};

struct MountChange {
    bool mounted = false;
    std::string mountPoint;
};

// The file is outside input of unknown size: readings stop here.
inline constexpr std::size_t kMountTableMaxBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMountTableMaxEntries = 65536;

// The entries of the table's text, in order; a line that does not have the
// table's form is skipped. Octal escapes (\040 for a space) are decoded.
std::vector<MountEntry> parseMountInfo(std::string_view text);
// Decodes the table's three-digit octal escapes; anything else is kept as is.
std::string unescapeMountField(std::string_view field);
// The table of this process; empty when it cannot be read.
std::vector<MountEntry> readMountTable(const std::string& path = "/proc/self/mountinfo");

// Unmounts first (in the old order), then new mounts (in the new order). An
// entry is the same mount when its id and mount point are; bind mounts of a
// part of a file system and network file systems stand for no medium and are
// left out (reading a medium's file there could hang on a lost server).
std::vector<MountChange> diffMountTables(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after);

} // namespace zarn
