#pragma once
// One installed ECU definition as the manifest "ecu_installations.xml" lists
// it, and the manifest in memory: entries by ECU name, then by version text,
// under a revision that changes with every change.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"
#include "zarncom/definition/EcuIdentity.h"

namespace zarn {
class ArchiveXmlDoc;
}

namespace zarncom {

struct EcuInstallEntry {
    // The installed file: a bare name lies in the definitions folder, a path
    // with a folder part is used as it is.
    zarn::String fileName;
    zarn::String sourcePath;
    bool checkUpdates = true;
    EcuIdentity identity;
    // The manifest's "origpath" text.
    std::string originText;
    // The installed file's time when the manifest was read; 0 when missing.
    uint64_t fileTime = 0;

    friend bool operator==(const EcuInstallEntry&, const EcuInstallEntry&) = default;
};

// Where an entry sits in the manifest.
struct EcuInstallKey {
    zarn::String name;
    zarn::String version;
    friend bool operator==(const EcuInstallKey&, const EcuInstallKey&) = default;
};

class EcuInstallManifest {
public:
    using Versions = std::map<zarn::String, EcuInstallEntry>;

    // A fresh revision, no entries.
    EcuInstallManifest();

    // The entry's full path: a bare file name taken in folder.
    static zarn::String fullPath(const EcuInstallEntry& entry, const zarn::String& folder);
    // The key of an identity: its "Name" and version text. An identity
    // without both (a file whose identity cannot be read) is keyed by its
    // "InstallPath", so that such installations keep apart.
    static EcuInstallKey keyOf(const EcuIdentity& identity);

    // The identity's "FileSha1", else the SHA-1 of the installed file (which
    // throws when that cannot be read).
    std::string entrySha1(const EcuInstallEntry& entry) const;

    bool addOrUpdate(const EcuInstallEntry& entry);
    bool removeKey(const EcuInstallKey& key);
    bool removeEntry(const EcuInstallEntry& entry);
    // The entry an identity names (lookup rule of the handler), without reloading.
    const EcuInstallEntry* find(const EcuIdentity& identity) const;
    const EcuInstallEntry* findForUninstall(const EcuInstallEntry& entry) const;
    // The versions stored under a name, directly or through its alias.
    const Versions* versionsOf(const zarn::String& name) const;

    // Reads ("installations" absent: nothing) or writes the manifest's XML form.
    // A bad "revision" throws zarn::Exception "Invalid packed uuid string".
    void serializeManifest(zarn::ArchiveXmlDoc& archive);
    // The whole document as written to the file.
    std::string toXml() const;
    // Parses a whole document; throws zarn::Exception when it is no manifest.
    void fromXml(const void* bytes, size_t size);
    // The revision of a whole document alone, read as fromXml reads it.
    static zarn::Uuid revisionOf(const void* bytes, size_t size);

    void renew() { zarn::uuidCreate(revision); }
    size_t entryCount() const;

    zarn::Uuid revision;
    std::map<zarn::String, Versions> byName;
    std::map<zarn::String, zarn::String> aliases;
    // Where bare file names lie; set by the handler.
    zarn::String folder;

private:
    // The file an identity's "InstallPath" names, as device and inode; none
    // when it names none (a target not copied yet can be no entry's file).
    struct FileId {
        uint64_t device = 0, inode = 0;
        friend bool operator==(const FileId&, const FileId&) = default;
    };
    static std::optional<FileId> fileIdOf(const zarn::String& path);
    bool versionMatches(const EcuInstallEntry& stored, const EcuIdentity& identity,
                        const std::optional<FileId>& installed) const;
    const EcuInstallEntry* searchVersions(const Versions& versions, const EcuIdentity& identity,
                                          const std::optional<FileId>& installed) const;
    void readRevision(zarn::ArchiveXmlDoc& archive);
    void readEntries(zarn::ArchiveXmlDoc& archive);
    void writeManifest(zarn::ArchiveXmlDoc& archive) const;
};

} // namespace zarncom
