#pragma once
// System and user folders (XDG base directories here), the program's own
// folder and the per-user application folders below the system folders.

#include <cstdint>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

// System folder kinds of getSystemPath and GetCSIDL.
namespace systemfolder {
inline constexpr int kProgramFiles = 0;
inline constexpr int kUserAppData = 1;     // XDG config home
inline constexpr int kLocalAppData = 2;    // XDG data home
inline constexpr int kCommonAppData = 3;   // XDG cache home: holds the disk cache
inline constexpr int kDocuments = 4;
inline constexpr int kCommonDocuments = 5;
inline constexpr int kWindows = 6;
inline constexpr int kDownloads = 7;
inline constexpr int kProgramFilesX86 = 8;
} // namespace systemfolder

// The shell folder constant of kinds 0 to 6; throws zarn::Exception otherwise.
int GetCSIDL(int kind);
// The folder of a shell folder constant; empty for constants without one.
String getFolderPath(int csidl);

enum class KnownFolder { Downloads, ProgramFilesX86 };
String getKnownFolderPath(KnownFolder folder);

// The folder of a kind; throws for unknown kinds (through GetCSIDL).
String getSystemPath(int kind);
String getDownloadsFolder();
String getProgramFilesPath();
// The user's home folder ($HOME, else the password database).
String getHomeFolder();

// Full path of the running program; empty on failure.
String getModuleFileName();
// The program's folder: set once at start-up.
void initAppDirectory();
void setAppDirectory(const String& path);
String getAppDirectory();
// The folder of the program's run-time files (help texts and pages, licences,
// the sensor library): "share/vantic-studio" beside the program's folder, as
// an install lays them out (<prefix>/bin and <prefix>/share/vantic-studio).
String getAppDataDirectory();

// Maker and product folders appended below a system folder.
inline constexpr char16_t kMakerFolder[] = u"ZARN";
inline constexpr char16_t kProductFolder[] = u"VanticStudio";

// Replacements of the system folders of kinds 1 (roaming) and 4 (documents)
// in applicationFolder; empty means none. Start-up code writes them before
// any folder is asked for.
String& roamingOverride();
String& documentsOverride();

// The system folder of the kind (or its override, created when missing), else
// the program's folder, followed by "ZARN/VanticStudio"; created (with its
// parents) when create is set. Throws for a kind outside 0..8.
String applicationFolder(int kind, bool create);
// applicationFolder(1, true).
String roamingFolder();
// A subfolder (a relative path such as "log" or "a/b") of the roaming
// application folder, created.
String roamingSubfolder(const String& sub);
String documentsFolder(bool create);
// A subfolder of the documents application folder, created when create is set.
String documentsSubfolder(const String& sub, bool create);
// applicationFolder(3, true): the per-user cache here.
String commonFolder();
String commonSubfolder(const String& sub, bool create);

// The former name of applicationFolder, until its last callers move over.
inline String getAppFolder(int kind, bool create) { return applicationFolder(kind, create); }

// Full paths of the files (not folders) in folder whose names match one of the
// ";"-separated wildcard patterns, without regard to case, sorted by name; no
// sub-folder is entered. The list is replaced; true when the folder could be
// listed, even when nothing matched.
bool listFolderFiles(const String& folder, const String& wildcard, std::vector<String>& list);

} // namespace zarn
