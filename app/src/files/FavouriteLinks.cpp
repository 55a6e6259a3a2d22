/*
 * Keeps the favourite folders as a list model in which each row is backed by one link file in
 * folder_. load() fills the rows from the folder and must run before add(), which places its new
 * files in folder_. Adding and removing touch the disk first and the row second, so a failed file
 * operation leaves the rows as they were. The traits supply the text, value and tooltip shown for
 * a row.
 */
#include "files/FavouriteLinks.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "files/FavouriteLinkFile.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/base/SystemPath.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace vantic::files {

using zarn::String;

String FavouriteLink::displayText() const
{
    return name.empty() ? target.addressBarName() : name;
}

// Sets up a single column. Its plain text, display-role text and display-role value all come from
// the same lambda, so they cannot drift apart.
FavouriteLinkTraits::FavouriteLinkTraits()
{
    Column column;
    const auto display = [](const FavouriteLink& row) { return row.displayText(); };
    column.textFn = display;
    column.roleTextFns[zarn::kDisplayRole] = display;
    // The folder, so that favourites of one name can be told apart; a folder
    // that is gone is named as the link wrote it.
    column.toolTipFn = [](const FavouriteLink& row) {
        const String path = row.target.fileSystemPath();
        return path.empty() ? row.targetPath : path;
    };
    column.roleValueFns[zarn::kDisplayRole] = [display](const FavouriteLink& row) {
        return zarn::Variant(display(row));
    };
    columns.push_back(std::move(column));
}

String FavouriteLinks::defaultFolder()
{
    return zarn::joinPath(zarn::applicationFolder(zarn::systemfolder::kLocalAppData, true), u"favourites/setup");
}

// Replaces the current rows. A folder that cannot be created is logged and not fatal: the list
// stays empty, and folder_ is set all the same.
void FavouriteLinks::load(const String& folder)
{
    clear();
    folder_ = folder;
    if (!zarn::directoryExists(folder_) && !zarn::createDirectories(folder_))
        zarn::logging::warning(zarn::translate(u"Failed to create \"%0\": %1").arg(folder_).arg(zarn::systemErrorText(errno)).str());
    // Links and symbolic links both count, so the folder is listed here.
    std::vector<String> files;
    if (const std::optional<std::string> utf8 = zarn::systemPath(folder_)) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(*utf8, ec)) {
            const std::string name = entry.path().filename().native();
            // Symbolic links are taken whatever they point to; readFavouriteLinkFile decides on
            // the target, so a dangling one is logged as skipped instead of passed over in
            // silence.
            if (name.ends_with(".desktop") && (entry.is_symlink(ec) || entry.is_regular_file(ec)))
                files.push_back(zarn::fromUtf8(entry.path().native()));
        }
    }
    // The order of a directory iteration is unspecified; sorting by path gives the rows the same
    // order at each load.
    std::sort(files.begin(), files.end());
    for (const String& file : files) {
        String why;
        const std::optional<FavouriteLinkData> data = readFavouriteLinkFile(file, &why);
        if (!data) {
            zarn::logging::warning(String(u"Favourite link \"") + file + u"\" skipped: " + why);
            continue;
        }
        // The target is kept twice: as a shell path, and as the text that the tooltip falls back
        // to.
        append(FavouriteLink{zarn::ShellPath(data->target), data->name, file, data->target});
    }
}

// The file name comes from a new UUID and not from the display name, so two favourites may share a
// name or a target, and the name may hold characters such as "/".
bool FavouriteLinks::add(const zarn::ShellPath& target, const String& name, String& error)
{
    const String targetPath = target.fileSystemPath();
    const String file = zarn::joinPath(folder_, zarn::uuidToString(zarn::uuidNew(1)) + u".desktop");
    String why;
    // Without a file-system path there is nothing to put into the link's URL, so no file is
    // written and why goes into the same message as a write error.
    if (targetPath.empty())
        why = zarn::translate(u"the folder has no file-system path").str();
    else if (writeFavouriteLinkFile(file, FavouriteLinkData{name, targetPath}, why)) {
        append(FavouriteLink{target, name, file, targetPath});
        return true;
    }
    error = zarn::translate(u"Failed to write \"%0\": %1").arg(file).arg(why).str();
    return false;
}

// A row out of range returns false and leaves error untouched; the other failures set it.
bool FavouriteLinks::removeFavourite(int row, String& error)
{
    if (row < 0 || row >= rowCount(zarn::ModelIndex::invalid()))
        return false;
    // A copy, since the row it comes from is erased further down.
    const String file = item(row).linkFile;
    const std::optional<std::string> utf8 = zarn::systemPath(file);
    // A file already gone is no reason to keep the row.
    const int err = !utf8 ? EINVAL : std::remove(utf8->c_str()) == 0 ? 0 : errno;
    if (err != 0 && err != ENOENT) {
        error = zarn::translate(u"Failed to delete \"%0\": %1").arg(file).arg(zarn::systemErrorText(err)).str();
        return false;
    }
    eraseRow(row);
    return true;
}

} // namespace vantic::files
