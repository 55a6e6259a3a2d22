#pragma once
// zarncom::EcuInstallHandler: the one object that reads the manifest of the
// installed ECU definitions, answers which definition an identity has and
// where its file lies, and installs and uninstalls definition files. The
// manifest "ecu_installations.xml" lies in the user's configuration folder
// under "ZARN/v4_00", the installed files in the user's data folder under
// "ZARN/ZIN". Every change is made in memory, then written back by one
// commit under the manifest file's lock, so that several processes may
// install at once. Progress and failures go to the process log and, on the
// GUI thread, to message.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Logger.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarncom/definition/EcuIdentity.h"
#include "zarncom/install/EcuInstallEntry.h"
#include "zarncom/install/EcuInstallLock.h"

namespace zarncom {

class EcuInstallWatcher;

class EcuInstallHandler : public zarn::GuardedObject {
public:
    // Given the target path, whether an existing target may be overwritten.
    using OverwriteCallback = std::function<bool(const zarn::String&)>;

    // The process-wide handler over the default paths, made on first call.
    static EcuInstallHandler& instance();
    // The manifest's default path and the definitions folder (made when missing).
    static zarn::String defaultManifestPath();
    static zarn::String defaultDefinitionsFolder();

    // A handler over other paths (tests, tools). Reads the manifest, which
    // may throw SetupFailure for a corrupted one (it is then moved aside).
    EcuInstallHandler(zarn::String manifestPath, zarn::String definitionsFolder);
    // Stops and joins the watcher first.
    ~EcuInstallHandler() override;
    EcuInstallHandler(const EcuInstallHandler&) = delete;
    EcuInstallHandler& operator=(const EcuInstallHandler&) = delete;

    const zarn::String& manifestPath() const noexcept { return manifestPath_; }
    // Made (with its parents) when missing.
    zarn::String definitionsFolder() const;

    // Rereads the manifest when its bytes changed (an empty one is made when
    // there is none). A corrupted file is moved to "<path>.corrupted" and
    // SetupFailure "Corrupted ECU Installation Manifest" thrown.
    void reload();

    bool findEntry(const EcuIdentity& identity, EcuInstallEntry& entry);
    zarn::String installedPathFor(const EcuIdentity& identity);
    bool isInstalledFile(const EcuIdentity& identity);
    zarn::String entryPath(const EcuInstallEntry& entry) const;

    // Installs request.sourcePath (request.fileName empty; request.identity,
    // when set, the identity the file must match). The request ends holding
    // the installed entry. Failures throw SetupFailure and leave the manifest
    // as it was.
    void install(EcuInstallEntry& request, const OverwriteCallback& overwrite = {}, bool skipIfInstalled = false);
    // Removes the installation from the manifest; its file stays.
    void uninstall(const EcuInstallEntry& entry);
    // Removes the manifest's entry under the key of stored, an entry as the
    // manifest holds it.
    void uninstallStored(const EcuInstallEntry& stored);
    // The installation of stored, an entry as the manifest holds it, comes
    // from source from now on: the file it was installed from was renamed.
    void moveSource(const EcuInstallEntry& stored, const zarn::String& source);
    void removeMissingInstallations();
    // Whether some entry's full path is exactly path.
    bool isInstalledPath(const zarn::String& path);
    // The entries installed from path ("OriginalPath"), or lying at it.
    std::vector<EcuInstallEntry> entriesFrom(const zarn::String& path);

    void postMessage(const zarn::String& text, zarn::logging::Level level);
    void postInfo(const zarn::String& text) { postMessage(text, zarn::logging::Level::Info); }
    [[noreturn]] void reportFailure(const zarn::String& title, const zarn::String& detail);

    static bool isEcuDefinitionFile(const zarn::String& path);
    static bool isA2lFile(const zarn::String& path);
    // Empty for the two kinds above, else readZinIdentity.
    static EcuIdentity fileIdentity(const zarn::String& path);
    // The identity of a ZIN file, read alone; empty when it cannot be read.
    static EcuIdentity readZinIdentity(const zarn::String& path);
    static EcuInstallKey entryFromIdentity(const EcuIdentity& identity) { return EcuInstallManifest::keyOf(identity); }

    void setInstallInPlace(bool inPlace) noexcept { installInPlace_ = inPlace; }
    bool installInPlace() const noexcept { return installInPlace_; }

    // Watches folder: files put into it are installed, changed ones
    // reinstalled, deleted ones uninstalled. Called on the GUI thread; a
    // running watcher is stopped first.
    void startWatcher(const zarn::String& folder);
    void stopWatcher();
    EcuInstallWatcher* watcher() const noexcept { return watcher_.get(); }

    // A copy of the manifest in memory, after a reload.
    EcuInstallManifest manifest();

    // How many times a failed replacement of the manifest is tried, 1 ms apart.
    static constexpr int kManifestMoveAttempts = 100;

    const std::shared_ptr<zarn::Signal<EcuInstallHandler*>> manifestChanged;
    const std::shared_ptr<zarn::Signal<const zarn::String&, zarn::logging::Level>> message;

private:
    void commitInstall(EcuInstallEntry& entry);
    // The update loop: change applied to the manifest re-read under the file
    // lock, written, moved in place and read back until no other writer came
    // between.
    void commit(const std::function<bool(EcuInstallManifest&)>& change);
    void readManifestBytes(const std::vector<uint8_t>& bytes, EcuInstallManifest& into) const;
    void writeEmptyManifest();
    void postChanged();
    void logLine(const zarn::String& text) const;

    // What identifies the manifest file as last read or written: every
    // writer puts a new file in place, so an unchanged one needs no new digest.
    struct FileStamp {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t seconds = 0, nanoseconds = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    static std::optional<FileStamp> stampOf(const zarn::String& path);

    zarn::String manifestPath_;
    std::string manifestDigest_;
    std::optional<FileStamp> manifestStamp_;
    EcuInstallManifest manifest_;
    zarn::String definitionsFolder_;
    ManifestFileLock fileLock_;
    bool installInPlace_ = false;
    std::unique_ptr<EcuInstallWatcher> watcher_;
};

} // namespace zarncom
