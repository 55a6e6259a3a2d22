#include "zarn/os/Path.h"
#include "zarn/base/SystemPath.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <fcntl.h>

#include "zarn/os/Files.h"

namespace fs = std::filesystem;

namespace zarn {

namespace {

fs::path toFs(const String& s)
{
    return fs::path(toUtf8(s));
}

String fromFs(const fs::path& p)
{
    return fromUtf8(p.native());
}

bool isSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool startsWithNoCase(const std::string& s, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

bool fillInfo(const std::string& utf8Path, FileFindInfo& info)
{
    struct statx stx {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    // A dangling link is still an entry of its folder.
    if (::statx(AT_FDCWD, utf8Path.c_str(), 0, mask, &stx) != 0 &&
        ::statx(AT_FDCWD, utf8Path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &stx) != 0)
        return false;
    const bool dir = S_ISDIR(stx.stx_mode);
    info.attributes = 0;
    if (dir)
        info.attributes |= fileattr::kDirectory;
    if (!(stx.stx_mode & S_IWUSR))
        info.attributes |= fileattr::kReadOnly;
    info.size = dir ? 0 : stx.stx_size;
    const auto& birth = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_ctime;
    info.creationTime = fileTimeFromUnix(birth.tv_sec, birth.tv_nsec);
    info.lastWriteTime = fileTimeFromUnix(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    info.lastAccessTime = fileTimeFromUnix(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
    return true;
}

// The file-system type name of the mount holding a canonical path.
std::string mountTypeOf(const std::string& canonical)
{
    std::ifstream mounts("/proc/self/mounts");
    std::string line, best, bestType;
    auto unescape = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 3 < s.size()) {
                const std::string oct = s.substr(i + 1, 3);
                if (oct.size() == 3 && std::all_of(oct.begin(), oct.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                    out += static_cast<char>(std::stoi(oct, nullptr, 8));
                    i += 3;
                    continue;
                }
            }
            out += s[i];
        }
        return out;
    };
    while (std::getline(mounts, line)) {
        const size_t a = line.find(' ');
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        const size_t c = b == std::string::npos ? b : line.find(' ', b + 1);
        if (c == std::string::npos)
            continue;
        const std::string point = unescape(line.substr(a + 1, b - a - 1));
        const bool inside = point == "/" || canonical == point ||
                            (canonical.size() > point.size() && canonical.compare(0, point.size(), point) == 0 &&
                             canonical[point.size()] == '/');
        if (inside && point.size() >= best.size()) {
            best = point;
            bestType = line.substr(b + 1, c - b - 1);
        }
    }
    return bestType;
}

uint32_t classifyFileSystem(const std::string& canonical, long magic)
{
    switch (static_cast<unsigned long>(magic) & 0xFFFFFFFFul) {
    case 0x6969:     // nfs
    case 0x517B:     // smb
    case 0xFF534D42: // cifs
    case 0xFE534D42: // smb2
    case 0x73757245: // coda
    case 0x5346414F: // afs
    case 0x00C36400: // ceph
    case 0x01021997: // 9p
        return drivetype::kRemote;
    case 0x9660:     // iso9660
    case 0x15013346: // udf
        return drivetype::kCdRom;
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
        return drivetype::kRamDisk;
    case 0x4D44:     // vfat
    case 0x2011BAB0: // exfat
        if (canonical.rfind("/media/", 0) == 0 || canonical.rfind("/run/media/", 0) == 0)
            return drivetype::kRemovable;
        return drivetype::kFixed;
    case 0x65735546: { // fuse: the mount table tells what lies behind it
        const std::string type = mountTypeOf(canonical);
        static const char* const remote[] = {"fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.smbnetfs",
                                             "fuse.curlftpfs"};
        for (const char* r : remote)
            if (type == r)
                return drivetype::kRemote;
        return drivetype::kFixed;
    }
    default:
        return drivetype::kFixed;
    }
}

} // namespace

// --- path texts ---------------------------------------------------------------

String fileName(const String& path)
{
    return fromFs(toFs(path).filename());
}

String fileStem(const String& path)
{
    return fromFs(toFs(path).stem());
}

String fileStemAll(const String& path)
{
    fs::path name = toFs(path).filename();
    for (;;) {
        fs::path stem = name.stem();
        if (stem.native().size() == name.native().size())
            return fromFs(stem);
        name = std::move(stem);
    }
}

String fileExtension(const String& path)
{
    return fromFs(toFs(path).extension());
}

String extensionNoDot(const String& path)
{
    const String ext = fileExtension(path);
    return ext.empty() ? ext : ext.mid(1);
}

bool hasExtensionNoCase(const String& path, const String& extension)
{
    return toLower(extensionNoDot(path)) == toLower(extension);
}

String parentPath(const String& path)
{
    return fromFs(toFs(path).parent_path());
}

String stemPath(const String& path)
{
    return fromFs(toFs(path).replace_extension());
}

String joinPath(const String& path, const String& part)
{
    if (path.empty())
        return part;
    if (part.empty())
        return path;
    if (path.back() == u'/' || part.front() == u'/')
        return path + part;
    return path + u'/' + part;
}

String makePreferred(const String& path)
{
    String out = path;
    std::replace(out.begin(), out.end(), u'\\', u'/');
    return out;
}

String absolutePath(const String& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    fs::path full = fs::absolute(toFs(path), ec);
    if (ec)
        return path;
    return fromFs(full.lexically_normal());
}

bool isFileUrl(const String& text)
{
    return startsWith(text, u"file://") || toLower(text.mid(0, 5)) == u"file:";
}

String pathFromFileUrl(const String& url)
{
    const std::string text = toUtf8(url);
    if (!startsWithNoCase(text, "file:"))
        return {};
    std::string rest = text.substr(5);
    const size_t end = rest.find_first_of("?#");
    if (end != std::string::npos)
        rest.resize(end);
    if (rest.rfind("//", 0) == 0) {
        const size_t slash = rest.find('/', 2);
        if (slash == std::string::npos)
            return {};
        const std::string host = rest.substr(2, slash - 2);
        if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
            return {};
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest.front() != '/')
        return {};
    std::string decoded;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            i += 2;
        } else {
            decoded += rest[i];
        }
    }
    if (decoded.find('\0') != std::string::npos)
        return {};
    return fromUtf8(decoded);
}

String fileUrlFromPath(const String& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : toUtf8(absolutePath(path))) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return fromUtf8(out);
}

String normalisePathText(const String& text)
{
    String out = trim(text);
    if (isFileUrl(out))
        out = pathFromFileUrl(out);
    return makePreferred(out);
}

String normalizePathText(const String& text) { return normalisePathText(text); }

String rootPath(const String& path)
{
    // "//server/..." keeps its network root name, as the path rules allow.
    if (path.size() > 2 && path[0] == u'/' && path[1] == u'/' && path[2] != u'/') {
        const size_t slash = path.find(u'/', 2);
        return slash == String::npos ? String() : path.mid(0, slash + 1);
    }
    if (!path.empty() && path[0] == u'/')
        return String(u"/");
    return {};
}

bool hasRootPath(const String& path)
{
    return !rootPath(path).empty();
}

bool isRootPath(const String& path)
{
    const String root = rootPath(path);
    return !root.empty() && root == path;
}

bool isUncPath(const String& path)
{
    return startsWith(path, u"\\\\") || startsWith(path, u"//");
}

bool isUncServerPath(const String& path)
{
    if (!isUncPath(path))
        return false;
    size_t i = 0;
    while (i < path.size() && (isSeparator(path[i]) || path[i] == u'?'))
        ++i;
    return std::none_of(path.begin() + static_cast<std::ptrdiff_t>(i), path.end(), isSeparator);
}

// --- file-system questions ------------------------------------------------------

bool findFileInfo(const String& path, FileFindInfo& info)
{
    if (path.empty())
        return false;
    std::optional<std::string> utf8 = systemPath(path);
    if (!utf8)
        return false;
    std::string& p = *utf8;
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();

    // "*" and "?" are ordinary name characters: the path names one entry, never a pattern.
    return fillInfo(p, info);
}

bool pathExists(const String& path)
{
    try {
        FileFindInfo info;
        if (findFileInfo(path, info))
            return true;
        return isRootPath(path) && systemPath(path) && fs::exists(toFs(path));
    } catch (...) {
        return false;
    }
}

bool directoryExists(const String& path)
{
    FileFindInfo info;
    if (findFileInfo(path, info))
        return (info.attributes & fileattr::kDirectory) != 0;
    return isRootPath(path) && systemPath(path) && fs::is_directory(toFs(path));
}

bool isRegularFile(const String& path)
{
    const std::optional<std::string> p = systemPath(path);
    return p && fs::is_regular_file(*p);
}

bool isDirectory(const String& path)
{
    const std::optional<std::string> p = systemPath(path);
    return p && fs::is_directory(*p);
}

bool parentIsDirectory(const String& path)
{
    return isDirectory(parentPath(path));
}

String directoryOf(const String& path)
{
    return isDirectory(path) ? path : parentPath(path);
}

bool isReadOnlyFile(const String& path)
{
    FileFindInfo info;
    return isRegularFile(path) && findFileInfo(path, info) && (info.attributes & fileattr::kReadOnly) != 0;
}

uint32_t getDriveType(const String& path)
{
    if (rootPath(path).empty())
        return drivetype::kUnknown;
    const std::optional<std::string> utf8 = systemPath(path);
    struct statfs sf {};
    if (!utf8 || ::statfs(utf8->c_str(), &sf) != 0)
        return drivetype::kNoRootDir;
    const std::string& p = *utf8;
    std::error_code ec;
    fs::path canonical = fs::canonical(fs::path(p), ec);
    return classifyFileSystem(ec ? p : canonical.native(), static_cast<long>(sf.f_type));
}

bool isSameFile(const String& a, const String& b)
{
    struct stat sa {}, sb {};
    const std::optional<std::string> first = systemPath(a), second = systemPath(b);
    return first && second && ::stat(first->c_str(), &sa) == 0 && ::stat(second->c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool equivalentPaths(const String& a, const String& b)
{
    return fs::equivalent(fs::path(checkedSystemPath(a)), fs::path(checkedSystemPath(b)));
}

bool isSameOrParentOf(const String& path, const String& other)
{
    fs::path p = toFs(other);
    for (;;) {
        if (equivalentPaths(path, fromFs(p)))
            return true;
        fs::path parent = p.parent_path();
        if (parent.empty() || parent == p)
            return false;
        p = std::move(parent);
    }
}

} // namespace zarn
