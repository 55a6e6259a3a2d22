/*
 * Finds the folders to offer for browsing: the documents folder if it exists, the root, and the
 * visible subfolders of a given folder.
 */
#include "zarn/gui/wx/files/ShownFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace zarn {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

// The dot test also drops "." and "..". d_type spares a stat for ordinary entries; links and
// unknown types need fstatat, which follows the link.
bool isShownFolder(DIR* dir, const dirent* entry)
{
    if (entry->d_name[0] == '.')
        return false;
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat status {};
    return ::fstatat(::dirfd(dir), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

ShellNode shownDocumentsPlace()
{
    const ShellNode documents = ShellNode::documents();
    struct stat status {};
    if (!documents.isBound() || ::stat(documents.systemPath().c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return documents;
}

std::vector<ShellNode> shownPlaces()
{
    std::vector<ShellNode> places;
    if (ShellNode documents = shownDocumentsPlace(); documents.isBound())
        places.push_back(std::move(documents));
    places.emplace_back(String(u"/"));
    return places;
}

// False means the folder could not be read; a visit that stops early still returns true. The name
// points into readdir's entry, so visit must copy it to keep it.
bool visitShownSubfolders(const std::string& folder, const std::function<bool(std::string_view name)>& visit)
{
    if (folder.empty())
        return false;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (isShownFolder(dir.get(), entry) && !visit(entry->d_name))
            break;
    }
    return true;
}

} // namespace zarn
