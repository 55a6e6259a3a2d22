#pragma once
// Path texts and questions about what a path names. Paths follow the POSIX
// rules of std::filesystem with "/" as the separator; paths that come from
// Windows setups go through makePreferred first.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarn {

// --- path texts (no file-system access unless said) ---
String fileName(const String& path);
String fileStem(const String& path);
// The stem taken again and again: "dir/a.tar.gz" gives "a".
String fileStemAll(const String& path);
String fileExtension(const String& path);  // with its dot, or empty
String extensionNoDot(const String& path);
bool hasExtensionNoCase(const String& path, const String& extension);
String parentPath(const String& path);
// The path without its last extension.
String stemPath(const String& path);
// Appends part, inserting a separator when neither side supplies one.
String joinPath(const String& path, const String& part);
// Every "\" turned into "/".
String makePreferred(const String& path);
// The full path against the current folder, "." and ".." resolved; "" stays "".
String absolutePath(const String& path);
bool isFileUrl(const String& text);
// The local path of a "file:" URL; empty when it names no local file.
String pathFromFileUrl(const String& url);
// The "file://" URL of a path (made absolute), percent-encoded.
String fileUrlFromPath(const String& path);
// Trimmed, a file URL turned into its path, separators made preferred.
String normalisePathText(const String& text);
String normalizePathText(const String& text);
// "/" for "/a/b", "//server/" for "//server/share"; empty for relative paths.
String rootPath(const String& path);
bool hasRootPath(const String& path);
bool isRootPath(const String& path);
// Two leading slashes or backslashes.
bool isUncPath(const String& path);
// A UNC path naming a bare server ("\\server", "//server").
bool isUncServerPath(const String& path);

// --- file-system questions ---

// File-system attribute bits of FileFindInfo.
namespace fileattr {
inline constexpr uint32_t kReadOnly = 0x01;
inline constexpr uint32_t kDirectory = 0x10;
} // namespace fileattr

struct FileFindInfo {
    uint32_t attributes = 0;
    uint64_t size = 0;
    uint64_t creationTime = 0;   // file times: 100 ns ticks since 1601-01-01 UTC
    uint64_t lastWriteTime = 0;
    uint64_t lastAccessTime = 0;
};

// Looks exactly that path up (one trailing "/" removed; "*" and "?" are taken
// literally, searches go through findFiles); false when it does not exist.
bool findFileInfo(const String& path, FileFindInfo& info);
bool pathExists(const String& path);
bool directoryExists(const String& path);
// These throw std::filesystem::filesystem_error for failures other than absence.
bool isRegularFile(const String& path);
bool isDirectory(const String& path);
bool parentIsDirectory(const String& path);
String directoryOf(const String& path);
bool isReadOnlyFile(const String& path);

// Drive kinds as the system numbers them.
namespace drivetype {
inline constexpr uint32_t kUnknown = 0;
inline constexpr uint32_t kNoRootDir = 1;
inline constexpr uint32_t kRemovable = 2;
inline constexpr uint32_t kFixed = 3;
inline constexpr uint32_t kRemote = 4;
inline constexpr uint32_t kCdRom = 5;
inline constexpr uint32_t kRamDisk = 6;
} // namespace drivetype

// The kind of the file system holding the path; 0 without a root, 1 when absent.
uint32_t getDriveType(const String& path);
// Same device and inode; false when either cannot be looked up.
bool isSameFile(const String& a, const String& b);
// std::filesystem::equivalent: throws when neither path exists.
bool equivalentPaths(const String& a, const String& b);
bool isSameOrParentOf(const String& path, const String& other);

} // namespace zarn
