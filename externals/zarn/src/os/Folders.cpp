#include "zarn/os/Folders.h"

#include "zarn/os/FindFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"

namespace fs = std::filesystem;

namespace zarn {

namespace {

// Shell folder constants of the kinds.
constexpr int kCsidlPersonal = 5;
constexpr int kCsidlAppData = 26;
constexpr int kCsidlLocalAppData = 28;
constexpr int kCsidlCommonAppData = 35;
constexpr int kCsidlWindows = 36;
constexpr int kCsidlProgramFiles = 38;
constexpr int kCsidlProgramFilesX86 = 42;
constexpr int kCsidlCommonDocuments = 46;

// An XDG variable counts only when it holds an absolute path.
String xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return fromUtf8(value);
    return joinPath(getHomeFolder(), fromUtf8(fallbackBelowHome));
}

// A user directory from user-dirs.dirs ("$HOME/..." or an absolute path).
String xdgUserDir(const char* key, const char* fallbackBelowHome)
{
    const String home = getHomeFolder();
    std::ifstream in(toUtf8(joinPath(xdgFolder("XDG_CONFIG_HOME", ".config"), u"user-dirs.dirs")));
    std::string line;
    const std::string prefix = std::string(key) + "=";
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::string raw = line.substr(start + prefix.size());
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r'))
            raw.pop_back();
        std::string value;
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
            for (size_t i = 1; i + 1 < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 2 < raw.size())
                    ++i;
                value += raw[i];
            }
        } else {
            value = raw;
        }
        if (value == "$HOME")
            return home;
        if (value.rfind("$HOME/", 0) == 0)
            return joinPath(home, fromUtf8(value.substr(6)));
        if (!value.empty() && value.front() == '/')
            return fromUtf8(value);
    }
    return joinPath(home, fromUtf8(fallbackBelowHome));
}

std::mutex appDirectoryLock;
String& appDirectoryValue()
{
    static String value;
    return value;
}

} // namespace

int GetCSIDL(int kind)
{
    switch (kind) {
    case systemfolder::kProgramFiles: return kCsidlProgramFiles;
    case systemfolder::kUserAppData: return kCsidlAppData;
    case systemfolder::kLocalAppData: return kCsidlLocalAppData;
    case systemfolder::kCommonAppData: return kCsidlCommonAppData;
    case systemfolder::kDocuments: return kCsidlPersonal;
    case systemfolder::kCommonDocuments: return kCsidlCommonDocuments;
    case systemfolder::kWindows: return kCsidlWindows;
    default: throw Exception(translate(u"GetCSIDL(): Invalid path constant %1").arg(kind));
    }
}

String getFolderPath(int csidl)
{
    switch (csidl) {
    case kCsidlAppData: return xdgFolder("XDG_CONFIG_HOME", ".config");
    case kCsidlLocalAppData: return xdgFolder("XDG_DATA_HOME", ".local/share");
    case kCsidlCommonAppData: return xdgFolder("XDG_CACHE_HOME", ".cache");
    case kCsidlPersonal: return xdgUserDir("XDG_DOCUMENTS_DIR", "Documents");
    case kCsidlCommonDocuments: return u"/usr/local/share";
    case kCsidlWindows: return u"/";
    case kCsidlProgramFiles:
    case kCsidlProgramFilesX86: return u"/opt";
    default: return {};
    }
}

String getKnownFolderPath(KnownFolder folder)
{
    switch (folder) {
    case KnownFolder::Downloads: return xdgUserDir("XDG_DOWNLOAD_DIR", "Downloads");
    case KnownFolder::ProgramFilesX86: return getFolderPath(kCsidlProgramFilesX86);
    }
    return {};
}

String getSystemPath(int kind)
{
    switch (kind) {
    case systemfolder::kDownloads: return getKnownFolderPath(KnownFolder::Downloads);
    case systemfolder::kProgramFilesX86: return getKnownFolderPath(KnownFolder::ProgramFilesX86);
    default: return getFolderPath(GetCSIDL(kind));
    }
}

String getDownloadsFolder()
{
    return getSystemPath(systemfolder::kDownloads);
}

String getProgramFilesPath()
{
    return getFolderPath(kCsidlProgramFiles);
}

String getHomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fromUtf8(home);
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return fromUtf8(found->pw_dir);
    return u"/";
}

String getModuleFileName()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? String() : fromUtf8(exe.native());
}

void initAppDirectory()
{
    String folder;
    const String module = getModuleFileName();
    if (!module.empty()) {
        try {
            folder = directoryOf(module);
        } catch (const std::exception&) {
            folder = parentPath(module);
        }
    }
    if (folder.empty()) {
        std::error_code ec;
        folder = fromUtf8(fs::current_path(ec).native());
    }
    setAppDirectory(folder);
}

void setAppDirectory(const String& path)
{
    std::lock_guard lock(appDirectoryLock);
    appDirectoryValue() = path;
}

String getAppDirectory()
{
    std::lock_guard lock(appDirectoryLock);
    return appDirectoryValue();
}

String getAppDataDirectory()
{
    const String program = getAppDirectory();
    if (program.empty())
        return {};
    return joinPath(joinPath(parentPath(program), u"share"), u"vantic-studio");
}

String& roamingOverride()
{
    static String value;
    return value;
}

String& documentsOverride()
{
    static String value;
    return value;
}

String applicationFolder(int kind, bool create)
{
    String base = getSystemPath(kind);
    const String* override = kind == systemfolder::kUserAppData ? &roamingOverride()
                             : kind == systemfolder::kDocuments  ? &documentsOverride()
                                                                 : nullptr;
    if (override != nullptr && !override->empty()) {
        createDirectories(*override);
        base = *override;
    }
    if (base.empty())
        base = getAppDirectory();
    const String folder = joinPath(joinPath(base, kMakerFolder), kProductFolder);
    if (create)
        createDirectories(folder);
    return folder;
}

String roamingFolder() { return applicationFolder(systemfolder::kUserAppData, true); }

String roamingSubfolder(const String& sub)
{
    const String folder = joinPath(roamingFolder(), sub);
    createDirectories(folder);
    return folder;
}

String documentsFolder(bool create) { return applicationFolder(systemfolder::kDocuments, create); }

String documentsSubfolder(const String& sub, bool create)
{
    const String folder = joinPath(documentsFolder(create), sub);
    if (create)
        createDirectories(folder);
    return folder;
}

String commonFolder() { return applicationFolder(systemfolder::kCommonAppData, true); }

String commonSubfolder(const String& sub, bool create)
{
    const String folder = joinPath(commonFolder(), sub);
    if (create)
        createDirectories(folder);
    return folder;
}

bool listFolderFiles(const String& folder, const String& wildcard, std::vector<String>& list)
{
    list.clear();
    // Blanks around the ";"-separated patterns are no part of them.
    std::vector<String> patterns;
    splitString(patterns, wildcard, u';', false);
    String trimmed;
    for (const String& p : patterns) {
        if (const String t = trim(p); !t.empty()) {
            if (!trimmed.empty())
                trimmed += u';';
            trimmed += t;
        }
    }
    return findFiles(folder, trimmed, list, false);
}

} // namespace zarn
