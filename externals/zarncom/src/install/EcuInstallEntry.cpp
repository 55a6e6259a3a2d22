#include "zarncom/install/EcuInstallEntry.h"

#include <sys/stat.h>

#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/os/FileHash.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/text/NumberText.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarncom {

namespace {

bool installEntryIsHex(std::string_view text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// The name the manifest's aliases key a stored name by.
zarn::String installEntryTrimmed(const zarn::String& text)
{
    return zarn::fromUtf8(trimIdentityText(zarn::toUtf8(text)));
}

} // namespace

EcuInstallManifest::EcuInstallManifest()
{
    renew();
}

zarn::String EcuInstallManifest::fullPath(const EcuInstallEntry& entry, const zarn::String& folder)
{
    if (entry.fileName.empty() || entry.fileName.find(u'/') != zarn::String::npos)
        return entry.fileName;
    return zarn::joinPath(folder, entry.fileName);
}

EcuInstallKey EcuInstallManifest::keyOf(const EcuIdentity& identity)
{
    EcuInstallKey key{zarn::fromUtf8(identity.nameRaw()), zarn::fromUtf8(identity.versionText())};
    if (key.name.empty() && key.version.empty())
        key.version = zarn::fromUtf8(identity.getString("InstallPath"));
    return key;
}

std::string EcuInstallManifest::entrySha1(const EcuInstallEntry& entry) const
{
    if (entry.identity.has("FileSha1"))
        return entry.identity.getString("FileSha1");
    const zarn::Sha1Digest digest = zarn::FileHash::sha1(fullPath(entry, folder));
    return zarn::toHex(digest.data(), digest.size());
}

bool EcuInstallManifest::addOrUpdate(const EcuInstallEntry& entry)
{
    const EcuInstallKey key = keyOf(entry.identity);
    EcuInstallEntry& stored = byName[key.name][key.version];
    bool changed = stored.fileName != entry.fileName || stored.sourcePath != entry.sourcePath ||
                   stored.checkUpdates != entry.checkUpdates || !(stored.identity == entry.identity) ||
                   stored.originText != entry.originText || stored.fileTime != entry.fileTime;
    if (!changed && !entry.sourcePath.empty()) {
        const zarn::Sha1Digest digest = zarn::FileHash::sha1(entry.sourcePath);
        changed = zarn::toHex(digest.data(), digest.size()) != entrySha1(stored);
    }
    if (changed) {
        stored = entry;
        const zarn::String trimmed = installEntryTrimmed(key.name);
        if (trimmed != key.name)
            aliases[trimmed] = key.name;
        renew();
    }
    return changed;
}

bool EcuInstallManifest::removeKey(const EcuInstallKey& key)
{
    const auto name = byName.find(key.name);
    if (name == byName.end())
        return false;
    bool changed = name->second.erase(key.version) > 0;
    if (name->second.empty()) {
        byName.erase(name);
        changed = true;
    }
    if (changed)
        renew();
    return changed;
}

bool EcuInstallManifest::removeEntry(const EcuInstallEntry& entry)
{
    bool changed = removeKey(keyOf(entry.identity));
    const zarn::String name = zarn::fromUtf8(entry.identity.nameRaw());
    const auto found = byName.find(name);
    if (found != byName.end()) {
        const zarn::String path = fullPath(entry, folder);
        Versions& versions = found->second;
        for (auto it = versions.begin(); it != versions.end(); ++it) {
            if (fullPath(it->second, folder) == path) {
                versions.erase(it);
                changed = true;
                break;
            }
        }
        if (versions.empty()) {
            byName.erase(found);
            changed = true;
        }
    }
    if (changed)
        renew();
    return changed;
}

const EcuInstallManifest::Versions* EcuInstallManifest::versionsOf(const zarn::String& name) const
{
    if (const auto it = byName.find(name); it != byName.end())
        return &it->second;
    if (const auto alias = aliases.find(name); alias != aliases.end())
        if (const auto it = byName.find(alias->second); it != byName.end())
            return &it->second;
    return nullptr;
}

std::optional<EcuInstallManifest::FileId> EcuInstallManifest::fileIdOf(const zarn::String& path)
{
    struct stat st {};
    if (path.empty() || ::stat(zarn::toUtf8(path).c_str(), &st) != 0)
        return std::nullopt;
    return FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

bool EcuInstallManifest::versionMatches(const EcuInstallEntry& stored, const EcuIdentity& identity,
                                        const std::optional<FileId>& installed) const
{
    if (installed && fileIdOf(fullPath(stored, folder)) == installed)
        return true;
    return EcuIdentity::matches(stored.identity, identity);
}

const EcuInstallEntry* EcuInstallManifest::searchVersions(const Versions& versions, const EcuIdentity& identity,
                                                          const std::optional<FileId>& installed) const
{
    for (const auto& [version, entry] : versions)
        if (versionMatches(entry, identity, installed))
            return &entry;
    return nullptr;
}

const EcuInstallEntry* EcuInstallManifest::find(const EcuIdentity& identity) const
{
    // Asked once: the same file (device and inode) as the identity's "InstallPath".
    const std::optional<FileId> installed = fileIdOf(zarn::fromUtf8(identity.getString("InstallPath")));
    const zarn::String name = zarn::fromUtf8(identity.nameRaw());
    if (!name.empty()) {
        if (const Versions* versions = versionsOf(name))
            return searchVersions(*versions, identity, installed);
    }
    for (const auto& [stored, versions] : byName)
        if (const EcuInstallEntry* entry = searchVersions(versions, identity, installed))
            return entry;
    return nullptr;
}

const EcuInstallEntry* EcuInstallManifest::findForUninstall(const EcuInstallEntry& entry) const
{
    if (!entry.identity.empty())
        if (const EcuInstallEntry* found = find(entry.identity))
            return found;
    const zarn::String path = fullPath(entry, folder);
    if (const Versions* versions = versionsOf(zarn::fromUtf8(entry.identity.nameRaw())))
        for (const auto& [version, stored] : *versions)
            if (!path.empty() && fullPath(stored, folder) == path)
                return &stored;
    // A request holding only the path a file was installed from (a watched
    // file that went) finds the entry by its "OriginalPath", or by the full
    // path of an installation in place.
    if (entry.sourcePath.empty())
        return nullptr;
    const std::string source = zarn::toUtf8(entry.sourcePath);
    for (const auto& [name, versions] : byName)
        for (const auto& [version, stored] : versions)
            if (stored.identity.getString("OriginalPath") == source || fullPath(stored, folder) == entry.sourcePath)
                return &stored;
    return nullptr;
}

size_t EcuInstallManifest::entryCount() const
{
    size_t count = 0;
    for (const auto& [name, versions] : byName)
        count += versions.size();
    return count;
}

void EcuInstallManifest::readEntries(zarn::ArchiveXmlDoc& archive)
{
    byName.clear();
    aliases.clear();
    zarn::ArchiveItemIterator items(archive, L"ecu");
    while (items.next()) {
        EcuInstallEntry entry;
        zarn::String name;
        zarn::String version;
        zarn::ArchiveXmlDoc::serializeNamed(archive, L"name", name);
        zarn::ArchiveXmlDoc::serializeNamed(archive, L"version", version);
        zarn::ArchiveXmlDoc::serializeNamed(archive, L"filename", entry.fileName);
        zarn::serializeAttribute(archive, L"origpath", entry.originText);
        zarn::serializeAttribute(archive, L"check_updates", entry.checkUpdates);
        const auto nameAndVersion = [&] {
            entry.identity.setString("Name", zarn::toUtf8(name));
            entry.identity.setString("Version", zarn::toUtf8(version));
            entry.identity.setString("DefinitionType", "zin");
        };
        if (entry.originText.empty()) {
            nameAndVersion();
        } else if (entry.originText.front() == '{') {
            if (!entry.identity.parse(entry.originText))
                throw zarn::Exception(zarn::translate(u"Invalid ECU identity of '%0' in the manifest").arg(name).str());
            entry.sourcePath = zarn::fromUtf8(entry.identity.getString("OriginalPath"));
        } else {
            entry.sourcePath = zarn::fromUtf8(entry.originText);
            nameAndVersion();
            entry.identity.setString("OriginalPath", entry.originText);
        }
        entry.fileTime = zarn::fileTimeOrZero(fullPath(entry, folder));
        const zarn::String trimmed = installEntryTrimmed(name);
        if (trimmed != name)
            aliases[trimmed] = name;
        if (name.empty() && version.empty())
            version = zarn::fromUtf8(entry.identity.getString("InstallPath"));
        byName[name][version] = std::move(entry);
    }
}

void EcuInstallManifest::readRevision(zarn::ArchiveXmlDoc& archive)
{
    std::string text;
    zarn::serializeAttribute(archive, L"revision", text);
    if (text.empty())
        renew();
    else if (text.size() != 32 || !installEntryIsHex(text))
        throw zarn::Exception(u"Invalid packed uuid string");
    else
        zarn::uuidFromPacked(revision, text);
}

void EcuInstallManifest::serializeManifest(zarn::ArchiveXmlDoc& archive)
{
    if (archive.isReading()) {
        zarn::ArchiveElementScope root(archive, L"installations");
        if (!root)
            return;
        readRevision(archive);
        readEntries(archive);
        return;
    }
    writeManifest(archive);
}

void EcuInstallManifest::writeManifest(zarn::ArchiveXmlDoc& archive) const
{
    zarn::ArchiveElementScope root(archive, L"installations");
    char hex[33];
    zarn::toHex16(revision.bytes.data(), hex);
    std::string text(hex);
    zarn::serializeAttribute(archive, L"revision", text);
    for (const auto& [name, versions] : byName) {
        for (const auto& [version, stored] : versions) {
            zarn::ArchiveElementScope ecu(archive, L"ecu");
            zarn::String nameText = name;
            // An entry keyed by its file keeps its real (empty) version.
            zarn::String versionText = version;
            if (nameText.empty() && stored.identity.versionText().empty())
                versionText.clear();
            zarn::ArchiveXmlDoc::serializeNamed(archive, L"name", nameText);
            zarn::ArchiveXmlDoc::serializeNamed(archive, L"version", versionText);
            zarn::String fileName = stored.fileName;
            std::string originText = stored.originText;
            bool checkUpdates = stored.checkUpdates;
            zarn::ArchiveXmlDoc::serializeNamed(archive, L"filename", fileName);
            zarn::serializeAttribute(archive, L"origpath", originText);
            zarn::serializeAttribute(archive, L"check_updates", checkUpdates);
        }
    }
}

std::string EcuInstallManifest::toXml() const
{
    zarn::ArchiveXmlDoc archive(0);
    writeManifest(archive);
    std::string out;
    archive.toString(out);
    return out;
}

void EcuInstallManifest::fromXml(const void* bytes, size_t size)
{
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
    archive.parse(bytes, size);
    EcuInstallManifest read;
    read.folder = folder;
    read.serializeManifest(archive);
    revision = read.revision;
    byName = std::move(read.byName);
    aliases = std::move(read.aliases);
}

zarn::Uuid EcuInstallManifest::revisionOf(const void* bytes, size_t size)
{
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
    archive.parse(bytes, size);
    EcuInstallManifest read;
    zarn::ArchiveElementScope root(archive, L"installations");
    if (root)
        read.readRevision(archive);
    return read.revision;
}

} // namespace zarncom
