#include "zarncom/install/EcuInstallHandler.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Digest.h"
#include "zarn/os/FileHash.h"
#include "zarn/os/FileReplace.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/text/NumberText.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/calibration/CalibrationException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/install/EcuInstallWatcher.h"

namespace zarncom {

namespace {

std::string installSha1Text(const zarn::String& path)
{
    const zarn::Sha1Digest digest = zarn::FileHash::sha1(path);
    return zarn::toHex(digest.data(), digest.size());
}

std::string installBytesSha1(const void* bytes, size_t size)
{
    const zarn::Sha1Digest digest = zarn::sha1Digest(bytes, size);
    return zarn::toHex(digest.data(), digest.size());
}

zarn::String installLower(zarn::String text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return text;
}

bool installIsRegularFile(const zarn::String& path)
{
    try {
        return zarn::isRegularFile(path);
    } catch (const std::exception&) {
        return false;
    }
}

zarn::String installReason(int error)
{
    return zarn::fromUtf8(std::strerror(error));
}

} // namespace

EcuInstallHandler& EcuInstallHandler::instance()
{
    static std::mutex creation;
    const std::lock_guard lock(creation);
    static EcuInstallHandler handler(defaultManifestPath(), defaultDefinitionsFolder());
    return handler;
}

zarn::String EcuInstallHandler::defaultManifestPath()
{
    zarn::String base = zarn::roamingOverride();
    if (base.empty())
        base = zarn::getSystemPath(zarn::systemfolder::kUserAppData);
    const zarn::String folder = zarn::joinPath(zarn::joinPath(base, zarn::kMakerFolder), u"v4_00");
    zarn::createDirectories(folder);
    return zarn::joinPath(folder, u"ecu_installations.xml");
}

zarn::String EcuInstallHandler::defaultDefinitionsFolder()
{
    const zarn::String base = zarn::getSystemPath(zarn::systemfolder::kLocalAppData);
    const zarn::String folder = zarn::joinPath(zarn::joinPath(base, zarn::kMakerFolder), u"ZIN");
    zarn::createDirectories(folder);
    return folder;
}

EcuInstallHandler::EcuInstallHandler(zarn::String manifestPath, zarn::String definitionsFolder)
    : manifestChanged(std::make_shared<zarn::Signal<EcuInstallHandler*>>()),
      message(std::make_shared<zarn::Signal<const zarn::String&, zarn::logging::Level>>()),
      manifestPath_(zarn::absolutePath(manifestPath)),
      definitionsFolder_(zarn::absolutePath(definitionsFolder)),
      fileLock_(manifestPath_ + u".lock")
{
    manifest_.folder = definitionsFolder_;
    zarn::createDirectories(zarn::parentPath(manifestPath_));
    reload();
}

EcuInstallHandler::~EcuInstallHandler()
{
    watcher_.reset();
}

zarn::String EcuInstallHandler::definitionsFolder() const
{
    zarn::createDirectories(definitionsFolder_);
    return definitionsFolder_;
}

zarn::String EcuInstallHandler::entryPath(const EcuInstallEntry& entry) const
{
    return EcuInstallManifest::fullPath(entry, definitionsFolder_);
}

void EcuInstallHandler::logLine(const zarn::String& text) const
{
    if (zarn::logging::Logger* logger = zarn::logging::getLogger())
        logger->writeLevel(int(zarn::logging::Level::Info), text);
}

void EcuInstallHandler::postMessage(const zarn::String& text, zarn::logging::Level level)
{
    if (zarn::logging::Logger* logger = zarn::logging::getLogger())
        logger->writeLevel(int(level), text);
    std::weak_ptr<zarn::Signal<const zarn::String&, zarn::logging::Level>> weak = message;
    zarn::MessageDelegateServer::instance().postCall([weak, text, level] {
        if (const auto signal = weak.lock())
            signal->emit(text, level);
    });
}

void EcuInstallHandler::postChanged()
{
    std::weak_ptr<zarn::Signal<EcuInstallHandler*>> weak = manifestChanged;
    zarn::MessageDelegateServer::instance().postCall([weak, self = this] {
        if (const auto signal = weak.lock())
            signal->emit(self);
    });
}

void EcuInstallHandler::reportFailure(const zarn::String& title, const zarn::String& detail)
{
    postMessage(detail.empty() ? title : title + u"\n" + detail, zarn::logging::Level::Error);
    throw SetupFailure(title, detail);
}

bool EcuInstallHandler::isEcuDefinitionFile(const zarn::String& path)
{
    const zarn::String extension = installLower(zarn::extensionNoDot(path));
    return extension == u"ecudef" || extension == u"ovkecudef" || extension == u"dorvelecudef";
}

bool EcuInstallHandler::isA2lFile(const zarn::String& path)
{
    const zarn::String lower = installLower(path);
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, u".a2l") == 0;
}

EcuIdentity EcuInstallHandler::fileIdentity(const zarn::String& path)
{
    if (isEcuDefinitionFile(path) || isA2lFile(path))
        return {};
    return readZinIdentity(path);
}

EcuIdentity EcuInstallHandler::readZinIdentity(const zarn::String& path)
{
    try {
        ZinArchive archive(path, ZinArchive::Read | ZinArchive::IdentityOnly);
        auto zin = std::make_unique<Zin>();
        zin->serialize(archive);
        return zin->identity();
    } catch (const std::exception&) {
        return {};
    }
}

// --- the manifest file ---

void EcuInstallHandler::readManifestBytes(const std::vector<uint8_t>& bytes, EcuInstallManifest& into) const
{
    into.folder = definitionsFolder_;
    into.fromXml(bytes.data(), bytes.size());
}

namespace {

// The bytes in a new temporary file beside the manifest; its path.
zarn::String installWriteTemporary(const zarn::String& manifestPath, const std::string& bytes)
{
    zarn::String temporary;
    try {
        temporary = zarn::createTemporaryFile(u"tmp", zarn::parentPath(manifestPath));
        if (!zarn::writeFileBytes(temporary, bytes.data(), bytes.size()))
            throw std::runtime_error(std::strerror(errno));
    } catch (const std::exception& e) {
        if (!temporary.empty())
            zarn::deleteFile(temporary);
        const zarn::String why =
            dynamic_cast<const zarn::Exception*>(&e) ? static_cast<const zarn::Exception&>(e).message() : zarn::fromUtf8(e.what());
        throw SetupFailure(zarn::translate(u"Could not write ECU installations file %0: ")
                               .arg(temporary.empty() ? manifestPath : temporary)
                               .str() +
                           why);
    }
    return temporary;
}

} // namespace

void EcuInstallHandler::writeEmptyManifest()
{
    const zarn::String temporary = installWriteTemporary(manifestPath_, EcuInstallManifest().toXml());
    try {
        zarn::replaceFile(zarn::toUtf8(temporary), zarn::toUtf8(manifestPath_));
    } catch (const zarn::FileReplaceError& e) {
        zarn::deleteFile(temporary);
        throw SetupFailure(zarn::translate(u"Could not write ECU installations file %0: ").arg(manifestPath_).str() +
                           zarn::fromUtf8(e.what()));
    }
}

void EcuInstallHandler::reload()
{
    EcuInstallLock::Guard guard;
    ManifestFileLock::Guard fileGuard(fileLock_);
    std::vector<uint8_t> bytes;
    try {
        std::optional<FileStamp> stamp = stampOf(manifestPath_);
        if (stamp && !manifestDigest_.empty() && stamp == manifestStamp_)
            return;
        if (!stamp) {
            writeEmptyManifest();
            stamp = stampOf(manifestPath_);
        }
        zarn::readFileBytes(manifestPath_, bytes);
        const std::string digest = installBytesSha1(bytes.data(), bytes.size());
        manifestStamp_ = stamp;
        if (digest == manifestDigest_)
            return;
        EcuInstallManifest fresh;
        readManifestBytes(bytes, fresh);
        manifestDigest_ = digest;
        manifest_ = std::move(fresh);
    } catch (const SetupFailure&) {
        throw;
    } catch (const zarn::Exception&) {
        manifestDigest_.clear();
        manifest_ = EcuInstallManifest();
        manifest_.folder = definitionsFolder_;
        const zarn::String moved = manifestPath_ + u".corrupted";
        if (!zarn::moveFile(manifestPath_, moved, zarn::kMoveReplacing))
            throw SetupFailure(u"Corrupted ECU Installation Manifest",
                               zarn::translate(u"ECU installation manifest file appears to be corrupted.\nIt could not "
                                               u"be moved to:\n\"%1\": %2")
                                   .arg(moved)
                                   .arg(installReason(errno)));
        throw SetupFailure(u"Corrupted ECU Installation Manifest",
                           zarn::translate(u"ECU installation manifest file appears to be corrupted.\nThe file has "
                                           u"been moved to:\n\"%1\".\n\nThis will clear your ECU installation list.")
                               .arg(moved));
    }
    postChanged();
}

void EcuInstallHandler::commit(const std::function<bool(EcuInstallManifest&)>& change)
{
    EcuInstallLock::Guard guard;
    ManifestFileLock::Guard fileGuard(fileLock_);
    bool wrote = false;
    int failedMoves = 0;
    try {
        for (;;) {
            reload();
            if (!change(manifest_))
                break;
            const zarn::Uuid revision = manifest_.revision;
            const std::string bytes = manifest_.toXml();
            const zarn::String temporary = installWriteTemporary(manifestPath_, bytes);
            manifestDigest_ = installBytesSha1(bytes.data(), bytes.size());
            wrote = true;
            try {
                zarn::replaceFile(zarn::toUtf8(temporary), zarn::toUtf8(manifestPath_));
            } catch (const zarn::FileReplaceError& e) {
                zarn::deleteFile(temporary);
                // The file still holds what it held: read it again.
                manifestDigest_.clear();
                // Another program may hold the file for a moment; one that
                // keeps it (or a file we may not replace) ends the install.
                if (++failedMoves >= kManifestMoveAttempts)
                    throw SetupFailure(zarn::translate(u"Could not replace ECU installations file %0: ")
                                           .arg(manifestPath_)
                                           .str() +
                                       zarn::fromUtf8(e.what()));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // Read back: another writer that ignores the lock shows by its
            // revision; the bytes we wrote are ours without a parse.
            zarn::Uuid written;
            try {
                const std::optional<FileStamp> stamp = stampOf(manifestPath_);
                std::vector<uint8_t> back;
                zarn::readFileBytes(manifestPath_, back);
                if (back.size() == bytes.size() && std::equal(back.begin(), back.end(), bytes.begin())) {
                    manifestStamp_ = stamp;
                    break;
                }
                written = EcuInstallManifest::revisionOf(back.data(), back.size());
            } catch (const zarn::Exception&) {
                manifestDigest_.clear();
                continue;
            }
            if (written == revision)
                break;
            // Someone else wrote in between: start again from theirs.
            manifestDigest_.clear();
        }
    } catch (...) {
        // The manifest in memory is read again, as the file holds it.
        manifestDigest_.clear();
        if (wrote)
            postChanged();
        throw;
    }
    if (wrote)
        postChanged();
}

std::optional<EcuInstallHandler::FileStamp> EcuInstallHandler::stampOf(const zarn::String& path)
{
    struct stat st {};
    if (::stat(zarn::toUtf8(path).c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
                     int64_t(st.st_mtim.tv_nsec)};
}

// --- lookups ---

EcuInstallManifest EcuInstallHandler::manifest()
{
    EcuInstallLock::Guard guard;
    reload();
    return manifest_;
}

bool EcuInstallHandler::findEntry(const EcuIdentity& identity, EcuInstallEntry& entry)
{
    EcuInstallLock::Guard guard;
    reload();
    if (const EcuInstallEntry* found = manifest_.find(identity)) {
        entry = *found;
        return true;
    }
    return false;
}

zarn::String EcuInstallHandler::installedPathFor(const EcuIdentity& identity)
{
    EcuInstallEntry entry;
    return findEntry(identity, entry) ? entryPath(entry) : zarn::String();
}

bool EcuInstallHandler::isInstalledFile(const EcuIdentity& identity)
{
    const zarn::String path = installedPathFor(identity);
    return !path.empty() && zarn::pathExists(path);
}

bool EcuInstallHandler::isInstalledPath(const zarn::String& path)
{
    EcuInstallLock::Guard guard;
    reload();
    for (const auto& [name, versions] : manifest_.byName)
        for (const auto& [version, entry] : versions)
            if (entryPath(entry) == path)
                return true;
    return false;
}

std::vector<EcuInstallEntry> EcuInstallHandler::entriesFrom(const zarn::String& path)
{
    EcuInstallLock::Guard guard;
    reload();
    std::vector<EcuInstallEntry> out;
    const std::string source = zarn::toUtf8(path);
    for (const auto& [name, versions] : manifest_.byName)
        for (const auto& [version, entry] : versions)
            if (entry.identity.getString("OriginalPath") == source || entryPath(entry) == path)
                out.push_back(entry);
    return out;
}

// --- installing ---

void EcuInstallHandler::commitInstall(EcuInstallEntry& entry)
{
    postInfo(zarn::translate(u"Installing ECU Definition for %0: %1")
                 .arg(zarn::fromUtf8(entry.identity.displayName()))
                 .arg(entry.fileName));
    commit([&entry](EcuInstallManifest& manifest) { return manifest.addOrUpdate(entry); });
}

void EcuInstallHandler::install(EcuInstallEntry& request, const OverwriteCallback& overwrite, bool skipIfInstalled)
{
    const EcuIdentity expected = request.identity;
    request.identity = EcuIdentity();
    if (request.sourcePath.empty())
        throw zarn::Exception(u"Expected original_path field to be set");
    request.sourcePath = zarn::absolutePath(request.sourcePath);
    if (!request.fileName.empty())
        throw zarn::Exception(u"Did not expect filename field to be set");
    request.fileName = request.sourcePath;
    const zarn::String source = request.sourcePath;
    if (!installIsRegularFile(source))
        throw SetupFailure(
            zarn::translate(u"Could not install ECU definition file.  '%1' is not a valid file.").arg(source));

    const zarn::String folder = definitionsFolder();
    const bool inFolder = zarn::parentPath(source) == folder;
    const zarn::String extension = installLower(zarn::fileExtension(source));
    zarn::String target = source;
    std::string sha1;
    if (!installInPlace_) {
        sha1 = installSha1Text(source);
        zarn::String name = zarn::fileStem(source);
        const zarn::String sha1Text = zarn::fromUtf8(sha1);
        if (!inFolder && name.find(sha1Text) == zarn::String::npos)
            name += u"-" + sha1Text;
        target = zarn::joinPath(folder, name + extension);
    }

    const zarn::String invalid = zarn::translate(u"Could not install ECU definition file.  '%1' is an invalid file.")
                                     .arg(source);
    EcuIdentity ofFile;
    try {
        EcuInstallLock::Guard guard;
        ofFile = fileIdentity(source);
        EcuIdentity identity = ofFile;
        identity.setString("OriginalPath", zarn::toUtf8(source));
        identity.setString("InstallPath", zarn::toUtf8(target));
        identity.setString("FileSha1", sha1);
        request.identity = identity;
        request.originText = identity.toJson();
        EcuInstallEntry found;
        if (findEntry(request.identity, found)) {
            if (skipIfInstalled) {
                logLine(u"ECU Definition already installed for " + zarn::fromUtf8(identity.displayName()) +
                        u" - skipped");
                return;
            }
            const zarn::String installed = entryPath(found);
            if (!sha1.empty() && sha1 == manifest_.entrySha1(found) && zarn::pathExists(installed) &&
                (installSha1Text(source) == sha1 || zarn::isSameFile(source, installed) ||
                 zarn::filesEqual(source, installed))) {
                logLine(source + u" already installed - skipping");
                return;
            }
        }
    } catch (const SetupFailure&) {
        throw;
    } catch (const zarn::Exception& e) {
        reportFailure(invalid, e.message());
    } catch (const std::runtime_error& e) {
        reportFailure(invalid, zarn::fromUtf8(e.what()));
    }

    if (!expected.empty() && !EcuIdentity::matches(expected, ofFile))
        reportFailure(zarn::translate(u"ECU definition file identity \"%0\" does not match expected identity \"%1\".")
                          .arg(zarn::fromUtf8(ofFile.displayName()))
                          .arg(zarn::fromUtf8(expected.displayName())),
                      {});

    if (installInPlace_) {
        EcuInstallLock::Guard guard;
        commitInstall(request);
        return;
    }
    if (target == source || zarn::isSameFile(target, source)) {
        if (!zarn::pathExists(target))
            reportFailure(
                zarn::translate(u"Could not install ECU definition file.  '%1' does not exist.").arg(target), {});
    } else {
        const bool exists = zarn::pathExists(target);
        if (overwrite && exists && !overwrite(target)) {
            logLine(u"ECU definition not installed (overwrite==false): " + target);
            return;
        }
        if (exists)
            zarn::setReadOnly(target, false);
        logLine(u"Copying ECU definition to: " + target);
        std::error_code error;
        std::filesystem::copy_file(std::filesystem::path(zarn::toUtf8(source)),
                                   std::filesystem::path(zarn::toUtf8(target)),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            reportFailure(zarn::translate(u"Could not install ECU definition file.  Failed copying file from '%1' "
                                          u"to '%2'.")
                              .arg(source)
                              .arg(target),
                          zarn::fromUtf8(error.message()));
    }
    request.fileName = zarn::fileName(target);
    EcuInstallLock::Guard guard;
    commitInstall(request);
}

// --- uninstalling ---

void EcuInstallHandler::uninstall(const EcuInstallEntry& entry)
{
    EcuInstallLock::Guard guard;
    reload();
    EcuInstallEntry removal = entry;
    if (const EcuInstallEntry* found = manifest_.findForUninstall(entry)) {
        postInfo(zarn::translate(u"Un-installing ECU Definition for %0: %1")
                     .arg(zarn::fromUtf8(found->identity.displayName()))
                     .arg(found->fileName));
        // The entry as stored: a request that names only the file it came
        // from is removed by the key of what it found.
        removal = *found;
    }
    commit([&removal](EcuInstallManifest& manifest) { return manifest.removeEntry(removal); });
}

void EcuInstallHandler::uninstallStored(const EcuInstallEntry& stored)
{
    EcuInstallLock::Guard guard;
    postInfo(zarn::translate(u"Un-installing ECU Definition for %0: %1")
                 .arg(zarn::fromUtf8(stored.identity.displayName()))
                 .arg(stored.fileName));
    const EcuInstallKey key = entryFromIdentity(stored.identity);
    commit([&key](EcuInstallManifest& manifest) { return manifest.removeKey(key); });
}

void EcuInstallHandler::moveSource(const EcuInstallEntry& stored, const zarn::String& source)
{
    EcuInstallLock::Guard guard;
    EcuInstallEntry moved = stored;
    moved.sourcePath = source;
    moved.identity.setString("OriginalPath", zarn::toUtf8(source));
    if (installInPlace_) {
        moved.identity.setString("InstallPath", zarn::toUtf8(source));
        moved.fileName = source;
    }
    moved.originText = moved.identity.toJson();
    logLine(u"ECU definition source renamed: " + stored.sourcePath + u" to " + source);
    commit([&moved](EcuInstallManifest& manifest) { return manifest.addOrUpdate(moved); });
}

void EcuInstallHandler::removeMissingInstallations()
{
    std::vector<EcuInstallEntry> missing;
    {
        EcuInstallLock::Guard guard;
        reload();
        for (const auto& [name, versions] : manifest_.byName)
            for (const auto& [version, entry] : versions)
                if (!zarn::pathExists(entryPath(entry)))
                    missing.push_back(entry);
    }
    for (const EcuInstallEntry& entry : missing) {
        postInfo(zarn::translate(u"Removing missing ECU Definition installation for %0, %1")
                     .arg(zarn::fromUtf8(entry.identity.displayName()))
                     .arg(entryPath(entry)));
        uninstall(entry);
    }
}

// --- the watcher ---

void EcuInstallHandler::startWatcher(const zarn::String& folder)
{
    watcher_.reset();
    watcher_ = std::make_unique<EcuInstallWatcher>(*this, folder);
    watcher_->start();
}

void EcuInstallHandler::stopWatcher()
{
    watcher_.reset();
}

} // namespace zarncom
