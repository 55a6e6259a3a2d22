/*
 * Keeps the list of recent paths in memory and mirrors it to an XML archive. add() changes the
 * list, tells the listeners and then saves; load() replaces the list and tells the listeners
 * afterwards. Both directions go through serialize(), which asks the archive whether it is
 * reading.
 */
#include "settings/RecentFiles.h"

#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/Settings.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::settings {

RecentFiles::RecentFiles()
    : path_(zarn::joinPath(zarn::parentPath(zarn::Settings::defaultPath()), u"recent_files.xml"))
{
}

void RecentFiles::add(const zarn::String& given)
{
    // A relative name would name another file when a later start runs in
    // another folder.
    const zarn::String path = zarn::absolutePath(given);
    const auto found = std::find(files_.begin(), files_.end(), path);
    if (found == files_.end()) {
        files_.insert(files_.begin(), path);
        if (files_.size() > kMaxFiles)
            files_.resize(kMaxFiles);
    } else {
        // Moves the known path to the front and keeps the order of the rest: with A, B, C and C
        // added again, the list becomes C, A, B.
        std::rotate(files_.begin(), found, found + 1);
    }
    lastFile_ = path;
    modified_ = true;
    // Listeners run before the file is written, so an exception from save() leaves the new list in
    // place and already announced.
    changed.emit();
    save();
}

zarn::String RecentFiles::file(std::size_t n) const
{
    return n < files_.size() ? files_[n] : zarn::String();
}

void RecentFiles::load()
{
    try {
        zarn::ArchiveXmlDoc archive(path_, zarn::archiveflags::kRead);
        serialize(archive);
    } catch (const zarn::ArchiveException&) {
        throw;
    } catch (const zarn::Exception& e) {
        throw zarn::ArchiveCorruptedException(
            zarn::translate(u"The recent files in \"%0\" cannot be read: %1").arg(path_).arg(e.message()).str());
    }
    changed.emit();
}

void RecentFiles::loadIfExists()
{
    if (zarn::pathExists(path_))
        load();
}

void RecentFiles::save()
{
    // load() does not set the flag, so a list that was merely read is not written back.
    if (!modified_)
        return;
    zarn::ArchiveXmlDoc archive(path_, zarn::archiveflags::kWrite);
    serialize(archive);
    archive.flushToFile();
}

void RecentFiles::serialize(zarn::Archive& archive)
{
    zarn::ArchiveElementScope root(archive, L"recent_files");
    if (!root)
        return;
    if (!archive.isReading()) {
        zarn::serializeAttribute(archive, L"last_file", lastFile_);
        zarn::ArchiveElementScope list(archive, L"files");
        zarn::serializeVector(archive, files_);
        return;
    }
    // Read aside: a file that fails half-way leaves the list as it was.
    zarn::String last = lastFile_;
    zarn::serializeAttribute(archive, L"last_file", last);
    std::vector<zarn::String> read;
    {
        // A file without the list element empties the list, while one without the root element has
        // already returned with everything unchanged.
        zarn::ArchiveElementScope list(archive, L"files");
        if (list)
            zarn::serializeVector(archive, read);
    }
    // Empty entries go before the cut, so they use up no places: 12 entries with 2 empty ones keep
    // all 10 real paths.
    std::erase(read, zarn::String());
    if (read.size() > kMaxFiles)
        read.resize(kMaxFiles);
    lastFile_ = std::move(last);
    files_ = std::move(read);
}

} // namespace vantic::settings
