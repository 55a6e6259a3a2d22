#pragma once
// The program's temporary folder: a fixed sub-folder below a base folder (the
// user's choice, else the system's), and inside it one folder per running
// instance, held by a lock file while the instance lives. Clean-up at start
// removes only folders no live instance holds.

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
    virtual ~TempFolderEnvironment();

    // The base folder kept in the user settings, as stored; empty when none.
    virtual zarn::String configuredBase() const;
    virtual void setConfiguredBase(const zarn::String& folder);
    // The system's temporary folder; empty when it cannot be had.
    virtual zarn::String systemTempPath() const;
    virtual bool isDirectory(const zarn::String& path) const;
    virtual bool createDirectories(const zarn::String& path) const;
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
// "ZVSTMP-CD9A7FEB-30B2-4506-9CF4-3CD5626BD0B6".
zarn::String tempSubFolderName();
// tempBaseFolder joined with tempSubFolderName, made when missing; empty when
// the base is empty or the folder cannot be made.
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
// UUID, ".tmp". The file is not made. Throws zarn::Exception when there is no
// temporary folder.
zarn::String makeTempFileName(const zarn::String& prefix);

} // namespace vantic::files
