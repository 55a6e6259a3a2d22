#pragma once
// The program's temporary folder: a sub-folder of this user's own below a
// base folder (the user's choice, else the system's), named with the user id
// and made closed to others, and inside it one folder per running instance,
// held by a lock file while the instance lives. A sub-folder that another user
// owns or others may use is refused. Clean-up at start removes only folders
// no live instance holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "zarn/base/String.h"

namespace vantic::files {

// What the temporary-folder code asks of the system and of the user settings;
// tests give a fake.
class TempFolderEnvironment {
public:
    // Whether a folder is this user's alone, or what is wrong with it.
    enum class Privacy { Private, Missing, NotAFolder, OtherOwner, OpenToOthers };

    virtual ~TempFolderEnvironment();

    // The base folder kept in the user settings, as stored; empty when none.
    virtual zarn::String configuredBase() const;
    virtual void setConfiguredBase(const zarn::String& folder);
    // The system's temporary folder; empty when it cannot be had.
    virtual zarn::String systemTempPath() const;
    virtual bool isDirectory(const zarn::String& path) const;
    virtual bool createDirectories(const zarn::String& path) const;
    // Makes the folder (its parent exists) for this user alone; true when it
    // was made or was there.
    virtual bool makePrivateFolder(const zarn::String& path) const;
    // A link, another user's folder or one that others may enter is not ours.
    virtual Privacy folderPrivacy(const zarn::String& path) const;
    // A test file can be written to and removed from the folder.
    virtual bool canWriteToFolder(const zarn::String& folder) const;
    // Bytes free for this user; none when the query failed.
    virtual std::optional<uint64_t> freeSpace(const zarn::String& folder) const;
    // zarn::DriveType of the folder's drive.
    virtual int driveType(const zarn::String& folder) const;
};

// The user settings' base folder, read and written by the environment that is
// installed by default. The application points these at its settings store.
void setConfiguredTempBaseAccess(std::function<zarn::String()> get, std::function<void(const zarn::String&)> set);

// Installs the environment every function below uses; null restores the default.
void setTempFolderEnvironment(std::shared_ptr<TempFolderEnvironment> environment);
TempFolderEnvironment& tempFolderEnvironment();

// The configured base when it is a folder (made when missing), else empty.
zarn::String configuredTempBaseFolder();
// configuredTempBaseFolder, else the system's temporary folder.
zarn::String tempBaseFolder();
// "ZVSTMP-CD9A7FEB-30B2-4506-9CF4-3CD5626BD0B6-" and the user id: every user
// has a folder of their own below a shared base.
zarn::String tempSubFolderName();
// tempBaseFolder joined with tempSubFolderName, made (closed to others) when
// missing; empty when the base is empty, the folder cannot be made or it is
// not this user's alone.
zarn::String tempSubFolderPath();
// One paragraph per problem found with the temporary folder; empty when fine.
zarn::String checkTempFolder();

// This instance's temporary folder inside the sub-folder, made and locked on
// first use (again after the base changed); empty when it cannot be had.
zarn::String tempFolderPath();
// Deletes what earlier runs left in the sub-folder: folders whose instance
// has ended and loose files. Folders of live instances stay. Never throws.
void deleteTempFiles();
// A new file name in this instance's temporary folder: prefix, "-", a random
// UUID, ".tmp". The file is not made. Throws zarn::Exception, with what is
// wrong with the folder, when there is no temporary folder.
zarn::String makeTempFileName(const zarn::String& prefix);

} // namespace vantic::files
